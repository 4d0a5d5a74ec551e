#ifndef THREADAUTOSAVEUCAN_H
#define THREADAUTOSAVEUCAN_H

#include "devstate.h"
#include "threadautosave.h"
#include "ucanformatter.h"
#include "ucanmsg.h"

#include <QList>

#include <memory>

// The UART-CAN trace view's auto-save run: the record lists the view accepts
// (its gotNewData signal) are queued for the shared writer loop of
// ThreadAutoSave, which writes them into rolling ".csv" or ".txt" display
// lists ("PODLUCAN Display List File v1.0", the view's column titles with a
// comma after each, one row per record) or ".ucandat" raw record files. The
// thread formats with an immutable snapshot of the view's formatter;
// stopping it writes what is queued before the file is closed.
class ThreadAutoSaveUCAN : public ThreadAutoSave
{
    Q_OBJECT

public:
    ThreadAutoSaveUCAN(DEV_STATE DevState, uint8_t Ch, AUTO_SAVE_SETTING Setting,
                       std::shared_ptr<const UcanFormatter> formatter, QObject *parent = nullptr);

    void setDevChannel(DEV_STATE DevState, uint8_t Ch, std::shared_ptr<const UcanFormatter> formatter);
    static std::shared_ptr<const AutoSaveFormat> saveFormat(const DEV_STATE &device,
                                                            std::shared_ptr<const UcanFormatter> formatter);

public slots:
    void on_gotNewData(int DevHandle, char Ch, QList<UCAN_RAW_MSG> MsgList);

private:
    DEV_STATE m_dev;
    uint8_t m_channel;
    std::shared_ptr<const UcanFormatter> m_formatter;
};

#endif // THREADAUTOSAVEUCAN_H
