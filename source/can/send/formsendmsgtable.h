#ifndef FORMSENDMSGTABLE_H
#define FORMSENDMSGTABLE_H

// The CAN send window "发送CAN数据": pages of one send mode as tabs, a corner
// button that adds a page, close buttons that close pages (never the first).
// The window sends nothing itself; it relays the hub's device list and the
// frames picked in the trace views down to its pages, and the pages' sent
// frames, pause and reconnect requests up to the hub.
//
// Modes are registered page kinds: "CSM_NORMAL" (FormSendMsg) is built in;
// the DBC send pages register "CSM_DBC" and "CSM_DBC_CHANGE" with
// registerPageKind. A window of an unregistered mode shows no page.
//
// Closing the window closes each page (it keeps its list and ends its
// sending) and hides the window; pages and lists stay.
//
// GUI thread only.

#include "devstate.h"
#include "metatypes.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class CanSendPage;
class QTabWidget;
class QToolButton;

class FormSendMsgTable : public QWidget
{
    Q_OBJECT

public:
    struct PageKind
    {
        // Creates a page from a copy of the window's device list.
        std::function<CanSendPage *(const QList<DEV_STATE> &)> create;
        // The window takes the page's size plus this margin when a page is added.
        int sizeMargin = 0;
        // Frames picked in the trace views reach pages of this kind.
        bool takesFrames = false;
    };
    static void registerPageKind(const QString &mode, const PageKind &kind);
    static bool hasPageKind(const QString &mode);

    FormSendMsgTable(QList<DEV_STATE> DevStateList, QString mode, QWidget *parent = nullptr);
    ~FormSendMsgTable() override;

    // Hands the list to every page (not to the window's own list).
    Q_INVOKABLE void updateDevStateList(QList<DEV_STATE> DevStateList);

    QString mode() const { return m_mode; }
    QList<CanSendPage *> pages() const { return m_pages; }
    QTabWidget *tabWidget() const { return m_tabs; }
    QToolButton *addButton() const { return m_addButton; }

signals:
    void RetryInitDev(DEV_STATE DevState);
    void gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList);
    void gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList);
    void setGetDataPauseFlag(int DevHandle, int CANIndex, bool state);
    void windowClosed();
    void DevStateChanged(QList<DEV_STATE> DevStateList);
    void addMsgToSendList(int DevHandle, char CANIndex, CAN_MSG CANMsg);
    void addMsgToSendList(int DevHandle, char CANIndex, CANFD_MSG CANFDMsg);

public slots:
    void on_RetryInitDev(DEV_STATE DevState);
    void on_tabWidget_tabCloseRequested(int index);
    void tabAddButton_clicked(bool checked = false);
    void on_gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList);
    void on_gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList);
    void on_devChChanged(QString title);
    void on_DevStateChanged(QList<DEV_STATE> DevStateList);
    void on_setGetDataPauseFlag(int DevHandle, int CANIndex, bool state);
    void on_addMsgToSendList(int DevHandle, char CANIndex, CAN_MSG CANMsg);
    void on_addMsgToSendList(int DevHandle, char CANIndex, CANFD_MSG CANFDMsg);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    int freePageNumber() const;

    QTabWidget *m_tabs = nullptr;
    QToolButton *m_addButton = nullptr;
    QList<CanSendPage *> m_pages; // page i is the page of tab i
    QList<int> m_pageNumbers;
    QList<DEV_STATE> m_devStateList;
    QString m_mode;
};

#endif // FORMSENDMSGTABLE_H
