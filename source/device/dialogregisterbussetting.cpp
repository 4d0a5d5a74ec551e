#include "dialogregisterbussetting.h"
#include "logfile.h"

#include "prompter.h"

#include <QDebug>
#include <QVBoxLayout>

DialogRegisterBusSetting::DialogRegisterBusSetting(DEV_STATE state, int channel, const Bus &bus,
                                                   const ElinsConfigPanel::Options &options, QWidget *parent)
    : QDialog(parent)
    , DevState(std::move(state))
    , m_channel(channel)
    , m_bus(bus)
{
    setObjectName(QString::fromLatin1(bus.objectName));
    if (parent)
        setWindowFlags(Qt::Widget); // shown inside the channel dialog
    setWindowTitle(QStringLiteral("Dialog"));
    resize(bus.size);
    m_panel = new ElinsConfigPanel(options, this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_panel);
    m_panel->load(DevState.ELINSConfig[sourceChannel()]);
}

int DialogRegisterBusSetting::sourceChannel() const
{
    const int n = qBound(0, int(DevState.CANChannelNum), int(CAN_PORT_CHANNELS));
    return (m_channel >= 0 && m_channel < n) ? m_channel : 0;
}

bool DialogRegisterBusSetting::validate()
{
    ELINS_CONFIG probe = DevState.ELINSConfig[sourceChannel()];
    QString error;
    if (m_panel->store(&probe, &error))
        return true;
    qCWarning(logWindow) << m_bus.logName << "settings refused:" << error;
    Prompter::warning(this, tr("警告"), error);
    return false;
}

void DialogRegisterBusSetting::SyncSettings()
{
    const int i = sourceChannel();
    if (!m_panel->store(&DevState.ELINSConfig[i], nullptr))
        return;
    DevState.CANBusType[i] = quint8(m_bus.busType);
    if (m_channel == ALL_CHANNELS) {
        const int n = qBound(0, int(DevState.CANChannelNum), int(CAN_PORT_CHANNELS));
        for (int k = 1; k < n; ++k) {
            DevState.ELINSConfig[k] = DevState.ELINSConfig[0];
            DevState.CANBusType[k] = DevState.CANBusType[0];
        }
    }
}
