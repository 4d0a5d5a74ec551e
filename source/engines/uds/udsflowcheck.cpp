#include "udsflowcheck.h"

#include "imagefile.h"
#include "udsdownload.h"

#include <QFile>
#include <QFileInfo>

namespace {

// A file that is there and opens for reading.
bool flowFileUsable(const QString &path)
{
    QFile f(path);
    return QFileInfo(path).isFile() && f.open(QIODevice::ReadOnly);
}

} // namespace

UdsFlowCheck::Fault UdsFlowCheck::firstFault(const QList<UDS_BOOT_PARA> &steps)
{
    for (int i = 0; i < steps.size(); ++i) {
        const UDS_BOOT_PARA &s = steps.at(i);
        // A step that cannot run at all fails when it is reached.
        if (!s.Problem.isEmpty())
            continue;
        Fault f;
        f.step = i;
        switch (UdsStep::kindOf(s)) {
        case UdsStep::Download: {
            f.file = s.TxFilePara.AppFileName;
            if (f.file.isEmpty()) {
                f.text = tr("未设置程序文件");
                return f;
            }
            if (!QFileInfo(f.file).isFile()) {
                f.text = tr("找不到程序文件：%1").arg(f.file);
                return f;
            }
            // Read as the download step reads it (an unreadable file too).
            UdsDownload::Plan plan;
            const ImageFile::Result parsed = UdsDownload::plan(s.TxFilePara, &plan);
            if (!parsed.ok()) {
                f.text = tr("文件解析错误[%1]：%2").arg(ImageFile::errorText(parsed), f.file);
                return f;
            }
            break;
        }
        case UdsStep::Security:
            // Without a library the step can still pass (an ECU unlocked
            // already answers what the step expects); a named one must be there.
            f.file = s.GenerateKeyFile;
            if (!f.file.isEmpty() && !flowFileUsable(f.file)) {
                f.text = tr("找不到解锁文件：%1").arg(f.file);
                return f;
            }
            break;
        case UdsStep::SendMsg:
            f.file = s.SubService;
            if (!f.file.isEmpty() && !flowFileUsable(f.file)) {
                f.text = tr("找不到数据文件：%1").arg(f.file);
                return f;
            }
            break;
        default:
            break;
        }
    }
    return Fault();
}
