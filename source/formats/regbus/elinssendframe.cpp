#include "elinssendframe.h"

#include "elinslistfile.h"
#include "helpers.h"
#include "hexfield.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace ElinsSendFrame {

namespace {

// A decimal field of a row that rowRefusal passed (0 for one that does not
// read: such a row is refused before it is built).
int number(const QString &text)
{
    const NumberField::Integer n = NumberField::parseInteger(text, INT_MIN, INT_MAX);
    return n.ok() ? int(n.value) : 0;
}

} // namespace

QStringList commandTexts()
{
    return {QStringLiteral("S_WRITE"), QStringLiteral("S_READ"), QStringLiteral("B_WRITE")};
}

quint8 cmdCode(const QString &command, int length)
{
    const bool longFrame = length >= 36;
    if (command == QLatin1String("S_WRITE"))
        return longFrame ? 6 : 2;
    if (command == QLatin1String("S_READ"))
        return longFrame ? 7 : 3;
    return longFrame ? 5 : 4;
}

QList<int> lengthsFor(int version)
{
    switch (version) {
    case 0:
        return {1, 2, 3, 4, 12, 16, 25, 32};
    case 1:
        return {1, 2, 3, 4, 12, 16, 25, 32, 36, 45, 54, 64};
    default:
        return {1, 2, 3, 4, 8, 12, 16, 25, 37, 49, 54, 64};
    }
}

QStringList lengthTextsFor(int version)
{
    QStringList out;
    for (int n : lengthsFor(version))
        out << QString::number(n);
    return out;
}

ELINS_MSG build(const Fields &f)
{
    ELINS_MSG m;
    std::memset(&m, 0, sizeof m);
    const int length = std::clamp(f.length, 0, kMaxData);
    m.DataLen = quint8(length);
    m.BreakLen = f.breakLen;
    m.MsgSendTimes = f.sendTimes;
    m.TimeStamp = f.frameTimeUs;
    m.CmdCode = cmdCode(f.command, length);
    m.DevID = quint8(std::clamp(f.devId, 0, 31));
    m.RegAddr = quint16(std::clamp(f.regAddr, 0, 2047));
    std::memcpy(m.Data, f.data.constData(), size_t(std::min(length, int(f.data.size()))));
    return m;
}

Fields fromRow(const QStringList &row, quint8 breakLen)
{
    auto at = [&row](int i) { return i < row.size() ? row.at(i) : QString(); };
    Fields f;
    const int index = number(at(FCommand));
    // An index outside the list is sent as a burst write.
    f.command = (index >= 0 && index < 3) ? commandTexts().at(index) : QString();
    f.devId = number(at(FDevId));
    f.regAddr = number(at(FRegAddr));
    f.length = std::clamp(number(at(FLength)), 0, kMaxData);
    const QVector<quint8> bytes = hexTextToBytes(at(FData), kMaxData);
    f.data = QByteArray(reinterpret_cast<const char *>(bytes.constData()), bytes.size());
    f.frameTimeUs = quint32(std::max(0, number(at(FFrameTime))));
    f.sendTimes = quint16(number(at(FSendTimes)) & 0xFFFF);
    f.breakLen = breakLen;
    return f;
}

QString dataRefusal(const QStringList &row, int index)
{
    auto at = [&row](int i) { return i < row.size() ? row.at(i) : QString(); };
    const bool read = number(at(FCommand)) == 1;
    const QString data = read ? QString() : HexField::refusal(at(FData), index);
    // The editor's boxes keep their own ranges (its send count is the
    // number of passes, not the record's count): only its data is read.
    if (!data.isEmpty() || index < 0)
        return data;
    // A number outside its field's range (a device ID past 31, a length
    // the bus has not, a negative period) is refused with the range, never
    // clamped or masked into it. A read carries no data.
    QList<ListFile::FieldRange> ranges = ElinsListFile::fieldRanges(row);
    if (read) {
        ranges.erase(std::remove_if(ranges.begin(), ranges.end(),
                                    [](const ListFile::FieldRange &r) { return r.index == FData; }),
                     ranges.end());
    }
    const QString problem = ListFile::rangesProblem(ranges, row);
    return problem.isEmpty() ? problem : ListFile::rowRefusal(index, problem);
}

bool normalise(QStringList *row)
{
    if (row->size() < kListMinFields)
        return false;
    while (row->size() < kListFields)
        row->append(QString());
    while (row->size() > kListFields)
        row->removeLast();
    return true;
}

} // namespace ElinsSendFrame
