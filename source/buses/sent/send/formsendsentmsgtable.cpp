#include "formsendsentmsgtable.h"

#include "formsendsentmsg.h"
#include "logfile.h"

#include <QDebug>
#include <QResizeEvent>

const char FormSendSentMsgTable::kNormalMode[] = "SSM_NORMAL";

FormSendSentMsgTable::FormSendSentMsgTable(QList<DEV_STATE> list, QString mode, QWidget *parent)
    : SendPageWindow(std::move(list), std::move(mode), QStringLiteral("FormSendSentMsgTable"),
                     CloseOrder::CloseThenStop, parent)
{
    qCDebug(logSend) << "FormSendSentMsgTable";
    resize(1130, 679);
    setWindowTitle(tr("发送SENT数据"));
    tabAddButton_clicked(true);
}

FormSendSentMsgTable::~FormSendSentMsgTable() = default;

QList<FormSendSentMsg *> FormSendSentMsgTable::pages() const
{
    QList<FormSendSentMsg *> out;
    for (SendPage *p : m_pages)
        out << static_cast<FormSendSentMsg *>(p);
    return out;
}

SendPage *FormSendSentMsgTable::createPage(const QList<DEV_STATE> &list)
{
    if (mode() != QLatin1String(kNormalMode))
        return nullptr;
    return new FormSendSentMsg(list);
}

void FormSendSentMsgTable::connectPage(SendPage *)
{
}

void FormSendSentMsgTable::resizeEvent(QResizeEvent *event)
{
    qCDebug(logSend) << "Table Width = " << event->size().width();
    SendPageWindow::resizeEvent(event);
}
