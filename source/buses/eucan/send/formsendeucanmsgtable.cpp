#include "formsendeucanmsgtable.h"

#include "logfile.h"

#include <QDebug>

FormSendEUCANMsgTable::FormSendEUCANMsgTable(QList<DEV_STATE> list, QString mode, QWidget *parent)
    : SendPageWindowOf(std::move(list), std::move(mode), kMode, QStringLiteral("FormSendEUCANMsgTable"),
                       CloseOrder::CloseThenStop, parent)
{
    qCDebug(logSend) << "FormSendEUCANMsgTable";
    resize(1130, 679);
    setWindowTitle(tr("发送EUCAN数据"));
    tabAddButton_clicked(true);
}

FormSendEUCANMsgTable::~FormSendEUCANMsgTable() = default;
