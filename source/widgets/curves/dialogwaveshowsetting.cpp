/*
 * Builds the settings form by hand and moves a settings value through it in two steps. The
 * constructor creates the widgets, lays them out, connects the buttons and only then loads the
 * values, because the colour list must be filled before a colour can be selected. OK reads the
 * widgets back into the public copy. Three combo boxes carry meaning by position alone, so loading
 * and saving depend on the same item order.
 */
#include "dialogwaveshowsetting.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QSpacerItem>
#include <QSpinBox>

namespace {

// The parent owns the label; a layout that takes it later only places it.
QLabel *label(QWidget *parent, const char *objectName, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(objectName));
    return l;
}

// Created without a parent, so the result must be added to another layout, which then takes
// ownership.
QHBoxLayout *hbox(const char *objectName)
{
    auto *h = new QHBoxLayout;
    h->setObjectName(QLatin1String(objectName));
    return h;
}

} // namespace

// `setting` is already a copy here, so edits reach the caller only when it reads the member back.
DialogWaveShowSetting::DialogWaveShowSetting(const WaveShowSetting &value, QWidget *parent)
    : QDialog(parent)
    , setting(value)
{
    setObjectName(QStringLiteral("DialogWaveShowSetting"));
    resize(393, 142);
    setWindowTitle(tr("波形设置"));
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));

    comboBoxLineStyle = new QComboBox(this);
    comboBoxLineStyle->setObjectName(QStringLiteral("comboBoxLineStyle"));
    // The item position is the number kept in WaveType, from 0 for 离散点 to 5 for 离散直线. Inserting or
    // reordering items changes what existing values select.
    comboBoxLineStyle->addItems({tr("离散点"), tr("直线连接"), tr("左对齐阶梯"), tr("右对齐阶梯"), tr("居中对齐阶梯"),
                                 tr("离散直线")});
    spinBoxWaveShowTime = new QSpinBox(this);
    spinBoxWaveShowTime->setObjectName(QStringLiteral("spinBoxWaveShowTime"));
    // The range clamps the value loaded further down: a ShowTime of 0 appears as 1, and OK then
    // stores 1.
    spinBoxWaveShowTime->setRange(1, 100000);
    spinBoxWaveShowTime->setValue(5);
    comboBoxTimeFormat = new QComboBox(this);
    comboBoxTimeFormat->setObjectName(QStringLiteral("comboBoxTimeFormat"));
    // As with the line styles, the position (0 to 2) is what TimeFormat holds.
    comboBoxTimeFormat->addItems({tr("数字序号"), tr("相对时间"), tr("系统时间")});
    comboBoxWaveBackColor = new QComboBox(this);
    comboBoxWaveBackColor->setObjectName(QStringLiteral("comboBoxWaveBackColor"));
    checkBoxShowLegend = new QCheckBox(tr("显示图例    "), this);
    checkBoxShowLegend->setObjectName(QStringLiteral("checkBoxShowLegend"));
    checkBoxShowLegend->setChecked(true);
    checkBoxEnableDrag = new QCheckBox(tr("使能拖拽   "), this);
    checkBoxEnableDrag->setObjectName(QStringLiteral("checkBoxEnableDrag"));
    checkBoxAllInOne = new QCheckBox(tr("曲线合并显示"), this);
    checkBoxAllInOne->setObjectName(QStringLiteral("checkBoxAllInOne"));
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));

    QHBoxLayout *row0Left = hbox("horizontalLayout_2");
    row0Left->addWidget(label(this, "label", tr("曲线样式：")));
    row0Left->addWidget(comboBoxLineStyle);
    QHBoxLayout *row0Right = hbox("horizontalLayout");
    row0Right->addWidget(label(this, "label_2", tr("波形显示时长：")));
    row0Right->addWidget(spinBoxWaveShowTime);
    row0Right->addWidget(label(this, "label_3", tr("秒")));
    QHBoxLayout *row0 = hbox("horizontalLayout_4");
    row0->addLayout(row0Left);
    row0->addLayout(row0Right);

    QHBoxLayout *row1Left = hbox("horizontalLayout_7");
    row1Left->addWidget(label(this, "label_5", tr("时间格式：")));
    row1Left->addWidget(comboBoxTimeFormat);
    QHBoxLayout *row1Right = hbox("horizontalLayout_3");
    row1Right->addWidget(label(this, "label_4", tr("波形背景颜色：")));
    row1Right->addWidget(comboBoxWaveBackColor);
    QHBoxLayout *row1 = hbox("horizontalLayout_6");
    row1->addLayout(row1Left);
    row1->addLayout(row1Right);

    QHBoxLayout *row2 = hbox("horizontalLayout_9");
    row2->addWidget(checkBoxShowLegend);
    row2->addWidget(checkBoxEnableDrag);
    row2->addWidget(checkBoxAllInOne);

    QHBoxLayout *row3 = hbox("horizontalLayout_5");
    // The expanding spacer takes the spare width and pushes the buttons to the right edge.
    row3->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row3->addWidget(buttonBox);

    grid->addLayout(row0, 0, 0);
    grid->addLayout(row1, 1, 0);
    grid->addLayout(row2, 2, 0);
    grid->addLayout(row3, 3, 0);

    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connects the on_buttonBox_ slots by object name, so renaming the button box object would
    // silently detach them. These connections come after the two above, so on OK accept() runs
    // first and `setting` is written next. exec() returns only after both, but a slot on the
    // dialog's own accepted() signal would still see the old values.
    QMetaObject::connectSlotsByName(this);

    fillColorComboBox();
    // The lookup is case-sensitive and gives -1 for a name not in the list, which leaves the box
    // without a selection.
    comboBoxWaveBackColor->setCurrentIndex(QColor::colorNames().indexOf(setting.ColorName));
    spinBoxWaveShowTime->setValue(setting.ShowTime);
    // An unknown style selects nothing: with six items, 6 or -2 both become -1.
    comboBoxLineStyle->setCurrentIndex(setting.WaveType >= 0 && setting.WaveType < comboBoxLineStyle->count()
                                           ? setting.WaveType
                                           : -1);
    checkBoxShowLegend->setChecked(setting.ShowLegend);
    comboBoxTimeFormat->setCurrentIndex(setting.TimeFormat >= 0 && setting.TimeFormat < comboBoxTimeFormat->count()
                                            ? setting.TimeFormat
                                            : -1);
    checkBoxEnableDrag->setChecked(setting.EnableDrag);
    checkBoxAllInOne->setChecked(setting.AllOnOne);
}

