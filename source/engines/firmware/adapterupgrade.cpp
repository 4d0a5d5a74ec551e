#include "adapterupgrade.h"

#include "appsettings.h"
#include "logfile.h"
#include "reconnectpoll.h"
#include "waitclock.h"

#include <QDebug>
#include <QFile>

#include <cstring>

namespace {

const int kScanCapacity = 60;
const int kFunctionTextSize = 256;

bool isNetwork(int handle)
{
    const uint32_t h = static_cast<uint32_t>(handle) & 0xFF000001u;
    return h == 0x55000000u || h == 0x56000000u;
}

} // namespace

struct AdapterUpgrade::Image
{
    QByteArray bytes;       // the whole file
    qint64 size = 0;        // image and digest (the file without its header)
    uint32_t start = 0;
    qint64 imageLength() const { return size - 16; }
};

AdapterUpgrade::AdapterUpgrade(Variant variant, Hooks hooks)
    : m_variant(variant)
    , m_hooks(std::move(hooks))
{
}

uint32_t AdapterUpgrade::appStart(int handle)
{
    return (static_cast<uint32_t>(handle) >> 24) == 0x54 ? 0x08040000u : 0x08020000u;
}

bool AdapterUpgrade::modelMatches(uint8_t model, int handle)
{
    const uint8_t top = static_cast<uint8_t>(static_cast<uint32_t>(handle) >> 24);
    if (top == 0x41 || top == 0x42 || top == 0x43 || top == 0x45)
        return model == 0x41;
    return model == top;
}

int AdapterUpgrade::scanDevices(int *handles, int capacity, bool network)
{
    if (!network)
        return DEV_ScanUsb(handles, capacity);
    const auto settings = openSettings();
    const QString gateway = settings->value(QStringLiteral("Gateway"), QStringLiteral("192.168.1.1")).toString();
    return NET_ScanDevice(gateway.toLatin1().constData(), handles, 3000, capacity);
}

bool AdapterUpgrade::openDevice(int handle)
{
    if (!isNetwork(handle))
        return (DEV_OpenUsb(handle) & 0xFF) != 0;
    if (NET_GetConnectState(handle) == 1)
        return true;
    return (NET_ConnectDevice(handle) & 0xFF) != 0;
}

bool AdapterUpgrade::reconnectDevice(int handle)
{
    if (isNetwork(handle))
        return (NET_ConnectDevice(handle) & 0xFF) != 0;
    return (DEV_ReconnectUsb(handle) & 0xFF) != 0;
}

void AdapterUpgrade::closeDevice(int handle)
{
    if (isNetwork(handle))
        NET_DisconnectDevice(handle);
    else
        DEV_CloseUsb(handle);
}

bool AdapterUpgrade::handleListed(int handle, bool network)
{
    int handles[kScanCapacity] = {};
    const int n = scanDevices(handles, kScanCapacity, network);
    for (int i = 0; i < n && i < kScanCapacity; ++i)
        if (handles[i] == handle)
            return true;
    return false;
}

void AdapterUpgrade::report(const QString &text, int progress, bool state)
{
    if (m_hooks.report)
        m_hooks.report(text, progress, state);
}

bool AdapterUpgrade::loadFile(const QString &fileName, int handle, bool batch, Image *image)
{
    if (fileName.isEmpty()) {
        report(tr("请先打开固件文件！"));
        return false;
    }
    // The adapter library reads the path in the file system's encoding.
    const QByteArray path = QFile::encodeName(fileName);
    if ((BOOT_CheckFirmwareFile(path.constData()) & 0xFF) == 0) {
        report(tr("固件文件校验失败！"));
        return false;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        report(tr("打开固件文件失败！"));
        return false;
    }
    // Checked before anything is read or the adapter is touched: an image
    // must end inside the application area.
    const qint64 room = qint64(PODLINK_APP_FLASH_END) - qint64(appStart(handle));
    if (file.size() > room + qint64(sizeof(FIRMWARE_HEADER))) {
        qCWarning(logEngine) << "firmware file" << fileName << "of" << file.size()
                             << "bytes exceeds the application area of"
                             << room << "bytes";
        report(tr("固件文件过大，超出设备的程序存储区！"));
        return false;
    }
    image->bytes = file.readAll();
    file.close();
    image->size = image->bytes.size();
    if (image->size != file.size()) {
        report(tr("打开固件文件失败！"));
        return false;
    }
    FIRMWARE_HEADER head{};
    if (BOOT_ReadFirmwareHeader(path.constData(), &head) & 0xFF) {
        qCDebug(logEngine) << "Firmware file header for model"
                           << QStringLiteral("%1").arg(head.Model, 2, 16, QLatin1Char(' '));
        image->size -= static_cast<qint64>(sizeof head);
        if (!modelMatches(head.Model, handle)) {
            const bool go = m_variant == Variant::Dialog && !batch && m_hooks.confirmModelMismatch
                && m_hooks.confirmModelMismatch();
            if (!go) {
                report(tr("当前固件文件跟设备不匹配，请选择正确的文件！"));
                return false;
            }
        }
    }
    // An image needs at least one byte besides its digest; the library's
    // check already refuses shorter files.
    if (image->imageLength() < 1) {
        report(tr("固件文件校验失败！"));
        return false;
    }
    image->start = appStart(handle);
    if (qint64(image->start) + image->size > qint64(PODLINK_APP_FLASH_END)) {
        report(tr("固件文件过大，超出设备的程序存储区！"));
        return false;
    }
    return true;
}

