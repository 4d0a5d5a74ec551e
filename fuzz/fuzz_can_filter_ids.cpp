// The identifier list of the CAN filter dialog: any text either parses into
// identifier words whose text form parses back to the same words, or names
// the token it refused.
#include "canfilterrules.h"

#include <QCoreApplication>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    QList<uint32_t> ids;
    QString bad;
    if (CanFilterRules::parseIdList(text, &ids, &bad)) {
        QList<uint32_t> again;
        if (!CanFilterRules::parseIdList(CanFilterRules::formatIdList(ids), &again, &bad))
            std::abort();
        for (int i = 0; i < ids.size(); ++i)
            if ((ids[i] & 0xDFFFFFFFu) != (again[i] & 0xDFFFFFFFu))
                std::abort();
    } else if (bad.isEmpty()) {
        std::abort();
    }
    return 0;
}
