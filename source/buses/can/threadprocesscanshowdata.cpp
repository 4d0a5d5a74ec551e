#include "threadprocesscanshowdata.h"

#include "canformatter.h"
#include "usermodel.h"

#include <cstring>

namespace {

template <class Msg>
Msg load(const char *p)
{
    Msg m;
    std::memcpy(&m, p, sizeof m);
    return m;
}

// Position of the time column among the cells (0 is the running number):
// the time is column bit 3, after the identifier, length and data bits.
int timeColumn(uint showMask)
{
    if (!(showMask & 0x08))
        return -1;
    int col = 1;
    for (int bit = 0; bit < 3; ++bit)
        if (showMask & (1u << bit))
            ++col;
    return col;
}

// Keys: identifier in the top half, then extended, sent and channel bits,
// so that rows sort by identifier.
class CANRules : public LatestKeyRules
{
public:
    explicit CANRules(std::shared_ptr<const CANFormatter> f)
        : fmt(std::move(f))
    {
    }

    quint64 key(const char *record, int size) const override
    {
        if (size == int(sizeof(CANFD_MSG))) {
            const CANFD_MSG m = load<CANFD_MSG>(record);
            const quint32 flags = quint32((m.ID >> 31) & 1) | (quint32((m.Flags >> 7) & 1) << 1)
                | (quint32((m.Flags >> 5) & 3) << 2);
            return (quint64(m.ID & 0x1FFFFFFFu) << 32) | flags;
        }
        const CAN_MSG m = load<CAN_MSG>(record);
        const quint32 flags = quint32(m.Extended & 1) | (quint32((m.Flags >> 7) & 1) << 1)
            | (quint32((m.Flags >> 5) & 3) << 2);
        return (quint64(m.ID & 0x1FFFFFFFu) << 32) | flags;
    }

    int data(const char *record, int size, const quint8 **bytes) const override
    {
        if (size == int(sizeof(CANFD_MSG))) {
            *bytes = reinterpret_cast<const quint8 *>(record + offsetof(CANFD_MSG, Data));
            return qMin<int>(quint8(record[offsetof(CANFD_MSG, DLC)]), 64);
        }
        *bytes = reinterpret_cast<const quint8 *>(record + offsetof(CAN_MSG, Data));
        return qMin<int>(quint8(record[offsetof(CAN_MSG, DataLen)]), 8);
    }

    qint32 intervalMs(const char *previous, const char *current, int size) const override
    {
        if (size == int(sizeof(CANFD_MSG)))
            return ThreadProcessCANShowData::intervalMs(CANFormatter::timeStamp(load<CANFD_MSG>(previous)),
                                                        CANFormatter::timeStamp(load<CANFD_MSG>(current)));
        return ThreadProcessCANShowData::intervalMs(CANFormatter::timeStamp(load<CAN_MSG>(previous)),
                                                    CANFormatter::timeStamp(load<CAN_MSG>(current)));
    }

    QStringList cells(const char *record, int size) const override
    {
        const uint mask = fmt->setting().ShowMask;
        if (size == int(sizeof(CANFD_MSG)))
            return fmt->convertMsgToStrList(load<CANFD_MSG>(record), mask);
        return fmt->convertMsgToStrList(load<CAN_MSG>(record), mask);
    }

    int intervalColumn() const override
    {
        return fmt->setting().TimeFormat == 1 ? timeColumn(fmt->setting().ShowMask) : -1;
    }

    bool sameTexts(const LatestKeyRules &other) const override
    {
        const auto *o = dynamic_cast<const CANRules *>(&other);
        return o && (o->fmt == fmt || fmt->sameTexts(*o->fmt));
    }

private:
    std::shared_ptr<const CANFormatter> fmt;
};

} // namespace

ThreadProcessCANShowData::ThreadProcessCANShowData()
    : LatestPerKeyWorker(64)
{
}

ThreadProcessCANShowData::~ThreadProcessCANShowData()
{
    stopProcess();
    wait();
}

std::shared_ptr<const LatestKeyRules> ThreadProcessCANShowData::rulesFor(std::shared_ptr<const CANFormatter> formatter)
{
    if (!formatter)
        return nullptr;
    if (formatter != lastFormatter) {
        lastFormatter = formatter;
        lastRules = std::make_shared<CANRules>(std::move(formatter));
    }
    return lastRules;
}

void ThreadProcessCANShowData::appendMsgList(UserModel *model, const CAN_DISPLAY_SETTING &DisplaySetting,
                                             const QList<CANFD_MSG> &msgList)
{
    Q_UNUSED(DisplaySetting) // the model's formatter carries the view's settings
    if (model)
        queueList(rulesFor(model->formatterSnapshot()), msgList);
}

void ThreadProcessCANShowData::appendMsgList(UserModel *model, const CAN_DISPLAY_SETTING &DisplaySetting,
                                             const QList<CAN_MSG> &msgList)
{
    Q_UNUSED(DisplaySetting)
    if (model)
        queueList(rulesFor(model->formatterSnapshot()), msgList);
}

void ThreadProcessCANShowData::appendMsgList(std::shared_ptr<const CANFormatter> formatter,
                                             const QList<CANFD_MSG> &msgList)
{
    queueList(rulesFor(std::move(formatter)), msgList);
}

void ThreadProcessCANShowData::appendMsgList(std::shared_ptr<const CANFormatter> formatter,
                                             const QList<CAN_MSG> &msgList)
{
    queueList(rulesFor(std::move(formatter)), msgList);
}

qint32 ThreadProcessCANShowData::intervalMs(quint64 tPrev, quint64 tNew)
{
    const quint64 diff = tNew >= tPrev ? tNew - tPrev : tPrev - tNew;
    return qint32(diff / 1000);
}

QVector<CAN_SHOW_MSG> ThreadProcessCANShowData::getShowMsgList()
{
    const QVector<Row> rows = rowsWithTexts();
    QVector<CAN_SHOW_MSG> out;
    out.reserve(rows.size());
    for (const Row &r : rows) {
        CAN_SHOW_MSG m;
        m.ID = quint32(r.key >> 32);
        m.KeyFlags = quint32(r.key);
        m.MsgNum = r.count;
        m.GrayLevel = r.grey;
        for (int i = 0; i < 64; ++i) {
            m.DataChangeCnt[i] = r.change[i];
            m.DataColor[i] = r.colors[i];
        }
        m.IsFD = r.size == int(sizeof(CANFD_MSG));
        if (m.IsFD) {
            std::memcpy(&m.CANFDMsg[0], r.previous, sizeof(CANFD_MSG));
            std::memcpy(&m.CANFDMsg[1], r.last, sizeof(CANFD_MSG));
        } else {
            std::memcpy(&m.CANMsg[0], r.previous, sizeof(CAN_MSG));
            std::memcpy(&m.CANMsg[1], r.last, sizeof(CAN_MSG));
        }
        m.StrList = r.texts;
        m.RowNum = r.rowNum;
        m.IntervalMs = r.hasInterval ? r.intervalMs : -1;
        out.append(m);
    }
    return out;
}
