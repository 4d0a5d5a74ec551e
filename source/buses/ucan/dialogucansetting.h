#ifndef DIALOGUCANSETTING_H
#define DIALOGUCANSETTING_H

// The settings forms of a CAN-port channel that runs one of the UART buses,
// shown inside the channel dialog (DialogCANChSetting) when "UCAN",
// "EUCAN" or "NCAN" is chosen:
//  - DialogUCANSetting and DialogEUCANSetting edit the channel's UCAN_CONFIG
//    entry (bit rate, master or slave, terminating resistor, VBAT output,
//    bus protocol, stop bits, parity, sync break, bit order, receive
//    time-out); the two buses share the record, so a channel keeps its
//    values when it switches between them. The EUCAN break list has no "0".
//  - DialogNCANSetting edits the channel's NCAN_CONFIG entry (bit rate,
//    master or slave, terminating resistor, VBAT output, sync break 10..26,
//    receive time-out).
// The form shows the entry of its channel; an index that is no channel of
// the device (255 = all channels among them) shows channel 0. A stored
// break length without an item shows (and stores) 13; a time-out outside
// 0..65535 shows as the nearer bound. SyncSettings() writes the form into
// that entry, keeps WordLength and the reserved bytes, and sets the
// channel's CANBusType (9, 10 or 11); with index 255 every channel of the
// device gets channel 0's entry and type. A bit rate that is no decimal
// number is stored as 0.
//
// GUI thread only.

#include "channelforms.h"
#include "devstate.h"

#include <QDialog>

class QComboBox;
class QSpinBox;

class UartSettingForm : public QDialog
{
    Q_OBJECT

public:
    enum class Kind { UCAN, EUCAN, NCAN };

    UartSettingForm(Kind kind, DEV_STATE DevState, int channel, QWidget *parent = nullptr);

    void SyncSettings();
    DEV_STATE DevState;
    Kind kind() const { return m_kind; }
    // The channel whose entry the form shows and writes.
    int sourceChannel() const;

    QComboBox *comboBoxBaudrate = nullptr;
    QComboBox *comboBoxMasterMode = nullptr;
    QComboBox *comboBoxResEnable = nullptr;
    QComboBox *comboBoxVbatOut = nullptr;
    QComboBox *comboBoxBusProtocol = nullptr; // UCAN, EUCAN
    QComboBox *comboBoxStopBits = nullptr;    // UCAN, EUCAN
    QComboBox *comboBoxParity = nullptr;      // UCAN, EUCAN
    QComboBox *comboBoxBreakBits = nullptr;
    QComboBox *comboBoxMsbFirst = nullptr;    // UCAN, EUCAN
    QSpinBox *spinBoxRevTimeout = nullptr;

    // The channel dialog's form of the protocol.
    static ChannelForms::Form channelForm(Kind kind);

private:
    void load();
    Kind m_kind;
    int m_channel;
};

class DialogUCANSetting : public UartSettingForm
{
    Q_OBJECT
public:
    DialogUCANSetting(DEV_STATE DevState, int channel, QWidget *parent = nullptr)
        : UartSettingForm(Kind::UCAN, std::move(DevState), channel, parent)
    {
    }
};

class DialogEUCANSetting : public UartSettingForm
{
    Q_OBJECT
public:
    DialogEUCANSetting(DEV_STATE DevState, int channel, QWidget *parent = nullptr)
        : UartSettingForm(Kind::EUCAN, std::move(DevState), channel, parent)
    {
    }
};

class DialogNCANSetting : public UartSettingForm
{
    Q_OBJECT
public:
    DialogNCANSetting(DEV_STATE DevState, int channel, QWidget *parent = nullptr)
        : UartSettingForm(Kind::NCAN, std::move(DevState), channel, parent)
    {
    }
};

#endif // DIALOGUCANSETTING_H
