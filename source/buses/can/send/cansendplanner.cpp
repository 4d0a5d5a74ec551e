#include "cansendplanner.h"

#include "canlistfile.h"
#include "cansendtexts.h"
#include "canviewentry.h"
#include "e2eplugin.h"
#include "helpers.h"
#include "hexfield.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstring>

namespace CanSendPlan {

namespace {

// An identifier or DID of a row that rowRefusal() let through: such a
// field reads (the shared parser), so the value is the one typed.
uint32_t hexValue(const QString &text)
{
    const HexField::Number n = HexField::parseNumberUpTo(text, 0xFFFFFFFFu);
    return n.ok() ? uint32_t(n.value) : 0;
}

qint64 decValue(const QString &text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok, 10);
    return ok ? v : 0;
}

uint8_t fdFlagsOf(const QString &canType)
{
    if (canType == CanSendText::canfdBrs())
        return 0x05;
    if (canType == CanSendText::canfd())
        return 0x04;
    return 0;
}

QString canTypeOfFlags(uint8_t flags, bool bitSwitchAlone)
{
    const bool brs = flags & 0x01;
    const bool fd = flags & 0x04;
    if (brs && fd)
        return CanSendText::canfdBrs();
    if (fd || (bitSwitchAlone && brs))
        return CanSendText::canfd();
    return CanSendText::can();
}

int entryIndex(const QStringList &entries, const QString &text)
{
    const int i = entries.indexOf(text);
    return i < 0 ? 0 : i;
}

// Per-record delays in whole ms from 40-bit µs time stamps, taken from the
// whole-ms times so that rounding never accumulates.
template <class Msg>
qint64 msOf(const Msg &m)
{
    return qint64(CanRawFile::timeUs(m) / 1000);
}

CANFD_MSG toFd(const CAN_MSG &m)
{
    CANFD_MSG f{};
    f.ID = m.ID | (uint32_t(m.Extended & 1) << 31) | (uint32_t(m.Flags & 1) << 30);
    f.DLC = m.DataLen;
    std::memcpy(f.Data, m.Data, 8);
    return f;
}

CAN_MSG toCan(const CANFD_MSG &m)
{
    CAN_MSG c{};
    c.ID = m.ID & 0x1FFFFFFFu;
    c.Flags = (m.ID >> 30) & 1;
    c.Extended = (m.ID >> 31) & 1;
    c.DataLen = std::min<uint8_t>(m.DLC, 8);
    std::memcpy(c.Data, m.Data, 8);
    return c;
}

} // namespace

QVector<uint8_t> parseHexBytes(const QString &text, int maxBytes)
{
    return hexTextToBytes(text, maxBytes);
}

QString rowRefusal(const QStringList &row, int index)
{
    const QString refusal = HexField::refusal(row.value(FData), index);
    if (!refusal.isEmpty())
        return refusal;
    // A value outside its field's range is refused, never cut or masked
    // into it (an identifier past its frame format, a length past its CAN
    // type, a negative delay).
    const QString problem = ListFile::rangesProblem(CanListFile::fieldRanges(row), row);
    return problem.isEmpty() ? problem : ListFile::rowRefusal(index, problem);
}

QString rowDataRefusal(const QList<QStringList> &rows, int *row)
{
    for (int r = 0; r < rows.size(); ++r) {
        const QString sel = rows.at(r).value(FSelect);
        if (sel.isEmpty() || sel == QLatin1String("0"))
            continue;
        const QString refusal = rowRefusal(rows.at(r), r);
        if (!refusal.isEmpty()) {
            if (row)
                *row = r;
            return refusal;
        }
    }
    return QString();
}

QString hexBytes(const uint8_t *data, int length)
{
    static const char digits[] = "0123456789ABCDEF";
    if (length <= 0)
        return QString();
    QString s(length * 3 - 1, QLatin1Char(' '));
    QChar *out = s.data();
    for (int i = 0; i < length; ++i) {
        out[3 * i] = QLatin1Char(digits[data[i] >> 4]);
        out[3 * i + 1] = QLatin1Char(digits[data[i] & 0xF]);
    }
    return s;
}

int frameTypeIndex(const QString &text)
{
    return entryIndex(CanSendText::frameTypes(), text);
}

int canTypeIndex(const QString &text)
{
    return entryIndex(CanSendText::canTypes(), text);
}

int frameFormatIndex(const QString &text)
{
    return entryIndex(CanSendText::frameFormats(), text);
}

