// The BMM protocol of the Elmos loader (chips 0x52131 and 0x52330): the
// raw frame layer, the commands, the connection in the boot window and the
// programming and read-out flows.
#include "elmos_loader.h"
#include "logfile.h"

#include "elmosconstants.h"
#include "elmosframes.h"

#include <QDebug>

#include <cstdio>

using namespace ElmosConst;

int Elmos_LIN_Loader::BMM_WriteData(uint8_t id, const uint8_t *data, int n, bool enhanced)
{
    const QByteArray frame = ElmosFrames::rawFrame(id, data, n, enhanced);
    const int r = link().rawWrite(frame);
    if (r != 0) {
        qCDebug(logAdapter) << "Writing a raw frame failed:" << r;
        return r;
    }
    const int waited = link().rawWait(n + 3, 100);
    if (waited < n + 3) {
        qCDebug(logAdapter) << "Raw frame echo incomplete:" << waited << "bytes";
        return -8;
    }
    uint8_t buf[ElmosFrames::kRawCapacity];
    const int got = link().rawRead(buf, ElmosFrames::kRawCapacity);
    if (got <= n + 3) {
        qCDebug(logAdapter) << "Raw frame read too short:" << got << "bytes";
        return -8;
    }
    if (memcmp(buf + 1, frame.constData(), size_t(n + 3)) != 0) {
        qCDebug(logEngine) << "Raw frame echo differs, sent" << hexText(frame) << "read"
                           << hexText(QByteArray(reinterpret_cast<const char *>(buf), got));
        return -8;
    }
    return 0;
}

int Elmos_LIN_Loader::BMM_ReadData(uint8_t id, uint8_t *dest, int n, int timeoutMs)
{
    const QByteArray header = QByteArray(1, char(0x55)) + char(ElmosFrames::pid(id));
    const int r = link().rawWrite(header);
    if (r != 0)
        return r;
    uint8_t buf[ElmosFrames::kRawCapacity];
    int count = 0;
    do {
        count = link().rawRead(buf, ElmosFrames::kRawCapacity);
        if (count < 0)
            return count;
        if (ElmosFrames::completeReply(buf, count, n, dest) == n && count > n + 3)
            return n;
        pause(10);
        timeoutMs -= 10;
    } while (timeoutMs > 0 && !stopRequested());
    return ElmosFrames::shortReply(buf, count, n, dest);
}

QByteArray Elmos_LIN_Loader::commandFrame(uint8_t nad, uint8_t *seq, std::initializer_list<uint8_t> bytes) const
{
    QByteArray f(8, char(0xFF));
    f[0] = char(nad);
    f[1] = char(*seq);
    int i = 2;
    for (uint8_t b : bytes)
        if (i < 8)
            f[i++] = char(b);
    *seq = uint8_t(*seq + 1);
    return f;
}

int Elmos_LIN_Loader::sendCommand(uint8_t nad, uint8_t *seq, std::initializer_list<uint8_t> bytes)
{
    const QByteArray f = commandFrame(nad, seq, bytes);
    return BMM_WriteData(0x38, reinterpret_cast<const uint8_t *>(f.constData()), 8, true);
}

int Elmos_LIN_Loader::BMM_StutusCmd(uint8_t nad, uint8_t *seq, int count)
{
    for (int i = 0; i < count; ++i) {
        const QByteArray f = commandFrame(nad, seq, {0xFE});
        int r = BMM_WriteData(0x38, reinterpret_cast<const uint8_t *>(f.constData()), 8, true);
        if (r != 0)
            return r;
        qCDebug(logEngine) << "BMM status request sent:" << hexText(f);
        pause(10);
        uint8_t reply[8];
        r = BMM_ReadData(0x3A, reply, 8, 100);
        qCDebug(logEngine) << "BMM status answer:"
                           << hexText(QByteArray(reinterpret_cast<const char *>(reply), qMax(0, r)));
        if (r != 8)
            return -10;
        pause(10);
    }
    return 0;
}

