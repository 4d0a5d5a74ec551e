#ifndef FORMNCANVIEW_H
#define FORMNCANVIEW_H

#include "devstate.h"
#include "ucanfamilyview.h"

#include <QList>

namespace Ui {
class FormNCANView;
}

class NCANUserModel;
class ThreadProcessNCANShowData;

// The NCAN trace view: its widgets and what is NCAN's own (entry texts of
// bus type 11, every record decoded by the adapter library for the counters:
// write frames as sent, read frames as received, error frames and reads
// without data as errors; the rows of NcanFormatter; the raw bytes of a row
// on request; the update-display table of ThreadProcessNCANShowData; the
// display settings under "NUCANSetting", edited in DialogNCANDisplaySetting
// from "显示设置" and kept there). What the UART-CAN family shares is
// UcanFamilyView's, everything every trace view does its BusViewController's.
//
// An all-channels entry takes only the device's NCAN channels. The format of
// a save is that of the name's final suffix (".csv", ".txt", ".ncandat" with
// the head word "_NCAN_DATA"); opening loads a ".ncandat" whose header and
// size check out. Auto-save writes every accepted record into rolling
// ".csv", ".txt" or ".ncandat" files (the family's). The view has no filter.
class FormNCANView : public UcanFamilyView
{
    Q_OBJECT

public:
    static constexpr const char *kAutoSaveTitle = "PODLNCAN Display List File v1.0";
    static constexpr const char *kSettingsGroup = "NUCANSetting";

    FormNCANView(QList<DEV_STATE> DevStateList, int MarkNum, QWidget *parent = nullptr);
    ~FormNCANView() override;

    NCANUserModel *model() const;
    ThreadProcessNCANShowData *showThread() const { return m_showThread; }

    // BusViewClient
    ChannelEntries entries(const QList<DEV_STATE> &devices) const override;
    RecordTableModel *createModel(const QString &fileName, const DEV_STATE &device) override;
    bool editDisplaySettings() override;
    quint8 delegateKind() const override;

    // TraceFileClient
    QString traceOpenFilter() const override;
    QString traceSaveFilter() const override;
    QString startBusFirstText() const override;

protected:
    QStringList shownRow(int row) const override;
    QString rawData(int row) const override;
    std::shared_ptr<const TraceRowFormat> listFormat() const override;
    void recordsShown(const QList<UCAN_RAW_MSG> &shown) override;

private:
    Ui::FormNCANView *ui;
    ThreadProcessNCANShowData *m_showThread = nullptr;
};

#endif // FORMNCANVIEW_H
