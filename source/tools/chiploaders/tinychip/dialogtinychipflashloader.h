#ifndef DIALOGTINYCHIPFLASHLOADER_H
#define DIALOGTINYCHIPFLASHLOADER_H

// "泰矽微芯片烧写" (its menu entry bears the same name): the Tinychip programming station
// (ChipLoaderStation with the five Tinychip models, the live download-speed
// box 9600 / 19200 / 115200 bit/s, 115200 at first, and Tinychip pages;
// settings group "TinychipFlashLoader").

#include "chiploaderstation.h"

class DialogTinychipFlashLoader : public ChipLoaderStation
{
    Q_OBJECT

public:
    DialogTinychipFlashLoader(QList<DEV_STATE> DevStateList, QWidget *parent = nullptr);

protected:
    ChipChannelForm *createForm(const DEV_STATE &dev, int channel) override;
    void applyFamilySettings(ChipChannelForm *form) override;
};

#endif // DIALOGTINYCHIPFLASHLOADER_H
