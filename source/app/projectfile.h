#ifndef PROJECTFILE_H
#define PROJECTFILE_H

// Project files (".frzprj"): the user's whole working set-up in one INI
// file: every INI file of the configuration folder, the open views, the dock
// layout and the database and plug-in files the settings name, each file
// compressed and Base64-encoded.
//
// ProjectFile holds the codec and the save and load procedures. What it needs
// of the main window comes through ProjectHost, so that the procedures run
// (and are tested) without a real main window.

#include "filewords.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

class QWidget;

// What a project save or load needs from the main window.
class ProjectHost
{
public:
    virtual ~ProjectHost() = default;

    // Parent of the message boxes and file dialogs.
    virtual QWidget *projectDialogParent() = 0;

    // Save: every open CAN curve view, then every LIN curve view, writes its
    // windows, so that "CANShowWaveWindow.ini" and "LINShowWaveWindow.ini"
    // are current.
    virtual void saveCurveWindows() = 0;
    // Save: sync the main settings object and copy every known device's keys
    // under its model tag, as at exit.
    virtual void mirrorDevSettings() = 0;
    // Save: object names of the view docks, from the second entry of the dock
    // list to its last (the device dock is never saved), docks with an empty
    // name left out, in list order.
    virtual QStringList viewDockNames() const = 0;
    // Save: QWidget::saveGeometry and QMainWindow::saveState(0) of the window.
    virtual QByteArray projectGeometry() const = 0;
    virtual QByteArray projectLayoutState() const = 0;

    // Load: stop every channel of every device of the device list
    // (DialogDeviceManage::stopAllChannel per record, when the dock exists).
    virtual void stopAllChannels() = 0;
    // Load: remove every view dock (the device dock stays).
    virtual void closeAllViews() = 0;
    // Load: the settings files were rewritten; sync the main settings object
    // with its file.
    virtual void syncMainSettings() = 0;
    // Load: create one view per dock object name, by the name's prefix.
    virtual void restoreViews(const QStringList &dockNames) = 0;
    // Load: the curve views to create, and the layout to apply again, on the
    // next device-list update (replaces whatever was pending).
    virtual void setPendingViews(const QStringList &dockNames, const QByteArray &layoutState) = 0;
    // Load: QMainWindow::restoreState(state, 0); false when the window
    // refused the state.
    virtual bool restoreProjectLayout(const QByteArray &layoutState) = 0;
    // Load: start a fresh scan of the adapters, when the device dock exists.
    virtual void rescanDevices() = 0;
};

class ProjectFile
{
    Q_DECLARE_TR_FUNCTIONS(ProjectFile)

public:
    explicit ProjectFile(ProjectHost *host);

    // Path of the project file last saved or loaded; empty until a save
    // succeeds or a load completes.
    QString projectFilePath() const { return m_projectFilePath; }

    // The "保存工程" action: asks for a file name and saves. False when the
    // user cancelled or the save failed.
    bool saveProjectWithDialog();
    // The "打开工程" action: asks for a project file and loads it with
    // confirmation. False when the user cancelled or nothing was loaded.
    bool openProjectWithDialog();

    // Writes the project and reports the outcome in a message box.
    bool saveProjectToFile(const QString &path);
    // Loads a project; with `confirm` the user is asked first. A project that
    // would install plug-in libraries missing on this machine asks about them
    // in any case. True when the load went through.
    bool loadProjectFromFile(const QString &path, bool confirm);

    // The existing files named by file keys of the main settings file and of
    // the two curve-window files, each once, in the order found.
    QStringList collectProjectFiles() const;

    // --- limits of what a project may restore ---
    //
    // A project comes from anywhere; these bound the memory, disk and time a
    // load may take. They are far above any real set-up.

