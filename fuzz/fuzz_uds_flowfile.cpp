// The UDS flow-file reader on arbitrary documents, as a ".tflash" and as a
// ".zflash" file: it must return (steps or a status), what it read must
// write and read back to the same steps (the same kind and the same values,
// also when every step is written from its record as after an edit), and a
// flow written from what was read writes again as the same bytes (unedited
// steps keep what their file had).
#include "udsflowfile.h"

#include <QByteArray>
#include <QCoreApplication>

#include <cstddef>
#include <cstdint>

namespace {

bool sameCrc(const CrcModel &a, const CrcModel &b)
{
    return a.name == b.name && a.width == b.width && a.poly == b.poly && a.init == b.init && a.xorout == b.xorout
           && a.refin == b.refin && a.refout == b.refout;
}

bool sameDownload(const UDSTxFilePara &a, const UDSTxFilePara &b)
{
    return a.AppFileName == b.AppFileName && a.BlockDelay == b.BlockDelay && a.AddrSize == b.AddrSize
           && a.LenSize == b.LenSize && a.EraseMode == b.EraseMode && a.BlockEnable == b.BlockEnable
           && a.StartAddr == b.StartAddr && sameCrc(a.Crc, b.Crc) && a.MemType == b.MemType
           && a.CRCCheckEnable == b.CRCCheckEnable && a.CRCParaType1 == b.CRCParaType1
           && a.CRCParaType2 == b.CRCParaType2 && a.CRCParaType3 == b.CRCParaType3 && a.ErasePara == b.ErasePara
           && a.EraseResp == b.EraseResp && a.CRCResp == b.CRCResp && a.EraseTimeoutMs == b.EraseTimeoutMs;
}

// The values a step of its kind runs with and the editor shows.
bool sameStep(const UDS_BOOT_PARA &a, const UDS_BOOT_PARA &b)
{
    const UDS_DATA &x = a.UDSData;
    const UDS_DATA &y = b.UDSData;
    if (UdsStep::kindOf(a) != UdsStep::kindOf(b) || a.ServiceID != b.ServiceID || a.Problem != b.Problem
        || x.Name != y.Name)
        return false;
    if (!a.Problem.isEmpty())
        return true;
    switch (UdsStep::kindOf(a)) {
    case UdsStep::Delay:
    case UdsStep::Pause:
        return x.DelayMs == y.DelayMs;
    case UdsStep::SendMsg:
        return a.SubService == b.SubService;
    case UdsStep::Security:
        return x.ReqData == y.ReqData && x.CheckData == y.CheckData && x.AddrType == y.AddrType
               && x.CheckResp == y.CheckResp && a.SubService == b.SubService && a.GenerateKeyFile == b.GenerateKeyFile
               && a.ExSeed == b.ExSeed && a.SecurityLevel == b.SecurityLevel;
    case UdsStep::Download:
        return x.ReqData == y.ReqData && a.SubService == b.SubService && sameDownload(a.TxFilePara, b.TxFilePara);
    default:
        return x.ReqData == y.ReqData && x.CheckData == y.CheckData && x.AddrType == y.AddrType
               && x.SuppressResp == y.SuppressResp && x.CheckResp == y.CheckResp && a.SubService == b.SubService
               && (a.ServiceID != UdsStep::LinkControl || a.LinkControlBaud == b.LinkControlBaud);
    }
}

bool sameSteps(const QList<UDS_BOOT_PARA> &a, const QList<UDS_BOOT_PARA> &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (!sameStep(a.at(i), b.at(i)))
            return false;
    }
    return true;
}

} // namespace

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
    const QString saved = QStringLiteral("/nonexistent/saved.tflash");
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
        const UdsFlowFile::ReadResult again = UdsFlowFile::parse(written, saved, lookup);
        if (again.status != UdsFlowFile::Status::Ok || again.problemSteps != r.problemSteps
            || !sameSteps(again.steps, r.steps) || UdsFlowFile::serialize(again.steps) != written)
            __builtin_trap();
        // Every step written from its record, as an edited step is.
        QList<UDS_BOOT_PARA> edited = r.steps;
        for (UDS_BOOT_PARA &s : edited)
            s.Origin.readAs.clear();
        const UdsFlowFile::ReadResult back = UdsFlowFile::parse(UdsFlowFile::serialize(edited), saved, lookup);
        if (back.status != UdsFlowFile::Status::Ok || back.problemSteps != r.problemSteps
            || !sameSteps(back.steps, r.steps))
            __builtin_trap();
    }
    return 0;
}
