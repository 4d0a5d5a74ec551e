/*
 * Edits one CAN channel of a device record, or all of its channels at once: bit timing, controller
 * mode, DBC file and E2E plug-in. The dialog works on its own copy, DevState, and keeps the record
 * it was opened with in Running. The spin boxes hold the timing that counts: rate lists,
 * calculator and detection write into them, and showBaud derives the rate labels, sample points
 * and list entries from them. The form reaches DevState through SyncSettings, which OK runs after
 * validate; an accepted E2E file is also written there as soon as it is chosen.
 */
#include "dialogdevicesetting.h"
#include "logfile.h"
#include "ui_dialogdevicesetting.h"

#include "appsettings.h"
#include "baudratedialog.h"
#include "dbcdecoder.h"
#include "devicesettings.h"
#include "filedialogex.h"
#include "helpers.h"
#include "prompter.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QPointer>
#include <QSignalBlocker>
#include <QStringList>

#include <algorithm>

using CanTiming::Phase;

namespace {

// Shown to the user when a plug-in is refused. Resolving a symbol tests its name alone, so the
// signature has to be spelled out for whoever writes the library.
const char kE2EPrototype[] =
    "int E2E_Calculate(unsigned int canID, unsigned int dataID,unsigned int *counter, const unsigned char* "
    "rawData,unsigned int rawDataLen,unsigned char* outData,unsigned int outDataSize);";

// Sets a list to a stored index; an index the list does not have leaves the
// list as it is (a damaged settings file must not leave it without entry).
void setStoredIndex(QComboBox *combo, int index)
{
    // An index of -1 or one past the end would leave the list without a selection, and
    // SyncSettings would then store currentIndex() -1 as uint8_t, which is 255.
    if (index >= 0 && index < combo->count())
        combo->setCurrentIndex(index);
    else
        qCWarning(logWindow) << "Stored value" << index << "out of range for" << combo->objectName();
}

// The one detector shared by all dialogs. It is returned by reference so that setBaudDetector can
// replace it in place; an empty function means that detection is not available.
DialogDeviceSetting::BaudDetector &baudDetector()
{
    static DialogDeviceSetting::BaudDetector detector;
    return detector;
}

} // namespace

// Hands back the detector that was installed, so a caller can put it back later. The constructor
// reads the slot once to enable the detect buttons, so a dialog that is already open keeps its
// button states after a change here; runDetection looks at the slot again.
DialogDeviceSetting::BaudDetector DialogDeviceSetting::setBaudDetector(BaudDetector detector)
{
    BaudDetector previous = std::move(baudDetector());
    baudDetector() = std::move(detector);
    return previous;
}

// DevState copies the parameter and Running then takes it over by move. Members are initialised in
// the order of their declaration, so DevState has to stay declared before Running.
DialogDeviceSetting::DialogDeviceSetting(DEV_STATE devState, uint8_t CANIndex, QWidget *parent)
    : QDialog(parent)
    , DevState(devState)
    , ui(new Ui::DialogDeviceSetting)
    , CANIndex(CANIndex)
    , Running(std::move(devState))
{
    ui->setupUi(this);
    const int channels = qBound(0, int(DevState.CANChannelNum), int(CAN_PORT_CHANNELS));
    // The index whose values the form shows. With two channels, CANIndex 1 gives 1, while
    // ALL_CHANNELS (255) is beyond the count and gives 0. CANIndex itself keeps the request, so
    // that SyncSettings still knows whether to copy to the other channels.
    channel = CANIndex < channels ? CANIndex : 0;
    // Detection of the bus's bit rate is a tool of the CAN tools; without
    // it the buttons stay visible but cannot be used.
    ui->pushButtonDetectBaud->setEnabled(bool(baudDetector()));
    ui->pushButtonDetectBaudFD->setEnabled(bool(baudDetector()) && CanTiming::isCANFDDevice(DevState));

    // The order matters: the lists need their entries before showBaud can select one, and the spin
    // boxes need the model's ranges before the stored values arrive, because a QSpinBox clamps a
    // value to the range it has at that moment.
    fillBaudLists();
    setTimingRanges();
    loadStoredValues();
    showBaud();
    // Connected only after the stored timing is in place, so loading does not recalculate on
    // half-filled boxes. From here on a change of any single box updates labels and lists.
    const auto valueChanged = QOverload<int>::of(&QSpinBox::valueChanged);
    for (Phase phase : {Phase::Nominal, Phase::Data}) {
        const PhaseWidgets w = phaseWidgets(phase);
        for (QSpinBox *box : {w.brp, w.seg1, w.seg2, w.sjw})
            connect(box, valueChanged, this, &DialogDeviceSetting::showBaud);
    }
    if (CanTiming::isCANFDDevice(DevState)) {
        const CANFD_INIT_CONFIG &fd = DevState.CANFDConfig[channel];
        setStoredIndex(ui->comboBoxEnReg, fd.ResEnable & 1);
        setStoredIndex(ui->comboBoxMode, fd.Mode);
    } else {
        const CAN_INIT_CONFIG &cc = DevState.CANConfig[channel];
        // A classic controller packs three settings into ModeFlags: mode in bits 0 to 5, error
        // type in bit 6, resistor in bit 7. SyncSettings packs them the same way, so both places
        // have to change together.
        setStoredIndex(ui->comboBoxEnReg, (cc.ModeFlags >> 7) & 1);
        setStoredIndex(ui->comboBoxMode, cc.ModeFlags & 0x3F);
    }
    loadFileNames();
    qCDebug(logWindow) << "CAN settings shown for channel" << int(CANIndex);
}

