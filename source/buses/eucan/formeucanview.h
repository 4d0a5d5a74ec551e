#ifndef FORMEUCANVIEW_H
#define FORMEUCANVIEW_H

#include "devstate.h"
#include "ucanfamilyview.h"

#include <QList>

namespace Ui {
class FormEUCANView;
}

class EUCANUserModel;

// The EUCAN trace view: its widgets and what is EUCAN's own (entry texts of
// bus type 10, the frames decoded by EucanFormatter, write frames counted as
// sent and read frames as received, the raw bytes of a row on request). It
// shares the display settings of the UART-CAN view ("UCANSetting", read once
// here) and its raw files (".ucandat" with the head word "_UCAN_DATA").
// What the UART-CAN family shares is UcanFamilyView's, everything every
// trace view does its BusViewController's.
//
// An all-channels entry takes only the device's EUCAN channels. The format of
// a save is that of the name's final suffix (".csv", ".txt", ".ucandat");
// opening loads a ".ucandat" whose header and size check out. Auto-save
// writes every accepted record into rolling ".csv", ".txt" or ".ucandat"
// files (the family's). The view has no filter and no latest-frame table.
class FormEUCANView : public UcanFamilyView
{
    Q_OBJECT

public:
    static constexpr const char *kSettingsGroup = "UCANSetting";
    static constexpr const char *kAutoSaveTitle = "PODLEUCAN Display List File v1.0";

    FormEUCANView(QList<DEV_STATE> DevStateList, int MarkNum, QWidget *parent = nullptr);
    ~FormEUCANView() override;

    EUCANUserModel *model() const;

    // BusViewClient
    ChannelEntries entries(const QList<DEV_STATE> &devices) const override;
    RecordTableModel *createModel(const QString &fileName, const DEV_STATE &device) override;

    // TraceFileClient
    QString traceOpenFilter() const override;
    QString traceSaveFilter() const override;
    QString startBusFirstText() const override;

protected:
    QStringList shownRow(int row) const override;
    QString rawData(int row) const override;
    std::shared_ptr<const TraceRowFormat> listFormat() const override;

private:
    Ui::FormEUCANView *ui;
};

#endif // FORMEUCANVIEW_H
