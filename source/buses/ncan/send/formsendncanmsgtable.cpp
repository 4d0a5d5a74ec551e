#include "formsendncanmsgtable.h"

#include "formsendncanmsg.h"

#include <QDebug>

FormSendNCANMsgTable::FormSendNCANMsgTable(QList<DEV_STATE> list, QString mode, QWidget *parent)
    : SendPageWindow(std::move(list), std::move(mode), QStringLiteral("FormSendNCANMsgTable"),
                     CloseOrder::CloseThenStop, parent)
{
    qDebug() << "FormSendNCANMsgTable";
    resize(1130, 679);
    setWindowTitle(tr("发送NCAN数据"));
    tabAddButton_clicked(true);
}

FormSendNCANMsgTable::~FormSendNCANMsgTable() = default;

QList<FormSendNCANMsg *> FormSendNCANMsgTable::pages() const
{
    QList<FormSendNCANMsg *> out;
    for (SendPage *p : m_pages)
        out << static_cast<FormSendNCANMsg *>(p);
    return out;
}

SendPage *FormSendNCANMsgTable::createPage(const QList<DEV_STATE> &list)
{
    if (mode() != QLatin1String(kMode))
        return nullptr;
    return new FormSendNCANMsg(list);
}

void FormSendNCANMsgTable::connectPage(SendPage *)
{
}
