#include "dbcsendlist.h"

#include "cansendtexts.h"
#include "dbccoding.h"
#include "hexfield.h"
#include "listactions.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace DbcSend {

namespace {

constexpr uint32_t kIdBits = 0x1FFFFFFFu;
constexpr uint32_t kExtended = 0x80000000u;

QString withoutHexPrefix(const QString &text)
{
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        return text.mid(2);
    return text;
}

// A double truncated toward zero into 64 bits; values beyond the range (or
// not a number) saturate instead of being undefined.
int64_t truncated(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 9.2233720368547758e18)
        return std::numeric_limits<int64_t>::max();
    if (v <= -9.2233720368547758e18)
        return std::numeric_limits<int64_t>::min();
    return int64_t(v);
}

QString storeKey(const QString &group, const QString &name, int pos, const char *field)
{
    return QStringLiteral("%1/%2/%3/%4").arg(group, name).arg(pos).arg(QLatin1String(field));
}

QStringList storedNames(const QSettings &settings, const QString &group)
{
    QStringList names = settings.value(group + QStringLiteral("/DBCSendList")).toString().split(QLatin1Char(','));
    names.removeAll(QString());
    return names;
}

} // namespace

QString idText(uint32_t id)
{
    QString t = QStringLiteral("0x") + QString::number(id & kIdBits, 16).toUpper();
    if (id & kExtended)
        t += QLatin1Char('x');
    return t;
}

bool parseIdText(const QString &text, uint32_t *id)
{
    QString t = text.trimmed();
    const bool extended = t.endsWith(QLatin1Char('x'), Qt::CaseInsensitive);
    if (extended)
        t.remove(QLatin1Char('x'), Qt::CaseInsensitive);
    const HexField::Number n = HexField::parseNumberUpTo(withoutHexPrefix(t), kIdBits);
    if (!n.ok())
        return false;
    *id = uint32_t(n.value) | (extended ? kExtended : 0u);
    return true;
}

QString dataText(const DBC_MESSAGE &msg)
{
    const int n = std::min<int>(msg.Length, DBCCoding::kDataBytes);
    QString t;
    t.reserve(n * 3);
    for (int i = 0; i < n; ++i)
        t += QStringLiteral("%1 ").arg(msg.Data[i], 2, 16, QLatin1Char('0')).toUpper();
    return t;
}

void readSignalsFromData(DBC_MESSAGE &msg)
{
    for (DBC_SIGNAL &s : msg.Signals)
        s.RawValue = extractRawSignal(s, msg.Data);
}

bool takeDataText(DBC_MESSAGE &msg, const QString &text, QString *problem)
{
    const int n = std::min<int>(msg.Length, DBCCoding::kDataBytes);
    const HexField::Result r = HexField::parse(text, n);
    if (!r.ok() || r.more(n)) {
        if (problem)
            *problem = r.ok() ? HexField::tooManyBytes(r.parts, n) : HexField::problem(r);
        return false;
    }
    for (int i = 0; i < r.bytes.size(); ++i)
        msg.Data[i] = r.bytes.at(i);
    readSignalsFromData(msg);
    return true;
}

void takeStoredData(DBC_MESSAGE &msg, const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(' '));
    const int n = std::min<int>(DBCCoding::kDataBytes, parts.size());
    // A stored part that is no byte keeps the database's byte.
    for (int j = 0; j < n; ++j) {
        quint8 v = 0;
        if (HexField::isByte(parts.at(j), &v))
            msg.Data[j] = v;
    }
    readSignalsFromData(msg);
}

bool isCanFdFrame(const DBC_MESSAGE &msg)
{
    return msg.CANFDFlag || msg.Length > 8;
}

CAN_SEND_MSG makeSendEntry(const DBC_MESSAGE &msg, const QString &model, bool e2e, uint32_t did)
{
    CAN_SEND_MSG r;
    r.DevTypeStr = model;
    r.SendTimes = 1;
    r.SendMsgNum = 1;
    r.IntervalTimeMs = 0;
    const bool extended = msg.ID & kExtended;

    CAN_MSG &c = r.CANMsg;
    c.ID = msg.ID & kIdBits;
    c.TimeStamp = msg.CycleTime;
    c.Flags = 0;
    c.Extended = extended ? 1 : 0;
    c.DataLen = uint8_t(std::min<int>(msg.Length, 8));
    std::memcpy(c.Data, msg.Data, c.DataLen);
    c.TimeStampHigh = 1; // one frame per schedule slot

    CANFD_MSG &f = r.CANFDMsg;
    f.ID = (msg.ID & kIdBits) | (extended ? kExtended : 0);
    f.DLC = uint8_t(std::min<int>(msg.Length, DBCCoding::kDataBytes));
    f.Flags = isCanFdFrame(msg) ? (msg.BRSFlag ? 0x05 : 0x04) : 0;
    f.Reserved = 0;
    f.TimeStampHigh = 1;
    f.TimeStamp = msg.CycleTime;
    std::memcpy(f.Data, msg.Data, f.DLC);

    r.Selected = msg.IsChecked ? 1 : 0;
    r.E2EEnable = e2e ? 1 : 0;
    r.DID = did;
    r.E2EState = 0;
    return r;
}

