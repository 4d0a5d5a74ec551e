/*
 * Builds the page that sends frames defined by an LDF, either as a timed list on a master channel
 * or as a response table on a slave channel. SendFrameList is the working list, and the send table
 * is a text view of it: takeTableState pulls the user's edits in, rebuildTable writes the list
 * out, and storeList saves it under ListKey. CurrentFrame is a decoded copy of the selected row,
 * whose signal edits return to the list through updateFrameListRawValue. That method also passes
 * changes on to a running send or a loaded slave table. The building flag marks writes made by the
 * code, so that change handlers ignore them.
 */
#include "formlinsendldf.h"

#include "ldfframepane.h"
#include "logfile.h"

#include "appsettings.h"
#include "channelboxrefill.h"
#include "e2eplugin.h"
#include "filedialogex.h"
#include "hexfield.h"
#include "fitcontents.h"
#include "flowlayout.h"
#include "linlistfile.h"
#include "linofflinewrite.h"
#include "linsendcore.h"
#include "linviewentry.h"
#include "podlink.h"
#include "prompter.h"
#include "sendlistdelegates.h"
#include "sendlistmodel.h"
#include "sendlisttable.h"
#include "threadsendlinlistdata.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

using Frame = LDFDecoder::LIN_FRAME;
using LdfSendList::Category;

