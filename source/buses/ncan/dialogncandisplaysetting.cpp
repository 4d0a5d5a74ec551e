#include "dialogncandisplaysetting.h"

#include "logfile.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDebug>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The store's column bit of each dialog box, in the dialog's bit order.
const quint32 kStoreBits[11] = {0x0004, 0x0001, 0x0002, 0x0010, 0x0100, 0x0040,
                                0x0080, 0x0200, 0x0008, 0x0800, 0x1000};

} // namespace

quint32 DialogNCANDisplaySetting::toDialogMask(quint32 storeMask)
{
    quint32 out = 0;
    for (int bit = 0; bit < 11; ++bit)
        if (storeMask & kStoreBits[bit])
            out |= 1u << bit;
    return out;
}

quint32 DialogNCANDisplaySetting::fromDialogMask(quint32 dialogMask, quint32 storeMask)
{
    for (int bit = 0; bit < 11; ++bit) {
        if (dialogMask & (1u << bit))
            storeMask |= kStoreBits[bit];
        else
            storeMask &= ~kStoreBits[bit];
    }
    return storeMask;
}

DialogNCANDisplaySetting::DialogNCANDisplaySetting(quint32 showMask, qint32 get, qint32 send, qint32 getBack,
                                                   qint32 sendBack, qint32 error, qint32 errorBack, qint32 timeFormat,
                                                   bool showErr, qint32 dataFormat, QWidget *parent)
    : QDialog(parent)
    , ShowMask(showMask)
    , GetMsgColorIndex(get)
    , SendMsgColorIndex(send)
    , GetMsgBackColorIndex(getBack)
    , SendMsgBackColorIndex(sendBack)
    , ErrorMsgColorIndex(error)
    , ErrorMsgBackColorIndex(errorBack)
    , TimeFormat(timeFormat)
    , ShowErrFrame(showErr)
    , DataShowFormat(dataFormat)
{
    setObjectName(QStringLiteral("DialogNCANDisplaySetting"));
    setWindowTitle(tr("显示设置"));
    resize(626, 204);
    static const char *const names[11] = {QT_TR_NOOP("命令"), QT_TR_NOOP("设备ID"), QT_TR_NOOP("地址"),
                                          QT_TR_NOOP("长度"), QT_TR_NOOP("数据"),   QT_TR_NOOP("校验"),
                                          QT_TR_NOOP("应答"), QT_TR_NOOP("时间标识"), QT_TR_NOOP("方向"),
                                          QT_TR_NOOP("通道"), QT_TR_NOOP("事件")};
    static const char *const objects[11] = {"checkBoxCMD",   "checkBoxDevID",     "checkBoxAddr",  "checkBoxDLC",
                                            "checkBoxData",  "checkBoxCheck",     "checkBoxACK",   "checkBoxTimestamp",
                                            "checkBoxDir",   "checkBoxChannel",   "checkBoxEvent"};
    auto *top = new QVBoxLayout(this);
    auto *row1 = new QHBoxLayout;
    auto *row2 = new QHBoxLayout;
    for (int bit = 0; bit < 11; ++bit) {
        m_columns[bit] = new QCheckBox(tr(names[bit]), this);
        m_columns[bit]->setObjectName(QLatin1String(objects[bit]));
        (bit < 6 ? row1 : row2)->addWidget(m_columns[bit]);
    }
    m_columns[5]->setMinimumWidth(109);
    m_showErr = new QCheckBox(tr("显示统计错误帧"), this);
    m_showErr->setObjectName(QStringLiteral("checkBoxShowErrFrame"));
    row2->addWidget(m_showErr);
    top->addLayout(row1);
    top->addLayout(row2);

    static const char *const colorLabels[6] = {QT_TR_NOOP("发送帧颜色："), QT_TR_NOOP("接收帧颜色："),
                                               QT_TR_NOOP("错误帧颜色："), QT_TR_NOOP("发送背景色："),
                                               QT_TR_NOOP("接收背景色："), QT_TR_NOOP("错误背景色：")};
    auto *grid = new QGridLayout;
    for (int i = 0; i < 6; ++i) {
        m_colors[i] = new QComboBox(this);
        grid->addWidget(new QLabel(tr(colorLabels[i]), this), i / 3, (i % 3) * 2);
        grid->addWidget(m_colors[i], i / 3, (i % 3) * 2 + 1);
    }
    m_timeFormat = new QComboBox(this);
    m_timeFormat->setObjectName(QStringLiteral("comboBoxTimestampFormat"));
    m_timeFormat->addItems({tr("相对时间"), tr("增量时间"), tr("系统时间"), tr("原始时间")});
    m_dataFormat = new QComboBox(this);
    m_dataFormat->setObjectName(QStringLiteral("comboBoxDataShowFormat"));
    m_dataFormat->addItems({tr("十六进制"), tr("十进制"), tr("二进制")});
    grid->addWidget(new QLabel(tr("时间戳格式："), this), 2, 0);
    grid->addWidget(m_timeFormat, 2, 1);
    grid->addWidget(new QLabel(tr("数据显示格式："), this), 2, 2);
    grid->addWidget(m_dataFormat, 2, 3);
    top->addLayout(grid);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    top->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &DialogNCANDisplaySetting::on_buttonBox_accepted);
    connect(buttons, &QDialogButtonBox::rejected, this, &DialogNCANDisplaySetting::on_buttonBox_rejected);
    initUI();
}

