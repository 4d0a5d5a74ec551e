#include "formindieflashloader.h"

#include "indie_lin_loader.h"

namespace {

LIN_CONFIG configOf(int word0, int word1)
{
    LIN_CONFIG c{};
    c.Baudrate = uint32_t(word0);
    c.MasterMode = uint8_t(word1 & 0xFF);
    c.VbatOut = uint8_t((word1 >> 8) & 0xFF);
    c.BreakLen = uint8_t((word1 >> 16) & 0xFF);
    return c;
}

} // namespace

FormIndieFlashLoader::FormIndieFlashLoader(const DEV_STATE &DevState, int LINIndex, int linConfigWord0,
                                           int linConfigWord1, int FastSpeed, ChipRunKeeper *keeper,
                                           QWidget *parent)
    : ChipLoaderForm(DevState, LINIndex, configOf(linConfigWord0, linConfigWord1), 1, false, keeper, parent)
    , m_fastSpeed(FastSpeed)
{
}

ChipLoader *FormIndieFlashLoader::createLoader()
{
    const LIN_CONFIG c = linConfig();
    const int word0 = int(c.Baudrate);
    const int word1 = c.MasterMode | c.VbatOut << 8 | c.BreakLen << 16;
    auto *loader = new Indie_LIN_Loader(devState(), uint8_t(linIndex()), word0, word1, uint8_t(nodeAddr()), appFile(),
                                        testFiles());
    loader->setChipMode(chipMode());
    return loader;
}
