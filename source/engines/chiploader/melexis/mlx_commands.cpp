// The command layers of the two Melexis loaders: plain LIN (service 0xB4 in
// diagnostic frames) and fast LIN (the same command bytes as fast frames).
#include "logfile.h"
#include "melexisconstants.h"
#include "mlx_loader.h"
#include "waitclock.h"

#include "podlink_flin.h"

#include <QDebug>

using namespace MelexisConst;

namespace {

ChipRun makeRun(const DEV_STATE &dev, uint8_t channel, int word0, int word1, const QString &app,
                const QStringList &tests)
{
    ChipRun r;
    r.dev = dev;
    r.channel = channel;
    r.lin.Baudrate = uint32_t(word0);
    r.lin.MasterMode = uint8_t(word1 & 0xFF);
    r.lin.VbatOut = uint8_t((word1 >> 8) & 0xFF);
    r.lin.BreakLen = uint8_t((word1 >> 16) & 0xFF);
    r.nad = 0x7F;
    r.appFile = app;
    r.testFiles = tests;
    return r;
}

QByteArray be(std::initializer_list<uint8_t> list)
{
    QByteArray b;
    for (uint8_t v : list)
        b.append(char(v));
    return b;
}

uint16_t be16(const uint8_t *p)
{
    return uint16_t(p[0] << 8 | p[1]);
}

} // namespace

// ------------------------------------------------------------ shared frames

LIN_EX_MSG MlxLoader::request(std::initializer_list<uint8_t> bytes)
{
    LIN_EX_MSG m{};
    int i = 1;
    for (uint8_t v : bytes)
        if (i < 8)
            m.Data[i++] = v;
    while (i < 8)
        m.Data[i++] = 0xFF;
    return m;
}

bool MlxLoader::LIN_Init()
{
    int r = -1;
    for (int i = 0; i < 5; ++i) {
        r = link().init(19200, true);
        if (r == 0)
            break;
        WaitClock::sleepMs(100);
    }
    if (link().setSupply(1) != 0)
        return false;
    WaitClock::sleepMs(50);
    LIN_EX_MSG brk{};
    brk.Timestamp = requestTime();
    brk.MsgType = 5;
    brk.TimestampHigh = recordByte18();
    LIN_EX_MSG seen{};
    const int n = link().transfer(&brk, &seen, 1);
    emitFrames(5, &seen, n == 1 ? 1 : 0);
    WaitClock::sleepMs(100);
    return n == 1;
}

int MlxLoader::LIN_Write(LIN_EX_MSG *msgs, int count, uint8_t nad)
{
    for (int i = 0; i < count; ++i) {
        msgs[i].Timestamp = requestTime();
        msgs[i].MsgType = 1;
        msgs[i].CheckType = 0;
        msgs[i].DataLen = 8;
        msgs[i].Reserved = 0x55;
        msgs[i].PID = 0x3C;
        msgs[i].Data[0] = nad;
        msgs[i].TimestampHigh = recordByte18();
    }
    QVector<LIN_EX_MSG> rx(qMax(count, 1));
    const int n = link().transfer(msgs, rx.data(), count);
    emitFrames(1, rx.data(), qBound(0, n, count));
    if (n != count)
        return LOADER_RESP_ERROR;
    for (int i = 0; i < n; ++i) {
        if (rx[i].DataLen != msgs[i].DataLen || (rx[i].PID & 0x3F) != (msgs[i].PID & 0x3F)
            || memcmp(rx[i].Data, msgs[i].Data, 8) != 0)
            return LOADER_RESP_ERROR;
    }
    return LOADER_OK;
}

int MlxLoader::LIN_Read(LIN_EX_MSG *msgs, int count)
{
    for (int i = 0; i < count; ++i) {
        msgs[i].Timestamp = responseTime();
        msgs[i].MsgType = 2;
        msgs[i].CheckType = 0;
        msgs[i].DataLen = 0;
        msgs[i].Reserved = 0x55;
        msgs[i].PID = 0x3D;
        msgs[i].TimestampHigh = recordByte18();
    }
    QVector<LIN_EX_MSG> rx(qMax(count, 1));
    const int n = link().transfer(msgs, rx.data(), count);
    emitFrames(2, rx.data(), qBound(0, n, count));
    if (n != count) {
        qCWarning(logEngine) << "The chip answered with the wrong number of frames";
        return LOADER_READ_ERROR;
    }
    for (int i = 0; i < n; ++i) {
        if (rx[i].DataLen == 0)
            return LOADER_NO_RESP;
        if ((rx[i].PID & 0x3F) != (msgs[i].PID & 0x3F) || rx[i].CheckType != 0) {
            qCWarning(logEngine).noquote() << QStringLiteral("The chip answered a wrong frame: length %1, PID %2, check type %3")
                                        .arg(rx[i].DataLen)
                                        .arg(rx[i].PID)
                                        .arg(rx[i].CheckType);
            return LOADER_RESP_ERROR;
        }
        memcpy(msgs[i].Data, rx[i].Data, 8);
    }
    return LOADER_OK;
}

