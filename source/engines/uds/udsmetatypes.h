#ifndef UDSMETATYPES_H
#define UDSMETATYPES_H

// Registers "UDS_DATA" and "CAN_UDSSetting" (and their lists) with the
// meta-type system, so that both travel by value through queued signals and
// connections made with signature strings. Safe to call more than once and
// from any thread.
void registerUdsMetaTypes();

#endif // UDSMETATYPES_H
