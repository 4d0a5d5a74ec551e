#ifndef CANUDSSETTING_H
#define CANUDSSETTING_H

// Everything a CAN UDS client needs besides the device and the channel:
// frame format and length, addressing, the three identifiers, the response
// time-out, the seed-to-key library, the periodic tester present and the
// ISO-TP parameters. A plain value record, copied member-wise and passed by
// value through queued signals as "CAN_UDSSetting".
//
// Persistence: every field under "CANUDSSetting/<field name>" of the main
// settings file, plus "CANUDSSetting/ReqAddrType" (the console's request
// address type, not a field of the record). Loading tolerates anything:
// a missing key gives the default, a value that is not a number gives the
// default with a warning in the log, byte fields keep their low 8 bits.
// Saving and loading again gives the same record for every value the
// dialogs accept. The key "DllFileSetting" keeps its name: projects carry
// the files of keys with that ending, behind their plug-in question.

#include "devicelimits.h"
#include "podlink.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>

#include <stdint.h>

class QSettings;

struct CAN_UDSSetting {
    uint8_t ReqMsgType = 0;     // bit 0 29-bit ids; bits 1-2 0 CAN, 1 CAN FD, 3 CAN FD + BRS; bit 7 adaptive length
    uint8_t ReqMaxDLC = 8;      // bytes per request frame: 8, 12, 16, 20, 24, 32, 48 or 64
    uint8_t ResMsgType = 0;     // frame format of responses, same bits
    uint8_t ResMaxDLC = 8;
    uint8_t AddrFormats = 0;    // 0 normal, 1 extended addressing
    uint32_t PhyAddr = 0x700;   // physically addressed requests
    uint32_t FuncAddr = 0x7DF;  // functionally addressed requests
    uint32_t RespAddr = 0x701;  // responses
    uint8_t AddrExt = 0;        // target address byte of extended addressing
    uint32_t TimeOutMs = 3000;  // response time-out
    QString DllFileSetting;     // seed-to-key library
    QString SeedEx;             // option text for GenerateKeyExOpt (Latin-1)
    bool TesterPresentEnabled = false;
    uint8_t TesterPresentAddrType = 0; // 0 PhyAddr, 1 FuncAddr
    int32_t TesterPresentTimeMs = 1000;
    bool TesterPresentNoResp = false;  // bit 7 of the second byte set, no response awaited
    QByteArray TesterPresentPara;      // tester-present PDU (at most 16 bytes are sent)
    uint8_t UDSSTmin = 0;       // ms between the consecutive frames the adapter sends; 0 = the peer's value
    uint8_t UDSBlockSize = 0;   // 0 = the peer's value
    uint8_t UDSFillByte = 0xCC;
    uint32_t UDSN_Bs = 1000;
    uint32_t UDSN_Cr = 1000;
    uint32_t UDSN_As = 1000;
    uint32_t UDSN_Ar = 1000;
};

Q_DECLARE_METATYPE(CAN_UDSSetting)

// Field-wise equality (tests, change detection).
bool operator==(const CAN_UDSSetting &a, const CAN_UDSSetting &b);
inline bool operator!=(const CAN_UDSSetting &a, const CAN_UDSSetting &b) { return !(a == b); }

namespace CANUDSSettings {

// The settings group and the request-address-type key.
extern const char *const Group;       // "CANUDSSetting"
extern const char *const ReqAddrTypeKey; // "CANUDSSetting/ReqAddrType"

// Reads the record and the request address type (0 physical, 1 functional).
void load(const QSettings &settings, CAN_UDSSetting *setting, uint8_t *reqAddrType);
// Writes all 25 keys and syncs the file.
void save(QSettings &settings, const CAN_UDSSetting &setting, uint8_t reqAddrType);

// The stored tester-present text to bytes, read as HexField reads typed
// bytes ("3E  00" gives 3E 00); an empty text gives no bytes, and so does a
// text with a part that is no byte (logged), never a byte it does not hold.
QByteArray storedPduToBytes(const QString &text);

// The ISO-TP part of the record as the adapter takes it.
CAN_UDS_CONFIG isoTpConfig(const CAN_UDSSetting &setting);

// The adapter's address records of a request to `requestId`: for sending
// (ReqMsgType, ReqMaxDLC) and for reading (ResMsgType, ResMaxDLC).
CAN_UDS_ADDR requestAddress(const CAN_UDSSetting &setting, uint32_t requestId);
CAN_UDS_ADDR responseAddress(const CAN_UDSSetting &setting, uint32_t requestId);

// Largest identifier of a frame format: 0x1FFFFFFF with bit 0 set, else 0x7FF.
uint32_t maxIdentifier(uint8_t msgType);

// What a device without CAN FD (canfdDevice false) lacks for the setting:
// CAN FD requests or responses (bits 1-2 of ReqMsgType or ResMsgType),
// named after the setting's "发送CAN类型" (DeviceLimits). Such a setting
// sends nothing: the window refuses it before its first request.
DeviceLimits::Report deviceLimits(const CAN_UDSSetting &setting, bool canfdDevice);

} // namespace CANUDSSettings

// Hexadecimal text to bytes, as the consoles and dialogs read PDUs: the one
// reader of typed hex fields (HexField), parts separated by white space,
// each one byte of one or two hexadecimal digits (optionally after "0x").
// "10 03" and " 10  03 " give 10 03. A text with a part that is no byte
// ("1G", "1FF") gives no bytes, and `problem` (when given) names that part
// and its place (HexField::problem); the windows refuse such a text before
// anything is sent or stored.
QByteArray hexTextToBytes(const QString &text, QString *problem = nullptr);

// Bytes as two-digit upper-case hexadecimal separated by single blanks.
QString bytesToHex(const QByteArray &bytes);

#endif // CANUDSSETTING_H