QStringList channelEntries(const QList<DEV_STATE> &devices)
{
    QStringList entries;
    for (const DEV_STATE &dev : devices) {
        const int n = qBound(0, int(dev.CANChannelNum), int(CAN_PORT_CHANNELS));
        for (int c = 0; c < n; ++c) {
            if (dev.CANChStarted[c] && dev.CANBusType[c] == BUS_CAN)
                entries << canChannelEntryText(dev.ModelName, dev.DevHandle, c);
        }
    }
    return entries;
}

bool e2eLibraryExists(const DEV_STATE &dev, int channel)
{
    if (channel < 0 || channel >= CAN_PORT_CHANNELS)
        return false;
    return E2EPlugin::exists(dev.CANE2EFileName[channel]);
}

void rowLimits(const QStringList &row, int index, const DEV_STATE &dev, Use use, DeviceLimits::Report *lacks)
{
    const qint64 length = decValue(row.value(FLength));
    const bool fd = canTypeIndex(row.value(FCanType)) != 0;
    const QString frame = DeviceLimits::canFrame(dev.CANFDSupport != 0, fd, length);
    if (!frame.isEmpty())
        lacks->addRow(index, frame);
    if (use == Use::Schedule) {
        const qint64 most = dev.CANFDSupport ? 0xFFFF : 0xFF;
        const qint64 count = decValue(row.value(FSendCount));
        if (count > most)
            lacks->addRow(index, DeviceLimits::countField(most, count));
    }
}

DeviceLimits::Report deviceLimits(const QList<QStringList> &rows, const DEV_STATE &dev, Use use)
{
    DeviceLimits::Report lacks;
    for (int r = 0; r < rows.size(); ++r) {
        const QString sel = rows.at(r).value(FSelect);
        if (!sel.isEmpty() && sel != QLatin1String("0"))
            rowLimits(rows.at(r), r, dev, use, &lacks);
    }
    return lacks;
}

void repeatLimits(int listSendTimes, const QString &caption, DeviceLimits::Report *lacks)
{
    if (listSendTimes > kScheduleMaxRepeat)
        lacks->add(caption, DeviceLimits::repeatField(kScheduleMaxRepeat, listSendTimes));
}

CAN_SEND_MSG recordFromPanel(const Panel &p, const DEV_STATE &dev)
{
    CAN_SEND_MSG r;
    r.DevTypeStr = dev.ModelName;
    r.Selected = 1;
    const int length = int(decValue(p.lengthText));
    if (dev.CANFDSupport) {
        CANFD_MSG &f = r.CANFDMsg;
        f.ID = p.id | (p.frameTypeIndex == 1 ? 0x80000000u : 0);
        f.Flags = p.canTypeIndex == 1 ? 0x04 : p.canTypeIndex == 2 ? 0x05 : 0;
        if (p.canTypeIndex == 0 && p.frameFormatIndex == 1)
            f.ID |= 0x40000000u;
        f.DLC = uint8_t(std::clamp(length, 0, 64));
        const QVector<uint8_t> d = parseHexBytes(p.dataText, f.DLC);
        std::copy(d.begin(), d.end(), f.Data);
        f.TimeStamp = uint32_t(p.periodMs);
    } else {
        CAN_MSG &c = r.CANMsg;
        c.ID = p.id;
        c.Extended = p.frameTypeIndex == 1 ? 1 : 0;
        c.Flags = (p.canTypeIndex == 0 && p.frameFormatIndex == 1) ? 1 : 0;
        c.DataLen = uint8_t(std::clamp(length, 0, 8));
        const QVector<uint8_t> d = parseHexBytes(p.dataText, c.DataLen);
        std::copy(d.begin(), d.end(), c.Data);
        c.TimeStamp = uint32_t(p.periodMs);
    }
    r.DID = p.did;
    r.E2EState = 0;
    r.E2EEnable = p.e2e ? 1 : 0;
    r.SendMsgNum = p.msgNum;
    r.SendTimes = std::max(p.sendTimes, 1);
    r.IntervalTimeMs = p.intervalMs;
    r.IDIncrease = p.idIncrease ? 1 : 0;
    r.DataIncrease = p.dataIncrease ? 1 : 0;
    r.DataIncreaseStart = p.dataIncreaseStart;
    r.DataIncreaseBytes = p.dataIncreaseBytes;
    return r;
}

