// The Melexis loaders' commands against a chip whose every answer comes from
// the input: plain-LIN answer frames (echo or not, length, identifier,
// checksum type), diagnostic answers, fast-LIN answers of any length. The
// first input byte picks plain (bit 0 clear) or fast LIN, the table length
// and the node count. Commands must end, never write past the buffers they
// are given, never report more written than asked, and a read-out never
// returns more bytes than asked.
#include "chiplink.h"
#include "mlx_loader.h"
#include "waitclock.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Plays the chip from a single cursor over the input: each answer takes its bytes where the last
// one stopped, so the order of the loader's calls decides what every byte means. It borrows the
// input, which must outlive it.
class FuzzLink : public ChipLink
{
public:
    FuzzLink(const uint8_t *d, size_t n) : m_data(d), m_size(n) {}

    int init(uint32_t, bool) override { return 0; }
    int initEx(uint32_t) override { return 0; }
    int setSupply(int) override { return 0; }
    int transfer(const LIN_EX_MSG *tx, LIN_EX_MSG *rx, int count) override
    {
        // A low nibble of 0 cuts the count short: 0x30 with count 8 answers 3 frames. The modulo
        // by count + 1 keeps n from 0 to count, so rx is never overrun.
        const uint8_t k = next();
        const int n = (k & 0x0F) == 0 ? int(k >> 4) % (count + 1) : count;
        for (int i = 0; i < n; ++i) {
            rx[i] = tx[i];
            const uint8_t how = next();
            if (tx[i].MsgType == 1 && (how & 7) != 0)
                continue; // a clean echo of the request
            // A length of 0 to 8 fits the 8 data bytes, all of which are filled below whatever the
            // length says.
            rx[i].DataLen = uint8_t(how % 9);
            rx[i].CheckType = (how & 0x80) ? 1 : 0;
            if (how & 0x40)
                rx[i].PID = next();
            take(rx[i].Data, 8);
        }
        return n;
    }
    int udsRequest(const LIN_UDS_ADDR &, const QByteArray &request) override
    {
        // Checks the loader, not the answer: a request that is empty or over the PDU limit stops
        // the run.
        if (request.isEmpty() || request.size() > PODLINK_LINUDS_PDU_MAX)
            __builtin_trap();
        return next() == 0xEE ? -1 : 0;
    }
    int udsResponse(const LIN_UDS_ADDR &, QByteArray *answer, int) override
    {
        answer->clear();
        const uint8_t k = next();
        if ((k & 3) == 0)
            return 0;
        // Error codes -101 to -99; k = 0x05 gives -100.
        if ((k & 3) == 1)
            return -101 + (k >> 2) % 3;
        append(answer, next());
        return answer->size();
    }
    QList<LIN_EX_MSG> udsFrames() override { return {}; }
    int flinInit(uint32_t) override { return next() == 0xEE ? -1 : 0; }
    int flinWrite(uint8_t, const QByteArray &) override { return next() == 0xEE ? -1 : 0; }
    int flinRead(QByteArray *answer, int capacity) override
    {
        answer->clear();
        const uint8_t k = next();
        if (k == 0xEE)
            return -1;
        // The answer can be shorter than k, as append stops at the end of the input.
        append(answer, std::min<int>(k, capacity));
        return answer->size();
    }
    int writePins(uint32_t, uint32_t) override { return 0; }

private:
    // Once the input is used up every byte reads 0, which means no frames from transfer, no
    // diagnostic answer and an empty fast-LIN read, while writes still succeed.
    uint8_t next() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    void take(uint8_t *out, size_t n)
    {
        for (size_t i = 0; i < n; ++i)
            out[i] = next();
    }
    void append(QByteArray *out, size_t n)
    {
        // m_pos never passes m_size, so the subtraction cannot wrap.
        n = std::min(n, m_size - m_pos);
        out->append(reinterpret_cast<const char *>(m_data + m_pos), int(n));
        m_pos += n;
    }
    const uint8_t *m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// Built once per process and kept across inputs, since only one QCoreApplication may exist at a
// time.
struct Setup
{
    std::unique_ptr<QCoreApplication> app;
    Setup()
    {
        // QCoreApplication keeps references to argc and argv, so they must live as long as it
        // does.
        static int argc = 1;
        static char name[] = "fuzz_mlx_answers";
        static char *argv[] = {name, nullptr};
        app = std::make_unique<QCoreApplication>(argc, argv);
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        // Waits return at once and the clock stands at 0, so a run depends on its input alone.
        WaitClock::install([](int) {}, [] { return qint64(0); });
    }
};

// A buffer of exactly n bytes on the heap, so a write past it is caught.
struct Exact
{
    // At least one byte, so data() is a real pointer even for a table length of 0.
    explicit Exact(size_t n) : bytes(std::max<size_t>(n, 1)) {}
    std::vector<uint8_t> bytes;
    uint8_t *data() { return bytes.data(); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Setup setup;
    if (size < 1)
        return 0;
    // The bits are shared between choices: 0xC7 means fast LIN, baud argument 119, table 6 with
    // length 29, and 4 nodes.
    const uint8_t sel = data[0];
    const bool fast = sel & 1;
    DEV_STATE dev;
    dev.DevHandle = 0x56020303;
    dev.LINChannelNum = 8;
    std::unique_ptr<MlxLoader> l;
    if (fast)
        l.reset(new MLX_FLIN_Loader(dev, 0, 19200, 0x000D0101, 1, QString(), QString(), QStringList()));
    else
        l.reset(new MLX_LIN_Loader(dev, 0, 19200, 0x000D0101, 1, QString(), QString(), QStringList()));
    l->setLink(std::make_unique<FuzzLink>(data + 1, size - 1));
    const uint8_t nad = 0x7F;

    uint32_t version = 0;
    uint8_t state = 0, errFlag = 0, errCode = 0;
    l->EnterProgMode(&version, &state, nad);
    if (fast)
        l->EnterFastProtocol(uint8_t(20 + (sel >> 1) % 106), nad);
    // The state left here is passed on to the block reads below, so they run with whatever the
    // input made of it.
    l->ReadStatus(&errFlag, &state, &errCode, nad);

    const uint16_t tableLen = uint16_t((sel >> 1) % 70);
    Exact table(tableLen);
    l->ReadTable(uint8_t(sel >> 5), tableLen, table.data(), nad);

    uint8_t page[128];
    std::memset(page, 0xA5, sizeof page);
    // A single word, a length that is no multiple of 4, and the whole page buffer.
    for (uint16_t len : {uint16_t(4), uint16_t(5), uint16_t(128)}) {
        uint16_t actual = 0;
        l->WriteFlash(0x4000, page, len, &actual, nad);
        if (actual > len)
            __builtin_trap();
        actual = 0;
        l->WriteNVRAM(0x1000, page, len, &actual, nad);
        if (actual > len)
            __builtin_trap();
        actual = 0;
        l->WriteRAM(0x0100, page, len, &actual, nad);
        if (actual > len)
            __builtin_trap();
    }

    QByteArray block;
    // Only a read that reports success must deliver the full block.
    if (l->readFlashBlock(0x4000, 128, state, nad, &block) && block.size() != 128)
        __builtin_trap();
    block.clear();
    if (l->readNvramBlock(0x1000, 32, state, nad, &block) && block.size() != 32)
        __builtin_trap();
    if (!fast) {
        // The cast holds because the same flag chose the class constructed above.
        auto *plain = static_cast<MLX_LIN_Loader *>(l.get());
        Exact crc(8);
        plain->ReadFlashOrCRC(0x4000, 8, crc.data(), nad);
        QByteArray resp;
        plain->ReadFlash(0x4000, &resp, 64, nad);
    } else {
        Exact nv(24);
        static_cast<MLX_FLIN_Loader *>(l.get())->ReadNVRAM(0x1000, nv.data(), 24, nad);
    }
    l->Restart(0, nad);
    l->AutoAssignNAD(1 + (sel >> 6));
    // Fewer bytes than asked are accepted, more are not.
    if (l->ReadFlashData(0x4000, 300, nad).size() > 300)
        __builtin_trap();
    return 0;
}
