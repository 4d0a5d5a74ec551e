#ifndef DIALOGBUSDISPLAYSETTING_H
#define DIALOGBUSDISPLAYSETTING_H

// The display-settings dialog "显示设置" of the further buses' trace views
// (BUS_DISPLAY_SETTING): one check box per column the bus can hide, each
// named after its column and setting the column's bit of ShowMask (box i,
// bit i; other bits kept); "显示统计错误帧"; the six colour lists (one swatch
// per named colour, item i = colour index i); the time format, whose items
// and stored values the bus gives; the data format ("十六进制", "十进制",
// "二进制", stored as the item index).
//
// GUI thread only.

#include "busdisplaysetting.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class QCheckBox;
class QComboBox;

class DialogBusDisplaySetting : public QDialog
{
    Q_OBJECT

public:
    struct TimeItem
    {
        QString text;
        qint32 value;
    };

    DialogBusDisplaySetting(const BUS_DISPLAY_SETTING &setting, const QStringList &columnTitles,
                            const QList<TimeItem> &timeItems, QWidget *parent = nullptr);

    // The setting as edited (the given one until OK).
    BUS_DISPLAY_SETTING DisplaySetting;

    QList<QCheckBox *> columnBoxes() const { return m_columns; }

    // For TraceDisplaySetting's form helpers.
    QComboBox *comboBoxGetMsgColor = nullptr;
    QComboBox *comboBoxSendMsgColor = nullptr;
    QComboBox *comboBoxGetMsgBackColor = nullptr;
    QComboBox *comboBoxSendMsgBackColor = nullptr;
    QComboBox *comboBoxErrorMsgColor = nullptr;
    QComboBox *comboBoxErrorMsgBackColor = nullptr;
    QComboBox *comboBoxTimestampFormat = nullptr;
    QComboBox *comboBoxDataShowFormat = nullptr;
    QCheckBox *checkBoxShowErrFrame = nullptr;

public slots:
    void on_buttonBox_accepted();

private:
    QList<QCheckBox *> m_columns;
    QList<TimeItem> m_timeItems;
};

#endif // DIALOGBUSDISPLAYSETTING_H
