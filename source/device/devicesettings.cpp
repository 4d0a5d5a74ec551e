/*
 * Moves the channel settings of one DEV_STATE between the record and a QSettings store, and builds
 * the DBC and LDF decoders named there. A key's path is made of a protocol group, the device
 * handle and the channel number. Reading spells that path out in full, while writing opens it as
 * nested groups, so both sides must use the same group and prefix. Field-by-field records share
 * one key list for both directions. The handle, the channel counts and CANFDSupport must be in the
 * record first, because they choose which keys are touched. Configuration and decoder files are
 * loaded by separate calls, and saving covers both.
 */
#include "devicesettings.h"

#include "appsettings.h"
#include "channelconfig.h"
#include "dbcdecoder.h"
#include "ldfdecoder.h"
#include "logfile.h"

#include "podlink.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSettings>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace {

// Channel counts of a record, bounded by the sizes of its arrays so that a
// record with absurd counts never indexes past them.
int boundedCount(int count, int arraySize)
{
    // A negative count becomes 0, so the channel loops do not run; with an array of 4 entries, a
    // count of 9 becomes 4.
    return std::clamp(count, 0, arraySize);
}

// The handle as it appears in key paths: unsigned decimal, so that handles with the top bit set
// carry no minus sign. The first virtual handle, 0xFFFFFF00, is -256 as int32_t and gives
// "4294967040". Changing this form would detach a device from its stored settings.
QString handleText(int32_t handle)
{
    return QString::number(static_cast<quint32>(handle));
}

// Reads the keys of one channel, "group/handle/prefixN/" followed by a key.
// Unsigned values come from decimal text and are cut to the field's width;
// a negative decimal (a value once written as a signed int) keeps its two's
// complement bits. A missing key gives the default; text that is not a number
// gives the default too, with a warning in the log.
class ChannelKeys
{
public:
    // Builds the path once, for example "CANSetting/4294967040/CAN1/". The number is counted from
    // 1. QSettings resolves keys relative to the group that is open, so no ChannelGroup may be
    // alive on the same object while this one reads.
    ChannelKeys(QSettings &settings, const char *group, int32_t handle, const char *prefix, int number)
        : m_settings(settings)
        , m_path(QStringLiteral("%1/%2/%3%4/").arg(QLatin1String(group), handleText(handle), QLatin1String(prefix)).arg(number))
    {
    }

    uint32_t u32(const char *key, uint32_t def) { return static_cast<uint32_t>(readUnsigned(key, def)); }
    // Keeps the low 8 bits and does not saturate: a stored 256 reads as 0, and 300 as 44.
    uint8_t u8(const char *key, uint8_t def) { return static_cast<uint8_t>(readUnsigned(key, def) & 0xFFu); }
    template <class T>
    T number(const char *key, T def)
    {
        // T is deduced from the default, so the type of the record's field decides the width.
        // Conversion to an unsigned type wraps in a defined way (65537 becomes 1 in a 16-bit
        // field); a signed field is refused at compile time.
        static_assert(std::is_unsigned<T>::value, "configuration fields are unsigned");
        return static_cast<T>(readUnsigned(key, def));
    }

    double real(const char *key, double def) { return readSettingReal(m_settings, m_path + QLatin1String(key), def); }

    QString text(const char *key) { return m_settings.value(m_path + QLatin1String(key)).toString(); }

private:
    quint64 readUnsigned(const char *key, quint64 def)
    {
        return readSettingUnsigned(m_settings, m_path + QLatin1String(key), def);
    }

    // A reference, not a copy: the settings object must outlive this reader.
    QSettings &m_settings;
    QString m_path;
};

// Opens nested groups group/handle/prefixN for the writer and closes them
// again when it goes out of scope.
class ChannelGroup
{
public:
    ChannelGroup(QSettings &settings, const char *group, int32_t handle, const char *prefix, int number)
        : m_settings(settings)
    {
        // The order of the three groups forms the path that ChannelKeys spells out, so a change
        // here needs the same change there.
        m_settings.beginGroup(QLatin1String(group));
        m_settings.beginGroup(handleText(handle));
        m_settings.beginGroup(QLatin1String(prefix) + QString::number(number));
    }
    // Closes as many groups as the constructor opened. Were one left open, the group of the next
    // channel would nest inside this one and its keys would land under the wrong path.
    ~ChannelGroup()
    {
        m_settings.endGroup();
        m_settings.endGroup();
        m_settings.endGroup();
    }

