#include "formlinsendldfchanged.h"

#include "appsettings.h"
#include "channelboxrefill.h"
#include "fitcontents.h"
#include "ldfchangelist.h"
#include "ldfframepane.h"
#include "linviewentry.h"
#include "hexfield.h"
#include "logfile.h"
#include "prompter.h"
#include "qcustomplot.h"
#include "sigchangeform.h"
#include "sigchangelist.h"
#include "threadsendlinchanged.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSettings>
#include <QSpinBox>
#include <QHeaderView>
#include <QSplitter>
#include <QTextCodec>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

using ChgFrame = LDFDecoder::LIN_CHG_FRAME;
using ChgSignal = LDFDecoder::LIN_CHG_SIGNAL;

namespace {

const char *const kListFile = "LINSendList.ini";
constexpr int kPreviewPoints = 1000;

QString physText(double v)
{
    return QString::number(v, 'g', 6);
}

QString rawText(uint64_t v)
{
    return QString::number(qulonglong(v), 16).toUpper();
}

QString dataText(const ChgFrame &f, bool write)
{
    QStringList bytes;
    for (int i = 0; i < f.Length && i < 8; ++i)
        bytes << (write ? QStringLiteral("%1").arg(f.Msg.Data[i], 2, 16, QLatin1Char('0')).toUpper()
                        : QStringLiteral("XX"));
    return bytes.join(QLatin1Char(' '));
}

int signalIndex(const ChgFrame &f, const QString &name)
{
    for (int i = 0; i < f.ChgSignals.size(); ++i)
        if (f.ChgSignals.at(i).Name == name)
            return i;
    return -1;
}

} // namespace

FormLINSendLDFChanged::FormLINSendLDFChanged(QList<DEV_STATE> list, QWidget *parent)
    : LinSendPage(parent), DevStateList(std::move(list)), ListFile(openSettings(QString::fromLatin1(kListFile)))
{
    ListFile->setIniCodec(QTextCodec::codecForName("UTF-8"));
    ChangeTypeList = SigChangeList::changeTypeNames();
    buildUi();
    // The plot's one graph exists before the first channel switch clears it.
    initWaveChart();
    updateDevChannelCombo(DevStateList);
    QTimer::singleShot(10, this, &FormLINSendLDFChanged::showTheTitle);
    setLayoutHidden(horizontalLayoutFormula, true);
}

FormLINSendLDFChanged::~FormLINSendLDFChanged()
{
    saveSendList();
    retireThread(SendThread, retiredThreads, this);
    SendThread = nullptr;
    // Each thread's destructor stops its run and waits for it.
    deleteRetired(retiredThreads);
}

void FormLINSendLDFChanged::closePage()
{
    saveSendList();
}

// ------------------------------------------------------------------ widgets

