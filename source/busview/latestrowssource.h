#ifndef LATESTROWSSOURCE_H
#define LATESTROWSSOURCE_H

#include "colortextdelegate.h"

// What the bus-view controller needs of a bus's latest-frame-per-key worker
// (the table of the "更新显示" mode: one row per identifier and channel, with
// fading colours). Called in the GUI thread only.
class LatestRowsSource
{
public:
    virtual ~LatestRowsSource() = default;

    // The table was switched on or off.
    virtual void startRows() = 0;
    virtual void stopRows() = 0;
    // One fade step over all rows; true when any row changed.
    virtual bool fadeRows() = 0;
    virtual int latestRowCount() const = 0;
    // The rows with their cell texts, as the table's delegate paints them.
    virtual ColorTextRows latestRows() = 0;
    // Empties the rows (other data is shown, or the view was cleared).
    virtual void clearRows() = 0;
    // Ends the worker and waits for it; nothing is used afterwards. Called
    // before the view removes its model and files.
    virtual void shutdownRows() = 0;
};

#endif // LATESTROWSSOURCE_H
