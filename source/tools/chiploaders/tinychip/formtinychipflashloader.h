#ifndef FORMTINYCHIPFLASHLOADER_H
#define FORMTINYCHIPFLASHLOADER_H

// One channel (page) of the Tinychip station: node address 1..0x80, 0x7F at
// first; Start is a start/stop toggle (a second click, or Start All while
// the page runs, stops the pass: it ends failed with the stop text); a
// Tinychip_LIN_Loader per pass with the station's image, test files, chip
// model and download bit rate.

#include "chiploaderform.h"

class FormTinychipFlashLoader : public ChipLoaderForm
{
    Q_OBJECT

public:
    FormTinychipFlashLoader(const DEV_STATE &devState, int channel, const LIN_CONFIG &linConfig, int speed,
                            ChipRunKeeper *keeper, QWidget *parent = nullptr);

    // The download bit rate of the next pass.
    void setSpeedValue(int speed);
    int speed() const { return m_speed; }

protected:
    ChipLoader *createLoader() override;

private:
    int m_speed;
};

#endif // FORMTINYCHIPFLASHLOADER_H
