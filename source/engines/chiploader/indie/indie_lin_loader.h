#ifndef INDIE_LIN_LOADER_H
#define INDIE_LIN_LOADER_H

// The loader of the Indie station: one run programs the application image
// into an Indie chip through its boot loader over LIN diagnostic frames
// (requests 0x3C, answers 0x3D, NAD of the run), then sends the test files
// (ChipLoader).
//
// Channel start-up (initChannel): LIN master at the channel's rate, supply
// on, 50 ms, a sync break (reported as a frame of kind 5), 100 ms.
// program(), when the application name has more than 4 characters:
//   HandShake      up to 10 tries: supply off 500 ms, on, 20 ms, 20 00 +
//                  pattern; 60 ?? 00 is the answer ("握手无应答！" after ten
//                  silent tries, "握手出错！" for a wrong answer)
//   EnterProgramMode  20 01 + pattern + 00 1C, up to 5 silent tries
//   StartProgram   image (ChipImage: HEX from 0x1C00 or 0x1C08 with 0xFF
//                  fill, or binary), framing by chip mode (IndieFraming),
//                  per 512-byte block 20 E0 size address (5 tries) and
//                  21 size address CRC data, then 20 E1 CRC (3 tries);
//                  "升级成功! 耗时%1秒"
//   ExitProgramMode 20 02 + pattern; no answer counts as left
// Every request uses frame time 5 ms (1 ms in StartProgram) and answers are
// awaited 500 ms. An image that is unusable, too large for the 16-bit
// addresses or placed elsewhere gives "App文件错误" with the reason and
// nothing goes on the bus for it. Waits and power cycles look at the stop
// flag; a stopped run ends with the stop text.

#include "chiploader.h"
#include "indieframing.h"

class Indie_LIN_Loader : public ChipLoader
{
    Q_OBJECT

public:
    // The constructor of the form's call: device record, channel, the
    // channel's two LIN_CONFIG words, NAD, files.
    Indie_LIN_Loader(const DEV_STATE &DevState, uint8_t LINIndex, int linConfigWord0, int linConfigWord1,
                     uint8_t NodeAddr, const QString &AppFile, const QStringList &TestFiles);
    explicit Indie_LIN_Loader(const ChipRun &run);

    // Protocol steps (loader thread); public for the tests.
    bool LIN_Init();
    bool HandShake(uint8_t NodeAddr);
    bool EnterProgramMode(uint8_t NodeAddr);
    bool StartProgram(const QString &fileName, uint8_t NodeAddr);
    bool ExitProgramMode(uint8_t NodeAddr);

    // "App文件错误" with the reason after a colon.
    static QString appFileError(const QString &reason);
    // Reads and frames the image (program() does so before any bus
    // traffic); false after "App文件错误" with the reason.
    bool prepareImage(const QString &fileName);

protected:
    bool initChannel() override { return LIN_Init(); }
    bool program() override;

private:
    bool powerCycleFailed();

    QString m_preparedFile;
    IndieFraming m_framing;
};

#endif // INDIE_LIN_LOADER_H
