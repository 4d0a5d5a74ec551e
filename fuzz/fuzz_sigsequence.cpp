// User value sequences of the signal-generator forms: a file's bytes made
// into editor text (".csv" and other names), parsed into values, described
// and written back. A line that is no text is left out and named: the text
// holds no zero byte, and every named line lies within the file.

#include "fuzzlines.h"
#include "siggen.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    for (const QString &name : {QStringLiteral("seq.csv"), QStringLiteral("seq.txt")}) {
        QList<FileLineError> errors;
        const QString text = SigGen::sequenceFromFileBytes(bytes, name, &errors);
        if (text.contains(QChar(0)))
            abort();
        const int lines = fuzzLineCount(bytes);
        for (const FileLineError &e : errors) {
            if (e.line < 1 || e.line > lines || e.message.isEmpty())
                abort();
        }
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