int Elmos_LIN_Loader::BMM_EnterFastMode(uint8_t nad, uint32_t clockHz, uint32_t rate, uint8_t *seq)
{
    const uint16_t div = ElmosFrames::divisor(clockHz, rate);
    const QByteArray f = commandFrame(nad, seq, {0xFC, 0x01, 0x04, uint8_t(div >> 8), uint8_t(div)});
    int r = link().masterWrite(0x38, reinterpret_cast<const uint8_t *>(f.constData()), 8, 1);
    if (r != 0)
        return r;
    r = link().rawSetBaud(rate);
    if (r != 0)
        return r;
    pause(260);
    return 0;
}

int Elmos_LIN_Loader::bmmErase(uint8_t nad, uint8_t *seq, bool whole, unsigned page)
{
    int r = sendCommand(nad, seq, {0x80, kFlashKey[0], kFlashKey[1]});
    if (r != 0)
        return r;
    pause(10);
    r = whole ? sendCommand(nad, seq, {0x7F, 0x03, kEraseKey[0], kEraseKey[1]})
              : sendCommand(nad, seq, {0x7F, 0x00, kEraseKey[0], kEraseKey[1], uint8_t(page >> 8), uint8_t(page)});
    if (r != 0)
        return r;
    pause(whole ? 40 : 30);
    r = sendCommand(nad, seq, {0x83});
    if (r != 0)
        return r;
    pause(whole ? 125 : 10);
    uint8_t reply[8];
    const int n = BMM_ReadData(0x3A, reply, 8, 100);
    qCDebug(logAdapter) << (whole ? "Whole erase answer:" : "Page erase answer:")
                        << hexText(QByteArray(reinterpret_cast<const char *>(reply), qMax(0, n)));
    if (n != 8 || reply[2] != 0xFF)
        return -10;
    return 0;
}

int Elmos_LIN_Loader::BMM_ErasePage(uint8_t nad, unsigned page, uint8_t *seq)
{
    return bmmErase(nad, seq, false, page);
}

int Elmos_LIN_Loader::BMM_52330_ErasePage(uint8_t nad, unsigned page, uint8_t *seq)
{
    Q_UNUSED(page)
    return bmmErase(nad, seq, true, 0);
}

int Elmos_LIN_Loader::BMM_ReadMemory(uint8_t nad, int size, uint8_t *seq)
{
    m_readData.clear();
    if (size <= 0)
        return 0;
    for (int offset = 0; offset < size; offset += 64) {
        if (stopped())
            return -9;
        int r = sendCommand(nad, seq, {0xC4, uint8_t(offset >> 8), uint8_t(offset), 0x40, 0x02});
        if (r != 0)
            return r;
        pause(10);
        uint8_t reply[67];
        r = BMM_ReadData(0x3B, reply, 67, 100);
        if (r != 67 || reply[2] != 0xFF)
            return -9;
        m_readData.append(reinterpret_cast<const char *>(reply + 3), 64);
        state(int(qint64(qMin(offset + 64, size)) * 1000 / size), tr("正在读数据..."));
    }
    return 0;
}

