#include "cansendpage.h"

void CanSendPage::retryInitDev(const QList<DEV_STATE> &devices, int DevHandle)
{
    DEV_STATE dev;
    if (deviceOfHandle(devices, DevHandle, &dev))
        emit RetryInitDev(dev);
}
