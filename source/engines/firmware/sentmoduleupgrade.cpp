#include "sentmoduleupgrade.h"

#include "crc.h"
#include "firmwarecipher.h"
#include "logfile.h"
#include "waitclock.h"

#include <QDebug>
#include <QFile>

#include <zlib.h>

#include <cstring>

namespace {

void put32(QByteArray &b, uint32_t v)
{
    b.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
}

} // namespace

SentModuleUpgrade::SentModuleUpgrade(std::function<void(const QString &)> log)
    : m_log(std::move(log))
{
}

void SentModuleUpgrade::log(const QString &text)
{
    if (m_log)
        m_log(text);
}

int SentModuleUpgrade::moduleCount(int handle)
{
    const uint32_t h = static_cast<uint32_t>(handle);
    if (!(h & 0x800000u))
        return 0;
    return (h >> 24) == 0x53 ? 2 : 4;
}

QByteArray SentModuleUpgrade::frame(uint8_t command, const QByteArray &payload)
{
    QByteArray f;
    f.reserve(payload.size() + 6);
    f.append(char(0x55)).append(char(command));
    f.append(char(payload.size() >> 8)).append(char(payload.size()));
    f.append(payload);
    const quint16 crc = crc16Xmodem(reinterpret_cast<const quint8 *>(f.constData()), quint32(f.size()));
    f.append(char(crc >> 8)).append(char(crc));
    return f;
}

QByteArray SentModuleUpgrade::writeFrame(const QByteArray &image, int offset, FirmwareCipher &cipher, uint8_t *chain)
{
    const int length = std::min(FrameData, image.size() - offset);
    QByteArray payload;
    payload.reserve(length + 4);
    put32(payload, uint32_t(offset));
    payload.append(image.constData() + offset, length);
    // Whole blocks are decrypted; a last part shorter than a block is sent as stored.
    auto *data = reinterpret_cast<uint8_t *>(payload.data()) + 4;
    for (int block = 0; block < length / 16; ++block)
        cipher.aesCbcDecryptBlock(data + block * 16, chain);
    return frame(0x11, payload);
}

SentModuleUpgrade::LoadError SentModuleUpgrade::fromBytes(const QByteArray &bytes, const FIRMWARE_HEADER *header,
                                                          Loaded *out)
{
    if (bytes.size() > MaxFileSize)
        return LoadError::TooLarge;
    *out = Loaded();
    int size = bytes.size();
    if (header) {
        out->hasHeader = true;
        out->model = header->Model;
        if (header->Model != 0x80)
            return LoadError::WrongModel;
        size -= 48;
        if (size < 0)
            return LoadError::CheckFailed;
        out->encrypted = header->Flags & 1u;
        out->plainCrc32 = header->PlainCrc32;
    }
    out->image = bytes.left(size);
    return LoadError::None;
}

SentModuleUpgrade::LoadError SentModuleUpgrade::load(const QString &fileName, Loaded *out)
{
    if (fileName.isEmpty())
        return LoadError::Empty;
    const QByteArray path = QFile::encodeName(fileName);
    if ((BOOT_CheckFirmwareFile(path.constData()) & 0xFF) == 0)
        return LoadError::CheckFailed;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return LoadError::Unreadable;
    if (file.size() > MaxFileSize)
        return LoadError::TooLarge;
    const QByteArray bytes = file.read(MaxFileSize + 1);
    if (bytes.size() != file.size())
        return bytes.size() > MaxFileSize ? LoadError::TooLarge : LoadError::Unreadable;
    FIRMWARE_HEADER head{};
    const bool hasHeader = (BOOT_ReadFirmwareHeader(path.constData(), &head) & 0xFF) != 0;
    if (hasHeader)
        qCDebug(logEngine) << "Firmware file header for model"
                           << QStringLiteral("%1").arg(head.Model, 2, 16, QLatin1Char(' '));
    return fromBytes(bytes, hasHeader ? &head : nullptr, out);
}

bool SentModuleUpgrade::keyFits(const Loaded &loaded, const QByteArray &key)
{
    if (!loaded.hasHeader || loaded.plainCrc32 == 0 || !loaded.encrypted)
        return true;
    FirmwareCipher cipher;
    std::memcpy(cipher.aesKey, key.constData(), sizeof cipher.aesKey);
    if (!cipher.aesInit())
        return false;
    QByteArray plain = loaded.image;
    uint8_t chain[16] = {};
    auto *p = reinterpret_cast<uint8_t *>(plain.data());
    for (int block = 0; block < plain.size() / 16; ++block)
        cipher.aesCbcDecryptBlock(p + block * 16, chain);
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), p, uInt(plain.size()));
    return uint32_t(crc) == loaded.plainCrc32;
}

