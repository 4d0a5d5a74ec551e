// Readers of this program's own comma-separated LIN files: the display lists
// (the older fixed-column layout and V2.0 with named columns) and the LIN
// send-list files.
#include "lintracereaders.h"

#include "csvtext.h"
#include "filewords.h"
#include "linlistfile.h"
#include "linrecord.h"
#include "linsendtexts.h"
#include "tracereaderutil.h"
#include "tracerows.h"

#include <QCoreApplication>

#include <cmath>
#include <cstring>

namespace {

// A column title or cell word as written in either language: the source
// word or its translation in either catalogue (filewords.h).
// English names older builds gave a word, which files they wrote hold.
bool olderName(const QString &cell, const char *text)
{
    return qstrcmp(text, "自定义") == 0 && cell == QLatin1String("User");
}

bool wordIs(const QString &cell, const char *text)
{
    return cell == QString::fromUtf8(text) || cell == QCoreApplication::translate("LINFileData", text)
        || FileWords::shippedForms("LINFileData", text).contains(cell) || olderName(cell, text);
}
// A title such as "数据(Hex)" or "Data(Hex)": a form of `text` in either
// language, then "(".
bool titleWithSuffix(const QString &cell, const char *text)
{
    const QChar open(QLatin1Char('('));
    if (cell.startsWith(QString::fromUtf8(text) + open)
        || cell.startsWith(QCoreApplication::translate("LINFileData", text) + open))
        return true;
    for (const QString &f : FileWords::shippedForms("LINFileData", text)) {
        if (cell.startsWith(f + open))
            return true;
    }
    return false;
}

// A channel cell such as "LIN2" as a channel index; 0 for text that names
// no channel 1..16.
int channelIndex(QString cell)
{
    cell.remove(QLatin1String("LIN"));
    const int n = cell.trimmed().toInt();
    return n >= 1 && n <= 16 ? n - 1 : 0;
}

// The text between the first "[" and the first "]" after it; empty when
// there is none.
QString bracketed(const QString &cell)
{
    const int a = cell.indexOf(QLatin1Char('[')), b = cell.indexOf(QLatin1Char(']'), a + 1);
    return a >= 0 && b > a ? cell.mid(a + 1, b - a - 1) : QString();
}

// Frame type, PID and kind bits of a display-list type cell.
// The type cells a display list holds: empty, a frame kind, the sync break
// or the error-frame word, in either catalogue's words.
bool knownTypeWord(const QString &cell)
{
    static const char *const kWords[] = {"主机写", "主机读", "从机写", "从机读", "同步间隔", "错误帧"};
    if (cell.trimmed().isEmpty())
        return true;
    for (const char *w : kWords) {
        if (wordIs(cell, w))
            return true;
    }
    return false;
}

// An error frame ("错误帧", a record whose type and kind disagree) comes
// back as frame type 6 of kind 0, which is the same row; with `plain` (its
// event cell is empty) as frame type 0, an error frame without a fault.
void setDisplayListType(LIN_EX_MSG &m, const QString &type, int channel, bool plain)
{
    int kind = 1;
    if (wordIs(type, "错误帧")) {
        m.MsgType = plain ? 0 : 6;
        m.ChannelKind = quint8(channel);
        return;
    }
    if (wordIs(type, "同步间隔")) {
        kind = 5;
        m.PID = 0xFF;
    } else if (wordIs(type, "主机读")) {
        kind = 2;
    } else if (wordIs(type, "从机写")) {
        kind = 3; // the view's own rows name the slave kinds too
    } else if (wordIs(type, "从机读")) {
        kind = 4;
    }
    m.MsgType = quint8(kind);
    m.ChannelKind = quint8(channel | kind << 4);
}

// Times in a file are kept within ±kMaxFileMs (about 285 years); a number
// beyond, or one that is no number, counts as 0 rather than converting out
// of range.
constexpr qint64 kMaxFileMs = qint64(9e15);
double fileMs(double ms)
{
    return std::isfinite(ms) && std::fabs(ms) < double(kMaxFileMs) ? ms : 0.0;
}

const char kOldTitle[] = "PODLCAN&LIN Display List File";
const char kV2Title[] = "PODLCAN&LIN Display List File V2.0";

} // namespace

// ------------------------------------------------------ older display list

