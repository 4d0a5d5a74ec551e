/*
 * Supplies the ELINS bus description and panel options to the shared register-bus form, which does
 * the rest.
 */
#include "dialogelinssetting.h"

namespace {

const DialogRegisterBusSetting::Bus kSettingBus = {"DialogELINSSetting", QSize(428, 174), BUS_ELINS, "ELINS"};

} // namespace

// options() is called before the base class is constructed, so it has to stay static and use no
// member of the dialog.
DialogELINSSetting::DialogELINSSetting(DEV_STATE state, int channel, QWidget *parent)
    : DialogRegisterBusSetting(std::move(state), channel, kSettingBus, options(), parent)
{
}

ElinsConfigPanel::Options DialogELINSSetting::options()
{
    ElinsConfigPanel::Options o;
    // Rates are offered as plain decimal texts, without unit or separators.
    o.bitRates = QStringList{QStringLiteral("31250"),  QStringLiteral("62500"),   QStringLiteral("125000"),
                             QStringLiteral("250000"), QStringLiteral("500000"),  QStringLiteral("1000000"),
                             QStringLiteral("2000000")};
    o.versions = QStringList{QStringLiteral("iND83080/081"), QStringLiteral("iND83220"), QStringLiteral("iND83010")};
    o.protocolNote = tr("适用于英迪芯(indiemicro)芯片UART-CAN协议");
    return o;
}

ChannelForms::Form DialogELINSSetting::channelForm()
{
    return channelFormOf<DialogELINSSetting>();
}
