#include "dialoglinsetting.h"
#include "ldfdecoder.h"
#include "logfile.h"
#include "ui_dialoglinsetting.h"

#include "appsettings.h"
#include "dialogautobaudrate.h"
#include "filedialogex.h"
#include "prompter.h"
#include "itemvalues.h"

#include <QComboBox>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QStringList>
#include <QTimer>

namespace {

// Delay between the last change of the typed LDF path and its parsing.
constexpr int kLDFSettleMs = 300;

const char kE2EPrototype[] =
    "int E2E_Calculate(unsigned int canID, unsigned int dataID,unsigned int *counter, const unsigned char* "
    "rawData,unsigned int rawDataLen,unsigned char* outData,unsigned int outDataSize);";

#if defined(Q_OS_WIN)
const char kE2EFilter[] = "Dynamic Link Library (*.dll)";
#else
const char kE2EFilter[] = "Shared Library (*.so)";
#endif

// A per-channel file setting the device record lacks, as the settings file
// remembers it: "LINSetting/<tag>/LIN<channelNumber>/<key>", trying as tag
// the handle in decimal, then "M" + 3 and "M" + 4 upper-case hex digits of
// the handle's top bits (devices of one model). The first non-empty value
// wins; empty when none has one.
QString readLINChannelSetting(int handle, int channelNumber, const QString &key)
{
    auto settings = openSettings();
    const quint32 h = quint32(handle);
    QStringList tags;
    tags << QString::number(h);
    tags << QStringLiteral("M") + QStringLiteral("%1").arg(h >> 20, 3, 16, QLatin1Char('0')).toUpper();
    const QString tag4 = QStringLiteral("M") + QStringLiteral("%1").arg(h >> 16, 4, 16, QLatin1Char('0')).toUpper();
    if (!tags.contains(tag4))
        tags << tag4;
    for (const QString &tag : tags) {
        const QString value =
            settings->value(QStringLiteral("LINSetting/%1/LIN%2/%3").arg(tag).arg(channelNumber).arg(key)).toString();
        if (!value.isEmpty())
            return value;
    }
    return QString();
}

// Sets a list to a stored index; an index the list lacks leaves it as it is.
void setStoredIndex(QComboBox *combo, int index)
{
    if (index >= 0 && index < combo->count())
        combo->setCurrentIndex(index);
}

} // namespace

DialogLINSetting::DialogLINSetting(DEV_STATE devState, unsigned char LINIndex, QWidget *parent)
    : QDialog(parent)
    , DevState(std::move(devState))
    , ui(new Ui::DialogLINSetting)
    , LDFTimer(new QTimer(this))
    , LINIndex(LINIndex)
{
    ui->setupUi(this);
    ItemValues::keepNumbers(ui->comboBoxBreakLen);
    LDFTimer->setSingleShot(true);
    connect(LDFTimer, &QTimer::timeout, this, &DialogLINSetting::parseLDFFile);

    const int k = shownChannel();
    const LIN_CONFIG &config = DevState.LINConfig[k];
    ui->comboBoxBaudRate->setEditable(true);
    ui->comboBoxBaudRate->setCurrentText(QString::number(config.Baudrate));
    m_lastRate = QString::number(config.Baudrate);
    connect(ui->comboBoxBaudRate, &QComboBox::editTextChanged, this, [this](const QString &text) {
        bool isRate = false;
        text.trimmed().toUInt(&isRate);
        if (isRate)
            m_lastRate = text.trimmed();
    });
    setStoredIndex(ui->comboBoxMasterMode, config.MasterMode);

    QString e2eFile = DevState.LINE2EFileName[k];
    if (e2eFile.isEmpty() || !QFileInfo::exists(e2eFile)) {
        const QString remembered =
            readLINChannelSetting(DevState.DevHandle, k + 1, QStringLiteral("LINE2EFileName"));
        if (!remembered.isEmpty())
            e2eFile = remembered;
    }
    ui->lineEditE2EFileName->setText(e2eFile);

    setStoredIndex(ui->comboBoxVbatOut, config.VbatOut);
    ui->comboBoxBreakLen->setCurrentText(QString::number(config.BreakLen));

    // The channel's LDF: the file of its decoder, else the one chosen for the
    // channel, else the one the settings remember for this device or its model.
    const QSharedPointer<LDFDecoder> decoder = DevState.pLDFDecoder[k];
    QString ldfFile = decoder ? decoder->LdfFilePath : DevState.LDFFileName[k];
    if (ldfFile.isEmpty() || !QFileInfo(ldfFile).isFile()) {
        const QString remembered = readLINChannelSetting(DevState.DevHandle, k + 1, QStringLiteral("LDFFileName"));
        if (!remembered.isEmpty())
            ldfFile = remembered;
    }
    if (!ldfFile.isEmpty()) {
        if (!QFileInfo::exists(ldfFile))
            qCDebug(logData) << "LDF file not found:" << ldfFile;
        // The channel's own bit rate stays shown: the file's speed was
        // taken when the file was chosen, and the user may have set another
        // one since.
        ui->lineEditLDFFileName->setText(ldfFile);
    }
}

