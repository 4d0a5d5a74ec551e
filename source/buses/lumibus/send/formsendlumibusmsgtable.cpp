#include "formsendlumibusmsgtable.h"

#include "formsendlumibusmsg.h"
#include "logfile.h"

#include <QDebug>

FormSendLUMIBUSMsgTable::FormSendLUMIBUSMsgTable(QList<DEV_STATE> list, QString mode, QWidget *parent)
    : SendPageWindow(std::move(list), std::move(mode), QStringLiteral("FormSendLUMIBUSMsgTable"),
                     CloseOrder::CloseThenStop, parent)
{
    qCDebug(logSend) << "FormSendLUMIBUSMsgTable";
    resize(1130, 679);
    setWindowTitle(tr("发送LUMIBUS数据"));
    tabAddButton_clicked(true);
}

FormSendLUMIBUSMsgTable::~FormSendLUMIBUSMsgTable() = default;

QList<FormSendLUMIBUSMsg *> FormSendLUMIBUSMsgTable::pages() const
{
    QList<FormSendLUMIBUSMsg *> out;
    for (SendPage *p : m_pages)
        out << static_cast<FormSendLUMIBUSMsg *>(p);
    return out;
}

SendPage *FormSendLUMIBUSMsgTable::createPage(const QList<DEV_STATE> &list)
{
    if (mode() != QLatin1String(kMode))
        return nullptr;
    return new FormSendLUMIBUSMsg(list);
}

void FormSendLUMIBUSMsgTable::connectPage(SendPage *)
{
}

void FormSendLUMIBUSMsgTable::on_gotNewData(int DevHandle, char Index, QList<LUMIBUS_MSG> MsgList)
{
    emit gotNewData(DevHandle, Index, MsgList);
}
