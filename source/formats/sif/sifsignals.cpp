#include "sifsignals.h"

#include "dbccoding.h"
#include "dbcdecoder.h"

#include <algorithm>
#include <cstring>

namespace SifSignals {

QList<DBC_SIGNAL> ordered(const DBCDecoder &db)
{
    QList<DBC_SIGNAL> all;
    for (const DBC_MESSAGE &m : db.Messages)
        all += m.Signals;
    std::stable_sort(all.begin(), all.end(),
                     [](const DBC_SIGNAL &a, const DBC_SIGNAL &b) { return a.StartBit < b.StartBit; });
    return all;
}

void decode(QList<DBC_SIGNAL> &signalList, const quint8 *data, int length)
{
    quint8 bytes[kDataBytes];
    std::memset(bytes, 0, sizeof bytes);
    if (data && length > 0)
        std::memcpy(bytes, data, size_t(qMin(length, kDataBytes)));
    for (DBC_SIGNAL &s : signalList)
        s.RawValue = extractRawSignal(s, bytes);
}

QString rawText(quint64 raw)
{
    return QString::number(raw, 16);
}

QString physicalText(const DBC_SIGNAL &sig, quint64 raw)
{
    return formatGeneral(physicalValue(sig, raw));
}

} // namespace SifSignals
