#include "userflashprompt.h"

#include "prompter.h"

#include <QCoreApplication>
#include <QPointer>
#include <QProgressDialog>

namespace UserFlash {

EraseChoice askPartnerErase(QWidget *parent, int handle, uint32_t address, const QString &title,
                            const QString &question)
{
    bool occupied = false;
    if (!areaOccupied(handle, address, &occupied))
        return EraseChoice::ReadFailed;
    if (!occupied)
        return EraseChoice::Write;
    // The erase unit holds both partners' images: the other channel's image
    // goes too, so the user decides.
    if (Prompter::question(parent, title, question, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return EraseChoice::Cancelled;
    return EraseChoice::EraseAndWrite;
}

QThread *startWrite(QWidget *parent, int handle, const Place &place, bool eraseFirst, const QByteArray &image,
                    std::function<void(Result)> finished)
{
    auto *dialog = new QProgressDialog(QCoreApplication::translate("UserFlash", "正在写入数据..."), QString(), 0, 100,
                                       parent);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setMinimumDuration(0);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setValue(0);
    auto *writer = new ThreadWriteUserFlash(handle, place, eraseFirst, image);
    QObject::connect(writer, &ThreadWriteUserFlash::progress, dialog, &QProgressDialog::setValue);
    QPointer<QProgressDialog> guard(dialog);
    // The page is the context: a page that is gone gets no call.
    QObject *context = parent ? static_cast<QObject *>(parent) : writer;
    QObject::connect(writer, &ThreadWriteUserFlash::writeFinished, context,
                     [guard, finished = std::move(finished)](int result) {
                         if (guard)
                             guard->deleteLater();
                         if (finished)
                             finished(Result(result));
                     });
    QObject::connect(writer, &QThread::finished, writer, &QObject::deleteLater);
    writer->start();
    return writer;
}

} // namespace UserFlash
