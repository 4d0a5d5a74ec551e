#include "ldfsendlist.h"

#include "hexfield.h"
#include "logfile.h"

#include <QFileInfo>
#include <QSettings>
#include <QStringList>

#include <cmath>

namespace LdfSendList {

namespace {

using Frame = LDFDecoder::LIN_FRAME;
using Signal = LDFDecoder::LIN_SIGNAL;

const Frame *frameNamed(const LDFDecoder &ldf, const QString &name)
{
    for (const Frame &f : ldf.AllFrames) {
        if (f.Name == name)
            return &f;
    }
    return nullptr;
}

uint64_t widthMask(uint32_t size)
{
    return size >= 64 ? ~uint64_t(0) : (uint64_t(1) << size) - 1;
}

QString dataText(const LIN_EX_MSG &msg)
{
    QStringList bytes;
    for (int i = 0; i < 8; ++i)
        bytes << QStringLiteral("%1").arg(msg.Data[i], 2, 16, QLatin1Char('0')).toUpper();
    return bytes.join(QLatin1Char(' '));
}

// (p - offset) / scale rounded to the nearest integer, halves up, as the
// unsigned 32-bit raw value a range bound is compared with.
bool rawOfRange(const LDFDecoder::LIN_PHYSICAL_VALUE &r, double p, uint32_t *raw)
{
    if (r.Scale == 0 || !std::isfinite(p))
        return false;
    const double q = std::floor((p - r.Offset) / r.Scale + 0.5);
    if (q < 0 || q > 4294967295.0)
        return false;
    *raw = uint32_t(q);
    return *raw >= r.Min && *raw <= r.Max;
}

} // namespace

QString listKey(const QString &ldfPath)
{
    return QFileInfo(ldfPath).completeBaseName();
}

uint8_t msgType(LDFDecoder::LIN_FRAME &frame, const QString &masterName, bool master)
{
    if (frame.Publisher == masterName || frame.Name == QLatin1String("MasterReq")) {
        frame.Publisher = masterName;
        return master ? 1 : 4;
    }
    return master ? 2 : 3;
}

uint8_t checkType(const QString &frameName, int protocolVersion, bool diagnosticBranch)
{
    if (diagnosticBranch || protocolVersion <= 199)
        return 0;
    return frameName == QLatin1String("MasterReq") || frameName == QLatin1String("SlaveResp") ? 0 : 1;
}

LDFDecoder::LIN_FRAME entryOf(const Context &ctx, const LDFDecoder::LIN_FRAME &frame, uint32_t delayMs,
                              bool diagnosticBranch)
{
    Frame e = frame;
    e.Checked = 1;
    e.E2E = 0;
    e.DID = 0;
    e.E2ECounter = 0;
    e.SendCount = 1;
    e.Msg.Timestamp = delayMs;
    e.Msg.ChannelKind = 1; // repeat count
    e.Msg.TimestampHigh = ctx.breakLen;
    e.Msg.PID = e.ID & 0x3F;
    e.Msg.DataLen = qMin<uint8_t>(e.Length, 8);
    e.Msg.CheckType = checkType(e.Name, ctx.ldf ? ctx.ldf->getProtocolVersion() : 0, diagnosticBranch);
    e.Msg.MsgType = msgType(e, ctx.ldf ? ctx.ldf->Nodes.MasterName : QString(), ctx.master);
    LDFDecoder::encodeFrameData(e);
    return e;
}

uint32_t scheduleDelay(const LDFDecoder &ldf, const QString &frameName)
{
    uint32_t delay = 10;
    for (const auto &table : ldf.ScheduleTables) {
        for (const auto &slot : table.Entries) {
            if (slot.Name == frameName && slot.Params.isEmpty())
                delay = slot.Delay > 0 ? uint32_t(slot.Delay) : 0;
        }
    }
    return delay;
}

QList<LDFDecoder::LIN_FRAME> framesOfItem(const Context &ctx, Category category, bool tableOrNode,
                                          const QString &name)
{
    QList<Frame> out;
    if (!ctx.ldf)
        return out;
    const LDFDecoder &ldf = *ctx.ldf;
    if (!tableOrNode || category < Category::Schedule) {
        if (const Frame *f = frameNamed(ldf, name))
            out << entryOf(ctx, *f, scheduleDelay(ldf, name), category == Category::Diagnostic);
        return out;
    }
    if (category == Category::Schedule) {
        for (const auto &table : ldf.ScheduleTables) {
            if (table.Name != name)
                continue;
            for (const auto &slot : table.Entries) {
                if (const Frame *f = slot.Params.isEmpty() ? frameNamed(ldf, slot.Name) : nullptr)
                    out << entryOf(ctx, *f, slot.Delay > 0 ? uint32_t(slot.Delay) : 0, false);
            }
            break;
        }
        return out;
    }
    for (const auto &node : ldf.NodeAttributes) {
        if (node.Name != name)
            continue;
        for (const QString &frameName : node.ConfigurableFrames) {
            if (const Frame *f = frameNamed(ldf, frameName))
                out << entryOf(ctx, *f, 10, false);
        }
        break;
    }
    return out;
}

bool append(QList<LDFDecoder::LIN_FRAME> &list, const LDFDecoder::LIN_FRAME &frame, bool master)
{
    if (!master) {
        for (const Frame &f : list) {
            if ((f.ID & 0x3F) == (frame.ID & 0x3F))
                return false;
        }
    }
    list << frame;
    return true;
}

void save(QSettings &settings, const QString &key, const QList<LDFDecoder::LIN_FRAME> &list)
{
    if (key.isEmpty())
        return;
    settings.remove(key);
    QStringList names;
    for (int k = 0; k < list.size(); ++k) {
        const Frame &f = list.at(k);
        names << f.Name;
        const QString p = QStringLiteral("%1/%2/%3/").arg(key, f.Name).arg(k);
        settings.setValue(p + QLatin1String("Data"), dataText(f.Msg));
        settings.setValue(p + QLatin1String("SendCount"), f.SendCount);
        settings.setValue(p + QLatin1String("Time"), f.Msg.Timestamp);
        settings.setValue(p + QLatin1String("Ckecked"), f.Checked != 0);
        settings.setValue(p + QLatin1String("E2E"), f.E2E != 0);
        settings.setValue(p + QLatin1String("DID"), f.DID);
    }
    settings.setValue(key + QLatin1String("/LDFSendList"), names.join(QLatin1Char(',')));
    settings.sync();
}

QList<LDFDecoder::LIN_FRAME> load(QSettings &settings, const QString &key, const Context &ctx,
                                  QStringList *missing, QStringList *refused)
{
    QList<Frame> out;
    if (!ctx.ldf || key.isEmpty())
        return out;
    settings.sync();
    const QStringList names =
        settings.value(key + QLatin1String("/LDFSendList")).toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (int k = 0; k < names.size(); ++k) {
        const QString &name = names.at(k);
        const Frame *f = frameNamed(*ctx.ldf, name);
        if (!f) {
            if (missing)
                *missing << name;
            continue;
        }
        const QString p = QStringLiteral("%1/%2/%3/").arg(key, name).arg(k);
        Frame e = entryOf(ctx, *f, 10, false);
        const QStringList bytes = settings.value(p + QLatin1String("Data")).toString().split(QLatin1Char(' '));
        for (int i = 0; i < 8 && i < bytes.size(); ++i) {
            quint8 v = 0;
            if (HexField::isByte(bytes.at(i), &v))
                e.Msg.Data[i] = v;
        }
        LDFDecoder::decodeFrameData(e);
        bool ok = false;
        const int count = settings.value(p + QLatin1String("SendCount"), 1).toInt(&ok);
        e.SendCount = ok ? count : 1;
        const uint time = settings.value(p + QLatin1String("Time"), 10).toUInt(&ok);
        e.Msg.Timestamp = ok ? time : 10;
        e.Checked = settings.value(p + QLatin1String("Ckecked"), true).toBool() ? 1 : 0;
        e.E2E = settings.value(p + QLatin1String("E2E"), false).toBool() ? 1 : 0;
        e.DID = settings.value(p + QLatin1String("DID"), 0).toUInt();
        if (!append(out, e, ctx.master) && refused)
            *refused << name;
    }
    return out;
}

QList<LIN_MSG_INFO> sendEntries(const QList<LDFDecoder::LIN_FRAME> &list, uint8_t breakLen)
{
    QList<LIN_MSG_INFO> out;
    for (const Frame &f : list) {
        if (!f.Checked)
            continue;
        LIN_MSG_INFO info = {};
        info.Msg = f.Msg;
        info.Msg.TimestampHigh = breakLen;
        info.Msg.ChannelKind = 1;
        info.SendCount = f.SendCount;
        info.E2EEnable = f.E2E;
        info.E2EDID = f.DID;
        info.E2EState = f.E2ECounter;
        out << info;
    }
    return out;
}

QVector<LIN_EX_MSG> slaveTable(const QList<LDFDecoder::LIN_FRAME> &list, QList<int> *duplicates)
{
    QVector<LIN_EX_MSG> out;
    bool taken[kSlaveIds] = {};
    for (int k = 0; k < list.size(); ++k) {
        const Frame &f = list.at(k);
        if (!f.Checked)
            continue;
        const int id = f.ID & 0x3F;
        if (taken[id]) {
            if (duplicates)
                *duplicates << k;
            continue;
        }
        taken[id] = true;
        LIN_EX_MSG m = f.Msg;
        m.PID = uint8_t(id);
        out << m;
    }
    return out;
}

QVector<LIN_EX_MSG> slaveResetTable()
{
    QVector<LIN_EX_MSG> out(kSlaveIds);
    for (int i = 0; i < kSlaveIds; ++i) {
        out[i] = LIN_EX_MSG{};
        out[i].MsgType = 4;
        out[i].PID = uint8_t(i);
    }
    return out;
}

QList<QStringList> listFileRows(const QList<LDFDecoder::LIN_FRAME> &list)
{
    static const char *const kTypes[] = {"未知类型", "主机写", "主机读", "从机写", "从机读"};
    QList<QStringList> rows;
    for (const Frame &f : list) {
        QStringList data;
        for (int i = 0; i < qMin<int>(f.Msg.DataLen, 8); ++i)
            data << QStringLiteral("%1").arg(f.Msg.Data[i], 2, 16, QLatin1Char('0')).toUpper();
        rows << QStringList{f.Checked ? QStringLiteral("1") : QStringLiteral("0"),
                            QString::fromUtf8(kTypes[f.Msg.MsgType <= 4 ? f.Msg.MsgType : 0]),
                            QString::fromUtf8(f.Msg.CheckType ? "增强校验" : "标准校验"),
                            QStringLiteral("%1").arg(f.ID & 0x3F, 2, 16, QLatin1Char('0')).toUpper(),
                            data.join(QLatin1Char(' ')),
                            QString::number(f.Msg.Timestamp),
                            QString::number(f.SendCount),
                            QString(),
                            QString::fromUtf8(f.E2E ? "使能" : "禁止"),
                            QStringLiteral("%1").arg(f.DID, 4, 16, QLatin1Char('0')).toUpper()};
    }
    return rows;
}

QList<LIN_SEND_MSG_INFO> offlineRequests(const QList<LDFDecoder::LIN_FRAME> &list, uint8_t breakLen)
{
    QList<LIN_SEND_MSG_INFO> out;
    for (const Frame &f : list) {
        if (!f.Checked)
            continue;
        LIN_SEND_MSG_INFO r;
        r.Msg = f.Msg;
        r.Msg.PID = f.ID & 0x3F;
        r.Msg.DataLen = qMin<uint8_t>(f.Msg.DataLen, 8);
        r.Msg.ChannelKind = uint8_t(r.Msg.MsgType << 4);
        r.Msg.TimestampHigh = breakLen;
        r.SendMsgNum = f.SendCount > 0 ? f.SendCount : 1;
        r.SendTimes = 1;
        out << r;
    }
    return out;
}

QString rawText(const LDFDecoder::LIN_SIGNAL &signal)
{
    const int digits = int((qMin<uint32_t>(signal.Size, 64) + 3) / 4);
    return QStringLiteral("%1").arg(qulonglong(signal.Value), qMax(digits, 1), 16, QLatin1Char('0')).toUpper();
}

int logicalIndex(const LDFDecoder::LIN_SIGNAL &signal)
{
    int found = -1;
    for (int i = 0; i < signal.LogicalValues.size(); ++i) {
        if (signal.LogicalValues.at(i).Value == signal.Value)
            found = i;
    }
    return found;
}

int rangeIndex(const LDFDecoder::LIN_SIGNAL &signal)
{
    int found = -1;
    for (int i = 0; i < signal.PhysicalValues.size(); ++i) {
        const auto &r = signal.PhysicalValues.at(i);
        if (signal.Value >= r.Min && signal.Value <= r.Max)
            found = i;
    }
    return found;
}

bool parseRaw(const LDFDecoder::LIN_SIGNAL &signal, const QString &text, uint64_t *raw, QString *problem)
{
    const HexField::Number n = HexField::parseNumberUpTo(text, signal.Size < 1 ? 0 : widthMask(signal.Size));
    if (!n.ok()) {
        const QString why = HexField::problem(n);
        qCDebug(logSend).noquote() << "LDF signal raw value refused:" << signal.Name << why;
        if (problem)
            *problem = why;
        return false;
    }
    *raw = n.value;
    return true;
}

bool physicalToRaw(const LDFDecoder::LIN_SIGNAL &signal, double physical, uint64_t *raw, int *range,
                   double *shown)
{
    const auto &ranges = signal.PhysicalValues;
    if (ranges.isEmpty() || !std::isfinite(physical))
        return false;
    double lowest = 0, highest = 0;
    for (int j = 0; j < ranges.size(); ++j) {
        const auto &r = ranges.at(j);
        const double a = r.Min * r.Scale + r.Offset, b = r.Max * r.Scale + r.Offset;
        lowest = j == 0 ? qMin(a, b) : qMin(lowest, qMin(a, b));
        highest = j == 0 ? qMax(a, b) : qMax(highest, qMax(a, b));
    }
    double p = qBound(lowest, physical, highest);
    if (shown)
        *shown = p;
    auto search = [&](double value, uint32_t *r32) {
        int found = -1;
        for (int j = 0; j < ranges.size(); ++j) {
            uint32_t v = 0;
            if (rawOfRange(ranges.at(j), value, &v)) {
                found = j;
                *r32 = v;
            }
        }
        return found;
    };
    uint32_t r32 = 0;
    int j = search(p, &r32);
    if (j < 0) {
        // In a gap between ranges, or only ranges of scale 0: the nearest
        // range end.
        double best = -1;
        for (int k = 0; k < ranges.size(); ++k) {
            const auto &r = ranges.at(k);
            for (uint32_t end : {r.Min, r.Max}) {
                const double d = std::fabs(end * r.Scale + r.Offset - p);
                if (best < 0 || d < best) {
                    best = d;
                    j = k;
                    r32 = end;
                }
            }
        }
    }
    *raw = signal.Size < 1 ? 0 : qMin<uint64_t>(r32, widthMask(signal.Size));
    if (range)
        *range = j;
    return true;
}

} // namespace LdfSendList
