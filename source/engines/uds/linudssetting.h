#ifndef LINUDSSETTING_H
#define LINUDSSETTING_H

// The LIN UDS addressing, frame timing, time-out, tester-present and
// seed-to-key record, shared by the LIN UDS windows and the LIN programming
// executor. A plain value record copied whole; a new record holds the
// defaults below.
//
// The first five fields, in this order and width, are the adapter's
// LIN_UDS_ADDR block (request and response frame identifiers, NAD, check
// type, frame spacing); the programming executor copies them and then puts
// PhyAddr or FuncAddr into the NAD byte, as a step or tester present is
// addressed. FrameTime is one byte: time between two frames, 0..255 ms.

#include "podlink.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>

#include <stdint.h>

struct LIN_UDSSetting {
    uint8_t ReqAddr = 0x3C;              // frame identifier of the requests
    uint8_t RespAddr = 0x3D;             // frame identifier of the answers
    uint8_t NAD = 0x7F;                  // node address of the diagnostic console's requests
    uint8_t CheckType = 0;               // handed to the adapter with the frames
    uint8_t FrameTime = 10;              // ms between frames
    uint8_t PhyAddr = 0x7F;              // NAD of physically addressed flow steps and tester present
    uint8_t FuncAddr = 0x7F;             // NAD of functionally addressed ones
    uint32_t TimeOutMs = 1000;           // response time-out
    uint32_t TesterPresentTimeMs = 1000; // tester-present period
    QByteArray TesterPresentPara = QByteArray::fromHex("3E00");
    bool TesterPresentEnabled = false;
    bool TesterPresentNoResp = true;     // bit 7 of the PDU's second byte, no answer read
    uint8_t TesterPresentAddrType = 0;   // 0 PhyAddr, other FuncAddr
    QString SeedKeyDll;                  // seed-to-key library of the console
    QString SeedEx;                      // its options text (GenerateKeyExOpt, Latin-1)
};

Q_DECLARE_METATYPE(LIN_UDSSetting)

// The adapter's address block of the record, with `nad` as its NAD.
inline LIN_UDS_ADDR linUdsAddress(const LIN_UDSSetting &s, uint8_t nad)
{
    LIN_UDS_ADDR a{};
    a.ReqAddr = s.ReqAddr;
    a.RespAddr = s.RespAddr;
    a.NAD = nad;
    a.CheckType = s.CheckType;
    a.STmin = s.FrameTime;
    return a;
}

#endif // LINUDSSETTING_H
