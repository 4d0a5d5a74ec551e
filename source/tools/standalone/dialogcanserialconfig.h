#ifndef DIALOGCANSERIALCONFIG_H
#define DIALOGCANSERIALCONFIG_H

#include "cantiming.h"
#include "devstate.h"
#include "standaloneform.h"

#include <QDialog>
#include <QList>

class QLabel;
class QPushButton;

// CAN side of an adapter's stand-alone settings: serial-port record, CAN
// channel timing, mode and resistor, and the send and receive schedules,
// written to, read from and erased in the adapter's parameter store.
class DialogCANSerialConfig : public QDialog
{
    Q_OBJECT

public:
    DialogCANSerialConfig(QList<DEV_STATE> devices, QWidget *parent = nullptr);

    // The preset table, clock and timing ranges of a device.
    struct Variant
    {
        CanTiming::TimingTable table;
        uint32_t clock;
        CanTiming::TimingRanges ranges;
    };
    static Variant variantOf(const DEV_STATE &dev);

public slots:
    void showBaud(int value);
    void listMsgTypeChangedRead(int row);
    void listMsgFormatChanged(int row);
    void listMsgTypeChanged(int row);
    void on_pushButtonWrite_clicked();
    void on_pushButtonRead_clicked();
    void on_comboBoxDevHandle_currentIndexChanged();
    void on_pushButtonBaudrateCalculator_clicked();
    void on_comboBoxBaudNBT_currentIndexChanged(int index);
    void on_pushButtonErase_clicked();

private:
    void buildForm();
    void baudRateInit();
    // The timing of the rate entry at index; "自定义" leaves the boxes free.
    void showBaudPara(int index);
    bool customEntry(int index) const;
    // The rate entry a rate is listed as; -1 for none.
    int entryOfRate(uint32_t rate) const;
    void fillDeviceList();
    void initWriteSchTable();
    void initReadSchTable();
    void setTiming(int brp, int seg1, int seg2, int sjw);
    void updateRateLabels();
    // Selects the entry whose preset timing is the shown one, else "自定义".
    void selectEntryForTiming();
    bool firstChannel() const;
    QString customText() const;

    QList<DEV_STATE> devices;
    DEV_STATE currentDev;
    StandaloneForm::SerialGroup serial;
    QComboBox *comboBoxCANChannel, *comboBoxMode, *comboBoxEnReg, *comboBoxBaudNBT;
    QSpinBox *spinBoxBaudNBTBRP, *spinBoxBaudNBTSEG1, *spinBoxBaudNBTSEG2, *spinBoxBaudNBTSJW;
    QLabel *labelNBTSamplePoint, *labelNBTReal;
    QTableWidget *tableWidgetWriteSch, *tableWidgetReadSch;
    bool applying = false;
};

#endif // DIALOGCANSERIALCONFIG_H
