/*
 * Converts a capture, a playback file or a text into a cache of raw ELINS_MSG records, and
 * collects from such a cache which devices it holds. convertFile picks the converter by the name's
 * ending; the converters write through RecordWriter and fail when no record came out. In the cache
 * TimeStamp is a delay in microseconds before the record, no longer a point in time. Text is read
 * twice, first to learn what its time column means and then to convert, so a text source has to be
 * seekable.
 */
#include "elinsplaybackfile.h"

#include "csvtext.h"
#include "filewords.h"
#include "logfile.h"
#include "tracelinereader.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QStringList>
#include <QTime>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

namespace ElinsPlaybackFile {

namespace {

const int kWriteBlock = 1024; // records per write

// Collects records and writes them in blocks.
class RecordWriter
{
public:
    explicit RecordWriter(QIODevice &out) : m_out(out) { m_buf.reserve(size_t(kWriteBlock)); }
    // Writes what is left, so the device has to outlive the writer. The converters call flush()
    // themselves as well, because a destructor cannot report a failed write.
    ~RecordWriter() { flush(); }
    bool add(const ELINS_MSG &m)
    {
        m_buf.push_back(m);
        if (int(m_buf.size()) >= kWriteBlock)
            return flush();
        return m_ok;
    }
    bool flush()
    {
        if (!m_buf.empty()) {
            // The vector is written as one run of bytes, which holds only while kRecordSize is the
            // size of ELINS_MSG.
            const qint64 bytes = qint64(m_buf.size()) * kRecordSize;
            // A short write counts as a failure. m_ok never returns to true, so the last flush()
            // also reports an error from an earlier block.
            if (m_out.write(reinterpret_cast<const char *>(m_buf.data()), bytes) != bytes)
                m_ok = false;
            // Cleared after a failed write too, which keeps the buffer at one block at most.
            m_buf.clear();
        }
        return m_ok;
    }
    bool ok() const { return m_ok; }

private:
    QIODevice &m_out;
    std::vector<ELINS_MSG> m_buf;
    bool m_ok = true;
};

bool cancelled(const std::atomic_bool *cancel)
{
    // A null pointer means that the run cannot be cancelled.
    return cancel && cancel->load();
}

void countFrame(const ELINS_MSG &m, Counts *c)
{
    if (!c)
        return;
    if (isRead(m))
        ++c->reads;
    else
        ++c->writes;
}

quint32 clampDelay(double us)
{
    // A negative value comes from a time that runs backwards and becomes no delay; infinity ends
    // at kMaxDelay below.
    if (!(us > 0)) // also NaN
        return 0;
    if (us >= double(kMaxDelay))
        return kMaxDelay;
    // To the nearest µs: a text time such as 0.003 s reads as 2999.99... µs.
    return quint32(std::llround(us));
}

// Reads lines of at most kMaxLineBytes (the line ends of every text
// reader: TraceLineReader); longer ones are skipped whole.
class LineReader
{
public:
    explicit LineReader(QIODevice &in) : m_lines(in, kMaxLineBytes + 1) {}
    // The line number (1-based) of the line `next` gave last.
    qint64 lineNumber() const { return m_lines.lineNumber(); }
    // False when the line `next` gave last had no line end (the end of the
    // file).
    bool lastLineEnded() const { return m_lines.lastLineEnded(); }
    // The next line (without line end) decoded, BOMs removed, trimmed;
    // false at the end. Lines too long or with a zero byte are refused
    // into `counts` (when given) and passed over.
    bool next(QString *line, Counts *counts)
    {
        const char *p;
        int n;
        bool overlong;
        while (m_lines.next(p, n, &overlong)) {
            if (overlong) {
                if (counts) {
                    ++counts->skippedLines;
                    counts->refuse(m_lines.lineNumber(), FileLineErrors::tooLong(kMaxLineBytes));
                }
                continue;
            }
            // Tested on the raw bytes before decoding. Plain ASCII stored as UTF-16 has a zero
            // byte in each character and is turned away here, not read as UTF-8.
            if (std::memchr(p, 0, size_t(n))) {
                if (counts)
                    counts->refuse(m_lines.lineNumber(), FileLineErrors::zeroByte());
                continue;
            }
            QString text = QString::fromUtf8(p, n);
            // Has to come before the trimming and the "#" test: a byte order mark is no white
            // space, so a comment in the first line would otherwise not start with "#".
            text.remove(QChar(0xFEFF));
            *line = text.trimmed();
            return true;
        }
        return false;
    }
    // The next line that carries something (not empty, not a "#" comment).
    bool nextWork(QString *line, Counts *counts)
    {
        while (next(line, counts)) {
            if (!line->isEmpty() && !line->startsWith(QLatin1Char('#')))
                return true;
        }
        return false;
    }

private:
    TraceLineReader m_lines;
};

enum class DataFormat { Hex, Dec, Bin, Str };

struct Columns
{
    // -1 stands for a column the header does not name; cell() turns it into an empty text.
    int lineNum = -1;
    int command = -1;
    int devId = -1;
    int regAddr = -1;
    int length = -1;
    int data = -1;
    int time = -1;
    // Stays Hex unless the data title names one of the other forms.
    DataFormat format = DataFormat::Hex;
};

// The column titles of the view's exports in the words of both catalogues
// (ElinsFormatter writes them): Chinese titles are found by the keywords
// they contain, as hand-written headers are; titles of the other catalogue
// by their whole text (case ignored), the data title by its start.
class HeaderWords
{
public:
    // The values index the title list given to m_words below, so both need the same order.
    enum Word { LineNum, Command, DevId, RegAddr, Length, Data, Time };

