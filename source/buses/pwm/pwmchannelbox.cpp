#include "pwmchannelbox.h"

#include <QComboBox>

namespace PwmChannelBox {

namespace {
// A LIN-port output is that LIN channel, the all-outputs entry every LIN
// channel, a digital output "DO" n (n from 0, as its entry counts).
const QString kLin = QStringLiteral("LIN");
const QString kDigital = QStringLiteral("DO");
} // namespace

ChannelEntries entries(const QList<DEV_STATE> &devices, PwmModel::Use use)
{
    ChannelEntries out;
    for (const PwmModel::Offered &o : PwmModel::offered(devices, use)) {
        // Each entry comes with the output it stands for.
        const PwmModel::Entry &e = o.entry;
        ChannelIdentity id;
        id.handle = quint32(e.handle);
        id.bus = e.kind == PwmModel::Entry::Digital ? kDigital : kLin;
        id.channel = e.kind == PwmModel::Entry::All       ? int(ChannelIdentity::kAllChannels)
                     : e.kind == PwmModel::Entry::Digital ? e.number
                                                          : e.number - 1;
        out.append({o.text, id});
    }
    return out;
}

PwmModel::Entry selected(const QComboBox *box)
{
    PwmModel::Entry e;
    const ChannelIdentity id = ChannelBoxRefill::selected(box);
    if (!id.isChannel() || id.channel < 0)
        return e;
    e.handle = int32_t(id.handle);
    if (id.bus == kDigital && id.channel < PwmModel::kDigitalOutputs) {
        e.kind = PwmModel::Entry::Digital;
        e.number = id.channel;
    } else if (id.bus == kLin && id.channel == ChannelIdentity::kAllChannels) {
        e.kind = PwmModel::Entry::All;
    } else if (id.bus == kLin && id.channel < ChannelIdentity::kAllChannels) {
        e.kind = PwmModel::Entry::Lin;
        e.number = id.channel + 1;
    } else {
        return e;
    }
    e.valid = true;
    return e;
}

int indexOfLin(const QComboBox *box, int handle, int channel)
{
    ChannelIdentity id;
    id.handle = quint32(handle);
    id.bus = kLin;
    id.channel = channel;
    return ChannelBoxRefill::indexOf(box, id);
}

} // namespace PwmChannelBox
