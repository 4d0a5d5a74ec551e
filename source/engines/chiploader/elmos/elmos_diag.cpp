// The diagnostic-service commands of the Elmos loader (service 0xBB in
// diagnostic frames) and the flows of chips 0x52136 and 0x52139.
#include "elmos_loader.h"
#include "logfile.h"

#include "elmosconstants.h"
#include "elmosframes.h"

#include <QDebug>

using namespace ElmosConst;
using ElmosFrames::Answer;

namespace {

QByteArray bytes(std::initializer_list<uint8_t> b)
{
    QByteArray a;
    for (uint8_t x : b)
        a.append(char(x));
    return a;
}

void le16(QByteArray *a, uint16_t v)
{
    a->append(char(v & 0xFF));
    a->append(char(v >> 8));
}

QString crcText(uint16_t crc)
{
    return QStringLiteral("%1").arg(crc, 4, 16, QLatin1Char('0'));
}

} // namespace

int Elmos_LIN_Loader::exchange(uint8_t nad, const QByteArray &request, uint8_t stminRequest, uint8_t stminAnswer,
                               int waitMs, int timeoutMs, QByteArray *answer)
{
    const LIN_UDS_ADDR a = diagAddress(nad, stminRequest);
    const int r = link().udsRequest(a, request);
    emitUdsFrames();
    if (r != 0) {
        state(0, tr("发送LIN数据出错！"));
        return -8;
    }
    if (waitMs > 0 && !pause(waitMs))
        return -10;
    LIN_UDS_ADDR b = a;
    b.STmin = stminAnswer;
    answer->clear();
    // The link bounds the answer (PODLINK_LINUDS_RESPONSE_MAX bytes at most).
    const int n = link().udsResponse(b, answer, timeoutMs);
    emitUdsFrames();
    if (n > 0 && answer->size() != n)
        return qMin(n, answer->size());
    return n;
}

int Elmos_LIN_Loader::statusCommand(uint8_t nad, const QByteArray &request, uint8_t stReq, uint8_t stAns, int waitMs,
                                    int timeoutMs, const QString &refusedText)
{
    QByteArray a;
    const int n = exchange(nad, request, stReq, stAns, waitMs, timeoutMs, &a);
    if (n == -8)
        return -8;
    switch (ElmosFrames::statusAnswer(n > 0 ? a : QByteArray())) {
    case Answer::Ok:
        return 0;
    case Answer::TooShort:
        return -10;
    case Answer::Refused:
        if (!refusedText.isEmpty())
            state(0, refusedText);
        return -10;
    }
    return -10;
}

int Elmos_LIN_Loader::crcCommand(uint8_t nad, const QByteArray &request, uint16_t *crc)
{
    QByteArray a;
    const int n = exchange(nad, request, 5, 5, 0, 100, &a);
    if (n == -8)
        return -8;
    switch (ElmosFrames::crcAnswer(n > 0 ? a : QByteArray(), crc)) {
    case Answer::Ok:
        return 0;
    case Answer::TooShort:
        return -10;
    case Answer::Refused:
        state(0, tr("数据校验返回错误！"));
        return -10;
    }
    return -10;
}

int Elmos_LIN_Loader::OTP_GetChipInfo(uint8_t nad)
{
    QByteArray a;
    const int n = exchange(nad, bytes({0xBB, 0x01}), 10, 10, 0, 200, &a);
    if (n == -8)
        return -8;
    if (n < 2 || a.size() < 2)
        return -10;
    if (uint8_t(a[0]) != 0xFB) {
        state(0, tr("获取芯片信息错误！"));
        return -10;
    }
    return 0;
}

int Elmos_LIN_Loader::OTP_SetKey(uint8_t nad)
{
    QByteArray r = bytes({0xBB, 0x02});
    r.append(reinterpret_cast<const char *>(kSetKey), 8);
    return statusCommand(nad, r, 5, 5, 0, 100, tr("设置秘钥返回错误！"));
}

