// UDS service catalogue (config/uds_service_editor.json): any bytes parse to
// a result without crashing, and the tree texts of whatever was read can be
// built.
#include "udsservicecatalogue.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const UdsServiceCatalogue::Result r = UdsServiceCatalogue::parse(bytes);
    for (const UdsServiceCatalogue::Service &s : r.services) {
        (void)UdsServiceCatalogue::serviceText(s);
        for (const UdsServiceCatalogue::SubService &sub : s.subItems)
            (void)UdsServiceCatalogue::subServiceText(sub);
    }
    return 0;
}
