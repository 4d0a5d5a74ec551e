#include "formsendmelibumsgtable.h"

namespace {
const SendWindowKind kKind = {FormSendMeLiBuMsgTable::kMode, "FormSendMeLiBuMsgTable",
                              QT_TRANSLATE_NOOP("FormSendMeLiBuMsgTable", "发送MeLiBu数据"),
                              SendPageWindow::CloseOrder::CloseThenStop};
} // namespace

FormSendMeLiBuMsgTable::FormSendMeLiBuMsgTable(QList<DEV_STATE> list, QString mode, QWidget *parent)
    : SendPageWindowOf(std::move(list), std::move(mode), kKind, parent)
{
}

FormSendMeLiBuMsgTable::~FormSendMeLiBuMsgTable() = default;
