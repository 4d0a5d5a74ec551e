/*
 * Runs the page on which database messages are gathered into a send list, edited by data bytes or
 * by signal, and sent by software, by the adapter's schedule or as a stand-alone image. m_list
 * holds what the rows really are; m_sendModel and the signal table show it, and an edit made in
 * them is either taken into m_list or refused. A taken edit goes on to m_sender through
 * updateSendData and to the settings through storeList, as far as it concerns them. Choosing a
 * channel empties the page, sets that channel's database and restores its stored list, in that
 * order.
 */
#include "formcansenddbc.h"

#include "appsettings.h"
#include "canlistfile.h"
#include "canofflineimage.h"
#include "canofflinewrite.h"
#include "cansendplanner.h"
#include "dbccoding.h"
#include "dbclistsender.h"
#include "filedialogex.h"
#include "fitcontents.h"
#include "flowlayout.h"
#include "hexfield.h"
#include "logfile.h"
#include "prompter.h"
#include "signalfield.h"
#include "sendlistdelegates.h"
#include "sendlistmodel.h"
#include "sendlisttable.h"
#include "threadsendcanlistdata.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kRowHeight = 25;
// Each storeList starts the timer anew, so a burst of edits ends in one sync, 300 ms after the
// last of them.
constexpr int kSyncDelayMs = 300;
const QColor kActive(0, 0, 0);
const QColor kInactive(200, 200, 200);

// The order is shared: sendFields fills the cells in it, buildRightPane lists the columns in it,
// and sendCellEdited compares column numbers with it. The last name is the column count, so a new
// column goes before it and into all three places.
enum SendColumn { CCheck, CName, CId, CDlc, CData, CInterval, CComment, CE2E, CDid, SendColumns };
// The header labels in buildRightPane follow this order. SComment has to stay the last real
// column, because the width loop there leaves out exactly the last one, which is then hidden.
enum SignalColumn { SName, SRaw, SPhys, SDesc, SUnit, SFactor, SOffset, SStart, SLength, SMin, SMax, SComment, SignalColumns };

// Table items are editable unless told otherwise, so the flag is taken off for cells that show
// fixed database values. The table that gets the item through setItem owns it from then on.
QTableWidgetItem *readOnly(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

// A change of flags makes the table report the item as changed, just as typing does, so call this
// with the table's signals blocked, as refreshSignalRows does. A null item is passed over.
void setEditable(QTableWidgetItem *item, bool on)
{
    if (item)
        item->setFlags(on ? item->flags() | Qt::ItemIsEditable : item->flags() & ~Qt::ItemIsEditable);
}

// The cells of a send row as the list model keeps them: ticked "1" or "0",
// E2E "1" (on) or "0".
QStringList sendFields(const DbcSend::Row &r)
{
    // The cells stand in SendColumn order. The interval is decimal but the DID is upper-case
    // hexadecimal without a prefix: 255 reads 255 in the first and FF in the second, and
    // sendCellEdited reads them back in the same way.
    return {r.msg.IsChecked ? QStringLiteral("1") : QStringLiteral("0"),
            r.msg.Name,
            DbcSend::idText(r.msg.ID),
            QString::number(r.msg.Length),
            DbcSend::dataText(r.msg),
            QString::number(r.msg.CycleTime),
            r.comment,
            r.e2e ? QStringLiteral("1") : QStringLiteral("0"),
            QString::number(r.did, 16).toUpper()};
}

} // namespace

FormCANSendDBC::FormCANSendDBC(QList<DEV_STATE> list, QWidget *parent)
    : DbcSendFrame(list, 200, parent)
    , m_sender(new DbcListSender(this))
    , m_settings(openSettings())
{
    setObjectName(QStringLiteral("FormCANSendDBC"));
    setWindowTitle(tr("DBC发送"));
    resize(1241, 651);
    buildRightPane();
    splitterMsg->setStretchFactor(0, 320);
    splitterMsg->setStretchFactor(1, 1042);

    m_syncTimer.setSingleShot(true);
    m_syncTimer.setInterval(kSyncDelayMs);
    connect(&m_syncTimer, &QTimer::timeout, this, &FormCANSendDBC::flushSettings);

    using S = DbcListSender;
    // dataSended exists once for CAN FD frames and once for classic ones, so the overload has to
    // be named on both sides of each connection.
    connect(m_sender, qOverload<int, char, QList<CANFD_MSG>>(&S::dataSended), this,
            qOverload<int, char, QList<CANFD_MSG>>(&DbcSendFrame::dataSended));
    connect(m_sender, qOverload<int, char, QList<CAN_MSG>>(&S::dataSended), this,
            qOverload<int, char, QList<CAN_MSG>>(&DbcSendFrame::dataSended));
    connect(m_sender, &S::setGetDataPauseFlag, this, &DbcSendFrame::on_setGetDataPauseFlag);
    connect(m_sender, &S::RetryInitDev, this, &DbcSendFrame::on_RetryInitDev);
    // A run that ends by itself resets the buttons here; a run stopped by the user is reset by the
    // code that stops it.
    connect(m_sender, &S::sendEnded, this, [this] { setSending(false); });
    connect(m_sender, &S::sendError, this, &FormCANSendDBC::sendError);

    // Comes last, so that whatever the device list sets off finds the widgets, the timer and the
    // connections in place.
    startUp(list);
}

FormCANSendDBC::~FormCANSendDBC()
{
    // The timer ends with the page, so a store that still waits for it is synced now.
    flushSettings();
}

QToolButton *FormCANSendDBC::listButton(const char *name, const char *icon, const QString &tip)
{
    auto *b = new QToolButton(rightPane());
    b->setObjectName(QLatin1String(name));
    b->setText(QStringLiteral("..."));
    b->setIcon(QIcon(QLatin1String(icon)));
    b->setToolTip(tip);
    return b;
}

