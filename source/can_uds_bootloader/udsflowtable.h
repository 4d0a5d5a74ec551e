#ifndef UDSFLOWTABLE_H
#define UDSFLOWTABLE_H

// The step table of the UDS programming windows (CAN and LIN): one row per
// flow step with its name, parameters and state, coloured by the state.

#include "udsbootpara.h"

#include <QCoreApplication>

class QTableWidget;

class UdsFlowTable
{
    Q_DECLARE_TR_FUNCTIONS(UdsFlowTable)

public:
    enum State { Waiting, Done, Failed, Busy };

    static void initHeader(QTableWidget *table);
    // Appends a row for the step, waiting.
    static void addStep(QTableWidget *table, const UDS_BOOT_PARA &para);
    static void setRowState(QTableWidget *table, int row, State state);
};

#endif // UDSFLOWTABLE_H