DialogDeviceSetting::~DialogDeviceSetting()
{
    delete ui;
}

// Lets the timing code treat both phases alike. The initialisers are positional: rate list,
// prescaler, segment 1, segment 2, jump width, rate label, sample point label, in the order of the
// fields of PhaseWidgets.
DialogDeviceSetting::PhaseWidgets DialogDeviceSetting::phaseWidgets(Phase phase) const
{
    if (phase == Phase::Nominal)
        return PhaseWidgets{ui->comboBoxBaudNBT,     ui->spinBoxBaudNBTBRP, ui->spinBoxBaudNBTSEG1,
                            ui->spinBoxBaudNBTSEG2,  ui->spinBoxBaudNBTSJW, ui->labelNBTReal,
                            ui->labelNBTSamplePoint};
    return PhaseWidgets{ui->comboBoxBaudDBT,    ui->spinBoxBaudDBTBRP, ui->spinBoxBaudDBTSEG1,
                        ui->spinBoxBaudDBTSEG2, ui->spinBoxBaudDBTSJW, ui->labelDBTReal,
                        ui->labelDBTSamplePoint};
}

void DialogDeviceSetting::fillBaudLists()
{
    // The lists' slots would put preset timings into the spin boxes while
    // the lists fill; the stored timing is loaded afterwards anyway.
    const QSignalBlocker blockNBT(ui->comboBoxBaudNBT);
    const QSignalBlocker blockDBT(ui->comboBoxBaudDBT);
    for (const CanTiming::TimingRow &row : CanTiming::nominalTable(DevState))
        ui->comboBoxBaudNBT->addItem(CanTiming::listText(row.rate));
    // The custom entry has to stay last in both lists: selectEntry falls back to the last entry
    // when no preset has the calculated rate.
    ui->comboBoxBaudNBT->addItem(tr("自定义"));
    const CanTiming::TimingTable data = CanTiming::dataTable(DevState);
    // Without a data-phase table the list stays completely empty, without even the custom entry;
    // selectEntry accepts an empty list.
    if (!data.isEmpty()) {
        for (const CanTiming::TimingRow &row : data)
            ui->comboBoxBaudDBT->addItem(CanTiming::listText(row.rate));
        ui->comboBoxBaudDBT->addItem(tr("自定义"));
    }
}

void DialogDeviceSetting::setTimingRanges()
{
    for (Phase phase : {Phase::Nominal, Phase::Data}) {
        const CanTiming::TimingRanges r = CanTiming::timingRanges(DevState, phase);
        const PhaseWidgets w = phaseWidgets(phase);
        w.brp->setRange(r.brpMin, r.brpMax);
        w.seg1->setRange(r.seg1Min, r.seg1Max);
        w.seg2->setRange(r.seg2Min, r.seg2Max);
        w.sjw->setRange(r.sjwMin, r.sjwMax);
    }
    ui->spinBoxTDC->setRange(CanTiming::TDC_MIN, CanTiming::TDC_MAX);
}

