#include "formsendlinmsgtable.h"

#include "formsendlinmsg.h"

namespace {
const SendWindowKind kKind = {nullptr, "FormSendLINMsgTable", QT_TRANSLATE_NOOP("FormSendLINMsgTable", "发送LIN数据"),
                              SendPageWindow::CloseOrder::CloseThenStop};
} // namespace

FormSendLINMsgTable::Kinds &FormSendLINMsgTable::pageKinds()
{
    static Kinds kinds = [] {
        Kinds k;
        PageKind normal;
        normal.create = [](const QList<DEV_STATE> &list) -> LinSendPage * { return new FormSendLINMsg(list); };
        k.add(QStringLiteral("LSM_NORMAL"), normal);
        return k;
    }();
    return kinds;
}

FormSendLINMsgTable::FormSendLINMsgTable(QList<DEV_STATE> list, QString mode, QWidget *parent)
    : SendPageWindowOf(std::move(list), std::move(mode), kKind, pageKinds(), parent,
                       [this](LinSendPage *page, const PageKind &kind) { connectLinPage(page, kind); })
{
    addFirstPage();
}

FormSendLINMsgTable::~FormSendLINMsgTable() = default;

void FormSendLINMsgTable::connectLinPage(LinSendPage *page, const PageKind &kind)
{
    connect(page, &LinSendPage::gotNewData, this, &FormSendLINMsgTable::on_gotNewData);
    connect(this, &FormSendLINMsgTable::addMsgToSendList, page, &LinSendPage::on_addMsgToSendList);
    if (kind.relaysDevState)
        connect(page, &LinSendPage::DevStateChanged, this, &FormSendLINMsgTable::on_DevStateChanged);
}

void FormSendLINMsgTable::on_gotNewData(int h, char ch, QList<LIN_EX_MSG> list)
{
    emit gotNewData(h, ch, list);
}

void FormSendLINMsgTable::on_addMsgToSendList(int h, char ch, LIN_EX_MSG msg)
{
    emit addMsgToSendList(h, ch, msg);
}