int Elmos_LIN_Loader::BMM_WriteMemory(uint8_t nad, const QByteArray &image, uint8_t *seq)
{
    const int length = image.size();
    const uint16_t crc = ElmosFrames::crcCcittFalse(reinterpret_cast<const uint8_t *>(image.constData()), length);
    int r = sendCommand(nad, seq, {0x40, kFlashKey[0], kFlashKey[1], uint8_t(crc >> 8), uint8_t(crc), kEraseKey[0]});
    if (r != 0)
        return r;
    pause(10);
    r = sendCommand(nad, seq, {0xBF, uint8_t(length >> 8), uint8_t(length), 0x00, 0x00, kEraseKey[1]});
    if (r != 0)
        return r;
    pause(10);
    for (int written = 0; written < length; written += 64) {
        if (stopped())
            return -8;
        QByteArray d(67, char(0xFF));
        d[0] = char(nad);
        d[1] = char(*seq);
        d[2] = char(0xBC);
        const QByteArray block = image.mid(written, 64);
        d.replace(3, block.size(), block);
        *seq = uint8_t(*seq + 1);
        r = BMM_WriteData(0x39, reinterpret_cast<const uint8_t *>(d.constData()), 67, true);
        if (r != 0)
            return r;
        pause(10);
        state(int(qint64(qMin(written + 64, length)) * 1000 / length), tr("正在写入数据..."));
    }
    r = sendCommand(nad, seq, {0x42});
    if (r != 0)
        return r;
    pause(10);
    uint8_t reply[8];
    const int n = BMM_ReadData(0x3A, reply, 8, 100);
    // Only the chip's own CRC, equal to the image's, counts as verified.
    if (n != 8 || reply[2] != 0xFF)
        return -10;
    if (uint16_t(reply[3] << 8 | reply[4]) != crc) {
        qCWarning(logEngine) << "CRC Error!";
        return -11;
    }
    return 0;
}

int Elmos_LIN_Loader::BMM_WriteDataToEEPROM(uint8_t nad, const QByteArray &data, int count, uint8_t *seq)
{
    QByteArray image = data.left(kBmmEepromBytes);
    image.append(QByteArray(kBmmEepromBytes - image.size(), char(0xFF)));
    count = qBound(0, count, kBmmEepromBytes);
    const uint16_t crc = ElmosFrames::crcCcittFalse(reinterpret_cast<const uint8_t *>(image.constData()), count);
    qCDebug(logEngine) << "EEPROM image CRC:" << QStringLiteral("%1").arg(crc, 4, 16, QLatin1Char('0'));
    int r = sendCommand(nad, seq, {0x10, 0x81, 0x00, 0xFF, 0x00, kEepromKey});
    if (r != 0)
        return r;
    pause(10);
    auto dataFrame = [&](const QByteArray &bytes64) {
        QByteArray d(3, '\0');
        d[0] = char(nad);
        d[1] = char(*seq);
        d[2] = char(0xEF);
        d += bytes64;
        *seq = uint8_t(*seq + 1);
        return BMM_WriteData(0x39, reinterpret_cast<const uint8_t *>(d.constData()), 67, true);
    };
    r = dataFrame(QByteArray(64, char(0xFF)));
    if (r != 0)
        return r;
    pause(100);
    r = sendCommand(nad, seq, {0x10, 0x40, 0x00, uint8_t(crc >> 8), uint8_t(crc), kEepromKey});
    if (r != 0)
        return r;
    r = dataFrame(image);
    if (r != 0)
        return r;
    for (int p = 100; p <= 1000; p += 100) {
        pause(150);
        state(p, tr("正在写数据..."));
    }
    return 0;
}

int Elmos_LIN_Loader::BMM_EndProgram(uint8_t nad, uint8_t *seq)
{
    return sendCommand(nad, seq, {0xF0});
}

// ------------------------------------------------------------ connection

