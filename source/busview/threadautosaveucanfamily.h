#ifndef THREADAUTOSAVEUCANFAMILY_H
#define THREADAUTOSAVEUCANFAMILY_H

#include "threadautosave.h"
#include "ucandat.h"
#include "ucanmsg.h"

#include <QList>

#include <memory>

class TraceRowFormat;

// The auto-save run of a view of the UART-CAN family (EUCAN, NCAN): the
// record lists the view accepts are queued for the shared writer loop of
// ThreadAutoSave, which writes them into rolling ".csv" or ".txt" display
// lists (the bus's title line, the view's column titles with a comma after
// each, one row per record, formatted with an immutable snapshot of the
// view's row format) or raw record files of the bus's kind (".ucandat",
// ".ncandat"). Stopping it writes what is queued before the file is closed.
class ThreadAutoSaveUcanFamily : public ThreadAutoSave
{
    Q_OBJECT

public:
    ThreadAutoSaveUcanFamily(int devHandle, quint8 channel, const AUTO_SAVE_SETTING &setting,
                             std::shared_ptr<const AutoSaveFormat> format, QObject *parent = nullptr);

    // Follows the view's entry: records of `devHandle` and `channel` (or of
    // every channel) are taken, written with `format` from now on.
    void setDevChannel(int devHandle, quint8 channel, std::shared_ptr<const AutoSaveFormat> format);

    static std::shared_ptr<const AutoSaveFormat> saveFormat(std::shared_ptr<const TraceRowFormat> rows,
                                                            const QString &model, UcanDat::Kind kind,
                                                            const QString &listTitle);

public slots:
    void on_gotNewData(int DevHandle, char Ch, QList<UCAN_RAW_MSG> MsgList);

private:
    int m_handle;
    quint8 m_channel;
};

#endif // THREADAUTOSAVEUCANFAMILY_H
