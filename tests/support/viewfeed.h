#ifndef VIEWFEED_H
#define VIEWFEED_H

// A batch of the hub into a trace view, after which its sources fall quiet
// (header only): the view takes the batch as it takes the hub's, then hands
// on what waits for its turn in time (BusViewController::releaseRecords), as
// its refresh tick does once the records have waited
// RecordOrderBase::kHoldBackMs.
// For the tests of what the record path does with a batch, not of when its
// records go on.
//
//     ViewFeed::quiet(view, kHandle, 0, frames);
//     QCOMPARE(view.model()->getMsgNum(), ...);

#include <QList>

#include <initializer_list>

namespace ViewFeed {

template <class View, class List>
void quiet(View &view, int handle, int channel, const List &list)
{
    view.on_gotNewData(handle, char(channel), list);
    view.controller()->releaseRecords();
}

template <class View, class Msg>
void quiet(View &view, int handle, int channel, std::initializer_list<Msg> records)
{
    quiet(view, handle, channel, QList<Msg>(records));
}

} // namespace ViewFeed

#endif // VIEWFEED_H