int MlxLoader::singleFrame(LIN_EX_MSG *rec, uint8_t nad, bool answer, int pauseMs)
{
    int r = LIN_Write(rec, 1, nad);
    if (r != LOADER_OK || !answer)
        return r;
    if (pauseMs > 0)
        WaitClock::sleepMs(pauseMs);
    return LIN_Read(rec, 1);
}

int MlxLoader::plainEnterProgMode(uint32_t *swVersion, uint8_t *state, uint8_t nad, int pauseMs)
{
    LIN_EX_MSG rec = request({0x06, 0xB2, 0x33, 0x13, 0x00, uint8_t(kFunctionId & 0xFF), uint8_t(kFunctionId >> 8)});
    const int r = singleFrame(&rec, nad, true, pauseMs);
    if (r != LOADER_OK)
        return r;
    if ((rec.Data[1] & 0x0F) != 6 || rec.Data[2] != 0xF2)
        return LOADER_RESP_ERROR;
    *swVersion = uint32_t(rec.Data[3]) << 24 | uint32_t(rec.Data[4]) << 16 | uint32_t(rec.Data[5]) << 8 | rec.Data[6];
    *state = rec.Data[7];
    return LOADER_OK;
}

int MlxLoader::EnterFastProtocol(uint8_t, uint8_t)
{
    return LOADER_OK;
}

// -------------------------------------------------------------- plain LIN

MLX_LIN_Loader::MLX_LIN_Loader(const DEV_STATE &DevState, uint8_t LINIndex, int linConfigWord0, int linConfigWord1,
                               uint8_t NodeNum, const QString &LoaderFile, const QString &AppFile,
                               const QStringList &TestFiles)
    : MlxLoader(makeRun(DevState, LINIndex, linConfigWord0, linConfigWord1, AppFile, TestFiles), NodeNum, LoaderFile)
{
}

int MLX_LIN_Loader::EnterProgMode(uint32_t *swVersion, uint8_t *state, uint8_t nad)
{
    return plainEnterProgMode(swVersion, state, nad, 100);
}

int MLX_LIN_Loader::Restart(uint8_t param, uint8_t nad)
{
    LIN_EX_MSG rec = request({0x03, 0xB4, 0xC1, param, 0xFF, 0xFF, 0xFF});
    const int r = singleFrame(&rec, nad, false);
    if (r == LOADER_OK)
        WaitClock::sleepMs(100);
    return r;
}

int MLX_LIN_Loader::ReadFlashOrCRC(uint32_t addr, uint16_t len, uint8_t *data, uint8_t nad)
{
    LIN_EX_MSG rec = request({0x06, 0xB4, uint8_t(0xF0 + ((addr >> 16) & 0x0F)), uint8_t(addr >> 8), uint8_t(addr),
                              uint8_t(len >> 8), uint8_t(len)});
    const int r = singleFrame(&rec, nad, true);
    if (r != LOADER_OK)
        return r;
    const int pci = rec.Data[1];
    if ((pci & 0xF0) != 0 || rec.Data[2] != 0xF4 || (pci & 0x0F) < 2 || (pci & 0x0F) > 6)
        return LOADER_RESP_ERROR;
    const int n = qMin((pci & 0x0F) - 2, int(len));
    if (data && n > 0)
        memcpy(data, rec.Data + 4, size_t(n));
    return LOADER_OK;
}

int MLX_LIN_Loader::ReadTable(uint8_t tableId, uint16_t len, uint8_t *data, uint8_t nad)
{
    LIN_EX_MSG rec = request({0x06, 0xB4, 0x92, tableId, 0xFF, uint8_t(len >> 8), uint8_t(len)});
    const int r = singleFrame(&rec, nad, true);
    if (r != LOADER_OK)
        return r;
    const int pci = rec.Data[1];
    if ((pci & 0xF0) != 0 || (rec.Data[2] != 0xF4 && rec.Data[2] != 0x7F) || (pci & 0x0F) < 2 || (pci & 0x0F) > 6)
        return LOADER_RESP_ERROR;
    const int n = qMin((pci & 0x0F) - 2, int(len));
    if (data && n > 0)
        memcpy(data, rec.Data + 4, size_t(n));
    return LOADER_OK;
}

