#ifndef CHIPLOADERFORM_H
#define CHIPLOADERFORM_H

// A channel form on the shared row formchiploader.ui (device and channel,
// node address, progress, status, start): the forms of the Indie and
// Tinychip stations.

#include "chipchannelform.h"

namespace Ui {
class FormChipLoader;
}

class ChipLoaderForm : public ChipChannelForm
{
    Q_OBJECT

public:
    ~ChipLoaderForm() override;

protected:
    ChipLoaderForm(const DEV_STATE &dev, int channel, const LIN_CONFIG &lin, int nodeAddr, bool startStopToggle,
                   ChipRunKeeper *keeper, QWidget *parent);

private:
    Ui::FormChipLoader *ui;
};

#endif // CHIPLOADERFORM_H
