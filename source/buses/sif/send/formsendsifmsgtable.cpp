/*
 * Fills in the shared send window frame for SIF: the constant record passes the base class the
 * mode, the translatable title and the close order.
 */
#include "formsendsifmsgtable.h"

namespace {
const SendWindowKind kKind = {FormSendSifMsgTable::kNormalMode, "FormSendSifMsgTable",
                              QT_TRANSLATE_NOOP("FormSendSifMsgTable", "发送SIF数据"),
                              SendPageWindow::CloseOrder::CloseThenStop};
} // namespace

FormSendSifMsgTable::FormSendSifMsgTable(QList<DEV_STATE> list, QString mode, QWidget *parent)
    : SendPageWindowOf(std::move(list), std::move(mode), kKind, parent)
{
}

FormSendSifMsgTable::~FormSendSifMsgTable() = default;
