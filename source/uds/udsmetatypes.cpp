#include "udsmetatypes.h"

#include "canudssetting.h"
#include "udsdata.h"

#include <QList>

#include <mutex>

void registerUdsMetaTypes()
{
    static std::once_flag once;
    std::call_once(once, [] {
        qRegisterMetaType<UDS_DATA>("UDS_DATA");
        qRegisterMetaType<QList<UDS_DATA>>("QList<UDS_DATA>");
        qRegisterMetaType<CAN_UDSSetting>("CAN_UDSSetting");
    });
}
