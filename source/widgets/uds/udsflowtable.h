#ifndef UDSFLOWTABLE_H
#define UDSFLOWTABLE_H

// The step table of the UDS programming windows (CAN and LIN): one row per
// flow step with its name, parameters and state, coloured by the state (a
// flow has any number of steps: its cells are items, no widgets); and the
// lines of their run log file.

#include "udsbootpara.h"

#include <QCoreApplication>

class QFile;
class QTableWidget;
class UdsFlowWorker;

class UdsFlowTable
{
    Q_DECLARE_TR_FUNCTIONS(UdsFlowTable)

public:
    enum State { Waiting, Done, Failed, Busy };

    static void initHeader(QTableWidget *table);
    // The columns as wide as their titles and texts, the last one taking the
    // rest (once per table; a table without columns yet waits).
    static void fitColumns(QTableWidget *table);
    // Appends a row for the step, waiting.
    static void addStep(QTableWidget *table, const UDS_BOOT_PARA &para);
    static void setRowState(QTableWidget *table, int row, State state);
    // The state a row is coloured for.
    static State rowState(const QTableWidget *table, int row);
    // Shows a step's reported text in its state column and brings the row
    // into view; rows outside the table are ignored.
    static void showStepText(QTableWidget *table, int row, const QString &text);

    // Before a run: every row waiting ("等待执行"); a click on a pause
    // step's row releases the worker's pause.
    static void prepareRun(QTableWidget *table, const QList<UDS_BOOT_PARA> &steps, UdsFlowWorker *worker);

    // One report of the flow executor (UdsResult) applied to the table:
    // status 1 colours the step's row done, 2 busy, 0 failed, each showing
    // its text; 5 is the end of the flow; other values change nothing. The
    // log line of a step report is "[run]{name}{parameters}{text}".
    struct Report
    {
        enum Kind { Ignored, Step, StepFailed, FlowEnded } kind = Ignored;
        QString logText;
    };
    static Report applyReport(QTableWidget *table, int run, int row, char status, const QString &text);

    // Appends "<time> [TAG] text" to the run log (levels 0..4: DEBUG, WARN,
    // ERROR, FATAL, INFO) and flushes it; nothing without a file.
    static void writeRunLog(QFile *file, int level, const QString &text);
};

#endif // UDSFLOWTABLE_H
