#ifndef DBCSENDPAGES_H
#define DBCSENDPAGES_H

// Registers the DBC send pages as page kinds of the CAN send window:
// "CSM_DBC" (FormCANSendDBC) and "CSM_DBC_CHANGE" (FormCANSendDBCChanged).
// Further calls do nothing.
void registerDbcSendPages();

#endif // DBCSENDPAGES_H
