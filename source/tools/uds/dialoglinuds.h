#ifndef DIALOGLINUDS_H
#define DIALOGLINUDS_H

// "LIN UDS诊断": picks a started master LIN channel, shows the request and
// response frame IDs and the NAD, opens the further settings and hosts the
// console (FormLINUDS) as its only tab. It owns the LIN_UDSSetting: loads it
// from the main settings file, stores its keys after every change and hands
// each new version to the console (LINUDSAddrUpdated).

#include "devstate.h"
#include "linudssetting.h"
#include "metatypes.h"

#include <QDialog>
#include <QList>

#include <memory>

class FormLINUDS;
class QComboBox;
class QSettings;
class QSpinBox;
class QTabWidget;

class DialogLINUDS : public QDialog
{
    Q_OBJECT

public:
    DialogLINUDS(QList<DEV_STATE> DevStateList, QWidget *parent = nullptr);
    ~DialogLINUDS() override;

    // Started master LIN channels: "<model>-[0000ABCD][LIN1]".
    void updateDevChannelList(const QList<DEV_STATE> &DevStateList);
    void getCurrentDev(const QString &text);

    FormLINUDS *console() const { return m_console; }
    LIN_UDSSetting setting() const { return m_setting; }

signals:
    void LINUDSAddrUpdated(LIN_UDSSetting UDSSetting);
    void gotNewData(int DevHandle, char Index, QList<LIN_EX_MSG> MsgList);

public slots:
    void on_DevStateChanged(QList<DEV_STATE> DevStateList);
    void on_UDSAddrChanged();
    void on_comboBoxDevAndChannel_currentTextChanged(const QString &text);
    void on_spinBoxReqID_valueChanged(int);
    void on_spinBoxResID_valueChanged(int);
    void on_spinBoxNAD_valueChanged(int);
    void on_pushButtonSettingMore_clicked();

protected:
    void closeEvent(QCloseEvent *event) override;
    // Closing (also by Esc) while the console sends asks first; stopping
    // ends the send before the window goes.
    void reject() override;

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
