#include "threadsendlinchanged.h"

#include "deviceservice.h"
#include "logfile.h"
#include "linsendcore.h"
#include "podlink.h"
#include "siggen.h"

#include <QDebug>
#include <QMutexLocker>

#include <algorithm>
#include <cstring>

namespace {

constexpr qint64 kReconnectPauseUs = 100000;
constexpr qint64 kIdleStepUs = 10000;

} // namespace

ThreadSendLINChanged::ThreadSendLINChanged(DEV_STATE devState, char index, QList<LDFDecoder::LIN_CHG_FRAME> frames,
                                           int sendTimes)
    : DevState(std::move(devState))
    , FrameList(std::move(frames))
    , SendTimes(sendTimes)
    , ReportHandle(DevState.DevHandle)
    , LINIndex(uint8_t(index))
    , rng(QRandomGenerator::securelySeeded())
{
}

ThreadSendLINChanged::~ThreadSendLINChanged()
{
    stopSend();
    wait();
}

void ThreadSendLINChanged::stopSend()
{
    runFlag = false;
    waker.wake();
}

void ThreadSendLINChanged::setDevChannel(DEV_STATE devState, char index)
{
    QMutexLocker lock(&mutex);
    ReportHandle = devState.DevHandle;
    LINIndex = uint8_t(index);
}

void ThreadSendLINChanged::setSendTimes(int times)
{
    QMutexLocker lock(&mutex);
    SendTimes = times;
}

void ThreadSendLINChanged::syncData(QList<LDFDecoder::LIN_CHG_FRAME> frames)
{
    QMutexLocker lock(&mutex);
    FrameList = std::move(frames);
}

QList<LDFDecoder::LIN_CHG_FRAME> ThreadSendLINChanged::frames() const
{
    QMutexLocker lock(&mutex);
    return FrameList;
}

void ThreadSendLINChanged::on_DevStateChanged(QList<DEV_STATE> list)
{
    for (const DEV_STATE &d : qAsConst(list)) {
        if (d.DevHandle == DevState.DevHandle) {
            QMutexLocker lock(&mutex);
            DevState = d;
        }
    }
}

bool ThreadSendLINChanged::prepare(int j, LIN_EX_MSG *request, uint32_t *delayMs, uint8_t *channel,
                                   int *reportHandle)
{
    QMutexLocker lock(&mutex);
    if (j >= FrameList.size())
        return false;
    LDFDecoder::LIN_CHG_FRAME frame = FrameList.at(j);
    const qint64 nowMs = sendClock().nowUs() / 1000;
    for (LDFDecoder::LIN_CHG_SIGNAL &s : frame.ChgSignals) {
        if (s.ChangeType <= SigGen::NoChange || s.ChangeType > SigGen::UserData)
            continue;
        SigGen::Params params = s.ChangeParams;
        params.type = s.ChangeType;
        SigGen::State state;
        state.step = qint64(s.ChangeIndex);
        state.value = s.realValue;
        state.lastStepMs = s.ChangeLastStepMs;
        state.stepped = s.ChangeStepped;
        const double v = SigGen::next(params, state, nowMs, rng);
        s.ChangeIndex = uint64_t(state.step);
        s.ChangeLastStepMs = state.lastStepMs;
        s.ChangeStepped = state.stepped;
        LDFDecoder::physicalToRaw(s, v);
        s.realValue = v;
    }
    LDFDecoder::encodeChgFrameData(frame);
    FrameList[j] = frame;
    LIN_EX_MSG r = frame.Msg;
    r.Timestamp = 0;
    *request = r;
    *delayMs = frame.Msg.Timestamp;
    *channel = LINIndex;
    *reportHandle = ReportHandle;
    return true;
}

void ThreadSendLINChanged::run()
{
    setPriority(QThread::TimeCriticalPriority);
    SendClock &clock = sendClock();
    const qint64 runStart = clock.nowUs();
    const bool virt = DevState.VirtualDevice || LinSend::isVirtualHandle(DevState.DevHandle);
    const int handle = DevState.DevHandle;

    uint32_t pass = 0;
    while (runFlag) {
        int times;
        int count;
        {
            QMutexLocker lock(&mutex);
            times = SendTimes;
            count = FrameList.size();
        }
        // Compared unsigned: a negative count runs practically without end.
        if (pass >= uint32_t(times))
            break;
        if (count == 0) {
            if (times >= 0)
                break; // passes over nothing take no time
            // Endless over nothing: wait for a new list or a stop, never spin.
            clock.sleepUntil(clock.nowUs() + kIdleStepUs, waker);
            continue;
        }
        ++pass;
        for (int j = 0; runFlag; ++j) {
            const qint64 frameStart = clock.nowUs();
            LIN_EX_MSG request;
            uint32_t delayMs = 0;
            uint8_t channel = 0;
            int reportHandle = handle;
            if (!prepare(j, &request, &delayMs, &channel, &reportHandle))
                break;
            LIN_EX_MSG response;
            std::memset(&response, 0, sizeof response);
            int result;
            if (virt) {
                int64_t startMs;
                {
                    QMutexLocker lock(&mutex);
                    startMs = channel < LIN_PORT_CHANNELS ? DevState.LINStartTime[channel] : 0;
                }
                const qint64 t = clock.epochUs() / 1000 - startMs;
                response = LinSend::demoAnswer(request, uint64_t(std::max<qint64>(t, 0)));
                result = 1;
            } else {
                for (;;) {
                    result = LIN_EX_MasterTransfer(handle, channel, &request, &response, 1);
                    if (result >= 0)
                        break;
                    qCWarning(logAdapter) << "LIN master transfer failed:" << result << "- reconnecting";
                    if (!DeviceService::RetryConnectDev(handle, DeviceService::DefaultRetryConnectTimeOutMs,
                                                                    [this] { return !runFlag.load(); })) {
                        runFlag = false;
                        emit gotError(ErrDisconnected);
                        break;
                    }
                    clock.sleepUntil(clock.nowUs() + kReconnectPauseUs, waker);
                    emit RetryInitDev(reportHandle);
                    if (!runFlag)
                        break;
                }
            }
            if (result == 1) {
                if (!virt) {
                    int64_t startMs;
                    {
                        QMutexLocker lock(&mutex);
                        startMs = channel < LIN_PORT_CHANNELS ? DevState.LINStartTime[channel] : 0;
                    }
                    LinSend::keepTimeLine(&response, 1, handle, channel, startMs);
                }
                response.ChannelKind = uint8_t((channel & 0x0F) | (request.MsgType << 4));
                emit dataSended(handle, char(channel), {response});
            }
            if (delayMs > 0 && runFlag)
                clock.sleepUntil(frameStart + qint64(delayMs) * 1000, waker);
        }
    }
    emit dataSendEnd(0, int((clock.nowUs() - runStart) / 1000));
}
