#include "deviceservice.h"
#include "reconnectpoll.h"

#include "devicerecovery.h"
#include "devicesettings.h"
#include "logfile.h"

#include "appsettings.h"
#include "ldfdecoder.h"

#include "podlink.h"
#include "prompter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>
#include <QThread>
#include <QTime>

#include <algorithm>
#include <chrono>

namespace DeviceService {

namespace {

QMutex g_timingMutex;
Timings g_timings;
Clock g_clock;

struct TimeBase {
    Timings timings;
    Clock clock;

    qint64 now() const
    {
        if (clock.nowMs)
            return clock.nowMs();
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    void sleep(int ms) const
    {
        if (clock.sleepMs)
            clock.sleepMs(ms);
        else if (ms > 0)
            QThread::msleep(static_cast<unsigned long>(ms));
    }
};

TimeBase timeBase()
{
    QMutexLocker lock(&g_timingMutex);
    return TimeBase{g_timings, g_clock};
}

// Device functions of the adapter library report success by a nonzero low byte.
bool deviceOk(int result)
{
    return (result & 0xFF) != 0;
}

int canCount(const DEV_STATE &d)
{
    return std::clamp(static_cast<int>(d.CANChannelNum), 0, static_cast<int>(CAN_PORT_CHANNELS));
}

int linCount(const DEV_STATE &d)
{
    return std::clamp(static_cast<int>(d.LINChannelNum), 0, static_cast<int>(LIN_PORT_CHANNELS));
}

QString trDock(const char *text)
{
    return QCoreApplication::translate("DialogDeviceManage", text);
}

enum class Step { Ok, Restart, Fail };

// State of one initialisation: the record, the failure count that spans
// every restart of the call and the final failure's warning.
struct InitRun {
    DEV_STATE *d = nullptr;
    int failures = 0;
    InitResult result;

    // A final failure of channel c: the channel is not started; the warning
    // names it.
    Step fail(const char *text, int c, bool canPort)
    {
        if (canPort)
            d->CANChStarted[c] = 0;
        else
            d->LINChStarted[c] = 0;
        result.text = text;
        result.channel = c;
        return Step::Fail;
    }

    // A failure that may be retried after a reconnect: three attempts per
    // call for all steps together; -4 from a CAN or CAN FD step ends them.
    Step retry(int result, bool minus4Ends, const char *logLine, const char *text, int c, bool canPort)
    {
        ++failures;
        if (minus4Ends && result == -4)
            return fail(text, c, canPort);
        d->DevOpened = 0;
        if (failures > 2)
            return fail(text, c, canPort);
        qCDebug(logAdapter) << logLine;
        return Step::Restart;
    }
};

// Makes sure the device is open: the virtual device always is; any other
// device is reconnected by the one poll loop of every reconnect
// (pollReconnect), until the initialisation window has passed or `stop`
// reads true. After a reconnect newer firmware restarts its time base; a
// refused reset counts as a failed connection.
bool connectForInit(DEV_STATE &d, const std::function<bool()> &stop)
{
    if (d.DevOpened)
        return true;
    if (d.VirtualDevice) {
        d.DevOpened = 1;
        return true;
    }
    // No event loop runs here: the dock calls this in a worker.
    d.DevOpened = pollReconnect(d.DevHandle, timings().initReconnectWindowMs, stop) ? 1 : 0;
    if (d.DevOpened && static_cast<int32_t>(d.DeviceInfo.FirmwareVersion) > 0x01060008) {
        if (!deviceOk(DEV_ResetTimestamp(d.DevHandle)))
            d.DevOpened = 0;
        qCDebug(logAdapter) << "The device's time stamp was reset";
    }
    return d.DevOpened != 0;
}

// Outcome of a channel's adapter set-up: which step failed and how the
// first initialisation treats that (a re-initialisation only notes failure).
struct SetUp {
    enum Kind { Ok, Retry, Final, Quiet };
    Kind kind = Ok;
    int result = 0;              // the failing call's result
    bool minus4Ends = false;     // CAN and CAN FD steps: -4 ends the retries
    const char *logLine = "";    // written before a retry
    const char *text = nullptr;  // the final warning, "%1" = channel number

