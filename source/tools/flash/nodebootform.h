#ifndef NODEBOOTFORM_H
#define NODEBOOTFORM_H

// Form logic the CAN and the LIN node boot loader windows share: the image
// field, the prompts for a node and for a scan range. GUI thread only.

#include <QString>

#include <cstdint>
#include <functional>

class QComboBox;
class QLineEdit;
class QTableWidget;
class QWidget;

namespace NodeBootForm {

// The filter of the image file dialog.
extern const char *const FileFilter;

// The image field's text changed. Nothing happens unless it names an
// existing file. A HEX or S19 image (".HEX" or ".S19" in the upper-cased
// text) enables and shows the memory width box and hides the start address;
// any other file is a raw binary image: the start address is read from its
// field, the user is asked for it (DialogGetStartAddr, owner as parent; a
// cancel keeps it), the field shows it as eight hexadecimal digits and the
// width box is disabled and hidden. memLabel (may be null) follows the
// width box. True when the text names an existing file.
bool applyFileText(QWidget *owner, const QString &text, QLineEdit *startAddr, QComboBox *memSize, QWidget *memLabel,
                   uint32_t *startAddress);

// Asks for a node (DialogAddNode, owner as parent); accepted, it becomes a
// row: the address by addressText, the chosen type, version 0.0.0.0.
void addNode(QWidget *owner, QTableWidget *table, const std::function<QString(int nad)> &addressText);

// Asks for the scan range (ScanDevRangeDialog, no parent); false when not
// accepted.
bool askScanRange(int *start, int *end, int *timeOut);

} // namespace NodeBootForm

#endif // NODEBOOTFORM_H