void DialogDeviceSetting::loadStoredValues()
{
    // Common shape for the timing of both record types, so one loop below checks and shows them. A
    // CAN FD device yields two entries, a classic one only the nominal phase.
    struct Stored
    {
        Phase phase;
        uint32_t brp, seg1, seg2, sjw;
    };
    QList<Stored> stored;
    if (CanTiming::isCANFDDevice(DevState)) {
        const CANFD_INIT_CONFIG &fd = DevState.CANFDConfig[channel];
        setStoredIndex(ui->comboBoxErrorType, fd.ErrorType & 1);
        stored << Stored{Phase::Nominal, fd.NBT_BRP, fd.NBT_SEG1, fd.NBT_SEG2, fd.NBT_SJW}
               << Stored{Phase::Data, fd.DBT_BRP, fd.DBT_SEG1, fd.DBT_SEG2, fd.DBT_SJW};
        setStoredIndex(ui->comboBoxCANFDISOType, fd.ISOCRCEnable);
        ui->spinBoxTDC->setValue(fd.TDC);
        ui->comboBoxRetrySend->setCurrentIndex(fd.RetrySend != 0 ? 1 : 0);
    } else {
        const CAN_INIT_CONFIG &cc = DevState.CANConfig[channel];
        setStoredIndex(ui->comboBoxErrorType, (cc.ModeFlags >> 6) & 1);
        ui->comboBoxCANFDISOType->setCurrentIndex(0);
        // A classic channel has neither the ISO choice nor a data phase, so these controls are
        // locked instead of showing values that SyncSettings would not store.
        ui->comboBoxCANFDISOType->setEnabled(false);
        ui->groupBoxDBT->setEnabled(false);
        stored << Stored{Phase::Nominal, cc.NBT_BRP, cc.NBT_SEG1, cc.NBT_SEG2, cc.NBT_SJW};
        // NART has the opposite sense of RetrySend: non-zero means no retry. Entry 1 of the list
        // stands for retry on both kinds of device.
        ui->comboBoxRetrySend->setCurrentIndex(cc.NART != 0 ? 0 : 1);
    }
    for (const Stored &s : stored) {
        const PhaseWidgets w = phaseWidgets(s.phase);
        // The spin boxes keep a stored value inside the model's ranges; a
        // timing the adapter cannot run (a damaged or foreign settings file)
        // is shown, and stored again on OK, within them.
        const CanTiming::TimingRanges r = CanTiming::timingRanges(DevState, s.phase);
        // The prescaler is compared as unsigned first, because a stored value above the int range
        // would turn negative in the cast passed to contains().
        if (s.brp > uint32_t(r.brpMax)
            || !r.contains(int(s.brp), int(s.seg1), int(s.seg2), int(s.sjw)))
            qCWarning(logWindow).nospace() << "Stored " << (s.phase == Phase::Nominal ? "nominal" : "data")
                                           << " bit timing of CAN" << channel + 1 << " out of range (prescaler " << s.brp
                                           << ", segments " << s.seg1 << "/" << s.seg2 << ", jump width " << s.sjw << ")"
                                           << "; shown within the model's ranges";
        // Limited while still unsigned: a stored 4294967295 becomes brpMax here, whereas casting
        // it first would give -1 and the spin box would fall to its minimum.
        w.brp->setValue(int(std::min<uint32_t>(s.brp, uint32_t(r.brpMax))));
        w.seg1->setValue(int(s.seg1));
        w.seg2->setValue(int(s.seg2));
        w.sjw->setValue(int(s.sjw));
    }
    setStoredIndex(ui->comboBoxVBATOut, DevState.CANVbatOut[channel]);
}

void DialogDeviceSetting::loadFileNames()
{
    const int32_t handle = DevState.DevHandle;
    const int number = channel + 1;

    // DBC file: the channel's decoder names file, coding and protocol; when
    // it has none (or its file is gone) the settings file remembers them for
    // this device or another of its model.
    QString dbcName;
    const QSharedPointer<DBCDecoder> &db = DevState.pDBCDecoder[channel];
    // A decoder counts only while its file still exists. It then supplies coding and protocol too,
    // so the form shows what the channel really decodes with rather than what the settings file
    // remembers.
    if (db && !db->FileName.isEmpty() && QFileInfo(db->FileName).isFile()) {
        dbcName = db->FileName;
        ui->comboBoxFileCoding->setCurrentIndex(db->CodecName == QLatin1String("GBK") ? 0 : 1);
        ui->comboBoxProtocol->setCurrentIndex(db->Protocol != 0 ? 1 : 0);
        ui->lineEditDBCFileName->setToolTip(db->Notes.join(QLatin1Char('\n')));
    } else {
        dbcName = readCANChannelSetting(handle, number, QStringLiteral("DBCFileName"));
        // UTF-8 (with detection) unless the channel stored a choice.
        const QVariant coding = readCANChannelSetting(handle, number, QStringLiteral("DBCFileCodeIndex"));
        setStoredIndex(ui->comboBoxFileCoding, coding.isValid() && !coding.toString().isEmpty() ? coding.toInt() : 1);
        setStoredIndex(ui->comboBoxProtocol,
                       readCANChannelSetting(handle, number, QStringLiteral("DBCProtocolIndex")).toInt());
    }
    // The remembered path is shown even if the file is gone, so the user sees which one is
    // missing; only a debug line is logged here.
    if (!dbcName.isEmpty()) {
        ui->lineEditDBCFileName->setText(dbcName);
        if (!QFile::exists(dbcName))
            qCDebug(logData) << "DBC file not found:" << dbcName;
    }

    // E2E plug-in.
    QString e2eName = DevState.CANE2EFileName[channel];
    // The remembered plug-in replaces a name that is empty or whose file is gone. If nothing is
    // remembered, the old name stays in the line although its file is missing.
    if (e2eName.isEmpty() || !QFile::exists(e2eName)) {
        const QString remembered = readCANChannelSetting(handle, number, QStringLiteral("CANE2EFileName"));
        if (!remembered.isEmpty())
            e2eName = remembered;
    }
    ui->lineEditE2EFileName->setText(e2eName);
}

