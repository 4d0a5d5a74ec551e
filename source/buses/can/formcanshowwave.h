#ifndef FORMCANSHOWWAVE_H
#define FORMCANSHOWWAVE_H

#include "dbcrecords.h"
#include "podlink_types.h"
#include "signalviewmanager.h"

#include <QList>
#include <QPoint>
#include <QSharedPointer>
#include <QString>

class DBCDecoder;
class QMenu;
class QStandardItemModel;

// The CAN signal view manager: a docked view in which the user picks a
// device and CAN channel, browses the messages and signals of the channel's
// DBC database and of a private list of user-defined signals, and opens
// display windows for them (curves, gauges, lamps, LCD numbers) as
// sub-windows of its MDI area. It relays the hub's frames and device states
// to its windows, keeps one record per open window and brings the windows
// of a database back when that database is selected again
// ("CANShowWaveWindow.ini"). It also serves the main window's requests to
// show a signal chosen in the DBC decoding view (showDBCSignal).
//
// User signals live in the working copy "CANUserMsgTemp.txt" in the
// configuration folder, rewritten after every change; they can be exported
// and imported. An import that yields no message keeps the current list and
// says why.
//
// GUI thread only.
class FormCANShowWave : public SignalViewManager
{
    Q_OBJECT

public:
    FormCANShowWave(QList<DEV_STATE> DevStateList, int MarkNum, QWidget *parent = nullptr);
    ~FormCANShowWave() override;

    Q_INVOKABLE void showDBCSignal(DEV_STATE DevState, int CANIndex, DBC_MESSAGE DBCMsg, DBC_SIGNAL DBCSig,
                                   int ShowType, int WaveFormIndex);

    // Read access for the owner and tests.
    int currentChannel() const { return CANIndex; }
    const DEV_STATE &currentDevice() const { return CurrentDevState; }
    const QList<DBC_MESSAGE> &userMessages() const { return UserMsgList; }
    const DBC_MESSAGE &currentMessage() const { return CurrentMsg; }
    const DBC_SIGNAL &currentSignal() const { return CurrentSig; }
    QTreeView *databaseTree() const { return Form.databaseTree; }
    // The full path of the working copy of the user signals.
    static QString workingCopyPath();

signals:
    void gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList);
    void gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList);

public slots:
    void on_DevStateChanged(QList<DEV_STATE> DevStateList);
    void on_gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList);
    void on_gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList);
    void deleteSignal() override;
    void editSignal() override;
    void actWaveShowAll() override;
    void actWaveShow() override;
    void on_treeViewMsgSigDBC_customContextMenuRequested(const QPoint &pos);
    void on_comboBoxDevAndChannel_currentIndexChanged(int index);
    void on_pushButtonOpenUserSigFile_clicked();
    void on_pushButtonSaveUserSigFile_clicked();
    void on_pushButtonAddNewSig_clicked();
    void on_treeViewMsgSigUser_customContextMenuRequested(const QPoint &pos);

protected:
    void entryChanged(int index) override { on_comboBoxDevAndChannel_currentIndexChanged(index); }

private:
    // True when the selected channel stayed (see setEntries).
    bool fillDevChannelList(const QList<DEV_STATE> &list);
    void selectDevChannel();
    void loadChannelDatabase();
    void fillDBCTree();
    void updateUserSignalTree();
    QString getDBCFileName() const;
    int currentProtocol() const;
    QString entryText(const DEV_STATE &dev, int channel) const;
    bool addToWaveWindow(int number) override;
    void registerCurrent(int type, int number, const QStringList &keys, QWidget *window);

    // Opening windows (also used by the restore).
    FormWaveShowAll *openWaveWindow(const DBC_MESSAGE &msg, const DBC_SIGNAL *sig, int protocol);
    FormSignalShow *openSingleWindow(int type, const DBC_MESSAGE &msg, const DBC_SIGNAL &sig, int protocol);
    // A gauge (1), lamp (2) or LCD (3) window of the current signal.
    void openCurrentSingle(int type) override;
    void restoreShowWindow(const ShowWindowEntry &entry);
    bool findSignalByKey(const QString &key, DBC_MESSAGE &msg, DBC_SIGNAL &sig) const;
    void writeWorkingCopy();

    DEV_STATE CurrentDevState;
    int CANIndex = -1;
    QSharedPointer<DBCDecoder> CurrentDecoder;
    QStandardItemModel *DBCSigModel = nullptr;
    QStandardItemModel *UserSigModel = nullptr;
    DBC_MESSAGE CurrentMsg;
    DBC_SIGNAL CurrentSig;
    QList<DBC_MESSAGE> UserMsgList;
};

#endif // FORMCANSHOWWAVE_H
