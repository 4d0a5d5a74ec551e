/*
 * Feeds the frames of one selected CAN channel into the J1939 stack and passes the finished
 * messages to Decoder, which uses this form as its display and writes rows, gauges and curves
 * through the methods at the end. Arriving frames are only queued; a 5 ms timer runs the stack and
 * fetches the results, while a separate 100 ms timer drives the activity lamp. activeHandle and
 * activeChannel decide which frames are accepted and which stack is served. The stack timer runs
 * only after a successful J1939_Init.
 */
#include "formgbt27930.h"
#include "logfile.h"
#include "ui_formgbt27930.h"

#include "channelboxrefill.h"
#include "fitcontents.h"
#include "gbt27930decoder.h"
#include "gbtcurveplot.h"
#include "podlink.h"
#include "prompter.h"
#include "toolchannelentries.h"

#include <QCloseEvent>
#include <QDebug>
#include <QHeaderView>
#include <QTimerEvent>
#include <QVBoxLayout>

#include <cstring>

namespace {

// The longest message the J1939 transport protocol can carry: 255 packets of 7 bytes, 255 * 7 =
// 1785.
const int kTpCapacity = 1785;

QWidget *placePlot(QWidget *container, GbtCurvePlot *plot)
{
    // Creating the layout with the container as parent installs it there, so the container must
    // not have a layout yet.
    auto *layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(plot->widget());
    return plot->widget();
}

// The macro only marks the texts for translation and returns them unchanged. The caller passes the
// result through tr(), which finds it because the context named here is this class.
const char *tpReasonText(int reason)
{
    switch (reason) {
    case J1939_TP_TIMEOUT: return QT_TRANSLATE_NOOP("FormGBT27930", "超时");
    case J1939_TP_SEQUENCE: return QT_TRANSLATE_NOOP("FormGBT27930", "数据包序号错误");
    case J1939_TP_ABORTED: return QT_TRANSLATE_NOOP("FormGBT27930", "连接被中止");
    case J1939_TP_BAD_ANNOUNCE: return QT_TRANSLATE_NOOP("FormGBT27930", "长度与包数不符");
    case J1939_TP_NO_ANNOUNCE: return QT_TRANSLATE_NOOP("FormGBT27930", "数据包无连接");
    case J1939_TP_SUPERSEDED: return QT_TRANSLATE_NOOP("FormGBT27930", "被新的连接取代");
    default: return QT_TRANSLATE_NOOP("FormGBT27930", "未知原因");
    }
}

} // namespace

FormGBT27930::FormGBT27930(QList<DEV_STATE> list, int markNum, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::FormGBT27930)
    , DevStateList(std::move(list))
    , MarkNum(markNum)
    , Decoder(this)
    , TpBuffer(kTpCapacity)
{
    ui->setupUi(this);
    setupCurves();
    // This can already start the stack through the box's handler. Its ticks come from the event
    // loop, so the tables set up further down exist before the first message is decoded.
    fillDeviceCombo();
    ui->splitterVertical->setSizes({500, 720});
    ui->splitterHorizon->setSizes({310, 1319, 310, 310});
    ui->lcdDateTimeCCSChrgingTime->display(QStringLiteral("00:00"));
    ui->lcdDateTimeBCSResidualChrgTime->display(QStringLiteral("00:00"));
    setupTables();
    setColumnWidths();
    // Every charging state shows whole and still in the status box.
    {
        QFont font = ui->textMoveWidgetStatus->font();
        // The widget has a text size of its own, so the measuring font is set to that size;
        // otherwise the width would be computed for a different one.
        font.setPixelSize(ui->textMoveWidgetStatus->textSize());
        const QFontMetrics fm(font);
        int widest = 0;
        for (const QString &text : Gbt27930Decoder::statusTexts())
            widest = qMax(widest, fm.horizontalAdvance(text));
        ui->textMoveWidgetStatus->setMinimumWidth(widest + 4);
    }
    // Starts beyond the lamp's limit of 1999, so the lamp is gray until a first frame arrives.
    msSinceLastFrame = 2000;
    lampTimerId = startTimer(100, Qt::CoarseTimer);
}

