// Reader of ZEV ".can" traces: the record form (title "Zhiyuan CAN Data",
// 24-byte records) and the comma-separated text form.
#include "cantracereaders.h"
#include "logfile.h"
#include "tracelinereader.h"
#include "tracereaderutil.h"

#include <QDebug>
#include <QIODevice>

#include <cstring>

namespace {

// Records start right after these 20 bytes. Of the 24 bytes of a record, byte 8 and bytes 21 to 23
// are not evaluated.
const int kHeader = 20;
const int kRecord = 24;

// Built from single bytes, the value does not depend on the host's byte order. The casts come
// before the shifts so that a high top byte does not shift into the sign bit of an int.
quint32 le32(const uchar *p)
{
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

// The time values of both forms count milliseconds.
void push(TraceEmitter<CAN_MSG> &emitter, CAN_MSG &m, quint32 value, qint32 &prev)
{
    // The value is widened before the multiplication: 5,000,000 ms are 5,000,000,000 µs, which no
    // longer fit into 32 bits and need the high byte of the time stamp.
    if (emitter.keepTimeStamp()) {
        setRecordTime(m, quint64(value) * 1000u);
        emitter.push(m);
        return;
    }
    const qint32 t = qint32(value);
    // The first frame has no predecessor and gets 0. Values 1500 and 1750 give a gap of 250 ms; a
    // time that runs backwards gives 0 instead of a negative delay.
    const double gap = emitter.count() > 0 ? double(qint64(t) - qint64(prev)) : 0;
    prev = t;
    emitter.push(m, gap > 0 ? gap : 0);
}

} // namespace

// The title decides first and the file name only after it, so a ".can" file with the record title
// is read as records. Both forms feed the same emitter through push().
TraceReadReport readZev(const CanTraceSource &src, RecordSink<CAN_MSG> &out)
{
    TraceReadReport report;
    report.format = QStringLiteral("ZEV");
    TraceEmitter<CAN_MSG> emitter(out, src.keepTimeStamp);
    QString title;
    {
        TraceLineReader lines(src.in);
        const char *p;
        int n;
        if (lines.next(p, n))
            title = titleText(p, n);
    }
    qCDebug(logData) << title;
    qint32 prev = 0;
    if (title == QLatin1String("Zhiyuan CAN Data")) {
        report.format = QStringLiteral("ZEV records");
        // Reading the title has moved the device, so the position is set explicitly.
        src.in.seek(kHeader);
        uchar rec[kRecord];
        qint64 got;
        // The loop ends at the first read that is not a full record. A stop through tick() leaves
        // got at 24, so it is not mistaken for a truncated file below.
        while ((got = src.in.read(reinterpret_cast<char *>(rec), kRecord)) == kRecord) {
            CAN_MSG m;
            std::memset(&m, 0, sizeof m);
            m.ID = le32(rec) & 0x1FFFFFFFu;
            m.Flags = rec[10] ? 0x01 : 0;
            m.Extended = quint8((rec[11] ? 0x01 : 0) | (rec[9] != 0xFF ? 0x80 : 0));
            m.DataLen = rec[12];
            std::memcpy(m.Data, rec + 13, 8);
            push(emitter, m, le32(rec + 4), prev);
            if (!src.progress.tick(src.in.pos(), report))
                break;
        }
        if (got > 0 && got < kRecord)
            report.fail(TraceReadReport::Truncated, QStringLiteral("the file ends inside a record"));
    } else if (src.fileName.toLower().contains(QLatin1String(".can"))) {
        // The text form has no title: its first line, already consumed above, may be a frame and
        // is read again.
        src.in.seek(0);
        TraceLineReader lines(src.in);
        const char *p;
        int n;
        bool overlong;
        while (lines.next(p, n, &overlong)) {
            if (!src.progress.tick(lines.position(), report))
                break;
            if (!overlong && report.skipCutLine(lines.lastLineEnded(), lines.lineNumber(), p, n))
                continue;
            // An overlong line gets an empty field list, so the check below counts it as skipped.
            const QStringList f = overlong ? QStringList() : lineText(p, n).simplified().split(QLatin1Char(','));
            const QStringList timeParts = f.isEmpty() ? QStringList() : f.at(0).split(QLatin1Char('.'));
            if (f.size() < 5 || !isDecText(f.at(0)) || timeParts.size() < 3) {
                ++report.skipped;
                continue;
            }
            // The second part of the time rounds the first: "12.600.0" gives 13, "12.500.0" gives
            // 12.
            const quint32 value = quint32(udec(timeParts.at(0)) + (udec(timeParts.at(1)) > 500 ? 1 : 0));
            CAN_MSG m;
            std::memset(&m, 0, sizeof m);
            m.ID = uhex(f.at(3)) & 0x1FFFFFFFu;
            m.Extended = udec(f.at(1)) & 0x01;
            m.Flags = udec(f.at(2)) & 0x01;
            if (!f.at(4).isEmpty()) {
                const QStringList tokens = f.at(4).split(QLatin1Char(' '));
                // At most eight tokens are looked at, which keeps DataLen within Data.
                for (int i = 0; i < tokens.size() && i < 8; ++i) {
                    if (!tokens.at(i).isEmpty())
                        m.Data[m.DataLen++] = quint8(uhex(tokens.at(i)));
                }
            }
            push(emitter, m, value, prev);
        }
    } else {
        report.fail(TraceReadReport::WrongFormat, QStringLiteral("neither the ZEV title nor a .can name"));
    }
    return finishReading(emitter, report, "no ZEV frame found");
}