int Elmos_LIN_Loader::connectBurst(uint8_t nad, uint8_t *seq, int records, uint32_t timeField)
{
    *seq = 1;
    link().setSupply(0);
    if (!pause(500))
        return -10;
    link().setSupply(1);
    pause(10);
    LIN_EX_MSG msgs[10];
    for (int i = 0; i < records; ++i) {
        LIN_EX_MSG &m = msgs[i];
        memset(&m, 0, sizeof m);
        m.Timestamp = i == records - 1 ? 0 : timeField;
        m.MsgType = 1;
        m.CheckType = 1;
        m.DataLen = 8;
        m.PID = 0x38;
        const uint8_t d[8] = {nad, *seq, 0xFF, kBootEntry[0], kBootEntry[1], kBootEntry[2], kBootEntry[3], 0xFF};
        memcpy(m.Data, d, 8);
        m.TimestampHigh = 13;
        m.ChannelKind = 1;
        *seq = uint8_t(*seq + 1);
    }
    if (m_run.dev.DeviceInfo.FirmwareVersion >= 0x01080000)
        link().setScheduleRuns(1);
    link().startSchedule(msgs, records);
    if (!pause(120))
        return -10;
    LIN_EX_MSG seen[20];
    const int n = link().busFrames(seen, 20);
    emitFrames(1, seen, qBound(0, n, 20));
    qCDebug(logAdapter) << "Bus frames read:" << n;
    return 0;
}

int Elmos_LIN_Loader::BMM_ConnectChip(uint8_t nad, uint8_t *seq)
{
    int r = link().init(19200, true);
    if (r != 0)
        return r;
    int attempts = 0;
    r = connectBurst(nad, seq, 10, 10);
    if (r != 0)
        return r;
    for (;;) {
        const QByteArray f = commandFrame(nad, seq, {0xFE});
        r = link().masterWrite(0x38, reinterpret_cast<const uint8_t *>(f.constData()), 8, 1);
        if (r != 0)
            return r;
        qCDebug(logEngine) << "Status request sent:" << hexText(f);
        pause(5);
        QByteArray reply;
        const int n = link().masterRead(0x3A, &reply);
        qCDebug(logEngine) << "Status answer:" << hexText(reply);
        if (n != 8 || reply.size() != 8)
            return -10;
        if (uint8_t(reply[1]) == uint8_t(f[1]) && reply.at(3) == 0) {
            m_run.nad = uint8_t(reply[0]);
            return 0;
        }
        if (++attempts >= 5)
            return -10;
        if (!pause(10))
            return -10;
        if (attempts == 4) {
            r = connectBurst(nad, seq, 10, 10);
            if (r != 0)
                return r;
        }
    }
}

int Elmos_LIN_Loader::BMM_52330_ConnectChip(uint8_t nad, uint8_t *seq)
{
    int r = link().init(19200, true);
    if (r != 0)
        return r;
    r = connectBurst(nad, seq, 5, 15);
    if (r != 0)
        return r;
    for (int i = 0; i < 4; ++i) {
        const QByteArray f = commandFrame(nad, seq, {0xFE});
        r = link().masterWrite(0x38, reinterpret_cast<const uint8_t *>(f.constData()), 8, 1);
        if (r != 0)
            return r;
        qCDebug(logEngine) << "Status request sent:" << hexText(f);
        pause(10);
        QByteArray reply;
        const int n = link().masterRead(0x3A, &reply);
        qCDebug(logEngine) << "Status answer:" << hexText(reply);
        if (n != 8)
            return -10;
        pause(10);
    }
    return 0;
}

// ------------------------------------------------------------ flows

