#ifndef MSGNUM_H
#define MSGNUM_H

#include <QMetaType>
#include <QtGlobal>

// Per-class message counts of one record file: frames sent by the adapter,
// frames received and error frames. Travels by value in queued signals.
struct MSG_NUM
{
    qint32 SendMsgNum = 0;
    qint32 RevMsgNum = 0;
    qint32 ErrMsgNum = 0;

    bool operator==(const MSG_NUM &o) const
    {
        return SendMsgNum == o.SendMsgNum && RevMsgNum == o.RevMsgNum && ErrMsgNum == o.ErrMsgNum;
    }
    bool operator!=(const MSG_NUM &o) const { return !(*this == o); }
    MSG_NUM &operator+=(const MSG_NUM &o)
    {
        SendMsgNum += o.SendMsgNum;
        RevMsgNum += o.RevMsgNum;
        ErrMsgNum += o.ErrMsgNum;
        return *this;
    }
};

Q_DECLARE_METATYPE(MSG_NUM)

#endif // MSGNUM_H
