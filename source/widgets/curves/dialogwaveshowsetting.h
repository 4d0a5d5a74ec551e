#ifndef DIALOGWAVESHOWSETTING_H
#define DIALOGWAVESHOWSETTING_H

#include "waveshowsetting.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QSpinBox;

// "波形设置": edits a copy of a curve window's settings. OK writes the
// widgets into `setting` (a colour name that no swatch shows stays unless a
// swatch is picked; a combo box without a selection gives -1); Cancel leaves
// `setting` as it came. The dialog saves nothing and touches no plot: the
// opener takes `setting` back after an accepted exec().
class DialogWaveShowSetting : public QDialog
{
    Q_OBJECT

public:
    explicit DialogWaveShowSetting(const WaveShowSetting &setting, QWidget *parent = nullptr);

    WaveShowSetting setting;

private slots:
    void on_buttonBox_accepted();
    void on_buttonBox_rejected();

private:
    void fillColorComboBox();

    QComboBox *comboBoxLineStyle;
    QSpinBox *spinBoxWaveShowTime;
    QComboBox *comboBoxTimeFormat;
    QComboBox *comboBoxWaveBackColor;
    QCheckBox *checkBoxShowLegend;
    QCheckBox *checkBoxEnableDrag;
    QCheckBox *checkBoxAllInOne;
    QDialogButtonBox *buttonBox;
};

#endif // DIALOGWAVESHOWSETTING_H
