#ifndef DIALOGLINADDUSERSIG_H
#define DIALOGLINADDUSERSIG_H

#include "ldfdecoder.h"

#include <QDialog>
#include <QString>

class QDialogButtonBox;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;

// "编辑信号": defines or edits one linear LIN signal (start bit, width, scale,
// offset, unit) in a frame of the user's naming. Works on copies of the
// frame and signal it is given; after Accepted the caller takes UserFrame
// (whose Signals already hold the edited signal, at the end) and UserSignal.
//
// OK decides the result: empty names, and commas or line breaks in the
// names or the unit (the user-signal file could not hold them), warn and
// reject; a signal name the frame already has asks whether to overwrite it
// (No rejects). Changing the frame name keeps only the edited signal.
class DialogLINAddUserSig : public QDialog
{
    Q_OBJECT

public:
    DialogLINAddUserSig(const LDFDecoder::LIN_FRAME &frame, const LDFDecoder::LIN_SIGNAL &sig,
                        QWidget *parent = nullptr);

    LDFDecoder::LIN_FRAME UserFrame;
    LDFDecoder::LIN_SIGNAL UserSignal;

private slots:
    void on_spinBoxSigIndex_valueChanged(int value);
    void on_buttonBox_accepted();
    void on_buttonBox_rejected();

private:
    QString OldFrameName;
    QLineEdit *lineEditFrameName;
    QSpinBox *spinBoxFrameID;
    QLineEdit *lineEditSigName;
    QLineEdit *lineEditSigUnits;
    QSpinBox *spinBoxSigIndex;
    QSpinBox *spinBoxSigLen;
    QDoubleSpinBox *doubleSpinBoxSigOffset;
    QDoubleSpinBox *doubleSpinBoxSigScale;
    QDialogButtonBox *buttonBox;
};

#endif // DIALOGLINADDUSERSIG_H
