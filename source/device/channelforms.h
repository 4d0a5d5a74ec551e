#ifndef CHANNELFORMS_H
#define CHANNELFORMS_H

// The protocol forms of the two channel dialogs: DialogCANChSetting (a
// CAN-port channel) and DialogInit (a LIN-port channel) show, in their
// parameter area, the form registered for the protocol chosen, and offer a
// protocol without a form disabled. The forms of CAN and LIN are the device
// layer's own and always present; every further bus registers its form for
// its bus code (BUS_SENT, BUS_MELIBU, ...) once, from the hub registry's
// registration of built-in classes, so that the device layer never includes
// a bus.
//
// A form is created fresh from the dialog's opening device state at every
// choice of its protocol; when the dialog is accepted, `accept` writes the
// form's fields into the device state the dialog hands out.
//
// GUI thread only.

#include "devstate.h"

#include <QList>

#include <functional>

class QWidget;

namespace ChannelForms {

enum class Port { CAN, LIN };

struct Form
{
    // The form for `devState` and the 0-based channel of the port (255: every
    // channel of the port), a child of `parent`.
    std::function<QWidget *(const DEV_STATE &devState, int channel, QWidget *parent)> create;
    // The dialog was accepted: the form's fields go into *devState.
    std::function<void(QWidget *form, DEV_STATE *devState)> accept;
    // Optional, asked before `accept`: false refuses the OK (the form has
    // told the user why) and the dialog stays open.
    std::function<bool(QWidget *form)> validate;
};

// Registers (or, with an empty `create`, removes) the form of a protocol.
void setForm(Port port, int busCode, Form form);
// The registered form, or null.
const Form *form(Port port, int busCode);
// The bus codes of the port that have a form, in ascending order.
QList<int> busCodes(Port port);

} // namespace ChannelForms

#endif // CHANNELFORMS_H
