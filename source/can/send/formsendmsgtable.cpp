#include "formsendmsgtable.h"

#include "cansendpage.h"
#include "formsendmsg.h"

#include <QCloseEvent>
#include <QDebug>
#include <QGridLayout>
#include <QMap>
#include <QTabWidget>
#include <QToolButton>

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
    : QWidget(parent)
    , m_devStateList(std::move(DevStateList))
    , m_mode(std::move(mode))
{
    setObjectName(QStringLiteral("FormSendMsgTable"));
    resize(1171, 666);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setContentsMargins(0, 0, 0, 0);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabWidget"));
    grid->addWidget(m_tabs, 0, 0, 1, 1);
    setWindowTitle(tr("发送CAN数据"));
    QMetaObject::connectSlotsByName(this);

    m_addButton = new QToolButton(this);
    m_addButton->setIcon(QIcon(QStringLiteral(":/image/add.png")));
    m_addButton->setToolTip(tr("新增发送页面"));
    connect(m_addButton, &QToolButton::clicked, this, &FormSendMsgTable::tabAddButton_clicked);
    m_tabs->setCornerWidget(m_addButton, Qt::TopRightCorner);
    m_tabs->setTabsClosable(true);
    tabAddButton_clicked(false);
}

FormSendMsgTable::~FormSendMsgTable() = default;

int FormSendMsgTable::freePageNumber() const
{
    int n = 0;
    while (m_pageNumbers.contains(n))
        ++n;
    return n;
}

void FormSendMsgTable::tabAddButton_clicked(bool)
{
    const auto it = pageKinds().constFind(m_mode);
    if (it == pageKinds().constEnd())
        return;
    CanSendPage *page = it->create(m_devStateList);
    if (!page)
        return;
    const int number = freePageNumber();
    page->setPageNumber(number);
    page->setDevChannelIndex(m_pages.size());
    resize(page->width() + it->sizeMargin, page->height() + it->sizeMargin);
    m_pages.append(page);
    m_pageNumbers.append(number);

    connect(this, &FormSendMsgTable::DevStateChanged, page, &CanSendPage::on_DevStateChanged);
    connect(page, &CanSendPage::devChChanged, this, &FormSendMsgTable::on_devChChanged);
    connect(page, qOverload<int, char, QList<CANFD_MSG>>(&CanSendPage::gotNewData), this,
            qOverload<int, char, QList<CANFD_MSG>>(&FormSendMsgTable::on_gotNewData));
    connect(page, qOverload<int, char, QList<CAN_MSG>>(&CanSendPage::gotNewData), this,
            qOverload<int, char, QList<CAN_MSG>>(&FormSendMsgTable::on_gotNewData));
    connect(page, &CanSendPage::setGetDataPauseFlag, this, &FormSendMsgTable::on_setGetDataPauseFlag);
    connect(page, &CanSendPage::RetryInitDev, this, &FormSendMsgTable::on_RetryInitDev);
    if (it->takesFrames) {
        connect(this, qOverload<int, char, CAN_MSG>(&FormSendMsgTable::addMsgToSendList), page,
                qOverload<int, char, CAN_MSG>(&CanSendPage::on_addMsgToSendList));
        connect(this, qOverload<int, char, CANFD_MSG>(&FormSendMsgTable::addMsgToSendList), page,
                qOverload<int, char, CANFD_MSG>(&CanSendPage::on_addMsgToSendList));
    }
    m_tabs->addTab(page, QString());
    m_tabs->setCurrentIndex(m_tabs->count() - 1);
}

void FormSendMsgTable::on_tabWidget_tabCloseRequested(int index)
{
    if (index < 1 || index >= m_pages.size())
        return;
    CanSendPage *page = m_pages.at(index);
    page->stopSend();
    page->closePage();
    m_pages.removeAt(index);
    m_pageNumbers.removeAt(index);
    m_tabs->removeTab(index);
    page->deleteLater();
}

void FormSendMsgTable::on_devChChanged(QString title)
{
    qDebug() << "title = " << title;
    auto *page = qobject_cast<CanSendPage *>(sender());
    const int i = m_pages.indexOf(page);
    if (i < 0)
        return;
    m_tabs->setTabText(i, title);
    qDebug() << i << title;
}

void FormSendMsgTable::on_DevStateChanged(QList<DEV_STATE> list)
{
    m_devStateList = list;
    emit DevStateChanged(list);
}

void FormSendMsgTable::updateDevStateList(QList<DEV_STATE> list)
{
    for (CanSendPage *page : qAsConst(m_pages))
        page->on_DevStateChanged(list);
}

void FormSendMsgTable::closeEvent(QCloseEvent *event)
{
    for (CanSendPage *page : qAsConst(m_pages)) {
        page->stopSend();
        page->closePage();
    }
    emit windowClosed();
    event->accept();
}

void FormSendMsgTable::on_RetryInitDev(DEV_STATE state)
{
    emit RetryInitDev(state);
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
