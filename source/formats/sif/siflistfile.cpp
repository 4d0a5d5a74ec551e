/*
 * Defines the SIF send list format and converts its rows into adapter records. Reading goes from
 * readContent() through fromContent(), which normalises each record; files, range checks and
 * titles all rest on the one Format object. For sending, rowProblem() checks a row, rowRecord()
 * builds its record and playTimeMs() estimates the duration.
 */
#include "siflistfile.h"

#include "sifrecord.h"

#include <QCoreApplication>

namespace SifListFile {

const ListFile::Format &format()
{
    using namespace ListFile;
    // Built once on first use; C++ makes this initialisation safe between threads.
    static const Format f = [] {
        Format f;
        f.magic = "QUELLAN SIF List File V1.0";
        // One title per field, each the page's title of the column it holds;
        // the fifth field (the row's button) holds nothing.
        f.context = "FormSendSifMsg";
        // The columns must keep the order of the Field enum, which indexes the rows.
        f.columns = {text(QT_TRANSLATE_NOOP("FormSendSifMsg", "选择")),
                     hexBytes(QT_TRANSLATE_NOOP("FormSendSifMsg", "数据(Hex)"), SifRecord::kMaxData),
                     decimal(QT_TRANSLATE_NOOP("FormSendSifMsg", "帧周期(ms)"), 0, kMaxUInt32, true),
                     decimal(QT_TRANSLATE_NOOP("FormSendSifMsg", "发送次数"), 0, 255, true),
                     text(QT_TRANSLATE_NOOP("SifListFile", "未用")).in("SifListFile"),
                     text(QT_TRANSLATE_NOOP("FormSendSifMsg", "备注"))};
        return f;
    }();
    return f;
}

QString magic()
{
    return format().magicLine();
}

QStringList titles()
{
    return format().titles();
}

// Missing fields up to six are added empty and extra ones dropped. A count of "300" becomes 255,
// while "-4" or unreadable text becomes 0.
QStringList normalizedRow(const QStringList &fields)
{
    if (fields.size() < 4)
        return {};
    QStringList row = fields.mid(0, FieldCount);
    while (row.size() < FieldCount)
        row << QString();
    bool ok = false;
    const qlonglong n = row.at(Count).trimmed().toLongLong(&ok);
    row[Count] = QString::number(!ok || n < 0 ? 0 : qMin<qlonglong>(n, 255));
    row[Button].clear();
    return row;
}

List fromContent(const ListFile::Content &content)
{
    List list;
    list.status = content.status;
    list.tooLarge = content.tooLarge;
    for (const QStringList &record : content.records) {
        const QStringList row = normalizedRow(record);
        if (row.isEmpty())
            continue;
        // Tested only when another usable row turns up, so a list of exactly kMaxRows rows is not
        // marked as cut.
        if (list.rows.size() >= kMaxRows) {
            list.cut = true;
            break;
        }
        list.rows << row;
    }
    return list;
}

QList<ListFile::HexColumn> hexColumns()
{
    return format().hexColumns();
}

QList<ListFile::FieldRange> fieldRanges(const QStringList &row)
{
    return format().fieldRanges(row);
}

QString rowProblem(const QStringList &row)
{
    return ListFile::rangesProblem(fieldRanges(row), row);
}

ListFile::Content checked(ListFile::Content content)
{
    format().check(&content);
    return content;
}

ListFile::Content readContent(const QString &path)
{
    return format().read(path);
}

List read(const QString &path)
{
    return fromContent(readContent(path));
}

bool write(const QString &path, const QList<QStringList> &rows, bool byteOrderMark, QString *error)
{
    return format().writeRecords(path, rows, byteOrderMark, error);
}

// value() gives an empty string for a missing field, so a short row is accepted. When the data
// doesn't parse, *out is left untouched.
bool rowRecord(const QStringList &row, SIF_MSG *out, QString *bad)
{
    QVector<quint8> bytes;
    if (!SifRecord::parseHexBytes(row.value(Data), SifRecord::kMaxData, &bytes, bad))
        return false;
    bool ok = false;
    const qulonglong period = row.value(Period).trimmed().toULongLong(&ok);
    const int count = row.value(Count).trimmed().toInt();
    *out = SifRecord::sendRecord(bytes, ok ? quint32(qMin<qulonglong>(period, 0xFFFFFFFFu)) : 0,
                                 quint8(qBound(0, count, 255)));
    return true;
}

// The sum is kept in 64 bits and cut to whole ms at the end. With a sync of 900 + 100 us, two data
// bytes and a bit of 60 + 40 us, 1000 + 2 * 100 * 8 = 2600 us gives 2 ms.
quint32 frameTimeMs(const SIF_MSG &msg, const SIF_CONFIG &c)
{
    const quint64 us = quint64(c.SyncLowTimeUs) + c.SyncHighTimeUs
                       + quint64(SifRecord::dataLength(msg)) * (quint64(c.Data0HighTimeUs) + c.Data0LowTimeUs) * 8;
    return quint32(us / 1000);
}

// A record with a frame time of 2 ms, a period of 10 ms and a count of 3 adds 30 ms per pass, so
// 60 ms for repeat 2; a count of 0 adds nothing.
quint32 playTimeMs(const QVector<SIF_MSG> &records, const SIF_CONFIG &config, int repeat)
{
    if (repeat <= 0)
        return 0;
    quint32 pass = 0;
    for (const SIF_MSG &m : records)
        pass += qMax(frameTimeMs(m, config), m.TimeStamp) * m.TimeStampHigh;
    return pass * quint32(repeat);
}

} // namespace SifListFile
