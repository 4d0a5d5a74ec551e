// PWM list files (".pwmlist"): whatever a file holds, a list read from it
// and written again reads back as the same list, and its steps can be built.
#include "pwmlistfile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const PwmListFile::Loaded l = PwmListFile::parse(bytes);
    if (l.status != ListFile::Status::Ok)
        return 0;
    const PwmListFile::Loaded again = PwmListFile::parse(PwmListFile::compose(l.rows));
    if (again.rows != l.rows)
        abort();
    PwmListFile::buildSteps(l.rows, 84000000u, 0xC0, 1, 1);
    return 0;
}
