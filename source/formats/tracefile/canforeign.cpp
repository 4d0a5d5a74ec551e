// Readers of other tools' text traces: Vehicle Spy CSV, PEAK TRC and the
// Eucleia trace.
#include "cantracereaders.h"
#include "cantracewords.h"
#include "tracelinereader.h"
#include "tracerows.h"
#include "tracereaderutil.h"

#include <QIODevice>

#include <cstring>


// Makes one classic frame from each row: identifier in column 9, remote and extended marks in 10
// and 11, data from 12 on. Requiring 19 fields keeps f.at() in range for the fixed columns; the
// last data column, 19, may be absent and needs the size test in the loop.
TraceReadReport readVehicleSpy(const CanTraceSource &src, RecordSink<CAN_MSG> &out)
{
    const auto body = [&](TraceRowReader &rows, TraceEmitter<CAN_MSG> &emitter, TraceReadReport &report) {
        quint64 prevT = 0;
        forEachTraceRow(rows, src, report, 19, true, [&](const QStringList &f, bool &) {
            CAN_MSG m;
            std::memset(&m, 0, sizeof m);
            m.ID = uhex(f.at(9)) & 0x1FFFFFFFu;
            if (f.at(10) != QLatin1String("F"))
                m.Flags |= 0x01;
            m.Extended = f.at(11) == QLatin1String("F") ? 0 : 1;
            int count = 0;
            // Data ends at the first empty cell, and DataLen is the number of bytes found, not a
            // column of its own: cells 11, 22 and a blank give 2.
            for (int i = 12; i < 20 && i < f.size() && !f.at(i).isEmpty(); ++i)
                m.Data[count++] = quint8(uhex(f.at(i)));
            m.DataLen = quint8(count);
            const quint64 t = secondsUs(f.at(1));
            // Times are in microseconds, the gap in milliseconds. Subtracting as double lets a
            // clock that runs backwards give a negative gap, where unsigned subtraction would
            // wrap: 2000000 followed by 1999000 gives -1.
            emitter.pushTimed(m, t, (double(t) - double(prevT)) / 1000.0);
            prevT = t;
            return true;
        });
    };
    return readRowTrace(src, out, "Vehicle Spy", kVehicleSpyTitle, src.keepTimeStamp, nullptr, body);
}

namespace {

// One PEAK 2.x column layout, from $COLUMNS or the version's default.
struct TrcColumns {
    int number = -1, offset = -1, type = -1, bus = -1, id = -1, dir = -1, dlc = -1, len = -1, data = -1;
    int count = 0; // fields before the data

    // Maps column letters to positions, dropping any earlier layout first. A letter not known
    // here, such as R, still takes up its position, so the columns after it keep the right index:
    // in N,O,T,B,I,d,R,L,D the length L is at 7 and the data D at 8.
    bool set(const QString &def)
    {
        *this = TrcColumns();
        const QStringList cols = def.split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (int i = 0; i < cols.size(); ++i) {
            const QString c = cols.at(i).trimmed();
            if (c == QLatin1String("N"))
                number = i;
            else if (c == QLatin1String("O"))
                offset = i;
            else if (c == QLatin1String("T"))
                type = i;
            else if (c == QLatin1String("B"))
                bus = i;
            else if (c == QLatin1String("I"))
                id = i;
            else if (c == QLatin1String("d"))
                dir = i;
            else if (c == QLatin1String("L"))
                dlc = i;
            else if (c == QLatin1String("l"))
                len = i;
            else if (c == QLatin1String("D"))
                data = i;
        }
        // The data column is counted too: N,O,T,I,d,l,D gives count 7 with data at 6.
        count = cols.size();
        // Without a time, an identifier, a length and the data last, no
        // frame can be read: refuse rather than guess.
        return offset >= 0 && id >= 0 && (dlc >= 0 || len >= 0) && data == count - 1;
    }
};

} // namespace

