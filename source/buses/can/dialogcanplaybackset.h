#ifndef DIALOGCANPLAYBACKSET_H
#define DIALOGCANPLAYBACKSET_H

#include "canplaybackinfo.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QLayout;
class QTextEdit;

namespace Ui {
class DialogCANPlayBackSet;
}

// Edits the playback description of one row of the CAN playback dialog:
// the ID words played (check boxes, or a comma-separated text), the speed
// factor and the step size. The caller runs it modally and, when it was
// accepted, takes PlayBackInfo back as a whole.
//
// Each check box keeps its whole ID word, so remote frames ("0x123 r") stay
// selectable. In text mode empty parts are skipped and a part that is not an
// ID text keeps the dialog open with a warning naming it.
class DialogCANPlayBackSet : public QDialog
{
    Q_OBJECT

public:
    explicit DialogCANPlayBackSet(CAN_PLAYBACK_INFO PlayBackInfo, QWidget *parent = nullptr);
    ~DialogCANPlayBackSet() override;

    CAN_PLAYBACK_INFO PlayBackInfo;

    // The speed factors offered, as their texts; "0" plays without pauses.
    static QStringList speedTexts();
    // The text of a speed factor as the combo shows it (1.00 -> "1", 0.50 -> "0.5").
    static QString speedText(double speed);

private slots:
    void on_buttonBox_accepted();
    void on_buttonBox_rejected();
    void on_checkBoxSelAll_clicked(bool checked);
    void on_checkBoxListShow_clicked(bool checked);

private:
    void showIDList(bool asText);
    void clearLayout(QLayout *layout);

    Ui::DialogCANPlayBackSet *ui;
    QList<QCheckBox *> checkBoxList;
    QList<uint32_t> checkBoxIds;
    bool checkBoxMode = true;
    QTextEdit *textEdit = nullptr;
};

#endif // DIALOGCANPLAYBACKSET_H
