#ifndef WIRINGCHECK_H
#define WIRINGCHECK_H

#include <QString>

// Connections the program makes from tables, by signature (the hub's links
// to views, receive threads and tools), can only fail at run time, when one
// end lacks the signal or slot the table names. Such a failure leaves a
// view docked but deaf, so it must not pass as a log line: each is logged
// and counted here, and the test main fails any test program in which one
// happened. Thread-safe.

// Logs `what` as a warning and counts it.
void reportWiringFault(const QString &what);

// Wiring faults reported since the start of the process.
int wiringFaultCount();

#endif // WIRINGCHECK_H
