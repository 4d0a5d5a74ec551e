#ifndef THREADBOOTLOADER_H
#define THREADBOOTLOADER_H

// The adapter firmware upgrade in a worker thread, for the device dock: the
// Background variant of AdapterUpgrade on an adapter that is open already.
// Every step is reported with bootStatus (queued to the receiver's thread):
// a translated text, the progress in percent (-1 while a step of unknown
// length runs) and a state that is true only in the final success report.
//
// The thread touches only its own members and the adapter library. Its
// starter keeps other users away from the adapter while it runs and waits
// for its end before deleting it; it runs once.

#include <QString>
#include <QThread>

class ThreadBootloader : public QThread
{
    Q_OBJECT

public:
    ThreadBootloader(int DevHandle, QString fileName);

    // The result of the last run: true after the success report.
    bool succeeded() const { return m_succeeded; }

signals:
    void bootStatus(int DevHandle, QString status, int process = 0, bool state = false);

protected:
    void run() override;

private:
    const int m_handle;
    const QString fileName;
    bool m_succeeded = false;
};

#endif // THREADBOOTLOADER_H