// Looks a channel setting up under the device's own handle, then under its model tags, and returns
// the first non-empty value. An empty value counts as not stored, so the next tag is asked; an
// empty string means that no tag had one. channelNumber counts from 1.
QString DialogDeviceSetting::readCANChannelSetting(int32_t devHandle, int channelNumber, const QString &key)
{
    // Unsigned, so that a handle with the top bit set is written as a positive number and the
    // shift below brings in zeros instead of copies of the sign.
    const quint32 handle = static_cast<quint32>(devHandle);
    QStringList tags{QString::number(handle), modelTag(handle)};
    // The upper 16 bits of the handle as four hex digits: handle 0x12AB0003 gives M12AB, while its
    // own tag is the decimal 313196547. It is added only when modelTag did not produce the same
    // text, to avoid asking twice.
    const QString wideTag = QStringLiteral("M") + QStringLiteral("%1").arg(handle >> 16, 4, 16, QLatin1Char('0')).toUpper();
    if (!tags.contains(wideTag))
        tags << wideTag;
    const std::unique_ptr<QSettings> settings = openSettings();
    for (const QString &tag : tags) {
        const QString value =
            settings->value(QStringLiteral("CANSetting/%1/CAN%2/%3").arg(tag).arg(channelNumber).arg(key)).toString();
        if (!value.isEmpty())
            return value;
    }
    return QString();
}

// An exclusive upper bound for loops that start at index 1. A one-channel device gives 2, so index
// 1 is written there as well; a four-channel device gives 4, as far as CAN_PORT_CHANNELS allows
// it.
int DialogDeviceSetting::lastChannelForAll() const
{
    // Channel 1 always (adapters carry at most two CAN channels), and every
    // further channel the device has.
    return qBound(2, int(DevState.CANChannelNum), int(CAN_PORT_CHANNELS));
}

