#ifndef TINYCHIP_LIN_LOADER_H
#define TINYCHIP_LIN_LOADER_H

// The loader of the Tinychip station: one pass programs the application
// into a Tinychip chip through its LIN boot loader (ISO 14229 services in
// LIN diagnostic frames, requests 0x3C, answers 0x3D), then sends the test
// files (ChipLoader).
//
// Channel start-up (initChannel, LIN_Init): LIN master at the channel's rate
// (raised to 19200 below 9600), supply on, 200 ms, a sync break, 100 ms.
// program(), when the application name has more than 4 characters, each
// step only after the one before succeeded and while no stop was asked:
//   ConnectChip      3 power cycles (300 ms off), 11 01 23 and 10 02 20 ms
//                    after power-up, 50 02 within 50 ms
//   SetBaudrate      87 01 code, 87 02, then the channel at the new rate
//   SecurityAccess   27 01 -> seed, 27 02 seed (the key is the seed)
//   StartProgram     image (HEX at the chip model's start address, or
//                    binary), padded with 0xFF to whole 512-byte blocks
//                    (a full block more when it already is), its CRC;
//                    UpgradeInfoSync (2E 01, the chip answers block size,
//                    wait time and block wait), EraseFlash (31 02), the
//                    download: 34 01, per block 36 counter data CRC and the
//                    check 31 01 FF 01 (answer 71 counter), 37 01, the
//                    verification 31 01 02 02 (answer 71)
//   SetBaudrate      back to the channel's rate
//   FinishProgram    31 01 72 21
//
// Beyond the protocol as it stood:
//  - a silent chip counts against a block's 11 attempts ("升级数据无应答！"),
//    a verification that stays unanswered 11 times fails the pass
//    ("固件校验无应答！"), a sync that announces block size 0 (or more than
//    one PDU holds) is a wrong answer;
//  - a stop ends the download at once and the pass with processEnd(false)
//    and the stop text: no transfer exit or verification follows;
//  - a HEX image is taken only when it starts at the selected model's start
//    address (0x4000 for TCPL08x included);
//  - AutoAssignNAD refuses more than 15 nodes.

#include "chiploader.h"

#include <initializer_list>

class Tinychip_LIN_Loader : public ChipLoader
{
    Q_OBJECT

public:
    Tinychip_LIN_Loader(const DEV_STATE &devState, uint8_t channel, const LIN_CONFIG &linConfig, uint8_t nodeAddr,
                        const QString &appFile, const QStringList &testFiles);
    explicit Tinychip_LIN_Loader(const ChipRun &run);

    void setSpeedValue(int baud) { m_speedValue = baud; }
    int speedValue() const { return m_speedValue; }

    // The chip model's application start (0 for an unknown model).
    static uint32_t startAddress(int chipMode);
    // Reads and pads the image (program() does so before any bus traffic);
    // false after "App文件错误" with the reason.
    bool prepareImage(const QString &appFile);

    // Exchanges (loader thread); public for the tests.
    bool LIN_Init();
    bool ConnectChip(uint8_t nad);
    bool SetBaudrate(uint8_t nad, int baudrate);
    bool SecurityAccess(uint8_t nad);
    bool UpgradeInfoSync(uint8_t nad, uint32_t startAddr, uint32_t size, uint32_t crc);
    bool EraseFlash(uint8_t nad);
    bool StartProgram(const QString &appFile, uint8_t nad);
    bool FinishProgram(uint8_t nad);
    bool ExitProgramMode(uint8_t nad);
    bool AutoAssignNAD(int count);

    int blockSize() const { return m_blockSize; }

protected:
    bool initChannel() override { return LIN_Init(); }
    bool program() override;

private:
    // What a request's failures are shown as (QT_TR_NOOP texts).
    struct AskTexts
    {
        const char *readError; // the answer could not be read
        const char *noAnswer;  // none came in time
        const char *wrong;     // it does not start as it must or is too short
    };
    // One request and its answer, which must start with `head` and hold at
    // least `minSize` bytes; otherwise the failure is shown and false.
    bool ask(const LIN_UDS_ADDR &a, const QByteArray &req, std::initializer_list<uint8_t> head, const AskTexts &texts,
             QByteArray *ans, int minSize = 0);
    bool download(const QByteArray &image);
    int progressOf(qint64 offset, qint64 size) const;
    bool masterWrite(const uint8_t data[8]);

    int m_blockSize = 512;
    int m_waitTime = 0;
    int m_speedValue = 19200;
    int m_blockWait = 0;
    qint64 m_programStartMs = 0;
    QString m_preparedFile;
    QByteArray m_image; // padded
};

#endif // TINYCHIP_LIN_LOADER_H
