#include "cantracewriters.h"

#include "canasc.h"
#include "canblf.h"
#include "canrecords.h"
#include "rawrecordfile.h"

#include <QDebug>
#include <QFile>
#include <QLocale>

#include <cstring>

const char kCanDisplayListTitle[] = "PODLCANFD&LIN Display List File";

// ---------------------------------------------------------------------- ASC

CanAscWriter::CanAscWriter(std::shared_ptr<const TraceRowFormat> format) : m_format(std::move(format)) {}

QString CanAscWriter::startText(const QDateTime &local)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(local, QStringLiteral("ddd MMM d hh:mm:ss.zzz ap yyyy"));
}

void CanAscWriter::head(const char *firstRecord)
{
    m_headDone = true;
    if (appending())
        return;
    QDateTime start = m_start;
    if (!start.isValid())
        start = firstRecord ? QDateTime::fromMSecsSinceEpoch(m_format->traceAbsoluteMs(firstRecord))
                            : QDateTime::currentDateTime();
    const QString text = startText(start.toLocalTime());
    put("\xEF\xBB\xBF", 3);
    put(QStringLiteral("date %1\r\nbase hex timestamps absolute\r\nBegin TriggerBlock %1\r\n").arg(text).toUtf8());
}

bool CanAscWriter::append(const char *records, int count)
{
    if (count <= 0)
        return true;
    if (!m_headDone)
        head(records);
    const bool fd = m_format->traceRecordSize() == int(sizeof(CANFD_MSG));
    AscFields fields;
    char line[AscFields::BufSize + 2];
    for (int i = 0; i < count; ++i) {
        if (fd) {
            CANFD_MSG m;
            std::memcpy(&m, records + qint64(i) * int(sizeof m), sizeof m);
            ascFields(m, fields);
        } else {
            CAN_MSG m;
            std::memcpy(&m, records + qint64(i) * int(sizeof m), sizeof m);
            ascFields(m, fields);
        }
        int n = ascJoin(fields, line);
        line[n++] = '\r';
        line[n++] = '\n';
        put(line, n);
        if (m_out.size() >= (1 << 20) && !drain())
            return false;
    }
    m_records += count;
    return drain();
}

void CanAscWriter::writeTail()
{
    if (!m_headDone)
        head(nullptr);
    put(QByteArray("End TriggerBlock\r\n"));
}

// ---------------------------------------------------------------------- BLF

CanBlfWriter::CanBlfWriter(std::shared_ptr<const TraceRowFormat> format) : m_format(std::move(format)) {}

CanBlfWriter::~CanBlfWriter()
{
    if (m_handle != BL_INVALID_HANDLE)
        close();
}

bool CanBlfWriter::open(const QString &path, bool)
{
    m_handle = BLCreateFile(QFile::encodeName(path).constData(), BL_GENERIC_WRITE);
    if (m_handle == BL_INVALID_HANDLE) {
        setError(QStringLiteral("BLCreateFile failed"));
        qDebug() << "Open file error" << path;
        return false;
    }
    m_file.setFileName(path);
    return true;
}

bool CanBlfWriter::append(const char *records, int count)
{
    if (m_handle == BL_INVALID_HANDLE)
        return false;
    if (count <= 0)
        return true;
    if (!m_started) {
        m_started = true;
        m_base = m_format->traceTime(records);
        QDateTime start = m_start;
        if (!start.isValid())
            start = QDateTime::fromMSecsSinceEpoch(m_format->traceAbsoluteMs(records));
        const BLSystemTime st = blfSystemTime(start.toLocalTime());
        if (!BLSetApplication(m_handle, 6, 1, 0, 1) || !BLSetMeasurementStartTime(m_handle, &st)
            || !BLSetWriteOptions(m_handle, 6, 0)) {
            setError(QStringLiteral("the BLF file cannot be prepared"));
            BLCloseHandle(m_handle);
            m_handle = BL_INVALID_HANDLE;
            return false;
        }
    }
    const int size = m_format->traceRecordSize();
    const bool fd = size == int(sizeof(CANFD_MSG));
    CanBlfObject obj;
    for (int i = 0; i < count; ++i) {
        const char *rec = records + qint64(i) * size;
        const quint64 t = m_format->traceTime(rec);
        const quint64 ns = t > m_base ? (t - m_base) * 1000u : 0;
        const BLObjectHeaderBase *o;
        if (fd) {
            CANFD_MSG m;
            std::memcpy(&m, rec, sizeof m);
            o = canBlfObject(m, ns, obj);
        } else {
            CAN_MSG m;
            std::memcpy(&m, rec, sizeof m);
            o = canBlfObject(m, ns, obj);
        }
        if (!BLWriteObject(m_handle, o)) {
            setError(QStringLiteral("writing the BLF file failed"));
            return false;
        }
    }
    m_records += count;
    return true;
}

bool CanBlfWriter::flush()
{
    if (m_handle == BL_INVALID_HANDLE)
        return false;
    if (!BLFlushFileBuffers(m_handle, 2))
        setError(QStringLiteral("writing the BLF file failed"));
    return errorString().isEmpty();
}

bool CanBlfWriter::close()
{
    if (m_handle == BL_INVALID_HANDLE)
        return false;
    if (!BLCloseHandle(m_handle))
        setError(QStringLiteral("writing the BLF file failed"));
    m_handle = BL_INVALID_HANDLE;
    return errorString().isEmpty();
}

// ------------------------------------------------------------------ factory

std::unique_ptr<TraceWriter> createCanTraceWriter(TraceFormat format, std::shared_ptr<const TraceRowFormat> rows,
                                                  const QString &model)
{
    const QString title = QString::fromLatin1(kCanDisplayListTitle);
    switch (format) {
    case TraceFormat::Txt: return std::make_unique<DisplayListWriter>(rows, title, true);
    case TraceFormat::Csv: return std::make_unique<DisplayListWriter>(rows, title, false);
    case TraceFormat::Html: return std::make_unique<HtmlTraceWriter>(rows);
    case TraceFormat::Asc: return std::make_unique<CanAscWriter>(rows);
    case TraceFormat::Blf: return std::make_unique<CanBlfWriter>(rows);
    case TraceFormat::Raw: {
        const bool fd = rows->traceRecordSize() == int(sizeof(CANFD_MSG));
        return std::make_unique<RawRecordWriter>(RawRecordFile::header(canRawTag(model, fd), "_CAN_DATA"),
                                                 rows->traceRecordSize());
    }
    case TraceFormat::None: break;
    }
    return nullptr;
}
