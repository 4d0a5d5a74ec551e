#ifndef BUSVIEWCLIENT_H
#define BUSVIEWCLIENT_H

#include "channelboxrefill.h"
#include "devstate.h"
#include "threadsoftfiltermsg.h"

#include <QList>
#include <QString>
#include <QStringList>

class RecordTableModel;

// What a bus supplies to the bus-view controller (BusViewController): its
// device-and-channel entries, its record size, its table model, its filter
// pass and its two settings dialogs. A bus's view form implements it.
class BusViewClient
{
public:
    virtual ~BusViewClient() = default;

    // The selector entries of a device list, in order, each made with its
    // identity (device handle, bus, channel or every channel of the
    // device, and a mode the bus appends): the box keeps it as the item's
    // data, and what the view keeps per entry is keyed by it.
    virtual ChannelEntries entries(const QList<DEV_STATE> &devices) const = 0;
    // Size of the records of an entry of this device in the record files.
    virtual int recordSizeFor(const DEV_STATE &device) const = 0;
    // A new table model over a record file, with the bus's display settings.
    virtual RecordTableModel *createModel(const QString &fileName, const DEV_STATE &device) = 0;
    // The pass that rebuilds a filtered file with the bus's filter settings
    // (the selected device given); copies what it needs.
    virtual ThreadSoftFilterMsg::RecordFilter filterPass(const DEV_STATE &device) const = 0;
    // Runs the display-settings dialog (BusViewController::runDialog); true
    // when the settings changed and were stored.
    virtual bool editDisplaySettings() = 0;
    // Runs the filter dialog; true when it was accepted and the new
    // conditions are kept.
    virtual bool editFilterSettings() = 0;
    // ColorTextDelegate kind of the latest-frame table.
    virtual quint8 delegateKind() const = 0;
    // Column titles of the latest-frame table when it is a table of its own
    // (the bus then sizes its columns); empty: the trace table's titles and
    // "帧数量".
    virtual QStringList latestTitles() const { return {}; }
};

#endif // BUSVIEWCLIENT_H
