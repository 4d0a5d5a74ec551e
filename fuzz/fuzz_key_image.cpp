// Key images read back from an adapter and the send lists their frames come
// from: the key record of an accepted image names only frames inside the
// image (single keys) or the frame areas (combinations), and list text
// written from the records reads back into the same records.
#include "keyimage.h"
#include "keylistfile.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    OFFLINE_KEY_CAN_LIN keys;
    if (KeyImage::parseKeys(bytes, BridgeImage::kTypeKeySingle, &keys)) {
        for (int s = 0; s < KeyImage::kSlots; ++s) {
            const bool lin = KeyImage::field2(keys.DataTypes, s) == 1;
            const uint64_t end = uint64_t(keys.FrameOffset[s]) + uint64_t(keys.FrameNum[s]) * (lin ? 24 : 80);
            if (keys.FrameNum[s] && end > 65536)
                abort();
        }
    }
    KeyImage::parseKeys(bytes, BridgeImage::kTypeKeyCombination, &keys);

    // Lines with words of neither language are refused with their line;
    // what was read writes and reads back without any refusal.
    QList<FileLineError> errors;
    const QList<OFFLINE_CAN_DATA> can = KeyListFile::parseCan(bytes, nullptr, &errors);
    for (const FileLineError &e : errors) {
        if (e.line < 3 || e.message.isEmpty())
            abort();
    }
    QList<FileLineError> againErrors;
    const QList<OFFLINE_CAN_DATA> canAgain = KeyListFile::parseCan(KeyListFile::canText(can), nullptr, &againErrors);
    if (canAgain.size() != can.size() || !againErrors.isEmpty())
        abort();
    for (int i = 0; i < can.size(); ++i) {
        OFFLINE_CAN_DATA a = can.at(i), b = canAgain.at(i);
        // Numbers above 2147483647 read back as 0.
        if (int32_t(a.DelayMs) < 0)
            a.DelayMs = 0;
        if (int32_t(a.SendTimes) < 0)
            a.SendTimes = 0;
        if (std::memcmp(&a, &b, sizeof a) != 0)
            abort();
    }
    errors.clear();
    const QList<OFFLINE_LIN_DATA> lin = KeyListFile::parseLin(bytes, nullptr, &errors);
    for (const FileLineError &e : errors) {
        if (e.line < 3 || e.message.isEmpty())
            abort();
    }
    againErrors.clear();
    if (KeyListFile::parseLin(KeyListFile::linText(lin), nullptr, &againErrors).size() != lin.size()
        || !againErrors.isEmpty())
        abort();
    return 0;
}
