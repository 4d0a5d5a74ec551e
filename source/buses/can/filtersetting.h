#ifndef FILTERSETTING_H
#define FILTERSETTING_H

#include <QVector>
#include <QtGlobal>

// Conditions of a CAN trace view's software filter. Copied by value; the
// vectors are implicitly shared, so a copy is cheap and independent.
// The defaults let every frame pass.
struct CAN_FILTER_SETTING
{
    quint8 FilterType = 1;  // 1 keep the frames that meet the conditions, 0 drop them
    quint8 DLC = 65;        // length to compare; >8 (classic) or >64 (FD) not compared
    quint8 Dir = 255;       // 0 sent by the adapter, 1 received, >=2 not compared
    quint8 FrameType = 255; // 0 standard, 1 extended, >=2 not compared
    quint8 Format = 255;    // 0 data, 1 remote, >=2 not compared
    quint8 CANType = 255;   // 0 CAN, 1 CAN FD, 2 CAN FD with bit-rate switch, >=3 not compared
    quint8 IDType = 0;      // 0 identifiers from IDList, nonzero MinID..MaxID
    quint32 MinID = 0;      // range, inclusive
    quint32 MaxID = 0;
    QVector<uint> IDList;   // list mode; empty = identifiers not compared
    QVector<uchar> DataList; // byte pattern searched in the data; empty = not compared

    bool operator==(const CAN_FILTER_SETTING &o) const
    {
        return FilterType == o.FilterType && DLC == o.DLC && Dir == o.Dir && FrameType == o.FrameType
            && Format == o.Format && CANType == o.CANType && IDType == o.IDType && MinID == o.MinID
            && MaxID == o.MaxID && IDList == o.IDList && DataList == o.DataList;
    }
    bool operator!=(const CAN_FILTER_SETTING &o) const { return !(*this == o); }
};

#endif // FILTERSETTING_H