bool Elmos_LIN_Loader::bmmProgram(const QString &file, uint8_t nad, bool is330)
{
    const Image img = loadImage(file, char(0xFF), kProgramBuffer);
    const uint32_t start = is330 ? kBmm330Start : kBmm131Start;
    const uint32_t size = is330 ? kBmm330Size : kBmm131Size;
    if (img.ok && is330 && img.start != start)
        qCDebug(logEngine) << "Image starts at an unexpected address:"
                           << QStringLiteral("%1").arg(img.start, 4, 16, QLatin1Char('0'));
    if (!img.ok || img.start != start || uint32_t(img.bytes.size()) > size)
        return fileError();
    restartTimer();
    uint8_t seq = 1;
    if ((is330 ? BMM_52330_ConnectChip(nad, &seq) : BMM_ConnectChip(nad, &seq)) != 0) {
        state(0, tr("连接芯片失败！"));
        return false;
    }
    state(0, tr("连接芯片成功！"));
    const uint8_t chipNad = m_run.nad;
    if (BMM_EnterFastMode(chipNad, is330 ? 16000000u : 48000000u, uint32_t(m_speed), &seq) != 0) {
        state(0, tr("进入快速模式失败！"));
        return false;
    }
    state(0, tr("进入快速模式成功！"));
    if (is330) {
        const int r = BMM_52330_ErasePage(chipNad, 0, &seq);
        if (r != 0) {
            qCWarning(logEngine) << "Erasing the BMM 52330 flash failed:" << r;
            state(0, tr("擦除数据失败！"));
            return false;
        }
        state(1000, tr("正在擦除数据..."));
    } else {
        for (unsigned page = 0; page < 64; ++page) {
            const int r = BMM_ErasePage(chipNad, page, &seq);
            if (r != 0) {
                qCWarning(logEngine) << "Erasing BMM flash page" << page << "failed:" << r;
                state(0, tr("擦除数据失败！"));
                return false;
            }
            state(int((page + 1) * 1000 / 64), tr("正在擦除数据..."));
        }
    }
    if (BMM_WriteMemory(chipNad, img.bytes, &seq) != 0) {
        state(0, tr("数据写入芯片出错！"));
        return false;
    }
    state(0, tr("数据写入芯片完毕！"));
    if (BMM_EndProgram(chipNad, &seq) != 0) {
        state(0, tr("数据写入芯片校验失败！"));
        return false;
    }
    state(0, tr("数据写入芯片成功！"));
    state(1000, tr("写入数据成功! 耗时%1秒").arg(elapsedS()));
    return true;
}

bool Elmos_LIN_Loader::BMM_StartProgram(const QString &file, uint8_t nad)
{
    return bmmProgram(file, nad, false);
}

bool Elmos_LIN_Loader::BMM_52330_StartProgram(const QString &file, uint8_t nad)
{
    return bmmProgram(file, nad, true);
}

bool Elmos_LIN_Loader::bmmRead(uint8_t nad, bool is330)
{
    restartTimer();
    uint8_t seq = 1;
    const uint8_t keep = m_run.nad;
    if ((is330 ? BMM_52330_ConnectChip(nad, &seq) : BMM_ConnectChip(nad, &seq)) != 0) {
        state(0, tr("连接芯片失败！"));
        return false;
    }
    m_run.nad = keep;
    state(0, tr("连接芯片成功！"));
    if (BMM_EnterFastMode(nad, is330 ? 16000000u : 48000000u, uint32_t(m_speed), &seq) != 0) {
        state(0, tr("进入快速模式失败！"));
        return false;
    }
    state(0, tr("进入快速模式成功！"));
    if (BMM_ReadMemory(nad, int(m_readSize), &seq) != 0) {
        state(0, tr("数据读取出错！"));
        return false;
    }
    state(1000, tr("数据读出完毕！"));
    if (BMM_EndProgram(nad, &seq) != 0) {
        state(0, tr("数据读出失败！"));
        return false;
    }
    state(1000, tr("数据读出成功！"));
    state(1000, tr("读出数据成功! 耗时%1秒").arg(elapsedS()));
    return true;
}

bool Elmos_LIN_Loader::BMM_ReadToFile(uint8_t nad)
{
    return bmmRead(nad, false);
}

bool Elmos_LIN_Loader::BMM_52330_ReadToFile(uint8_t nad)
{
    return bmmRead(nad, true);
}

