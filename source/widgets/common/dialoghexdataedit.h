#ifndef DIALOGHEXDATAEDIT_H
#define DIALOGHEXDATAEDIT_H

#include <QDialog>
#include <QStringList>
#include <QVector>

#include <memory>

class QTableWidgetItem;

namespace Ui {
class DialogHexDataEdit;
}

// Edits the data bytes of one frame bit by bit: one table row per byte with
// a cell per bit (bit 7 first, toggled by a click) and the byte in hex, and a
// combo box for the number of bytes. After exec() returned
// QDialog::Accepted the caller reads dataStrList and, where it needs the
// length, dlcIndex.
class DialogHexDataEdit : public QDialog
{
    Q_OBJECT

public:
    // `initData` holds `initLen` bytes (null: all zero). `maxLen` chooses the
    // length list: "0" to "8" below 64, the sixteen CAN FD lengths from 64 on.
    // Up to `maxLen` of the initial bytes are kept; an initial length that is
    // not in the list is added at its end so the caller's bytes open in the
    // editor.
    DialogHexDataEdit(const unsigned char *initData, int initLen, int maxLen, QWidget *parent = nullptr);
    ~DialogHexDataEdit() override;

    // One text per accepted byte, two upper-case hex digits, in row order;
    // empty until the dialog is accepted.
    QStringList dataStrList;
    // Index of the chosen length entry when the dialog was accepted: the DLC
    // code of that length for the entries of the two lists.
    int dlcIndex = 0;

private slots:
    void on_tableWidget_itemClicked(QTableWidgetItem *item);
    void on_comboBoxDLC_currentIndexChanged(int index);
    void on_buttonBox_accepted();
    void on_buttonBox_rejected();

private:
    void addRows(int count);
    // Shows the bits and the byte of dataBuf at `row` in its cells.
    void showRow(int row);
    QTableWidgetItem *newCell(const QString &text, const QColor &color) const;

    std::unique_ptr<Ui::DialogHexDataEdit> ui;
    // The bytes as edited (the cells show them, clicks toggle their bits):
    // the initial bytes, zero beyond them, at first. At least as long as the
    // largest length the combo offers.
    QVector<unsigned char> dataBuf;
    // dataBuf as the dialog opened: a row that is dropped returns with these.
    QVector<unsigned char> openingBytes;
    // The current number of bytes; equals the table's row count once the
    // constructor has returned.
    int dataLen = 0;
};

#endif // DIALOGHEXDATAEDIT_H
