#include "formsenducanmsgtable.h"

namespace {
const SendWindowKind kKind = {FormSendUCANMsgTable::kMode, "FormSendUCANMsgTable",
                              QT_TRANSLATE_NOOP("FormSendUCANMsgTable", "发送UCAN数据"),
                              SendPageWindow::CloseOrder::CloseThenStop};
} // namespace

FormSendUCANMsgTable::FormSendUCANMsgTable(QList<DEV_STATE> list, QString mode, QWidget *parent)
    : SendPageWindowOf(std::move(list), std::move(mode), kKind, parent)
{
}

FormSendUCANMsgTable::~FormSendUCANMsgTable() = default;