CAN_SEND_MSG recordFromRow(const QStringList &row, const DEV_STATE &dev, bool e2eAllowed)
{
    CAN_SEND_MSG r;
    r.DevTypeStr = dev.ModelName;
    const QString sel = row.value(FSelect);
    r.Selected = (sel.isEmpty() || sel == QLatin1String("0")) ? 0 : 1;
    const int length = int(decValue(row.value(FLength)));
    const bool extended = row.value(FFrameType) == CanSendText::extendedFrame();
    const int canType = canTypeIndex(row.value(FCanType));
    const int format = frameFormatIndex(row.value(FFrameFormat));
    const uint32_t period = uint32_t(decValue(row.value(FDelay)));
    qint64 count = decValue(row.value(FSendCount));
    if (count <= 0)
        count = 1;
    // The length and bytes as written (the list's ranges hold them to 64);
    // the record's array takes what fits it.
    const uint8_t written = uint8_t(length < 0 ? 0 : length > 255 ? 255 : length);
    const QVector<uint8_t> d = parseHexBytes(row.value(FData), 64);
    if (dev.CANFDSupport) {
        CANFD_MSG &f = r.CANFDMsg;
        f.ID = hexValue(row.value(FId)) | (extended ? 0x80000000u : 0);
        f.DLC = written;
        std::copy(d.begin(), d.begin() + std::min<int>(d.size(), std::min<int>(f.DLC, 64)), f.Data);
        f.Flags = fdFlagsOf(row.value(FCanType));
        if (canType == 0 && format == 1)
            f.ID |= 0x40000000u;
        f.TimeStamp = period;
        const uint32_t c = count <= 0xFFFF ? uint32_t(count) : 0;
        f.Reserved = uint8_t(c >> 8);
        f.TimeStampHigh = uint8_t(c & 0xFF);
    } else {
        CAN_MSG &c = r.CANMsg;
        c.ID = hexValue(row.value(FId));
        c.DataLen = written;
        std::copy(d.begin(), d.begin() + std::min<int>(d.size(), std::min<int>(c.DataLen, 8)), c.Data);
        c.Extended = extended ? 1 : 0;
        c.Flags = (canType == 0 && row.value(FFrameFormat) == CanSendText::remoteFrame()) ? 1 : 0;
        c.TimeStamp = period;
        c.TimeStampHigh = count <= 0xFF ? uint8_t(count) : 0;
    }
    r.SendMsgNum = count;
    r.E2EEnable = (e2eAllowed && row.value(FE2E) != CanSendText::e2eOff() && row.size() > FE2E) ? 1 : 0;
    r.DID = r.E2EEnable ? hexValue(row.value(FDid)) : 0;
    r.E2EState = 0;
    r.SendTimes = 1;
    r.IntervalTimeMs = 0;
    return r;
}

QList<CAN_SEND_MSG> selectedRecords(const QList<QStringList> &rows, const DEV_STATE &dev, bool e2eAllowed)
{
    QList<CAN_SEND_MSG> out;
    for (const QStringList &row : rows) {
        const CAN_SEND_MSG r = recordFromRow(row, dev, e2eAllowed);
        if (r.Selected)
            out.append(r);
    }
    return out;
}

QStringList rowFromFrame(const CAN_MSG &msg, bool withE2E)
{
    const int len = std::min<int>(msg.DataLen, 8);
    QStringList f{QStringLiteral("1"),
                  QStringLiteral("%1").arg(msg.ID, 8, 16, QLatin1Char('0')).toUpper(),
                  QString::number(msg.DataLen),
                  hexBytes(msg.Data, len),
                  (msg.Extended & 1) ? CanSendText::extendedFrame() : CanSendText::standardFrame(),
                  CanSendText::can(),
                  (msg.Flags & 1) ? CanSendText::remoteFrame() : CanSendText::dataFrame(),
                  QStringLiteral("0"),
                  QStringLiteral("1"),
                  QString()};
    if (withE2E)
        f << CanSendText::e2eOff() << QStringLiteral("0");
    return f;
}

QStringList rowFromFrame(const CANFD_MSG &msg, bool withE2E)
{
    const int len = std::min<int>(msg.DLC, 64);
    QStringList f{QStringLiteral("1"),
                  QStringLiteral("%1").arg(msg.ID & 0x1FFFFFFFu, 8, 16, QLatin1Char('0')).toUpper(),
                  QString::number(msg.DLC),
                  hexBytes(msg.Data, len),
                  (msg.ID & 0x80000000u) ? CanSendText::extendedFrame() : CanSendText::standardFrame(),
                  canTypeOfFlags(msg.Flags, false),
                  (msg.ID & 0x40000000u) ? CanSendText::remoteFrame() : CanSendText::dataFrame(),
                  QStringLiteral("0"),
                  QStringLiteral("1"),
                  QString()};
    if (withE2E)
        f << CanSendText::e2eOff() << QStringLiteral("0");
    return f;
}

