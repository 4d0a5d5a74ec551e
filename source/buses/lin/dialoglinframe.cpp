#include "dialoglinframe.h"

#include "attrform.h"
#include "channelboxrefill.h"
#include "ldfsignaleditor.h"
#include "logfile.h"
#include "podlink.h"
#include "linviewentry.h"
#include "prompter.h"
#include "threadsendlinlistdata.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDebug>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QTimerEvent>
#include <QVBoxLayout>

#include <cmath>
#include <cstring>

namespace {

uint64_t frameWord(const uint8_t *data)
{
    uint64_t w = 0;
    for (int i = 7; i >= 0; --i)
        w = (w << 8) | data[i];
    return w;
}

} // namespace

DialogLINFrame::DialogLINFrame(QList<DEV_STATE> list, QWidget *parent)
    : WorkDialog(parent)
{
    setupUi();
    // A run keeps the channel and the schedule table it was started with.
    lockWhileRunning({comboBoxDevAndChannel, comboBoxSch});
    setWindowFlags(Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    DevStateList = std::move(list);
    qCDebug(logWindow) << "[LDFSend] LIN frame window opened with" << DevStateList.size() << "devices";
    updateDevChannelCombo(DevStateList);
    CurrentAttrIndex = 0;
    // The hub's LIN records and the device list arrive through the hub's links.
    ShowTimerId = startTimer(100, Qt::CoarseTimer);
    QTimer::singleShot(200, this, &DialogLINFrame::checkLDFLoaded);
}

DialogLINFrame::~DialogLINFrame()
{
    if (ShowTimerId)
        killTimer(ShowTimerId);
    // The threads borrow this dialog's channel mutexes: stop and wait first.
    for (const QPointer<ThreadSendLINListData> &t : qAsConst(AllThreads)) {
        if (t) {
            t->stopSend();
            t->wait();
            delete t.data();
        }
    }
}

void DialogLINFrame::setupUi()
{
    setObjectName(QStringLiteral("DialogLINFrame"));
    setWindowTitle(tr("LDF发送数据"));
    resize(1222, 565);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout_4"));
    tabWidget = new QTabWidget(this);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    grid->addWidget(tabWidget, 0, 0);
    auto *bar = new QHBoxLayout;
    labelStatus = new QLabel(this);
    labelStatus->setObjectName(QStringLiteral("labelStatus"));
    labelStatus->setMaximumSize(20, 20);
    labelStatus->setScaledContents(true);
    setLamp("gray");
    label = new QLabel(tr("设备通道："), this);
    label->setObjectName(QStringLiteral("label"));
    comboBoxDevAndChannel = new QComboBox(this);
    comboBoxDevAndChannel->setObjectName(QStringLiteral("comboBoxDevAndChannel"));
    comboBoxDevAndChannel->setMinimumWidth(200);
    label_3 = new QLabel(tr("调度表："), this);
    label_3->setObjectName(QStringLiteral("label_3"));
    comboBoxSch = new QComboBox(this);
    comboBoxSch->setObjectName(QStringLiteral("comboBoxSch"));
    pushButtonUpdate = new QPushButton(tr("更新数据"), this);
    pushButtonUpdate->setObjectName(QStringLiteral("pushButtonUpdate"));
    pushButtonCycleExe = new QPushButton(tr("循环执行"), this);
    pushButtonCycleExe->setObjectName(QStringLiteral("pushButtonCycleExe"));
    pushButtonOnceExe = new QPushButton(tr("单次执行"), this);
    pushButtonOnceExe->setObjectName(QStringLiteral("pushButtonOnceExe"));
    for (QWidget *w : std::initializer_list<QWidget *>{labelStatus, label, comboBoxDevAndChannel, label_3, comboBoxSch,
                                                       pushButtonUpdate, pushButtonCycleExe, pushButtonOnceExe})
        bar->addWidget(w);
    bar->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    grid->addLayout(bar, 1, 0);
    QMetaObject::connectSlotsByName(this);
}

void DialogLINFrame::setLamp(const char *color)
{
    labelStatus->setPixmap(QPixmap(QStringLiteral(":/image/trafficlight_%1_24px.png").arg(QLatin1String(color))));
    labelStatus->setProperty("lamp", QLatin1String(color));
}

// ------------------------------------------------------- device, channel

void DialogLINFrame::updateDevChannelCombo(const QList<DEV_STATE> &list)
{
    // A refill that loses the selected channel signals the box, whose
    // handler ends the run and shows the channel now selected.
    ChannelBoxRefill::refill(comboBoxDevAndChannel, linChannelEntries(list));
}

void DialogLINFrame::getCurrentDev(const QString &text)
{
    int handle = 0;
    quint8 channel = 0;
    if (!ChannelBoxRefill::chosenChannel(comboBoxDevAndChannel, &handle, &channel)) {
        // No channel selected: nothing to send on.
        CurrentDevState = DEV_STATE();
        LINIndex = 0;
        return;
    }
    bool found = false;
    for (const DEV_STATE &d : qAsConst(DevStateList)) {
        if (d.DevHandle == handle) {
            CurrentDevState = d;
            found = true;
            break;
        }
    }
    LINIndex = channel > 7 ? 0 : channel;
    qCDebug(logWindow).noquote() << "[LDFSend] channel" << text << "of adapter"
                                 << QStringLiteral("0x%1").arg(uint32_t(handle), 8, 16, QLatin1Char('0'))
                                 << (found ? "found" : "not found")
                                 << ", LIN index" << LINIndex;
}

bool DialogLINFrame::hasLDF() const
{
    return LINIndex <= 7 && !CurrentDevState.pLDFDecoder[LINIndex].isNull();
}

bool DialogLINFrame::isMaster() const
{
    return LINIndex < LIN_PORT_CHANNELS && CurrentDevState.LINConfig[LINIndex].MasterMode != 0;
}

bool DialogLINFrame::isVirtualDevice() const
{
    return CurrentDevState.VirtualDevice != 0;
}

bool DialogLINFrame::decodeLdfFile()
{
    if (LINIndex > 7)
        return false;
    const QSharedPointer<LDFDecoder> d = CurrentDevState.pLDFDecoder[LINIndex];
    if (!d) {
        qCDebug(logWindow) << "[LDFSend] no LDF loaded on LIN channel" << LINIndex;
        clearLDFData();
        return false;
    }
    qCDebug(logWindow) << "[LDFSend] LDF of the channel:" << d->LdfFilePath << (d->valid ? "valid" : "not valid");
    // The decoder's lists are the sections read once, unchanged since.
    Nodes = d->Nodes;
    AllFrames = d->AllFrames;
    NodeAttributes = d->NodeAttributes;
    ProtocolVersion = d->ProtocolVersion;
    ScheduleTables = d->ScheduleTables;
    return true;
}

void DialogLINFrame::clearLDFData()
{
    AllFrames.clear();
    ScheduleTables.clear();
    NodeAttributes.clear();
    SchFrameLists.clear();
    SchFrameDelays.clear();
    SchFrameTables.clear();
    AttrFrameLists.clear();
    LatestMsgs.clear();
    SchMsgList.clear();
    SchMsgInfoList.clear();
    while (tabWidget->count()) {
        QWidget *page = tabWidget->widget(0);
        tabWidget->removeTab(0);
        delete page;
    }
    comboBoxSch->clear();
}

void DialogLINFrame::checkLDFLoaded()
{
    const bool flag = hasLDF();
    qCDebug(logWindow) << "[LDFSend] channel" << comboBoxDevAndChannel->currentText()
                       << (flag ? "has an LDF" : "has no LDF");
    pushButtonUpdate->setEnabled(flag);
    pushButtonOnceExe->setEnabled(flag && !OnceBusy && !CycleOn);
    // A running cycle can always be stopped.
    pushButtonCycleExe->setEnabled(flag || CycleOn);
    if (flag) {
        LDFWarnedChannel = ChannelIdentity();
        return;
    }
    if (!isVisible())
        return;
    const ChannelIdentity chosen = ChannelBoxRefill::selected(comboBoxDevAndChannel);
    if (chosen == LDFWarnedChannel)
        return;
    LDFWarnedChannel = chosen;
    Prompter::warning(this, tr("提示"),
                      tr("没有检测到已导入的LDF协议文件，无法进行LDF发送！") + QLatin1Char('\n') +
                          tr("请先停止LIN，然后在启动LIN设置界面的“协议文件”栏导入LDF文件，然后重新启动LIN再使用LDF发送功能。"));
}

void DialogLINFrame::on_comboBoxDevAndChannel_currentIndexChanged(int index)
{
    // The box is locked while a run is on; a change that comes anyway (the
    // run's channel gone, a program) ends the run before the window shows
    // another channel.
    if (isRunning())
        stopAllSend();
    getCurrentDev(comboBoxDevAndChannel->itemText(index));
    buildTabs();
    QTimer::singleShot(0, this, &DialogLINFrame::checkLDFLoaded);
}

void DialogLINFrame::buildTabs()
{
    ShownDecoder = LINIndex <= 7 ? CurrentDevState.pLDFDecoder[LINIndex] : QSharedPointer<LDFDecoder>();
    ShownMaster = isMaster();
    if (decodeLdfFile()) {
        createSchUi(ScheduleTables);
        createAttrUi(NodeAttributes);
    }
}

bool DialogLINFrame::tabsStale() const
{
    const QSharedPointer<LDFDecoder> now =
        LINIndex <= 7 ? CurrentDevState.pLDFDecoder[LINIndex] : QSharedPointer<LDFDecoder>();
    return isMaster() != ShownMaster || !LDFDecoder::sameLdf(now.data(), ShownDecoder.data());
}

bool DialogLINFrame::runChannelStarted(const QList<DEV_STATE> &list) const
{
    if (RunChannel < 0 || RunChannel >= LIN_PORT_CHANNELS)
        return false;
    for (const DEV_STATE &d : list)
        if (d.DevHandle == RunHandle)
            return d.LINChStarted[RunChannel] && d.LINChBusType[RunChannel] == BUS_LIN;
    return false;
}

void DialogLINFrame::on_DevStateChanged(QList<DEV_STATE> list)
{
    DevStateList = std::move(list);
    // The run follows its channel: stopped or lost elsewhere, it ends here.
    if (CycleOn && !runChannelStarted(DevStateList)) {
        qCWarning(logWindow) << "[LDFSend] the channel of the run is no longer started: run ended";
        stopAllSend();
    }
    updateDevChannelCombo(DevStateList);
    // The selected channel's record as it is now (settings, slave table);
    // the tabs are built again only when they show something else now.
    getCurrentDev(comboBoxDevAndChannel->currentText());
    if (!isRunning() && tabsStale())
        buildTabs();
    QTimer::singleShot(0, this, &DialogLINFrame::checkLDFLoaded);
}

bool DialogLINFrame::endWork()
{
    stopAllSend();
    return true;
}

void DialogLINFrame::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    QTimer::singleShot(0, this, &DialogLINFrame::checkLDFLoaded);
}

