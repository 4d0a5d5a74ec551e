#include "panelengine.h"

#include "logfile.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QTimerEvent>
#include <QVector>

#include <cstring>

namespace ButtonBench {

namespace {

qint64 monotonicMs()
{
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t.elapsed();
}

const char *const kModeTexts[4] = {"OFF", "LOW", "MID", "HIGH"};

} // namespace

PanelEngine::PanelEngine(Module module, QObject *parent, bool autoTimers, Clock clock)
    : QObject(parent)
    , m_def(moduleDef(module))
    , m_clock(clock ? std::move(clock) : Clock(&monotonicMs))
    , m_autoTimers(autoTimers)
    , m_dev(new DEV_STATE)
    , m_decoder(m_def, m_clock())
    , m_level(m_def.levelDefault)
{
    m_retry.setSingleShot(true);
    m_retry.setInterval(50);
    connect(&m_retry, &QTimer::timeout, this, &PanelEngine::fireRetry);
    if (m_autoTimers) {
        // The R362 watchdog starts with the first device; every other
        // timer runs for the panel's whole life.
        if (m_def.dio != DioUse::Watchdog)
            for (int ms : m_def.periodsMs)
                m_groupTimers << startTimer(ms, Qt::CoarseTimer);
        if (m_def.linSchedule)
            m_linTimer = startTimer(50, Qt::CoarseTimer);
    }
}

PanelEngine::~PanelEngine()
{
    stopLinSchedule();
}

qint64 PanelEngine::now() const
{
    return m_clock();
}

int PanelEngine::watchdogTimers() const
{
    return m_watchdogTimer != 0 ? 1 : 0;
}

QString PanelEngine::modeText() const
{
    return QString::fromLatin1(kModeTexts[m_linCount & 3]);
}

void PanelEngine::noteChanged(uint64_t before)
{
    if (m_decoder.revision() != before)
        emit keysChanged();
}

void PanelEngine::SetDevState(DEV_STATE state)
{
    // The mode key's schedule runs on the adapter: one on another adapter
    // than the new one is stopped there before the new one is started.
    if (m_scheduleHandle != 0 && m_scheduleHandle != state.DevHandle)
        stopLinSchedule();
    *m_dev = std::move(state);
    const DEV_STATE &d = *m_dev;
    if (!m_def.presetsChannel) {
        m_testRunning = d.CANChStarted[0] || d.CANChStarted[1];
    } else if (d.CANChStarted[0]) {
        m_testRunning = true;
        m_canIndex = 0;
    } else {
        m_testRunning = d.CANChStarted[1] != 0;
        if (d.CANChStarted[1])
            m_canIndex = 1;
    }
    if (m_def.module == Module::UMAT && !d.CANFDSupport)
        m_variant = false;
    if (m_def.dio == DioUse::Watchdog) {
        qCDebug(logEngine).noquote() << "Watchdog output set up on adapter"
                                     << QString::number(uint32_t(d.DevHandle), 16).toUpper().rightJustified(8, QLatin1Char('0'));
        const int init = DIO_Init(d.DevHandle, 1);
        qCDebug(logAdapter).noquote() << "Setting up the digital pins, result" << init;
        const int set = DIO_SetPins(d.DevHandle, 1);
        qCDebug(logAdapter).noquote() << "Setting the digital pins, result" << set;
        m_keyFrameAt = now();
        // One watchdog timer at a time: the old one goes before a new one starts.
        if (m_autoTimers) {
            if (m_watchdogTimer)
                killTimer(m_watchdogTimer);
            m_watchdogTimer = startTimer(m_def.periodsMs.front(), Qt::CoarseTimer);
        } else {
            m_watchdogTimer = 1;
        }
    }
    if (m_def.linSchedule)
        startLinSchedule(0);
}

void PanelEngine::setTestRunning(bool running)
{
    m_testRunning = running;
}

void PanelEngine::setBackLightLevel(int level)
{
    m_level = level;
}

void PanelEngine::setBackLightOn(int on)
{
    m_on = on;
}

void PanelEngine::setVariantMode(bool variant)
{
    m_variant = variant;
}

void PanelEngine::setVehicleInputs(bool t30r, bool t15d, int vehicleState)
{
    m_settings = uint8_t((t30r ? 1 : 0) | (t15d ? 4 : 0) | ((vehicleState & 0x1F) << 3));
}

bool PanelEngine::takeList(int handle, char channel)
{
    if (handle != m_dev->DevHandle)
        return false;
    const int ch = int(channel);
    if (ch < 0 || ch >= CAN_PORT_CHANNELS) {
        // A channel the device has no entry for: the list is not the panel's.
        if (!m_warnedChannel) {
            m_warnedChannel = true;
            qCWarning(logEngine).noquote() << QStringLiteral("%1 panel %2: list of channel %3 ignored")
                                        .arg(QLatin1String(m_def.name))
                                        .arg(uint32_t(handle), 8, 16, QLatin1Char('0'))
                                        .arg(ch);
        }
        return false;
    }
    m_canIndex = ch;
    return true;
}

void PanelEngine::afterDecode(uint32_t id, bool matched)
{
    if (m_def.dio != DioUse::Watchdog)
        return;
    if (matched) {
        DIO_ResetPins(m_dev->DevHandle, 1);
        m_keyFrameAt = now();
    } else if (id == 0xFFFFFFFFu) {
        DIO_SetPins(m_dev->DevHandle, 1);
    }
}

void PanelEngine::on_gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList)
{
    if (!takeList(DevHandle, CANIndex))
        return;
    const uint64_t before = m_decoder.revision();
    const int lay = (m_def.module == Module::UMAT && m_variant) ? 1 : 0;
    for (const CANFD_MSG &m : qAsConst(CANFDMsgList)) {
        const qint64 t = now();
        const bool matched = m_decoder.decode(lay, m.ID, m.Data, int(sizeof m.Data), t);
        afterDecode(m.ID, matched);
    }
    noteChanged(before);
}

