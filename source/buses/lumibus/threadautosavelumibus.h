#ifndef THREADAUTOSAVELUMIBUS_H
#define THREADAUTOSAVELUMIBUS_H

#include "devstate.h"
#include "lumibusformatter.h"
#include "elinsmsg.h"
#include "threadautosave.h"

#include <QList>

#include <memory>

// The LUMIBUS trace view's auto-save run: the record lists the view accepts
// (its gotNewData signal) are queued for the shared writer loop of
// ThreadAutoSave, which writes them into rolling ".csv" or ".txt" display
// lists ("PODLLUMIBUS Display List File v1.0", the view's column titles with a
// comma after each, one row per record). The thread formats with an
// immutable snapshot of the view's formatter, never with the view's model;
// stopping it writes what is queued before the file is closed.
class ThreadAutoSaveLUMIBUS : public ThreadAutoSave
{
    Q_OBJECT

public:
    ThreadAutoSaveLUMIBUS(DEV_STATE DevState, uint8_t Ch, AUTO_SAVE_SETTING Setting,
                      std::shared_ptr<const LumibusFormatter> formatter, QObject *parent = nullptr);

    // Recording follows the view: another device, channel or formatter.
    void setDevChannel(DEV_STATE DevState, uint8_t Ch, std::shared_ptr<const LumibusFormatter> formatter);
    static std::shared_ptr<const AutoSaveFormat> saveFormat(const DEV_STATE &device,
                                                            std::shared_ptr<const LumibusFormatter> formatter);

public slots:
    void on_gotNewData(int DevHandle, char Ch, QList<LUMIBUS_MSG> MsgList);

private:
    DEV_STATE m_dev;
    uint8_t m_channel;
    std::shared_ptr<const LumibusFormatter> m_formatter;
};

#endif // THREADAUTOSAVELUMIBUS_H
