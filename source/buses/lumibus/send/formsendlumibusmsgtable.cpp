/*
 * Describes the LUMIBUS send window in one constant and hands it, with the devices and the mode,
 * to the shared window template that runs the tabs.
 */
#include "formsendlumibusmsgtable.h"

namespace {
const SendWindowKind kKind = {FormSendLUMIBUSMsgTable::kMode, "FormSendLUMIBUSMsgTable",
                              QT_TRANSLATE_NOOP("FormSendLUMIBUSMsgTable", "发送LUMIBUS数据"),
                              SendPageWindow::CloseOrder::CloseThenStop};
} // namespace

FormSendLUMIBUSMsgTable::FormSendLUMIBUSMsgTable(QList<DEV_STATE> list, QString mode, QWidget *parent)
    : SendPageWindowOf(std::move(list), std::move(mode), kKind, parent)
{
}

FormSendLUMIBUSMsgTable::~FormSendLUMIBUSMsgTable() = default;
