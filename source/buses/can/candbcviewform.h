#ifndef CANDBCVIEWFORM_H
#define CANDBCVIEWFORM_H

// The DBC decoding view: the traffic of one running CAN channel decoded with
// the channel's DBC database (the decoder the device record carries), one
// tree row per frame key (identifier, remote and extended flags, channel and
// direction) showing the latest frame, and under it the signal table of the
// matched database message. Decoded frames can be written to a text file,
// every frame or one per interval.
//
// Frames of a known key only replace the stored frame (a hash look-up and a
// data copy); texts, decoding and item updates of a row happen at most once
// per 100 ms tick. A new key is matched against the database once (a hash
// look-up, by identifier or by J1939 parameter group number) and gets its
// row at once. Frame times use the channel start times of the device record;
// the view makes no adapter call.
//
// GUI thread only. The main window feeds it gotNewData and DevStateChanged.

#include "candbcrows.h"
#include "dbcdecoder.h"
#include "devstate.h"

#include "safefile.h"

#include <QHash>
#include <QList>
#include <QPoint>
#include <QSharedPointer>
#include <QWidget>

#include <functional>

class CANDBCFilterModel;
class DecodedDataSave;
class QFile;
class QMenu;
class QAction;
class QStandardItem;
class QStandardItemModel;

namespace Ui {
class CANDBCViewForm;
}

// One classic-CAN row: the latest frame of its key, the database message
// matched when the key first appeared (with the latest data bytes; empty when
// none matched), whether a newer frame waits for the next refresh, and the
// table row.
struct DBC_VIEW_CAN_ITEM {
    CAN_MSG Frame;
    DBC_MESSAGE Message;
    uint8_t Updated = 0;
    int Row = 0;
};

struct DBC_VIEW_CANFD_ITEM {
    CANFD_MSG Frame;
    DBC_MESSAGE Message;
    uint8_t Updated = 0;
    int Row = 0;
};

class CANDBCViewForm : public QWidget
{
    Q_OBJECT

public:
    CANDBCViewForm(QList<DEV_STATE> DevStateList, int MarkNum, QWidget *parent = nullptr);
    ~CANDBCViewForm() override;

    Q_INVOKABLE int getMarkNum() const { return MarkNum; }
    // Makes the entry of `text` the current device and channel.
    void getCurrentDev(const QString &text);
    // The database of the selected channel (null for none).
    QSharedPointer<DBCDecoder> channelDecoder() const;
    // The 100 ms refresh: rows of keys with newer frames are rebuilt, the
    // data-activity lamp follows the time since the last batch.
    void refreshTick();

    // Test hook: runs a context menu instead of QMenu::exec and returns the
    // chosen action (or null).
    using MenuHook = std::function<QAction *(QMenu *)>;
    static void setMenuHook(MenuHook hook);

    // Colours of the signal table.
    static const QColor kHeaderColor;  // the header row, RGB(241, 90, 34)
    static const QColor kSignalColor;  // signal rows, RGB(83, 38, 31)
    static const QColor kChangedColor; // a value changed at the last refresh, RGB(0, 0, 255)

signals:
    void windowClosed(int MarkNum);
    void showSignalInWaveView(DEV_STATE DevState, int CANIndex, DBC_MESSAGE DBCMsg, DBC_SIGNAL DBCSig, int ShowType,
                              int WaveFormIndex);

public slots:
    void on_DevStateChanged(QList<DEV_STATE> DevStateList);
    void on_gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList);
    void on_gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList);

private slots:
    void on_comboBoxDevAndChannel_currentIndexChanged(int index);
    void on_treeView_customContextMenuRequested(const QPoint &pos);
    void on_lineEditMsgFilter_textChanged(const QString &arg1);
    void on_comboBoxMsgFilter_currentIndexChanged(int index);
    void on_pushButtonClearData_clicked();
    void on_pushButtonPause_clicked(bool checked);
    void on_pushButtonExpanAll_clicked(bool checked);
    void on_pushButtonRoll_clicked(bool checked);
    void on_pushButtonSaveDataToFile_clicked();
    void on_spinBoxSaveTime_valueChanged(int arg1);

protected:
    void timerEvent(QTimerEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void updateDevAndChannelList();
    // Keeps each column as wide as every text it can show (see the
    // definition); called whenever the channel's database changes.
    void fitColumns();
    void setBusLamp(bool on);
    void setMsgLamp(bool active);
    // The database message of a new key, or an empty one.
    DBC_MESSAGE matchMessage(uint32_t keyValue, uint32_t frameId) const;
    void appendMessageRow(const QStringList &texts, const DBC_MESSAGE &message);
    void appendSignalRows(QStandardItem *parent, const QList<QStringList> &rows);
    void updateMessageRow(int row, const QStringList &texts, const DBC_MESSAGE &message);
    void refreshBuilder();
    // A batch of the chosen channel: newer frames of known keys, new rows
    // for new keys.
    template <class Msg, class Item>
    void addFrames(const QList<Msg> &list, QList<Item> &items, QHash<quint64, int> &keys);
    template <class Item>
    void refreshItems(QList<Item> &items);
    void scrollIfRolling();

    // Saving of decoded values.
    bool batchIsChosen(int devHandle, char canIndex) const;
    template <class Msg>
    void saveBatch(int devHandle, char canIndex, const QList<Msg> &list);
    void saveCANMsgToFile(int DevHandle, char CANIndex, const QList<CAN_MSG> &CANMsgList);
    void saveCANFDMsgToFile(int DevHandle, char CANIndex, const QList<CANFD_MSG> &CANFDMsgList);
    template <class Msg>
    void writeFrames(const QList<Msg> &list);
    void stopSaving(bool report = true);

    Ui::CANDBCViewForm *ui;
    int MarkNum;
    QStringList FrameHeaderList;
    QStringList SignalHeaderList;
    DEV_STATE CurrentDevState;
    int CANIndex = 0;
    QList<DEV_STATE> DevStateList;
    QSharedPointer<const DBCDecoder> CurrentDecoder; // the chosen channel's; null for none
    QStandardItemModel *model = nullptr;
    CANDBCFilterModel *filterModel = nullptr;
    QList<DBC_VIEW_CAN_ITEM> CANItemList;
    QList<DBC_VIEW_CANFD_ITEM> CANFDItemList;
    QHash<quint64, int> canKeys;   // frame key -> index in CANItemList
    QHash<quint64, int> canFDKeys; // frame key -> index in CANFDItemList
    int ShowTimerId = 0;
    bool PauseFlag = false;
    bool RollFlag = true;
    int MsgIdleTimeMs = 2000;
    CANDBCRowBuilder builder;

    DecodedDataSave *Saving = nullptr;
    int SaveMsgCount = 0;
};

#endif // CANDBCVIEWFORM_H
