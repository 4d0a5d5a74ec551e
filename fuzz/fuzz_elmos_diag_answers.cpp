// The Elmos loader's diagnostic-service commands and chip detection against
// a chip whose every answer comes from the input: answers of any length
// (0xBB service answers, product identification frames, serial numbers),
// failed sends, time-outs. Commands must end, never read past an answer,
// and the read-out buffers never grow beyond what the reads ask for.
#include "chiplink.h"
#include "elmos_loader.h"
#include "elmosframes.h"
#include "waitclock.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// Plays the chip. Its varying answers come from one shared cursor, m_pos, so the order of the
// loader's calls decides which input byte ends up in which answer.
class FuzzLink : public ChipLink
{
public:
    FuzzLink(const uint8_t *d, size_t n) : m_data(d), m_size(n) {}

    int init(uint32_t, bool) override { return next() == 0xEE ? -1 : 0; }
    int initEx(uint32_t) override { return 0; }
    int setSupply(int) override { return 0; }
    // Echoes the full list without using up input, unlike transferList, which may stop short.
    int transfer(const LIN_EX_MSG *tx, LIN_EX_MSG *rx, int count) override
    {
        for (int i = 0; i < count; ++i)
            rx[i] = tx[i];
        return count;
    }
    int transferList(const LIN_EX_MSG *tx, LIN_EX_MSG *rx, int count) override
    {
        // Gives 0 to count entries: with count 3, an input byte of 6 gives 6 % 4 = 2.
        const int n = next() % (count + 1);
        for (int i = 0; i < n; ++i)
            rx[i] = tx[i];
        return n;
    }
    int udsRequest(const LIN_UDS_ADDR &, const QByteArray &request) override
    {
        // Checks the loader's side: a request must hold at least one byte and fit the transport's
        // largest PDU.
        if (request.isEmpty() || request.size() > PODLINK_LINUDS_PDU_MAX)
            __builtin_trap();
        return next() == 0xEE ? -1 : 0;
    }
    int udsResponse(const LIN_UDS_ADDR &, QByteArray *answer, int) override
    {
        answer->clear();
        const uint8_t k = next();
        // The low two bits pick the outcome: 0 is no answer, 1 the error -101, 2 and 3 carry
        // bytes.
        if ((k & 3) == 0)
            return 0;
        if ((k & 3) == 1)
            return -101;
        // Short answers, or long ones (up to a whole read page and more).
        size_t n = (k & 0x80) ? size_t(next()) * 2 + 200 : size_t(next() % 16);
        n = std::min<size_t>(n, PODLINK_LINUDS_PDU_MAX);
        append(answer, n);
        // A length that disagrees with the bytes (a misbehaving transport).
        return (k & 0x40) ? answer->size() + int(k & 0x0F) : answer->size();
    }
    QList<LIN_EX_MSG> udsFrames() override { return {}; }
    int masterWrite(uint8_t, const uint8_t *, int length, int) override
    {
        if (length < 1 || length > 8)
            __builtin_trap();
        return next() == 0xEE ? -1 : 0;
    }
    int masterRead(uint8_t, QByteArray *data) override
    {
        data->clear();
        // Up to 9 bytes are stored but at most 8 reported, so the array can be longer than the
        // returned count.
        append(data, next() % 10);
        return data->size() > 8 ? 8 : data->size();
    }
    int setScheduleRuns(int) override { return 0; }
    int startSchedule(const LIN_EX_MSG *, int) override { return 0; }
    int busFrames(LIN_EX_MSG *, int) override { return 0; }
    int writePins(uint32_t, uint32_t) override { return 0; }

private:
    // Exhausted input reads as 0, which means a successful send and an empty UDS answer.
    uint8_t next() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    void append(QByteArray *out, size_t n)
    {
        // m_pos never passes m_size, so this subtraction cannot wrap.
        n = std::min(n, m_size - m_pos);
        out->append(reinterpret_cast<const char *>(m_data + m_pos), int(n));
        m_pos += n;
    }
    const uint8_t *m_data;
    size_t m_size;
    size_t m_pos = 0;
};

struct Setup
{
    std::unique_ptr<QCoreApplication> app;
    Setup()
    {
        // QCoreApplication keeps a reference to argc and uses argv for its whole life, hence the
        // statics.
        static int argc = 1;
        static char name[] = "fuzz_elmos_diag_answers";
        static char *argv[] = {name, nullptr};
        app = std::make_unique<QCoreApplication>(argc, argv);
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        // Waits return at once and the clock stays at 0, so a loop ending only on elapsed time
        // would never finish.
        WaitClock::install([](int) {}, [] { return qint64(0); });
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Setup setup;
    if (size < 1)
        return 0;
    // The pure answer checks on the input itself.
    const QByteArray whole(reinterpret_cast<const char *>(data), int(size));
    uint32_t id = 0;
    uint8_t nad = 0;
    uint16_t crc = 0;
    QByteArray out;
    ElmosFrames::productId(whole, data[0] & 1, &id, &nad);
    if (id > 0xFFFFFF)
        __builtin_trap();
    ElmosFrames::statusAnswer(whole);
    ElmosFrames::crcAnswer(whole, &crc);
    // An accepted answer must yield exactly the 256 bytes asked for.
    if (ElmosFrames::readAnswer(whole, 256, false, &out) == ElmosFrames::Answer::Ok && out.size() != 256)
        __builtin_trap();

    DEV_STATE dev;
    dev.DevHandle = 0x56020303;
    dev.LINChannelNum = 8;
    Elmos_LIN_Loader l(dev, 0, 19200, 0x000D0101, 1, QString(), QStringList());
    // Byte 0 is kept back as the selector; a one-byte input leaves the link empty.
    l.setLink(std::make_unique<FuzzLink>(data + 1, size - 1));
    const uint8_t sel = data[0];
    // Results are ignored on purpose: each command runs whatever the earlier ones returned, on the
    // input they left.
    l.FindChip(&id);
    l.OTP_GetChipInfo(1);
    l.OTP_SetKey(1);
    l.OTP_SetBaudRate(1, 19200);
    l.OTP_GetCRC(1, &crc);
    l.OTP_GetEEPROMCRC(1, 0, 112, &crc);
    l.Flash_GetCRC(1, 3, 0, 0x100, &crc);
    l.OTP_EEPROMReadData(1);
    if (l.getEEPROMReadData().size() > 112)
        __builtin_trap();
    if (sel & 2)
        l.OTP_ReadData(1);
    else
        l.Flash_ReadData(1);
    if (l.getReadData().size() > 0x8000)
        __builtin_trap();
    // Neither length is a multiple of 256 (600 = 2 * 256 + 88), and the link's traps check each
    // piece sent.
    l.OTP_WriteData(1, QByteArray(600, char(sel)));
    l.Flash_WriteData(1, 3, 0, QByteArray(700, char(sel)));
    l.OTP_EraseEEPROM(1);
    l.OTP_ExitProgram(1);
    return 0;
}
