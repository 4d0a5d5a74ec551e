#ifndef MLX_LOADER_H
#define MLX_LOADER_H

// The loaders of the Melexis station. One run works on the Melexis chips of
// one channel: MLX_LIN_Loader speaks plain LIN (service 0xB4 in diagnostic
// frames), MLX_FLIN_Loader enters programming mode on plain LIN and then
// talks the chip's fast-LIN protocol at the speed the chip grants. Both
// share one command interface (the virtual commands below) and one set of
// flows (MlxLoader), which differ only where the protocols differ.
//
// Work modes: 1 programming (node addressing for several nodes, loader and
// application images, NVRAM image, then colour and LIN test files), 2 NVRAM
// read-out, 3/4 flash read-out. A read-out ends with processEnd(true) only
// when every byte asked for was read (readComplete()).
//
// Loader states of the chip: 0 fresh, 1 loader image, 2 first 16 KiB and
// top page, 3 rest, 4 key + RAM block + whole image, 5 RAM block, erase,
// image with page 0 last. Each stage ends with a restart and the flow
// carries on in the state the chip then reports; a chip left mid-stage
// resumes there at its next run.
//
// Bounds: every chip-given length is checked (a grant above the length
// asked, a PCI outside 2..6: LOADER_RESP_ERROR); images larger than 64 KiB,
// a stage-2 application shorter than its top page, an NVRAM file that is
// not Intel HEX ("NVRAM文件错误") and node counts above 15 are refused before
// bus traffic.
//
// Colour files (".color" test files) replace the colour table whole; a
// colour write that fails on any chip fails the run.

#include "chipimage.h"
#include "chiploader.h"
#include "mlxcolorfile.h"

#include <atomic>

enum LOADER_RESP {
    LOADER_OK = 0,
    LOADER_SEND_ERROR = 1,
    LOADER_READ_ERROR = 2,
    LOADER_NO_RESP = 3,
    LOADER_RESP_ERROR = 4,
};

class MlxLoader : public ChipLoader
{
    Q_OBJECT

public:
    void setFastSpeedValue(int kbps);
    void setNVRAMFile(const QString &path) { m_nvramFile = path; }
    void setFiles(const QString &loaderFile, const QString &appFile, const QStringList &testFiles);
    void setNodeNum(int n) { m_nodeNum = n; }
    void setWorkMode(int mode) { m_workMode = mode; }
    // Start and byte count of a read-out (ChipReadOut::readRangeOk).
    void setReadRange(uint32_t start, uint32_t length);
    void setOutState(bool on) { m_outState.store(on); }
    QByteArray getReadData() const { return m_readData; }
    bool readComplete() const { return m_readOk; }

    // Commands (loader thread; public for the tests).
    virtual int EnterProgMode(uint32_t *swVersion, uint8_t *state, uint8_t nad) = 0;
    virtual int EnterFastProtocol(uint8_t speedKbps, uint8_t nad);
    virtual int Restart(uint8_t param, uint8_t nad) = 0;
    virtual int ReadStatus(uint8_t *errFlag, uint8_t *state, uint8_t *errCode, uint8_t nad) = 0;
    virtual int ReadTable(uint8_t tableId, uint16_t len, uint8_t *data, uint8_t nad) = 0;
    virtual int WriteFlash(uint32_t addr, const uint8_t *data, uint16_t len, uint16_t *actualLen, uint8_t nad) = 0;
    virtual int WriteNVRAM(uint32_t addr, const uint8_t *data, uint16_t len, uint16_t *actualLen, uint8_t nad) = 0;
    virtual int WriteRAM(uint16_t addr, const uint8_t *data, uint16_t len, uint16_t *actualLen, uint8_t nad) = 0;
    // One read-out block: the `len` data bytes, or false.
    virtual bool readFlashBlock(uint32_t addr, int len, uint8_t loaderState, uint8_t nad, QByteArray *out) = 0;
    virtual bool readNvramBlock(uint32_t addr, int len, uint8_t loaderState, uint8_t nad, QByteArray *out) = 0;

    // Plain-LIN frames (both loaders: entry, addressing, colour data).
    int LIN_Write(LIN_EX_MSG *msgs, int count, uint8_t nad);
    int LIN_Read(LIN_EX_MSG *msgs, int count);
    bool LIN_Init();

    // Flows.
    bool StartProgram(const QString &loaderFile, const QString &appFile, uint8_t nad);
    bool StartProgramNVRAM(const QString &nvramFile, uint8_t nad);
    bool AutoAssignNAD(int count);
    QByteArray ReadFlashData(uint32_t start, uint32_t length, uint8_t nad);
    QByteArray ReadNVRAMData(uint32_t start, uint32_t length, uint8_t nad);
    void SetColorFile(const QString &path);
    bool WriteColorData(uint8_t nad);
    const MlxColorTable &colorTable() const { return m_colour; }

    virtual bool isFast() const = 0;

    // The status outputs (pin-capable adapters only, while the output flag is set).
    void resetOutputs();
    void setPassOutput();
    void setFailOutput();

protected:
    MlxLoader(const ChipRun &run, int nodeNum, const QString &loaderFile);

