#ifndef EUCANUSERMODEL_H
#define EUCANUSERMODEL_H

// The EUCAN trace table: EUCANFileData reads the view's record file
// (headerless 136-byte UCAN_RAW_MSG records) by index and formats rows with
// an EucanFormatter, the time base being record 0's stamp; EUCANUserModel
// exposes the window of rows the view sets, write frames in the send colours
// and read frames in the receive colours. A colour index outside
// QColor::colorNames() takes that colour's default. The family's table
// (UcanFamilyTableModel).
//
// GUI thread; workers format with formatterSnapshot(), which never changes.

#include "busdisplaysetting.h"
#include "devstate.h"
#include "eucanformatter.h"
#include "ucanfamilymodel.h"

using EUCANFileData = UcanFamilyRecords<EucanFormatter>;

class EUCANUserModel : public UcanFamilyTableModel<EucanFormatter>
{
    Q_OBJECT
public:
    EUCANUserModel(const QString &fileName, const DEV_STATE &devState, const BUS_DISPLAY_SETTING &setting);
    ~EUCANUserModel() override;

    // RecordTableModel
    QStringList sampleRow() const override;
};

#endif // EUCANUSERMODEL_H
