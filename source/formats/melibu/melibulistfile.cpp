/*
 * Describes a MeLiBu send list as one table of column rules and turns its rows into frame fields.
 * Titles, ranges, reading and writing all go through the single object returned by format. Before
 * a row is sent, rowRefusal must pass it, as it adds the limits of the channel's bus version to
 * those of the file. After that sendFields converts the texts; it reports nothing itself and would
 * clamp, mask or zero a value that does not fit.
 */
#include "melibulistfile.h"

#include "hexfield.h"
#include "listformat.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <climits>

namespace MelibuListFile {

const ListFile::Format &format()
{
    using namespace ListFile;
    // Built once, on the first call, and shared from then on. The columns must stay in the order
    // of enum Field, because rowRefusal and sendFields pick the texts of a row by those indexes.
    static const Format f = [] {
        Format f;
        f.magic = kMagic;
        f.context = "MelibuListFile";
        f.columns = {text(QT_TRANSLATE_NOOP("MelibuListFile", "选择")),
                     decimal(QT_TRANSLATE_NOOP("MelibuListFile", "模式"), 0, 1),
                     decimal(QT_TRANSLATE_NOOP("MelibuListFile", "设备地址"), 0, 255),
                     decimal(QT_TRANSLATE_NOOP("MelibuListFile", "传输方向"), 0, 1),
                     decimal(QT_TRANSLATE_NOOP("MelibuListFile", "F"), 0, 1),
                     decimal(QT_TRANSLATE_NOOP("MelibuListFile", "I"), 0, 7),
                     decimal(QT_TRANSLATE_NOOP("MelibuListFile", "数据长度"), 0, MelibuCodec::kMaxData),
                     hexNumber(QT_TRANSLATE_NOOP("MelibuListFile", "指令(Hex)"), 4, true),
                     hexBytes(QT_TRANSLATE_NOOP("MelibuListFile", "数据(Hex)"), MelibuCodec::kMaxData),
                     decimal(QT_TRANSLATE_NOOP("MelibuListFile", "帧周期"), 0, kMaxInt32, true),
                     decimal(QT_TRANSLATE_NOOP("MelibuListFile", "发送次数"), 0, 0xFFFF),
                     text(QT_TRANSLATE_NOOP("MelibuListFile", "备注"))};
        f.makesFolder = true;
        return f;
    }();
    return f;
}

QStringList titles()
{
    return format().titles();
}

QString tempFileName()
{
    return QDir::homePath() + QStringLiteral("/quellan/ferrolyzer/MeLiBuListTempFile.melibulist");
}

QList<ListFile::HexColumn> hexColumns()
{
    return format().hexColumns();
}

QList<ListFile::FieldRange> fieldRanges(const QStringList &row)
{
    return format().fieldRanges(row);
}

ListFile::Content read(const QString &path)
{
    return format().read(path);
}

ListFile::Content parse(const QByteArray &bytes)
{
    return format().parse(bytes);
}

bool write(const QString &path, const QList<QStringList> &rows, QString *error)
{
    return format().write(path, rows, true, error);
}

bool normalise(QStringList *row)
{
    // Eight fields reach up to FInstruction, so a row of 8 gets empty data, period, send count and
    // remark; fields past the twelfth are dropped.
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
    // The version's limit is added to the file's range and does not replace it: address 64 fits
    // the file's 0..255 but is refused on V1.0, and I = 2 fits 0..7 but is refused on V2.0.
    QList<R> ranges = fieldRanges(row);
    // What the channel's bus version holds beside the file's ranges.
    if (version == 0)
        ranges << R{FAddress, t.at(FAddress), R::Decimal, 0, 63};
    else
        ranges << R{FInstrSel, t.at(FInstrSel), R::Decimal, 0, 1};
    // Relies on the instruction word being the first hex column in format; a hex column placed
    // before it would check the wrong rule. V1.0 skips this, since sendFields does not use that
    // text there.
    QString problem = version == 0 ? QString() : ListFile::hexProblem(hexColumns().first(), row.value(FInstruction));
    if (problem.isEmpty())
        problem = ListFile::rangesProblem(ranges, row);
    return problem.isEmpty() ? problem : ListFile::rowRefusal(index, problem);
}

MelibuCodec::SendFields sendFields(const QStringList &row, int version, quint8 breakBits)
{
    MelibuCodec::SendFields f;
    // A missing field reads as empty text, which the conversions below turn into 0.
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
    // The length comes from its own column and not from the number of data bytes, so the two may
    // differ.
    f.length = std::clamp(number(at(FLength)), 0, MelibuCodec::kMaxData);
    f.data = MelibuCodec::parseHexBytes(at(FData), MelibuCodec::kMaxData);
    f.frameTimeUs = quint32(std::max(0, number(at(FFrameTime))));
    f.sendTimes = quint16(std::clamp(number(at(FSendTimes)), 0, 0xFFFF));
    f.breakBits = breakBits;
    return f;
}

} // namespace MelibuListFile