    // Bytes one stored file may decode to.
    static constexpr qint64 kMaxEntryBytes = qint64(64) << 20;
    // Bytes all stored files together may decode to.
    static constexpr qint64 kMaxTotalBytes = qint64(256) << 20;
    // Size of the project file itself.
    static constexpr qint64 kMaxProjectFileBytes = qint64(128) << 20;
    // Entries of each of the arrays "ConfigFiles" and "ExtraFiles".
    static constexpr int kMaxFileEntries = 1000;
    // Views a load recreates; further ones are left out with a message.
    static constexpr int kMaxViews = 64;

    // --- codec, public for tests ---

    // The file-key suffixes, in the order they are tested.
    static const QStringList &fileKeySuffixes();
    // True when `key` ends in one of the file-key suffixes.
    static bool isFileKey(const QString &key);
    // True when `key` names a plug-in library (end-to-end or seed-to-key).
    static bool isPlugInKey(const QString &key);
    // A name without folder parts: not empty, no "/" or "\", not "." or "..".
    static bool isPlainFileName(const QString &name);
    // A name a "ConfigFiles" entry may have: a plain file name ending in
    // ".ini" (any letter case). The configuration folder holds settings only.
    static bool isSettingsFileName(const QString &name);
    // qCompress at level 9, then standard Base64.
    static QString encodeData(const QByteArray &bytes);
    // Inverse of encodeData. Data that is not a compressed stream is taken as
    // it is; a compressed stream must decompress completely to the size its
    // header gives. False (with `error` set) on text that is not Base64, on a
    // broken compressed stream, or on data that would decode to more than
    // `maxBytes`.
    static bool decodeData(const QString &text, QByteArray *bytes, QString *error = nullptr,
                           qint64 maxBytes = kMaxEntryBytes);
    // The number of bytes `text` decodes to, read from the stream's header
    // (which decodeData holds it to) without decoding it; -1 when the text is
    // not Base64.
    static qint64 decodedSize(const QString &text);

private:
    struct ConfigEntry
    {
        QString name;
        QString data;     // as stored; empty when the entry has no "Data"
        qint64 size = 0;  // bytes it decodes to
    };
    struct ExtraEntry
    {
        QString path;
        QString name;
        QString data;
        qint64 size = 0;
    };
    struct Contents
    {
        QString appVersion;
        QByteArray layoutState;
        QList<ConfigEntry> configFiles;
        QList<ExtraEntry> extraFiles;
        QStringList views;
        int viewCount = 0; // views the project names, also those beyond the limit
    };
    // A stored file decoded into the scratch folder of a load.
    struct StagedFile
    {
        QString name;   // file name in the configuration folder or "ProjectFiles/"
        QString staged; // where its bytes wait
    };
    struct Staged
    {
        QList<StagedFile> configFiles;
        QList<StagedFile> extraFiles;
    };

    // Reads and checks the whole project file; nothing is written. False,
    // with the reason in `error`, when the file is missing, unreadable,
    // incomplete or holds a value that does not decode; `limit` is set in
    // addition when the file exceeds one of the limits above (the reason is
    // then a text for the user).
    // A line that is no text as the settings store writes it is named in
    // `faults` too.
    static bool readProject(const QString &path, Contents *contents, QString *error, bool *limit,
                            QList<FileLineError> *faults);
    // Decodes the entries a load would write, one at a time, into files of
    // `folder`: the settings files (plain "*.ini" names with data) and the
    // extra files missing on this machine. False with the reason when an
    // entry does not decode or cannot be staged.
    static bool stageEntries(const Contents &contents, const QString &folder, Staged *staged, QString *error);
    // File names of staged files that a plug-in key would point to once the
    // project's settings are in place: native code the program would load.
    static QStringList plugInFilesToRestore(const Staged &staged);
    bool askRestorePlugIns(const QStringList &names) const;
    // Points file keys of the three file-keyed settings files whose file is
    // missing and whose file name is a key of `restored` at its new path.
    static void repointFileKeys(const QMap<QString, QString> &restored);

    ProjectHost *m_host;
    QString m_projectFilePath;
};

#endif // PROJECTFILE_H
