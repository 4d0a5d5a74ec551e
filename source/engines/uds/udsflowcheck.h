#ifndef UDSFLOWCHECK_H
#define UDSFLOWCHECK_H

// The files a programming flow names, checked before its first request: the
// image of every download step (it must be set, be a file that opens and
// read as an image), the seed-to-key library of every security step and the
// message file of every send-message step that names one (each must be a
// file that opens). The CAN and the LIN flow executors run it before they
// touch the adapter, so that a flow whose image is missing does not run its
// session and security steps on the ECU before it fails at the download.
//
// Reentrant; reads the files, writes nothing.

#include "udsbootpara.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

class UdsFlowCheck
{
    Q_DECLARE_TR_FUNCTIONS(UdsFlowCheck)

public:
    struct Fault
    {
        int step = -1;  // the step that names the file; -1: every file is there
        QString file;   // the file as the step names it
        QString text;   // what to show, naming the file
        explicit operator bool() const { return step >= 0; }
    };

    // The first step, in flow order, whose file cannot be used.
    static Fault firstFault(const QList<UDS_BOOT_PARA> &steps);
};

#endif // UDSFLOWCHECK_H
