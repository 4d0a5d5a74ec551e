#ifndef DEVSTATE_H
#define DEVSTATE_H

#include "channelconfig.h"
#include "podlink_types.h"

#include <QElapsedTimer>
#include <QList>
#include <QMetaType>
#include <QPointer>
#include <QSharedPointer>
#include <QString>

#include <stdint.h>

class DBCDecoder;
class LDFDecoder;
class QPushButton;

// Channel counts of the per-channel arrays: CAN-port arrays have 4 entries,
// LIN-port arrays 8 (SENT, PWM, SIF and K-line channels are LIN-port
// channels). Channel indexes count from 0 here and from 1 in settings keys and
// user texts; ALL_CHANNELS stands for every channel of a port.
enum : int {
    CAN_PORT_CHANNELS = 4,
    LIN_PORT_CHANNELS = 8,
    LIN_ID_TABLE_SIZE = 128,
    ALL_CHANNELS = 255,
};

// Protocol code of a channel (CANBusType, LINChBusType, the channel dialogs'
// codes and the bus-type argument of the initialisation).
enum BusProtocol : uint8_t {
    BUS_CAN = 1, // classic or CAN FD by the device's CANFDSupport
    BUS_LIN = 2,
    BUS_SENT = 3,
    BUS_PWM = 4,
    BUS_ELINS = 5,
    BUS_MELIBU = 6,
    BUS_LUMIBUS = 7,
    BUS_SIF = 8,
    BUS_UARTCAN = 9,
    BUS_EUCAN = 10,
    BUS_NCAN = 11,
    BUS_KWP = 12,
};

// Codes 1, 5, 6, 7, 9, 10 and 11 run on CAN ports.
bool isCANPortProtocol(int code);
// Codes 2, 3, 4, 8 and 12 run on LIN ports.
bool isLINPortProtocol(int code);

// One adapter device: handle, model, channel counts, which channels are
// chosen and running, every channel's bus settings, the decoders loaded for
// its channels, its device information and the tree buttons the device dock
// made for it.
//
// A value type: every view, tool and thread holds its own copy, and records
// travel by value through signals. Two records denote the same device when
// their DevHandle values are equal; operator== compares nothing else, so
// QList look-ups (indexOf, contains, removeOne) find a device by its handle.
//
// Ownership: the record owns its strings and the receive-filter lists. The
// decoders are shared by every copy of a record (a copy points to the same
// decoder; the last reference frees it). The buttons belong to the device
// tree; the record only watches them, and they read as null once the tree
// has deleted them. Buttons may be dereferenced in the GUI thread only.
//
// Copies are member-wise. A move hands the owned strings and lists over
// (the source's are left empty) and copies everything else, the decoder and
// button references included.
//
// The record has no lock; each thread works on its own copy. It is about
// 22 KB (LINIDTable alone is 20 KB): never put it on a per-frame path.
struct DEV_STATE {
    int32_t DevHandle = 0;        // first argument of every adapter call; top byte = model class
    uint8_t DevOpened = 0;        // 1 while the adapter is open
    uint8_t VirtualDevice = 0;    // 1 for the virtual device: no adapter calls on initialisation
    QString ModelName;            // e.g. "KQV0503"; "KQV0500" for the virtual device
    uint8_t CANFDSupport = 0;     // 1: CAN-port channels use CANFDConfig and the CAN FD calls
    int32_t CANChannelNum = 0;    // number of CAN-port channels
    int32_t LINChannelNum = 0;    // number of LIN-port channels
    int32_t PWMChannelNum = 0;    // LIN-port channels that can run PWM
    int32_t SENTChannelNum = 0;   // LIN-port channels that can run SENT
    int32_t SIFChannelNum = 0;    // LIN-port channels that can run SIF
    uint8_t CANChStarted[CAN_PORT_CHANNELS] = {}; // channel is running
    uint8_t CANChEnable[CAN_PORT_CHANNELS] = {};  // channel is chosen for start
    uint8_t LINChStarted[LIN_PORT_CHANNELS] = {};
    uint8_t LINChEnable[LIN_PORT_CHANNELS] = {};
    uint32_t NBT[CAN_PORT_CHANNELS] = {};         // CAN nominal bit rate, bit/s
    uint32_t DBT[CAN_PORT_CHANNELS] = {};         // CAN FD data bit rate, bit/s
    // Per LIN-port channel the slave table: record k for LIN ID k.
    LIN_EX_MSG LINIDTable[LIN_PORT_CHANNELS][LIN_ID_TABLE_SIZE] = {};
    CAN_INIT_CONFIG CANConfig[CAN_PORT_CHANNELS] = {};
    LIN_CONFIG LINConfig[LIN_PORT_CHANNELS] = {};
    PWM_CONFIG PWMConfig[LIN_PORT_CHANNELS] = {};
    SIF_CONFIG SIFConfig[LIN_PORT_CHANNELS] = {};
    QSharedPointer<DBCDecoder> pSIFDecoder[LIN_PORT_CHANNELS]; // decoder of each SIF channel; null = none
    uint8_t LINChBusType[LIN_PORT_CHANNELS] = {}; // BusProtocol of each LIN-port channel
    uint8_t CANBusType[8] = {};                   // BusProtocol of each CAN-port channel (0..3 used)
    SENT_CONFIG SentConfig[LIN_PORT_CHANNELS] = {};
    uint8_t SENTVbatOut[LIN_PORT_CHANNELS] = {};  // SENT interface voltage choice
    KWP_CONFIG KWPConfig[LIN_PORT_CHANNELS] = {};
    double SENTTicksTimeUs[LIN_PORT_CHANNELS] = {}; // SENT tick time, µs
    CANFD_INIT_CONFIG CANFDConfig[CAN_PORT_CHANNELS] = {};
    ELINS_CONFIG ELINSConfig[CAN_PORT_CHANNELS] = {};
    UCAN_CONFIG UCANConfig[CAN_PORT_CHANNELS] = {};
    NCAN_CONFIG NCANConfig[CAN_PORT_CHANNELS] = {};
    uint8_t CANVbatOut[CAN_PORT_CHANNELS] = {};   // VBAT output choice; 0 = leave the output alone
    QString CANE2EFileName[CAN_PORT_CHANNELS];    // E2E plug-in file; empty = none
    QString LINE2EFileName[LIN_PORT_CHANNELS];
    QElapsedTimer DevTimer;                       // invalid after construction
    QSharedPointer<DBCDecoder> pDBCDecoder[CAN_PORT_CHANNELS]; // null = none
    QSharedPointer<LDFDecoder> pLDFDecoder[LIN_PORT_CHANNELS]; // null = none
    // The LDF file chosen for each LIN-port channel (empty = none), saved as
    // "LDFFileName"; the channel's decoder is read from it.
    QString LDFFileName[LIN_PORT_CHANNELS];
    int64_t CANStartTime[CAN_PORT_CHANNELS] = {}; // channel start time, ms since the epoch
    int64_t LINStartTime[LIN_PORT_CHANNELS] = {};
    DEV_INFO DeviceInfo = {};                     // the adapter's device information
    QPointer<QPushButton> pCANStartButton[CAN_PORT_CHANNELS];
    QPointer<QPushButton> pLINStartButton[LIN_PORT_CHANNELS];
    QPointer<QPushButton> pStartAllButton;
    QPointer<QPushButton> pCANStopButton[CAN_PORT_CHANNELS];
    QPointer<QPushButton> pLINStopButton[LIN_PORT_CHANNELS];
    QPointer<QPushButton> pStopAllButton;
    // Software receive filter per CAN-port channel: the identifiers of the
    // list and whether the list blocks (1) or passes (0) them.
    QList<uint32_t> CANFilterIDList[CAN_PORT_CHANNELS];
    uint8_t CANFilterReject[CAN_PORT_CHANNELS] = {};

