#ifndef BENCHRSS_H
#define BENCHRSS_H

// Resident memory of the benchmark process from /proc/self (Linux).

#include <QByteArray>
#include <QFile>
#include <QList>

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

// Resets the peak resident size the kernel keeps for this process (VmHWM).
inline void resetPeakRss()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

#endif // BENCHRSS_H
