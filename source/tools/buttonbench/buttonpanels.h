// The nine button panels: a form over a PanelEngine, built from the module's
// table (indicators above their counters, in the table's columns). A key's
// colour is set only when its state changes.
#ifndef BUTTONPANELS_H
#define BUTTONPANELS_H

#include "panelengine.h"

#include <QVector>
#include <QWidget>

class QPushButton;
class QSpinBox;

namespace ButtonBench {

class ButtonPanelForm : public QWidget
{
    Q_OBJECT
public:
    ButtonPanelForm(Module module, QWidget *parent = nullptr);

    PanelEngine *engine() const { return m_engine; }

    void SetDevState(DEV_STATE state) { m_engine->SetDevState(std::move(state)); }
    void setTestRunning(bool running) { m_engine->setTestRunning(running); }
    void setBackLightLevel(int level) { m_engine->setBackLightLevel(level); }
    void setBackLightOn(int on) { m_engine->setBackLightOn(on); }
    void setVariantMode(bool variant) { m_engine->setVariantMode(variant); }

    // The keys' least height for a font `scale` times the usual one (the
    // bench draws its panels smaller when the screen has no room for them).
    void setScale(qreal scale);
    static constexpr int kKeyHeight = 24;

    QPushButton *indicator(int key) const { return m_indicators.value(key); }
    QSpinBox *counter(int key) const { return m_counters.value(key); }
    // Style sheets set so far (a key's style changes only with its state).

public slots:
    void on_gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList);
    void on_gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList);

signals:
    void gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList);
    void gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList);
    void gotNewData(int DevHandle, char LINIndex, QList<LIN_EX_MSG> LINMsgList);

protected:
    void changeEvent(QEvent *event) override;

private:
    void buildGeneric();
    void refresh();

    PanelEngine *m_engine;
    QVector<QPushButton *> m_indicators;
    QVector<QSpinBox *> m_counters;
    QVector<int> m_shownLook;
    QVector<uint32_t> m_shownCount;
    int m_styleChanges = 0;
};

class FormCarButton : public ButtonPanelForm
{
    Q_OBJECT
public:
    explicit FormCarButton(QWidget *parent = nullptr)
        : ButtonPanelForm(Module::Generic, parent)
    {
    }
};

class FormCarButtonR362 : public ButtonPanelForm
{
    Q_OBJECT
public:
    explicit FormCarButtonR362(QWidget *parent = nullptr)
        : ButtonPanelForm(Module::R362, parent)
    {
    }
};

class FormCarButtonTW4K : public ButtonPanelForm
{
    Q_OBJECT
public:
    explicit FormCarButtonTW4K(QWidget *parent = nullptr)
        : ButtonPanelForm(Module::TW4K, parent)
    {
    }
};

class FormCarButtonBH7R : public ButtonPanelForm
{
    Q_OBJECT
public:
    explicit FormCarButtonBH7R(QWidget *parent = nullptr)
        : ButtonPanelForm(Module::BH7R, parent)
    {
    }
};

class FormCarButtonBH7R_P : public ButtonPanelForm
{
    Q_OBJECT
public:
    explicit FormCarButtonBH7R_P(QWidget *parent = nullptr)
        : ButtonPanelForm(Module::BH7R_P, parent)
    {
    }
};

class FormCarButtonBH7R_KB : public ButtonPanelForm
{
    Q_OBJECT
public:
    explicit FormCarButtonBH7R_KB(QWidget *parent = nullptr)
        : ButtonPanelForm(Module::BH7R_KB, parent)
    {
    }
};

class FormCarButtonJD9S : public ButtonPanelForm
{
    Q_OBJECT
public:
    explicit FormCarButtonJD9S(QWidget *parent = nullptr)
        : ButtonPanelForm(Module::JD9S, parent)
    {
    }
};

class FormCarButtonUMAT : public ButtonPanelForm
{
    Q_OBJECT
public:
    explicit FormCarButtonUMAT(QWidget *parent = nullptr)
        : ButtonPanelForm(Module::UMAT, parent)
    {
    }
};

class FormCarButtonGL6Y : public ButtonPanelForm
{
    Q_OBJECT
public:
    explicit FormCarButtonGL6Y(QWidget *parent = nullptr)
        : ButtonPanelForm(Module::GL6Y, parent)
    {
    }
};


// A panel of the module's class.
ButtonPanelForm *makePanel(Module module, QWidget *parent);

} // namespace ButtonBench

#endif
