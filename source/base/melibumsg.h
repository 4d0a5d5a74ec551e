#ifndef MELIBUMSG_H
#define MELIBUMSG_H

// The MeLiBu frame records of the adapter library (podlink_types.h:
// MELIBU_MSG 144 bytes, MELIBU2_MSG 148 bytes, little-endian, packed), as the
// program passes them in queued signals ("MELIBU_MSG", "QList<MELIBU_MSG>",
// "MELIBU2_MSG", "QList<MELIBU2_MSG>", registered by registerCoreMetaTypes()).

#include "podlink_types.h"

#include <QList>
#include <QMetaType>

Q_DECLARE_METATYPE(MELIBU_MSG)
Q_DECLARE_METATYPE(MELIBU2_MSG)

#endif // MELIBUMSG_H
