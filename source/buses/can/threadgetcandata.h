#ifndef THREADGETCANDATA_H
#define THREADGETCANDATA_H

#include "canportreaders.h"
#include "devicereceivethread.h"

#include <cstdint>
#include <vector>

// The receive thread of a device's CAN ports: one per device handle. It polls
// every started CAN-port channel in passes (channel 0 first, 50 ms between
// passes that read frames, none after a read that filled its buffer, backing
// off to 200 ms while every channel is quiet: ReceiveThread::pauseAfterPass;
// a pass that read a channel of a further protocol is followed by 20 ms,
// without backing off) and emits what each read returned as one batch per read, in the
// order the adapter gave them and unchanged.
//
// Classic CAN and CAN FD channels also get:
//  - the channel's receive ID list (CANFilterIDList / CANFilterReject): an
//    empty list passes everything, otherwise only listed keys pass, or, with
//    the reject byte set, only keys that are not listed. A key is the 32-bit
//    ID word: identifier, bit 30 remote, bit 31 extended;
//  - a reconnect on a read error, shared with the device's other threads
//    (DeviceRecovery::reconnect, up to 5000 ms): when the device answers, the
//    one thread that asks for it emits RetryInitDev(DevHandle) 100 ms later
//    (the device dock initialises the channels again); when it does not,
//    DevConnectLost(DevHandle) (the dock marks the device lost and its
//    channels stopped). A stop asked during the reconnect ends it without
//    either. A pass in which the reconnect failed reads no further channel
//    and ends the thread (unless a newer state came);
//  - after such a re-initialisation, the shift the dock published for the
//    channel (DeviceRecovery::timeShiftMs) added to every record's time
//    stamp, so that its records go on on the time line they started with.
//
// The loop ends at the end of a pass that served no channel (none started,
// or the device was lost; unless a newer state arrived meanwhile, see
// ReceiveThread::mayEnd) or after stopGetData(); it then stops reception on
// the CAN channels that the newest state does not run. Paused channels are not read (frames stay queued in the
// adapter) but keep the thread alive. The demonstration device's CAN
// channels are never read or stopped, yet keep the thread alive too.
//
// The further protocols' channels are read by the readers their buses
// registered (CanPortReaders); a channel whose protocol has none keeps the
// thread alive unread. A reader's failed read reconnects the device as a
// failed CAN read does (without a second read in the visit), and after a
// re-initialisation the channel's shift is added to the time field of each
// record the reader hands on (MeLiBu: FrameTimeUs, the others TimeStamp,
// with TimeStampHigh; 40-bit µs counts, as CAN's).
class ThreadGetCANData : public DeviceReceiveThread, private CanPortBatchSink
{
    Q_OBJECT

public:
    // Records one read takes at most; the receive buffers hold this many.
    static constexpr int kBufferRecords = 5000;

    explicit ThreadGetCANData(DEV_STATE DevState);
    ~ThreadGetCANData() override;

    // The key a frame is looked up by in the receive ID list: the 32-bit ID
    // word (identifier, bit 30 remote, bit 31 extended).
    static uint32_t filterKey(const CAN_MSG &msg);
    static uint32_t filterKey(const CANFD_MSG &msg) { return msg.ID; }

signals:
    void gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList);
    void gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList);
    void gotNewData(int DevHandle, char CANIndex, QList<MELIBU2_MSG> MsgList);
    void gotNewData(int DevHandle, char CANIndex, QList<UCAN_RAW_MSG> MsgList);
    void gotNewData(int DevHandle, char CANIndex, QList<ELINS_MSG> MsgList);
    void gotNewData(int DevHandle, char CANIndex, QList<LUMIBUS_MSG> MsgList);

protected:
    void run() override;
    void stopReception(const DEV_STATE &state) override;

private:
    enum class ReadResult { Served, Lost };

    // CanPortBatchSink: a reader's batch goes out as it was read, moved onto
    // the channel's first time line after a re-initialisation.
    void publishMeLiBu(int channel, const QList<MELIBU2_MSG> &records) override;
    void publishELINS(int channel, const QList<ELINS_MSG> &records) override;
    void publishLUMIBUS(int channel, const QList<LUMIBUS_MSG> &records) override;
    void publishUCAN(int channel, const QList<UCAN_RAW_MSG> &records) override;
    template <class Msg>
    void publishShifted(int ch, QList<Msg> records);

    // A channel's receive ID list as the loop applies it, rebuilt when a new
    // device state is taken.
    struct IdFilter
    {
        bool active = false;        // a non-empty list
        bool reject = false;        // listed keys are dropped instead of kept
        std::vector<uint32_t> ids;  // sorted, for a binary search per frame
        void set(const QList<uint32_t> &list, uint8_t rejectByte);
        bool passes(uint32_t key) const;
    };

    // Takes a newer device state when one has arrived (the loop's safe point)
    // and rebuilds the ID filters from it; looks the time shifts up again
    // when the state or the published shifts changed.
    void refreshState(DEV_STATE &state, bool force);
    void refreshShifts(const DEV_STATE &state);
    ReadResult readCANChannel(DEV_STATE &state, int ch);
    ReadResult readOtherChannel(DEV_STATE &state, int ch, const CanPortReaders::Reader &reader);
    // After a failed read: the shared reconnect, then any newer state. Lost
    // when the device did not answer (DevConnectLost emitted) or a stop came.
    ReadResult recover(DEV_STATE &state, const char *call, int ret);
    // A read that overlapped a re-initialisation (`reinit`: the serial taken
    // before it) may hold records stamped from the channel's new start: waits
    // for its end and looks the shifts up again.
    void catchUpShifts(const DEV_STATE &state, quint64 reinit);
    // One read into the buffer of the device's kind; emits a batch when it
    // returned records. The adapter's result.
    int readOnce(const DEV_STATE &state, int ch);
    template <class Msg>
    void emitBatch(int ch, const Msg *buffer, int count);
    static void stopCANReceive(const DEV_STATE &state, int ch);

    std::vector<CANFD_MSG> canfdBuffer;
    std::vector<CAN_MSG> canBuffer;
    IdFilter filters[CAN_PORT_CHANNELS];
    // Per channel, µs added to the time stamps (loop side only).
    qint64 shiftUs[CAN_PORT_CHANNELS] = {};
    quint64 shiftSerial = 0;
    // The read of a reader under way: its state and the re-initialisation
    // serial taken before it.
    const DEV_STATE *readerState = nullptr;
    quint64 readerReinit = 0;
};

#endif // THREADGETCANDATA_H
