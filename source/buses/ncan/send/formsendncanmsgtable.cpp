#include "formsendncanmsgtable.h"

#include "logfile.h"

#include <QDebug>

FormSendNCANMsgTable::FormSendNCANMsgTable(QList<DEV_STATE> list, QString mode, QWidget *parent)
    : SendPageWindowOf(std::move(list), std::move(mode), kMode, QStringLiteral("FormSendNCANMsgTable"),
                       CloseOrder::CloseThenStop, parent)
{
    qCDebug(logSend) << "FormSendNCANMsgTable";
    resize(1130, 679);
    setWindowTitle(tr("发送NCAN数据"));
    tabAddButton_clicked(true);
}

FormSendNCANMsgTable::~FormSendNCANMsgTable() = default;
