#ifndef USERFLASHPROMPT_H
#define USERFLASHPROMPT_H

// The GUI side of every write into the adapter's user flash (userflash.h):
// the question or refusal on old firmware, the question before an erase
// that takes the partner channel's image too, the write run in
// ThreadWriteUserFlash behind a modal progress dialog ("正在写入数据..."),
// and one message for its outcome (a warning for the failed step, the
// success box only after every byte was written and compared). GUI thread
// only; the texts are looked up in the context "UserFlashPrompt".

#include "offlinestore.h"
#include "userflash.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>

class QThread;
class QWidget;
struct DEV_STATE;

namespace UserFlashPrompt {

// Firmware too old for the function: asks (Yes/No, titled "提示") whether
// to write all the same, naming `requiredText` ("要求的最低固件版本为：v1.7.1\n")
// and the firmware's version. True to go on.
bool askLowFirmware(QWidget *parent, uint32_t firmware, const QString &requiredText);

// The bridge tools' gate (OfflineStore::checkFirmware): go on, ask, or
// refuse with a warning. False when the store stops.
bool passFirmware(QWidget *parent, const DEV_STATE &dev, const OfflineStore::Params &p);

enum class EraseChoice { Write, EraseAndWrite, Cancelled, ReadFailed };

// Before writing into an own area: when the area holds data, the unit must be
// erased, which also erases the partner channel's image; `question` (a
// Yes/No box titled `title`) lets the user decide. Nothing is asked for an
// erased area. ReadFailed: the first word could not be read (the warning
// "读出数据出错！" has been shown).
EraseChoice askPartnerErase(QWidget *parent, int handle, uint32_t address, const QString &title,
                            const QString &question);

// The success box of a write.
enum class Success {
    None,          // the caller reports it
    Charger,       // "数据写入成功！\n将适配器通过USB充电器供电即可自动启动该功能！"
    ChargerOnly,   // the same, with the warning not to connect a computer
    PowerUp        // "数据写入成功！\n重新上电后可以启用该功能！！" (own areas)
};

struct Report
{
    Success success = Success::Charger;
    // A mismatch asks to write again (images in own areas).
    bool writeAgain = false;
};

// The message of an outcome: the success text, the failed step's warning
// (empty for Cancelled and for Success::None).
QString messageOf(UserFlash::Result result, const Report &report);
// Shows it (information for success, warning otherwise).
void show(QWidget *parent, UserFlash::Result result, const Report &report);

// The window's reconnect of the adapter before a write, run in the worker
// (DeviceService::reconnectBeforeWork); false: the device is lost.
using Reconnect = std::function<bool(int handle, const std::function<bool()> &stop)>;

// Runs `jobs` on a ThreadWriteUserFlash behind the progress dialog with
// `parent` as its parent (after `reconnect`, when given, in the worker),
// shows the outcome (show(); a lost device has no box of its own, the
// device dock shows it), then calls `finished` with the result and the
// index of the job it belongs to, in the GUI thread, unless `parent` is
// gone by then. A write whose thread was asked to stop (its window went
// away) shows no box: its outcome is logged. Returns the thread (it
// deletes itself once it ended), or null when a write of `parent` still
// runs.
QThread *start(QWidget *parent, int handle, const QList<UserFlash::Job> &jobs, const Report &report,
               std::function<void(UserFlash::Result, int)> finished = {}, Reconnect reconnect = {});

// True while a write started for `parent` runs.
bool writing(QWidget *parent);

// The bridge tools' store: an image over 65536 bytes refused, the gate,
// then the job of the tool's plan (OfflineStore::job) as start() runs it,
// with the success box when showSuccess. Returns the thread, or null when
// nothing was started.
QThread *storeBridge(QWidget *parent, const DEV_STATE &dev, const QByteArray &image, const OfflineStore::Params &p,
                 const QByteArray &frames = {}, bool showSuccess = true,
                 std::function<void(UserFlash::Result)> finished = {});

} // namespace UserFlashPrompt

#endif // USERFLASHPROMPT_H
