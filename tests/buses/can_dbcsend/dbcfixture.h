#ifndef DBCFIXTURE_H
#define DBCFIXTURE_H

// Hand-made DBC records for the DBC send tests, and the start of a page
// test: configuration folder, meta types, the send pages registered, and no
// full screen or update check when a main window opens.

#include "appsettings.h"
#include "dbcrecords.h"
#include "dbcsendpages.h"
#include "metatypes.h"

namespace DbcFixture {

inline DBC_SIGNAL intSignal(const QString &name, int start, int length, double factor = 1, double offset = 0,
                            double min = 0, double max = 0, bool isSigned = false)
{
    DBC_SIGNAL s;
    s.Name = name;
    s.StartBit = uint16_t(start);
    s.Length = uint16_t(length);
    s.Factor = factor;
    s.Offset = offset;
    s.Min = min;
    s.Max = max;
    s.IsSigned = isSigned ? 1 : 0;
    return s;
}

inline DBC_MESSAGE message(const QString &name, uint32_t id, int length, QList<DBC_SIGNAL> sigs = {},
                           uint32_t cycleMs = 10)
{
    DBC_MESSAGE m;
    m.Name = name;
    m.ID = id;
    m.Length = uint8_t(length);
    m.Signals = sigs;
    m.CycleTime = cycleMs;
    return m;
}

inline void initPageTest()
{
    initConfigDir();
    registerCoreMetaTypes();
    registerDbcSendPages();
    auto s = openSettings();
    for (const char *key : {"Ferrolyzer/AutoFullScreen", "Ferrolyzer/AutoSoftwareUpdate", "Ferrolyzer/AutoFirmwareUpdate"})
        s->setValue(QLatin1String(key), false);
    s->sync();
}

} // namespace DbcFixture

#endif // DBCFIXTURE_H
