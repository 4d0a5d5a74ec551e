#include "sendpagewindow.h"

#include "sendpage.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

SendPageWindow::SendPageWindow(QList<DEV_STATE> DevStateList, QString mode, const QString &objectName,
                               CloseOrder order, QWidget *parent)
    : QWidget(parent)
    , m_devStateList(std::move(DevStateList))
    , m_mode(std::move(mode))
    , m_closeOrder(order)
{
    setObjectName(objectName);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setContentsMargins(0, 0, 0, 0);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabWidget"));
    grid->addWidget(m_tabs, 0, 0, 1, 1);
    QMetaObject::connectSlotsByName(this);

    m_addButton = new QToolButton(this);
    m_addButton->setIcon(QIcon(QStringLiteral(":/image/add.png")));
    m_addButton->setToolTip(tr("新增发送页面"));
    connect(m_addButton, &QToolButton::clicked, this, &SendPageWindow::tabAddButton_clicked);
    m_tabs->setCornerWidget(m_addButton, Qt::TopRightCorner);
    m_tabs->setTabsClosable(true);
}

SendPageWindow::~SendPageWindow() = default;

int SendPageWindow::freePageNumber() const
{
    int n = 0;
    while (m_pageNumbers.contains(n))
        ++n;
    return n;
}

void SendPageWindow::tabAddButton_clicked(bool)
{
    SendPage *page = createPage(m_devStateList);
    if (!page)
        return;
    const int number = freePageNumber();
    page->setPageNumber(number);
    page->setDevChannelIndex(m_pages.size());
    m_pages.append(page);
    m_pageNumbers.append(number);

    connect(this, &SendPageWindow::DevStateChanged, page, &SendPage::on_DevStateChanged);
    connect(page, &SendPage::devChChanged, this, &SendPageWindow::on_devChChanged);
    connect(page, &SendPage::RetryInitDev, this, &SendPageWindow::on_RetryInitDev);
    page->setOtherSender(
        [this](const SendPage *asker, int handle, int channel) { return otherSender(asker, handle, channel); });
    connectPage(page);
    const int index = m_tabs->addTab(page, QString());
    if (!closable(index)) {
        // A tab that is never closed shows no close button.
        QTabBar *bar = m_tabs->tabBar();
        const auto side = QTabBar::ButtonPosition(
            bar->style()->styleHint(QStyle::SH_TabBar_CloseButtonPosition, nullptr, bar));
        if (QWidget *button = bar->tabButton(index, side)) {
            bar->setTabButton(index, side, nullptr);
            delete button;
        }
    }
    m_tabs->setCurrentIndex(m_tabs->count() - 1);
}

void SendPageWindow::on_tabWidget_tabCloseRequested(int index)
{
    if (!closable(index) || index >= m_pages.size())
        return;
    SendPage *page = m_pages.at(index);
    page->stopSend();
    page->closePage();
    m_pages.removeAt(index);
    m_pageNumbers.removeAt(index);
    m_tabs->removeTab(index);
    page->deleteLater();
}

void SendPageWindow::on_devChChanged(QString title)
{
    const int i = m_pages.indexOf(qobject_cast<SendPage *>(sender()));
    if (i >= 0)
        m_tabs->setTabText(i, title);
}

void SendPageWindow::on_DevStateChanged(QList<DEV_STATE> list)
{
    m_devStateList = list;
    emit DevStateChanged(m_devStateList);
}

void SendPageWindow::updateDevStateList(QList<DEV_STATE> list)
{
    for (SendPage *page : qAsConst(m_pages))
        page->on_DevStateChanged(list);
}

void SendPageWindow::closeEvent(QCloseEvent *event)
{
    for (SendPage *page : qAsConst(m_pages)) {
        if (m_closeOrder == CloseOrder::StopThenClose) {
            page->stopSend();
            page->closePage();
        } else {
            page->closePage();
            page->stopSend();
        }
    }
    emit windowClosed();
    event->accept();
}

void SendPageWindow::keyPressEvent(QKeyEvent *event)
{
    // A key no child took reaches the window; Esc ends it as a dialog's Esc
    // does (an open list or editor takes its own Esc first).
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

QString SendPageWindow::otherSender(const SendPage *asker, int handle, int channel) const
{
    for (int i = 0; i < m_pages.size(); ++i) {
        const SendPage *page = m_pages.at(i);
        if (page == asker || !page->sendsOn(handle, channel))
            continue;
        QString title = m_tabs->tabText(m_tabs->indexOf(const_cast<SendPage *>(page)));
        title.replace(QLatin1String("&&"), QLatin1String("&"));
        return title.isEmpty() ? QString::number(i + 1) : QStringLiteral("%1: %2").arg(i + 1).arg(title);
    }
    return QString();
}

bool SendPageWindow::hasRunningWork() const
{
    for (const SendPage *page : m_pages)
        if (page->workRuns())
            return true;
    return false;
}

void SendPageWindow::stopRunningWork()
{
    for (SendPage *page : qAsConst(m_pages))
        page->stopSend();
}

void SendPageWindow::on_RetryInitDev(DEV_STATE state)
{
    emit RetryInitDev(state);
}