    void setInt(const char *key, int value) { m_settings.setValue(QLatin1String(key), value); }
    void setUInt(const char *key, uint value) { m_settings.setValue(QLatin1String(key), value); }
    void setReal(const char *key, double value) { m_settings.setValue(QLatin1String(key), value); }
    void setText(const char *key, const QString &value) { m_settings.setValue(QLatin1String(key), value); }
    // Fields narrower than 32 bits as int, wider ones as uint unless the
    // file has always held them as signed text.
    template <class T>
    void setNumber(const char *key, T value, bool signedText)
    {
        // With signedText a 32-bit 4294967295 is written as -1, without it as 4294967295; the
        // reader turns both into the same bits. Fields must not be wider than 32 bits, since the
        // cast to uint would drop the upper part.
        if (sizeof(T) < 4 || signedText)
            setInt(key, static_cast<int>(value));
        else
            setUInt(key, static_cast<uint>(value));
    }

private:
    QSettings &m_settings;
};

// The keys of the records stored field by field, in file order:
// keys(visit) calls visit(key, member, signedText) for each. The reader's
// default for a key the file lacks is the field of the record's default*()
// value (channelconfig.h).
const bool kSignedText = true;

// One list drives both readRecord and writeRecord, so a field added here is read and stored alike.
// The member pointers differ in type, which is why the visitor has to be a generic lambda. The key
// strings are what the file holds: after renaming one, the stored value is no longer found and the
// default applies.
const auto pwmKeys = [](auto &&v) {
    v("DutyCycle", &PWM_CONFIG::DutyCycle, false);
    v("Frequency", &PWM_CONFIG::Frequency, false);
    v("Mode", &PWM_CONFIG::Mode, false);
    v("VbatOut", &PWM_CONFIG::VbatOut, false);
    v("Polarity", &PWM_CONFIG::Polarity, false);
    v("TimePrecUs", &PWM_CONFIG::TimePrecUs, false);
};

const auto elinsKeys = [](auto &&v) {
    v("MasterMode", &ELINS_CONFIG::MasterMode, false);
    v("Baudrate", &ELINS_CONFIG::Baudrate, false);
    v("ResEnable", &ELINS_CONFIG::ResEnable, false);
    v("BreakLen", &ELINS_CONFIG::BreakLen, false);
    v("ELINSVer", &ELINS_CONFIG::ELINSVer, false);
    v("VBAT", &ELINS_CONFIG::VBAT, false);
    v("TimeoutUs", &ELINS_CONFIG::TimeoutUs, false);
};

const auto sifKeys = [](auto &&v) {
    v("Data0HighTimeUs", &SIF_CONFIG::Data0HighTimeUs, false);
    v("Data0LowTimeUs", &SIF_CONFIG::Data0LowTimeUs, false);
    v("Data1HighTimeUs", &SIF_CONFIG::Data1HighTimeUs, false);
    v("Data1LowTimeUs", &SIF_CONFIG::Data1LowTimeUs, false);
    v("SyncLowTimeUs", &SIF_CONFIG::SyncLowTimeUs, false);
    v("SyncHighTimeUs", &SIF_CONFIG::SyncHighTimeUs, false);
    v("MasterMode", &SIF_CONFIG::MasterMode, false);
    v("VbatOut", &SIF_CONFIG::VbatOut, false);
    v("MaxDLC", &SIF_CONFIG::MaxDLC, false);
    v("CheckType", &SIF_CONFIG::CheckType, false);
    v("IdleLevel", &SIF_CONFIG::IdleLevel, false);
    v("MsbFirst", &SIF_CONFIG::MsbFirst, false);
};

// The two times keep their signed text form when written. The flag has no effect on reading, which
// accepts either form.
const auto kwpKeys = [](auto &&v) {
    v("Baudrate", &KWP_CONFIG::Baudrate, false);
    v("InterTimeMs", &KWP_CONFIG::InterTimeMs, kSignedText);
    v("ResTimeOutMs", &KWP_CONFIG::ResTimeOutMs, kSignedText);
    v("Mode", &KWP_CONFIG::Mode, false);
    v("VbatOut", &KWP_CONFIG::VbatOut, false);
};