void PanelEngine::on_gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList)
{
    if (!takeList(DevHandle, CANIndex) || !m_def.decodesClassic)
        return;
    const uint64_t before = m_decoder.revision();
    for (const CAN_MSG &m : qAsConst(CANMsgList)) {
        // A classic record holds eight data bytes; fields past them read 0.
        const bool matched = m_decoder.decode(0, m.ID, m.Data, int(sizeof m.Data), now());
        afterDecode(m.ID, matched);
    }
    noteChanged(before);
}

bool PanelEngine::mayWork(bool needStarted) const
{
    if (m_canIndex < 0 || m_canIndex >= CAN_PORT_CHANNELS || !m_testRunning)
        return false;
    return !needStarted || m_dev->CANChStarted[m_canIndex] != 0;
}

int PanelEngine::layout() const
{
    return (m_def.module == Module::UMAT && m_variant && m_dev->CANFDSupport) ? 1 : 0;
}

QList<CANFD_MSG> PanelEngine::buildFrames(int group) const
{
    QList<CANFD_MSG> out;
    const int lay = layout();
    for (const SendFrameDef &s : m_def.sends) {
        if (s.group != group || (s.layout >= 0 && s.layout != lay))
            continue;
        CANFD_MSG m;
        std::memset(&m, 0, sizeof m);
        m.ID = s.id | (s.extended ? 0x80000000u : 0u);
        m.DLC = uint8_t(s.length);
        m.Flags = s.fdFlags;
        for (const ByteSet &b : s.bytes)
            if (b.when == Source::Always || (b.when == Source::Lit && m_level > 0))
                m.Data[b.byte] = b.value;
        for (const FieldPut &f : s.fields) {
            uint32_t v = 0;
            switch (f.source) {
            case Source::Level: v = uint32_t(m_level); break;
            case Source::On: v = uint32_t(m_on); break;
            case Source::Settings: v = m_settings; break;
            default: break;
            }
            placeField(m.Data, s.length, f.startBit, f.width, f.order, v & ((f.width >= 32) ? ~0u : ((1u << f.width) - 1)));
        }
        out << m;
    }
    return out;
}

QList<CAN_MSG> PanelEngine::toClassic(const QList<CANFD_MSG> &frames)
{
    QList<CAN_MSG> out;
    for (const CANFD_MSG &f : frames) {
        CAN_MSG m;
        std::memset(&m, 0, sizeof m);
        m.ID = f.ID & 0x1FFFFFFFu;
        m.Extended = (f.ID & 0x80000000u) ? 1 : 0;
        m.DataLen = 8;
        std::memcpy(m.Data, f.Data, 8);
        out << m;
    }
    return out;
}