Schedule schedule(const QList<CAN_SEND_MSG> &records, int listSendTimes, bool canfdDevice)
{
    Schedule s;
    const int n = std::min<int>(records.size(), kScheduleMax);
    s.count = uint8_t(n);
    s.left = records.size() - n;
    s.repeat = listSendTimes < 0 ? 0xFFFF : uint16_t(std::min(listSendTimes, 0xFFFE));
    for (int i = 0; i < n; ++i) {
        if (canfdDevice)
            s.canfd.append(records.at(i).CANFDMsg);
        else
            s.can.append(records.at(i).CANMsg);
    }
    return s;
}

QList<QStringList> rowsFromRaw(const CanRawFile::Content &raw)
{
    QList<QStringList> rows;
    auto delayText = [](qint64 ms) { return QString::number(std::max<qint64>(ms, 0)); };
    if (raw.kind == CanRawFile::RecordKind::CANFD) {
        const int n = std::min(raw.canfd.size(), kRawImportMaxRows);
        for (int i = 0; i < n; ++i) {
            const CANFD_MSG &m = raw.canfd.at(i);
            QStringList f = rowFromFrame(m, false);
            f[FCanType] = canTypeOfFlags(m.Flags, true);
            f[FDelay] = i ? delayText(msOf(m) - msOf(raw.canfd.at(i - 1))) : QStringLiteral("0");
            rows << f;
        }
    } else if (raw.kind == CanRawFile::RecordKind::CAN) {
        const int n = std::min(raw.can.size(), kRawImportMaxRows);
        for (int i = 0; i < n; ++i) {
            const CAN_MSG &m = raw.can.at(i);
            QStringList f = rowFromFrame(m, false);
            f[FDelay] = i ? delayText(msOf(m) - msOf(raw.can.at(i - 1))) : QStringLiteral("0");
            rows << f;
        }
    }
    return rows;
}

DeviceLimits::Report rawLimits(const CanRawFile::Content &raw, const DEV_STATE &dev)
{
    DeviceLimits::Report lacks;
    if (dev.CANFDSupport || raw.kind != CanRawFile::RecordKind::CANFD)
        return lacks;
    for (int i = 0; i < raw.canfd.size(); ++i) {
        const CANFD_MSG &m = raw.canfd.at(i);
        const QString frame = DeviceLimits::canFrame(false, (m.Flags & 0x05) != 0, m.DLC);
        if (!frame.isEmpty())
            lacks.addFrame(i, frame);
    }
    return lacks;
}

CANFD_MSG fdFrameOfRow(const QStringList &row)
{
    CANFD_MSG f{};
    f.ID = hexValue(row.value(FId));
    f.DLC = uint8_t(std::min<int>(uint8_t(decValue(row.value(FLength))), 64));
    const QVector<uint8_t> d = parseHexBytes(row.value(FData), 64);
    std::copy(d.begin(), d.end(), f.Data);
    if (row.value(FFrameType) == CanSendText::extendedFrame())
        f.ID |= 0x80000000u;
    f.Flags = fdFlagsOf(row.value(FCanType));
    if (row.value(FFrameFormat) == CanSendText::remoteFrame())
        f.ID |= 0x40000000u;
    return f;
}

namespace {

CAN_MSG canFrameOfRow(const QStringList &row)
{
    CAN_MSG c{};
    c.ID = hexValue(row.value(FId));
    c.DataLen = uint8_t(std::min<qint64>(uint8_t(decValue(row.value(FLength))), 8));
    const QVector<uint8_t> d = parseHexBytes(row.value(FData), 8);
    std::copy(d.begin(), d.end(), c.Data);
    c.Extended = row.value(FFrameType) == CanSendText::extendedFrame() ? 1 : 0;
    c.Flags = row.value(FFrameFormat) == CanSendText::remoteFrame() ? 1 : 0;
    return c;
}

template <class Msg, class Make>
QVector<Msg> rawFromRows(const QList<QStringList> &rows, Make make, bool *cut, int maxRecords)
{
    QVector<Msg> out;
    if (cut)
        *cut = false;
    uint64_t timeUs = 0;
    for (const QStringList &row : rows) {
        const QString sel = row.value(FSelect);
        if (sel.isEmpty() || sel == QLatin1String("0"))
            continue;
        Msg m = make(row);
        timeUs += uint64_t(std::max<qint64>(decValue(row.value(FDelay)), 0)) * 1000;
        CanRawFile::setTimeUs(m, timeUs & 0xFFFFFFFFFFull);
        const qint64 count = decValue(row.value(FSendCount));
        for (qint64 i = 0; i < count; ++i) {
            if (out.size() >= maxRecords) {
                if (cut)
                    *cut = true;
                return out;
            }
            out.append(m);
        }
    }
    return out;
}

template <class Msg, class Make>
QList<Msg> framesFromRows(const QList<QStringList> &rows, Make make, bool *cut, int maxRecords)
{
    QList<Msg> out;
    if (cut)
        *cut = false;
    for (const QStringList &row : rows) {
        if (row.size() < 9 || row.value(FSelect) == QLatin1String("0"))
            continue;
        Msg m = make(row);
        const qint64 delay = decValue(row.value(FDelay));
        m.TimeStamp = uint32_t(std::max<qint64>(delay, 0));
        m.TimeStampHigh = 0;
        // Rows of older files have no send-count field: they go out once.
        const qint64 count = row.size() == 9 ? 1 : decValue(row.value(FSendCount));
        for (qint64 i = 0; i < count; ++i) {
            if (out.size() >= maxRecords) {
                if (cut)
                    *cut = true;
                return out;
            }
            out.append(m);
        }
    }
    return out;
}

template <class Msg>
QList<Msg> withDelays(QList<Msg> list)
{
    for (int i = 0; i < list.size(); ++i) {
        const qint64 next = i + 1 < list.size() ? msOf(list.at(i + 1)) : msOf(list.at(i));
        const qint64 d = next - msOf(list.at(i));
        Msg &m = list[i];
        m.TimeStamp = uint32_t(std::clamp<qint64>(d, 0, 0xFFFFFFFF));
        m.TimeStampHigh = 0;
    }
    return list;
}

} // namespace

