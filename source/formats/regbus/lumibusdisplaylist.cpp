#include "lumibusdisplaylist.h"

#include "filewords.h"
#include "regbusdisplaylist.h"

#include <QCoreApplication>
#include <QIODevice>

#include <cstring>

namespace LumibusDisplayList {

namespace {

constexpr int kMaxData = 32;

// The view's column titles (LumibusFormatter): the fixed Latin ones as
// they stand, the translated ones in either catalogue's words.
enum Col { LineNum, FrameType, ReadWrite, Bcon, Cmd, DevId, Register, Length, Data, CheckSum, Ack, Time, Channel, Event };

const RegbusDisplayList::Layout &layout()
{
    static const RegbusDisplayList::Layout l = [] {
        RegbusDisplayList::Layout x;
        x.format = "LUMIBUS display list";
        x.context = "LumibusFormatter";
        x.columns = {{QT_TRANSLATE_NOOP("LumibusFormatter", "序号")},
                     {"FRM_TYPE", false},
                     {"W/R", false},
                     {"BCON", false},
                     {"CMD(Hex)", false},
                     {QT_TRANSLATE_NOOP("LumibusFormatter", "设备ID(Hex)")},
                     {QT_TRANSLATE_NOOP("LumibusFormatter", "寄存器地址(Hex)")},
                     {QT_TRANSLATE_NOOP("LumibusFormatter", "长度")},
                     {QT_TRANSLATE_NOOP("LumibusFormatter", "数据"), true, true},
                     {QT_TRANSLATE_NOOP("LumibusFormatter", "校验(Hex)")},
                     {QT_TRANSLATE_NOOP("LumibusFormatter", "应答(Hex)")},
                     {QT_TRANSLATE_NOOP("LumibusFormatter", "时间标识")},
                     {QT_TRANSLATE_NOOP("LumibusFormatter", "通道")},
                     {QT_TRANSLATE_NOOP("LumibusFormatter", "事件")}};
        x.lineNum = LineNum;
        x.required = {Cmd, DevId};
        x.time = Time;
        return x;
    }();
    return l;
}

// The event texts of the view and the EventFlag bit each stands for.
const quint8 kEventBits[] = {0x20, 0x01, 0x04, 0x02, 0x10};
FileWords eventWords()
{
    return FileWords({QStringLiteral("LumibusFormatter")},
                     {{QT_TRANSLATE_NOOP("LumibusFormatter", "ID校验错误")},
                      {QT_TRANSLATE_NOOP("LumibusFormatter", "写数据从机无应答")},
                      {QT_TRANSLATE_NOOP("LumibusFormatter", "CRC错误")},
                      {QT_TRANSLATE_NOOP("LumibusFormatter", "读数据从机无响应")},
                      {QT_TRANSLATE_NOOP("LumibusFormatter", "帧长度错误")}});
}

// A row's record; false (and why) for a word the view never writes.
bool recordOf(const RegbusDisplayList::Row &row, const FileWords &events, LUMIBUS_MSG *out, QString *why)
{
    LUMIBUS_MSG m;
    std::memset(&m, 0, sizeof m);
    // The hexadecimal cells, each within what the view writes there.
    quint32 cmd = 0, devId = 0, regAddr = 0, checkSum = 0, ack = 0;
    const auto hex = [&](int column, quint32 max, quint32 *value) {
        return RegbusDisplayList::hexCell(row, layout(), column, max, value, why);
    };
    if (!hex(Cmd, 0x1F, &cmd) || !hex(DevId, 0xFF, &devId) || !hex(Register, 0xFF, &regAddr)
        || !hex(CheckSum, 0xFFFF, &checkSum) || !hex(Ack, 0xFF, &ack))
        return false;
    quint8 ctrl = quint8(cmd);
    const QString type = row.cell(FrameType);
    if (type.compare(QLatin1String("H2S"), Qt::CaseInsensitive) == 0)
        ctrl |= 0x80;
    else if (row.has(FrameType) && type.compare(QLatin1String("S2H"), Qt::CaseInsensitive) != 0) {
        *why = QCoreApplication::translate("LumibusDisplayList", "“FRM_TYPE”列的“%1”无法识别（应为 H2S / S2H）").arg(type);
        return false;
    }
    const QString rw = row.cell(ReadWrite);
    if (rw.compare(QLatin1String("R"), Qt::CaseInsensitive) == 0)
        ctrl |= 0x40;
    else if (!rw.isEmpty() && rw.compare(QLatin1String("W"), Qt::CaseInsensitive) != 0) {
        *why = QCoreApplication::translate("LumibusDisplayList", "“W/R”列的“%1”无法识别（应为 W / R）").arg(rw);
        return false;
    }
    const QString bcon = row.cell(Bcon);
    if (bcon.compare(QLatin1String("BW"), Qt::CaseInsensitive) == 0)
        ctrl |= 0x20;
    else if (!bcon.isEmpty() && bcon.compare(QLatin1String("SDWR"), Qt::CaseInsensitive) != 0) {
        *why = QCoreApplication::translate("LumibusDisplayList", "“BCON”列的“%1”无法识别（应为 SDWR / BW）").arg(bcon);
        return false;
    }
    int e = -1;
    if (!RegbusDisplayList::wordCell(row, layout(), Event, events, &e, why))
        return false;
    if (e >= 0)
        m.EventFlag = kEventBits[e];
    m.FrameCtrl = ctrl;
    m.DevID = quint8(devId);
    m.RegAddr = quint8(regAddr);
    m.CheckSum = quint16(checkSum);
    m.Ack = quint8(ack);
    bool ok = false;
    const int channel = RegbusDisplayList::channelCell(row.cell(Channel), QLatin1String("LUMIBUS-"));
    if (channel >= 0 && channel <= 7)
        m.Channel = quint8(channel << 4);
    const int given = row.cell(Length).toInt(&ok, 10);
    const int stored = RegbusDisplayList::dataCell(row, layout(), m.Data, kMaxData, why);
    if (stored < 0)
        return false;
    // A read's data cell is empty: its length is the one given.
    m.DataLen = quint8(ok && given >= 0 ? qMin(given, kMaxData) : stored);
    *out = m;
    return true;
}

} // namespace

TraceReadReport read(QIODevice &in, RecordSink<LUMIBUS_MSG> &out, TraceProgress &progress)
{
    const FileWords events = eventWords();
    return RegbusDisplayList::readRecords(in, out, progress, layout(),
                                          [&](const RegbusDisplayList::Row &row, LUMIBUS_MSG *m, QString *why) {
                                              return recordOf(row, events, m, why);
                                          });
}

} // namespace LumibusDisplayList
