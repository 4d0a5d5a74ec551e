#include "sendpage.h"
#include "logfile.h"

#include "adapterback.h"
#include "devicelimitsprompt.h"
#include "prompter.h"

#include <QComboBox>
#include <QDebug>

SendPage::SendPage(QWidget *parent)
    : QWidget(parent)
{
    connect(AdapterBack::notifier(), &AdapterBack::Notifier::channelsBack, this,
            [this](int handle) { resumeAfterReplug(handle); });
}

SendPage::~SendPage() = default;

bool SendPage::workRuns() const
{
    return false;
}

bool SendPage::sendsOn(int, int) const
{
    return false;
}

void SendPage::closePage() {}

void SendPage::setPageNumber(int) {}

QComboBox *SendPage::entryBox() const
{
    return nullptr;
}

void SendPage::resumeAfterReplug(int) {}

void SendPage::endLostWork(const QString &what, int result)
{
    qCWarning(logSend).noquote() << metaObject()->className() << what << "did not start again after the adapter came back:"
                                 << result << "- the page's work was stopped";
    stopSend();
    Prompter::warning(this, tr("警告"),
                      tr("适配器重新连接后，%1未能重新启动（返回值%2），发送已停止。").arg(what).arg(result));
}

void SendPage::lockWhileSending(std::initializer_list<QWidget *> boxes)
{
    for (QWidget *box : boxes)
        if (box && !m_lockedBoxes.contains(box))
            m_lockedBoxes << box;
}

QList<QWidget *> SendPage::lockedBoxes() const
{
    QList<QWidget *> boxes;
    if (QComboBox *box = entryBox())
        boxes << box;
    for (const QPointer<QWidget> &box : m_lockedBoxes)
        if (box)
            boxes << box.data();
    return boxes;
}

void SendPage::updateEntryLock()
{
    const bool runs = workRuns();
    for (QWidget *box : lockedBoxes())
        box->setEnabled(!runs);
}

bool SendPage::refuseWhereOtherPageSends(int handle, int channel)
{
    const QString other = m_otherSender ? m_otherSender(this, handle, channel) : QString();
    if (other.isEmpty())
        return false;
    qCWarning(logSend).noquote() << metaObject()->className() << "send refused: page" << other << "sends on channel"
                                 << channel + 1 << "of" << QString::number(uint(handle), 16);
    Prompter::warning(this, tr("警告"),
                      tr("发送页面“%1”正在该通道上发送，设备的一个通道同时只发送一个列表。请先停止该页面的发送！")
                          .arg(other));
    return true;
}

bool SendPage::refuseBeyondDevice(const DeviceLimits::Report &lacks)
{
    return DeviceLimitsPrompt::refused(this, lacks);
}