int MLX_LIN_Loader::ReadStatus(uint8_t *errFlag, uint8_t *state, uint8_t *errCode, uint8_t nad)
{
    LIN_EX_MSG rec = request({0x02, 0xB4, 0x80, 0xFF, 0xFF, 0xFF, 0xFF});
    const int r = singleFrame(&rec, nad, true);
    if (r != LOADER_OK)
        return r;
    if ((rec.Data[1] & 0xF0) != 0 || rec.Data[2] != 0xF4)
        return LOADER_RESP_ERROR;
    const int n = (rec.Data[1] & 0x0F) - 1;
    const uint8_t st = rec.Data[3];
    if (n > 1 && (st & 0x80)) {
        *errFlag = 1;
        *state = st & 0x07;
        *errCode = rec.Data[4];
        return LOADER_OK;
    }
    if (n >= 1 && !(st & 0x80)) {
        *errFlag = 0;
        *state = st & 0x07;
        *errCode = 0;
        return LOADER_OK;
    }
    return LOADER_RESP_ERROR;
}

int MLX_LIN_Loader::write(bool flash, uint32_t addr, const uint8_t *data, uint16_t len, uint16_t *actualLen,
                          uint8_t nad)
{
    *actualLen = 0;
    if (flash)
        qCDebug(logEngine).noquote() << QStringLiteral("WriteFlash Addr = 0x%1").arg(addr, 4, 16, QLatin1Char('0')).toUpper();
    LIN_EX_MSG rec = flash ? request({0x06, 0xB4, uint8_t(0x20 + ((addr >> 16) & 0x0F)), uint8_t(addr >> 8),
                                      uint8_t(addr), uint8_t(len >> 8), uint8_t(len)})
                           : request({0x06, 0xB4, 0x47, uint8_t(addr >> 8), uint8_t(addr), uint8_t(len >> 8),
                                      uint8_t(len)});
    int r = singleFrame(&rec, nad, true);
    if (r != LOADER_OK)
        return r;
    int count = 0;
    const int pci = rec.Data[1];
    if ((pci & 0xF0) != 0 || pci != 0x06 || rec.Data[2] != 0xF4) {
        if (flash && (pci & 0xF0) == 0 && rec.Data[2] != 0xF4)
            return LOADER_RESP_ERROR;
    } else {
        count = be16(rec.Data + 4);
        m_progTimeMs = be16(rec.Data + 6);
        if (count > len)
            return LOADER_RESP_ERROR; // never send past the caller's data
    }
    if (count > 0) {
        QVector<LIN_EX_MSG> frames;
        const int total = count + 2;
        if (count <= 4) {
            LIN_EX_MSG f = request({uint8_t(total), 0xB4, 0xD3});
            for (int i = 0; i < count; ++i)
                f.Data[4 + i] = data[i];
            frames << f;
        } else {
            LIN_EX_MSG f = request({uint8_t(0x10 + ((total >> 8) & 0x0F)), uint8_t(total & 0xFF), 0xB4, 0xD3});
            f.Data[5] = data[0];
            f.Data[6] = data[1];
            f.Data[7] = data[2];
            frames << f;
            int p = 3;
            int sn = 1;
            while (p < count) {
                LIN_EX_MSG c = request({uint8_t(0x20 + (sn & 0x0F))});
                for (int i = 0; i < 6 && p < count; ++i)
                    c.Data[2 + i] = data[p++];
                frames << c;
                sn = (sn + 1) & 0x0F;
            }
        }
        r = LIN_Write(frames.data(), frames.size(), nad);
        if (r != LOADER_OK)
            return r;
        *actualLen = uint16_t(count);
    }
    if (flash)
        WaitClock::sleepMs(m_progTimeMs > 0 ? m_progTimeMs : 30);
    else
        WaitClock::sleepMs(100);
    return LOADER_OK;
}

int MLX_LIN_Loader::WriteFlash(uint32_t addr, const uint8_t *data, uint16_t len, uint16_t *actualLen, uint8_t nad)
{
    return write(true, addr, data, len, actualLen, nad);
}

int MLX_LIN_Loader::WriteNVRAM(uint32_t addr, const uint8_t *data, uint16_t len, uint16_t *actualLen, uint8_t nad)
{
    return write(false, addr, data, len, actualLen, nad);
}

