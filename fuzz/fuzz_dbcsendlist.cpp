// The DBC send page's stored lists (keys of the settings file, which a
// project brings from elsewhere) and the cell texts it reads: names, data
// bytes, intervals, identifiers and raw values of any text.
#include "dbcsendlist.h"
#include "dbccoding.h"
#include "signalfield.h"

#include <QHash>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

const DBCDecoder &database()
{
    static DBCDecoder db = [] {
        DBCDecoder d = DBCDecoder::fromData("BO_ 256 A: 8 E\n SG_ S : 0|16@1+ (0.25,0) [0|100] \"\" T\n"
                                            "BO_ 1280 B: 64 E\n SG_ M M : 7|8@0+ (1,0) [0|255] \"\" T\n"
                                            " SG_ W m1 : 500|40@1- (1,0) [0|0] \"\" T\n");
        d.FileName = QStringLiteral("demo.dbc");
        return d;
    }();
    return db;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    // Every key reads one line of the input, chosen by the key.
    const QStringList lines = text.split(QLatin1Char('\n'));
    auto value = [&lines](const QString &key) { return lines.at(int(qHash(key) % uint(lines.size()))); };
    const DbcSend::Restored r = DbcSend::readStoredList(value, database());
    DbcSend::List list;
    list.setModel(QStringLiteral("KQV0503"));
    for (const DBC_MESSAGE &m : r.messages)
        list.add(m);
    for (int i = 0; i < list.size() && i < 64; ++i) {
        const QString &line = lines.at(i % lines.size());
        list.setDataText(i, line);
        uint32_t id = 0;
        DbcSend::parseIdText(line, &id);
        for (const DBC_SIGNAL &s : list.row(i).msg.Signals) {
            uint64_t raw = 0;
            QString problem;
            // A typed raw value either fits the signal or is refused with a reason.
            const bool read = SignalField::readRaw(s, line, &raw, &problem);
            if (read != problem.isEmpty() || (read && raw > rawMask(std::min<int>(s.Length, 64))))
                std::abort();
            if (read)
                list.setSignalRaw(i, s.Name, raw);
        }
        DbcSend::listFileRow(list.row(i), true);
        DbcSend::overlappingSignals(list.row(i).msg);
        DbcSend::muxState(list.row(i).msg);
    }
    DbcSend::hardwareSchedule(list.entries(), int(size % 7) - 1, size & 1);
    return 0;
}
