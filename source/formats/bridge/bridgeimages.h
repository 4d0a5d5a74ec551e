#ifndef BRIDGEIMAGES_H
#define BRIDGEIMAGES_H

// Images that an adapter runs by itself from its user flash once it is
// powered without a computer: CAN-to-LIN rules, CAN relay rules and the
// CAN-to-PWM control frame (key-triggered sending: keyimage.h).
//
// Every image starts with OFFLINE_TYPE_HEAD (magic 0x7BB0F5C0, type tag,
// bytes after the head) and is little-endian, built zero-filled and stored
// byte for byte; the ".clf" and ".crf" files hold exactly the image bytes.
// The records below are packed and read and written in place (the program
// runs on little-endian hosts only; the static checks guard both).
//
//   CAN-to-LIN  0x00020001  12 + 76 (CAN2LIN_HEAD) + 112 per rule, <= 64 rules
//   relay       0x00030002  12 + 48 (CAN_RELAY_HEAD) + 168 per rule, <= 64 rules
//   CAN-to-PWM  0x00040001  60 bytes
//
// Plain functions; safe from any thread.

#include "podlink_pwm.h"
#include "podlink_types.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <cstdint>

struct DEV_STATE;

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "adapter images are read and written in place");

#pragma pack(push, 1)

// One CAN channel as the adapter starts it for a stored function.
struct OFFLINE_CAN_CONFIG {
    uint16_t NBT_SJW;
    uint16_t NBT_SEG1;
    uint16_t NBT_SEG2;
    uint16_t NBT_BRP;
    uint16_t DBT_SJW;
    uint16_t DBT_SEG1;
    uint16_t DBT_SEG2;
    uint16_t DBT_BRP;
    uint8_t ISOCRCEnable;
    uint8_t ResEnable;
    uint8_t Enable; // 1: the stored function uses the channel
    uint8_t TDC;
};

// One LIN channel as the adapter starts it.
struct OFFLINE_LIN_CONFIG {
    uint32_t Baudrate;
    uint8_t MasterMode; // 1 master, 0 slave
    uint8_t Enable;     // 1: a rule uses the channel
    uint16_t Reserved;
};

struct CAN2LIN_HEAD {
    OFFLINE_LIN_CONFIG LINConfig[4];
    OFFLINE_CAN_CONFIG CANConfig[2];
    uint32_t RuleCount;
};

// One CAN-to-LIN rule.
struct CAN2LIN_DATA {
    uint8_t Mode;     // 0 CAN->LIN master write, 1 master read->CAN, 2 slave record->CAN, 3 CAN->slave answer
    uint8_t DataMode; // 0 forward the received data, 1 the rule's own data
    uint16_t Reserved0;
    uint32_t PeriodMs;
    uint32_t CANID; // bits 0-28 identifier, bit 30 remote, bit 31 extended
    uint8_t Reserved1[8];
    uint8_t CANFlags; // bit 0 BRS, bit 2 CAN FD, bits 3-4 CAN channel
    uint8_t Reserved2[2];
    uint8_t CANDataLen;
    uint8_t CANData[64];
    uint32_t LINTimeStamp;
    uint32_t Reserved3;
    uint8_t LINFlags;   // bits 0-2 message type, bit 3 enhanced checksum, bits 4-7 data length
    uint8_t LINChannel; // bits 0-3
    uint8_t Sync;       // 0x55
    uint8_t PID;
    uint8_t LINData[8];
    uint8_t Checksum;
    uint8_t Reserved4[3];
};

struct CAN_RELAY_HEAD {
    OFFLINE_CAN_CONFIG CANConfig[2];
    uint32_t FilterOut; // 1: frames that match no rule are not relayed
    uint32_t RuleCount;
};

// One side of a relay rule: the pattern on the receiving side, the frame
// to send on the other.
struct CAN_RELAY_MSG {
    uint32_t ID; // bits 0-28 identifier, bit 30 remote, bit 31 extended
    uint8_t Reserved0[8];
    uint8_t Flags; // bit 0 BRS, bit 2 CAN FD
    uint8_t Reserved1[2];
    uint8_t DataLen;
    uint8_t Data[64];
};

struct CAN_RELAY_DATA {
    CAN_RELAY_MSG CAN1;
    CAN_RELAY_MSG CAN2;
    uint32_t PeriodMs;  // shortest time between two firings; 0 = no limit
    uint8_t ConvertType; // 0 CAN1->CAN2, 1 CAN2->CAN1, 2 both ways
    uint8_t DataType;    // 0 received data under the other side's ID, 1 the other side's frame, 2 drop
    uint16_t Reserved;
};

struct CAN2PWM_IMAGE {
    OFFLINE_TYPE_HEAD Head;
    OFFLINE_CAN_CONFIG CANConfig[2];
    uint32_t CANID;
    uint8_t FrameType; // 0 standard, 1 extended
    uint8_t Reserved[3];
};

#pragma pack(pop)

static_assert(sizeof(OFFLINE_CAN_CONFIG) == 20, "OFFLINE_CAN_CONFIG is 20 bytes");
static_assert(sizeof(OFFLINE_LIN_CONFIG) == 8, "OFFLINE_LIN_CONFIG is 8 bytes");
static_assert(sizeof(CAN2LIN_HEAD) == 76, "CAN2LIN_HEAD is 76 bytes");
static_assert(sizeof(CAN2LIN_DATA) == 112, "CAN2LIN_DATA is 112 bytes");
static_assert(offsetof(CAN2LIN_DATA, CANFlags) == 20 && offsetof(CAN2LIN_DATA, CANDataLen) == 23 &&
                  offsetof(CAN2LIN_DATA, LINFlags) == 96 && offsetof(CAN2LIN_DATA, Checksum) == 108,
              "CAN2LIN_DATA layout");
