#ifndef DEVICELIMITSPROMPT_H
#define DEVICELIMITSPROMPT_H

// Shows what the chosen device cannot send as it stands (a
// DeviceLimits::Report), for every window that sends, plays, relays or
// writes onto an adapter: the report's text in a warning, and one log line
// naming the window. The caller sends nothing when it returns true.
//
// GUI thread only.

#include "devicelimits.h"

class QWidget;

namespace DeviceLimitsPrompt {

// `lacks` empty: false, nothing shown. Otherwise the warning over `parent`
// (its class names it in the log) and true.
bool refused(QWidget *parent, const DeviceLimits::Report &lacks);

} // namespace DeviceLimitsPrompt

#endif // DEVICELIMITSPROMPT_H
