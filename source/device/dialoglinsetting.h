#ifndef DIALOGLINSETTING_H
#define DIALOGLINSETTING_H

#include "devstate.h"

#include <QDialog>
#include <QString>

class QTimer;

namespace Ui {
class DialogLINSetting;
}

// Settings form of a LIN-port channel running LIN, or of every LIN-port
// channel of a device at once (LINIndex 255): master or slave, bit rate,
// port supply, break length, LDF file and E2E plug-in. The LIN-port protocol
// dialog hosts it as a child widget; on OK it calls SyncSettings() and copies
// DevState, which the device dock then saves and initialises the channel
// with. The form itself makes no adapter call; its "探测波特率" button opens
// the bit-rate detection.
//
// The form shows channel k: LINIndex when it is below LINChannelNum, else 0.
// When the device record names no usable plug-in or LDF file, the form
// takes the one the settings file remembers for this device (by handle), or
// for another device of its model ("M" + 3 or 4 hex digits of the handle).
//
// Choosing "自定义" in the bit-rate box leaves the rate shown, to be typed
// over. A chosen LDF file must contain "LIN_description_file"; a typed path
// is taken 300 ms after the last change. The settled path becomes the
// decoder of the channel (of every channel, each its own, for 255) unless
// the channel's decoder was read from that file already, and the bit rate
// takes the file's LIN_speed; the channel's own file keeps the channel's
// bit rate, which the form shows when it opens. What the parser of a chosen
// file could not read is shown in a warning naming file and line. A chosen
// plug-in must export E2E_Calculate.
//
// Decoders in DevState are shared: one built here lives as long as a copy
// of the device record points to it; one that came with the record is only
// dropped from the form's copy when replaced. Clearing the line keeps the
// channel's file.
//
// GUI thread only.
class DialogLINSetting : public QDialog
{
    Q_OBJECT

public:
    DialogLINSetting(DEV_STATE devState, unsigned char LINIndex, QWidget *parent = nullptr);
    ~DialogLINSetting() override;

    // Writes the form into DevState: channel k's LIN_CONFIG and protocol code
    // 2 (for 255 copied to every LIN-port channel), and the plug-in path of
    // the channel (every channel for 255), cleared when the line is empty or
    // names no library with E2E_Calculate.
    void SyncSettings();

    DEV_STATE DevState;

private slots:
    void on_comboBoxBaudRate_currentIndexChanged(int);
    void on_pushButtonAutoBaudRate_clicked();
    void on_comboBoxMasterMode_currentIndexChanged(int index);
    void on_comboBoxVbatOut_currentIndexChanged(int index);
    void on_toolButtonOpenFile_clicked();
    void on_lineEditLDFFileName_textChanged(const QString &arg1);
    void on_toolButtonE2EOpenFile_clicked();
    void parseLDFFile();

private:
    // The channel shown by the form.
    int shownChannel() const;
    // Number of LIN-port channels the record's arrays hold for this device.
    int channelCount() const;
    // Loads the library and resolves E2E_Calculate. Sets the plug-in path of
    // the channel (every channel for 255) to path when it resolves, else to
    // empty; true when it resolved. Never shows a message.
    bool setE2EFileName(const QString &path);
    // The LIN_speed of the decoder's file in the bit-rate box, when it has one.
    void showLDFBaudrate(const LDFDecoder &decoder);
    void warnE2E();
    // True when the file can be read and holds "LIN_description_file".
    static bool isLDFFile(const QString &fileName);

    Ui::DialogLINSetting *ui;
    QTimer *LDFTimer;
    QString PendingLDFFile;
    QString m_lastRate; // the last bit rate the box showed
    unsigned char LINIndex;
};

#endif // DIALOGLINSETTING_H