bool MLX_LIN_Loader::udsRequest(const QByteArray &bytes, uint8_t nad, uint8_t stmin)
{
    const LIN_UDS_ADDR a = diagAddress(nad, stmin);
    const int r = link().udsRequest(a, bytes);
    return r == 0;
}

int MLX_LIN_Loader::udsResponse(QByteArray *answer, uint8_t nad, int timeoutMs)
{
    const LIN_UDS_ADDR a = diagAddress(nad, 5);
    return link().udsResponse(a, answer, timeoutMs);
}

int MLX_LIN_Loader::WriteRAM(uint16_t addr, const uint8_t *data, uint16_t len, uint16_t *actualLen, uint8_t nad)
{
    *actualLen = 0;
    QByteArray answer;
    const bool sent = udsRequest(be({0xB4, 0x0D, uint8_t(addr >> 8), uint8_t(addr), uint8_t(len >> 8), uint8_t(len)}),
                                 nad, 5);
    emitUdsFrames();
    if (!sent) {
        state(0, tr("发送LIN数据出错！"));
        return LOADER_SEND_ERROR;
    }
    int r = udsResponse(&answer, nad, 500);
    emitUdsFrames();
    if (r < 0) {
        state(0, tr("读取LIN数据出错！"));
        return LOADER_READ_ERROR;
    }
    if (r == 0)
        return LOADER_NO_RESP;
    if (answer.size() < 2 || uint8_t(answer.at(0)) != 0xF4 || uint8_t(answer.at(1)) != 0x04) {
        state(0, tr("写RAM响应错误！"));
        return LOADER_RESP_ERROR;
    }
    QByteArray block = be({0xB4, 0xD3});
    block.append(reinterpret_cast<const char *>(data), len);
    const bool ok1 = udsRequest(block, nad, 5);
    emitUdsFrames();
    const bool ok2 = ok1 && udsRequest(be({0xB4, 0x80}), nad, 5);
    emitUdsFrames();
    if (!ok1 || !ok2) {
        state(0, tr("发送LIN数据出错！"));
        return LOADER_SEND_ERROR;
    }
    udsResponse(&answer, nad, 500);
    emitUdsFrames();
    udsRequest(be({0xB4, 0xD6, 0xF0, 0x00}), nad, 5);
    emitUdsFrames();
    WaitClock::sleepMs(50);
    udsResponse(&answer, nad, 100);
    emitUdsFrames();
    if (!udsRequest(be({0xB4, 0x80}), nad, 5)) {
        emitUdsFrames();
        state(0, tr("发送LIN数据出错！"));
        return LOADER_SEND_ERROR;
    }
    emitUdsFrames();
    r = udsResponse(&answer, nad, 500);
    emitUdsFrames();
    if (r < 0) {
        state(0, tr("读取LIN数据出错！"));
        return LOADER_READ_ERROR;
    }
    if (r == 0)
        return LOADER_NO_RESP;
    if (answer.size() >= 2 && uint8_t(answer.at(0)) == 0xF4 && uint8_t(answer.at(1)) == 0x04) {
        *actualLen = len;
        return LOADER_OK;
    }
    state(0, tr("写状态错误！"));
    return LOADER_RESP_ERROR;
}

int MLX_LIN_Loader::SetKey(const uint8_t *key, uint8_t nad)
{
    QByteArray b = be({0xB4, 0x14});
    b.append(reinterpret_cast<const char *>(key), 8);
    const bool ok = udsRequest(b, nad, 1);
    emitUdsFrames();
    if (!ok) {
        state(0, tr("发送LIN数据出错！"));
        return LOADER_SEND_ERROR;
    }
    return LOADER_OK;
}

int MLX_LIN_Loader::ReadFlash(uint16_t addr, QByteArray *resp, uint16_t len, uint8_t nad)
{
    if (!udsRequest(be({0xB4, 0xF0, uint8_t(addr >> 8), uint8_t(addr), uint8_t(len >> 8), uint8_t(len)}), nad, 1))
        return LOADER_SEND_ERROR;
    const int r = udsResponse(resp, nad, 1000);
    return r < int(len) ? LOADER_RESP_ERROR : LOADER_OK;
}

int MLX_LIN_Loader::ReadNVRAM(uint16_t addr, QByteArray *resp, uint16_t len, uint8_t nad)
{
    if (!udsRequest(be({0xB4, 0x08, uint8_t(addr >> 8), uint8_t(addr), uint8_t(len >> 8), uint8_t(len)}), nad, 1))
        return LOADER_SEND_ERROR;
    const int r = udsResponse(resp, nad, 100);
    return r < int(len) ? LOADER_RESP_ERROR : LOADER_OK;
}

