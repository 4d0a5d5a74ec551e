/*
 * Logs each wiring fault and counts it in an atomic, so that simultaneous reports all count.
 */
#include "wiringcheck.h"
#include "logfile.h"

#include <QDebug>

#include <atomic>

namespace {
std::atomic<int> s_faults{0};
} // namespace

void reportWiringFault(const QString &what)
{
    ++s_faults;
    qCWarning(logWindow).noquote() << "wiring fault:" << what;
}

int wiringFaultCount()
{
    return s_faults.load();
}
