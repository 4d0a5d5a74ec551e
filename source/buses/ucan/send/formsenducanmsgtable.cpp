#include "formsenducanmsgtable.h"

#include "logfile.h"

#include <QDebug>

FormSendUCANMsgTable::FormSendUCANMsgTable(QList<DEV_STATE> list, QString mode, QWidget *parent)
    : SendPageWindowOf(std::move(list), std::move(mode), kMode, QStringLiteral("FormSendUCANMsgTable"),
                       CloseOrder::CloseThenStop, parent)
{
    qCDebug(logSend) << "FormSendUCANMsgTable";
    resize(1130, 679);
    setWindowTitle(tr("发送UCAN数据"));
    tabAddButton_clicked(true);
}

FormSendUCANMsgTable::~FormSendUCANMsgTable() = default;
