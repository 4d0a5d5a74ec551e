#include "formsendmsgtable.h"

#include "cansendpage.h"
#include "formsendmsg.h"

#include <QMap>

namespace {

QMap<QString, FormSendMsgTable::PageKind> &pageKinds()
{
    static QMap<QString, FormSendMsgTable::PageKind> kinds = [] {
        QMap<QString, FormSendMsgTable::PageKind> k;
        FormSendMsgTable::PageKind normal;
        normal.create = [](const QList<DEV_STATE> &list) -> CanSendPage * { return new FormSendMsg(list); };
        normal.sizeMargin = 0;
        normal.takesFrames = true;
        k.insert(QStringLiteral("CSM_NORMAL"), normal);
        return k;
    }();
    return kinds;
}

} // namespace

void FormSendMsgTable::registerPageKind(const QString &mode, const PageKind &kind)
{
    pageKinds().insert(mode, kind);
}

bool FormSendMsgTable::hasPageKind(const QString &mode)
{
    return pageKinds().contains(mode);
}

FormSendMsgTable::FormSendMsgTable(QList<DEV_STATE> DevStateList, QString mode, QWidget *parent)
    : SendPageWindow(std::move(DevStateList), std::move(mode), QStringLiteral("FormSendMsgTable"),
                     CloseOrder::StopThenClose, parent)
{
    resize(1171, 666);
    setWindowTitle(tr("发送CAN数据"));
    tabAddButton_clicked(false);
}

FormSendMsgTable::~FormSendMsgTable() = default;

QList<CanSendPage *> FormSendMsgTable::pages() const
{
    QList<CanSendPage *> out;
    for (SendPage *p : m_pages)
        out << static_cast<CanSendPage *>(p);
    return out;
}

SendPage *FormSendMsgTable::createPage(const QList<DEV_STATE> &list)
{
    const auto it = pageKinds().constFind(mode());
    return it == pageKinds().constEnd() || !it->create ? nullptr : it->create(list);
}

void FormSendMsgTable::connectPage(SendPage *p)
{
    auto *page = static_cast<CanSendPage *>(p);
    const PageKind kind = pageKinds().value(mode());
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