    bool checkFiles() override;
    bool initChannel() override { return LIN_Init(); }
    bool program() override;
    TestFilePlan testFilePlan() const override;
    bool beforeTestFiles() override;
    TestFileKind testFileKind(const QString &path, const QString &suffix) const override;
    bool sendSpecialTestFile(int index, int count, const QString &path) override;
    void beforeEnd(bool result) override;

    // A request record (PID 0x3C) with Data[1..7].
    static LIN_EX_MSG request(std::initializer_list<uint8_t> bytes);
    // One single-frame command: write, then (answer) read into *rec.
    int singleFrame(LIN_EX_MSG *rec, uint8_t nad, bool answer, int pauseMs = 0);
    int plainEnterProgMode(uint32_t *swVersion, uint8_t *state, uint8_t nad, int pauseMs);
    // Time field and byte 18 of the plain-LIN records.
    virtual uint32_t requestTime() const { return 10; }
    virtual uint32_t responseTime() const { return 5; }
    virtual uint8_t recordByte18() const { return 0x11; }

    qint64 elapsedMs() const;
    void restartTimer();

    // The steps of the flows that differ by protocol. Each says what failed
    // (state) before it returns false.
    // Before a stage writes: the chip's check word and its table 8.
    virtual bool checkChip(uint8_t nad, int flashProgress, int tableProgress) = 0;
    // One of the two keys of the key-protected stage.
    virtual bool sendKey(const uint8_t *key, uint8_t nad, int progress) = 0;
    virtual bool readTableAfterKey(uint8_t nad, int progress) = 0;
    // After the RAM block of the key-protected stage.
    virtual bool afterStage4Ram(uint8_t nad) = 0;
    // The RAM block of the erase-first loader; with `checkStatus` the chip's
    // status must say it took the block.
    virtual bool writeEraseRam(uint8_t nad, bool checkStatus) = 0;
    // Erases the sector at `hi` << 8 for the erase-first loader.
    virtual bool eraseSector(uint8_t hi, uint8_t nad) = 0;
    // The chip's answer to a page written after an erase, and to an NVRAM chunk.
    virtual bool erasedPageAnswer(uint8_t nad, int progress) = 0;
    virtual bool nvramChunkAnswer(uint8_t nad, int progress) = 0;

    // Status poll: false after its text.
    bool poll(uint8_t nad, uint8_t *state, int progress, const QString &failText, const QString &errText,
              int tries = 0, int gapMs = 0);

    int m_progTimeMs = 0;
    uint8_t m_fastSpeed = 40;

private:
    bool run1(uint8_t nad);
    bool checkImages(const QString &loaderFile, const QString &appFile);
    // The NVRAM image (Intel HEX only, within 64 KiB); false after its text.
    bool nvramImage(const QString &nvramFile, ChipImage *image);
    // Entry (three tries); 1 ok, 0 failed after its text, -1 no answer three times.
    int enter(uint8_t nad, uint32_t *ver, uint8_t *state, int progress, int gapMs, int afterStage);
    bool writePages(const QByteArray &image, uint32_t start, int from, int to, uint8_t nad, int *done, int base,
                    const QString &text, const QString &errText, const QString &statusText, int pollTries);
    // The stages of StartProgram, one per loader state the chip reports.
    struct ProgramRun;
    enum class Step { Next, Done, Failed }; // Next: the stage the chip now reports
    Step stage0(ProgramRun &r);
    Step stage1(ProgramRun &r);
    Step stage2(ProgramRun &r);
    Step stage3(ProgramRun &r);
    Step stage4(ProgramRun &r);
    Step stage5(ProgramRun &r);
    int progress(int done, int base) const { return base > 0 ? int(qint64(done) * 1000 / base) : 0; }

    QString m_loaderFile;
    QString m_nvramFile;
    int m_nodeNum = 1;
    int m_workMode = 1;
    uint32_t m_readStart = 0, m_readLen = 0;
    QByteArray m_readData;
    bool m_readOk = false;
    MlxColorTable m_colour;
    std::atomic<bool> m_outState{false};
    qint64 m_timerStart = 0;
    QByteArray m_loaderImage, m_appImage;
    uint32_t m_loaderStart = 0, m_appStart = 0;
    bool m_imagesOk = false;
};

class MLX_LIN_Loader : public MlxLoader
{
    Q_OBJECT

public:
    MLX_LIN_Loader(const DEV_STATE &DevState, uint8_t LINIndex, int linConfigWord0, int linConfigWord1,
                   uint8_t NodeNum, const QString &LoaderFile, const QString &AppFile, const QStringList &TestFiles);

