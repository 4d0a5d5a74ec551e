#include "metatypes.h"

#include "elinsmsg.h"
#include "melibumsg.h"
#include "sifmsg.h"
#include "ucanmsg.h"

void registerCoreMetaTypes()
{
    qRegisterMetaType<DEV_STATE>("DEV_STATE");
    qRegisterMetaType<QList<DEV_STATE>>("QList<DEV_STATE>");
    qRegisterMetaType<CAN_MSG>("CAN_MSG");
    qRegisterMetaType<QList<CAN_MSG>>("QList<CAN_MSG>");
    qRegisterMetaType<CANFD_MSG>("CANFD_MSG");
    qRegisterMetaType<QList<CANFD_MSG>>("QList<CANFD_MSG>");
    qRegisterMetaType<LIN_EX_MSG>("LIN_EX_MSG");
    qRegisterMetaType<QList<LIN_EX_MSG>>("QList<LIN_EX_MSG>");
    qRegisterMetaType<SENT_MSG>("SENT_MSG");
    qRegisterMetaType<QList<SENT_MSG>>("QList<SENT_MSG>");
    qRegisterMetaType<KWP_MSG>("KWP_MSG");
    qRegisterMetaType<QList<KWP_MSG>>("QList<KWP_MSG>");
    qRegisterMetaType<SIF_MSG>("SIF_MSG");
    qRegisterMetaType<QList<SIF_MSG>>("QList<SIF_MSG>");
    qRegisterMetaType<MELIBU_MSG>("MELIBU_MSG");
    qRegisterMetaType<QList<MELIBU_MSG>>("QList<MELIBU_MSG>");
    qRegisterMetaType<MELIBU2_MSG>("MELIBU2_MSG");
    qRegisterMetaType<QList<MELIBU2_MSG>>("QList<MELIBU2_MSG>");
    qRegisterMetaType<UCAN_RAW_MSG>("UCAN_RAW_MSG");
    qRegisterMetaType<QList<UCAN_RAW_MSG>>("QList<UCAN_RAW_MSG>");
    qRegisterMetaType<ELINS_MSG>("ELINS_MSG");
    qRegisterMetaType<QList<ELINS_MSG>>("QList<ELINS_MSG>");
    qRegisterMetaType<LUMIBUS_MSG>("LUMIBUS_MSG");
    qRegisterMetaType<QList<LUMIBUS_MSG>>("QList<LUMIBUS_MSG>");
    qRegisterMetaType<MSG_NUM>("MSG_NUM");
    // The views' gotNewData signals name their channel argument uint8_t.
    qRegisterMetaType<uint8_t>("uint8_t");
}
