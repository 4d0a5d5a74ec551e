#include "formsendncanmsgtable.h"

namespace {
const SendWindowKind kKind = {FormSendNCANMsgTable::kMode, "FormSendNCANMsgTable",
                              QT_TRANSLATE_NOOP("FormSendNCANMsgTable", "发送NCAN数据"),
                              SendPageWindow::CloseOrder::CloseThenStop};
} // namespace

FormSendNCANMsgTable::FormSendNCANMsgTable(QList<DEV_STATE> list, QString mode, QWidget *parent)
    : SendPageWindowOf(std::move(list), std::move(mode), kKind, parent)
{
}

FormSendNCANMsgTable::~FormSendNCANMsgTable() = default;