    HeaderWords()
        : m_words({QStringLiteral("ElinsFormatter")},
                  {{QT_TRANSLATE_NOOP("ElinsFormatter", "序号")},
                   {QT_TRANSLATE_NOOP("ElinsFormatter", "命令")},
                   {QT_TRANSLATE_NOOP("ElinsFormatter", "设备ID(Hex)")},
                   {QT_TRANSLATE_NOOP("ElinsFormatter", "地址(Hex)")},
                   {QT_TRANSLATE_NOOP("ElinsFormatter", "长度")},
                   {QT_TRANSLATE_NOOP("ElinsFormatter", "数据")},
                   {QT_TRANSLATE_NOOP("ElinsFormatter", "时间标识")}})
    {
    }
    // True when `title` is the word's title in a catalogue other than the
    // Chinese one (the whole text; for the data title its start).
    bool translated(const QString &title, Word w) const
    {
        const QStringList forms = m_words.forms(w);
        for (int i = 1; i < forms.size(); ++i) { // 0 is the Chinese source
            const QString &f = forms.at(i);
            if (title.compare(f, Qt::CaseInsensitive) == 0)
                return true;
            // The bracket keeps longer words out: with a form "Data", the title "data(Dec)"
            // matches and "Database" does not.
            if (w == Data && title.startsWith(f + QLatin1Char('('), Qt::CaseInsensitive))
                return true;
        }
        return false;
    }

private:
    FileWords m_words;
};

bool isHeader(const QStringList &cells, const HeaderWords &words)
{
    // One known title is enough to take the line as a header. Whether the needed columns are there
    // is for convertText to check after mapColumns.
    for (const QString &c : cells) {
        const QString t = c.trimmed();
        if (t.contains(QStringLiteral("序号")) || t.contains(QStringLiteral("命令"))
            || words.translated(t, HeaderWords::LineNum) || words.translated(t, HeaderWords::Command))
            return true;
    }
    return false;
}

void setDataFormat(const QString &t, Columns *col)
{
    if (t.contains(QLatin1String("Dec")) || t.contains(QStringLiteral("十进制")))
        col->format = DataFormat::Dec;
    else if (t.contains(QLatin1String("Bin")) || t.contains(QStringLiteral("二进制")))
        col->format = DataFormat::Bin;
    else if (t.contains(QLatin1String("Str")) || t.contains(QStringLiteral("字符串")))
        col->format = DataFormat::Str;
}

Columns mapColumns(const QStringList &cells, const HeaderWords &words)
{
    Columns col;
    // The order of the tests decides for titles with two keywords: "数据长度" contains both the length
    // and the data word and becomes the length column, because that is tested first. When two
    // titles fit the same column, the later one wins.
    for (int i = 0; i < cells.size(); ++i) {
        const QString t = cells.at(i).trimmed();
        if (t.contains(QStringLiteral("序号")) || words.translated(t, HeaderWords::LineNum)) {
            col.lineNum = i;
        } else if (t.contains(QStringLiteral("命令")) || words.translated(t, HeaderWords::Command)) {
            col.command = i;
        } else if (t.contains(QStringLiteral("设备ID")) || t.contains(QLatin1String("DevID"))
                   || words.translated(t, HeaderWords::DevId)) {
            col.devId = i;
        } else if (t.contains(QStringLiteral("地址")) || words.translated(t, HeaderWords::RegAddr)) {
            col.regAddr = i;
        } else if (t.contains(QStringLiteral("长度")) || words.translated(t, HeaderWords::Length)) {
            col.length = i;
        } else if (t.contains(QStringLiteral("数据")) || words.translated(t, HeaderWords::Data)) {
            col.data = i;
            setDataFormat(t, &col);
        } else if (t.contains(QStringLiteral("时间")) || words.translated(t, HeaderWords::Time)) {
            col.time = i;
        }
    }
    return col;
}

QString cell(const QStringList &cells, int i)
{
    return (i >= 0 && i < cells.size()) ? cells.at(i).trimmed() : QString();
}

// A number in C notation (decimal, "0x" hexadecimal, octal with a leading 0).
bool cNumber(const QString &text, qlonglong *v)
{
    // Base 0 lets the prefix choose: "10" is 10, "0x10" is 16 and "010" is 8. On failure the value
    // is 0.
    bool ok = false;
    *v = text.trimmed().toLongLong(&ok, 0);
    return ok;
}

QByteArray parseData(const QString &raw, DataFormat format)
{
    // Gives at most 64 bytes in each form, which headerRow relies on when it copies them into the
    // record.
    QByteArray out;
    switch (format) {
    case DataFormat::Hex: {
        QString digits;
        const QString t = raw.trimmed();
        for (const QChar c : t) {
            // Anything that is no hex digit counts as a separator, so "1A-2B 3" gives 1A and 2B
            // and the odd last digit is dropped. The test below for codes under 128 is needed
            // because isDigit() also accepts digits of other scripts.
            if (c.isDigit() || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')))
                if (c.unicode() < 128)
                    digits += c;
        }
        for (int i = 0; i + 1 < digits.size() && out.size() < 64; i += 2) {
            bool ok = false;
            const uint v = digits.mid(i, 2).toUInt(&ok, 16);
            if (!ok)
                break;
            out.append(char(v));
        }
        break;
    }
    case DataFormat::Dec:
    case DataFormat::Bin: {
        const QStringList parts = raw.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString &p : parts) {
            if (out.size() >= 64)
                break;
            bool ok = false;
            const qlonglong v = p.toLongLong(&ok, format == DataFormat::Dec ? 10 : 2);
            // Only the low byte is kept: 256 gives 0 and -1 gives 255. A part that is no number
            // adds no byte.
            if (ok)
                out.append(char(v & 0xFF));
        }
        break;
    }
    case DataFormat::Str:
        // The limit counts UTF-8 bytes and not characters, so the cut can fall inside a character.
        out = raw.toUtf8().left(64);
        break;
    }
    return out;
}

ELINS_MSG blankTextRecord()
{
    ELINS_MSG m;
    // Clears the whole record, because the cache receives its raw bytes: a field that the text
    // does not give is then 0.
    std::memset(&m, 0, sizeof m);
    m.BreakLen = 13;
    m.Reserved0 = 0x55;
    m.MsgSendTimes = 1;
    return m;
}

// Why a line after a header is no row; empty for a row.
QString headerRowFlaw(const QStringList &cells, const Columns &col)
{
    // With a number column, that cell alone decides whether the line is a row. Without one, the
    // device ID and the address must both read as hexadecimal.
    if (col.lineNum >= 0) {
        bool ok = false;
        cell(cells, col.lineNum).toULongLong(&ok, 10);
        return ok ? QString()
                  : QCoreApplication::translate("ElinsPlaybackFile", "不是报文行：序号不是数字");
    }
    bool dev = false, addr = false;
    cell(cells, col.devId).toUInt(&dev, 16);
    cell(cells, col.regAddr).toUInt(&addr, 16);
    return dev && addr ? QString()
                       : QCoreApplication::translate("ElinsPlaybackFile", "不是报文行：设备ID或地址不是十六进制数");
}

ELINS_MSG headerRow(const QStringList &cells, const Columns &col)
{
    ELINS_MSG m = blankTextRecord();
    // Taken without cell(), which trims: in the string form, leading and trailing spaces are data.
    const QString dataCell = (col.data >= 0 && col.data < cells.size()) ? cells.at(col.data) : QString();
    const QByteArray data = parseData(dataCell, col.format);
    bool ok = false;
    const int L = cell(cells, col.length).toInt(&ok, 10);
    const int given = ok ? L : 0;
    const int n = data.size();
    // The stated length holds if there is no data or at least that much; otherwise the bytes found
    // count. Length 8 with no data stays 8, filled with zeros; 4 with 8 bytes stays 4; 8 with 3
    // bytes becomes 3.
    int length = (given > 0 && (n == 0 || n >= given)) ? given : n;
    length = std::min(length, 64);
    m.DataLen = quint8(length);
    std::memcpy(m.Data, data.constData(), size_t(std::min(n, 64)));
    m.DevID = quint8(cell(cells, col.devId).toUInt(&ok, 16) & 0xFF);
    if (!ok)
        m.DevID = 0;
    m.RegAddr = quint16(cell(cells, col.regAddr).toUInt(&ok, 16) & 0xFFFF);
    if (!ok)
        m.RegAddr = 0;
    // From 36 bytes on, each command has a code of its own. A missing or unreadable command falls
    // back to B_WRITE, 4 or 5 by length.
    const bool longFrame = length >= 36;
    quint8 code = longFrame ? 5 : 4;
    if (col.command >= 0 && col.command < cells.size()) {
        // A name gets its code from the length, so S_READ is 3 with 8 bytes and 7 with 40. A
        // number is taken as given, cut to its low three bits, whatever the length.
        const QString c = cell(cells, col.command).toUpper();
        qlonglong v = 0;
        if (c.contains(QLatin1String("S_READ")))
            code = longFrame ? 7 : 3;
        else if (c.contains(QLatin1String("S_WRITE")))
            code = longFrame ? 6 : 2;
        else if (c.contains(QLatin1String("B_WRITE")))
            code = longFrame ? 5 : 4;
        else if (cNumber(c, &v))
            code = quint8(v & 7);
    }
    m.CmdCode = code;
    return m;
}

// A headerless row: "delay,CmdCode,DevID,RegAddr,len,data…". False for a
// line whose first five cells are not all numbers (it is no row).
bool headerlessRow(const QStringList &cells, ELINS_MSG *out)
{
    if (cells.size() < 5)
        return false;
    bool ok = false;
    const double delay = cells.at(0).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(delay))
        return false;
    qlonglong cmd = 0, devId = 0, regAddr = 0;
    if (!cNumber(cells.at(1), &cmd) || !cNumber(cells.at(2), &devId) || !cNumber(cells.at(3), &regAddr))
        return false;
    const int len = cells.at(4).trimmed().toInt(&ok, 10);
    if (!ok)
        return false;
    ELINS_MSG m = blankTextRecord();
    // This first cell is already in microseconds, unlike the time column of a file with a header,
    // which is in seconds.
    m.TimeStamp = clampDelay(delay);
    m.CmdCode = quint8(cmd & 0xFF);
    m.DevID = quint8(devId & 0xFF);
    m.RegAddr = quint16(regAddr & 0xFFFF);
    // Clamped before the narrowing, so -1 becomes 0 and 300 becomes 64, where a plain cast would
    // wrap. It also bounds the loop that fills Data.
    m.DataLen = quint8(std::clamp(len, 0, 64));
    qlonglong v = 0;
    // Each cell keeps its position: an unreadable one gives 0, and cells that are missing leave
    // the zeros of the blank record. Length 4 with two data cells ends in two zero bytes.
    for (int k = 0; k < m.DataLen && 5 + k < cells.size(); ++k)
        m.Data[k] = cNumber(cells.at(5 + k), &v) ? quint8(v & 0xFF) : 0;
    *out = m;
    return true;
}

} // namespace

