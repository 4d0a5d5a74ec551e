#ifndef REGISTERBUSFORMATOF_H
#define REGISTERBUSFORMATOF_H

// What the formatters of the register buses (ELINS, LUMIBUS, MeLiBu, KWP)
// share: the display settings, the device's model, handle and channel start
// times the rows are written with, "序号" and the titles of the columns
// ShowMask shows (bit n the n-th of the bus's titles), and the record path of
// TraceRowFormat and RegisterBusFormat over the bus's record `Msg`. The bus
// (`Derived`, public) gives
//   QStringList cells(const Msg &, quint32 mask, quint64 first, quint64 prev) const;
//   RecordRowKind kindOf(const Msg &) const;
//   qint64 absoluteMs(const Msg &) const;
//   static quint64 timeOf(const Msg &);
// and, where its rows depend on more of the device, sameOwnTexts.
// Immutable once built, so worker threads (saving, auto-save) format with a
// shared copy.

#include "busdisplaysetting.h"
#include "devstate.h"
#include "registerbusformat.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstring>

template <class Derived, class Msg>
class RegisterBusFormatOf : public RegisterBusFormat
{
public:
    const BUS_DISPLAY_SETTING &setting() const { return m_setting; }
    // "序号" and the titles of the shown columns.
    QStringList headerList() const { return m_titles; }
    // Cells of the shown columns, without the running number.
    QStringList cells(const Msg &m, quint64 first, quint64 prev) const
    {
        return self().cells(m, m_setting.ShowMask, first, prev);
    }
    // Whether `o` writes every row as this one does.
    bool sameTexts(const Derived &o) const
    {
        return m_setting == o.m_setting && m_model == o.m_model && m_handle == o.m_handle
               && std::memcmp(m_startMs, o.m_startMs, sizeof m_startMs) == 0 && self().sameOwnTexts(o);
    }
    // What the bus adds to sameTexts (nothing by default).
    bool sameOwnTexts(const Derived &) const { return true; }

    // TraceRowFormat
    int traceRecordSize() const override { return int(sizeof(Msg)); }
    QStringList traceHeader() const override { return m_titles; }
    QStringList traceCells(const char *record, quint64 first, quint64 prev) const override
    {
        return cells(msgAt(record), first, prev);
    }
    quint64 traceTime(const char *record) const override { return Derived::timeOf(msgAt(record)); }
    qint64 traceAbsoluteMs(const char *record) const override { return self().absoluteMs(msgAt(record)); }
    quint64 traceFirstTime() const override { return 0; }

    // RegisterBusFormat
    RecordRowKind recordKind(const char *record) const override { return self().kindOf(msgAt(record)); }
    bool sameRowTexts(const RegisterBusFormat &other) const override
    {
        const auto *o = dynamic_cast<const Derived *>(&other);
        return o && sameTexts(*o);
    }

protected:
    // `startTimes`: the first `channels` (at most kChannels) channel start
    // times of the device state (ms since the epoch); `numberTitle` "序号"
    // and `allTitles` the titles of every maskable column, bit order.
    RegisterBusFormatOf(const BUS_DISPLAY_SETTING &setting, const DEV_STATE &device, const int64_t *startTimes,
                        int channels, const QString &numberTitle, const QStringList &allTitles)
        : m_setting(setting)
        , m_model(device.ModelName)
        , m_handle(device.DevHandle)
    {
        for (int i = 0; i < channels && i < kChannels; ++i)
            m_startMs[i] = startTimes[i];
        m_titles << numberTitle;
        for (int bit = 0; bit < allTitles.size() && bit < 32; ++bit) {
            if (setting.ShowMask & (1u << bit))
                m_titles << allTitles.at(bit);
        }
    }

    static Msg msgAt(const char *record)
    {
        Msg m;
        std::memcpy(&m, record, sizeof m);
        return m;
    }

    static constexpr int kChannels = 8;
    BUS_DISPLAY_SETTING m_setting;
    QString m_model;
    int m_handle = 0;
    qint64 m_startMs[kChannels] = {};
    QStringList m_titles;

private:
    const Derived &self() const { return static_cast<const Derived &>(*this); }
};

#endif // REGISTERBUSFORMATOF_H
