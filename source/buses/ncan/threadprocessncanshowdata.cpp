#include "threadprocessncanshowdata.h"

#include "ncanformatter.h"
#include "ncanusermodel.h"

#include <cstring>

namespace {

UCAN_RAW_MSG load(const char *p)
{
    UCAN_RAW_MSG m;
    std::memcpy(&m, p, sizeof m);
    return m;
}

class NcanRules : public LatestKeyRules
{
public:
    NcanRules(std::shared_ptr<const NcanFormatter> f, quint64 first)
        : fmt(std::move(f))
        , firstStamp(first)
    {
    }

    quint64 key(const char *record, int) const override
    {
        const NCAN_MSG m = NcanRecord::decode(load(record));
        return (quint64(m.Addr) << 3) | (quint64(m.ReadFlag ? 1 : 0) << 2) | quint64(m.MsgFlags & 3);
    }

    int data(const char *record, int, const quint8 **bytes) const override
    {
        // The worker compares two messages at a time: two buffers per thread.
        thread_local NCAN_MSG buffers[2];
        thread_local int next = 0;
        NCAN_MSG &m = buffers[next];
        next ^= 1;
        m = NcanRecord::decode(load(record));
        *bytes = m.Data;
        return qMin<int>(m.DataNum, 96);
    }

    qint32 intervalMs(const char *previous, const char *current, int) const override
    {
        return qint32(gapUs(previous, current) / 1000);
    }

    QString intervalText(const char *previous, const char *current, int) const override
    {
        return QString::asprintf("%.6f", double(gapUs(previous, current)) / 1000000.0);
    }

    QStringList cells(const char *record, int) const override
    {
        return fmt->cells(load(record), fmt->setting().ShowMask, firstStamp);
    }

    int intervalColumn() const override
    {
        return fmt->setting().TimeFormat == 1 ? NcanFormatter::columnIndex(fmt->setting().ShowMask, NcanFormatter::BitTime)
                                              : -1;
    }

    bool sameTexts(const LatestKeyRules &other) const override
    {
        const auto *o = dynamic_cast<const NcanRules *>(&other);
        return o && o->firstStamp == firstStamp && (o->fmt == fmt || fmt->sameTexts(*o->fmt));
    }

private:
    static quint64 gapUs(const char *previous, const char *current)
    {
        const quint64 a = UcanRecord::stampUs(load(previous));
        const quint64 b = UcanRecord::stampUs(load(current));
        return b > a ? b - a : 0;
    }

    std::shared_ptr<const NcanFormatter> fmt;
    quint64 firstStamp;
};

} // namespace

ThreadProcessNCANShowData::ThreadProcessNCANShowData(bool start)
    : LatestPerKeyWorker(64)
{
    setMaxRows(kMaxRows);
    setMaxQueued(kMaxQueued);
    setNumberByPosition(true);
    if (start)
        startProcess();
}

ThreadProcessNCANShowData::~ThreadProcessNCANShowData()
{
    stopProcess();
    wait();
}

std::shared_ptr<const LatestKeyRules> ThreadProcessNCANShowData::rulesFor(std::shared_ptr<const NcanFormatter> formatter,
                                                                         quint64 first)
{
    if (!formatter)
        return nullptr;
    if (formatter != lastFormatter || first != lastFirst || !lastRules) {
        lastFormatter = formatter;
        lastFirst = first;
        lastRules = std::make_shared<NcanRules>(std::move(formatter), first);
    }
    return lastRules;
}

void ThreadProcessNCANShowData::addRawMsgList(NCANUserModel *model, const QList<UCAN_RAW_MSG> &msgs)
{
    if (model)
        addRawMsgList(model->formatterSnapshot(), model->fileData()->timeBases().first, msgs);
}

void ThreadProcessNCANShowData::addRawMsgList(std::shared_ptr<const NcanFormatter> formatter, quint64 firstStamp,
                                              const QList<UCAN_RAW_MSG> &msgs)
{
    queueList(rulesFor(std::move(formatter), firstStamp), msgs);
}
