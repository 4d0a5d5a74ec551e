#include "userflashprompt.h"

#include "devstate.h"
#include "logfile.h"
#include "prompter.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <QProgressDialog>
#include <QWidget>

namespace UserFlashPrompt {

namespace {

const char *kBusy = "ferroUserFlashWriting";

QString tr(const char *text)
{
    return QCoreApplication::translate("UserFlashPrompt", text);
}

} // namespace

bool askLowFirmware(QWidget *parent, uint32_t firmware, const QString &requiredText)
{
    OfflineStore::Params p;
    p.requiredText = requiredText;
    return Prompter::question(parent, tr("提示"), OfflineStore::lowFirmwareText(firmware, p) + OfflineStore::questionLine(),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton)
           == QMessageBox::Yes;
}

bool passFirmware(QWidget *parent, const DEV_STATE &dev, const OfflineStore::Params &p)
{
    const uint32_t fw = dev.DeviceInfo.FirmwareVersion;
    switch (OfflineStore::checkFirmware(fw, dev.ModelName, p)) {
    case OfflineStore::Gate::Go:
        return true;
    case OfflineStore::Gate::Refuse:
        Prompter::warning(parent, tr("警告"), OfflineStore::lowFirmwareText(fw, p));
        return false;
    case OfflineStore::Gate::Ask:
        return askLowFirmware(parent, fw, p.requiredText);
    }
    return false;
}

EraseChoice askPartnerErase(QWidget *parent, int handle, uint32_t address, const QString &title,
                            const QString &question)
{
    bool occupied = false;
    if (!UserFlash::areaOccupied(handle, address, &occupied)) {
        Prompter::warning(parent, tr("警告"), tr("读出数据出错！"));
        return EraseChoice::ReadFailed;
    }
    if (!occupied)
        return EraseChoice::Write;
    // The erase unit holds both partners' images: the other channel's image
    // goes too, so the user decides.
    if (Prompter::question(parent, title, question, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return EraseChoice::Cancelled;
    return EraseChoice::EraseAndWrite;
}

QString messageOf(UserFlash::Result result, const Report &report)
{
    using R = UserFlash::Result;
    switch (result) {
    case R::Ok:
        switch (report.success) {
        case Success::None: return QString();
        case Success::Charger: return tr("数据写入成功！\n将适配器通过USB充电器供电即可自动启动该功能！");
        case Success::ChargerOnly:
            return tr("数据写入成功！\n将适配器通过USB充电器供电即可自动启动该功能！\n注意！"
                      "不能接电脑！接电脑无法进入离线模式！！");
        case Success::PowerUp: return tr("数据写入成功！\n重新上电后可以启用该功能！！");
        }
        return QString();
    case R::TooLarge: return tr("写入数据太多，请减小写入数据量！");
    case R::EraseFailed: return tr("擦除用户区数据出错！");
    case R::ReopenFailed: return tr("擦除用户区数据出错，重新打开设备失败！");
    case R::Erase2Failed: return tr("擦除用户区2数据出错！");
    case R::Erase3Failed: return tr("擦除用户区3数据出错！");
    case R::Erase4Failed: return tr("擦除用户区4数据出错！");
    case R::WriteFailed: return tr("写入数据出错！");
    case R::ReadFailed: return tr("读出数据出错！");
    case R::Mismatch:
        return report.writeAgain ? tr("数据写入失败，写入数据跟读出的数据不一致！,请重新写入！")
                                 : tr("数据写入失败，写入数据跟读出的数据不一致！");
    case R::Occupied: return tr("数据存储区域不为空，数据未写入！");
    case R::DeviceLost: // the device dock shows the loss
    case R::Cancelled: return QString();
    }
    return QString();
}

void show(QWidget *parent, UserFlash::Result result, const Report &report)
{
    const QString text = messageOf(result, report);
    if (text.isEmpty())
        return;
    if (result == UserFlash::Result::Ok)
        Prompter::information(parent, tr("消息"), text);
    else
        Prompter::warning(parent, tr("警告"), text);
}

bool writing(QWidget *parent)
{
    return parent && parent->property(kBusy).toBool();
}

QThread *start(QWidget *parent, int handle, const QList<UserFlash::Job> &jobs, const Report &report,
               std::function<void(UserFlash::Result, int)> finished, Reconnect reconnect)
{
    if (writing(parent))
        return nullptr;
    auto *dialog = new QProgressDialog(tr("正在写入数据..."), QString(), 0, 100, parent);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setMinimumDuration(0);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setValue(0);
    auto *writer = new ThreadWriteUserFlash(handle, jobs);
    if (reconnect)
        writer->setReconnect([handle, reconnect](const std::function<bool()> &stop) { return reconnect(handle, stop); });
    QObject::connect(writer, &ThreadWriteUserFlash::progress, dialog, &QProgressDialog::setValue);
    QPointer<QProgressDialog> guard(dialog);
    QPointer<QWidget> owner(parent);
    if (parent)
        parent->setProperty(kBusy, true);
    // The window is the context: a window that is gone gets no call.
    QObject *context = parent ? static_cast<QObject *>(parent) : writer;
    QPointer<ThreadWriteUserFlash> self(writer);
    QObject::connect(writer, &ThreadWriteUserFlash::writeFinished, context,
                     [guard, owner, self, report, finished = std::move(finished)](int result, int job) {
                         if (guard)
                             guard->deleteLater();
                         if (owner)
                             owner->setProperty(kBusy, false);
                         const auto r = UserFlash::Result(result);
                         if (r == UserFlash::Result::DeviceLost)
                             qCWarning(logAdapter) << "writing the user flash: the adapter did not answer, nothing written";
                         else if (r != UserFlash::Result::Ok && r != UserFlash::Result::Cancelled)
                             qCWarning(logAdapter).noquote()
                                 << "writing the user flash failed at job" << job << ":" << messageOf(r, report);
                         // Stopped as its window went: no one is there to read a box.
                         if (!self || !self->stopRequested())
                             show(owner, r, report);
                         else if (r == UserFlash::Result::Ok)
                             qCInfo(logAdapter) << "writing the user flash: its window went; the write ended complete";
                         if (finished)
                             finished(r, job);
                     });
    QObject::connect(writer, &QThread::finished, writer, &QObject::deleteLater);
    writer->start();
    return writer;
}

QThread *storeBridge(QWidget *parent, const DEV_STATE &dev, const QByteArray &image, const OfflineStore::Params &p,
                     const QByteArray &frames, bool showSuccess, std::function<void(UserFlash::Result)> finished)
{
    if (writing(parent))
        return nullptr;
    if (image.size() > UserFlash::kImageReadBytes) {
        Prompter::warning(parent, tr("警告"), messageOf(UserFlash::Result::TooLarge, {}));
        return nullptr;
    }
    if (!passFirmware(parent, dev, p))
        return nullptr;
    Report report;
    report.success = showSuccess ? Success::Charger : Success::None;
    return start(parent, dev.DevHandle, {OfflineStore::job(image, p, frames)}, report,
                 [finished = std::move(finished)](UserFlash::Result r, int) {
                     if (finished)
                         finished(r);
                 });
}

} // namespace UserFlashPrompt