FormGBT27930::~FormGBT27930()
{
    stopStack();
    if (lampTimerId)
        killTimer(lampTimerId);
    // The plots are released while their container widgets still exist. Deleting ui frees only the
    // struct of pointers; the widgets themselves go with the QWidget base.
    VoltagePlot.reset();
    CurrentPlot.reset();
    delete ui;
}

QTableWidget *FormGBT27930::table(int tab) const
{
    // The setup loops use the result for each tab below kTabCount without a null check, so a new
    // tab needs a case here.
    switch (tab) {
    case Gbt27930::Handshake: return ui->tableWidgetHandshake;
    case Gbt27930::ParaConfig: return ui->tableWidgetParaConfig;
    case Gbt27930::Charging: return ui->tableWidgetCharging;
    case Gbt27930::ChargeEnd: return ui->tableWidgetChargeEnd;
    case Gbt27930::Error: return ui->tableWidgetError;
    default: return nullptr;
    }
}

// ------------------------------------------------------------ channels

bool FormGBT27930::fillDeviceCombo()
{
    // A channel that is gone (or a first one) selects through the box's
    // handler; a kept one stays as it is, its stack running.
    return ChannelBoxRefill::refill(ui->comboBoxDevAndChannel, toolChannelEntries(DevStateList)) ==
           ChannelBoxRefill::Outcome::Kept;
}

void FormGBT27930::on_DevStateChanged(QList<DEV_STATE> list)
{
    DevStateList = std::move(list);
    // When the selection changed, the box's handler has already set up the new channel and nothing
    // is left to do.
    if (!fillDeviceCombo() || activeChannel < 0 || activeChannel >= CAN_PORT_CHANNELS)
        return;
    // The same channel: its record as it is now. Started again meanwhile
    // (a new start time), it gets a new stack.
    const DEV_STATE *dev = findDevice(DevStateList, activeHandle);
    if (!dev)
        return;
    // Has to be worked out before selectedDevState is overwritten, since it compares the old
    // record's start time with the new one.
    const bool restarted = dev->CANStartTime[activeChannel] != selectedDevState.CANStartTime[activeChannel];
    selectedDevState = *dev;
    // The index is unchanged, so the box sends no signal and the handler is called directly to
    // initialise the stack again.
    if (restarted)
        on_comboBoxDevAndChannel_currentIndexChanged(ui->comboBoxDevAndChannel->currentIndex());
}

void FormGBT27930::stopStack()
{
    // An id of 0 means no timer is running, which allows calling this at any time.
    if (stackTimerId) {
        killTimer(stackTimerId);
        stackTimerId = 0;
    }
}

void FormGBT27930::on_comboBoxDevAndChannel_currentIndexChanged(int)
{
    ToolChannel tc;
    if (!selectedToolChannel(ui->comboBoxDevAndChannel, &tc) || tc.canIndex < 0) {
        stopStack();
        // With channel -1, stackTick() does nothing and frames of real channels, numbered from 0,
        // no longer match.
        activeHandle = 0;
        activeChannel = -1;
        ui->labelBusActive->setPixmap(QPixmap(QStringLiteral(":/image/trafficlight_gray_16px.png")));
        return;
    }
    if (const DEV_STATE *dev = findDevice(DevStateList, tc.handle))
        selectedDevState = *dev;
    // The old timer has to be stopped before a new one is started: overwriting its id would leave
    // it running with no way to kill it.
    stopStack();
    activeHandle = selectedDevState.DevHandle;
    activeChannel = tc.canIndex;
    if (J1939_Init(activeHandle, uint8_t(activeChannel)) == 0) {
        stackTimerId = startTimer(5, Qt::PreciseTimer);
        ui->labelBusActive->setPixmap(QPixmap(QStringLiteral(":/image/trafficlight_green_16px.png")));
    } else {
        qCWarning(logAdapter) << "J1939_Init failed for" << Qt::hex << activeHandle << "channel" << activeChannel;
        Prompter::warning(this, tr("警告"), tr("初始化J1939协议栈出错！"));
    }
}

