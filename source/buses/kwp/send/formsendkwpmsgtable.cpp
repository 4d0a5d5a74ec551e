#include "formsendkwpmsgtable.h"

namespace {
const SendWindowKind kKind = {FormSendKWPMsgTable::kMode, "FormSendKWPMsgTable",
                              QT_TRANSLATE_NOOP("FormSendKWPMsgTable", "发送KWP2000数据"),
                              SendPageWindow::CloseOrder::StopThenClose};
} // namespace

FormSendKWPMsgTable::FormSendKWPMsgTable(QList<DEV_STATE> list, QString mode, QWidget *parent)
    : SendPageWindowOf(std::move(list), std::move(mode), kKind, parent, [this](FormSendKWPMsg *page) {
        connect(page, &FormSendKWPMsg::dataSended, this, &FormSendKWPMsgTable::on_gotNewData);
    })
{
}

FormSendKWPMsgTable::~FormSendKWPMsgTable() = default;

void FormSendKWPMsgTable::on_gotNewData(int DevHandle, char Index, QList<KWP_MSG> MsgList)
{
    emit gotNewData(DevHandle, Index, MsgList);
}
