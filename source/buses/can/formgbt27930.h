#ifndef FORMGBT27930_H
#define FORMGBT27930_H

#include "devstate.h"
#include "gbt27930decoder.h"

#include <QList>
#include <QWidget>

#include <memory>
#include <vector>

class GbtCurvePlot;
class QTableWidget;
class QTableWidgetItem;

namespace Ui {
class FormGBT27930;
}

// The charging view: follows a GB/T 27930 session between a DC charger and
// a vehicle's battery management system on one CAN channel. Frames of the
// chosen channel are handed to the adapter library's J1939 stack, which is
// stepped and polled every 5 ms (at most one single frame and one transport
// message per tick); each message goes to Gbt27930Decoder, which fills the
// five parameter tables, the gauges, the curves, the battery, the time
// displays and the status text. The activity lamp turns blue while frames
// of the channel arrive and gray 2 s after the last one. A transport
// message the stack had to drop is logged and named under the view.
//
// Every device-list update rebuilds the channel list and selects (and
// initialises the stack of) the channel again. Closing emits windowClosed.
class FormGBT27930 : public QWidget, private Gbt27930Display
{
    Q_OBJECT

public:
    FormGBT27930(QList<DEV_STATE> DevStateList, int MarkNum, QWidget *parent = nullptr);
    ~FormGBT27930() override;

    int getMarkNum() const { return MarkNum; }
    int activeHandleValue() const { return activeHandle; }
    int activeChannelValue() const { return activeChannel; }
    bool stackRunning() const { return stackTimerId != 0; }

    // One tick of the stack timer and of the lamp timer (what the timers run).
    void stackTick();
    void lampTick();

    void decodeMessage(uint32_t pgn, const uint8_t *data, uint16_t length) { Decoder.decodeMessage(pgn, data, length); }
    Gbt27930Decoder &decoder() { return Decoder; }
    QTableWidget *table(int tab) const;
    GbtCurvePlot *voltagePlot() const { return VoltagePlot.get(); }
    GbtCurvePlot *currentPlot() const { return CurrentPlot.get(); }

signals:
    void windowClosed(int MarkNum);

public slots:
    void on_DevStateChanged(QList<DEV_STATE> DevStateList);
    void on_gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList);
    void on_gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList);
    void on_comboBoxDevAndChannel_currentIndexChanged(int);

protected:
    void timerEvent(QTimerEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Gbt27930Display
    void updateSpnRow(int tab, int row, const QString &raw, const QString &parsed) override;
    void setRowHeight(int tab, int row, int height) override;
    void setDemand(double volts, double amps) override;
    void setOutput(double volts, double amps) override;
    void setStateOfCharge(int percent) override;
    void setChargingTime(const QString &text) override;
    void setRemainingTime(const QString &text) override;
    void addMeasurement(double key, double volts, double amps) override;
    void setStatusText(const QString &text) override;
    void showTab(int tab) override;

    // True when the selected channel stayed.
    bool fillDeviceCombo();
    void setupTables();
    void fillSpnTable(QTableWidget *table, const QList<GBT27930_SPN_ITEM> &rows);
    static void mergePgnCells(QTableWidget *table);
    static void setCellText(QTableWidgetItem *item, const QString &text);
    void setColumnWidths();
    void setupCurves();
    void stopStack();
    void reportTpErrors();

    Ui::FormGBT27930 *ui;
    QList<DEV_STATE> DevStateList;
    int MarkNum;
    DEV_STATE selectedDevState;
    int activeHandle = 0;
    int activeChannel = -1;
    int stackTimerId = 0;
    int lampTimerId = 0;
    int msSinceLastFrame = 2000;
    Gbt27930Decoder Decoder;
    std::unique_ptr<GbtCurvePlot> VoltagePlot;
    std::unique_ptr<GbtCurvePlot> CurrentPlot;
    std::vector<uint8_t> TpBuffer; // one transport message, reused every tick
};

#endif // FORMGBT27930_H
