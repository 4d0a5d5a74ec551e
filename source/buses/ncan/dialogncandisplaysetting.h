#ifndef DIALOGNCANDISPLAYSETTING_H
#define DIALOGNCANDISPLAYSETTING_H

// "显示设置" of the NCAN trace view: the ten display values. Its column boxes
// use bits 0-10 of its own ShowMask (命令, 设备ID, 地址, 长度, 数据, 校验,
// 应答, 时间, 方向, 通道, 事件); OK sets or clears those eleven bits and
// keeps bits 11-31. A value that names no item of its selector (a colour
// outside QColor::colorNames(), a format beyond the list) leaves the selector
// without a current item, and OK stores -1 for it. Cancel changes nothing.
//
// The view maps its store's column bits onto the dialog's
// (toDialogMask/fromDialogMask): 0x0004 命令, 0x0002 地址, 0x0010 长度,
// 0x0100 数据, 0x0040 校验, 0x0080 应答, 0x0200 时间, 0x0008 方向,
// 0x0800 通道, 0x1000 事件; "设备ID" has no column (store bit 0x0001).

#include "busdisplaysetting.h"

#include <QDialog>

class QCheckBox;
class QComboBox;

class DialogNCANDisplaySetting : public QDialog
{
    Q_OBJECT

public:
    DialogNCANDisplaySetting(quint32 ShowMask, qint32 GetMsgColorIndex, qint32 SendMsgColorIndex,
                             qint32 GetMsgBackColorIndex, qint32 SendMsgBackColorIndex, qint32 ErrorMsgColorIndex,
                             qint32 ErrorMsgBackColorIndex, qint32 TimeFormat, bool ShowErrFrame,
                             qint32 DataShowFormat, QWidget *parent = nullptr);
    ~DialogNCANDisplaySetting() override;

    // The store's mask as the dialog's bits and back (bits outside the
    // columns' kept from `storeMask`).
    static quint32 toDialogMask(quint32 storeMask);
    static quint32 fromDialogMask(quint32 dialogMask, quint32 storeMask);

    quint32 ShowMask;
    qint32 GetMsgColorIndex;
    qint32 SendMsgColorIndex;
    qint32 GetMsgBackColorIndex;
    qint32 SendMsgBackColorIndex;
    qint32 ErrorMsgColorIndex;
    qint32 ErrorMsgBackColorIndex;
    qint32 TimeFormat;
    bool ShowErrFrame;
    qint32 DataShowFormat;

    QCheckBox *columnBox(int bit) const { return m_columns[bit]; }

public slots:
    void on_buttonBox_accepted();
    void initUI();
    void on_buttonBox_rejected();

private:
    QCheckBox *m_columns[11] = {};
    QCheckBox *m_showErr = nullptr;
    QComboBox *m_colors[6] = {};
    QComboBox *m_timeFormat = nullptr;
    QComboBox *m_dataFormat = nullptr;
};

#endif // DIALOGNCANDISPLAYSETTING_H
