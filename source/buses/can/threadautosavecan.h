#ifndef THREADAUTOSAVECAN_H
#define THREADAUTOSAVECAN_H

#include "devstate.h"
#include "podlink_types.h"
#include "threadautosave.h"

#include <QList>

#include <memory>

class CANFormatter;

// The CAN trace view's auto-save run: the frame lists the view accepts
// (its gotNewData signals) are queued for the shared writer loop of
// ThreadAutoSave, which writes them into rolling ".cdat", ".csv", ".txt",
// ".asc" or ".blf" files.
//
// The thread never sees the view's model: it gets an immutable snapshot of
// the view's formatter (UserModel::formatterSnapshot), so a view that
// recreates its model on reload leaves the recording intact. The device
// copy and the channel are read only in the GUI thread (the slots and
// setDevChannel run there); the writer thread works only from the format
// snapshot.
//
// Records: CANFD_MSG on a CAN FD device, CAN_MSG otherwise; a list of the
// other kind is converted. Display lists get the title line with a comma
// after every title, raw files the device's model as their tag. Error
// records (ID 0xFFFFFFFF) are kept in ".cdat", ".csv" and ".txt" files and
// left out of ".asc" and ".blf" files, where they do not count towards the
// frames per file either.
class ThreadAutoSaveCAN : public ThreadAutoSave
{
    Q_OBJECT

public:
    ThreadAutoSaveCAN(DEV_STATE DevState, uint8_t CANIndex, AUTO_SAVE_SETTING AutoSaveSetting,
                      std::shared_ptr<const CANFormatter> formatter, QObject *parent = nullptr);

    // Recording follows the view: another device, channel or formatter.
    // Frames queued before stay with the format they came with.
    void setDevChannel(DEV_STATE DevState, uint8_t CANIndex, std::shared_ptr<const CANFormatter> formatter);

    // How the records of a device become files with a formatter. Only the
    // display lists' rows depend on the display settings (`textRows`): for
    // the other types a new formatter of the same device goes on in the
    // same file.
    static std::shared_ptr<const AutoSaveFormat> saveFormat(const DEV_STATE &device,
                                                            std::shared_ptr<const CANFormatter> formatter,
                                                            bool textRows);

public slots:
    void on_gotNewData(int DevHandle, uint8_t CANIndex, QList<CANFD_MSG> CANFDMsgList);
    void on_gotNewData(int DevHandle, uint8_t CANIndex, QList<CAN_MSG> CANMsgList);

private:
    bool takes(int devHandle, uint8_t channel) const;
    template <class Msg>
    void queue(const QList<Msg> &list);

    DEV_STATE m_dev;
    uint8_t m_channel;
    bool m_canFD;
    bool m_dropErrors;
    bool m_textRows;
    std::shared_ptr<const CANFormatter> m_formatter;
    std::shared_ptr<const AutoSaveFormat> m_format;
};

#endif // THREADAUTOSAVECAN_H
