#ifndef TOOLCHANNELENTRIES_H
#define TOOLCHANNELENTRIES_H

#include "channelboxrefill.h"

#include <QList>
#include <QString>
#include <QStringList>

class QComboBox;
struct DEV_STATE;

// Device-and-channel entries of the analysis and boot-loader tools (bus
// status, filters, bus load, charging view, node boot loader): one per
// started channel running plain CAN (code 1) or, when asked, LIN (code 2),
// device by device in list order, a device's CAN channels before its LIN
// channels. Entry text: the model followed by "-[HHHHHHHH][CAN<n>]" or
// "-[HHHHHHHH][LIN<n>]" (ViewEntry::channelText), n counted from 1.
QStringList toolChannelEntries(const QList<DEV_STATE> &devices, bool withLin = false, int maxCanChannels = 4);

struct ToolChannel
{
    int handle = 0;
    int canIndex = -1; // 0-based, -1 when the entry names no CAN channel
    int linIndex = -1; // 0-based, -1 when the entry names no LIN channel
};

// The channel of the selected entry of a box the refill filled (its item
// data, ChannelBoxRefill::selected), or of entry `index`: false when it names
// no channel. canIndex/linIndex are set for a single CAN or LIN channel.
bool selectedToolChannel(const QComboBox *box, ToolChannel *out);
bool toolChannelAt(const QComboBox *box, int index, ToolChannel *out);

// Replaces the items of a device-and-channel box after a device-state
// change (ChannelBoxRefill::refill): the selected channel stays selected and
// the box says nothing; only when it is gone (or none was selected) does the
// first entry become current, with one change signal. A window that runs
// something on the selected channel ends it first when
// ChannelBoxRefill::keeps(box, entries) is false.
ChannelBoxRefill::Outcome setChannelEntries(QComboBox *box, const QStringList &entries);
ChannelBoxRefill::Outcome setChannelEntries(QComboBox *box, const ChannelEntries &entries);

// The first device of the list with that handle, or null.
const DEV_STATE *findDevice(const QList<DEV_STATE> &devices, int handle);

#endif // TOOLCHANNELENTRIES_H
