/*
 * Adapts raw record bytes to the typed cells() of the bus formatters, and supplies the time and
 * number-format helpers they share.
 */
#include "ucanfamilyformat.h"

#include <cstring>

UcanFamilyFormat::UcanFamilyFormat(const BUS_DISPLAY_SETTING &setting)
    : m_setting(setting)
{
}

UCAN_RAW_MSG UcanFamilyFormat::recordAt(const char *record)
{
    // Copied because a char buffer need not be aligned for the struct.
    UCAN_RAW_MSG m;
    std::memcpy(&m, record, sizeof m);
    return m;
}

int UcanFamilyFormat::dataFormat(const BUS_DISPLAY_SETTING &s)
{
    // The second modulo handles negative settings: -1 gives 3, and 5 gives 1.
    return ((s.DataShowFormat % 4) + 4) % 4;
}

QString UcanFamilyFormat::timeText(quint64 stamp, quint64 first)
{
    // Masking keeps a wrapped clock positive: first 0xFFFFFFFFFF and stamp 1 give 2 µs,
    // "0.000002".
    const quint64 us = (stamp - first) & 0xFFFFFFFFFFull;
    return QString::asprintf("%.6f", double(us) / 1000000.0);
}

QStringList UcanFamilyFormat::traceCells(const char *record, quint64 first, quint64) const
{
    return cells(recordAt(record), first);
}

quint64 UcanFamilyFormat::traceTime(const char *record) const
{
    return UcanRecord::stampUs(recordAt(record));
}

qint64 UcanFamilyFormat::traceAbsoluteMs(const char *record) const
{
    return qint64(UcanRecord::stampUs(recordAt(record)) / 1000);
}