void FormLINSendLDFChanged::buildUi()
{
    setWindowTitle(QStringLiteral("Form"));
    resize(1384, 740);
    auto *top = new QVBoxLayout(this);
    comboBoxDevAndChannel = addChannelRow(this, top);

    splitterMain = new QSplitter(Qt::Horizontal, this);
    splitterMain->setObjectName(QStringLiteral("splitterMain"));
    framePane = new LdfFramePane(splitterMain);
    auto *right = new QWidget(splitterMain);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(1);
    auto tool = [&](const char *name, const char *icon, const QString &tip) {
        auto *b = new QToolButton(right);
        b->setObjectName(QLatin1String(name));
        b->setIcon(QIcon(QLatin1String(icon)));
        b->setText(QStringLiteral("..."));
        b->setToolTip(tip);
        buttons->addWidget(b);
        return b;
    };
    pushButtonListDelete = tool("pushButtonListDelete", ":/image/delete2.png", tr("删除选择行"));
    pushButtonListClear = tool("pushButtonListClear", ":/image/clear2.png", tr("清空列表"));
    buttons->addStretch();
    buttons->addWidget(new QLabel(tr("发送次数："), right));
    spinBoxListSendTimes = new QSpinBox(right);
    spinBoxListSendTimes->setObjectName(QStringLiteral("spinBoxListSendTimes"));
    spinBoxListSendTimes->setRange(-1, 1000000);
    spinBoxListSendTimes->setValue(1);
    buttons->addWidget(spinBoxListSendTimes);
    checkBoxCycleSend = new QCheckBox(tr("循环发送"), right);
    checkBoxCycleSend->setObjectName(QStringLiteral("checkBoxCycleSend"));
    buttons->addWidget(checkBoxCycleSend);
    pushButtonListSend = new QPushButton(tr("列表发送"), right);
    pushButtonListSend->setObjectName(QStringLiteral("pushButtonListSend"));
    buttons->addWidget(pushButtonListSend);
    rightLayout->addLayout(buttons);

    auto *splitter = new QSplitter(Qt::Vertical, right);
    splitter->setObjectName(QStringLiteral("splitter"));
    treeWidgetMsgSendList = new QTreeWidget(splitter);
    treeWidgetMsgSendList->setObjectName(QStringLiteral("treeWidgetMsgSendList"));
    cellEditor = SigChangeList::CellEditor(treeWidgetMsgSendList);
    // Titles on two lines: the eight columns side by side in the pane
    // beside the frame tree.
    SigChangeList::setupListTree(treeWidgetMsgSendList,
                                 FitContents::twoLineTitles({tr("消息名称"), tr("信号名称"), tr("实际值"),
                                                             tr("原始值(Hex)"), tr("变化方式"), tr("变化公式"),
                                                             tr("校验模式"), tr("间隔(ms)")}));

    auto *lower = new QWidget(splitter);
    auto *lowerLayout = new QHBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    auto *groupBox = new QGroupBox(tr("变化波形"), lower);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    auto *waveLayout = new QVBoxLayout(groupBox);
    waveLayout->setContentsMargins(0, 0, 0, 0);
    widgetWave = new QCustomPlot(groupBox);
    widgetWave->setObjectName(QStringLiteral("widgetWave"));
    widgetWave->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    waveLayout->addWidget(widgetWave);
    lowerLayout->addWidget(groupBox, 3);
    auto *groupBox2 = new QGroupBox(tr("信号值变化"), lower);
    groupBox2->setObjectName(QStringLiteral("groupBox_2"));
    auto *changeLayout = new QVBoxLayout(groupBox2);
    auto *typeRow = new QHBoxLayout;
    typeRow->addWidget(new QLabel(tr("变化方式："), groupBox2));
    comboBoxValueChangeType = new QComboBox(groupBox2);
    comboBoxValueChangeType->setObjectName(QStringLiteral("comboBoxValueChangeType"));
    comboBoxValueChangeType->addItems(ChangeTypeList);
    comboBoxValueChangeType->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    comboBoxValueChangeType->setEnabled(false);
    typeRow->addWidget(comboBoxValueChangeType);
    changeLayout->addLayout(typeRow);
    horizontalLayoutFormula = new QHBoxLayout;
    horizontalLayoutFormula->addWidget(new QLabel(tr("变化公式："), groupBox2));
    lineEditChangeFormula = new QLineEdit(groupBox2);
    lineEditChangeFormula->setObjectName(QStringLiteral("lineEditChangeFormula"));
    lineEditChangeFormula->setReadOnly(true);
    horizontalLayoutFormula->addWidget(lineEditChangeFormula);
    changeLayout->addLayout(horizontalLayoutFormula);
    verticalLayoutChangeParameter = new QVBoxLayout;
    changeLayout->addLayout(verticalLayoutChangeParameter);
    changeLayout->addStretch();
    lowerLayout->addWidget(groupBox2, 2);
    splitter->addWidget(treeWidgetMsgSendList);
    splitter->addWidget(lower);
    splitter->setSizes({553, 228});
    rightLayout->addWidget(splitter);
    // The frame tree keeps what its names need (it is never narrower); a
    // wider window widens the list's columns.
    splitterMain->setStretchFactor(0, 0);
    splitterMain->setStretchFactor(1, 1);
    splitterMain->setSizes({250, 1290});
    top->addWidget(splitterMain);

    connect(comboBoxDevAndChannel, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &FormLINSendLDFChanged::on_comboBoxDevAndChannel_currentIndexChanged);
    connect(framePane, &LdfFramePane::addRequested, this, &FormLINSendLDFChanged::addTreeItem);
    // From their least, the columns widen to their titles and what the
    // rows show: frame and signal names and the formulas whole, the change
    // types and checksum modes in every word they can take, a frame's eight
    // bytes; so that they show side by side.
    QHeaderView *listHeader = treeWidgetMsgSendList->header();
    for (int c = 0; c + 1 < ColumnCount; ++c)
        listHeader->resizeSection(c, listHeader->minimumSectionSize());
    FitContents::fitColumnToItems(treeWidgetMsgSendList, ColName);
    FitContents::fitColumnToItems(treeWidgetMsgSendList, ColSignal);
    FitContents::fitColumnToItems(treeWidgetMsgSendList, ColReal);
    FitContents::fitColumnTexts(treeWidgetMsgSendList, ColRaw, {QStringLiteral("00 00 00 00 00 00 00 00")});
    FitContents::fitColumnTexts(treeWidgetMsgSendList, ColType, ChangeTypeList);
    FitContents::fitColumnToItems(treeWidgetMsgSendList, ColFormula);
    FitContents::fitColumnTexts(treeWidgetMsgSendList, ColCheck, {tr("增强校验"), tr("标准校验")});
    FitContents::fitColumnToItems(treeWidgetMsgSendList, ColInterval);
    connect(pushButtonListDelete, &QToolButton::clicked, this, &FormLINSendLDFChanged::on_pushButtonListDelete_clicked);
    connect(pushButtonListClear, &QToolButton::clicked, this, &FormLINSendLDFChanged::on_pushButtonListClear_clicked);
    connect(checkBoxCycleSend, &QCheckBox::clicked, this, &FormLINSendLDFChanged::on_checkBoxCycleSend_clicked);
    connect(pushButtonListSend, &QPushButton::clicked, this, &FormLINSendLDFChanged::on_pushButtonListSend_clicked);
    connect(treeWidgetMsgSendList, &QTreeWidget::itemClicked, this,
            &FormLINSendLDFChanged::on_treeWidgetMsgSendList_itemClicked);
    connect(treeWidgetMsgSendList, &QTreeWidget::itemDoubleClicked, this,
            &FormLINSendLDFChanged::on_treeWidgetMsgSendList_itemDoubleClicked);
    connect(treeWidgetMsgSendList, &QTreeWidget::itemSelectionChanged, this,
            &FormLINSendLDFChanged::on_treeWidgetMsgSendList_itemSelectionChanged);
    connect(comboBoxValueChangeType, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &FormLINSendLDFChanged::on_comboBoxValueChangeType_currentIndexChanged);
}

