/*
 * Records curve rows into one CSV file per frame name and reads such a file back into a time and a
 * value vector per signal. The recorder keeps its open files in a hash; each row looks up its file
 * there, and the file is created on the first row or when the signal names change. The header
 * words are written at that moment, so they must be set before the first row arrives. The reader
 * takes the three header lines in order, then sorts the fields of each data row into the signals'
 * vectors.
 */
#include "curvecsv.h"
#include "logfile.h"

#include "csvtext.h"
#include "tracelinereader.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QLocale>

#include <cmath>

namespace {

// Shared by the writer and the reader, so a start time written here parses back.
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz");

// Different frame names can end up equal here, as "A/B" and "A:B" both become "A_B";
// uniqueFileName() tells them apart.
QString cleanName(const QString &frameName)
{
    QString name = frameName.trimmed();
    if (name.isEmpty())
        return QStringLiteral("frame");
    static const QString bad = QStringLiteral("\\/:*?\"<>|");
    for (QChar &c : name) {
        if (bad.contains(c))
            c = QLatin1Char('_');
    }
    name = name.trimmed();
    return name.isEmpty() ? QStringLiteral("frame") : name;
}

} // namespace

CurveCsvRecorder::CurveCsvRecorder() = default;

CurveCsvRecorder::~CurveCsvRecorder()
{
    closeSaveFiles();
}

QString CurveCsvRecorder::uniqueFileName(const QString &frameName, QStringList &used)
{
    const QString base = cleanName(frameName);
    QString name = base;
    // The comparison is case-sensitive. Where the file system is not, "a" after "A" passes here
    // and openFor() moves on when it finds the file there.
    for (int n = 2; used.contains(name); ++n)
        name = QStringLiteral("%1_%2").arg(base).arg(n);
    used << name;
    return name;
}

void CurveCsvRecorder::start(const QString &folder)
{
    m_folder = folder;
    closeSaveFiles();
    m_recording = true;
}

void CurveCsvRecorder::stop()
{
    closeSaveFiles();
    m_recording = false;
}

// The hash owns its OpenFile objects through raw pointers, so they are deleted here before the
// entries go. Clearing the other two lists restarts the name numbering and lets a failing frame be
// logged again; the failure count stays.
void CurveCsvRecorder::closeSaveFiles()
{
    for (OpenFile *f : qAsConst(m_files)) {
        f->file->close();
        delete f;
    }
    m_files.clear();
    m_usedNames.clear();
    m_failedFrames.clear();
}

void CurveCsvRecorder::flush()
{
    for (OpenFile *f : qAsConst(m_files))
        f->file->flush();
}

CurveCsvRecorder::OpenFile *CurveCsvRecorder::openFor(const QString &frameName, double rowTimeMs,
                                                      const QStringList &signalNames)
{
    // A frame without a file yields a null pointer. The name lists are compared in order, so the
    // same signals in another order also start a new file.
    OpenFile *f = m_files.value(frameName);
    if (f && f->columns == signalNames)
        return f;
    if (f) {
        // The frame's columns changed: its file keeps the header it has, and
        // the rows go on in a new file with the new header.
        f->file->close();
        delete f;
        // The entry must go before the new file is tried: if that fails, the function returns
        // early and the hash would keep a deleted pointer. The old base name stays in use, so the
        // next file gets a suffix.
        m_files.remove(frameName);
    }
    // A name whose file exists (an earlier recording's) is skipped: a file is
    // created only where none is, never truncated.
    QString baseName;
    std::unique_ptr<QFile> file;
    // Each attempt adds its name to the used ones, which is what moves the suffix on: with A.csv
    // and A_2.csv on disk, the third attempt makes A_3.csv. The limit keeps the search finite.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        baseName = uniqueFileName(frameName, m_usedNames);
        file = std::make_unique<QFile>(m_folder + QLatin1Char('/') + baseName + QStringLiteral(".csv"));
        if (file->open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Text) || !file->exists())
            break; // made, or failed for another reason than an existing file
    }
    if (!file->isOpen()) {
        // The name is not used after all; the next row tries again.
        m_usedNames.removeAll(baseName);
        // Counts each row lost this way, while the log gets one entry per frame.
        ++m_openFailures;
        if (!m_failedFrames.contains(frameName)) {
            m_failedFrames << frameName;
            qCWarning(logData) << "curve data file cannot be created:" << file->fileName() << file->errorString();
        }
        return nullptr;
    }
    f = new OpenFile;
    f->file = std::move(file);
    f->baseName = baseName;
    // The first row's time is the file's zero point, so a file begun after a column change counts
    // from 0 again.
    f->startMs = rowTimeMs;
    f->columns = signalNames;
    // The texts through the program's CSV writer: a name with a comma stays
    // one cell.
    QByteArray head("\xEF\xBB\xBF");
    head += csvLine({m_texts.frameTitle, frameName}).toUtf8() + '\n';
    head += csvLine({m_texts.startTitle, QDateTime::currentDateTime().toString(kTimeFormat)}).toUtf8() + '\n';
    head += csvLine(QStringList{m_texts.timeTitle} + signalNames).toUtf8() + '\n';
    f->file->write(head);
    m_files.insert(frameName, f);
    return f;
}

