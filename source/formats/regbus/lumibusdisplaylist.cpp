#include "lumibusdisplaylist.h"

#include "elinsplaybackfile.h"
#include "filewords.h"
#include "traceparse.h"
#include "tracerows.h"

#include <QDebug>
#include <QIODevice>

#include <cmath>
#include <cstring>
#include <vector>

namespace LumibusDisplayList {

namespace {

constexpr int kMaxData = 32;
constexpr int kBatch = 4096;
constexpr quint64 kMaxTimeUs = (quint64(1) << 40) - 1; // 40-bit stamps
constexpr int kLinesKept = 10;

// The view's translated column titles (LumibusFormatter) in either
// catalogue's words; the fixed Latin titles are compared as they are.
enum Title { LineNum, DevId, Register, Length, Data, CheckSum, Ack, Time, Channel, Event };

FileWords titleWords()
{
    return FileWords({QStringLiteral("LumibusFormatter")},
                     {{QT_TRANSLATE_NOOP("LumibusFormatter", "序号")},
                      {QT_TRANSLATE_NOOP("LumibusFormatter", "设备ID(Hex)")},
                      {QT_TRANSLATE_NOOP("LumibusFormatter", "寄存器地址(Hex)")},
                      {QT_TRANSLATE_NOOP("LumibusFormatter", "长度")},
                      {QT_TRANSLATE_NOOP("LumibusFormatter", "数据")},
                      {QT_TRANSLATE_NOOP("LumibusFormatter", "校验(Hex)")},
                      {QT_TRANSLATE_NOOP("LumibusFormatter", "应答(Hex)")},
                      {QT_TRANSLATE_NOOP("LumibusFormatter", "时间标识")},
                      {QT_TRANSLATE_NOOP("LumibusFormatter", "通道")},
                      {QT_TRANSLATE_NOOP("LumibusFormatter", "事件")}});
}

// The event texts of the view and the EventFlag bit each stands for.
const quint8 kEventBits[] = {0x20, 0x01, 0x04, 0x02, 0x10};
FileWords eventWords()
{
    return FileWords({QStringLiteral("LumibusFormatter")},
                     {{QT_TRANSLATE_NOOP("LumibusFormatter", "ID校验错误")},
                      {QT_TRANSLATE_NOOP("LumibusFormatter", "写数据从机无应答")},
                      {QT_TRANSLATE_NOOP("LumibusFormatter", "CRC错误")},
                      {QT_TRANSLATE_NOOP("LumibusFormatter", "读数据从机无响应")},
                      {QT_TRANSLATE_NOOP("LumibusFormatter", "帧长度错误")}});
}

struct Columns
{
    int lineNum = -1, frameType = -1, readWrite = -1, bcon = -1, cmd = -1, devId = -1, reg = -1, length = -1,
        data = -1, checkSum = -1, ack = -1, time = -1, channel = -1, event = -1;
    QString dataTitle;
};

// True when `title` is the data title: a form of "数据" and "(".
bool isDataTitle(const QString &title, const FileWords &words)
{
    for (const QString &form : words.forms(Data)) {
        if (title.startsWith(form + QLatin1Char('(')))
            return true;
    }
    return false;
}

Columns mapColumns(const QStringList &titles, const FileWords &words)
{
    Columns c;
    for (int i = 0; i < titles.size(); ++i) {
        const QString t = titles.at(i).trimmed();
        if (t == QLatin1String("FRM_TYPE")) c.frameType = i;
        else if (t == QLatin1String("W/R")) c.readWrite = i;
        else if (t == QLatin1String("BCON")) c.bcon = i;
        else if (t == QLatin1String("CMD(Hex)")) c.cmd = i;
        else if (isDataTitle(t, words)) {
            c.data = i;
            c.dataTitle = t;
        } else {
            switch (words.meaning(t)) {
            case LineNum: c.lineNum = i; break;
            case DevId: c.devId = i; break;
            case Register: c.reg = i; break;
            case Length: c.length = i; break;
            case CheckSum: c.checkSum = i; break;
            case Ack: c.ack = i; break;
            case Time: c.time = i; break;
            case Channel: c.channel = i; break;
            case Event: c.event = i; break;
            default: break;
            }
        }
    }
    return c;
}

QString cell(const QStringList &f, int i)
{
    return i >= 0 && i < f.size() ? f.at(i).trimmed() : QString();
}

quint32 hexCell(const QStringList &f, int i, quint32 mask)
{
    bool ok = false;
    const quint32 v = cell(f, i).toUInt(&ok, 16);
    return ok ? (v & mask) : 0;
}

// The time of a row in µs (seconds, or a time of day); false when the row
// has none that reads.
bool rowTime(const QStringList &f, const Columns &c, double *us)
{
    if (c.time < 0 || c.time >= f.size())
        return false;
    bool timeOfDay = false;
    double t = 0;
    if (!ElinsPlaybackFile::parsePlaybackTime(f.at(c.time), &timeOfDay, &t) || !std::isfinite(t))
        return false;
    *us = t;
    return true;
}

LUMIBUS_MSG recordOf(const QStringList &f, const Columns &c, const FileWords &events)
{
    LUMIBUS_MSG m;
    std::memset(&m, 0, sizeof m);
    quint8 ctrl = quint8(hexCell(f, c.cmd, 0x1F));
    if (cell(f, c.frameType).compare(QLatin1String("H2S"), Qt::CaseInsensitive) == 0)
        ctrl |= 0x80;
    if (cell(f, c.readWrite).compare(QLatin1String("R"), Qt::CaseInsensitive) == 0)
        ctrl |= 0x40;
    if (cell(f, c.bcon).compare(QLatin1String("BW"), Qt::CaseInsensitive) == 0)
        ctrl |= 0x20;
    m.FrameCtrl = ctrl;
    m.DevID = quint8(hexCell(f, c.devId, 0xFF));
    m.RegAddr = quint8(hexCell(f, c.reg, 0xFF));
    m.CheckSum = quint16(hexCell(f, c.checkSum, 0xFFFF));
    m.Ack = quint8(hexCell(f, c.ack, 0xFF));
    bool ok = false;
    const int channel = cell(f, c.channel).toInt(&ok, 10);
    if (ok && channel >= 0 && channel <= 7)
        m.Channel = quint8(channel << 4);
    const int given = cell(f, c.length).toInt(&ok, 10);
    const int stored = c.data >= 0 && c.data < f.size()
        ? parseDisplayListData(f.at(c.data).trimmed(), c.dataTitle, m.Data, kMaxData)
        : 0;
    // A read's data cell is empty: its length is the one given.
    m.DataLen = quint8(ok && given >= 0 ? qMin(given, kMaxData) : stored);
    const int e = events.meaning(cell(f, c.event));
    if (e >= 0)
        m.EventFlag = kEventBits[e];
    return m;
}

} // namespace

TraceReadReport read(QIODevice &in, RecordSink<LUMIBUS_MSG> &out, TraceProgress &progress)
{
    TraceReadReport report;
    report.format = QStringLiteral("LUMIBUS display list");
    const qint64 start = in.pos();
    const FileWords words = titleWords();
    const FileWords events = eventWords();
    Columns col;
    {
        TraceRowReader rows(in);
        QString titleLine;
        if (!rows.titleLine(&titleLine)) {
            report.fail(TraceReadReport::WrongFormat, QStringLiteral("the file is empty"));
            return report;
        }
        col = mapColumns(titleLine.split(QLatin1Char(',')), words);
        if (col.lineNum < 0 || col.cmd < 0 || col.devId < 0) {
            report.fail(TraceReadReport::WrongFormat, QStringLiteral("no LUMIBUS column titles"));
            return report;
        }
    }
    // Each pass reads from the start with a reader of its own (readers
    // read ahead in blocks).
    if (!in.seek(start)) {
        report.fail(TraceReadReport::Corrupt, QStringLiteral("the file cannot be read again"));
        return report;
    }
    // First pass: running times, or intervals (seconds that go back).
    bool intervals = false;
    if (col.time >= 0) {
        TraceRowReader rows(in);
        QString skip;
        rows.titleLine(&skip);
        QStringList f;
        bool usable = false;
        bool have = false;
        double previous = 0;
        while (rows.next(f, usable)) {
            if (!progress.tick(rows.position(), report))
                return report;
            double t = 0;
            if (!usable || !rowTime(f, col, &t))
                continue;
            if (have && t < previous - 0.5) {
                intervals = true;
                break;
            }
            previous = t;
            have = true;
        }
        if (!in.seek(start)) {
            report.fail(TraceReadReport::Corrupt, QStringLiteral("the file cannot be read again"));
            return report;
        }
    }
    // Second pass: the records.
    TraceRowReader rows(in);
    QString skip;
    rows.titleLine(&skip);
    std::vector<LUMIBUS_MSG> batch;
    batch.reserve(256);
    bool failed = false;
    const auto flush = [&] {
        if (!batch.empty() && !failed && !out.write(batch.data(), int(batch.size())))
            failed = true;
        batch.clear();
    };
    bool haveBase = false;
    double base = 0;
    double running = 0; // µs of the last record
    QStringList f;
    bool usable = false;
    while (!failed && rows.next(f, usable)) {
        if (!progress.tick(rows.position(), report))
            break;
        if (!usable) {
            report.skip(TraceReadReport::SkipInvalid);
            continue;
        }
        if (f.size() == 1 && f.first().trimmed().isEmpty())
            continue; // an empty line
        if (!isDecText(cell(f, col.lineNum))) {
            report.skip(TraceReadReport::SkipInvalid);
            if (report.invalidLines.size() < kLinesKept)
                report.invalidLines << rows.lineNumber();
            continue;
        }
        LUMIBUS_MSG m = recordOf(f, col, events);
        double t = 0;
        if (rowTime(f, col, &t)) {
            if (intervals) {
                running += qMax(0.0, t);
            } else {
                if (!haveBase) {
                    haveBase = true;
                    base = t;
                }
                running = qMax(0.0, t - base);
            }
        }
        // To the nearest µs: a text time such as 0.003 s reads as 2999.99... µs.
        const quint64 us = running >= double(kMaxTimeUs) ? kMaxTimeUs : quint64(std::llround(running));
        m.TimeStamp = quint32(us & 0xFFFFFFFFu);
        m.TimeStampHigh = quint8(us >> 32);
        batch.push_back(m);
        ++report.frames;
        if (int(batch.size()) >= kBatch)
            flush();
    }
    flush();
    if (rows.readError())
        report.fail(TraceReadReport::Corrupt, QStringLiteral("read error"));
    if (failed)
        report.fail(TraceReadReport::SinkFailed, QStringLiteral("the records could not be stored"));
    else if (report.frames == 0 && report.status == TraceReadReport::Ok)
        report.fail(TraceReadReport::WrongFormat, QStringLiteral("no LUMIBUS rows"));
    if (report.skipped > 0)
        qWarning().noquote() << "LUMIBUS display list:" << report.skipped << "lines are no rows";
    return report;
}

} // namespace LumibusDisplayList
