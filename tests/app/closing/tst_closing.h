#ifndef TST_CLOSING_H
#define TST_CLOSING_H

#include "closingwalk.h"

#include <QObject>

using namespace ClosingWalk;

class TestClosing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void everyWorkIsAnEntry();
    void deviceDockKeepsItsManager();
    void closingAViewsDockEndsTheView();
    void closeEveryWindow_data();
    void closeEveryWindow();
    void switchingTheBoxKeepsTheStop_data();
    void switchingTheBoxKeepsTheStop();
    void closeTheMainWindow_data();
    void closeTheMainWindow();
    void closeWithEveryStart();
    void channelDialogWorkEndsWithIt_data();
    void channelDialogWorkEndsWithIt();
    void languageRestartAsksOnceAndStops_data();
    void languageRestartAsksOnceAndStops();

private:
    HubWindows::Session &shared();
    // Opens the entry on `main`, starts its work and closes it `way`
    // (close button or Esc; the main-window close is the caller's).
    void openStartClose(MainWindow &main, const HubWindows::Entry &e, Way way, bool *opened);
    // After a close at `closedUs`: the sends have ended within a second
    // (sooner when the window had sent nothing while open), and the threads
    // have ended.
    void checkEnded(long long closedUs, bool hadWork, const QMap<int, QString> &threadsBefore);
    // A send window closed: hidden with its tabs, none of them running, and
    // shown again by its menu entry.
    void checkFrameKept(MainWindow &main, const HubWindows::Entry &e, QPointer<SendPageWindow> frame, int tabs);
    // The sends part of checkEnded.
    void checkQuiet(long long closedUs, bool hadWork);
    // What the adapters run that did not run at `before` (or was started
    // again since `openedUs`, when the window opened) ends within moments.
    void checkAdapterEnded(const QString &window, const QList<AdapterWork> &before, long long openedUs);
    // Starts the work of the open window where the table has a start; a
    // window with work of its own and no start fails the row.
    void startWork(const HubWindows::Window &w, const Work *work);

    std::unique_ptr<HubWindows::Session> m_shared;
    std::unique_ptr<ScriptedPrompter> prompter;
    std::unique_ptr<ScriptedFileDialog> files;
};

#endif // TST_CLOSING_H
