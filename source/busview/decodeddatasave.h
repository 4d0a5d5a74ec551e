#ifndef DECODEDDATASAVE_H
#define DECODEDDATASAVE_H

// The "保存数据" (Save data) part of the database views (DBC and LDF):
// the button toggles a recording of the chosen channel's decoded frames
// into a CSV file the user names, the interval box ("间隔时间：", in ms)
// paces it, the name field shows the file. The part asks for the name,
// opens the file (a ReplacingFile: the target is replaced when the
// recording ends whole), writes the view's title lines, paces the batches,
// writes the view's lines, and ends the recording with a warning when a
// write or the final replacement failed. While it records, the boxes the
// view names (lockWhileSaving) are locked through the shared lock
// (RunningWork). What a frame's lines are is the view's. GUI thread only.

#include "runningwork.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <initializer_list>
#include <memory>

class QLineEdit;
class QPushButton;
class QSpinBox;
class QWidget;
class ReplacingFile;

class DecodedDataSave : public QObject, public RunningWork
{
    Q_OBJECT

public:
    // How the interval picks the frames of a batch of the chosen channel.
    enum class Pacing {
        // No interval: every batch whole; an interval: the last frame of the
        // first batch after each tick.
        WholeOrLast,
        // No interval: the last frame of every batch; an interval: the first
        // batch after each tick whole.
        LastOrWhole,
    };
    struct Style
    {
        const char *logName = "";         // names the view in log lines
        Pacing pacing = Pacing::WholeOrLast;
        bool namesFailedFile = false;     // a failed open shows the file and the reason
        bool freesNameOnFailure = false;  // a failed open unlocks the name field again
    };

    DecodedDataSave(QWidget *view, QPushButton *button, QLineEdit *nameField, QSpinBox *interval, const Style &style);
    ~DecodedDataSave() override;

    // The boxes locked while a recording runs (the channel box, ...).
    void lockWhileSaving(std::initializer_list<QWidget *> boxes) { lockWhileRunning(boxes); }

    bool saving() const { return m_file != nullptr; }
    // Asks for a file and starts a recording into it with `header` as its
    // first bytes. False when none was started (cancelled, or the file could
    // not be opened: then a warning says so).
    bool start(const QByteArray &header);
    // Ends the recording; its file takes the chosen name. `report` shows a
    // failure (not from a destructor).
    void stop(bool report = true);
    // Follows the interval box (ms; 0 or less: no pacing).
    void intervalChanged(int ms);
    // The index of the first of `count` frames of a batch of the chosen
    // channel to write (count: none is due now).
    int firstDue(int count);
    // Appends a block of lines; a failed write ends the recording with a
    // warning (false).
    bool write(const QByteArray &block);

    bool hasRunningWork() const override { return saving(); }
    void stopRunningWork() override { stop(); }

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void startTimerOf(int ms);
    void killTimerOf();
    void showIdle();

    QPointer<QWidget> m_view;
    QPointer<QPushButton> m_button;
    QPointer<QLineEdit> m_name;
    QPointer<QSpinBox> m_interval;
    Style m_style;
    std::unique_ptr<ReplacingFile> m_file;
    bool m_due = false; // a frame may be written now
    int m_timerId = 0;
};

#endif // DECODEDDATASAVE_H
