#ifndef CHIPCHANNELFORM_H
#define CHIPCHANNELFORM_H

// One row of a chip programming station: one LIN channel of one adapter.
// It shows the device and channel ("<model>-[0000ABCD][LIN1]"), holds the
// chip's node address and whether the channel takes part, keeps the
// station-wide settings the station hands it, and runs one loader at a time
// through the station's run keeper, showing its progress and status.
//
// A family's form derives from it, builds its widgets (the shared
// formchiploader.ui, or its own), hands them to bind() and says how a run's
// loader is made (createLoader). The designer slots are connected by name.
//
// Start: a switched-off row ignores it; a running row ignores it too, or,
// with the start/stop toggle (setStartStopToggle), asks the run to stop (the
// button reads "写入" again at once; the row stays busy until the run's end).
// A channel that a run of any station uses is refused ("该通道正在使用中！").
// A run whose channel cannot be started shows "初始化设备出错！": it is not
// counted and not logged. The run count (getProgCount) is the station's
// count of runs ended on that channel. The status shows a text whole: it
// wraps in the row and is the row status's tooltip too.
//
// A form built while a run of its channel is under way (after a device-list
// change) takes over that run's display.

#include "chipbatch.h"
#include "chiploader.h"
#include "devstate.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class ChipRunKeeper;
class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;

class ChipChannelForm : public QWidget, public ChipBatchMember
{
    Q_OBJECT

public:
    ~ChipChannelForm() override;

    int devHandle() const { return m_dev.DevHandle; }
    int linIndex() const { return m_channel; }
    const DEV_STATE &devState() const { return m_dev; }
    LIN_CONFIG linConfig() const { return m_lin; }

    void setFiles(const QString &appFile, const QStringList &testFiles);
    void setTestFiles(const QStringList &testFiles);
    void setChipMode(int mode);
    QString appFile() const { return m_appFile; }
    QStringList testFiles() const { return m_testFiles; }
    int chipMode() const { return m_chipMode; }
    int nodeAddr() const;
    bool channelEnabled() const { return m_enabled; }
    // Ticks or unticks the row (as a click on its check box does).
    void setChannelEnabled(bool on);

    bool isIdle() const override { return !m_running; }
    void startRun() override { on_pushButtonStart_clicked(); }
    int getProgCount() const;

    // A run's progress bar (0 to 1000) and its status ("labelStatus", sunken),
    // as the rows and the read-out groups show them.
    static QProgressBar *newProgressBar(QWidget *parent);
    static QLabel *newStatusLabel(QWidget *parent);

    // "<model>-[%1][LIN%2]", the bracketed part upper case.
    static QString channelTitle(const DEV_STATE &dev, int channel);

signals:
    void gotNewData(int DevHandle, char LINIndex, QList<LIN_EX_MSG> LINMsgList);
    void processEnd(int DevHandle, char Channel, bool state);

public slots:
    void on_pushButtonStart_clicked();
    void on_LoaderState(int Process, QString Status);
    void on_gotNewData(int DevHandle, char LINIndex, QList<LIN_EX_MSG> LINMsgList);
    void on_processEnd(int DevHandle, char Channel, bool state);
    void on_checkBox_clicked(bool checked);
    void on_spinBoxNodeAddr_valueChanged(int arg1);

protected:
    struct Widgets
    {
        QCheckBox *checkBox = nullptr;
        QComboBox *comboBoxDevAndChannel = nullptr;
        QSpinBox *spinBoxNodeAddr = nullptr;
        QProgressBar *progressBar = nullptr;
        QLabel *labelStatus = nullptr;
        QPushButton *pushButtonStart = nullptr;
    };

    ChipChannelForm(const DEV_STATE &dev, int channel, const LIN_CONFIG &lin, ChipRunKeeper *keeper,
                    QWidget *parent = nullptr);
    // After the widgets exist: the title, the node address to show, and a
    // run of this channel that is under way.
    void bind(const Widgets &widgets, int nodeAddr);
    void setStartStopToggle(bool on) { m_toggle = on; }

    // A loader for a new run with the form's current settings, not started.
    virtual ChipLoader *createLoader() = 0;

private slots:
    void onKeeperEnd(int DevHandle, char Channel, bool state);
    void onKeeperInitFailed(int DevHandle, char Channel);

private:
    void attach(ChipLoader *loader);
    void setBusy(bool busy);
    // The row's status: the whole text, wrapped, and as the tooltip.
    void showStatus(const QString &text);

    DEV_STATE m_dev;
    int m_channel = 0;
    LIN_CONFIG m_lin{};
    QPointer<ChipRunKeeper> m_keeper;
    Widgets m_w;
    QString m_appFile;
    QStringList m_testFiles;
    int m_chipMode = 0;
    // A row takes part once the user ticks it: rows without a chip would
    // only fail after their power cycles.
    bool m_enabled = false;
    bool m_running = false;
    bool m_stopping = false;
    bool m_toggle = false;
    QPointer<ChipLoader> m_loader;
};

#endif // CHIPCHANNELFORM_H
