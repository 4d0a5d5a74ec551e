#ifndef LINSOFTFILTER_H
#define LINSOFTFILTER_H

#include "podlink_types.h"
#include "threadsoftfiltermsg.h"

#include <QByteArray>
#include <QtGlobal>

// Conditions of a LIN view's software filter. Copied by value; each view keeps
// its own (not stored in the settings). The defaults let every frame pass.
struct LIN_FILTER_SETTING
{
    quint8 FilterType = 1;  // 1 show the frames that meet the conditions, 0 hide them
    quint8 DLC = 255;       // data length to compare, 0..8; 255 not compared
    quint8 FrameType = 255; // kind to compare: 0 error frame, 1 master write, 2 master read,
                            // 3 slave write, 4 slave read, 5 sync break; 255 not compared
    quint8 IDType = 0;      // 0 identifier list, nonzero identifier range
    quint8 MinID = 0;       // range, inclusive
    quint8 MaxID = 0;
    QByteArray IDList;      // identifiers of the list; empty = not compared
    QByteArray DataPattern; // at most 8 bytes searched in the data; empty = not compared

    bool operator==(const LIN_FILTER_SETTING &o) const
    {
        return FilterType == o.FilterType && DLC == o.DLC && FrameType == o.FrameType && IDType == o.IDType
            && MinID == o.MinID && MaxID == o.MaxID && IDList == o.IDList && DataPattern == o.DataPattern;
    }
    bool operator!=(const LIN_FILTER_SETTING &o) const { return !(*this == o); }
};

// The software filter of the LIN trace views: the frame kind the filter
// compares, whether a frame passes, and the filter pass over recorded
// LIN_EX_MSG records (counted with the views' rule, LinRecord::count).
class LINSoftFilter
{
public:
    // The kind of a frame as the filter sees it: 0 for a frame that meets
    // the error condition, else its kind (bits 4..6 of ChannelKind); a break
    // keeps its stored kind.
    static quint8 linFrameKind(const LIN_EX_MSG &msg);
    static bool filterLINMsg(const LIN_FILTER_SETTING &setting, const LIN_EX_MSG &msg);
    // masterChannels: bit n set when the adapter is master on channel n;
    // showErrors: the display setting ShowErrFrame.
    static ThreadSoftFilterMsg::RecordFilter recordFilter(const LIN_FILTER_SETTING &setting, quint8 masterChannels,
                                                          bool showErrors);
};

#endif // LINSOFTFILTER_H
