#ifndef ELINSMSG_H
#define ELINSMSG_H

// The ELINS and LUMIBUS frame records of the adapter library (podlink_types.h:
// ELINS_MSG 88 bytes, LUMIBUS_MSG 52 bytes, little-endian, packed), as the
// program passes them in queued signals ("ELINS_MSG", "QList<ELINS_MSG>",
// "LUMIBUS_MSG", "QList<LUMIBUS_MSG>", registered by registerCoreMetaTypes()).

#include "podlink_types.h"

#include <QList>
#include <QMetaType>

Q_DECLARE_METATYPE(ELINS_MSG)
Q_DECLARE_METATYPE(LUMIBUS_MSG)

#endif // ELINSMSG_H
