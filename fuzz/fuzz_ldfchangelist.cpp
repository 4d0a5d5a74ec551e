// The LDF signal-change page's list file ("LINSendList.ini", which a user
// may copy from elsewhere): the stored entries of a group read back against
// an LDF, and the pattern steps of what was restored.
#include "ldfchangelist.h"

#include "fuzzscratch.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSettings>

#include <cstddef>
#include <cstdint>

namespace {

// Writes the input to a scratch ini file, reads one fixed group of it against the demo LDF, then
// moves the restored signals on by one pattern step and encodes their frames. The LDF and the path
// are made once and shared by all inputs. The input's length also sets a context flag and the
// random seed.
const LDFDecoder &ldf()
{
    static const LDFDecoder d(QStringLiteral(FERRO_EXAMPLES "/demo.ldf"));
    return d;
}

QString scratchFile()
{
    static const QString path = fuzzScratchFile(QStringLiteral("ldfchangelist.ini"));
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    {
        // Closed at the end of this block, so the bytes are in the file before QSettings reads it.
        QFile f(scratchFile());
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    QSettings settings(scratchFile(), QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    const LdfSendList::Context ctx{&ldf(), (size & 1) == 0, 13};
    QStringList missing;
    const QList<LdfChangeList::Restored> list =
        LdfChangeList::read(settings, QStringLiteral("SendList_1_0_demo"), ctx, &missing);
    // Seeding from the size makes an input repeat with the same random values.
    QRandomGenerator rng{quint32(size)};
    for (LdfChangeList::Restored r : list) {
        for (int p = 0; p < r.entry.ChgSignals.size() && p < r.stored.size(); ++p) {
            // A reference into r.entry, so what physicalToRaw changes in the signal reaches
            // encodeChgFrameData; r is a copy, and list stays as read.
            LDFDecoder::LIN_CHG_SIGNAL &s = r.entry.ChgSignals[p];
            SigGen::Params params;
            params.type = r.stored.at(p).changeType;
            params.minValue = s.MinValue;
            params.maxValue = s.MaxValue;
            params.diffValue = s.realValue;
            SigGen::State state;
            state.value = s.realValue;
            const double v = SigGen::next(params, state, 0, rng);
            LDFDecoder::physicalToRaw(s, v);
        }
        LDFDecoder::encodeChgFrameData(r.entry);
    }
    return 0;
}
