#ifndef ELMOS_LOADER_H
#define ELMOS_LOADER_H

// The loader of the Elmos station. One run works on one Elmos chip of one
// channel: it finds the chip (product identification after a power cycle;
// chips 0x52136 and 0x52139 answer after the diagnostic service's entry
// request, chips 0x52131 and 0x52330 after the BMM boot-entry frames) and
// programs or reads it:
//  - 0x52136 (OTP) and 0x52139 (flash, ROM area) through the diagnostic
//    service 0xBB in diagnostic frames;
//  - 0x52131 and 0x52330 through the BMM protocol: connection in the boot
//    window, then raw frames (sync, PID, data, checksum written byte by byte
//    and checked against their echo) at the fast bit rate.
//
// Work modes: 1 programming (application image, EEPROM image, then the LIN
// test files), 2 EEPROM read-out, 4 program-memory read-out; any other mode
// ends at once, successfully, without bus traffic.
//
// Sound behaviour where a plain reading would go wrong:
//  - images are read and checked (placement, size against the flow's buffer
//    and the chip's memory) before any bus traffic: "程序文件错误";
//  - a chip whose ID has no flow for a requested step fails the run, and a
//    read-out of such a chip fails (no bytes, no file);
//  - verification compares the same bytes on both sides: the OTP image is
//    padded with 0x00 up to the end of the range the chip's CRC covers, a
//    flash image of odd length with one 0xFF, and the EEPROM file CRC covers
//    the 112 bytes written (the image and the zero bytes after it);
//  - a BMM write whose result reply is missing, short or not 0xFF fails
//    (-10): only the chip's matching CRC counts as verified;
//  - the fail output is set before the end report, so a logged failure never
//    shows the previous output;
//  - detection ends a run once, with one processEnd;
//  - every length a chip gives is bounded by the buffers.

#include "chiploader.h"

#include <QByteArray>

#include <atomic>

class Elmos_LIN_Loader : public ChipLoader
{
    Q_OBJECT

public:
    Elmos_LIN_Loader(const DEV_STATE &DevState, uint8_t LINIndex, int linConfigWord0, int linConfigWord1,
                     uint8_t NodeAddr, const QString &AppFileName, const QStringList &TestFiles);

    void setWorkMode(int mode) { m_workMode = mode; }
    void setEEPROMFile(const QString &path) { m_eepromFile = path; }
    void setROMFile(const QString &path) { m_romFile = path; }
    void setSpeedValue(int bps) { m_speed = bps; }
    void setOutState(bool on) { m_outState.store(on); }
    // Start and byte count of a read-out (ChipReadOut::readRangeOk).
    void setReadRange(uint32_t start, uint32_t size);
    QByteArray getReadData() const { return m_readData; }
    QByteArray getEEPROMReadData() const { return m_eepromReadData; }
    // The read-out's bytes for its file: the requested number of them (an
    // EEPROM read-out: what the chip has, at most the requested number).
    QByteArray readOutBytes() const;
    // The read-out ended well and holds the bytes asked for.
    bool readComplete() const { return m_readOk; }
    uint32_t chipId() const { return m_chipId; }
    int speedValue() const { return m_speed; }
    uint8_t nodeAddr() const { return m_run.nad; }

    // Detection (loader thread; public for the tests).
    bool FindChip(uint32_t *ChipID);
    int OTP_FindChip(uint32_t *ChipID);
    int BMM_FindChip(uint32_t *ChipID);

    // Diagnostic-service commands: 0, -8 (request not sent), -10 (no usable answer).
    int OTP_GetChipInfo(uint8_t nad);
    int OTP_SetKey(uint8_t nad);
    int OTP_SetBaudRate(uint8_t nad, int rate);
    int OTP_SetMemoryKey(uint8_t nad, uint8_t memory);
    int OTP_EraseMemory(uint8_t nad, uint8_t memory, uint16_t start, uint16_t length);
    int OTP_EraseEEPROMWord(uint8_t nad, uint16_t address);
    int OTP_EEPROMWriteData(uint8_t nad, const QByteArray &data);
    int OTP_GetEEPROMCRC(uint8_t nad, uint16_t start, uint16_t length, uint16_t *crc);
    int OTP_GetCRC(uint8_t nad, uint16_t *crc);
    int Flash_GetCRC(uint8_t nad, uint8_t memory, uint16_t start, uint16_t length, uint16_t *crc);
    int OTP_EEPROMReadData(uint8_t nad);
    int OTP_ExitProgram(uint8_t nad);
    int OTP_WriteData(uint8_t nad, const QByteArray &data);
    int Flash_WriteData(uint8_t nad, uint8_t memory, uint16_t start, const QByteArray &data);
    int OTP_ReadData(uint8_t nad);
    int Flash_ReadData(uint8_t nad);
    int OTP_EraseEEPROM(uint8_t nad);

    // Flows over the diagnostic service.
    bool OTP_StartProgram(const QString &file, uint8_t nad);
    bool OTP_EEPROMStartProgram(const QString &file, uint8_t nad);
    bool Flash_StartProgram(const QString &file, uint8_t nad);
    bool OTP_EEPROMReadToFile(uint8_t nad);
    bool OTP_ReadToFile(uint8_t nad);
    bool Flash_ReadToFile(uint8_t nad);

