#ifndef DIALOGSERIALCONFIG_H
#define DIALOGSERIALCONFIG_H

#include "devstate.h"
#include "standaloneform.h"

#include <QDialog>
#include <QList>

// Serial and LIN side of an adapter's stand-alone settings: serial-port
// record, LIN channel settings and a master (at most 32 frames) or slave
// (64 identifiers) schedule, written to, read from and erased in the
// adapter's parameter store.
class DialogSerialConfig : public QDialog
{
    Q_OBJECT

public:
    DialogSerialConfig(QList<DEV_STATE> devices, QWidget *parent = nullptr);

public slots:
    void listMsgTypeChanged(int row);
    void on_pushButtonWrite_clicked();
    void on_pushButtonRead_clicked();
    void on_comboBoxDevHandle_currentIndexChanged();
    void on_comboBoxLINMode_currentIndexChanged(int index);
    void on_pushButtonErase_clicked();
    void on_pushButtonWriteSerialConfig_clicked();
    void on_pushButtonWriteLINConfig_clicked();
    void on_pushButtonReadSerialConfig_clicked();
    void on_pushButtonReadLINConfig_clicked();

private:
    void buildForm();
    void fillDeviceList();
    void initLINSchTable(int mode);
    bool firstChannel() const;
    bool master() const;
    bool begin(ParamStore::Session *store);
    // The LIN settings of the form; a rate that does not read is added to
    // `problems`.
    Standalone::LinSettings linFromForm(QStringList *problems) const;
    Standalone::SerialRecord serialFromForm(QStringList *problems) const;
    void linToForm(const Standalone::LinSettings &s);
    // The schedule block of the checked rows; each cell that does not read
    // is added to `problems`. `capped` is set when more rows are checked
    // than a master schedule holds (the block holds the first 32).
    QByteArray scheduleBlock(QStringList *problems, bool *capped);
    void scheduleToTable(const QByteArray &block, int n);

    QList<DEV_STATE> devices;
    StandaloneForm::SerialGroup serial;
    QComboBox *comboBoxLINChannel, *comboBoxLINBaudRate, *comboBoxLINMode, *comboBoxBreakBits, *comboBoxEN12VOut;
    QTableWidget *tableWidgetSlaveIDList;
};

#endif // DIALOGSERIALCONFIG_H
