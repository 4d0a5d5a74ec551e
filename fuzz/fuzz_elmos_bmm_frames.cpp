// The Elmos loader's BMM frame reader and commands on raw byte streams from
// the input: every read of the raw port gives the next bytes of the input
// (any count, any content: echoes that differ, replies cut short, wrong
// checksums, classic checksums, more bytes than a frame). The reader must
// never copy more than the frame's data, never write past its buffers, and
// the read-out buffer never grows beyond the size asked for (rounded up to
// whole 64-byte blocks).
#include "chiplink.h"
#include "elmos_loader.h"
#include "elmosframes.h"
#include "waitclock.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

class FuzzLink : public ChipLink
{
public:
    FuzzLink(const uint8_t *d, size_t n) : m_data(d), m_size(n) {}

    int init(uint32_t, bool) override { return 0; }
    int initEx(uint32_t) override { return 0; }
    int setSupply(int) override { return 0; }
    int transfer(const LIN_EX_MSG *, LIN_EX_MSG *, int count) override { return count; }
    int udsRequest(const LIN_UDS_ADDR &, const QByteArray &) override { return 0; }
    int udsResponse(const LIN_UDS_ADDR &, QByteArray *answer, int) override
    {
        answer->clear();
        return 0;
    }
    QList<LIN_EX_MSG> udsFrames() override { return {}; }
    int masterWrite(uint8_t, const uint8_t *, int, int) override { return 0; }
    int masterRead(uint8_t, QByteArray *data) override
    {
        data->clear();
        append(data, next() % 10);
        return data->size() > 8 ? 8 : data->size();
    }
    int setScheduleRuns(int) override { return 0; }
    int startSchedule(const LIN_EX_MSG *, int) override { return 0; }
    int busFrames(LIN_EX_MSG *, int) override { return 0; }
    int rawSetBaud(uint32_t) override { return 0; }
    int rawWrite(const QByteArray &bytes) override
    {
        if (bytes.size() < 2 || bytes.size() > 70)
            __builtin_trap();
        m_last = bytes;
        return next() == 0xEE ? -1 : 0;
    }
    int rawWait(int count, int) override { return (next() & 0x80) ? count - 1 : count; }
    int rawRead(uint8_t *buffer, int capacity) override
    {
        const uint8_t k = next();
        if (k == 0xEE)
            return -1;
        // Often the echo of the last write and a reply from the input.
        std::vector<uint8_t> b;
        b.push_back(0x00);
        if (k & 1)
            b.insert(b.end(), m_last.constData(), m_last.constData() + m_last.size());
        // The count is read before what is left is measured.
        const size_t wanted = next();
        const size_t n = std::min<size_t>(wanted, m_size - m_pos);
        b.insert(b.end(), m_data + m_pos, m_data + m_pos + n);
        m_pos += n;
        const int count = std::min<int>(int(b.size()), capacity);
        std::memcpy(buffer, b.data(), size_t(count));
        return count;
    }
    int writePins(uint32_t, uint32_t) override { return 0; }

private:
    uint8_t next() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    void append(QByteArray *out, size_t n)
    {
        n = std::min(n, m_size - m_pos);
        out->append(reinterpret_cast<const char *>(m_data + m_pos), int(n));
        m_pos += n;
    }
    const uint8_t *m_data;
    size_t m_size;
    size_t m_pos = 0;
    QByteArray m_last;
};

struct Setup
{
    std::unique_ptr<QCoreApplication> app;
    Setup()
    {
        static int argc = 1;
        static char name[] = "fuzz_elmos_bmm_frames";
        static char *argv[] = {name, nullptr};
        app = std::make_unique<QCoreApplication>(argc, argv);
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        WaitClock::install([](int) {}, [] { return qint64(0); });
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Setup setup;
    if (size < 2)
        return 0;
    // The frame rules on the input as a received frame.
    const int n = data[0] % 70;
    const int count = int(std::min<size_t>(size - 1, ElmosFrames::kRawCapacity));
    std::vector<uint8_t> frame(data + 1, data + 1 + count);
    std::vector<uint8_t> dest(size_t(n) + 1, 0);
    const int full = ElmosFrames::completeReply(frame.data(), count, n, dest.data());
    const int part = ElmosFrames::shortReply(frame.data(), count, n, dest.data());
    if (full < 0 || full > n || part < 0 || part > n)
        __builtin_trap();

    DEV_STATE dev;
    dev.DevHandle = 0x56020303;
    dev.LINChannelNum = 8;
    Elmos_LIN_Loader l(dev, 0, 19200, 0x000D0101, 1, QString(), QStringList());
    l.setLink(std::make_unique<FuzzLink>(data + 1, size - 1));
    uint8_t seq = 1;
    uint8_t reply[67];
    if (l.BMM_ReadData(0x3A, reply, 8, 30) > 8)
        __builtin_trap();
    l.BMM_StutusCmd(1, &seq, 2);
    l.BMM_EnterFastMode(1, 48000000, 24000, &seq);
    l.BMM_ErasePage(1, 3, &seq);
    l.BMM_52330_ErasePage(1, 0, &seq);
    const int readSize = 1 + data[0] * 3;
    l.BMM_ReadMemory(1, readSize, &seq);
    if (l.getReadData().size() > (readSize + 63) / 64 * 64)
        __builtin_trap();
    l.BMM_WriteMemory(1, QByteArray(100, char(data[0])), &seq);
    l.BMM_WriteDataToEEPROM(1, QByteArray(16, 0x11), 64, &seq);
    l.BMM_EndProgram(1, &seq);
    return 0;
}
