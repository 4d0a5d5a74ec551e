#ifndef FORMLINSHOWWAVE_H
#define FORMLINSHOWWAVE_H

#include "devstate.h"
#include "ldfdecoder.h"
#include "podlink_types.h"
#include "showwindowlayout.h"

#include <QList>
#include <QPoint>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <QWidget>

class FormBoolShow;
class FormGaugeShow;
class FormLCDShow;
class FormSignalShow;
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

// The LIN signal view manager: a docked view in which the user picks a
// device and LIN channel, browses the frames and signals of the channel's
// LDF and of a private list of user-defined frames and signals, and opens
// display windows for them (curves, gauges, lamps, LCD numbers) as
// sub-windows of its MDI area. It relays the hub's LIN frames and device
// states to its windows, keeps one record per open window and brings the
// windows of an LDF back when that LDF is selected again
// ("LINShowWaveWindow.ini"). It also serves the main window's requests to
// show a signal chosen in the LDF view (showLDFSignal).
//
// User signals live in the working copy "LINUserFrameTemp.txt" in the
// configuration folder, rewritten after every change; they can be exported
// and imported. An import that yields no frame keeps the current list and
// says why.
//
// GUI thread only.
class FormLINShowWave : public QWidget
{
    Q_OBJECT

public:
    FormLINShowWave(QList<DEV_STATE> DevStateList, int MarkNum, QWidget *parent = nullptr);
    ~FormLINShowWave() override;

    Q_INVOKABLE int getMarkNum() const { return MarkNum; }
    // The open curve windows, in opening order (the LDF view asks for their
    // numbers through getFormIndex).
    Q_INVOKABLE QList<QWidget *> getShowWindows() const;
    Q_INVOKABLE void showLDFSignal(DEV_STATE DevState, int LINIndex, QString FrameName, QString SigName, int ShowType,
                                   int WaveFormIndex);

    // Read access for the owner and tests.
    int currentChannel() const { return LINIndex; }
    const DEV_STATE &currentDevice() const { return CurrentDevState; }
    const QList<LDFDecoder::LIN_FRAME> &userFrames() const { return UserFrameList; }
    const LDFDecoder::LIN_FRAME &currentFrame() const { return CurrentFrame; }
    const LDFDecoder::LIN_SIGNAL &currentSignal() const { return CurrentSignal; }
    QComboBox *deviceChannelBox() const { return comboBoxDevAndChannel; }
    QTreeView *ldfTree() const { return treeViewMsgSigLDF; }
    QTreeView *userTree() const { return treeViewMsgSigUser; }
    QMdiArea *mdi() const { return mdiArea; }
    const QList<FormWaveShowAll *> &waveWindows() const { return WaveWindowList; }
    const QList<FormGaugeShow *> &gaugeWindows() const { return GaugeWindowList; }
    const QList<FormBoolShow *> &boolWindows() const { return BoolWindowList; }
    const QList<FormLCDShow *> &lcdWindows() const { return LCDWindowList; }
    const ShowWindowRegistry *registry() const { return Registry; }
    static QString workingCopyPath();
    static const ShowWindowKeys &layoutKeys();
    static const char kLayoutFile[]; // "LINShowWaveWindow.ini"

signals:
    void windowClosed(int MarkNum);
    void gotNewData(int DevHandle, char LINIndex, QList<LIN_EX_MSG> MsgList);
    void DevStateChanged(DEV_STATE DevState);

public slots:
    void on_DevStateChanged(QList<DEV_STATE> DevStateList);
    void on_gotNewData(int DevHandle, char LINIndex, QList<LIN_EX_MSG> MsgList);
    void saveShowWindowsToFile();
    void on_GaugeWindowClosed(int index);
    void on_WaveWindowClosed(int index);
    void on_BoolWindowClosed(int index);
    void on_LCDWindowClosed(int index);
    void actWaveShowAll();
    void actWaveShow();
    void actPanelShow();
    void actBoolShow();
    void actLCDShow();
    void editSignal();
    void deleteSignal();
    void actAddWaveShow();
    void on_comboBoxDevAndChannel_currentIndexChanged(QString text);
    void on_pushButtonOpenUserSigFile_clicked();
    void on_pushButtonSaveUserSigFile_clicked();
    void on_pushButtonAddNewSig_clicked();
    void on_treeViewMsgSigLDF_customContextMenuRequested(const QPoint &pos);
    void on_treeViewMsgSigUser_customContextMenuRequested(const QPoint &pos);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildForm();
    void updateDevChannelCombo(const QList<DEV_STATE> &list);
    void selectDevChannel(const QString &text);
    void loadChannelLDF();
    void loadLDFTree();
    void loadUserTree();
    QString getLDFFileName() const;
    void addSignalEntries(QMenu &menu, bool userTree);
    void menuFor(QTreeView *tree, QStandardItemModel *model, const QPoint &pos, bool userTree);
    bool addToWaveWindow(int number);
    void addSignalToWaveWindow(int FormIndex);
    void addShowWindow(int type, int number, const QStringList &keys, QWidget *subWindow);

    FormWaveShowAll *openWaveWindow(const LDFDecoder::LIN_FRAME &frame, const LDFDecoder::LIN_SIGNAL *sig,
                                    const QSize &size);
    FormSignalShow *openSingleWindow(int type, const LDFDecoder::LIN_FRAME &frame, const LDFDecoder::LIN_SIGNAL &sig);
    void openCurrentSingle(int type);
    void restoreWindows();
    void restoreWindow(const ShowWindowEntry &entry);
    bool findSignalByKey(const QString &key, LDFDecoder::LIN_FRAME &frame, LDFDecoder::LIN_SIGNAL &signal) const;
    void writeWorkingCopy();

    // Form.
    QSplitter *splitter_2 = nullptr;
    QMdiArea *mdiArea = nullptr;
    QSplitter *splitter = nullptr;
    QLabel *label = nullptr;
    QComboBox *comboBoxDevAndChannel = nullptr;
    QTreeView *treeViewMsgSigLDF = nullptr;
    QTreeView *treeViewMsgSigUser = nullptr;
    QPushButton *pushButtonOpenUserSigFile = nullptr;
    QPushButton *pushButtonSaveUserSigFile = nullptr;
    QPushButton *pushButtonAddNewSig = nullptr;

    int MarkNum = 0;
    QSharedPointer<LDFDecoder> CurrentLDFDecoder;
    DEV_STATE CurrentDevState;
    QList<DEV_STATE> DevStateList;
    int LINIndex = -1;
    QStandardItemModel *LDFTreeModel = nullptr;
    QStandardItemModel *UserTreeModel = nullptr;
    QList<LDFDecoder::LIN_FRAME> UserFrameList;
    LDFDecoder::LIN_FRAME CurrentFrame;
    LDFDecoder::LIN_SIGNAL CurrentSignal;
    QList<FormGaugeShow *> GaugeWindowList;
    QList<FormBoolShow *> BoolWindowList;
    QList<FormLCDShow *> LCDWindowList;
    QList<FormWaveShowAll *> WaveWindowList;
    ShowWindowRegistry *Registry = nullptr;
    QSet<QString> RestoredKeys;
    QList<ShowWindowLayout::Channel> ShownChannels;
    bool FillingList = false;
};

#endif // FORMLINSHOWWAVE_H