QVector<CANFD_MSG> rawFdFromRows(const QList<QStringList> &rows, bool *cut, int maxRecords)
{
    return rawFromRows<CANFD_MSG>(rows, [](const QStringList &r) { return fdFrameOfRow(r); }, cut, maxRecords);
}

QVector<CAN_MSG> rawCanFromRows(const QList<QStringList> &rows, bool *cut, int maxRecords)
{
    return rawFromRows<CAN_MSG>(rows, [](const QStringList &r) { return canFrameOfRow(r); }, cut, maxRecords);
}

QList<CANFD_MSG> fdFramesFromRows(const QList<QStringList> &rows, bool *cut, int maxRecords)
{
    return framesFromRows<CANFD_MSG>(rows, [](const QStringList &r) { return fdFrameOfRow(r); }, cut, maxRecords);
}

QList<CAN_MSG> canFramesFromRows(const QList<QStringList> &rows, bool *cut, int maxRecords)
{
    return framesFromRows<CAN_MSG>(rows, [](const QStringList &r) { return canFrameOfRow(r); }, cut, maxRecords);
}

namespace {

// Raw records as the list-file sender sends them, their time kept: the
// recording's channel and direction bits are not the sender's.
CANFD_MSG sendableFd(const CANFD_MSG &m)
{
    CANFD_MSG f = m;
    f.Flags &= 0x07;
    f.DLC = std::min<uint8_t>(f.DLC, 64);
    f.Reserved = 0;
    return f;
}

CANFD_MSG sendableFd(const CAN_MSG &m)
{
    CANFD_MSG f = toFd(m);
    CanRawFile::setTimeUs(f, CanRawFile::timeUs(m));
    return f;
}

CAN_MSG sendableCan(const CAN_MSG &m)
{
    CAN_MSG c = m;
    c.Flags &= 0x01;
    c.DataLen = std::min<uint8_t>(c.DataLen, 8);
    return c;
}

CAN_MSG sendableCan(const CANFD_MSG &m)
{
    CAN_MSG c = toCan(m);
    CanRawFile::setTimeUs(c, CanRawFile::timeUs(m));
    return c;
}

template <class Out, class Convert>
QList<Out> framesFromRaw(const CanRawFile::Content &raw, Convert convert)
{
    QList<Out> list;
    auto take = [&](const auto &records) {
        list.reserve(records.size());
        for (const auto &m : records)
            list.append(convert(m));
    };
    if (raw.kind == CanRawFile::RecordKind::CANFD)
        take(raw.canfd);
    else if (raw.kind == CanRawFile::RecordKind::CAN)
        take(raw.can);
    return withDelays(list);
}

} // namespace

QList<CANFD_MSG> fdFramesFromRaw(const CanRawFile::Content &raw)
{
    return framesFromRaw<CANFD_MSG>(raw, [](const auto &m) { return sendableFd(m); });
}

QList<CAN_MSG> canFramesFromRaw(const CanRawFile::Content &raw)
{
    return framesFromRaw<CAN_MSG>(raw, [](const auto &m) { return sendableCan(m); });
}

} // namespace CanSendPlan