bool parsePlaybackTime(const QString &text, bool *isTimeOfDay, double *timeUs)
{
    // A colon marks a time of day, any other text is seconds: "1.5" gives 1500000 and
    // "01:02.03.004" gives 3723004000 µs. The outputs are written only on success, so callers set
    // their defaults beforehand.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    if (t.contains(QLatin1Char(':'))) {
        const QTime time = QTime::fromString(t, QStringLiteral("hh:mm.ss.zzz"));
        if (!time.isValid())
            return false;
        *isTimeOfDay = true;
        *timeUs = double(time.msecsSinceStartOfDay()) * 1000.0;
        return true;
    }
    bool ok = false;
    const double seconds = t.toDouble(&ok);
    if (!ok || !std::isfinite(seconds))
        return false;
    *isTimeOfDay = false;
    *timeUs = seconds * 1000000.0;
    return true;
}

bool convertElinsDat(QIODevice &source, QIODevice &cache, Counts *counts, const std::atomic_bool *cancel)
{
    const QByteArray header = source.read(kDatHeaderSize);
    // The mark may stand anywhere in the header. The read has already moved the source to the
    // first record.
    if (header.size() < kDatHeaderSize || !header.contains("_ELINS_DATA")) {
        qCWarning(logData) << "ELINS playback: not an ELINS data file (no _ELINS_DATA header)";
        return false;
    }
    RecordWriter writer(cache);
    quint64 previous = 0;
    bool first = true;
    qint64 written = 0;
    std::vector<char> block(size_t(kRecordSize) * 1024);
    while (!cancelled(cancel)) {
        const qint64 got = source.read(block.data(), qint64(block.size()));
        if (got <= 0)
            break;
        const int records = int(got / kRecordSize);
        for (int i = 0; i < records; ++i) {
            ELINS_MSG m;
            std::memcpy(&m, block.data() + size_t(i) * kRecordSize, sizeof m);
            // The record time is 64 bits wide, split over two fields. It has to be joined before
            // the subtraction, or a carry into the high half would look like a step back.
            const quint64 t = (quint64(m.TimeStampHigh) << 32) | m.TimeStamp;
            quint32 delay = 0;
            // The first record and one whose time does not advance get no delay. Times 1000, 1500,
            // 1400, 1600 give 0, 500, 0, 200, since each time, even an earlier one, is the base
            // for the next.
            if (!first && t > previous)
                delay = (t - previous) > kMaxDelay ? kMaxDelay : quint32(t - previous);
            first = false;
            previous = t;
            m.TimeStamp = delay;
            // TimeStamp now holds a delay, so the old high half must not stay beside it.
            m.TimeStampHigh = 0;
            m.MsgSendTimes = 1;
            if (m.BreakLen == 0)
                m.BreakLen = 13;
            countFrame(m, counts);
            writer.add(m);
            ++written;
        }
        if (got % kRecordSize)
            break; // a short read: the file ends in a partial record
    }
    // After a cancel the records converted so far still count, so true does not mean that the
    // whole source was read.
    return writer.flush() && written > 0;
}

