// The UDS flow-file reader on arbitrary documents, as a ".tflash" and as a
// ".zflash" file: it must return (steps or a status), what it read must
// write and read back to the same number of steps, and a flow written from
// what was read writes again as the same bytes (unedited steps keep what
// their file had).
#include "udsflowfile.h"

#include <QByteArray>
#include <QCoreApplication>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_uds_flowfile";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    // The reader's debug lines and Qt's codec warnings about odd encoding
    // declarations would only slow the run down.
    static const bool quiet = (qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {}),
                               true);
    (void)quiet;
    static const UdsFlowFile::SubServiceLookup lookup({
        {QStringLiteral("[10] DiagnosticSessionControl"), {QStringLiteral("01 - defaultSession")}},
        {QStringLiteral("[27] SecurityAccess"), {QStringLiteral("01 - requestSeed")}},
        {QStringLiteral("[34] RequestDownload"), {}},
    });
    const QByteArray xml = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    for (const char *path : {"/nonexistent/f.tflash", "/nonexistent/f.zflash"}) {
        const UdsFlowFile::ReadResult r = UdsFlowFile::parse(xml, QString::fromLatin1(path), lookup);
        if (r.status != UdsFlowFile::Status::Ok) {
            if (!r.steps.isEmpty())
                __builtin_trap();
            continue;
        }
        // Written always in this program's format.
        const QByteArray written = UdsFlowFile::serialize(r.steps);
        const UdsFlowFile::ReadResult again =
            UdsFlowFile::parse(written, QStringLiteral("/nonexistent/saved.tflash"), lookup);
        if (again.status != UdsFlowFile::Status::Ok || again.steps.size() != r.steps.size()
            || again.problemSteps != r.problemSteps || UdsFlowFile::serialize(again.steps) != written)
            __builtin_trap();
    }
    return 0;
}
