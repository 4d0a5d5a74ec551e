// The firmware server's folder listing (FTP LIST answers, Unix and MS-DOS
// lines) on arbitrary bytes: no crash, and no name that could leave the
// folder it was listed in.
#include "ftplisting.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray listing = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    for (const FtpListing::Entry &e : FtpListing::parse(listing))
        if (!FtpListing::safeName(e.name) || e.name.contains(QLatin1Char('/')))
            __builtin_trap();
    return 0;
}