template <class Msg>
QList<Msg> PanelEngine::shownAsSent(QList<Msg> frames) const
{
    // As the adapter reports what a channel sent: the channel in bits 5-6,
    // the sent bit 7, the time on the channel's time base.
    const uint64_t us = adapterTimeUs(*m_dev, true, m_canIndex);
    for (Msg &m : frames) {
        m.Flags = uint8_t((m.Flags & 0x1F) | ((m_canIndex & 3) << 5) | 0x80);
        m.TimeStamp = uint32_t(us);
        m.TimeStampHigh = uint8_t(us >> 32);
    }
    return frames;
}

void PanelEngine::sendNow(const QList<CANFD_MSG> &frames, bool fd, bool retry)
{
    const int h = m_dev->DevHandle;
    const uint8_t ch = uint8_t(m_canIndex);
    const int n = frames.size();
    if (fd) {
        const QVector<CANFD_MSG> arr = frames.toVector();
        const int r = CANFD_SendMsg(h, ch, arr.constData(), uint32_t(n));
        if (r == n) {
            emit gotNewData(h, char(ch), shownAsSent(frames));
            return;
        }
        qCDebug(logAdapter).noquote() << QStringLiteral("%1 panel %2: CANFD_SendMsg on CAN%3 returned %4%5")
                                  .arg(QLatin1String(m_def.name))
                                  .arg(uint32_t(h), 8, 16, QLatin1Char('0'))
                                  .arg(int(ch) + 1)
                                  .arg(r)
                                  .arg(retry ? QStringLiteral(", repeated in 50 ms") : QString());
        if (retry) {
            m_retryFrames = frames;
            m_retry.start();
        }
        return;
    }
    const QList<CAN_MSG> classic = toClassic(frames);
    const QVector<CAN_MSG> arr = classic.toVector();
    const int r = CAN_SendMsg(h, ch, arr.constData(), uint32_t(n));
    if (r == n) {
        emit gotNewData(h, char(ch), shownAsSent(classic));
        return;
    }
    qCDebug(logAdapter).noquote() << QStringLiteral("%1 panel %2: CAN_SendMsg on CAN%3 returned %4")
                              .arg(QLatin1String(m_def.name))
                              .arg(uint32_t(h), 8, 16, QLatin1Char('0'))
                              .arg(int(ch) + 1)
                              .arg(r);
}

void PanelEngine::fireRetry()
{
    m_retry.stop();
    if (m_retryFrames.isEmpty())
        return;
    const QList<CANFD_MSG> frames = m_retryFrames;
    m_retryFrames.clear();
    if (m_canIndex < 0 || m_canIndex >= CAN_PORT_CHANNELS)
        return;
    sendNow(frames, true, false);
}

void PanelEngine::sendTick(int group)
{
    if (m_def.sendMode == SendMode::None || m_retry.isActive())
        return;
    if (!mayWork(m_def.gateOnStarted))
        return;
    const bool fd = m_dev->CANFDSupport != 0;
    switch (m_def.sendMode) {
    case SendMode::None:
        return;
    case SendMode::OneCall: {
        const QList<CANFD_MSG> frames = buildFrames(group);
        if (!frames.isEmpty())
            sendNow(frames, fd, false);
        return;
    }
    case SendMode::FdPerFrame:
        for (const CANFD_MSG &f : buildFrames(group))
            sendNow(QList<CANFD_MSG>{f}, true, false);
        return;
    case SendMode::FdOnlyRetry:
        if (!fd)
            return;
        sendNow(buildFrames(group), true, true);
        return;
    case SendMode::FdRetryOrClassic:
        sendNow(buildFrames(group), fd, fd);
        return;
    }
}

