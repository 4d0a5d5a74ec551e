#include "dialogbusdisplaysetting.h"

#include "logfile.h"
#include "tracedisplayform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

DialogBusDisplaySetting::DialogBusDisplaySetting(const BUS_DISPLAY_SETTING &setting, const QStringList &columnTitles,
                                                 const QList<TimeItem> &timeItems, QWidget *parent)
    : QDialog(parent)
    , DisplaySetting(setting)
    , m_timeItems(timeItems)
{
    setWindowTitle(tr("显示设置"));
    setObjectName(QStringLiteral("DialogBusDisplaySetting"));
    auto *outer = new QVBoxLayout(this);

    auto *columns = new QGroupBox(tr("显示列"), this);
    auto *columnGrid = new QGridLayout(columns);
    for (int i = 0; i < columnTitles.size(); ++i) {
        auto *box = new QCheckBox(columnTitles.at(i), columns);
        box->setObjectName(QStringLiteral("checkBoxColumn%1").arg(i));
        columnGrid->addWidget(box, i / 4, i % 4);
        m_columns << box;
    }
    checkBoxShowErrFrame = new QCheckBox(tr("显示统计错误帧"), columns);
    checkBoxShowErrFrame->setObjectName(QStringLiteral("checkBoxShowErrFrame"));
    columnGrid->addWidget(checkBoxShowErrFrame, (columnTitles.size() + 3) / 4, 0, 1, 4);
    outer->addWidget(columns);

    auto *grid = new QGridLayout;
    auto addCombo = [this, grid](int row, int col, const QString &label, const char *name) {
        auto *combo = new QComboBox(this);
        combo->setObjectName(QString::fromLatin1(name));
        combo->setMinimumWidth(116);
        grid->addWidget(new QLabel(label, this), row, col * 2);
        grid->addWidget(combo, row, col * 2 + 1);
        return combo;
    };
    comboBoxSendMsgColor = addCombo(0, 0, tr("发送帧颜色："), "comboBoxSendMsgColor");
    comboBoxGetMsgColor = addCombo(0, 1, tr("接收帧颜色："), "comboBoxGetMsgColor");
    comboBoxErrorMsgColor = addCombo(0, 2, tr("错误帧颜色："), "comboBoxErrorMsgColor");
    comboBoxSendMsgBackColor = addCombo(1, 0, tr("发送背景色："), "comboBoxSendMsgBackColor");
    comboBoxGetMsgBackColor = addCombo(1, 1, tr("接收背景色："), "comboBoxGetMsgBackColor");
    comboBoxErrorMsgBackColor = addCombo(1, 2, tr("错误背景色："), "comboBoxErrorMsgBackColor");
    comboBoxTimestampFormat = addCombo(2, 0, tr("时间戳格式："), "comboBoxTimestampFormat");
    comboBoxDataShowFormat = addCombo(2, 1, tr("数据显示格式："), "comboBoxDataShowFormat");
    outer->addLayout(grid);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    connect(buttons, &QDialogButtonBox::accepted, this, &DialogBusDisplaySetting::on_buttonBox_accepted);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    outer->addWidget(buttons);

    // The time items in the bus's order; the combo shows the item of the
    // stored value (TraceDisplaySetting works with item indexes).
    for (const TimeItem &t : m_timeItems)
        comboBoxTimestampFormat->addItem(t.text);
    comboBoxDataShowFormat->addItems({tr("十六进制"), tr("十进制"), tr("二进制")});
    BUS_DISPLAY_SETTING shown = DisplaySetting;
    shown.TimeFormat = -1;
    for (int i = 0; i < m_timeItems.size(); ++i) {
        if (m_timeItems.at(i).value == DisplaySetting.TimeFormat)
            shown.TimeFormat = i;
    }
    TraceDisplaySetting::showInForm(this, shown, m_columns);
    checkBoxShowErrFrame->setChecked(DisplaySetting.ShowErrFrame);
}

void DialogBusDisplaySetting::on_buttonBox_accepted()
{
    BUS_DISPLAY_SETTING d = DisplaySetting;
    const qint32 storedTime = d.TimeFormat;
    TraceDisplaySetting::takeFromForm(this, d, m_columns);
    const int item = comboBoxTimestampFormat->currentIndex();
    d.TimeFormat = item >= 0 && item < m_timeItems.size() ? m_timeItems.at(item).value : storedTime;
    d.ShowErrFrame = checkBoxShowErrFrame->isChecked();
    qCDebug(logWindow) << "Display colours set (received, sent, received background, sent background, error):"
                       << d.GetMsgColorIndex << d.SendMsgColorIndex << d.GetMsgBackColorIndex
                       << d.SendMsgBackColorIndex << d.ErrorMsgColorIndex;
    DisplaySetting = d;
    accept();
}
