#ifndef LINSENDPAGE_H
#define LINSENDPAGE_H

// A page of the LIN send window (FormSendLINMsgTable): the normal send page
// (FormSendLINMsg) and the LDF, signal-change and LIN UDS pages derive from
// it. The window creates pages through the factory registered for its mode
// (FormSendLINMsgTable::registerPageKind) and relays their frames to the
// LIN views.
//
// All in the GUI thread.

#include "sendpage.h"

#include <QList>
#include <QMetaType>

#include "podlink_types.h"

class LinSendPage : public SendPage
{
    Q_OBJECT

public:
    using SendPage::SendPage;

public slots:
    // A frame taken from a LIN trace view for this device and channel (pages
    // with a frame list add it; others ignore it).
    virtual void on_addMsgToSendList(int /*DevHandle*/, char /*LINIndex*/, LIN_EX_MSG /*Msg*/) {}

signals:
    // Frames the page's sending put on the bus, for the LIN views.
    void gotNewData(int DevHandle, char LINIndex, QList<LIN_EX_MSG> MsgList);
};

#endif // LINSENDPAGE_H
