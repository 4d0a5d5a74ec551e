#ifndef BRIDGEWINDOWLAYOUT_H
#define BRIDGEWINDOWLAYOUT_H

// What the bridge windows (CAN-to-LIN, CAN relay) lay out alike:
//
// - the button row under the rule table: the online run, write to the
//   adapter, read from it, a new rule, clear the list, open and save a file,
//   each with its object name ("pushButtonConvertOnline", "pushButtonWrite",
//   "pushButtonReadFromChip", "pushButtonAddNew", "pushButtonClear",
//   "pushButtonOpenFile", "pushButtonSaveFile"), its icon and the window's
//   own caption and tip;
// - the rule table's columns: each choice column as wide as its longest
//   entry and its title (its editor widens it while open), the columns of
//   typed texts as wide as the rules' texts (FitContents).
//
// GUI thread only.

#include "sendlistmodel.h"

#include <QList>
#include <QString>
#include <QVector>

class QHBoxLayout;
class QPushButton;
class QTableView;
class QWidget;

namespace BridgeWindowLayout {

// A caption and a tip.
struct Text
{
    QString caption;
    QString tip;
};

struct ButtonTexts
{
    Text convert, write, read, add, clear, open, save;
};

struct Buttons
{
    QPushButton *convert = nullptr;
    QPushButton *write = nullptr;
    QPushButton *read = nullptr;
    QPushButton *add = nullptr;
    QPushButton *clear = nullptr;
    QPushButton *open = nullptr;
    QPushButton *save = nullptr;
};

// The seven buttons, at the end of `row`, children of `parent`.
Buttons addButtons(QWidget *parent, QHBoxLayout *row, const ButtonTexts &texts);

// Fits the rule table's columns after UdsListTable::setUpView: the choice
// columns (entries given) to their entries, the `typed` columns to the
// rules' texts, every one at least to its title; a column starts as narrow
// as the header allows and is widened to that.
void fitRuleColumns(QTableView *table, const QVector<SendListModel::Column> &columns, const QList<int> &typed);

} // namespace BridgeWindowLayout

#endif // BRIDGEWINDOWLAYOUT_H