void FormGBT27930::on_gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList)
{
    // Whether plain char is signed depends on the platform. The cast gives the same number
    // everywhere, so -1 does not turn into 255.
    if (DevHandle != activeHandle || int(static_cast<signed char>(CANIndex)) != activeChannel)
        return;
    msSinceLastFrame = 0;
    // This only hands the frames over; they are worked on in the next stackTick().
    for (const CANFD_MSG &m : qAsConst(CANFDMsgList))
        J1939_PutCANFDMsg(activeHandle, uint8_t(activeChannel), &m, 1);
}

void FormGBT27930::on_gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList)
{
    if (DevHandle != activeHandle || int(static_cast<signed char>(CANIndex)) != activeChannel)
        return;
    msSinceLastFrame = 0;
    for (const CAN_MSG &m : qAsConst(CANMsgList))
        J1939_PutCANMsg(activeHandle, uint8_t(activeChannel), &m, 1);
}

// -------------------------------------------------------------- timers

void FormGBT27930::stackTick()
{
    if (activeChannel < 0)
        return;
    const uint8_t ch = uint8_t(activeChannel);
    // Processing comes first, so that frames queued since the last tick can yield messages in this
    // one.
    J1939_Process(activeHandle, ch);
    J1939_MSG msg;
    // A result of 0 means a message was fetched. Each tick takes at most one single-frame message
    // and one transport message, which at 5 ms is up to 200 of each per second.
    if (J1939_GetMsg(&msg, activeHandle, ch) == 0) {
        const uint32_t pgn = msg.PGN & 0xFFFFFF;
        // PGNs 0xEB00 and 0xEC00 carry the packets and the connection control of the transport
        // protocol; 0xEC00 >> 8 is 0xEC. They are skipped because their content arrives below as
        // one assembled message.
        if ((pgn >> 8) != 0xEB && (pgn >> 8) != 0xEC)
            Decoder.decodeMessage(pgn, msg.Data, uint16_t(msg.DLC & 0x0F));
    }
    J1939_TP_MSG tp;
    std::memset(&tp, 0, sizeof tp);
    // The stack is lent TpBuffer for the assembled data and told its size. The same buffer is used
    // again on the next tick, so the bytes are valid only during the decodeMessage() call.
    tp.Data = TpBuffer.data();
    tp.Capacity = uint16_t(TpBuffer.size());
    if (J1939_GetTpMsg(&tp, activeHandle, ch) == 0)
        Decoder.decodeMessage(tp.PGN, TpBuffer.data(), tp.Length);
    reportTpErrors();
}

void FormGBT27930::reportTpErrors()
{
    J1939_TP_ERROR e;
    // Empties the whole error queue. Every error is logged, but the label keeps only the last one.
    while (J1939_GetTpError(&e, activeHandle, uint8_t(activeChannel)) == 0) {
        const QString name = Gbt27930::pgnName(e.PGN);
        // A PGN without a known name appears as its number alone. The source address is padded to
        // two hex digits, so 5 is shown as 0x05.
        const QString text = tr("多包报文被丢弃：PGN%1%2，源地址0x%3，已收%4/%5包，原因：%6")
                                 .arg(e.PGN)
                                 .arg(name.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(name))
                                 .arg(e.SourceAddr, 2, 16, QLatin1Char('0'))
                                 .arg(e.Received)
                                 .arg(e.Expected)
                                 .arg(tr(tpReasonText(e.Reason)));
        qCWarning(logAdapter).noquote() << "J1939 transport dropped:" << text;
        ui->labelTpError->setText(text);
    }
}

