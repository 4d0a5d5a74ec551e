#ifndef DIALOGCANADDUSERSIG_H
#define DIALOGCANADDUSERSIG_H

#include "dbcrecords.h"

#include <QDialog>
#include <QString>

namespace Ui {
class DialogCANAddUserSig;
}

// "编辑信号": defines one CAN signal without a database, in a message of the
// user's naming (standard or extended identifier). Works on its own copies of
// the message and signal it is given; after Accepted the caller takes
// DBCMsg (with the new signal appended, a signal of the same name replaced
// after the user agreed) and DBCSig.
//
// OK closes the dialog with Accepted at once; its handling then decides the
// result: empty names warn and reject, a No to overwriting a signal of the
// same name rejects. Changing the message name starts the message's signal
// list afresh. The new signal has the default range and loses what the form
// does not show (multiplexing, value descriptions, comment, receivers,
// attributes).
class DialogCANAddUserSig : public QDialog
{
    Q_OBJECT

public:
    DialogCANAddUserSig(const DBC_MESSAGE &message, const DBC_SIGNAL &sig, QWidget *parent = nullptr);
    ~DialogCANAddUserSig() override;

    DBC_MESSAGE DBCMsg;
    DBC_SIGNAL DBCSig;

private slots:
    void on_comboBoxIDType_currentIndexChanged(int index);
    void on_comboBoxValueType_currentIndexChanged(int index);
    void on_buttonBox_accepted();
    void on_buttonBox_rejected();

private:
    Ui::DialogCANAddUserSig *ui;
    QString InitMsgName;
};

#endif // DIALOGCANADDUSERSIG_H
