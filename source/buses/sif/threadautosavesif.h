#ifndef THREADAUTOSAVESIF_H
#define THREADAUTOSAVESIF_H

#include "devstate.h"
#include "sifmsg.h"
#include "threadautosave.h"

#include <QList>

#include <memory>

class SifFormatter;

// The SIF view's auto-save run: the frame lists the view accepts (its
// gotNewData signal) are queued for the shared writer loop of
// ThreadAutoSave, which writes them into rolling ".csv" or ".txt" files in
// the SIF auto-save layout (SifAutoSaveWriter: "PODLSENT Display List File
// v1.0", rows numbered from 0 in each file).
//
// The thread formats with an immutable snapshot of the view's formatter (its
// own settings and time bases), never with the view's model, so a view that
// rebuilds its model leaves the recording intact. Stopping writes every
// queued frame before the file is closed; a name that exists already is
// never truncated (ThreadAutoSave). The device and channel are read only in
// the GUI thread.
class ThreadAutoSaveSif : public ThreadAutoSave
{
    Q_OBJECT

public:
    ThreadAutoSaveSif(DEV_STATE DevState, uint8_t Channel, AUTO_SAVE_SETTING AutoSaveSetting,
                      std::shared_ptr<const SifFormatter> formatter, QObject *parent = nullptr);

    // Recording follows the view: another device, channel or formatter.
    void setDevChannel(DEV_STATE DevState, uint8_t Channel, std::shared_ptr<const SifFormatter> formatter);

    static std::shared_ptr<const AutoSaveFormat> saveFormat(const DEV_STATE &device,
                                                            std::shared_ptr<const SifFormatter> formatter);

public slots:
    void on_gotNewData(int DevHandle, char Ch, QList<SIF_MSG> SifMsgList);

private:
    DEV_STATE m_dev;
    uint8_t m_channel;
    std::shared_ptr<const SifFormatter> m_formatter;
};

#endif // THREADAUTOSAVESIF_H
