/*
 * Supplies the shared send window frame with what is particular to SENT: mode, class name, title
 * and the order of closing and stopping.
 */
#include "formsendsentmsgtable.h"

namespace {
const SendWindowKind kKind = {FormSendSentMsgTable::kNormalMode, "FormSendSentMsgTable",
                              QT_TRANSLATE_NOOP("FormSendSentMsgTable", "发送SENT数据"),
                              SendPageWindow::CloseOrder::CloseThenStop};
} // namespace

FormSendSentMsgTable::FormSendSentMsgTable(QList<DEV_STATE> list, QString mode, QWidget *parent)
    : SendPageWindowOf(std::move(list), std::move(mode), kKind, parent)
{
}

FormSendSentMsgTable::~FormSendSentMsgTable() = default;
