#ifndef LINOFFLINEWRITE_H
#define LINOFFLINEWRITE_H

// Writing an offline LIN schedule into the adapter ("写入设备"), shared by
// the LIN send page and the LDF send page: the checks, the image, the
// partner-erase and firmware questions, the write behind the progress
// dialog and the result message. Every question goes through Prompter.
// GUI thread only.

#include "devstate.h"
#include "linsendmsg.h"
#include "userflash.h"
#include "userflashprompt.h"

#include <QByteArray>
#include <QList>

#include <functional>

class QThread;
class QWidget;

namespace LinOffline {

// What a write will do once every check passed and the user agreed.
struct WriteJob
{
    bool go = false; // false: refused or cancelled (the user was told why)
    UserFlash::Place place;
    bool erase = false;
    QByteArray image;
};

// The checks and questions for writing `requests` on `channel` of `dev`
// with start key `key` (0 none) and trigger `trigger`.
WriteJob prepareWrite(QWidget *parent, const DEV_STATE &dev, int channel, uint8_t key, uint8_t trigger,
                      const QList<LIN_SEND_MSG_INFO> &requests);

// The messages of a write's outcome (UserFlashPrompt shows them).
UserFlashPrompt::Report reportOf(bool channelAreas);
// True when the write succeeded (or was written but read back different on
// the default area), i.e. when the page should keep its state.
bool keepsState(UserFlash::Result result, bool channelAreas);

// The whole flow: asks for the start key, prepares the job and starts the
// write; `finished` runs on the GUI thread after the result message. Returns
// the writer thread, or nullptr when nothing is written (`cancelled` then
// tells whether the user only closed the key dialog).
QThread *writeToDevice(QWidget *parent, const DEV_STATE &dev, int channel, const QList<LIN_SEND_MSG_INFO> &requests,
                       std::function<void(bool keepState)> finished, bool *cancelled = nullptr);

} // namespace LinOffline

#endif // LINOFFLINEWRITE_H
