#include "formsenducanmsgtable.h"

#include "formsenducanmsg.h"

#include <QDebug>

FormSendUCANMsgTable::FormSendUCANMsgTable(QList<DEV_STATE> list, QString mode, QWidget *parent)
    : SendPageWindow(std::move(list), std::move(mode), QStringLiteral("FormSendUCANMsgTable"),
                     CloseOrder::CloseThenStop, parent)
{
    qDebug() << "FormSendUCANMsgTable";
    resize(1130, 679);
    setWindowTitle(tr("发送UCAN数据"));
    tabAddButton_clicked(true);
}

FormSendUCANMsgTable::~FormSendUCANMsgTable() = default;

QList<FormSendUCANMsg *> FormSendUCANMsgTable::pages() const
{
    QList<FormSendUCANMsg *> out;
    for (SendPage *p : m_pages)
        out << static_cast<FormSendUCANMsg *>(p);
    return out;
}

SendPage *FormSendUCANMsgTable::createPage(const QList<DEV_STATE> &list)
{
    if (mode() != QLatin1String(kMode))
        return nullptr;
    return new FormSendUCANMsg(list);
}

void FormSendUCANMsgTable::connectPage(SendPage *)
{
}