    // BMM frame layer and commands.
    int BMM_WriteData(uint8_t id, const uint8_t *data, int n, bool enhanced);
    int BMM_ReadData(uint8_t id, uint8_t *dest, int n, int timeoutMs);
    int BMM_StutusCmd(uint8_t nad, uint8_t *seq, int count);
    int BMM_EnterFastMode(uint8_t nad, uint32_t clockHz, uint32_t rate, uint8_t *seq);
    int BMM_ErasePage(uint8_t nad, unsigned page, uint8_t *seq);
    int BMM_52330_ErasePage(uint8_t nad, unsigned page, uint8_t *seq);
    int BMM_ReadMemory(uint8_t nad, int size, uint8_t *seq);
    int BMM_WriteMemory(uint8_t nad, const QByteArray &image, uint8_t *seq);
    int BMM_WriteDataToEEPROM(uint8_t nad, const QByteArray &data, int count, uint8_t *seq);
    int BMM_EndProgram(uint8_t nad, uint8_t *seq);

    // BMM connection and flows.
    int BMM_ConnectChip(uint8_t nad, uint8_t *seq);
    int BMM_52330_ConnectChip(uint8_t nad, uint8_t *seq);
    bool BMM_StartProgram(const QString &file, uint8_t nad);
    bool BMM_52330_StartProgram(const QString &file, uint8_t nad);
    bool BMM_52330_EEPROMStartProgram(const QString &file, uint8_t nad);
    bool BMM_ReadToFile(uint8_t nad);
    bool BMM_52330_ReadToFile(uint8_t nad);
    bool BMM_52330_EEPROMReadToFile(uint8_t nad);

    // Status outputs (pin-capable adapters, while the output flag is set).
    void resetOutputs();
    void setPassOutput();
    void setFailOutput();

    // Image checks before any bus traffic: the application, ROM and EEPROM
    // files as far as they are set (false after "程序文件错误").
    bool checkFiles();

protected:
    bool initChannel() override { return true; }
    bool program() override;
    TestFilePlan testFilePlan() const override;
    void beforeEnd(bool result) override;

private:
    struct Image
    {
        bool ok = false;
        uint32_t start = 0;
        QByteArray bytes;
    };
    // The file as Intel HEX (any name) with the fill; refused beyond `maxBytes`.
    static Image loadImage(const QString &file, char fill, int maxBytes);
    bool fileError();

    bool programRun();
    bool readRun();
    // One exchange of the diagnostic service; the answer's length or a
    // negative result (-8 after "发送LIN数据出错！").
    int exchange(uint8_t nad, const QByteArray &request, uint8_t stminRequest, uint8_t stminAnswer, int waitMs,
                 int timeoutMs, QByteArray *answer);
    // FB 01 commands: 0, -8, -10 (text on a refusal when given).
    int statusCommand(uint8_t nad, const QByteArray &request, uint8_t stReq, uint8_t stAns, int waitMs, int timeoutMs,
                      const QString &refusedText);
    int crcCommand(uint8_t nad, const QByteArray &request, uint16_t *crc);
    int readPages(uint8_t nad, uint8_t memory);
    bool setKey(uint8_t nad);
    // The steps of the programming and read-out sequences: each shows its
    // failure (a QT_TR_NOOP text) and is false when the chip did not answer 0.
    bool step(int result, const char *failure);
    bool keyedStep(uint8_t nad, int (Elmos_LIN_Loader::*call)(uint8_t), const char *failure);
    // The key, then the speed.
    bool setSpeed(uint8_t nad, int bps);
    // The chip's CRC against the file's: "数据校验成功！" or the failure.
    bool checkCrc(int result, uint16_t readCrc, uint16_t fileCrc);
    // The key, the end of programming mode, the time taken.
    bool leaveProgramming(uint8_t nad, bool written);
    // A read-out: the speed (none for 0), the read, the end of programming mode.
    bool readOut(uint8_t nad, int speed, int (Elmos_LIN_Loader::*read)(uint8_t));
    QByteArray commandFrame(uint8_t nad, uint8_t *seq, std::initializer_list<uint8_t> bytes) const;
    int sendCommand(uint8_t nad, uint8_t *seq, std::initializer_list<uint8_t> bytes);
    int bmmErase(uint8_t nad, uint8_t *seq, bool whole, unsigned page);
    int connectBurst(uint8_t nad, uint8_t *seq, int records, uint32_t timeField);
    bool bmmProgram(const QString &file, uint8_t nad, bool is330);
    bool bmmRead(uint8_t nad, bool is330);
    void restartTimer();
    int elapsedS() const;
    QString hexText(const QByteArray &bytes) const;

    QString m_eepromFile, m_romFile;
    int m_workMode = 1;
    int m_speed = 28800;
    std::atomic<bool> m_outState{false};
    uint32_t m_readStart = 0, m_readSize = 0;
    QByteArray m_readData, m_eepromReadData;
    bool m_readOk = false;
    uint32_t m_chipId = 0;
    qint64 m_timerStart = 0;
};

#endif // ELMOS_LOADER_H
