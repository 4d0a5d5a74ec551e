#ifndef BRIDGESTOREPROMPT_H
#define BRIDGESTOREPROMPT_H

// The GUI side of storing a bridge, relay or key image (offlinestore.h):
// the firmware question or refusal, the store run in a worker behind a
// modal progress dialog, and one message for its outcome (a warning for
// the failed step, the success box only after a verified write). GUI
// thread only.

#include "offlinestore.h"

#include <QByteArray>

#include <functional>

class QWidget;
struct DEV_STATE;

namespace BridgeStorePrompt {

// False when the firmware gate stops the store (question declined or low
// version refused; the box has been shown).
bool passFirmware(QWidget *parent, const DEV_STATE &dev, const OfflineStore::Params &p);

// Gate, then the store in a worker. finished(step) runs in the GUI thread
// after the outcome's box (success box only when showSuccess). Returns
// false when nothing was started (gate closed or a store of this window
// still running).
bool store(QWidget *parent, const DEV_STATE &dev, const QByteArray &image, const OfflineStore::Params &p,
           const QByteArray &frames = {}, bool showSuccess = true,
           std::function<void(OfflineStore::Step)> finished = {});

// True while a store started for `parent` runs.
bool storing(QWidget *parent);

} // namespace BridgeStorePrompt

#endif // BRIDGESTOREPROMPT_H
