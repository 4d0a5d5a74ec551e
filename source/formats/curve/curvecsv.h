#ifndef CURVECSV_H
#define CURVECSV_H

#include "filewords.h"

// Curve data CSV files: what a curve window records while data arrives, one
// file per message, LDF frame or SENT channel ("frame name"), and reads
// back as curves. Free of widgets.
//
// File layout (UTF-8 with byte-order mark, lines ending in "\n"):
//   <frame title>,<frame name>
//   <start title>,<local creation time "yyyy-MM-dd hh:mm:ss.zzz">
//   <time title>,<signal 1>,<signal 2>,...
//   <relative time 'f' 6>,<value 'g' 12 or empty>,...
// The titles are the translated header words (CurveCsvTexts); the reader
// accepts the texts of every interface language. Cells go through the
// program's CSV writer and reader (csvtext.h): a name with a comma is quoted
// and reads back whole.
//
// Recording (CurveCsvRecorder). start() and stop() close every file and
// forget their names, so a new recording never appends to an earlier one.
// A frame's file is created at its first row; its name is the cleaned frame
// name, made unique within the recording ("A_B", "A_B_2"), and a name whose
// file exists already (an earlier recording's) is skipped: no file is ever
// truncated. A file keeps the column set of its header: a
// row whose signal names differ (a curve added to the message later) closes
// that file and starts a new one with a new header, so no file holds rows
// its header does not describe. A file that cannot be created loses its rows
// until one succeeds in creating it; failures are counted (openFailures())
// and logged once per frame. Rows are buffered and written out by flush()
// (the curve window flushes after each batch) and when a file closes.
//
// Reading (readCurveCsv) goes line by line, never holds more than one line
// of text, and returns a clear error instead of partial state on a file it
// cannot use.

#include <QDateTime>
#include <QHash>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

class QFile;

// Header words as the interface language gives them.
struct CurveCsvTexts
{
    QString frameTitle;  // tr("消息帧名称")
    QString startTitle;  // tr("起始时间")
    QString timeTitle;   // tr("相对时间(s)")
    // Accepted on reading besides the above (other languages' words).
    QStringList frameTitles;    // first title of line 1 (also "信号名称" files)
    QStringList startTitles;
    QStringList valueTitles;    // tr("信号值"): stands for the frame name
    // The name of a column whose title is empty, with %1 for its number
    // (counting from 1); empty: "#%1".
    QString untitledTitle;
};

class CurveCsvRecorder
{
public:
    CurveCsvRecorder();
    ~CurveCsvRecorder();
    CurveCsvRecorder(const CurveCsvRecorder &) = delete;
    CurveCsvRecorder &operator=(const CurveCsvRecorder &) = delete;

    void setTexts(const CurveCsvTexts &texts) { m_texts = texts; }

    // Recording on into `folder` (files closed and forgotten first).
    void start(const QString &folder);
    // Recording off; every file closed and forgotten (closeSaveFiles).
    void stop();
    bool isRecording() const { return m_recording; }
    QString folder() const { return m_folder; }

    // One row of frame `frameName` at rowTimeMs (milliseconds since the
    // epoch): values[i] for signalNames[i] when valid[i], else an empty
    // field. Does nothing unless recording, with a folder and a frame name.
    void writeRow(const QString &frameName, double rowTimeMs, const QStringList &signalNames, const double *values,
                  const bool *valid);
    // Writes the buffered rows of every open file.
    void flush();

    // The base names used in this recording, in order (tests).
    const QStringList &usedNames() const { return m_usedNames; }
    int openFailures() const { return m_openFailures; }

    // A base name for a new file of `frameName`: trimmed, "\ / : * ? " < > |"
    // replaced by "_", "frame" when nothing is left, then "_2", "_3", ...
    // until it is not in `used`; the result is appended to `used`.
    static QString uniqueFileName(const QString &frameName, QStringList &used);

private:
    struct OpenFile
    {
        std::unique_ptr<QFile> file;
        QString baseName;
        double startMs = 0.0;
        QStringList columns;
    };
    void closeSaveFiles();
    OpenFile *openFor(const QString &frameName, double rowTimeMs, const QStringList &signalNames);

    CurveCsvTexts m_texts;
    bool m_recording = false;
    QString m_folder;
    QHash<QString, OpenFile *> m_files;
    QStringList m_usedNames;
    QStringList m_failedFrames;
    int m_openFailures = 0;
};

// What a curve data file holds.
struct CurveCsvData
{
    enum Error { Ok, CannotOpen, BadFormat, NoData, TooManyColumns, TooLarge };
    // What a curve window takes from one file.
    static constexpr int MaxSignals = 256;
    static constexpr qint64 MaxFileBytes = qint64(256) * 1024 * 1024;
    static constexpr int MaxLineChars = 1 << 20;
    Error error = Ok;
    QString frameName;
    QDateTime startTime;         // invalid when line 2 gives none
    QStringList signalNames;
    // Per signal: the relative times (seconds) and the values of its points.
    QVector<QVector<double>> times;
    QVector<QVector<double>> values;
    int pointCount = 0;
    int extraColumnRows = 0;     // rows with more fields than the header has columns
    // Data rows not read, with their lines and reasons: a zero byte, bytes
    // that are no UTF-8, a last row cut short (the writer ends every line).
    QList<FileLineError> refused;
    int columnCount = 0;         // TooManyColumns: the columns the header has
};

// Reads a curve data file from `device` (opened for reading). The file's
// base name stands in for an empty frame name (`fallbackName`). A column
// with an empty title keeps its place (named by texts.untitledTitle), so
// the columns after it keep their data; empty titles at the end of the
// line are no columns. More than MaxSignals columns (TooManyColumns) or a
// device larger than MaxFileBytes (TooLarge) are refused before any data is
// read; lines end at LF, CR LF or CR, and a line longer than MaxLineChars
// bytes is cut there (the rest of it passed over).
CurveCsvData readCurveCsv(QIODevice &device, const CurveCsvTexts &texts, const QString &fallbackName);

#endif // CURVECSV_H
