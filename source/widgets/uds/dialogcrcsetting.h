#ifndef DIALOGCRCSETTING_H
#define DIALOGCRCSETTING_H

// Edits a CRC model: name, width, polynomial, initial value, final XOR value
// and the two reflection flags. Shows the numbers as "0x" and upper-case
// hexadecimal digits, (width + 3) / 4 of them; reads them with or without
// "0x" (text that is no hexadecimal number, or does not fit 32 bits, reads
// as 0) and the width as a decimal number, at most 255. Nothing is checked
// for consistency. OK stores the fields in CRCModel before exec()
// returns Accepted; Cancel leaves it as it was given.

#include "crc.h"

#include <QDialog>

namespace Ui {
class DialogCRCSetting;
}

class DialogCRCSetting : public QDialog
{
    Q_OBJECT

public:
    explicit DialogCRCSetting(const CrcModel &model, QWidget *parent = nullptr);
    ~DialogCRCSetting() override;

    CrcModel CRCModel;

    // The hexadecimal text of a value of a model `width` bits wide.
    static QString hexText(quint32 value, int width);

private slots:
    void on_buttonBox_accepted();
    void on_buttonBox_rejected();

private:
    Ui::DialogCRCSetting *ui;
};

#endif // DIALOGCRCSETTING_H
