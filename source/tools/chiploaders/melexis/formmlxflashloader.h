#ifndef FORMMLXFLASHLOADER_H
#define FORMMLXFLASHLOADER_H

// One channel of the Melexis station: node count (1..15) and node address
// (single node), the station's three images, test files, protocol and fast
// speed; auto-programming from the channel's start input (polled every
// 50 ms, a run starts only while the form is idle) and pass/fail outputs on
// pin-capable adapters (LIN1/LIN2 and LIN3/LIN4 share their pins: a
// neighbour's run can overwrite a result).

#include "chipchannelform.h"

class QCheckBox;
class QSpinBox;

class FormMLXFlashLoader : public ChipChannelForm
{
    Q_OBJECT

public:
    FormMLXFlashLoader(const DEV_STATE &DevState, int LINIndex, const LIN_CONFIG &lin, int FastSpeed, bool UseFastLIN,
                       ChipRunKeeper *keeper, QWidget *parent = nullptr);

    void setMlxFiles(const QString &loaderFile, const QString &appFile, const QStringList &testFiles);
    void setNVRAMFile(const QString &path) { m_nvramFile = path; }
    void setFastSpeedValue(int kbps) { m_fastSpeed = kbps; }
    // Refused (false) while a run is under way.
    bool setUseFastLIN(bool on);
    bool useFastLIN() const { return m_useFast; }
    void setNodeNum(int n);
    int nodeNum() const;
    // Auto-programming and status outputs (the check boxes' actions).
    void setAutoProg(bool on);
    void setOutState(bool on);
    bool autoProg() const { return m_autoProg; }

public slots:
    void on_spinBoxNodeNum_valueChanged(int arg1);
    void on_checkBoxAutoProg_clicked(bool checked);
    void on_checkBoxOutState_clicked(bool checked);

protected:
    ChipLoader *createLoader() override;
    void timerEvent(QTimerEvent *event) override;

private:
    QString m_loaderFile, m_nvramFile;
    int m_fastSpeed = 20;
    bool m_useFast = false;
    bool m_autoProg = false;
    bool m_outState = false;
    int m_timerId = 0;
    QSpinBox *m_nodeNum = nullptr;
    QSpinBox *m_nodeAddr = nullptr;
    QCheckBox *m_auto = nullptr;
    QCheckBox *m_out = nullptr;
};

#endif // FORMMLXFLASHLOADER_H
