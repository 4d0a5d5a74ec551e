#include "dialogsentsetting.h"
#include "logfile.h"
#include "ui_dialogsentsetting.h"

#include "channelforms.h"
#include "dialogshowimage.h"
#include "prompter.h"
#include "sentsensordetector.h"
#include "senttables.h"

#include <QDebug>
#include <QProgressBar>
#include <QProgressDialog>

#include <cmath>

DialogSentSetting::DialogSentSetting(DEV_STATE devState, int channel, QWidget *parent)
    : QDialog(parent)
    , DevState(std::move(devState))
    , ChannelIndex(channel)
    , ui(new Ui::DialogSentSetting)
    , m_opening(DevState)
    , m_detector(new SentSensorDetector(this))
{
    ui->setupUi(this);
    if (ChannelIndex != 255 && (ChannelIndex < 0 || ChannelIndex >= LIN_PORT_CHANNELS))
        ChannelIndex = 0;
    const int c = shownChannel();
    const SENT_CONFIG &cfg = DevState.SentConfig[c];
    ui->comboBoxMasterMode->setCurrentIndex(modeIndexOf(cfg.MasterMode));
    ui->spinBoxNibbleNum->setValue(cfg.NibbleNum);
    ui->comboBoxPause->setCurrentIndex(cfg.PausePulse ? 1 : 0);
    ui->doubleSpinBoxTicksTime->setValue(DevState.SENTTicksTimeUs[c]);
    ui->comboBoxPol->setCurrentIndex(cfg.IdleLevel ? 1 : 0);
    ui->comboBoxCheckType->setCurrentIndex(cfg.CheckType < 3 ? cfg.CheckType : 0);
    ui->comboBoxCheckWithStatus->setCurrentIndex(cfg.CheckWithStatus ? 1 : 0);
    ui->comboBoxPowerLevel->setCurrentIndex(DevState.SENTVbatOut[c] < 3 ? DevState.SENTVbatOut[c] : 2);

    const SENT_DATA_FORMAT_INFO *formats = SentTables::dataFormats();
    for (int i = 0; i < kSentDataFormatCount; ++i)
        ui->comboBoxDataFormat->addItem(QString::fromLatin1(formats[i].Name));
    ui->comboBoxDataFormat->setCurrentIndex(cfg.DataFormat < kSentDataFormatCount ? cfg.DataFormat : 0);
    qCDebug(logWindow) << "SENT data format shown:" << int(cfg.DataFormat);

    const SENT_SENSOR_TYPE_INFO *types = SentTables::sensorTypes();
    {
        const QSignalBlocker blocker(ui->comboBoxSensorType);
        for (int i = 0; i < SentTables::kSensorTypeCount; ++i) {
            ui->comboBoxSensorType->addItem(QStringLiteral("[%1]-").arg(types[i].Code, 3, 16, QLatin1Char('0')).toUpper()
                                            + QString::fromLatin1(types[i].Name));
        }
        // The stored sensor type shows without choosing its data format:
        // the stored data format is the one the channel was left with (the
        // user may have chosen another after the sensor type).
        ui->comboBoxSensorType->setCurrentIndex(cfg.SensorType < SentTables::kSensorTypeCount ? cfg.SensorType : 0);
    }
    ui->comboBoxSensorType->setStyleSheet(QStringLiteral("QComboBox{combobox-popup:0;}"));
    ui->comboBoxSensorType->setMaxVisibleItems(10);

    connect(m_detector, &SentSensorDetector::finished, this, &DialogSentSetting::detectionFinished);
}

DialogSentSetting::~DialogSentSetting()
{
    // A detection still running ends here and leaves the channel as it was.
    delete m_detector;
    m_detector = nullptr;
    delete m_progress;
    delete ui;
}

QProgressDialog *DialogSentSetting::progressDialog() const
{
    return m_progress.data();
}

quint8 DialogSentSetting::masterModeOf(int index)
{
    static const quint8 modes[4] = {0x00, 0x01, 0x80, 0x81};
    return index >= 0 && index < 4 ? modes[index] : 0x00;
}

int DialogSentSetting::modeIndexOf(quint8 masterMode)
{
    return ((masterMode >> 6) | masterMode) & 3;
}

