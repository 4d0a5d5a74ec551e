#include "dbcsendframe.h"

#include "cansendplanner.h"
#include "channelboxrefill.h"
#include "canviewentry.h"
#include "dbcsendlist.h"
#include "fitcontents.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDebug>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kRowHeight = 25;
const char *const kSelectionStyle = "selection-background-color: rgb(203, 207, 255);\nselection-color: rgb(0, 0, 0);";

} // namespace

DbcSendFrame::DbcSendFrame(QList<DEV_STATE> list, int minSelectorWidth, QWidget *parent)
    : CanSendPage(parent)
    , DevStateList(std::move(list))
{
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(4, 4, 4, 4);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(tr("设备通道："), this));
    comboBoxDevAndChannel = new QComboBox(this);
    comboBoxDevAndChannel->setObjectName(QStringLiteral("comboBoxDevAndChannel"));
    comboBoxDevAndChannel->setMinimumWidth(minSelectorWidth);
    top->addWidget(comboBoxDevAndChannel);
    top->addStretch(1);
    page->addLayout(top);

    splitterMsg = new QSplitter(Qt::Horizontal, this);
    splitterMsg->setObjectName(QStringLiteral("splitterMsg"));
    page->addWidget(splitterMsg, 1);

    auto *left = new QWidget(splitterMsg);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(new QLabel(tr("消息过滤："), left));
    lineEditMessageFilterStr = new QLineEdit(left);
    lineEditMessageFilterStr->setObjectName(QStringLiteral("lineEditMessageFilterStr"));
    filterRow->addWidget(lineEditMessageFilterStr, 1);
    comboBoxMessageFilterType = new QComboBox(left);
    comboBoxMessageFilterType->setObjectName(QStringLiteral("comboBoxMessageFilterType"));
    comboBoxMessageFilterType->addItems({tr("消息名"), tr("ID"), tr("发送者"), tr("注释")});
    filterRow->addWidget(comboBoxMessageFilterType);
    leftLayout->addLayout(filterRow);
    labelDbcNote = new QLabel(left);
    labelDbcNote->setObjectName(QStringLiteral("labelDbcNote"));
    labelDbcNote->setWordWrap(true);
    labelDbcNote->setStyleSheet(QStringLiteral("color: rgb(200, 60, 0);"));
    labelDbcNote->hide();
    leftLayout->addWidget(labelDbcNote);
    tableViewMessages = new QTableView(left);
    tableViewMessages->setObjectName(QStringLiteral("tableViewMessages"));
    tableViewMessages->setToolTip(tr("双击添加到发送列表"));
    tableViewMessages->setStyleSheet(QLatin1String(kSelectionStyle));
    tableViewMessages->horizontalHeader()->setStretchLastSection(true);
    // A selected row leaves the titles as they are (in bold they would be
    // wider than their columns).
    tableViewMessages->horizontalHeader()->setHighlightSections(false);
    tableViewMessages->verticalHeader()->setDefaultSectionSize(kRowHeight);
    tableViewMessages->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableViewMessages->setSelectionMode(QAbstractItemView::SingleSelection);
    tableViewMessages->setAlternatingRowColors(true);
    tableViewMessages->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableViewMessages->setContextMenuPolicy(Qt::CustomContextMenu);
    tableViewMessages->setMouseTracking(true);
    leftLayout->addWidget(tableViewMessages, 1);

    m_rightPane = new QWidget(splitterMsg);
    m_rightPane->setObjectName(QStringLiteral("rightPane"));
    splitterMsg->addWidget(left);
    splitterMsg->addWidget(m_rightPane);
    splitterMsg->setSizes({385, 980});

    m_messageModel = new QStandardItemModel(0, 4, this);
    m_messageModel->setHorizontalHeaderLabels({tr("消息名称"), QStringLiteral("ID(Hex)"), tr("发送者"), tr("注释")});
    m_proxy = new QSortFilterProxyModel(tableViewMessages);
    m_proxy->setSourceModel(m_messageModel);
    m_proxy->setFilterKeyColumn(0);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    tableViewMessages->setModel(m_proxy);

    m_menu = new QMenu(tableViewMessages);
    m_actAdd = new QAction(QIcon(QStringLiteral(":/image/add_to_list.png")), tr("添加到列表"), this);
    m_actAddAll = new QAction(QIcon(QStringLiteral(":/image/add_all.png")), tr("添加所有到列表"), this);
    m_menu->addAction(m_actAdd);
    m_menu->addAction(m_actAddAll);
    connect(m_actAdd, &QAction::triggered, this, [this] { addMessageToSendList(); });
    connect(m_actAddAll, &QAction::triggered, this, [this] { addAllMessageToSendList(); });

    connect(comboBoxDevAndChannel, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &DbcSendFrame::selectionIndexChanged);
    connect(lineEditMessageFilterStr, &QLineEdit::textChanged, this, &DbcSendFrame::filterChanged);
    connect(comboBoxMessageFilterType, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &DbcSendFrame::filterChanged);
    connect(tableViewMessages, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        const QModelIndex index = tableViewMessages->indexAt(pos);
        if (index.isValid())
            m_menu->exec(QCursor::pos());
    });
    connect(tableViewMessages, &QAbstractItemView::doubleClicked, this, [this] {
        addMessageToSendList();
        messageAddedByDoubleClick();
    });
    connect(tableViewMessages, &QAbstractItemView::entered, this,
            [this] { tableViewMessages->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive); });
    // The names, IDs and senders show whole, the list's pane never
    // narrower, the sender taking the rest; the comments are in the names'
    // tips.
    FitContents::fitColumnToItems(tableViewMessages, 0);
    FitContents::fitColumnToItems(tableViewMessages, 1);
    FitContents::keepColumnShown(tableViewMessages, 2);
    tableViewMessages->setColumnHidden(3, true);
}

