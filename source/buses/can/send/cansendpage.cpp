#include "cansendpage.h"

void CanSendPage::retryInitDev(const QList<DEV_STATE> &devices, int DevHandle)
{
    for (const DEV_STATE &dev : devices) {
        if (dev.DevHandle == DevHandle)
            emit RetryInitDev(dev);
    }
}
