// The DBC parser on arbitrary bytes, read as UTF-8 and as GBK, and the
// signal coding on every signal it yields: extracting, converting and
// writing back must stay within the 64 data bytes whatever the layout.

#include "dbccoding.h"
#include "fuzzlines.h"
#include "dbcdecoder.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    for (const char *codec : {"UTF8", "GBK"}) {
        const DBCDecoder db = DBCDecoder::fromData(bytes, QLatin1String(codec));
        // A database with messages is a DBC file; one that is none says so.
        if (!db.Messages.isEmpty() && !db.isDbcFile())
            abort();
        if (!db.isDbcFile() && !bytes.trimmed().isEmpty() && db.ProblemCount == 0)
            abort();
        // A file refused as no DBC file says so first.
        if (!db.isDbcFile() && !bytes.trimmed().isEmpty()
            && db.Problems.first().text != DBCDecoder::tr("不是DBC文件：其中没有DBC语句"))
            abort();
        // Problems are named by the line of their statement, within the file.
        const int lines = fuzzLineCount(bytes);
        for (const DBCDecoder::Problem &p : db.Problems) {
            if (p.line < 0 || p.line > lines)
                abort();
        }
        uint8_t frame[64];
        for (int i = 0; i < 64; ++i)
            frame[i] = size ? data[(i * 7) % size] : uint8_t(i);
        int budget = 2000; // signals looked at per input
        for (const DBC_MESSAGE &m : db.Messages) {
            (void)db.findMessageById(m.ID);
            (void)db.findMessageByPGN(m.ID);
            DBCSignalValue values[64];
            const int n = decodeSignals(m, frame, values, 64);
            for (int i = 0; i < n && budget > 0; ++i, --budget) {
                const DBC_SIGNAL &s = m.Signals.at(i);
                const uint64_t raw = values[i].present ? values[i].raw : extractRawSignal(s, frame);
                (void)findValueDescIndex(s, raw);
                const uint64_t back = physicalToRaw(s, physicalValue(s, raw));
                uint8_t copy[64];
                std::memcpy(copy, frame, sizeof copy);
                insertRawSignal(s, back, copy);
                DBC_SIGNAL edited = s;
                edited.RawValue = raw | (uint64_t(1) << 63);
                (void)rawToPhysical(edited);
                (void)signalFitsFrame(s, m.Length);
                (void)formatGeneral(values[i].physical);
            }
            if (budget <= 0)
                break;
        }
        (void)db.problemLines(5);
    }
    return 0;
}