TraceReadReport readLinDisplayListOld(const LinTraceSource &src, RecordSink<LIN_EX_MSG> &out)
{
    const auto body = [&](TraceRowReader &rows, TraceEmitter<LIN_EX_MSG> &emitter, TraceReadReport &report) {
        bool haveHeader = false;
        int timeField = 1, channelField = 2;
        double prevMs = 0;
        forEachTraceRow(rows, src, report, 9, false, [&](const QStringList &f, bool &) {
            if (wordIs(f.at(0), "行号")) {
                // A title row; a later one replaces it. With "通道号" second, the
                // time moves to field 2 and the channel is field 1.
                haveHeader = true;
                const bool channelFirst = wordIs(f.at(1), "通道号");
                timeField = channelFirst ? 2 : 1;
                channelField = channelFirst ? 1 : 2;
                return true;
            }
            if (!haveHeader || !(isDecText(f.at(0)) || f.at(8).isEmpty()))
                return false;
            const QStringList parts = f.at(timeField).split(QLatin1Char('-'));
            if (parts.size() < 4)
                return false;
            const quint64 ms = clockMs(parts);
            LIN_EX_MSG m;
            std::memset(&m, 0, sizeof m);
            m.Reserved = 0x55; // sync byte
            const int channel = channelIndex(f.at(channelField));
            m.PID = quint8(autoBase(bracketed(f.at(5))));
            if (wordIs(f.at(3), "同步间隔")) {
                m.MsgType = 5;
                m.PID = 0xFF;
            } else {
                m.MsgType = wordIs(f.at(3), "主机读") ? 2 : 1;
            }
            m.ChannelKind = quint8(channel | m.MsgType << 4);
            m.CheckType = wordIs(f.at(4), "标准") ? 0 : 1;
            int n = 0;
            for (const QString &item : f.at(6).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                if (n == 8)
                    break;
                m.Data[n++] = quint8(autoBase(item));
            }
            m.DataLen = quint8(n);
            emitter.pushTimed(m, ms, double(ms) - prevMs);
            prevMs = double(ms);
            return !emitter.failed();
        });
    };
    return readRowTrace(src, out, "LIN display list (older layout)", kOldTitle,
                        src.keepTimeStamp, "no LIN frame rows", body, TraceQuotes::Written);
}

// --------------------------------------------------------- V2.0 display list

