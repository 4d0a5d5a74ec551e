#include "dialogindieflashloader.h"

#include "formindieflashloader.h"

namespace {

ChipLoaderStation::Family indieFamily()
{
    ChipLoaderStation::Family f;
    f.group = QStringLiteral("IndieFlashLoader");
    f.title = DialogIndieFlashLoader::tr("Indie固件升级");
    f.chipModes = QStringList{QStringLiteral("iND83205,iND83209,iND83204,iND83211,iND83212,iND83213A"),
                              QStringLiteral("iND83215,iND83216,iND87501,iND23226")};
    f.speeds = QStringList{QStringLiteral("20"), QStringLiteral("30"), QStringLiteral("40"), QStringLiteral("50")};
    f.speedUnit = QStringLiteral("Kbps");
    f.speedLive = false;
    f.defaultSpeedIndex = 0;
    f.logCaption = DialogIndieFlashLoader::tr("保存文件");
    return f;
}

} // namespace

DialogIndieFlashLoader::DialogIndieFlashLoader(QList<DEV_STATE> DevStateList, QWidget *parent)
    : ChipLoaderStation(indieFamily(), parent)
{
    setObjectName(QStringLiteral("DialogIndieFlashLoader"));
    finishConstruction(DevStateList);
}

ChipChannelForm *DialogIndieFlashLoader::createForm(const DEV_STATE &dev, int channel)
{
    const LIN_CONFIG &c = dev.LINConfig[channel];
    const int word1 = c.MasterMode | c.VbatOut << 8 | c.BreakLen << 16;
    return new FormIndieFlashLoader(dev, channel, int(c.Baudrate), word1, int(speedValue()), keeper());
}