const auto ncanKeys = [](auto &&v) {
    v("BaudRate", &NCAN_CONFIG::BaudRate, false);
    v("BreakBits", &NCAN_CONFIG::BreakBits, false);
    v("MasterMode", &NCAN_CONFIG::MasterMode, false);
    v("ResEnable", &NCAN_CONFIG::ResEnable, false);
    v("RxTimeOutUs", &NCAN_CONFIG::RxTimeOutUs, false);
    v("VbatOut", &NCAN_CONFIG::VbatOut, false);
};

const auto ucanKeys = [](auto &&v) {
    v("BaudRate", &UCAN_CONFIG::BaudRate, false);
    v("BreakBits", &UCAN_CONFIG::BreakBits, false);
    v("StopBits", &UCAN_CONFIG::StopBits, false);
    v("BusProtocol", &UCAN_CONFIG::BusProtocol, false);
    v("MasterMode", &UCAN_CONFIG::MasterMode, false);
    v("MsbFirst", &UCAN_CONFIG::MsbFirst, false);
    v("Parity", &UCAN_CONFIG::Parity, false);
    v("ResEnable", &UCAN_CONFIG::ResEnable, false);
    v("RxTimeOutUs", &UCAN_CONFIG::RxTimeOutUs, false);
    v("VbatOut", &UCAN_CONFIG::VbatOut, false);
    v("WordLength", &UCAN_CONFIG::WordLength, false);
};

// Reads a record through its key list, defaults from `def`.
template <class Config, class Keys>
void readRecord(ChannelKeys &k, Config &out, const Config &def, Keys keys)
{
    // The default's member type fixes T in ChannelKeys::number, so each value is cut to the width
    // of its own field. The signedText argument is ignored here.
    keys([&](const char *key, auto member, bool) { out.*member = k.number(key, def.*member); });
}

template <class Config, class Keys>
void writeRecord(ChannelGroup &g, const Config &in, Keys keys)
{
    // Keys are set in list order, inside the group that the caller holds open through g.
    keys([&](const char *key, auto member, bool signedText) { g.setNumber(key, in.*member, signedText); });
}