void DialogSentSetting::SyncSettings()
{
    const int c = shownChannel();
    SENT_CONFIG &cfg = DevState.SentConfig[c];
    cfg.MasterMode = masterModeOf(ui->comboBoxMasterMode->currentIndex());
    cfg.NibbleNum = quint8(ui->spinBoxNibbleNum->value());
    cfg.PausePulse = quint8(qMax(0, ui->comboBoxPause->currentIndex()));
    const double tick = ui->doubleSpinBoxTicksTime->value();
    DevState.SENTTicksTimeUs[c] = tick;
    cfg.TicksTime = quint8(std::trunc(tick));
    cfg.LowTicks = 5;
    cfg.IdleLevel = quint8(qMax(0, ui->comboBoxPol->currentIndex()));
    cfg.DataFormat = quint8(qMax(0, ui->comboBoxDataFormat->currentIndex()));
    cfg.SensorType = quint8(qMax(0, ui->comboBoxSensorType->currentIndex()));
    cfg.CheckType = quint8(qMax(0, ui->comboBoxCheckType->currentIndex()));
    cfg.CheckWithStatus = quint8(qMax(0, ui->comboBoxCheckWithStatus->currentIndex()));
    DevState.SENTVbatOut[c] = quint8(qMax(0, ui->comboBoxPowerLevel->currentIndex()));
    qCDebug(logWindow) << "SENT data format set:" << int(cfg.DataFormat);
    DevState.LINChBusType[c] = BUS_SENT;
    if (ChannelIndex == 255) {
        const int n = qBound(0, int(DevState.SENTChannelNum), int(LIN_PORT_CHANNELS));
        for (int i = 1; i < n; ++i) {
            DevState.SentConfig[i] = DevState.SentConfig[0];
            DevState.SENTTicksTimeUs[i] = DevState.SENTTicksTimeUs[0];
            DevState.SENTVbatOut[i] = DevState.SENTVbatOut[0];
            DevState.LINChBusType[i] = DevState.LINChBusType[0];
        }
    }
}

void DialogSentSetting::on_comboBoxSensorType_currentIndexChanged(int index)
{
    const SENT_SENSOR_TYPE_INFO *row = index >= 0 ? SentTables::sensorType(quint32(index)) : nullptr;
    if (row && row->DataFormat != 0)
        ui->comboBoxDataFormat->setCurrentIndex(int(row->DataFormat));
}

QString DialogSentSetting::formatPicture(int index, const QString &text)
{
    if (index >= 1 && index <= 7)
        return QStringLiteral(":/image/sent_decode/H%1.png").arg(index);
    for (int f = 1; f <= 4; ++f) {
        if (text.startsWith(QStringLiteral("F%1").arg(f)))
            return QStringLiteral(":/image/sent_decode/F%1.png").arg(f);
    }
    return QString();
}

void DialogSentSetting::on_pushButtonDataFormat_clicked()
{
    const QString picture = formatPicture(ui->comboBoxDataFormat->currentIndex(), ui->comboBoxDataFormat->currentText());
    if (picture.isEmpty())
        return;
    DialogShowImage dialog(picture, this);
    dialog.setWindowTitle(tr("数据格式说明"));
    dialog.exec();
}

void DialogSentSetting::on_pushButtonDetectSensorType_clicked()
{
    if (m_detector->isRunning())
        return;
    SyncSettings();
    const int c = shownChannel();
    delete m_progress;
    m_progress = new QProgressDialog(tr("正在探测..."), tr("取消"), 0, 100, this);
    m_progress->setWindowTitle(tr("传感器类型自动探测"));
    m_progress->setWindowModality(Qt::WindowModal);
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    m_progress->setMinimumDuration(0);
    // The dialog's own setValue() would run the event loop from inside the
    // detector's poll (it does so for modal dialogs): the bar is set directly.
    auto *bar = new QProgressBar(m_progress);
    bar->setRange(0, 100);
    m_progress->setBar(bar);
    connect(m_progress, &QProgressDialog::canceled, m_detector, &SentSensorDetector::cancel);
    connect(m_detector, &SentSensorDetector::progress, bar, &QProgressBar::setValue);
    ui->pushButtonDetectSensorType->setEnabled(false);
    // The dock's own record: a channel it runs is started again at the end.
    m_detector->start(m_opening, c, DevState.SentConfig[c], DevState.SENTTicksTimeUs[c], DevState.SENTVbatOut[c]);
    if (m_detector->isRunning() && m_progress)
        m_progress->show();
}

void DialogSentSetting::detectionFinished(int result, int sensorType)
{
    ui->pushButtonDetectSensorType->setEnabled(true);
    if (m_progress) {
        m_progress->disconnect(m_detector);
        m_progress->close();
        m_progress->deleteLater();
    }
    switch (result) {
    case SentSensorDetector::Found:
        ui->comboBoxSensorType->setCurrentIndex(sensorType);
        break;
    case SentSensorDetector::InitFailed:
        Prompter::warning(this, tr("警告"), tr("初始化SENT总线错误！"));
        break;
    case SentSensorDetector::ReadError:
        Prompter::warning(this, tr("警告"), tr("探测传感器类型错误！"));
        Prompter::warning(this, tr("警告"), tr("未探测到传感器类型！"));
        break;
    default:
        Prompter::warning(this, tr("警告"), tr("未探测到传感器类型！"));
        break;
    }
}

ChannelForms::Form DialogSentSetting::channelForm()
{
    ChannelForms::Form form;
    form.create = [](const DEV_STATE &dev, int channel, QWidget *parent) -> QWidget * {
        return new DialogSentSetting(dev, channel, parent);
    };
    form.accept = [](QWidget *w, DEV_STATE *dev) {
        if (auto *form = qobject_cast<DialogSentSetting *>(w)) {
            form->SyncSettings();
            *dev = form->DevState;
        }
    };
    return form;
}
