#ifndef REGISTERBUSVIEWOF_H
#define REGISTERBUSVIEWOF_H

// The trace view of one register bus over RegisterBusView: the bus's
// record `Msg`, its table model `Model` (made from the file, device and
// display settings), its formatter `Formatter` (the display dialog's column
// titles), its entries, the loaded records and the hub's batches relayed
// through the view's gotNewData to the auto-save. The bus's form
// (`Derived`) declares the signal gotNewData(int, char, QList<Msg>) and the
// slot on_gotNewData (which calls relay()), sets up its widgets and gives
// its texts, counting and times.

#include "busviewtracefiles.h"
#include "devstate.h"
#include "registerbusview.h"

#include <QList>
#include <QMetaMethod>
#include <QString>
#include <QStringList>

template <class Derived, class Msg, class Model, class Formatter>
class RegisterBusViewOf : public RegisterBusView
{
public:
    // The bus's entries of a device list, with their identities.
    using Entries = ChannelEntries (*)(const QList<DEV_STATE> &devices);

    Model *model() const { return static_cast<Model *>(view->model()); }

    // BusViewClient
    ChannelEntries entries(const QList<DEV_STATE> &devices) const override { return m_entries(devices); }
    RecordTableModel *createModel(const QString &fileName, const DEV_STATE &device) override
    {
        return new Model(fileName, device, displaySettingData);
    }

    // TraceFileClient: loaded records take the path of the hub's.
    void acceptLoadedRecords(int devHandle, quint8 channel, const char *records, int count) override
    {
        self()->on_gotNewData(devHandle, char(channel), loadedRecordList<Msg>(records, count));
    }

protected:
    RegisterBusViewOf(int MarkNum, const Bus &bus, Entries entries, QWidget *parent)
        : RegisterBusView(MarkNum, bus, parent)
        , m_entries(entries)
    {
    }

    // A batch of the hub: one the view takes goes out as gotNewData, then
    // into the record path.
    void relay(int DevHandle, char Index, const QList<Msg> &MsgList)
    {
        if (!takes(DevHandle, Index))
            return;
        QList<Msg> records = MsgList;
        view->inTimeOrder(records, quint8(Index), [this, DevHandle](quint8 channel, const RecordSpan<Msg> &batch) {
            // A list is made for the auto-save only while one takes it.
            if (self()->isSignalConnected(QMetaMethod::fromSignal(&Derived::gotNewData)))
                emit self()->gotNewData(DevHandle, char(channel), batch.list());
            showBatch(batch);
        });
    }

    QStringList displayColumnTitles(qint32 dataShowFormat) const override
    {
        return Formatter::columnTitles(dataShowFormat);
    }
    QStringList shownRow(int row) const override { return model() ? model()->getShowRowData(row) : QStringList(); }
    void linkAutoSave(ThreadAutoSaveRegisterBus *thread) override
    {
        QObject::connect(self(), &Derived::gotNewData, thread, &ThreadAutoSaveRegisterBus::takeRecords<Msg>);
    }

private:
    Derived *self() { return static_cast<Derived *>(this); }

    Entries m_entries;
};

#endif // REGISTERBUSVIEWOF_H
