// The button test benches: six panel positions of one module over a
// BenchEngine, with the backlight controls. One dialog class serves every
// bench; a row of the bench table (BenchDef) says what differs.
#ifndef BUTTONBENCHES_H
#define BUTTONBENCHES_H

#include "benchengine.h"
#include "buttonpanels.h"

#include "workdialog.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSlider;
class QSpinBox;

namespace ButtonBench {

// The benches the menus open, one row each (benches()): what a bench has of
// its own beside the engine's style of its module (benchStyle).
struct BenchDef
{
    const char *name;       // the product it tests
    const char *objectName; // the window's object name
    Module module;          // the panels' module
    bool variant;           // the panels in the module's variant layout (PAVO: UMAT)
    bool namedInTitle;      // "按键测试(name)"; else "按键测试"
    bool levelList;         // the level chosen from a list of levels; else on a slider
    int cols;               // columns of the six positions, as the module draws them
    int height;             // the window's first height
};

class ButtonBenchDialog : public WorkDialog
{
    Q_OBJECT
public:
    ButtonBenchDialog(const BenchDef &def, const QList<DEV_STATE> &DevStateList, QWidget *parent = nullptr);
    ~ButtonBenchDialog() override;

    BenchEngine *engine() const { return m_engine; }
    const BenchDef &def() const { return *m_def; }
    bool hasRunningWork() const override;
    ButtonPanelForm *panel(int position) const { return m_panels.value(position); }
    QGroupBox *positionBox(int position) const { return m_boxes.value(position); }
    // The panels in their module's variant layout or not (PAVO: the UMAT
    // panels decode and send the PAVO layout); the title follows.
    void setVariantMode(bool variant);

public slots:
    void on_pushButtonStart_clicked();
    void on_DevStateChanged(QList<DEV_STATE> DevStateList);
    void on_gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList);
    void on_gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList);
    void on_comboBoxBakState_currentIndexChanged(int index);
    void on_horizontalSliderAutoBrightSta_sliderMoved(int position);

signals:
    void gotSendData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList);
    void gotSendData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList);
    void gotNewData(int DevHandle, char LINIndex, QList<LIN_EX_MSG> MsgList);

protected:
    bool endWork() override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString titleOf(const BenchDef &def) const;
    void fitPanels();
    void placePanels(int cols);
    void scalePanels(qreal scale);
    void showPositions();
    void showLamp(int lamp);
    // The start button and the boxes locked while the test runs.
    void showRunning(bool running);

    const BenchDef *m_def;
    BenchEngine *m_engine = nullptr;
    QVector<ButtonPanelForm *> m_panels;
    QVector<QGroupBox *> m_boxes;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_panelArea = nullptr;
    bool m_shownOnce = false;
    bool m_refitPending = false;
    QSize m_fittedNeeds;
    QLabel *m_lamp = nullptr;
    QComboBox *m_mode = nullptr;
    QComboBox *m_levelList = nullptr;
    QSlider *m_slider = nullptr;
    QSpinBox *m_on = nullptr;
    QSpinBox *m_off = nullptr;
    QPushButton *m_start = nullptr;
};

const QVector<BenchDef> &benches();
// The bench of the module's panels (in their variant layout or not); null
// when there is none.
const BenchDef *findBench(Module module, bool variant = false);
// A new bench of the module (in the variant layout: the PAVO bench).
ButtonBenchDialog *makeBench(Module module, const QList<DEV_STATE> &list, QWidget *parent = nullptr, bool variant = false);

} // namespace ButtonBench

#endif