// Lays out the tool row, the send table and, below it, the signal table with its note line. The
// handlers are connected at the very end, so filling and sizing the widgets here runs none of
// them.
void FormCANSendDBC::buildRightPane()
{
    auto *pane = new QVBoxLayout(rightPane());
    pane->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    row->setSpacing(1);
    QToolButton *selectAll = listButton("pushButtonSelectAll", ":/image/selall.png", tr("全选"));
    QToolButton *invert = listButton("pushButtonUnslectAll", ":/image/unsel2.png", tr("反选"));
    QToolButton *save = listButton("toolButtonSave", ":/image/save_file2.png", QString());
    QToolButton *up = listButton("pushButtonListUp", ":/image/caret_blue.png", tr("上移"));
    QToolButton *down = listButton("pushButtonListDown", ":/image/down_blue.png", tr("下移"));
    QToolButton *del = listButton("pushButtonListDelete", ":/image/delete2.png", tr("删除"));
    QToolButton *clear = listButton("pushButtonListClear", ":/image/clear2.png", tr("清空"));
    for (QToolButton *b : {selectAll, invert, save, up, down, del, clear})
        row->addWidget(b);
    row->addStretch(1);
    // setSending disables these during a run, since moving or removing rows would shift the list
    // under the sender. Saving only reads the list, so its button is not among them and stays
    // usable.
    m_listButtons = {up, down, clear, selectAll, del, invert};
    pushButtonWriteToDev = new QPushButton(tr("写入设备"), rightPane());
    pushButtonWriteToDev->setObjectName(QStringLiteral("pushButtonWriteToDev"));
    // The position of a mode in this list is its number: on_pushButtonListSend_clicked casts the
    // index to DbcListSender::Mode and isHardware takes it as it is. Entries must therefore keep
    // the order of that enumeration.
    addSendControls(row, {tr("顺序发送"), tr("并行发送"), tr("硬件顺序发送"), tr("硬件并行发送")},
                    {pushButtonWriteToDev});
    pane->addLayout(row);
    // The tools and the send controls go on two lines in a narrow window.
    FlowLayout::wrap(row);

    auto *splitter = new QSplitter(Qt::Vertical, rightPane());
    splitter->setObjectName(QStringLiteral("splitter"));
    using Kind = SendListModel::Kind;
    const auto column = [](const QString &title, Kind kind, int field) {
        return SendListModel::column(title, kind, field);
    };
    // The titles of both tables on two lines: their columns side by side in
    // the pane beside the message list.
    const auto title = FitContents::twoLineTitle;
    // The place of an entry in this vector has to equal its SendColumn value, because the views,
    // the edit handler and the hiding of the E2E columns address columns by those numbers.
    QVector<SendListModel::Column> columns{column(tr("选择"), Kind::Select, CCheck),
                                           column(title(tr("消息名称")), Kind::Text, CName),
                                           column(title(QStringLiteral("ID(Hex)")), Kind::Text, CId),
                                           column(QStringLiteral("DLC"), Kind::Text, CDlc),
                                           column(title(tr("原始数据(Hex)")), Kind::Text, CData),
                                           column(title(tr("间隔(ms)")), Kind::Text, CInterval),
                                           column(tr("注释"), Kind::Text, CComment),
                                           column(QStringLiteral("E2E"), Kind::Index, CE2E),
                                           column(title(QStringLiteral("DID(Hex)")), Kind::Text, CDid)};
    // The cell keeps the index of the chosen entry, so the order matters: 0 is disabled and 1
    // enabled, which is what sendFields writes and on_E2EStateChanged tests.
    columns[CE2E].entries = QStringList{tr("禁止"), tr("使能")};
    m_sendModel = new SendListModel(this);
    m_sendModel->setColumns(columns);
    // Name, ID and DLC are the database's.
    m_sendModel->setEditable([](int, int c) { return c != CName && c != CId && c != CDlc; });
    tableWidgetMessageSend = new QTableView(splitter);
    tableWidgetMessageSend->setObjectName(QStringLiteral("tableWidgetMessageSend"));
    tableWidgetMessageSend->setStyleSheet(
        QStringLiteral("selection-background-color: rgb(203, 207, 255);\nselection-color: rgb(0, 0, 0);"));
    tableWidgetMessageSend->setModel(m_sendModel);
    SendListTable::setUpView(tableWidgetMessageSend, m_sendModel, {});
    // The sample is eight bytes in the form dataText gives, with the trailing blank, which is the
    // data of a full classic frame.
    FitContents::fitColumnTexts(tableWidgetMessageSend, CData, {QStringLiteral("00 00 00 00 00 00 00 00 ")});
    FitContents::fitColumnToItems(tableWidgetMessageSend, CName);
    FitContents::fitColumnToItems(tableWidgetMessageSend, CComment);
    // The comments show last, whether the E2E columns show or not: a long
    // comment takes the rest of the row and pushes no column out of view.
    QHeaderView *sendHeader = tableWidgetMessageSend->horizontalHeader();
    // Only the visual place changes. The logical index stays CComment, so the model, the
    // enumeration and the edit handler are not affected by the move.
    sendHeader->moveSection(sendHeader->visualIndex(CComment), SendColumns - 1);
    auto *bottom = new QWidget(splitter);
    auto *bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    tableWidgetMessageSignals = new QTableWidget(0, SignalColumns, bottom);
    tableWidgetMessageSignals->setObjectName(QStringLiteral("tableWidgetMessageSignals"));
    tableWidgetMessageSignals->setStyleSheet(QStringLiteral("selection-background-color: rgb(203, 207, 255);"));
    tableWidgetMessageSignals->setHorizontalHeaderLabels(
        FitContents::twoLineTitles({tr("信号名称"), tr("原始值(Hex)"), tr("实际值"), tr("值描述"), tr("单位"),
                                    tr("变换比例"), tr("变换偏移"), tr("起始位"), tr("位宽"), tr("最小值"),
                                    tr("最大值"), tr("注释")}));
    // The choices are looked up at the time the delegate asks, so they follow the message being
    // edited. Table row and signal index are the same number because showMsgSignals fills the rows
    // in signal order; a row past the signals yields an empty list.
    tableWidgetMessageSignals->setItemDelegateForColumn(SDesc, new ChoiceDelegate(
                                                                   [this](int row) {
                                                                       const int m = editedRow();
                                                                       if (m < 0)
                                                                           return QStringList();
                                                                       return m_list.row(m).msg.Signals.value(row).ValueDescs;
                                                                   },
                                                                   tableWidgetMessageSignals));
    labelSignalNote = new QLabel(bottom);
    labelSignalNote->setObjectName(QStringLiteral("labelSignalNote"));
    labelSignalNote->setWordWrap(true);
    labelSignalNote->setStyleSheet(QStringLiteral("color: rgb(200, 60, 0);"));
    labelSignalNote->hide();
    // From their least, the columns widen to their titles and the signals'
    // names and values, so that they show side by side, the maximum taking
    // the rest. A signal's comment is in the tip of its name (as a column
    // it would push the others out of the pane).
    QHeaderView *signalHeader = tableWidgetMessageSignals->horizontalHeader();
    // The bound stops before SComment: of the 12 columns, 0 to 10 are fitted. With SComment
    // hidden, SMax is the last one shown and gets the stretch set further down.
    for (int c = 0; c + 1 < SignalColumns; ++c) {
        signalHeader->resizeSection(c, signalHeader->minimumSectionSize());
        FitContents::fitColumnToItems(tableWidgetMessageSignals, c);
    }
    tableWidgetMessageSignals->setColumnHidden(SComment, true);
    bottomLayout->addWidget(tableWidgetMessageSignals, 1);
    bottomLayout->addWidget(labelSignalNote);
    // The casts give both pointers one type, which the braced list needs; the settings after them
    // hold for both tables.
    for (QTableView *t : {static_cast<QTableView *>(tableWidgetMessageSend),
                          static_cast<QTableView *>(tableWidgetMessageSignals)}) {
        t->horizontalHeader()->setStretchLastSection(true);
        t->horizontalHeader()->setHighlightSections(false); // no wider titles in bold
        t->verticalHeader()->setDefaultSectionSize(kRowHeight);
        t->setSelectionBehavior(QAbstractItemView::SelectRows);
        t->setSelectionMode(QAbstractItemView::SingleSelection);
        t->setAlternatingRowColors(true);
    }
    pane->addWidget(splitter, 1);

    connect(selectAll, &QToolButton::clicked, this, &FormCANSendDBC::on_pushButtonSelectAll_clicked);
    connect(invert, &QToolButton::clicked, this, &FormCANSendDBC::on_pushButtonUnslectAll_clicked);
    connect(save, &QToolButton::clicked, this, &FormCANSendDBC::on_toolButtonSave_clicked);
    connect(up, &QToolButton::clicked, this, &FormCANSendDBC::on_pushButtonListUp_clicked);
    connect(down, &QToolButton::clicked, this, &FormCANSendDBC::on_pushButtonListDown_clicked);
    connect(del, &QToolButton::clicked, this, &FormCANSendDBC::on_pushButtonListDelete_clicked);
    connect(clear, &QToolButton::clicked, this, &FormCANSendDBC::on_pushButtonListClear_clicked);
    connect(pushButtonWriteToDev, &QPushButton::clicked, this, &FormCANSendDBC::on_pushButtonWriteToDev_clicked);
    connect(pushButtonListSend, &QPushButton::clicked, this, &FormCANSendDBC::on_pushButtonListSend_clicked);
    connect(comboBoxListSendMode, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &FormCANSendDBC::on_comboBoxListSendMode_currentIndexChanged);
    connect(spinBoxListSendTimes, qOverload<int>(&QSpinBox::valueChanged), this,
            &FormCANSendDBC::on_spinBoxListSendTimes_valueChanged);
    connect(tableWidgetMessageSend, &QTableView::pressed, this, &FormCANSendDBC::on_tableWidgetMessageSend_pressed);
    connect(m_sendModel, &SendListModel::cellEdited, this, &FormCANSendDBC::sendCellEdited);
    connect(tableWidgetMessageSignals, &QTableWidget::itemChanged, this,
            &FormCANSendDBC::on_tableWidgetMessageSignals_itemChanged);
}