QTreeView *FormLINSendLDFChanged::frameTree() const
{
    return framePane->tree();
}


// ------------------------------------------------------------ device channel

void FormLINSendLDFChanged::updateDevChannelCombo(const QList<DEV_STATE> &list)
{
    // Only master channels: the page sends headers and data itself.
    const ChannelEntries entries = linChannelEntries(list, true);
    // A send whose channel is no longer offered (stopped elsewhere) ends,
    // and the page shows it.
    if (workRuns()) {
        if (!ViewEntry::offers(entries, m_runHandle, m_runChannel)) {
            qCWarning(logSend) << "LDF signal send ended: channel" << m_runChannel + 1 << "is no longer offered";
            stopSend();
        }
    }
    // Another channel (or none) reaches the box's handler, which builds the
    // page for it.
    const ChannelBoxRefill::Outcome outcome = ChannelBoxRefill::refill(comboBoxDevAndChannel, entries);
    if (comboBoxDevAndChannel->currentIndex() < 0) {
        showTheTitle();
    } else if (outcome == ChannelBoxRefill::Outcome::Kept) {
        // The same channel: its device's new record (a running send takes
        // it too); the page is built again only for another LDF (replaced
        // or dropped behind it), and not while it sends.
        showTheTitle();
        if (!workRuns() && CurrentChannel >= 0 && CurrentChannel < LIN_PORT_CHANNELS
            && !LDFDecoder::sameLdf(CurrentLDFDecoder.data(), CurrentDevState.pLDFDecoder[CurrentChannel].data()))
            on_comboBoxDevAndChannel_currentIndexChanged(comboBoxDevAndChannel->currentIndex());
    }
    updateEntryLock();
}

void FormLINSendLDFChanged::showTheTitle()
{
    const QString text = comboBoxDevAndChannel->currentText();
    emit devChChanged(QString(text).replace(QLatin1String("&"), QLatin1String("&&")));
    if (!ChannelBoxRefill::channelChosen(comboBoxDevAndChannel))
        return;
    quint8 channel = 0;
    selectLINEntry(DevStateList, comboBoxDevAndChannel, &CurrentDevState, &channel);
    CurrentChannel = channel < 8 ? channel : 0;
    // A running send stays on its channel; it only takes the new record of
    // its own device.
    if (SendThread && CurrentDevState.DevHandle == m_runHandle && CurrentChannel == m_runChannel)
        SendThread->setDevChannel(CurrentDevState, char(CurrentChannel));
}

void FormLINSendLDFChanged::on_DevStateChanged(QList<DEV_STATE> list)
{
    DevStateList = list;
    updateDevChannelCombo(DevStateList);
}

void FormLINSendLDFChanged::on_RetryInitDev(int DevHandle)
{
    DEV_STATE dev;
    if (deviceOfHandle(DevStateList, DevHandle, &dev))
        emit RetryInitDev(dev);
}

void FormLINSendLDFChanged::setDevChannelIndex(int index)
{
    DevChannelIndex = index;
    if (index != comboBoxDevAndChannel->currentIndex() && index < comboBoxDevAndChannel->count())
        comboBoxDevAndChannel->setCurrentIndex(index);
}

void FormLINSendLDFChanged::on_comboBoxDevAndChannel_currentIndexChanged(int)
{
    if (!ChannelBoxRefill::channelChosen(comboBoxDevAndChannel))
        return;
    saveSendList();
    ListLoading = true;
    showTheTitle();
    clearPage();
    CurrentLDFDecoder = CurrentDevState.pLDFDecoder[CurrentChannel];
    if (CurrentLDFDecoder)
        loadFrameTree();
    ListLoading = false;
    loadSendList();
}

bool FormLINSendLDFChanged::isMaster() const
{
    return CurrentDevState.LINConfig[CurrentChannel].MasterMode != 0;
}

LdfSendList::Context FormLINSendLDFChanged::context() const
{
    return LdfSendList::Context{CurrentLDFDecoder.data(), isMaster(), CurrentDevState.LINConfig[CurrentChannel].BreakLen};
}

// ------------------------------------------------------------ frame tree

void FormLINSendLDFChanged::loadFrameTree()
{
    if (CurrentLDFDecoder)
        framePane->load(*CurrentLDFDecoder);
}

bool FormLINSendLDFChanged::isWriteFrame(const LDFDecoder::LIN_FRAME &frame)
{
    return LdfSendList::sendsData(frame.Msg.MsgType);
}

void FormLINSendLDFChanged::addTreeItem(const QModelIndex &index)
{
    if (!ChannelBoxRefill::channelChosen(comboBoxDevAndChannel) || !CurrentLDFDecoder)
        return;
    for (const LDFDecoder::LIN_FRAME &f : LdfFramePane::framesOf(context(), index, 10)) {
        qCDebug(logSend) << "Adding frame" << f.Name << "to the change list";
        ChgFrame entry(f);
        for (ChgSignal &s : entry.ChgSignals)
            s.realValue = LDFDecoder::rawToPhysical(s);
        addFrameToSendList(entry);
    }
}

