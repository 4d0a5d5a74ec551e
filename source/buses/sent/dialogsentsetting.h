#ifndef DIALOGSENTSETTING_H
#define DIALOGSENTSETTING_H

#include "channelforms.h"
#include "devstate.h"

#include <QDialog>
#include <QPointer>

class QProgressDialog;
class SentSensorDetector;

namespace Ui {
class DialogSentSetting;
}

// The settings form of a LIN-port channel running SENT (or SPC), or of all
// SENT channels of a device (channel 255: the form shows channel 0 and
// SyncSettings() copies it to the others). It is embedded in the channel
// dialog (DialogInit) through ChannelForms; it edits only its own copy of
// the device record, which the host takes after SyncSettings().
//
// Beside the channel settings (mode, nibbles, tick time, pause pulse, CRC
// check, bus voltage, idle level, data format, sensor type) it explains the
// data formats with pictures and detects the connected sensor's type: a
// timer-driven run (SentSensorDetector) behind a window-modal progress
// dialog that can cancel it; the form stays responsive and a channel the
// device dock runs goes on running afterwards.
class DialogSentSetting : public QDialog
{
    Q_OBJECT

public:
    DialogSentSetting(DEV_STATE DevState, int channel, QWidget *parent = nullptr);
    ~DialogSentSetting() override;

    // Writes the form into DevState.
    void SyncSettings();

    DEV_STATE DevState;
    int ChannelIndex;

    // The picture of a data format (index of the format list, its text), or
    // an empty path for none.
    static QString formatPicture(int index, const QString &text);
    // MasterMode of a mode index (0..3) and back.
    static quint8 masterModeOf(int index);
    static int modeIndexOf(quint8 masterMode);
    // The form of SENT in the channel dialog (ChannelForms).
    static ChannelForms::Form channelForm();

    SentSensorDetector *detector() const { return m_detector; }
    QProgressDialog *progressDialog() const;

public slots:
    void on_comboBoxSensorType_currentIndexChanged(int index);
    void on_pushButtonDataFormat_clicked();
    void on_pushButtonDetectSensorType_clicked();

private:
    void detectionFinished(int result, int sensorType);
    int shownChannel() const { return ChannelIndex == 255 ? 0 : ChannelIndex; }

    Ui::DialogSentSetting *ui;
    DEV_STATE m_opening; // the record as the device dock had it
    SentSensorDetector *m_detector = nullptr;
    QPointer<QProgressDialog> m_progress;
};

#endif // DIALOGSENTSETTING_H
