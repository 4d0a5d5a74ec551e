#include "dialoglumibussetting.h"

namespace {

const DialogRegisterBusSetting::Bus kSettingBus = {"DialogLUMIBUSSetting", QSize(348, 142), BUS_LUMIBUS, "LUMIBUS"};

} // namespace

DialogLUMIBUSSetting::DialogLUMIBUSSetting(DEV_STATE state, int channel, QWidget *parent)
    : DialogRegisterBusSetting(std::move(state), channel, kSettingBus, options(), parent)
{
}

ElinsConfigPanel::Options DialogLUMIBUSSetting::options()
{
    ElinsConfigPanel::Options o;
    o.bitRates = QStringList{QStringLiteral("100000"),  QStringLiteral("200000"),  QStringLiteral("500000"),
                             QStringLiteral("1000000"), QStringLiteral("2000000"), QStringLiteral("5000000")};
    // No bus version: the channel's ELINSVer is left as it is.
    o.breakOff = true;
    o.protocolNote = tr("适用于络明芯微(Lumissil)芯片UART-CAN协议");
    return o;
}

ChannelForms::Form DialogLUMIBUSSetting::channelForm()
{
    return channelFormOf<DialogLUMIBUSSetting>();
}