void DialogLINFrame::stopAllSend()
{
    if (SchSendThread) {
        SchSendThread->stopSend();
        ThreadSendLINListData *old = SchSendThread;
        SchSendThread = nullptr;
        if (old->isFinished()) {
            AllThreads.removeAll(old);
            old->deleteLater();
        }
    }
    if (AttrSendThread) {
        // Also one still waiting for the schedule to pause: it never starts.
        AttrSendThread->stopSend();
        ThreadSendLINListData *old = AttrSendThread;
        AttrSendThread = nullptr;
        if (old->isFinished()) {
            AllThreads.removeAll(old);
            old->deleteLater();
        }
    }
    SchPaused = false;
    CycleOn = false;
    OnceBusy = false;
    AttrBusy = false;
    RunHandle = 0;
    RunChannel = -1;
    setIdle();
}

void DialogLINFrame::setIdle()
{
    pushButtonCycleExe->setText(tr("循环执行"));
    setLamp("gray");
    pushButtonOnceExe->setEnabled(hasLDF());
    pushButtonCycleExe->setEnabled(hasLDF());
    updateRunLock();
}

void DialogLINFrame::updateRunLock()
{
    updateWorkLock(CycleOn || OnceBusy || AttrBusy);
}

// ------------------------------------------------------------- the tabs

