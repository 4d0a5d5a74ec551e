#include "nodebootform.h"

#include "hexfield.h"
#include "dialogaddnode.h"
#include "dialoggetstartaddr.h"
#include "modalrunner.h"
#include "nodeimage.h"
#include "nodetable.h"
#include "scandevrangedialog.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QScopeGuard>

namespace NodeBootForm {

const char *const FileFilter =
    "Binary Files (*.bin);;Hex Files (*.hex);;Motorola format for EEPROM programming (*.s19);;All Files (*.*)";

bool applyFileText(QWidget *owner, const QString &text, QLineEdit *startAddr, QComboBox *memSize, QWidget *memLabel,
                   uint32_t *startAddress)
{
    if (text.isEmpty() || !QFileInfo(text).isFile())
        return false;
    if (NodeImage::kindOf(text) != NodeImage::Kind::Bin) {
        memSize->setEnabled(true);
        memSize->show();
        if (memLabel)
            memLabel->show();
        startAddr->hide();
        return true;
    }
    // The field's address stands unless the dialog gives another; a field
    // that does not read stands for 0 and is shown so.
    const HexField::Number shown = HexField::parseNumberUpTo(startAddr->text(), 0xFFFFFFFFu);
    *startAddress = shown.ok() ? uint32_t(shown.value) : 0;
    DialogGetStartAddr ask(owner);
    if (ModalRunner::exec(&ask) == QDialog::Accepted)
        *startAddress = ask.startAddr;
    startAddr->setText(QString::asprintf("%08X", *startAddress));
    startAddr->show();
    memSize->setEnabled(false);
    memSize->hide();
    if (memLabel)
        memLabel->hide();
    return true;
}

void addNode(QWidget *owner, QTableWidget *table, const std::function<QString(int)> &addressText)
{
    DialogAddNode ask(owner);
    if (ModalRunner::exec(&ask) != QDialog::Accepted)
        return;
    NodeTable::addRow(table, addressText(ask.nodeAddr), uint8_t(ask.nodeType), 0);
}

bool askScanRange(int *start, int *end, int *timeOut)
{
    ScanDevRangeDialog ask(nullptr);
    if (ModalRunner::exec(&ask) != QDialog::Accepted)
        return false;
    *start = ask.startAddr;
    *end = ask.endAddr;
    *timeOut = ask.timeOut;
    return true;
}

} // namespace NodeBootForm
