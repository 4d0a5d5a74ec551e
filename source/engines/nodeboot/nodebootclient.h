#ifndef NODEBOOTCLIENT_H
#define NODEBOOTCLIENT_H

// The operations of a node boot protocol client, as the scan and download
// engine uses them. CANBootloader and LINBootloader implement them over
// their bus; results are those of NodeBoot::Result and the nodes' status
// codes. Time-outs are passed through unchanged: each client states what
// its time-outs count.
//
// A stop (setStop, from the one who runs the engine): once it returns true,
// a client sends nothing more (NodeBoot::NotSent) and a wait for an answer
// ends at its next poll (NodeBoot::NoAnswer); the engine then ends its scan
// or download as cancelled. The stop is called in the client's thread and
// must be safe to call there (an atomic flag).

#include <cstdint>
#include <functional>

class NodeBootClient
{
public:
    virtual ~NodeBootClient() = default;

    void setStop(std::function<bool()> stop) { m_stop = std::move(stop); }
    bool stopped() const { return m_stop && m_stop(); }

    virtual int getFWInfo(uint8_t nad, uint8_t *mode, uint32_t *version, int timeout) = 0;
    virtual int enterBootMode(uint8_t nad) = 0;
    virtual int eraseFlash(uint8_t nad, uint32_t size, int timeout) = 0;
    virtual int setAddrOffset(uint8_t nad, uint32_t address, uint16_t *bufferSize, int timeout) = 0;
    virtual int sendAppData(uint8_t nad, const uint8_t *data, uint16_t length, uint16_t *crc) = 0;
    virtual int checkAppData(uint8_t nad, uint16_t crc, int timeout) = 0;
    virtual int executeApp(uint8_t nad) = 0;

private:
    std::function<bool()> m_stop;
};

#endif // NODEBOOTCLIENT_H
