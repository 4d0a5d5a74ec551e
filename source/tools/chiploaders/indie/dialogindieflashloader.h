#ifndef DIALOGINDIEFLASHLOADER_H
#define DIALOGINDIEFLASHLOADER_H

// "Indie固件升级": the Indie programming station (ChipLoaderStation with the
// Indie chip families and channel forms; settings group "IndieFlashLoader";
// the speed box is shown, disabled).

#include "chiploaderstation.h"

class DialogIndieFlashLoader : public ChipLoaderStation
{
    Q_OBJECT

public:
    DialogIndieFlashLoader(QList<DEV_STATE> DevStateList, QWidget *parent = nullptr);

protected:
    ChipChannelForm *createForm(const DEV_STATE &dev, int channel) override;
};

#endif // DIALOGINDIEFLASHLOADER_H
