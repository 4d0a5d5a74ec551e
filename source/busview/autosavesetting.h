#ifndef AUTOSAVESETTING_H
#define AUTOSAVESETTING_H

#include <QString>

#include <cstdint>

class QSettings;

// The auto-save options of a bus trace view, filled by its options dialog
// and copied by value into the view's auto-save thread. Every bus view reads
// and writes the same keys, under "CANSetting/AutoSaveFileSetting/", so the
// views share one set of stored options.
struct AUTO_SAVE_SETTING
{
    bool AutoSaveFlag = false;      // the dialog was accepted: auto-save is to run
    uint8_t SaveType = 1;           // 0 new file after a period, 1 after a number of frames, 2 timed sampling
    int32_t SaveTime = 10;          // period in seconds (at least 1 is used)
    QString FileDir;                // folder of the files; empty: defaultAutoSaveDir() (see autoSaveFolder)
    QString FileName;               // name prefix; empty for none
    uint8_t FileSuffix = 0;         // 0 date and time, 1 sequence number
    QString FileTypeStr = QStringLiteral(".csv"); // extension with its dot
    int32_t FileSn = 0;             // next sequence number
    int32_t SavedMsgNum = 0;        // frames in the current file; 0 when the record leaves a dialog
    int32_t SaveMsgMaxNum = 1000;   // frames per file (types 1 and 2)
};

namespace AutoSaveKeys {
// The settings group of the auto-save options.
extern const char kGroup[]; // "CANSetting/AutoSaveFileSetting/"
} // namespace AutoSaveKeys

// Reads the stored options (missing keys give the record's defaults;
// SavedMsgNum is 0).
AUTO_SAVE_SETTING readAutoSaveSetting(QSettings &settings);
// Writes the options a dialog stores on OK, with the dialog's file-type and
// time-unit indexes, in the order the dialogs write them, and syncs.
void writeAutoSaveSetting(QSettings &settings, const AUTO_SAVE_SETTING &setting, int fileTypeIndex,
                          int timeUnitsIndex);
// The stored index of the file-type combo (default 1) and of the time-unit
// combo (default 0).
int readAutoSaveFileTypeIndex(QSettings &settings);
int readAutoSaveTimeUnitsIndex(QSettings &settings);

// The data folder in the user's home that takes auto-save files when no
// folder was given: home + "/quellan/ferrolyzer/AutoSave".
QString defaultAutoSaveDir();
// The folder the files of `fileDir` go into: an absolute folder as it is;
// an empty one is defaultAutoSaveDir(), a relative one lies below it. Never
// the working folder (which is the program's own when it is started from
// a desktop).
QString autoSaveFolder(const QString &fileDir);

#endif // AUTOSAVESETTING_H
