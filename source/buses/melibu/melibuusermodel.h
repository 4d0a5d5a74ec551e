#ifndef MELIBUUSERMODEL_H
#define MELIBUUSERMODEL_H

// The MeLiBu trace table: MeLiBuFileData reads the view's record file
// (headerless 148-byte MELIBU2_MSG records) by index and formats rows with a
// MelibuFormatter; MeLiBuUserModel exposes the window of rows the view sets,
// coloured after the display settings (error rows, then sent, then
// received), on the shared RegisterBusModel.
//
// GUI thread; workers format with formatterSnapshot(), which never changes.

#include "busdisplaysetting.h"
#include "devstate.h"
#include "melibuformatter.h"
#include "melibumsg.h"
#include "registerbusmodel.h"

#include <memory>

class MeLiBuFileData : public RegisterBusFileDataOf<MelibuFormatter>
{
public:
    MeLiBuFileData(const QString &fileName, const DEV_STATE &devState, const BUS_DISPLAY_SETTING &setting);
};

class MeLiBuUserModel : public RegisterBusModel
{
    Q_OBJECT
public:
    MeLiBuUserModel(const QString &fileName, const DEV_STATE &devState, const BUS_DISPLAY_SETTING &setting);

    MeLiBuFileData *fileData() const { return static_cast<MeLiBuFileData *>(busFileData()); }
    std::shared_ptr<const MelibuFormatter> formatterSnapshot() const { return fileData()->snapshot(); }

    // RecordTableModel
    int dataColumn() const override;
    QStringList sampleRow() const override;
};

#endif // MELIBUUSERMODEL_H
