#ifndef DIALOGCANLINKEY_H
#define DIALOGCANLINKEY_H

// Key-triggered sending: the editor of the images with which an adapter
// sends stored CAN, CAN FD or LIN frames by itself when its key inputs
// change. One page binds single keys (one row per key pin of the device
// class) to a list file, a send channel and a trigger; the other binds the
// values of up to four combined keys (2^n rows) to a list file and a send
// channel. The tables are rows of fields in a model (SendListModel) shown
// by views with delegates: a cell has a widget only while it is edited.
//
// The write buttons turn a table into an image and store it, the read
// buttons read it back into the table, writing each stored frame list into
// a new list file in the user's folder; both go through the window's two
// adapter-image parts (BridgeImagePart: the single-key image, the
// combination image), which run the adapter's calls in their workers.
// While one runs the window's boxes are locked; every way the window goes
// away stops it (RunningWork, WorkDialog). Runs modally on a snapshot of
// the device list. GUI thread only.

#include "devstate.h"
#include "keyimage.h"
#include "workdialog.h"

#include <QList>
#include <QMap>
#include <QStringList>

#include <memory>

class BridgeImagePart;
class QCheckBox;
class QComboBox;
class QPushButton;
class QTableView;
class QTabWidget;
class SendListModel;

class DialogCANLINKey : public WorkDialog
{
    Q_OBJECT

public:
    // The columns of the two tables.
    enum SingleColumn { SSel, SPin, SType, SChannel, STrigger, SFile, SButton, SCount };
    enum ComboColumn { CValue, CType, CChannel, CFile, CButton, CCount };

    explicit DialogCANLINKey(QList<DEV_STATE> list, QWidget *parent = nullptr);
    ~DialogCANLINKey() override;

    // The single-key image of the table (empty with the warning shown when
    // it cannot be built) and the combination image (head empty likewise).
    QByteArray buildSingleImage();
    KeyImage::Combination buildCombinationImage();

    QTableView *singleTable() const { return m_singleView; }
    QTableView *comboTable() const { return m_comboView; }
    QCheckBox *keyBox(int keyNumber) const; // LIN1..LIN4, DI0..DI3
    const DEV_STATE &currentDevice() const { return CurrentDevState; }
    // The folder the readers write their list files into: the user's
    // program folder (home + "/quellan/ferrolyzer/").
    static QString listFolder();

    // A store or read of either image runs.
    bool hasRunningWork() const override;

    // What a read of an image got in the worker: the head's verdict, the
    // keys, and for each slot whose frames were read the list file they
    // went into. The read goes slot by slot as the table is filled and ends
    // at the first read or file that fails (`failedSlot`).
    struct KeyRead
    {
        enum Head { Ok, ReadFailed, NoData, Impossible };
        Head head = ReadFailed;
        OFFLINE_KEY_CAN_LIN keys = {};
        QMap<int, QString> files; // slot -> list file written
        int failedSlot = -1;
        QString failedFile; // the list file that could not be written (empty: the read failed)
        QString fileError;
    };

public slots:
    void on_pushButtonOnlineCtrl_clicked();
    void selFileButtonClicked(int row);
    void on_pushButtonWrite_clicked();
    void on_comboBoxDevHandle_currentIndexChanged();
    void on_pushButtonMulKeyWrite_clicked();
    void on_KeyChanged();
    void mulKeySelFileButtonClicked(int row);
    void on_pushButtonMulKeyRead_clicked();
    void on_pushButtonRead_clicked();

protected:
    bool endWork() override;

private:
    // What the tables offer for the current device; the models' callbacks
    // hold it, not the window (they may be asked while the window goes).
    struct Choices
    {
        QStringList pins;
        QStringList linSingle;
        QStringList linCombo;
    };

    void buildForm();
    void updateDevStateList(const QList<DEV_STATE> &list);
    void getCANCurrentDev();
    void addKeyRow(int row);
    uint8_t deviceClass() const { return uint8_t(uint32_t(CurrentDevState.DevHandle) >> 24); }
    QStringList keyPins() const;
    QStringList linChannels(bool combination) const;
    int enabledKeyNumber(int box) const;
    // `channels`: bit n-1 for CANn, bit 8+n-1 for LINn.
    bool channelsStarted(uint32_t channels);
    void copyCanEntriesBack(const OFFLINE_KEY_CAN_LIN &keys);
    void copyLinEntriesBack(const OFFLINE_KEY_CAN_LIN &keys);
    // A row's type set (by a user's edit or a read): its channels and file
    // follow when the type changed.
    void typeChanged(SendListModel *rows, int row, bool single);
    void setType(SendListModel *rows, int row, int type, bool single);
    void setChannel(SendListModel *rows, int row, int channel, bool single);
    bool headRefused(const KeyRead &read);
    void showSingleRead(const KeyRead &read);
    void showCombinationRead(const KeyRead &read);
    void sizeColumns();

    QTabWidget *tabWidget = nullptr;
    QTableView *m_singleView = nullptr;
    QTableView *m_comboView = nullptr;
    SendListModel *m_single = nullptr;
    SendListModel *m_combo = nullptr;
    QComboBox *comboBoxDevHandle = nullptr;
    QCheckBox *m_keyBoxes[8] = {}; // by key order LIN1..LIN4, DI0..DI3
    bool m_keyOffered[8] = {true, true, true, true, true, true, true, true}; // the device class has the key
    BridgeImagePart *m_singleImage = nullptr;
    BridgeImagePart *m_comboImage = nullptr;
    std::shared_ptr<Choices> m_choices = std::make_shared<Choices>();

    DEV_STATE CurrentDevState;
    QList<DEV_STATE> DevStateList;
};

#endif // DIALOGCANLINKEY_H
