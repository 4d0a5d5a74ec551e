#ifndef PWMFLASHPROMPT_H
#define PWMFLASHPROMPT_H

// The GUI side of writing stand-alone PWM images (pwmflash.h): the question
// on old firmware, the question before an erase that takes a partner
// channel's image too, the write behind a progress dialog, and the message
// of its result. GUI thread only; the windows' texts are looked up in the
// context "PwmFlashPrompt".

#include "pwmflash.h"

#include <QList>
#include <QThread>

#include <functional>

class QWidget;

namespace PwmFlashPrompt {

// Firmware up to 1.7.0: asks whether to write all the same. True to go on.
bool firmwareGate(QWidget *parent, uint32_t firmware);

// Which writes erase their unit first: for every erase unit (LIN1/LIN2,
// LIN3/LIN4) whose targeted areas hold data, asks once; No (or a failed
// read, with its message) gives false. eraseFirst gets one flag per target.
bool planErase(QWidget *parent, int handle, const QList<PwmImage::Target> &targets, QList<bool> *eraseFirst);

// The message of a result (channelAreas: the images went to channel areas).
void report(QWidget *parent, PwmFlash::Result result, bool channelAreas);

// Runs the writes on a thread of their own behind a modal progress dialog
// and shows the result; then calls `finished` (unless `parent` is gone).
// Returns the thread; it deletes itself once it ended.
QThread *start(QWidget *parent, int handle, const QList<PwmImage::Target> &targets, const QList<bool> &eraseFirst,
               std::function<void(PwmFlash::Result)> finished = {});

} // namespace PwmFlashPrompt

#endif // PWMFLASHPROMPT_H
