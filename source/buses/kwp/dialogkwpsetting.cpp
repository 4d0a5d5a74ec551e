/*
 * Edits one LIN-port channel's KWP_CONFIG in a form that works on its own copy of the device
 * record. The constructor loads the editors from that copy and SyncSettings() writes them back
 * into it. The accept function of channelForm() runs SyncSettings() and then hands the whole
 * record to the caller. Loading and writing both pick their entry through sourceChannel(), so they
 * cannot disagree about the channel.
 */
#include "dialogkwpsetting.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

DialogKWPSetting::DialogKWPSetting(DEV_STATE state, int channel, QWidget *parent)
    : QDialog(parent)
    , DevState(std::move(state))
    , Ch(quint8(channel))
{
    setObjectName(QStringLiteral("DialogKWPSetting"));
    if (parent)
        setWindowFlags(Qt::Widget); // shown inside the channel dialog
    setWindowTitle(QStringLiteral("Dialog"));
    resize(493, 80);
    auto *grid = new QGridLayout(this);
    auto fixed = [](QWidget *w) {
        w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        return w;
    };
    comboBoxMode = new QComboBox(this);
    comboBoxMode->setObjectName(QStringLiteral("comboBoxMode"));
    comboBoxMode->addItems({tr("诊断仪"), tr("监控器")});
    comboBoxVbatOut = new QComboBox(this);
    comboBoxVbatOut->setObjectName(QStringLiteral("comboBoxVbatOut"));
    comboBoxVbatOut->addItems({tr("外接电压"), QStringLiteral("12V"), QStringLiteral("5V")});
    comboBoxVbatOut->setCurrentIndex(1);
    spinBoxBaudrate = new QSpinBox(this);
    spinBoxBaudrate->setObjectName(QStringLiteral("spinBoxBaudrate"));
    spinBoxBaudrate->setRange(2000, 100000);
    spinBoxBaudrate->setValue(10400);
    spinBoxInterTime = new QSpinBox(this);
    spinBoxInterTime->setObjectName(QStringLiteral("spinBoxInterTime"));
    spinBoxInterTime->setRange(0, 1000);
    spinBoxInterTime->setValue(1);
    spinBoxResTimeOut = new QSpinBox(this);
    spinBoxResTimeOut->setObjectName(QStringLiteral("spinBoxResTimeOut"));
    spinBoxResTimeOut->setRange(100, 10000);
    spinBoxResTimeOut->setValue(100);
    grid->addWidget(new QLabel(tr("模式选择："), this), 0, 0);
    grid->addWidget(fixed(comboBoxMode), 0, 1);
    grid->addWidget(new QLabel(tr("接口电压："), this), 0, 2);
    grid->addWidget(fixed(comboBoxVbatOut), 0, 3);
    grid->addWidget(new QLabel(tr("波特率值："), this), 0, 4);
    grid->addWidget(fixed(spinBoxBaudrate), 0, 5);
    grid->addWidget(new QLabel(tr("发送字节间隔(ms)："), this), 1, 0);
    grid->addWidget(fixed(spinBoxInterTime), 1, 1);
    grid->addWidget(new QLabel(tr("响应超时(ms)："), this), 1, 2);
    grid->addWidget(fixed(spinBoxResTimeOut), 1, 3);

    // From here on the starting values set above are replaced by the stored ones.
    const KWP_CONFIG &c = DevState.KWPConfig[sourceChannel()];
    comboBoxMode->setCurrentIndex(qBound(0, int(c.Mode), 1));
    comboBoxVbatOut->setCurrentIndex(qBound(0, int(c.VbatOut), 2));
    // The unsigned value is capped before the cast to int, because one above INT_MAX would turn
    // negative and end at the editor's minimum. The lower limit is left to setRange(): a stored
    // rate of 0 shows as 2000.
    spinBoxBaudrate->setValue(int(qMin<quint32>(c.Baudrate, 100000)));
    spinBoxInterTime->setValue(int(qMin<quint32>(c.InterTimeMs, 1000)));
    spinBoxResTimeOut->setValue(int(qMin<quint32>(c.ResTimeOutMs, 10000)));
}

int DialogKWPSetting::sourceChannel() const
{
    // With two channels, index 1 gives 1, while 2 and 255 give 0. A device that reports no channel
    // also gives 0.
    const int n = qBound(0, int(DevState.LINChannelNum), int(LIN_PORT_CHANNELS));
    return Ch < n ? Ch : 0;
}

void DialogKWPSetting::SyncSettings()
{
    const int i = sourceChannel();
    KWP_CONFIG &c = DevState.KWPConfig[i];
    c.Mode = quint8(comboBoxMode->currentIndex());
    c.VbatOut = quint8(comboBoxVbatOut->currentIndex());
    c.Baudrate = quint32(spinBoxBaudrate->value());
    c.InterTimeMs = quint32(spinBoxInterTime->value());
    c.ResTimeOutMs = quint32(spinBoxResTimeOut->value());
    DevState.LINChBusType[i] = BUS_KWP;
    // Has to follow the writes above: for ALL_CHANNELS they went to entry 0, which the loop now
    // copies to the others.
    if (Ch == ALL_CHANNELS) {
        const int n = qBound(0, int(DevState.LINChannelNum), int(LIN_PORT_CHANNELS));
        for (int k = 1; k < n; ++k) {
            DevState.KWPConfig[k] = DevState.KWPConfig[0];
            DevState.LINChBusType[k] = DevState.LINChBusType[0];
        }
    }
}

ChannelForms::Form DialogKWPSetting::channelForm()
{
    ChannelForms::Form f;
    f.create = [](const DEV_STATE &dev, int channel, QWidget *parent) -> QWidget * {
        return new DialogKWPSetting(dev, channel, parent);
    };
    // A form of another class leaves the caller's record untouched. DevState holds the old
    // settings until SyncSettings() has run, so the copy must come second.
    f.accept = [](QWidget *form, DEV_STATE *dev) {
        auto *d = qobject_cast<DialogKWPSetting *>(form);
        if (!d)
            return;
        d->SyncSettings();
        *dev = d->DevState;
    };
    return f;
}
