#ifndef CHIPCHANNELS_H
#define CHIPCHANNELS_H

// The channels the chip loaders work on, shared by every station of the
// program:
//  - one mutex per device channel (any handle, LIN-port channels 0..7),
//    handed to every test-file sender of that channel, which holds it around
//    its adapter transactions; it lives as long as the program;
//  - a claim per device channel: a run (programming or read-out) claims its
//    channel before its thread starts and releases it after its end report,
//    so that no second run of any station drives a channel that one still
//    uses.
// Thread-safe.

#include <QString>
#include <QtGlobal>

class QMutex;

namespace ChipChannels {

constexpr int kChannels = 8;

// The channel's mutex; null for a channel outside 0..kChannels-1.
QMutex *mutex(int handle, int channel);

// Claims the channel for `owner`, named `holder` for the user (the
// station's title); false when another owner holds it (or the channel is
// out of range). Claiming a channel the owner holds succeeds.
bool claim(int handle, int channel, const void *owner, const QString &holder = QString());
// Gives the claim back when `owner` holds it.
void release(int handle, int channel, const void *owner);
bool claimed(int handle, int channel);
// The name the claim of the channel was made with; empty when the channel
// is free (or was claimed without a name).
QString holder(int handle, int channel);

} // namespace ChipChannels

#endif // CHIPCHANNELS_H