// Writes what is pending at once. The timer is stopped first, since a sync still waiting would
// only repeat this one. The timer itself, closePage and the destructor all end up here.
void FormCANSendDBC::flushSettings()
{
    m_syncTimer.stop();
    m_settings->sync();
}

void FormCANSendDBC::closePage()
{
    flushSettings();
}

bool FormCANSendDBC::isSending() const
{
    return m_sender->isSending();
}

// Tells the mode chosen in the box, which decides about the E2E columns and the schedule limits,
// not whether a run is on.
bool FormCANSendDBC::hardwareMode() const
{
    return DbcListSender::isHardware(comboBoxListSendMode->currentIndex());
}

// ---------------------------------------------------------------- channel

void FormCANSendDBC::devChannelSelected(const QString &text)
{
    qCDebug(logSend) << "DBC send channel chosen:" << text;
    const bool selected = selectDevChannel(text);
    // The rows go before their database is replaced. storeList files m_list under the name of the
    // current database, so rows left over from the old one could otherwise be stored as the new
    // one's list.
    emptyPage();
    // A channel that could not be selected gets a null database; restoreList then returns at once
    // and the page stays empty.
    setDatabase(selected ? channelDatabase() : QSharedPointer<DBCDecoder>());
    restoreList();
    applyE2EColumns();
}

// Sender and list both depend on the device. Setting the model rebuilds the send record of each
// row already listed, because a record is made for a given device model.
void FormCANSendDBC::channelTaken()
{
    m_sender->setDevice(DevState, CANIndex);
    m_list.setModel(DevState.ModelName);
}

void FormCANSendDBC::devicesUpdated(const QList<DEV_STATE> &list)
{
    for (const DEV_STATE &d : list)
        m_sender->updateDeviceState(d);
}

// Takes over a new device list while keeping the rows where possible. Only when
// updateDevChannelList returns false is the shown channel selected again here, and its list is
// replaced just when the database file has changed.
void FormCANSendDBC::on_DevStateChanged(QList<DEV_STATE> list)
{
    DevStateList = list;
    if (!updateDevChannelList(list)) {
        selectDevChannel(comboBoxDevAndChannel->currentText());
        // The same channel: its database is taken anew only when it is
        // another file.
        const QSharedPointer<DBCDecoder> db = channelDatabase();
        const QString oldPath = database() ? database()->FileName : QString();
        const QString newPath = db ? db->FileName : QString();
        // Paths are compared without regard to case, so C:/db/A.dbc and c:/db/a.dbc count as the
        // same file and the edited rows survive. With no database before and after, both paths are
        // empty and nothing is reloaded.
        if (oldPath.compare(newPath, Qt::CaseInsensitive) != 0) {
            emptyPage();
            setDatabase(db);
            restoreList();
        }
    }
    applyE2EColumns();
}

