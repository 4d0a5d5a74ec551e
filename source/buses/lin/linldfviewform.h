#ifndef LINLDFVIEWFORM_H
#define LINLDFVIEWFORM_H

#include "devstate.h"
#include "ldfdecoder.h"
#include "ldfrowtext.h"

#include "safefile.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <memory>

class DecodedDataSave;
class LDFDecodedWriter;
class LINLDFFilterModel;
class QComboBox;
class QFile;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStandardItem;
class QStandardItemModel;
class QTreeView;

// Monitor of one LIN channel decoded with the channel's LDF: a tree whose
// top-level rows are received frames (row number, time, publisher, frame
// name, ID[PID], data) and whose child rows are the frame's signals with
// value and unit, or the fields of a diagnostic request or response.
//
// Update mode (default): one row per PID byte and channel, rewritten in
// place; changed values are blue until the next 100 ms tick. Trace mode:
// every frame appends a row. Pause, follow-newest, expand-all, a filter on
// frame name or ID[PID], and saving the decoded rows to a CSV or text file
// (every batch's last record, or one whole batch per interval).
//
// The view copies the frames of the channel's decoder (DEV_STATE) at every
// channel selection and never owns or changes the decoder. GUI thread only.
class LINLDFViewForm : public QWidget
{
    Q_OBJECT

public:
    LINLDFViewForm(QList<DEV_STATE> DevStateList, int MarkNum, QWidget *parent = nullptr);
    ~LINLDFViewForm() override;

    int getMarkNum() const { return MarkNum; }
    void getCurrentDev(const QString &text);

signals:
    void windowClosed(int MarkNum);
    void showSignalInWaveView(DEV_STATE DevState, int LINIndex, QString FrameName, QString SigName, int ShowType,
                              int WaveFormIndex);

public slots:
    void on_DevStateChanged(QList<DEV_STATE> DevStateList);
    void on_gotNewData(int DevHandle, char LINIndex, QList<LIN_EX_MSG> LINMsgList);

private slots:
    void on_comboBoxDevAndChannel_currentIndexChanged(int index);
    void on_treeView_customContextMenuRequested(const QPoint &pos);
    void on_lineEditMsgFilter_textChanged(const QString &text);
    void on_comboBoxMsgFilter_currentIndexChanged(int index);
    void on_pushButtonClearData_clicked();
    void on_pushButtonPause_clicked(bool checked);
    void on_pushButtonExpanAll_clicked(bool checked);
    void on_pushButtonRoll_clicked(bool checked);
    void on_pushButtonUpdateDisplay_clicked(bool checked);
    void on_pushButtonSaveDataToFile_clicked();
    void on_spinBoxSaveTime_valueChanged(int value);

protected:
    void closeEvent(QCloseEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    void setupUi();
    QStringList getHeaderList() const;
    void updateDevChannelCombo(const QList<DEV_STATE> &list);
    void loadLDFFrames();
    // Loads the selected channel's LDF and redraws the rows it knows.
    void showChannelLdf();
    LDFDecoder::LIN_FRAME frameOf(uint8_t pid) const;
    void appendFrameRow(const QStringList &frameCells, const QList<QStringList> &signalRows);
    void updateFrameRow(int row, const QStringList &frameCells, const QList<QStringList> &signalRows);
    void renderEntry(int index);
    void writeMsgToFile(int DevHandle, int LINIndex, const QList<LIN_EX_MSG> &list);
    void stopSaving(bool report = true);
    void setLamp(QLabel *label, const char *color);

    // Widgets (object names as the slots expect).
    QLabel *label = nullptr;
    QComboBox *comboBoxDevAndChannel = nullptr;
    QPushButton *pushButtonClearData = nullptr;
    QPushButton *pushButtonPause = nullptr;
    QPushButton *pushButtonRoll = nullptr;
    QPushButton *pushButtonUpdateDisplay = nullptr;
    QPushButton *pushButtonExpanAll = nullptr;
    QLabel *label_2 = nullptr;
    QLineEdit *lineEditMsgFilter = nullptr;
    QComboBox *comboBoxMsgFilter = nullptr;
    QTreeView *treeView = nullptr;
    QLabel *labelBusActive = nullptr;
    QLabel *labelMsgActive = nullptr;
    QLabel *label_3 = nullptr;
    QSpinBox *spinBoxSaveTime = nullptr;
    QLabel *label_4 = nullptr;
    QLabel *label_5 = nullptr;
    QLineEdit *lineEditSaveFileName = nullptr;
    QPushButton *pushButtonSaveDataToFile = nullptr;

    int MarkNum;
    DEV_STATE CurrentDevState;
    int CurrentChannel = -1;
    QSharedPointer<LDFDecoder> LoadedDecoder; // the LDF LDFFrames come from
    QList<DEV_STATE> DevStateList;
    QStandardItemModel *DataModel = nullptr;
    LINLDFFilterModel *FilterModel = nullptr;
    QList<LDF_VIEW_FRAME> FrameList;
    QList<LDFDecoder::LIN_FRAME> LDFFrames;
    int FrameIndexById[64];
    int DisplayTimerId = 0;
    bool PauseFlag = false;
    bool RollFlag = true;
    bool UpdateDisplayFlag = true;
    QStringList HeaderList;
    int MsgActiveTime = 2000;
    DecodedDataSave *Saving = nullptr;
    int SaveFrameCount = 0;
    std::unique_ptr<LDFDecodedWriter> SaveWriter;
};

#endif // LINLDFVIEWFORM_H