DbcSendFrame::~DbcSendFrame() = default;

void DbcSendFrame::addSendControls(QHBoxLayout *row, const QStringList &modes, const QList<QWidget *> &extra)
{
    row->addWidget(new QLabel(tr("发送模式："), this));
    comboBoxListSendMode = new QComboBox(this);
    comboBoxListSendMode->setObjectName(QStringLiteral("comboBoxListSendMode"));
    comboBoxListSendMode->setMinimumWidth(75);
    comboBoxListSendMode->addItems(modes);
    row->addWidget(comboBoxListSendMode);
    // How the list plays is fixed while the page sends.
    lockWhileSending({comboBoxListSendMode});
    comboBoxFailType = new QComboBox(this);
    comboBoxFailType->setObjectName(QStringLiteral("comboBoxFailType"));
    comboBoxFailType->addItems({tr("失败终止"), tr("失败重传")});
    row->addWidget(comboBoxFailType);
    labelListSendTimes = new QLabel(tr("发送次数："), this);
    row->addWidget(labelListSendTimes);
    spinBoxListSendTimes = new QSpinBox(this);
    spinBoxListSendTimes->setObjectName(QStringLiteral("spinBoxListSendTimes"));
    spinBoxListSendTimes->setRange(-1, 100000);
    spinBoxListSendTimes->setValue(1);
    row->addWidget(spinBoxListSendTimes);
    checkBoxLoop = new QCheckBox(tr("循环发送"), this);
    checkBoxLoop->setObjectName(QStringLiteral("checkBoxLoop"));
    row->addWidget(checkBoxLoop);
    for (QWidget *w : extra)
        row->addWidget(w);
    pushButtonListSend = new QPushButton(tr("列表发送"), this);
    pushButtonListSend->setObjectName(QStringLiteral("pushButtonListSend"));
    row->addWidget(pushButtonListSend);
    connect(checkBoxLoop, &QCheckBox::clicked, this, &DbcSendFrame::on_checkBoxLoop_clicked);
}

void DbcSendFrame::startUp(const QList<DEV_STATE> &list)
{
    DevStateList = list;
    updateDevChannelList(list);
    QTimer::singleShot(10, this, &DbcSendFrame::showTheTitle);
}

void DbcSendFrame::setDevChannelIndex(int index)
{
    if (index != comboBoxDevAndChannel->currentIndex() && index < comboBoxDevAndChannel->count())
        comboBoxDevAndChannel->setCurrentIndex(index);
}

bool DbcSendFrame::updateDevChannelList(const QList<DEV_STATE> &list)
{
    const QStringList items = CanSendPlan::channelEntries(list);
    devicesUpdated(list);
    // The selected channel stays without a signal; otherwise the selection
    // handler runs once, for the first new entry (or the emptied selector).
    if (ChannelBoxRefill::refill(comboBoxDevAndChannel, items) == ChannelBoxRefill::Outcome::Kept &&
        comboBoxDevAndChannel->currentIndex() >= 0)
        return false;
    if (items.isEmpty())
        setDatabaseNote(tr("没有已启动的CAN通道，请先启动设备！"));
    stopSend();
    return true;
}

void DbcSendFrame::selectionIndexChanged(int index)
{
    devChannelSelected(index >= 0 ? comboBoxDevAndChannel->itemText(index) : QString());
}

