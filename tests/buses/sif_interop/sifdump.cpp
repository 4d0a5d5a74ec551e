// Decodes and encodes SIF frames with the SIF signal codec, for the oracle
// test against an independent DBC library.
//
//   sifdump <file.dbc>
//       reads lines from standard input:
//         "decode <data hex>"      -> {"signals": {name: [raw, physical], ...}}
//         "encode <name> <value>"  -> {"raw": n, "data": "<64 bytes hex>"}
//       (raw values as decimal text, 64-bit safe)

#include "dbccoding.h"
#include "dbcdecoder.h"
#include "sifsignals.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <cstdio>

namespace {
void printLine(const QJsonObject &o)
{
    const QByteArray line = QJsonDocument(o).toJson(QJsonDocument::Compact);
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const DBCDecoder db(QString::fromLocal8Bit(argv[1]), QStringLiteral("UTF8"));
    QList<DBC_SIGNAL> list = SifSignals::ordered(db);
    QTextStream in(stdin);
    QString line;
    while (in.readLineInto(&line)) {
        const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.size() >= 2 && parts.at(0) == QLatin1String("decode")) {
            const QByteArray data = QByteArray::fromHex(parts.at(1).toLatin1());
            SifSignals::decode(list, reinterpret_cast<const quint8 *>(data.constData()), data.size());
            QJsonObject sigs;
            for (const DBC_SIGNAL &s : list)
                sigs[s.Name] = QJsonArray{QString::number(s.RawValue), physicalValue(s, s.RawValue)};
            printLine({{"signals", sigs}});
        } else if (parts.size() >= 3 && parts.at(0) == QLatin1String("encode")) {
            for (const DBC_SIGNAL &s : list) {
                if (s.Name != parts.at(1))
                    continue;
                const quint64 raw = physicalToRaw(s, parts.at(2).toDouble());
                quint8 data[64] = {};
                insertRawSignal(s, raw, data);
                printLine({{"raw", QString::number(raw)},
                           {"data", QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(data), 64).toHex())}});
            }
        }
    }
    return 0;
}