TraceReadReport readLinDisplayList(const LinTraceSource &src, RecordSink<LIN_EX_MSG> &out, qint64 *startTime)
{
    const auto body = [&](TraceRowReader &rows, TraceEmitter<LIN_EX_MSG> &emitter, TraceReadReport &report) {
        QString titleLine;
        if (!rows.titleLine(&titleLine)) {
            report.fail(TraceReadReport::WrongFormat, QStringLiteral("no column titles"));
            return;
        }
        QStringList titles = csvWrittenCells(titleLine);
        titles.removeAll(QString());
        int colNum = -1, colChannel = -1, colType = -1, colId = -1, colMode = -1, colData = -1, colCheck = -1,
            colTime = -1, colEvent = -1;
        for (int i = 0; i < titles.size(); ++i) {
            const QString &t = titles.at(i);
            if (wordIs(t, "序号")) colNum = i;
            else if (wordIs(t, "通道号")) colChannel = i;
            else if (wordIs(t, "数据类型")) colType = i;
            else if (t == QLatin1String("ID[PID]")) colId = i;
            else if (wordIs(t, "校验模式")) colMode = i;
            else if (titleWithSuffix(t, "数据")) colData = i;
            else if (wordIs(t, "校验(Hex)")) colCheck = i;
            else if (wordIs(t, "时间标识")) colTime = i;
            else if (wordIs(t, "事件")) colEvent = i; // it follows from the record; it tells which record
            else report.unreadColumns << t;
        }
        if (colNum < 0) {
            report.fail(TraceReadReport::WrongFormat, QStringLiteral("no row number column"));
            return;
        }
        const QString dataTitle = colData >= 0 ? titles.at(colData) : QString();
        qint64 running = 0;
        double prevTime = 0;
        double delay = 0; // a row whose time has three parts keeps the delay before
        forEachTraceRow(rows, src, report, 1, false, [&](const QStringList &f, bool &) {
            if (colNum >= f.size() || !isDecText(f.at(colNum)))
                return false;
            // A row of fewer cells than the titles, and a last row without
            // its line end (the writer ends every row with one), were cut
            // short.
            if (f.size() < titles.size()) {
                report.skipLine(rows.lineNumber(), FileLineErrors::tooFewFields(f.size(), titles.size()));
                return true;
            }
            if (!rows.lastRowEnded()) {
                report.skipLine(rows.lineNumber(), FileLineErrors::cutShort());
                return true;
            }
            LIN_EX_MSG m;
            std::memset(&m, 0, sizeof m);
            const int channel = colChannel >= 0 ? channelIndex(f.at(colChannel)) : 0;
            m.Reserved = 0x55; // sync byte
            if (colType >= 0 && !knownTypeWord(f.at(colType))) {
                // A type word of neither catalogue: the row is refused.
                report.skipLine(rows.lineNumber());
                return true;
            }
            const QString event = colEvent >= 0 ? f.at(colEvent).trimmed() : QString();
            if (colId >= 0) {
                m.PID = quint8(uhex(bracketed(f.at(colId))));
                setDisplayListType(m, colType >= 0 ? f.at(colType) : QString(), channel,
                                   colEvent >= 0 && event.isEmpty());
            }
            if (colData >= 0 && !f.at(colData).isEmpty()) {
                QString problem;
                const int n = parseDisplayListData(f.at(colData), dataTitle, m.Data, 8, &problem);
                if (n < 0) {
                    report.skipLine(rows.lineNumber(), cellProblem(dataTitle, f.at(colData), problem));
                    return true;
                }
                m.DataLen = quint8(n);
            }
            if (colCheck >= 0 && !f.at(colCheck).isEmpty())
                m.Check = quint8(uhex(f.at(colCheck)));
            const QString mode = colMode >= 0 ? f.at(colMode).trimmed() : QString();
            // A PID without its parity bits on a row that names its fault (or,
            // without an event column, shows no checksum mode): the adapter
            // reported the frame undirected, as it does a header it cannot
            // trust.
            const bool directed = m.MsgType >= 1 && m.MsgType <= 4;
            if (colId >= 0 && directed && !LinRecord::parityOk(m.PID)
                && (colEvent >= 0 ? wordIs(event, "PID错误") : mode.isEmpty()))
                m.MsgType = m.DataLen ? 9 : 7;
            if (!mode.isEmpty()) {
                m.CheckType = wordIs(mode, "增强") || mode.contains(QLatin1String("Enhanced")) ? 1
                    : wordIs(mode, "标准") || mode.contains(QLatin1String("Standard"))      ? 0
                    : wordIs(mode, "自定义")                                                 ? 2
                    : wordIs(mode, "无")                                                     ? 3
                                                                                             : 4;
            } else if (colMode >= 0 && m.DataLen > 0 && m.MsgType != 5 && LinRecord::isConsistent(m)
                       && (m.MsgType < 7 || LinRecord::parityOk(m.PID))) {
                // A frame with data shows its checksum mode unless the
                // adapter reported a checksum error.
                m.CheckType = 4;
            }
            bool timed = false;
            if (colTime >= 0) {
                QString t = f.at(colTime);
                t.replace(QLatin1Char(':'), QLatin1Char('-')).replace(QLatin1Char('.'), QLatin1Char('-'));
                const QStringList parts = t.split(QLatin1Char('-'));
                if (parts.size() == 1) {
                    // A delay given directly.
                    delay = fileMs(parts.at(0).toDouble());
                    running = qBound(-kMaxFileMs, running + fileTimeUnits(delay), kMaxFileMs);
                    timed = true;
                } else if (parts.size() == 2) {
                    // Seconds and their fraction, written "1.500" or "1:500".
                    // Taken exactly: "4.020" is 4020 ms (rounded where
                    // it has more decimals), never the 4019.999... of a
                    // double cut off.
                    QString seconds = f.at(colTime).trimmed();
                    seconds.replace(QLatin1Char(':'), QLatin1Char('.'));
                    const QByteArray text = seconds.toLatin1();
                    bool exact = false;
                    const quint64 ms = parseDecimalScaled(text.constData(), text.size(), 3, &exact);
                    running = exact && ms < quint64(kMaxFileMs) ? qint64(ms)
                                                                : fileTimeUnits(fileMs(seconds.toDouble() * 1000.0));
                    timed = true;
                } else if (parts.size() >= 4) {
                    running = qint64(clockMs(parts));
                    if (startTime && emitter.count() == 0)
                        *startTime = running;
                    timed = true;
                }
                if (timed && parts.size() != 1) {
                    delay = emitter.count() > 0 && running > prevTime ? double(running) - prevTime : 0.0;
                    prevTime = double(running);
                }
            }
            if (src.keepTimeStamp) {
                setRecordTime(m, quint64(running) & 0xFFFFFFFFull);
                emitter.push(m);
            } else {
                emitter.push(m, colTime >= 0 ? delay : 0.0);
            }
            return !emitter.failed();
        });
    };
    // Cells are written through the program's CSV writer (quoted where they
    // hold a comma, a quote or a line break); older lists never quoted.
    return readRowTrace(src, out, "LIN display list", kV2Title, src.keepTimeStamp, "no LIN frame rows", body,
                        TraceQuotes::Written);
}