TraceReadReport readPeakTrc(const CanTraceSource &src, RecordSink<CANFD_MSG> &out)
{
    TraceReadReport report;
    report.format = QStringLiteral("PEAK TRC");
    TraceLineReader lines(src.in);
    TraceEmitter<CANFD_MSG> emitter(out, src.keepTimeStamp);
    int major = 0, minor = 0; // 0.0: no version line (1.1 .. 1.3 by the line shape)
    TrcColumns cols;
    bool colsSet = false;
    quint64 prevT = 0;
    const char *p;
    int n;
    bool overlong;
    // The fields are pointers with their lengths in fl, not terminated strings. 80 entries leave
    // room for 64 data bytes after the leading columns.
    const char *fld[80];
    int fl[80];
    while (lines.next(p, n, &overlong)) {
        if (!src.progress.tick(lines.position(), report))
            break;
        if (overlong) {
            ++report.skipped;
            continue;
        }
        if (report.skipCutLine(lines.lastLineEnded(), lines.lineNumber(), p, n))
            continue;
        if (n > 0 && p[0] == ';') {
            const QString line = QString::fromLatin1(p, n).trimmed();
            if (line.startsWith(QLatin1String(";$FILEVERSION="))) {
                // 14 is the length of the prefix. A missing minor part reads as 0, so "2" means
                // 2.0; text that is no number gives major 0 and is refused below.
                const QStringList v = line.mid(14).split(QLatin1Char('.'));
                major = v.value(0).toInt();
                minor = v.value(1).toInt();
                if (major > 2 || major < 1) {
                    report.fail(TraceReadReport::Unsupported,
                                QStringLiteral("TRC file version %1 cannot be read").arg(line.mid(14)));
                    break;
                }
                // A $COLUMNS line seen earlier wins over the version's default; one that comes
                // later replaces the default in the branch below.
                if (major == 2 && !colsSet)
                    colsSet = cols.set(minor == 0 ? QStringLiteral("N,O,T,I,d,l,D") : QStringLiteral("N,O,T,B,I,d,R,L,D"));
            } else if (line.startsWith(QLatin1String(";$COLUMNS="))) {
                colsSet = cols.set(line.mid(10));
                if (!colsSet) {
                    report.fail(TraceReadReport::Unsupported,
                                QStringLiteral("TRC columns %1 cannot be read").arg(line.mid(10)));
                    break;
                }
            }
            continue;
        }
        // Latin-1 up to the first zero byte.
        int len = n;
        for (int i = 0; i < n; ++i) {
            if (p[i] == 0) {
                len = i;
                break;
            }
        }
        CAN_MSG c;
        std::memset(&c, 0, sizeof c);
        CANFD_MSG m;
        std::memset(&m, 0, sizeof m);
        quint64 t = 0;
        if (major == 2) {
            if (!colsSet)
                break;
            bool more;
            // The data column is last, so count - 1 fields guarantee that each other column of the
            // layout is present. The code below relies on this and indexes them without further
            // tests.
            const int k = splitBlank(p, len, fld, fl, 80, &more);
            // The data column may be empty (remote and error frames).
            if (k < cols.count - 1 || !isDecBytes(fld[cols.offset], fl[cols.offset])) {
                ++report.skipped;
                continue;
            }
            const QByteArray type = cols.type >= 0 ? QByteArray(fld[cols.type], fl[cols.type]) : QByteArray("DT");
            const bool fd = type == "FD" || type == "FB" || type == "FE" || type == "BI";
            const bool error = type == "ER";
            if (!(fd || error || type == "DT" || type == "RR")) {
                report.skip(TraceReadReport::SkipStatus); // status, error counter and event lines
                continue;
            }
            int bus = 1;
            if (cols.bus >= 0) {
                bool ok = false;
                const quint64 b = parseUDec(fld[cols.bus], fl[cols.bus], &ok);
                if (!ok || b < 1 || b > 0xFFFF) {
                    report.skipLine(lines.lineNumber());
                    continue;
                }
                bus = int(b);
            }
            const int channel = report.mapChannel(bus);
            if (channel < 0)
                continue;
            t = parseDecimalScaled(fld[cols.offset], fl[cols.offset], 3);
            // The channel starts at bit 5 and the top bit marks a sent frame: channel 1 with Tx
            // gives 0x20 | 0x80 = 0xA0.
            m.Flags = quint8(channel << 5);
            if (cols.dir >= 0 && QByteArray(fld[cols.dir], fl[cols.dir]) == "Tx")
                m.Flags |= 0x80;
            if (error) {
                m.ID = kCanErrorId;
            } else {
                m.ID = parseHex32(fld[cols.id], fl[cols.id]) & 0x1FFFFFFFu;
                // The width of the text decides, not its value: 00000123 is an extended
                // identifier, 0123 is not.
                if (fl[cols.id] > 4)
                    m.ID |= 0x80000000u;
                if (type == "RR")
                    m.ID |= 0x40000000u;
                if (fd)
                    m.Flags |= quint8(0x04 | (type == "FB" || type == "BI" ? 0x01 : 0) | (type == "FE" || type == "BI" ? 0x02 : 0));
                int bytes;
                // Column l gives a byte count, L a length code: code 9 stands for 12 bytes in CAN
                // FD but is held to 8 in a classic frame. The limits apply while the value is
                // still 64 bits wide, so a huge number cannot wrap when narrowed.
                if (cols.len >= 0) {
                    bytes = int(qMin<quint64>(parseUDec(fld[cols.len], fl[cols.len]), 64));
                } else {
                    const quint64 code = parseUDec(fld[cols.dlc], fl[cols.dlc]);
                    bytes = fd ? getDataLenFromDLC(qint8(qMin<quint64>(code, 15))) : int(qMin<quint64>(code, 8));
                }
                m.DLC = quint8(fd ? bytes : qMin(bytes, 8));
                if (!(m.ID & 0x40000000u)) {
                    for (int i = 0; i < m.DLC; ++i) {
                        const int fi = cols.data + i;
                        // A line with fewer bytes than its stated length leaves the rest of Data
                        // at zero.
                        if (fi >= k)
                            break;
                        m.Data[i] = quint8(parseHex32(fld[fi], fl[fi]));
                    }
                }
            }
        } else {
            // Version 1.x: ")" and "-" removed, then split at blanks.
            QByteArray line(p, len);
            // The number column reads "1)", so the bracket must go before the digit test. Removing
            // "-" makes a placeholder column vanish, which brings the length right after the
            // identifier.
            line.replace(')', "").replace('-', "");
            const int k = splitBlank(line.constData(), line.size(), fld, fl, 80);
            // Number, time, ID and length at least (a frame of no bytes).
            if (k < 4 || !isDecBytes(fld[0], fl[0])) {
                ++report.skipped;
                continue;
            }
            // These views copy nothing; they point into line, which must stay alive and unchanged
            // while they are used.
            auto field = [&](int i) { return QByteArray::fromRawData(fld[i], fl[i]); };
            // The direction column tells the 1.x layouts apart: after the
            // bus column (1.2, 1.3), after the time (1.1), or none (1.0).
            int idField, lenField;
            // After the clean-up, "1 1059.9 1 Rx 0300 7" has its identifier at 4 and length at 5,
            // "1 1059.9 Rx 0300 7" at 3 and 4, and "1 1059 0300 7" at 2 and 3.
            if (field(3) == "Tx" || field(3) == "Rx") {
                idField = 4;
                lenField = 5;
            } else if (field(2) == "Tx" || field(2) == "Rx" || field(2) == "Error" || field(2) == "Warng") {
                idField = 3;
                lenField = 4;
            } else if (major == 0 && fl[2] == 2 && field(2).at(0) >= 'A' && field(2).at(0) <= 'Z'
                       && field(2).at(1) >= 'A' && field(2).at(1) <= 'Z') {
                // A 2.x message type in a file without its version line: its
                // columns are unknown, and guessing would give wrong frames.
                report.fail(TraceReadReport::Unsupported, QStringLiteral("TRC file without a version line in a 2.x layout"));
                break;
            } else {
                idField = 2;
                lenField = 3;
            }
            if (field(2) == "Error" || field(2) == "Warng" || field(3) == "Error" || field(3) == "Warng") {
                report.skip(TraceReadReport::SkipStatus); // bus status lines
                continue;
            }
            if (lenField >= k) {
                report.skipLine(lines.lineNumber());
                continue;
            }
            // Identifier FFFFFFFF: a bus status line (its "data" are the
            // status bits), never a data frame.
            if (fl[idField] == 8 && field(idField).toUpper() == "FFFFFFFF") {
                report.skip(TraceReadReport::SkipStatus);
                continue;
            }
            if (report.mapChannel(1) < 0)
                continue;
            c.ID = parseHex32(fld[idField], fl[idField]) & 0x1FFFFFFFu;
            c.Extended = fl[idField] > 4 ? 1 : 0;
            c.DataLen = quint8(parseUDec(fld[lenField], fl[lenField]));
            // RTR stands where the first data byte would be, so a remote frame keeps its length
            // but gets no data.
            if (lenField + 1 < k && field(lenField + 1) == "RTR") {
                c.Flags |= 0x01;
            } else {
                int count = 0;
                for (int i = lenField + 1; i < k && count < c.DataLen; ++i) {
                    if (count < 8)
                        c.Data[count] = quint8(parseHex32(fld[i], fl[i]));
                    ++count;
                }
            }
            t = parseDecimalScaled(fld[1], fl[1], 3);
            m = toCANFDMsg(c);
        }
        // prevT moves on with pushed frames alone, so a gap spans any skipped lines between two
        // frames.
        emitter.pushTimed(m, t, (double(t) - double(prevT)) / 1000.0);
        prevT = t;
    }
    return finishReading(emitter, report, "no PEAK trace line found");
}