DialogNCANDisplaySetting::~DialogNCANDisplaySetting() = default;

void DialogNCANDisplaySetting::initUI()
{
    const QStringList names = QColor::colorNames();
    const qint32 values[6] = {SendMsgColorIndex,     GetMsgColorIndex,     ErrorMsgColorIndex,
                              SendMsgBackColorIndex, GetMsgBackColorIndex, ErrorMsgBackColorIndex};
    for (int i = 0; i < 6; ++i) {
        QComboBox *box = m_colors[i];
        box->clear();
        const int w = qMax(60, box->width());
        for (const QString &name : names) {
            QPixmap swatch(w, 18);
            swatch.fill(QColor(name));
            box->addItem(QIcon(swatch), QString());
        }
        box->setIconSize(QSize(w, 18));
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        box->setCurrentIndex(values[i] >= 0 && values[i] < names.size() ? values[i] : -1);
    }
    m_timeFormat->setCurrentIndex(TimeFormat >= 0 && TimeFormat < m_timeFormat->count() ? TimeFormat : -1);
    m_dataFormat->setCurrentIndex(DataShowFormat >= 0 && DataShowFormat < m_dataFormat->count() ? DataShowFormat : -1);
    for (int bit = 0; bit < 11; ++bit)
        m_columns[bit]->setChecked(ShowMask & (1u << bit));
    m_showErr->setChecked(ShowErrFrame);
}

void DialogNCANDisplaySetting::on_buttonBox_accepted()
{
    for (int bit = 0; bit < 11; ++bit) {
        if (m_columns[bit]->isChecked())
            ShowMask |= 1u << bit;
        else
            ShowMask &= ~(1u << bit);
    }
    SendMsgColorIndex = m_colors[0]->currentIndex();
    GetMsgColorIndex = m_colors[1]->currentIndex();
    ErrorMsgColorIndex = m_colors[2]->currentIndex();
    SendMsgBackColorIndex = m_colors[3]->currentIndex();
    GetMsgBackColorIndex = m_colors[4]->currentIndex();
    ErrorMsgBackColorIndex = m_colors[5]->currentIndex();
    TimeFormat = m_timeFormat->currentIndex();
    DataShowFormat = m_dataFormat->currentIndex();
    ShowErrFrame = m_showErr->isChecked();
    qCDebug(logWindow) << "Display colours set (received, sent, received background, sent background, error):"
                       << GetMsgColorIndex << SendMsgColorIndex << GetMsgBackColorIndex << SendMsgBackColorIndex
                       << ErrorMsgColorIndex;
    accept();
}

void DialogNCANDisplaySetting::on_buttonBox_rejected()
{
    reject();
}
