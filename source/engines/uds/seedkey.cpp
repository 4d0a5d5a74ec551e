#include "seedkey.h"
#include "logfile.h"

#include "elfsymbols.h"

#include <QDebug>
#include <QFileInfo>
#include <QLibrary>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

#include <algorithm>
#include <cstring>

namespace SeedKey {

namespace {

using KeyFn = int (*)(const unsigned char *, unsigned int, unsigned int, const char *, unsigned char *, unsigned int,
                      unsigned int *);
using KeyOptFn = int (*)(const unsigned char *, unsigned int, unsigned int, const char *, const char *,
                         unsigned char *, unsigned int, unsigned int *);

// Room handed to a library: more than it is told it may use, so that one
// that writes past iMaxKeyArraySize does not write past our buffer.
constexpr unsigned kKeyRoom = 256;

QMutex gApprovalsM;
QSet<QString> gApprovals;

// The export's address, or null. The library stays loaded (QLibrary
// objects do not unload on destruction).
QFunctionPointer resolve(const QString &path, const char *name)
{
    const QString file = canonicalPath(path);
    if (file.isEmpty())
        return nullptr;
    QLibrary lib(file);
    if (!lib.load()) {
        qCWarning(logEngine).noquote() << "seed-to-key library" << file << "cannot be loaded:" << lib.errorString();
        return nullptr;
    }
    return lib.resolve(name);
}

} // namespace

QString canonicalPath(const QString &path)
{
    const QFileInfo fi(path);
    if (path.isEmpty() || !fi.isFile())
        return QString();
    return fi.canonicalFilePath();
}

void approve(const QString &path)
{
    const QString file = canonicalPath(path);
    if (file.isEmpty())
        return;
    QMutexLocker g(&gApprovalsM);
    gApprovals.insert(file);
}

bool isApproved(const QString &path)
{
    const QString file = canonicalPath(path);
    if (file.isEmpty())
        return false;
    QMutexLocker g(&gApprovalsM);
    return gApprovals.contains(file);
}

void forgetApprovals()
{
    QMutexLocker g(&gApprovalsM);
    gApprovals.clear();
}

int callSeedKeyExport(const QString &path, const char *exportName, const uint8_t *seed, unsigned seedSize,
                      unsigned level, const char *variant, uint8_t *key, unsigned maxKeySize, unsigned *actualKeySize)
{
    const auto fn = reinterpret_cast<KeyFn>(resolve(path, exportName));
    if (!fn)
        return ExportMissing;
    return fn(seed, seedSize, level, variant, key, maxKeySize, actualKeySize);
}

int callGenerateKeyExOpt(const QString &path, const uint8_t *seed, unsigned seedSize, unsigned level,
                         const char *variant, const char *options, uint8_t *key, unsigned maxKeySize,
                         unsigned *actualKeySize)
{
    const auto fn = reinterpret_cast<KeyOptFn>(resolve(path, "GenerateKeyExOpt"));
    if (!fn)
        return ExportMissing;
    return fn(seed, seedSize, level, variant, options, key, maxKeySize, actualKeySize);
}

Result computeKey(const QString &path, const QByteArray &seedIn, uint8_t level, const QString &seedEx)
{
    Result r;
    if (canonicalPath(path).isEmpty()) {
        r.outcome = Outcome::NoFile;
        return r;
    }
    if (!isApproved(path)) {
        r.outcome = Outcome::NotApproved;
        return r;
    }
    uint8_t seed[MaxKeySize] = {};
    const unsigned seedSize = unsigned(std::min<int>(seedIn.size(), int(MaxKeySize)));
    std::memcpy(seed, seedIn.constData(), seedSize);
    uint8_t key[kKeyRoom] = {};
    unsigned keySize = 0;

    static const char *const names[] = {"GenerateKeyEx", "ZEVKey"};
    int result = ExportMissing;
    for (const char *name : names) {
        keySize = 0;
        result = callSeedKeyExport(path, name, seed, seedSize, level, nullptr, key, MaxKeySize, &keySize);
        if (result != ExportMissing) {
            r.exportName = QString::fromLatin1(name);
            break;
        }
    }
    if (result == ExportMissing) {
        const QByteArray options = seedEx.toLatin1();
        keySize = 0;
        result = callGenerateKeyExOpt(path, seed, seedSize, level, nullptr, options.constData(), key, MaxKeySize,
                                      &keySize);
        if (result != ExportMissing)
            r.exportName = QStringLiteral("GenerateKeyExOpt");
    }
    r.libraryResult = result;
    if (result == ExportMissing) {
        r.outcome = Outcome::NoExport;
        return r;
    }
    keySize = std::min(keySize, MaxKeySize);
    r.key = QByteArray(reinterpret_cast<const char *>(key), int(keySize));
    r.outcome = keySize == 0 ? Outcome::NoKey : Outcome::Key;
    return r;
}

bool hasExport(const QString &path, const char *name)
{
    const QString file = canonicalPath(path);
    if (file.isEmpty())
        return false;
    // Looked up in the file's symbol table: nothing of the library runs.
    switch (ElfSymbols::fileDefines(file, QByteArray(name))) {
    case ElfSymbols::Answer::Defined:
        return true;
    case ElfSymbols::Answer::Missing:
        return false;
    case ElfSymbols::Answer::NotElf:
        break;
    }
    // Another format is loaded to look, and only once the user approved it.
    if (!isApproved(file)) {
        qCWarning(logEngine).noquote() << "seed-to-key library" << file
                                       << "not inspected: not an ELF file, not approved";
        return false;
    }
    return resolve(file, name) != nullptr;
}

bool hasKeyExport(const QString &path)
{
    return hasExport(path, "GenerateKeyEx") || hasExport(path, "ZEVKey") || hasExport(path, "GenerateKeyExOpt");
}

} // namespace SeedKey
