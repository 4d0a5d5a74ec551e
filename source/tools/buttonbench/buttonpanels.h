// The button panel: a form over a PanelEngine, built from its module's
// table (indicators above their counters, in the table's columns), one class
// for every module. A key's colour is set only when its state changes.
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
};

} // namespace ButtonBench

#endif
