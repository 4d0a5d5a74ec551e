#ifndef DIALOGCANLINKEY_H
#define DIALOGCANLINKEY_H

// Key-triggered sending: the editor of the images with which an adapter
// sends stored CAN, CAN FD or LIN frames by itself when its key inputs
// change. One page binds single keys (one row per key pin of the device
// class) to a list file, a send channel and a trigger; the other binds the
// values of up to four combined keys (2^n rows) to a list file and a send
// channel. The write buttons turn a table into an image and store it (in a
// worker behind a progress dialog), the read buttons read it back into the
// table, writing each stored frame list into a new list file in the
// temporary folder. Runs modally on a snapshot of the device list. GUI
// thread only.

#include "devstate.h"
#include "keyimage.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QPushButton;
class QTableWidget;
class QTabWidget;

class DialogCANLINKey : public QDialog
{
    Q_OBJECT

public:
    explicit DialogCANLINKey(QList<DEV_STATE> list, QWidget *parent = nullptr);
    ~DialogCANLINKey() override;

    // The single-key image of the table (empty with the warning shown when
    // it cannot be built) and the combination image (head empty likewise).
    QByteArray buildSingleImage();
    KeyImage::Combination buildCombinationImage();

    QTableWidget *singleTable() const { return tableWidget; }
    QTableWidget *comboTable() const { return tableWidgetMulKey; }
    QCheckBox *keyBox(int keyNumber) const; // LIN1..LIN4, DI0..DI3
    const DEV_STATE &currentDevice() const { return CurrentDevState; }
    // The folder the readers write their list files into: the user's
    // program folder (home + "/quellan/ferrolyzer/").
    static QString listFolder();

public slots:
    void on_pushButtonOnlineCtrl_clicked();
    void dataTypeChanged(int row);
    void selFileButtonClicked(int row);
    void on_pushButtonWrite_clicked();
    void on_comboBoxDevHandle_currentIndexChanged();
    void on_pushButtonMulKeyWrite_clicked();
    void on_KeyChanged();
    void mulKeyDataTypeChanged(int row);
    void mulKeySelFileButtonClicked(int row);
    void on_pushButtonMulKeyRead_clicked();
    void on_pushButtonRead_clicked();

private:
    void buildForm();
    void updateDevStateList(const QList<DEV_STATE> &list);
    void getCANCurrentDev();
    void addKeyRow(const QStringList &pins);
    void addComboRow(int row, int keys);
    uint8_t deviceClass() const { return uint8_t(uint32_t(CurrentDevState.DevHandle) >> 24); }
    QStringList keyPins() const;
    QStringList linChannels(bool combination) const;
    int enabledKeyNumber(int box) const;
    // `channels`: bit n-1 for CANn, bit 8+n-1 for LINn.
    bool channelsStarted(uint32_t channels);
    void copyCanEntriesBack(const OFFLINE_KEY_CAN_LIN &keys);
    void copyLinEntriesBack(const OFFLINE_KEY_CAN_LIN &keys);
    bool readHead(uint32_t type, OFFLINE_KEY_CAN_LIN *keys);
    QString writeListFile(bool lin, const QByteArray &bytes, int count);
    void sizeColumns();

    QTabWidget *tabWidget = nullptr;
    QTableWidget *tableWidget = nullptr;
    QTableWidget *tableWidgetMulKey = nullptr;
    QComboBox *comboBoxDevHandle = nullptr;
    QCheckBox *m_keyBoxes[8] = {}; // by key order LIN1..LIN4, DI0..DI3

    DEV_STATE CurrentDevState;
    QList<DEV_STATE> DevStateList;
};

#endif // DIALOGCANLINKEY_H