bool Elmos_LIN_Loader::BMM_52330_EEPROMStartProgram(const QString &file, uint8_t nad)
{
    const Image img = loadImage(file, char(0x00), kEepromBuffer);
    if (!img.ok || img.start < kBmmEepromMin)
        return fileError();
    QByteArray image = img.bytes.left(kBmmEepromBytes);
    image.append(QByteArray(kBmmEepromBytes - image.size(), char(0xFF)));
    restartTimer();
    uint8_t seq = 1;
    if (BMM_52330_ConnectChip(nad, &seq) != 0) {
        state(0, tr("连接芯片失败！"));
        return false;
    }
    state(0, tr("连接芯片成功！"));
    if (BMM_EnterFastMode(m_run.nad, 16000000u, uint32_t(m_speed), &seq) != 0) {
        state(0, tr("进入快速模式失败！"));
        return false;
    }
    state(0, tr("进入快速模式成功！"));
    if (BMM_StutusCmd(m_run.nad, &seq, 3) != 0) {
        state(0, tr("读取状态失败！"));
        return false;
    }
    state(0, tr("读取状态成功！"));
    if (BMM_WriteDataToEEPROM(nad, image, kBmmEepromBytes, &seq) != 0) {
        state(0, tr("写EEPROM数据出错！"));
        return false;
    }
    if (BMM_StutusCmd(m_run.nad, &seq, 1) != 0) {
        state(0, tr("读取状态失败！"));
        return false;
    }
    state(0, tr("读取状态成功！"));
    if (sendCommand(m_run.nad, &seq, {0xC4, 0x00, 0x00, 0x40, 0x01}) != 0)
        return false;
    uint8_t reply[67];
    const int n = BMM_ReadData(0x3B, reply, 67, 200);
    if (n != 67) {
        qCWarning(logEngine) << "Reading the EEPROM answer failed:" << n;
        state(0, tr("读EEPROM数据失败！"));
        return false;
    }
    const QByteArray back(reinterpret_cast<const char *>(reply + 3), 64);
    m_eepromReadData += back;
    if (back != image) {
        state(0, tr("校验EEPROM数据失败！"));
        BMM_EndProgram(m_run.nad, &seq);
        return false;
    }
    if (BMM_EndProgram(m_run.nad, &seq) != 0) {
        state(0, tr("数据写入芯片校验失败！"));
        return false;
    }
    state(0, tr("数据写入芯片成功！"));
    state(1000, tr("写入EEPROM数据成功! 耗时%1秒").arg(elapsedS()));
    return true;
}

bool Elmos_LIN_Loader::BMM_52330_EEPROMReadToFile(uint8_t nad)
{
    m_eepromReadData.clear();
    restartTimer();
    uint8_t seq = 1;
    if (BMM_52330_ConnectChip(nad, &seq) != 0) {
        state(0, tr("连接芯片失败！"));
        return false;
    }
    state(0, tr("连接芯片成功！"));
    if (BMM_EnterFastMode(nad, 16000000u, uint32_t(m_speed), &seq) != 0) {
        state(0, tr("进入快速模式失败！"));
        return false;
    }
    state(0, tr("进入快速模式成功！"));
    if (BMM_StutusCmd(m_run.nad, &seq, 3) != 0) {
        state(0, tr("读取状态失败！"));
        return false;
    }
    state(0, tr("读取状态成功！"));
    if (sendCommand(m_run.nad, &seq, {0xC4, 0x00, 0x00, 0x40, 0x01}) != 0)
        return false;
    uint8_t reply[67];
    const int n = BMM_ReadData(0x3B, reply, 67, 200);
    if (n != 67) {
        qCWarning(logEngine) << "Reading the EEPROM answer failed:" << n;
        state(0, tr("读EEPROM数据失败！"));
        return false;
    }
    m_eepromReadData.append(reinterpret_cast<const char *>(reply + 3), 64);
    if (BMM_StutusCmd(m_run.nad, &seq, 3) != 0) {
        state(0, tr("读取状态失败！"));
        return false;
    }
    if (BMM_EndProgram(m_run.nad, &seq) != 0) {
        state(0, tr("结束编程模式失败！"));
        return false;
    }
    state(0, tr("结束编程模式成功！"));
    state(1000, tr("读出EEPROM数据成功! 耗时%1秒").arg(elapsedS()));
    return true;
}
