#ifndef UDSBOOTPARA_H
#define UDSBOOTPARA_H

// The steps of a UDS programming flow. A flow is a QList<UDS_BOOT_PARA>; one
// record describes a step of any kind, chosen by ServiceID:
//
//   0xFF delay       wait UDSData.DelayMs milliseconds
//   0xFE pause       wait for the user's click, or UDSData.DelayMs ms when above 0
//   0xFD send_msg    names a recorded message file (SubService); runs as a
//                    request without bytes
//   0x27 security    seed request, key from the seed-to-key library, key sent
//   0x34 download    erase, request download, transfer, exit and checks of an image
//   0x87 link control  a request, then the channel switches to LinkControlBaud
//   any other value  one UDS request (ServiceID is its service identifier)
//
// A request step may also send a service whose identifier names a kind of
// its own (a bare 0x34 or 0x27 request of a general step): such a step says
// so in AsRequest and is a request step wherever steps are told apart by
// kind (UdsStep::kindOf), in the editor, the executors and the flow files.
//
// Plain value records: member-wise copy (strings, lists and byte arrays are
// implicitly shared, so copies are cheap), never sent through queued signals.
// A default record has every text, list and array empty and every number 0.
// In request steps the first request byte equals ServiceID; flow files store
// the identifier once and the bytes after it.

#include "crc.h"
#include "udsdata.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <stdint.h>

namespace UdsStep {
constexpr uint8_t Delay = 0xFF;
constexpr uint8_t Pause = 0xFE;
constexpr uint8_t SendMsg = 0xFD;
constexpr uint8_t Security = 0x27;
constexpr uint8_t Download = 0x34;
constexpr uint8_t LinkControl = 0x87;
// What kindOf() gives for a request step whose service identifier names
// another kind.
constexpr uint8_t PlainRequest = 0x00;
// Whether a service identifier names a step kind of its own (security,
// download, send_msg, pause, delay), so that a request step with this
// service must say that it is one (UDS_BOOT_PARA::AsRequest).
constexpr bool namesKind(uint8_t sid)
{
    return sid == Security || sid == Download || sid == SendMsg || sid == Pause || sid == Delay;
}
// Blocks of an image a download step can enable; an image with more is refused.
constexpr int MaxBlocks = 128;
} // namespace UdsStep

// Download parameters of a step.
struct UDSTxFilePara {
    QString AppFileName;           // image: ".hex", ".s19" or ".bin"
    int32_t BlockDelay = 0;        // ms between blocks; carried, not applied
    uint8_t AddrSize = 0;          // bytes of the address fields (1..8)
    uint8_t LenSize = 0;           // bytes of the length fields (1..8)
    uint8_t EraseMode = 0;         // 0 none, 1 per block, 2 once with address and total, 3 once as given, first
    std::array<uint8_t, UdsStep::MaxBlocks> BlockEnable{}; // flag i: block i of the parsed image is programmed
    uint32_t StartAddr = 0;        // load address of a ".bin" image; 0xFFFFFFFF = not asked yet
    CrcModel Crc;                  // model of the check codes
    uint8_t MemType = 0;           // data bytes per address of the target memory (1, 2 or 4)
    std::array<uint8_t, 3> CRCCheckEnable{}; // the three requests after the transfer
    QByteArray CRCParaType1;       // transfer exit; one byte: that byte + the block's check code
    QByteArray CRCParaType2;       // routine after each block, followed by the block's check code
    QByteArray CRCParaType3;       // routine after all blocks, followed by the image's check code
    QByteArray ErasePara;          // erase request, service identifier first
    QByteArray EraseResp;          // expected beginning of the erase answer
    QByteArray CRCResp;            // expected beginning of the check answers
    int32_t EraseTimeoutMs = 0;    // deadline of an erase, ms
};

// Where a step read from a flow file came from, so that writing the flow
// back changes no step nobody edited: the step's element exactly as the file
// has it, the element this program writes for the record as it was read (a
// step whose record still writes so is written as the file had it), and the
// values the record holds in another form than the file (library and image
// paths as written and as resolved; the sub-function text as written and as
// the editor shows it), which an edited step writes back as written while
// they are unchanged. Null for a step made in the editor.
struct UdsStepOrigin {
    QString element;
    QString readAs;
    // The file's text before the element; before the root's content (the
    // first step read) and after the last element (the last step read);
    // null where the file had none.
    QString before, head, tail;
    QString keyFile, keyFileResolved;
    QString appFile, appFileResolved;
    QString subService, subServiceShown;
};

struct UDS_BOOT_PARA {
    uint8_t ServiceID = 0;         // kind of step, see above
    QStringList SubServiceList;    // sub-function texts offered in the editor
    QString SubService;            // chosen sub-function text; a send_msg step's file path
    UDS_DATA UDSData;              // ReqData request, CheckData expected answer, AddrType, DelayMs
                                   // (delay and pause time), SuppressResp, CheckResp, Name (description)
    QString GenerateKeyFile;       // seed-to-key library of a security step
    QString ExSeed;                // its options text (GenerateKeyExOpt)
    UDSTxFilePara TxFilePara;      // download parameters
    int32_t SecurityLevel = 0;     // level handed to the seed-to-key library (0..36)
    int32_t LinkControlBaud = 0;   // bit rate after a link-control step, bit/s
    // A request step whose ServiceID names another kind (namesKind): it
    // sends its request as a general step does.
    bool AsRequest = false;
    // Why a step read from a flow file cannot run (an unknown kind or a
    // missing key), empty for a sound step. Such a step fails when it is
    // reached; `Unparsed` keeps its XML so that saving loses nothing.
    QString Problem;
    QString Unparsed;
    UdsStepOrigin Origin;
};

namespace UdsStep {
// The kind of a step: its ServiceID, or PlainRequest for a request step
// whose service identifier names another kind.
inline uint8_t kindOf(const UDS_BOOT_PARA &step)
{
    return step.AsRequest && namesKind(step.ServiceID) ? PlainRequest : step.ServiceID;
}
} // namespace UdsStep

#endif // UDSBOOTPARA_H