void PanelEngine::watchdogTick()
{
    if (m_def.dio != DioUse::Watchdog || m_canIndex < 0 || m_canIndex >= CAN_PORT_CHANNELS
        || !m_dev->CANChStarted[m_canIndex])
        return;
    const qint64 t = now();
    if (m_keyFrameAt >= 0 && t - m_keyFrameAt <= 500)
        return;
    QElapsedTimer call;
    call.start();
    const int r = DIO_SetPins(m_dev->DevHandle, 1);
    qCDebug(logAdapter).noquote() << QStringLiteral("Watchdog pulse on adapter %1: DIO_SetPins returned %2 after %3 ms")
                                         .arg(uint32_t(m_dev->DevHandle), 8, 16, QLatin1Char('0'))
                                         .arg(r)
                                         .arg(call.elapsed());
    m_keyFrameAt = t;
}

void PanelEngine::inputTick()
{
    if (m_def.dio != DioUse::InputKey || !mayWork(true))
        return;
    const uint64_t before = m_decoder.revision();
    m_decoder.inputReading(DIO_ReadPins(m_dev->DevHandle, 1));
    noteChanged(before);
}

bool PanelEngine::linReady() const
{
    return m_dev->LINChStarted[0] && m_dev->LINChBusType[0] == BUS_LIN && m_dev->LINConfig[0].MasterMode;
}

void PanelEngine::startLinSchedule(int mode)
{
    if (!linReady())
        return;
    const int m = mode & 3;
    LIN_EX_MSG sch[2];
    std::memset(sch, 0, sizeof sch);
    sch[0].PID = 0x15;
    sch[0].MsgType = 2;
    sch[0].CheckType = 0;
    sch[0].Timestamp = 20;
    sch[0].TimestampHigh = 13;
    sch[1].PID = 0x38;
    sch[1].MsgType = 1;
    sch[1].CheckType = 1;
    sch[1].DataLen = 8;
    sch[1].Data[0] = 0xC8;
    sch[1].Data[1] = uint8_t(m + 4 * m);
    sch[1].Timestamp = 20;
    sch[1].TimestampHigh = 13;
    LIN_EX_MasterStartSch(m_dev->DevHandle, 0, sch, 2);
    m_scheduleHandle = m_dev->DevHandle;
    emit modeTextChanged(QString::fromLatin1(kModeTexts[m]));
}

void PanelEngine::stopLinSchedule()
{
    if (m_scheduleHandle == 0)
        return;
    LIN_EX_MasterStopSch(m_scheduleHandle, 0);
    m_scheduleHandle = 0;
}

void PanelEngine::linTick()
{
    if (!m_def.linSchedule || !linReady())
        return;
    static thread_local std::vector<LIN_EX_MSG> buf(512);
    const int h = m_dev->DevHandle;
    const int n = LIN_EX_SlaveGetDataWithSize(h, 0, buf.data(), 512);
    if (n == 0)
        return;
    QList<LIN_EX_MSG> list;
    if (n < 0) {
        emit gotNewData(h, char(0), list);
        return;
    }
    const uint64_t before = m_decoder.revision();
    const int key = int(m_def.keys.size()) - 1; // the mode key
    for (int i = 0; i < qMin(n, 512); ++i) {
        LIN_EX_MSG rec = buf[size_t(i)];
        const bool answer = rec.PID == 0x55;
        rec.ChannelKind = uint8_t(rec.ChannelKind | (answer ? 0x20 : 0x10));
        list << rec;
        if (!answer || rec.DataLen == 0)
            continue;
        const uint8_t b = buf[size_t(i)].Data[1] & 0x08;
        if (b && b != m_linKey) {
            m_decoder.countPress(key);
            ++m_linCount;
            startLinSchedule(m_linCount);
        }
        m_linKey = b;
        m_decoder.setLook(key, b ? PanelDecoder::Pressed : PanelDecoder::Released);
    }
    noteChanged(before);
    emit gotNewData(h, char(0), list);
}

void PanelEngine::timerEvent(QTimerEvent *event)
{
    const int id = event->timerId();
    if (id == m_watchdogTimer && m_def.dio == DioUse::Watchdog) {
        watchdogTick();
        return;
    }
    if (id == m_linTimer && m_linTimer) {
        linTick();
        return;
    }
    const int group = m_groupTimers.indexOf(id);
    if (group < 0)
        return;
    if (m_def.dio == DioUse::InputKey)
        inputTick();
    else
        sendTick(group);
}

} // namespace ButtonBench