    DEV_STATE() = default;
    DEV_STATE(const DEV_STATE &) = default;
    DEV_STATE &operator=(const DEV_STATE &) = default;
    DEV_STATE(DEV_STATE &&other) noexcept;
    DEV_STATE &operator=(DEV_STATE &&other) noexcept;
    ~DEV_STATE() = default;

    bool operator==(const DEV_STATE &other) const { return DevHandle == other.DevHandle; }
    bool operator!=(const DEV_STATE &other) const { return DevHandle != other.DevHandle; }
};

Q_DECLARE_METATYPE(DEV_STATE)

// True for a handle of a network device: bits under 0xFF000001 are
// 0x55000000 or 0x56000000. Every other handle is a USB device.
bool isNetworkHandle(int32_t handle);

// The device of `handle` in `devices`, copied into `out`; false when there
// is none. A window that asks for its device again (RetryInitDev) takes
// this copy: the answer may replace the list it looked in before the
// signal returns.
bool deviceOfHandle(const QList<DEV_STATE> &devices, int handle, DEV_STATE *out);

// True when the device can run every CAN-port protocol on its CAN ports:
// model "KQV0505" or "KQV0506", or a handle whose bits under 0xF0F00000 are
// 0x50800000.
bool isMultiProtocolCANDevice(const DEV_STATE &dev);

// Fills the prepared slave table of each LIN-port channel below
// LINChannelNum: record k (0..63) becomes a slave-read record (MsgType 4,
// CheckType 0, DataLen 0) for PID k with byte 18 (TimestampHigh) = 13, every
// other byte 0. Records 64..127 and the tables of absent channels are left
// alone.
void prepareLINIDTable(DEV_STATE &dev);

// Gives CAN-port channel `channel` the defaults the settings reader uses when
// the file holds nothing: NBT 500000, DBT 2000000, CANBusType CAN, CANVbatOut
// 0, and the default CANFD_INIT_CONFIG, ELINS_CONFIG, UCAN_CONFIG and
// NCAN_CONFIG. The fields computed from the bit-timing calculation, and
// CANConfig as a whole (its ModeFlags is derived after a load, its reserved
// bytes belong to the CAN channel dialog) are left to the caller, apart from
// NART = 0. An index outside 0..3 is ignored.
void fillCANPortDefaults(DEV_STATE &dev, int channel);

// Gives LIN-port channel `channel` the reader's defaults: LINChBusType LIN,
// SENTVbatOut 2, SENTTicksTimeUs 3, and the default LIN_CONFIG, PWM_CONFIG,
// SIF_CONFIG, SENT_CONFIG and KWP_CONFIG. An index outside 0..7 is ignored.
void fillLINPortDefaults(DEV_STATE &dev, int channel);

// The adapter's time of a started channel now, in µs since the channel's
// start: the base of the time stamps the adapter gives the frames it
// reports, so that frames the program sends and shows itself line up with
// them. Read from the PC clock against the start time the dock read from
// the adapter (CANStartTime or LINStartTime); where none is known, the
// elapsed time of DevTimer when it runs; 0 when neither is known.
uint64_t adapterTimeUs(const DEV_STATE &dev, bool canPort, int channel);

#endif // DEVSTATE_H
