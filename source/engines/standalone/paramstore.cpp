#include "paramstore.h"

#include "logfile.h"
#include "podlink.h"

#include <QDebug>

#include <algorithm>
#include <vector>

namespace ParamStore {

namespace {
// The largest block of any key: a LIN slave schedule of 64 entries.
constexpr int kBufferSize = std::max(PODLINK_PARAM_BLOCK_MAX, 64 * 20);
} // namespace

QString Message::title() const
{
    return warning ? QCoreApplication::translate("ParamStore", "警告")
                   : QCoreApplication::translate("ParamStore", "消息");
}

bool classAccepted(uint32_t handle)
{
    return (handle >> 24) == kDeviceClass;
}

Message warning(const char *text)
{
    return Message{true, QCoreApplication::translate("ParamStore", text)};
}

Message information(const char *text)
{
    return Message{false, QCoreApplication::translate("ParamStore", text)};
}

bool Session::begin(uint32_t handle, Message *msg)
{
    m_handle = handle;
    m_open = false;
    if (!classAccepted(handle)) {
        *msg = warning(QT_TRANSLATE_NOOP("ParamStore", "当前设备不支持该功能！"));
        return false;
    }
    const int ret = DEV_OpenParamStore(int(handle));
    if (ret != 0) {
        qCWarning(logAdapter) << "DEV_OpenParamStore failed:" << ret;
        *msg = warning(QT_TRANSLATE_NOOP("ParamStore", "当前存储不可用！"));
        return false;
    }
    m_open = true;
    return true;
}

bool Session::write(const QList<Block> &blocks, Message *msg)
{
    if (!m_open)
        return false;
    for (const Block &b : blocks) {
        const int ret = DEV_WriteParam(int(m_handle), b.key, reinterpret_cast<const uint8_t *>(b.data.constData()),
                                       uint32_t(b.data.size()));
        if (ret != 0) {
            qCWarning(logAdapter).noquote() << QStringLiteral("parameter block %1 not stored: %2")
                                        .arg(b.key, 8, 16, QLatin1Char('0'))
                                        .arg(ret);
            *msg = warning(b.failText);
            return false;
        }
    }
    return true;
}

int Session::readRaw(uint32_t key, QByteArray *out)
{
    // The library call takes no buffer size; the buffer holds the largest
    // block the store keeps.
    std::vector<uint8_t> buffer(kBufferSize, 0);
    const int count = DEV_ReadParam(int(m_handle), key, buffer.data());
    const int kept = std::max(0, std::min<int>(count, kBufferSize));
    *out = QByteArray(reinterpret_cast<const char *>(buffer.data()), kept);
    return count;
}

bool Session::readFixed(uint32_t key, int size, QByteArray *out)
{
    if (!m_open)
        return false;
    QByteArray data;
    const int count = readRaw(key, &data);
    if (count != size) {
        qCWarning(logAdapter).noquote() << QStringLiteral("parameter block %1: %2 bytes read, %3 expected")
                                    .arg(key, 8, 16, QLatin1Char('0'))
                                    .arg(count)
                                    .arg(size);
        return false;
    }
    *out = data;
    return true;
}

int Session::readSchedule(uint32_t key, int maxEntries, QByteArray *out)
{
    if (!m_open)
        return -1;
    QByteArray data;
    const int count = readRaw(key, &data);
    if (count < 0 || count > maxEntries * 20) {
        qCWarning(logAdapter).noquote() << QStringLiteral("schedule block %1: %2 bytes read, at most %3 possible")
                                    .arg(key, 8, 16, QLatin1Char('0'))
                                    .arg(count)
                                    .arg(maxEntries * 20);
        return -1;
    }
    const int n = count / 20;
    *out = data.left(n * 20);
    return n;
}

bool Session::erase(const QList<uint32_t> &keys)
{
    if (!m_open)
        return false;
    bool ok = true;
    for (uint32_t key : keys) {
        const int ret = DEV_EraseParam(int(m_handle), key);
        qCDebug(logAdapter) << "Erasing parameter" << key << "returned" << ret;
        if (ret != 0)
            ok = false;
    }
    return ok;
}

Message Session::readFailed()
{
    return warning(QT_TRANSLATE_NOOP("ParamStore", "读取参数数据失败！"));
}

Message Session::eraseResult(bool ok)
{
    return ok ? information(QT_TRANSLATE_NOOP("ParamStore", "数据擦除成功，重启设备后生效！")) : warning(QT_TRANSLATE_NOOP("ParamStore", "数据擦除失败！"));
}

} // namespace ParamStore
