#include "elinsconfigpanel.h"
#include "itemvalues.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

#include <limits>

ElinsConfigPanel::ElinsConfigPanel(const Options &options, QWidget *parent)
    : QWidget(parent)
    , m_options(options)
{
    setObjectName(QStringLiteral("ElinsConfigPanel"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    auto combo = [this](const char *name, const QStringList &items) {
        auto *c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        c->addItems(items);
        c->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        return c;
    };
    comboBoxBaudrate = combo("comboBoxBaudrate", options.bitRates);
    comboBoxBaudrate->setEditable(true);
    comboBoxMasterMode = combo("comboBoxMasterMode", {tr("从机"), tr("主机")});
    comboBoxResEnable = combo("comboBoxResEnable", {tr("禁止"), tr("使能")});
    QStringList breaks;
    if (options.breakOff)
        breaks << QStringLiteral("0");
    for (int b = options.breakMin; b <= options.breakMax; ++b)
        breaks << QString::number(b);
    comboBoxBreakBits = combo("comboBoxBreakBits", breaks);
    ItemValues::keepNumbers(comboBoxBreakBits);
    comboBoxBreakBits->setCurrentText(QString::number(options.breakDefault));
    comboBoxBusVer = combo("comboBoxBusVer", options.versions);
    comboBoxVbatOut = combo("comboBoxVbatOut", {QStringLiteral("0V"), QStringLiteral("12V"), QStringLiteral("5V")});
    comboBoxVbatOut->setCurrentIndex(2);
    spinBoxRevTimeout = new QSpinBox(this);
    spinBoxRevTimeout->setObjectName(QStringLiteral("spinBoxRevTimeout"));
    spinBoxRevTimeout->setRange(0, 65535);
    spinBoxRevTimeout->setValue(1000);
    labelNote = new QLabel(options.protocolNote, this);
    labelNote->setObjectName(QStringLiteral("labelNote"));

    grid->addWidget(new QLabel(tr("波特率值："), this), 0, 0);
    grid->addWidget(comboBoxBaudrate, 0, 1);
    grid->addWidget(new QLabel(tr("主从模式："), this), 0, 2);
    grid->addWidget(comboBoxMasterMode, 0, 3, 1, 2);
    grid->addWidget(new QLabel(tr("终端电阻："), this), 1, 0);
    grid->addWidget(comboBoxResEnable, 1, 1);
    grid->addWidget(new QLabel(tr("同步间隔："), this), 1, 2);
    grid->addWidget(comboBoxBreakBits, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("bit"), this), 1, 4);
    auto *versionLabel = new QLabel(tr("总线版本："), this);
    grid->addWidget(versionLabel, 2, 0);
    grid->addWidget(comboBoxBusVer, 2, 1);
    if (options.versions.isEmpty()) {
        versionLabel->hide();
        comboBoxBusVer->hide();
    }
    grid->addWidget(new QLabel(tr("VBAT输出："), this), 2, 2);
    grid->addWidget(comboBoxVbatOut, 2, 3, 1, 2);
    grid->addWidget(new QLabel(tr("接收超时："), this), 3, 0);
    grid->addWidget(spinBoxRevTimeout, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("us "), this), 3, 2);
    grid->addWidget(new QLabel(tr("协议说明："), this), 4, 0);
    grid->addWidget(labelNote, 4, 1, 1, 4);
}

void ElinsConfigPanel::load(const ELINS_CONFIG &c)
{
    comboBoxBaudrate->setCurrentText(QString::number(c.Baudrate));
    comboBoxMasterMode->setCurrentIndex(c.MasterMode & 1);
    comboBoxResEnable->setCurrentIndex(c.ResEnable & 1);
    const int breakIndex = comboBoxBreakBits->findText(QString::number(c.BreakLen));
    comboBoxBreakBits->setCurrentIndex(
        breakIndex >= 0 ? breakIndex : comboBoxBreakBits->findText(QString::number(m_options.breakDefault)));
    comboBoxBusVer->setCurrentIndex(c.ELINSVer < comboBoxBusVer->count() ? int(c.ELINSVer) : -1);
    comboBoxVbatOut->setCurrentIndex(c.VBAT < 3 ? int(c.VBAT) : -1);
    spinBoxRevTimeout->setValue(int(qMin<quint32>(c.TimeoutUs, 65535)));
}

bool ElinsConfigPanel::store(ELINS_CONFIG *c, QString *error) const
{
    bool ok = false;
    const qlonglong rate = comboBoxBaudrate->currentText().trimmed().toLongLong(&ok, 10);
    if (!ok || rate <= 0 || rate > std::numeric_limits<qint32>::max()) {
        if (error)
            *error = tr("波特率值无效，请输入正整数！");
        return false;
    }
    const bool hasVersion = !m_options.versions.isEmpty();
    if (hasVersion && comboBoxBusVer->currentIndex() < 0) {
        if (error)
            *error = tr("请选择总线版本！");
        return false;
    }
    if (comboBoxVbatOut->currentIndex() < 0) {
        if (error)
            *error = tr("请选择VBAT输出！");
        return false;
    }
    c->Baudrate = quint32(rate);
    c->MasterMode = quint8(comboBoxMasterMode->currentIndex());
    c->ResEnable = quint8(comboBoxResEnable->currentIndex());
    c->BreakLen = quint8(comboBoxBreakBits->currentData().toInt());
    if (hasVersion)
        c->ELINSVer = quint8(comboBoxBusVer->currentIndex());
    c->VBAT = quint8(comboBoxVbatOut->currentIndex());
    c->TimeoutUs = quint32(spinBoxRevTimeout->value());
    return true;
}