// Writes the form into DevState for the shown channel and, for ALL_CHANNELS, copies index 0 to the
// others; the constructor has set channel to 0 in that case. Running is not touched. DBC problems
// are reported from here, so each call can open a message box, also the one made before a
// detection.
void DialogDeviceSetting::SyncSettings()
{
    const uint32_t clock = CanTiming::clockHz(DevState);
    const int c = channel;
    const bool all = CANIndex == ALL_CHANNELS;
    const int last = lastChannelForAll();
    const int mode = ui->comboBoxMode->currentIndex();
    const int resistor = ui->comboBoxEnReg->currentIndex();
    const int errorFrames = ui->comboBoxErrorType->currentIndex();
    const bool retry = ui->comboBoxRetrySend->currentIndex() == 1;
    const int nbrp = ui->spinBoxBaudNBTBRP->value();
    const int nseg1 = ui->spinBoxBaudNBTSEG1->value();
    const int nseg2 = ui->spinBoxBaudNBTSEG2->value();
    const int nsjw = ui->spinBoxBaudNBTSJW->value();

    DevState.NBT[c] = CanTiming::bitRate(clock, uint32_t(nbrp), uint32_t(nseg1), uint32_t(nseg2));
    if (CanTiming::isCANFDDevice(DevState)) {
        const int dbrp = ui->spinBoxBaudDBTBRP->value();
        const int dseg1 = ui->spinBoxBaudDBTSEG1->value();
        const int dseg2 = ui->spinBoxBaudDBTSEG2->value();
        const int dsjw = ui->spinBoxBaudDBTSJW->value();
        DevState.DBT[c] = CanTiming::bitRate(clock, uint32_t(dbrp), uint32_t(dseg1), uint32_t(dseg2));
        CANFD_INIT_CONFIG &fd = DevState.CANFDConfig[c];
        fd.Mode = uint8_t(mode);
        fd.ISOCRCEnable = uint8_t(ui->comboBoxCANFDISOType->currentIndex());
        // loadStoredValues takes any non-zero value as retry, so the 3 comes back as entry 1.
        fd.RetrySend = retry ? 3 : 0;
        fd.ResEnable = uint8_t(resistor);
        fd.NBT_BRP = uint8_t(nbrp);
        fd.NBT_SEG1 = uint8_t(nseg1);
        fd.NBT_SEG2 = uint8_t(nseg2);
        // The jump width is stored no larger than the shorter segment: an entered 10 with segments
        // 31 and 8 is stored as 8. The spin box keeps showing 10.
        fd.NBT_SJW = uint8_t(std::min({nsjw, nseg1, nseg2}));
        fd.DBT_BRP = uint8_t(dbrp);
        fd.DBT_SEG1 = uint8_t(dseg1);
        fd.DBT_SEG2 = uint8_t(dseg2);
        fd.DBT_SJW = uint8_t(std::min({dsjw, dseg1, dseg2}));
        fd.TDC = uint8_t(ui->spinBoxTDC->value());
        fd.ErrorType = uint8_t(errorFrames);
        // Runs only after every field of index 0 is set, since whole structures are copied. The
        // rates go along because they are separate arrays, not part of the configuration.
        if (all) {
            for (int k = 1; k < last; ++k) {
                DevState.CANFDConfig[k] = DevState.CANFDConfig[0];
                DevState.NBT[k] = DevState.NBT[0];
                DevState.DBT[k] = DevState.DBT[0];
            }
        }
    } else {
        CAN_INIT_CONFIG &cc = DevState.CANConfig[c];
        cc.NBT_BRP = uint32_t(nbrp);
        cc.NBT_SJW = uint8_t(nsjw); // classic controllers take SJW as entered
        cc.NBT_SEG1 = uint8_t(nseg1);
        cc.NBT_SEG2 = uint8_t(nseg2);
        // Mode 1 with error type 1 and resistor 1 gives 0x01 | 0x40 | 0x80 = 0xC1. The masks keep
        // each setting from spilling into its neighbour's bits.
        cc.ModeFlags = uint8_t((mode & 0x3F) | ((errorFrames & 1) << 6) | ((resistor & 1) << 7));
        cc.Reserved1 = 1;
        cc.NART = retry ? 0 : 1;
        cc.Reserved2 = 0x0100; // byte 10 = 0, byte 11 = 1
        // Mode, resistor and error type are kept in CANFDConfig for a classic device too, and have
        // to agree with ModeFlags above; this is why the loop below copies both structures.
        DevState.CANFDConfig[c].Mode = uint8_t(mode);
        DevState.CANFDConfig[c].ResEnable = uint8_t(resistor);
        DevState.CANFDConfig[c].ErrorType = uint8_t(errorFrames & 1);
        if (all) {
            for (int k = 1; k < last; ++k) {
                DevState.CANFDConfig[k] = DevState.CANFDConfig[0];
                DevState.CANConfig[k] = DevState.CANConfig[0];
                DevState.NBT[k] = DevState.NBT[0];
            }
        }
    }

    DevState.CANBusType[c] = BUS_CAN;
    // A new decoder of whatever the DBC line holds (an empty one for no
    // file); the decoder the record held stays with the copies that use it.
    const QString dbcPath = ui->lineEditDBCFileName->text();
    const bool utf8 = ui->comboBoxFileCoding->currentIndex() == 1;
    const bool j1939 = ui->comboBoxProtocol->currentIndex() == 1;
    // After a successful validate this is the very decoder that was checked, as long as path,
    // coding and protocol are unchanged, so the file is not parsed a second time.
    DevState.pDBCDecoder[c] = formDecoder();
    reportDBCProblems(*DevState.pDBCDecoder[c]);
    // Where the file is read otherwise than other tools read it.
    ui->lineEditDBCFileName->setToolTip(DevState.pDBCDecoder[c]->Notes.join(QLatin1Char('\n')));
    // Each further channel gets a decoder object of its own instead of a pointer to the first one.
    // All are built from the same file, so its problems are reported only once, above.
    if (all) {
        for (int k = 1; k < last; ++k)
            DevState.pDBCDecoder[k] = buildDBCDecoder(dbcPath, utf8, j1939);
    }
    DevState.CANE2EFileName[c] = ui->lineEditE2EFileName->text();
    DevState.CANVbatOut[c] = uint8_t(ui->comboBoxVBATOut->currentIndex());
    if (all) {
        for (int k = 1; k < last; ++k) {
            DevState.CANE2EFileName[k] = DevState.CANE2EFileName[0];
            DevState.CANBusType[k] = DevState.CANBusType[0];
            DevState.CANVbatOut[k] = DevState.CANVbatOut[0];
        }
    }
}

