/*
 * Gives the shared register-bus settings dialog its MeLiBu identity and choices. The constructor
 * passes both to the base, which receives the bit rates, versions and protocol note as one options
 * value.
 */
#include "dialogmelibusetting.h"

namespace {

const DialogRegisterBusSetting::Bus kSettingBus = {"DialogMeLiBuSetting", QSize(428, 174), BUS_MELIBU, "MeLiBu"};

} // namespace

DialogMeLiBuSetting::DialogMeLiBuSetting(DEV_STATE state, int channel, QWidget *parent)
    : DialogRegisterBusSetting(std::move(state), channel, kSettingBus, options(), parent)
{
}

// Being static, this can run while the base constructor's arguments are evaluated, before the
// dialog exists.
ElinsConfigPanel::Options DialogMeLiBuSetting::options()
{
    ElinsConfigPanel::Options o;
    o.bitRates = QStringList{QStringLiteral("100000"), QStringLiteral("200000"), QStringLiteral("500000"),
                             QStringLiteral("1000000"), QStringLiteral("2000000"), QStringLiteral("5000000")};
    o.versions = QStringList{QStringLiteral("V1.0"), QStringLiteral("V2.0")};
    o.protocolNote = tr("适用于迈来芯(Melexis)芯片UART-CAN协议");
    return o;
}

ChannelForms::Form DialogMeLiBuSetting::channelForm()
{
    return channelFormOf<DialogMeLiBuSetting>();
}