// Adds one swatch per name in the order of QColor::colorNames(). Items have no text, so the row
// number is the only link back to the name, and on_buttonBox_accepted() indexes the same list.
void DialogWaveShowSetting::fillColorComboBox()
{
    const QSize swatch(52, 18);
    comboBoxWaveBackColor->setIconSize(swatch);
    comboBoxWaveBackColor->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (const QString &name : QColor::colorNames()) {
        QPixmap pixmap(swatch);
        pixmap.fill(QColor(name));
        comboBoxWaveBackColor->addItem(QIcon(pixmap), QString());
    }
}

void DialogWaveShowSetting::on_buttonBox_accepted()
{
    const int color = comboBoxWaveBackColor->currentIndex();
    const QStringList names = QColor::colorNames();
    // Without a selection the index is -1 and the old colour name is kept, whereas the combo box
    // indexes below are stored even when they are -1.
    if (color >= 0 && color < names.size())
        setting.ColorName = names.at(color);
    setting.ShowTime = spinBoxWaveShowTime->value();
    setting.WaveType = comboBoxLineStyle->currentIndex();
    setting.ShowLegend = checkBoxShowLegend->isChecked();
    setting.TimeFormat = comboBoxTimeFormat->currentIndex();
    setting.EnableDrag = checkBoxEnableDrag->isChecked();
    setting.AllOnOne = checkBoxAllInOne->isChecked();
}

// Nothing to undo, since the widgets are copied to `setting` only on OK; reject() closes the
// dialog.
void DialogWaveShowSetting::on_buttonBox_rejected()
{
}