// ------------------------------------------------------------ send list

void FormLINSendLDFChanged::addFrameToSendList(const LDFDecoder::LIN_CHG_FRAME &frame)
{
    if (!isMaster()) {
        for (const ChgFrame &f : qAsConst(SendFrameList))
            if (f.ID == frame.ID)
                return;
    }
    const bool write = isWriteFrame(frame);
    auto *top = new QTreeWidgetItem;
    top->setText(ColName, frame.Name);
    top->setText(ColRaw, dataText(frame, write));
    top->setText(ColCheck, frame.Msg.CheckType ? tr("增强校验") : tr("标准校验"));
    top->setText(ColInterval, QString::number(frame.Msg.Timestamp));
    for (const ChgSignal &s : frame.ChgSignals) {
        auto *child = new QTreeWidgetItem(top);
        child->setText(ColSignal, s.Name);
        child->setText(ColReal, write ? physText(LDFDecoder::rawToPhysical(s)) : QStringLiteral("X"));
        child->setText(ColRaw, write ? rawText(s.Value) : QStringLiteral("X"));
        child->setText(ColType, ChangeTypeList.value(s.ChangeType));
    }
    treeWidgetMsgSendList->addTopLevelItem(top);
    treeWidgetMsgSendList->expandAll();
    SendFrameList.append(frame);
    if (SendThread)
        SendThread->syncData(snapshotList());
    saveSendList();
}

void FormLINSendLDFChanged::refreshRows(int index)
{
    QTreeWidgetItem *top = treeWidgetMsgSendList->topLevelItem(index);
    if (!top || index < 0 || index >= SendFrameList.size())
        return;
    const ChgFrame &f = SendFrameList.at(index);
    top->setText(ColRaw, dataText(f, true));
    for (int j = 0; j < f.ChgSignals.size() && j < top->childCount(); ++j) {
        top->child(j)->setText(ColReal, physText(f.ChgSignals.at(j).realValue));
        top->child(j)->setText(ColRaw, rawText(f.ChgSignals.at(j).Value));
    }
}

void FormLINSendLDFChanged::clearChangePanel()
{
    SigChangeList::clearArea(verticalLayoutChangeParameter, this);
    {
        const QSignalBlocker block(comboBoxValueChangeType);
        comboBoxValueChangeType->setCurrentIndex(0);
    }
    comboBoxValueChangeType->setEnabled(false);
    lineEditChangeFormula->clear();
    showWave(0, CurrentSignal);
}

void FormLINSendLDFChanged::on_treeWidgetMsgSendList_itemClicked(QTreeWidgetItem *item, int column)
{
    Q_UNUSED(column)
    CurrentItem = item;
    const int row = SigChangeList::entryRow(treeWidgetMsgSendList, item);
    const bool signalRow = item && item->parent();
    // A frame row selects its entry; a signal row only when its values are
    // this side's (else delete has nothing selected).
    currentMsgIndex = signalRow ? -1 : row;
    if (signalRow && row >= 0 && row < SendFrameList.size()) {
        qCDebug(logSend) << "Signal" << item->text(ColSignal) << "of frame" << item->parent()->text(ColName)
                         << "chosen, row" << row;
        CurrentFrame = SendFrameList.at(row);
        const int j = signalIndex(CurrentFrame, item->text(ColSignal));
        if (isWriteFrame(CurrentFrame) && j >= 0) {
            currentMsgIndex = row;
            CurrentSignal = CurrentFrame.ChgSignals.at(j);
            comboBoxValueChangeType->setEnabled(true);
            {
                // The type box only shows the signal's type here.
                const QSignalBlocker block(comboBoxValueChangeType);
                comboBoxValueChangeType->setCurrentIndex(qBound(0, int(CurrentSignal.ChangeType), 7));
            }
            SigChangeList::showInArea(verticalLayoutChangeParameter, this, CurrentSignal.ChangeType,
                                      CurrentSignal.ChangeForm);
            setLayoutHidden(horizontalLayoutFormula, CurrentSignal.ChangeType == 0);
            lineEditChangeFormula->setText(
                SigChangeList::describe(CurrentSignal.ChangeType, CurrentSignal.ChangeForm, false));
            showWave(CurrentSignal.ChangeType, CurrentSignal);
            return;
        }
    }
    clearChangePanel();
}

// -------------------------------------------------------------- cell edits

void FormLINSendLDFChanged::on_treeWidgetMsgSendList_itemDoubleClicked(QTreeWidgetItem *item, int column)
{
    // Only the cells of frames this side sends take values.
    cellEditor.openEditable(item, column, ColInterval, ColReal, ColRaw, [this](int i) {
        return i >= 0 && i < SendFrameList.size() && isWriteFrame(SendFrameList.at(i));
    });
}

void FormLINSendLDFChanged::on_treeWidgetMsgSendList_itemSelectionChanged()
{
    closeEditor();
}

