#ifndef DIALOGDEVICESETTING_H
#define DIALOGDEVICESETTING_H

#include "cantiming.h"
#include "devstate.h"

#include <QDialog>
#include <QSharedPointer>
#include <QString>

#include <functional>

#include <stdint.h>

class DBCDecoder;
class QComboBox;
class QLabel;
class QSpinBox;

namespace Ui {
class DialogDeviceSetting;
}

// Settings form of a CAN-port channel running CAN or CAN FD: work mode,
// retransmission, error frames, CAN FD CRC, termination, VBAT output, the
// nominal and data bit timing with TDC, the DBC file (coding, protocol) and
// the E2E plug-in. Works on its own copy of the device record; it never
// talks to the adapter and never writes the settings file. The caller reads
// DevState after OK (or after SyncSettings when it hosts the form).
class DialogDeviceSetting : public QDialog
{
    Q_OBJECT

public:
    // CANIndex: 0 or 1 for one channel, 255 for every CAN-port channel (the
    // form then shows channel 0 and SyncSettings copies it to the others).
    // An index the device does not have also shows channel 0.
    DialogDeviceSetting(DEV_STATE devState, uint8_t CANIndex, QWidget *parent = nullptr);
    ~DialogDeviceSetting() override;

    // Writes the form into DevState: configuration records, rates, protocol
    // code 1, E2E file and VBAT choice of the channel (of every CAN-port
    // channel for 255), and a new DBC decoder of the DBC line's file, coding
    // and protocol (each channel its own for 255). A DBC file that cannot be
    // read, or parts of it that cannot, are reported in a warning naming the
    // file and the lines.
    void SyncSettings();
    // False, with a warning naming it, when the DBC line names a file that
    // was read but is no DBC file (it holds no DBC statement): OK then keeps
    // the form open and the channel does not start with it. (A file that
    // cannot be read is reported by SyncSettings; the channel runs without
    // a database.)
    bool validate();
    // Hides the form's own OK and Cancel buttons (when a protocol selection
    // dialog hosts the form).
    void hideOkCancelButtons();
    // Loads the plug-in at `path` and looks up its "E2E_Calculate" export;
    // on success stores the path for the channel (every channel for 255) and
    // returns true, otherwise shows a warning and changes nothing.
    bool setE2EFileName(QString path);

    // A per-channel file setting the device record lacks: the value of
    // "CANSetting/<tag>/CAN<channelNumber>/<key>" in the main settings file,
    // with <tag> the handle in decimal, then "M" + the handle >> 20 as three
    // hex digits, then "M" + the handle >> 16 as four hex digits; the first
    // non-empty value wins. channelNumber counts from 1.
    static QString readCANChannelSetting(int32_t devHandle, int channelNumber, const QString &key);

    // The bit-rate detection the two detect buttons run: (parent, copy of
    // the record with the form's current settings, the record as the form
    // got it (whether and how the program runs the channel, which the
    // detection leaves as it was), mode 0 nominal / 1 data phase, CANIndex)
    // -> true and the chosen BRP, BS1, BS2, SJW when the user chose one. The
    // CAN tools install it; without one the buttons stay disabled. Returns
    // the previous function.
    using BaudDetector =
        std::function<bool(QWidget *parent, const DEV_STATE &devState, const DEV_STATE &running, uint8_t mode,
                           uint8_t CANIndex, int *brp, int *bs1, int *bs2, int *sjw)>;
    static BaudDetector setBaudDetector(BaudDetector detector);

    DEV_STATE DevState;

public slots:
    void on_pushButtonOK_clicked();
    void on_pushButtonCancel_clicked();
    void on_comboBoxBaudNBT_currentIndexChanged(int index);
    void on_comboBoxBaudDBT_currentIndexChanged(int index);
    void showBaud(int index = 0);
    void on_pushButtonBaudrateCalculator_clicked();
    void on_pushButtonBaudrateCalculatorFD_clicked();
    void on_pushButtonDetectBaud_clicked();
    void on_pushButtonDetectBaudFD_clicked();
    void on_pushButtonSelectDBCFile_clicked();
    void on_pushButtonSelectE2EFile_clicked();

private:
    struct PhaseWidgets
    {
        QComboBox *list;
        QSpinBox *brp, *seg1, *seg2, *sjw;
        QLabel *real, *samplePoint;
    };
    PhaseWidgets phaseWidgets(CanTiming::Phase phase) const;

    void fillBaudLists();
    void setTimingRanges();
    void loadStoredValues();
    void loadFileNames();
    void reportDBCProblems(const DBCDecoder &db);
    // The entry chosen in a list: rate label and timing of its preset.
    void applyBaudSelection(const QString &nominalText, const QString &dataText);
    // Puts a timing into the spin boxes of a phase. A timing outside the
    // phase's ranges is refused with a warning.
    bool applyTiming(CanTiming::Phase phase, int brp, int seg1, int seg2, int sjw);
    void runCalculator(CanTiming::Phase phase);
    void runDetection(CanTiming::Phase phase);
    // Selects the entry of `list` whose text is `text`, or the custom entry.
    static void selectEntry(QComboBox *list, const QString &text);
    // Channels SyncSettings copies channel 0 to when CANIndex is 255.
    int lastChannelForAll() const;

    // The decoder of the DBC line's file, coding and protocol: the one
    // validate() read when they are unchanged, else a new one.
    QSharedPointer<DBCDecoder> formDecoder();

    Ui::DialogDeviceSetting *ui;
    uint8_t CANIndex;
    int channel; // the channel the form shows and edits
    // The record as the device dock handed it: how the program runs the
    // channel while the form is open (DevState takes the form's edits).
    const DEV_STATE Running;
    QSharedPointer<DBCDecoder> m_checkedDbc; // read by validate()
    QString m_checkedDbcKey;                 // its file, coding and protocol
};

#endif // DIALOGDEVICESETTING_H
