#include "indie_lin_loader.h"

#include "chipcrc32.h"
#include "chipimage.h"
#include "indieconstants.h"
#include "indieframing.h"
#include "logfile.h"
#include "waitclock.h"

#include <QDebug>

using namespace IndieConst;

namespace {

ChipRun makeRun(const DEV_STATE &dev, uint8_t channel, int word0, int word1, uint8_t nad, const QString &app,
                const QStringList &tests)
{
    ChipRun r;
    r.dev = dev;
    r.channel = channel;
    r.lin.Baudrate = uint32_t(word0);
    r.lin.MasterMode = uint8_t(word1 & 0xFF);
    r.lin.VbatOut = uint8_t((word1 >> 8) & 0xFF);
    r.lin.BreakLen = uint8_t((word1 >> 16) & 0xFF);
    r.nad = nad;
    r.appFile = app;
    r.testFiles = tests;
    return r;
}

QByteArray bytes(std::initializer_list<uint8_t> list)
{
    QByteArray b;
    for (uint8_t v : list)
        b.append(char(v));
    return b;
}

void appendLe16(QByteArray &b, uint32_t v)
{
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}

void appendLe32(QByteArray &b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

bool startsWith(const QByteArray &b, std::initializer_list<uint8_t> head)
{
    if (b.size() < int(head.size()))
        return false;
    int i = 0;
    for (uint8_t v : head)
        if (uint8_t(b.at(i++)) != v)
            return false;
    return true;
}

} // namespace

Indie_LIN_Loader::Indie_LIN_Loader(const DEV_STATE &DevState, uint8_t LINIndex, int linConfigWord0,
                                   int linConfigWord1, uint8_t NodeAddr, const QString &AppFile,
                                   const QStringList &TestFiles)
    : ChipLoader(makeRun(DevState, LINIndex, linConfigWord0, linConfigWord1, NodeAddr, AppFile, TestFiles))
{
}

Indie_LIN_Loader::Indie_LIN_Loader(const ChipRun &run)
    : ChipLoader(run)
{
}

QString Indie_LIN_Loader::appFileError(const QString &reason)
{
    return reason.isEmpty() ? tr("App文件错误") : tr("App文件错误：%1").arg(reason);
}

bool Indie_LIN_Loader::LIN_Init()
{
    if (link().init(m_run.lin.Baudrate, true) != 0)
        return false;
    if (link().setSupply(1) != 0)
        return false;
    WaitClock::sleepMs(50);
    LIN_EX_MSG brk{};
    brk.Timestamp = 10;
    brk.MsgType = 5;
    brk.TimestampHigh = 13;
    LIN_EX_MSG seen{};
    const int n = link().transfer(&brk, &seen, 1);
    emitFrames(5, &seen, n == 1 ? 1 : 0);
    WaitClock::sleepMs(100);
    return n == 1;
}

bool Indie_LIN_Loader::powerCycleFailed()
{
    state(0, tr("设置电源输出出错！"));
    return false;
}

bool Indie_LIN_Loader::HandShake(uint8_t NodeAddr)
{
    const LIN_UDS_ADDR a = diagAddress(NodeAddr, 5);
    QByteArray req = bytes({0x20, 0x00});
    req.append(reinterpret_cast<const char *>(kHandshakePattern), 4);
    for (int tryNo = 1; tryNo <= kHandshakeTries; ++tryNo) {
        if (stopped())
            return false;
        if (link().setSupply(0) != 0)
            return powerCycleFailed();
        if (!pause(kPowerOffMs)) {
            stopped();
            return false;
        }
        if (link().setSupply(1) != 0)
            return powerCycleFailed();
        WaitClock::sleepMs(kHandshakeDelayMs);
        if (!diagRequest(a, req)) {
            state(0, tr("发送LIN数据出错！正在重试..."));
            continue;
        }
        QByteArray ans;
        const int r = diagAnswer(a, &ans, kResponseTimeoutMs);
        if (r > 0) {
            if (ans.size() >= 3 && uint8_t(ans.at(0)) == 0x60 && ans.at(2) == 0)
                return true;
            state(0, tr("握手出错！"));
            return false;
        }
    }
    state(0, tr("握手无应答！"));
    return false;
}

bool Indie_LIN_Loader::EnterProgramMode(uint8_t NodeAddr)
{
    const LIN_UDS_ADDR a = diagAddress(NodeAddr, 5);
    QByteArray req = bytes({0x20, 0x01});
    req.append(reinterpret_cast<const char *>(kEnterPattern), 2);
    req.append(char(kAppStart & 0xFF));
    req.append(char(kAppStart >> 8));
    for (int tryNo = 0; tryNo < kEnterTries; ++tryNo) {
        if (stopped())
            return false;
        if (!diagRequest(a, req)) {
            state(0, tr("发送LIN数据出错！"));
            return false;
        }
        QByteArray ans;
        const int r = diagAnswer(a, &ans, kResponseTimeoutMs);
        if (r < 0) {
            state(0, tr("读取LIN数据出错！"));
            return false;
        }
        if (r == 0)
            continue;
        if (startsWith(ans, {0x60, 0x01, 0x00}))
            return true;
        state(0, tr("进入编程模式出错！"));
        return false;
    }
    state(0, tr("进入编程模式无应答！"));
    return false;
}

bool Indie_LIN_Loader::ExitProgramMode(uint8_t NodeAddr)
{
    const LIN_UDS_ADDR a = diagAddress(NodeAddr, 5);
    QByteArray req = bytes({0x20, 0x02});
    req.append(reinterpret_cast<const char *>(kExitPattern), 4);
    if (stopped())
        return false;
    if (!diagRequest(a, req)) {
        state(0, tr("发送LIN数据出错！"));
        return false;
    }
    QByteArray ans;
    const int r = diagAnswer(a, &ans, kResponseTimeoutMs);
    if (r < 0) {
        state(0, tr("读取LIN数据出错！"));
        return false;
    }
    if (r == 0 || startsWith(ans, {0x60, 0x02, 0x00}))
        return true;
    state(100, tr("退出编程模式错误！"));
    return false;
}

bool Indie_LIN_Loader::prepareImage(const QString &fileName)
{
    m_preparedFile.clear();
    const ChipImage img = ChipImage::load(fileName, char(0xFF), kMaxImageBytes);
    if (!img.ok) {
        state(0, appFileError(img.reason));
        return false;
    }
    if (img.hex && (img.start & ~0x8u) != kAppStart) {
        state(0, appFileError(tr("程序起始地址0x%1不是0x1C00或0x1C08").arg(img.start, 4, 16, QLatin1Char('0'))));
        return false;
    }
    m_framing = IndieFraming::frame(img.bytes, m_run.chipMode);
    if (!m_framing.ok) {
        state(0, appFileError(m_framing.reason));
        return false;
    }
    qCDebug(logEngine) << "Application starts at"
                       << QStringLiteral("0x%1").arg(img.hex ? img.start & 0xFFFF : 0xFFFF, 4, 16, QLatin1Char('0'));
    m_preparedFile = fileName;
    return true;
}

bool Indie_LIN_Loader::StartProgram(const QString &fileName, uint8_t NodeAddr)
{
    // 1-2. The image and its framing, checked before anything goes on the bus.
    if (m_preparedFile != fileName && !prepareImage(fileName))
        return false;
    const IndieFraming &f = m_framing;
    // 3.
    const qint64 startedMs = WaitClock::nowMs();
    qCDebug(logEngine) << "Programming" << f.total << "bytes";

    // 4. The blocks.
    const LIN_UDS_ADDR a = diagAddress(NodeAddr, 1);
    for (const IndieFraming::Block &b : f.blocks) {
        if (stopped())
            return false;
        if (b.offset + b.size > f.total)
            qCDebug(logEngine) << "Last block of" << b.size << "bytes, image of" << f.total << "bytes";
        const int p = qMin(1000, int(qint64(b.offset + b.size) * 1000 / f.total));
        QByteArray startReq = bytes({0x20, 0xE0});
        appendLe16(startReq, uint32_t(b.size));
        appendLe16(startReq, b.address);
        bool started = false;
        for (int tryNo = 1; tryNo <= kBlockStartTries && !started; ++tryNo) {
            if (!diagRequest(a, startReq)) {
                state(p, tr("发送程序数据出错！"));
                return false;
            }
            QByteArray ans;
            const int r = diagAnswer(a, &ans, kResponseTimeoutMs);
            if (r < 0) {
                state(p, tr("发送程序数据响应错误！"));
                return false;
            }
            if (r == 0) {
                state(p, tr("发送程序起始地址无响应！"));
                return false;
            }
            if (startsWith(ans, {0x60, 0xE0, 0x00})) {
                started = true;
                break;
            }
            if (!pause(20)) {
                stopped();
                return false;
            }
        }
        if (!started) {
            state(p, tr("发送程序起始地址响应出错！"));
            return false;
        }
        const QByteArray block = f.framed.mid(b.offset, b.size);
        QByteArray dataReq = bytes({0x21});
        appendLe16(dataReq, uint32_t(b.size));
        appendLe16(dataReq, b.address);
        appendLe32(dataReq, ChipCrc32::standard(reinterpret_cast<const quint8 *>(block.constData()), block.size()));
        dataReq += block;
        if (!diagRequest(a, dataReq)) {
            state(p, tr("发送LIN数据出错！"));
            return false;
        }
        QByteArray ans;
        const int r = diagAnswer(a, &ans, kResponseTimeoutMs);
        if (r < 0) {
            state(p, tr("读取LIN数据出错！"));
            return false;
        }
        if (r > 0) {
            if (!startsWith(ans, {0x61, 0x00})) {
                state(p, tr("发送升级数据出错！"));
                return false;
            }
            state(p, tr("正在升级固件..."));
        }
    }

    // 5. The image check.
    QByteArray check = bytes({0x20, 0xE1});
    appendLe32(check, f.crc);
    for (int tryNo = 1; tryNo <= kImageCheckTries; ++tryNo) {
        if (stopped())
            return false;
        if (!diagRequest(a, check)) {
            state(0, tr("发送LIN数据出错！"));
            return false;
        }
        QByteArray ans;
        const int r = diagAnswer(a, &ans, kResponseTimeoutMs);
        if (r < 0) {
            state(0, tr("读取LIN数据出错！"));
            return false;
        }
        if (startsWith(ans, {0x60, 0xE1, 0x00})) {
            state(1000, tr("升级成功! 耗时%1秒").arg((WaitClock::nowMs() - startedMs) / 1000));
            return true;
        }
        if (!pause(20)) {
            stopped();
            return false;
        }
    }
    state(100, tr("文件校验错误！"));
    return false;
}

bool Indie_LIN_Loader::program()
{
    if (m_run.appFile.size() <= 4)
        return true;
    if (!prepareImage(m_run.appFile))
        return false;
    const uint8_t nad = m_run.nad;
    return HandShake(nad) && EnterProgramMode(nad) && StartProgram(m_run.appFile, nad) && ExitProgramMode(nad);
}
