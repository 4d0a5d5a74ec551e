#ifndef FORMMELIBUVIEW_H
#define FORMMELIBUVIEW_H

#include "devstate.h"
#include "melibumsg.h"
#include "registerbusview.h"

#include <QList>
#include <QString>

class MeLiBuUserModel;

// The MeLiBu trace view: its widgets and what is MeLiBu's own (entry texts,
// the 148-byte MELIBU2_MSG record, formatter and model, counting by each
// channel's bus version, the display settings under "MeLiBuSetting", the
// ".mlbdat" and display-list files). Everything every trace view does
// (record files, record path in chunks of 1000 records, ticks, pause, clear,
// counters, saving, opening, auto-save) is RegisterBusView's and its BusViewController's.
//
// The records come from the CAN-port receive thread, relayed by the hub: the
// frames the MeLiBu send window sends show as the adapter reads them back.
// The view has no filter and no latest-frame table.
class FormMeLiBuView : public RegisterBusView
{
    Q_OBJECT

public:
    static constexpr const char *kSettingsGroup = "MeLiBuSetting";

    FormMeLiBuView(QList<DEV_STATE> DevStateList, int MarkNum, QWidget *parent = nullptr);
    ~FormMeLiBuView() override;

    MeLiBuUserModel *model() const;

    // BusViewClient
    QStringList entryTexts(const QList<DEV_STATE> &devices) const override;
    bool parseEntryText(const QString &text, int *handle, quint8 *channel) const override;
    RecordTableModel *createModel(const QString &fileName, const DEV_STATE &device) override;

    // TraceFileClient: ".mlbdat" opens (header checked, the view emptied only
    // once records arrived); ".csv", ".txt" and ".mlbdat" save.
    QString traceOpenFilter() const override;
    QString traceSaveFilter() const override;
    QString startBusFirstText() const override;
    void acceptLoadedRecords(int devHandle, quint8 channel, const char *records, int count) override;

signals:
    // Every batch the view accepts, before anything else is done with it.
    void gotNewData(int DevHandle, char Index, QList<MELIBU2_MSG> MsgList);

public slots:
    void on_gotNewData(int DevHandle, char Index, QList<MELIBU2_MSG> MsgList);
    void on_treeViewMeLiBu_customContextMenuRequested(QPoint pos);

protected:
    RecordCounter counter(const DEV_STATE &device) const override;
    QStringList displayColumnTitles(qint32 dataShowFormat) const override;
    QList<DialogBusDisplaySetting::TimeItem> displayTimes() const override;
    QStringList shownRow(int row) const override;
    void linkAutoSave(ThreadAutoSaveRegisterBus *thread) override;
};

#endif // FORMMELIBUVIEW_H
