#ifndef CHIPSTATION_H
#define CHIPSTATION_H

// The frame of every chip programming station (Indie, Tinychip, Melexis,
// Elmos): one channel form per usable LIN channel of every adapter, the
// batch (Start All, repetitions), the burn log, the station's settings
// group, the relay of the runs' frames to the main window, and the runs
// themselves (ChipRunKeeper).
//
// A station derives from it, builds its widgets (with the object names
// below: the slots are connected by name), calls bindStation() and
// readBatchSettings(), and says how a form is made (createForm) and what
// the station hands its forms (applySettingsToForms).
//
// Usable channels: those the device manager has not started, and those it
// runs as LIN master. The runs' frames go to the main window for the LIN
// views (a master channel's receive thread does not read them). A device whose firmware is 0x01060005 or older draws a
// warning whenever the forms change while the station is shown (a hidden
// station keeps it for its next showing).
//
// Lifetime: the main window makes one station and shows it again at the
// next use of its menu. Every way it goes away (close button, Esc, done())
// reaches endWork() (WorkDialog). Closing it while runs, a batch or the
// station's own work (ownWorkRunning: a read-out) go on asks first; "yes" ends the batch,
// stops the runs and that work and hides the station once the last one has
// ended; "no" keeps it open. An accepted close also disarms what would start
// work by itself (stopOwnWork: auto-programming), so a hidden station never
// works. The program's end (RunningWork) ends the batch, the runs and
// the station's own work without a question of the station's. Destroying
// it (program exit) stops the
// runs and waits for them (ChipRunKeeper). The station never keeps the
// application alive by itself.

#include "chipbatch.h"
#include "chiprunkeeper.h"
#include "devstate.h"
#include "metatypes.h"
#include "workdialog.h"

#include <QList>
#include <QSet>

#include <memory>

class ChipChannelForm;
class ChipStationLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSettings;
class QSpinBox;
class QVBoxLayout;

class ChipStation : public WorkDialog
{
    Q_OBJECT

public:
    // The batch interval's range, in seconds.
    static constexpr int kMinIntervalS = 20;
    static constexpr int kMaxIntervalS = 1000;

    ~ChipStation() override;

    QList<ChipChannelForm *> forms() const { return FormList; }
    ChipBatch *batch() const { return m_batch; }
    ChipRunKeeper *keeper() const { return m_keeper; }
    QString settingsGroup() const { return m_group; }
    // The problem of the last burn-log write (empty when it went well).
    QString logProblem() const { return m_logProblem; }

    // A channel gets a form: not started, or started as LIN master.
    static bool channelUsable(const DEV_STATE &dev, int channel);
    // The adapter's firmware is too old for the stations (warning only).
    static bool firmwareTooOld(const DEV_STATE &dev);

    // Runs, a batch or the station's own work go on.
    bool hasRunningWork() const override;
    // Ends the batch, the runs and the station's own work, without asking.
    void stopRunningWork() override;

signals:
    void gotNewData(int DevHandle, char LINIndex, QList<LIN_EX_MSG> LINMsgList);

public slots:
    void on_processEnd(int DevHandle, char Channel, bool state);
    void on_DevStateChanged(QList<DEV_STATE> DevStateList);
    void on_gotNewData(int DevHandle, char LINIndex, QList<LIN_EX_MSG> LINMsgList);
    void on_pushButtonStartAll_clicked();
    void on_pushButtonSelectLogFile_clicked();
    void on_spinBoxPrgCnt_valueChanged(int arg1);
    void on_spinBoxTimeInterval_valueChanged(int arg1);
    void on_lineEditPrgLog_textChanged(const QString &arg1);

protected:
    struct StationWidgets
    {
        QVBoxLayout *formColumn = nullptr;    // the forms, one under the other
        QSpinBox *spinBoxPrgCntRemain = nullptr;
        QSpinBox *spinBoxPrgCnt = nullptr;
        QSpinBox *spinBoxTimeInterval = nullptr;
        QLineEdit *lineEditPrgLog = nullptr;
        QLabel *logProblemLabel = nullptr;     // shows a refused or failed log file; may be null
    };

    // group: the settings group ("IndieFlashLoader"); logCaption: the title
    // of the log file picker.
    ChipStation(const QString &group, const QString &logCaption, QWidget *parent);

    void bindStation(const StationWidgets &w);
    // The same for the shared layout's widgets.
    void bindStation(const ChipStationLayout &layout);
    // LogFile, ProgRemainCnt, ProgCnt, TimeInterval into their widgets.
    void readBatchSettings();
    // One form per usable channel of the list: the form of a channel that
    // stays usable (started or not as before) is kept as it is, the forms of
    // the others go (a run on a channel no longer usable is asked to stop)
    // and new channels get new forms.
    void buildChannelForms(const QList<DEV_STATE> &list);

    virtual ChipChannelForm *createForm(const DEV_STATE &dev, int channel) = 0;
    virtual void applySettingsToForms() = 0;

    // The station's own work besides the forms' runs (a read-out).
    virtual bool ownWorkRunning() const { return false; }
    // A close goes ahead: stop the station's own work and disarm its
    // triggers. Work that does not end at once reports through ownWorkEnded().
    virtual void stopOwnWork() {}
    // The station's own work has ended: a close waiting for it completes.
    void ownWorkEnded() { onAllEnded(); }
    // The device list is about to reach the forms (a station's own
    // channel boxes follow it here).
    virtual void devicesChanging(const QList<DEV_STATE> &list) { Q_UNUSED(list) }

    // Whether the station may go now (mayClose).
    bool endWork() override;
    void showEvent(QShowEvent *event) override;

    QSettings &settings() { return *m_settings; }
    QString key(const char *name) const;
    void writeSetting(const char *name, const QVariant &value, bool flush);

    QList<ChipChannelForm *> FormList;

private slots:
    void onAllEnded();

private:
    // Whether the station may hide now; asks while runs or a batch go on
    // (and on "yes" ends the batch and stops the runs: it hides once they ended).
    bool mayClose();
    void warnOldFirmware();
    void showLogProblem(const QString &problem);

    QString m_group;
    QString m_logCaption;
    std::unique_ptr<QSettings> m_settings;
    StationWidgets m_w;
    ChipRunKeeper *m_keeper = nullptr;
    ChipBatch *m_batch = nullptr;
    QList<DEV_STATE> m_pendingWarnings;
    bool m_closeWhenEnded = false;
    QString m_logProblem;
};

#endif // CHIPSTATION_H
