#ifndef UCANUSERMODEL_H
#define UCANUSERMODEL_H

// The UART-CAN trace table: UCANFileData reads the view's record file
// (headerless 136-byte UCAN_RAW_MSG records) by index and formats rows with
// a UcanFormatter, the time base being record 0's stamp; UCANUserModel
// exposes the window of rows the view sets, coloured after the display
// settings (sent rows by Flags bit 7, received rows otherwise). A colour
// index outside QColor::colorNames() takes that colour's default. The
// family's table (UcanFamilyTableModel).
//
// GUI thread; workers format with formatterSnapshot(), which never changes.

#include "busdisplaysetting.h"
#include "devstate.h"
#include "ucanfamilymodel.h"
#include "ucanformatter.h"

using UCANFileData = UcanFamilyRecords<UcanFormatter>;

class UCANUserModel : public UcanFamilyTableModel<UcanFormatter>
{
    Q_OBJECT
public:
    UCANUserModel(const QString &fileName, const DEV_STATE &devState, const BUS_DISPLAY_SETTING &setting);
    ~UCANUserModel() override;

    // RecordTableModel
    QStringList sampleRow() const override;
};

#endif // UCANUSERMODEL_H
