#include "sentlistfile.h"

#include "sentsendrecord.h"

#include <QCoreApplication>

#include <cmath>

namespace SentListFile {

namespace {

QString selectField(const QString &f)
{
    return f.trimmed().isEmpty() || f.trimmed() == QLatin1String("0") ? QStringLiteral("0") : QStringLiteral("1");
}

qlonglong integer(const QString &f, qlonglong lo, qlonglong hi)
{
    bool ok = false;
    const qlonglong v = f.trimmed().toLongLong(&ok);
    if (!ok)
        return lo > 0 ? lo : 0;
    return qBound(lo, v, hi);
}

} // namespace

QString magic(Kind kind)
{
    return kind == Kind::Fast ? QStringLiteral("QUELLAN Sent FastCh List File V1.0")
                              : QStringLiteral("QUELLAN Sent SlowCh List File V1.0");
}

QStringList titles(Kind kind)
{
    if (kind == Kind::Fast)
        return {QCoreApplication::translate("FormSendSentMsg", "选择"),
                QCoreApplication::translate("FormSendSentMsg", "触发总时间"),
                QCoreApplication::translate("FormSendSentMsg", "触发低时间"),
                QCoreApplication::translate("FormSendSentMsg", "状态"),
                QCoreApplication::translate("FormSendSentMsg", "半字节数据"),
                QCoreApplication::translate("FormSendSentMsg", "发送次数"),
                QCoreApplication::translate("FormSendSentMsg", "备注")};
    return {QCoreApplication::translate("FormSendSentMsg", "选择"),
            QCoreApplication::translate("FormSendSentMsg", "帧类型"),
            QCoreApplication::translate("FormSendSentMsg", "ID"),
            QCoreApplication::translate("FormSendSentMsg", "数据"),
            QCoreApplication::translate("FormSendSentMsg", "发送次数"),
            QCoreApplication::translate("FormSendSentMsg", "备注")};
}

QString number(double v)
{
    return QString::number(v, 'g', 6);
}

QStringList fastRow(QStringList fields)
{
    if (fields.size() <= 6)
        fields.insert(qMin(3, fields.size()), QStringLiteral("0000"));
    if (fields.size() < FastFieldCount)
        return {};
    QStringList row = fields.mid(0, FastFieldCount);
    row[FSelect] = selectField(row.at(FSelect));
    for (int f : {int(FTotal), int(FLow)}) {
        bool ok = false;
        double v = row.at(f).trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v) || v < 0)
            v = 0;
        row[f] = number(std::min(v, 120.0));
    }
    row[FSends] = QString::number(integer(row.at(FSends), 0, 255));
    return row;
}

QStringList slowRow(const QStringList &fields)
{
    if (fields.size() < SlowFieldCount)
        return {};
    QStringList row = fields.mid(0, SlowFieldCount);
    row[SSelect] = selectField(row.at(SSelect));
    const qlonglong type = integer(row.at(SType), -1, 99);
    const int index = type >= 2 && type <= 4 ? int(type - 2) : -1;
    row[SType] = QString::number(type);
    const int idx = index < 0 ? 0 : index;
    row[SId] = QString::number(integer(row.at(SId), 0, SentSendRecord::slowIdMax(idx)));
    row[SData] = QString::number(integer(row.at(SData), 0, SentSendRecord::slowDataMax(idx)));
    row[SSends] = QString::number(integer(row.at(SSends), 0, 255));
    row[SButton].clear();
    return row;
}

QList<ListFile::FieldRange> fastRanges(const QStringList &record)
{
    using R = ListFile::FieldRange;
    const QStringList t = titles(Kind::Fast);
    // A record of six fields has no status: its later fields stand one
    // place earlier.
    const int shift = record.size() <= 6 ? 1 : 0;
    QList<R> ranges{{FTotal, t.at(FTotal), R::Real, 0, 120}, {FLow, t.at(FLow), R::Real, 0, 120}};
    if (!shift)
        ranges << R{FStatus, t.at(FStatus), R::Binary, 0, 0xF, true};
    ranges << R{FData - shift, t.at(FData), R::Nibbles, 0, SentSendRecord::kMaxNibbles}
           << R{FSends - shift, t.at(FSends), R::Decimal, 0, 255};
    return ranges;
}

QList<ListFile::FieldRange> slowRanges(const QStringList &record)
{
    using R = ListFile::FieldRange;
    const QStringList t = titles(Kind::Slow);
    bool ok = false;
    const qlonglong type = record.value(SType).trimmed().toLongLong(&ok);
    QList<R> ranges{{SType, t.at(SType), R::Decimal, 2, 4}};
    if (ok && type >= 2 && type <= 4) {
        const int index = int(type - 2);
        ranges << R{SId, t.at(SId), R::Decimal, 0, SentSendRecord::slowIdMax(index)}
               << R{SData, t.at(SData), R::Decimal, 0, SentSendRecord::slowDataMax(index)};
    }
    ranges << R{SSends, t.at(SSends), R::Decimal, 0, 255};
    return ranges;
}

ListFile::Content checked(Kind kind, ListFile::Content content)
{
    ListFile::checkRanges(&content, kind == Kind::Fast ? fastRanges : slowRanges);
    return content;
}

ListFile::Content readContent(Kind kind, const QString &path)
{
    return checked(kind, ListFile::read(path, magic(kind)));
}

List fromContent(Kind kind, const ListFile::Content &content)
{
    List list;
    list.status = content.status;
    list.errors = content.errors;
    for (const QStringList &record : content.records) {
        const QStringList row = kind == Kind::Fast ? fastRow(record) : slowRow(record);
        if (row.isEmpty())
            continue;
        if (list.rows.size() >= kMaxRows) {
            list.cut = true;
            break;
        }
        list.rows << row;
    }
    return list;
}

List parse(Kind kind, const QByteArray &bytes)
{
    return fromContent(kind, checked(kind, ListFile::parse(bytes, magic(kind))));
}

List read(Kind kind, const QString &path)
{
    return fromContent(kind, readContent(kind, path));
}

bool write(Kind kind, const QString &path, const QList<QStringList> &rows, bool byteOrderMark, QString *error)
{
    return ListFile::write(path, magic(kind), titles(kind), rows, byteOrderMark, error);
}

} // namespace SentListFile
