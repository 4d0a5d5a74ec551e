#ifndef THREADAUTOSAVEREGISTERBUS_H
#define THREADAUTOSAVEREGISTERBUS_H

#include "devstate.h"
#include "registerbusformat.h"
#include "threadautosave.h"

#include <QList>
#include <QVector>

#include <memory>

// The auto-save run of a register-bus trace view (ELINS, LUMIBUS, MeLiBu,
// KWP): the record lists the view accepts (its gotNewData signal, into
// takeRecords) are queued for the shared writer loop of ThreadAutoSave,
// which writes them into rolling ".csv" or ".txt" display lists (the bus's
// title line, the view's column titles with a comma after each, one row per
// record) with the bus's writer. The thread formats with an immutable
// snapshot of the view's row format, never with the view's model; stopping
// it writes what is queued before the file is closed.
class ThreadAutoSaveRegisterBus : public ThreadAutoSave
{
    Q_OBJECT

public:
    // The bus's writer of a type for a row format and a model text.
    using BusWriter = std::unique_ptr<TraceWriter> (*)(TraceFormat type, std::shared_ptr<const TraceRowFormat> rows,
                                                       const QString &model);

    ThreadAutoSaveRegisterBus(const DEV_STATE &DevState, quint8 Ch, const AUTO_SAVE_SETTING &Setting,
                              std::shared_ptr<const RegisterBusFormat> format, const char *listTitle,
                              BusWriter writer, QObject *parent = nullptr);

    // Recording follows the view: another device, channel or row format.
    void setDevChannel(const DEV_STATE &DevState, quint8 Ch, std::shared_ptr<const RegisterBusFormat> format);

    // The records of a batch of the view, when of the device and channel.
    template <class Msg>
    void takeRecords(int DevHandle, char Ch, const QList<Msg> &MsgList)
    {
        if (DevHandle != m_dev.DevHandle || (m_channel != ALL_CHANNELS && quint8(Ch) != m_channel))
            return;
        QVector<Msg> block;
        block.reserve(MsgList.size());
        for (const Msg &m : MsgList)
            block.append(m);
        appendRecords(reinterpret_cast<const char *>(block.constData()), block.size());
    }

private:
    static std::shared_ptr<const AutoSaveFormat> saveFormat(const DEV_STATE &device,
                                                            std::shared_ptr<const TraceRowFormat> rows,
                                                            const char *listTitle, BusWriter writer);

    DEV_STATE m_dev;
    quint8 m_channel;
    std::shared_ptr<const RegisterBusFormat> m_format;
    const char *m_listTitle;
    BusWriter m_writer;
};

#endif // THREADAUTOSAVEREGISTERBUS_H