// Fills the settings of one CAN-port channel for every protocol it can run, not just the one
// CANBusType selects, so that switching the protocol later finds its record ready. c counts from
// 0, the keys from 1. CANFDSupport must be set already, as it decides which timing record is
// filled.
void readCANPortChannel(QSettings &settings, DEV_STATE *d, int c)
{
    const int32_t h = d->DevHandle;
    const int n = c + 1;
    {
        ChannelKeys k(settings, "CANSetting", h, "CAN", n);
        d->CANBusType[c] = k.u8("CANBusType", BUS_CAN);
        d->DBT[c] = k.u32("DBT", 2000000);
        d->NBT[c] = k.u32("NBT", 500000);
        CANFD_INIT_CONFIG &fd = d->CANFDConfig[c];
        CAN_INIT_CONFIG &cl = d->CANConfig[c];
        // These CAN FD fields are filled on a classic device too, because the classic mode byte
        // below is derived from them. RetrySend and NART are both read although saving stores just
        // the one that fits the device; the other then gets its default.
        fd.Mode = k.u8("Mode", 0);
        fd.ResEnable = k.u8("ResEnable", 1);
        fd.RetrySend = k.u8("RetrySend", 1);
        cl.NART = k.u8("NART", 0);
        // Whether the channel reports error frames, for both kinds of device.
        fd.ErrorType = k.u8("ErrorType", 0);
        // The VBAT choice lives beside the protocol records, not inside them.
        d->CANVbatOut[c] = k.u8("CANVbatOut", 0);
        // The settings keep no key for the classic mode byte: it follows the
        // stored mode, error-frame choice and termination.
        cl.ModeFlags = uint8_t(canModeFlags(fd.Mode, fd.ResEnable) | ((fd.ErrorType & 1) << 6));
        d->CANE2EFileName[c] = k.text("CANE2EFileName");

        // Timing defaults are always those of 500 kbit/s and 2 Mbit/s; a
        // failing calculation leaves them 0.
        if (d->CANFDSupport) {
            // Runs whether or not the file holds the timing keys, since the result serves as their
            // defaults. These defaults do not follow the NBT and DBT values read above: a file
            // with NBT 250000 but no timing keys still gets the timing of 500 kbit/s.
            CANFD_INIT_CONFIG t{};
            CANFD_CalcBaudRate(h, &t, 500000, 2000000);
            fd.ISOCRCEnable = k.u8("ISOCRCEnable", t.ISOCRCEnable);
            fd.NBT_BRP = k.u8("NBT_BRP", t.NBT_BRP);
            fd.NBT_SEG1 = k.u8("NBT_SEG1", t.NBT_SEG1);
            fd.NBT_SEG2 = k.u8("NBT_SEG2", t.NBT_SEG2);
            fd.NBT_SJW = k.u8("NBT_SJW", t.NBT_SJW);
            fd.DBT_BRP = k.u8("DBT_BRP", t.DBT_BRP);
            fd.DBT_SEG1 = k.u8("DBT_SEG1", t.DBT_SEG1);
            fd.DBT_SEG2 = k.u8("DBT_SEG2", t.DBT_SEG2);
            fd.DBT_SJW = k.u8("DBT_SJW", t.DBT_SJW);
            fd.TDC = k.u8("TDC", t.TDC);
        } else {
            CAN_INIT_CONFIG t{};
            CAN_CalcBaudRate(h, &t, 500000);
            // The same key name serves both kinds of device, but the prescaler is read here in 32
            // bits and in the CAN FD branch in 8: a stored 300 stays 300 here and would become 44
            // there.
            cl.NBT_BRP = k.u32("NBT_BRP", t.NBT_BRP);
            cl.NBT_SEG1 = k.u8("NBT_SEG1", t.NBT_SEG1);
            cl.NBT_SEG2 = k.u8("NBT_SEG2", t.NBT_SEG2);
            cl.NBT_SJW = k.u8("NBT_SJW", t.NBT_SJW);
        }
    }
    {
        // ELINS channels have their own prefix, while NCAN and UCAN use "CAN" within their own
        // groups, as in "UCANSetting/<handle>/CAN1". The writer uses the same pairs.
        ChannelKeys k(settings, "ELINSSetting", h, "ELINS", n);
        readRecord(k, d->ELINSConfig[c], defaultELINSConfig(), elinsKeys);
    }
    {
        ChannelKeys k(settings, "NCANSetting", h, "CAN", n);
        readRecord(k, d->NCANConfig[c], defaultNCANConfig(), ncanKeys);
    }
    {
        ChannelKeys k(settings, "UCANSetting", h, "CAN", n);
        readRecord(k, d->UCANConfig[c], defaultUCANConfig(), ucanKeys);
    }
}

// Reads the LIN record and the channel's protocol choice. The LDF file name is left to
// loadDevDecoderFiles, which also checks that the file exists.
void readLINChannel(QSettings &settings, DEV_STATE *d, int c)
{
    ChannelKeys k(settings, "LINSetting", d->DevHandle, "LIN", c + 1);
    LIN_CONFIG &l = d->LINConfig[c];
    l.Baudrate = k.u32("Baudrate", 19200);
    // A new channel listens as slave: as master it would drive a bus that
    // has a master already (a vehicle's, or the simulator's demo schedule).
    l.MasterMode = k.u8("MasterMode", 0);
    l.VbatOut = k.u8("VbatOut", 1);
    l.BreakLen = k.u8("BreakLen", 13);
    d->LINE2EFileName[c] = k.text("LINE2EFileName");
    d->LINChBusType[c] = k.u8("LINChBusType", BUS_LIN);
}

void readPWMChannel(QSettings &settings, DEV_STATE *d, int c)
{
    ChannelKeys k(settings, "PWMSetting", d->DevHandle, "PWM", c + 1);
    readRecord(k, d->PWMConfig[c], defaultPWMConfig(), pwmKeys);
}

