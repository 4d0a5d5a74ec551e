#include "threadprocesslinshowdata.h"

#include "linformatter.h"
#include "linrecord.h"
#include "linusermodel.h"

#include <cstring>

namespace {

LIN_EX_MSG load(const char *p)
{
    LIN_EX_MSG m;
    std::memcpy(&m, p, sizeof m);
    return m;
}

class LINRules : public LatestKeyRules
{
public:
    explicit LINRules(std::shared_ptr<const LINFormatter> f)
        : fmt(std::move(f))
    {
    }

    quint64 key(const char *record, int) const override
    {
        const LIN_EX_MSG m = load(record);
        return (quint64(LinRecord::idOf(m)) << 8) | LinRecord::channelOf(m);
    }

    int data(const char *record, int, const quint8 **bytes) const override
    {
        *bytes = reinterpret_cast<const quint8 *>(record + offsetof(LIN_EX_MSG, Data));
        return qMin<int>(quint8(record[offsetof(LIN_EX_MSG, DataLen)]), 8);
    }

    qint32 intervalMs(const char *previous, const char *current, int) const override
    {
        return qint32(load(current).Timestamp - load(previous).Timestamp);
    }

    QStringList cells(const char *record, int) const override
    {
        return fmt->convertMsgToStrList(load(record), fmt->setting().ShowMask);
    }

    int intervalColumn() const override
    {
        return fmt->setting().TimeFormat == 1 ? LINFormatter::columnIndex(fmt->setting().ShowMask, LINFormatter::ColTime)
                                              : -1;
    }

    bool sameTexts(const LatestKeyRules &other) const override
    {
        const auto *o = dynamic_cast<const LINRules *>(&other);
        return o && (o->fmt == fmt || fmt->sameTexts(*o->fmt));
    }

private:
    std::shared_ptr<const LINFormatter> fmt;
};

} // namespace

ThreadProcessLINShowData::ThreadProcessLINShowData()
    : LatestPerKeyWorker(8)
{
    startProcess();
}

ThreadProcessLINShowData::~ThreadProcessLINShowData()
{
    stopProcess();
    wait();
}

std::shared_ptr<const LatestKeyRules> ThreadProcessLINShowData::rulesFor(std::shared_ptr<const LINFormatter> formatter)
{
    if (!formatter)
        return nullptr;
    if (formatter != lastFormatter) {
        lastFormatter = formatter;
        lastRules = std::make_shared<LINRules>(std::move(formatter));
    }
    return lastRules;
}

void ThreadProcessLINShowData::addShowMsg(LINUserModel *model, const LIN_DISPLAY_SETTING &setting,
                                          const QList<LIN_EX_MSG> &msgs)
{
    Q_UNUSED(setting) // the model's formatter carries the view's settings
    if (model)
        addShowMsg(model->formatterSnapshot(), msgs);
}

void ThreadProcessLINShowData::addShowMsg(std::shared_ptr<const LINFormatter> formatter,
                                          const QList<LIN_EX_MSG> &msgs)
{
    queueList(rulesFor(std::move(formatter)), msgs);
}

QList<LIN_SHOW_MSG> ThreadProcessLINShowData::getShowMsgList()
{
    const QVector<Row> rows = rowsWithTexts();
    QList<LIN_SHOW_MSG> out;
    out.reserve(rows.size());
    for (const Row &r : rows) {
        LIN_SHOW_MSG m;
        m.ID = quint8(r.key >> 8);
        m.Channel = quint8(r.key & 0xFF);
        m.Count = qint32(r.count);
        m.Age = qint32(r.grey);
        for (int i = 0; i < 8; ++i) {
            m.ChangeLevel[i] = r.change[i];
            m.ByteColor[i] = r.colors[i];
        }
        std::memcpy(&m.PrevMsg, r.previous, sizeof(LIN_EX_MSG));
        std::memcpy(&m.CurMsg, r.last, sizeof(LIN_EX_MSG));
        m.TextList = r.texts;
        out.append(m);
    }
    return out;
}
