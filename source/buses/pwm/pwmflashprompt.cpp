#include "pwmflashprompt.h"

#include "logfile.h"
#include "prompter.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMap>
#include <QPointer>
#include <QProgressDialog>

namespace PwmFlashPrompt {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("PwmFlashPrompt", text);
}

QString pairText(int linNumber)
{
    const int first = PwmImage::pairStart(linNumber);
    return tr("当前数据存储区域有数据，需要同时擦除LIN%1/LIN%2离线数据！").arg(first).arg(first + 1);
}

} // namespace

bool firmwareGate(QWidget *parent, uint32_t firmware)
{
    if (!PwmImage::firmwareTooOld(firmware))
        return true;
    const QString text = tr("当前固件版本太低，可能会导致此功能不正常，请先升级固件！\n") + tr("要求的最低固件版本为：v1.7.1\n")
                         + tr("当前固件版本为：%1").arg(PwmImage::firmwareText(firmware)) + QStringLiteral("\n")
                         + tr("是否要继续写入数据？");
    return Prompter::question(parent, tr("提示"), text, QMessageBox::Yes | QMessageBox::No)
           == QMessageBox::Yes;
}

bool planErase(QWidget *parent, int handle, const QList<PwmImage::Target> &targets, QList<bool> *eraseFirst)
{
    eraseFirst->clear();
    QMap<int, int> firstOfUnit; // unit -> first target index
    QMap<int, bool> unitHoldsData;
    for (int i = 0; i < targets.size(); ++i) {
        eraseFirst->append(false);
        const PwmImage::Target &t = targets.at(i);
        if (!t.place.ownArea)
            continue;
        const int unit = PwmImage::pairStart(t.linNumber);
        if (!firstOfUnit.contains(unit))
            firstOfUnit.insert(unit, i);
        bool occupied = false;
        if (!UserFlash::areaOccupied(handle, t.place.address, &occupied)) {
            Prompter::warning(parent, tr("警告"), tr("读出数据出错！"));
            return false;
        }
        unitHoldsData[unit] = unitHoldsData.value(unit) || occupied;
    }
    for (auto it = firstOfUnit.cbegin(); it != firstOfUnit.cend(); ++it) {
        if (!unitHoldsData.value(it.key()))
            continue;
        // The erase unit holds both partners' images: the other channel's
        // image goes too, so the user decides.
        if (Prompter::question(parent, tr("警告"), pairText(it.key()), QMessageBox::Yes | QMessageBox::No)
            != QMessageBox::Yes)
            return false;
        (*eraseFirst)[it.value()] = true;
    }
    return true;
}

void report(QWidget *parent, PwmFlash::Result result, bool channelAreas)
{
    using R = PwmFlash::Result;
    switch (result) {
    case R::Ok:
        Prompter::information(parent, tr("消息"), tr("数据写入成功！\n将适配器通过USB充电器供电即可自动启动该功能！"));
        return;
    case R::EraseFailed:
        Prompter::warning(parent, tr("警告"), tr("擦除用户区数据出错！"));
        return;
    case R::WriteFailed:
        Prompter::warning(parent, tr("警告"), tr("写入数据出错！"));
        return;
    case R::ReadFailed:
        Prompter::warning(parent, tr("警告"), tr("读出数据出错！"));
        return;
    case R::Mismatch:
        Prompter::warning(parent, tr("警告"),
                          channelAreas ? tr("数据写入失败，写入数据跟读出的数据不一致！,请重新写入！")
                                       : tr("数据写入失败，写入数据跟读出的数据不一致！"));
        return;
    case R::Occupied:
        Prompter::warning(parent, tr("警告"), tr("数据存储区域不为空，数据未写入！"));
        return;
    }
}

QThread *start(QWidget *parent, int handle, const QList<PwmImage::Target> &targets, const QList<bool> &eraseFirst,
               std::function<void(PwmFlash::Result)> finished)
{
    auto *dialog = new QProgressDialog(tr("正在写入数据..."), QString(), 0, 100, parent);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setMinimumDuration(0);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setValue(0);
    auto *writer = new ThreadWritePwmImages(handle, targets, eraseFirst);
    QObject::connect(writer, &ThreadWritePwmImages::progress, dialog, &QProgressDialog::setValue);
    QPointer<QProgressDialog> guard(dialog);
    QPointer<QWidget> owner(parent);
    bool channelAreas = false;
    for (const PwmImage::Target &t : targets)
        channelAreas = channelAreas || t.place.ownArea;
    QObject *context = parent ? static_cast<QObject *>(parent) : writer;
    QObject::connect(writer, &ThreadWritePwmImages::writeFinished, context,
                     [guard, owner, channelAreas, targets, finished = std::move(finished)](int result, int target) {
                         if (guard)
                             guard->deleteLater();
                         const auto r = PwmFlash::Result(result);
                         if (r != PwmFlash::Result::Ok)
                             qCDebug(logWindow) << "PWM image write failed:" << result << "at LIN"
                                      << targets.value(target).linNumber;
                         if (!owner)
                             return;
                         report(owner, r, channelAreas);
                         if (finished)
                             finished(r);
                     });
    QObject::connect(writer, &QThread::finished, writer, &QObject::deleteLater);
    writer->start();
    return writer;
}

} // namespace PwmFlashPrompt
