#ifndef TRACEREPORTTEXT_H
#define TRACEREPORTTEXT_H

#include "tracereport.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <functional>

// The summary a user sees when a trace has been opened: how many frames were
// read, what was skipped and why, which file channel became which view
// channel, and where this program reads the file otherwise than other
// tools. `viewChannel(i)` names view channel i ("CAN2").
class TraceReportText
{
    Q_DECLARE_TR_FUNCTIONS(TraceReportText)

public:
    static QString summary(const TraceReadReport &report, qint64 shown,
                           const std::function<QString(int)> &viewChannel);
    // The name a reader gives its format ("display list", "CSV layout B"),
    // as the running language names it.
    // A name of the table and a gzip suffix are translated; other names
    // (other tools' formats, "BLF") are shown as given.
    static QString formatName(const QString &format);
    // The names of the table, untranslated.
    static QStringList formatNames();
};

#endif // TRACEREPORTTEXT_H