void readSENTChannel(QSettings &settings, DEV_STATE *d, int c)
{
    ChannelKeys k(settings, "SENTSetting", d->DevHandle, "SENT", c + 1);
    SENT_CONFIG &s = d->SentConfig[c];
    // The tick time is kept twice: as the full double, which is what gets saved, and as the byte
    // in the adapter record. 3.5 gives 3 in the byte, yet 3.5 survives a save and reload. The cast
    // passes through int64_t because converting a negative double straight to an unsigned type is
    // undefined in C++; -1.5 becomes -1 and then 255.
    const double ticks = k.real("TicksTimeUs", 3.0);
    d->SENTTicksTimeUs[c] = ticks;
    // Whole microseconds, truncated toward zero, low 8 bits.
    s.TicksTime = static_cast<uint8_t>(static_cast<uint64_t>(static_cast<int64_t>(ticks)) & 0xFFu);
    s.MasterMode = k.u8("MasterMode", 0);
    s.LowTicks = k.u8("LowTicks", 5);
    s.PausePulse = k.u8("PausePulse", 1);
    s.NibbleNum = k.u8("NibbleNum", 6);
    s.IdleLevel = k.u8("IdleLevel", 1);
    s.CheckType = k.u8("CheckType", 0);
    s.CheckWithStatus = k.u8("CheckWithStatus", 0);
    s.DataFormat = k.u8("DataFormat", 0);
    s.SensorType = k.u8("SensorType", 0);
    // Stored under the plain key "VbatOut" but held outside SENT_CONFIG, unlike the VbatOut fields
    // of the PWM, SIF and KWP records.
    d->SENTVbatOut[c] = k.u8("VbatOut", 2);
}

void readSIFChannel(QSettings &settings, DEV_STATE *d, int c)
{
    ChannelKeys k(settings, "SIFSetting", d->DevHandle, "SIF", c + 1);
    readRecord(k, d->SIFConfig[c], defaultSIFConfig(), sifKeys);
}

// K-line shares the LIN port, so c is a LIN-port channel and is bounded by the LIN channel count;
// there is no separate K-line count.
void readKWPChannel(QSettings &settings, DEV_STATE *d, int c)
{
    ChannelKeys k(settings, "KWPSetting", d->DevHandle, "KWP", c + 1);
    readRecord(k, d->KWPConfig[c], defaultKWPConfig(), kwpKeys);
}

} // namespace

// Overwrites the configuration of each channel within the record's counts and leaves array entries
// beyond them as they were. A null record is ignored. DBC, LDF and SIF decoders are not touched;
// loadDevDecoderFiles sets those.
void readDevSettingsFromFile(QSettings &settings, DEV_STATE *devState)
{
    if (!devState)
        return;
    DEV_STATE *d = devState;
    // Picks up changes that another QSettings object or process has written to the same store
    // before any key is read.
    settings.sync();

    const int canNum = boundedCount(d->CANChannelNum, CAN_PORT_CHANNELS);
    for (int c = 0; c < canNum; ++c)
        readCANPortChannel(settings, d, c);
    // Entry 0 is logged even for a device without CAN-port channels; it then shows what the record
    // held before the call.
    qCDebug(logAdapter) << "UCAN baud rate read:" << d->UCANConfig[0].BaudRate;

    const int linNum = boundedCount(d->LINChannelNum, LIN_PORT_CHANNELS);
    for (int c = 0; c < linNum; ++c)
        readLINChannel(settings, d, c);
    const int pwmNum = boundedCount(d->PWMChannelNum, LIN_PORT_CHANNELS);
    for (int c = 0; c < pwmNum; ++c)
        readPWMChannel(settings, d, c);
    const int sentNum = boundedCount(d->SENTChannelNum, LIN_PORT_CHANNELS);
    for (int c = 0; c < sentNum; ++c)
        readSENTChannel(settings, d, c);
    const int sifNum = boundedCount(d->SIFChannelNum, LIN_PORT_CHANNELS);
    for (int c = 0; c < sifNum; ++c)
        readSIFChannel(settings, d, c);
    for (int c = 0; c < linNum; ++c)
        readKWPChannel(settings, d, c);
}

