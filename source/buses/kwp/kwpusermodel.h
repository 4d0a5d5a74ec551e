#ifndef KWPUSERMODEL_H
#define KWPUSERMODEL_H

// The KWP trace table: KWPFileData reads the view's record file (headerless
// 268-byte KWP_MSG records) by index and formats rows with a KwpFormatter;
// KWPUserModel exposes the window of rows the view sets, coloured after the
// display settings (error rows, then sent, then received), on the shared RegisterBusModel.
//
// GUI thread; workers format with formatterSnapshot(), which never changes.

#include "busdisplaysetting.h"
#include "devstate.h"
#include "kwpformatter.h"
#include "podlink_types.h"
#include "registerbusmodel.h"

#include <memory>

class KWPFileData : public RegisterBusFileDataOf<KwpFormatter>
{
public:
    KWPFileData(const QString &fileName, const DEV_STATE &devState, const BUS_DISPLAY_SETTING &setting);

    // Reads record `index`; true when it is an error record.
    bool getMsg(qint64 index, KWP_MSG *out);
};

class KWPUserModel : public RegisterBusModel
{
    Q_OBJECT
public:
    KWPUserModel(const QString &fileName, const DEV_STATE &devState, const BUS_DISPLAY_SETTING &setting);

    KWPFileData *fileData() const { return static_cast<KWPFileData *>(busFileData()); }
    std::shared_ptr<const KwpFormatter> formatterSnapshot() const { return fileData()->snapshot(); }

    // RecordTableModel
    int dataColumn() const override;
    QStringList sampleRow() const override;
};

#endif // KWPUSERMODEL_H
