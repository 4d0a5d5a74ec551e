#include "lumibussendframe.h"

#include "helpers.h"
#include "lumibuslistfile.h"
#include "hexfield.h"

#include <QCoreApplication>

#include <algorithm>
#include <climits>
#include <cstring>

namespace LumibusSendFrame {

namespace {

// A decimal field of a row that dataRefusal passed (0 for one that does
// not read: such a row is refused before it is built).
int number(const QString &text)
{
    const NumberField::Integer n = NumberField::parseInteger(text, INT_MIN, INT_MAX);
    return n.ok() ? int(n.value) : 0;
}

} // namespace

QStringList typeTexts()
{
    return {QStringLiteral("S2H"), QStringLiteral("H2S")};
}

QStringList wrTexts()
{
    // Shown only: the rows keep the index.
    return {QCoreApplication::translate("LumibusSendFrame", "写"), QCoreApplication::translate("LumibusSendFrame", "读")};
}

QStringList bconTexts()
{
    return {QStringLiteral("SDWR"), QStringLiteral("BW")};
}

QStringList commandTexts()
{
    // Shown only: the rows keep the index.
    return {QCoreApplication::translate("LumibusSendFrame", "正常"), QCoreApplication::translate("LumibusSendFrame", "更新"),
            QCoreApplication::translate("LumibusSendFrame", "寄存器复位")};
}

QStringList lengthTexts()
{
    QStringList out;
    for (int n = 1; n <= 16; ++n)
        out << QString::number(n);
    out << QStringLiteral("32");
    return out;
}

int frameLength(int command, int length)
{
    if (command == Update || command == RegistersReset)
        return 0;
    return std::clamp(length, 0, kMaxData);
}

quint8 frameCtrl(int type, int wr, int bcon, int command, int length)
{
    quint8 c = 0;
    if (type & 1)
        c |= 0x80;
    if ((wr & 1) && command == Normal)
        c |= 0x40;
    if (bcon & 1)
        c |= 0x20;
    switch (command) {
    case Update:
        c |= 0x18;
        break;
    case RegistersReset:
        c |= 0x1E;
        break;
    default:
        if (length >= 32)
            c |= 0x10;
        else if (length >= 1)
            c |= quint8(std::min(length, 16) - 1);
        break;
    }
    return c;
}

LUMIBUS_MSG build(const Fields &f)
{
    LUMIBUS_MSG m;
    std::memset(&m, 0, sizeof m);
    const int length = frameLength(f.command, f.length);
    m.DataLen = quint8(length);
    m.Channel = f.byte1;
    m.MsgSendTimes = f.sendTimes;
    m.TimeStamp = f.frameTimeUs;
    m.FrameCtrl = frameCtrl(f.type, f.wr, f.bcon, f.command, length);
    m.DevID = quint8(std::clamp(f.devId, 0, 255));
    m.RegAddr = quint8(std::clamp(f.regAddr, 0, 255));
    std::memcpy(m.Data, f.data.constData(), size_t(std::min(length, int(f.data.size()))));
    return m;
}

QString idText(int value)
{
    return QStringLiteral("0x") + QStringLiteral("%1").arg(value & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

int parseId(const QString &text)
{
    const QString t = text.trimmed();
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        // What the cell's editor shows; a row whose text is past 0xFF is
        // refused by dataRefusal before it is sent.
        const HexField::Number n = HexField::parseNumberUpTo(t, 255);
        return n.ok() ? int(n.value) : n.flaw == HexField::Number::OutOfRange ? 255 : 0;
    }
    return std::clamp(number(t), 0, 255);
}

Fields fromRow(const QStringList &row, quint8 breakLen)
{
    auto at = [&row](int i) { return i < row.size() ? row.at(i) : QString(); };
    Fields f;
    f.type = number(at(FType)) & 1;
    f.wr = number(at(FWr)) & 1;
    f.bcon = number(at(FBcon)) & 1;
    f.command = std::clamp(number(at(FCmd)), 0, 2);
    f.devId = parseId(at(FDevId));
    f.regAddr = parseId(at(FRegAddr));
    f.length = std::clamp(number(at(FLength)), 0, kMaxData);
    const QVector<quint8> bytes = hexTextToBytes(at(FData), kMaxData);
    f.data = QByteArray(reinterpret_cast<const char *>(bytes.constData()), bytes.size());
    f.frameTimeUs = quint32(std::max(0, number(at(FFrameTime))));
    f.sendTimes = quint16(number(at(FSendTimes)) & 0xFFFF);
    f.byte1 = breakLen;
    return f;
}

QString dataRefusal(const QStringList &row, int index)
{
    auto at = [&row](int i) { return i < row.size() ? row.at(i) : QString(); };
    const bool noData = frameLength(std::clamp(number(at(FCmd)), 0, 2), 1) == 0;
    const QString data = noData ? QString() : HexField::refusal(at(FData), index);
    // The editor's boxes keep their own ranges (its send count is the
    // number of passes, not the record's count): only its data is read.
    if (!data.isEmpty() || index < 0)
        return data;
    // A number outside its field's range (an address past 0xFF, a length
    // the bus has not, a negative period) is refused with the range, never
    // clamped or masked into it. A command without data carries none.
    QList<ListFile::FieldRange> ranges = LumibusListFile::fieldRanges(row);
    if (noData) {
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

} // namespace LumibusSendFrame
