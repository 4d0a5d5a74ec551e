#ifndef REGISTERBUSFORMAT_H
#define REGISTERBUSFORMAT_H

#include "recordrow.h"
#include "tracewriter.h"

// The rows of a register bus (ELINS, LUMIBUS, MeLiBu, KWP): a record as
// cells after the view's display settings. Immutable once built, so worker
// threads (saving, auto-save) format with a shared copy.
class RegisterBusFormat : public TraceRowFormat
{
public:
    // Error, sent or received.
    virtual RecordRowKind recordKind(const char *record) const = 0;
    // Whether `other` writes every row as this one does (an auto-save keeps
    // its file).
    virtual bool sameRowTexts(const RegisterBusFormat &other) const = 0;
};

#endif // REGISTERBUSFORMAT_H
