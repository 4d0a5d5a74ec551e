#ifndef FORMLINSHOWWAVE_H
#define FORMLINSHOWWAVE_H

#include "ldfdecoder.h"
#include "podlink_types.h"
#include "signalviewmanager.h"

#include <QList>
#include <QPoint>
#include <QSharedPointer>
#include <QString>

class QMenu;
class QStandardItemModel;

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
class FormLINShowWave : public SignalViewManager
{
    Q_OBJECT

public:
    FormLINShowWave(QList<DEV_STATE> DevStateList, int MarkNum, QWidget *parent = nullptr);
    ~FormLINShowWave() override;

    Q_INVOKABLE void showLDFSignal(DEV_STATE DevState, int LINIndex, QString FrameName, QString SigName, int ShowType,
                                   int WaveFormIndex);

    // Read access for the owner and tests.
    int currentChannel() const { return LINIndex; }
    const DEV_STATE &currentDevice() const { return CurrentDevState; }
    const QList<LDFDecoder::LIN_FRAME> &userFrames() const { return UserFrameList; }
    const LDFDecoder::LIN_SIGNAL &currentSignal() const { return CurrentSignal; }
    QTreeView *ldfTree() const { return Form.databaseTree; }
    static QString workingCopyPath();
    static const ShowWindowKeys &layoutKeys();
    static const char kLayoutFile[]; // "LINShowWaveWindow.ini"

signals:
    void gotNewData(int DevHandle, char LINIndex, QList<LIN_EX_MSG> MsgList);

public slots:
    void on_DevStateChanged(QList<DEV_STATE> DevStateList);
    void on_gotNewData(int DevHandle, char LINIndex, QList<LIN_EX_MSG> MsgList);
    void actWaveShowAll() override;
    void actWaveShow() override;
    void editSignal() override;
    void deleteSignal() override;
    void on_comboBoxDevAndChannel_currentIndexChanged(int index);
    void on_pushButtonOpenUserSigFile_clicked();
    void on_pushButtonSaveUserSigFile_clicked();
    void on_pushButtonAddNewSig_clicked();
    void on_treeViewMsgSigLDF_customContextMenuRequested(const QPoint &pos);
    void on_treeViewMsgSigUser_customContextMenuRequested(const QPoint &pos);

protected:
    void entryChanged(int index) override { on_comboBoxDevAndChannel_currentIndexChanged(index); }

private:
    // True when the selected channel stayed (see setEntries).
    bool updateDevChannelCombo(const QList<DEV_STATE> &list);
    void selectDevChannel();
    void loadChannelLDF();
    void loadLDFTree();
    void loadUserTree();
    QString getLDFFileName() const;
    void menuFor(QTreeView *tree, QStandardItemModel *model, const QPoint &pos, bool userTree);
    bool addToWaveWindow(int number) override;
    void addShowWindow(int type, int number, const QStringList &keys, QWidget *window);

    FormWaveShowAll *openWaveWindow(const LDFDecoder::LIN_FRAME &frame, const LDFDecoder::LIN_SIGNAL *sig,
                                    const QSize &size);
    FormSignalShow *openSingleWindow(int type, const LDFDecoder::LIN_FRAME &frame, const LDFDecoder::LIN_SIGNAL &sig);
    void openCurrentSingle(int type) override;
    void restoreWindow(const ShowWindowEntry &entry);
    bool findSignalByKey(const QString &key, LDFDecoder::LIN_FRAME &frame, LDFDecoder::LIN_SIGNAL &signal) const;
    void writeWorkingCopy();

    QSharedPointer<LDFDecoder> CurrentLDFDecoder;
    DEV_STATE CurrentDevState;
    int LINIndex = -1;
    QStandardItemModel *LDFTreeModel = nullptr;
    QStandardItemModel *UserTreeModel = nullptr;
    QList<LDFDecoder::LIN_FRAME> UserFrameList;
    LDFDecoder::LIN_FRAME CurrentFrame;
    LDFDecoder::LIN_SIGNAL CurrentSignal;
};

#endif // FORMLINSHOWWAVE_H
