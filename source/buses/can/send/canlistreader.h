#ifndef CANLISTREADER_H
#define CANLISTREADER_H

// Reads a CAN list file (CanListFile::read) in a thread of its own
// (SendListReader), so that a long list does not hold up the window. The
// result is taken in the thread the reader was made in once `finished`
// arrives there (a queued signal); an abandoned read stops after the step it
// is in and deletes itself once its thread has ended.
//
// Made and driven in the GUI thread; the read touches no widget.

#include "canlistfile.h"
#include "sendlistreader.h"

class CanListReader : public SendListReader
{
    Q_OBJECT

public:
    explicit CanListReader(const QString &path);

    // Valid once finished; status CannotOpen for an abandoned read.
    const CanListFile::List &result() const { return m_result; }

private:
    CanListFile::List m_result;
};

#endif // CANLISTREADER_H
