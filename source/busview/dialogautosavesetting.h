#ifndef DIALOGAUTOSAVESETTING_H
#define DIALOGAUTOSAVESETTING_H

#include "autosavesetting.h"

#include <QDialog>
#include <QStringList>

#include <memory>

class QSettings;

namespace Ui {
class DialogAutoSaveSetting;
}

// The auto-save options dialog of the bus trace views, shared by every bus:
// save mode, interval, frames per file, folder, name prefix, suffix rule,
// file type and start number. A bus's dialog (DialogAutoSaveCANSetting,
// ...) gives it its save modes, interval label and range and file types.
//
// The dialog keeps what the user entered for as long as it lives; from the
// settings file it takes only the file type and the time unit, and on OK it
// stores the options (AutoSaveSetting then holds them, AutoSaveFlag set).
// Every rejection (Cancel, Esc, the close button) clears AutoSaveFlag, so the
// view starts saving only after OK. Intervals are held in seconds and cut
// to the 32-bit range (about 68 years). An empty folder stands for the data
// folder in the user's home (defaultAutoSaveDir(), shown as the folder
// field's placeholder); OK writes it into the field and the options.
class DialogAutoSaveSetting : public QDialog
{
    Q_OBJECT

public:
    struct Options
    {
        QStringList saveModes;  // items of the save-mode combo, in SaveType order
        QString intervalLabel;  // label before the interval
        int intervalMin = 1;
        int intervalMax = 1000000;
        int intervalValue = 1;
        QStringList fileTypes;  // extensions with their dot
        QString objectName;     // the dialog's object name
        QSize size;             // initial size
    };

    DialogAutoSaveSetting(const Options &options, QWidget *parent);
    ~DialogAutoSaveSetting() override;

    // Names what the recording applies to (the view's title and its device
    // and channel), shown at the top of the form; empty texts hide it.
    void setTarget(const QString &view, const QString &channel);
    // Replaces the file types offered.
    void setFileTypeList(const QStringList &types);

    AUTO_SAVE_SETTING AutoSaveSetting;

public slots:
    void reject() override;

private slots:
    void on_buttonBox_accepted();
    void on_buttonBox_rejected();
    void on_comboBox_currentIndexChanged(int index);
    void on_comboBoxFileNameSuffix_currentIndexChanged(int index);
    void on_pushButtonSelectDir_clicked();

private:
    Ui::DialogAutoSaveSetting *ui;
    std::unique_ptr<QSettings> m_settings;
};

#endif // DIALOGAUTOSAVESETTING_H
