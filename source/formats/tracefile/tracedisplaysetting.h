#ifndef TRACEDISPLAYSETTING_H
#define TRACEDISPLAYSETTING_H

#include <QColor>
#include <QSettings>
#include <QString>
#include <QStringList>

// What the display settings of every bus's trace view have in common: a
// column mask, text and background colours of received, sent and error rows
// (positions in QColor::colorNames()), a time format and a data format, kept
// in the settings file under "<Bus>Setting/DisplaySetting/". The record types
// (CAN_DISPLAY_SETTING, LIN_DISPLAY_SETTING, ...) stay the buses' own; these
// helpers work on any record with those member names; the dialogs' forms
// show and take them through tracedisplayform.h (busview).
namespace TraceDisplaySetting {

inline qint32 readNumber(QSettings &s, const QString &key, qint32 def)
{
    bool ok = false;
    const uint v = s.value(key, uint(def)).toUInt(&ok);
    return ok ? qint32(v) : def;
}

// Reads the common fields under `prefix` (ending in "/"); a missing or
// unreadable key keeps the record's value.
template <class S>
void read(QSettings &s, const QString &prefix, S &d)
{
    d.ShowMask = quint32(readNumber(s, prefix + QLatin1String("ShowMask"), qint32(d.ShowMask)));
    d.GetMsgColorIndex = readNumber(s, prefix + QLatin1String("GetMsgColorIndex"), d.GetMsgColorIndex);
    d.SendMsgColorIndex = readNumber(s, prefix + QLatin1String("SendMsgColorIndex"), d.SendMsgColorIndex);
    d.GetMsgBackColorIndex = readNumber(s, prefix + QLatin1String("GetMsgBackColorIndex"), d.GetMsgBackColorIndex);
    d.SendMsgBackColorIndex = readNumber(s, prefix + QLatin1String("SendMsgBackColorIndex"), d.SendMsgBackColorIndex);
    d.ErrorMsgColorIndex = readNumber(s, prefix + QLatin1String("ErrorMsgColorIndex"), d.ErrorMsgColorIndex);
    d.ErrorMsgBackColorIndex =
        readNumber(s, prefix + QLatin1String("ErrorMsgBackColorIndex"), d.ErrorMsgBackColorIndex);
    d.TimeFormat = readNumber(s, prefix + QLatin1String("TimeFormat"), d.TimeFormat);
    d.DataShowFormat = readNumber(s, prefix + QLatin1String("DataShowFormat"), d.DataShowFormat);
}

// Writes the common fields (the mask unsigned, the others signed).
template <class S>
void write(QSettings &s, const QString &prefix, const S &d)
{
    s.setValue(prefix + QLatin1String("ShowMask"), d.ShowMask);
    s.setValue(prefix + QLatin1String("GetMsgColorIndex"), d.GetMsgColorIndex);
    s.setValue(prefix + QLatin1String("SendMsgColorIndex"), d.SendMsgColorIndex);
    s.setValue(prefix + QLatin1String("GetMsgBackColorIndex"), d.GetMsgBackColorIndex);
    s.setValue(prefix + QLatin1String("SendMsgBackColorIndex"), d.SendMsgBackColorIndex);
    s.setValue(prefix + QLatin1String("ErrorMsgColorIndex"), d.ErrorMsgColorIndex);
    s.setValue(prefix + QLatin1String("ErrorMsgBackColorIndex"), d.ErrorMsgBackColorIndex);
    s.setValue(prefix + QLatin1String("TimeFormat"), d.TimeFormat);
    s.setValue(prefix + QLatin1String("DataShowFormat"), d.DataShowFormat);
}

// The colour of a position in QColor::colorNames(); invalid out of range.
inline QColor colorAt(int index)
{
    static const QStringList names = QColor::colorNames();
    if (index < 0 || index >= names.size())
        return QColor();
    return QColor(names.at(index));
}

// The colour of a colour index, or that of `fallback` when the index is not
// a position of QColor::colorNames().
inline QColor colorOr(int index, int fallback)
{
    const QColor c = colorAt(index);
    return c.isValid() ? c : colorAt(fallback);
}

} // namespace TraceDisplaySetting

#endif // TRACEDISPLAYSETTING_H