int Elmos_LIN_Loader::OTP_SetBaudRate(uint8_t nad, int rate)
{
    const QByteArray r = bytes({0xBB, 0x03, 0x00, uint8_t(rate), uint8_t(rate >> 8), uint8_t(rate >> 16)});
    const int s = statusCommand(nad, r, 5, 5, 0, 100, tr("设置波特率返回错误！"));
    if (s != 0)
        return s;
    return link().init(uint32_t(rate), true);
}

int Elmos_LIN_Loader::OTP_SetMemoryKey(uint8_t nad, uint8_t memory)
{
    QByteArray r = bytes({0xBB, 0x04});
    r.append(reinterpret_cast<const char *>(memory == 4 ? kMemoryKey4 : kMemoryKey3), 8);
    return statusCommand(nad, r, 5, 5, 0, 100, tr("设置存储器秘钥返回错误！"));
}

int Elmos_LIN_Loader::OTP_EraseMemory(uint8_t nad, uint8_t memory, uint16_t start, uint16_t length)
{
    QByteArray r = bytes({0xBB, 0x23, memory});
    le16(&r, start);
    le16(&r, length);
    return statusCommand(nad, r, 5, 5, 1000, 5000, QString());
}

int Elmos_LIN_Loader::OTP_EraseEEPROMWord(uint8_t nad, uint16_t address)
{
    QByteArray r = bytes({0xBB, 0x23, 0x01});
    le16(&r, address);
    r.append(char(0x04));
    r.append(char(0x00));
    return statusCommand(nad, r, 5, 5, 0, 5000, QString());
}

int Elmos_LIN_Loader::OTP_EEPROMWriteData(uint8_t nad, const QByteArray &data)
{
    QByteArray r = bytes({0xBB, 0x22, 0x01, 0x00, 0x00});
    QByteArray payload = data.left(kEepromBytes);
    payload.append(QByteArray(kEepromBytes - payload.size(), '\0'));
    r += payload;
    const int s = statusCommand(nad, r, 10, 5, 0, 1000, tr("写入EEPROM数据失败！"));
    if (s == 0)
        state(1000, tr("写入EEPROM数据成功！"));
    return s;
}

int Elmos_LIN_Loader::OTP_GetEEPROMCRC(uint8_t nad, uint16_t start, uint16_t length, uint16_t *crc)
{
    QByteArray r = bytes({0xBB, 0x21, 0x01});
    le16(&r, start);
    le16(&r, length);
    return crcCommand(nad, r, crc);
}

int Elmos_LIN_Loader::OTP_GetCRC(uint8_t nad, uint16_t *crc)
{
    return crcCommand(nad, bytes({0xBB, 0x21, 0x00, 0x00, 0x02, 0x00, 0x7E}), crc);
}

int Elmos_LIN_Loader::Flash_GetCRC(uint8_t nad, uint8_t memory, uint16_t start, uint16_t length, uint16_t *crc)
{
    QByteArray r = bytes({0xBB, 0x21, memory});
    le16(&r, start);
    le16(&r, length);
    return crcCommand(nad, r, crc);
}

int Elmos_LIN_Loader::OTP_EEPROMReadData(uint8_t nad)
{
    QByteArray a;
    const int n = exchange(nad, bytes({0xBB, 0x20, 0x01, 0x00, 0x00, 0x70, 0x00}), 5, 0, 0, 1000, &a);
    if (n == -8)
        return -8;
    QByteArray data;
    switch (ElmosFrames::readAnswer(n > 0 ? a : QByteArray(), kEepromBytes, true, &data)) {
    case Answer::Ok:
        m_eepromReadData += data;
        state(1000, tr("读EEPROM数据成功！"));
        return 0;
    case Answer::TooShort:
        qCDebug(logAdapter) << "OTP read answer too short:" << n;
        return -10;
    case Answer::Refused:
        state(0, tr("读EEPROM数据失败！"));
        return -10;
    }
    return -10;
}

int Elmos_LIN_Loader::OTP_ExitProgram(uint8_t nad)
{
    return statusCommand(nad, bytes({0xBB, 0x70, 0x02, 0x64, 0x00}), 5, 5, 0, 100, tr("退出编程错误！"));
}