// Resets list, row indexes and both tables together, as an index kept here would point into a list
// that is gone. It does not store anything, so a change of channel leaves the stored list alone;
// the clear button calls storeList itself.
void FormCANSendDBC::emptyPage()
{
    m_list.clear();
    pressedRow = -1;
    currentMsgIndex = -1;
    clearSignals();
    m_sendModel->setRows({});
}

// Hiding concerns the view alone: a row keeps its E2E switch and DID. The tests run from left to
// right, so the library is looked up only for a valid channel in a software mode. The index counts
// from 0: with two channels, 0 and 1 pass and 2 does not.
void FormCANSendDBC::applyE2EColumns()
{
    const bool channelOk = CANIndex >= 0 && CANIndex < CAN_PORT_CHANNELS && CANIndex < DevState.CANChannelNum;
    const bool show = channelOk && !hardwareMode() && CanSendPlan::e2eLibraryExists(DevState, CANIndex);
    tableWidgetMessageSend->setColumnHidden(CE2E, !show);
    tableWidgetMessageSend->setColumnHidden(CDid, !show);
}

// The hardware modes fix the failure handling at index 1 and lock its box. Going back to a
// software mode unlocks the box but leaves it at 1; the earlier choice is not brought back.
void FormCANSendDBC::on_comboBoxListSendMode_currentIndexChanged(int index)
{
    if (DbcListSender::isHardware(index)) {
        comboBoxFailType->setCurrentIndex(1);
        comboBoxFailType->setEnabled(false);
    } else {
        comboBoxFailType->setEnabled(true);
    }
    applyE2EColumns();
}

// ------------------------------------------------------------- send table

void FormCANSendDBC::addMsgToTable(int row)
{
    // Rows are added at the end of the list.
    if (row == m_sendModel->rowCount())
        m_sendModel->appendRow(sendFields(m_list.row(row)));
    else
        rebuildTable();
}

// Replaces all model rows by the list's. Needed after the order or the number of rows has changed,
// since the cells are addressed by position.
void FormCANSendDBC::rebuildTable()
{
    QList<QStringList> rows;
    rows.reserve(m_list.size());
    for (const DbcSend::Row &r : m_list.rows())
        rows << sendFields(r);
    m_sendModel->setRows(std::move(rows));
}

// The row must exist in the list and in the model; an index outside either one shows and stores
// nothing. Otherwise the data cell is written in the form dataText gives, and the whole list is
// stored.
void FormCANSendDBC::updateMsgToTable(int row)
{
    if (row < 0 || row >= m_list.size() || row >= m_sendModel->rowCount())
        return;
    m_sendModel->setField(row, CData, DbcSend::dataText(m_list.row(row).msg));
    storeList();
}

// The database's file name picks the group the list is filed under, so without a database there is
// nowhere to store it. writeStoredList does not sync; that is left to the timer, whose 300 ms
// begin again with each call.
void FormCANSendDBC::storeList()
{
    if (!database())
        return;
    DbcSend::writeStoredList(*m_settings, database()->FileName, m_list.rows());
    m_syncTimer.start();
}

void FormCANSendDBC::restoreList()
{
    if (!database())
        return;
    // Besides writing, a sync reads in what others have changed in the settings file, so the list
    // restored is the latest one.
    m_settings->sync();
    const DbcSend::Restored restored = DbcSend::readStoredList(*m_settings, *database());
    qCDebug(logSend) << "Restoring the stored send list" << DbcSend::listGroup(database()->FileName);
    // List and model grow by one row together, so the index add returns is the model's row count
    // and addMsgToTable appends instead of rebuilding the whole table for each message.
    for (const DBC_MESSAGE &m : restored.messages)
        addMsgToTable(m_list.add(m));
    // The skipped names are only reported. The stored list itself is not rewritten here, so they
    // stay in it until the next storeList replaces it by the rows now shown.
    if (!restored.missing.isEmpty()) {
        const QString text = tr("保存的发送列表中有%1条消息在当前DBC文件中不存在，已跳过：%2")
                                 .arg(restored.missing.size())
                                 .arg(restored.missing.join(QStringLiteral(", ")));
        qCWarning(logSend).noquote() << text;
        setDatabaseNote(text);
    }
    updateSendData();
}

// Takes a row number of the message list as it is shown, filtered and sorted, and appends that
// message. A row that yields no message adds nothing. Sending and storing are left to the callers,
// which do both once after adding.
void FormCANSendDBC::addListed(int proxyRow)
{
    DBC_MESSAGE msg;
    if (!listedMessage(proxyRow, &msg))
        return;
    addMsgToTable(m_list.add(msg));
}

void FormCANSendDBC::addMessageToSendList()
{
    if (!database())
        return;
    const QModelIndex current = tableViewMessages->currentIndex();
    if (!current.isValid())
        return;
    qCDebug(logSend) << messageProxy()->index(current.row(), 1).data().toString();
    addListed(current.row());
    updateSendData();
    storeList();
}

// Walks the proxy and not the database, so a filter on the message list also limits what is added.
// The list is stored once after the loop because each store rewrites all of it.
void FormCANSendDBC::addAllMessageToSendList()
{
    if (!database())
        return;
    for (int r = 0; r < messageProxy()->rowCount(); ++r)
        addListed(r);
    updateSendData();
    storeList();
}

void FormCANSendDBC::messageAddedByDoubleClick()
{
    // addMessageToSendList has handed the new row to a running send.
}

// Carries a tick from the model into the list and on to the sender. Nothing is stored, as tick
// marks are no part of a stored list.
void FormCANSendDBC::listCheckStateChanged(int row)
{
    if (row < 0 || row >= m_list.size() || row >= m_sendModel->rowCount())
        return;
    m_list.setChecked(row, m_sendModel->checked(row));
    updateSendData();
}

void FormCANSendDBC::on_pushButtonSelectAll_clicked()
{
    m_list.setAllChecked(true);
    m_sendModel->checkAll();
    updateSendData();
}