    int EnterProgMode(uint32_t *swVersion, uint8_t *state, uint8_t nad) override;
    int Restart(uint8_t param, uint8_t nad) override;
    int ReadStatus(uint8_t *errFlag, uint8_t *state, uint8_t *errCode, uint8_t nad) override;
    int ReadTable(uint8_t tableId, uint16_t len, uint8_t *data, uint8_t nad) override;
    int ReadFlashOrCRC(uint32_t addr, uint16_t len, uint8_t *data, uint8_t nad);
    int WriteFlash(uint32_t addr, const uint8_t *data, uint16_t len, uint16_t *actualLen, uint8_t nad) override;
    int WriteNVRAM(uint32_t addr, const uint8_t *data, uint16_t len, uint16_t *actualLen, uint8_t nad) override;
    int WriteRAM(uint16_t addr, const uint8_t *data, uint16_t len, uint16_t *actualLen, uint8_t nad) override;
    int SetKey(const uint8_t *key, uint8_t nad);
    int ReadFlash(uint16_t addr, QByteArray *resp, uint16_t len, uint8_t nad);
    int ReadNVRAM(uint16_t addr, QByteArray *resp, uint16_t len, uint8_t nad);
    bool readFlashBlock(uint32_t addr, int len, uint8_t loaderState, uint8_t nad, QByteArray *out) override;
    bool readNvramBlock(uint32_t addr, int len, uint8_t loaderState, uint8_t nad, QByteArray *out) override;
    bool isFast() const override { return false; }

    // Diagnostic transport with frame time `stmin`; results as ChipLink.
    bool udsRequest(const QByteArray &bytes, uint8_t nad, uint8_t stmin);
    int udsResponse(QByteArray *answer, uint8_t nad, int timeoutMs);

protected:
    bool checkChip(uint8_t nad, int flashProgress, int tableProgress) override;
    bool sendKey(const uint8_t *key, uint8_t nad, int progress) override;
    bool readTableAfterKey(uint8_t nad, int progress) override;
    bool afterStage4Ram(uint8_t nad) override;
    bool writeEraseRam(uint8_t nad, bool checkStatus) override;
    bool eraseSector(uint8_t hi, uint8_t nad) override;
    bool erasedPageAnswer(uint8_t nad, int progress) override;
    bool nvramChunkAnswer(uint8_t nad, int progress) override;

private:
    // One diagnostic request and its answer, the frames shown; `waitMs`
    // between them.
    bool exchange(const QByteArray &bytes, uint8_t nad, int waitMs);
    int write(bool flash, uint32_t addr, const uint8_t *data, uint16_t len, uint16_t *actualLen, uint8_t nad);
};

class MLX_FLIN_Loader : public MlxLoader
{
    Q_OBJECT

public:
    MLX_FLIN_Loader(const DEV_STATE &DevState, uint8_t LINIndex, int linConfigWord0, int linConfigWord1,
                    uint8_t NodeNum, const QString &LoaderFile, const QString &AppFile, const QStringList &TestFiles);

    int EnterProgMode(uint32_t *swVersion, uint8_t *state, uint8_t nad) override;
    int EnterFastProtocol(uint8_t speedKbps, uint8_t nad) override;
    int Restart(uint8_t param, uint8_t nad) override;
    int ReadStatus(uint8_t *errFlag, uint8_t *state, uint8_t *errCode, uint8_t nad) override;
    int ReadTable(uint8_t tableId, uint16_t len, uint8_t *data, uint8_t nad) override;
    int WriteFlash(uint32_t addr, const uint8_t *data, uint16_t len, uint16_t *actualLen, uint8_t nad) override;
    int WriteNVRAM(uint32_t addr, const uint8_t *data, uint16_t len, uint16_t *actualLen, uint8_t nad) override;
    int WriteRAM(uint16_t addr, const uint8_t *data, uint16_t len, uint16_t *actualLen, uint8_t nad) override;
    int ReadNVRAM(uint16_t addr, uint8_t *data, uint16_t len, uint8_t nad);
    // A request (0x80) and its answer; the data frames go with flags 0.
    int fastRequest(const QByteArray &bytes, QByteArray *answer, int capacity);
    int fastData(const QByteArray &bytes);
    bool readFlashBlock(uint32_t addr, int len, uint8_t loaderState, uint8_t nad, QByteArray *out) override;
    bool readNvramBlock(uint32_t addr, int len, uint8_t loaderState, uint8_t nad, QByteArray *out) override;
    bool isFast() const override { return true; }

protected:
    uint32_t requestTime() const override { return 5; }
    uint32_t responseTime() const override { return 1; }
    uint8_t recordByte18() const override { return 0; }

    bool checkChip(uint8_t nad, int flashProgress, int tableProgress) override;
    bool sendKey(const uint8_t *key, uint8_t nad, int progress) override;
    bool readTableAfterKey(uint8_t nad, int progress) override;
    bool afterStage4Ram(uint8_t nad) override;
    bool writeEraseRam(uint8_t nad, bool checkStatus) override;
    bool eraseSector(uint8_t hi, uint8_t nad) override;
    bool erasedPageAnswer(uint8_t nad, int progress) override;
    bool nvramChunkAnswer(uint8_t nad, int progress) override;

private:
    int writeCommand(uint8_t op, uint32_t addr, const uint8_t *data, uint16_t len, uint16_t *actualLen, int pauseMs);
};

#endif // MLX_LOADER_H
