// Key images read back from an adapter and the send lists their frames come
// from: the key record of an accepted image names only frames inside the
// image (single keys) or the frame areas (combinations); a list the key
// window takes is taken whole (no refused line, at most the key's frames)
// and the frames written back as a list read back into the same frames.
#include "canlistfile.h"
#include "keyimage.h"
#include "keylistframes.h"
#include "linlistfile.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

template <class Frame>
bool sameFrames(const QList<Frame> &a, const QList<Frame> &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (std::memcmp(&a.at(i), &b.at(i), sizeof(Frame)) != 0)
            return false;
    }
    return true;
}

void checkRead(const KeyListFrames::Read &r, int limit)
{
    for (const FileLineError &e : r.errors) {
        if (e.line < 3 || e.message.isEmpty())
            abort();
    }
    const int frames = r.can.size() + r.lin.size();
    if (r.ok() != (frames > 0) || frames > limit || (r.ok() && !r.errors.isEmpty()))
        abort();
    if (!r.ok() && KeyListFrames::refusal(r, QStringLiteral("x"), limit).isEmpty())
        abort();
}

} // namespace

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

    const int limit = KeyImage::kMaxSingleFrames;
    const KeyListFrames::Read can = KeyListFrames::parseCan(bytes, limit);
    checkRead(can, limit);
    if (can.ok()) {
        QList<QStringList> rows;
        for (const OFFLINE_CAN_DATA &f : can.can)
            rows << KeyListFrames::canRow(f);
        const QByteArray text = ListFile::compose(CanListFile::magic(), CanListFile::titles(),
                                                  CanListFile::storedRecords(rows), false);
        if (!sameFrames(KeyListFrames::parseCan(text, limit).can, can.can))
            abort();
    }
    const KeyListFrames::Read lin = KeyListFrames::parseLin(bytes, limit);
    checkRead(lin, limit);
    if (lin.ok()) {
        QList<QStringList> rows;
        for (const OFFLINE_LIN_DATA &f : lin.lin)
            rows << KeyListFrames::linRow(f);
        const QByteArray text = ListFile::compose(LinListFile::magic(), LinListFile::titles(),
                                                  ListFile::storedWords(rows, LinListFile::wordFields()), false);
        if (!sameFrames(KeyListFrames::parseLin(text, limit).lin, lin.lin))
            abort();
    }
    return 0;
}
