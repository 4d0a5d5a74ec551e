#ifndef SIFMSG_H
#define SIFMSG_H

// The SIF frame record of the adapter library (podlink_sif.h: 28 bytes,
// little-endian, packed), as the program passes it in queued signals
// ("SIF_MSG", "QList<SIF_MSG>", registered by registerCoreMetaTypes()).

#include "podlink_sif.h"

#include <QList>
#include <QMetaType>

Q_DECLARE_METATYPE(SIF_MSG)

#endif // SIFMSG_H
