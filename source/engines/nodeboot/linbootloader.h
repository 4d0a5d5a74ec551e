#ifndef LINBOOTLOADER_H
#define LINBOOTLOADER_H

// The host side of the node boot protocol (nodebootprotocol.h) on a LIN
// channel the adapter runs as master: requests are master writes on the send
// identifier (default 0x3C), answers are fetched with master reads on the
// receive identifier (default 0x3D), all through LIN_EX_MasterTransfer.
//
// A request counts as sent when the adapter returns its frame as it went
// over the bus with the same identifier and data (the echo); answers are
// polled every 10 ms for the time-out in ms (50 ms: 5 polls); answers of
// other nodes or services are skipped. Data blocks go out as transport
// frames in batches of at most 31 frames per adapter call; the CRC-16/XMODEM
// of the data comes back for the node's check.
//
// Results: 0, a node status 1..255, or NodeBoot::Result (-31 not sent or
// echo wrong, -32 no answer, -35 buffer size 0 or above 4093, -36 block too
// long). Every adapter transfer's returned records are reported with
// dataSended when reportFrames is set (byte 19: channel and frame kind, 1
// requests and data, 2 answer polls), in the calling thread. One caller at a
// time; waits go through WaitClock.

#include "devstate.h"
#include "nodebootclient.h"
#include "podlink.h"

#include <QList>
#include <QObject>

class LINBootloader : public QObject, public NodeBootClient
{
    Q_OBJECT

public:
    LINBootloader(DEV_STATE DevState, int LINIndex, bool reportFrames);

    int LIN_BOOT_Init(uint8_t sendId, uint8_t receiveId, uint8_t checkType);
    void LIN_BOOT_SetFrameTime(int ms);
    int LIN_BOOT_GetFWInfo(uint8_t nad, uint8_t *mode, uint32_t *version, int timeOutMs);
    int LIN_BOOT_EnterBootMode(uint8_t nad);
    int LIN_BOOT_EraseFlash(uint8_t nad, uint32_t size, int timeOutMs);
    int LIN_BOOT_SetAddrOffset(uint8_t nad, uint32_t offset, uint16_t *bufferSize, int timeOutMs);
    int LIN_BOOT_SendAppData(uint8_t nad, const uint8_t *data, uint16_t length, uint16_t *crc);
    int LIN_BOOT_CheckAppData(uint8_t nad, uint16_t crc, int timeOutMs);
    int LIN_BOOT_ExecuteApp(uint8_t nad);

    uint8_t sendIdentifier() const { return sendID; }
    uint8_t receiveIdentifier() const { return receiveID; }
    uint8_t checksumType() const { return checkType; }

    // NodeBootClient
    int getFWInfo(uint8_t nad, uint8_t *mode, uint32_t *version, int timeout) override;
    int enterBootMode(uint8_t nad) override;
    int eraseFlash(uint8_t nad, uint32_t size, int timeout) override;
    int setAddrOffset(uint8_t nad, uint32_t address, uint16_t *bufferSize, int timeout) override;
    int sendAppData(uint8_t nad, const uint8_t *data, uint16_t length, uint16_t *crc) override;
    int checkAppData(uint8_t nad, uint16_t crc, int timeout) override;
    int executeApp(uint8_t nad) override;

    static constexpr int BatchFrames = 31;

signals:
    void dataSended(int DevHandle, char LINIndex, QList<LIN_EX_MSG> LINMsgList);

private:
    LIN_EX_MSG record(uint8_t msgType, uint8_t id, const uint8_t *payload, uint32_t time) const;
    void emitDataSended(const LIN_EX_MSG *records, int count, uint8_t kind);
    bool sendRequestFrame(const uint8_t *payload);
    // Data bytes of one answer poll (0 when none).
    int readResponseFrame(uint8_t *data);
    int exchange(const uint8_t *request, uint8_t service, int timeOutMs, uint8_t *answer);

    DEV_STATE DevState;
    int LINIndex;
    int DevHandle;
    bool reportFrames;
    uint8_t sendID = 0x3C;
    uint8_t receiveID = 0x3D;
    uint8_t checkType = 0;
    int frameTime = 1;
};

#endif // LINBOOTLOADER_H
