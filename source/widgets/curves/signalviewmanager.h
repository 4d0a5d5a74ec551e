#ifndef SIGNALVIEWMANAGER_H
#define SIGNALVIEWMANAGER_H

#include "devstate.h"
#include "showwindowlayout.h"
#include "signalviewform.h"

#include <QList>
#include <QSet>
#include <QSize>
#include <QStandardItemModel>
#include <QString>
#include <QStringList>
#include <QWidget>

class FormBoolShow;
class FormGaugeShow;
class FormLCDShow;
class FormSignalShow;
class FormWaveShowAll;
class QMdiSubWindow;
class QMenu;
class ShowWindowRegistry;

// What the CAN and LIN signal view managers share, whatever their
// database: the form (MDI area, device-and-channel list, database and user
// trees), the view number, the device list, the open display windows by kind
// with their numbers and records, the closing of windows, the layout file
// (save, and restore once per device, channel and database file), and the
// list's change handling that keeps a still-listed selection.
//
// A bus's manager adds what is its own: the list entries, its database and
// user-signal records, the menus, the opening of windows over its records
// and the user-signal file. GUI thread only.
class SignalViewManager : public QWidget
{
    Q_OBJECT

public:
    ~SignalViewManager() override;

    Q_INVOKABLE int getMarkNum() const { return MarkNum; }
    // The open curve windows, in opening order (the database views ask for
    // their numbers through getFormIndex).
    Q_INVOKABLE QList<QWidget *> getShowWindows() const;

    QComboBox *deviceChannelBox() const { return Form.comboBoxDevAndChannel; }
    QTreeView *userTree() const { return Form.userTree; }
    const QList<FormWaveShowAll *> &waveWindows() const { return WaveWindowList; }
    const QList<FormGaugeShow *> &gaugeWindows() const { return GaugeWindowList; }
    const QList<FormBoolShow *> &boolWindows() const { return BoolWindowList; }
    const QList<FormLCDShow *> &lcdWindows() const { return LCDWindowList; }
    const ShowWindowRegistry *registry() const { return Registry; }

signals:
    // Declared for the main window; the manager never emits it.
    void windowClosed(int MarkNum);
    // Every device of a new device list, for the curve windows.
    void DevStateChanged(DEV_STATE DevState);

public slots:
    // The entries of the trees' menus, over the bus manager's current
    // message or frame and signal.
    virtual void actWaveShowAll() = 0;
    virtual void actWaveShow() = 0;
    // An entry under "添加曲线到": adds the signal to that curve window.
    void actAddWaveShow();
    void actPanelShow() { openCurrentSingle(1); }
    void actBoolShow() { openCurrentSingle(2); }
    void actLCDShow() { openCurrentSingle(3); }
    virtual void editSignal() = 0;
    virtual void deleteSignal() = 0;

    void saveShowWindowsToFile();
    void on_GaugeWindowClosed(int index);
    void on_WaveWindowClosed(int index);
    void on_BoolWindowClosed(int index);
    void on_LCDWindowClosed(int index);

protected:
    struct Setup
    {
        const char *objectName;
        QSize size;
        const char *databaseTreeName;
        SignalViewForm::Texts texts;
        QString layoutFile;  // in the configuration folder
        ShowWindowKeys layoutKeys;
    };
    SignalViewManager(int markNum, const QList<DEV_STATE> &devStates, const Setup &setup, QWidget *parent);

    void closeEvent(QCloseEvent *event) override;

