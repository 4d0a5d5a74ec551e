/*
 * Feeds the latest-per-key worker with serial SENT messages and tells it how to key and word them.
 * A batch passes through takes() and is queued with the shared rules object; the worker then asks
 * those rules for a record's key and cells, which come from the static text functions. These
 * functions and the rules keep no state, so they depend on nothing but the record they are given.
 */
#include "sentslowtable.h"

#include "sentdecode.h"
#include "senttables.h"

#include <QCoreApplication>

#include <cstring>

namespace {

SENT_MSG load(const char *p)
{
    SENT_MSG m;
    std::memcpy(&m, p, sizeof m);
    return m;
}

// Pads to the width but never cuts: 0x2A with width 3 gives "02A", while 0x1234 would keep all
// four digits.
QString hex(quint32 v, int width)
{
    return QStringLiteral("%1").arg(v, width, 16, QLatin1Char('0')).toUpper();
}

// A code outside the table's ranges is shown as its plain decimal number.
QString withTable(const SentCodeTable &table, quint32 code)
{
    QString text;
    return SentTables::rangeText(table, code, &text) ? text : QString::number(code);
}

class SlowRules : public LatestKeyRules
{
public:
    quint64 key(const char *record, int) const override
    {
        const SENT_MSG m = load(record);
        // The frame type fills the low byte, so identifier 0x03 gives 0x300 plus the type. The
        // same identifier in two message formats therefore makes two neighbouring rows, not one
        // that flips between them.
        return (quint64(m.Data[0]) << 8) | SentRecord::frameType(m);
    }
    // No payload bytes are offered; the row's content comes from cells() alone.
    int data(const char *, int, const quint8 **bytes) const override
    {
        *bytes = nullptr;
        return 0;
    }
    qint32 intervalMs(const char *, const char *, int) const override { return 0; }
    QStringList cells(const char *record, int) const override
    {
        const SENT_MSG m = load(record);
        return {SentSlowChannelTable::idText(m), SentSlowChannelTable::dataText(m)};
    }
    int intervalColumn() const override { return -1; }
    // The rules hold no settings, so another object of the same class is bound to give equal
    // texts.
    bool sameTexts(const LatestKeyRules &other) const override { return dynamic_cast<const SlowRules *>(&other); }
};

} // namespace

SentSlowChannelTable::SentSlowChannelTable()
    : LatestPerKeyWorker(1)
    , m_rules(std::make_shared<SlowRules>())
{
    // The row limit and the numbering are set before the thread starts, so it never runs without
    // them.
    setMaxRows(kMaxRows);
    setNumberByPosition(true);
    startProcess();
}

SentSlowChannelTable::~SentSlowChannelTable()
{
    // The thread must have ended before m_rules and the base part are destroyed, hence the wait
    // after the stop request.
    stopProcess();
    wait();
}

QStringList SentSlowChannelTable::titles()
{
    return {QCoreApplication::translate("FormSentView", "序号"), QStringLiteral("ID"),
            QCoreApplication::translate("FormSentView", "数据"), QCoreApplication::translate("FormSentView", "帧数量")};
}

bool SentSlowChannelTable::takes(const SENT_MSG &m)
{
    return SentRecord::isSerial(m) && !SentRecord::crcError(m);
}

void SentSlowChannelTable::addMsgs(const QList<SENT_MSG> &msgs)
{
    QVector<SENT_MSG> serial;
    for (const SENT_MSG &m : msgs) {
        if (takes(m))
            serial.append(m);
    }
    // A batch without serial messages is not queued, which spares the worker an empty job.
    if (!serial.isEmpty())
        queueList(m_rules, serial);
}

QString SentSlowChannelTable::idText(const SENT_MSG &m)
{
    switch (SentRecord::frameType(m)) {
    case SentRecord::ShortSerial: {
        // Only the low four bits are the identifier here, so one hex digit is enough; the 8-bit
        // form below uses the whole byte and two digits.
        const quint32 id = m.Data[0] & 0x0F;
        return QStringLiteral("[%1]-").arg(hex(id, 1)) + withTable(SentTables::shortSerialIds(), id);
    }
    case SentRecord::EnhancedSerial: {
        const quint32 id = m.Data[0];
        return QStringLiteral("[%1]-").arg(hex(id, 2)) + withTable(SentTables::serialMsgIds(), id);
    }
    case SentRecord::EnhancedSerial16: {
        const quint32 id = m.Data[0] & 0x0F;
        return QStringLiteral("[%1]-").arg(hex(id, 1)) + withTable(SentTables::enhancedWordIds(), id);
    }
    default:
        return QString();
    }
}

QString SentSlowChannelTable::dataText(const SENT_MSG &m)
{
    const quint32 v = SentRecord::serialData(m);
    switch (SentRecord::frameType(m)) {
    case SentRecord::ShortSerial:
        // The bracketed value stands without a meaning, since no table is consulted for short
        // messages.
        return QStringLiteral("[%1]-").arg(hex(m.Data[1], 2));
    case SentRecord::EnhancedSerial: {
        QString meaning;
        // The identifier decides how the value reads. Under one without a case here, the value 10
        // becomes "[00A]-10": three hex digits, then decimal.
        switch (m.Data[0]) {
        case 0x03: {
            const SENT_SENSOR_TYPE_INFO *row = SentTables::sensorType(v);
            meaning = row ? QString::fromLatin1(row->Name) : QString::number(v);
            break;
        }
        case 0x06: {
            const SentCodeTable revisions = SentTables::revisions();
            // The value indexes the rows directly, so it is checked against the count first; one
            // equal to the count is already shown as a number.
            meaning = v < quint32(revisions.count) ? QString::fromLatin1(revisions.rows[v].Text) : QString::number(v);
            break;
        }
        case 0x01:
            meaning = withTable(SentTables::errorCodes(), v);
            break;
        default:
            meaning = QString::number(v);
            break;
        }
        return QStringLiteral("[%1]-").arg(hex(v, 3)) + meaning;
    }
    case SentRecord::EnhancedSerial16:
        return QStringLiteral("[%1]-").arg(hex(v, 4));
    default:
        return QString();
    }
}
