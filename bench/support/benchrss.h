#ifndef BENCHRSS_H
#define BENCHRSS_H

// Memory of the benchmark process: resident sizes from /proc/self and the
// allocator's heap in use (Linux, glibc).

#include <QByteArray>
#include <QFile>
#include <QList>

#include <malloc.h>

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's count of the bytes its allocator has handed out.
extern "C" size_t __sanitizer_get_current_allocated_bytes(void);
#endif

// A size line of /proc/self/status ("VmRSS:", "VmHWM:", ...) in MB; 0 when
// it cannot be read.
inline double procStatusMB(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// The heap the allocator has handed out and not got back, in MB (glibc's
// mallinfo2: small blocks in use plus blocks mapped on their own; under
// AddressSanitizer, whose allocator replaces glibc's, its own count).
inline double heapInUseMB()
{
#if defined(__SANITIZE_ADDRESS__)
    return double(__sanitizer_get_current_allocated_bytes()) / (1024.0 * 1024.0);
#else
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
#endif
}

// Resets the peak resident size the kernel keeps for this process (VmHWM).
inline void resetPeakRss()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

#endif // BENCHRSS_H
