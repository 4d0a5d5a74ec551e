#ifndef CHANNELBOXREFILL_H
#define CHANNELBOXREFILL_H

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>

class QComboBox;

// The device-and-channel boxes of the program's windows are refilled from
// every device-state change the main window fans out (a channel started or
// stopped anywhere, a scan, a device lost). A refill must not look like a
// choice: a window whose selected channel is still there keeps it and hears
// nothing, so it neither rebuilds what it shows nor drops what the user
// typed, and a run on that channel goes on. Only when the selected channel
// is gone (or there was none) does the window hear a change.
//
// The channel of an entry is its identity: the device handle and the
// channel of "<model>-[HHHHHHHH][<BUS><n>]<suffix>" (n counted from 1; also
// "<BUS>-<n>") or
// "...[<BUS>-ALL]" (every channel of the bus), never the whole text: the
// model name or a suffix such as "-Master" may change while the channel
// stays the same. An entry in no such form stands for itself (its text).
// The refill stores each entry's identity as the item's data (kIdentityRole):
// the windows read the chosen channel from there, never from the caption.
struct ChannelIdentity
{
    quint32 handle = 0;
    QString bus;       // "CAN", "LIN", "SENT", ... as the entry names it; empty: no channel entry
    int channel = -1;  // 0-based; kAllChannels for "<BUS>-ALL"
    QString text;      // the entry of an identity without a channel; empty otherwise

    static constexpr int kAllChannels = 255;

    // The identity of an entry text (an empty text: no identity at all).
    static ChannelIdentity ofEntry(const QString &entry);
    bool isChannel() const { return !bus.isEmpty(); }
    bool isNone() const { return bus.isEmpty() && text.isEmpty(); }
    bool operator==(const ChannelIdentity &o) const
    {
        return handle == o.handle && bus == o.bus && channel == o.channel && text == o.text;
    }
    bool operator!=(const ChannelIdentity &o) const { return !(*this == o); }
};

Q_DECLARE_METATYPE(ChannelIdentity)

// An entry and the identity its item carries. A window whose entry text does
// not name its channel in the usual form (a channel pair, every channel of a
// device) gives the identity itself.
struct ChannelEntry
{
    QString text;
    ChannelIdentity identity;
};
using ChannelEntries = QVector<ChannelEntry>;

namespace ChannelBoxRefill {

// The item-data role under which a refilled box keeps each entry's identity.
constexpr int kIdentityRole = Qt::UserRole + 0x4342;

enum class Outcome {
    Kept,    // the same channel is selected as before (or still none): no signal
    Changed, // another channel is selected, or none is left: the box signalled it
};

// Replaces the items of `box` with `entries`, its signals blocked meanwhile,
// each item holding its entry's identity (kIdentityRole).
// The selected channel stays selected (its entry's text may have changed)
// and the box signals nothing. When it is not among the entries, or nothing
// was selected, the first entry becomes current (none when `entries` is
// empty) and the box emits its usual change signals (currentIndexChanged,
// currentTextChanged) once, after it holds the new entries.
Outcome refill(QComboBox *box, const QStringList &entries);
Outcome refill(QComboBox *box, const ChannelEntries &entries);

// Whether refill(box, entries) would keep the selection (Outcome::Kept):
// for a window that must end what runs on the selected channel before the
// box signals another one.
bool keeps(const QComboBox *box, const QStringList &entries);
bool keeps(const QComboBox *box, const ChannelEntries &entries);

// The entries of those texts, each with the identity its text names.
ChannelEntries entriesOf(const QStringList &texts);

// The identity the refill stored with the selected entry (none when nothing
// is selected, or the item holds none).
ChannelIdentity selected(const QComboBox *box);

// The identity stored with entry `index` (none outside the box).
ChannelIdentity identityAt(const QComboBox *box, int index);

// Whether the selected entry names a channel (device handle, bus, channel):
// what a window asks before it sends, starts or adds anything.
bool channelChosen(const QComboBox *box);

// The device handle of the selected channel, 0 when none is chosen.
quint32 selectedHandle(const QComboBox *box);

// The 0-based channel of the selected entry when it names one of `bus`
// ("CAN", "LIN", ...), ChannelIdentity::kAllChannels for "<bus>-ALL", -1
// otherwise (none chosen or another bus).
int selectedChannel(const QComboBox *box, const QString &bus);

// The handle and channel (0-based; kAllChannels for "<BUS>-ALL") of the
// selected entry; false, leaving both as they were, when it names no channel.
bool chosenChannel(const QComboBox *box, int *handle, quint8 *channel);

// The index of the entry of that identity, -1 when the box holds none.
int indexOf(const QComboBox *box, const ChannelIdentity &identity);

} // namespace ChannelBoxRefill

#endif // CHANNELBOXREFILL_H
