#include "formtinychipflashloader.h"

#include "logfile.h"
#include "tinychip_lin_loader.h"

#include <QDebug>

FormTinychipFlashLoader::FormTinychipFlashLoader(const DEV_STATE &devState, int channel, const LIN_CONFIG &linConfig,
                                                 int speed, ChipRunKeeper *keeper, QWidget *parent)
    : ChipLoaderForm(devState, channel, linConfig, 0x7F, true, keeper, parent)
    , m_speed(speed)
{
}

void FormTinychipFlashLoader::setSpeedValue(int speed)
{
    qCDebug(logWindow) << "Chip loader speed set to" << speed;
    m_speed = speed;
}

ChipLoader *FormTinychipFlashLoader::createLoader()
{
    auto *loader = new Tinychip_LIN_Loader(devState(), uint8_t(linIndex()), linConfig(), uint8_t(nodeAddr()),
                                           appFile(), testFiles());
    loader->setChipMode(chipMode());
    loader->setSpeedValue(m_speed);
    return loader;
}