// ------------------------------------------------------------ signal edits

double limitPhysical(const DBC_SIGNAL &sig, double value, bool *limited)
{
    double v = value;
    if (v > sig.Max)
        v = sig.Max;
    if (v < sig.Min)
        v = sig.Min;
    if (limited)
        *limited = v != value;
    return v;
}

QString rawText(uint64_t raw)
{
    return QString::number(raw, 16).toUpper();
}

QString nameTip(const QString &name, const QString &comment)
{
    return comment.isEmpty() ? QString() : name + QLatin1Char('\n') + comment;
}

MuxState muxState(const DBC_MESSAGE &msg)
{
    MuxState m;
    for (const DBC_SIGNAL &s : msg.Signals) {
        if (s.MuxType == 2) {
            m.hasSwitch = true;
            m.selector = truncated(physicalValue(s, extractRawSignal(s, msg.Data)));
            break;
        }
    }
    return m;
}

bool isActive(const DBC_SIGNAL &sig, const MuxState &mux)
{
    if (sig.MuxType != 1 || !mux.hasSwitch)
        return true;
    return uint16_t(mux.selector & 0xFFFF) == sig.MuxValue;
}

QStringList overlappingSignals(const DBC_MESSAGE &msg)
{
    const int n = msg.Signals.size();
    QVector<QByteArray> bits(n);
    for (int i = 0; i < n; ++i) {
        QByteArray b(DBCCoding::kDataBytes, '\0');
        insertRawSignal(msg.Signals.at(i), ~uint64_t(0), reinterpret_cast<uint8_t *>(b.data()));
        bits[i] = b;
    }
    QStringList pairs;
    for (int i = 0; i < n; ++i) {
        const DBC_SIGNAL &a = msg.Signals.at(i);
        for (int j = i + 1; j < n; ++j) {
            const DBC_SIGNAL &b = msg.Signals.at(j);
            // Signals of different multiplexer values never share a frame.
            if (a.MuxType == 1 && b.MuxType == 1 && a.MuxValue != b.MuxValue)
                continue;
            for (int k = 0; k < DBCCoding::kDataBytes; ++k) {
                if (bits[i].at(k) & bits[j].at(k)) {
                    pairs << a.Name + QLatin1Char('/') + b.Name;
                    break;
                }
            }
        }
    }
    return pairs;
}