int Elmos_LIN_Loader::OTP_WriteData(uint8_t nad, const QByteArray &data)
{
    const int length = data.size();
    if (length <= 0)
        return 0;
    const int blocks = (length + 255) / 256;
    for (int n = 0; n < blocks; ++n) {
        if (stopped())
            return -10;
        QByteArray block = data.mid(n * 256, 256);
        if (block.count('\0') == block.size())
            continue; // blank OTP: nothing to write
        block.append(QByteArray(256 - block.size(), '\0'));
        const uint16_t number = uint16_t(2 + n);
        QByteArray r = bytes({0xBB, 0x22, 0x00, uint8_t(number >> 8), uint8_t(number)});
        r += block;
        QByteArray a;
        const int got = exchange(nad, r, 0, 5, 0, 200, &a);
        if (got == -8)
            return -8;
        const Answer ans = ElmosFrames::statusAnswer(got > 0 ? a : QByteArray());
        if (ans == Answer::TooShort)
            return -10;
        if (ans == Answer::Refused) {
            state(0, tr("写数据到芯片出错！"));
            return -10;
        }
        state(int(qint64(qMin((n + 1) * 256, length)) * 1000 / length), tr("正在写入数据..."));
    }
    return 0;
}

int Elmos_LIN_Loader::Flash_WriteData(uint8_t nad, uint8_t memory, uint16_t start, const QByteArray &data)
{
    const int length = data.size();
    if (length <= 0)
        return 0;
    const int chunks = (length + 319) / 320;
    for (int k = 0; k < chunks; ++k) {
        if (stopped())
            return -10;
        const QByteArray chunk = data.mid(k * 320, 320);
        if (chunk.count(char(0xFF)) == chunk.size())
            continue; // blank flash: nothing to write
        QByteArray r = bytes({0xBB, 0x22, memory});
        le16(&r, uint16_t(start + 320 * k));
        r += chunk;
        QByteArray a;
        const int got = exchange(nad, r, 0, 5, 20, 200, &a);
        if (got == -8) {
            qCDebug(logAdapter) << "Request to the chip failed:" << got;
            return -8;
        }
        const Answer ans = ElmosFrames::statusAnswer(got > 0 ? a : QByteArray());
        if (ans == Answer::TooShort) {
            qCDebug(logAdapter) << "Chip answer too short:" << got;
            return -10;
        }
        if (ans == Answer::Refused) {
            state(0, tr("写数据到芯片出错！"));
            qCDebug(logAdapter) << "Chip refused the data:" << got;
            return -10;
        }
        state(int(qint64(qMin((k + 1) * 320, length)) * 1000 / length), tr("正在写入数据..."));
    }
    return 0;
}

int Elmos_LIN_Loader::readPages(uint8_t nad, uint8_t memory)
{
    for (int p = 0; p < 128; ++p) {
        if (stopped())
            return -10;
        QByteArray a;
        const int n = exchange(nad, bytes({0xBB, 0x20, memory, 0x00, uint8_t(p), 0x00, 0x01}), 5, 0, 0, 1000, &a);
        if (n == -8)
            return -8;
        QByteArray data;
        const Answer ans = ElmosFrames::readAnswer(n > 0 ? a : QByteArray(), 256, false, &data);
        if (ans == Answer::TooShort) {
            qCDebug(logAdapter) << "OTP read answer too short:" << n;
            return -10;
        }
        if (ans == Answer::Refused) {
            state(0, tr("从芯片读数据出错！"));
            return -10;
        }
        m_readData += data;
        state((p + 1) * 256 * 1000 / 32768, tr("正在读出数据..."));
    }
    return 0;
}

int Elmos_LIN_Loader::OTP_ReadData(uint8_t nad)
{
    return readPages(nad, 0x00);
}

int Elmos_LIN_Loader::Flash_ReadData(uint8_t nad)
{
    return readPages(nad, 0x03);
}

