/*
 * Edits the SIF settings of a channel in the form's own copy of the device record. The constructor
 * shows one entry, validate() checks the decode file, and SyncSettings() writes the controls back
 * and spreads them over the channels if all are edited. decoderOf() supplies both with decoders,
 * so a file checked by the first is not parsed again by the second. channelForm() wraps these
 * steps as callbacks for the hosting dialog.
 */
#include "dialogsifsetting.h"
#include "logfile.h"
#include "ui_dialogsifsetting.h"

#include "dbcdecoder.h"
#include "devicesettings.h"
#include "filedialogex.h"
#include "prompter.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

DialogSifSetting::DialogSifSetting(DEV_STATE DevState, int channel, QWidget *parent)
    : QDialog(parent)
    , DevState(DevState)
    , ui(new Ui::DialogSifSetting)
    , Channel(quint8(channel))
{
    ui->setupUi(this);
    const int k = editedEntry();
    const SIF_CONFIG &c = this->DevState.SIFConfig[k];
    // Only bit 0 chooses the mode entry, so an odd value selects index 1 and an even one index 0.
    ui->comboBoxMode->setCurrentIndex(c.MasterMode & 1);
    ui->comboBoxVbatOut->setCurrentIndex(c.VbatOut);
    ui->spinBoxMaxDLC->setValue(c.MaxDLC);
    ui->comboBoxMsbFirst->setCurrentIndex(c.MsbFirst);
    ui->comboBoxIdleLevel->setCurrentIndex(c.IdleLevel);
    ui->comboBoxCheckType->setCurrentIndex(c.CheckType);
    ui->spinBoxSyncLowTimeUs->setValue(c.SyncLowTimeUs);
    ui->spinBoxSyncHighTimeUs->setValue(c.SyncHighTimeUs);
    ui->spinBoxData0LowTimeUs->setValue(c.Data0LowTimeUs);
    ui->spinBoxData0HighTimeUs->setValue(c.Data0HighTimeUs);
    ui->spinBoxData1LowTimeUs->setValue(c.Data1LowTimeUs);
    ui->spinBoxData1HighTimeUs->setValue(c.Data1HighTimeUs);
    const QSharedPointer<DBCDecoder> &db = this->DevState.pSIFDecoder[k];
    // The name is shown only while the file still exists on disk.
    if (db && !db->FileName.isEmpty() && QFileInfo(db->FileName).isFile())
        ui->lineEdit->setText(db->FileName);
}

DialogSifSetting::~DialogSifSetting()
{
    delete ui;
}

int DialogSifSetting::editedEntry() const
{
    // With 4 channels, channel 2 edits entry 2, while 255 edits entry 0. A channel count of 0 also
    // gives entry 0, so the result can always be used as an index.
    return Channel < std::clamp(int(DevState.SIFChannelNum), 0, int(LIN_PORT_CHANNELS)) ? Channel : 0;
}

QSharedPointer<DBCDecoder> DialogSifSetting::decoderOf(const QString &path)
{
    // The entry's own decoder comes first: an unchanged name keeps the object that other channels
    // may share, and the file is not read again.
    const QSharedPointer<DBCDecoder> &own = DevState.pSIFDecoder[editedEntry()];
    if (own && own->FileName == path)
        return own;
    // m_checked remembers the last file built here. It is replaced once another path is asked for,
    // so editing the name after a check leads to a new read.
    if (!m_checked || m_checked->FileName != path)
        m_checked = buildDBCDecoder(path, false, false); // a decode file is a DBC file read as GBK
    return m_checked;
}

