#include "tinychip_lin_loader.h"

#include "chipcrc32.h"
#include "chipimage.h"
#include "chipnodeaddress.h"
#include "logfile.h"
#include "tinychipconstants.h"
#include "waitclock.h"

#include <QDebug>

#include <cstring>

using namespace TinychipConst;

namespace {

ChipRun makeRun(const DEV_STATE &dev, uint8_t channel, const LIN_CONFIG &cfg, uint8_t nad, const QString &app,
                const QStringList &tests)
{
    ChipRun r;
    r.dev = dev;
    r.channel = channel;
    r.lin = cfg;
    r.nad = nad;
    r.appFile = app;
    r.testFiles = tests;
    return r;
}

ChipRun raised(ChipRun r)
{
    if (r.lin.Baudrate < uint32_t(kMinBaud))
        r.lin.Baudrate = 19200;
    return r;
}

QByteArray bytes(std::initializer_list<uint8_t> list)
{
    QByteArray b;
    for (uint8_t v : list)
        b.append(char(v));
    return b;
}

void appendBe32(QByteArray &b, uint32_t v)
{
    for (int i = 3; i >= 0; --i)
        b.append(char((v >> (8 * i)) & 0xFF));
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

uint8_t byteAt(const QByteArray &b, int i)
{
    return i < b.size() ? uint8_t(b.at(i)) : 0;
}

} // namespace

Tinychip_LIN_Loader::Tinychip_LIN_Loader(const DEV_STATE &devState, uint8_t channel, const LIN_CONFIG &linConfig,
                                         uint8_t nodeAddr, const QString &appFile, const QStringList &testFiles)
    : ChipLoader(raised(makeRun(devState, channel, linConfig, nodeAddr, appFile, testFiles)))
{
}

Tinychip_LIN_Loader::Tinychip_LIN_Loader(const ChipRun &run)
    : ChipLoader(raised(run))
{
}

uint32_t Tinychip_LIN_Loader::startAddress(int chipMode)
{
    return chipMode >= 0 && chipMode < kModelCount ? kStartAddress[chipMode] : 0;
}

bool Tinychip_LIN_Loader::ask(const LIN_UDS_ADDR &a, const QByteArray &req, std::initializer_list<uint8_t> head,
                              const AskTexts &texts, QByteArray *ans, int minSize)
{
    if (!diagRequest(a, req)) {
        state(0, tr("发送LIN数据出错！"));
        return false;
    }
    const int r = diagAnswer(a, ans, kAnswerTimeoutMs);
    if (r < 0) {
        state(0, tr(texts.readError));
        return false;
    }
    if (r == 0) {
        state(0, tr(texts.noAnswer));
        return false;
    }
    if (!startsWith(*ans, head) || ans->size() < minSize) {
        state(0, tr(texts.wrong));
        return false;
    }
    return true;
}

int Tinychip_LIN_Loader::progressOf(qint64 offset, qint64 size) const
{
    return size > 0 ? int(qMin<qint64>(1000, offset * 1000 / size)) : 0;
}

bool Tinychip_LIN_Loader::LIN_Init()
{
    if (link().init(m_run.lin.Baudrate, true) != 0) {
        qCDebug(logAdapter) << "Initialising the LIN channel for programming failed";
        return false;
    }
    if (link().setSupply(1) != 0) {
        qCDebug(logAdapter) << "Switching on the LIN supply for programming failed";
        return false;
    }
    WaitClock::sleepMs(200);
    LIN_EX_MSG brk{};
    brk.Timestamp = 10;
    brk.MsgType = 5;
    brk.TimestampHigh = 13;
    LIN_EX_MSG seen{};
    const int n = link().transfer(&brk, &seen, 1);
    emitFrames(5, &seen, n > 0 ? 1 : 0);
    WaitClock::sleepMs(100);
    if (n != 1) {
        qCDebug(logAdapter) << "The chip did not answer the programming entry; answers:" << n;
        return false;
    }
    return true;
}

bool Tinychip_LIN_Loader::ConnectChip(uint8_t nad)
{
    state(0, tr("开始连接芯片..."));
    const LIN_UDS_ADDR a = diagAddress(nad, 15);
    link().init(m_run.lin.Baudrate, true);
    for (int attempt = 0; attempt < kConnectTries; ++attempt) {
        if (stopped())
            return false;
        if (link().setSupply(0) != 0) {
            state(0, tr("设置电源输出出错！"));
            return false;
        }
        if (!pause(kPowerOffMs)) {
            stopped();
            return false;
        }
        if (link().setSupply(1) != 0) {
            state(0, tr("设置电源输出出错！"));
            return false;
        }
        WaitClock::sleepMs(kHandshakeDelayMs);
        if (!diagRequest(a, bytes({0x11, 0x01, 0x23})) || !diagRequest(a, bytes({0x10, 0x02}))) {
            state(0, tr("发送LIN数据出错！"));
            return false;
        }
        QByteArray ans;
        const int r = diagAnswer(a, &ans, kConnectTimeoutMs);
        if (r <= 0)
            continue;
        if (startsWith(ans, {0x50, 0x02})) {
            state(0, tr("芯片连接成功！"));
            return true;
        }
        state(0, tr("握手出错！"));
        return false;
    }
    state(0, tr("握手无应答！"));
    return false;
}

bool Tinychip_LIN_Loader::SetBaudrate(uint8_t nad, int baudrate)
{
    qCDebug(logEngine) << "Asking the chip for" << baudrate << "baud";
    const LIN_UDS_ADDR a = diagAddress(nad, 5);
    const uint8_t code = baudrate == 9600 ? 0x01 : baudrate == 115200 ? 0x05 : 0x02;
    QByteArray ans;
    if (!ask(a, bytes({0x87, 0x01, code}), {0xC7, 0x01},
             {QT_TR_NOOP("设置波特率读取LIN数据出错！"), QT_TR_NOOP("设置波特率无应答！"), QT_TR_NOOP("设置波特率出错！")}, &ans)
        || !ask(a, bytes({0x87, 0x02}), {0xC7, 0x02},
                {QT_TR_NOOP("切换波特率读取LIN数据出错！"), QT_TR_NOOP("设置波特率无应答！"), QT_TR_NOOP("设置波特率出错！")},
                &ans))
        return false;
    link().initEx(uint32_t(baudrate));
    return true;
}

bool Tinychip_LIN_Loader::SecurityAccess(uint8_t nad)
{
    state(0, tr("开始安全访问..."));
    const LIN_UDS_ADDR a = diagAddress(nad, 5);
    const AskTexts texts{QT_TR_NOOP("安全访问读取LIN数据出错！"), QT_TR_NOOP("安全访问无应答！"), QT_TR_NOOP("安全访问出错！")};
    QByteArray ans;
    // The seed is bytes 2 to 5: a shorter answer is a wrong one.
    if (!ask(a, bytes({0x27, 0x01}), {0x67, 0x01}, texts, &ans, 6))
        return false;
    QByteArray key = bytes({0x27, 0x02});
    key += ans.mid(2, 4);
    if (!ask(a, key, {0x67, 0x02}, texts, &ans))
        return false;
    state(0, tr("安全访问成功！"));
    return true;
}

bool Tinychip_LIN_Loader::UpgradeInfoSync(uint8_t nad, uint32_t startAddr, uint32_t size, uint32_t crc)
{
    state(0, tr("开始同步升级信息..."));
    const LIN_UDS_ADDR a = diagAddress(nad, 5);
    QByteArray req = bytes({0x2E, 0x01});
    appendBe32(req, startAddr);
    appendBe32(req, size);
    appendBe32(req, crc);
    const char *const wrong = QT_TR_NOOP("固件升级信息同步请求出错！");
    QByteArray ans;
    if (!ask(a, req, {0x6E, 0x01}, {QT_TR_NOOP("读取LIN数据出错！"), QT_TR_NOOP("同步升级信息无应答！"), wrong}, &ans, 11))
        return false;
    // Block size 0 would send empty blocks for ever; one above what a
    // request PDU holds cannot be sent: both are wrong answers.
    const int block = byteAt(ans, 6) << 8 | byteAt(ans, 7);
    if (block == 0 || block > kMaxBlockSize) {
        state(0, tr(wrong));
        return false;
    }
    m_blockSize = block;
    m_waitTime = byteAt(ans, 8) << 8 | byteAt(ans, 9);
    m_blockWait = byteAt(ans, 10);
    qCDebug(logEngine) << "Chip block size" << m_blockSize << "bytes, wait time" << m_waitTime;
    state(0, tr("同步升级信息成功！"));
    return true;
}

bool Tinychip_LIN_Loader::EraseFlash(uint8_t nad)
{
    state(0, tr("开始擦除数据..."));
    const LIN_UDS_ADDR a = diagAddress(nad, 5);
    int last = 0;
    for (int attempt = 0; attempt < kEraseTries; ++attempt) {
        if (stopped())
            return false;
        if (!diagRequest(a, bytes({0x31, 0x02}))) {
            state(0, tr("发送LIN数据出错！"));
            return false;
        }
        QByteArray ans;
        last = diagAnswer(a, &ans, kEraseTimeoutMs);
        if (last < 0) {
            state(0, tr("擦除数据获取响应出错！"));
            return false;
        }
        if (last > 0 && uint8_t(ans.at(0)) == 0x71) {
            const int wait = m_run.chipMode == kModelTCM33x ? kEraseWaitTCM33xMs : kEraseWaitMs;
            if (!pause(wait)) {
                stopped();
                return false;
            }
            state(0, tr("数据擦除成功！"));
            return true;
        }
        WaitClock::sleepMs(10);
    }
    state(0, last == 0 ? tr("擦除固件无应答！") : tr("擦除固件出错！"));
    return false;
}

bool Tinychip_LIN_Loader::download(const QByteArray &image)
{
    const LIN_UDS_ADDR a = diagAddress(m_run.nad, 0);
    const qint64 size = image.size();

    // Request download.
    uint8_t counter = 0;
    for (int attempt = 1;; ++attempt) {
        if (attempt > 1 && !pause(kRetryWaitMs)) {
            stopped();
            return false;
        }
        if (!diagRequest(a, bytes({0x34, 0x01}))) {
            state(0, tr("发送LIN数据出错！"));
            return false;
        }
        WaitClock::sleepMs(10);
        QByteArray ans;
        const int r = diagAnswer(a, &ans, kAnswerTimeoutMs);
        if (r < 0) {
            if (attempt < kRetries)
                continue;
            state(0, tr("读取LIN数据出错！"));
            return false;
        }
        if (r == 0) {
            state(0, tr("请求下载无应答！"));
            return false;
        }
        if (!startsWith(ans, {0x74, 0x01})) {
            state(0, tr("请求下载出错！"));
            return false;
        }
        counter = uint8_t(ans.at(1));
        break;
    }

    // The blocks, each byte entering the running CRC once.
    qint64 offset = 0;
    uint32_t running = ChipCrc32::kStart;
    int blockSize = m_blockSize;
    const QByteArray check = bytes({0x31, 0x01, 0xFF, 0x01});
    while (offset < size) {
        if (stopped())
            return false;
        if (offset + blockSize > size) {
            blockSize = int(size % blockSize);
            qCDebug(logEngine) << "Last block of" << blockSize << "bytes, image of" << size << "bytes";
        }
        const QByteArray data = image.mid(int(offset), blockSize);
        const uint32_t next =
            ChipCrc32::update(running, reinterpret_cast<const quint8 *>(data.constData()), data.size());
        QByteArray req = bytes({0x36, counter});
        req += data;
        appendLe32(req, next);
        const int p = progressOf(offset, size);
        bool accepted = false;
        for (int attempt = 1; !accepted; ++attempt) {
            if (stopped())
                return false;
            if (!diagRequest(a, req)) {
                state(p, tr("发送LIN数据出错！"));
                return false;
            }
            WaitClock::sleepMs(m_blockWait);
            if (!diagRequest(a, check))
                state(p, tr("发送LIN数据出错！"));
            WaitClock::sleepMs(m_blockWait);
            QByteArray ans;
            const int r = diagAnswer(a, &ans, 0);
            if (r > 0 && startsWith(ans, {0x71, counter})) {
                accepted = true;
                break;
            }
            if (attempt >= kRetries) {
                state(p, r < 0    ? tr("读取LIN数据出错！")
                         : r == 0 ? tr("升级数据无应答！")
                                  : tr("发送升级数据出错！"));
                return false;
            }
            if (r != 0)
                WaitClock::sleepMs(10);
        }
        offset += blockSize;
        running = next;
        ++counter;
        state(progressOf(offset, size), tr("正在升级固件..."));
    }
    const int p = progressOf(offset, size);

    // Transfer exit.
    for (int attempt = 1;; ++attempt) {
        if (stopped())
            return false;
        if (attempt > 1 && !pause(kRetryWaitMs)) {
            stopped();
            return false;
        }
        if (!diagRequest(a, bytes({0x37, 0x01}))) {
            state(p, tr("发送LIN数据出错！"));
            return false;
        }
        WaitClock::sleepMs(10);
        QByteArray ans;
        const int r = diagAnswer(a, &ans, kAnswerTimeoutMs);
        if (r < 0) {
            if (attempt < kRetries)
                continue;
            state(p, tr("读取LIN数据出错！"));
            return false;
        }
        if (r == 0)
            break;
        if (!startsWith(ans, {0x77, 0x01})) {
            state(p, tr("退出升级出错！"));
            return false;
        }
        state(p, tr("退出升级成功"));
        break;
    }

    // Verification: only a positive answer passes.
    for (int attempt = 1;; ++attempt) {
        if (stopped())
            return false;
        if (attempt > 1 && !pause(kRetryWaitMs)) {
            stopped();
            return false;
        }
        if (!diagRequest(a, bytes({0x31, 0x01, 0x02, 0x02}))) {
            state(p, tr("发送LIN数据出错！"));
            return false;
        }
        WaitClock::sleepMs(10);
        QByteArray ans;
        const int r = diagAnswer(a, &ans, kAnswerTimeoutMs);
        if (r <= 0) {
            if (attempt < kRetries)
                continue;
            state(p, r < 0 ? tr("读取LIN数据出错！") : tr("固件校验无应答！"));
            return false;
        }
        if (uint8_t(ans.at(0)) != 0x71) {
            state(0, tr("固件校验错误！"));
            return false;
        }
        state(1000, tr("固件校验成功！"));
        break;
    }
    state(1000, tr("升级成功! 耗时%1秒").arg((WaitClock::nowMs() - m_programStartMs) / 1000));
    return true;
}

bool Tinychip_LIN_Loader::prepareImage(const QString &appFile)
{
    m_preparedFile.clear();
    const uint32_t start = startAddress(m_run.chipMode);
    const ChipImage img = ChipImage::load(appFile, char(0xFF), kMaxImageBytes);
    if (!img.ok) {
        state(0, tr("App文件错误：%1").arg(img.reason));
        return false;
    }
    if (img.hex && img.start != start) {
        state(0, tr("App文件错误：%1")
                     .arg(tr("程序起始地址0x%1不是所选芯片型号的0x%2")
                              .arg(img.start, 4, 16, QLatin1Char('0'))
                              .arg(start, 4, 16, QLatin1Char('0'))));
        return false;
    }
    // Whole 512-byte blocks: a full block more when it already is whole.
    m_image = img.bytes;
    m_image.append(QByteArray(kPadBlock - m_image.size() % kPadBlock, char(0xFF)));
    m_preparedFile = appFile;
    return true;
}

bool Tinychip_LIN_Loader::StartProgram(const QString &appFile, uint8_t nad)
{
    if (m_preparedFile != appFile && !prepareImage(appFile))
        return false;
    m_programStartMs = WaitClock::nowMs();
    const QByteArray &image = m_image;
    const uint32_t crc = ChipCrc32::update(ChipCrc32::kStart, reinterpret_cast<const quint8 *>(image.constData()),
                                           image.size());
    if (!UpgradeInfoSync(nad, startAddress(m_run.chipMode), uint32_t(image.size()), crc) || stopped())
        return false;
    if (!EraseFlash(nad) || stopped())
        return false;
    qCDebug(logEngine) << "Programming" << image.size() << "bytes";
    return download(image);
}

bool Tinychip_LIN_Loader::FinishProgram(uint8_t nad)
{
    if (!diagRequest(diagAddress(nad, 5), bytes({0x31, 0x01, 0x72, 0x21}))) {
        state(0, tr("发送LIN数据出错！"));
        return false;
    }
    return true;
}

bool Tinychip_LIN_Loader::ExitProgramMode(uint8_t nad)
{
    const LIN_UDS_ADDR a = diagAddress(nad, 5);
    QByteArray req = bytes({0x20, 0x02});
    req.append(reinterpret_cast<const char *>(kExitGuard), 4);
    if (!diagRequest(a, req)) {
        state(0, tr("发送LIN数据出错！"));
        return false;
    }
    QByteArray ans;
    const int r = diagAnswer(a, &ans, kAnswerTimeoutMs);
    if (r < 0) {
        state(0, tr("读取LIN数据出错！"));
        return false;
    }
    if (r == 0 || startsWith(ans, {0x60, 0x02, 0x00}))
        return true;
    state(100, tr("退出编程模式错误！"));
    return false;
}

bool Tinychip_LIN_Loader::masterWrite(const uint8_t data[8])
{
    LIN_EX_MSG tx{};
    tx.Timestamp = 10;
    tx.MsgType = 1;
    tx.DataLen = 8;
    tx.PID = 0x3C;
    tx.TimestampHigh = 13;
    memcpy(tx.Data, data, 8);
    LIN_EX_MSG rx{};
    const int n = link().transfer(&tx, &rx, 1);
    emitFrames(1, &rx, n > 0 ? 1 : 0);
    return n == 1 && rx.DataLen == 8 && (rx.PID & 0x3F) == 0x3C && memcmp(rx.Data, data, 8) == 0;
}

bool Tinychip_LIN_Loader::AutoAssignNAD(int count)
{
    if (!ChipNodeAddress::countOk(count)) {
        state(0, tr("自动分配NAD出错！") + QStringLiteral(" ")
                     + tr("节点数%1超过%2").arg(count).arg(ChipNodeAddress::kMaxNodes));
        return false;
    }
    state(0, tr("开始自动分配NAD..."));
    auto broadcast = [&](uint8_t sub, uint8_t x) {
        const uint8_t d[8] = {0x7F, 0x06, 0xB5, 0xFF, 0x7F, sub, 0x02, x};
        return masterWrite(d);
    };
    bool ok = broadcast(0x01, 0xFF);
    for (int k = count; ok && k >= 1; --k)
        ok = broadcast(0x02, uint8_t(k));
    ok = ok && broadcast(0x03, 0xFF) && broadcast(0x04, 0xFF);
    if (!ok) {
        state(0, tr("自动分配NAD出错！"));
        return false;
    }
    for (int k = count; k >= 1; --k) {
        const uint8_t *pid = ChipNodeAddress::kPids[k - 1];
        const uint8_t d[8] = {uint8_t(k), 0x06, 0xB7, 0x00, pid[0], pid[1], pid[2], 0xFF};
        bool nodeOk = masterWrite(d);
        if (nodeOk) {
            LIN_EX_MSG tx{};
            tx.Timestamp = 10;
            tx.MsgType = 2;
            tx.PID = 0x3D;
            tx.TimestampHigh = 13;
            LIN_EX_MSG rx{};
            const int n = link().transfer(&tx, &rx, 1);
            emitFrames(2, &rx, n > 0 ? 1 : 0);
            const uint8_t expect[8] = {uint8_t(k), 0x01, 0xF7, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
            nodeOk = n == 1 && rx.DataLen == 8 && (rx.PID & 0x3F) == 0x3D && memcmp(rx.Data, expect, 8) == 0;
        }
        if (!nodeOk) {
            state(0, tr("[%1]自动分配NAD出错！").arg(k));
            return false;
        }
        state(0, tr("[%1]自动分配NAD成功！").arg(k));
    }
    return true;
}

bool Tinychip_LIN_Loader::program()
{
    if (m_run.appFile.size() <= 4)
        return true;
    if (!prepareImage(m_run.appFile))
        return false;
    const uint8_t nad = m_run.nad;
    if (!ConnectChip(nad) || stopped())
        return false;
    if (!SetBaudrate(nad, m_speedValue) || stopped())
        return false;
    if (!SecurityAccess(nad) || stopped())
        return false;
    if (!StartProgram(m_run.appFile, nad) || stopped())
        return false;
    if (!SetBaudrate(nad, int(m_run.lin.Baudrate)) || stopped())
        return false;
    return FinishProgram(nad);
}