void DialogLINFrame::createSchUi(const QList<LDFDecoder::LIN_SCH> &tables)
{
    while (tabWidget->count()) {
        QWidget *page = tabWidget->widget(0);
        tabWidget->removeTab(0);
        delete page;
    }
    comboBoxSch->clear();
    SchFrameLists.clear();
    SchFrameDelays.clear();
    SchFrameTables.clear();
    const bool master = isMaster();
    for (const LDFDecoder::LIN_SCH &table : tables) {
        auto *page = new QScrollArea;
        page->setWidgetResizable(false);
        auto *content = new QWidget;
        auto *row = new QHBoxLayout(content);
        QList<LDFDecoder::LIN_FRAME> frames;
        QList<float> delays;
        QList<QString> names;
        for (const LDFDecoder::LIN_SCH_CMD &entry : table.Entries) {
            for (const LDFDecoder::LIN_FRAME &source : qAsConst(AllFrames)) {
                const bool belongs = source.Name == entry.Name ||
                                     (entry.Name == QLatin1String("FreeFormat") && source.Name == QLatin1String("MasterReq"));
                if (!belongs)
                    continue;
                LDFDecoder::LIN_FRAME f = source;
                const int params = qMin(8, entry.Params.size());
                std::memset(f.Msg.Data, 0, 8);
                for (int i = 0; i < params; ++i) {
                    bool ok = false;
                    const uint v = entry.Params.at(i).toUInt(&ok, 0);
                    f.Msg.Data[i] = uint8_t(ok ? v : 0);
                }
                if (params > 0 || entry.Name == QLatin1String("FreeFormat"))
                    LDFDecoder::decodeFrameData(f);
                f.Msg.DataLen = uint8_t(params);
                if (!master) {
                    bool seen = false;
                    for (const auto &other : qAsConst(frames))
                        seen = seen || other.Name == f.Name;
                    if (seen)
                        continue;
                }
                bool editable = false;
                QGroupBox *box = createFrameBox(f, content, &editable);
                auto *layout = static_cast<QVBoxLayout *>(box->layout());
                // E2E and DID rows.
                auto *e2eRow = new QHBoxLayout;
                e2eRow->addWidget(new QLabel(tr("E2E选择"), box));
                auto *e2e = new QComboBox(box);
                e2e->addItems({tr("禁止"), tr("使能")});
                e2e->setEnabled(editable);
                e2eRow->addWidget(e2e);
                layout->addLayout(e2eRow);
                auto *didRow = new QHBoxLayout;
                didRow->addWidget(new QLabel(QStringLiteral("DID(Hex)"), box));
                auto *did = new QSpinBox(box);
                did->setRange(0, 0xFFFF);
                did->setEnabled(editable);
                didRow->addWidget(did);
                layout->addLayout(didRow);
                f.E2EBox = e2e;
                f.DIDBox = did;
                f.GroupBox = box;
                row->addWidget(box);
                frames << f;
                delays << entry.Delay;
                names << table.Name;
                if (!editable) {
                    const uint8_t key = f.ID & 0x3F;
                    LIN_EX_MSG &latest = LatestMsgs[key];
                    latest.DataLen = 0;
                    latest.PID = key;
                }
            }
        }
        content->adjustSize();
        page->setWidget(content);
        SchFrameLists << frames;
        SchFrameDelays << delays;
        SchFrameTables << names;
        tabWidget->addTab(page, table.Name);
        comboBoxSch->addItem(table.Name);
    }
    comboBoxSch->addItem(QStringLiteral("All Schedule"));
}

