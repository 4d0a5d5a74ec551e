#ifndef USERFLASHPROMPT_H
#define USERFLASHPROMPT_H

// The GUI side of writing offline images into the adapter's user flash
// (userflash.h): the question before an erase that takes the partner
// channel's image too, and a write run behind a progress dialog. GUI thread
// only.

#include "userflash.h"

#include <QString>
#include <QThread>

#include <cstdint>
#include <functional>

class QWidget;

namespace UserFlash {

enum class EraseChoice { Write, EraseAndWrite, Cancelled, ReadFailed };

// Before writing into an own area: when the area holds data, the unit must be
// erased, which also erases the partner channel's image; `question` (a
// Yes/No box titled `title`) lets the user decide. Nothing is asked for an
// erased area. ReadFailed: the first word could not be read (nothing asked).
EraseChoice askPartnerErase(QWidget *parent, int handle, uint32_t address, const QString &title,
                            const QString &question);

// Runs writeImage on a thread of its own behind a modal progress dialog
// ("正在写入数据...") with `parent` as its parent, and calls `finished` in the
// GUI thread with the result, unless `parent` is gone by then. Returns the
// thread (it deletes itself once it ended); the caller keeps a QPointer to
// refuse a second write while one runs.
QThread *startWrite(QWidget *parent, int handle, const Place &place, bool eraseFirst, const QByteArray &image,
                    std::function<void(Result)> finished);

} // namespace UserFlash

#endif // USERFLASHPROMPT_H