void FormLINSendLDFChanged::closeEditor()
{
    const SigChangeList::CellEditor::Cell cell = cellEditor.close();
    if (!cell.item || cell.entry < 0 || cell.entry >= SendFrameList.size())
        return;
    ChgFrame entry = SendFrameList.at(cell.entry);
    // A typed value the entry cannot hold is refused with its place: the
    // cell shows what the entry keeps, nothing is stored or sent changed.
    QString problem;
    if (cell.signal < 0) {
        qCDebug(logSend) << "Frame delay edited:" << cell.text;
        const NumberField::Integer v = NumberField::parseInteger(cell.text, 0, 0xFFFFFFFFll);
        if (v.ok())
            entry.Msg.Timestamp = uint32_t(v.value);
        else
            problem = NumberField::problem(v, cell.text);
        cell.item->setText(ColInterval, QString::number(entry.Msg.Timestamp));
    } else if (cell.signal < entry.ChgSignals.size()) {
        ChgSignal &s = entry.ChgSignals[cell.signal];
        if (cell.column == ColReal) {
            const double lo = std::min(s.MinValue, s.MaxValue);
            const double hi = std::max(s.MinValue, s.MaxValue);
            const NumberField::Real x = NumberField::parseReal(cell.text, lo, hi);
            if (x.ok()) {
                s.realValue = x.value;
                LDFDecoder::physicalToRaw(s, x.value);
                qCDebug(logSend) << "Signal value changed to" << s.realValue;
            } else {
                problem = NumberField::problem(x, cell.text);
            }
        } else {
            // 0 to the largest value the signal's bits hold.
            const HexField::Number raw = HexField::parseNumberUpTo(cell.text, LdfChangeList::widthMask(s.Size));
            if (raw.ok()) {
                s.Value = raw.value;
                s.realValue = LDFDecoder::rawToPhysical(s);
            } else {
                problem = HexField::problem(raw);
            }
        }
        cell.item->setText(ColReal, physText(s.realValue));
        cell.item->setText(ColRaw, rawText(s.Value));
        LDFDecoder::encodeChgFrameData(entry);
        cell.item->parent()->setText(ColRaw, dataText(entry, true));
        if (cell.entry == currentMsgIndex && s.Name == CurrentSignal.Name)
            CurrentSignal = s;
    }
    if (!problem.isEmpty()) {
        const QTreeWidgetItem *title = treeWidgetMsgSendList->headerItem();
        const QString what = cell.signal < 0 ? entry.Name : entry.ChgSignals.at(cell.signal).Name;
        note(tr("未采用：%1“%2”：%3").arg(what, title ? title->text(cell.column) : QString(), problem));
        return;
    }
    SendFrameList[cell.entry] = entry;
    syncSendThread();
    saveSendList();
}

void FormLINSendLDFChanged::note(const QString &text)
{
    qCWarning(logSend).noquote() << "[LDFChangeSend]" << text;
    Prompter::warning(this, tr("提示"), text);
}

// ------------------------------------------------------- delete and clear

void FormLINSendLDFChanged::dropForm(QObject *form)
{
    if (form && static_cast<QObject *>(SigChangeList::shownForm(verticalLayoutChangeParameter)) == form)
        SigChangeList::clearArea(verticalLayoutChangeParameter, this);
    SigChangeList::dropUnusedForm(
        form, SendFrameList, [](const ChgFrame &f) { return f.ChgSignals; },
        [](const ChgSignal &sig) { return sig.ChangeForm.data(); });
}

void FormLINSendLDFChanged::on_pushButtonListDelete_clicked()
{
    if (!SigChangeList::confirmDelete(this, currentMsgIndex))
        return;
    if (currentMsgIndex < SendFrameList.size()) {
        const ChgFrame removed = SendFrameList.takeAt(currentMsgIndex);
        if (SendThread)
            SendThread->syncData(snapshotList());
        for (const ChgSignal &s : removed.ChgSignals)
            dropForm(s.ChangeForm);
        if (CurrentItem)
            delete (CurrentItem->parent() ? CurrentItem->parent() : CurrentItem);
        CurrentItem = nullptr;
        cellEditor.forget();
        currentMsgIndex = -1;
        clearChangePanel();
    }
    saveSendList();
}

void FormLINSendLDFChanged::clearPage()
{
    const QList<ChgFrame> old = SendFrameList;
    SendFrameList.clear();
    if (SendThread)
        SendThread->stopSend();
    treeWidgetMsgSendList->clear();
    for (const ChgFrame &f : old)
        for (const ChgSignal &s : f.ChgSignals)
            dropForm(s.ChangeForm);
    cellEditor.forget();
    CurrentItem = nullptr;
    currentMsgIndex = -1;
    CurrentSignal = ChgSignal();
    clearChangePanel();
}

void FormLINSendLDFChanged::on_pushButtonListClear_clicked()
{
    if (!SigChangeList::confirmClear(this))
        return;
    clearPage();
    saveSendList();
}

// ---------------------------------------------------------- change types

SigChangeForm *FormLINSendLDFChanged::createChangeForm(int changeType, const LDFDecoder::LIN_CHG_SIGNAL &signal)
{
    return SigChangeList::restoreForm(changeType, signal.MinValue, signal.MaxValue, {}, this,
                                      &FormLINSendLDFChanged::on_ParameterValueChanged);
}

SigChangeForm *FormLINSendLDFChanged::shownForm() const
{
    return SigChangeList::shownForm(verticalLayoutChangeParameter);
}

