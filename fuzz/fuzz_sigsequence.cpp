// User value sequences of the signal-generator forms: a file's bytes made
// into editor text (".csv" and other names), parsed into values, described
// and written back.

#include "siggen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    for (const QString &name : {QStringLiteral("seq.csv"), QStringLiteral("seq.txt")}) {
        const QString text = SigGen::sequenceFromFileBytes(bytes, name);
        SigGen::Params p;
        p.type = SigGen::UserData;
        p.minValue = -1000;
        p.maxValue = 1000;
        p.valueList = SigGen::parseSequence(text, p.minValue, p.maxValue);
        (void)SigGen::description(p, true);
        (void)SigGen::sequenceFileBytes(text, name);
    }
    return 0;
}
