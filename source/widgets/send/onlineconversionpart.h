#ifndef ONLINECONVERSIONPART_H
#define ONLINECONVERSIONPART_H

// The online run of a bridge window (CAN-to-LIN, CAN relay): the
// conversion thread the program runs, the 10 ms tick that lowers its rules'
// countdowns, the run button's caption and icon and the busy label centred
// over the window. The window builds the
// thread, connects what it reports and pauses the receive threads of the
// channels it takes; the part does the rest the same way for every window:
//
// - start(thread): the part owns the thread, ticks it every 10 ms from
//   the GUI thread and starts it (showRunning says so);
// - stopThread(what): no more ticks, the thread's stop, a join of at most
//   5 s (a warning naming `what` when it does not end in time), the thread
//   deleted; the window still shows it running until showStopped();
// - showRunning(busy) and showStopped(): the run button's caption and
//   icon and the busy label, also for a run the adapter does by itself (no
//   thread).
//
// The boxes that choose where the run goes are the window's, locked on its
// RunningWork (lockWhileRunning, updateWorkLock after these two).
//
// GUI thread only; the part belongs to its window (a child object) and ends
// a thread still running when it goes.

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;
class QThread;
class QTimer;
class QWidget;

class OnlineConversionPart : public QObject
{
    Q_OBJECT

public:
    // `button` starts and stops the run (its captions: `startText`,
    // `stopText`).
    OnlineConversionPart(QWidget *window, QPushButton *button, const QString &startText, const QString &stopText);
    ~OnlineConversionPart() override;

    // Runs `thread` (any QThread with stop() and tick()).
    template <class Thread>
    void start(Thread *thread)
    {
        startThread(thread, [thread] { thread->tick(); }, [thread] { thread->stop(); });
    }
    void stopThread(const char *what);
    // The conversion thread while one runs, else null.
    QThread *thread() const { return m_thread; }

    void showRunning(const QString &busyText);
    void showStopped();
    bool shownRunning() const { return m_shownRunning; }
    QLabel *busyLabel() const { return m_busy; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void startThread(QThread *thread, std::function<void()> tick, std::function<void()> stop);
    void centreBusy();

    QWidget *m_window;
    QPushButton *m_button;
    QString m_startText;
    QString m_stopText;
    QLabel *m_busy;
    QTimer *m_tick;
    QThread *m_thread = nullptr;
    std::function<void()> m_stop;
    bool m_shownRunning = false;
};

#endif // ONLINECONVERSIONPART_H
