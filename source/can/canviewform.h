#ifndef CANVIEWFORM_H
#define CANVIEWFORM_H

#include "candisplaysetting.h"
#include "devstate.h"
#include "filtersetting.h"
#include "msgnum.h"
#include "podlink_types.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QModelIndex>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

namespace Ui {
class CANViewForm;
}

class ColorTextDelegate;
class QAction;
class QDialog;
class QMenu;
class QProgressBar;
class QSettings;
class RecordFilePair;
class RecordFileSet;
class ScrollBarMapper;
class SoftFilterControl;
class ThreadProcessCANShowData;
class UserModel;

// The CAN trace view. It shows one entry of its device-and-channel list at a
// time and keeps every frame of that entry in a temporary record file (and
// the frames passing its software filter in a second file); the table reads
// only the rows it shows back from the file through its model.
class CANViewForm : public QWidget
{
    Q_OBJECT

public:
    CANViewForm(QList<DEV_STATE> DevStateList, int MarkNum, QWidget *parent = nullptr);
    ~CANViewForm() override;

    // With a non-empty text the all-records or filtered file name of that
    // entry; with an empty text the file the current model shows (empty
    // when there is none).
    QString createShowTempFileName(const QString &text, bool filtered) const;
    void loadShowData(const QString &text);
    QStringList updateDevAndChannelList(const QList<DEV_STATE> &DevStateList);
    void removeTempFiles();
    Q_INVOKABLE int getMarkNum() const { return markNum; }

    // The refresh ticks the two timers run (the trace and counters, and the
    // latest-frame-per-ID table).
    void refreshTick();
    void updateTick();
    // Empties the shown record file and resets the display.
    void clearShowData();

    // Runs the view's modal dialogs. Tests install a hook that answers in
    // place of the user (returning the dialog result); an empty function
    // restores exec().
    using DialogHook = std::function<int(QDialog *)>;
    static void setDialogHook(DialogHook hook);

    // For tests and the hub.
    UserModel *model() const { return userModel; }
    // Index of a CANFormatter::Column in the shown model; -1 when hidden or
    // when no model is shown.
    int columnOf(int column) const;
    ScrollBarMapper *mapper() const { return scrollBarMapper; }
    MSG_NUM msgNum(const QString &fileName) const { return msgNumMap.value(fileName); }
    bool isPaused() const { return pauseFlag; }
    bool isFilterOn() const { return filterOn; }
    bool isFilterDone() const { return filterDone; }
    QStringList tempFileNames() const;
    QAction *pauseAction() const { return actPauseDisplay; }
    QAction *scrollAction() const { return actScrollDisplay; }
    QAction *updateAction() const { return actUpdateDisplay; }
    QAction *filterAction() const { return actDataFilter; }
    QAction *autoSaveAction() const { return actAutoSave; }

signals:
    void windowClosed(int MarkNum);
    void addMsgToSendList(int DevHandle, char CANIndex, CAN_MSG CANMsg);
    void addMsgToSendList(int DevHandle, char CANIndex, CANFD_MSG CANFDMsg);
    void gotNewData(int DevHandle, uint8_t CANIndex, QList<CANFD_MSG> CANFDMsgList);
    void gotNewData(int DevHandle, uint8_t CANIndex, QList<CAN_MSG> CANMsgList);

public slots:
    void on_DevStateChanged(QList<DEV_STATE> DevStateList);
    void on_gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList);
    void on_gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList);
    void softFilterProcess(int process);
    void on_verticalScrollBarMapper_valueChanged(qlonglong value);
    void getTreeViewSize();
    void on_filterMsgEnd(int MsgNum, MSG_NUM tMsgNum);
    void on_comboBoxDevAndChannel_currentIndexChanged(const QString &arg1);
    void ActClearData_triggered();
    void ActDisplaySetting_triggered();
    void ActPauseDisplay_toggled(bool checked);
    void ActScrollDisplay_toggled(bool checked);
    void ActUpdateDisplay_toggled(bool checked);
    void ActDataFilter_toggled(bool checked);
    void on_splitter_splitterMoved(int pos, int index);
    void on_toolButtonViewMenu_clicked();
    void on_toolButtonDataMenu_clicked();
    void on_toolButtonClearData_clicked();
    void on_toolButtonPauseDisplay_clicked(bool checked);
    void setViewFont(QFont font);
    // Opening and saving traces, the context menu, automatic saving and the
    // DBC and curve windows are added with their own features.

protected:
    void timerEvent(QTimerEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    template <typename Msg>
    void acceptBatch(int DevHandle, char CANIndex, const QList<Msg> &list);
    int runDialog(QDialog *dialog);
    int recordSizeOf(const DEV_STATE &dev) const;
    void refreshTreeView();
    void updateColumnWidth();
    void showCounters(const QString &fileName);
    void setLight(QWidget *label, const QString &image);
    void centreProgressWait();
    void setupTable();
    void buildMenus();
    void shutdown();

    Ui::CANViewForm *ui;
    QList<DEV_STATE> devStateList;
    CAN_DISPLAY_SETTING displaySetting;
    UserModel *userModel = nullptr;
    bool initDone = false;
    int markNum;
    DEV_STATE currentDevState;
    int showDevHandle = 0;
    quint8 showChannel = 0;
    QString showEntryText;
    QHash<QString, MSG_NUM> msgNumMap;
    qint64 lastScrollMax = 0;
    std::unique_ptr<RecordFileSet> tempFiles;
    int refreshTimerId = 0;
    CAN_FILTER_SETTING filterSetting;
    bool filterOn = false;
    bool pauseFlag = false;
    bool scrollFlag = true;
    bool updateFlag = false;
    bool filterDone = true;
    SoftFilterControl *softFilter = nullptr;
    QString filterEntryText; // entry whose filtered file the running pass rebuilds
    QProgressBar *progressWait = nullptr;
    int idleTime = 2000;
    int updateTimerId = 0;
    QMenu *viewMenu = nullptr;
    QMenu *dataMenu = nullptr;
    QAction *actPauseDisplay = nullptr;
    QAction *actScrollDisplay = nullptr;
    QAction *actDataFilter = nullptr;
    QAction *actUpdateDisplay = nullptr;
    QAction *actAutoSave = nullptr;
    std::unique_ptr<QSettings> settings;
    ThreadProcessCANShowData *processThread = nullptr;
    bool forceClearData = true;
    ColorTextDelegate *colorDelegate = nullptr;
    ScrollBarMapper *scrollBarMapper = nullptr;
    bool writeFailureReported = false;
    bool closed = false;
};

#endif // CANVIEWFORM_H