void FormLINSendLDFChanged::setLayoutHidden(QLayout *layout, bool hide)
{
    for (int i = 0; i < layout->count(); ++i)
        if (QWidget *w = layout->itemAt(i)->widget())
            w->setHidden(hide);
}

void FormLINSendLDFChanged::on_comboBoxValueChangeType_currentIndexChanged(int index)
{
    SigChangeList::clearArea(verticalLayoutChangeParameter, this);
    setLayoutHidden(horizontalLayoutFormula, true);
    const bool valid = CurrentItem && CurrentItem->parent()
                       && treeWidgetMsgSendList->indexOfTopLevelItem(CurrentItem->parent()) == currentMsgIndex
                       && currentMsgIndex >= 0 && currentMsgIndex < SendFrameList.size();
    const int code = index; // the entries are the change types in code order
    if (code > 0) {
        setLayoutHidden(horizontalLayoutFormula, false);
        if (valid) {
            ChgFrame entry = SendFrameList.at(currentMsgIndex);
            const int j = signalIndex(entry, CurrentSignal.Name);
            if (j >= 0) {
                ChgSignal s = entry.ChgSignals.at(j);
                QObject *old = nullptr;
                if (s.ChangeType != code || !s.ChangeForm) {
                    old = s.ChangeForm;
                    s.ChangeForm = createChangeForm(code, s);
                    s.ChangeType = code;
                    // The change starts at the signal's lower limit.
                    s.realValue = s.MinValue;
                    LDFDecoder::physicalToRaw(s, s.realValue);
                    CurrentItem->setText(ColReal, physText(s.realValue));
                    CurrentItem->setText(ColRaw, rawText(s.Value));
                }
                SigChangeList::showInArea(verticalLayoutChangeParameter, this, code, s.ChangeForm);
                lineEditChangeFormula->setText(SigChangeList::describe(code, s.ChangeForm, false));
                CurrentItem->setText(ColFormula, SigChangeList::describe(code, s.ChangeForm, true));
                showWave(s.ChangeType, s);
                CurrentSignal = s;
                entry.ChgSignals[j] = s;
                LDFDecoder::encodeChgFrameData(entry);
                CurrentItem->parent()->setText(ColRaw, dataText(entry, true));
                SendFrameList[currentMsgIndex] = entry;
                dropForm(old);
            }
        }
    } else {
        lineEditChangeFormula->clear();
        if (valid) {
            ChgFrame entry = SendFrameList.at(currentMsgIndex);
            const int j = signalIndex(entry, CurrentSignal.Name);
            if (j >= 0) {
                QObject *old = entry.ChgSignals[j].ChangeForm;
                entry.ChgSignals[j].ChangeType = 0;
                entry.ChgSignals[j].ChangeForm = nullptr;
                CurrentSignal = entry.ChgSignals.at(j);
                SendFrameList[currentMsgIndex] = entry;
                CurrentItem->setText(ColFormula, QString());
                dropForm(old);
            }
        }
        showWave(0, CurrentSignal);
    }
    if (CurrentItem && CurrentItem->parent())
        CurrentItem->setText(ColType, comboBoxValueChangeType->itemText(index));
    syncSendThread();
    saveSendList();
}

void FormLINSendLDFChanged::on_ParameterValueChanged()
{
    if (ListLoading)
        return;
    const int code = comboBoxValueChangeType->currentIndex();
    if (code <= 0 || !CurrentItem) {
        showWave(0, CurrentSignal);
    } else if (CurrentItem->parent() && CurrentSignal.ChangeForm) {
        auto *form = qobject_cast<SigChangeForm *>(CurrentSignal.ChangeForm);
        CurrentItem->setText(ColFormula, SigChangeList::describe(code, form, true));
        // Every parameter edit restarts the change at the lower limit.
        CurrentSignal.realValue = form ? form->minValue : 0.0;
        LDFDecoder::physicalToRaw(CurrentSignal, CurrentSignal.realValue);
        CurrentSignal.ChangeIndex = 0;
        CurrentSignal.ChangeStepped = false;
        showWave(CurrentSignal.ChangeType, CurrentSignal);
        CurrentItem->setText(ColReal, physText(CurrentSignal.realValue));
        CurrentItem->setText(ColRaw, rawText(CurrentSignal.Value));
    }
    storeCurrentSignal();
    if (CurrentItem && CurrentItem->parent() && currentMsgIndex >= 0 && currentMsgIndex < SendFrameList.size())
        CurrentItem->parent()->setText(ColRaw, dataText(SendFrameList.at(currentMsgIndex), true));
    syncSendThread();
    saveSendList();
}

void FormLINSendLDFChanged::storeCurrentSignal()
{
    if (currentMsgIndex < 0 || currentMsgIndex >= SendFrameList.size())
        return;
    ChgFrame entry = SendFrameList.at(currentMsgIndex);
    const int j = signalIndex(entry, CurrentSignal.Name);
    if (j >= 0) {
        entry.ChgSignals[j] = CurrentSignal;
        LDFDecoder::encodeChgFrameData(entry);
        CurrentFrame = entry;
    }
    SendFrameList[currentMsgIndex] = entry;
}