void FormGBT27930::lampTick()
{
    // The cap keeps the counter from overflowing when no frame arrives for a very long time.
    msSinceLastFrame = qMin(msSinceLastFrame + 100, 1000000);
    // A frame sets the counter to 0. After 19 ticks it is 1900 and the lamp is still blue; the
    // 20th makes it 2000 and the lamp turns gray.
    ui->labelMsgActive->setPixmap(QPixmap(msSinceLastFrame > 1999 ? QStringLiteral(":/image/trafficlight_gray_16px.png")
                                                                   : QStringLiteral(":/image/trafficlight_blue_16px.png")));
}

void FormGBT27930::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == stackTimerId)
        stackTick();
    else if (event->timerId() == lampTimerId)
        lampTick();
}

void FormGBT27930::closeEvent(QCloseEvent *event)
{
    // MarkNum tells the receiver which window was closed. The timers are not touched here; the
    // destructor ends them.
    emit windowClosed(MarkNum);
    event->accept();
}

// -------------------------------------------------------------- tables

void FormGBT27930::setupTables()
{
    const QStringList headers{QStringLiteral("PGN"), QStringLiteral("SPN"), tr("SPN定义"), tr("原始数据"), tr("解析数据")};
    // Indexed by the same tab number as table(), so the order of the lists has to match the tab
    // constants.
    const QList<GBT27930_SPN_ITEM> *lists = Gbt27930::spnRowLists();
    for (int tab = 0; tab < Gbt27930::kTabCount; ++tab) {
        QTableWidget *t = table(tab);
        t->setColumnCount(5);
        t->setHorizontalHeaderLabels(headers);
        // The group names ("PGN4608 (CCS)") show whole.
        FitContents::fitColumnToItems(t, 0);
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
        t->setSelectionBehavior(QAbstractItemView::SelectRows);
        t->verticalHeader()->setVisible(false);
        t->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
        t->setFocusPolicy(Qt::NoFocus);
        t->setShowGrid(true);
        // The decoder addresses rows by their position in the list, and the merged cells rely on
        // it too, so sorting must stay off.
        t->setSortingEnabled(false);
        fillSpnTable(t, lists[tab]);
        // Merging compares the texts in column 0, so it has to follow the filling.
        mergePgnCells(t);
    }
}

void FormGBT27930::fillSpnTable(QTableWidget *t, const QList<GBT27930_SPN_ITEM> &rows)
{
    t->setRowCount(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        const GBT27930_SPN_ITEM &r = rows.at(i);
        auto *pgn = new QTableWidgetItem(Gbt27930::pgnCellText(r.PGN));
        pgn->setTextAlignment(Qt::AlignCenter);
        auto *spn = new QTableWidgetItem(QString::number(r.SPN));
        spn->setTextAlignment(Qt::AlignCenter);
        auto *desc = new QTableWidgetItem(Gbt27930::descriptionText(r));
        desc->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        t->setItem(i, 0, pgn);
        t->setItem(i, 1, spn);
        t->setItem(i, 2, desc);
        // The value columns get empty items now, because setCellText() ignores a cell without an
        // item and its values would never appear.
        for (int c = 3; c < 5; ++c) {
            auto *item = new QTableWidgetItem(QString());
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            t->setItem(i, c, item);
        }
    }
}

void FormGBT27930::mergePgnCells(QTableWidget *t)
{
    // Joins neighbouring rows with the same PGN text into one tall cell. With the texts A A A B C
    // C, the change at row 2 merges rows 0 to 2, B stays single because its run has one row, and
    // the code after the loop merges rows 4 and 5.
    const int rows = t->rowCount();
    auto text = [t](int row) { return t->item(row, 0) ? t->item(row, 0)->text() : QString(); };
    int start = 0;
    for (int i = 0; i + 1 < rows; ++i) {
        // An empty text ends the merging for the rest of the table, so each row needs its PGN
        // text.
        if (text(i).isEmpty())
            return;
        if (text(i) != text(i + 1)) {
            if (i > start)
                t->setSpan(start, 0, i - start + 1, 1);
            start = i + 1;
        }
    }
    // The last run has no following change to close it, so it is handled here.
    if (rows - start > 1)
        t->setSpan(start, 0, rows - start, 1);
}

