#ifndef FIRMWARECATALOG_H
#define FIRMWARECATALOG_H

// Where the adapter firmware images lie and which one is the newest.
//
// Images are ".bin" files in folders below a base folder (the program's
// current folder): a folder per model family, and the backup folder
// "备用固件" that the device dock's automatic update takes its images from.
// A file's version is written in its name after the first "_v"
// ("KQV0504_firmware_v1.8.0.bin" is 1.8.0) and counts as one 32-bit number,
// (major * 256 + minor) * 65536 + patch with wrap-around, which for numbers
// in range is the layout of the adapter's firmware version word.
//
// Everything here is a pure function of its arguments and the folder's
// contents, except for the device-information read that chooseFolder asks
// its caller for. Callable from any thread.

#include "devstate.h"
#include "podlink_types.h"

#include <QString>

#include <functional>

namespace FirmwareCatalog {

uint32_t versionNumber(quint32 major, quint32 minor, quint32 patch);

// The version in a file name: the text after the first "_v" (or from the
// second character when there is none), every ".bin" removed, split at
// "."; fields that are no numbers count as 0. False when fewer than three
// fields exist.
bool versionFromFileName(const QString &fileName, uint32_t *version);

// True when the file name begins with the model string; for "KQV0401",
// "KQV0402", "KQV0403" and "KQV0405" also when it begins with "KQV04XX"
// (the four share one image). Case-sensitive.
bool nameFitsModel(const QString &fileName, const QString &model);

// The folder of a device's images.
struct Choice
{
    QString folder;          // absolute; the base folder itself for unknown models
    QString sentModuleFile;  // the SENT module image of adapters that carry modules, else empty
    QString fixedFile;       // a fixed image that is used without scanning (folder empty then)
};
// readInfo reads the adapter's device information (only asked for model
// "KQV0504" without SENT modules); returns false when the read failed.
Choice chooseFolder(const QString &base, const QString &model, int32_t handle,
                    const std::function<bool(DEV_INFO *)> &readInfo);

// Scans `folder` for images of `model` (".bin" files, hidden ones
// included, no symbolic links, in directory order). *selected is replaced
// by an image newer than every image seen before it in this folder and,
// when *selected names an existing image of the same model, newer than
// that one too; an equal version keeps the earlier file. `log` receives a
// line per candidate. Returns the newest version in the folder, 0 when the
// folder does not exist or holds no image of the model.
uint32_t scanFolder(const QString &folder, const QString &model, QString *selected,
                    const std::function<void(const QString &)> &log = {});

// The backup folder's name on disk, the same under every interface
// language: a folder set up under one language is found under the other.
QString backupName();

// The backup folder of the automatic update: base + "/" + backupName, with "/GD32H7" for handles whose top twelve
// bits are 0x538 or 0x548 and for network adapters (top byte 0x55, 0x56).
QString backupFolder(const QString &base, int32_t handle, const QString &backupName);

// The model string the adapter library gives a handle: "KQV0%10%2" with
// the top four bits and the next four ("KQV0503" for top byte 0x53).
QString modelOfHandle(int32_t handle);

// ------------------------------------------------ a device's newest image
// What the firmware update dialog and the device dock's automatic update
// ask of the catalogue for one adapter. `selected` is the image chosen so
// far (the dialog's firmware file field), updated as scanFolder does.

struct ModelScan
{
    uint32_t newest = 0;    // newest version in the model folder, 0 for none
    bool selected = false;  // the selection was (re)made: a fixed image or a scanned folder
    QString sentModuleFile; // the model's SENT module image, else empty
};
// Scans the folder of the device's model below `base` (the model text of
// its handle when the record has none). A fixed image is taken without
// scanning (newest 0).
ModelScan scanModelFolder(const QString &base, const DEV_STATE &dev, QString *selected);
// Scans `folder` for images of the device's model; the selection
// afterwards, or an empty text when the folder does not exist.
QString newestInFolder(const QString &folder, const DEV_STATE &dev, QString *selected);
// True when the device runs firmware older than `newest` (never for "H7"
// firmware). Logs the selected file's and the firmware's build times.
bool firmwareOlder(const DEV_STATE &dev, uint32_t newest, const QString &selected);

} // namespace FirmwareCatalog

#endif // FIRMWARECATALOG_H