bool MLX_LIN_Loader::readFlashBlock(uint32_t addr, int len, uint8_t loaderState, uint8_t nad, QByteArray *out)
{
    QByteArray resp;
    const int r = ReadFlash(uint16_t(addr), &resp, uint16_t(len), nad);
    if (r == LOADER_OK && resp.size() >= len + 2 && uint8_t(resp.at(0)) == 0xF4
        && uint8_t(resp.at(1)) == loaderState) {
        *out = resp.mid(2, len);
        return true;
    }
    qCWarning(logEngine) << "Reading the chip memory failed:" << r << "answer" << (resp.isEmpty() ? 0 : uint8_t(resp.at(0)));
    return false;
}

bool MLX_LIN_Loader::readNvramBlock(uint32_t addr, int len, uint8_t loaderState, uint8_t nad, QByteArray *out)
{
    if (loaderState != 5)
        return readFlashBlock(addr, len, loaderState, nad, out);
    QByteArray resp;
    const int r = ReadNVRAM(uint16_t(addr), &resp, uint16_t(len), nad);
    if (r == LOADER_OK && resp.size() >= len + 2 && uint8_t(resp.at(0)) == 0xF4
        && uint8_t(resp.at(1)) == loaderState) {
        *out = resp.mid(2, len);
        return true;
    }
    return false;
}

// --------------------------------------------------------------- fast LIN

MLX_FLIN_Loader::MLX_FLIN_Loader(const DEV_STATE &DevState, uint8_t LINIndex, int linConfigWord0,
                                 int linConfigWord1, uint8_t NodeNum, const QString &LoaderFile,
                                 const QString &AppFile, const QStringList &TestFiles)
    : MlxLoader(makeRun(DevState, LINIndex, linConfigWord0, linConfigWord1, AppFile, TestFiles), NodeNum, LoaderFile)
{
}

int MLX_FLIN_Loader::EnterProgMode(uint32_t *swVersion, uint8_t *state, uint8_t nad)
{
    if (!LIN_Init()) {
        qCWarning(logEngine) << "Initialising the LIN channel failed";
        return LOADER_SEND_ERROR;
    }
    const int r = plainEnterProgMode(swVersion, state, nad, 50);
    if (r == LOADER_OK)
        qCDebug(logEngine) << "Enter Prog Mode Success";
    else if (r == LOADER_RESP_ERROR)
        qCWarning(logEngine) << "Entering the programming mode failed";
    return r;
}

int MLX_FLIN_Loader::EnterFastProtocol(uint8_t speedKbps, uint8_t nad)
{
    LIN_EX_MSG rec = request({0x03, 0xB4, 0x03, speedKbps, 0xFF, 0xFF, 0xFF});
    int r = singleFrame(&rec, nad, true, 50);
    if (r != LOADER_OK)
        return r;
    if ((rec.Data[1] & 0x0F) != 3 || rec.Data[2] != 0xF4) {
        qCWarning(logEngine) << "Entering the fast mode failed, the chip answered" << QByteArray(reinterpret_cast<const char *>(rec.Data), 8).toHex(' ');
        return LOADER_RESP_ERROR;
    }
    if ((rec.Data[3] & 0x80) || rec.Data[4] == 0) {
        qCDebug(logEngine) << "Enter fast mode success";
        return LOADER_OK;
    }
    if (link().flinInit(uint32_t(rec.Data[4]) * 1000) != 0) {
        qCDebug(logAdapter) << "Setting up the fast LIN link failed";
        return LOADER_RESP_ERROR;
    }
    if (link().setSupply(2) != 0)
        return LOADER_SEND_ERROR;
    WaitClock::sleepMs(50);
    qCDebug(logEngine) << "Enter fast mode success";
    return LOADER_OK;
}

int MLX_FLIN_Loader::fastRequest(const QByteArray &bytes, QByteArray *answer, int capacity)
{
    if (link().flinWrite(PODLINK_FLIN_REQUEST, bytes) != 0)
        return -1000;
    return link().flinRead(answer, capacity);
}

int MLX_FLIN_Loader::fastData(const QByteArray &bytes)
{
    return link().flinWrite(PODLINK_FLIN_DATA, bytes);
}