    static SetUp ok() { return {}; }
    static SetUp retry(int r, bool minus4Ends, const char *logLine, const char *text)
    {
        return {Retry, r, minus4Ends, logLine, text};
    }
    static SetUp final(int r, const char *text) { return {Final, r, false, "", text}; }
    static SetUp quiet(int r) { return {Quiet, r, false, "", nullptr}; }
};

// The adapter calls that bring CAN-port channel c up with `protocol` and read
// its start time into the record. The same sequence serves the first
// initialisation and the one after a reconnect, so a channel comes back
// exactly as it was started. Flags are the caller's.
SetUp setUpCANPortChannel(DEV_STATE &d, int c, uint8_t protocol)
{
    const int h = d.DevHandle;
    const ELINS_CONFIG &e = d.ELINSConfig[c];
    const uint8_t vbatIndex = canPortProtocolVbatOutputIndex(d, c);
    int r = 0;
    // The protocols other than CAN share what follows their init call
    // (result `init`): the start time is read whatever the result, then the
    // time-out (where the protocol has one) and the VBAT output are set.
    const auto afterInit = [&](int init, int64_t (*readStart)(int, uint8_t), int (*setTimeout)(int, uint8_t, uint32_t),
                               uint8_t vbat, const char *initCall, const char *retryLine, const char *text) {
        d.CANStartTime[c] = readStart(h, c);
        if (init != 0) {
            qCWarning(logAdapter) << initCall << "failed:" << init;
            return SetUp::retry(init, false, retryLine, text);
        }
        int step = setTimeout ? setTimeout(h, c, e.TimeoutUs) : 0;
        if (step == 0)
            step = LIN_EX_SetVbatOut(h, vbatIndex, vbat);
        return step == 0 ? SetUp::ok() : SetUp::quiet(step);
    };
    switch (protocol) {
    case BUS_CAN: {
        if (!d.CANFDSupport) {
            qCDebug(logAdapter) << "CAN channel" << c << "terminating resistor flag"
                                << (d.CANConfig[c].ModeFlags & 0x80);
            if ((static_cast<uint32_t>(h) >> 24) == 0x32)
                DEV_SetDeviceMode(h, 3);
            qCDebug(logAdapter) << "CAN channel" << c << "automatic retransmission off:" << int(d.CANConfig[c].NART);
        } else {
            qCDebug(logAdapter) << "CAN FD channel" << c << "terminating resistor:" << int(d.CANFDConfig[c].ResEnable);
        }
        // Classic CAN and CAN FD differ only in their calls and record.
        const bool fd = d.CANFDSupport != 0;
        r = fd ? CANFD_InitChannel(h, c, &d.CANFDConfig[c]) : CAN_InitChannel(h, c, &d.CANConfig[c]);
        d.CANStartTime[c] = fd ? CANFD_ReadStartTime(h, c) : CAN_ReadStartTime(h, c);
        if (r != 0) {
            qCWarning(logAdapter).noquote() << (fd ? "CANFD_InitChannel" : "CAN_InitChannel") << "failed:" << r;
            return SetUp::retry(r, true, "Retry Init CAN", QT_TRANSLATE_NOOP("DialogDeviceManage", "初始化配置CAN%1失败！"));
        }
        r = fd ? CANFD_StartReceive(h, c) : CAN_StartReceive(h, c);
        if (r != 0) {
            qCWarning(logAdapter).noquote() << (fd ? "CANFD_StartReceive" : "CAN_StartReceive") << "failed:" << r;
            return SetUp::retry(r, true, "Retry Init CAN", QT_TRANSLATE_NOOP("DialogDeviceManage", "启动CAN%1接收数据失败！"));
        }
        // The VBAT switch of a CAN channel cannot fail the start.
        if (d.CANVbatOut[c] != 0)
            LIN_EX_SetVbatOut(h, canVbatOutputIndex(d, c), d.CANVbatOut[c]);
        return SetUp::ok();
    }
    case BUS_ELINS:
        r = ELINS_InitChannel(h, c, e.Baudrate, e.MasterMode, e.ResEnable, e.ELINSVer);
        return afterInit(r, ELINS_ReadStartTime, ELINS_SetTimeout, e.VBAT, "ELINS_InitChannel", "Retry Init ELINS",
                              QT_TRANSLATE_NOOP("DialogDeviceManage", "初始化配置ELINS%1失败！"));
    case BUS_MELIBU:
        // Version 0 and 1 have their own init call; any other has none.
        if (e.ELINSVer == 0)
            r = MELIBU_InitChannel(h, c, e.Baudrate, e.MasterMode, e.ResEnable);
        else if (e.ELINSVer == 1)
            r = MELIBU_InitChannelEx(h, c, e.Baudrate, e.MasterMode, e.ResEnable);
        return afterInit(r, MELIBU_ReadStartTime, MELIBU_SetTimeout, e.VBAT, "MELIBU_InitChannel", "Retry Init MeLiBu",
                              QT_TRANSLATE_NOOP("DialogDeviceManage", "初始化配置MeLiBu%1失败！"));
    case BUS_LUMIBUS:
        r = LUMIBUS_InitChannel(h, c, e.Baudrate, e.MasterMode, e.ResEnable);
        return afterInit(r, LUMIBUS_ReadStartTime, LUMIBUS_SetTimeout, e.VBAT, "LUMIBUS_InitChannel", "Retry Init LUMIBUS",
                              QT_TRANSLATE_NOOP("DialogDeviceManage", "初始化配置LUMIBUS%1失败！"));
    case BUS_UARTCAN:
    case BUS_EUCAN:
        r = UCAN_InitChannel(h, c, &d.UCANConfig[c]);
        return afterInit(r, UCAN_ReadStartTime, nullptr, d.UCANConfig[c].VbatOut, "UCAN_InitChannel", "Retry Init UCAN",
                         d.CANBusType[c] == BUS_UARTCAN ? QT_TRANSLATE_NOOP("DialogDeviceManage", "初始化配置UCAN%1失败！")
                                                        : QT_TRANSLATE_NOOP("DialogDeviceManage", "初始化配置EUCAN%1失败！"));
    case BUS_NCAN:
        r = NCAN_InitChannel(h, c, &d.NCANConfig[c]);
        return afterInit(r, NCAN_ReadStartTime, nullptr, d.NCANConfig[c].VbatOut, "NCAN_InitChannel", "Retry Init UCAN",
                         QT_TRANSLATE_NOOP("DialogDeviceManage", "初始化配置NCAN%1失败！"));
    default:
        return SetUp::ok();
    }
}

// The same for LIN-port channel c with `protocol`.
SetUp setUpLINPortChannel(DEV_STATE &d, int c, uint8_t protocol)
{
    const int h = d.DevHandle;
    int r;
    switch (protocol) {
    case BUS_LIN:
        r = LIN_EX_Init(h, c, d.LINConfig[c].Baudrate, d.LINConfig[c].MasterMode);
        d.LINStartTime[c] = LIN_EX_ReadStartTime(h, c);
        if (r != 0) {
            qCWarning(logAdapter) << "LIN_EX_Init failed:" << r;
            return SetUp::retry(r, false, "Retry Init LIN", QT_TRANSLATE_NOOP("DialogDeviceManage", "初始化配置LIN%1失败！"));
        }
        r = LIN_EX_SetVbatOut(h, c, d.LINConfig[c].VbatOut);
        if (r != 0) {
            qCWarning(logAdapter) << "LIN_EX_SetVbatOut failed:" << r;
            return SetUp::retry(r, false, "Retry Init LIN", QT_TRANSLATE_NOOP("DialogDeviceManage", "控制VBAT输出12V失败！"));
        }
        qCDebug(logAdapter) << "LIN channel" << c << "set up";
        return SetUp::ok();
    case BUS_SENT:
        r = SENT_InitChannel(h, c, &d.SentConfig[c]);
        qCDebug(logAdapter) << "SENT channel" << c << "set up with data format" << int(d.SentConfig[c].DataFormat);
        d.LINStartTime[c] = LIN_EX_ReadStartTime(h, c);
        if (r != 0) {
            qCWarning(logAdapter) << "SENT_InitChannel failed:" << r;
            return SetUp::retry(r, false, "Retry Init LIN", QT_TRANSLATE_NOOP("DialogDeviceManage", "初始化配置SENT%1失败！"));
        }
        if (d.SENTVbatOut[c] != 2) {
            r = SENT_SetIoVoltage(h, c, d.SENTVbatOut[c]);
            if (r != 0) {
                qCWarning(logAdapter) << "SENT_SetIoVoltage failed:" << r;
                return SetUp::final(r, QT_TRANSLATE_NOOP("DialogDeviceManage", "配置SENT%1接口电压失败！"));
            }
        }
        r = SENT_SetTickTime(h, c, d.SENTTicksTimeUs[c]);
        if (r != 0) {
            qCWarning(logAdapter) << "SENT_SetTickTime failed:" << r;
            return SetUp::final(r, QT_TRANSLATE_NOOP("DialogDeviceManage", "初始化配置SENT%1失败！"));
        }
        SENT_EnableModule(h, 1);
        qCDebug(logAdapter) << "SENT channel" << c << "tick time" << d.SENTTicksTimeUs[c] << "us";
        return SetUp::ok();
    case BUS_SIF:
        r = SIF_InitChannel(h, c, &d.SIFConfig[c]);
        if (r != 0) {
            qCWarning(logAdapter) << "SIF_InitChannel failed:" << r;
            return SetUp::final(r, QT_TRANSLATE_NOOP("DialogDeviceManage", "SIF%1参数配置错误！"));
        }
        d.LINStartTime[c] = SIF_ReadStartTime(h, c);
        return SetUp::ok();
    case BUS_KWP:
        r = KWP_InitChannel(h, c, d.KWPConfig[c].Baudrate, d.KWPConfig[c].VbatOut);
        if (r != 0) {
            qCWarning(logAdapter) << "KWP_InitChannel failed:" << r;
            return SetUp::final(r, QT_TRANSLATE_NOOP("DialogDeviceManage", "KWP%1初始化配置错误！"));
        }
        // The K-line records are stamped from the channel's start.
        d.LINStartTime[c] = LIN_EX_ReadStartTime(h, c);
        return SetUp::ok();
    default: // PWM and anything without an adapter set-up of its own
        return SetUp::ok();
    }
}

// A failed set-up as a step of initDevice.
Step failedStep(InitRun &run, const SetUp &s, int c, bool canPort)
{
    switch (s.kind) {
    case SetUp::Ok:
        return Step::Ok;
    case SetUp::Retry:
        return run.retry(s.result, s.minus4Ends, s.logLine, s.text, c, canPort);
    case SetUp::Final:
        return run.fail(s.text, c, canPort);
    case SetUp::Quiet:
        return Step::Fail;
    }
    return Step::Fail;
}

Step initCANPortChannel(InitRun &run, int c, uint8_t protocol)
{
    DEV_STATE &d = *run.d;
    const SetUp s = setUpCANPortChannel(d, c, protocol);
    if (s.kind != SetUp::Ok)
        return failedStep(run, s, c, true);
    d.CANChStarted[c] = 1;
    d.CANBusType[c] = protocol;
    return Step::Ok;
}

Step initLINPortChannel(InitRun &run, int c)
{
    DEV_STATE &d = *run.d;
    // A start is a new run: its times count from now, as a CAN channel's do.
    // LIN_EX_Init keeps the time base of a channel that ran LIN before (a
    // stop makes no LIN call), so the origin is set first and Init keeps it.
    // A re-initialisation after a reconnect (RetryInitDev) does not come
    // here: it keeps the run's time line.
    if (d.LINChBusType[c] == BUS_LIN)
        LIN_EX_ClearStartTime(d.DevHandle, uint8_t(c));
    const SetUp s = setUpLINPortChannel(d, c, d.LINChBusType[c]);
    if (s.kind != SetUp::Ok)
        return failedStep(run, s, c, false);
    d.LINChStarted[c] = 1;
    return Step::Ok;
}

bool sameCANPortProtocol(uint8_t channelType, uint8_t busType)
{
    const auto isUart = [](uint8_t t) { return t == BUS_UARTCAN || t == BUS_EUCAN; };
    return channelType == busType || (isUart(channelType) && isUart(busType));
}

qint64 nowSinceEpochMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// One pass over the requested channels, in ascending order.
Step runChannels(InitRun &run, uint8_t busType, uint8_t channel)
{
    DEV_STATE &d = *run.d;
    switch (busType) {
    case BUS_CAN: {
        const int first = channel <= 3 ? channel : 0;
        const int last = channel <= 3 ? channel + 1 : canCount(d);
        for (int c = first; c < last; ++c) {
            if (!d.CANChEnable[c])
                continue;
            if (d.VirtualDevice) {
                d.CANChStarted[c] = 1;
                d.CANStartTime[c] = nowSinceEpochMs();
                qCDebug(logAdapter) << "Virtual CAN channel" << c << "started at" << d.CANStartTime[c] << "ms";
                continue;
            }
            const Step s = initCANPortChannel(run, c, BUS_CAN);
            if (s != Step::Ok)
                return s;
        }
        break;
    }
    case BUS_LIN:
    case BUS_SENT:
    case BUS_PWM:
    case BUS_SIF:
    case BUS_KWP: {
        const int first = channel <= 7 ? channel : 0;
        const int last = channel <= 7 ? channel + 1 : linCount(d);
        qCDebug(logAdapter) << "Starting LIN-port channels from" << first << "up to" << last;
        for (int c = first; c < last; ++c) {
            if (!d.LINChEnable[c])
                continue;
            if (d.VirtualDevice) {
                d.LINChStarted[c] = 1;
                d.LINStartTime[c] = nowSinceEpochMs();
                continue;
            }
            const Step s = initLINPortChannel(run, c);
            if (s != Step::Ok)
                return s;
        }
        break;
    }
    case BUS_ELINS:
    case BUS_MELIBU:
    case BUS_LUMIBUS:
    case BUS_UARTCAN:
    case BUS_EUCAN:
    case BUS_NCAN: {
        const int count = canCount(d);
        const int first = channel < count ? channel : 0;
        const int last = channel < count ? channel + 1 : count;
        for (int c = first; c < last; ++c) {
            if (!d.CANChEnable[c])
                continue;
            if (d.VirtualDevice) {
                d.CANChStarted[c] = 1;
                d.CANStartTime[c] = nowSinceEpochMs();
                continue;
            }
            if (!sameCANPortProtocol(d.CANBusType[c], busType))
                continue;
            const Step s = initCANPortChannel(run, c, busType);
            if (s != Step::Ok)
                return s;
        }
        break;
    }
    default:
        break;
    }
    return Step::Ok;
}

} // namespace

Timings timings()
{
    QMutexLocker lock(&g_timingMutex);
    return g_timings;
}

void setTimings(const Timings &t)
{
    QMutexLocker lock(&g_timingMutex);
    g_timings = t;
}

void setClock(const Clock &c)
{
    QMutexLocker lock(&g_timingMutex);
    g_clock = c;
}

void resetTimingsAndClock()
{
    QMutexLocker lock(&g_timingMutex);
    g_timings = Timings();
    g_clock = Clock();
}

uint8_t canVbatOutputIndex(const DEV_STATE &devState, int c)
{
    return static_cast<uint8_t>(devState.LINChannelNum <= 2 ? c : 2 * c);
}

uint8_t canPortProtocolVbatOutputIndex(const DEV_STATE &devState, int c)
{
    return static_cast<uint8_t>((c * devState.LINChannelNum) / 2);
}

bool pollReconnect(int DevHandle, int TimeOutMs, const std::function<bool()> &stop)
{
    const TimeBase tb = timeBase();
    ReconnectPoll::Pass pass;
    pass.attempt = [DevHandle] { return deviceOk(DEV_ReconnectUsb(DevHandle)); };
    pass.intervalMs = tb.timings.pollIntervalMs;
    // Short pauses, so that a stop request is seen soon.
    pass.sliceMs = 20;
    pass.nowMs = [tb] { return tb.now(); };
    pass.sleepMs = [tb](int ms) { tb.sleep(ms); };
    return ReconnectPoll::poll(pass, qMax(0, TimeOutMs), stop);
}

bool RetryConnectDev(int DevHandle, int TimeOutMs, const std::function<bool()> &stop)
{
    return DeviceRecovery::reconnect(DevHandle, TimeOutMs, stop).answered;
}

bool reconnectAndAsk(int DevHandle, int TimeOutMs, const std::function<bool()> &stop)
{
    const DeviceRecovery::Outcome back = DeviceRecovery::reconnect(DevHandle, TimeOutMs, stop);
    if (back.askInit)
        emit DeviceRecovery::notifier()->reinitAsked(DevHandle);
    return back.answered;
}

bool reconnectBeforeWork(int DevHandle, const std::function<bool()> &stop)
{
    const DeviceRecovery::Outcome back = DeviceRecovery::reconnect(DevHandle, DefaultRetryConnectTimeOutMs, stop);
    if (back.askInit)
        DeviceRecovery::initNotAsked(DevHandle);
    return back.answered;
}

qint64 clockNowMs()
{
    return timeBase().now();
}

void clockSleepMs(int ms)
{
    timeBase().sleep(ms);
}

QString InitResult::warning() const
{
    if (!text)
        return QString();
    QString message = trDock(text);
    if (message.contains(QLatin1String("%1")))
        message = message.arg(channel + 1);
    return message;
}

InitResult initDevice(DEV_STATE &devState, uint8_t busType, uint8_t channel, const std::function<bool()> &stop)
{
    qCDebug(logAdapter) << "Setting up a channel of device" << Qt::hex << devState.DevHandle;
    InitRun run;
    run.d = &devState;
    for (;;) {
        if (!connectForInit(devState, stop)) {
            run.result.text = QT_TRANSLATE_NOOP("DialogDeviceManage", "打开设备失败！");
            return run.result;
        }
        switch (runChannels(run, busType, channel)) {
        case Step::Ok:
            run.result.ok = true;
            return run.result;
        case Step::Fail:
            return run.result;
        case Step::Restart:
            break;
        }
    }
}

bool RetryInitDev(DEV_STATE *devState, uint8_t busType, uint8_t channel)
{
    qCDebug(logAdapter) << "Setting up channel" << int(channel) << "of bus type" << int(busType) << "again";
    DEV_STATE &d = *devState;
    if (!d.DevOpened)
        return false;
    const int c = channel;
    const bool canPort = isCANPortProtocol(busType);
    const bool linPort = isLINPortProtocol(busType);
    if (!canPort && !linPort)
        return true; // unknown codes need nothing
    if ((canPort && c >= CAN_PORT_CHANNELS) || (linPort && c >= LIN_PORT_CHANNELS))
        return false;
    if ((canPort && !d.CANChStarted[c]) || (linPort && !d.LINChStarted[c]) || d.VirtualDevice)
        return true;
    // The very sequence of the first initialisation, without its retries
    // and messages.
    const SetUp result = canPort ? setUpCANPortChannel(d, c, busType) : setUpLINPortChannel(d, c, busType);
    return result.kind == SetUp::Ok;
}

bool reinitAfterReconnect(DEV_STATE &devState)
{
    devState.DevOpened = 0;
    if (deviceOk(DEV_ReconnectUsb(devState.DevHandle)))
        devState.DevOpened = 1;
    qCDebug(logAdapter) << "Reconnecting the adapter" << (devState.DevOpened ? "succeeded" : "failed");
    if (!devState.DevOpened)
        return false;
    // Each channel comes back with the protocol it was started with.
    for (int j = 0; j < canCount(devState); ++j) {
        if (devState.CANChStarted[j])
            RetryInitDev(&devState, devState.CANBusType[j], static_cast<uint8_t>(j));
    }
    for (int j = 0; j < linCount(devState); ++j) {
        if (devState.LINChStarted[j])
            RetryInitDev(&devState, devState.LINChBusType[j], static_cast<uint8_t>(j));
    }
    return true;
}

void stopCANPortChannel(const DEV_STATE &devState, int c, bool allChannels)
{
    if (c < 0 || c >= CAN_PORT_CHANNELS)
        return;
    const int h = devState.DevHandle;
    const int uartChannel = allChannels ? ALL_CHANNELS : c;
    switch (devState.CANBusType[c]) {
    case BUS_CAN:
        if (devState.CANFDSupport)
            CANFD_StopChannel(h, c);
        else
            CAN_StopChannel(h, c);
        break;
    case BUS_ELINS:
        ELINS_StopChannel(h, c);
        break;
    case BUS_MELIBU:
        MELIBU_StopChannel(h, c);
        break;
    case BUS_LUMIBUS:
        LUMIBUS_StopChannel(h, c);
        break;
    case BUS_UARTCAN:
    case BUS_EUCAN:
        UCAN_StopChannel(h, uartChannel);
        break;
    case BUS_NCAN:
        NCAN_StopChannel(h, uartChannel);
        break;
    default:
        break;
    }
}

void stopLINPortChannel(const DEV_STATE &devState, int c)
{
    if (c < 0 || c >= LIN_PORT_CHANNELS)
        return;
    const int h = devState.DevHandle;
    switch (devState.LINChBusType[c]) {
    case BUS_SENT:
        SENT_StopChannel(h, c);
        break;
    case BUS_PWM:
        PWM_StopChannel(h, c);
        PWM_StopCapture(h, c);
        break;
    case BUS_SIF:
        SIF_StopChannel(h, c);
        break;
    default: // LIN and K-line have no stop call
        break;
    }
}

void stopDevice(DEV_STATE &devState)
{
    for (int i = 0; i < canCount(devState); ++i) {
        devState.CANChStarted[i] = 0;
        devState.CANChEnable[i] = 0;
        stopCANPortChannel(devState, i, true);
    }
    for (int i = 0; i < linCount(devState); ++i) {
        devState.LINChStarted[i] = 0;
        devState.LINChEnable[i] = 0;
    }
    const auto bounded = [](int n) { return std::clamp(n, 0, static_cast<int>(LIN_PORT_CHANNELS)); };
    for (int i = 0; i < bounded(devState.SENTChannelNum); ++i) {
        if (devState.LINChBusType[i] == BUS_SENT)
            stopLINPortChannel(devState, i);
    }
    for (int i = 0; i < bounded(devState.PWMChannelNum); ++i) {
        if (devState.LINChBusType[i] == BUS_PWM)
            stopLINPortChannel(devState, i);
    }
    for (int i = 0; i < bounded(devState.SIFChannelNum); ++i) {
        if (devState.LINChBusType[i] == BUS_SIF)
            stopLINPortChannel(devState, i);
    }
}

bool freeVirtualHandle(const QList<DEV_STATE> &list, int32_t *handle)
{
    for (uint32_t h = FirstVirtualHandle; h <= LastVirtualHandle; ++h) {
        const int32_t candidate = static_cast<int32_t>(h);
        const bool used = std::any_of(list.cbegin(), list.cend(),
                                      [candidate](const DEV_STATE &d) { return d.DevHandle == candidate; });
        if (!used) {
            *handle = candidate;
            return true;
        }
    }
    return false;
}

DEV_STATE makeVirtualDevice(QSettings &settings, int32_t handle)
{
    DEV_STATE d;
    d.DevHandle = handle;
    d.DevOpened = 1;
    d.VirtualDevice = 1;
    d.ModelName = QStringLiteral("KQV0500");
    d.CANFDSupport = 1;
    d.CANChannelNum = 2;
    d.LINChannelNum = 2;
    d.PWMChannelNum = 2;
    d.SENTChannelNum = 0;
    d.SIFChannelNum = 0;

    settings.sync();
    const QString h = QString::number(static_cast<quint32>(handle));
    // A value that is not a number keeps the key's default.
    const auto readNumber = [&settings](const QString &key, uint defaultValue) {
        return static_cast<uint>(readSettingUnsigned(settings, key, defaultValue));
    };
    for (int n = 1; n <= d.CANChannelNum; ++n) {
        const int c = n - 1;
        const QString key = QStringLiteral("CANSetting/%1/CAN%2/").arg(h).arg(n);
        const auto number = [&](const char *name, uint defaultValue) {
            return readNumber(key + QLatin1String(name), defaultValue);
        };
        // The DBC file of the channel with its protocol and codec; the
        // channel gets a decoder also when the name is empty or names no
        // file (an empty database).
        const QString dbcFile = settings.value(key + QLatin1String("DBCFileName")).toString();
        const bool isJ1939 = number("DBCProtocolIndex", 0) != 0;
        const bool utf8 = number("DBCFileCodeIndex", 0) != 0;
        d.pDBCDecoder[c] = buildDBCDecoder(dbcFile, utf8, isJ1939);
        d.CANE2EFileName[c] = settings.value(key + QLatin1String("CANE2EFileName")).toString();
        d.DBT[c] = number("DBT", 2000000);
        d.NBT[c] = number("NBT", 500000);
        d.CANFDConfig[c].Mode = static_cast<uint8_t>(number("Mode", 0));
        d.CANFDConfig[c].ResEnable = static_cast<uint8_t>(number("ResEnable", 1));
        d.CANFDConfig[c].ErrorType = static_cast<uint8_t>(number("ErrorType", 0));
        d.CANConfig[c].ModeFlags = static_cast<uint8_t>(canModeFlags(d.CANFDConfig[c].Mode, d.CANFDConfig[c].ResEnable)
                                                        | ((d.CANFDConfig[c].ErrorType & 1) << 6));
        d.CANConfig[c].NBT_BRP = number("NBT_BRP", 4);
        d.CANConfig[c].NBT_SEG1 = static_cast<uint8_t>(number("NBT_SEG1", 16));
        d.CANConfig[c].NBT_SEG2 = static_cast<uint8_t>(number("NBT_SEG2", 4));
        d.CANConfig[c].NBT_SJW = static_cast<uint8_t>(number("NBT_SJW", 1));
    }
    for (int n = 1; n <= d.LINChannelNum; ++n) {
        const int c = n - 1;
        const QString key = QStringLiteral("LINSetting/%1/LIN%2/").arg(h).arg(n);
        const QString ldfFile = settings.value(key + QLatin1String("LDFFileName")).toString();
        qCDebug(logData).noquote() << "Virtual device LIN" << n << "uses the LDF file" << ldfFile;
        // A file that exists gets a decoder; a name without a file none.
        if (!ldfFile.isEmpty() && QFileInfo(ldfFile).isFile()) {
            d.LDFFileName[c] = ldfFile;
            d.pLDFDecoder[c] = QSharedPointer<LDFDecoder>::create(ldfFile);
        }
        LIN_CONFIG &lin = d.LINConfig[c];
        lin.Baudrate = readNumber(key + QLatin1String("Baudrate"), 19200);
        lin.MasterMode = static_cast<uint8_t>(readNumber(key + QLatin1String("MasterMode"), 0));
        lin.VbatOut = static_cast<uint8_t>(readNumber(key + QLatin1String("VbatOut"), 1));
        lin.BreakLen = static_cast<uint8_t>(readNumber(key + QLatin1String("BreakLen"), 13));
    }
    prepareLINIDTable(d);
    return d;
}

} // namespace DeviceService