bool copyPlayback(QIODevice &source, QIODevice &cache, Counts *counts, const std::atomic_bool *cancel)
{
    // The source is in the cache's form already: there is no header to skip, and the records pass
    // through unchanged. This pass serves the counts and drops a partial record at the end.
    RecordWriter writer(cache);
    qint64 written = 0;
    std::vector<char> block(size_t(kRecordSize) * 1024);
    while (!cancelled(cancel)) {
        const qint64 got = source.read(block.data(), qint64(block.size()));
        if (got <= 0)
            break;
        for (int i = 0; i < int(got / kRecordSize); ++i) {
            ELINS_MSG m;
            std::memcpy(&m, block.data() + size_t(i) * kRecordSize, sizeof m);
            countFrame(m, counts);
            writer.add(m);
            ++written;
        }
        if (got % kRecordSize)
            break;
    }
    return writer.flush() && written > 0;
}

bool convertText(QIODevice &source, QIODevice &cache, Counts *counts, const std::atomic_bool *cancel)
{
    Counts local;
    Counts *c = counts ? counts : &local;
    // The second pass returns to this position, which need not be the start of the device.
    const qint64 start = source.pos();
    LineReader reader(source);
    QString line;
    // No counts here or in the first pass: a refused line would otherwise be counted twice.
    if (!reader.nextWork(&line, nullptr))
        return false;
    const QStringList firstCells = csvWrittenCells(line);
    const HeaderWords words;
    const bool header = isHeader(firstCells, words);
    Columns col;
    bool interval = false;
    if (header) {
        col = mapColumns(firstCells, words);
        // Only these three columns are required. Without a length, command or time column,
        // headerRow and the delay rules below use their defaults.
        if (col.devId < 0 || col.regAddr < 0 || col.data < 0) {
            qCDebug(logData) << "Playback csv header not match:" << firstCells;
            return false;
        }
        // First pass: running times or intervals.
        if (col.time >= 0) {
            bool havePrevious = false;
            double previous = 0;
            while (!cancelled(cancel) && reader.nextWork(&line, nullptr)) {
                const QStringList cells = csvWrittenCells(line);
                bool tod = false;
                double t = 0;
                // Rows without a readable time say nothing about the column's meaning and are
                // passed over.
                if (col.time >= cells.size() || !parsePlaybackTime(cells.at(col.time), &tod, &t))
                    continue;
                if (tod)
                    break; // a time of day: running times
                // Running times do not fall, so a drop of more than half a microsecond shows that
                // the column holds intervals. Times of 0.1, 0.3 and 0.2 s are intervals; 0.1, 0.2
                // and 0.3 s are running times.
                if (havePrevious && t < previous - 0.5) {
                    interval = true;
                    break;
                }
                previous = t;
                havePrevious = true;
            }
        }
    }
    // Second pass: the records (the lines refused are counted here).
    if (!source.seek(start))
        return false;
    // A new reader, so that the line numbers in the refusals count from 1 again and nothing
    // buffered by the first pass is left.
    LineReader records(source);
    // Only the refusals start afresh; reads and writes add to what the caller's counts already
    // hold.
    c->skippedLines = 0;
    c->refusedLines = 0;
    c->refusedLineNumbers.clear();
    c->refusedReasons.clear();
    if (header)
        records.nextWork(&line, c); // the header again
    RecordWriter writer(cache);
    qint64 written = 0;
    double previousTime = 0;
    bool seenTime = false;
    int lines = 0;
    while (records.nextWork(&line, c)) {
        // The flag is looked at on every 1024th line only.
        if ((++lines & 1023) == 0 && cancelled(cancel))
            break;
        // Refused even if it would parse: a number that lost its last digits still reads as a
        // number.
        if (!records.lastLineEnded()) {
            // Every writer ends its lines: a last line without its line
            // end was cut short.
            c->refuse(records.lineNumber(), FileLineErrors::cutShort());
            continue;
        }
        const QStringList cells = csvWrittenCells(line);
        ELINS_MSG m;
        if (!header) {
            if (!headerlessRow(cells, &m)) {
                c->refuse(records.lineNumber(),
                          QCoreApplication::translate("ElinsPlaybackFile", "不是报文行：前五列须为数字"));
                continue;
            }
        } else {
            const QString flaw = headerRowFlaw(cells, col);
            if (!flaw.isEmpty()) {
                c->refuse(records.lineNumber(), flaw);
                continue;
            }
            m = headerRow(cells, col);
            // The default for a row without a readable time: no delay with running times, and the
            // last interval again with intervals.
            double t = previousTime;
            bool tod = false;
            double parsed = 0;
            const bool readable =
                col.time >= 0 && col.time < cells.size() && parsePlaybackTime(cells.at(col.time), &tod, &parsed);
            if (readable)
                t = parsed;
            double delay = 0;
            // Running times of 1.0, 1.5, unreadable and 1.7 s give delays of 0, 500000, 0 and
            // 200000 µs. The first readable time has nothing before it to be measured from and
            // gives 0, however large it is.
            if (col.time < 0)
                delay = 0;
            else if (interval)
                delay = t;
            else if (!seenTime)
                delay = 0;
            else
                delay = t - previousTime;
            // Set only after the delay is worked out, since the branch above asks whether an
            // earlier row had a time.
            if (readable)
                seenTime = true;
            previousTime = t;
            m.TimeStamp = clampDelay(delay);
        }
        countFrame(m, c);
        writer.add(m);
        ++written;
    }
    return writer.flush() && written > 0;
}

