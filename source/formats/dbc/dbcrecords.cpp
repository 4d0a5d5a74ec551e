/*
 * Registers the record types with Qt's meta-type system; the function-local static runs the lambda
 * on the first call only.
 */
#include "dbcrecords.h"

void registerDBCMetaTypes()
{
    static const bool done = [] {
        qRegisterMetaType<DBC_SIGNAL>("DBC_SIGNAL");
        qRegisterMetaType<DBC_MESSAGE>("DBC_MESSAGE");
        qRegisterMetaType<QList<DBC_SIGNAL>>("QList<DBC_SIGNAL>");
        qRegisterMetaType<QList<DBC_MESSAGE>>("QList<DBC_MESSAGE>");
        return true;
    }();
    Q_UNUSED(done)
}
