#ifndef DIALOGLINUDS_H
#define DIALOGLINUDS_H

// "LIN UDS诊断": picks a started master LIN channel, shows the request and
// response frame IDs and the NAD, opens the further settings and hosts the
// console (FormLINUDS) as its only tab. It owns the LIN_UDSSetting: loads it
// from the main settings file, stores its keys after every change and hands
// each new version to the console (LINUDSAddrUpdated).
//
// A send of the console is the window's running work: closing the window
// (close button, Esc) asks first and stops it; the program's end stops it
// without a question of the window's own (RunningWork). While it runs, the
// device-and-channel box is locked: the send keeps the channel it started on.

#include "devstate.h"
#include "linudssetting.h"
#include "metatypes.h"

#include "workdialog.h"
#include <QList>

#include <memory>

class FormLINUDS;
class QComboBox;
class QSettings;
class QSpinBox;
class QTabWidget;

class DialogLINUDS : public WorkDialog
{
    Q_OBJECT

public:
    DialogLINUDS(QList<DEV_STATE> DevStateList, QWidget *parent = nullptr);
    ~DialogLINUDS() override;

    // Started master LIN channels: "<model>-[0000ABCD][LIN1]".
    void updateDevChannelList(const QList<DEV_STATE> &DevStateList);
    void getCurrentDev();

    FormLINUDS *console() const { return m_console; }
    LIN_UDSSetting setting() const { return m_setting; }

    // A request or list of the console is being sent (or is finishing).
    bool hasRunningWork() const override;
    // Stops the console's send without asking.
    void stopRunningWork() override;

signals:
    void LINUDSAddrUpdated(LIN_UDSSetting UDSSetting);
    void gotNewData(int DevHandle, char Index, QList<LIN_EX_MSG> MsgList);

public slots:
    void on_DevStateChanged(QList<DEV_STATE> DevStateList);
    void on_UDSAddrChanged();
    void on_comboBoxDevAndChannel_currentTextChanged();
    void on_spinBoxReqID_valueChanged(int);
    void on_spinBoxResID_valueChanged(int);
    void on_spinBoxNAD_valueChanged(int);
    void on_pushButtonSettingMore_clicked();

protected:
    // Every way the window goes: while the console sends, asks first; a
    // stop ends the send before the window goes. The request list is kept.
    bool endWork() override;

private:
    QList<DEV_STATE> m_devStateList;
    std::unique_ptr<QSettings> m_settings;
    LIN_UDSSetting m_setting;
    FormLINUDS *m_console = nullptr;
    bool m_ready = false;
    QComboBox *m_devChannel = nullptr;
    QSpinBox *m_reqId = nullptr, *m_resId = nullptr, *m_nad = nullptr;
    QTabWidget *m_tabs = nullptr;
};

#endif // DIALOGLINUDS_H
