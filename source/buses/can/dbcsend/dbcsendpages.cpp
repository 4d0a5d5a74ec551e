/*
 * Ties two page names to factories that build a page from the device list. A static flag makes it
 * happen once, and registerDBCMetaTypes runs before either factory is known to the send window.
 */
#include "dbcsendpages.h"

#include "dbcrecords.h"
#include "formcansenddbc.h"
#include "formcansenddbcchanged.h"
#include "formsendmsgtable.h"

void registerDbcSendPages()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    registerDBCMetaTypes();
    FormSendMsgTable::PageKind dbc;
    dbc.create = [](const QList<DEV_STATE> &list) -> CanSendPage * { return new FormCANSendDBC(list); };
    FormSendMsgTable::registerPageKind(QStringLiteral("CSM_DBC"), dbc);
    FormSendMsgTable::PageKind changed;
    changed.create = [](const QList<DEV_STATE> &list) -> CanSendPage * { return new FormCANSendDBCChanged(list); };
    FormSendMsgTable::registerPageKind(QStringLiteral("CSM_DBC_CHANGE"), changed);
}