// Reads rows split at blanks for a .txt name and at commas for a .csv name. With another extension
// f stays empty, no row passes the size test and no record is pushed.
TraceReadReport readEucleia(const CanTraceSource &src, RecordSink<CAN_MSG> &out)
{
    TraceReadReport report;
    report.format = QStringLiteral("Eucleia");
    const QString lower = src.fileName.toLower();
    const bool txt = lower.endsWith(QLatin1String(".txt"));
    const bool csv = lower.endsWith(QLatin1String(".csv"));
    const CanTraceWords words;
    TraceLineReader lines(src.in);
    TraceEmitter<CAN_MSG> emitter(out, src.keepTimeStamp);
    quint64 prevMs = 0;
    const char *p;
    int n;
    bool overlong;
    while (lines.next(p, n, &overlong)) {
        if (!src.progress.tick(lines.position(), report))
            break;
        if (!overlong && report.skipCutLine(lines.lastLineEnded(), lines.lineNumber(), p, n))
            continue;
        QStringList f;
        if (!overlong && (txt || csv)) {
            const QString line = lineText(p, n).simplified();
            if (txt) {
                f = line.split(QLatin1Char(' '));
            } else {
                // The comma-separated flavour: the same fields between commas.
                f = line.split(QLatin1Char(','));
                for (QString &s : f)
                    s = s.trimmed();
            }
        }
        // Nine fields cover the fixed columns up to the length at 8; a heading line fails the
        // digit test.
        if (f.size() < 9 || !isDecText(f.at(0))) {
            ++report.skipped;
            continue;
        }
        CAN_MSG m;
        std::memset(&m, 0, sizeof m);
        m.ID = quint32(autoBase(f.at(4))) & 0x1FFFFFFFu;
        if (!words.is(CanTraceWords::DataFrame, f.at(6)))
            m.Flags |= 0x01;
        m.Extended = words.is(CanTraceWords::Extended, f.at(7)) ? 1 : 0;
        m.DataLen = quint8(autoBase(f.at(8)));
        int count = 0;
        for (int i = 9; i < f.size() && !f.at(i).isEmpty() && count < 8; ++i)
            m.Data[count++] = quint8(uhex(f.at(i)));
        QString timeCell = f.at(2);
        // With one kind of separator left, 10:00:01.250 splits into 10, 00, 01 and 250, which
        // makes 36001250 ms.
        timeCell.replace(QLatin1Char('.'), QLatin1Char(':'));
        const QStringList parts = timeCell.split(QLatin1Char(':'));
        quint64 t = 0;
        double delta = 0;
        bool hasDelta = false;
        if (parts.size() >= 4) {
            const quint64 ms = clockMs(parts);
            t = ms * 1000;
            // The first record has no predecessor and so no gap. A row whose time has fewer than
            // four parts is pushed with time and gap 0 and leaves prevMs as it was, so the next
            // gap is not measured from that 0.
            if (emitter.count() > 0) {
                delta = double(ms) - double(prevMs);
                hasDelta = true;
            }
            prevMs = ms;
        }
        emitter.pushRelative(m, t, hasDelta ? delta : 0);
    }
    return finishReading(emitter, report, "no Eucleia trace line found");
}