// Writes the channels within the record's counts and leaves the record unchanged. Keys of channels
// beyond the counts stay in the store, as nothing is removed here.
void saveDevSettingsToFile(QSettings &settings, const DEV_STATE &devState)
{
    const DEV_STATE &d = devState;
    const int32_t h = d.DevHandle;
    const int canNum = boundedCount(d.CANChannelNum, CAN_PORT_CHANNELS);
    const int linNum = boundedCount(d.LINChannelNum, LIN_PORT_CHANNELS);
    const int pwmNum = boundedCount(d.PWMChannelNum, LIN_PORT_CHANNELS);
    const int sentNum = boundedCount(d.SENTChannelNum, LIN_PORT_CHANNELS);
    const int sifNum = boundedCount(d.SIFChannelNum, LIN_PORT_CHANNELS);

    // Decoder keys (DBCFileName, DBCProtocolIndex, DBCFileCodeIndex,
    // LDFFileName, DecodeFile) are written only for channels that hold a
    // decoder (an LDF file name): a channel whose file has gone missing since
    // keeps the name the user chose in the file.

    for (int c = 0; c < canNum; ++c) {
        ChannelGroup g(settings, "CANSetting", h, "CAN", c + 1);
        const CANFD_INIT_CONFIG &fd = d.CANFDConfig[c];
        const CAN_INIT_CONFIG &cl = d.CANConfig[c];
        g.setInt("CANBusType", d.CANBusType[c]);
        // Goes through int, so a rate of 2^31 or more would be stored as negative text, which the
        // reader converts back to the same bits.
        g.setInt("DBT", static_cast<int>(d.DBT[c]));
        g.setInt("NBT", static_cast<int>(d.NBT[c]));
        // Mode and ResEnable come from the CAN FD record on a classic device as well, and reading
        // rebuilds ModeFlags from them. Code that changes the mode of a classic channel must
        // therefore keep CANFDConfig in step for the change to be stored.
        g.setInt("Mode", fd.Mode);
        g.setInt("ResEnable", fd.ResEnable);
        // A classic device carries the error-frame choice in bit 6 of its mode byte, where the
        // reader puts it: ModeFlags 0x40 is stored as 1, and reading 1 sets 0x40 again.
        g.setInt("ErrorType", d.CANFDSupport ? fd.ErrorType : (cl.ModeFlags >> 6) & 1);
        if (d.CANFDSupport)
            g.setInt("RetrySend", fd.RetrySend);
        else
            g.setInt("NART", cl.NART);
        g.setInt("CANVbatOut", d.CANVbatOut[c]);
        g.setText("CANE2EFileName", d.CANE2EFileName[c]);
        if (const QSharedPointer<DBCDecoder> &db = d.pDBCDecoder[c]) {
            g.setText("DBCFileName", db->FileName);
            // These indices match what loadDevDecoderFiles expects. A "GBK" database for J1939 is
            // stored as code index 0 and protocol index 1, and is rebuilt with utf8 false and
            // j1939 true.
            g.setInt("DBCFileCodeIndex", db->CodecName == QLatin1String("GBK") ? 0 : 1);
            g.setInt("DBCProtocolIndex", db->Protocol != 0 ? 1 : 0);
        }
        if (d.CANFDSupport) {
            g.setInt("ISOCRCEnable", fd.ISOCRCEnable);
            g.setInt("NBT_BRP", fd.NBT_BRP);
            g.setInt("NBT_SEG1", fd.NBT_SEG1);
            g.setInt("NBT_SEG2", fd.NBT_SEG2);
            g.setInt("NBT_SJW", fd.NBT_SJW);
            g.setInt("DBT_BRP", fd.DBT_BRP);
            g.setInt("DBT_SEG1", fd.DBT_SEG1);
            g.setInt("DBT_SEG2", fd.DBT_SEG2);
            g.setInt("DBT_SJW", fd.DBT_SJW);
            g.setInt("TDC", fd.TDC);
        } else {
            // Written unsigned because the classic prescaler is a 32-bit field, whereas the other
            // timing fields fit in a byte.
            g.setUInt("NBT_BRP", cl.NBT_BRP);
            g.setInt("NBT_SEG1", cl.NBT_SEG1);
            g.setInt("NBT_SEG2", cl.NBT_SEG2);
            g.setInt("NBT_SJW", cl.NBT_SJW);
        }
    }

    for (int c = 0; c < canNum; ++c) {
        ChannelGroup g(settings, "UCANSetting", h, "CAN", c + 1);
        writeRecord(g, d.UCANConfig[c], ucanKeys);
    }
    for (int c = 0; c < canNum; ++c) {
        ChannelGroup g(settings, "NCANSetting", h, "CAN", c + 1);
        writeRecord(g, d.NCANConfig[c], ncanKeys);
    }

    for (int c = 0; c < sentNum; ++c) {
        ChannelGroup g(settings, "SENTSetting", h, "SENT", c + 1);
        const SENT_CONFIG &s = d.SentConfig[c];
        // The double is saved rather than the truncated byte in SENT_CONFIG, which would lose the
        // fraction.
        g.setReal("TicksTimeUs", d.SENTTicksTimeUs[c]);
        g.setInt("MasterMode", s.MasterMode);
        g.setInt("LowTicks", s.LowTicks);
        g.setInt("PausePulse", s.PausePulse);
        g.setInt("NibbleNum", s.NibbleNum);
        g.setInt("IdleLevel", s.IdleLevel);
        g.setInt("CheckType", s.CheckType);
        g.setInt("CheckWithStatus", s.CheckWithStatus);
        g.setInt("DataFormat", s.DataFormat);
        g.setInt("SensorType", s.SensorType);
        g.setInt("VbatOut", d.SENTVbatOut[c]);
    }

    for (int c = 0; c < linNum; ++c) {
        ChannelGroup g(settings, "LINSetting", h, "LIN", c + 1);
        const LIN_CONFIG &l = d.LINConfig[c];
        g.setUInt("Baudrate", l.Baudrate);
        g.setInt("MasterMode", l.MasterMode);
        g.setInt("VbatOut", l.VbatOut);
        g.setInt("BreakLen", l.BreakLen);
        g.setText("LINE2EFileName", d.LINE2EFileName[c]);
        // Tests the name and not the decoder: the loader keeps the name of an existing file even
        // when its content is not valid, so such a choice is stored again.
        if (!d.LDFFileName[c].isEmpty())
            g.setText("LDFFileName", d.LDFFileName[c]);
        g.setInt("LINChBusType", d.LINChBusType[c]);
    }

    for (int c = 0; c < pwmNum; ++c) {
        ChannelGroup g(settings, "PWMSetting", h, "PWM", c + 1);
        writeRecord(g, d.PWMConfig[c], pwmKeys);
    }

    for (int c = 0; c < canNum; ++c) {
        ChannelGroup g(settings, "ELINSSetting", h, "ELINS", c + 1);
        writeRecord(g, d.ELINSConfig[c], elinsKeys);
    }

    for (int c = 0; c < sifNum; ++c) {
        ChannelGroup g(settings, "SIFSetting", h, "SIF", c + 1);
        writeRecord(g, d.SIFConfig[c], sifKeys);
        // Just the name is stored, as the loader uses a fixed codec and plain CAN for SIF decode
        // files.
        if (const QSharedPointer<DBCDecoder> &db = d.pSIFDecoder[c])
            g.setText("DecodeFile", db->FileName);
    }

    for (int c = 0; c < linNum; ++c) {
        ChannelGroup g(settings, "KWPSetting", h, "KWP", c + 1);
        writeRecord(g, d.KWPConfig[c], kwpKeys);
    }

    // Writes the values out now instead of leaving it to the later automatic write of QSettings,
    // so another reader of the same store can see them once it syncs.
    settings.sync();
}