// Returns the decoder for the current path, coding and protocol, and builds a new one only when
// one of them changed. The contents of the file are not part of the key: an edit on disk is picked
// up only after such a change or in a new dialog.
QSharedPointer<DBCDecoder> DialogDeviceSetting::formDecoder()
{
    const QString path = ui->lineEditDBCFileName->text();
    const bool utf8 = ui->comboBoxFileCoding->currentIndex() == 1;
    const bool j1939 = ui->comboBoxProtocol->currentIndex() == 1;
    const QString key = QStringLiteral("%1|%2|%3").arg(path).arg(utf8).arg(j1939);
    if (!m_checkedDbc || m_checkedDbcKey != key) {
        m_checkedDbc = buildDBCDecoder(path, utf8, j1939);
        m_checkedDbcKey = key;
    }
    return m_checkedDbc;
}

// False keeps the dialog open with DevState not yet updated from the form, so this has to run
// before SyncSettings.
bool DialogDeviceSetting::validate()
{
    const QString path = ui->lineEditDBCFileName->text();
    if (path.isEmpty())
        return true;
    // A file that cannot be read is reported by SyncSettings and the channel
    // runs without a database, as before; one that was read but holds no
    // DBC statement is refused.
    const QSharedPointer<DBCDecoder> db = formDecoder();
    if (!db->FileRead || db->isDbcFile())
        return true;
    qCWarning(logData).noquote() << "DBC file refused, not a DBC file:" << path;
    Prompter::warning(this, tr("警告"), tr("%1不是DBC文件（其中没有任何DBC语句），通道没有启动。").arg(path));
    return false;
}

// Stays silent when no file is named or when it was read without problems. An unreadable file and
// a partly parsed one get different messages, since the latter is still used.
void DialogDeviceSetting::reportDBCProblems(const DBCDecoder &db)
{
    if (db.FileName.isEmpty() || (db.FileRead && db.ProblemCount == 0))
        return;
    constexpr int kShown = 8;
    QString details = db.problemLines(kShown).join(QLatin1Char('\n'));
    // With 11 problems, eight lines are shown and the note counts the remaining 3.
    if (db.ProblemCount > kShown)
        details += QLatin1Char('\n') + tr("（另有%1个问题，见日志）").arg(db.ProblemCount - kShown);
    if (!db.FileRead)
        Prompter::warning(this, tr("警告"), tr("无法读取DBC文件：%1").arg(db.FileName) + QLatin1Char('\n') + details);
    else
        Prompter::warning(this, tr("警告"),
                          tr("DBC文件%1中有无法解析的内容，其余部分已加载：").arg(db.FileName) + QLatin1Char('\n')
                              + details);
}

// Without the OK button its click handler no longer stores the form: whoever shows the form this
// way has to call validate and then SyncSettings.
void DialogDeviceSetting::hideOkCancelButtons()
{
    ui->pushButtonOK->hide();
    ui->pushButtonCancel->hide();
}

void DialogDeviceSetting::on_pushButtonOK_clicked()
{
    if (!validate())
        return;
    SyncSettings();
    accept();
}

void DialogDeviceSetting::on_pushButtonCancel_clicked()
{
    reject();
}

// An empty text tells applyBaudSelection to leave that phase alone, so each list changes only its
// own half. An index of -1 gives an empty text as well and changes nothing.
void DialogDeviceSetting::on_comboBoxBaudNBT_currentIndexChanged(int index)
{
    applyBaudSelection(ui->comboBoxBaudNBT->itemText(index), QString());
}

void DialogDeviceSetting::on_comboBoxBaudDBT_currentIndexChanged(int index)
{
    applyBaudSelection(QString(), ui->comboBoxBaudDBT->itemText(index));
}

// Callers block the list's signals first; otherwise the selection made here would load a preset
// over the timing it is meant to describe.
void DialogDeviceSetting::selectEntry(QComboBox *list, const QString &text)
{
    if (list->count() == 0)
        return;
    int index = list->findText(text, Qt::MatchExactly);
    if (index < 0)
        index = list->count() - 1; // the custom entry
    list->setCurrentIndex(index);
}

