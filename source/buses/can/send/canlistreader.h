#ifndef CANLISTREADER_H
#define CANLISTREADER_H

// Reads a CAN list file (CanListFile::read) in a thread of its own, so that
// a long list does not hold up the window. The result is taken in the
// thread the reader was made in once `finished` arrives there (a queued
// signal). A reader whose result is no longer wanted is abandoned: it stops
// after the step it is in, and deletes itself once its thread has ended.
//
// Made and driven in the GUI thread; run() touches no widget.

#include "canlistfile.h"

#include <QThread>

class CanListReader : public QThread
{
    Q_OBJECT

public:
    explicit CanListReader(const QString &path);

    QString path() const { return m_path; }
    // Valid once finished; status CannotOpen for an abandoned read.
    const CanListFile::List &result() const { return m_result; }
    // Stops the read (as soon as the step it is in ends) and lets the
    // reader delete itself once its thread has ended; nothing is reported.
    void abandon();

protected:
    void run() override;

private:
    const QString m_path;
    CanListFile::List m_result;
};

#endif // CANLISTREADER_H
