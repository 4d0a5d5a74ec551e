#include "adapterback.h"

namespace AdapterBack {

Notifier *notifier()
{
    // Made on first use and kept: windows connect to it until the end.
    static Notifier *const n = new Notifier;
    return n;
}

} // namespace AdapterBack
