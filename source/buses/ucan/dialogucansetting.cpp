#include "dialogucansetting.h"
#include "itemvalues.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

#include <algorithm>

namespace {

void selectText(QComboBox *box, const QString &text)
{
    const int i = box->findText(text);
    if (i >= 0)
        box->setCurrentIndex(i);
}

void selectIndex(QComboBox *box, int index)
{
    if (index >= 0 && index < box->count())
        box->setCurrentIndex(index);
}

QWidget *withUnit(QWidget *field, const QString &unit, QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(field, 1);
    l->addWidget(new QLabel(unit, w));
    return w;
}

} // namespace

UartSettingForm::UartSettingForm(Kind kind, DEV_STATE state, int channel, QWidget *parent)
    : QDialog(parent)
    , DevState(std::move(state))
    , m_kind(kind)
    , m_channel(channel)
{
    static const char *const names[] = {"DialogUCANSetting", "DialogEUCANSetting", "DialogNCANSetting"};
    setObjectName(QLatin1String(names[int(kind)]));
    if (parent)
        setWindowFlags(Qt::Widget); // shown inside the channel dialog
    setWindowTitle(QStringLiteral("Dialog"));
    const bool uart = kind != Kind::NCAN;

    auto combo = [this](const QString &name, const QStringList &items) {
        auto *b = new QComboBox(this);
        b->setObjectName(name);
        b->addItems(items);
        return b;
    };
    comboBoxBaudrate = combo(QStringLiteral("comboBoxBaudrate"),
                             {QStringLiteral("31250"), QStringLiteral("62500"), QStringLiteral("125000"),
                              QStringLiteral("250000"), QStringLiteral("500000"), QStringLiteral("1000000"),
                              QStringLiteral("2000000")});
    comboBoxBaudrate->setEditable(true);
    comboBoxBaudrate->setCurrentText(QStringLiteral("500000"));
    comboBoxMasterMode = combo(QStringLiteral("comboBoxMasterMode"), {tr("从机"), tr("主机")});
    comboBoxResEnable = combo(QStringLiteral("comboBoxResEnable"), {tr("禁止"), tr("使能")});
    comboBoxResEnable->setCurrentIndex(1);
    comboBoxVbatOut = combo(QStringLiteral("comboBoxVbatOut"),
                            {QStringLiteral("0V"), QStringLiteral("12V"), QStringLiteral("5V")});
    comboBoxVbatOut->setCurrentIndex(2);
    QStringList breaks;
    if (kind == Kind::UCAN)
        breaks << QStringLiteral("0");
    for (int b = 10; b <= 26; ++b)
        breaks << QString::number(b);
    comboBoxBreakBits = combo(QStringLiteral("comboBoxBreakBits"), breaks);
    ItemValues::keepNumbers(comboBoxBreakBits);
    selectText(comboBoxBreakBits, QStringLiteral("13"));
    spinBoxRevTimeout = new QSpinBox(this);
    spinBoxRevTimeout->setObjectName(QStringLiteral("spinBoxRevTimeout"));
    spinBoxRevTimeout->setRange(0, 65535);
    spinBoxRevTimeout->setValue(2000);
    if (uart) {
        comboBoxBusProtocol = combo(QStringLiteral("comboBoxBusProtocol"), {tr("自定义"), QStringLiteral("ELMOS")});
        comboBoxStopBits = combo(QStringLiteral("comboBoxStopBits"), {QStringLiteral("1 bit"), QStringLiteral("0.5 bit"),
                                                                      QStringLiteral("2 bit"), QStringLiteral("1.5 bit")});
        comboBoxParity = combo(QStringLiteral("comboBoxParity"), {tr("无"), tr("偶校验"), tr("奇校验")});
        comboBoxMsbFirst = combo(QStringLiteral("comboBoxMsbFirst"), {tr("低位优先"), tr("高位优先")});
    }

    auto *grid = new QGridLayout(this);
    int row = 0;
    auto pair = [this, grid](int r, int c, const QString &label, QWidget *field) {
        auto *l = new QLabel(label, this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(l, r, c * 2);
        grid->addWidget(field, r, c * 2 + 1);
    };
    pair(row, 0, tr("波特率值："), comboBoxBaudrate);
    pair(row++, 1, tr("主从模式："), comboBoxMasterMode);
    pair(row, 0, tr("终端电阻："), comboBoxResEnable);
    pair(row++, 1, tr("VBAT输出："), comboBoxVbatOut);
    if (uart) {
        pair(row, 0, tr("总线协议："), comboBoxBusProtocol);
        pair(row++, 1, tr("停止位数："), comboBoxStopBits);
        pair(row, 0, tr("校验模式："), comboBoxParity);
        pair(row++, 1, tr("同步间隔："), withUnit(comboBoxBreakBits, QStringLiteral("bit"), this));
        pair(row, 0, tr("传输位序："), comboBoxMsbFirst);
        pair(row++, 1, tr("接收超时："), withUnit(spinBoxRevTimeout, QStringLiteral("us "), this));
    } else {
        pair(row, 0, tr("同步间隔："), withUnit(comboBoxBreakBits, QStringLiteral("bit"), this));
        pair(row++, 1, tr("接收超时："), withUnit(spinBoxRevTimeout, QStringLiteral("us "), this));
    }
    QString note;
    switch (kind) {
    case Kind::UCAN: note = tr("适用于通用的UART-CAN协议"); break;
    case Kind::EUCAN: note = tr("适用于艾尔默斯(ELMOS)芯片UART-CAN协议"); break;
    case Kind::NCAN: note = tr("适用于泰矽微(Tinychip)芯片UART-CAN协议"); break;
    }
    auto *noteLabel = new QLabel(note, this);
    noteLabel->setObjectName(QStringLiteral("labelProtocolNote"));
    auto *noteTitle = new QLabel(tr("协议说明："), this);
    noteTitle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(noteTitle, row, 0);
    grid->addWidget(noteLabel, row, 1, 1, 3);
    load();
}

int UartSettingForm::sourceChannel() const
{
    const int n = qBound(0, int(DevState.CANChannelNum), int(CAN_PORT_CHANNELS));
    return (m_channel >= 0 && m_channel < n) ? m_channel : 0;
}

void UartSettingForm::load()
{
    const int i = sourceChannel();
    if (m_kind == Kind::NCAN) {
        const NCAN_CONFIG &c = DevState.NCANConfig[i];
        comboBoxBaudrate->setCurrentText(QString::number(c.BaudRate));
        selectIndex(comboBoxMasterMode, c.MasterMode & 1);
        selectIndex(comboBoxResEnable, c.ResEnable & 1);
        selectText(comboBoxBreakBits, QString::number(c.BreakBits));
        selectIndex(comboBoxVbatOut, c.VbatOut);
        spinBoxRevTimeout->setValue(std::clamp<qint64>(qint32(c.RxTimeOutUs), 0, 65535));
        return;
    }
    const UCAN_CONFIG &c = DevState.UCANConfig[i];
    comboBoxBaudrate->setCurrentText(QString::number(c.BaudRate));
    selectIndex(comboBoxMasterMode, c.MasterMode & 1);
    selectIndex(comboBoxResEnable, c.ResEnable & 1);
    selectText(comboBoxBreakBits, QString::number(c.BreakBits));
    selectIndex(comboBoxStopBits, c.StopBits);
    selectIndex(comboBoxVbatOut, c.VbatOut);
    selectIndex(comboBoxBusProtocol, c.BusProtocol);
    selectIndex(comboBoxParity, c.Parity);
    selectIndex(comboBoxMsbFirst, c.MsbFirst);
    spinBoxRevTimeout->setValue(std::clamp<qint64>(qint32(c.RxTimeOutUs), 0, 65535));
}

void UartSettingForm::SyncSettings()
{
    const int i = sourceChannel();
    bool ok = false;
    const uint rate = comboBoxBaudrate->currentText().trimmed().toUInt(&ok, 10);
    const uint32_t baud = ok ? rate : 0;
    const uint8_t breakBits = uint8_t(comboBoxBreakBits->currentData().toUInt());
    const int n = qBound(0, int(DevState.CANChannelNum), int(CAN_PORT_CHANNELS));
    if (m_kind == Kind::NCAN) {
        NCAN_CONFIG &c = DevState.NCANConfig[i];
        c.BaudRate = baud;
        c.BreakBits = breakBits;
        c.MasterMode = uint8_t(comboBoxMasterMode->currentIndex());
        c.ResEnable = uint8_t(comboBoxResEnable->currentIndex());
        c.VbatOut = uint8_t(comboBoxVbatOut->currentIndex());
        c.RxTimeOutUs = uint32_t(spinBoxRevTimeout->value());
        DevState.CANBusType[i] = BUS_NCAN;
        if (m_channel == ALL_CHANNELS) {
            for (int k = 1; k < n; ++k) {
                DevState.NCANConfig[k] = DevState.NCANConfig[0];
                DevState.CANBusType[k] = DevState.CANBusType[0];
            }
        }
        return;
    }
    UCAN_CONFIG &c = DevState.UCANConfig[i];
    c.BaudRate = baud;
    c.BreakBits = breakBits;
    c.MasterMode = uint8_t(comboBoxMasterMode->currentIndex());
    c.ResEnable = uint8_t(comboBoxResEnable->currentIndex());
    c.BusProtocol = uint8_t(comboBoxBusProtocol->currentIndex());
    c.VbatOut = uint8_t(comboBoxVbatOut->currentIndex());
    c.MsbFirst = uint8_t(comboBoxMsbFirst->currentIndex());
    c.StopBits = uint8_t(comboBoxStopBits->currentIndex());
    c.Parity = uint8_t(comboBoxParity->currentIndex());
    c.RxTimeOutUs = uint32_t(spinBoxRevTimeout->value());
    DevState.CANBusType[i] = m_kind == Kind::UCAN ? BUS_UARTCAN : BUS_EUCAN;
    if (m_channel == ALL_CHANNELS) {
        for (int k = 1; k < n; ++k) {
            DevState.UCANConfig[k] = DevState.UCANConfig[0];
            DevState.CANBusType[k] = DevState.CANBusType[0];
        }
    }
}

ChannelForms::Form UartSettingForm::channelForm(Kind kind)
{
    ChannelForms::Form f;
    f.create = [kind](const DEV_STATE &dev, int channel, QWidget *parent) -> QWidget * {
        switch (kind) {
        case Kind::UCAN: return new DialogUCANSetting(dev, channel, parent);
        case Kind::EUCAN: return new DialogEUCANSetting(dev, channel, parent);
        case Kind::NCAN: break;
        }
        return new DialogNCANSetting(dev, channel, parent);
    };
    f.accept = [](QWidget *form, DEV_STATE *dev) {
        auto *d = qobject_cast<UartSettingForm *>(form);
        if (!d)
            return;
        d->SyncSettings();
        *dev = d->DevState;
    };
    return f;
}