DialogLINSetting::~DialogLINSetting()
{
    delete ui;
}

int DialogLINSetting::channelCount() const
{
    return qBound(0, DevState.LINChannelNum, int(LIN_PORT_CHANNELS));
}

int DialogLINSetting::shownChannel() const
{
    return LINIndex < channelCount() ? LINIndex : 0;
}

void DialogLINSetting::SyncSettings()
{
    // A path typed just before OK is taken now rather than lost.
    if (LDFTimer->isActive()) {
        LDFTimer->stop();
        parseLDFFile();
    }
    const int k = shownChannel();
    LIN_CONFIG &config = DevState.LINConfig[k];
    // Not a number (also "自定义"), negative or beyond 32 bits reads as 0;
    // anything below 1000 bit/s becomes 1000.
    bool ok = false;
    uint32_t rate = ui->comboBoxBaudRate->currentText().trimmed().toUInt(&ok);
    if (!ok || rate < 1000)
        rate = 1000;
    config.Baudrate = rate;
    config.MasterMode = uint8_t(ui->comboBoxMasterMode->currentIndex());
    config.VbatOut = uint8_t(ui->comboBoxVbatOut->currentIndex());
    config.BreakLen = uint8_t(ui->comboBoxBreakLen->currentData().toUInt() & 0xFF);
    DevState.LINChBusType[k] = BUS_LIN;

    if (LINIndex == ALL_CHANNELS) {
        for (int i = 1; i < channelCount(); ++i) {
            DevState.LINConfig[i] = DevState.LINConfig[0];
            DevState.LINChBusType[i] = DevState.LINChBusType[0];
        }
    }

    const QString e2eFile = ui->lineEditE2EFileName->text();
    if (!setE2EFileName(e2eFile) && !e2eFile.isEmpty())
        warnE2E(); // the channel runs without the plug-in it names
}

void DialogLINSetting::on_comboBoxBaudRate_currentIndexChanged(int)
{
    QComboBox *box = ui->comboBoxBaudRate;
    bool isRate = false;
    box->currentText().trimmed().toUInt(&isRate);
    if (isRate || box->currentIndex() != box->count() - 1)
        return;
    // "自定义" is no rate: the line shows the rate there was, ready to be
    // typed over, rather than a word that would be stored as 1000 bit/s.
    const QSignalBlocker blocker(box);
    box->setEditText(m_lastRate);
    if (QLineEdit *line = box->lineEdit())
        line->selectAll();
}

void DialogLINSetting::on_pushButtonAutoBaudRate_clicked()
{
    // Every way the dialog goes away ends its sweep, and the dialog goes
    // with its run (with the form, should the form go first). The record is
    // still the one the device dock handed over (the form's values reach it
    // only with OK): the sweep leaves the channel as the program runs it.
    QPointer<DialogAutoBaudRate> dialog = new DialogAutoBaudRate(DevState, LINIndex, this);
    dialog->exec();
    delete dialog;
}

void DialogLINSetting::on_comboBoxMasterMode_currentIndexChanged(int index)
{
    // The entry's index is the stored mode (0 "从机", 1 "主机"). The break
    // length stays in the form and is stored in both modes.
    ui->comboBoxBreakLen->setEnabled(index != 0);
}

void DialogLINSetting::on_comboBoxVbatOut_currentIndexChanged(int index)
{
    if (index == 0)
        Prompter::warning(this, tr("警告"),
                          tr("若不使能适配器的5V转12V，则需要在VBAT引脚外接LIN总线电压到适配器才能正常工作！"));
}