// Returns a decoder for any path, also an empty one, for which it merely skips the log line. It
// makes no check that the file exists; loadDevDecoderFiles does so before calling.
QSharedPointer<DBCDecoder> buildDBCDecoder(const QString &path, bool utf8, bool j1939)
{
    QElapsedTimer timer;
    timer.start();
    QSharedPointer<DBCDecoder> db(new DBCDecoder(path, utf8 ? QStringLiteral("UTF8") : QStringLiteral("GBK")));
    // Set after construction because the constructor takes just the path and the codec name.
    // saveDevSettingsToFile turns this value back into DBCProtocolIndex.
    db->Protocol = j1939 ? 1 : 0;
    if (!path.isEmpty())
        qCDebug(logData).noquote() << "DBCDecoder" << path << "read:" << db->Messages.size() << "messages,"
                                   << db->ProblemCount << "problems, in" << timer.elapsed() << "ms";
    return db;
}

// Sets or clears the decoder of each channel within the record's counts, according to the file
// names in the store. A file that cannot be found is no error: the decoder pointer becomes null,
// so users of the record must test it. A null record is ignored.
void loadDevDecoderFiles(QSettings &settings, DEV_STATE *devState)
{
    if (!devState)
        return;
    DEV_STATE *d = devState;
    // The decimal form is for the key paths; the log line below shows the same handle in
    // hexadecimal, so 4294967040 in the store appears there as 0xffffff00.
    const QString h = handleText(d->DevHandle);
    // A directory at the stored path counts as missing, as does an empty name.
    const auto fileExists = [](const QString &path) { return !path.isEmpty() && QFileInfo(path).isFile(); };

    // Each LIN channel whose LDF file exists gets a decoder of its own (also
    // an invalid one, whose flag tells its users); the copies of the record
    // share it, and the channel keeps the file's name.
    const int linNum = boundedCount(d->LINChannelNum, LIN_PORT_CHANNELS);
    // n counts from 1 as the key names do; the arrays are indexed with n - 1.
    for (int n = 1; n <= linNum; ++n) {
        const QString path = settings.value(QStringLiteral("LINSetting/%1/LIN%2/LDFFileName").arg(h).arg(n)).toString();
        const bool exists = fileExists(path);
        qCDebug(logData).noquote() << "[LoadSettings] adapter"
                                   << QStringLiteral("0x%1").arg(static_cast<quint32>(d->DevHandle), 8, 16, QLatin1Char('0'))
                                   << "LIN" << n << "LDF file" << path << (exists ? "found" : "missing");
        // Clearing the name of a missing file makes the next save skip the LDFFileName key, which
        // leaves the user's stored choice in place.
        d->LDFFileName[n - 1] = exists ? path : QString();
        if (!exists) {
            // Releases this record's share only. A copy of the record that still holds the decoder
            // keeps it alive.
            d->pLDFDecoder[n - 1].reset();
            continue;
        }
        QElapsedTimer timer;
        timer.start();
        // A fresh object for each load, never a reread into the existing one: copies of the record
        // made earlier go on using the decoder they hold.
        d->pLDFDecoder[n - 1] = QSharedPointer<LDFDecoder>::create(path);
        qCDebug(logData).noquote() << "[LoadSettings] LDF file"
                                   << (d->pLDFDecoder[n - 1]->valid ? "read" : "not valid") << "in" << timer.elapsed()
                                   << "ms";
        // Problems are logged for a valid file as well. qAsConst keeps the range loop from
        // detaching a shared Qt container.
        for (const QString &problem : qAsConst(d->pLDFDecoder[n - 1]->Problems))
            qCWarning(logAdapter).noquote() << "[LoadSettings]" << problem;
    }

    const int canNum = boundedCount(d->CANChannelNum, CAN_PORT_CHANNELS);
    for (int n = 1; n <= canNum; ++n) {
        const QString key = QStringLiteral("CANSetting/%1/CAN%2/").arg(h).arg(n);
        // The DBC file, its protocol (0 plain CAN, else J1939) and its codec
        // (0 "GBK", else "UTF8"; UTF-8 with detection when none is stored).
        const QString path = settings.value(key + "DBCFileName").toString();
        const bool isJ1939 = settings.value(key + "DBCProtocolIndex", 0).toInt() != 0;
        const bool utf8 = settings.value(key + "DBCFileCodeIndex", 1).toInt() != 0;
        if (fileExists(path))
            d->pDBCDecoder[n - 1] = buildDBCDecoder(path, utf8, isJ1939);
        else
            d->pDBCDecoder[n - 1].reset();
        // Taken as stored, without the existence check the DBC and LDF files get.
        // readCANPortChannel reads the same key, so calling either function refreshes the name.
        d->CANE2EFileName[n - 1] = settings.value(key + "CANE2EFileName").toString();
    }

    const int sifNum = boundedCount(d->SIFChannelNum, LIN_PORT_CHANNELS);
    for (int n = 1; n <= sifNum; ++n) {
        // A SIF decode file is a DBC-format file, always read as "GBK".
        const QString path = settings.value(QStringLiteral("SIFSetting/%1/SIF%2/DecodeFile").arg(h).arg(n)).toString();
        if (fileExists(path))
            d->pSIFDecoder[n - 1] = buildDBCDecoder(path, false, false);
        else
            d->pSIFDecoder[n - 1].reset();
    }
}