bool convertFile(const QString &sourceName, QIODevice &source, QIODevice &cache, Counts *counts,
                 const std::atomic_bool *cancel)
{
    // Only the name decides, in any letter case; a name with neither ending is read as text.
    const QString lower = sourceName.toLower();
    bool ok = false;
    if (lower.endsWith(QLatin1String(".elinsdat")))
        ok = convertElinsDat(source, cache, counts, cancel);
    else if (lower.endsWith(QLatin1String(".elinsplayback")))
        ok = copyPlayback(source, cache, counts, cancel);
    else
        ok = convertText(source, cache, counts, cancel);
    if (counts)
        qCDebug(logData) << "Playback file:" << sourceName << "holds" << counts->writes << "write and"
                         << counts->reads << "read records";
    return ok;
}

bool scan(QIODevice &cache, ELINS_PLAYBACK_INFO *info)
{
    // Counts whole records only. The reading below starts at the current position, so the device
    // has to be at its start.
    const qint64 n = cache.size() / kRecordSize;
    // The upper bound keeps the count within the int of DataFrameSize.
    if (n < 1 || n > qint64(INT_MAX))
        return false;
    info->DataFrameSize = int(n);
    // Indexed by the DevID byte, so 256 entries cover every value. They keep the lists free of
    // duplicates and in order of first appearance. The lists are appended to, so info should come
    // in with empty ones.
    bool seenAll[256] = {};
    bool seenWrite[256] = {};
    bool seenRead[256] = {};
    std::vector<char> block(size_t(kRecordSize) * 4096);
    qint64 left = n;
    while (left > 0) {
        const qint64 want = std::min<qint64>(left, 4096);
        const qint64 got = cache.read(block.data(), want * kRecordSize) / kRecordSize;
        if (got <= 0)
            break;
        for (qint64 i = 0; i < got; ++i) {
            ELINS_MSG m;
            std::memcpy(&m, block.data() + size_t(i) * kRecordSize, sizeof m);
            const quint8 id = m.DevID;
            if (!seenAll[id]) {
                seenAll[id] = true;
                info->AllDevIDList << id;
            }
            if (isRead(m)) {
                if (!seenRead[id]) {
                    seenRead[id] = true;
                    info->AllReadDevIDList << id;
                }
            } else if (!seenWrite[id]) {
                seenWrite[id] = true;
                info->AllWriteDevIDList << id;
            }
        }
        left -= got;
    }
    // The lists to send start out as all the devices found.
    info->SendWriteDevIDList = info->AllWriteDevIDList;
    info->SendReadDevIDList = info->AllReadDevIDList;
    return true;
}

bool scanFile(const QString &cacheName, ELINS_PLAYBACK_INFO *info)
{
    QFile file(cacheName);
    if (!file.open(QIODevice::ReadOnly)) {
        qCDebug(logData) << "Open temp file error";
        return false;
    }
    // Set before the scan, so the name is there even when the scan fails.
    info->DataFileName = cacheName;
    return scan(file, info);
}

} // namespace ElinsPlaybackFile