void FormGBT27930::setCellText(QTableWidgetItem *item, const QString &text)
{
    if (!item)
        return;
    // Compared before the text is replaced: a changed value turns blue, a repeated one black. As
    // the cells start empty, a first value shows in blue.
    const bool same = item->text() == text;
    item->setText(text);
    item->setForeground(same ? QColor(0, 0, 0) : QColor(0, 0, 255));
}

void FormGBT27930::setColumnWidths()
{
    // The message, its fields and their raw bytes as wide as the texts the
    // table holds (measured again as the decoder fills them in), never
    // narrower than the titles; the explanation takes the rest.
    for (int tab = 0; tab < Gbt27930::kTabCount; ++tab) {
        QTableWidget *t = table(tab);
        t->horizontalHeader()->setStretchLastSection(true);
        for (int c = 0; c + 1 < t->columnCount(); ++c)
            FitContents::fitColumnToItems(t, c);
        FitContents::fitHeaderTitles(t->horizontalHeader());
    }
}

// -------------------------------------------------------------- curves

void FormGBT27930::setupCurves()
{
    VoltagePlot.reset(createGbtCurvePlot(ui->widgetBCSChrgVol));
    CurrentPlot.reset(createGbtCurvePlot(ui->widgetBCSChrgCur));
    placePlot(ui->widgetBCSChrgVol, VoltagePlot.get());
    placePlot(ui->widgetBCSChrgCur, CurrentPlot.get());
    // Each plot gets a single graph, which becomes index 0; the colour calls below and
    // addMeasurement() depend on it. The current range reaches below zero so that either sign can
    // be shown.
    VoltagePlot->addNewGraph(tr("充电电压"), QStringLiteral("V"), 0, 800);
    CurrentPlot->addNewGraph(tr("充电电流"), QStringLiteral("A"), -400, 400);
    VoltagePlot->setGraphColor(0, QColor(170, 0, 0));
    CurrentPlot->setGraphColor(0, QColor(54, 192, 254));
    VoltagePlot->setFollowLatestData(true);
    CurrentPlot->setFollowLatestData(true);
}

// ----------------------------------------------------- decoder's display

void FormGBT27930::updateSpnRow(int tab, int row, const QString &raw, const QString &parsed)
{
    QTableWidget *t = table(tab);
    // Tab and row come from the decoder; a position that does not exist is ignored.
    if (!t || row < 0 || row >= t->rowCount())
        return;
    setCellText(t->item(row, 3), raw);
    setCellText(t->item(row, 4), parsed);
}

void FormGBT27930::setRowHeight(int tab, int row, int height)
{
    if (QTableWidget *t = table(tab))
        if (row >= 0 && row < t->rowCount())
            t->setRowHeight(row, height);
}

void FormGBT27930::setDemand(double volts, double amps)
{
    ui->gaugePanelBCLBatNeedVol->setValue(volts);
    ui->gaugePanelBCLBatNeedCur->setValue(amps);
}

void FormGBT27930::setOutput(double volts, double amps)
{
    ui->gaugePanelCCSOutCur->setValue(amps);
    ui->gaugePanelCCSOutVol->setValue(volts);
}

void FormGBT27930::setStateOfCharge(int percent)
{
    ui->batteryBCSBatSoc->setValue(percent);
}

void FormGBT27930::setChargingTime(const QString &text)
{
    ui->lcdDateTimeCCSChrgingTime->display(text);
}

void FormGBT27930::setRemainingTime(const QString &text)
{
    ui->lcdDateTimeBCSResidualChrgTime->display(text);
}

void FormGBT27930::addMeasurement(double key, double volts, double amps)
{
    // Both plots get the same key, so voltage and current of one measurement lie at the same place
    // on the horizontal axis.
    VoltagePlot->addGraphData(0, key, volts);
    CurrentPlot->addGraphData(0, key, amps);
}

void FormGBT27930::setStatusText(const QString &text)
{
    ui->textMoveWidgetStatus->setText(text);
}

void FormGBT27930::showTab(int tab)
{
    ui->tabWidget->setCurrentIndex(tab);
}
