#include "formsendelinsmsgtable.h"

#include "formsendelinsmsg.h"
#include "logfile.h"

#include <QDebug>

FormSendELINSMsgTable::FormSendELINSMsgTable(QList<DEV_STATE> list, QString mode, QWidget *parent)
    : SendPageWindow(std::move(list), std::move(mode), QStringLiteral("FormSendELINSMsgTable"),
                     CloseOrder::CloseThenStop, parent)
{
    qCDebug(logSend) << "FormSendELINSMsgTable";
    resize(1130, 679);
    setWindowTitle(tr("发送ELINS数据"));
    tabAddButton_clicked(true);
}

FormSendELINSMsgTable::~FormSendELINSMsgTable() = default;

QList<FormSendELINSMsg *> FormSendELINSMsgTable::pages() const
{
    QList<FormSendELINSMsg *> out;
    for (SendPage *p : m_pages)
        out << static_cast<FormSendELINSMsg *>(p);
    return out;
}

SendPage *FormSendELINSMsgTable::createPage(const QList<DEV_STATE> &list)
{
    if (mode() != QLatin1String(kMode))
        return nullptr;
    return new FormSendELINSMsg(list);
}

void FormSendELINSMsgTable::connectPage(SendPage *)
{
}

void FormSendELINSMsgTable::on_gotNewData(int DevHandle, char Index, QList<ELINS_MSG> MsgList)
{
    emit gotNewData(DevHandle, Index, MsgList);
}