int MLX_FLIN_Loader::Restart(uint8_t, uint8_t)
{
    const int r = link().flinWrite(PODLINK_FLIN_RESTART, be({0xC1, 0xFF}));
    qCDebug(logAdapter) << "Restart ret " << r;
    if (r != 0)
        return LOADER_SEND_ERROR;
    const int i = link().init(19200, true);
    if (i != 0)
        qCWarning(logEngine) << "Restarting the chip failed:" << i;
    WaitClock::sleepMs(50);
    return LOADER_OK;
}

int MLX_FLIN_Loader::ReadTable(uint8_t tableId, uint16_t len, uint8_t *data, uint8_t)
{
    QByteArray a;
    const int n = fastRequest(be({0x92, tableId, 0xFF, uint8_t(len >> 8), uint8_t(len)}), &a, len + 2);
    if (n == -1000)
        return LOADER_SEND_ERROR;
    if (n < 0) {
        qCWarning(logEngine) << "Reading the fast LIN answer failed:" << n;
        return LOADER_READ_ERROR;
    }
    if (n == 0) {
        qCWarning(logEngine) << "The chip did not answer on fast LIN";
        return LOADER_NO_RESP;
    }
    qCDebug(logEngine).noquote() << QStringLiteral("ReadTable ST = 0x%1").arg(uint8_t(a.at(0)), 2, 16, QLatin1Char('0')).toUpper();
    if (a.size() == len + 1) {
        if (data && len > 0)
            memcpy(data, a.constData() + 1, len);
        return LOADER_OK;
    }
    qCWarning(logEngine) << "The chip gave a wrong fast LIN answer:" << a.toHex(' ').toUpper();
    return LOADER_RESP_ERROR;
}

int MLX_FLIN_Loader::ReadNVRAM(uint16_t addr, uint8_t *data, uint16_t len, uint8_t)
{
    QByteArray a;
    const int n = fastRequest(be({0x08, uint8_t(addr >> 8), uint8_t(addr), uint8_t(len >> 8), uint8_t(len)}), &a,
                              len + 1);
    if (n == -1000)
        return LOADER_SEND_ERROR;
    if (n <= int(len) || a.size() < len + 1)
        return LOADER_READ_ERROR;
    memcpy(data, a.constData() + 1, len);
    return LOADER_OK;
}

int MLX_FLIN_Loader::ReadStatus(uint8_t *errFlag, uint8_t *state, uint8_t *errCode, uint8_t)
{
    QByteArray a;
    const int n = fastRequest(be({0x80}), &a, 8);
    if (n == -1000)
        return LOADER_SEND_ERROR;
    if (n < 0) {
        qCWarning(logEngine) << "Reading the fast LIN answer failed:" << n;
        return LOADER_READ_ERROR;
    }
    if (n == 0) {
        qCWarning(logEngine) << "The chip did not answer on fast LIN";
        return LOADER_NO_RESP;
    }
    const uint8_t st = uint8_t(a.at(0));
    if ((st & 0x80) && a.size() > 1) {
        *errFlag = 1;
        *state = st & 0x07;
        *errCode = uint8_t(a.at(1));
        return LOADER_OK;
    }
    if (!(st & 0x80)) {
        *errFlag = 0;
        *state = st & 0x07;
        *errCode = 0;
        return LOADER_OK;
    }
    qCWarning(logEngine) << "The chip gave a wrong fast LIN answer:" << a.toHex(' ').toUpper();
    return LOADER_RESP_ERROR;
}

int MLX_FLIN_Loader::writeCommand(uint8_t op, uint32_t addr, const uint8_t *data, uint16_t len, uint16_t *actualLen,
                                  int pauseMs)
{
    *actualLen = 0;
    const QByteArray req = be({uint8_t(op), uint8_t(addr >> 8), uint8_t(addr), uint8_t(len >> 8), uint8_t(len)});
    QByteArray a;
    bool answered = false;
    for (int attempt = 0; attempt < 3 && !answered; ++attempt) {
        const int n = fastRequest(req, &a, 16);
        if (n == -1000)
            return LOADER_SEND_ERROR;
        if (n < 0)
            return LOADER_READ_ERROR;
        if (n == 0) {
            qCDebug(logEngine) << "The flash write got no answer; writing the block again";
            continue;
        }
        if (n < 5)
            return LOADER_RESP_ERROR;
        answered = true;
    }
    if (!answered)
        return LOADER_NO_RESP;
    const int count = be16(reinterpret_cast<const uint8_t *>(a.constData()) + 1);
    if (count == 0)
        return LOADER_SEND_ERROR;
    if (count > len)
        return LOADER_RESP_ERROR; // never send past the caller's data
    QByteArray frame = be({0xD3});
    frame.append(reinterpret_cast<const char *>(data), count);
    if (fastData(frame) != 0)
        return LOADER_SEND_ERROR;
    *actualLen = uint16_t(count);
    if (pauseMs > 0)
        WaitClock::sleepMs(pauseMs);
    return LOADER_OK;
}