bool AdapterUpgrade::readInfo(int handle, DEV_INFO *info, QString *functions)
{
    char text[kFunctionTextSize] = {};
    const bool ok = (DEV_GetDeviceInfo(handle, info, text) & 0xFF) != 0;
    text[kFunctionTextSize - 1] = '\0';
    if (functions)
        *functions = QString::fromLatin1(text);
    return ok;
}

bool AdapterUpgrade::readInfoWithRetries(int handle, DEV_INFO *info, QString *functions)
{
    // A read, and after a failed one (but the last) a reconnect, 100 ms
    // between reads: on the shared loop, the upgrade's clock.
    const int attempts = m_variant == Variant::Dialog ? 11 : 51;
    int made = 0;
    ReconnectPoll::Pass pass = waitPass(100);
    pass.maxAttempts = attempts;
    pass.attempt = [&] {
        if (readInfo(handle, info, functions))
            return true;
        if (++made == attempts)
            return false;
        if (m_variant == Variant::Dialog) {
            if (handleListed(handle, isNetwork(handle)))
                reconnectDevice(handle);
        } else {
            DEV_ReconnectUsb(handle);
        }
        return false;
    };
    if (ReconnectPoll::poll(pass, -1))
        return true;
    report(tr("获取设备固件信息失败!"));
    return false;
}

ReconnectPoll::Pass AdapterUpgrade::waitPass(int intervalMs)
{
    ReconnectPoll::Pass pass;
    pass.intervalMs = intervalMs;
    pass.nowMs = [] { return WaitClock::nowMs(); };
    pass.sleepMs = [](int ms) { WaitClock::sleepMs(ms); };
    return pass;
}

bool AdapterUpgrade::awaitAfterJump(const std::function<bool()> &attempt)
{
    // The adapter leaves and comes back: an attempt 200 ms after the jump
    // and every 200 ms, 27 in all (a little more than ReconnectWindowMs).
    ReconnectPoll::Pass pass = waitPass(200);
    pass.pauseFirst = true;
    pass.maxAttempts = ReconnectWindowMs / 200 + 2;
    pass.attempt = attempt;
    return ReconnectPoll::poll(pass, -1);
}

// After a jump: the dialog finds the adapter among the scanned ones before
// it reconnects it; the dock's upgrade reconnects it at once.
bool AdapterUpgrade::reconnectAfterJump(int handle)
{
    return awaitAfterJump([this, handle] {
        if (m_variant != Variant::Dialog)
            return (DEV_ReconnectUsb(handle) & 0xFF) != 0;
        int handles[kScanCapacity] = {};
        const int n = scanDevices(handles, kScanCapacity, isNetwork(handle));
        bool listed = false;
        for (int i = 0; i < n && i < kScanCapacity; ++i)
            listed = listed || handles[i] == handle;
        if (!listed) {
            qCDebug(logEngine) << "Adapter not yet among the" << n << "devices found";
            return false;
        }
        const bool ok = reconnectDevice(handle);
        qCDebug(logEngine) << "Reconnecting after the jump" << (ok ? "succeeded" : "failed");
        return ok;
    });
}

bool AdapterUpgrade::enterBootloader(int handle, DEV_INFO *info)
{
    int jumps = 0;
    while (!(info->Functions & 1u)) {
        if (jumps == MaxBootJumps) {
            report(tr("设备未能进入Bootloader模式，建议重新尝试升级！"));
            return false;
        }
        ++jumps;
        const bool accepted = (BOOT_JumpTo(handle, BootloaderAddress) & 0xFF) != 0;
        if (m_variant == Variant::Dialog) {
            if (accepted)
                report(tr("跳转到Bootloader!"));
            report(tr("重新连接设备..."));
            WaitClock::sleepMs(200);
            if (!reconnectAfterJump(handle)) {
                report(tr("重新连接设备失败！建议重新尝试升级！"));
                return false;
            }
        } else {
            if (accepted)
                report(tr("开始进入固件升级模式..."), -1);
            if (!reconnectAfterJump(handle)) {
                report(tr("打开设备失败！"));
                return false;
            }
        }
        QString functions;
        if (readInfo(handle, info, &functions)) {
            if (m_variant == Variant::Dialog) {
                report(tr("重新获取设备固件信息成功！"));
                if (m_hooks.showInfo)
                    m_hooks.showInfo(*info, functions);
            }
        } else {
            qCDebug(logEngine) << "获取设备信息失败！";
            info->Functions = 0;
        }
    }
    return true;
}

