/*
 * Runs one auto-save recording at a time for a bus view, driven by a checkable action. Checking it
 * runs the options dialog, asks the recorder for a thread and starts it; unchecking it or
 * destroying this object goes through stop(). A non-null m_thread is what marks a recording as
 * running, and the handlers for entry changes and write results test it first. The thread's
 * failure and resume signals change the action's text while the recording goes on, unless failures
 * are set to end it.
 */
#include "busviewautosave.h"

#include "busviewcontroller.h"
#include "dialogautosavesetting.h"
#include "logfile.h"
#include "prompter.h"
#include "threadautosave.h"

#include <QAction>
#include <QDebug>
#include <QFileInfo>
#include <QThread>
#include <QWidget>

namespace {

// How long a stop waits for the writer to drain its queue.
constexpr int kStopWaitMs = 3000;

} // namespace

BusViewAutoSave::BusViewAutoSave(QAction *action, BusViewController *controller, DialogAutoSaveSetting *dialog,
                                 AutoSaveRecorder recorder, bool namesTarget, QWidget *view)
    : QObject(view)
    , m_action(action)
    , m_controller(controller)
    , m_dialog(dialog)
    , m_recorder(std::move(recorder))
    , m_namesTarget(namesTarget)
    , m_view(view)
{
    m_action->setEnabled(true);
    // Connected to triggered, not toggled: setChecked() does not emit triggered, so the calls in
    // this class do not re-enter the slot.
    connect(m_action, &QAction::triggered, this, &BusViewAutoSave::ActAutoSave_toggled);
}

BusViewAutoSave::~BusViewAutoSave()
{
    stop(false);
}

void BusViewAutoSave::ActAutoSave_toggled(bool checked)
{
    if (!checked) {
        stop();
        return;
    }
    if (m_thread)
        return;
    AUTO_SAVE_SETTING setting;
    if (!editSetting(&setting)) {
        m_action->setChecked(false);
        return;
    }
    int handle = 0;
    quint8 channel = ALL_CHANNELS;
    // m_thread stays null when no channel is shown or the recorder declines; the action is then
    // unchecked again.
    if (m_recorder.create && m_controller->currentChannel(&handle, &channel))
        m_thread = m_recorder.create(m_controller->currentDevState(), channel, setting);
    if (!m_thread) {
        m_action->setChecked(false);
        return;
    }
    m_failureShown = false;
    // Connected before start(), so a failure on the very first file is not missed.
    connect(m_thread, &ThreadAutoSave::saveFailed, this, &BusViewAutoSave::onSaveFailed);
    connect(m_thread, &ThreadAutoSave::saveResumed, this, &BusViewAutoSave::onSaveResumed);
    m_action->setText(tr("停止保存"));
    m_action->setChecked(true);
    m_thread->start();
}

bool BusViewAutoSave::editSetting(AUTO_SAVE_SETTING *setting)
{
    if (!m_dialog)
        return false;
    if (m_namesTarget)
        m_dialog->setTarget(m_controller->viewTitle(), m_controller->currentEntry());
    if (BusViewController::runDialog(m_dialog) != QDialog::Accepted)
        return false;
    *setting = m_dialog->AutoSaveSetting;
    // Accepting the dialog is not enough: its record must also have AutoSaveFlag set.
    return setting->AutoSaveFlag;
}

void BusViewAutoSave::entryChanged()
{
    int handle = 0;
    quint8 channel = ALL_CHANNELS;
    if (m_thread && m_recorder.follow && m_controller->currentChannel(&handle, &channel))
        m_recorder.follow(m_thread, m_controller->currentDevState(), channel);
}

void BusViewAutoSave::stop(bool report)
{
    // The action may already be destroyed when the destructor calls this, which is why the
    // QPointer is tested.
    if (m_action) {
        m_action->setText(tr("自动保存"));
        m_action->setChecked(false);
    }
    if (!m_thread)
        return;
    // m_thread is cleared before the wait, so isSaving() is already false and a nested stop()
    // returns early.
    ThreadAutoSave *thread = m_thread;
    m_thread = nullptr;
    // Failures during the final drain no longer reach this object and cannot change the reset
    // action text.
    disconnect(thread, nullptr, this, nullptr);
    // Deleted by its own end when the wait below runs out; deleting it after
    // a finished wait drops that pending deletion.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->stopSave();
    if (!thread->wait(kStopWaitMs)) {
        // Its queue (up to the queue limit) is still being written: the
        // file is completed and closed on the writer's own thread, and the
        // window does not wait for it.
        qCWarning(logData) << "Auto-save still writing its queued frames; it ends on its own";
        return;
    }
    // The counts are read only after the wait succeeded, when the thread no longer changes them;
    // on a timeout nothing is reported to the user.
    const qint64 unsaved = thread->recordsDropped() + thread->recordsLost();
    const QStringList files = thread->files();
    delete thread;
    if (unsaved > 0 && report) {
        Prompter::warning(m_view, tr("警告"),
                          tr("自动保存已结束，有 %1 帧报文未能写入文件。").arg(unsaved));
    }
    qCDebug(logData) << "auto-save ended," << files.size() << "files, unsaved frames" << unsaved;
}

void BusViewAutoSave::onSaveFailed(const QString &fileName, const QString &error)
{
    // A signal already queued when stop() ran can still arrive; with m_thread null it is ignored.
    if (!m_thread || !m_action)
        return;
    if (m_stopOnFailure) {
        const QString path = QFileInfo(fileName).absoluteFilePath();
        // stop(false) suppresses the unsaved-frames warning, so the user sees one message, with
        // the cause.
        stop(false);
        Prompter::warning(m_view, tr("警告"),
                          tr("自动保存无法写入文件：\n%1\n%2\n\n自动保存已停止。").arg(path, error));
        return;
    }
    m_action->setText(tr("停止保存（写入失败）"));
    if (m_failureShown)
        return;
    // Set before the warning, so another failure arriving while it is open does not raise a second
    // one.
    m_failureShown = true;
    Prompter::warning(m_view, tr("警告"),
                      tr("自动保存无法写入文件：\n%1\n%2\n\n报文暂存在内存中，每隔 100 ms 尝试写入新文件；"
                         "请检查目录和磁盘空间，或停止自动保存。")
                          .arg(QFileInfo(fileName).absoluteFilePath(), error));
}

// Restores the text but leaves m_failureShown set: a later failure in the same recording changes
// the text again without a new warning.
void BusViewAutoSave::onSaveResumed()
{
    if (m_thread && m_action)
        m_action->setText(tr("停止保存"));
}
