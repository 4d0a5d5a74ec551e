#ifndef SENDPAGEWINDOWOF_H
#define SENDPAGEWINDOWOF_H

// The frame of a bus's send window whose tabs are pages of one kind `Page`
// (made from the device list), shown only in the window's one mode; a
// window of another mode shows no page. The bus names the window once
// (SendWindowKind: its mode, class name, title and close order); the frame
// sets it up as every such window is, 1130 x 679 with its first tab, and
// keeps what SendPageWindow keeps for all send windows: Esc and the close
// order, the running work reported to the program's end, the tabs kept
// when the window hides. A page locks its own channel box while it sends
// (SendPage::updateEntryLock).
//
// A bus's window is a class of its own over the frame (its name is the one
// the hub registry, the translations and qobject_cast know), with its mode
// and constructor; one whose pages send records up to the hub relays them
// in the hook it hands the frame for each new page.
//
// GUI thread only.

#include "logfile.h"
#include "sendpagewindow.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLatin1String>
#include <QList>
#include <QString>

#include <functional>

// What distinguishes one bus's send window from another's.
struct SendWindowKind
{
    // The one mode whose window shows pages.
    const char *mode;
    // The window's class name: its object name and the context in which
    // `title` is translated.
    const char *className;
    // The title, marked with QT_TRANSLATE_NOOP(className, ...).
    const char *title;
    SendPageWindow::CloseOrder order;
};

template <class Page>
class SendPageWindowOf : public SendPageWindow
{
public:
    QList<Page *> pages() const
    {
        QList<Page *> out;
        for (SendPage *p : m_pages)
            out << static_cast<Page *>(p);
        return out;
    }

protected:
    // Connects a bus's own signals of a page just created (the frame
    // connects those of SendPage).
    using PageHook = std::function<void(Page *)>;

    // Sets the window up and adds its first tab (through `connect` too).
    SendPageWindowOf(QList<DEV_STATE> DevStateList, QString mode, const SendWindowKind &kind, QWidget *parent,
                     PageHook connect = {})
        : SendPageWindow(std::move(DevStateList), std::move(mode), QLatin1String(kind.className), kind.order, parent)
        , m_pageMode(kind.mode)
        , m_connect(std::move(connect))
    {
        qCDebug(logSend) << kind.className;
        resize(1130, 679);
        setWindowTitle(QCoreApplication::translate(kind.className, kind.title));
        tabAddButton_clicked(true);
    }

    SendPage *createPage(const QList<DEV_STATE> &DevStateList) final
    {
        if (mode() != QLatin1String(m_pageMode))
            return nullptr;
        return new Page(DevStateList);
    }
    void connectPage(SendPage *page) final
    {
        if (m_connect)
            m_connect(static_cast<Page *>(page));
    }

private:
    const char *m_pageMode;
    PageHook m_connect;
};

#endif // SENDPAGEWINDOWOF_H
