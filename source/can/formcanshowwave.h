#ifndef FORMCANSHOWWAVE_H
#define FORMCANSHOWWAVE_H

#include "dbcrecords.h"
#include "devstate.h"
#include "podlink_types.h"
#include "showwindowlayout.h"

#include <QList>
#include <QPoint>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>

class DBCDecoder;
class FormBoolShow;
class FormGaugeShow;
class FormLCDShow;
class FormWaveShowAll;
class QComboBox;
class QLabel;
class QMdiArea;
class QMenu;
class QPushButton;
class QSplitter;
class QStandardItemModel;
class QTreeView;
class ShowWindowRegistry;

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
class FormCANShowWave : public QWidget
{
    Q_OBJECT

public:
    FormCANShowWave(QList<DEV_STATE> DevStateList, int MarkNum, QWidget *parent = nullptr);
    ~FormCANShowWave() override;

    Q_INVOKABLE int getMarkNum() const { return MarkNum; }
    // The open curve windows, in opening order (the DBC decoding view asks
    // for their numbers through getFormIndex).
    Q_INVOKABLE QList<QWidget *> getShowWindows() const;
    Q_INVOKABLE void showDBCSignal(DEV_STATE DevState, int CANIndex, DBC_MESSAGE DBCMsg, DBC_SIGNAL DBCSig,
                                   int ShowType, int WaveFormIndex);

    // Read access for the owner and tests.
    int currentChannel() const { return CANIndex; }
    const DEV_STATE &currentDevice() const { return CurrentDevState; }
    const QList<DBC_MESSAGE> &userMessages() const { return UserMsgList; }
    const DBC_MESSAGE &currentMessage() const { return CurrentMsg; }
    const DBC_SIGNAL &currentSignal() const { return CurrentSig; }
    QComboBox *deviceChannelBox() const { return comboBoxDevAndChannel; }
    QTreeView *databaseTree() const { return treeViewMsgSigDBC; }
    QTreeView *userTree() const { return treeViewMsgSigUser; }
    QMdiArea *mdi() const { return mdiArea; }
    const QList<FormWaveShowAll *> &waveWindows() const { return WaveWindowList; }
    const QList<FormGaugeShow *> &gaugeWindows() const { return GaugeWindowList; }
    const QList<FormBoolShow *> &boolWindows() const { return BoolWindowList; }
    const QList<FormLCDShow *> &lcdWindows() const { return LCDWindowList; }
    const ShowWindowRegistry *registry() const { return Registry; }
    // The full path of the working copy of the user signals.
    static QString workingCopyPath();

signals:
    void windowClosed(int MarkNum);
    void gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList);
    void gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList);
    void DevStateChanged(DEV_STATE DevState);

public slots:
    void on_DevStateChanged(QList<DEV_STATE> DevStateList);
    void on_gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList);
    void on_gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList);
    void saveShowWindowsToFile();
    void on_GaugeWindowClosed(int index);
    void on_WaveWindowClosed(int index);
    void on_BoolWindowClosed(int index);
    void on_LCDWindowClosed(int index);
    void deleteSignal();
    void editSignal();
    void actWaveShowAll();
    void actWaveShow();
    void actAddWaveShow();
    void actPanelShow();
    void actBoolShow();
    void actLCDShow();
    void on_treeViewMsgSigDBC_customContextMenuRequested(const QPoint &pos);
    void on_comboBoxDevAndChannel_currentIndexChanged(QString text);
    void on_pushButtonOpenUserSigFile_clicked();
    void on_pushButtonSaveUserSigFile_clicked();
    void on_pushButtonAddNewSig_clicked();
    void on_treeViewMsgSigUser_customContextMenuRequested(const QPoint &pos);
    void on_comboBoxDevAndChannel_currentTextChanged(QString text);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildForm();
    void fillDevChannelList(const QList<DEV_STATE> &list);
    void selectDevChannel(const QString &text);
    void loadChannelDatabase();
    void fillDBCTree();
    void updateUserSignalTree();
    QString getDBCFileName() const;
    int currentProtocol() const;
    QString entryText(const DEV_STATE &dev, int channel) const;
    // The display entries of a signal's menu.
    void addSignalEntries(QMenu &menu);
    // A gauge (1), lamp (2) or LCD (3) window of the current signal.
    void openCurrentSingle(int type);
    void addSignalToWaveWindow(int WaveFormIndex);
    bool addToWaveWindow(int number);

    // Opening windows (also used by the restore).
    FormWaveShowAll *openWaveWindow(const DBC_MESSAGE &msg, const DBC_SIGNAL *sig, int protocol);
    QWidget *openSingleWindow(int type, const DBC_MESSAGE &msg, const DBC_SIGNAL &sig, int protocol);
    void restoreShowWindows();
    void restoreShowWindow(const ShowWindowEntry &entry);
    bool findSignalByKey(const QString &key, DBC_MESSAGE &msg, DBC_SIGNAL &sig) const;
    // The dialog's result into the user list, the tree and the working copy.
    void writeWorkingCopy();

    // Form.
    QSplitter *splitter_2 = nullptr;
    QMdiArea *mdiArea = nullptr;
    QSplitter *splitter = nullptr;
    QLabel *label = nullptr;
    QComboBox *comboBoxDevAndChannel = nullptr;
    QTreeView *treeViewMsgSigDBC = nullptr;
    QTreeView *treeViewMsgSigUser = nullptr;
    QPushButton *pushButtonOpenUserSigFile = nullptr;
    QPushButton *pushButtonSaveUserSigFile = nullptr;
    QPushButton *pushButtonAddNewSig = nullptr;

    int MarkNum = 0;
    DEV_STATE CurrentDevState;
    QList<DEV_STATE> DevStateList;
    int CANIndex = -1;
    QSharedPointer<DBCDecoder> CurrentDecoder;
    QStandardItemModel *DBCSigModel = nullptr;
    QStandardItemModel *UserSigModel = nullptr;
    DBC_MESSAGE CurrentMsg;
    DBC_SIGNAL CurrentSig;
    QList<DBC_MESSAGE> UserMsgList;
    QList<FormWaveShowAll *> WaveWindowList;
    QList<FormGaugeShow *> GaugeWindowList;
    QList<FormBoolShow *> BoolWindowList;
    QList<FormLCDShow *> LCDWindowList;
    ShowWindowRegistry *Registry = nullptr;
    QSet<QString> RestoredKeys;
    QList<ShowWindowLayout::Channel> ShownChannels;
    bool FillingList = false;
};

#endif // FORMCANSHOWWAVE_H