QGroupBox *DialogLINFrame::createFrameBox(LDFDecoder::LIN_FRAME &f, QWidget *parent, bool *editableOut)
{
    // The adapter sends the master's frames on a master channel and the
    // others on a slave channel; those are the editable ones.
    bool editable = f.Publisher == Nodes.MasterName || f.Name == QLatin1String("MasterReq");
    if (editable)
        f.Publisher = Nodes.MasterName;
    if (!isMaster())
        editable = !editable;
    auto *box = new QGroupBox(QStringLiteral("%1[0x%2(%3)]")
                                  .arg(f.Name, QStringLiteral("%1").arg(f.ID, 2, 16, QLatin1Char('0')).toUpper())
                                  .arg(f.ID),
                              parent);
    box->setCheckable(true);
    box->setChecked(true);
    auto *layout = new QVBoxLayout(box);
    for (LDFDecoder::LIN_SIGNAL &s : f.Signals)
        s = LDFSignalEditor::createSignalUi(box, layout, s, editable);
    layout->addItem(new QSpacerItem(1, 1, QSizePolicy::Minimum, QSizePolicy::Expanding));
    f.GroupBox = box;
    if (editableOut)
        *editableOut = editable;
    return box;
}

void DialogLINFrame::createAttrUi(const QList<LDFDecoder::NODE_ATTR> &attrs)
{
    AttrFrameLists.clear();
    for (int k = 0; k < attrs.size(); ++k) {
        const LDFDecoder::NODE_ATTR &attr = attrs.at(k);
        auto *form = new AttrForm(Nodes);
        connect(form, &AttrForm::exeAttr, this, &DialogLINFrame::on_exeAttr);
        tabWidget->addTab(form, QStringLiteral("Node Attribute-") + attr.Name);
        QList<LDFDecoder::LIN_FRAME> frames;
        for (const QString &name : attr.ConfigurableFrames) {
            for (const LDFDecoder::LIN_FRAME &source : qAsConst(AllFrames)) {
                if (source.Name != name)
                    continue;
                LDFDecoder::LIN_FRAME f = source;
                form->groupBoxLayout()->addWidget(createFrameBox(f, form, nullptr));
                frames << f;
            }
        }
        form->setAttrFrames(k, frames);
        AttrFrameLists << frames;
    }
}