int Elmos_LIN_Loader::OTP_EraseEEPROM(uint8_t nad)
{
    for (int a = 0; a < kEepromBytes; a += 4) {
        state((a + 4) * 1000 / kEepromBytes, tr("正在擦除EEPROM..."));
        uint16_t crc = 0;
        int r = OTP_SetKey(nad);
        if (r == 0)
            r = OTP_EraseEEPROMWord(nad, uint16_t(a));
        if (r == 0)
            r = OTP_SetKey(nad);
        if (r == 0)
            r = OTP_GetEEPROMCRC(nad, uint16_t(a), 4, &crc);
        if (r != 0)
            return r;
    }
    return 0;
}

// ------------------------------------------------------------ flows

bool Elmos_LIN_Loader::setKey(uint8_t nad)
{
    if (OTP_SetKey(nad) == 0)
        return true;
    state(0, tr("设置秘钥出错！"));
    return false;
}

bool Elmos_LIN_Loader::step(int result, const char *failure)
{
    if (result == 0)
        return true;
    state(0, tr(failure));
    return false;
}

bool Elmos_LIN_Loader::keyedStep(uint8_t nad, int (Elmos_LIN_Loader::*call)(uint8_t), const char *failure)
{
    return setKey(nad) && step((this->*call)(nad), failure);
}

bool Elmos_LIN_Loader::setSpeed(uint8_t nad, int bps)
{
    return setKey(nad) && step(OTP_SetBaudRate(nad, bps), QT_TR_NOOP("设置速度出错！"));
}

bool Elmos_LIN_Loader::checkCrc(int result, uint16_t readCrc, uint16_t fileCrc)
{
    qCDebug(logEngine) << "CRC read from the chip:" << crcText(readCrc) << ", of the file:" << crcText(fileCrc);
    if (result != 0 || readCrc != fileCrc) {
        state(0, tr("数据校验出错！"));
        return false;
    }
    state(0, tr("数据校验成功！"));
    return true;
}

bool Elmos_LIN_Loader::leaveProgramming(uint8_t nad, bool written)
{
    if (!setKey(nad) || !step(OTP_ExitProgram(nad), QT_TR_NOOP("退出编程模式出错！")))
        return false;
    state(1000, written ? tr("写入数据成功! 耗时%1秒").arg(elapsedS()) : tr("读出数据成功! 耗时%1秒").arg(elapsedS()));
    return true;
}

bool Elmos_LIN_Loader::OTP_StartProgram(const QString &file, uint8_t nad)
{
    const Image img = loadImage(file, char(0x00), kProgramBuffer);
    if (!img.ok || img.start < kOtpBase || img.start + uint32_t(img.bytes.size()) > kOtpEnd
        || img.start + uint32_t(img.bytes.size()) <= kOtpFirst)
        return fileError();
    // Re-based at file address 0x8200 (chip 0x0200) and padded with blank
    // OTP bytes up to the end of the range the chip's CRC covers.
    QByteArray image = img.start <= kOtpFirst ? img.bytes.mid(int(kOtpFirst - img.start))
                                              : QByteArray(int(img.start - kOtpFirst), '\0') + img.bytes;
    image.append(QByteArray(int(kOtpEnd - kOtpFirst) - image.size(), '\0'));
    const uint16_t fileCrc = ElmosFrames::crcMcrf4xx(reinterpret_cast<const uint8_t *>(image.constData()), image.size());
    restartTimer();
    if (!setSpeed(nad, m_speed) || !setKey(nad) || !step(OTP_WriteData(nad, image), QT_TR_NOOP("数据写入芯片出错！")))
        return false;
    state(0, tr("数据写入芯片完毕！"));
    if (!setKey(nad))
        return false;
    uint16_t readCrc = 0;
    const int r = OTP_GetCRC(nad, &readCrc);
    return checkCrc(r, readCrc, fileCrc) && leaveProgramming(nad, true);
}

