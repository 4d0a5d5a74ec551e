#ifndef SIGCHANGELIST_H
#define SIGCHANGELIST_H

// What the signal-change send pages of every bus share around their lists:
// the change-type names of the type box, the formula texts of a signal's
// pattern, the change area that shows one parameter form at a time, and the
// stored lists ("CANSendList.ini", "LINSendList.ini").
//
// Stored lists. One settings group per device, channel and database file:
// "SendList_<handle as unsigned decimal>_<channel, negative as 0>_<the
// file's complete base name>", every character that is no letter, digit,
// "-", "." or "_" replaced by "_" (non-ASCII letters and digits stay), so
// "a.v1.ldf" and "a.v2.ldf" keep separate lists. Each entry of the group's
// array holds the bus's own keys and the nested array "Signals" written
// here: "Name", "ChangeType", "RawValue", "RealValue" and "Params" (the
// parameter form's SigChangeForm::saveParams()). Signals are matched by
// position when read back.
//
// The settings functions run in the thread that owns the QSettings object;
// the area functions in the GUI thread.

#include "sigchangeform.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QLayout;
class QObject;
class QSettings;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class SigChangeForm;

namespace SigChangeList {

// The eight change-type names, translated, in the order of their codes
// (SigGen::ChangeType): "无变化" ... "自定义序列".
QStringList changeTypeNames();

// The formula text of a pattern: its form's description, with or without
// the values; "范围内的随机数" for the random pattern; empty for no change or
// no form.
QString describe(int changeType, const QObject *form, bool withValues);

// A new parameter form of the type with limits lo and hi (either order),
// hidden, owned by `owner`; null for a type that has no form.
SigChangeForm *createForm(int changeType, double lo, double hi, QWidget *owner);
// Takes every form out of the change area; each stays hidden with `owner`
// as its parent (the forms belong to their signals, not to the area).
void clearArea(QLayout *area, QWidget *owner);
// Shows the form of a type 1 to 7 alone in the change area (an empty area
// for anything else).
void showInArea(QLayout *area, QWidget *owner, int changeType, QObject *form);
// The form shown in the change area, or null.
SigChangeForm *shownForm(const QLayout *area);

// The send list's in-place editor (a tree with one top-level row per entry
// and one child row per signal): one cell at a time, opened by a double
// click and taken into the list at the next selection change.
class CellEditor
{
public:
    explicit CellEditor(QTreeWidget *tree) : m_tree(tree) {}

    struct Cell
    {
        QTreeWidgetItem *item = nullptr; // null: no editor was open
        int column = 0;
        QString text;                    // the typed text, trimmed
        int entry = -1;                  // top-level row of the entry
        int signal = -1;                 // the signal's row in it; -1 for the entry's row
    };

    // Opens an editor on the cell (closing an open one without taking it).
    void open(QTreeWidgetItem *item, int column);
    // Opens one where a double click may: the interval cell of an entry's
    // row, the physical and raw cells of a signal row of an entry whose
    // values this side sends (`valuesEditable(entry row)`). False elsewhere.
    bool openEditable(QTreeWidgetItem *item, int column, int intervalColumn, int realColumn, int rawColumn,
                      const std::function<bool(int)> &valuesEditable);
    // Closes the open editor and says what was typed where.
    Cell close();
    // Drops the open editor without reading it (its rows are going).
    void forget() { m_item = nullptr; }

private:
    QTreeWidget *m_tree;
    QTreeWidgetItem *m_item = nullptr;
    int m_column = 0;
};

// The list tree's look: the column titles, whole rows selected one at a
// time, alternating row colours.
void setupListTree(QTreeWidget *tree, const QStringList &titles);
// The top-level row of the entry an item belongs to (-1 for none).
int entryRow(const QTreeWidget *tree, const QTreeWidgetItem *item);

// A signal's parameter form restored from stored parameters ("Params"),
// connected to the owner's slot afterwards (the restore itself reports
// nothing); null for a type without a form.
template <class Owner>
SigChangeForm *restoreForm(int changeType, double lo, double hi, const QStringList &params, Owner *owner,
                           void (Owner::*changed)());
// Deletes a form no signal of the list refers to any more (later; senders
// hold snapshots). `signalsOf` gives an entry's signals, `formOf` a signal's
// form.
template <class List, class SignalsOf, class FormOf>
void dropUnusedForm(QObject *form, const List &list, SignalsOf signalsOf, FormOf formOf);

// A typed physical value: 0 for a text that is no finite number.
double typedNumber(const QString &text);
// The notes the pages show when a typed value had to be limited to the
// signal's range, or a raw value cut to its width.
QString limitedNote(const QString &signalName, double lo, double hi, double limited);
QString cutNote(const QString &signalName, const QString &rawText);

// The questions before deleting the selected entry (a warning and false
// when none is selected) and before clearing the list; true on Yes.
bool confirmDelete(QWidget *parent, int selectedEntry);
bool confirmClear(QWidget *parent);

// The group name of a stored list (see above).
QString sendListKey(uint32_t devHandle, int channel, const QString &filePath);

struct StoredSignal
{
    QString name;
    int changeType = 0;
    uint64_t raw = 0;
    double real = 0.0;
    QStringList params;
};

// The nested array "Signals" of the current array element.
void writeSignals(QSettings &settings, const QList<StoredSignal> &signalList);
// It read back (at most 4096; missing keys give 0 and an empty list).
QList<StoredSignal> readSignals(QSettings &settings);

// The number of elements a stored array may be read with: a damaged file
// can claim any size, so the count is capped to what a list can hold.
int cappedSize(int size);

template <class Owner>
SigChangeForm *restoreForm(int changeType, double lo, double hi, const QStringList &params, Owner *owner,
                           void (Owner::*changed)())
{
    SigChangeForm *form = createForm(changeType, lo, hi, owner);
    if (form) {
        form->restoreParams(params);
        QObject::connect(form, &SigChangeForm::valueChanged, owner, changed);
    }
    return form;
}

template <class List, class SignalsOf, class FormOf>
void dropUnusedForm(QObject *form, const List &list, SignalsOf signalsOf, FormOf formOf)
{
    if (!form)
        return;
    for (const auto &entry : list)
        for (const auto &sig : signalsOf(entry))
            if (formOf(sig) == form)
                return;
    form->deleteLater();
}

} // namespace SigChangeList

#endif // SIGCHANGELIST_H
