// Readers of other tools' comma-separated LIN files: Vehicle Spy 3 bus-
// traffic exports, a LIN CSV export and Melexis-style ".lin" lists.
#include "lintracereaders.h"

#include "linlistfile.h"
#include "linrecord.h"
#include "linsendtexts.h"
#include "tracereaderutil.h"
#include "tracerows.h"

#include <QDateTime>

#include <cstring>

namespace {
// The column titles of the LIN CSV export, commas removed.
const char kLinCsvTitle[] = "序号通道方向时间ID长度数据校验和状态";
} // namespace

// ------------------------------------------------------------- Vehicle Spy

TraceReadReport readLinVehicleSpy(const LinTraceSource &src, RecordSink<LIN_EX_MSG> &out)
{
    const auto body = [&](TraceRowReader &rows, TraceEmitter<LIN_EX_MSG> &emitter, TraceReadReport &report) {
        quint64 prevUs = 0;
        forEachTraceRow(rows, src, report, 21, true, [&](const QStringList &f, bool &) {
            const QString &description = f.at(6);
            const bool brk = description.contains(QLatin1String("Break"));
            if (!brk && description.contains(QLatin1String("Error")))
                return false;
            LIN_EX_MSG m;
            std::memset(&m, 0, sizeof m);
            m.MsgType = brk ? 5 : 1;
            m.Reserved = 0x55; // sync byte
            m.PID = quint8(uhex(f.at(9)) & 0x3F); // the bare identifier, as the file gives it
            int n = 0;
            for (int i = 12; i < 20 && !f.at(i).isEmpty(); ++i)
                m.Data[n++] = quint8(uhex(f.at(i)));
            m.DataLen = quint8(n);
            m.ChannelKind = brk ? 0x50 : 0x10;
            const quint64 us = secondsUs(f.at(1));
            // The delay between the times rounded to the ms the records
            // keep: the delays add up to the times.
            emitter.pushTimed(m, fileTimeUnits(us, 1000u),
                              double(fileTimeUnits(us, 1000u)) - double(fileTimeUnits(prevUs, 1000u)));
            prevUs = us;
            return !emitter.failed();
        });
    };
    return readRowTrace(src, out, "Vehicle Spy", kVehicleSpyTitle, src.keepTimeStamp, "no LIN frame lines", body);
}

// ------------------------------------------------------------ LIN CSV export

TraceReadReport readLinCsv(const LinTraceSource &src, RecordSink<LIN_EX_MSG> &out)
{
    const auto body = [&](TraceRowReader &rows, TraceEmitter<LIN_EX_MSG> &emitter, TraceReadReport &report) {
        const QString timeForm = QStringLiteral("yyyy-MM-dd hh:mm:ss:zzz");
        bool haveStart = false;
        qint64 start = 0, prevMs = 0;
        forEachTraceRow(rows, src, report, 8, true, [&](const QStringList &f, bool &) {
            LIN_EX_MSG m;
            std::memset(&m, 0, sizeof m);
            m.MsgType = 1;
            m.Reserved = 0x55; // sync byte
            m.ChannelKind = quint8(((udec(f.at(1)) - 1) & 0x0F) | 0x10);
            const QString id = f.at(4);
            const int a = id.indexOf(QLatin1Char('[')), b = id.indexOf(QLatin1Char(']'), a + 1);
            if (a >= 0 && b > a)
                m.PID = quint8(uhex(id.mid(a + 1, b - a - 1)));
            const int len = int(qMin<quint64>(udec(f.at(5)), 8));
            m.DataLen = quint8(len);
            const QStringList items = f.at(6).split(QLatin1Char(' '));
            for (int i = 0; i < items.size() && i < 8; ++i) {
                if (!items.at(i).isEmpty())
                    m.Data[i] = quint8(uhex(items.at(i)));
            }
            m.Check = quint8(uhex(f.at(7)));
            if (len <= 7)
                m.Data[len] = m.Check; // the export carries its checksum after the data
            if (f.size() > 8)
                m.CheckType = f.at(8) == QLatin1String("V1") ? 0 : 1;
            else // no state cell: the checksum tells the model
                m.CheckType = m.Check == LinRecord::checksum(0, m.Data, len, false) ? 0 : 1;
            // The first row with a time is the start; a time that does not
            // parse keeps the time of the row before.
            const QDateTime when = QDateTime::fromString(f.at(3), timeForm);
            if (when.isValid() && !haveStart) {
                haveStart = true;
                start = prevMs = when.toMSecsSinceEpoch();
            }
            const qint64 ms = when.isValid() ? when.toMSecsSinceEpoch() : prevMs;
            emitter.pushTimed(m, quint64(qMax<qint64>(ms - start, 0)), double(ms - prevMs));
            prevMs = ms;
            return !emitter.failed();
        });
    };
    return readRowTrace(src, out, "LIN CSV", kLinCsvTitle, src.keepTimeStamp, "no LIN frame rows", body);
}

// -------------------------------------------------------- Melexis ".lin" list

TraceReadReport readLinMlx(const LinTraceSource &src, RecordSink<LIN_EX_MSG> &out)
{
    TraceReadReport report;
    report.format = QStringLiteral("Melexis LIN list");
    TraceEmitter<LIN_EX_MSG> emitter(out, true); // every frame carries its own time, 10 ms
    TraceLineReader lines(src.in);
    forEachTraceLine(lines, src, report, [&](const char *p, int n, bool &stop) {
        LinListFile::MlxLine l;
        if (!LinListFile::splitMlxLine(lineText(p, n), &l))
            return false;
        LIN_EX_MSG m;
        std::memset(&m, 0, sizeof m);
        m.MsgType = LinSendText::msgTypeOf(l.type);
        m.CheckType = quint8(l.check);
        m.PID = quint8(uhex(l.items.at(1).mid(1))); // the byte to send, parity included
        const int last = l.items.size() - 1;
        for (int k = 2; k <= 9 && k < last; ++k) {
            const QString &item = l.items.at(k);
            if (item.contains(QLatin1Char('$'))) {
                m.Data[k - 2] = quint8(uhex(item.mid(1)));
                ++m.DataLen;
            }
        }
        m.Timestamp = 10;
        emitter.push(m);
        stop = emitter.failed();
        return true;
    });
    return finishReading(emitter, report, "no Melexis list lines");
}
