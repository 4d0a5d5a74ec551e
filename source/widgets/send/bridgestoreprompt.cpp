#include "bridgestoreprompt.h"

#include "devstate.h"
#include "prompter.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <QProgressDialog>
#include <QWidget>

namespace BridgeStorePrompt {

namespace {
const char *kBusy = "ferroBridgeStoring";

QString tr(const char *text)
{
    return QCoreApplication::translate("BridgeStorePrompt", text);
}
} // namespace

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
        return Prompter::question(parent, tr("提示"),
                                  OfflineStore::lowFirmwareText(fw, p) + OfflineStore::questionLine(),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton) == QMessageBox::Yes;
    }
    return false;
}

bool storing(QWidget *parent)
{
    return parent && parent->property(kBusy).toBool();
}

bool store(QWidget *parent, const DEV_STATE &dev, const QByteArray &image, const OfflineStore::Params &p,
           const QByteArray &frames, bool showSuccess, std::function<void(OfflineStore::Step)> finished)
{
    if (storing(parent))
        return false;
    if (image.size() > 65536) {
        Prompter::warning(parent, tr("警告"), OfflineStore::messageOf(OfflineStore::Step::TooLarge));
        return false;
    }
    if (!passFirmware(parent, dev, p))
        return false;
    auto *dialog = new QProgressDialog(tr("正在写入数据..."), QString(), 0, 100, parent);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setMinimumDuration(0);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setValue(0);
    auto *worker = new ThreadOfflineStore(dev.DevHandle, image, p, frames);
    QObject::connect(worker, &ThreadOfflineStore::progress, dialog, &QProgressDialog::setValue);
    QPointer<QProgressDialog> guard(dialog);
    QPointer<QWidget> owner(parent);
    if (parent)
        parent->setProperty(kBusy, true);
    QObject *context = parent ? static_cast<QObject *>(parent) : worker;
    QObject::connect(worker, &ThreadOfflineStore::storeFinished, context,
                     [guard, owner, showSuccess, finished = std::move(finished)](int result) {
                         if (guard)
                             guard->deleteLater();
                         if (owner)
                             owner->setProperty(kBusy, false);
                         const auto step = OfflineStore::Step(result);
                         if (step == OfflineStore::Step::Ok) {
                             if (showSuccess)
                                 Prompter::information(owner, tr("消息"), OfflineStore::messageOf(step));
                         } else if (step != OfflineStore::Step::Cancelled) {
                             qWarning() << "storing the adapter image failed:" << OfflineStore::messageOf(step);
                             Prompter::warning(owner, tr("警告"), OfflineStore::messageOf(step));
                         }
                         if (finished)
                             finished(step);
                     });
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
    return true;
}

} // namespace BridgeStorePrompt