// Recalculates what is shown from the spin boxes without ever writing to them. The unused int only
// makes it fit valueChanged; direct callers rely on its default.
void DialogDeviceSetting::showBaud(int)
{
    const uint32_t clock = CanTiming::clockHz(DevState);
    const uint32_t nbt = CanTiming::bitRate(clock, uint32_t(ui->spinBoxBaudNBTBRP->value()),
                                            uint32_t(ui->spinBoxBaudNBTSEG1->value()),
                                            uint32_t(ui->spinBoxBaudNBTSEG2->value()));
    if (CanTiming::isCANFDDevice(DevState)) {
        const uint32_t dbt = CanTiming::bitRate(clock, uint32_t(ui->spinBoxBaudDBTBRP->value()),
                                                uint32_t(ui->spinBoxBaudDBTSEG1->value()),
                                                uint32_t(ui->spinBoxBaudDBTSEG2->value()));
        ui->labelDBTReal->setText(CanTiming::preciseText(dbt));
        ui->labelNBTReal->setText(CanTiming::preciseText(nbt));
        // Different segment splits can give the same bit rate. With signals on, selecting the
        // matching entry would replace the user's split by the preset's.
        const QSignalBlocker blockNBT(ui->comboBoxBaudNBT);
        const QSignalBlocker blockDBT(ui->comboBoxBaudDBT);
        selectEntry(ui->comboBoxBaudDBT, CanTiming::fdListText(dbt));
        QStringList entries;
        for (int i = 0; i < ui->comboBoxBaudNBT->count(); ++i)
            entries << ui->comboBoxBaudNBT->itemText(i);
        const QString realNBTBaudStr = CanTiming::listText(nbt);
        qCDebug(logWindow) << "Choosing the nominal baud rate" << realNBTBaudStr << "among" << entries;
        selectEntry(ui->comboBoxBaudNBT, realNBTBaudStr);
    } else {
        ui->labelNBTReal->setText(CanTiming::listText(nbt));
        const QSignalBlocker blockNBT(ui->comboBoxBaudNBT);
        selectEntry(ui->comboBoxBaudNBT, CanTiming::listText(nbt));
    }
    ui->labelNBTSamplePoint->setText(CanTiming::samplePointText(uint32_t(ui->spinBoxBaudNBTSEG1->value()),
                                                                uint32_t(ui->spinBoxBaudNBTSEG2->value())));
    ui->labelDBTSamplePoint->setText(CanTiming::samplePointText(uint32_t(ui->spinBoxBaudDBTSEG1->value()),
                                                                uint32_t(ui->spinBoxBaudDBTSEG2->value())));
}

void DialogDeviceSetting::applyBaudSelection(const QString &nominalText, const QString &dataText)
{
    const QString custom = tr("自定义");
    // Finds the preset by the rate read from the entry's text; an unknown rate leaves the boxes
    // alone. Each setValue that changes a box runs showBaud on a partly loaded timing, so the list
    // may switch to another entry for a moment; the call after the last change settles it.
    const auto loadPreset = [this](Phase phase, const CanTiming::TimingTable &table, const QString &text) {
        const CanTiming::TimingRow *row = CanTiming::findRow(table, CanTiming::rateFromText(text));
        if (!row)
            return;
        const PhaseWidgets w = phaseWidgets(phase);
        w.brp->setValue(row->brp);
        w.seg1->setValue(row->seg1);
        w.seg2->setValue(row->seg2);
        w.sjw->setValue(row->sjw);
    };
    if (!nominalText.isEmpty() && nominalText != custom) {
        ui->labelNBTReal->setText(nominalText);
        loadPreset(Phase::Nominal, CanTiming::nominalTable(DevState), nominalText);
    }
    if (!dataText.isEmpty() && dataText != custom) {
        ui->labelDBTReal->setText(dataText);
        if (CanTiming::isCANFDDevice(DevState))
            loadPreset(Phase::Data, CanTiming::dataTable(DevState), dataText);
    }
    // Needed although showBaud does the same: when the preset equals what the boxes already hold,
    // no valueChanged is sent and showBaud does not run.
    ui->labelNBTSamplePoint->setText(CanTiming::samplePointText(uint32_t(ui->spinBoxBaudNBTSEG1->value()),
                                                                uint32_t(ui->spinBoxBaudNBTSEG2->value())));
    ui->labelDBTSamplePoint->setText(CanTiming::samplePointText(uint32_t(ui->spinBoxBaudDBTSEG1->value()),
                                                                uint32_t(ui->spinBoxBaudDBTSEG2->value())));
}

// Takes over a timing from the calculator or a detection, all four values or none. The set is
// checked first because the spin boxes would clamp each value separately and show a timing that
// nobody calculated.
bool DialogDeviceSetting::applyTiming(Phase phase, int brp, int seg1, int seg2, int sjw)
{
    const CanTiming::TimingRanges r = CanTiming::timingRanges(DevState, phase);
    if (!r.contains(brp, seg1, seg2, sjw)) {
        qCWarning(logWindow).nospace() << "Bit timing out of range refused: prescaler " << brp << ", segments " << seg1
                                       << "/" << seg2 << ", jump width " << sjw;
        Prompter::warning(this, tr("警告"),
                          tr("位定时参数超出设备允许范围：BRP=%1，SEG1=%2，SEG2=%3，SJW=%4")
                              .arg(brp)
                              .arg(seg1)
                              .arg(seg2)
                              .arg(sjw));
        return false;
    }
    const PhaseWidgets w = phaseWidgets(phase);
    w.brp->setValue(brp);
    w.seg1->setValue(seg1);
    w.seg2->setValue(seg2);
    w.sjw->setValue(sjw);
    return true;
}

