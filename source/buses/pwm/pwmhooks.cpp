#include "pwmhooks.h"

#include "dialogpwm.h"
#include "dialogpwmsetting.h"
#include "dialogpwmsniffer.h"

namespace PwmHooks {

namespace {

template <class W>
bool serves(QWidget *window, int devHandle, int channel)
{
    const auto *w = qobject_cast<W *>(window);
    return w && w->AssignedDevHandle == devHandle && w->AssignedChannel == channel;
}

template <class W>
void assign(QWidget *window, const DEV_STATE &dev, int channel, PWM_CONFIG *config)
{
    auto *w = qobject_cast<W *>(window);
    if (w && config)
        w->setCurrentDevChannel(dev, channel, *config);
}

} // namespace

bool outputServes(QWidget *window, int devHandle, int channel)
{
    return serves<DialogPWM>(window, devHandle, channel);
}

void outputAssign(QWidget *window, const DEV_STATE &dev, int channel, PWM_CONFIG *config)
{
    assign<DialogPWM>(window, dev, channel, config);
}

bool captureServes(QWidget *window, int devHandle, int channel)
{
    return serves<DialogPWMSniffer>(window, devHandle, channel);
}

void captureAssign(QWidget *window, const DEV_STATE &dev, int channel, PWM_CONFIG *config)
{
    assign<DialogPWMSniffer>(window, dev, channel, config);
}

ChannelForms::Form channelForm()
{
    ChannelForms::Form f;
    f.create = [](const DEV_STATE &dev, int channel, QWidget *parent) -> QWidget * {
        return new DialogPWMSetting(dev, channel, parent);
    };
    f.accept = [](QWidget *form, DEV_STATE *dev) {
        if (auto *s = qobject_cast<DialogPWMSetting *>(form)) {
            s->SyncSettings();
            *dev = s->DevState;
        }
    };
    return f;
}

} // namespace PwmHooks
