#ifndef SENDPAGEWINDOW_H
#define SENDPAGEWINDOW_H

// A send window of one bus and send mode: its pages as tabs, a corner button
// that adds a page, close buttons that close pages (the first tab, which is
// never closed, shows none). The window sends nothing itself: it relays the
// hub's device list down to its pages, and the pages' reconnect requests
// and device lists up to the hub; each bus's window adds the relays of its
// own frames (connectPage).
//
// Closing a tab stops its page's sending, lets the page keep its list and
// deletes it. Closing the window (its close button, Esc as in a dialog, the
// main window's close) does the same for every page but keeps them: the
// window only hides, and the next use of its menu entry shows the same tabs.
//
// The window reports its pages' running work (RunningWork), so that the
// program's end asks once and stops it; and it answers a page's question
// which other tab sends on a channel (a page refuses to replace another
// tab's list in the adapter).
//
// GUI thread only.

#include "devstate.h"
#include "runningwork.h"

#include <QList>
#include <QString>
#include <QWidget>

class SendPage;
class QTabWidget;
class QToolButton;

class SendPageWindow : public QWidget, public RunningWork
{
    Q_OBJECT

public:
    // The order in which closing the window treats each page.
    enum class CloseOrder {
        StopThenClose,
        CloseThenStop,
    };

    ~SendPageWindow() override;

    // Hands the list to every page (not to the window's own list).
    Q_INVOKABLE void updateDevStateList(QList<DEV_STATE> DevStateList);

    QString mode() const { return m_mode; }

    // RunningWork: the work of every page.
    bool hasRunningWork() const override;
    void stopRunningWork() override;
    QTabWidget *tabWidget() const { return m_tabs; }
    QToolButton *addButton() const { return m_addButton; }

signals:
    void RetryInitDev(DEV_STATE DevState);
    void windowClosed();
    void DevStateChanged(QList<DEV_STATE> DevStateList);

public slots:
    void on_RetryInitDev(DEV_STATE DevState);
    void on_tabWidget_tabCloseRequested(int index);
    void tabAddButton_clicked(bool checked = false);
    void on_devChChanged(QString title);
    void on_DevStateChanged(QList<DEV_STATE> DevStateList);

protected:
    // Sets up the tabs and the add button; the derived window then calls
    // tabAddButton_clicked() for its first page.
    SendPageWindow(QList<DEV_STATE> DevStateList, QString mode, const QString &objectName, CloseOrder order,
                   QWidget *parent);

    // A new page of the window's mode from a copy of the device list, or
    // null when the mode has none.
    virtual SendPage *createPage(const QList<DEV_STATE> &DevStateList) = 0;
    // Connects the bus's own signals of a page just created (the window
    // connects those of SendPage).
    virtual void connectPage(SendPage *page) = 0;

    void closeEvent(QCloseEvent *event) override;
    // Esc closes the window as its close button does.
    void keyPressEvent(QKeyEvent *event) override;

    QList<SendPage *> m_pages; // page i is the page of tab i
    QList<DEV_STATE> m_devStateList;

private:
    int freePageNumber() const;
    // Whether the tab at `index` may be closed (the first one never is).
    static bool closable(int index) { return index > 0; }
    // The name of a page other than `asker` that sends on the channel.
    QString otherSender(const SendPage *asker, int handle, int channel) const;

    QTabWidget *m_tabs = nullptr;
    QToolButton *m_addButton = nullptr;
    QList<int> m_pageNumbers;
    QString m_mode;
    CloseOrder m_closeOrder;
};

#endif // SENDPAGEWINDOW_H