void DialogLINSetting::on_toolButtonOpenFile_clicked()
{
    FileDialogEx dialog(this, tr("打开LDF文件"), QString(), QStringLiteral("LIN Configuration Description File(*.ldf)"));
    const QString fileName = dialog.getOpenFileName();
    if (fileName.isEmpty())
        return;

    if (!isLDFFile(fileName)) {
        Prompter::warning(this, tr("警告"), tr("当前文件不是合法的ldf文件，请重新选择正确的文件！"));
        return;
    }

    ui->lineEditLDFFileName->setText(fileName);
    PendingLDFFile = fileName;
    LDFTimer->stop(); // parsed right here, not again in 300 ms
    parseLDFFile();

    // What the parser could not read, with file and line.
    const QSharedPointer<LDFDecoder> decoder = DevState.pLDFDecoder[shownChannel()];
    if (decoder && decoder->LdfFilePath == fileName && !decoder->Problems.isEmpty())
        Prompter::warning(this, tr("警告"), tr("LDF文件中有无法解析的内容，这些内容已被忽略：") + QLatin1Char('\n') +
                                                decoder->errorText());
}

void DialogLINSetting::on_lineEditLDFFileName_textChanged(const QString &arg1)
{
    PendingLDFFile = arg1;
    LDFTimer->start(kLDFSettleMs);
}

bool DialogLINSetting::isLDFFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(logData) << "The LDF file cannot be opened:" << fileName << file.errorString();
        return false;
    }
    // An LDF file is text of some hundred KB at most; the marker stands in
    // its first lines.
    QByteArray bytes = file.read(16 * 1024 * 1024);
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    if (!bytes.contains("LIN_description_file")) {
        qCWarning(logData) << "Not an LDF file (no LIN_description_file):" << fileName;
        return false;
    }
    return true;
}

void DialogLINSetting::parseLDFFile()
{
    const QString path = PendingLDFFile;
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return; // the channel keeps the file it has

    const int k = shownChannel();
    if (DevState.pLDFDecoder[k] && DevState.pLDFDecoder[k]->LdfFilePath == path)
        return; // the channel's file: its bit rate is the channel's own

    if (!isLDFFile(path))
        return; // not an LDF: the channel keeps its file
    // The settled path becomes the channel's file and decoder (every
    // channel's own one for 255). A decoder replaced here lives on in the
    // copies of the device record that still point to it.
    if (LINIndex == ALL_CHANNELS) {
        for (int i = 0; i < channelCount(); ++i) {
            DevState.LDFFileName[i] = path;
            DevState.pLDFDecoder[i] = QSharedPointer<LDFDecoder>::create(path);
        }
    } else if (LINIndex < LIN_PORT_CHANNELS) {
        DevState.LDFFileName[LINIndex] = path;
        DevState.pLDFDecoder[LINIndex] = QSharedPointer<LDFDecoder>::create(path);
    }
    if (DevState.pLDFDecoder[k])
        showLDFBaudrate(*DevState.pLDFDecoder[k]);
}

void DialogLINSetting::showLDFBaudrate(const LDFDecoder &decoder)
{
    // A file without a speed keeps the rate shown rather than becoming 0
    // (which would be stored as 1000 bit/s).
    const int rate = decoder.getBaudrate();
    if (rate > 0)
        ui->comboBoxBaudRate->setEditText(QString::number(rate));
}

void DialogLINSetting::on_toolButtonE2EOpenFile_clicked()
{
    FileDialogEx dialog(this, tr("打开E2E安全算法文件"), QString(), QString::fromLatin1(kE2EFilter));
    const QString fileName = dialog.getOpenFileName();
    if (fileName.isEmpty())
        return;
    if (setE2EFileName(fileName))
        ui->lineEditE2EFileName->setText(fileName);
    else
        warnE2E();
}

bool DialogLINSetting::setE2EFileName(const QString &path)
{
    bool resolved = false;
    if (!path.isEmpty()) {
        // The library stays loaded: the senders call into it later.
        QLibrary library(path);
        if (!library.load())
            qCWarning(logWindow) << "E2E plug-in" << path << "cannot be loaded:" << library.errorString();
        else if (!library.resolve("E2E_Calculate"))
            qCWarning(logWindow) << "E2E plug-in" << path << "has no E2E_Calculate export";
        else
            resolved = true;
    }
    const QString value = resolved ? path : QString();
    if (LINIndex == ALL_CHANNELS) {
        for (int i = 0; i < channelCount(); ++i)
            DevState.LINE2EFileName[i] = value;
    } else if (LINIndex < LIN_PORT_CHANNELS) {
        DevState.LINE2EFileName[LINIndex] = value;
    }
    return resolved;
}

void DialogLINSetting::warnE2E()
{
    Prompter::warning(this, tr("警告"),
                      tr("获取E2E安全算法函数失败！要求函数原型为：") + QLatin1Char('\n')
                          + QLatin1String(kE2EPrototype));
}