bool Elmos_LIN_Loader::OTP_EEPROMStartProgram(const QString &file, uint8_t nad)
{
    const Image img = loadImage(file, char(0x00), kEepromBuffer);
    if (!img.ok || img.start != kEepromStart)
        return fileError();
    // What is written: the image's first 112 bytes, zero bytes after a
    // shorter one; the file CRC covers the same 112 bytes.
    QByteArray image = img.bytes.left(kEepromBytes);
    image.append(QByteArray(kEepromBytes - image.size(), '\0'));
    const uint16_t fileCrc = ElmosFrames::crcMcrf4xx(reinterpret_cast<const uint8_t *>(image.constData()), image.size());
    restartTimer();
    if (!step(OTP_EraseEEPROM(nad), QT_TR_NOOP("擦除EEPROM出错！")) || !setKey(nad)
        || !step(OTP_EEPROMWriteData(nad, image), QT_TR_NOOP("写EEPROM数据出错！")) || !setKey(nad))
        return false;
    uint16_t readCrc = 0;
    const int r = OTP_GetEEPROMCRC(nad, 0, kEepromBytes, &readCrc);
    return checkCrc(r, readCrc, fileCrc) && leaveProgramming(nad, true);
}

bool Elmos_LIN_Loader::Flash_StartProgram(const QString &file, uint8_t nad)
{
    const Image img = loadImage(file, char(0xFF), kFlashBuffer);
    if (!img.ok)
        return fileError();
    const uint32_t s = img.start;
    uint8_t m = 0;
    uint32_t c = 0;
    if (s >= kFlashBase) {
        m = 3;
        c = s - kFlashBase;
    } else if (s == kRomStart) {
        m = 4;
        c = 0x0200;
    } else {
        return fileError();
    }
    QByteArray image = img.bytes;
    // An odd length gets one blank byte, so that file and chip CRCs cover the same bytes.
    if (image.size() % 2)
        image.append(char(0xFF));
    if (c + uint32_t(image.size()) > kFlashSize)
        return fileError();
    const uint16_t n = uint16_t(image.size());
    const uint16_t fileCrc = ElmosFrames::crcMcrf4xx(reinterpret_cast<const uint8_t *>(image.constData()), image.size());
    restartTimer();
    if (!step(OTP_GetChipInfo(nad), QT_TR_NOOP("获取芯片信息出错！")) || !setSpeed(nad, m_speed)
        || !step(OTP_SetMemoryKey(nad, m), QT_TR_NOOP("设置存储器秘钥出错！"))
        || !step(OTP_EraseMemory(nad, m, uint16_t(c), n), QT_TR_NOOP("擦除程序存储器出错！"))
        || !step(OTP_SetMemoryKey(nad, m), QT_TR_NOOP("设置存储器秘钥出错！"))
        || !step(Flash_WriteData(nad, m, uint16_t(c), image), QT_TR_NOOP("数据写入芯片出错！")))
        return false;
    state(0, tr("数据写入芯片完毕！"));
    if (!setKey(nad))
        return false;
    uint16_t readCrc = 0;
    const int r = Flash_GetCRC(nad, m, uint16_t(c), n, &readCrc);
    return checkCrc(r, readCrc, fileCrc) && leaveProgramming(nad, true);
}

bool Elmos_LIN_Loader::readOut(uint8_t nad, int speed, int (Elmos_LIN_Loader::*read)(uint8_t))
{
    restartTimer();
    if (speed > 0 && !setSpeed(nad, speed))
        return false;
    if (!keyedStep(nad, read, QT_TR_NOOP("数据读取出错！")))
        return false;
    state(1000, tr("数据读出完毕！"));
    return leaveProgramming(nad, false);
}

bool Elmos_LIN_Loader::OTP_EEPROMReadToFile(uint8_t nad)
{
    m_eepromReadData.clear();
    return readOut(nad, 0, &Elmos_LIN_Loader::OTP_EEPROMReadData);
}

bool Elmos_LIN_Loader::OTP_ReadToFile(uint8_t nad)
{
    m_readData.clear();
    return readOut(nad, 19200, &Elmos_LIN_Loader::OTP_ReadData);
}

bool Elmos_LIN_Loader::Flash_ReadToFile(uint8_t nad)
{
    return readOut(nad, m_speed, &Elmos_LIN_Loader::Flash_ReadData);
}
