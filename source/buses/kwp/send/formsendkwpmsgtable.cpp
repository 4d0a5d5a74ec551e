#include "formsendkwpmsgtable.h"

#include "formsendkwpmsg.h"
#include "logfile.h"

#include <QDebug>

FormSendKWPMsgTable::FormSendKWPMsgTable(QList<DEV_STATE> list, QString mode, QWidget *parent)
    : SendPageWindow(std::move(list), std::move(mode), QStringLiteral("FormSendKWPMsgTable"),
                     CloseOrder::StopThenClose, parent)
{
    qCDebug(logSend) << "FormSendKWPMsgTable";
    resize(1130, 679);
    setWindowTitle(tr("发送KWP2000数据"));
    tabAddButton_clicked(true);
}

FormSendKWPMsgTable::~FormSendKWPMsgTable() = default;

QList<FormSendKWPMsg *> FormSendKWPMsgTable::pages() const
{
    QList<FormSendKWPMsg *> out;
    for (SendPage *p : m_pages)
        out << static_cast<FormSendKWPMsg *>(p);
    return out;
}

SendPage *FormSendKWPMsgTable::createPage(const QList<DEV_STATE> &list)
{
    if (mode() != QLatin1String(kMode))
        return nullptr;
    return new FormSendKWPMsg(list);
}

void FormSendKWPMsgTable::connectPage(SendPage *p)
{
    connect(static_cast<FormSendKWPMsg *>(p), &FormSendKWPMsg::dataSended, this, &FormSendKWPMsgTable::on_gotNewData);
}

void FormSendKWPMsgTable::on_gotNewData(int DevHandle, char Index, QList<KWP_MSG> MsgList)
{
    emit gotNewData(DevHandle, Index, MsgList);
}