// Both arrays must hold at least as many entries as there are signal names.
void CurveCsvRecorder::writeRow(const QString &frameName, double rowTimeMs, const QStringList &signalNames,
                                const double *values, const bool *valid)
{
    if (!m_recording || m_folder.isEmpty() || frameName.isEmpty())
        return;
    OpenFile *f = openFor(frameName, rowTimeMs, signalNames);
    if (!f)
        return;
    QByteArray line;
    line.reserve(16 + 14 * signalNames.size());
    // With a first row at 5000 ms, a row at 6250 ms gets 1.250000. A row stamped earlier than the
    // first is held at 0.
    const double rel = qMax(0.0, (rowTimeMs - f->startMs) / 1000.0);
    line += QByteArray::number(rel, 'f', 6);
    for (int i = 0; i < signalNames.size(); ++i) {
        // The comma is written for an invalid value too, so the later columns keep their places.
        line += ',';
        if (valid[i])
            line += QByteArray::number(values[i], 'g', 12);
    }
    line += '\n';
    f->file->write(line);
}

// ------------------------------------------------------------------ reading

namespace {

bool oneOf(const QString &text, const QString &first, const QStringList &others)
{
    return text == first || others.contains(text);
}

} // namespace

CurveCsvData readCurveCsv(QIODevice &device, const CurveCsvTexts &texts, const QString &fallbackName)
{
    CurveCsvData data;
    // A sequential device cannot tell its full size in advance, so the limit applies to
    // random-access ones.
    if (!device.isSequential() && device.size() > CurveCsvData::MaxFileBytes) {
        data.error = CurveCsvData::TooLarge;
        return data;
    }
    // The lines as every text reader splits them (LF, CR LF or CR end
    // one); a line longer than MaxLineChars bytes is cut there.
    TraceLineReader lines(device, CurveCsvData::MaxLineChars);
    // Cleared when a read finds no further line, not when the last line has been taken. An empty
    // string from readLine() can therefore be an empty line or the end.
    bool more = true;
    const auto readLine = [&lines, &more]() {
        const char *p;
        int n;
        if (!lines.next(p, n)) {
            more = false;
            return QString();
        }
        return QString::fromUtf8(p, n);
    };
    const auto atEnd = [&more]() { return !more; };

    // Line 1: "<frame title>,<frame name>".
    QString line = readLine();
    line.remove(QChar(0xFEFF));
    const QStringList first = csvFields(line);
    if (first.size() < 2 || !oneOf(first.at(0).trimmed(), texts.frameTitle, texts.frameTitles)) {
        data.error = CurveCsvData::BadFormat;
        return data;
    }
    // A name written unquoted by older versions may hold commas of its own.
    data.frameName = (line.startsWith(first.at(0) + QLatin1Char(',')) && !line.contains(QLatin1Char('"'))
                          ? line.mid(first.at(0).size() + 1)
                          : first.at(1))
                         .trimmed();
    if (data.frameName.isEmpty())
        data.frameName = fallbackName;

    // Line 2: "<start title>,<time>".
    if (!atEnd()) {
        // The line is consumed whether or not it matches; without a match the start time stays
        // invalid and reading goes on.
        const QStringList fields = csvFields(readLine());
        if (fields.size() >= 2 && oneOf(fields.at(0).trimmed(), texts.startTitle, texts.startTitles))
            data.startTime = QDateTime::fromString(fields.at(1).trimmed(), kTimeFormat);
    }

    // Line 3: "<time title>,<signal>,...".
    if (!atEnd()) {
        line = readLine();
        line.remove(QChar(0xFEFF));
        // The first field, the time title, is dropped without being compared with the expected
        // words.
        QStringList titles = csvFields(line).mid(1);
        for (QString &t : titles)
            t = t.trimmed();
        while (!titles.isEmpty() && titles.last().isEmpty())
            titles.removeLast();
        if (titles.size() > CurveCsvData::MaxSignals) {
            data.error = CurveCsvData::TooManyColumns;
            data.signalNames.clear();
            data.columnCount = titles.size();
            return data;
        }
        for (int i = 0; i < titles.size(); ++i) {
            const QString &title = titles.at(i);
            if (title.isEmpty()) {
                // An untitled column keeps its place: the columns after it
                // keep their own data.
                data.signalNames << (texts.untitledTitle.isEmpty() ? QStringLiteral("#%1")
                                                                   : texts.untitledTitle)
                                        .arg(i + 1);
                continue;
            }
            data.signalNames << (texts.valueTitles.contains(title) ? data.frameName : title);
        }
    }
    // With no titled column, one signal named after the frame still takes the second field of each
    // row.
    if (data.signalNames.isEmpty())
        data.signalNames << data.frameName;
    const int n = data.signalNames.size();
    data.times.resize(n);
    data.values.resize(n);

    // The C locale expects a decimal point, as the writer produces in every interface language.
    const QLocale c = QLocale::c();
    while (more) {
        const char *p;
        int bytes;
        if (!lines.next(p, bytes)) {
            more = false;
            break;
        }
        // A row that is no text, or the last one cut short, is refused and
        // named, never read in part.
        QString reason;
        const QByteArray raw(p, bytes);
        const QList<FileLineError> faults = FileLineErrors::textFaults(raw, false);
        if (!faults.isEmpty())
            reason = faults.first().message;
        else if (!lines.lastLineEnded() && !raw.trimmed().isEmpty())
            reason = FileLineErrors::cutShort();
        if (!reason.isEmpty()) {
            data.refused.append({int(lines.lineNumber()), reason});
            continue;
        }
        line = QString::fromUtf8(raw);
        if (line.isEmpty())
            continue;
        // A plain split is enough because data rows hold just numbers and empty fields. The pieces
        // refer into `line`, which must not change while they are in use.
        const QVector<QStringRef> fields = line.splitRef(QLatin1Char(','));
        bool ok = false;
        const double t = c.toDouble(fields.at(0).trimmed(), &ok);
        // A row without a finite time is skipped and not listed among the refused ones.
        if (!ok || !std::isfinite(t))
            continue;
        // The extra fields are ignored. With two signals, "0.5,1,2,3" has four fields where three
        // are expected and is counted once.
        if (fields.size() > n + 1)
            ++data.extraColumnRows;
        // A row that is too short still gives points for the columns it has.
        for (int j = 0; j < n && j + 1 < fields.size(); ++j) {
            const double v = c.toDouble(fields.at(j + 1).trimmed(), &ok);
            // An empty field fails the conversion and adds no point: "1.25,,7" adds (1.25, 7) to
            // the second signal alone. Signals may thus differ in length, but times[j] and
            // values[j] stay in step.
            if (!ok || !std::isfinite(v))
                continue;
            data.times[j].append(t);
            data.values[j].append(v);
            ++data.pointCount;
        }
    }
    // The names, the start time and the refused rows stay filled in beside this error.
    if (data.pointCount == 0)
        data.error = CurveCsvData::NoData;
    return data;
}
