#include "dialogtinychipflashloader.h"

#include "formtinychipflashloader.h"

namespace {

ChipLoaderStation::Family tinychipFamily()
{
    ChipLoaderStation::Family f;
    f.group = QStringLiteral("TinychipFlashLoader");
    f.title = DialogTinychipFlashLoader::tr("泰矽微芯片烧写");
    f.chipModes = QStringList{QStringLiteral("TCPL01x"), QStringLiteral("TCAEx2"), QStringLiteral("TCM33x"),
                              QStringLiteral("TCPL03x"), QStringLiteral("TCPL08x")};
    f.speeds = QStringList{QStringLiteral("9600"), QStringLiteral("19200"), QStringLiteral("115200")};
    f.speedUnit = QStringLiteral("Bps");
    f.speedLive = true;
    f.defaultSpeedIndex = 2;
    f.logCaption = DialogTinychipFlashLoader::tr("保存文件");
    return f;
}

} // namespace

DialogTinychipFlashLoader::DialogTinychipFlashLoader(QList<DEV_STATE> DevStateList, QWidget *parent)
    : ChipLoaderStation(tinychipFamily(), parent)
{
    setObjectName(QStringLiteral("DialogTinychipFlashLoader"));
    finishConstruction(DevStateList);
}

ChipChannelForm *DialogTinychipFlashLoader::createForm(const DEV_STATE &dev, int channel)
{
    return new FormTinychipFlashLoader(dev, channel, dev.LINConfig[channel], speedValue(), keeper());
}

void DialogTinychipFlashLoader::applyFamilySettings(ChipChannelForm *form)
{
    if (auto *page = qobject_cast<FormTinychipFlashLoader *>(form))
        page->setSpeedValue(speedValue());
}
