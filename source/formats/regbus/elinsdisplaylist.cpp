#include "elinsdisplaylist.h"

#include "filewords.h"
#include "regbusdisplaylist.h"

#include <QCoreApplication>
#include <QIODevice>

#include <cstring>

namespace ElinsDisplayList {

namespace {

constexpr int kMaxData = 64;

// The view's column titles (ElinsFormatter), in either catalogue's words.
enum Col { LineNum, Command, DevId, Address, Length, Data, CheckSum, Ack, Time, Direction, Channel, Event };

const RegbusDisplayList::Layout &layout()
{
    static const RegbusDisplayList::Layout l = [] {
        RegbusDisplayList::Layout x;
        x.format = "ELINS display list";
        x.context = "ElinsFormatter";
        x.columns = {{QT_TRANSLATE_NOOP("ElinsFormatter", "序号")},
                     {QT_TRANSLATE_NOOP("ElinsFormatter", "命令")},
                     {QT_TRANSLATE_NOOP("ElinsFormatter", "设备ID(Hex)")},
                     {QT_TRANSLATE_NOOP("ElinsFormatter", "地址(Hex)")},
                     {QT_TRANSLATE_NOOP("ElinsFormatter", "长度")},
                     {QT_TRANSLATE_NOOP("ElinsFormatter", "数据"), true, true},
                     {QT_TRANSLATE_NOOP("ElinsFormatter", "校验(Hex)")},
                     {QT_TRANSLATE_NOOP("ElinsFormatter", "应答(Hex)")},
                     {QT_TRANSLATE_NOOP("ElinsFormatter", "时间标识")},
                     {QT_TRANSLATE_NOOP("ElinsFormatter", "方向")},
                     {QT_TRANSLATE_NOOP("ElinsFormatter", "通道")},
                     {QT_TRANSLATE_NOOP("ElinsFormatter", "事件")}};
        x.lineNum = LineNum;
        x.required = {Command, DevId};
        x.time = Time;
        return x;
    }();
    return l;
}

// The event texts of the view and the EventFlag bit each stands for.
const quint8 kEventBits[] = {0x01, 0x04, 0x10, 0x10};
FileWords eventWords()
{
    return FileWords({QStringLiteral("ElinsFormatter")},
                     {{QT_TRANSLATE_NOOP("ElinsFormatter", "写数据从机无应答")},
                      {QT_TRANSLATE_NOOP("ElinsFormatter", "CRC错误")},
                      {QT_TRANSLATE_NOOP("ElinsFormatter", "读数据从机无响应")},
                      {QT_TRANSLATE_NOOP("ElinsFormatter", "帧长度错误")}});
}

FileWords directionWords()
{
    return FileWords({QStringLiteral("ElinsFormatter")},
                     {{QT_TRANSLATE_NOOP("ElinsFormatter", "接收")},
                      // "Send": the English older builds wrote.
                      {QT_TRANSLATE_NOOP("ElinsFormatter", "发送"), {QStringLiteral("Send")}}});
}

// The length tables of CmdCode (ElinsCodec::tableLength): codes 0-4 index
// bits 3-5 into the short one, codes 5-7 bits 3-4 into the long one.
const int kShort[8] = {1, 2, 3, 4, 12, 16, 25, 32};
const int kLong[4] = {36, 45, 54, 64};

// The length code of `length` for a command of the long or short family;
// -1 when its table has no such length.
int lengthCode(bool longFrame, int length)
{
    const int *table = longFrame ? kLong : kShort;
    const int n = longFrame ? 4 : 8;
    for (int i = 0; i < n; ++i) {
        if (table[i] == length)
            return i;
    }
    return -1;
}

struct Words
{
    FileWords events = eventWords();
    FileWords directions = directionWords();
};

bool recordOf(const RegbusDisplayList::Row &row, const Words &words, ELINS_MSG *out, QString *why)
{
    ELINS_MSG m;
    std::memset(&m, 0, sizeof m);
    m.BreakLen = 13;
    m.Reserved0 = 0x55;
    bool ok = false;
    const int given = row.cell(Length).toInt(&ok, 10);
    quint8 data[kMaxData] = {};
    const int stored = RegbusDisplayList::dataCell(row, layout(), data, kMaxData, why);
    if (stored < 0)
        return false;
    const int length = ok && given >= 0 ? qMin(given, kMaxData) : stored;
    const bool longFrame = length >= 36;
    const QString name = row.cell(Command).toUpper();
    int code = 0;
    if (name == QLatin1String("S_WRITE"))
        code = longFrame ? 6 : 2;
    else if (name == QLatin1String("S_READ"))
        code = longFrame ? 7 : 3;
    else if (name == QLatin1String("B_WRITE"))
        code = longFrame ? 5 : 4;
    else if (name == QLatin1String("RESERVED"))
        code = 0;
    else {
        *why = QCoreApplication::translate("ElinsDisplayList", "“命令”列的“%1”无法识别（应为 S_WRITE / S_READ / B_WRITE / Reserved）")
                   .arg(row.cell(Command));
        return false;
    }
    int direction = -1, e = -1;
    if (!RegbusDisplayList::wordCell(row, layout(), Direction, words.directions, &direction, why)
        || !RegbusDisplayList::wordCell(row, layout(), Event, words.events, &e, why))
        return false;
    if (e >= 0)
        m.EventFlag = kEventBits[e];
    // The view shows the data of DataLen bytes in the hexadecimal, decimal
    // and binary forms: such a cell left empty with a length from the
    // tables was a record of DataLen 0, whose length is its code's.
    const int lc = lengthCode(code >= 5, length);
    const bool shownData = row.has(Data) && !row.dataTitle().contains(QLatin1String("Str"));
    const bool byCode = shownData && stored == 0 && length > 0 && lc >= 0;
    m.CmdCode = quint8(code | (byCode ? lc << 3 : 0));
    m.DataLen = byCode ? 0 : quint8(length);
    std::memcpy(m.Data, data, size_t(qMin(stored, kMaxData)));
    // The hexadecimal cells, each within what the view writes there.
    quint32 devId = 0, regAddr = 0, checkSum = 0, ack = 0;
    const auto hex = [&](int column, quint32 max, quint32 *value) {
        return RegbusDisplayList::hexCell(row, layout(), column, max, value, why);
    };
    if (!hex(DevId, 0x1F, &devId) || !hex(Address, 0x7FF, &regAddr) || !hex(CheckSum, 0xFFFF, &checkSum)
        || !hex(Ack, 0xFF, &ack))
        return false;
    m.DevID = quint8(devId);
    m.RegAddr = quint16(regAddr);
    m.CheckSum = quint16(checkSum);
    m.Ack = quint8(ack);
    const int channel = RegbusDisplayList::channelCell(row.cell(Channel), QLatin1String("ELINS"));
    if (channel >= 0 && channel <= 3)
        m.Channel = quint8(channel);
    *out = m;
    return true;
}

} // namespace

bool isExport(QIODevice &in)
{
    return RegbusDisplayList::hasTitles(in, layout());
}

TraceReadReport read(QIODevice &in, RecordSink<ELINS_MSG> &out, TraceProgress &progress)
{
    const Words words;
    return RegbusDisplayList::readRecords(in, out, progress, layout(),
                                          [&](const RegbusDisplayList::Row &row, ELINS_MSG *m, QString *why) {
                                              return recordOf(row, words, m, why);
                                          });
}

} // namespace ElinsDisplayList