void DialogLINFrame::on_tabWidget_currentChanged(int index)
{
    // Browsing the tabs while a run is on leaves the run's table chosen.
    if (CycleOn || OnceBusy || AttrBusy)
        return;
    if (index >= 0 && index < comboBoxSch->count() - 1)
        comboBoxSch->setCurrentIndex(index);
}

// ---------------------------------------------------- received values

void DialogLINFrame::on_gotNewData(int DevHandle, char LINIndexArg, QList<LIN_EX_MSG> MsgList)
{
    if (DevHandle != CurrentDevState.DevHandle || uint8_t(LINIndexArg) != LINIndex)
        return;
    for (const LIN_EX_MSG &m : qAsConst(MsgList)) {
        auto it = LatestMsgs.find(m.PID & 0x3F);
        if (it != LatestMsgs.end())
            it.value() = m;
    }
    displayAttrLINData(MsgList);
}

void DialogLINFrame::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == ShowTimerId)
        displaySchLINData();
}

void DialogLINFrame::displaySchLINData()
{
    for (auto it = LatestMsgs.constBegin(); it != LatestMsgs.constEnd(); ++it)
        showSchFrame(it.value());
}

void DialogLINFrame::showSchFrame(const LIN_EX_MSG &msg)
{
    const bool master = isMaster();
    for (const QList<LDFDecoder::LIN_FRAME> &frames : qAsConst(SchFrameLists)) {
        for (const LDFDecoder::LIN_FRAME &f : frames) {
            if ((f.ID & 0x3F) != (msg.PID & 0x3F))
                continue;
            const bool fromMaster = f.Publisher == Nodes.MasterName;
            if ((master ? fromMaster : !fromMaster) || msg.DataLen == 0)
                return;
            const uint64_t w = frameWord(msg.Data);
            for (const auto &s : f.Signals)
                LDFSignalEditor::showSignalValue(s, w);
        }
    }
}

void DialogLINFrame::displayAttrLINData(QList<LIN_EX_MSG> LINMsgList)
{
    for (const LIN_EX_MSG &m : qAsConst(LINMsgList))
        showAttrFrame(m);
}

void DialogLINFrame::showAttrFrame(const LIN_EX_MSG &msg)
{
    if (CurrentAttrIndex < 0 || CurrentAttrIndex >= AttrFrameLists.size())
        return;
    const bool master = isMaster();
    for (const LDFDecoder::LIN_FRAME &f : AttrFrameLists.at(CurrentAttrIndex)) {
        if ((f.ID & 0x3F) != (msg.PID & 0x3F))
            continue;
        const bool fromMaster = f.Publisher == Nodes.MasterName;
        if ((master ? fromMaster : !fromMaster) || msg.DataLen == 0)
            continue;
        const uint64_t w = frameWord(msg.Data);
        for (const auto &s : f.Signals)
            LDFSignalEditor::showSignalValue(s, w);
    }
}
