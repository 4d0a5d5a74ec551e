#include "formsendmsgtable.h"

#include "formsendmsg.h"

namespace {
const SendWindowKind kKind = {nullptr, "FormSendMsgTable", QT_TRANSLATE_NOOP("FormSendMsgTable", "发送CAN数据"),
                              SendPageWindow::CloseOrder::StopThenClose, 1171, 666};
} // namespace

FormSendMsgTable::Kinds &FormSendMsgTable::pageKinds()
{
    static Kinds kinds = [] {
        Kinds k;
        PageKind normal;
        normal.create = [](const QList<DEV_STATE> &list) -> CanSendPage * { return new FormSendMsg(list); };
        normal.takesFrames = true;
        k.add(QStringLiteral("CSM_NORMAL"), normal);
        return k;
    }();
    return kinds;
}

FormSendMsgTable::FormSendMsgTable(QList<DEV_STATE> DevStateList, QString mode, QWidget *parent)
    : SendPageWindowOf(std::move(DevStateList), std::move(mode), kKind, pageKinds(), parent,
                       [this](CanSendPage *page, const PageKind &kind) { connectCanPage(page, kind); })
{
    addFirstPage();
}

FormSendMsgTable::~FormSendMsgTable() = default;

void FormSendMsgTable::connectCanPage(CanSendPage *page, const PageKind &kind)
{
    resize(page->width() + kind.sizeMargin, page->height() + kind.sizeMargin);
    connect(page, qOverload<int, char, QList<CANFD_MSG>>(&CanSendPage::gotNewData), this,
            qOverload<int, char, QList<CANFD_MSG>>(&FormSendMsgTable::on_gotNewData));
    connect(page, qOverload<int, char, QList<CAN_MSG>>(&CanSendPage::gotNewData), this,
            qOverload<int, char, QList<CAN_MSG>>(&FormSendMsgTable::on_gotNewData));
    connect(page, &CanSendPage::setGetDataPauseFlag, this, &FormSendMsgTable::on_setGetDataPauseFlag);
    if (kind.takesFrames) {
        connect(this, qOverload<int, char, CAN_MSG>(&FormSendMsgTable::addMsgToSendList), page,
                qOverload<int, char, CAN_MSG>(&CanSendPage::on_addMsgToSendList));
        connect(this, qOverload<int, char, CANFD_MSG>(&FormSendMsgTable::addMsgToSendList), page,
                qOverload<int, char, CANFD_MSG>(&CanSendPage::on_addMsgToSendList));
    }
}

void FormSendMsgTable::on_gotNewData(int h, char ch, QList<CANFD_MSG> list)
{
    emit gotNewData(h, ch, list);
}

void FormSendMsgTable::on_gotNewData(int h, char ch, QList<CAN_MSG> list)
{
    emit gotNewData(h, ch, list);
}

void FormSendMsgTable::on_setGetDataPauseFlag(int h, int ch, bool state)
{
    emit setGetDataPauseFlag(h, ch, state);
}

void FormSendMsgTable::on_addMsgToSendList(int h, char ch, CAN_MSG msg)
{
    emit addMsgToSendList(h, ch, msg);
}

void FormSendMsgTable::on_addMsgToSendList(int h, char ch, CANFD_MSG msg)
{
    emit addMsgToSendList(h, ch, msg);
}
