// The button test benches: six panel positions of one module class over a
// BenchEngine, with the backlight controls. One dialog class serves all
// ten benches; the named classes below only choose the module.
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

class ButtonBenchDialog : public WorkDialog
{
    Q_OBJECT
public:
    ButtonBenchDialog(Module module, const QList<DEV_STATE> &DevStateList, QWidget *parent = nullptr);
    ~ButtonBenchDialog() override;

    BenchEngine *engine() const { return m_engine; }
    bool hasRunningWork() const override;
    ButtonPanelForm *panel(int position) const { return m_panels.value(position); }
    QGroupBox *positionBox(int position) const { return m_boxes.value(position); }
    // PAVO: the UMAT panels decode and send the PAVO layout.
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
    void fitPanels();
    void placePanels(int cols);
    void scalePanels(qreal scale);
    void showPositions();
    void showLamp(int lamp);
    // The start button and the boxes locked while the test runs.
    void showRunning(bool running);

    Module m_module;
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

class DialogCarButtonTest : public ButtonBenchDialog
{
    Q_OBJECT
public:
    DialogCarButtonTest(const QList<DEV_STATE> &DevStateList, QWidget *parent = nullptr)
        : ButtonBenchDialog(Module::Generic, DevStateList, parent)
    {
        setObjectName(QStringLiteral("DialogCarButtonTest"));
    }
};
class DialogCarButtonTestR362 : public ButtonBenchDialog
{
    Q_OBJECT
public:
    DialogCarButtonTestR362(const QList<DEV_STATE> &DevStateList, QWidget *parent = nullptr)
        : ButtonBenchDialog(Module::R362, DevStateList, parent)
    {
        setObjectName(QStringLiteral("DialogCarButtonTestR362"));
    }
};
class DialogCarButtonTestTW4K : public ButtonBenchDialog
{
    Q_OBJECT
public:
    DialogCarButtonTestTW4K(const QList<DEV_STATE> &DevStateList, QWidget *parent = nullptr)
        : ButtonBenchDialog(Module::TW4K, DevStateList, parent)
    {
        setObjectName(QStringLiteral("DialogCarButtonTestTW4K"));
    }
};
class DialogCarButtonTestBH7R : public ButtonBenchDialog
{
    Q_OBJECT
public:
    DialogCarButtonTestBH7R(const QList<DEV_STATE> &DevStateList, QWidget *parent = nullptr)
        : ButtonBenchDialog(Module::BH7R, DevStateList, parent)
    {
        setObjectName(QStringLiteral("DialogCarButtonTestBH7R"));
    }
};
class DialogCarButtonTestBH7R_KB : public ButtonBenchDialog
{
    Q_OBJECT
public:
    DialogCarButtonTestBH7R_KB(const QList<DEV_STATE> &DevStateList, QWidget *parent = nullptr)
        : ButtonBenchDialog(Module::BH7R_KB, DevStateList, parent)
    {
        setObjectName(QStringLiteral("DialogCarButtonTestBH7R_KB"));
    }
};
class DialogCarButtonTestBH7R_P : public ButtonBenchDialog
{
    Q_OBJECT
public:
    DialogCarButtonTestBH7R_P(const QList<DEV_STATE> &DevStateList, QWidget *parent = nullptr)
        : ButtonBenchDialog(Module::BH7R_P, DevStateList, parent)
    {
        setObjectName(QStringLiteral("DialogCarButtonTestBH7R_P"));
    }
};
class DialogCarButtonTestUMAT : public ButtonBenchDialog
{
    Q_OBJECT
public:
    DialogCarButtonTestUMAT(const QList<DEV_STATE> &DevStateList, QWidget *parent = nullptr)
        : ButtonBenchDialog(Module::UMAT, DevStateList, parent)
    {
        setObjectName(QStringLiteral("DialogCarButtonTestUMAT"));
    }
};
class DialogCarButtonTestJD9S : public ButtonBenchDialog
{
    Q_OBJECT
public:
    DialogCarButtonTestJD9S(const QList<DEV_STATE> &DevStateList, QWidget *parent = nullptr)
        : ButtonBenchDialog(Module::JD9S, DevStateList, parent)
    {
        setObjectName(QStringLiteral("DialogCarButtonTestJD9S"));
    }
};
class DialogCarButtonTestGL6Y : public ButtonBenchDialog
{
    Q_OBJECT
public:
    DialogCarButtonTestGL6Y(const QList<DEV_STATE> &DevStateList, QWidget *parent = nullptr)
        : ButtonBenchDialog(Module::GL6Y, DevStateList, parent)
    {
        setObjectName(QStringLiteral("DialogCarButtonTestGL6Y"));
    }
};

// A bench of the module's class (PAVO: the UMAT bench with setVariantMode).
ButtonBenchDialog *makeBench(Module module, const QList<DEV_STATE> &list, QWidget *parent = nullptr);

} // namespace ButtonBench

#endif
