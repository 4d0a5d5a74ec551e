#ifndef NCANUSERMODEL_H
#define NCANUSERMODEL_H

// The NCAN trace table: NCANFileData reads the view's record file
// (headerless 136-byte UCAN_RAW_MSG records) by index and formats rows with
// an NcanFormatter (each record decoded by the adapter library), the time
// base being record 0's stamp; NCANUserModel exposes the window of rows the
// view sets: error frames in the error colours (while ShowErrFrame is on),
// write frames in the send colours, read frames in the receive colours. A
// row's colour kind is kept with the row, so repaints decode nothing again.
// A colour index outside QColor::colorNames() takes that colour's default.
// The family's table (UcanFamilyTableModel).
//
// GUI thread; workers format with formatterSnapshot(), which never changes.

#include "busdisplaysetting.h"
#include "devstate.h"
#include "ncanformatter.h"
#include "ucanfamilymodel.h"

class NCANFileData : public UcanFamilyRecords<NcanFormatter>
{
public:
    using UcanFamilyRecords::UcanFamilyRecords;

    // UcanFamilyRecords: the kind of the last row asked for is kept.
    void resetAll() override
    {
        resetTimeBase();
        m_kindRow = -1;
    }
    RecordRowKind rowKind(qulonglong n) override;

private:
    qint64 m_kindRow = -1;
    RecordRowKind m_kind = RecordRowKind::Received;
};

class NCANUserModel : public UcanFamilyTableModel<NcanFormatter, NCANFileData>
{
    Q_OBJECT
public:
    NCANUserModel(const QString &fileName, const DEV_STATE &devState, const BUS_DISPLAY_SETTING &setting);
    ~NCANUserModel() override;

    QStringList convertMsgToStrList(const UCAN_RAW_MSG &raw, quint32 showMask) const
    {
        return m_fileData->formatter().cells(raw, showMask, m_fileData->timeBases().first);
    }

    // RecordTableModel
    QStringList sampleRow() const override;
};

#endif // NCANUSERMODEL_H