    // The list's change handling: save, select, load (the bus's manager).
    virtual void entryChanged(int index) = 0;
    // A gauge (1), lamp (2) or LCD (3) window of the current signal.
    virtual void openCurrentSingle(int type) = 0;
    // The current signal into open curve window `number`; false when no
    // such window is open.
    virtual bool addToWaveWindow(int number) = 0;
    // The display entries of a signal's menu: "添加曲线到" with the open
    // curve windows ("<n>信号曲线" with `numberFirst`, else "信号曲线<n>"),
    // the four kinds of window and, for a user signal, edit and delete.
    void addSignalEntries(QMenu &menu, bool userSignal, bool numberFirst);
    // Refills the device-and-channel list; when the current channel is still
    // listed it stays current, the change handling does not run and true
    // comes back. Otherwise the handling (entryChanged) has run for the
    // entry now current.
    bool setEntries(const QStringList &entries);
    // The device of the chosen entry (its item data) in DevStateList, or
    // null; the 0-based channel of `bus` the entry names, -1 when none.
    const DEV_STATE *chosenDevice() const;
    int chosenChannel(const QString &bus) const;

    // Adds a new display window to the MDI area, connects its closing and
    // lists it. Single windows: type 1 gauge, 2 lamp, 3 LCD.
    void addWaveWindow(FormWaveShowAll *window, const QSize &size);
    void addSingleWindow(int type, FormSignalShow *window);
    FormWaveShowAll *waveWindow(int number) const;
    // Appends a key to the record of curve window `number` unless it holds it.
    void noteCurveKey(int number, const QString &key);
    // Makes the curve window's sub-window the active one, shown and raised.
    void activate(FormWaveShowAll *window);

    // A database shown on a channel: remembered for the saves; the stored
    // windows to open for it, or none when this combination was restored
    // already in this manager's life (or the file cannot be read).
    QList<ShowWindowEntry> showDatabase(const QString &file, uint handle, int channel);
    // Places a re-opened window (sub-window geometry; an LCD keeps it).
    static void placeRestored(QWidget *window, const ShowWindowEntry &entry);

    // Refills a tree of messages or frames with their signals.
    template <class Group>
    static void fillTree(QStandardItemModel *model, const QList<Group> &list)
    {
        model->removeRows(0, model->rowCount());
        for (const Group &g : list) {
            QStandardItem *top = treeItem(true, g.Name);
            for (const auto &s : g.Signals)
                top->appendRow(treeItem(false, s.Name));
            model->appendRow(top);
        }
    }
    static QStandardItem *treeItem(bool group, const QString &name);

    // The import and export buttons of the user tree, over the bus's
    // user-signal file functions (read and write of a list of groups). A file that
    // cannot be read or holds no signal leaves the list as it is; failures
    // give a message and a log line. Import returns whether the list changed.
    template <class Group>
    bool importUserSignals(QList<Group> &list, bool (*read)(const QString &, QList<Group> *, QString *))
    {
        const QString name = pickUserSignalFile(false);
        if (name.isEmpty())
            return false;
        QList<Group> got;
        QString error;
        if (!read(name, &got, &error)) {
            importRefused(name, error);
            return false;
        }
        if (got.isEmpty()) {
            importRefused(name, QString());
            return false;
        }
        list = got;
        return true;
    }
    template <class Group>
    void exportUserSignals(const QList<Group> &list,
                           bool (*write)(const QString &, const QList<Group> &, QString *))
    {
        const QString name = pickUserSignalFile(true);
        QString error;
        if (!name.isEmpty() && !write(name, list, &error))
            exportFailed(name, error);
    }

    SignalViewForm Form;
    int MarkNum = 0;
    QList<DEV_STATE> DevStateList;
    QList<FormWaveShowAll *> WaveWindowList;
    QList<FormGaugeShow *> GaugeWindowList;
    QList<FormBoolShow *> BoolWindowList;
    QList<FormLCDShow *> LCDWindowList;
    ShowWindowRegistry *Registry = nullptr;
    QSet<QString> RestoredKeys;
    QList<ShowWindowLayout::Channel> ShownChannels;

private:
    QString pickUserSignalFile(bool save);
    // An empty `error`: the file held no signal.
    void importRefused(const QString &name, const QString &error);
    void exportFailed(const QString &name, const QString &error);

    QString LayoutFile;
    ShowWindowKeys LayoutKeys;
};

#endif // SIGNALVIEWMANAGER_H
