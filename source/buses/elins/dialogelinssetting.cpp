#include "dialogelinssetting.h"

#include "elinsconfigpanel.h"
#include "prompter.h"

#include <QDebug>
#include <QVBoxLayout>

DialogELINSSetting::DialogELINSSetting(DEV_STATE state, int channel, QWidget *parent)
    : QDialog(parent)
    , DevState(std::move(state))
    , m_channel(channel)
{
    setObjectName(QStringLiteral("DialogELINSSetting"));
    if (parent)
        setWindowFlags(Qt::Widget); // shown inside the channel dialog
    setWindowTitle(QStringLiteral("Dialog"));
    resize(428, 174);
    ElinsConfigPanel::Options o;
    o.bitRates = QStringList{QStringLiteral("31250"),  QStringLiteral("62500"),   QStringLiteral("125000"),
                             QStringLiteral("250000"), QStringLiteral("500000"),  QStringLiteral("1000000"),
                             QStringLiteral("2000000")};
    o.versions = QStringList{QStringLiteral("iND83080/081"), QStringLiteral("iND83220"), QStringLiteral("iND83010")};
    o.protocolNote = tr("适用于英迪芯(indiemicro)芯片UART-CAN协议");
    m_panel = new ElinsConfigPanel(o, this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_panel);
    m_panel->load(DevState.ELINSConfig[sourceChannel()]);
}

int DialogELINSSetting::sourceChannel() const
{
    const int n = qBound(0, int(DevState.CANChannelNum), int(CAN_PORT_CHANNELS));
    return (m_channel >= 0 && m_channel < n) ? m_channel : 0;
}

bool DialogELINSSetting::validate()
{
    ELINS_CONFIG probe = DevState.ELINSConfig[sourceChannel()];
    QString error;
    if (m_panel->store(&probe, &error))
        return true;
    qWarning() << "ELINS settings refused:" << error;
    Prompter::warning(this, tr("警告"), error);
    return false;
}

void DialogELINSSetting::SyncSettings()
{
    const int i = sourceChannel();
    if (!m_panel->store(&DevState.ELINSConfig[i], nullptr))
        return;
    DevState.CANBusType[i] = BUS_ELINS;
    if (m_channel == ALL_CHANNELS) {
        const int n = qBound(0, int(DevState.CANChannelNum), int(CAN_PORT_CHANNELS));
        for (int k = 1; k < n; ++k) {
            DevState.ELINSConfig[k] = DevState.ELINSConfig[0];
            DevState.CANBusType[k] = DevState.CANBusType[0];
        }
    }
}

ChannelForms::Form DialogELINSSetting::channelForm()
{
    ChannelForms::Form f;
    f.create = [](const DEV_STATE &dev, int channel, QWidget *parent) -> QWidget * {
        return new DialogELINSSetting(dev, channel, parent);
    };
    f.validate = [](QWidget *form) {
        auto *d = qobject_cast<DialogELINSSetting *>(form);
        return !d || d->validate();
    };
    f.accept = [](QWidget *form, DEV_STATE *dev) {
        auto *d = qobject_cast<DialogELINSSetting *>(form);
        if (!d)
            return;
        d->SyncSettings();
        *dev = d->DevState;
    };
    return f;
}
