#ifndef LUMIBUSUSERMODEL_H
#define LUMIBUSUSERMODEL_H

// The LUMIBUS trace table: LumibusFileData reads the view's record file
// (headerless 52-byte LUMIBUS_MSG records) by index and formats rows with a
// LumibusFormatter; LumibusUserModel exposes the window of rows the view sets,
// coloured after the display settings (error rows, then sent, then
// received), on the shared RegisterBusModel.
//
// GUI thread; workers format with formatterSnapshot(), which never changes.

#include "busdisplaysetting.h"
#include "devstate.h"
#include "elinsmsg.h"
#include "lumibusformatter.h"
#include "registerbusmodel.h"

#include <memory>

class LumibusFileData : public RegisterBusFileDataOf<LumibusFormatter>
{
public:
    LumibusFileData(const QString &fileName, const DEV_STATE &devState, const BUS_DISPLAY_SETTING &setting);
};

class LumibusUserModel : public RegisterBusModel
{
    Q_OBJECT
public:
    LumibusUserModel(const QString &fileName, const DEV_STATE &devState, const BUS_DISPLAY_SETTING &setting);

    LumibusFileData *fileData() const { return static_cast<LumibusFileData *>(busFileData()); }
    std::shared_ptr<const LumibusFormatter> formatterSnapshot() const { return fileData()->snapshot(); }

    // RecordTableModel
    int dataColumn() const override;
    QStringList sampleRow() const override;
};

#endif // LUMIBUSUSERMODEL_H