bool SentModuleUpgrade::send(int handle, int channel, const QByteArray &f)
{
    UART_FlushRx(handle, uint8_t(channel));
    return UART_Write(handle, uint8_t(channel), reinterpret_cast<const uint8_t *>(f.constData()), f.size()) == 0;
}

int SentModuleUpgrade::readAnswer(int handle, int channel, uint8_t *first)
{
    uint8_t answer[10] = {};
    const int n = UART_Read(handle, uint8_t(channel), answer, int(sizeof answer));
    *first = answer[0];
    return n;
}

bool SentModuleUpgrade::run(int handle, const QString &fileName, const QByteArray &key)
{
    const int modules = moduleCount(handle);
    if (modules == 0) {
        log(tr("当前设备不支持该升级！"));
        return false;
    }
    Loaded loaded;
    switch (load(fileName, &loaded)) {
    case LoadError::None:
        break;
    case LoadError::Empty:
        log(tr("请先打开固件文件！"));
        return false;
    case LoadError::CheckFailed:
        log(tr("固件文件校验失败！"));
        return false;
    case LoadError::Unreadable:
        log(tr("打开固件文件失败！"));
        return false;
    case LoadError::TooLarge:
        log(tr("固件文件超过64KB，不是SENT模块固件！"));
        return false;
    case LoadError::WrongModel:
        log(tr("当前固件文件跟设备不匹配，请选择正确的文件！"));
        return false;
    }
    if (key.size() != 32) {
        log(tr("未设置SENT模块固件密钥(%1)！").arg(QLatin1String(FirmwareCipher::SettingsKey)));
        return false;
    }
    if (!keyFits(loaded, key)) {
        log(tr("SENT模块固件解密校验失败，请检查固件密钥设置！"));
        return false;
    }
    const QByteArray &image = loaded.image;
    const int size = image.size();

    SENT_EnableModule(handle, 0);
    IO_ConfigOutputs(handle, BootPin, 2);
    IO_WritePins(handle, BootPin, 0);

    const QByteArray nop = frame(0x00, QByteArray());
    const QByteArray start = frame(0xAA, QByteArray());
    QByteArray eraseLength;
    put32(eraseLength, uint32_t(size));
    const QByteArray erase = frame(0x10, eraseLength);
    for (int c = 0; c < modules; ++c) {
        UART_CONFIG config{};
        config.BaudRate = 5000000;
        config.Options[3] = 0x24;
        if (UART_Init(handle, uint8_t(c), &config) != 0) {
            log(tr("初始化UART失败！"));
            return false;
        }
        send(handle, c, nop);
        WaitClock::sleepMs(100);
        if (!send(handle, c, start)) {
            log(tr("发送UART数据失败！"));
            return false;
        }
        WaitClock::sleepMs(20);
        uint8_t first = 0;
        int n = readAnswer(handle, c, &first);
        if (n < 1 || first != 1) {
            log(tr("进入BOOT模式失败！") + QStringLiteral("ret=%1 rdata=%2").arg(n).arg(n < 1 ? 0 : first));
            return false;
        }
        if (!send(handle, c, erase)) {
            log(tr("发送UART数据失败！"));
            return false;
        }
        WaitClock::sleepMs(100);
        n = readAnswer(handle, c, &first);
        if (n < 1 || first != 0) {
            log(tr("擦除数据失败！"));
            return false;
        }
    }

    log(tr("正在写固件，请稍后..."));
    FirmwareCipher cipher;
    std::memcpy(cipher.aesKey, key.constData(), sizeof cipher.aesKey);
    if (!cipher.aesInit()) {
        log(tr("SENT模块固件解密校验失败，请检查固件密钥设置！"));
        return false;
    }
    uint8_t chain[16] = {};
    for (int offset = 0; offset < size; offset += FrameData) {
        const QByteArray f = writeFrame(image, offset, cipher, chain);
        for (int c = 0; c < modules; ++c) {
            if (!send(handle, c, f)) {
                log(tr("发送UART数据失败！"));
                return false;
            }
            uint8_t first = 0;
            int n = 0;
            for (int poll = 0; poll < 100 && n < 1; ++poll) {
                WaitClock::sleepMs(10);
                n = readAnswer(handle, c, &first);
            }
            if (n < 1 || first != 0) {
                log(tr("写Flash数据失败！"));
                return false;
            }
        }
    }

    IO_ConfigOutputs(handle, BootPin, 2);
    IO_WritePins(handle, BootPin, BootPin);
    for (int c = 0; c < modules; ++c) {
        send(handle, c, nop);
        WaitClock::sleepMs(200);
        if (!send(handle, c, start)) {
            log(tr("发送UART数据失败！"));
            return false;
        }
        WaitClock::sleepMs(10);
        uint8_t first = 0;
        const int n = readAnswer(handle, c, &first);
        if (n < 1 || first != 0) {
            log(tr("进入APP模式失败！"));
            return false;
        }
    }
    log(tr("固件升级成功！"));
    return true;
}
