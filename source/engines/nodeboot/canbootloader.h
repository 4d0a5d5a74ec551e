#ifndef CANBOOTLOADER_H
#define CANBOOTLOADER_H

// The host side of the node boot protocol (nodebootprotocol.h) on one CAN
// channel of one adapter: requests go out on the send identifier, answers
// come in on the receive identifier, 8 data bytes each, standard or
// extended identifiers. The object reads the channel itself, so nothing
// else may read it meanwhile (the CAN node boot loader window pauses the
// application's receive thread for the channel).
//
// CAN_BOOT_Init must run first: it stores the identifiers and sets the
// channel's acceptance filter 0 to pass only the receive identifier, every
// other filter off. The filter stays after the object is gone; the window
// has the device dock initialise the device again when it closes.
//
// Exchanges: a drain (one read of up to 256 frames, discarded; not before
// CAN_BOOT_CheckAppData), the request, then polls until an answer with the
// receive identifier (29 bits, format not compared), 8 bytes, the NAD, PCI
// 0x06 and the answer service arrives. CAN_BOOT_GetFWInfo and
// CAN_BOOT_SetAddrOffset poll every 10 ms for their time-out in ms;
// CAN_BOOT_EraseFlash and CAN_BOOT_CheckAppData poll every 1 ms, their
// time-out being the number of polls. On CAN FD adapters the CAN FD calls
// and records are used, converted to and from the classic form.
//
// Results: 0, a node status 1..255, or NodeBoot::Result (-30 filter refused,
// -31 not sent, -32 no answer, -35 buffer size 0, -36 block too long), or
// the negative result of a failed read before a request.
//
// Frames read (every batch, also an empty one) and, on CAN FD adapters,
// frames sent are reported with dataSended when reportFrames is set, in the
// calling thread. One caller at a time; waits go through WaitClock.

#include "devstate.h"
#include "nodebootclient.h"
#include "podlink.h"

#include <QList>
#include <QObject>

class CANBootloader : public QObject, public NodeBootClient
{
    Q_OBJECT

public:
    CANBootloader(DEV_STATE DevState, int CANIndex, bool reportFrames, int frameTime);

    int CAN_BOOT_Init(uint32_t sendID, uint32_t receiveID, uint8_t idType);
    int CAN_BOOT_GetFWInfo(uint8_t nad, uint8_t *fwType, uint32_t *version, int timeOutMs);
    int CAN_BOOT_EnterBootMode(uint8_t nad);
    int CAN_BOOT_EraseFlash(uint8_t nad, uint32_t size, int polls);
    int CAN_BOOT_SetAddrOffset(uint8_t nad, uint32_t address, uint16_t *bufferSize, int timeOutMs);
    int CAN_BOOT_SendAppData(unsigned char nad, unsigned char *data, unsigned short length, unsigned short *crc);
    int CAN_BOOT_CheckAppData(uint8_t nad, uint16_t crc, int polls);
    int CAN_BOOT_ExecuteApp(uint8_t nad);

    // NodeBootClient
    int getFWInfo(uint8_t nad, uint8_t *mode, uint32_t *version, int timeout) override;
    int enterBootMode(uint8_t nad) override;
    int eraseFlash(uint8_t nad, uint32_t size, int timeout) override;
    int setAddrOffset(uint8_t nad, uint32_t address, uint16_t *bufferSize, int timeout) override;
    int sendAppData(uint8_t nad, const uint8_t *data, uint16_t length, uint16_t *crc) override;
    int checkAppData(uint8_t nad, uint16_t crc, int timeout) override;
    int executeApp(uint8_t nad) override;

signals:
    void dataSended(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList);
    void dataSended(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList);

private:
    // One read of up to 256 frames in the classic form; reported. Negative:
    // the read's error.
    int readBatch(QList<CAN_MSG> *frames);
    // Sends frames in one call; the number the adapter took.
    int sendFrames(const QList<CAN_MSG> &frames);
    CAN_MSG requestFrame(const uint8_t *payload, uint32_t time) const;
    // Drain (optional), request, polls; the matching answer in *answer.
    int exchange(const uint8_t *request, uint8_t service, bool drain, int stepMs, int polls, CAN_MSG *answer);

    DEV_STATE DevState;
    int DevHandle;
    int CANIndex;
    bool reportFrames;
    uint32_t sendID = 0;
    uint32_t receiveID = 0;
    uint8_t idType = 0;
    int frameTime;
};

#endif // CANBOOTLOADER_H
