#ifndef LDFCHANGELIST_H
#define LDFCHANGELIST_H

// The stored lists of the LDF signal-change send page ("LINSendList.ini"),
// free of widgets. One group per device, channel and LDF file
// (SigChangeList::sendListKey); the group is an array of entries with
// "FrameName", "Timestamp" (the interval in ms), "CheckType", "MsgType" and
// the nested array "Signals" (SigChangeList::writeSignals). An empty list
// leaves no group; every write replaces the whole group, so removed entries
// leave no keys behind.
//
// Plain functions; safe from any thread that owns the QSettings object.

#include "ldfdecoder.h"
#include "ldfsendlist.h"
#include "sigchangelist.h"

#include <QList>
#include <QStringList>

#include <functional>

class QSettings;

namespace LdfChangeList {

// The bits a signal of `size` bits holds (all 64 from 64 on).
inline uint64_t widthMask(uint32_t size)
{
    return size >= 64 ? ~uint64_t(0) : (uint64_t(1) << size) - 1;
}

void write(QSettings &settings, const QString &group, const QList<LDFDecoder::LIN_CHG_FRAME> &list,
           const std::function<QStringList(const LDFDecoder::LIN_CHG_SIGNAL &)> &paramsOf);

struct Restored
{
    // The LDF's frame with the stored interval, checksum model, message type
    // (computed for the channel when none or an unknown one is stored) and
    // signal values (by position; raw values cut to the signal's width);
    // data packed; no change forms yet.
    LDFDecoder::LIN_CHG_FRAME entry;
    // The stored signals, for the page to restore their patterns.
    QList<SigChangeList::StoredSignal> stored;
    // The stored signals are not the frame's (count or names differ).
    bool signalsChanged = false;
};

// The stored list against the channel's LDF. Names the LDF no longer has are
// skipped and listed in `missing`.
QList<Restored> read(QSettings &settings, const QString &group, const LdfSendList::Context &ctx,
                     QStringList *missing = nullptr);

} // namespace LdfChangeList

#endif // LDFCHANGELIST_H
