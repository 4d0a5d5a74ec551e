#include "formsendlinmsgtable.h"

#include "formsendlinmsg.h"
#include "linsendpage.h"

#include <QCloseEvent>
#include <QDebug>
#include <QGridLayout>
#include <QMap>
#include <QTabWidget>
#include <QToolButton>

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
    : QWidget(parent)
    , DevStateList(std::move(list))
    , TableMode(std::move(mode))
{
    setObjectName(QStringLiteral("FormSendLINMsgTable"));
    resize(1130, 679);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setContentsMargins(0, 0, 0, 0);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabWidget"));
    grid->addWidget(m_tabs, 0, 0, 1, 1);
    setWindowTitle(tr("发送LIN数据"));
    QMetaObject::connectSlotsByName(this);

    tabAddButton = new QToolButton(this);
    tabAddButton->setIcon(QIcon(QStringLiteral(":/image/add.png")));
    tabAddButton->setToolTip(tr("新增发送页面"));
    connect(tabAddButton, &QToolButton::clicked, this, &FormSendLINMsgTable::tabAddButton_clicked);
    m_tabs->setCornerWidget(tabAddButton, Qt::TopRightCorner);
    m_tabs->setTabsClosable(true);
    tabAddButton_clicked(true);
}

FormSendLINMsgTable::~FormSendLINMsgTable() = default;

int FormSendLINMsgTable::freePageNumber() const
{
    int n = 0;
    while (m_pageNumbers.contains(n))
        ++n;
    return n;
}

void FormSendLINMsgTable::tabAddButton_clicked(bool)
{
    const auto it = pageKinds().constFind(TableMode);
    if (it == pageKinds().constEnd() || !it->create)
        return;
    LinSendPage *page = it->create(DevStateList);
    if (!page)
        return;
    const int number = freePageNumber();
    page->setPageNumber(number);
    page->setDevChannelIndex(m_pages.size());
    m_pages.append(page);
    m_pageNumbers.append(number);

    connect(this, &FormSendLINMsgTable::DevStateChanged, page, &LinSendPage::on_DevStateChanged);
    connect(page, &LinSendPage::devChChanged, this, &FormSendLINMsgTable::on_devChChanged);
    connect(page, &LinSendPage::gotNewData, this, &FormSendLINMsgTable::on_gotNewData);
    connect(page, &LinSendPage::RetryInitDev, this, &FormSendLINMsgTable::on_RetryInitDev);
    if (it->relaysDevState) {
        connect(page, &LinSendPage::DevStateChanged, this, &FormSendLINMsgTable::on_DevStateChanged);
        qDebug() << "FormLINSendLDFList.length = " << m_pages.size();
        qDebug() << "DevStateList.length = " << DevStateList.size();
    }
    m_tabs->addTab(page, QString());
    m_tabs->setCurrentIndex(m_tabs->count() - 1);
}

void FormSendLINMsgTable::on_tabWidget_tabCloseRequested(int index)
{
    if (index < 1 || index >= m_pages.size())
        return;
    LinSendPage *page = m_pages.at(index);
    page->stopSend();
    page->closePage();
    m_pages.removeAt(index);
    m_pageNumbers.removeAt(index);
    m_tabs->removeTab(index);
    page->deleteLater();
}

void FormSendLINMsgTable::on_devChChanged(QString title)
{
    qDebug() << "title = " << title;
    auto *page = qobject_cast<LinSendPage *>(sender());
    const int i = m_pages.indexOf(page);
    if (i < 0)
        return;
    m_tabs->setTabText(i, title);
    qDebug() << i << title;
}

void FormSendLINMsgTable::on_DevStateChanged(QList<DEV_STATE> list)
{
    DevStateList = list;
    emit DevStateChanged(DevStateList);
}

void FormSendLINMsgTable::updateDevStateList(QList<DEV_STATE> list)
{
    for (LinSendPage *page : qAsConst(m_pages))
        page->on_DevStateChanged(list);
}

void FormSendLINMsgTable::resizeEvent(QResizeEvent *event)
{
    qDebug() << "Table Width = " << width();
    QWidget::resizeEvent(event);
}

void FormSendLINMsgTable::closeEvent(QCloseEvent *event)
{
    for (LinSendPage *page : qAsConst(m_pages)) {
        page->closePage();
        page->stopSend();
    }
    emit windowClosed();
    event->accept();
}

void FormSendLINMsgTable::on_RetryInitDev(DEV_STATE state)
{
    qDebug() << "FormSendLINMsgTable::on_RetryInitDev";
    emit RetryInitDev(state);
}

void FormSendLINMsgTable::on_gotNewData(int h, char ch, QList<LIN_EX_MSG> list)
{
    emit gotNewData(h, ch, list);
}
