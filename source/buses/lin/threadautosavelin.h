#ifndef THREADAUTOSAVELIN_H
#define THREADAUTOSAVELIN_H

#include "devstate.h"
#include "podlink_types.h"
#include "threadautosave.h"

#include <QList>

#include <memory>

class LINFormatter;

// The LIN trace view's auto-save run: the frame lists the view accepts (its
// gotNewData signal) are queued for the shared writer loop of
// ThreadAutoSave, which writes them into rolling ".ldat", ".csv", ".txt",
// ".asc" or ".blf" files through the LIN trace writers.
//
// The thread works from an immutable snapshot of the view's formatter, so a
// view that recreates its model leaves the recording intact. The device and
// channel are read only in the GUI thread.
class ThreadAutoSaveLIN : public ThreadAutoSave
{
    Q_OBJECT

public:
    ThreadAutoSaveLIN(DEV_STATE DevState, uint8_t LINIndex, AUTO_SAVE_SETTING AutoSaveSetting,
                      std::shared_ptr<const LINFormatter> formatter, QObject *parent = nullptr);

    // Recording follows the view: another device, channel or formatter.
    void setDevChannel(DEV_STATE DevState, uint8_t LINIndex, std::shared_ptr<const LINFormatter> formatter);

    // How LIN records become files with a formatter; only display lists
    // (`textRows`) depend on the display settings.
    static std::shared_ptr<const AutoSaveFormat> saveFormat(const DEV_STATE &device,
                                                            std::shared_ptr<const LINFormatter> formatter,
                                                            bool textRows);

public slots:
    void on_gotNewData(int DevHandle, uint8_t LINIndex, QList<LIN_EX_MSG> MsgList);

private:
    DEV_STATE m_dev;
    uint8_t m_channel;
    bool m_textRows;
    std::shared_ptr<const LINFormatter> m_formatter;
};

#endif // THREADAUTOSAVELIN_H