bool DialogSifSetting::validate()
{
    // Trimmed in the same way as in SyncSettings(), so both ask decoderOf() for the same path and
    // the remembered decoder is found.
    const QString path = ui->lineEdit->text().trimmed();
    if (path.isEmpty())
        return true;
    // A file that cannot be read is reported by SyncSettings and the channel
    // runs without decoding, as before; one that was read but holds no DBC
    // statement is refused.
    const QSharedPointer<DBCDecoder> db = decoderOf(path);
    if (db->FileRead && !db->isDbcFile()) {
        qCWarning(logData).noquote() << "SIF decode file refused, not a DBC file:" << path;
        Prompter::warning(this, tr("警告"),
                          tr("协议文件%1不是DBC文件（其中没有任何DBC语句），通道没有启动。").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    return true;
}

void DialogSifSetting::SyncSettings()
{
    const int k = editedEntry();
    // A reference into DevState: the assignments below change the record that the caller takes
    // over. The casts narrow the control values to the field widths, and combo box indexes are
    // stored as they are, matching the constructor.
    SIF_CONFIG &c = DevState.SIFConfig[k];
    c.SyncLowTimeUs = quint16(ui->spinBoxSyncLowTimeUs->value());
    c.SyncHighTimeUs = quint16(ui->spinBoxSyncHighTimeUs->value());
    c.Data0HighTimeUs = quint16(ui->spinBoxData0HighTimeUs->value());
    c.Data0LowTimeUs = quint16(ui->spinBoxData0LowTimeUs->value());
    c.Data1HighTimeUs = quint16(ui->spinBoxData1HighTimeUs->value());
    c.Data1LowTimeUs = quint16(ui->spinBoxData1LowTimeUs->value());
    c.MasterMode = quint8(ui->comboBoxMode->currentIndex());
    c.IdleLevel = quint8(ui->comboBoxIdleLevel->currentIndex());
    c.VbatOut = quint8(ui->comboBoxVbatOut->currentIndex());
    c.MaxDLC = quint8(ui->spinBoxMaxDLC->value());
    c.MsbFirst = quint8(ui->comboBoxMsbFirst->currentIndex());
    c.CheckType = quint8(ui->comboBoxCheckType->currentIndex());
    DevState.LINChBusType[k] = BUS_SIF;

    const QString path = ui->lineEdit->text().trimmed();
    // Also a reference, so resetting or assigning it changes the channel's entry directly.
    QSharedPointer<DBCDecoder> &db = DevState.pSIFDecoder[k];
    if (path.isEmpty()) {
        // An empty name means no decoding; the shared object lives on while another channel still
        // refers to it.
        db.reset();
    } else if (!db || db->FileName != path) {
        // Reached only when the entry has no decoder or one from another file, so this returns the
        // decoder that validate() built or a new one.
        db = decoderOf(path);
        if (!db->FileRead) {
            Prompter::warning(this, tr("警告"), tr("无法读取协议文件：%1\n通道将不解析数据。").arg(path));
        } else if (db->ProblemCount > 0) {
            constexpr int kShown = 8;
            QString details = db->problemLines(kShown).join(QLatin1Char('\n'));
            // With 11 problems, 8 are listed and the extra line says that 3 more are in the log.
            if (db->ProblemCount > kShown)
                details += QLatin1Char('\n') + tr("（另有%1个问题，见日志）").arg(db->ProblemCount - kShown);
            Prompter::warning(this, tr("警告"),
                              tr("协议文件%1中有无法解析的内容，其余部分已加载：").arg(path) + QLatin1Char('\n') + details);
        }
    }

    // Runs last, since it copies entry 0 with its settings and decoder complete. With 4 channels,
    // entries 1 to 3 are filled; copying the pointer makes them share one decoder rather than
    // parse the file again.
    if (Channel == ALL_CHANNELS) {
        const int n = std::clamp(int(DevState.SIFChannelNum), 0, int(LIN_PORT_CHANNELS));
        for (int i = 1; i < n; ++i) {
            DevState.SIFConfig[i] = DevState.SIFConfig[0];
            DevState.pSIFDecoder[i] = DevState.pSIFDecoder[0];
            DevState.LINChBusType[i] = BUS_SIF;
        }
    }
}

void DialogSifSetting::on_toolButtonOpenFile_clicked()
{
    FileDialogEx dialog(this, tr("打开DBC文件"), QString(), tr("CANdb Network(*.dbc)"));
    const QString fileName = dialog.getOpenFileName();
    // A cancelled dialog returns an empty name, and the current text is then kept.
    if (!fileName.isEmpty())
        ui->lineEdit->setText(fileName);
}

// The callbacks receive a plain QWidget and cast it back. For a widget of another class,
// validation passes and accepting leaves the device record untouched.
ChannelForms::Form DialogSifSetting::channelForm()
{
    ChannelForms::Form f;
    f.create = [](const DEV_STATE &dev, int channel, QWidget *parent) -> QWidget * {
        return new DialogSifSetting(dev, channel, parent);
    };
    f.validate = [](QWidget *form) {
        auto *d = qobject_cast<DialogSifSetting *>(form);
        return !d || d->validate();
    };
    f.accept = [](QWidget *form, DEV_STATE *dev) {
        auto *d = qobject_cast<DialogSifSetting *>(form);
        if (!d)
            return;
        // The controls must be written into DevState before it is copied out; the whole record is
        // handed over, not only the edited entry.
        d->SyncSettings();
        *dev = d->DevState;
    };
    return f;
}
