// The Indie and Tinychip loaders' protocol steps against a chip whose every
// answer comes from the input: each answer is "none", a read error, or up to
// 255 bytes (the first input byte picks the loader, bit 7 Indie, and the chip
// mode or model). The steps must end, never read beyond an answer, and never send a
// request longer than one transport PDU (a sync block size of 0 or above
// 4089 must be refused).
#include "chiplink.h"
#include "indie_lin_loader.h"
#include "tinychip_lin_loader.h"
#include "waitclock.h"

#include "fuzzscratch.h"

#include <QCoreApplication>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

class FuzzLink : public ChipLink
{
public:
    FuzzLink(const uint8_t *d, size_t n) : m_data(d), m_size(n) {}

    int init(uint32_t, bool) override { return next() == 0xEE ? -1 : 0; }
    int initEx(uint32_t) override { return 0; }
    int setSupply(int) override { return 0; }
    int transfer(const LIN_EX_MSG *tx, LIN_EX_MSG *rx, int count) override
    {
        for (int i = 0; i < count; ++i) {
            rx[i] = tx[i];
            rx[i].DataLen = uint8_t(next() % 9);
        }
        return count;
    }
    int udsRequest(const LIN_UDS_ADDR &, const QByteArray &request) override
    {
        if (request.isEmpty() || request.size() > PODLINK_LINUDS_PDU_MAX)
            __builtin_trap();
        return 0;
    }
    int udsResponse(const LIN_UDS_ADDR &, QByteArray *answer, int) override
    {
        answer->clear();
        if (m_pos >= m_size)
            return 0;
        const uint8_t k = next();
        if ((k & 3) == 0)
            return 0;
        if ((k & 3) == 1)
            return -101 + (k >> 2) % 3;
        const size_t wanted = next(); // before what is left is measured
        const size_t n = std::min<size_t>(wanted, m_size - m_pos);
        answer->append(reinterpret_cast<const char *>(m_data + m_pos), int(n));
        m_pos += n;
        return answer->size();
    }
    QList<LIN_EX_MSG> udsFrames() override { return {}; }

private:
    uint8_t next() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    const uint8_t *m_data;
    size_t m_size;
    size_t m_pos = 0;
};

struct Setup
{
    std::unique_ptr<QCoreApplication> app;
    QString image;
    Setup()
    {
        static int argc = 1;
        static char name[] = "fuzz_chip_answers";
        static char *argv[] = {name, nullptr};
        app = std::make_unique<QCoreApplication>(argc, argv);
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        WaitClock::install([](int) {}, [] { return qint64(0); });
        image = fuzzScratchFile(QStringLiteral("app.bin"));
        QFile f(image);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(700, '\x5A'));
    }
};

ChipRun runOf(const QString &app, int mode)
{
    ChipRun r;
    r.dev.DevHandle = 0x56020303;
    r.dev.LINChannelNum = 8;
    r.channel = 0;
    r.appFile = app;
    r.chipMode = mode;
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Setup setup;
    if (size < 1)
        return 0;
    const int mode = data[0] & 1;
    if (data[0] & 0x80) {
        Indie_LIN_Loader indie(runOf(setup.image, mode));
        indie.setLink(std::make_unique<FuzzLink>(data + 1, size - 1));
        if (indie.LIN_Init() && indie.HandShake(1) && indie.EnterProgramMode(1))
            if (indie.StartProgram(setup.image, 1))
                indie.ExitProgramMode(1);
    } else {
        Tinychip_LIN_Loader tiny(runOf(setup.image, data[0] % 5));
        tiny.setLink(std::make_unique<FuzzLink>(data + 1, size - 1));
        if (tiny.LIN_Init() && tiny.ConnectChip(0x7F) && tiny.SetBaudrate(0x7F, 115200) && tiny.SecurityAccess(0x7F))
            tiny.StartProgram(setup.image, 0x7F);
        tiny.AutoAssignNAD(data[0] % 17);
        if (tiny.blockSize() < 1 || tiny.blockSize() > 4089)
            __builtin_trap();
    }
    return 0;
}