bool DbcSendFrame::selectDevChannel(const QString &itemText)
{
    // The channel is the chosen item's; its text is only the title.
    int handle = 0;
    quint8 channel = 0;
    if (!ChannelBoxRefill::chosenChannel(comboBoxDevAndChannel, &handle, &channel) || channel >= CAN_PORT_CHANNELS)
        return false;
    for (const DEV_STATE &d : qAsConst(DevStateList)) {
        if (d.DevHandle == handle) {
            DevState = d;
            break;
        }
    }
    CANIndex = channel;
    channelTaken();
    QString title = itemText;
    emit devChChanged(title.replace(QLatin1Char('&'), QLatin1String("&&")));
    return true;
}

void DbcSendFrame::showTheTitle()
{
    QString text = comboBoxDevAndChannel->currentText();
    if (ChannelBoxRefill::channelChosen(comboBoxDevAndChannel))
        emit devChChanged(text.replace(QLatin1Char('&'), QLatin1String("&&")));
}

bool DbcSendFrame::hasChannel() const
{
    return ChannelBoxRefill::channelChosen(comboBoxDevAndChannel);
}

QSharedPointer<DBCDecoder> DbcSendFrame::channelDatabase() const
{
    if (CANIndex < 0 || CANIndex >= CAN_PORT_CHANNELS || CANIndex >= DevState.CANChannelNum)
        return {};
    return DevState.pDBCDecoder[CANIndex];
}

void DbcSendFrame::setDatabase(const QSharedPointer<DBCDecoder> &db)
{
    m_db = db;
    loadMessageList();
    if (!hasChannel())
        setDatabaseNote(tr("没有已启动的CAN通道，请先启动设备！"));
    else if (!m_db)
        setDatabaseNote(tr("当前通道没有DBC文件，请在通道设置的“协议解析”中选择DBC文件。"));
    else if (m_db->Messages.isEmpty())
        setDatabaseNote(tr("DBC文件中没有可发送的消息：%1").arg(QFileInfo(m_db->FileName).fileName()));
    else
        setDatabaseNote(QString());
}

void DbcSendFrame::setDatabaseNote(const QString &text)
{
    labelDbcNote->setText(text);
    labelDbcNote->setVisible(!text.isEmpty());
}

void DbcSendFrame::loadMessageList()
{
    m_messageModel->removeRows(0, m_messageModel->rowCount());
    if (!m_db)
        return;
    for (const DBC_MESSAGE &m : qAsConst(m_db->Messages)) {
        QList<QStandardItem *> cells;
        for (const QString &text : {m.Name, DbcSend::idText(m.ID), m.Sender, m.Comment}) {
            auto *item = new QStandardItem(text);
            item->setEditable(false);
            cells << item;
        }
        // The comment is no column of the list (it would push the others
        // out of a pane beside the send list): it shows in the tip of the
        // message's name, and the filter finds it.
        cells.last()->setToolTip(m.Comment);
        cells.first()->setToolTip(DbcSend::nameTip(m.Name, m.Comment));
        m_messageModel->appendRow(cells);
    }
}

bool DbcSendFrame::listedMessage(int proxyRow, DBC_MESSAGE *out) const
{
    if (!m_db || proxyRow < 0 || proxyRow >= m_proxy->rowCount())
        return false;
    const QString name = m_proxy->index(proxyRow, 0).data().toString();
    uint32_t id = 0;
    if (!DbcSend::parseIdText(m_proxy->index(proxyRow, 1).data().toString(), &id))
        return false;
    for (const DBC_MESSAGE &m : qAsConst(m_db->Messages)) {
        if (m.Name == name && m.ID == id) {
            *out = m;
            return true;
        }
    }
    return false;
}

void DbcSendFrame::filterChanged()
{
    m_proxy->setFilterKeyColumn(comboBoxMessageFilterType->currentIndex());
    m_proxy->setFilterFixedString(lineEditMessageFilterStr->text());
}

void DbcSendFrame::on_checkBoxLoop_clicked(bool checked)
{
    spinBoxListSendTimes->setValue(checked ? -1 : 1);
    if (loopDisablesCount())
        spinBoxListSendTimes->setEnabled(!checked);
}

void DbcSendFrame::on_RetryInitDev(int DevHandle)
{
    retryInitDev(DevStateList, DevHandle);
}

void DbcSendFrame::dataSended(int DevHandle, char CANIndex, QList<CANFD_MSG> list)
{
    emit gotNewData(DevHandle, CANIndex, list);
}

void DbcSendFrame::dataSended(int DevHandle, char CANIndex, QList<CAN_MSG> list)
{
    emit gotNewData(DevHandle, CANIndex, list);
}

QString DbcSendFrame::sendTimesCaption() const
{
    return labelListSendTimes ? labelListSendTimes->text().remove(QChar(0xFF1A)).remove(QLatin1Char(':')) : QString();
}
