#ifndef ELINSCONFIGPANEL_H
#define ELINSCONFIGPANEL_H

// The editor of one ELINS_CONFIG entry, the per-channel configuration that
// the ELINS, MeLiBu and LUMIBUS buses of the CAN-port channels share: bit
// rate (an editable list), master or slave, terminating resistor, sync
// interval in bits, bus version, VBAT output and receive time-out, in a grid
// of five rows ending with the protocol note. Each bus gives its own items
// (bit rates, versions, sync interval range, note) and its labels.
//
// A stored break length that is not in the list shows (and is stored as)
// the default.
//
// store() refuses (false, with the reason) a bit rate that is no positive
// decimal number within 32 bits and a version or VBAT without a selection,
// so that nothing undefined reaches the adapter's init call.
//
// GUI thread only.

#include "devstate.h"

#include <QStringList>
#include <QWidget>

class QComboBox;
class QLabel;
class QSpinBox;

class ElinsConfigPanel : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        QStringList bitRates;     // items of the editable bit-rate box
        QStringList versions;     // items of the bus-version box, index = ELINSVer; none: no
                                  // box, and store() keeps ELINSVer as it is
        int breakMin = 10;        // sync interval items, in bits
        int breakMax = 26;
        int breakDefault = 13;
        bool breakOff = false;    // a "0" item (no break) before the range
        QString protocolNote;     // the text beside "协议说明："
    };

    explicit ElinsConfigPanel(const Options &options, QWidget *parent = nullptr);

    void load(const ELINS_CONFIG &config);
    // Writes the fields into *config; false (and *error) when a field is not usable.
    bool store(ELINS_CONFIG *config, QString *error) const;

    QComboBox *comboBoxBaudrate = nullptr;
    QComboBox *comboBoxMasterMode = nullptr;
    QComboBox *comboBoxResEnable = nullptr;
    QComboBox *comboBoxBreakBits = nullptr;
    QComboBox *comboBoxBusVer = nullptr;
    QComboBox *comboBoxVbatOut = nullptr;
    QSpinBox *spinBoxRevTimeout = nullptr;
    QLabel *labelNote = nullptr;

private:
    Options m_options;
};

#endif // ELINSCONFIGPANEL_H