void DialogDeviceSetting::runCalculator(Phase phase)
{
    if (phase == Phase::Data && !CanTiming::isCANFDDevice(DevState))
        return;
    BaudrateDialog calculator(DevState, phase == Phase::Data, this);
    if (calculator.exec() != QDialog::Accepted)
        return;
    applyTiming(phase, calculator.BRP, calculator.BS1, calculator.BS2, calculator.SJW);
    // Called explicitly because unchanged boxes send no signal: a list the user had set to the
    // custom entry returns to the matching rate even if the result equals the present timing.
    showBaud();
}

// The detector gets both records: DevState with the form's values and Running as the dialog was
// opened. DevState keeps the values synchronised here even when nothing is detected.
void DialogDeviceSetting::runDetection(Phase phase)
{
    if (!baudDetector())
        return;
    // The detection sees the form's current settings.
    SyncSettings();
    int brp = 0, bs1 = 0, bs2 = 0, sjw = 0;
    // The form may go away (with its channel dialog) while the detection
    // runs: nothing is applied then.
    const QPointer<DialogDeviceSetting> self(this);
    // The order of the two tests matters: self can only tell whether the form survived once the
    // detector has returned. CANIndex is passed as requested, so it may be ALL_CHANNELS.
    if (!baudDetector()(this, DevState, Running, phase == Phase::Data ? 1 : 0, CANIndex, &brp, &bs1, &bs2, &sjw)
        || !self)
        return;
    applyTiming(phase, brp, bs1, bs2, sjw);
    showBaud();
}

void DialogDeviceSetting::on_pushButtonDetectBaud_clicked()
{
    runDetection(Phase::Nominal);
}

void DialogDeviceSetting::on_pushButtonDetectBaudFD_clicked()
{
    runDetection(Phase::Data);
}

void DialogDeviceSetting::on_pushButtonBaudrateCalculator_clicked()
{
    runCalculator(Phase::Nominal);
}

void DialogDeviceSetting::on_pushButtonBaudrateCalculatorFD_clicked()
{
    runCalculator(Phase::Data);
}

void DialogDeviceSetting::on_pushButtonSelectDBCFile_clicked()
{
    FileDialogEx dialog(this, tr("打开DBC文件"), QString(), QStringLiteral("CANdb Network(*.dbc)"));
    const QString fileName = dialog.getOpenFileName();
    // The file is not read yet. The new path changes the key in formDecoder, so the next validate
    // or SyncSettings parses it.
    if (!fileName.isEmpty())
        ui->lineEditDBCFileName->setText(fileName);
}

void DialogDeviceSetting::on_pushButtonSelectE2EFile_clicked()
{
    FileDialogEx dialog(this, tr("打开E2E安全算法文件"), QString(), QStringLiteral("Shared Library (*.so)"));
    const QString fileName = dialog.getOpenFileName();
    if (fileName.isEmpty())
        return;
    // The line changes only after the library was accepted. SyncSettings stores the text of the
    // line, so after a refusal the previous plug-in stays in effect.
    if (setE2EFileName(fileName))
        ui->lineEditE2EFileName->setText(fileName);
}

// Accepts a plug-in only if it loads and exports E2E_Calculate, then writes its path into DevState
// for the shown channel or for all of them. On failure DevState stays unchanged.
bool DialogDeviceSetting::setE2EFileName(QString path)
{
    // The library stays loaded: the senders call into it later.
    QLibrary library(path);
    QString problem;
    // The exact reason goes to the log alone; the user gets the same message with the required
    // prototype in both cases.
    if (!library.load())
        problem = QStringLiteral("cannot be loaded: ") + library.errorString();
    else if (!library.resolve("E2E_Calculate"))
        problem = QStringLiteral("has no E2E_Calculate export");
    if (!problem.isEmpty()) {
        qCWarning(logWindow) << "E2E plug-in" << path << problem;
        Prompter::warning(this, tr("警告"),
                          tr("获取E2E安全算法函数失败！要求函数原型为：") + QLatin1Char('\n')
                              + QLatin1String(kE2EPrototype));
        return false;
    }
    DevState.CANE2EFileName[channel] = path;
    if (CANIndex == ALL_CHANNELS) {
        for (int k = 1; k < lastChannelForAll(); ++k)
            DevState.CANE2EFileName[k] = path;
    }
    return true;
}
