#ifndef PWMHOOKS_H
#define PWMHOOKS_H

// What the hub registry and the channel dialog need of the PWM windows: which
// device channel an output or capture window serves, assigning one to it, and
// the PWM form of the LIN-port channel dialog (ChannelForms). GUI thread.

#include "channelforms.h"
#include "devstate.h"

class QWidget;

namespace PwmHooks {

bool outputServes(QWidget *window, int devHandle, int channel);
void outputAssign(QWidget *window, const DEV_STATE &dev, int channel, PWM_CONFIG *config);
bool captureServes(QWidget *window, int devHandle, int channel);
void captureAssign(QWidget *window, const DEV_STATE &dev, int channel, PWM_CONFIG *config);
// DialogPWMSetting for ChannelForms::setForm(Port::LIN, BUS_PWM, ...).
ChannelForms::Form channelForm();

} // namespace PwmHooks

#endif // PWMHOOKS_H
