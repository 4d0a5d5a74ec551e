#include "chipchannels.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <memory>

namespace ChipChannels {

namespace {

struct Registry
{
    QMutex m;
    QHash<quint64, std::shared_ptr<QMutex>> mutexes;
    struct Claim
    {
        const void *owner = nullptr;
        QString holder;
    };
    QHash<quint64, Claim> claims;
};

Registry &registry()
{
    static Registry r;
    return r;
}

quint64 key(int handle, int channel)
{
    return quint64(quint32(handle)) << 8 | quint64(channel);
}

bool valid(int channel)
{
    return channel >= 0 && channel < kChannels;
}

} // namespace

QMutex *mutex(int handle, int channel)
{
    if (!valid(channel))
        return nullptr;
    Registry &r = registry();
    QMutexLocker lock(&r.m);
    std::shared_ptr<QMutex> &m = r.mutexes[key(handle, channel)];
    if (!m)
        m = std::make_shared<QMutex>();
    return m.get();
}

bool claim(int handle, int channel, const void *owner, const QString &holder)
{
    if (!valid(channel) || !owner)
        return false;
    Registry &r = registry();
    QMutexLocker lock(&r.m);
    Registry::Claim &c = r.claims[key(handle, channel)];
    if (c.owner && c.owner != owner)
        return false;
    c.owner = owner;
    c.holder = holder;
    return true;
}

void release(int handle, int channel, const void *owner)
{
    if (!valid(channel))
        return;
    Registry &r = registry();
    QMutexLocker lock(&r.m);
    auto it = r.claims.find(key(handle, channel));
    if (it != r.claims.end() && it.value().owner == owner)
        r.claims.erase(it);
}

bool claimed(int handle, int channel)
{
    if (!valid(channel))
        return false;
    Registry &r = registry();
    QMutexLocker lock(&r.m);
    return r.claims.contains(key(handle, channel));
}

QString holder(int handle, int channel)
{
    if (!valid(channel))
        return QString();
    Registry &r = registry();
    QMutexLocker lock(&r.m);
    return r.claims.value(key(handle, channel)).holder;
}

} // namespace ChipChannels
