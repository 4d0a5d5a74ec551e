#ifndef MODALRUNNER_H
#define MODALRUNNER_H

// Runs the small modal prompts of the tool windows (node address, scan
// range, start address): normally QDialog::exec(). With a test hook
// installed, the hook gets the constructed dialog instead, may fill its
// widgets and click its buttons, and returns the result exec() would have.

#include <functional>

class QDialog;

namespace ModalRunner {

int exec(QDialog *dialog);

using Hook = std::function<int(QDialog *dialog)>;
// Installs hook (an empty function removes it); returns the previous one.
Hook setHook(Hook hook);

} // namespace ModalRunner

#endif // MODALRUNNER_H
