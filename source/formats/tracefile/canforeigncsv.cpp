// The CSV trace layouts of other tools that the display-list reader also
// reads: five known title lines (A to E) and a last-resort layout (F).
#include "cantracereaders.h"
#include "cantracewords.h"
#include "tracerows.h"
#include "tracereaderutil.h"

#include <QIODevice>

#include <cstring>

namespace {

struct Layout {
    const char *title; // first line with its commas removed (null: any other line)
    int minFields;
    int id, data, length; // length -1: the number of bytes read
    int dir, ext, remote;
    int channel;          // -1: none
    int time, style;
};

const Layout kLayouts[] = {
    {"序号系统时间时间标识CAN通道传输方向ID号帧类型帧格式长度数据", 10, 5, 9, -1, 4, 7, 6, 3, 1, 1},
    {"帧序号消息名称帧ID(Hex)长度数据(Hex)时间标识方向帧类型帧格式通道号注释", 9, 2, 4, -1, 6, 7, 8, 9, 5, 1},
    {"序号传输方向时间戳ID帧格式帧类型长度数据", 7, 3, 7, 6, 1, 4, 5, -1, 2, 2},
    {"序号方向时间标识帧格式帧类型帧ID数据长度数据", 7, 5, 7, 6, 1, 4, 3, -1, 2, 3},
    {"序号传输方向第几路CAN时间标识增量时间帧 ID帧类型帧格式数据长度数据", 10, 5, 9, -1, 1, 7, 6, 2, 3, 4},
    {nullptr, 7, 3, 7, -1, 1, 5, 4, -1, 2, 5},
};

struct Clock {
    quint64 t = 0;       // absolute time, µs
    double delta = 0;    // gap to the previous row, ms
    quint64 p = 0;       // previous clock time, ms
    quint64 prevT = 0;   // style 3: previous row's t
};

// Times of the five styles; `first` is true until a row was accepted.
void parseTime(const QString &cell, int style, bool first, Clock &c)
{
    if (style == 3) {
        c.t = secondsUs(cell);
        if (!first)
            c.delta = (double(c.t) - double(c.prevT)) / 1000.0;
        c.prevT = c.t;
        return;
    }
    QString s = cell;
    QStringList parts;
    if (style == 1 || style == 4) {
        // Spreadsheet formula cells: ="10:00:00.100".
        s.remove(QLatin1Char('"'));
        s.remove(QLatin1Char('='));
        s.replace(QLatin1Char(':'), QLatin1Char('-'));
        s.replace(QLatin1Char('.'), QLatin1Char('-'));
        parts = s.split(QLatin1Char('-'));
    } else {
        s.replace(QLatin1Char('.'), QLatin1Char(':'));
        parts = s.split(QLatin1Char(':'));
    }
    if (parts.size() == 1) {
        const quint64 n = udec(parts.at(0));
        c.delta = double(n);
        c.t += n * 1000;
        return;
    }
    const int needed = style == 4 ? 5 : 4;
    if (parts.size() < needed)
        return;
    const quint64 ms = clockMs(parts);
    // Every style gives microseconds; the fifth part of style 4 counts them.
    c.t = ms * 1000;
    if (style == 4)
        c.t += qMin<quint64>(udec(parts.at(4)), 999);
    if (!first)
        c.delta = double(ms) - double(c.p);
    c.p = ms;
}

} // namespace

TraceReadReport readCanForeignCsv(const CanTraceSource &src, const QString &title, RecordSink<CANFD_MSG> &out)
{
    TraceReadReport report;
    const Layout *layout = &kLayouts[5];
    for (const Layout &l : kLayouts) {
        if (l.title && title == QString::fromUtf8(l.title)) {
            layout = &l;
            break;
        }
    }
    report.format = QStringLiteral("CSV layout %1").arg(QLatin1Char(char('A' + (layout - kLayouts))));
    const QString transmit = CanTraceWords::text(CanTraceWords::Transmit);
    const QString extended = CanTraceWords::text(CanTraceWords::Extended);
    const QString remote = CanTraceWords::text(CanTraceWords::Remote);

    TraceRowReader rows(src.in);
    TraceEmitter<CANFD_MSG> emitter(out, src.keepTimeStamp);
    QString first;
    rows.title(&first); // the title line, whatever it holds
    Clock clock;
    forEachTraceRow(rows, src, report, layout->minFields, true, [&](const QStringList &f, bool &) {
        CANFD_MSG m;
        std::memset(&m, 0, sizeof m);
        m.ID = uhex(fieldAt(f, layout->id)) & 0x1FFFFFFFu;
        if (fieldAt(f, layout->ext) == extended)
            m.ID |= 0x80000000u;
        if (fieldAt(f, layout->remote) == remote)
            m.ID |= 0x40000000u;
        if (fieldAt(f, layout->dir) == transmit)
            m.Flags |= 0x80;
        if (layout == &kLayouts[0]) {
            if (fieldAt(f, 3) != QLatin1String("ch1"))
                m.Flags |= 0x20;
        } else if (layout->channel >= 0) {
            // Channel numbers 0..3 only: a larger number must not reach the
            // direction bit.
            const QString cell = fieldAt(f, layout->channel);
            const quint64 ch = layout == &kLayouts[1] ? udec(cell.mid(3, 1)) : udec(cell);
            if (ch < 4)
                m.Flags |= quint8(ch << 5);
        }
        QString dataCell = fieldAt(f, layout->data);
        if (layout == &kLayouts[0])
            dataCell.remove(QStringLiteral("x| "));
        const QStringList parts = dataCell.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (layout->length < 0) {
            const int count = qMin(parts.size(), 64);
            for (int i = 0; i < count; ++i)
                m.Data[i] = quint8(uhex(parts.at(i)));
            m.DLC = quint8(count);
        } else {
            const qint64 len = autoBase(fieldAt(f, layout->length));
            m.DLC = quint8(qBound<qint64>(0, len, 64));
            for (int i = 0; i < m.DLC && i < parts.size(); ++i)
                m.Data[i] = quint8(uhex(parts.at(i)));
        }
        parseTime(fieldAt(f, layout->time), layout->style, emitter.count() == 0, clock);
        // Style 3 keeps the times themselves, the others count from the first row.
        if (layout->style == 3)
            emitter.pushTimed(m, clock.t, clock.delta);
        else
            emitter.pushRelative(m, clock.t, clock.delta);
        return true;
    });
    return finishReading(emitter, report, "no line fits a known trace layout");
}
