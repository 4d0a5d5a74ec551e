#ifndef SEEDKEYPROMPT_H
#define SEEDKEYPROMPT_H

// The question the UDS windows ask before a seed-to-key library is loaded
// for the first time in a program run (see seedkey.h): one text for the
// consoles (a single library from the settings) and one for the programming
// windows (every library a flow names). Both go through the Prompter seam
// and approve what the user accepts.

#include "udsbootpara.h"

#include <QCoreApplication>
#include <QList>
#include <QStringList>

class QWidget;

class SeedKeyPrompt
{
    Q_DECLARE_TR_FUNCTIONS(SeedKeyPrompt)

public:
    // The libraries of the flow's security steps that exist and are not yet
    // approved, each once, in flow order.
    static QStringList unapprovedFlowLibraries(const QList<UDS_BOOT_PARA> &steps);

    // Asks once for all of the flow's unapproved libraries; true when there
    // are none or the user accepts (they are then approved).
    static bool confirmFlowLibraries(QWidget *parent, const QList<UDS_BOOT_PARA> &steps);

    // Asks for the console's library; true when there is no library to load
    // (the run reports that), it is approved already, or the user accepts.
    static bool confirmLibrary(QWidget *parent, const QString &path);

    // The key-library chooser of the UDS settings dialogs and send-list
    // pages: asks for a file, which counts as seen (approved); a library
    // that exports one of the three key functions is returned; otherwise the
    // warning naming the required prototype, and "" (also when no file was
    // chosen).
    static QString chooseLibrary(QWidget *parent);
};

#endif // SEEDKEYPROMPT_H
