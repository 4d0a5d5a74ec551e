#ifndef THREADAUTOSAVESENT_H
#define THREADAUTOSAVESENT_H

#include "devstate.h"
#include "sentmsg.h"
#include "threadautosave.h"

#include <QList>

#include <memory>

class SentFormatter;

// The title line of the SENT auto-save files.
extern const char kSentDisplayListTitle[]; // "PODLSENT Display List File v1.0"

// The SENT view's auto-save run: the frame lists the view accepts (its
// gotNewData signal) are queued for the shared writer loop of
// ThreadAutoSave, which writes them into rolling ".csv" or ".txt" files:
// UTF-8 with a byte-order mark, the line "PODLSENT Display List File v1.0",
// the view's column titles each followed by a comma, then one line per
// frame, its number (from 0 in every file) and the view's cells; lines end
// in a line feed. Lines are written as display lists write them
// (DisplayListWriter: cells through the program's CSV writer).
//
// The thread formats with an immutable snapshot of the view's formatter, so
// a view that recreates its model leaves the recording intact; the device
// and channel are read only in the GUI thread.
class ThreadAutoSaveSENT : public ThreadAutoSave
{
    Q_OBJECT

public:
    ThreadAutoSaveSENT(DEV_STATE DevState, uint8_t Ch, AUTO_SAVE_SETTING Setting,
                       std::shared_ptr<const SentFormatter> formatter, QObject *parent = nullptr);

    // Recording follows the view: another device, channel or formatter.
    void setDevChannel(DEV_STATE DevState, uint8_t Ch, std::shared_ptr<const SentFormatter> formatter);

    static std::shared_ptr<const AutoSaveFormat> saveFormat(const DEV_STATE &device,
                                                            std::shared_ptr<const SentFormatter> formatter);

public slots:
    void on_gotNewData(int DevHandle, uint8_t Ch, QList<SENT_MSG> SentMsgList);

private:
    DEV_STATE m_dev;
    uint8_t m_channel;
    std::shared_ptr<const SentFormatter> m_formatter;
};

#endif // THREADAUTOSAVESENT_H