namespace {

const char *const kStyle = "selection-background-color: rgb(203, 207, 255);\nselection-color: rgb(0, 0, 0);";

// Items are editable by default, so the flag has to be taken away for display cells. The caller
// passes the item to a table, which then owns it.
QTableWidgetItem *cell(const QString &text, bool editable = false, bool centred = true)
{
    auto *item = new QTableWidgetItem(text);
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    if (centred)
        item->setTextAlignment(Qt::AlignCenter);
    return item;
}

// The entries of a signal's logical values: "<value> - <text>".
QStringList logicalTexts(const LDFDecoder::LIN_SIGNAL &s)
{
    // The value is shown as a signed 32-bit number: a stored FFFFFFFF reads "-1 - text". The order
    // follows LogicalValues, so an index into these texts is also an index into that list.
    QStringList texts;
    for (const auto &v : s.LogicalValues)
        texts << QStringLiteral("%1 - %2").arg(qint64(int32_t(v.Value))).arg(v.Text);
    return texts;
}

// Keeps the low byte and pads it: 5 gives "05", 0x1FF gives "FF".
QString hex2(int v)
{
    return QStringLiteral("%1").arg(v & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

// One whole row at a time is selected, since the signal and coding tables each follow a single
// current row.
void setupTable(QTableWidget *t, const QStringList &titles)
{
    t->setColumnCount(titles.size());
    t->setHorizontalHeaderLabels(titles);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setAlternatingRowColors(true);
    t->horizontalHeader()->setStretchLastSection(true);
    t->horizontalHeader()->setHighlightSections(false); // no wider titles in bold
    t->verticalHeader()->setDefaultSectionSize(25);
}

// The frames of the send list: the cells of each row as text (ticked "1" or
// "0", E2E "1" on or "0"), shown centred but for names and publishers.
class LdfSendModel : public SendListModel
{
public:
    using SendListModel::SendListModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        // An empty variant leaves names and publishers at the view's default alignment; the other
        // columns are centred.
        if (role == Qt::TextAlignmentRole)
            return index.column() == FormLINSendLDF::ColName || index.column() == FormLINSendLDF::ColPublisher
                       ? QVariant()
                       : QVariant(Qt::AlignCenter);
        return SendListModel::data(index, role);
    }
};

// The order of the fields has to match the column enum: buildUi gives each column the field with
// its own number, and the cells are read back by the same numbers.
QStringList ldfRowFields(const LDFDecoder::LIN_FRAME &f)
{
    QStringList fields;
    fields.reserve(FormLINSendLDF::ColumnCount);
    fields << (f.Checked ? QStringLiteral("1") : QStringLiteral("0")) << f.Name << hex2(f.ID & 0x3F)
           << QString::number(f.Length);
    const bool sends = LdfSendList::sendsData(f.Msg.MsgType);
    // Bytes past the frame's length show "--", and bytes this channel does not send show "XX". A
    // received frame of length 2 thus reads XX XX followed by six times "--".
    for (int i = 0; i < 8; ++i)
        fields << (i >= f.Length ? QStringLiteral("--") : sends ? hex2(f.Msg.Data[i]) : QStringLiteral("XX"));
    // The DID is padded to at least four digits, so 0x12 shows as 0012; a value above FFFF simply
    // takes more digits.
    fields << (f.Msg.CheckType ? FormLINSendLDF::tr("增强校验") : FormLINSendLDF::tr("标准校验")) << f.Publisher
           << QString::number(f.Msg.Timestamp) << (f.E2E ? QStringLiteral("1") : QStringLiteral("0"))
           << QStringLiteral("%1").arg(f.DID, 4, 16, QLatin1Char('0')).toUpper() << QString::number(f.SendCount);
    return fields;
}

} // namespace

FormLINSendLDF::FormLINSendLDF(QList<DEV_STATE> list, QWidget *parent)
    : LinSendPage(parent), DevStateList(std::move(list)), Settings(openSettings())
{
    buildUi();
    // Comes after buildUi because filling the box can run channelChanged, which needs the tables
    // and the model.
    updateDevChannelCombo(DevStateList);
    // The window connects the title after construction.
    QTimer::singleShot(10, this, [this] {
        // Each "&" is doubled because Qt widgets take a single one in a title as the mark of a
        // shortcut key.
        emit devChChanged(comboBoxDevAndChannel->currentText().replace(QLatin1String("&"), QLatin1String("&&")));
    });
    // Delayed so that the page can be on screen by then; checkLDFLoaded gives no warning while the
    // page is hidden.
    QTimer::singleShot(200, this, &FormLINSendLDF::checkLDFLoaded);
}

FormLINSendLDF::~FormLINSendLDF()
{
    // The engines end before the locks they hold go.
    for (const auto &t : oldThreads) {
        // An entry is null once its thread object is gone. For the others stopSend comes first, as
        // wait blocks until the thread's run has returned, and a running QThread must not be
        // deleted.
        if (t) {
            t->stopSend();
            t->wait();
            delete t.data();
        }
    }
    if (offlineWriter)
        offlineWriter->wait();
}

void FormLINSendLDF::buildUi()
{
    resize(1144, 740);
    auto *top = new QVBoxLayout(this);
    comboBoxDevAndChannel = addChannelRow(this, top);

    auto *splitterMain = new QSplitter(Qt::Horizontal, this);
    framePane = new LdfFramePane(splitterMain);
    treeViewFrames = framePane->tree();

    auto *right = new QWidget(splitterMain);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(1);
    // Takes the member pointer by reference, so the button is created and stored in one call; a
    // null icon leaves a button with text alone.
    auto tool = [&](QToolButton *&b, const char *icon, const QString &tip) {
        b = new QToolButton(right);
        if (icon)
            b->setIcon(QIcon(QString::fromLatin1(icon)));
        b->setText(tip);
        b->setToolTip(tip);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        buttons->addWidget(b);
    };
    tool(pushButtonSelectAll, nullptr, tr("全选"));
    tool(pushButtonUnslectAll, nullptr, tr("反选"));
    tool(toolButtonSave, ":/image/save_file2.png", tr("保存列表文件"));
    tool(toolButtonRemove, ":/image/remove.png", tr("删除"));
    tool(pushButtonListClear, ":/image/trash.png", tr("清空"));
    checkBoxChangeAll = new QCheckBox(tr("同时修改相同帧数据"), right);
    buttons->addWidget(checkBoxChangeAll);
    buttons->addStretch();
    buttons->addWidget(new QLabel(tr("发送次数："), right));
    spinBoxListSendTimes = new QSpinBox(right);
    // -1 stands for sending without end; the cycle box sets it, other values count the rounds.
    spinBoxListSendTimes->setRange(-1, 1000000);
    spinBoxListSendTimes->setValue(1);
    buttons->addWidget(spinBoxListSendTimes);
    checkBoxCycleSend = new QCheckBox(tr("循环发送"), right);
    buttons->addWidget(checkBoxCycleSend);
    pushButtonListSend = new QPushButton(tr("列表发送"), right);
    buttons->addWidget(pushButtonListSend);
    pushButtonOfflineWrite = new QPushButton(tr("写入设备"), right);
    pushButtonOfflineWrite->setToolTip(tr("将选中的帧写入适配器，脱机后自动发送"));
    buttons->addWidget(pushButtonOfflineWrite);
    rightLayout->addLayout(buttons);
    // A two-line tool row in a narrow window.
    FlowLayout::wrap(buttons);

    auto *splitter = new QSplitter(Qt::Vertical, right);
    {
        using Kind = SendListModel::Kind;
        // Titles on two lines: the eighteen columns side by side in the
        // pane beside the frame tree.
        const QStringList titles = FitContents::twoLineTitles(
            {tr("选择"), tr("帧名称"), QStringLiteral("ID(Hex)"), tr("长度"), QStringLiteral("B0"), QStringLiteral("B1"),
             QStringLiteral("B2"), QStringLiteral("B3"), QStringLiteral("B4"), QStringLiteral("B5"),
             QStringLiteral("B6"), QStringLiteral("B7"), tr("校验模式"), tr("发布者"), tr("延时(ms)"),
             QStringLiteral("E2E"), QStringLiteral("DID(Hex)"), tr("发送帧数")});
        // Field number and column number are the same here, which lets the rest of the page use
        // the Col values for both.
        QVector<SendListModel::Column> columns;
        for (int c = 0; c < ColumnCount; ++c)
            columns << SendListModel::column(titles.at(c), c == ColSelect ? Kind::Select
                                                          : c == ColE2E   ? Kind::Index
                                                                          : Kind::Text,
                                             c);
        // Makes the E2E field an index: 0 shows the first text (off), 1 the second (on), the same
        // "0" and "1" that ldfRowFields writes.
        columns[ColE2E].entries = QStringList{tr("禁止"), tr("使能")};
        sendModel = new LdfSendModel(this);
        sendModel->setColumns(columns);
        // The delay, the send count and the E2E cells are the row's own; the
        // rest is the LDF's.
        sendModel->setEditable([](int, int c) { return c == ColDelay || c == ColCount || c == ColE2E || c == ColDID; });
    }
    tableWidgetSendFrames = new QTableView(splitter);
    tableWidgetSendFrames->setObjectName(QStringLiteral("tableWidgetSendFrames"));
    tableWidgetSendFrames->setModel(sendModel);
    SendListTable::setUpView(tableWidgetSendFrames, sendModel, {});
    tableWidgetSendFrames->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableWidgetSendFrames->setSelectionMode(QAbstractItemView::SingleSelection);
    tableWidgetSendFrames->setAlternatingRowColors(true);
    tableWidgetSendFrames->horizontalHeader()->setHighlightSections(false); // no wider titles in bold
    tableWidgetSendFrames->setStyleSheet(QString::fromLatin1(kStyle));
    // Bytes show two digits; names and publishers as the LDF has them.
    for (int c = ColB0; c < ColB0 + 8; ++c)
        FitContents::fitColumnTexts(tableWidgetSendFrames, c, {QStringLiteral("FF"), QStringLiteral("XX")});
    FitContents::fitColumnTexts(tableWidgetSendFrames, ColCheck, {tr("增强校验"), tr("标准校验")});
    FitContents::fitColumnToItems(tableWidgetSendFrames, ColName);
    FitContents::fitColumnToItems(tableWidgetSendFrames, ColPublisher);
    tableWidgetFrameSignals = new QTableWidget(splitter);
    setupTable(tableWidgetFrameSignals,
               {tr("信号名称"), tr("原始值(Hex)"), tr("逻辑值"), tr("物理值"), tr("单位"), tr("值编码")});
    tableWidgetFrameSignals->setStyleSheet(QString::fromLatin1(kStyle));
    // The choices are looked up in CurrentFrame when the delegate asks for them, so they follow
    // the selected frame without being set again. The view does not own a delegate; having the
    // table as parent gets it deleted.
    tableWidgetFrameSignals->setItemDelegateForColumn(2, new ChoiceDelegate(
                                                             [this](int row) {
                                                                 return row >= 0 && row < CurrentFrame.Signals.size()
                                                                            ? logicalTexts(CurrentFrame.Signals.at(row))
                                                                            : QStringList();
                                                             },
                                                             tableWidgetFrameSignals));
    // Names, values and units as wide as the frame's signals need.
    for (int c = 0; c + 1 < tableWidgetFrameSignals->columnCount(); ++c)
        FitContents::fitColumnToItems(tableWidgetFrameSignals, c);
    tableWidgetSignalValueCoding = new QTableWidget(splitter);
    setupTable(tableWidgetSignalValueCoding, {tr("编码类型"), tr("最小值"), tr("最大值"), tr("变换比例"), tr("变换偏移"),
                                              tr("单位"), tr("逻辑值(Hex)"), tr("描述")});
    for (int c = 0; c + 1 < tableWidgetSignalValueCoding->columnCount(); ++c)
        FitContents::fitColumnToItems(tableWidgetSignalValueCoding, c);
    // This table explains the coding and takes no input.
    tableWidgetSignalValueCoding->setEditTriggers(QAbstractItemView::NoEditTriggers);
    splitter->setSizes({325, 228, 228});
    rightLayout->addWidget(splitter);
    // The frame tree keeps what its names need (it is never narrower); a
    // wider window widens the list's columns.
    splitterMain->setStretchFactor(0, 0);
    splitterMain->setStretchFactor(1, 1);
    splitterMain->setSizes({250, 1290});
    top->addWidget(splitterMain);

    connect(comboBoxDevAndChannel, &QComboBox::currentTextChanged, this, &FormLINSendLDF::channelChanged);
    connect(framePane, &LdfFramePane::addRequested, this, &FormLINSendLDF::addTreeItem);
    connect(pushButtonSelectAll, &QToolButton::clicked, this, [this] {
        // The edits are taken in first; rebuildTable writes the cells anew from SendFrameList and
        // would drop them otherwise.
        takeTableState();
        for (Frame &f : SendFrameList)
            f.Checked = 1;
        rebuildTable();
        storeList();
    });
    connect(pushButtonUnslectAll, &QToolButton::clicked, this, [this] {
        takeTableState();
        for (Frame &f : SendFrameList)
            f.Checked = f.Checked ? 0 : 1;
        rebuildTable();
        storeList();
    });
    connect(toolButtonRemove, &QToolButton::clicked, this, [this] {
        if (Prompter::question(this, tr("提示"), tr("确定要删除选中行消息？")) != QMessageBox::Yes)
            return;
        takeTableState();
        // Runs from the end so that a removal does not shift rows still to be looked at: with rows
        // 1 and 2 ticked, taking out 2 leaves 1 in its place. It is the tick that decides, not the
        // selected row.
        for (int i = SendFrameList.size() - 1; i >= 0; --i) {
            if (SendFrameList.at(i).Checked)
                SendFrameList.removeAt(i);
        }
        rebuildTable();
        storeList();
        // Passes the shortened list on to a running master send or a loaded slave table.
        updateFrameListRawValue(false);
    });
    connect(pushButtonOfflineWrite, &QPushButton::clicked, this, &FormLINSendLDF::on_pushButtonOfflineWrite_clicked);
    connect(pushButtonListClear, &QToolButton::clicked, this, [this] {
        SendFrameList.clear();
        rebuildTable();
        storeList();
    });
    connect(toolButtonSave, &QToolButton::clicked, this, [this] {
        FileDialogEx dialog(this, tr("保存列表文件"), QString(), QStringLiteral("LIN List File (*.linlist);;Any file (*)"));
        const QString name = dialog.getSaveFileName();
        if (!name.isEmpty())
            saveListFile(name);
    });
    connect(pushButtonListSend, &QPushButton::clicked, this, &FormLINSendLDF::on_pushButtonListSend_clicked);
    connect(checkBoxCycleSend, &QCheckBox::clicked, this, &FormLINSendLDF::on_checkBoxCycleSend_clicked);
    connect(sendModel, &SendListModel::cellEdited, this, &FormLINSendLDF::sendTableEdited);
    // The selection model is asked for after setModel, which gives the view a new one; a
    // connection made earlier would be to the old one.
    connect(tableWidgetSendFrames->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { selectSendRow(current.row()); });
    connect(tableWidgetFrameSignals, &QTableWidget::itemChanged, this, &FormLINSendLDF::signalEdited);
    connect(tableWidgetFrameSignals, &QTableWidget::currentCellChanged, this, [this](int row) { showCoding(row); });
}

// ------------------------------------------------------------ device channel

void FormLINSendLDF::updateDevChannelCombo(const QList<DEV_STATE> &list)
{
    // A list send whose channel is no longer offered (stopped elsewhere)
    // ends, and the page shows it.
    if (workRuns()) {
        // Compares with the handle and channel noted at the start of the send, as the box may show
        // another channel by now.
        if (!ViewEntry::offers(linChannelEntries(list), m_runHandle, m_runChannel)) {
            qCWarning(logSend) << "LDF list send ended: channel" << m_runChannel + 1 << "is no longer offered";
            stopSend();
        }
    }
    // Another channel (or none) reaches the box's handler (channelChanged).
    if (ChannelBoxRefill::refill(comboBoxDevAndChannel, linChannelEntries(list)) == ChannelBoxRefill::Outcome::Kept
        && comboBoxDevAndChannel->currentIndex() >= 0) {
        // The same channel: only the device record is taken anew (a running
        // send takes it too); the tree, the list and the edited signal
        // values are built again only for another LDF, and not while the
        // list sends or the slave table is loaded.
        quint8 channel = 0;
        if (!selectLINEntry(DevStateList, comboBoxDevAndChannel, &CurrentDevState, &channel))
            return;
        if (SendThread && CurrentDevState.DevHandle == m_runHandle && CurrentChannel == m_runChannel)
            SendThread->setDevChannel(CurrentDevState, CurrentChannel);
        // Null stands for a channel without a valid LDF, so that losing the LDF also counts as a
        // change below.
        const QSharedPointer<LDFDecoder> now =
            hasLDF() ? CurrentDevState.pLDFDecoder[CurrentChannel] : QSharedPointer<LDFDecoder>();
        // channelChanged reloads the list from the settings and rebuilds both views, which would
        // drop the signal values being edited; hence the test for a different LDF.
        if (!m_listActive && !workRuns() && !LDFDecoder::sameLdf(CurrentLDFDecoder.data(), now.data()))
            channelChanged(comboBoxDevAndChannel->currentText());
        return;
    }
    // An empty title tells the window that no channel is left.
    if (comboBoxDevAndChannel->count() == 0)
        emit devChChanged(QString());
}

// Moves the page to the channel in the box. The device record and channel number are set first,
// because hasLDF, context, isMaster and e2eFile all read them. With a valid LDF the tree and the
// saved list are loaded; without one the page is emptied.
void FormLINSendLDF::channelChanged(const QString &text)
{
    if (!ChannelBoxRefill::channelChosen(comboBoxDevAndChannel))
        return;
    emit devChChanged(QString(text).replace(QLatin1String("&"), QLatin1String("&&")));
    quint8 channel = 0;
    if (!selectLINEntry(DevStateList, comboBoxDevAndChannel, &CurrentDevState, &channel))
        return;
    // Keeps the index within the eight entries that hasLDF accepts.
    CurrentChannel = channel < 8 ? channel : 0;
    // A running send stays on its channel; it only takes the new record of
    // its own device.
    if (SendThread && CurrentDevState.DevHandle == m_runHandle && CurrentChannel == m_runChannel)
        SendThread->setDevChannel(CurrentDevState, CurrentChannel);
    // The E2E columns show when the channel's E2E plugin file exists. takeTableState applies the
    // same test, so a hidden "1" does not switch E2E on.
    const bool e2e = E2EPlugin::exists(e2eFile());
    tableWidgetSendFrames->setColumnHidden(ColE2E, !e2e);
    tableWidgetSendFrames->setColumnHidden(ColDID, !e2e);
    if (hasLDF()) {
        CurrentLDFDecoder = CurrentDevState.pLDFDecoder[CurrentChannel];
        // The saved list belongs to the LDF file: its path comes from the decoder, or from the
        // device record when the decoder has none.
        ListKey = LdfSendList::listKey(CurrentLDFDecoder->LdfFilePath.isEmpty()
                                           ? CurrentDevState.LDFFileName[CurrentChannel]
                                           : CurrentLDFDecoder->LdfFilePath);
        loadFrameTree();
        QStringList missing, refused;
        // Frames the LDF no longer has and frames refused for a slave's repeated ID come back by
        // name, to be reported in one message below.
        SendFrameList = LdfSendList::load(*Settings, ListKey, context(), &missing, &refused);
        rebuildTable();
        if (!missing.isEmpty() || !refused.isEmpty()) {
            QString text;
            if (!missing.isEmpty())
                text += tr("LDF文件中已没有这些帧，已从发送列表中去掉：%1").arg(missing.join(QStringLiteral(", ")));
            if (!refused.isEmpty())
                text += (text.isEmpty() ? QString() : QStringLiteral("\n"))
                        + tr("从机通道的每个ID只能有一个响应，这些帧未加入：%1").arg(refused.join(QStringLiteral(", ")));
            qCWarning(logSend).noquote() << "[LDFSend]" << text;
            // Shown from the event loop, after the box's change handler has returned. The text is
            // captured by value, since the local one is gone by then.
            QTimer::singleShot(0, this, [this, text] { Prompter::warning(this, tr("提示"), text); });
        }
    } else {
        clearLDFData();
    }
    QTimer::singleShot(0, this, &FormLINSendLDF::checkLDFLoaded);
}

// Gives an empty name for a channel outside the array.
QString FormLINSendLDF::e2eFile() const
{
    return CurrentChannel >= 0 && CurrentChannel < LIN_PORT_CHANNELS ? CurrentDevState.LINE2EFileName[CurrentChannel]
                                                                     : QString();
}

bool FormLINSendLDF::isMaster() const
{
    return CurrentDevState.LINConfig[CurrentChannel].MasterMode != 0;
}

bool FormLINSendLDF::hasLDF() const
{
    // The order of the tests matters: the index is checked before the array is read, and the
    // pointer before valid is.
    return CurrentChannel >= 0 && CurrentChannel < 8 && CurrentDevState.pLDFDecoder[CurrentChannel]
           && CurrentDevState.pLDFDecoder[CurrentChannel]->valid;
}

LdfSendList::Context FormLINSendLDF::context() const
{
    // Holds a plain pointer to the decoder that CurrentLDFDecoder owns, so a context must not be
    // kept beyond a change of channel or LDF.
    return LdfSendList::Context{CurrentLDFDecoder.data(), isMaster(), CurrentDevState.LINConfig[CurrentChannel].BreakLen};
}

// Enables the list buttons according to the LDF and warns once for each newly chosen channel
// without one. It may be called as often as needed, which is why several places simply queue it.
void FormLINSendLDF::checkLDFLoaded()
{
    const bool ok = hasLDF();
    for (QWidget *w : {static_cast<QWidget *>(pushButtonListSend), static_cast<QWidget *>(pushButtonListClear),
                       static_cast<QWidget *>(pushButtonSelectAll), static_cast<QWidget *>(pushButtonUnslectAll),
                       static_cast<QWidget *>(toolButtonSave), static_cast<QWidget *>(toolButtonRemove)})
        w->setEnabled(ok);
    if (ok) {
        // Forgetting the warned channel lets the warning come again if the LDF is lost later.
        LDFWarnedChannel = ChannelIdentity();
        return;
    }
    const ChannelIdentity chosen = ChannelBoxRefill::selected(comboBoxDevAndChannel);
    // A hidden page stays quiet and does not note the channel either, so the warning still comes
    // when showEvent checks again.
    if (!isVisible() || chosen == LDFWarnedChannel || !ChannelBoxRefill::channelChosen(comboBoxDevAndChannel))
        return;
    // Noted before the message opens, so a queued check that runs while it is open finds the
    // channel already warned about.
    LDFWarnedChannel = chosen;
    Prompter::warning(this, tr("提示"),
                      tr("没有检测到已导入的LDF协议文件，无法进行LDF发送！\n请先停止LIN，然后在启动LIN设置界面的“协议文件”栏导入LDF文件，然后重新启动LIN再使用LDF发送功能。"));
}

void FormLINSendLDF::showEvent(QShowEvent *event)
{
    LinSendPage::showEvent(event);
    // Queued so that the check, and a message it may open, run after the show event has been
    // handled.
    QTimer::singleShot(0, this, &FormLINSendLDF::checkLDFLoaded);
}

void FormLINSendLDF::on_DevStateChanged(QList<DEV_STATE> list)
{
    DevStateList = list;
    updateDevChannelCombo(DevStateList);
}

void FormLINSendLDF::setDevChannelIndex(int index)
{
    // An index past the end is ignored, while -1 goes through and clears the selection.
    if (index != comboBoxDevAndChannel->currentIndex() && index < comboBoxDevAndChannel->count())
        comboBoxDevAndChannel->setCurrentIndex(index);
}

void FormLINSendLDF::on_RetryInitDev(int DevHandle)
{
    // The send thread knows just the handle, while the window is given the full record. A handle
    // no longer in the list is dropped.
    DEV_STATE dev;
    if (deviceOfHandle(DevStateList, DevHandle, &dev))
        emit RetryInitDev(dev);
}

// ------------------------------------------------------------ frame tree

void FormLINSendLDF::loadFrameTree()
{
    if (CurrentLDFDecoder)
        framePane->load(*CurrentLDFDecoder);
}

void FormLINSendLDF::addTreeItem(const QModelIndex &index)
{
    if (!CurrentLDFDecoder)
        return;
    // One tree entry can stand for several frames, so each is added by itself and the refused
    // names are collected for a single message.
    const QList<Frame> frames = LdfFramePane::framesOf(context(), index);
    if (frames.isEmpty())
        return;
    takeTableState();
    QStringList refused;
    for (const Frame &f : frames) {
        if (!LdfSendList::append(SendFrameList, f, isMaster()))
            refused << f.Name;
    }
    rebuildTable();
    storeList();
    if (!refused.isEmpty())
        Prompter::warning(this, tr("提示"),
                          tr("从机通道的每个ID只能有一个响应，这些帧未加入：%1").arg(refused.join(QStringLiteral(", "))));
    // A slave table already in the adapter is loaded again so that the added frames answer at
    // once.
    if (!isMaster() && slaveLoaded)
        updateFrameListRawValue(false);
}

void FormLINSendLDF::clearLDFData()
{
    // Without a decoder storeList does nothing, so the emptied list cannot overwrite the one saved
    // for the LDF.
    CurrentLDFDecoder.reset();
    ListKey.clear();
    SendFrameList.clear();
    framePane->clear();
    rebuildTable();
    setListActive(false);
}

// On a master "active" means a running list send, on a slave a loaded response table; the same
// button ends either.
void FormLINSendLDF::setListActive(bool on)
{
    m_listActive = on;
    pushButtonListSend->setText(on ? tr("停止发送") : tr("列表发送"));
    updateEntryLock();
}

bool FormLINSendLDF::workRuns() const
{
    // A loaded slave table is not counted, because the adapter answers by itself. The thread is
    // asked as well: after a stop the list is inactive at once, yet the thread may still be
    // finishing.
    return (m_listActive && !slaveLoaded) || (SendThread && SendThread->isRunning());
}

// ------------------------------------------------------------ send table

void FormLINSendLDF::rebuildTable()
{
    // Stops the change handlers from taking half-filled rows back into SendFrameList.
    building = true;
    QList<QStringList> rows;
    rows.reserve(SendFrameList.size());
    for (const Frame &f : qAsConst(SendFrameList))
        rows << ldfRowFields(f);
    sendModel->setRows(std::move(rows));
    building = false;
    // No row is selected after a rebuild; with -1, a later update cannot write CurrentFrame over
    // whichever frame now has the old row number.
    CurrentRow = -1;
    tableWidgetFrameSignals->setRowCount(0);
    tableWidgetSignalValueCoding->setRowCount(0);
}

void FormLINSendLDF::addRow(const Frame &f)
{
    const bool old = building;
    building = true;
    sendModel->appendRow(ldfRowFields(f));
    building = old;
}

// Rewrites just the eight byte cells, which keeps the selection that a full rebuild would lose.
// The caller sets the building flag.
void FormLINSendLDF::setRowBytes(int r, const Frame &f)
{
    const QStringList fields = ldfRowFields(f);
    for (int i = 0; i < 8; ++i)
        sendModel->setField(r, ColB0 + i, fields.at(ColB0 + i));
}

// Copies the user's cells into SendFrameList: tick, E2E, DID, send count and delay. Call it before
// reading, saving or rebuilding the list. Numbers that do not parse leave the frame's old value;
// for a DID the first refusal is returned as text, otherwise the result is empty.
QString FormLINSendLDF::takeTableState()
{
    const bool e2e = E2EPlugin::exists(e2eFile());
    QString refusal;
    // Bounded by both sizes, so the loop stays in range even if the table and the list differ in
    // length.
    for (int r = 0; r < SendFrameList.size() && r < sendModel->rowCount(); ++r) {
        Frame &f = SendFrameList[r];
        f.Checked = sendModel->checked(r) ? 1 : 0;
        if (sendModel->field(r, ColE2E) == QLatin1String("1") && e2e) {
            f.E2E = 1;
            // A DID that does not read, or lies past 32 bits, is refused:
            // the frame keeps the DID it had and the cell shows it again.
            const QString typed = sendModel->field(r, ColDID);
            const HexField::Number did = HexField::parseNumberUpTo(typed, 0xFFFFFFFFu);
            if (did.ok()) {
                f.DID = uint32_t(did.value);
            } else {
                // One message is enough: the first bad row is named, and the cells of later ones
                // are still put back.
                if (refusal.isEmpty())
                    refusal = HexField::cellRefusal(r, QStringLiteral("DID(Hex)"), HexField::problem(did));
                // The flag is saved and restored, not just cleared, because a caller may already
                // have set it.
                const bool old = building;
                building = true;
                sendModel->setField(r, ColDID, ldfRowFields(f).at(ColDID));
                building = old;
            }
        } else {
            f.E2E = 0;
        }
        bool ok = false;
        // Base 0 reads a prefix as well: "0x10" gives 16.
        const int count = sendModel->field(r, ColCount).toInt(&ok, 0);
        if (ok)
            f.SendCount = count;
        // Unsigned, so a negative delay does not parse and the old one stays.
        const uint delay = sendModel->field(r, ColDelay).toUInt(&ok);
        if (ok)
            f.Msg.Timestamp = delay;
    }
    return refusal;
}

void FormLINSendLDF::storeList()
{
    if (CurrentLDFDecoder)
        LdfSendList::save(*Settings, ListKey, SendFrameList);
}

// Handles the user's edits of delay, send count and DID: takes them in, saves the list and passes
// them on to a running send.
void FormLINSendLDF::sendTableEdited(int row, int column)
{
    if (building)
        return;
    if (column == ColDelay || column == ColCount || column == ColDID) {
        const QString refusal = takeTableState();
        if (!refusal.isEmpty()) {
            qCWarning(logSend).noquote() << "[LDFSend] DID refused:" << refusal;
            Prompter::warning(this, tr("提示"), refusal);
        }
        // Keeps the decoded copy of the selected row in step with the list.
        if (row == CurrentRow && CurrentRow < SendFrameList.size()) {
            CurrentFrame.Msg.Timestamp = SendFrameList.at(CurrentRow).Msg.Timestamp;
            CurrentFrame.SendCount = SendFrameList.at(CurrentRow).SendCount;
        }
        storeList();
        // false, as no signal has changed and the data bytes need no new encoding.
        updateFrameListRawValue(false);
    }
}

bool FormLINSendLDF::saveListFile(const QString &fileName)
{
    // Taken in first so that the file holds what the table shows.
    takeTableState();
    QString error;
    if (!LinListFile::write(fileName, LdfSendList::listFileRows(SendFrameList), true, &error)) {
        qCWarning(logData).noquote() << "[LDFSend] cannot write" << fileName << error;
        Prompter::warning(this, tr("警告"), tr("无法写入文件：%1\n%2").arg(fileName, error));
        return false;
    }
    return true;
}

// ------------------------------------------------------------ signal table

void FormLINSendLDF::selectSendRow(int row)
{
    // A rebuild can move the current row; such changes are not the user's choice.
    if (building)
        return;
    CurrentRow = row;
    tableWidgetSignalValueCoding->setRowCount(0);
    if (row < 0 || row >= SendFrameList.size()) {
        tableWidgetFrameSignals->setRowCount(0);
        return;
    }
    // Before the copy, so that CurrentFrame starts with the cells as edited.
    takeTableState();
    CurrentFrame = SendFrameList.at(row);
    // Works out the signal values from the frame's data bytes; updateFrameListRawValue does the
    // reverse with encodeFrameData after an edit.
    LDFDecoder::decodeFrameData(CurrentFrame);
    showFrameSignals();
}

void FormLINSendLDF::showFrameSignals()
{
    // showSignalRow sets and restores the same flag, so restoring the old value keeps it set until
    // the last row is done.
    const bool old = building;
    building = true;
    QTableWidget *t = tableWidgetFrameSignals;
    t->setRowCount(0);
    for (int r = 0; r < CurrentFrame.Signals.size(); ++r) {
        t->insertRow(r);
        showSignalRow(r);
    }
    building = old;
}

void FormLINSendLDF::showSignalRow(int r)
{
    const bool old = building;
    building = true;
    QTableWidget *t = tableWidgetFrameSignals;
    // Cells are rewritten in place: this also runs from the table's own
    // change notification, whose item must stay alive.
    auto put = [t, r](int c, const QString &text, bool editable, bool centred = true) {
        QTableWidgetItem *item = t->item(r, c);
        if (!item) {
            t->setItem(r, c, cell(text, editable, centred));
            return;
        }
        item->setText(text);
        item->setFlags(editable ? item->flags() | Qt::ItemIsEditable : item->flags() & ~Qt::ItemIsEditable);
    };
    const LDFDecoder::LIN_SIGNAL &s = CurrentFrame.Signals.at(r);
    // Values can be edited when this channel sends the frame's data; for received frames the rows
    // are for display.
    const bool editable = LdfSendList::sendsData(CurrentFrame.Msg.MsgType);
    put(0, s.Name, false, false);
    put(1, LdfSendList::rawText(s), editable);
    // Each index is negative when the signal's value matches no logical entry or no physical
    // range.
    const int logical = LdfSendList::logicalIndex(s);
    const int range = LdfSendList::rangeIndex(s);
    if (logical >= 0) {
        // Chosen in the cell's editor, which offers the signal's logical values.
        put(2, logicalTexts(s).value(logical), editable);
    } else {
        put(2, QStringLiteral("--"), false);
    }
    if (s.PhysicalValues.isEmpty()) {
        put(3, QStringLiteral("--"), false);
    } else {
        // Physical value = offset + scale * raw: with offset -40 and scale 0.5, a raw 100 shows as
        // 10. A raw value outside the ranges shows "--", but the cell can still be edited.
        const QString phys = range >= 0 ? QString::number(s.PhysicalValues.at(range).Offset
                                                              + s.PhysicalValues.at(range).Scale * double(s.Value),
                                                          'g', 6)
                                        : QStringLiteral("--");
        put(3, phys, editable);
    }
    put(4, range >= 0 ? s.PhysicalValues.at(range).Unit : QStringLiteral("--"), false);
    // The logical entry comes first when the value matches both kinds.
    put(5, logical >= 0 ? QStringLiteral("logical_value [%1]").arg(logical)
           : range >= 0 ? QStringLiteral("physical_value [%1]").arg(range)
                        : QString(), false);
    building = old;
}

void FormLINSendLDF::showCoding(int row)
{
    QTableWidget *t = tableWidgetSignalValueCoding;
    t->setRowCount(0);
    if (row < 0 || row >= CurrentFrame.Signals.size())
        return;
    const LDFDecoder::LIN_SIGNAL &s = CurrentFrame.Signals.at(row);
    const QString none = QStringLiteral("--");
    // Logical values are listed before physical ranges, each kind numbered from 0 as in the coding
    // column of the signal table. Fields that do not apply to a kind show "--".
    for (int i = 0; i < s.LogicalValues.size(); ++i) {
        const int r = t->rowCount();
        t->insertRow(r);
        const QStringList texts = {QStringLiteral("logical_value [%1]").arg(i), none, none, none, none, none,
                                   QString::number(s.LogicalValues.at(i).Value, 16), s.LogicalValues.at(i).Text};
        for (int c = 0; c < texts.size(); ++c)
            t->setItem(r, c, cell(texts.at(c)));
    }
    for (int j = 0; j < s.PhysicalValues.size(); ++j) {
        const auto &p = s.PhysicalValues.at(j);
        const int r = t->rowCount();
        t->insertRow(r);
        const QStringList texts = {QStringLiteral("physical_value [%1]").arg(j), QString::number(p.Min),
                                   QString::number(p.Max), QString::number(p.Scale, 'g', 6),
                                   QString::number(p.Offset, 'g', 6), p.Unit, none, none};
        for (int c = 0; c < texts.size(); ++c)
            t->setItem(r, c, cell(texts.at(c)));
    }
}

void FormLINSendLDF::signalEdited(QTableWidgetItem *item)
{
    // The table also reports changes made by the code; without the building test, rewriting a cell
    // here would call this handler again.
    if (building || !item || item->row() >= CurrentFrame.Signals.size())
        return;
    const int r = item->row();
    LDFDecoder::LIN_SIGNAL &s = CurrentFrame.Signals[r];
    if (item->column() == 1) {
        uint64_t raw = 0;
        QString problem;
        if (!LdfSendList::parseRaw(s, item->text(), &raw, &problem)) {
            // Refused, never taken as another value: the cell shows the
            // signal's raw value again and says why.
            const QString refusal = HexField::cellRefusal(r, tableWidgetFrameSignals->horizontalHeaderItem(1)
                                                                 ? tableWidgetFrameSignals->horizontalHeaderItem(1)->text()
                                                                 : QString(),
                                                          problem);
            qCWarning(logSend).noquote() << "[LDFSend] raw value refused:" << s.Name << refusal;
            building = true;
            item->setText(QString::number(s.Value, 16).toUpper());
            building = false;
            Prompter::warning(this, tr("提示"), refusal);
            return;
        }
        s.Value = raw;
        showSignalRow(r);
        building = true;
        tableWidgetFrameSignals->item(r, 1)->setText(QString::number(raw, 16).toUpper());
        building = false;
    } else if (item->column() == 2) {
        const int index = logicalTexts(s).indexOf(item->text());
        if (index >= 0)
            logicalChosen(r, index);
        // logicalChosen has already updated the list, so the call at the end is skipped.
        return;
    } else if (item->column() == 3) {
        bool ok = false;
        const double p = item->text().toDouble(&ok);
        uint64_t raw = 0;
        int range = -1;
        double shown = p;
        if (!ok || !LdfSendList::physicalToRaw(s, p, &raw, &range, &shown))
            return;
        s.Value = raw;
        building = true;
        tableWidgetFrameSignals->item(r, 1)->setText(QString::number(raw, 16).toUpper());
        // The raw value moves in whole steps, so the value reached can differ from the one typed;
        // the cell then shows the one that will be sent.
        if (shown != p)
            item->setText(QString::number(shown, 'g', 6));
        tableWidgetFrameSignals->item(r, 4)->setText(s.PhysicalValues.at(range).Unit);
        tableWidgetFrameSignals->item(r, 5)->setText(QStringLiteral("physical_value [%1]").arg(range));
        building = false;
    } else {
        return;
    }
    updateFrameListRawValue(true);
}

void FormLINSendLDF::logicalChosen(int r, int index)
{
    if (r >= CurrentFrame.Signals.size() || index < 0)
        return;
    LDFDecoder::LIN_SIGNAL &s = CurrentFrame.Signals[r];
    if (index >= s.LogicalValues.size())
        return;
    // Cut to the signal's width: a stored FFFFFFFF in an 8-bit signal becomes FF. Size 64 is
    // handled apart, because shifting a 64-bit value by 64 is undefined.
    s.Value = s.LogicalValues.at(index).Value & (s.Size >= 64 ? ~uint64_t(0) : (uint64_t(1) << s.Size) - 1);
    // The combo is rebuilt after its own signal has returned.
    QTimer::singleShot(0, this, [this, r] {
        // Another frame with fewer signals may have been selected before the timer fires, so the
        // row is tested again.
        if (r < CurrentFrame.Signals.size())
            showSignalRow(r);
    });
    updateFrameListRawValue(true);
}

// ------------------------------------------------------------ sending

void FormLINSendLDF::updateFrameListRawValue(bool fromEdit)
{
    // With fromEdit, the edited signals are encoded into CurrentFrame and copied to the list; in
    // both cases the list then goes to a running send or a loaded slave table.
    if (!CurrentLDFDecoder)
        return;
    if (fromEdit && CurrentRow >= 0 && CurrentRow < SendFrameList.size()) {
        // The cells may be newer than CurrentFrame, so its row settings are fetched again; copying
        // it over the row would otherwise undo them.
        takeTableState();
        const Frame &row = SendFrameList.at(CurrentRow);
        CurrentFrame.Msg.Timestamp = row.Msg.Timestamp;
        CurrentFrame.SendCount = row.SendCount;
        CurrentFrame.Checked = row.Checked;
        CurrentFrame.E2E = row.E2E;
        CurrentFrame.DID = row.DID;
        // Taken from the list entry so that the edit does not put back an older counter.
        CurrentFrame.E2ECounter = row.E2ECounter;
        LDFDecoder::encodeFrameData(CurrentFrame);
        building = true;
        for (int r = 0; r < SendFrameList.size(); ++r) {
            // With the box ticked, rows with the same ID change together: if rows 1 and 4 both
            // hold ID 12, editing either one updates both. Otherwise the selected row alone
            // changes.
            const bool same = checkBoxChangeAll->isChecked() ? (SendFrameList.at(r).ID & 0x3F) == (CurrentFrame.ID & 0x3F)
                                                              : r == CurrentRow;
            if (!same)
                continue;
            // The whole frame is copied, so the delay and count cells are written below to match.
            SendFrameList[r] = CurrentFrame;
            setRowBytes(r, CurrentFrame);
            sendModel->setField(r, ColDelay, QString::number(CurrentFrame.Msg.Timestamp));
            sendModel->setField(r, ColCount, QString::number(CurrentFrame.SendCount));
        }
        building = false;
        storeList();
    }
    if (isMaster()) {
        // A running master send gets the new entries without being restarted.
        if (SendThread && SendThread->isSending())
            SendThread->syncData(LdfSendList::sendEntries(SendFrameList, CurrentDevState.LINConfig[CurrentChannel].BreakLen));
    } else if (slaveLoaded) {
        loadSlaveTable(false);
    }
}

// Gives the adapter the table built from the list or, with reset, the table that takes the
// responses out again. The adapter's own table is then read back, so that the device record shows
// what it really holds.
void FormLINSendLDF::loadSlaveTable(bool reset)
{
    const bool virtualDevice = CurrentDevState.VirtualDevice || LinSend::isVirtualHandle(CurrentDevState.DevHandle);
    QList<int> duplicates;
    const QVector<LIN_EX_MSG> table = reset ? LdfSendList::slaveResetTable()
                                            : LdfSendList::slaveTable(SendFrameList, &duplicates);
    if (!duplicates.isEmpty())
        qCWarning(logSend) << "[LDFSend] slave table: entries answering an ID twice left out:" << duplicates;
    // A virtual device has no adapter to write to, so the work ends after the duplicate check.
    if (virtualDevice)
        return;
    const int ret = LIN_EX_SlaveSetIDMode(CurrentDevState.DevHandle, uint8_t(CurrentChannel), table.constData(),
                                          uint32_t(table.size()));
    qCDebug(logAdapter) << "The slave responses were handed to the adapter, result" << ret;
    // On failure nothing is read back, and the record keeps its earlier table.
    if (ret != 0) {
        Prompter::warning(this, tr("警告"), tr("设置从机ID模式失败！"));
        return;
    }
    LIN_EX_MSG back[LdfSendList::kSlaveIds] = {};
    const int n = LIN_EX_SlaveReadIDMode(CurrentDevState.DevHandle, uint8_t(CurrentChannel), back);
    if (n > 0) {
        // Stored by ID: the mask removes the PID's parity bits, so C1 goes to entry 1. IDs not
        // reported keep their old entry.
        for (int k = 0; k < qMin(n, int(LdfSendList::kSlaveIds)); ++k)
            CurrentDevState.LINIDTable[CurrentChannel][back[k].PID & 0x3F] = back[k];
        syncDevStateList();
    }
}

void FormLINSendLDF::syncDevStateList()
{
    // Replaces the list entry with the same handle and announces the whole list; without a match
    // nothing is sent out.
    for (DEV_STATE &dev : DevStateList) {
        if (dev.DevHandle == CurrentDevState.DevHandle) {
            dev = CurrentDevState;
            emit DevStateChanged(DevStateList);
            return;
        }
    }
}

QList<LIN_SEND_MSG_INFO> FormLINSendLDF::offlineRequests()
{
    // Before the list is read, so that the requests carry the ticks and delays now in the table.
    takeTableState();
    if (CurrentChannel < 0 || CurrentChannel >= 8)
        return {};
    return LdfSendList::offlineRequests(SendFrameList, CurrentDevState.LINConfig[CurrentChannel].BreakLen);
}

void FormLINSendLDF::on_pushButtonOfflineWrite_clicked()
{
    if (!ChannelBoxRefill::channelChosen(comboBoxDevAndChannel)) {
        Prompter::warning(this, tr("警告"), tr("请先启动LIN通道！"));
        return;
    }
    if (offlineWriter)
        return; // a write is still running
    const QList<LIN_SEND_MSG_INFO> requests = offlineRequests();
    storeList();
    // The callback enables the button again whatever the result was.
    QThread *writer = LinOffline::writeToDevice(this, CurrentDevState, CurrentChannel, requests, [this](bool) {
        pushButtonOfflineWrite->setEnabled(true);
    });
    // Without a writer there is nothing to wait for, so the button stays enabled.
    if (!writer)
        return;
    offlineWriter = writer;
    pushButtonOfflineWrite->setEnabled(false);
}

// Starts or ends the work, depending on m_listActive. On a master it makes a new thread for each
// start; on a slave it loads or resets the adapter's response table.
void FormLINSendLDF::on_pushButtonListSend_clicked()
{
    if (!ChannelBoxRefill::channelChosen(comboBoxDevAndChannel)) {
        Prompter::warning(this, tr("警告"), tr("请先启动LIN通道！"));
        return;
    }
    if (!hasLDF()) {
        // The LDF is gone, so the page is emptied and its buttons are disabled.
        clearLDFData();
        checkLDFLoaded();
        return;
    }
    takeTableState();
    storeList();
    const bool idle = !m_listActive;
    if (isMaster()) {
        if (!idle) {
            // Asks the thread to stop without waiting for it; it stays in oldThreads until a later
            // start or the destructor removes it.
            if (SendThread)
                SendThread->stopSend();
            setListActive(false);
            return;
        }
        const QList<LIN_MSG_INFO> entries =
            LdfSendList::sendEntries(SendFrameList, CurrentDevState.LINConfig[CurrentChannel].BreakLen);
        qCDebug(logSend) << "LDF send list of" << SendFrameList.size() << "frames";
        // Nothing to send, so no thread is made and the button keeps its text.
        if (entries.isEmpty())
            return;
        const int times = checkBoxCycleSend->isChecked() ? -1 : spinBoxListSendTimes->value();
        // Clears out threads from earlier sends, from the end so that removals do not shift
        // entries still to be checked. One that is still finishing is kept.
        for (int i = oldThreads.size() - 1; i >= 0; --i) {
            if (!oldThreads.at(i)) {
                oldThreads.removeAt(i);
            } else if (oldThreads.at(i)->isFinished()) {
                delete oldThreads.takeAt(i).data();
            }
        }
        // The mutex belongs to this page, one for each channel, and is shared by successive
        // threads on that channel. The destructor therefore waits for the threads before the
        // members go.
        auto *t = new ThreadSendLINListData(CurrentDevState, char(CurrentChannel), CurrentDevState.LINConfig[CurrentChannel],
                                            entries, times, &SendMutex[size_t(CurrentChannel)]);
        SendThread = t;
        oldThreads << t;
        // Noted for the whole run: the box may move to another channel, while new records and the
        // "still offered" test concern this one.
        m_runHandle = CurrentDevState.DevHandle;
        m_runChannel = CurrentChannel;
        // The connections are made before startSend so that no early signal of the thread is
        // missed.
        connect(t, &QThread::finished, this, [this] { updateEntryLock(); });
        connect(t, &ThreadSendLINListData::dataSendEnd, this, &FormLINSendLDF::dataSendEnd);
        connect(t, qOverload<int, int, int, char, QList<LIN_EX_MSG>>(&ThreadSendLINListData::dataSended), this,
                &FormLINSendLDF::dataSended);
        connect(t, &ThreadSendLINListData::RetryInitDev, this, &FormLINSendLDF::on_RetryInitDev);
        connect(t, &ThreadSendLINListData::gotError, this, &FormLINSendLDF::onGotError);
        t->startSend();
        setListActive(true);
        return;
    }
    if (idle) {
        QList<int> duplicates;
        // Built here just to find repeated IDs, so that the user is told once at the start and not
        // after each later edit.
        LdfSendList::slaveTable(SendFrameList, &duplicates);
        if (!duplicates.isEmpty())
            Prompter::warning(this, tr("提示"), tr("从机通道的每个ID只能有一个响应，重复ID的帧不会被加载！"));
        // Set before setListActive, so that workRuns does not take the loaded table for a list
        // send when the entry lock is updated.
        slaveLoaded = true;
        loadSlaveTable(false);
        setListActive(true);
    } else {
        // Cleared first, so that a later edit does not load the list into the adapter again.
        slaveLoaded = false;
        loadSlaveTable(true);
        setListActive(false);
    }
}

void FormLINSendLDF::on_checkBoxCycleSend_clicked(bool checked)
{
    // Leaving the cycle mode sets one round, not the number entered before it.
    spinBoxListSendTimes->setValue(checked ? -1 : 1);
    spinBoxListSendTimes->setEnabled(!checked);
    // A running send takes the new number of rounds at once.
    if (SendThread && SendThread->isSending())
        SendThread->setSendTimes(spinBoxListSendTimes->value());
}

void FormLINSendLDF::dataSended(int, int, int DevHandle, char LINIndex, QList<LIN_EX_MSG> MsgList)
{
    emit gotNewData(DevHandle, LINIndex, MsgList);
}

void FormLINSendLDF::dataSendEnd(int, int)
{
    // A thread stopped earlier can report its end after a new one has started; it must not turn
    // the button back while the new send runs. A direct call has no sender and passes.
    if (sender() && sender() != SendThread)
        return;
    setListActive(false);
}

void FormLINSendLDF::onGotError(int err)
{
    // A missing bit rate has its own message, as the user can mend it in the settings; other
    // errors are reported as a lost connection.
    if (err == ThreadSendLINListData::ErrNoBitrate)
        Prompter::warning(this, tr("警告"), tr("LIN通道的波特率为0，不能发送数据，请先设置通道的波特率！"));
    else
        Prompter::warning(this, tr("警告"), tr("设备连接已断开，发送已停止！"));
    setListActive(false);
}

void FormLINSendLDF::stopSend()
{
    // A loaded slave table stays in the adapter; only the list send ends.
    if (SendThread)
        SendThread->stopSend();
    // With a loaded table the button stays on "stop", so that the user can still take the
    // responses out.
    if (!slaveLoaded)
        setListActive(false);
}
