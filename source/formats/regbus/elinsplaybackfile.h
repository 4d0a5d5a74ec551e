#ifndef ELINSPLAYBACKFILE_H
#define ELINSPLAYBACKFILE_H

// ELINS playback caches and their sources, free of widgets. A playback
// cache is a headerless array of 88-byte ELINS_MSG records whose TimeStamp
// holds the delay in µs before that record (TimeStampHigh 0, MsgSendTimes 1,
// BreakLen 13 when it was 0). It is made from
//   - a ".elinsdat" trace of the ELINS view (a 256-byte header naming
//     "<model>_ELINS_DATA", then the received records); a file without that
//     header is refused, whatever its name,
//   - a ".elinsplayback" cache (copied as it is, whole records only),
//   - a CSV or TXT export of the view, or a text written by hand: UTF-8,
//     byte-order marks dropped, "#" lines and empty lines skipped, a header
//     line naming the columns ("序号" or "命令" in a cell, or the view's
//     export titles in the other catalogue's words: "Line Num", "Command",
//     ...) or headerless rows "delay,CmdCode,DevID,RegAddr,len,data…";
//     a line's cells are read as the view's exports write them (a cell with
//     a comma or a quote in quotes, csvWrittenCells; a quoted cell running
//     over a line break is not joined),
//     A headerless line whose first five cells are not all numbers is no
//     row, and so is a line after a header whose running number ("序号") is
//     no number (without that column: whose device ID or address is no
//     hexadecimal number), and a line with a zero byte: it is skipped and
//     counted with its line (Counts::refusedLines), so that a file of
//     anything else gives no frames. Times are running times (seconds or
//     "hh:mm.ss.zzz") or, when the seconds ever decrease, intervals.
// Text is read twice as a stream (the time mode, then the records), line by
// line with lines limited to kMaxLineBytes (longer lines are skipped), so a
// source of any size costs a bounded amount of memory.
//
// Plain functions, any thread; `cancel` (when given) ends a conversion early.

#include "elinsmsg.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>

class QIODevice;

// The description of one playback file (the playback window keeps one per
// row, the settings dialog and the row thread take copies).
struct ELINS_PLAYBACK_INFO
{
    QList<quint8> AllDevIDList;       // every device ID, in order of first appearance
    QList<quint8> AllWriteDevIDList;  // device IDs of write frames
    QList<quint8> AllReadDevIDList;   // device IDs of read frames (S_READ)
    QList<quint8> SendWriteDevIDList; // write frames of these IDs are played
    QList<quint8> SendReadDevIDList;  // read frames of these IDs are played
    QString DataFileName;             // the playback cache
    int DataFrameSize = 0;            // records in the cache
    int StartIndex = 0;
    int SendSteps = -1;               // -1: continuously; n > 0: pause after n frames
    int ThreadMark = 0;               // the row
    double SendSpeed = 1.0;           // every delay is divided by it
};

namespace ElinsPlaybackFile {

constexpr int kRecordSize = int(sizeof(ELINS_MSG));
constexpr int kDatHeaderSize = 256;
constexpr int kMaxLineBytes = 64 * 1024;
constexpr quint32 kMaxDelay = 0xFFFFFFFFu;

struct Counts
{
    static constexpr int kLinesKept = 10;
    qint64 writes = 0;
    qint64 reads = 0;
    qint64 skippedLines = 0; // overlong lines (among refusedLines)
    // Lines that are no row: of a headerless text fewer than five cells, or
    // cells 0 to 4 not all numbers; of a text with a header a running
    // number that is no number (or, without that column, a device ID or
    // address that is no number); lines too long or with a zero byte. The
    // first kLinesKept line numbers (1-based) are kept for the report, with
    // why each was refused (running language).
    qint64 refusedLines = 0;
    QList<qint64> refusedLineNumbers;
    QStringList refusedReasons;
    qint64 records() const { return writes + reads; }
    void refuse(qint64 line, const QString &reason)
    {
        ++refusedLines;
        if (refusedLineNumbers.size() < kLinesKept) {
            refusedLineNumbers << line;
            refusedReasons << reason;
        }
    }
};

inline bool isRead(const ELINS_MSG &m) { return (m.CmdCode & 3) == 3; }

// "hh:mm.ss.zzz" (time of day, µs since midnight) or seconds; false (and
// the outputs untouched) for anything else.
bool parsePlaybackTime(const QString &text, bool *isTimeOfDay, double *timeUs);

// A ".elinsdat" trace into playback records. False when the header is not
// an ELINS one or no record was written.
bool convertElinsDat(QIODevice &source, QIODevice &cache, Counts *counts = nullptr,
                     const std::atomic_bool *cancel = nullptr);
// A text (CSV/TXT) into playback records; `source` must be seekable. False
// when no record was written (no usable row, or a header without the device
// ID, register address or data column).
bool convertText(QIODevice &source, QIODevice &cache, Counts *counts = nullptr,
                 const std::atomic_bool *cancel = nullptr);
// Whole records of a playback cache copied.
bool copyPlayback(QIODevice &source, QIODevice &cache, Counts *counts = nullptr,
                  const std::atomic_bool *cancel = nullptr);
// Chooses the producer by the source's extension (case ignored).
bool convertFile(const QString &sourceName, QIODevice &source, QIODevice &cache, Counts *counts = nullptr,
                 const std::atomic_bool *cancel = nullptr);

// Scans a cache into a description (ID lists, record count; the send lists
// equal the found ones). False when it holds no whole record.
bool scan(QIODevice &cache, ELINS_PLAYBACK_INFO *info);
bool scanFile(const QString &cacheName, ELINS_PLAYBACK_INFO *info);

} // namespace ElinsPlaybackFile

Q_DECLARE_METATYPE(ELINS_PLAYBACK_INFO)

#endif // ELINSPLAYBACKFILE_H
