#include "formsendeucanmsgtable.h"

#include "formsendeucanmsg.h"

#include <QDebug>

FormSendEUCANMsgTable::FormSendEUCANMsgTable(QList<DEV_STATE> list, QString mode, QWidget *parent)
    : SendPageWindow(std::move(list), std::move(mode), QStringLiteral("FormSendEUCANMsgTable"),
                     CloseOrder::CloseThenStop, parent)
{
    qDebug() << "FormSendEUCANMsgTable";
    resize(1130, 679);
    setWindowTitle(tr("发送EUCAN数据"));
    tabAddButton_clicked(true);
}

FormSendEUCANMsgTable::~FormSendEUCANMsgTable() = default;

QList<FormSendEUCANMsg *> FormSendEUCANMsgTable::pages() const
{
    QList<FormSendEUCANMsg *> out;
    for (SendPage *p : m_pages)
        out << static_cast<FormSendEUCANMsg *>(p);
    return out;
}

SendPage *FormSendEUCANMsgTable::createPage(const QList<DEV_STATE> &list)
{
    if (mode() != QLatin1String(kMode))
        return nullptr;
    return new FormSendEUCANMsg(list);
}

void FormSendEUCANMsgTable::connectPage(SendPage *)
{
}
