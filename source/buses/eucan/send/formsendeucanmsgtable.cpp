/*
 * Builds the EUCAN send window by handing the generic tabbed window one constant description: its
 * mode, name, translatable title and the CloseThenStop close order.
 */
#include "formsendeucanmsgtable.h"

namespace {
const SendWindowKind kKind = {FormSendEUCANMsgTable::kMode, "FormSendEUCANMsgTable",
                              QT_TRANSLATE_NOOP("FormSendEUCANMsgTable", "发送EUCAN数据"),
                              SendPageWindow::CloseOrder::CloseThenStop};
} // namespace

FormSendEUCANMsgTable::FormSendEUCANMsgTable(QList<DEV_STATE> list, QString mode, QWidget *parent)
    : SendPageWindowOf(std::move(list), std::move(mode), kKind, parent)
{
}

FormSendEUCANMsgTable::~FormSendEUCANMsgTable() = default;
