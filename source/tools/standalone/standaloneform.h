#ifndef STANDALONEFORM_H
#define STANDALONEFORM_H

// What both stand-alone configuration dialogs share: the serial-port group,
// the check-box cells of their schedule tables and the message boxes.

#include "paramstore.h"
#include "standalonerecords.h"

#include <QComboBox>
#include <QGroupBox>
#include <QSpinBox>
#include <QTableWidget>
#include <QWidget>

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
Standalone::SerialRecord serialFromForm(const SerialGroup &g);
void serialToForm(const SerialGroup &g, const Standalone::SerialRecord &r);

// A check box centred in a margin-free cell widget.
void setCheckCell(QTableWidget *table, int row, bool checked);
bool isChecked(const QTableWidget *table, int row);
void setChecked(QTableWidget *table, int row, bool checked);

QComboBox *rowCombo(const QStringList &items, int current);

// Each column as wide as its title and the widgets in its cells (every row
// has the same ones); `dataColumn` as wide as its texts (fitted once); the
// last column takes the rest.
void fitColumns(QTableWidget *table, int dataColumn);

void show(QWidget *parent, const ParamStore::Message &msg);

} // namespace StandaloneForm

#endif // STANDALONEFORM_H
