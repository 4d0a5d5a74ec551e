#ifndef LINLISTFILEROWS_H
#define LINLISTFILEROWS_H

// The send entries of a LIN file for the list-file send window: LIN list
// files (".linlist"), Melexis-style lists (".lin") and every LIN trace the
// LIN file converter reads (raw ".ldat", display lists, ASC, LTRC, BLF).
//
// List rows keep their own delay, send count and E2E cells; a row whose
// selection cell is "0" is left out. Trace records become rows of their
// frames, each sent once, with the delay to the next record (the last 0).
// At most LinListFile::kMaxRows rows or records are read; `cut` says that
// the file held more. E2E is asked for only when the channel has an E2E
// library (e2eLibrary).
//
// Plain functions; safe from any thread. Files of any size are streamed,
// never held whole.

#include "channelconfig.h"
#include "filewords.h"
#include "linmsginfo.h"

#include <QList>
#include <QString>

namespace LinListFileRows {

struct Loaded
{
    enum Status { Ok, CannotOpen, WrongFormat, RefusedRows };
    // RefusedRows: a list file with rows whose words are of neither
    // language or whose data is no hex bytes (`errors`); none of its rows
    // is sent.
    Status status = CannotOpen;
    QList<FileLineError> errors;
    QList<LIN_MSG_INFO> entries;
    qint64 frameTotal = 0; // frames one pass sends: the sum of the send counts
    bool cut = false;
};

Loaded load(const QString &path, const LIN_CONFIG &channel, bool e2eLibrary, const QString &model = QString());

} // namespace LinListFileRows

#endif // LINLISTFILEROWS_H
