#ifndef LINLISTREADER_H
#define LINLISTREADER_H

// Reads a LIN list file as the send page keeps its rows
// (LinListFile::readPage) in a thread of its own (SendListReader), so that a
// long list does not hold up the page. The result is taken in the thread the
// reader was made in once `finished` arrives there (a queued signal); an
// abandoned read stops after the step it is in and deletes itself once its
// thread has ended.
//
// Made and driven in the GUI thread; the read touches no widget.

#include "linlistfile.h"
#include "sendlistreader.h"

class LinListReader : public SendListReader
{
    Q_OBJECT

public:
    explicit LinListReader(const QString &path);

    // Valid once finished; status CannotOpen for an abandoned read.
    const LinListFile::List &result() const { return m_result; }

private:
    LinListFile::List m_result;
};

#endif // LINLISTREADER_H