// ------------------------------------------------------------ LIN list file

TraceReadReport readLinListFile(const LinTraceSource &src, RecordSink<LIN_EX_MSG> &out, QList<bool> *e2e,
                                QList<uint> *did)
{
    // Every frame keeps the delay of its own row: the emitter passes the
    // records as they are.
    const auto body = [&](TraceRowReader &rows, TraceEmitter<LIN_EX_MSG> &emitter, TraceReadReport &report) {
        QString titles;
        rows.titleLine(&titles); // the column titles, passed over
        const bool lists = e2e && did;
        const QList<ListFile::HexColumn> hexColumns = LinListFile::hexColumns();
        quint64 running = 0; // kept times: the sum of the delays before
        forEachTraceRow(rows, src, report, 1, false, [&](const QStringList &fields, bool &) {
            // (A last row without its line end was refused as cut short:
            // forEachTraceRow.)
            if (fields.size() < 6)
                return false;
            // Missing trailing fields take the send form's defaults: count 1,
            // E2E off, DID 0.
            const QStringList f = LinListFile::normalizedRow(fields);
            if (f.at(LinListFile::Select) == QLatin1String("0"))
                return false;
            // A hex field the send page would not read is refused with its
            // line, as the list reader refuses it.
            for (const ListFile::HexColumn &c : hexColumns) {
                const QString problem = ListFile::hexProblem(c, f.value(c.index));
                if (!problem.isEmpty()) {
                    report.skipLine(rows.lineNumber(), problem);
                    return true;
                }
            }
            // So is a value outside its field's range.
            const QString outside = ListFile::rangesProblem(LinListFile::fieldRanges(f), f);
            if (!outside.isEmpty()) {
                report.skipLine(rows.lineNumber(), outside);
                return true;
            }
            const int type = LinSendText::typeIndex(f.at(LinListFile::Type));
            const int check = LinSendText::checkIndex(f.at(LinListFile::Check));
            if (type < 0 || check < 0)
                return false;
            LIN_EX_MSG m;
            std::memset(&m, 0, sizeof m);
            m.MsgType = LinSendText::msgTypeOf(type);
            m.CheckType = quint8(check);
            m.PID = type == LinSendText::SyncBreak ? 0xFF : LinRecord::pidOf(quint8(uhex(f.at(LinListFile::Id))));
            const QStringList items = f.at(LinListFile::Data).split(QLatin1Char(' '));
            int n = 0;
            for (int i = 0; i < items.size() && i < 8; ++i) {
                if (!items.at(i).isEmpty())
                    m.Data[n++] = quint8(uhex(items.at(i)));
            }
            m.DataLen = quint8(n);
            const quint64 delay = f.at(LinListFile::Delay).isEmpty() ? 0 : quint64(udec(f.at(LinListFile::Delay)));
            if (src.keepTimeStamp) {
                // A trace of the list on channel 1: each frame at the sum of
                // the delays of the rows before it, its kind in ChannelKind.
                setRecordTime(m, running & 0xFFFFFFFFFFull);
                running += delay;
                m.ChannelKind = quint8(m.MsgType << 4);
            } else {
                m.Timestamp = quint32(delay);
                m.ChannelKind = quint8(udec(f.at(LinListFile::Count))); // the send count
            }
            emitter.push(m);
            if (lists) {
                e2e->append(LinSendText::e2eIndex(f.at(LinListFile::E2E)) != 0);
                did->append(uhex(f.at(LinListFile::DID)));
            }
            return !emitter.failed();
        });
    };
    // List files quote fields that hold a comma, a quote or a line break.
    return readRowTrace(src, out, "LIN list file", "QUELLAN LIN List File V1.0", true, "no LIN list rows", body,
                        TraceQuotes::Fields);
}
