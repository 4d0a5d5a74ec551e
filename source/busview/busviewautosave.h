#ifndef BUSVIEWAUTOSAVE_H
#define BUSVIEWAUTOSAVE_H

#include "autosavesetting.h"
#include "devstate.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <utility>

class BusViewController;
class DialogAutoSaveSetting;
class QAction;
class QWidget;
class ThreadAutoSave;

// What a bus supplies for the auto-save of its view: its recording thread
// for the shown entry, and how a running one follows the entry.
struct AutoSaveRecorder
{
    // A new, not yet started thread recording `channel` of `device` (the
    // shown entry) with `setting`, connected so that it receives every
    // frame list the view accepts. Null: nothing is shown to save.
    std::function<ThreadAutoSave *(const DEV_STATE &device, quint8 channel, const AUTO_SAVE_SETTING &setting)> create;
    // The view shows another entry or formats otherwise: the running
    // thread follows it.
    std::function<void(ThreadAutoSave *thread, const DEV_STATE &device, quint8 channel)> follow;

    // The recorder of a bus whose thread is made as
    // Thread(device, channel, setting, format) and follows the view with
    // setDevChannel(device, channel, format): `format()` is the view's
    // formatter snapshot (null while the view has no model, and then
    // nothing is recorded or followed), `link(thread)` connects a new
    // thread to the frames the view accepts.
    template <class Thread, class Format, class Link>
    static AutoSaveRecorder of(Format format, Link link)
    {
        return of<Thread>(std::move(format), std::move(link),
                          [](const DEV_STATE &device, quint8 channel, const AUTO_SAVE_SETTING &setting, auto f) {
                              return new Thread(device, channel, setting, std::move(f));
                          });
    }
    // The same with the formatter snapshot of the view's model:
    // `model()` is the model shown (null: none).
    template <class Thread, class Model, class Link>
    static AutoSaveRecorder ofModel(Model model, Link link)
    {
        return of<Thread>(
            [model] {
                auto *m = model();
                return m ? m->formatterSnapshot() : nullptr;
            },
            std::move(link));
    }
    // The same with a maker of the thread: make(device, channel, setting,
    // format) returns the new Thread.
    template <class Thread, class Format, class Link, class Make>
    static AutoSaveRecorder of(Format format, Link link, Make make)
    {
        AutoSaveRecorder r;
        r.create = [format, link, make](const DEV_STATE &device, quint8 channel,
                                        const AUTO_SAVE_SETTING &setting) -> ThreadAutoSave * {
            auto f = format();
            if (!f)
                return nullptr;
            Thread *thread = make(device, channel, setting, std::move(f));
            link(thread);
            return thread;
        };
        r.follow = [format](ThreadAutoSave *thread, const DEV_STATE &device, quint8 channel) {
            auto f = format();
            if (f)
                static_cast<Thread *>(thread)->setDevChannel(device, channel, std::move(f));
        };
        return r;
    }
};

// The auto-save switch of a bus view (the data menu's "自动保存"), for
// every bus: the checked action runs the view's options dialog (naming the
// view and its entry there when asked to) and, when it is accepted, starts
// the bus's recording of the shown entry ("停止保存"); the recording
// follows the entry the view shows. Unchecking the action, or closing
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
    BusViewAutoSave(QAction *action, BusViewController *controller, DialogAutoSaveSetting *dialog,
                    AutoSaveRecorder recorder, bool namesTarget, QWidget *view);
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
    // Runs the options dialog: true when it was accepted with saving on.
    bool editSetting(AUTO_SAVE_SETTING *setting);
    void onSaveFailed(const QString &fileName, const QString &error);
    void onSaveResumed();

    QPointer<QAction> m_action; // the menu may go first when the view is deleted
    BusViewController *m_controller;
    QPointer<DialogAutoSaveSetting> m_dialog;
    AutoSaveRecorder m_recorder;
    bool m_namesTarget;
    QWidget *m_view;
    ThreadAutoSave *m_thread = nullptr;
    bool m_failureShown = false;
    bool m_stopOnFailure = false;
};

#endif // BUSVIEWAUTOSAVE_H
