#ifndef FORMSENDLINMSGTABLE_H
#define FORMSENDLINMSGTABLE_H

// The LIN send window "发送LIN数据": pages of one send mode as tabs, a corner
// button that adds a page, close buttons that close pages (never the first).
// The window sends nothing itself: it relays the hub's device list down to
// its pages, and the pages' sent frames, reconnect requests and (for pages
// that update device records) device lists up to the hub.
//
// Modes are registered page kinds: "LSM_NORMAL" (FormSendLINMsg) is built
// in; the LDF, signal-change and LIN UDS pages register "LSM_LDF",
// "LSM_LDF_CHANGE" and "LSM_UDS" with registerPageKind. A window of a mode
// without a page kind shows no page.
//
// Closing a tab stops its page's sending, lets the page keep its list and
// deletes it (the page waits for its threads). Closing the window does the
// same for every page but keeps them: the window only hides, and the next
// use of its menu entry shows the same tabs.
//
// GUI thread only.

#include "devstate.h"
#include "podlink_types.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class LinSendPage;
class QTabWidget;
class QToolButton;

class FormSendLINMsgTable : public QWidget
{
    Q_OBJECT

public:
    struct PageKind
    {
        // Creates a page from a copy of the window's device list.
        std::function<LinSendPage *(const QList<DEV_STATE> &)> create;
        // The page's DevStateChanged reaches the window's on_DevStateChanged
        // (pages that write device records back, as the LDF page does).
        bool relaysDevState = false;
    };
    static void registerPageKind(const QString &mode, const PageKind &kind);
    static bool hasPageKind(const QString &mode);

    FormSendLINMsgTable(QList<DEV_STATE> DevStateList, QString mode, QWidget *parent = nullptr);
    ~FormSendLINMsgTable() override;

    // Hands the list to every page (not to the window's own list).
    Q_INVOKABLE void updateDevStateList(QList<DEV_STATE> DevStateList);

    QString mode() const { return TableMode; }
    QList<LinSendPage *> pages() const { return m_pages; }
    QTabWidget *tabWidget() const { return m_tabs; }
    QToolButton *addButton() const { return tabAddButton; }

signals:
    void RetryInitDev(DEV_STATE DevState);
    void gotNewData(int DevHandle, char LINIndex, QList<LIN_EX_MSG> MsgList);
    void windowClosed();
    void DevStateChanged(QList<DEV_STATE> DevStateList);

public slots:
    void on_RetryInitDev(DEV_STATE DevState);
    void on_tabWidget_tabCloseRequested(int index);
    void tabAddButton_clicked(bool checked = false);
    void on_gotNewData(int DevHandle, char LINIndex, QList<LIN_EX_MSG> MsgList);
    void on_devChChanged(QString title);
    void on_DevStateChanged(QList<DEV_STATE> DevStateList);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    int freePageNumber() const;

    QTabWidget *m_tabs = nullptr;
    QToolButton *tabAddButton = nullptr;
    QList<LinSendPage *> m_pages; // page i is the page of tab i
    QList<int> m_pageNumbers;
    QList<DEV_STATE> DevStateList;
    QString TableMode;
};

#endif // FORMSENDLINMSGTABLE_H