int MLX_FLIN_Loader::WriteFlash(uint32_t addr, const uint8_t *data, uint16_t len, uint16_t *actualLen, uint8_t)
{
    return writeCommand(uint8_t(0x20 + ((addr >> 16) & 0x0F)), addr, data, len, actualLen, 10);
}

int MLX_FLIN_Loader::WriteNVRAM(uint32_t addr, const uint8_t *data, uint16_t len, uint16_t *actualLen, uint8_t)
{
    const int r = writeCommand(0x47, addr, data, len, actualLen, 80);
    if (r == LOADER_OK)
        qCDebug(logEngine) << "msleep 80ms";
    return r;
}

int MLX_FLIN_Loader::WriteRAM(uint16_t addr, const uint8_t *data, uint16_t len, uint16_t *actualLen, uint8_t)
{
    return writeCommand(0x0D, addr, data, len, actualLen, 0);
}

bool MLX_FLIN_Loader::readFlashBlock(uint32_t addr, int len, uint8_t loaderState, uint8_t, QByteArray *out)
{
    QByteArray a;
    const int n = fastRequest(be({0xF0, uint8_t(addr >> 8), uint8_t(addr), 0x00, uint8_t(len)}), &a, len + 1);
    if (n == -1000)
        return false;
    if (n >= len + 1 && a.size() >= len + 1 && uint8_t(a.at(0)) == loaderState) {
        *out = a.mid(1, len);
        return true;
    }
    qCWarning(logEngine) << "Reading the chip memory on fast LIN failed, the chip answered" << a.toHex(' ').toUpper();
    return false;
}

bool MLX_FLIN_Loader::readNvramBlock(uint32_t addr, int len, uint8_t, uint8_t nad, QByteArray *out)
{
    QByteArray buf(len, '\0');
    if (ReadNVRAM(uint16_t(addr), reinterpret_cast<uint8_t *>(buf.data()), uint16_t(len), nad) != LOADER_OK) {
        WaitClock::sleepMs(5);
        return false;
    }
    *out = buf;
    return true;
}

// ------------------------------------------------ protocol steps of the flows

bool MLX_LIN_Loader::checkChip(uint8_t nad, int flashProgress, int tableProgress)
{
    uint8_t buf[4];
    if (ReadFlashOrCRC(kCheckAddr, 4, buf, nad) != LOADER_OK) {
        state(flashProgress, QStringLiteral("Read Flash Error"));
        return false;
    }
    uint8_t t = 0;
    if (ReadTable(8, 1, &t, nad) != LOADER_OK) {
        state(tableProgress, QStringLiteral("Read Table Error"));
        return false;
    }
    if (t == 1)
        qCDebug(logEngine) << "supports dynamic programming timeouts";
    return true;
}

bool MLX_LIN_Loader::sendKey(const uint8_t *key, uint8_t nad, int)
{
    // The key's answer is not judged: the next command shows whether it took.
    SetKey(key, nad);
    return true;
}

bool MLX_LIN_Loader::readTableAfterKey(uint8_t nad, int progress)
{
    uint8_t t = 0;
    if (ReadTable(8, 1, &t, nad) != LOADER_OK) {
        state(progress, QStringLiteral("Read Table Error"));
        return false;
    }
    return true;
}

bool MLX_LIN_Loader::afterStage4Ram(uint8_t)
{
    return true;
}

bool MLX_LIN_Loader::exchange(const QByteArray &bytes, uint8_t nad, int waitMs)
{
    const bool ok = udsRequest(bytes, nad, 5);
    emitUdsFrames();
    if (!ok) {
        state(0, MlxLoader::tr("发送LIN数据出错！"));
        return false;
    }
    if (waitMs > 0)
        WaitClock::sleepMs(waitMs);
    QByteArray answer;
    const int r = udsResponse(&answer, nad, 500);
    emitUdsFrames();
    if (r < 0) {
        state(0, MlxLoader::tr("读取LIN数据出错！"));
        return false;
    }
    return true;
}

