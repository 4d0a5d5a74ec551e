#ifndef ELINSUSERMODEL_H
#define ELINSUSERMODEL_H

// The ELINS trace table: ElinsFileData reads the view's record file
// (headerless 88-byte ELINS_MSG records) by index and formats rows with a
// ElinsFormatter; ElinsUserModel exposes the window of rows the view sets,
// coloured after the display settings (error rows, then sent, then
// received), on the shared RegisterBusModel.
//
// GUI thread; workers format with formatterSnapshot(), which never changes.

#include "busdisplaysetting.h"
#include "devstate.h"
#include "elinsformatter.h"
#include "elinsmsg.h"
#include "registerbusmodel.h"

#include <memory>

class ElinsFileData : public RegisterBusFileDataOf<ElinsFormatter>
{
public:
    ElinsFileData(const QString &fileName, const DEV_STATE &devState, const BUS_DISPLAY_SETTING &setting);
};

class ElinsUserModel : public RegisterBusModel
{
    Q_OBJECT
public:
    ElinsUserModel(const QString &fileName, const DEV_STATE &devState, const BUS_DISPLAY_SETTING &setting);

    ElinsFileData *fileData() const { return static_cast<ElinsFileData *>(busFileData()); }
    std::shared_ptr<const ElinsFormatter> formatterSnapshot() const { return fileData()->snapshot(); }

    // RecordTableModel
    int dataColumn() const override;
    QStringList sampleRow() const override;
    QList<QStringList> columnWords() const override;
};

#endif // ELINSUSERMODEL_H
