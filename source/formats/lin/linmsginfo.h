#ifndef LINMSGINFO_H
#define LINMSGINFO_H

#include "podlink_types.h"

#include <QList>
#include <QMetaType>

#include <stddef.h>
#include <stdint.h>

// One entry of a LIN send list (36 bytes): the frame (its Timestamp is the
// delay in ms after the entry), how often it is sent in a row, whether the
// channel's E2E plug-in protects it, the data identifier for the plug-in and
// the plug-in's rolling state.
struct LIN_MSG_INFO
{
    LIN_EX_MSG Msg;
    int32_t SendCount;
    uint8_t E2EEnable;
    uint8_t Reserved[3];
    uint32_t E2EDID;
    int32_t E2EState;
};
static_assert(sizeof(LIN_MSG_INFO) == 36, "LIN_MSG_INFO is 36 bytes");
static_assert(offsetof(LIN_MSG_INFO, SendCount) == 20, "LIN_MSG_INFO.SendCount");
static_assert(offsetof(LIN_MSG_INFO, E2EDID) == 28, "LIN_MSG_INFO.E2EDID");

Q_DECLARE_METATYPE(LIN_MSG_INFO)
Q_DECLARE_METATYPE(QList<LIN_MSG_INFO>)

#endif // LINMSGINFO_H
