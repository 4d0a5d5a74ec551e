#ifndef BUSVIEWAUTOSAVE_H
#define BUSVIEWAUTOSAVE_H

#include "autosavesetting.h"

#include <QObject>
#include <QPointer>

class QAction;
class QWidget;
class ThreadAutoSave;

// What a bus supplies for the auto-save of its view.
class AutoSaveClient
{
public:
    virtual ~AutoSaveClient() = default;
    // Runs the bus's auto-save options dialog (BusViewController::runDialog);
    // true when it was accepted, with its options in `setting`.
    virtual bool editAutoSaveSetting(AUTO_SAVE_SETTING *setting) = 0;
    // A new, not yet started auto-save thread for the shown entry, connected
    // so that it receives every frame list the view accepts. Null: nothing
    // is shown to save.
    virtual ThreadAutoSave *createAutoSaveThread(const AUTO_SAVE_SETTING &setting) = 0;
    // The view shows another entry or formats otherwise: the running thread
    // follows it.
    virtual void updateAutoSaveThread(ThreadAutoSave *thread) = 0;
};

// The auto-save switch of a bus view (the data menu's "自动保存"), for
// every bus: the checked action runs the bus's options dialog and, when it
// is accepted, starts a recording ("停止保存"); unchecking it, or closing
// the view, stops the recording: every queued frame goes into its file and
// the file is closed. The window waits for that a few seconds at most; a
// writer with more to drain finishes on its own thread and then goes.
//
// A file that cannot be created or written is reported once in a warning,
// and the action reads "停止保存（写入失败）" until writing works again (or,
// with setStopOnFailure, the recording ends there); a recording that ends
// with frames it could not save says how many.
class BusViewAutoSave : public QObject
{
    Q_OBJECT

public:
    BusViewAutoSave(QAction *action, AutoSaveClient *client, QWidget *view);
    ~BusViewAutoSave() override;

    ThreadAutoSave *thread() const { return m_thread; }
    bool isSaving() const { return m_thread != nullptr; }
    // The view's entry or formatter changed.
    void entryChanged();
    // Ends a recording (if any) and waits for it within a bound; `report`
    // shows a warning when frames could not be saved.
    void stop(bool report = true);
    // With `stop` set, a file that cannot be created or written ends the
    // recording with a warning instead of being retried (default: retried).
    void setStopOnFailure(bool stop) { m_stopOnFailure = stop; }

public slots:
    void ActAutoSave_toggled(bool checked);

private:
    void onSaveFailed(const QString &fileName, const QString &error);
    void onSaveResumed();

    QPointer<QAction> m_action; // the menu may go first when the view is deleted
    AutoSaveClient *m_client;
    QWidget *m_view;
    ThreadAutoSave *m_thread = nullptr;
    bool m_failureShown = false;
    bool m_stopOnFailure = false;
};

#endif // BUSVIEWAUTOSAVE_H
