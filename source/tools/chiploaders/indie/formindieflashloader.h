#ifndef FORMINDIEFLASHLOADER_H
#define FORMINDIEFLASHLOADER_H

// One channel of the Indie station: node address 1..0x80 (1 at first), a
// Start that does nothing while a run is under way, an Indie_LIN_Loader
// per run with the station's application image, test files and chip mode.

#include "chiploaderform.h"

class FormIndieFlashLoader : public ChipLoaderForm
{
    Q_OBJECT

public:
    // fastSpeed: the station's speed number, kept only.
    FormIndieFlashLoader(const DEV_STATE &DevState, int LINIndex, int linConfigWord0, int linConfigWord1,
                         int FastSpeed, ChipRunKeeper *keeper, QWidget *parent = nullptr);

    int fastSpeed() const { return m_fastSpeed; }

protected:
    ChipLoader *createLoader() override;

private:
    int m_fastSpeed;
};

#endif // FORMINDIEFLASHLOADER_H