bool AdapterUpgrade::writeImage(int handle, const Image &image)
{
    const qint64 length = image.imageLength();
    const auto *data = reinterpret_cast<const uint8_t *>(image.bytes.constData());
    const qint64 fullBlocks = length / BlockSize;
    for (qint64 k = 0; k < fullBlocks; ++k) {
        const qint64 offset = k * BlockSize;
        if ((BOOT_WriteFirmware(handle, image.start + uint32_t(offset), data + offset, BlockSize, 1) & 0xFF) == 0) {
            report(tr("写固件数据失败！"));
            return false;
        }
        if (m_variant == Variant::Background)
            report(tr("正在更新固件数据..."), int((k + 1) * 512000 / length));
    }
    const qint64 rest = length % BlockSize;
    if (rest > 0) {
        const qint64 offset = fullBlocks * BlockSize;
        if ((BOOT_WriteFirmware(handle, image.start + uint32_t(offset), data + offset, uint32_t(rest), 1) & 0xFF) == 0) {
            report(tr("写固件数据失败！"));
            return false;
        }
        if (m_variant == Variant::Background)
            report(tr("正在更新固件数据..."), 100);
    }
    const uint32_t end = image.start + uint32_t(image.size);
    if ((BOOT_WriteFirmware(handle, end - 16, data + length, 16, 0) & 0xFF) == 0) {
        report(tr("写固件MD5值失败！"));
        return false;
    }
    report(tr("写固件数据成功！"), m_variant == Variant::Background ? 100 : 0);
    if ((BOOT_CheckMD5(handle, image.start, uint32_t(length)) & 0xFF) == 0) {
        report(tr("MD5值校验失败！"));
        return false;
    }
    report(tr("MD5值校验成功！"), m_variant == Variant::Background ? 100 : 0);
    return true;
}

bool AdapterUpgrade::run(int handle, const QString &fileName, bool batch)
{
    const bool dialog = m_variant == Variant::Dialog;
    if (!dialog)
        qCDebug(logEngine) << "Upgrading from firmware file" << fileName;
    Image image;
    if (!loadFile(fileName, handle, batch, &image))
        return false;

    if (dialog) {
        int handles[kScanCapacity] = {};
        const int n = scanDevices(handles, kScanCapacity, isNetwork(handle));
        if (n < 1) {
            report(tr("扫描设备失败！"));
            return false;
        }
        bool listed = false;
        for (int i = 0; i < n && i < kScanCapacity; ++i)
            listed = listed || handles[i] == handle;
        if (!listed) {
            report(tr("没有扫描到当前设备！"));
            return false;
        }
        if (!openDevice(handle)) {
            report(tr("打开设备失败！"));
            return false;
        }
    }

    DEV_INFO info{};
    if (!readInfoWithRetries(handle, &info, nullptr))
        return false;
    if (!enterBootloader(handle, &info))
        return false;

    if (!dialog)
        report(tr("开始擦除固件，请稍后..."), -1);
    const uint32_t end = image.start + uint32_t(image.size);
    bool erased = false;
    for (int attempt = 0; attempt < 4 && !erased; ++attempt) {
        if (attempt > 0)
            WaitClock::sleepMs(500);
        erased = (BOOT_EraseFirmware(handle, image.start, end) & 0xFF) != 0;
    }
    if (!erased) {
        report(tr("固件擦除失败！"));
        return false;
    }
    report(tr("固件擦除成功！"));
    report(tr("正在写固件，请稍后..."));

    if (!writeImage(handle, image))
        return false;

    BOOT_JumpTo(handle, image.start);
    report(tr("跳转到用户程序成功！"), dialog ? 0 : 100);
    if (dialog)
        report(tr("重新连接设备..."));
    // The dialog's adapter only needs to answer again here, no scan.
    const bool back = dialog ? awaitAfterJump([handle] { return reconnectDevice(handle); })
                             : reconnectAfterJump(handle);
    if (!back) {
        report(tr("重新连接设备失败！建议重新尝试升级！"));
        return false;
    }

    QString functions;
    if (!readInfo(handle, &info, &functions)) {
        report(tr("获取设备固件信息失败!"));
        return false;
    }
    if (info.Functions & 1u) {
        // The adapter came back in its bootloader: the new application did not start.
        report(tr("固件升级失败！建议重新尝试升级！"));
        return false;
    }
    if (dialog) {
        report(tr("重新连接设备成功！"));
        if (m_hooks.showInfo)
            m_hooks.showInfo(info, functions);
        closeDevice(handle);
    } else {
        report(tr("固件升级成功！"), 100, true);
    }
    return true;
}