// List and model are inverted by separate calls, so they agree afterwards only because they agreed
// before. Any code that changes a tick has to change it in both.
void FormCANSendDBC::on_pushButtonUnslectAll_clicked()
{
    m_list.invertChecks();
    m_sendModel->invertChecks();
    updateSendData();
}

// Moves the ticked rows, not the highlighted one: A, B, C with C ticked becomes A, C, B.
// currentMsgIndex is a position and would now mean another message, so the signal table is emptied
// first. The sender is not told, since the button is disabled during a run and a start takes the
// list afresh.
void FormCANSendDBC::on_pushButtonListUp_clicked()
{
    clearSignals();
    currentMsgIndex = -1;
    m_list.moveUp();
    rebuildTable();
    storeList();
}

// The mirror image of the move up: A, B, C with A ticked becomes B, A, C. The signal table is
// dropped for the same reason.
void FormCANSendDBC::on_pushButtonListDown_clicked()
{
    clearSignals();
    currentMsgIndex = -1;
    m_list.moveDown();
    rebuildTable();
    storeList();
}

// Removes the ticked rows, whichever one is highlighted. With A, B, C and A ticked, index 1 means
// B before and C afterwards, which is why the shown signals and their index are dropped first.
void FormCANSendDBC::on_pushButtonListDelete_clicked()
{
    if (Prompter::question(this, tr("提示"), tr("确定要删除选中行消息？"), QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    clearSignals();
    currentMsgIndex = -1;
    m_list.removeChecked();
    rebuildTable();
    storeList();
}

void FormCANSendDBC::on_pushButtonListClear_clicked()
{
    if (Prompter::question(this, tr("提示"), tr("确定要清空列表中的所有数据？"), QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    emptyPage();
    // The list is empty by now, so this empties the stored list of the database as well.
    storeList();
}

// Runs when the model already holds the typed text. Each case hands the text to m_list or calls
// refuseCell, then passes the change on to the sender, the store or both, depending on what uses
// the value.
void FormCANSendDBC::sendCellEdited(int row, int column)
{
    if (row < 0 || row >= m_list.size())
        return;
    const QString text = m_sendModel->field(row, column);
    switch (column) {
    case CCheck:
        listCheckStateChanged(row);
        break;
    case CE2E:
        on_E2EStateChanged(row);
        break;
    case CData:
        if (QString problem; !m_list.setDataText(row, text, &problem)) {
            // Typed data that is no hex bytes, or more than the message
            // holds, is refused with its place; the cell shows the bytes the
            // row keeps.
            refuseCell(row, column, problem);
            break;
        }
        // Signal values are read from the data bytes, so the table below has to follow when it
        // shows this very message; for another row there is nothing to redraw.
        if (row == currentMsgIndex)
            refreshSignalRows(-1, -1);
        updateSendData();
        // Also rewrites the cell in the common form: for a message of two bytes, a typed 01 a0
        // comes back as 01 A0.
        updateMsgToTable(row);
        break;
    case CInterval: {
        // The range is that of 32 bits, 0 to 4294967295, so the cast in setInterval's argument
        // loses nothing.
        const NumberField::Integer ms = NumberField::parseInteger(text, 0, 0xFFFFFFFFll);
        if (!ms.ok()) {
            refuseCell(row, column, NumberField::problem(ms, text));
            break;
        }
        m_list.setInterval(row, uint32_t(ms.value));
        if (DevState.CANFDSupport)
            qCDebug(logSend) << "Send interval of row" << row << "changed to" << ms.value << "ms";
        updateSendData();
        storeList();
        break;
    }
    case CComment:
        // A comment is not sent, so it is stored without handing the list to the sender.
        m_list.setComment(row, text);
        storeList();
        break;
    case CDid: {
        // Read as hexadecimal, matching the display: 10 means 16. The upper limit keeps the cast
        // below from cutting off digits.
        const HexField::Number did = HexField::parseNumberUpTo(text, 0xFFFFFFFFu);
        if (!did.ok()) {
            refuseCell(row, column, HexField::problem(did));
            break;
        }
        m_list.setDid(row, uint32_t(did.value));
        updateSendData();
        storeList();
        break;
    }
    default:
        break;
    }
}

// Logs and shows why an entry was not taken, with the place of the cell. When this is called the
// row in m_list still has its old value, because the failing check leaves the list unchanged.
void FormCANSendDBC::refuseCell(int row, int column, const QString &problem)
{
    // The cell shows what the row keeps again.
    // A title shown on two lines names the column on one.
    const QString title = m_sendModel->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    const QString place = HexField::cellRefusal(row, QString(title).remove(QLatin1Char('\n')), problem);
    qCWarning(logSend).noquote() << "DBC send cell refused:" << place;
    updateMsgToTable(row);
    Prompter::warning(this, tr("警告"), place);
}

void FormCANSendDBC::on_E2EStateChanged(int row)
{
    if (row >= 0 && row < m_sendModel->rowCount())
        m_list.setE2E(row, m_sendModel->field(row, CE2E) == QLatin1String("1"));
}

void FormCANSendDBC::on_toolButtonSave_clicked()
{
    FileDialogEx dialog(this, tr("保存列表文件"), QString(), QStringLiteral("CAN List File (*.canlist);;Any file (*)"));
    const QString name = dialog.getSaveFileName();
    // An empty name means the dialog was cancelled.
    if (!name.isEmpty())
        saveListFile(name);
}

// Gathers the send settings and one line per row and writes them in one call; a failure is logged,
// shown with the file name and returned as false. Mode and failure handling are taken as box
// indexes, not as texts, so the order of the box entries is part of what a saved file means.
bool FormCANSendDBC::saveListFile(QString fileName)
{
    CanListFile::ListSettings s;
    s.mode = comboBoxListSendMode->currentIndex();
    s.failType = comboBoxFailType->currentIndex();
    s.listSendTimes = spinBoxListSendTimes->value();
    s.loop = checkBoxLoop->isChecked();
    QList<QStringList> rows;
    for (const DbcSend::Row &r : m_list.rows())
        rows << DbcSend::listFileRow(r, DevState.CANFDSupport);
    QString error;
    if (CanListFile::write(fileName, s, rows, true, &error))
        return true;
    qCWarning(logData) << "list file not written:" << fileName << error;
    Prompter::warning(this, tr("警告"), tr("文件写入失败！\n文件名为：%1").arg(fileName));
    return false;
}

// ----------------------------------------------------------- signal table

int FormCANSendDBC::editedRow() const
{
    // The smaller of the two counts makes the result valid for the list and the model alike. The
    // message shown in the signal table comes first, then the row pressed last, and -1 means that
    // no row can be edited.
    const int rows = std::min(m_list.size(), m_sendModel->rowCount());
    if (currentMsgIndex >= 0 && currentMsgIndex < rows)
        return currentMsgIndex;
    if (pressedRow >= 0 && pressedRow < rows)
        return pressedRow;
    return -1;
}

// Answers a mouse press; moving through the rows by keyboard leaves the signal table on the
// message pressed last. currentMsgIndex changes only for a row that exists in the list.
void FormCANSendDBC::on_tableWidgetMessageSend_pressed(QModelIndex index)
{
    pressedRow = index.row();
    if (pressedRow >= 0 && pressedRow < m_list.size()) {
        currentMsgIndex = pressedRow;
        showMsgSignals();
    }
}

// Empties the table and hides the note without touching currentMsgIndex. Callers that change the
// list's order or content have to reset that index themselves.
void FormCANSendDBC::clearSignals()
{
    const QSignalBlocker block(tableWidgetMessageSignals);
    tableWidgetMessageSignals->setRowCount(0);
    labelSignalNote->hide();
}

// Works in two steps: the rows are built with their fixed cells and blank value cells, then
// refreshSignalRows fills in the values. Row i of the table is signal i of the message, which the
// other signal methods rely on.
void FormCANSendDBC::showMsgSignals()
{
    clearSignals();
    if (currentMsgIndex < 0 || currentMsgIndex >= m_list.size())
        return;
    const DBC_MESSAGE &msg = m_list.row(currentMsgIndex).msg;
    {
        // Without the blocker each new item would arrive in the itemChanged handler as if it had
        // been typed. The inner braces end the blocking as soon as the rows are built.
        const QSignalBlocker block(tableWidgetMessageSignals);
        tableWidgetMessageSignals->setRowCount(msg.Signals.size());
        for (int i = 0; i < msg.Signals.size(); ++i) {
            const DBC_SIGNAL &s = msg.Signals.at(i);
            auto *t = tableWidgetMessageSignals;
            t->setItem(i, SName, readOnly(s.Name));
            t->item(i, SName)->setToolTip(DbcSend::nameTip(s.Name, s.Comment));
            t->setItem(i, SRaw, new QTableWidgetItem);
            t->setItem(i, SPhys, new QTableWidgetItem);
            // A signal's value descriptions are chosen in the cell's editor.
            t->setItem(i, SDesc, readOnly(QString()));
            t->setItem(i, SUnit, readOnly(s.Unit));
            t->setItem(i, SFactor, readOnly(formatGeneral(s.Factor)));
            t->setItem(i, SOffset, readOnly(formatGeneral(s.Offset)));
            t->setItem(i, SStart, readOnly(QString::number(s.StartBit)));
            t->setItem(i, SLength, readOnly(QString::number(s.Length)));
            t->setItem(i, SMin, readOnly(formatGeneral(s.Min)));
            t->setItem(i, SMax, readOnly(formatGeneral(s.Max)));
            t->setItem(i, SComment, readOnly(s.Comment));
            t->item(i, SComment)->setToolTip(s.Comment);
            t->setRowHeight(i, kRowHeight);
        }
    }
    // No cell has the position -1, so nothing is skipped and each value cell gets its text.
    refreshSignalRows(-1, -1);
    // Two signals that are active together, A on bits 0 to 7 and B on bits 4 to 11, share bits 4
    // to 7 and are named as A/B, because writing one of them changes the other.
    const QStringList overlaps = DbcSend::overlappingSignals(msg);
    if (!overlaps.isEmpty()) {
        labelSignalNote->setText(tr("注意：以下信号的位互相重叠，修改其中一个会改变另一个：%1")
                                     .arg(overlaps.join(QStringLiteral(", "))));
        labelSignalNote->show();
    }
}

// Brings the value cells in line with the message's current bytes. The arguments name the cell
// just edited: its text stays as the user typed it, while its counterpart and the other signals
// follow.
void FormCANSendDBC::refreshSignalRows(int skipRow, int skipColumn)
{
    if (currentMsgIndex < 0 || currentMsgIndex >= m_list.size())
        return;
    const DBC_MESSAGE &msg = m_list.row(currentMsgIndex).msg;
    // Worked out anew on each refresh, since any edit may have changed the switch. When the switch
    // goes from 0 to 1, signals with MuxValue 0 turn grey and read-only and those with MuxValue 1
    // become editable.
    const DbcSend::MuxState mux = DbcSend::muxState(msg);
    // The texts and flags set below would otherwise each count as a user's edit and start
    // signalEdited again.
    const QSignalBlocker block(tableWidgetMessageSignals);
    const int n = std::min<int>(msg.Signals.size(), tableWidgetMessageSignals->rowCount());
    for (int i = 0; i < n; ++i) {
        const DBC_SIGNAL &s = msg.Signals.at(i);
        const bool active = DbcSend::isActive(s, mux);
        QTableWidgetItem *raw = tableWidgetMessageSignals->item(i, SRaw);
        QTableWidgetItem *phys = tableWidgetMessageSignals->item(i, SPhys);
        if (!(i == skipRow && skipColumn == SRaw))
            raw->setText(DbcSend::rawText(s.RawValue));
        if (!(i == skipRow && skipColumn == SPhys))
            phys->setText(formatGeneral(physicalValue(s, s.RawValue)));
        setEditable(raw, active);
        setEditable(phys, active);
        // A signal without value descriptions has nothing to choose from, so its cell keeps the
        // read-only state showMsgSignals gave it.
        if (QTableWidgetItem *desc = tableWidgetMessageSignals->item(i, SDesc); desc && !s.ValueDescs.isEmpty()) {
            const int k = findValueDescIndex(s);
            if (k >= 0 && k < s.ValueDescs.size())
                desc->setText(s.ValueDescs.at(k));
            setEditable(desc, active);
        }
        for (int c = 0; c < SignalColumns; ++c) {
            if (QTableWidgetItem *item = tableWidgetMessageSignals->item(i, c))
                item->setForeground(active ? kActive : kInactive);
        }
    }
}

// Routes edits by column. A chosen description does not change the message directly:
// sigValueCodingChanged writes the raw cell, which brings control back here as a raw edit. Changes
// in the other columns are ignored.
void FormCANSendDBC::on_tableWidgetMessageSignals_itemChanged(QTableWidgetItem *item)
{
    if (item->column() == SRaw || item->column() == SPhys) {
        signalEdited(item);
    } else if (item->column() == SDesc) {
        if (const QTableWidgetItem *name = tableWidgetMessageSignals->item(item->row(), SName))
            sigValueCodingChanged(name->text());
    }
}

// Turns the typed text into a raw value, whichever of the two columns it came from, and writes
// that into the message. Both ways meet in the raw value, so refusal, display, storing and sending
// are handled once for both.
void FormCANSendDBC::signalEdited(QTableWidgetItem *item)
{
    const int msgRow = editedRow();
    const int row = item->row();
    QTableWidgetItem *nameItem = tableWidgetMessageSignals->item(row, SName);
    if (msgRow < 0 || !nameItem) {
        updateSendData();
        return;
    }
    const QString name = nameItem->text();
    DBC_SIGNAL sig;
    bool found = false;
    // Finds the first signal of that name, the same one m_list.setSignalRaw writes to, and copies
    // it so that its length, scale and limits can be used to check the text.
    for (const DBC_SIGNAL &s : m_list.row(msgRow).msg.Signals) {
        if (s.Name == name) {
            sig = s;
            found = true;
            break;
        }
    }
    if (!found) {
        updateSendData();
        return;
    }

    // A value the signal cannot hold is refused: the cells show the
    // signal's value again and no byte changes.
    uint64_t raw = 0;
    QString problem;
    if (item->column() == SRaw) {
        SignalField::readRaw(sig, item->text(), &raw, &problem);
        qCDebug(logSend) << "Raw value entered:" << item->text() << "raw" << raw;
    } else {
        // The physical value is converted by the signal's own scale, physical = raw * factor +
        // offset: with factor 0.5 and offset 10, a typed 30 becomes raw 40.
        double v = 0;
        if (SignalField::readPhysical(sig, item->text(), &v, &problem))
            raw = physicalToRaw(sig, v);
        qCDebug(logSend) << "Physical value of" << name << "entered:" << item->text() << "raw" << raw;
    }
    // The problem text decides, not a return value: as long as it is empty, raw is good to use. On
    // refusal the method ends before the list, the store and the sender are reached.
    if (!problem.isEmpty()) {
        const QTableWidgetItem *title = tableWidgetMessageSignals->horizontalHeaderItem(item->column());
        const QString place =
            HexField::cellRefusal(row, title ? title->text().remove(QLatin1Char('\n')) : QString(), problem);
        qCWarning(logSend).noquote() << "DBC signal" << name << "value refused:" << place;
        if (msgRow == currentMsgIndex)
            refreshSignalRows(-1, -1);
        // The note remains below the table after the message box is closed, until clearSignals
        // hides it or another note replaces it.
        labelSignalNote->setText(tr("信号%1的值未采用：%2").arg(name, place));
        labelSignalNote->show();
        Prompter::warning(this, tr("警告"), tr("信号%1的值未采用：%2").arg(name, place));
        return;
    }
    // The list comes first, because it rewrites the data bytes and reads all signals again; the
    // signal cells, the data cell with its store and the sender then take their values from it.
    m_list.setSignalRaw(msgRow, name, raw);
    if (msgRow == currentMsgIndex)
        refreshSignalRows(row, item->column());
    updateMsgToTable(msgRow);
    updateSendData();
}

void FormCANSendDBC::sigValueCodingChanged(QString sigName)
{
    if (editedRow() < 0)
        return;
    for (int i = 0; i < tableWidgetMessageSignals->rowCount(); ++i) {
        QTableWidgetItem *nameItem = tableWidgetMessageSignals->item(i, SName);
        const QTableWidgetItem *desc = tableWidgetMessageSignals->item(i, SDesc);
        if (!nameItem || nameItem->text() != sigName || !desc || desc->text().isEmpty())
            continue;
        // A description reads like 16 - On. The number before the separator is decimal, while the
        // raw cell is hexadecimal, so 16 is written there as 10.
        const QStringList parts = desc->text().split(QStringLiteral(" - "));
        qCDebug(logSend) << "Value description chosen:" << desc->text();
        bool ok = false;
        const qulonglong value = parts.first().toULongLong(&ok, 10);
        // Setting the raw cell runs the raw edit.
        tableWidgetMessageSignals->item(i, SRaw)->setText(DbcSend::rawText(ok ? value : 0));
    }
}

// ---------------------------------------------------------------- sending

void FormCANSendDBC::updateSendData()
{
    // Done here only during a run, because a start makes the same check itself through listLimits
    // and can be refused as a whole.
    if (m_sender->isSending()) {
        // A row ticked or added while the list runs that the device cannot
        // send as it stands is named and stays unticked: it is not sent, and
        // nothing of it goes out cut.
        const DeviceLimits::Report lacks = DbcSend::deviceLimits(m_list.rows(), DevState.CANFDSupport != 0);
        if (!lacks.isEmpty()) {
            // The joint report is for the message; which rows to untick is found by asking for
            // each row separately. Tick marks are taken off in list and model, so that both keep
            // agreeing.
            for (int r = 0; r < m_list.size(); ++r) {
                DeviceLimits::Report one;
                DbcSend::rowLimits(m_list.row(r), r, DevState.CANFDSupport != 0, &one);
                if (!one.isEmpty() && m_list.row(r).msg.IsChecked) {
                    m_list.setChecked(r, false);
                    if (r < m_sendModel->rowCount())
                        m_sendModel->setChecked(r, false);
                }
            }
            // The report was made before the rows were unticked, so it still names them.
            refuseBeyondDevice(lacks);
        }
    }
    // The sender gets the complete list, not the single change, and gets it whether or not a run
    // is on.
    m_sender->update(m_list.entries(), spinBoxListSendTimes->value());
}

// A hardware mode has one more limit, the 255 frames of the schedule table. With 60 ticked rows of
// one frame each, 4 passes make 240 frames and fit, while 5 passes make 300 and are refused.
DeviceLimits::Report FormCANSendDBC::listLimits() const
{
    DeviceLimits::Report lacks = DbcSend::deviceLimits(m_list.rows(), DevState.CANFDSupport != 0);
    if (hardwareMode())
        DbcSend::scheduleLimits(m_list.entries(), spinBoxListSendTimes->value(), sendTimesCaption(), &lacks);
    return lacks;
}

// Only sets the controls to match a state reached elsewhere; it neither starts nor stops the
// sender. The button's text doubles as the sign of what the next click will do.
void FormCANSendDBC::setSending(bool sending)
{
    pushButtonListSend->setText(sending ? tr("停止发送") : tr("列表发送"));
    for (QToolButton *b : qAsConst(m_listButtons))
        b->setEnabled(!sending);
    updateEntryLock();
}

void FormCANSendDBC::on_pushButtonListSend_clicked()
{
    if (!hasChannel()) {
        Prompter::warning(this, tr("警告"), tr("请先启动设备！"));
        return;
    }
    // The same button stops a running list. This comes before the checks below, so a list that
    // would no longer pass them can still be stopped.
    if (m_sender->isSending()) {
        m_sender->stop();
        setSending(false);
        return;
    }
    const auto mode = DbcListSender::Mode(comboBoxListSendMode->currentIndex());
    // A sequential run needs a count, so 0 becomes 1. The change is visible in the box and reaches
    // the sender through the box's valueChanged handler.
    if (mode == DbcListSender::Sequential && spinBoxListSendTimes->value() == 0)
        spinBoxListSendTimes->setValue(1);
    if (refuseBeyondDevice(listLimits()))
        return;
    // Unticked rows count here too, since the schedule is made from the first records of the list
    // whether they are ticked or not. Declining the question ends the start.
    if (DbcListSender::isHardware(mode) && m_list.size() > CanSendPlan::kScheduleMax
        && !CanOfflineWriteJob::confirmTruncation(this, CanSendPlan::kScheduleMax))
        return;
    // The two failures return before setSending, so the button still offers to start and the list
    // tools remain enabled.
    switch (m_sender->start(mode, comboBoxFailType->currentIndex(), spinBoxListSendTimes->value(), m_list.entries())) {
    case DbcListSender::StartResult::ScheduleSetFailed:
        Prompter::warning(this, tr("警告"), tr("设置调度表失败！"));
        return;
    case DbcListSender::StartResult::ScheduleStartFailed:
        Prompter::warning(this, tr("警告"), tr("启动调度表失败！"));
        return;
    case DbcListSender::StartResult::Started:
        break;
    }
    setSending(true);
}

void FormCANSendDBC::resumeAfterReplug(int handle)
{
    int code = 0;
    // Only a failed resume ends the work, with the code the sender filled in. After the other
    // results the page stays as it is.
    if (m_sender->resumeAfterReplug(handle, &code) == DbcListSender::Resume::Failed)
        endLostWork(tr("硬件调度表"), code);
}

void FormCANSendDBC::stopSend()
{
    m_sender->stop();
    setSending(false);
}

void FormCANSendDBC::on_spinBoxListSendTimes_valueChanged(int value)
{
    // The count goes straight to the sender, so a change during a run needs no new list.
    m_sender->setSendTimes(value);
}

// Puts the failure into words and leaves the buttons alone; they are reset when the sender reports
// its end. A partly accepted list has its own text, and the other codes are shown as a lost
// connection.
void FormCANSendDBC::sendError(int err)
{
    if (err == ThreadSendCANListData::PartlyAccepted)
        Prompter::warning(this, tr("警告"), tr("设备未能接收全部数据，发送已停止！"));
    else
        Prompter::warning(this, tr("警告"), tr("发送失败，设备连接已断开！"));
}

// ----------------------------------------------------------- stand-alone

void FormCANSendDBC::on_pushButtonWriteToDev_clicked()
{
    if (!hasChannel()) {
        Prompter::warning(this, tr("警告"), tr("请先启动对应的CAN通道！"));
        return;
    }
    if (m_writeJob)
        return; // a write is still running
    if (!CanOffline::channelCanHoldImage(CANIndex)) {
        Prompter::warning(this, tr("警告"), tr("CAN通道错误，请选择正确的CAN通道！"));
        return;
    }
    // The stand-alone list holds the rows as they stand: those the device
    // cannot send so are named before the start-key question.
    if (refuseBeyondDevice(DbcSend::deviceLimits(m_list.rows(), DevState.CANFDSupport != 0, true)))
        return;
    // Both are filled in by the start-key question; a false result means there is no key to go on
    // with, and nothing is written.
    uint8_t key = 0;
    uint8_t trigger = 0;
    if (!CanOfflineWriteJob::askStartKey(this, DevState, &key, &trigger))
        return;
    if (m_list.isEmpty()) {
        Prompter::warning(this, tr("警告"), tr("列表中没有数据，请先将要发送的数据添加到列表！"));
        return;
    }
    // A longer list is written only after the user has agreed to have it cut; declining leaves the
    // device as it is.
    if (m_list.size() > CanOffline::kMaxRecords && !CanOfflineWriteJob::confirmTruncation(this, CanOffline::kMaxRecords))
        return;
    // The image is complete before the job starts, so edits to the list during the write do not
    // reach the device.
    const QByteArray image = CanOffline::buildImage(m_list.entries(), DevState, CANIndex, key, trigger);
    m_writeJob = CanOfflineWriteJob::start(this, DevState, CANIndex, image);
    // Without a job there would be no finished signal to enable the button again, so it is
    // disabled only after this test.
    if (!m_writeJob)
        return;
    pushButtonWriteToDev->setEnabled(false);
    connect(m_writeJob, &CanOfflineWriteJob::finished, this, [this] { pushButtonWriteToDev->setEnabled(true); });
}

