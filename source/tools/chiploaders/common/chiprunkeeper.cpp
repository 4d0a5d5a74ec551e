#include "chiprunkeeper.h"
#include "logfile.h"

#include "chipchannels.h"

#include <QDeadlineTimer>
#include <QWidget>
#include <QDebug>

namespace {

quint64 key(int handle, int channel)
{
    return quint64(quint32(handle)) << 8 | quint64(channel & 0xFF);
}

} // namespace

ChipRunKeeper::ChipRunKeeper(QObject *parent)
    : QObject(parent)
{
}

ChipRunKeeper::~ChipRunKeeper()
{
    stopAll();
    waitAll(kStopWaitMs);
    for (ChipLoader *l : qAsConst(m_runs))
        ChipChannels::release(l->devHandle(), l->linIndex(), this);
    m_runs.clear();
    for (const QPointer<ChipLoader> &p : qAsConst(m_threads)) {
        ChipLoader *l = p.data();
        if (!l)
            continue;
        if (l->isRunning()) {
            qCWarning(logEngine) << "chip loader on device" << Qt::hex << l->devHandle() << "LIN" << l->linIndex() + 1
                                 << "did not end in time; left running";
            l->disconnect();
            continue;
        }
        delete l;
    }
}

bool ChipRunKeeper::start(ChipLoader *loader)
{
    if (!loader)
        return false;
    const int h = loader->devHandle();
    const int ch = loader->linIndex();
    // The claim carries the station's title, for whoever finds the channel held.
    const auto *station = qobject_cast<const QWidget *>(parent());
    const QString holder = station ? station->window()->windowTitle() : QString();
    if (!ChipChannels::claim(h, ch, this, holder) || runningOn(h, ch)) {
        delete loader;
        return false;
    }
    connect(loader, &ChipLoader::processEnd, this, &ChipRunKeeper::onProcessEnd);
    connect(loader, &ChipLoader::initFailed, this, &ChipRunKeeper::onInitFailed);
    connect(loader, &ChipLoader::gotNewData, this, &ChipRunKeeper::gotNewData);
    connect(loader, &QThread::finished, loader, &QObject::deleteLater);
    m_runs << loader;
    m_threads << QPointer<ChipLoader>(loader);
    emit runStarting(loader);
    loader->start(QThread::InheritPriority);
    return true;
}

ChipLoader *ChipRunKeeper::runningOn(int handle, int channel) const
{
    for (ChipLoader *l : m_runs)
        if (l->devHandle() == handle && l->linIndex() == channel)
            return l;
    return nullptr;
}

int ChipRunKeeper::count(int handle, int channel) const
{
    return m_counts.value(key(handle, channel));
}

void ChipRunKeeper::stopAll()
{
    for (ChipLoader *l : qAsConst(m_runs))
        l->requestStop();
}

bool ChipRunKeeper::waitAll(int ms)
{
    const QDeadlineTimer deadline(ms);
    bool all = true;
    for (const QPointer<ChipLoader> &p : qAsConst(m_threads)) {
        if (p && !p->wait(deadline))
            all = false;
    }
    return all;
}

void ChipRunKeeper::finishRun(ChipLoader *loader)
{
    m_runs.removeAll(loader);
    for (int i = m_threads.size() - 1; i >= 0; --i)
        if (!m_threads.at(i))
            m_threads.removeAt(i);
    ChipChannels::release(loader->devHandle(), loader->linIndex(), this);
    if (m_runs.isEmpty())
        emit allEnded();
}

void ChipRunKeeper::onProcessEnd(int DevHandle, char Channel, bool state)
{
    auto *loader = qobject_cast<ChipLoader *>(sender());
    if (!loader || !m_runs.contains(loader))
        return;
    ++m_counts[key(DevHandle, int(Channel))];
    m_runs.removeAll(loader);
    ChipChannels::release(loader->devHandle(), loader->linIndex(), this);
    emit processEnd(DevHandle, Channel, state);
    finishRun(loader);
}

void ChipRunKeeper::onInitFailed(int DevHandle, char Channel)
{
    auto *loader = qobject_cast<ChipLoader *>(sender());
    if (!loader || !m_runs.contains(loader))
        return;
    m_runs.removeAll(loader);
    ChipChannels::release(loader->devHandle(), loader->linIndex(), this);
    emit initFailed(DevHandle, Channel);
    finishRun(loader);
}