bool MLX_LIN_Loader::writeEraseRam(uint8_t nad, bool)
{
    QByteArray block("\xB4\xD3", 2);
    block.append(reinterpret_cast<const char *>(kRamBlock5), sizeof kRamBlock5);
    return exchange(QByteArray("\xB4\x0D\x17\xA8\x00\x0A", 6), nad, 0) && exchange(block, nad, 0);
}

bool MLX_LIN_Loader::eraseSector(uint8_t hi, uint8_t nad)
{
    return exchange(QByteArray("\xB4\x55", 2) + char(hi) + QByteArray("\x00\x00\x01", 3), nad, 100);
}

bool MLX_LIN_Loader::erasedPageAnswer(uint8_t nad, int progress)
{
    QByteArray answer;
    if (udsResponse(&answer, nad, 500) < 0) {
        state(progress, MlxLoader::tr("写数据响应错误！"));
        return false;
    }
    return true;
}

bool MLX_LIN_Loader::nvramChunkAnswer(uint8_t nad, int progress)
{
    QByteArray answer;
    if (udsResponse(&answer, nad, 100) < 0) {
        state(progress, QStringLiteral("Write NVRAM Response Error"));
        return false;
    }
    return true;
}

bool MLX_FLIN_Loader::checkChip(uint8_t, int, int)
{
    return true;
}

bool MLX_FLIN_Loader::sendKey(const uint8_t *key, uint8_t, int progress)
{
    QByteArray frame(1, char(0x14));
    frame.append(reinterpret_cast<const char *>(key), 8);
    if (fastData(frame) != 0) {
        state(progress, QStringLiteral("SetKey Error"));
        return false;
    }
    return true;
}

bool MLX_FLIN_Loader::readTableAfterKey(uint8_t, int)
{
    return true;
}

bool MLX_FLIN_Loader::afterStage4Ram(uint8_t nad)
{
    uint8_t e = 0, s = 0, c = 0;
    if (ReadStatus(&e, &s, &c, nad) == LOADER_NO_RESP || e) {
        state(0, QStringLiteral("Get Status Error"));
        return false;
    }
    QByteArray a;
    fastRequest(QByteArray("\xD6\xF0\x00", 3), &a, 8);
    WaitClock::sleepMs(50);
    return true;
}

bool MLX_FLIN_Loader::writeEraseRam(uint8_t nad, bool checkStatus)
{
    QByteArray a;
    const int n = fastRequest(QByteArray("\x0D\x17\xA8\x00\x0A", 5), &a, 16);
    if (n == -1000) {
        state(0, QStringLiteral("Write Data1 Error!"));
        return false;
    }
    if (n <= 0) {
        state(0, QStringLiteral("Read Data1 Error!"));
        return false;
    }
    QByteArray block(1, char(0xD3));
    block.append(reinterpret_cast<const char *>(kRamBlock5), sizeof kRamBlock5);
    if (fastData(block) != 0) {
        state(0, QStringLiteral("Write Data2 Error!"));
        return false;
    }
    if (!checkStatus)
        return true;
    WaitClock::sleepMs(2);
    uint8_t e = 0, s = 0, c = 0;
    const int rsp = ReadStatus(&e, &s, &c, nad);
    if (rsp == LOADER_NO_RESP || (rsp == LOADER_OK && e)) {
        qCWarning(logEngine) << "Writing the second data status failed:" << rsp;
        state(0, QStringLiteral("Write Data2 Status Error!"));
        return false;
    }
    return true;
}

bool MLX_FLIN_Loader::eraseSector(uint8_t hi, uint8_t)
{
    if (link().flinWrite(0x80, QByteArray::fromRawData("\x55", 1) + char(hi) + QByteArray("\x00\x00\x01", 3)) != 0) {
        state(0, QStringLiteral("Erase Flash Error!"));
        return false;
    }
    WaitClock::sleepMs(100);
    QByteArray a;
    if (link().flinRead(&a, 8) <= 0) {
        state(0, QStringLiteral("Erase Flash Response Error!"));
        return false;
    }
    return true;
}

bool MLX_FLIN_Loader::erasedPageAnswer(uint8_t nad, int progress)
{
    uint8_t s = 0;
    return poll(nad, &s, progress, QStringLiteral("Write App Status Error"), QStringLiteral("Write App Error %1"), 20);
}

bool MLX_FLIN_Loader::nvramChunkAnswer(uint8_t nad, int progress)
{
    uint8_t s = 0;
    return poll(nad, &s, progress, QStringLiteral("Write NVRAM Response Error"), QStringLiteral("Got Error %1"), 10,
                10);
}
