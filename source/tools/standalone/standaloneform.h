#ifndef STANDALONEFORM_H
#define STANDALONEFORM_H

// What both stand-alone configuration dialogs share: the serial-port group,
// the check-box cells, select buttons, cells and column widths of their
// schedule tables, and the message boxes.

#include "devstate.h"
#include "paramstore.h"
#include "standalonerecords.h"

#include <QComboBox>
#include <QList>
#include <QGroupBox>
#include <QSpinBox>
#include <QTableWidget>
#include <QWidget>

class QAbstractButton;
class QFormLayout;

namespace StandaloneForm {

struct SerialGroup
{
    QGroupBox *box = nullptr;
    QFormLayout *form = nullptr;
    QComboBox *device = nullptr;
    QComboBox *ctlMode = nullptr;
    QSpinBox *addr = nullptr;
    QComboBox *resistor = nullptr;
    QComboBox *baudRate = nullptr;
    QComboBox *stopBits = nullptr;
};
// Builds the group "串口参数配置" with its object names; `owner` is the
// dialog (for translations of its context).
SerialGroup makeSerialGroup(QWidget *parent);
// The serial record of the form; false (and `problem` set, with the place)
// when the typed bit rate is no number from 1 to 4294967295.
bool serialFromForm(const SerialGroup &g, Standalone::SerialRecord *r, QString *problem);
void serialToForm(const SerialGroup &g, const Standalone::SerialRecord &r);

// The device box holds each accepted device, its handle in upper-case hex
// as the caption and as the item's data; the windows read the chosen device
// from the data.
void fillDevices(const SerialGroup &g, const QList<DEV_STATE> &devices);
// The handle of the chosen device, 0 when none is chosen.
uint32_t chosenHandle(const SerialGroup &g);
// The chosen device among `devices`, nullptr when none is chosen.
const DEV_STATE *chosenDevice(const SerialGroup &g, const QList<DEV_STATE> &devices);

// A check box centred in a margin-free cell widget.
void setCheckCell(QTableWidget *table, int row, bool checked);
bool isChecked(const QTableWidget *table, int row);
void setChecked(QTableWidget *table, int row, bool checked);
// Every row's check box on or off.
void setAllChecked(QTableWidget *table, bool checked);
// A table's "全选" and "反选" buttons: the first ticks every row, the
// second clears every tick.
void connectSelectButtons(QTableWidget *table, QAbstractButton *all, QAbstractButton *none);

// A text cell; a cell that is not editable when `editable` is false.
QTableWidgetItem *textItem(const QString &text, bool editable = true);
// "11 22 33": `n` bytes in upper-case hex.
QString hexBytes(const uint8_t *data, int n);

QComboBox *rowCombo(const QStringList &items, int current);

// Each column as wide as its title and the widgets in its cells (every row
// has the same ones); `dataColumn` as wide as its texts (fitted once); the
// last column takes the rest.
void fitColumns(QTableWidget *table, int dataColumn);
// fitColumns now and each time the table is resized (a table filled anew
// is fitted again by its dialog).
void keepColumnsFitted(QTableWidget *table, int dataColumn);

void show(QWidget *parent, const ParamStore::Message &msg);

// A table's column title, for the place of a refused cell.
QString columnTitle(const QTableWidget *table, int column);
// Appends the refusal of cell (row, column) to `problems` when `problem` is
// not empty; true when it is empty.
bool note(QStringList *problems, const QTableWidget *table, int row, int column, const QString &problem);
// Shows the typed cells that do not read, one a line, and logs them: the
// write was refused before the adapter was called. False when there were
// none.
bool refuse(QWidget *parent, const QStringList &problems);

} // namespace StandaloneForm

#endif // STANDALONEFORM_H
