// Prints what the DBC layer reads from a DBC file and decodes from frames, as
// JSON lines, for the differential test against an independent DBC library.
//
//   dbcdump --describe <file.dbc>
//       one line per message: name, id, extended, length, fd, brs, cycle,
//       comment, and its signals (layout, scale, range, unit, multiplexing,
//       value type, value descriptions, comment)
//   dbcdump --decode <file.dbc>
//       reads "<id hex, bit 31 = extended> <data hex>" lines from standard
//       input; prints per line the matched message and every present
//       signal's raw and physical value

#include "dbccoding.h"
#include "dbcdecoder.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <cstdio>
#include <cstring>

namespace {

void printLine(const QJsonObject &o)
{
    const QByteArray line = QJsonDocument(o).toJson(QJsonDocument::Compact);
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
}

int describe(const DBCDecoder &db)
{
    for (const DBC_MESSAGE &m : db.Messages) {
        QJsonObject o;
        o["name"] = m.Name;
        o["id"] = double(m.ID & 0x1FFFFFFFu);
        o["extended"] = bool(m.ID & 0x80000000u);
        o["length"] = m.Length;
        o["fd"] = bool(m.CANFDFlag);
        o["brs"] = bool(m.BRSFlag);
        o["cycle"] = double(m.CycleTime);
        o["comment"] = m.Comment;
        QJsonArray sigs;
        for (const DBC_SIGNAL &s : m.Signals) {
            QJsonObject j;
            j["name"] = s.Name;
            j["startBit"] = s.StartBit;
            j["length"] = s.Length;
            j["intel"] = s.ByteOrder == 1;
            j["signed"] = bool(s.IsSigned);
            j["valueType"] = s.ValueType;
            j["factor"] = s.Factor;
            j["offset"] = s.Offset;
            j["min"] = s.Min;
            j["max"] = s.Max;
            j["unit"] = s.Unit;
            j["muxType"] = s.MuxType;
            j["muxValue"] = s.MuxValue;
            j["muxIsSwitch"] = bool(s.MuxIsSwitch);
            j["muxSwitch"] = s.MuxSwitchName;
            j["comment"] = s.Comment;
            j["valueDescs"] = QJsonArray::fromStringList(s.ValueDescs);
            sigs.append(j);
        }
        o["signals"] = sigs;
        printLine(o);
    }
    QJsonObject summary;
    summary["problems"] = QJsonArray::fromStringList(db.problemLines(DBCDecoder::kMaxProblems));
    printLine(summary);
    return 0;
}

int decode(const DBCDecoder &db)
{
    QTextStream in(stdin);
    QString line;
    while (in.readLineInto(&line)) {
        const QStringList parts = line.split(QLatin1Char(' '));
        if (parts.size() < 1 || parts.first().isEmpty())
            continue;
        const uint32_t id = parts.at(0).toUInt(nullptr, 16);
        const QByteArray bytes = QByteArray::fromHex(parts.size() > 1 ? parts.at(1).toLatin1() : QByteArray());
        uint8_t data[64] = {};
        std::memcpy(data, bytes.constData(), size_t(qMin(64, bytes.size())));
        QJsonObject o;
        const int at = db.findMessageById(id & 0x9FFFFFFFu);
        if (at >= 0) {
            const DBC_MESSAGE &m = db.Messages.at(at);
            o["message"] = m.Name;
            QVector<DBCSignalValue> values(m.Signals.size());
            decodeSignals(m, data, values.data(), values.size());
            QJsonObject sigs;
            for (int i = 0; i < values.size(); ++i) {
                if (!values.at(i).present)
                    continue;
                QJsonObject v;
                v["raw"] = QString::number(values.at(i).raw); // exact beyond 2^53
                // As text: JSON has no NaN or infinity.
                v["phys"] = QString::number(values.at(i).physical, 'g', 17);
                sigs[m.Signals.at(i).Name] = v;
            }
            o["signals"] = sigs;
        }
        printLine(o);
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: dbcdump --describe|--decode <file.dbc> [GBK|UTF8]\n");
        return 2;
    }
    const DBCDecoder db(args.at(2), args.size() > 3 ? args.at(3) : QStringLiteral("UTF8"));
    if (args.at(1) == QLatin1String("--describe"))
        return describe(db);
    if (args.at(1) == QLatin1String("--decode"))
        return decode(db);
    std::fprintf(stderr, "unknown mode\n");
    return 2;
}