static_assert(sizeof(CAN_RELAY_HEAD) == 48, "CAN_RELAY_HEAD is 48 bytes");
static_assert(sizeof(CAN_RELAY_MSG) == 80 && offsetof(CAN_RELAY_MSG, Flags) == 12 &&
                  offsetof(CAN_RELAY_MSG, DataLen) == 15,
              "CAN_RELAY_MSG layout");
static_assert(sizeof(CAN_RELAY_DATA) == 168 && offsetof(CAN_RELAY_DATA, ConvertType) == 164,
              "CAN_RELAY_DATA layout");
static_assert(sizeof(CAN2PWM_IMAGE) == 60 && offsetof(CAN2PWM_IMAGE, CANID) == 52, "CAN2PWM_IMAGE layout");

namespace BridgeImage {

constexpr uint32_t kMagic = 0x7BB0F5C0u;
constexpr uint32_t kTypeCan2Lin = 0x00020001u;
constexpr uint32_t kTypeRelay = 0x00030002u;
constexpr uint32_t kTypeCan2Pwm = 0x00040001u;
constexpr uint32_t kTypeKeySingle = 0x00060001u;
constexpr uint32_t kTypeKeyCombination = 0x00060002u;
constexpr int kHeadBytes = 12;
constexpr int kMaxImageBytes = 65536; // the most one image may hold
constexpr int kMaxRules = 64;
constexpr int kCan2LinBodyStart = kHeadBytes + int(sizeof(CAN2LIN_HEAD)); // 88
constexpr int kCan2LinReadBytes = kCan2LinBodyStart + kMaxRules * int(sizeof(CAN2LIN_DATA)); // 7256
constexpr int kRelayBodyStart = kHeadBytes + int(sizeof(CAN_RELAY_HEAD)); // 60
constexpr int kRelayReadBytes = kRelayBodyStart + kMaxRules * int(sizeof(CAN_RELAY_DATA)); // 10812
constexpr int kCan2PwmBytes = int(sizeof(CAN2PWM_IMAGE));
constexpr int kMaxFileBytes = 1 << 20; // an image file larger than this is no image

// At least 12 bytes, the magic and the type tag.
bool checkHead(const QByteArray &bytes, uint32_t type);
OFFLINE_TYPE_HEAD headOf(uint32_t type, uint32_t length);

// The channel entries from a device's settings (Enable 0): a CAN FD adapter
// from CANFDConfig, a classic one from CANConfig (prescaler low 16 bits,
// resistor from bit 7 of the mode byte).
OFFLINE_CAN_CONFIG canEntryOf(const DEV_STATE &dev, int channel);
OFFLINE_LIN_CONFIG linEntryOf(const DEV_STATE &dev, int channel);

// LIN protected identifier of a 6-bit ID and the checksum of the data
// (enhanced: over the PID too; classic without data gives 0xFF).
uint8_t linPid(uint8_t id);
uint8_t linChecksum(uint8_t pid, const uint8_t *data, int len, bool enhanced);

// Hexadecimal byte text "1 2  3" -> 01 02 03, read by HexField (runs of
// white space are one separator). A part that is no byte, or more than
// `maxBytes` parts, refuses the text: no bytes, and `problem` says which
// part or how many (never read as 0, masked or cut).
QByteArray bytesFromText(const QString &text, int maxBytes, QString *problem = nullptr);
// "01 02 03 " (each byte "%02X ").
QString textOfBytes(const uint8_t *data, int len, bool trailingBlank);

// Outcome of parsing an image read back or loaded from a file.
enum class Parse {
    Truncated, // the bytes end before the first whole rule the head promises
               // (or inside the head): no table can be taken from them
    WrongHead, // another kind of image or none: the tool's "no data" warning
    NoRules,   // a valid head that counts no rules
    Ok         // at least one whole rule (`cut` when the head promised more)
};

// --- CAN to LIN
struct Can2LinImage {
    CAN2LIN_HEAD head = {};
    QList<CAN2LIN_DATA> rules;
    bool cut = false; // the bytes held fewer whole rules than the head counts (up to 64)
};
// The image (12 + 76 + 112 n bytes); RuleCount and the length field come
// from the rules.
QByteArray buildCan2Lin(const CAN2LIN_HEAD &head, const QList<CAN2LIN_DATA> &rules);
// At most 64 rules, and only those the bytes hold completely. `image` keeps
// what it had unless the result is Ok (the head is taken from NoRules on too);
// bytes that hold no whole rule of the ones promised are Truncated.
Parse parseCan2Lin(const QByteArray &bytes, Can2LinImage *image);
// The LIN message type that a rule's mode goes with (mode 0: 1, 1: 2, 2: 4, 3: 3).
uint8_t can2LinMessageType(uint8_t mode);

// --- relay
struct RelayImage {
    CAN_RELAY_HEAD head = {};
    QList<CAN_RELAY_DATA> rules;
    bool cut = false; // the bytes held fewer whole rules than the head counts (up to 64)
};
QByteArray buildRelay(const CAN_RELAY_HEAD &head, const QList<CAN_RELAY_DATA> &rules);
Parse parseRelay(const QByteArray &bytes, RelayImage *image);

// --- CAN to PWM
QByteArray buildCan2Pwm(const OFFLINE_CAN_CONFIG &can1, const OFFLINE_CAN_CONFIG &can2, uint32_t canId,
                        uint8_t frameType);
bool parseCan2Pwm(const QByteArray &bytes, CAN2PWM_IMAGE *image);

} // namespace BridgeImage

#endif // BRIDGEIMAGES_H
