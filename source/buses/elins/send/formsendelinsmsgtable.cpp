#include "formsendelinsmsgtable.h"

namespace {
const SendWindowKind kKind = {FormSendELINSMsgTable::kMode, "FormSendELINSMsgTable",
                              QT_TRANSLATE_NOOP("FormSendELINSMsgTable", "发送ELINS数据"),
                              SendPageWindow::CloseOrder::CloseThenStop};
} // namespace

FormSendELINSMsgTable::FormSendELINSMsgTable(QList<DEV_STATE> list, QString mode, QWidget *parent)
    : SendPageWindowOf(std::move(list), std::move(mode), kKind, parent)
{
}

FormSendELINSMsgTable::~FormSendELINSMsgTable() = default;
