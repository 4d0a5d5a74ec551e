#include "udsmetatypes.h"

#include "canudssetting.h"
#include "linudsmsg.h"
#include "linudssetting.h"
#include "podlink.h"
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
        qRegisterMetaType<LIN_UDS_MSG>("LIN_UDS_MSG");
        qRegisterMetaType<QList<LIN_UDS_MSG>>("QList<LIN_UDS_MSG>");
        qRegisterMetaType<LIN_UDSSetting>("LIN_UDSSetting");
        qRegisterMetaType<QList<LIN_EX_MSG>>("QList<LIN_EX_MSG>");
    });
}