bool setSignalRaw(DBC_MESSAGE &msg, const QString &name, uint64_t raw)
{
    for (DBC_SIGNAL &s : msg.Signals) {
        if (s.Name == name) {
            insertRawSignal(s, raw, msg.Data);
            readSignalsFromData(msg);
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- the list

void List::setModel(const QString &model)
{
    m_model = model;
    for (int i = 0; i < m_rows.size(); ++i)
        rebuild(i);
}

QList<CAN_SEND_MSG> List::entries() const
{
    QList<CAN_SEND_MSG> out;
    out.reserve(m_rows.size());
    for (const Row &r : m_rows)
        out.append(r.entry);
    return out;
}

int List::add(const DBC_MESSAGE &msg)
{
    Row r;
    r.msg = msg;
    readSignalsFromData(r.msg);
    r.comment = msg.Comment;
    m_rows.append(r);
    rebuild(m_rows.size() - 1);
    return m_rows.size() - 1;
}

namespace {

// The rows in the order the shared list actions give their ticks (one way
// of moving checked rows for every list); true when a row moved.
bool reorderByTicks(QList<Row> &rows, QList<QStringList> (*move)(QList<QStringList>))
{
    QList<QStringList> marks;
    marks.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i)
        marks << QStringList{rows.at(i).msg.IsChecked ? QStringLiteral("1") : QStringLiteral("0"), QString::number(i)};
    marks = move(std::move(marks));
    bool moved = false;
    QList<Row> ordered;
    ordered.reserve(rows.size());
    for (int i = 0; i < marks.size(); ++i) {
        const int from = marks.at(i).at(1).toInt();
        moved = moved || from != i;
        ordered << rows.at(from);
    }
    rows = std::move(ordered);
    return moved;
}

} // namespace

bool List::moveUp()
{
    return reorderByTicks(m_rows, ListActions::moveCheckedUp);
}

bool List::moveDown()
{
    return reorderByTicks(m_rows, ListActions::moveCheckedDown);
}

int List::removeChecked()
{
    const int before = m_rows.size();
    m_rows.erase(std::remove_if(m_rows.begin(), m_rows.end(), [](const Row &r) { return r.msg.IsChecked; }),
                 m_rows.end());
    return before - m_rows.size();
}

void List::setChecked(int i, bool on)
{
    if (!valid(i))
        return;
    m_rows[i].msg.IsChecked = on ? 1 : 0;
    rebuild(i);
}

void List::setAllChecked(bool on)
{
    for (int i = 0; i < m_rows.size(); ++i)
        setChecked(i, on);
}

void List::invertChecks()
{
    for (int i = 0; i < m_rows.size(); ++i)
        setChecked(i, !m_rows.at(i).msg.IsChecked);
}

bool List::setSignalRaw(int i, const QString &name, uint64_t raw)
{
    if (!valid(i) || !DbcSend::setSignalRaw(m_rows[i].msg, name, raw))
        return false;
    rebuild(i);
    return true;
}

bool List::setDataText(int i, const QString &text, QString *problem)
{
    if (!valid(i) || !takeDataText(m_rows[i].msg, text, problem))
        return false;
    rebuild(i);
    return true;
}

void List::setInterval(int i, uint32_t ms)
{
    if (!valid(i))
        return;
    m_rows[i].msg.CycleTime = ms;
    rebuild(i);
}

void List::setComment(int i, const QString &text)
{
    if (valid(i))
        m_rows[i].comment = text;
}

void List::setE2E(int i, bool on)
{
    if (!valid(i))
        return;
    m_rows[i].e2e = on;
    rebuild(i);
}

void List::setDid(int i, uint32_t did)
{
    if (!valid(i))
        return;
    m_rows[i].did = did;
    rebuild(i);
}

void List::rebuild(int i)
{
    Row &r = m_rows[i];
    r.entry = makeSendEntry(r.msg, m_model, r.e2e, r.did);
}

// ------------------------------------------------------------ stored lists

QString listGroup(const QString &dbcFileName)
{
    return QFileInfo(dbcFileName).baseName();
}

Restored readStoredList(const QSettings &settings, const DBCDecoder &db)
{
    return readStoredList([&settings](const QString &key) { return settings.value(key).toString(); }, db);
}

Restored readStoredList(const std::function<QString(const QString &)> &value, const DBCDecoder &db)
{
    Restored out;
    const QString group = listGroup(db.FileName);
    if (group.isEmpty())
        return out;
    QStringList names = value(group + QStringLiteral("/DBCSendList")).split(QLatin1Char(','));
    names.removeAll(QString());
    for (int i = 0; i < names.size(); ++i) {
        DBC_MESSAGE m;
        if (!db.getMessageByName(names.at(i), m)) {
            out.missing << names.at(i);
            continue;
        }
        takeStoredData(m, value(storeKey(group, names.at(i), i, "Data")));
        m.Comment = value(storeKey(group, names.at(i), i, "Comments"));
        m.CycleTime = value(storeKey(group, names.at(i), i, "Time")).trimmed().toUInt();
        out.messages << m;
    }
    return out;
}

void writeStoredList(QSettings &settings, const QString &dbcFileName, const QList<Row> &rows)
{
    const QString group = listGroup(dbcFileName);
    if (group.isEmpty())
        return;
    const QStringList old = storedNames(settings, group);
    for (int i = 0; i < old.size(); ++i) {
        for (const char *field : {"Data", "Comments", "Time"})
            settings.remove(storeKey(group, old.at(i), i, field));
    }
    QStringList names;
    for (int i = 0; i < rows.size(); ++i) {
        const Row &r = rows.at(i);
        names << r.msg.Name;
        settings.setValue(storeKey(group, r.msg.Name, i, "Data"), dataText(r.msg));
        settings.setValue(storeKey(group, r.msg.Name, i, "Comments"), r.comment);
        settings.setValue(storeKey(group, r.msg.Name, i, "Time"), QString::number(r.msg.CycleTime));
    }
    settings.setValue(group + QStringLiteral("/DBCSendList"), names.join(QLatin1Char(',')));
}

// ----------------------------------------------------------- list file rows

QStringList listFileRow(const Row &row, bool canfdDevice)
{
    const CAN_SEND_MSG &e = row.entry;
    bool extended;
    QString canType = CanSendText::can();
    if (canfdDevice) {
        extended = e.CANFDMsg.ID & kExtended;
        if (e.CANFDMsg.Flags == 0x04)
            canType = CanSendText::canfd();
        else if (e.CANFDMsg.Flags == 0x05)
            canType = CanSendText::canfdBrs();
    } else {
        extended = e.CANMsg.Extended & 1;
    }
    QString data = dataText(row.msg);
    data.remove(QLatin1Char('\r'));
    data.remove(QLatin1Char('\n'));
    return {row.msg.IsChecked ? QStringLiteral("1") : QStringLiteral("0"),
            QStringLiteral("0x") + QString::number(row.msg.ID & kIdBits, 16).toUpper(),
            QString::number(row.msg.Length),
            data,
            extended ? CanSendText::extendedFrame() : CanSendText::standardFrame(),
            canType,
            CanSendText::dataFrame(),
            QString::number(row.msg.CycleTime),
            QStringLiteral("1"),
            row.comment,
            row.e2e ? CanSendText::e2eOn() : CanSendText::e2eOff(),
            QString::number(row.did, 16).toUpper()};
}

// --------------------------------------------------------------- schedule

namespace {

CanSendPlan::Schedule scheduleOf(const QList<CAN_SEND_MSG> &entries, int passes, bool canfdDevice)
{
    CanSendPlan::Schedule s;
    const int n = std::min<int>(entries.size(), CanSendPlan::kScheduleMax);
    s.left = entries.size() - n;
    int frames = 0;
    for (int p = 0; p < passes && frames < kScheduleFrames; ++p) {
        const int before = frames;
        for (int i = 0; i < n && frames < kScheduleFrames; ++i) {
            const CAN_SEND_MSG &e = entries.at(i);
            if (!e.Selected)
                continue;
            if (canfdDevice)
                s.canfd.append(e.CANFDMsg);
            else
                s.can.append(e.CANMsg);
            ++frames;
        }
        if (frames == before)
            break; // nothing ticked
    }
    s.count = uint8_t(frames);
    s.repeat = 1;
    return s;
}

} // namespace

qint64 scheduleFrameCount(const QList<CAN_SEND_MSG> &entries, int sendTimes)
{
    const int n = std::min<int>(entries.size(), CanSendPlan::kScheduleMax);
    qint64 ticked = 0;
    for (int i = 0; i < n; ++i)
        ticked += entries.at(i).Selected ? 1 : 0;
    return ticked * (sendTimes > 0 ? sendTimes : 1);
}

CanSendPlan::Schedule hardwareSchedule(const QList<CAN_SEND_MSG> &entries, int sendTimes, bool canfdDevice)
{
    CanSendPlan::Schedule s = scheduleOf(entries, sendTimes > 0 ? sendTimes : 1, canfdDevice);
    s.repeat = sendTimes < 0 ? 0xFFFF : 1;
    return s;
}

CanSendPlan::Schedule scheduleUpdate(const QList<CAN_SEND_MSG> &entries, bool canfdDevice)
{
    return scheduleOf(entries, 1, canfdDevice);
}

// ------------------------------------------------------------ device limits

void messageLimits(const DBC_MESSAGE &msg, int index, bool canfdDevice, DeviceLimits::Report *lacks)
{
    const QString frame = DeviceLimits::canFrame(canfdDevice, isCanFdFrame(msg), msg.Length);
    if (!frame.isEmpty())
        lacks->addRow(index, frame);
}

void rowLimits(const Row &row, int index, bool canfdDevice, DeviceLimits::Report *lacks)
{
    messageLimits(row.msg, index, canfdDevice, lacks);
}

DeviceLimits::Report deviceLimits(const QList<Row> &rows, bool canfdDevice, bool everyRow)
{
    DeviceLimits::Report lacks;
    for (int i = 0; i < rows.size(); ++i)
        if (everyRow || rows.at(i).msg.IsChecked)
            rowLimits(rows.at(i), i, canfdDevice, &lacks);
    return lacks;
}

void scheduleLimits(const QList<CAN_SEND_MSG> &entries, int sendTimes, const QString &caption,
                    DeviceLimits::Report *lacks)
{
    const qint64 frames = scheduleFrameCount(entries, sendTimes);
    if (frames > kScheduleFrames)
        lacks->add(caption, DeviceLimits::scheduleFrames(kScheduleFrames, frames));
}

} // namespace DbcSend
