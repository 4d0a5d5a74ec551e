#include "melibulistfile.h"

#include "hexfield.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <climits>

namespace MelibuListFile {

QStringList titles()
{
    auto tr = [](const char *t) { return QCoreApplication::translate("MelibuListFile", t); };
    return {tr("选择"),      tr("模式"),      tr("设备地址"), tr("传输方向"), tr("F"),        tr("I"),
            tr("数据长度"), tr("指令(Hex)"), tr("数据(Hex)"), tr("帧周期"),  tr("发送次数"), tr("备注")};
}

QString tempFileName()
{
    return QDir::homePath() + QStringLiteral("/quellan/ferrolyzer/MeLiBuListTempFile.melibulist");
}

QList<ListFile::HexColumn> hexColumns()
{
    return {{FInstruction, titles().at(FInstruction), 4, true}, {FData, titles().at(FData)}};
}

QList<ListFile::FieldRange> fieldRanges(const QStringList &)
{
    using R = ListFile::FieldRange;
    const QStringList t = titles();
    return {{FMode, t.at(FMode), R::Decimal, 0, 1},
            {FAddress, t.at(FAddress), R::Decimal, 0, 255},
            {FRt, t.at(FRt), R::Decimal, 0, 1},
            {FFunSel, t.at(FFunSel), R::Decimal, 0, 1},
            {FInstrSel, t.at(FInstrSel), R::Decimal, 0, 7},
            {FLength, t.at(FLength), R::Decimal, 0, MelibuCodec::kMaxData},
            {FData, t.at(FData), R::Bytes, 0, MelibuCodec::kMaxData},
            {FFrameTime, t.at(FFrameTime), R::Decimal, 0, ListFile::kMaxInt32, true},
            {FSendTimes, t.at(FSendTimes), R::Decimal, 0, 0xFFFF}};
}

ListFile::Content read(const QString &path)
{
    ListFile::Content content = ListFile::read(path, QString::fromLatin1(kMagic));
    ListFile::checkHex(&content, hexColumns());
    ListFile::checkRanges(&content, fieldRanges);
    return content;
}

ListFile::Content parse(const QByteArray &bytes)
{
    ListFile::Content content = ListFile::parse(bytes, QString::fromLatin1(kMagic));
    ListFile::checkHex(&content, hexColumns());
    ListFile::checkRanges(&content, fieldRanges);
    return content;
}

bool write(const QString &path, const QList<QStringList> &rows, QString *error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return ListFile::write(path, QString::fromLatin1(kMagic), titles(), rows, true, error);
}

bool normalise(QStringList *row)
{
    if (row->size() < 8)
        return false;
    while (row->size() < kFields)
        row->append(QString());
    while (row->size() > kFields)
        row->removeLast();
    return true;
}

namespace {
// A decimal field of a row rowRefusal passed (0 for one that does not read:
// such a row is refused before it is built).
int number(const QString &text)
{
    const NumberField::Integer n = NumberField::parseInteger(text, INT_MIN, INT_MAX);
    return n.ok() ? int(n.value) : 0;
}
// The V2.0 instruction word (empty: 0).
int word(const QString &text)
{
    const HexField::Number n = HexField::parseNumberUpTo(text, 0xFFFF);
    return n.ok() ? int(n.value) : 0;
}
} // namespace

QString rowRefusal(const QStringList &row, int version, int index)
{
    const QString data = HexField::refusal(row.value(FData), index);
    if (!data.isEmpty())
        return data;
    using R = ListFile::FieldRange;
    const QStringList t = titles();
    QList<R> ranges = fieldRanges(row);
    // What the channel's bus version holds beside the file's ranges.
    if (version == 0)
        ranges << R{FAddress, t.at(FAddress), R::Decimal, 0, 63};
    else
        ranges << R{FInstrSel, t.at(FInstrSel), R::Decimal, 0, 1};
    QString problem = version == 0 ? QString() : ListFile::hexProblem(hexColumns().first(), row.value(FInstruction));
    if (problem.isEmpty())
        problem = ListFile::rangesProblem(ranges, row);
    return problem.isEmpty() ? problem : ListFile::rowRefusal(index, problem);
}

MelibuCodec::SendFields sendFields(const QStringList &row, int version, quint8 breakBits)
{
    MelibuCodec::SendFields f;
    auto at = [&row](int i) { return i < row.size() ? row.at(i) : QString(); };
    // The bounds only keep the record whole for a row rowRefusal refuses.
    f.mode = version == 0 ? std::clamp(number(at(FMode)), 0, 1) : 0;
    f.address = std::clamp(number(at(FAddress)), 0, version == 0 ? 63 : 255);
    f.rt = number(at(FRt)) & 1;
    f.funSel = number(at(FFunSel)) & 1;
    if (version == 0) {
        f.instruction = number(at(FInstrSel)) & 7;
    } else {
        f.instrFlag = number(at(FInstrSel)) & 1;
        f.instruction = word(at(FInstruction));
    }
    f.length = std::clamp(number(at(FLength)), 0, MelibuCodec::kMaxData);
    f.data = MelibuCodec::parseHexBytes(at(FData), MelibuCodec::kMaxData);
    f.frameTimeUs = quint32(std::max(0, number(at(FFrameTime))));
    f.sendTimes = quint16(std::clamp(number(at(FSendTimes)), 0, 0xFFFF));
    f.breakBits = breakBits;
    return f;
}

} // namespace MelibuListFile
