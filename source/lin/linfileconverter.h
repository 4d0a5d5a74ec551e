#ifndef LINFILECONVERTER_H
#define LINFILECONVERTER_H

#include "podlink_types.h"

#include <QList>
#include <QString>

// Reader of recorded LIN traces. Recognised by the first line: a raw record
// file (".ldat": a 256-byte header whose first line is a model text followed
// by "_LIN_DATA", then 20-byte LIN_EX_MSG records); otherwise by the suffix
// ".asc" (Vector ASC LIN frame lines). Other kinds, and files that cannot be
// opened, give an empty list.
class LINFileConverter
{
public:
    // keepTimes 1: the records keep their stored time stamps; 0: every
    // record's Timestamp becomes the time to the next record (the last 0).
    static QList<LIN_EX_MSG> getLINMsg(const QString &fileName, int keepTimes = 0, int playbackFile = 0,
                                       QString *info = nullptr);

    // True when `firstLine` (NUL-terminated text, CR, LF and commas removed)
    // names a raw LIN record file.
    static bool isRawLINHeader(const QString &firstLine);
};

#endif // LINFILECONVERTER_H
