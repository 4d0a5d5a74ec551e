// The run of the Elmos loader: work modes, chip detection, image checks and
// the status outputs.
#include "elmos_loader.h"

#include "chipimage.h"
#include "chipreadout.h"
#include "elmosconstants.h"
#include "elmosframes.h"
#include "logfile.h"
#include "waitclock.h"

#include <QDebug>
#include <QFileInfo>

using namespace ElmosConst;

namespace {

ChipRun runOf(const DEV_STATE &dev, uint8_t channel, int word0, int word1, uint8_t nad, const QString &app,
              const QStringList &tests)
{
    ChipRun r;
    r.dev = dev;
    r.channel = channel;
    r.lin.Baudrate = uint32_t(word0);
    r.lin.MasterMode = uint8_t(word1);
    r.lin.VbatOut = uint8_t(word1 >> 8);
    r.lin.BreakLen = uint8_t(word1 >> 16);
    r.nad = nad;
    r.appFile = app;
    r.testFiles = tests;
    return r;
}

QString idText(uint32_t id)
{
    return QStringLiteral("%1").arg(id & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}

} // namespace

Elmos_LIN_Loader::Elmos_LIN_Loader(const DEV_STATE &DevState, uint8_t LINIndex, int linConfigWord0,
                                   int linConfigWord1, uint8_t NodeAddr, const QString &AppFileName,
                                   const QStringList &TestFiles)
    : ChipLoader(runOf(DevState, LINIndex, linConfigWord0, linConfigWord1, NodeAddr, AppFileName, TestFiles))
{
}

void Elmos_LIN_Loader::setReadRange(uint32_t start, uint32_t size)
{
    m_readStart = start;
    m_readSize = size;
}

QByteArray Elmos_LIN_Loader::readOutBytes() const
{
    const QByteArray &d = m_workMode == 2 ? m_eepromReadData : m_readData;
    return d.left(int(qMin<uint32_t>(m_readSize, uint32_t(d.size()))));
}

void Elmos_LIN_Loader::restartTimer()
{
    m_timerStart = WaitClock::nowMs();
}

int Elmos_LIN_Loader::elapsedS() const
{
    return int((WaitClock::nowMs() - m_timerStart) / 1000);
}

QString Elmos_LIN_Loader::hexText(const QByteArray &bytes) const
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

// ------------------------------------------------------------ outputs

void Elmos_LIN_Loader::resetOutputs()
{
    if (m_outState.load())
        link().writePins(pinsOf(m_run.channel).outputs, 0);
}

void Elmos_LIN_Loader::setPassOutput()
{
    if (m_outState.load())
        link().writePins(pinsOf(m_run.channel).pass, 0xFFFF);
}

void Elmos_LIN_Loader::setFailOutput()
{
    if (m_outState.load())
        link().writePins(pinsOf(m_run.channel).fail, 0xFFFF);
}

void Elmos_LIN_Loader::beforeEnd(bool result)
{
    if (m_workMode != 1)
        return;
    // The outputs are set before the end report: a logged run shows its own result.
    if (result) {
        setPassOutput();
        pause(100);
    } else {
        setFailOutput();
    }
}

TestFilePlan Elmos_LIN_Loader::testFilePlan() const
{
    TestFilePlan p;
    p.perFile = true;
    p.pauseFirst = false;
    return p;
}

// ------------------------------------------------------------ images

Elmos_LIN_Loader::Image Elmos_LIN_Loader::loadImage(const QString &file, char fill, int maxBytes)
{
    Image img;
    const ChipImage c = ChipImage::load(file, fill, maxBytes, true);
    if (!c.ok || c.bytes.isEmpty() || c.bytes.size() > maxBytes) {
        if (!c.reason.isEmpty())
            qCDebug(logEngine) << "Elmos image refused:" << file << c.reason;
        return img;
    }
    img.ok = true;
    img.start = c.start;
    img.bytes = c.bytes;
    return img;
}

bool Elmos_LIN_Loader::fileError()
{
    state(0, tr("程序文件错误"));
    return false;
}

bool Elmos_LIN_Loader::checkFiles()
{
    if (m_workMode != 1)
        return true;
    if (m_run.appFile.size() > 4) {
        // Program images of every chip lie at 0x8000 and above, inside 64 KiB.
        const Image app = loadImage(m_run.appFile, char(0xFF), kProgramBuffer);
        if (!app.ok || app.start < kFlashBase || app.start + uint32_t(app.bytes.size()) > 0x10000u)
            return fileError();
    }
    if (QFileInfo::exists(m_romFile)) {
        const Image rom = loadImage(m_romFile, char(0xFF), kFlashBuffer);
        if (!rom.ok || !(rom.start == kRomStart || rom.start >= kFlashBase)
            || rom.start + uint32_t(rom.bytes.size()) > 0x10000u)
            return fileError();
    }
    if (m_eepromFile.size() > 4) {
        const Image ee = loadImage(m_eepromFile, char(0x00), kEepromBuffer);
        if (!ee.ok || ee.start < kBmmEepromMin)
            return fileError();
    }
    return true;
}

// ------------------------------------------------------------ run

bool Elmos_LIN_Loader::program()
{
    switch (m_workMode) {
    case 1:
        return programRun();
    case 2:
    case 4:
        m_run.testFiles.clear();
        return readRun();
    default:
        m_run.testFiles.clear();
        return true;
    }
}

bool Elmos_LIN_Loader::programRun()
{
    resetOutputs();
    if (!checkFiles())
        return false;
    const uint8_t nad0 = m_run.nad;
    if (m_run.appFile.size() > 4) {
        state(0, tr("查找芯片..."));
        uint32_t id = 0;
        if (!FindChip(&id)) {
            state(0, tr("未能识别到芯片！"));
            return false;
        }
        m_chipId = id;
        const uint8_t nad = m_run.nad;
        switch (id) {
        case kOtpChip:
            if (!OTP_StartProgram(m_run.appFile, nad))
                return false;
            break;
        case kBmmChip:
            if (!BMM_StartProgram(m_run.appFile, nad))
                return false;
            break;
        case kBmm330Chip:
            if (!BMM_52330_StartProgram(m_run.appFile, nad))
                return false;
            break;
        case kFlashChip: {
            uint32_t appId = id;
            if (QFileInfo::exists(m_romFile)) {
                qCDebug(logEngine) << "Write ROMFileName Begin";
                const bool ok = Flash_StartProgram(m_romFile, m_run.nad);
                qCDebug(logEngine) << "Write ROMFileName End " << (ok ? "true" : "false");
                if (!ok) {
                    state(0, tr("写入ROM文件失败"));
                    return false;
                }
                state(0, tr("写入ROM文件成功"));
                state(0, tr("重新查找芯片..."));
                if (!pause(100))
                    return false;
                if (!FindChip(&appId)) {
                    state(0, tr("重新识别芯片失败！"));
                    return false;
                }
                m_chipId = appId;
            }
            if (appId == kFlashChip) {
                if (!pause(50))
                    return false;
                qCDebug(logEngine) << "Write AppFileName Begin";
                const bool ok = Flash_StartProgram(m_run.appFile, m_run.nad);
                qCDebug(logEngine) << "Write AppFileName End " << (ok ? "true" : "false");
                if (!ok)
                    return false;
            } else {
                // The application cannot be written: the run fails.
                state(0, tr("未识别到芯片型号！2ChipID=0x") + idText(appId));
                return false;
            }
            break;
        }
        default:
            // A chip without a programming flow: the application is not written.
            state(0, tr("未识别到芯片型号！2ChipID=0x") + idText(id));
            return false;
        }
    }
    if (m_eepromFile.size() > 4) {
        qCDebug(logEngine) << "Begin Program EEPROM";
        uint32_t id = 0;
        if (!FindChip(&id)) {
            state(0, tr("未能识别到芯片！"));
            return false;
        }
        m_chipId = id;
        bool ok = false;
        if (id == kOtpChip) {
            qCDebug(logEngine) << "Begin Program EEPROM Data";
            ok = OTP_EEPROMStartProgram(m_eepromFile, m_run.nad);
        } else if (id == kFlashChip) {
            ok = OTP_EEPROMStartProgram(m_eepromFile, m_run.nad);
        } else if (id == kBmm330Chip) {
            ok = BMM_52330_EEPROMStartProgram(m_eepromFile, m_run.nad);
        } else {
            // No EEPROM flow for this chip: the EEPROM image is not written.
            state(0, tr("未识别到芯片型号！"));
            return false;
        }
        if (!ok)
            return false;
    }
    Q_UNUSED(nad0)
    return true;
}

bool Elmos_LIN_Loader::readRun()
{
    m_readOk = false;
    if (m_workMode == 4)
        m_readData.clear();
    uint32_t id = 0;
    if (!FindChip(&id)) {
        state(0, tr("未能识别到芯片！"));
        return false;
    }
    m_chipId = id;
    bool ok = false;
    if (m_workMode == 2) {
        if (id == kOtpChip || id == kFlashChip)
            ok = OTP_EEPROMReadToFile(m_run.nad);
        else if (id == kBmm330Chip)
            ok = BMM_52330_EEPROMReadToFile(m_run.nad);
        else {
            state(0, tr("未知芯片型号！"));
            return false;
        }
        m_readOk = ok && !m_eepromReadData.isEmpty();
    } else {
        if (id == kOtpChip)
            ok = OTP_ReadToFile(m_run.nad);
        else if (id == kBmmChip)
            ok = BMM_ReadToFile(m_run.nad);
        else if (id == kBmm330Chip)
            ok = BMM_52330_ReadToFile(m_run.nad);
        else if (id == kFlashChip)
            ok = Flash_ReadToFile(m_run.nad);
        else {
            state(0, tr("未知芯片型号！"));
            return false;
        }
        m_readOk = ok && uint32_t(m_readData.size()) >= m_readSize && m_readSize > 0;
    }
    return ok && m_readOk;
}

// ------------------------------------------------------------ detection

bool Elmos_LIN_Loader::FindChip(uint32_t *ChipID)
{
    *ChipID = 0;
    int r = OTP_FindChip(ChipID);
    if (r == -4) {
        state(0, tr("未能识别到芯片！发送命令出错！"));
        return false;
    }
    if (stopRequested())
        return false;
    if (r == 0) {
        state(0, tr("找到芯片，ID=") + idText(*ChipID));
    } else {
        r = BMM_FindChip(ChipID);
        if (r == 0)
            state(0, tr("找到芯片，ID=") + idText(*ChipID));
    }
    if (*ChipID == kOtpChip || *ChipID == kBmmChip || *ChipID == kFlashChip || *ChipID == kBmm330Chip)
        return true;
    if (stopRequested())
        return false;
    if (BMM_FindChip(ChipID) != 0)
        return false;
    state(0, tr("找到芯片，ID=") + idText(*ChipID));
    return true;
}

namespace {

LIN_EX_MSG burstRecord(uint8_t pid, uint8_t checkType, const uint8_t data[8])
{
    LIN_EX_MSG m;
    memset(&m, 0, sizeof m);
    m.Timestamp = 10;
    m.MsgType = 1;
    m.CheckType = checkType;
    m.DataLen = 8;
    m.PID = pid;
    memcpy(m.Data, data, 8);
    m.TimestampHigh = 13;
    m.ChannelKind = 1;
    return m;
}

} // namespace

int Elmos_LIN_Loader::OTP_FindChip(uint32_t *ChipID)
{
    int r = link().init(19200, true);
    if (r != 0) {
        qCDebug(logAdapter) << "Finding the chip: setting up LIN failed:" << r;
        return r;
    }
    link().setSupply(0);
    if (!pause(500))
        return -10;
    link().setSupply(1);
    const uint8_t entry[8] = {0x7F, 0x02, 0xBB, 0x80, 0xFF, 0xFF, 0xFF, 0xFF};
    LIN_EX_MSG tx[10], rx[10];
    for (auto &m : tx)
        m = burstRecord(0x3C, 0, entry);
    const int n = link().transferList(tx, rx, 10);
    emitFrames(1, rx, qBound(0, n, 10));
    qCDebug(logAdapter) << "Finding the chip: frames exchanged:" << n;
    const uint8_t nad = m_run.nad ? m_run.nad : 0x7F;
    const uint8_t pidReq[8] = {nad, 0x06, 0xB2, 0x00, 0xFF, 0x7F, 0xFF, 0xFF};
    r = link().masterWrite(0x3C, pidReq, 8, 0);
    emitUdsFrames();
    if (r != 0) {
        state(0, tr("发送LIN数据出错！"));
        return -8;
    }
    if (!pause(10))
        return -10;
    QByteArray answer;
    const int got = link().masterRead(0x3D, &answer);
    qCDebug(logAdapter) << "Chip answer read:" << hexText(answer);
    emitUdsFrames();
    if (got <= 7)
        return -10;
    uint8_t chipNad = 0;
    if (!ElmosFrames::productId(answer, true, ChipID, &chipNad)) {
        state(0, tr("读芯片型号返回错误！"));
        return -10;
    }
    m_run.nad = chipNad;
    const LIN_UDS_ADDR req = diagAddress(m_run.nad, 5);
    const QByteArray serial = QByteArray::fromHex("B201FF7FFFFF");
    r = link().udsRequest(req, serial);
    emitUdsFrames();
    if (r != 0) {
        state(0, tr("发送LIN数据出错！"));
        return -8;
    }
    LIN_UDS_ADDR resp = req;
    resp.NAD = 0x7F;
    QByteArray a;
    const int len = link().udsResponse(resp, &a, 100);
    emitUdsFrames();
    if (len <= 4 || a.size() <= 4)
        return -10;
    if (uint8_t(a[0]) != 0xF2) {
        state(0, tr("读芯片序号返回错误！"));
        return -10;
    }
    return 0;
}

int Elmos_LIN_Loader::BMM_FindChip(uint32_t *ChipID)
{
    int r = link().init(19200, true);
    if (r != 0)
        return r;
    link().setSupply(0);
    state(0, tr("断开供电！"));
    if (!pause(500))
        return -10;
    link().setSupply(1);
    state(0, tr("恢复供电！"));
    LIN_EX_MSG tx[5], rx[5];
    for (int k = 1; k <= 5; ++k) {
        const uint8_t d[8] = {0x7F, uint8_t(k), 0xFF, kBootEntry[0], kBootEntry[1], kBootEntry[2], kBootEntry[3], 0xFF};
        tx[k - 1] = burstRecord(0x38, 1, d);
    }
    const int n = link().transferList(tx, rx, 5);
    emitFrames(1, rx, qBound(0, n, 5));
    qCDebug(logAdapter) << "Frames exchanged:" << n;
    const uint8_t nad = m_run.nad ? m_run.nad : 0x7F;
    const uint8_t pidReq[8] = {nad, 0x06, 0xB2, 0x00, 0xFF, 0x7F, 0xFF, 0xFF};
    r = link().masterWrite(0x3C, pidReq, 8, 0);
    emitUdsFrames();
    if (r != 0) {
        state(0, tr("发送LIN数据出错！"));
        return -8;
    }
    QByteArray answer;
    const int got = link().masterRead(0x3D, &answer);
    emitUdsFrames();
    if (got <= 7)
        return -10;
    uint8_t chipNad = 0;
    if (!ElmosFrames::productId(answer, false, ChipID, &chipNad)) {
        state(0, tr("读芯片型号返回错误！"));
        return -10;
    }
    m_run.nad = chipNad;
    qCDebug(logEngine) << "Chip found at NAD" << QStringLiteral("%1").arg(chipNad, 2, 16, QLatin1Char('0')).toUpper();
    const uint8_t serial[8] = {m_run.nad, 0x06, 0xB2, 0x01, 0xFF, 0x7F, 0xFF, 0xFF};
    r = link().masterWrite(0x3C, serial, 8, 0);
    if (r != 0)
        return r;
    QByteArray s;
    if (link().masterRead(0x3D, &s) != 8) {
        state(0, tr("读取芯片序号失败！"));
        return -10;
    }
    return 0;
}
