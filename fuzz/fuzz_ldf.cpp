// LDF parser on arbitrary text: parse, then use every list the way the views
// and dialogs do (packing, row texts, the decoded-file writer).
#include "ldfdecodedwriter.h"
#include "ldfdecoder.h"
#include "ldfrowtext.h"

#include <QCoreApplication>

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 256 * 1024)
        return 0;
    QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    // Most inputs should reach the section readers.
    if (!text.contains(QLatin1String("LIN_description_file")))
        text.prepend(QLatin1String("LIN_description_file;"));
    LDFDecoder d(text);
    (void)d.getBaudrate();
    (void)d.getLanguageVersion();
    (void)d.errorText();

    LDFDecodedWriter writer(d.AllFrames, LDFDecodedWriter::BatchStyle);
    QByteArray out;
    LIN_EX_MSG m;
    std::memset(&m, 0, sizeof m);
    m.DataLen = 8;
    for (size_t i = 0; i < 8 && i < size; ++i)
        m.Data[i] = data[i];
    for (auto f : d.AllFrames) {
        LDFDecoder::encodeFrameData(f);
        LDFDecoder::decodeFrameData(f);
        for (auto s : f.Signals) {
            const double p = LDFDecoder::rawToPhysical(s);
            LDFDecoder::physicalToRaw(s, p);
            LDFDecoder::physicalToRaw(s, p * 3 + 1e9);
        }
        m.PID = f.ID;
        LDF_VIEW_FRAME v;
        v.Msg = m;
        v.Frame = f;
        (void)decodeSubRows(v);
        writer.append(m, out);
    }
    return 0;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication *app = new QCoreApplication(*argc, *argv);
    (void)app;
    // The parser's debug lines would dominate the run time.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return 0;
}
