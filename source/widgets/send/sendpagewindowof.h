#ifndef SENDPAGEWINDOWOF_H
#define SENDPAGEWINDOWOF_H

// The frame of every bus's send window. The bus names the window once
// (SendWindowKind: its mode, class name, title, close order and size); the
// frame sets it up as every such window is, with its first tab, and keeps
// what SendPageWindow keeps for all send windows: Esc and the close order,
// the running work reported to the program's end, the tabs kept when the
// window hides. A page locks its own channel box while it sends
// (SendPage::updateEntryLock).
//
// Its tabs are pages of one class `Page`, made in one of two ways:
// - one page kind: `Page` made from the device list, shown only in the
//   window's one mode (kind.mode); a window of another mode shows no page;
// - several page kinds, one per mode (CAN, LIN: the plain list, the
//   database pages, the LIN UDS list), registered by the bus and by the
//   folders above it (SendPageKinds): a window of a mode without a kind
//   shows no page. A kind says how its page is made and, in fields of the
//   bus's own kind record, how the window connects it. The window's
//   constructor adds the first tab (addFirstPage), so that the hook that
//   connects a page may be a member of the window.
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
#include <QMap>
#include <QString>

#include <functional>

// What distinguishes one bus's send window from another's.
struct SendWindowKind
{
    // The one mode whose window shows pages (one page kind); null for a
    // window whose modes are registered page kinds.
    const char *mode;
    // The window's class name: its object name and the context in which
    // `title` is translated.
    const char *className;
    // The title, marked with QT_TRANSLATE_NOOP(className, ...).
    const char *title;
    SendPageWindow::CloseOrder order;
    // The window's size before its first page is added.
    int width = 1130;
    int height = 679;
};

// The page kind of a window with one: how its page is made.
template <class Page>
struct SendPageKind
{
    std::function<Page *(const QList<DEV_STATE> &)> create;
};

// The page kinds of a window by mode. `Kind` has at least
// `std::function<Page *(const QList<DEV_STATE> &)> create`; a kind
// registered later reaches the windows made before it at their next page.
template <class Kind>
class SendPageKinds
{
public:
    void add(const QString &mode, const Kind &kind) { m_kinds.insert(mode, kind); }
    bool has(const QString &mode) const { return m_kinds.contains(mode); }
    // The kind of the mode; null when it has none.
    const Kind *find(const QString &mode) const
    {
        const auto it = m_kinds.constFind(mode);
        return it == m_kinds.constEnd() ? nullptr : &*it;
    }

private:
    QMap<QString, Kind> m_kinds;
};

template <class Page, class Kind = SendPageKind<Page>>
class SendPageWindowOf : public SendPageWindow
{
public:
    using Kinds = SendPageKinds<Kind>;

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
    // The same, with the kind the page was made from.
    using KindHook = std::function<void(Page *, const Kind &)>;

    // One page kind (kind.mode): sets the window up and adds its first tab
    // (through `connect` too).
    SendPageWindowOf(QList<DEV_STATE> DevStateList, QString mode, const SendWindowKind &kind, QWidget *parent,
                     PageHook connect = {})
        : SendPageWindow(std::move(DevStateList), std::move(mode), QLatin1String(kind.className), kind.order, parent)
        , m_kinds(&m_ownKinds)
        , m_connect([connect](Page *page, const Kind &) {
            if (connect)
                connect(page);
        })
    {
        Kind own;
        own.create = [](const QList<DEV_STATE> &list) { return new Page(list); };
        m_ownKinds.add(QLatin1String(kind.mode), own);
        setUp(kind);
        tabAddButton_clicked(true);
    }

    // The kind registered for the window's mode in `kinds` (which outlives
    // the window): the same, each page connected through `connect` with
    // its kind. The hook may be the window's own member: the derived
    // window adds the first tab (addFirstPage) once it is constructed.
    SendPageWindowOf(QList<DEV_STATE> DevStateList, QString mode, const SendWindowKind &kind, const Kinds &kinds,
                     QWidget *parent, KindHook connect = {})
        : SendPageWindow(std::move(DevStateList), std::move(mode), QLatin1String(kind.className), kind.order, parent)
        , m_kinds(&kinds)
        , m_connect(std::move(connect))
    {
        setUp(kind);
    }

    // The first tab of a window of several page kinds.
    void addFirstPage() { tabAddButton_clicked(true); }

    SendPage *createPage(const QList<DEV_STATE> &DevStateList) final
    {
        const Kind *kind = m_kinds->find(mode());
        return kind && kind->create ? kind->create(DevStateList) : nullptr;
    }
    void connectPage(SendPage *page) final
    {
        const Kind *kind = m_kinds->find(mode());
        if (kind && m_connect)
            m_connect(static_cast<Page *>(page), *kind);
    }

private:
    void setUp(const SendWindowKind &kind)
    {
        qCDebug(logSend) << kind.className;
        resize(kind.width, kind.height);
        setWindowTitle(QCoreApplication::translate(kind.className, kind.title));
    }

    Kinds m_ownKinds;
    const Kinds *m_kinds;
    KindHook m_connect;
};

#endif // SENDPAGEWINDOWOF_H