void FormLINSendLDFChanged::setSignalChange(int msgIndex, int sigIndex, int changeType, const QStringList &params)
{
    const bool inList = msgIndex >= 0 && msgIndex < SendFrameList.size() && sigIndex >= 0
                        && sigIndex < SendFrameList.at(msgIndex).ChgSignals.size();
    if (!inList)
        return;
    ChgFrame &entry = SendFrameList[msgIndex];
    ChgSignal &s = entry.ChgSignals[sigIndex];
    s.ChangeType = changeType;
    s.ChangeForm = SigChangeList::restoreForm(changeType, s.MinValue, s.MaxValue, params, this,
                                              &FormLINSendLDFChanged::on_ParameterValueChanged);
    if (s.ChangeForm)
        s.realValue = LDFDecoder::rawToPhysical(s);
    LDFDecoder::encodeChgFrameData(entry);
    QTreeWidgetItem *row = treeWidgetMsgSendList->topLevelItem(msgIndex);
    QTreeWidgetItem *sigRow = row && sigIndex < row->childCount() ? row->child(sigIndex) : nullptr;
    if (sigRow) {
        sigRow->setText(ColType, ChangeTypeList.value(changeType));
        sigRow->setText(ColFormula, SigChangeList::describe(changeType, s.ChangeForm, true));
    }
}

// -------------------------------------------------------------- preview

