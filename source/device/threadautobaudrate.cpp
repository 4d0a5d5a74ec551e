#include "threadautobaudrate.h"

#include "helpers.h"
#include "logfile.h"
#include "podlink.h"

#include <QDebug>

#include <cstring>

namespace {

ThreadAutoBaudRate::WaitFunction &waitFunction()
{
    static ThreadAutoBaudRate::WaitFunction wait;
    return wait;
}

constexpr int kRateStep = 50;      // bit/s between two candidates
constexpr int kReadCapacity = 10;  // bytes read per listening period
constexpr int kMaxLinId = 63;

} // namespace

ThreadAutoBaudRate::ThreadAutoBaudRate(const DEV_STATE &dev, unsigned char LINIndex, int BaudRateMin,
                                       int BaudRateMax, int CheckDelayMs, bool HaveMaster, QObject *parent)
    : QThread(parent)
    , DevHandle(dev.DevHandle)
    , LINIndex(LINIndex)
    , BaudRateMin(BaudRateMin)
    , BaudRateMax(BaudRateMax)
    , CheckDelayMs(CheckDelayMs)
    , HaveMaster(HaveMaster)
    , m_probe(dev, ChannelProbe::Port::LIN, LINIndex, waitFunction())
{
}

ThreadAutoBaudRate::~ThreadAutoBaudRate()
{
    closeDetect();
    wait();
}

void ThreadAutoBaudRate::stopDetect()
{
    m_probe.stop();
}

void ThreadAutoBaudRate::closeDetect()
{
    m_probe.close();
}

void ThreadAutoBaudRate::setWaitFunction(WaitFunction wait)
{
    waitFunction() = std::move(wait);
}

bool ThreadAutoBaudRate::isValidPID(uint8_t pid)
{
    auto bit = [pid](int n) { return (pid >> n) & 1; };
    const int p0 = bit(0) ^ bit(1) ^ bit(2) ^ bit(4);
    const int p1 = (bit(1) ^ bit(3) ^ bit(4) ^ bit(5)) ^ 1;
    return bit(6) == p0 && bit(7) == p1;
}

bool ThreadAutoBaudRate::containsSyncAndPID(const uint8_t *data, int n)
{
    if (!data)
        return false;
    for (int i = 1; i <= n - 2; ++i)
        if (data[i] == 0x55 && isValidPID(data[i + 1]))
            return true;
    return false;
}

void ThreadAutoBaudRate::run()
{
    sweep();
    // Whatever ended the sweep: the channel as it was, then the end.
    m_probe.setBack();
    emit autoBaudRateEnd();
}

void ThreadAutoBaudRate::sweep()
{
    int opened = 0;
    if (!m_probe.callDevice([&] { opened = DEV_OpenUsb(DevHandle); }))
        return;
    if ((opened & 0xFF) == 0) {
        qCWarning(logAdapter) << "DEV_OpenUsb failed:" << opened << "handle" << QString::number(quint32(DevHandle), 16);
        emit autoBaudRateStatus(tr("打开设备出错！"), 0, false, false);
        return;
    }
    // 64-bit so that a maximum near the top of int cannot overflow the step.
    for (qint64 rate = BaudRateMin; rate <= BaudRateMax && !m_probe.stopped(); rate += kRateStep) {
        const bool goOn = HaveMaster ? tryListening(int(rate)) : tryPolling(int(rate));
        if (!goOn)
            break;
    }
}

bool ThreadAutoBaudRate::tryListening(int rate)
{
    UART_CONFIG config;
    std::memset(&config, 0, sizeof config);
    config.BaudRate = uint32_t(rate);
    int ret = 0;
    if (!m_probe.call([&] { ret = UART_Init(DevHandle, LINIndex, &config); }))
        return false;
    if (ret != 0) {
        qCWarning(logAdapter) << "UART_Init failed:" << ret << "rate" << rate;
        emit autoBaudRateStatus(tr("初始化设备出错！"), 0, false, false);
        return false;
    }
    emit autoBaudRateStatus(probeText(rate), rate, false, false);
    m_probe.wait(CheckDelayMs);

    uint8_t buffer[kReadCapacity];
    int n = 0;
    if (!m_probe.call([&] { n = UART_Read(DevHandle, LINIndex, buffer, kReadCapacity); }))
        return false; // closed: no verdict
    bool match = false;
    if (n >= 3) {
        const int count = qMin(n, kReadCapacity);
        qCDebug(logAdapter).noquote() << bytesToHexText(buffer, count);
        match = containsSyncAndPID(buffer, count);
    }
    emit autoBaudRateStatus(match ? tr("[匹配]") : tr("[不匹配]"), rate, match, true);
    return true;
}

bool ThreadAutoBaudRate::tryPolling(int rate)
{
    emit autoBaudRateStatus(probeText(rate), rate, false, false);
    int ret = 0;
    if (!m_probe.call([&] { ret = LIN_EX_Init(DevHandle, LINIndex, uint32_t(rate), 1); }))
        return false;
    if (ret < 0) {
        qCWarning(logAdapter) << "LIN_EX_Init failed:" << ret << "rate" << rate;
        emit autoBaudRateStatus(tr("探测波特率出错！Init ret=%1").arg(ret), rate, false, false);
        return false;
    }
    if (!m_probe.call([&] { ret = LIN_EX_SendBreak(DevHandle, LINIndex); }))
        return false;
    if (ret < 0) {
        qCWarning(logAdapter) << "LIN_EX_SendBreak failed:" << ret << "rate" << rate;
        emit autoBaudRateStatus(tr("探测波特率出错！Break ret=%1").arg(ret), rate, false, false);
        return false;
    }
    m_probe.wait(CheckDelayMs);

    bool match = false;
    for (int id = 0; id <= kMaxLinId && !m_probe.stopped(); ++id) {
        uint8_t data[8];
        if (!m_probe.call([&] { ret = LIN_EX_MasterRead(DevHandle, LINIndex, uint8_t(id), data); }))
            return false; // closed: no verdict
        if (ret > 0) {
            match = true;
            break;
        }
        if (ret < 0) {
            qCWarning(logAdapter) << "LIN_EX_MasterRead failed:" << ret << "rate" << rate << "id" << id;
            emit autoBaudRateStatus(tr("探测波特率出错！Read ret=%1").arg(ret), rate, false, false);
            return false;
        }
    }
    if (m_probe.closed())
        return false;
    emit autoBaudRateStatus(match ? tr("[匹配]") : tr("[不匹配]"), rate, match, true);
    return true;
}

QString ThreadAutoBaudRate::probeText(int rate) const
{
    return tr("探测波特率%1...").arg(rate) + QLatin1Char('\t');
}
