#include "ldfrowtext.h"
#include "helpers.h"

#include <QCoreApplication>
#include <QDateTime>

namespace {

const QString kBlank = QStringLiteral(" ");

QString hex2(unsigned v)
{
    return QStringLiteral("%1").arg(v & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

QString serviceName(uint8_t sid)
{
    static const char *const names[] = {"Assign NAD",         "Assign frame identifier", "Read by Identifier",
                                        "Conditional Change NAD", "Data Dump",           "Reserved",
                                        "Save Configuration", "Assign frame identifier range"};
    const uint8_t low = sid & 0x0F;
    if ((sid & 0xF0) == 0xB0 || (sid & 0xF0) == 0xF0) {
        if (low <= 7)
            return QLatin1String(names[low]);
    }
    return QStringLiteral("Unknown");
}

QString nadClass(uint8_t nad)
{
    if (nad == 0x00)
        return QStringLiteral("Reserved for go to sleep command");
    if (nad <= 0x7D)
        return QStringLiteral("Slave node addresses");
    if (nad == 0x7E)
        return QStringLiteral("Functional node address");
    if (nad == 0x7F)
        return QStringLiteral("Slave node address broadcast");
    return QStringLiteral("Free usage");
}

QString pciType(unsigned type)
{
    switch (type) {
    case 0:
        return QStringLiteral("Single Frame");
    case 1:
        return QStringLiteral("First Frame");
    case 2:
        return QStringLiteral("Consecutive Frames");
    default:
        return QStringLiteral("Unknown Type");
    }
}

QStringList diagRow(int number, const QString &name, const QString &value, const QString &hex)
{
    return {QString::number(number), kBlank, kBlank, kBlank, name, value, kBlank, kBlank, hex};
}

uint64_t maskOf(uint32_t size)
{
    return size >= 64 ? ~uint64_t(0) : ((uint64_t(1) << size) - 1);
}

} // namespace

QString bytesToHexString(const uint8_t *data, uint8_t n)
{
    return bytesToHexText(data, n);
}

QStringList ldfHeaderList()
{
    return {QCoreApplication::translate("LINLDFViewForm", "行号"),
            QCoreApplication::translate("LINLDFViewForm", "时间戳"),
            QCoreApplication::translate("LINLDFViewForm", "信号发布者"),
            QCoreApplication::translate("LINLDFViewForm", "帧名称"),
            QCoreApplication::translate("LINLDFViewForm", "信号名称"),
            QCoreApplication::translate("LINLDFViewForm", "信号值"),
            QCoreApplication::translate("LINLDFViewForm", "单位"),
            QStringLiteral("ID[PID]"),
            QCoreApplication::translate("LINLDFViewForm", "原始数据(Hex)")};
}

QString ldfTimeText(int64_t startTimeMs, const LIN_EX_MSG &msg)
{
    const int64_t stamp = (int64_t(msg.TimestampHigh) << 32) | msg.Timestamp;
    return QDateTime::fromMSecsSinceEpoch(startTimeMs + stamp).toString(QStringLiteral("hh:mm.ss.zzz"));
}

QStringList convertFrameToStrList(int row, int channel, const LDF_VIEW_FRAME &frame, const DEV_STATE &devState)
{
    const LIN_EX_MSG &m = frame.Msg;
    const uint8_t id = m.PID & 0x3F;
    const int64_t start = (channel >= 0 && channel < LIN_PORT_CHANNELS) ? devState.LINStartTime[channel] : 0;
    QStringList cells;
    cells.reserve(9);
    cells << QString::number(row + 1) << ldfTimeText(start, m);
    if (isDiagnosticPid(m.PID)) {
        cells << (id == 0x3C ? QStringLiteral("MasterReq") : QStringLiteral("SlaveResp"))
              << QStringLiteral("Diagnostic_frames");
    } else {
        cells << frame.Frame.Publisher << frame.Frame.Name;
    }
    cells << kBlank << kBlank << kBlank;
    cells << QStringLiteral("%1 [%2]").arg(hex2(id), hex2(m.PID));
    cells << bytesToHexString(m.Data, m.DataLen > 8 ? 8 : m.DataLen);
    return cells;
}

QString ldfSignalValueText(const LDFDecoder::LIN_SIGNAL &signal, uint64_t raw, QString *unit)
{
    *unit = kBlank;
    if (signal.IsArray) {
        QStringList bytes;
        for (uint32_t k = 0; k < signal.Size && k < 64; k += 8)
            bytes << QStringLiteral("0x") + hex2(unsigned(raw >> k));
        return bytes.join(QLatin1Char(' '));
    }
    for (const auto &l : signal.LogicalValues) {
        if (l.Value == raw)
            return QStringLiteral("%1 - %2").arg(raw).arg(l.Text);
    }
    for (const auto &r : signal.PhysicalValues) {
        if (r.Min <= raw && raw <= r.Max) {
            if (!r.Unit.isEmpty())
                *unit = r.Unit;
            return QString::number(double(raw) * r.Scale + r.Offset, 'g', 6);
        }
    }
    return QString::number(raw);
}

QList<QStringList> decodeFrameSignals(const LDF_VIEW_FRAME &frame)
{
    QList<QStringList> rows;
    const LDFDecoder::LIN_FRAME &f = frame.Frame;
    if (f.Name.isEmpty() || f.Signals.isEmpty() || frame.Msg.DataLen == 0)
        return rows;
    uint64_t w = 0;
    for (int i = 7; i >= 0; --i)
        w = (w << 8) | frame.Msg.Data[i];
    rows.reserve(f.Signals.size());
    for (int i = 0; i < f.Signals.size(); ++i) {
        const LDFDecoder::LIN_SIGNAL &s = f.Signals.at(i);
        const uint64_t raw = (w >> (uint32_t(s.Offset) % 64u)) & maskOf(s.Size);
        QString unit;
        const QString value = ldfSignalValueText(s, raw, &unit);
        rows.append({QString::number(i), kBlank, kBlank, kBlank, s.Name, value, unit, kBlank,
                     QStringLiteral("0x") + QString::number(raw, 16).toUpper()});
    }
    return rows;
}

QList<QStringList> decodeDiagnosticFrame(const LDF_VIEW_FRAME &frame)
{
    QList<QStringList> rows;
    const LIN_EX_MSG &m = frame.Msg;
    if (!isDiagnosticPid(m.PID) || m.DataLen < 8)
        return rows;
    const uint8_t *d = m.Data;
    const bool request = (m.PID & 0x3F) == 0x3C;
    rows << diagRow(0, QStringLiteral("NAD"), nadClass(d[0]), hex2(d[0]));
    const unsigned type = d[1] >> 4;
    rows << diagRow(1, QStringLiteral("PCI Type"), pciType(type), hex2(type));
    const QString service = request ? QStringLiteral("SID") : QStringLiteral("RSID");
    const auto dataRows = [&](int firstRow, int firstByte, int count) {
        for (int k = 0; k < count; ++k)
            rows << diagRow(firstRow + k, QStringLiteral("D%1").arg(k + 1),
                            QStringLiteral("0x") + hex2(d[firstByte + k]), hex2(d[firstByte + k]));
    };
    switch (type) {
    case 0:
        rows << diagRow(2, QStringLiteral("Length"), QString::number(d[1] & 0x0F), hex2(d[1] & 0x0F));
        rows << diagRow(3, service, serviceName(d[2]), hex2(d[2]));
        dataRows(4, 3, 5);
        break;
    case 1: {
        const unsigned length = (unsigned(d[1] & 0x0F) << 8) | d[2];
        rows << diagRow(2, QStringLiteral("Length"), QString::number(length),
                        QStringLiteral("%1").arg(length, 3, 16, QLatin1Char('0')).toUpper());
        rows << diagRow(3, service, serviceName(d[3]), hex2(d[3]));
        dataRows(4, 4, 4);
        break;
    }
    case 2:
        rows << diagRow(2, QStringLiteral("Frame Counter"), QString::number(d[1] & 0x0F), hex2(d[1] & 0x0F));
        dataRows(3, 2, 6);
        break;
    default:
        break;
    }
    return rows;
}

QList<QStringList> decodeSubRows(const LDF_VIEW_FRAME &frame)
{
    return isDiagnosticPid(frame.Msg.PID) ? decodeDiagnosticFrame(frame) : decodeFrameSignals(frame);
}
