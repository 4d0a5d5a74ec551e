#include "formsendlinmsgtable.h"

#include "formsendlinmsg.h"
#include "linsendpage.h"

#include <QMap>

namespace {

QMap<QString, FormSendLINMsgTable::PageKind> &pageKinds()
{
    static QMap<QString, FormSendLINMsgTable::PageKind> kinds = [] {
        QMap<QString, FormSendLINMsgTable::PageKind> k;
        FormSendLINMsgTable::PageKind normal;
        normal.create = [](const QList<DEV_STATE> &list) -> LinSendPage * { return new FormSendLINMsg(list); };
        k.insert(QStringLiteral("LSM_NORMAL"), normal);
        return k;
    }();
    return kinds;
}

} // namespace

void FormSendLINMsgTable::registerPageKind(const QString &mode, const PageKind &kind)
{
    pageKinds().insert(mode, kind);
}

bool FormSendLINMsgTable::hasPageKind(const QString &mode)
{
    return pageKinds().contains(mode);
}

FormSendLINMsgTable::FormSendLINMsgTable(QList<DEV_STATE> list, QString mode, QWidget *parent)
    : SendPageWindow(std::move(list), std::move(mode), QStringLiteral("FormSendLINMsgTable"),
                     CloseOrder::CloseThenStop, parent)
{
    resize(1130, 679);
    setWindowTitle(tr("发送LIN数据"));
    tabAddButton_clicked(true);
}

FormSendLINMsgTable::~FormSendLINMsgTable() = default;

QList<LinSendPage *> FormSendLINMsgTable::pages() const
{
    QList<LinSendPage *> out;
    for (SendPage *p : m_pages)
        out << static_cast<LinSendPage *>(p);
    return out;
}

SendPage *FormSendLINMsgTable::createPage(const QList<DEV_STATE> &list)
{
    const auto it = pageKinds().constFind(mode());
    return it == pageKinds().constEnd() || !it->create ? nullptr : it->create(list);
}

void FormSendLINMsgTable::connectPage(SendPage *p)
{
    auto *page = static_cast<LinSendPage *>(p);
    connect(page, &LinSendPage::gotNewData, this, &FormSendLINMsgTable::on_gotNewData);
    connect(this, &FormSendLINMsgTable::addMsgToSendList, page, &LinSendPage::on_addMsgToSendList);
    const auto it = pageKinds().constFind(mode());
    if (it != pageKinds().constEnd() && it->relaysDevState)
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
