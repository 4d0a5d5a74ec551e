#ifndef UDSLOGPANE_H
#define UDSLOGPANE_H

// The log of the UDS consoles and send-list pages (CAN and LIN): coloured
// lines appended to a batched log view (shown together once per display
// tick), kept scrolled to the newest, at most MaxLines lines (an endless
// list run would otherwise grow it without bound); export of the whole text into a chosen file ("导出"); and
// real-time saving ("实时保存" / "停止保存") that writes the text so far and
// then every new line into a chosen file. A file that cannot be written
// brings a warning and leaves the pane as it was (no "停止保存" for a file
// that is not being written).
//
// GUI thread only.

#include "udsresultlog.h"

#include <QCoreApplication>

#include <memory>

class QFile;
class QPushButton;
class QWidget;

class BatchedLogView;
class ReplacingFile;

class UdsLogPane
{
    Q_DECLARE_TR_FUNCTIONS(UdsLogPane)

public:
    static constexpr int MaxLines = 20000;

    // `saveButton` may be null (a pane without real-time saving).
    UdsLogPane(QWidget *owner, BatchedLogView *log, QPushButton *saveButton = nullptr);
    ~UdsLogPane();

    void appendLine(const UdsResultLog::Line &line);
    void clear();
    // "导出": asks for a file name and writes the log's text in UTF-8.
    void exportLog();
    // "实时保存" / "停止保存".
    void toggleRealTimeSave();

private:
    void stopRealTimeSave();

    QWidget *m_owner;
    BatchedLogView *m_log;
    QPushButton *m_saveButton;
    std::unique_ptr<ReplacingFile> m_realTime;
};

#endif // UDSLOGPANE_H