void FormLINSendLDFChanged::initWaveChart()
{
    widgetWave->addGraph();
    widgetWave->graph(0)->setPen(QPen(QColor(255, 146, 0), 3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    widgetWave->legend->setVisible(false);
    widgetWave->replot(QCustomPlot::rpQueuedReplot);
}

void FormLINSendLDFChanged::showWave(int changeType, const LDFDecoder::LIN_CHG_SIGNAL &signal)
{
    const auto *form = qobject_cast<const SigChangeForm *>(signal.ChangeForm);
    if (widgetWave->graphCount() == 0 || !form || changeType == 0) {
        if (widgetWave->graphCount() > 0)
            widgetWave->removeGraph(0);
        widgetWave->addGraph();
        widgetWave->graph(0)->setPen(QPen(QColor(16, 255, 16), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        widgetWave->replot();
        return;
    }
    SigGen::Params p = form->parameters();
    p.type = changeType;
    QRandomGenerator random(quint32(QRandomGenerator::global()->generate()));
    const QVector<double> values = SigGen::preview(p, signal.realValue, kPreviewPoints, random);
    QVector<double> keys(values.size());
    for (int i = 0; i < keys.size(); ++i)
        keys[i] = i;
    widgetWave->graph(0)->setData(keys, values, true);
    const double lo = changeType == SigGen::UserData ? 0.0 : p.minValue;
    const double hi = changeType == SigGen::UserData ? 0.0 : p.maxValue;
    widgetWave->xAxis->setRange(0, values.size());
    widgetWave->yAxis->setRange(lo - 10, hi + 10);
    widgetWave->replot();
}

QVector<double> FormLINSendLDFChanged::previewValues() const
{
    QVector<double> out;
    if (widgetWave->graphCount() == 0)
        return out;
    for (auto it = widgetWave->graph(0)->data()->constBegin(); it != widgetWave->graph(0)->data()->constEnd(); ++it)
        out << it->value;
    return out;
}

// ------------------------------------------------------------ stored list

QString FormLINSendLDFChanged::sendListGroupName() const
{
    QString path;
    if (CurrentLDFDecoder)
        path = CurrentLDFDecoder->LdfFilePath.isEmpty() && CurrentChannel >= 0 && CurrentChannel < 8
                   ? CurrentDevState.LDFFileName[CurrentChannel]
                   : CurrentLDFDecoder->LdfFilePath;
    return SigChangeList::sendListKey(uint32_t(CurrentDevState.DevHandle), CurrentChannel, path);
}

void FormLINSendLDFChanged::saveSendList()
{
    if (ListLoading || !CurrentLDFDecoder)
        return;
    LdfChangeList::write(*ListFile, sendListGroupName(), SendFrameList, [](const ChgSignal &s) {
        const auto *form = qobject_cast<const SigChangeForm *>(s.ChangeForm);
        return form ? form->saveParams() : QStringList();
    });
    ListFile->sync();
    if (ListFile->status() != QSettings::NoError)
        qCWarning(logData).noquote() << "LINSendList.ini could not be written:" << ListFile->fileName();
}

void FormLINSendLDFChanged::loadSendList()
{
    if (!CurrentLDFDecoder)
        return;
    ListFile->sync();
    QStringList missing;
    const QList<LdfChangeList::Restored> restored =
        LdfChangeList::read(*ListFile, sendListGroupName(), context(), &missing);
    if (restored.isEmpty() && missing.isEmpty())
        return;
    ListLoading = true;
    QStringList changed;
    for (const LdfChangeList::Restored &r : restored) {
        const int before = SendFrameList.size();
        addFrameToSendList(r.entry);
        if (SendFrameList.size() == before)
            continue; // a slave answers each ID once
        const int idx = SendFrameList.size() - 1;
        if (r.signalsChanged)
            changed << r.entry.Name;
        for (int p = 0; p < r.stored.size() && p < r.entry.ChgSignals.size(); ++p)
            if (r.stored.at(p).changeType > 0 && r.stored.at(p).changeType <= SigGen::UserData)
                setSignalChange(idx, p, r.stored.at(p).changeType, r.stored.at(p).params);
        refreshRows(idx);
    }
    ListLoading = false;
    syncSendThread();
    if (!missing.isEmpty() || !changed.isEmpty()) {
        QStringList lines;
        if (!missing.isEmpty())
            lines << tr("LDF文件中已没有这些帧，已从发送列表中去掉：%1").arg(missing.join(QStringLiteral(", ")));
        if (!changed.isEmpty())
            lines << tr("这些帧的信号在LDF文件中已改变，信号值按位置恢复，请检查：%1")
                         .arg(changed.join(QStringLiteral(", ")));
        const QString text = lines.join(QLatin1Char('\n'));
        qCWarning(logSend).noquote() << "[LDFChangeSend]" << text;
        QTimer::singleShot(0, this, [this, text] { Prompter::warning(this, tr("提示"), text); });
    }
}

// --------------------------------------------------------------- sending

QList<LDFDecoder::LIN_CHG_FRAME> FormLINSendLDFChanged::snapshotList() const
{
    QList<ChgFrame> out = SendFrameList;
    for (ChgFrame &f : out) {
        for (ChgSignal &s : f.ChgSignals) {
            if (const auto *form = qobject_cast<const SigChangeForm *>(s.ChangeForm)) {
                s.ChangeParams = form->parameters();
                s.ChangeParams.type = s.ChangeType;
            } else {
                s.ChangeType = 0; // a type without its form changes nothing
            }
            // The thread never sees a widget.
            s.ChangeForm = nullptr;
        }
    }
    return out;
}

void FormLINSendLDFChanged::syncSendThread()
{
    if (SendThread && m_sending)
        SendThread->syncData(snapshotList());
}

void FormLINSendLDFChanged::on_pushButtonListSend_clicked()
{
    if (!ChannelBoxRefill::channelChosen(comboBoxDevAndChannel)) {
        Prompter::warning(this, tr("警告"), tr("请先启动设备或将对应通道配置为主机模式！"));
        return;
    }
    if (m_sending) {
        if (SendThread)
            SendThread->stopSend();
        setSending(false);
        return;
    }
    if (!CurrentLDFDecoder || !CurrentLDFDecoder->valid || CurrentLDFDecoder->AllFrames.isEmpty()
        || CurrentDevState.pLDFDecoder[CurrentChannel] != CurrentLDFDecoder) {
        Prompter::warning(this, tr("警告"),
                          tr("当前通道没有可用的LDF协议文件（文件为空或已更换），无法发送！请检查通道的LDF文件后重新选择通道。"));
        return;
    }
    const int times = checkBoxCycleSend->isChecked() ? -1 : spinBoxListSendTimes->value();
    qCDebug(logSend) << "Starting the LDF change send with" << SendFrameList.size() << "frames";
    retireThread(SendThread, retiredThreads, this);
    SendThread = new ThreadSendLINChanged(CurrentDevState, char(CurrentChannel), snapshotList(), times);
    m_runHandle = CurrentDevState.DevHandle;
    m_runChannel = CurrentChannel;
    connect(SendThread, &QThread::finished, this, [this] { updateEntryLock(); });
    connect(SendThread, &ThreadSendLINChanged::dataSendEnd, this, &FormLINSendLDFChanged::dataSendEnd);
    connect(SendThread, &ThreadSendLINChanged::dataSended, this, &FormLINSendLDFChanged::dataSended);
    connect(SendThread, &ThreadSendLINChanged::RetryInitDev, this, &FormLINSendLDFChanged::on_RetryInitDev);
    connect(SendThread, &ThreadSendLINChanged::gotError, this, &FormLINSendLDFChanged::sendFailed);
    SendThread->start(QThread::InheritPriority);
    setSending(true);
}

void FormLINSendLDFChanged::setSending(bool on)
{
    m_sending = on;
    pushButtonListSend->setText(on ? tr("停止发送") : tr("列表发送"));
    updateEntryLock();
}

bool FormLINSendLDFChanged::workRuns() const
{
    if (m_sending || (SendThread && SendThread->isRunning()))
        return true;
    for (const ThreadSendLINChanged *t : retiredThreads)
        if (t->isRunning())
            return true;
    return false;
}

void FormLINSendLDFChanged::sendFailed(int err)
{
    Q_UNUSED(err)
    setSending(false);
    Prompter::warning(this, tr("警告"), tr("设备连接已断开，发送已停止！"));
}

void FormLINSendLDFChanged::dataSended(int DevHandle, char LINIndex, QList<LIN_EX_MSG> MsgList)
{
    emit gotNewData(DevHandle, LINIndex, MsgList);
}

void FormLINSendLDFChanged::dataSendEnd(int SendedMsgNum, int sendTimeMs)
{
    Q_UNUSED(SendedMsgNum)
    Q_UNUSED(sendTimeMs)
    if (sender() && sender() != SendThread)
        return;
    setSending(false);
}

void FormLINSendLDFChanged::on_checkBoxCycleSend_clicked(bool checked)
{
    spinBoxListSendTimes->setValue(checked ? -1 : 1);
    spinBoxListSendTimes->setEnabled(!checked);
    if (SendThread)
        SendThread->setSendTimes(spinBoxListSendTimes->value());
}

void FormLINSendLDFChanged::stopSend()
{
    if (SendThread)
        SendThread->stopSend();
    if (pushButtonListSend)
        setSending(false);
}
