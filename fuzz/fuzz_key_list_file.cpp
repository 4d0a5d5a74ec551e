// The key images' send lists read from a file (KeyListFile::readCan and
// readLin, line by line from the file) against the same bytes read from
// memory (parseCan, parseLin): the same result, the same frames and the
// same refused lines with the same reasons.
#include "keylistfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Stores the input as a file, reads it through the file reader and the memory reader, and traps
// when status, records or refused lines differ. The CAN readers go first, then the LIN readers
// over the same unchanged file. An input that cannot be stored is skipped, not reported.
bool sameErrors(const QList<FileLineError> &a, const QList<FileLineError> &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (a.at(i).line != b.at(i).line || a.at(i).message != b.at(i).message)
            return false;
    }
    return true;
}

// Compares raw bytes, padding included, so both readers must fill a record's unused bytes alike.
template <class Rec>
bool sameRecords(const QList<Rec> &a, const QList<Rec> &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (std::memcmp(&a.at(i), &b.at(i), sizeof(Rec)) != 0)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Made once per process; the random suffix keeps parallel processes from overwriting each
    // other's list. /dev/shm is memory-backed on Linux, which spares disk writes.
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/fuzz_keylist-XXXXXX")
                                                                        : QDir::tempPath() + QStringLiteral("/fuzz_keylist-XXXXXX"));
    static const QString path = dir.path() + QStringLiteral("/list.canlist");
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    {
        // The block closes the file, and so flushes it, before readCan is given the same path.
        QFile f(path);
        // Truncation drops the tail of a longer earlier input.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            return 0;
    }
    KeyListFile::Read fromFile = KeyListFile::Read::Ok;
    KeyListFile::Read fromText = KeyListFile::Read::Ok;
    QList<FileLineError> fileErrors, textErrors;
    const QList<OFFLINE_CAN_DATA> can = KeyListFile::readCan(path, &fromFile, &fileErrors);
    const QList<OFFLINE_CAN_DATA> canText = KeyListFile::parseCan(bytes, &fromText, &textErrors);
    if (fromFile != fromText || !sameRecords(can, canText) || !sameErrors(fileErrors, textErrors))
        __builtin_trap();
    // Emptied so that refused CAN lines cannot count in the LIN comparison.
    fileErrors.clear();
    textErrors.clear();
    const QList<OFFLINE_LIN_DATA> lin = KeyListFile::readLin(path, &fromFile, &fileErrors);
    const QList<OFFLINE_LIN_DATA> linText = KeyListFile::parseLin(bytes, &fromText, &textErrors);
    if (fromFile != fromText || !sameRecords(lin, linText) || !sameErrors(fileErrors, textErrors))
        __builtin_trap();
    return 0;
}
