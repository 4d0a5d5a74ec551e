// The flows of the Melexis loaders: the run, staged flash programming,
// NVRAM, node addressing, read-outs and colour data.
#include "chipimage.h"
#include "logfile.h"
#include "melexisconstants.h"
#include "mlx_loader.h"
#include "waitclock.h"

#include <QDebug>
#include <QFileInfo>

using namespace MelexisConst;

MlxLoader::MlxLoader(const ChipRun &run, int nodeNum, const QString &loaderFile)
    : ChipLoader(run)
    , m_loaderFile(loaderFile)
    , m_nodeNum(nodeNum)
{
    m_run.nad = nodeNum < 2 ? 1 : 0xFF;
}

void MlxLoader::setFastSpeedValue(int kbps)
{
    m_fastSpeed = uint8_t(qBound(20, kbps, 255));
    qCDebug(logEngine) << "Fast LIN speed set to" << m_fastSpeed << "kbit/s";
}

void MlxLoader::setFiles(const QString &loaderFile, const QString &appFile, const QStringList &testFiles)
{
    m_loaderFile = loaderFile;
    ChipLoader::setFiles(appFile, testFiles);
}

void MlxLoader::setReadRange(uint32_t start, uint32_t length)
{
    m_readStart = start;
    m_readLen = length;
}

qint64 MlxLoader::elapsedMs() const
{
    return WaitClock::nowMs() - m_timerStart;
}

void MlxLoader::restartTimer()
{
    m_timerStart = WaitClock::nowMs();
}

void MlxLoader::resetOutputs()
{
    if (m_outState.load() && hasPins(m_run.dev.DevHandle))
        link().writePins(pinsOf(m_run.channel).outputs, 0);
}

void MlxLoader::setPassOutput()
{
    if (m_outState.load() && hasPins(m_run.dev.DevHandle))
        link().writePins(pinsOf(m_run.channel).pass, 0xFFFF);
}

void MlxLoader::setFailOutput()
{
    if (m_outState.load() && hasPins(m_run.dev.DevHandle))
        link().writePins(pinsOf(m_run.channel).fail, 0xFFFF);
}

void MlxLoader::beforeEnd(bool result)
{
    if (m_workMode != 1)
        return;
    if (result) {
        setPassOutput();
        pause(100);
    } else {
        setFailOutput();
    }
}

// ------------------------------------------------------------------- run

bool MlxLoader::program()
{
    if (isFast())
        setPriority(QThread::TimeCriticalPriority);
    switch (m_workMode) {
    case 2:
    case 3:
    case 4: {
        const uint8_t nad = isFast() ? m_run.nad : 0x7F;
        m_readData = m_workMode == 2 ? ReadNVRAMData(m_readStart, m_readLen, nad)
                                     : ReadFlashData(m_readStart, m_readLen, nad);
        m_readOk = uint32_t(m_readData.size()) == m_readLen && m_readLen > 0;
        m_run.testFiles.clear();
        return m_readOk;
    }
    case 1:
        break;
    default:
        m_run.testFiles.clear();
        return true;
    }
    resetOutputs();
    if (m_nodeNum > kMaxNodes) {
        state(0, tr("自动分配NAD出错！"));
        return false;
    }
    if (m_nodeNum > 1) {
        if (!AutoAssignNAD(m_nodeNum))
            return false;
        for (int nad = 1; nad <= m_nodeNum; ++nad)
            if (!run1(uint8_t(nad)))
                return false;
        return true;
    }
    if (m_nodeNum == 0 && !isFast())
        return true;
    return run1(isFast() ? m_run.nad : 0x7F);
}

bool MlxLoader::run1(uint8_t nad)
{
    if (m_run.appFile.size() > 4) {
        const bool ok = StartProgram(m_loaderFile, m_run.appFile, nad);
        qCDebug(logEngine) << "Programming" << (ok ? "succeeded" : "failed");
        if (!ok)
            return false;
    }
    if (m_nvramFile.size() > 4) {
        const bool ok = StartProgramNVRAM(m_nvramFile, nad);
        qCDebug(logEngine) << "Programming the NVRAM" << (ok ? "succeeded" : "failed");
        if (!ok)
            return false;
    }
    return true;
}

bool MlxLoader::checkFiles()
{
    // A bad NVRAM file stops a programming run before the channel starts.
    if (m_workMode != 1 || m_nvramFile.size() <= 4)
        return true;
    ChipImage nvram;
    if (nvramImage(m_nvramFile, &nvram))
        return true;
    resetOutputs(); // the fail output alone tells the refusal
    return false;
}

TestFilePlan MlxLoader::testFilePlan() const
{
    TestFilePlan p;
    p.perFile = false;
    p.pauseFirst = true;
    return p;
}

bool MlxLoader::beforeTestFiles()
{
    return m_nodeNum <= 1 || AutoAssignNAD(m_nodeNum);
}

ChipLoader::TestFileKind MlxLoader::testFileKind(const QString &path, const QString &suffix) const
{
    if (isFast() ? suffix == QLatin1String("color") : path.contains(QLatin1String(".color")))
        return TestFileKind::Special;
    return ChipLoader::testFileKind(path, suffix);
}

bool MlxLoader::sendSpecialTestFile(int, int, const QString &path)
{
    SetColorFile(path);
    // Every chip's colour write is a step of the run: one that fails fails it.
    const int nodes = m_nodeNum;
    for (int nad = 1; nad <= nodes; ++nad)
        if (!WriteColorData(uint8_t(nad)))
            return false;
    return true;
}

// ------------------------------------------------------------ flash flows

bool MlxLoader::checkImages(const QString &loaderFile, const QString &appFile)
{
    const ChipImage loader = ChipImage::load(loaderFile, char(0xCA), kMaxImageBytes);
    const ChipImage app = ChipImage::load(appFile, char(0xCA), kMaxImageBytes);
    m_loaderImage = loader.ok ? loader.bytes : QByteArray();
    m_loaderStart = loader.ok ? loader.start : 0;
    m_appImage = app.ok ? app.bytes : QByteArray();
    m_appStart = app.ok ? app.start : 0;
    if (!app.ok || m_appImage.isEmpty() || (m_appStart != kAppStartLow && m_appStart != kAppStartHigh)) {
        state(0, app.ok || app.reason.isEmpty() ? tr("App文件错误") : tr("App文件错误：%1").arg(app.reason));
        return false;
    }
    if (m_appStart + uint32_t(m_appImage.size()) > uint32_t(kMaxImageBytes)) {
        state(0, tr("App文件错误"));
        return false;
    }
    return true;
}

bool MlxLoader::poll(uint8_t nad, uint8_t *st, int progress, const QString &failText, const QString &errText,
                     int tries, int gapMs)
{
    if (tries <= 0)
        tries = isFast() ? 40 : 20;
    if (gapMs <= 0)
        gapMs = isFast() ? 5 : 10;
    for (int i = 0; i < tries; ++i) {
        if (stopRequested())
            return false;
        uint8_t err = 0, s = 0, code = 0;
        const int r = ReadStatus(&err, &s, &code, nad);
        if (r == LOADER_NO_RESP) {
            if (isFast())
                qCDebug(logAdapter) << "ReadStatus NO_RESP";
            WaitClock::sleepMs(gapMs);
            continue;
        }
        if (r != LOADER_OK)
            break;
        if (err) {
            qCDebug(logEngine).noquote() << QStringLiteral("Got Error %1").arg(code, 2, 16, QLatin1Char('0')).toUpper();
            state(progress, errText.arg(code, 2, 16, QLatin1Char('0')).toUpper().replace(QLatin1String("%02X"), QString()));
            return false;
        }
        *st = s;
        return true;
    }
    state(progress, failText);
    return false;
}

int MlxLoader::enter(uint8_t nad, uint32_t *ver, uint8_t *st, int progress, int gapMs, int afterStage)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (stopRequested())
            return 0;
        const int r = EnterProgMode(ver, st, nad);
        if (r == LOADER_NO_RESP) {
            state(progress, tr("进入编程模式，从机无应答"));
            if (!pause(gapMs))
                return 0;
            continue;
        }
        if (r != LOADER_OK) {
            state(progress, afterStage <= 0 ? tr("进入编程模式出错") : tr("进入编程模式出错%1").arg(*st));
            return 0;
        }
        if (isFast() && EnterFastProtocol(m_fastSpeed, nad) != LOADER_OK) {
            state(progress, QStringLiteral("Enter Fast Protocol Error"));
            return 0;
        }
        if (afterStage >= 0)
            qCDebug(logEngine).noquote() << QStringLiteral("成功进入State%1模式").arg(*st);
        return 1;
    }
    qCWarning(logEngine) << "The chip did not enter the programming mode after three attempts";
    return -1;
}

bool MlxLoader::writePages(const QByteArray &image, uint32_t start, int from, int to, uint8_t nad, int *done,
                           int base, const QString &text, const QString &errText, const QString &statusText,
                           int pollTries)
{
    const uint8_t *d = reinterpret_cast<const uint8_t *>(image.constData());
    for (int off = from; off < to; off += kPage) {
        if (stopped())
            return false;
        const int len = qMin(kPage, to - off);
        uint16_t actual = 0;
        const int r = WriteFlash(start + uint32_t(off), d + off, uint16_t(len), &actual, nad);
        *done += len;
        if (r != LOADER_OK || actual != len) {
            qCWarning(logEngine) << "Writing the flash failed at" << QStringLiteral("0x%1").arg(start + off, 4, 16, QLatin1Char('0'))
                                 << "offset" << off << "written" << actual << "of" << len << "bytes";
            state(progress(*done, base), errText);
            return false;
        }
        state(progress(*done, base), text);
        uint8_t st = 0;
        if (!poll(nad, &st, progress(*done, base), statusText,
                  isFast() ? QStringLiteral("Write App Error %1") : QStringLiteral("Got Error %1"), pollTries))
            return false;
    }
    return true;
}

// One programming run of the staged loader: the chip reports its loader
// state after each entry, and the stage of that state runs next.
struct MlxLoader::ProgramRun
{
    uint8_t nad = 0;
    uint32_t ver = 0;
    uint8_t st = 0;
    // The application as it is written: stage 2 marks its top page.
    QByteArray app;
    int lsize = 0;
    int asize = 0;
    int base = 0; // bytes the plain-LIN progress counts (loader and application)
};

bool MlxLoader::StartProgram(const QString &loaderFile, const QString &appFile, uint8_t nad)
{
    if (!checkImages(loaderFile, appFile))
        return false;
    restartTimer();
    qCDebug(logEngine).noquote() << QStringLiteral("LoaderStartAddr = 0x%1").arg(m_loaderStart, 4, 16, QLatin1Char('0')).toUpper();
    qCDebug(logEngine).noquote() << QStringLiteral("AppStartAddr = 0x%1").arg(m_appStart, 4, 16, QLatin1Char('0')).toUpper();
    ProgramRun r;
    r.nad = nad;
    const int e = enter(nad, &r.ver, &r.st, 1, 300, -1);
    if (e <= 0)
        return false;
    qCDebug(logEngine).noquote() << QStringLiteral("Chip loader version v%1.%2.%3.%4")
                              .arg(r.ver >> 24)
                              .arg((r.ver >> 16) & 0xFF)
                              .arg((r.ver >> 8) & 0xFF)
                              .arg(r.ver & 0xFF);
    qCDebug(logEngine) << "The chip loader is in state" << r.st;
    if (r.ver == 0 || r.st > 5) {
        // A chip we cannot program is no success.
        state(1, tr("进入编程模式出错%1").arg(r.st));
        return false;
    }
    r.app = m_appImage;
    r.lsize = m_loaderImage.size();
    r.asize = r.app.size();
    r.base = r.lsize + r.asize;

    for (int guard = 0; guard < 8; ++guard) {
        if (stopped())
            return false;
        Step step = Step::Failed;
        switch (r.st) {
        case 0: step = stage0(r); break;
        case 1: step = stage1(r); break;
        case 2: step = stage2(r); break;
        case 3: step = stage3(r); break;
        case 4: step = stage4(r); break;
        case 5: step = stage5(r); break;
        default:
            state(1, tr("进入编程模式出错%1").arg(r.st));
            return false;
        }
        if (step != Step::Next)
            return step == Step::Done;
    }
    return false;
}

MlxLoader::Step MlxLoader::stage0(ProgramRun &r)
{
    const bool fast = isFast();
    const QString statusError = QStringLiteral("Read Status Error");
    const QString gotError = QStringLiteral("Got Error %1");
    if (!checkChip(r.nad, 2, 3))
        return Step::Failed;
    uint8_t s = 0;
    if (!fast && !poll(r.nad, &s, 4, statusError, gotError))
        return Step::Failed;
    if (!fast && s != 0) {
        r.st = s;
        return Step::Next;
    }
    const uint8_t word[2] = {0x01, 0x00};
    uint16_t actual = 0;
    if (WriteFlash(kStateWord, word, 2, &actual, r.nad) != LOADER_OK || actual != 2) {
        state(6, QStringLiteral("Set State Error"));
        return Step::Failed;
    }
    if (!poll(r.nad, &s, 7, statusError, gotError))
        return Step::Failed;
    if (Restart(1, r.nad) != LOADER_OK) {
        state(9, QStringLiteral("Restart Error"));
        return Step::Failed;
    }
    if (enter(r.nad, &r.ver, &r.st, 10, 500, 0) <= 0)
        return Step::Failed;
    return Step::Next;
}

MlxLoader::Step MlxLoader::stage1(ProgramRun &r)
{
    const bool fast = isFast();
    const QString statusError = QStringLiteral("Read Status Error");
    const QByteArray &loader = m_loaderImage;
    if (loader.isEmpty() || m_loaderStart != kLoaderStart) {
        QString t = tr("Loader文件错误");
        if (fast)
            t += QStringLiteral(" BlockNum = %1 StartAddr = %2")
                     .arg(loader.isEmpty() ? 0 : 1)
                     .arg(m_loaderStart, 4, 16, QLatin1Char('0'));
        state(0, t);
        return Step::Failed;
    }
    if (!checkChip(r.nad, 11, 12))
        return Step::Failed;
    int done = 0;
    const int lbase = fast ? r.lsize : r.base;
    if (!writePages(loader, kLoaderStart, 0, r.lsize, r.nad, &done, lbase, QStringLiteral("Write Loader File..."),
                    fast ? QStringLiteral("Write Loader Error") : QStringLiteral("Write Flash Error"),
                    fast ? QStringLiteral("Write Loader Status Error") : statusError, 0))
        return Step::Failed;
    uint8_t s = 0;
    if (!poll(r.nad, &s, progress(done, lbase), statusError, QStringLiteral("Got Error %1")))
        return Step::Failed;
    if (Restart(2, r.nad) != LOADER_OK) {
        state(progress(done, lbase), QStringLiteral("Restart Error"));
        return Step::Failed;
    }
    if (enter(r.nad, &r.ver, &r.st, progress(done, lbase), 500, 1) <= 0)
        return Step::Failed;
    if (r.st < 2 || r.st > 5) {
        state(progress(done, lbase), tr("进入编程模式出错%1").arg(r.st));
        return Step::Failed;
    }
    return Step::Next;
}

MlxLoader::Step MlxLoader::stage2(ProgramRun &r)
{
    const bool fast = isFast();
    const QString statusError = QStringLiteral("Read Status Error");
    const QString gotError = QStringLiteral("Got Error %1");
    if (m_appStart != kAppStartLow || r.asize < kTopOffset + kPage) {
        // The top page comes from the image: a shorter image is refused.
        state(0, tr("App文件错误"));
        return Step::Failed;
    }
    if (!checkChip(r.nad, progress(r.lsize, r.base), progress(r.lsize, r.base)))
        return Step::Failed;
    int done = fast ? 0 : r.lsize;
    const int abase = fast ? r.asize : r.base;
    if (!writePages(r.app, m_appStart, 0, qMin(kFirstPart, r.asize), r.nad, &done, abase,
                    QStringLiteral("Write App File..."),
                    fast ? QStringLiteral("Write App Error") : QStringLiteral("Write Flash Error"), statusError, 0))
        return Step::Failed;
    r.app[kTopStateOffset] = char(3);
    uint16_t actual = 0;
    const int w = WriteFlash(kTopPage, reinterpret_cast<const uint8_t *>(r.app.constData()) + kTopOffset, kPage,
                             &actual, r.nad);
    if (w != LOADER_OK || actual != kPage) {
        state(progress(done, abase), fast ? QStringLiteral("Write App Error") : QStringLiteral("Write Flash Error"));
        return Step::Failed;
    }
    state(progress(done, abase), QStringLiteral("Write App File..."));
    uint8_t s = 0;
    if (!poll(r.nad, &s, progress(done, abase), statusError, gotError)
        || !poll(r.nad, &s, progress(done, abase), statusError, gotError))
        return Step::Failed;
    if (Restart(3, r.nad) != LOADER_OK) {
        state(progress(done, abase), QStringLiteral("Restart Error"));
        return Step::Failed;
    }
    if (enter(r.nad, &r.ver, &r.st, progress(done, abase), 100, 2) <= 0)
        return Step::Failed;
    if (r.st < 3 || r.st > 5) {
        state(progress(done, abase), tr("进入编程模式出错%1").arg(r.st));
        return Step::Failed;
    }
    return Step::Next;
}

MlxLoader::Step MlxLoader::stage3(ProgramRun &r)
{
    const bool fast = isFast();
    const QString statusError = QStringLiteral("Read Status Error");
    const QString gotError = QStringLiteral("Got Error %1");
    if (r.asize < kFirstPart) {
        state(0, tr("App文件错误"));
        return Step::Failed;
    }
    int done = fast ? kFirstPart : r.lsize + kFirstPart;
    const int abase = fast ? r.asize : r.base;
    if (!checkChip(r.nad, progress(done, abase), progress(done, abase)))
        return Step::Failed;
    if (!writePages(r.app, m_appStart, kFirstPart, r.asize, r.nad, &done, abase, QStringLiteral("Write App File..."),
                    fast ? QStringLiteral("Write App Error") : QStringLiteral("Write Flash Error"),
                    fast ? QStringLiteral("Write App Status Error") : statusError, 0))
        return Step::Failed;
    uint8_t s = 0;
    if (!poll(r.nad, &s, progress(done, abase), statusError, gotError))
        return Step::Failed;
    const uint8_t word[2] = {0x00, 0x00};
    uint16_t actual = 0;
    if (WriteFlash(kStateWord, word, 2, &actual, r.nad) != LOADER_OK || actual != 2) {
        state(progress(done, abase), QStringLiteral("Set State Error"));
        return Step::Failed;
    }
    if (!poll(r.nad, &s, progress(done, abase), statusError, gotError))
        return Step::Failed;
    if (Restart(0xFF, r.nad) != LOADER_OK) {
        state(progress(done, abase), QStringLiteral("Restart Error"));
        return Step::Failed;
    }
    state(1000, QStringLiteral("Program Success! Elapsed Time = %1 ms").arg(elapsedMs()));
    return Step::Done;
}

MlxLoader::Step MlxLoader::stage4(ProgramRun &r)
{
    const bool fast = isFast();
    // Key and RAM block, then the whole application.
    if (!sendKey(kKey1, r.nad, 0) || !readTableAfterKey(r.nad, progress(r.lsize, r.base)))
        return Step::Failed;
    uint16_t actual = 0;
    if (WriteRAM(kRamAddr4, kRamBlock4, sizeof kRamBlock4, &actual, r.nad) != LOADER_OK) {
        state(0, fast ? QStringLiteral("Write Ram Error") : QStringLiteral("Write Ram"));
        return Step::Failed;
    }
    if (!afterStage4Ram(r.nad))
        return Step::Failed;
    int done = fast ? 0 : r.lsize;
    const int abase = fast ? r.asize : r.base;
    if (!writePages(r.app, m_appStart, 0, r.asize, r.nad, &done, abase, QStringLiteral("Write App File..."),
                    fast ? QStringLiteral("Write App Error") : QStringLiteral("Write Flash Error"),
                    fast ? QStringLiteral("Write App Status Error") : QStringLiteral("Read Status Error"),
                    fast ? 20 : 0))
        return Step::Failed;
    if (!sendKey(kKey2, r.nad, progress(done, abase)))
        return Step::Failed;
    if (Restart(0xFF, r.nad) != LOADER_OK) {
        state(progress(done, abase), QStringLiteral("Restart Error"));
        return Step::Failed;
    }
    state(1000, QStringLiteral("Program Success! Elapsed Time = %1 ms").arg(elapsedMs()));
    return Step::Done;
}

MlxLoader::Step MlxLoader::stage5(ProgramRun &r)
{
    const bool fast = isFast();
    const int doneBase = fast ? 0 : r.lsize;
    const int base = fast ? r.asize : r.base;
    const uint32_t appStart = m_appStart;
    const QByteArray &app = r.app;
    const uint8_t nad = r.nad;
    // The RAM block of the erase-first loader.
    if (!writeEraseRam(nad, true))
        return Step::Failed;
    // Erase 16 sectors from 0x5800.
    for (int s = 0; s < kEraseSectors; ++s) {
        if (stopped())
            return Step::Failed;
        const uint8_t hi = uint8_t((kEraseStart + uint32_t(kSectorSize) * s) >> 8);
        if (!eraseSector(hi, nad))
            return Step::Failed;
        state((s + 1) * 2048000 / 32768, QStringLiteral("Erase Flash..."));
    }
    const int asize = app.size();
    int done = doneBase;
    auto onePage = [&](int off) {
        const int len = qMin(kPage, asize - off);
        uint16_t actual = 0;
        const int w = WriteFlash(appStart + uint32_t(off), reinterpret_cast<const uint8_t *>(app.constData()) + off,
                                 uint16_t(len), &actual, nad);
        done += len;
        if (w != LOADER_OK || actual != len) {
            state(progress(done, base), fast ? QStringLiteral("Write App Error") : QStringLiteral("Write Flash Error"));
            return false;
        }
        state(progress(done, base), QStringLiteral("Write App File..."));
        return erasedPageAnswer(nad, progress(done, base));
    };
    for (int off = kPage; off < asize; off += kPage) {
        if (stopped() || !onePage(off))
            return Step::Failed;
    }
    if (!onePage(0))
        return Step::Failed;
    if (Restart(0xFF, nad) != LOADER_OK) {
        state(progress(done, base), QStringLiteral("Restart Error"));
        return Step::Failed;
    }
    state(1000, QStringLiteral("Program Success! Elapsed Time = %1 ms").arg(elapsedMs()));
    return Step::Done;
}

// ------------------------------------------------------------------ NVRAM

bool MlxLoader::nvramImage(const QString &nvramFile, ChipImage *image)
{
    // Only Intel HEX says where the NVRAM bytes go: any other content,
    // whatever the name, is refused (never written raw from 0x0000).
    *image = ChipImage::load(nvramFile, char(0xFF), kMaxImageBytes, true);
    qCDebug(logEngine) << "NVRAM file read:" << image->bytes.size() << "bytes";
    if (!image->ok || !image->hex || image->bytes.isEmpty()
        || image->start + uint32_t(image->bytes.size()) > 0x10000u) {
        qCWarning(logEngine) << "NVRAM file refused" << nvramFile << image->reason;
        state(0, image->reason.isEmpty() ? tr("NVRAM文件错误") : tr("NVRAM文件错误：%1").arg(image->reason));
        return false;
    }
    return true;
}

bool MlxLoader::StartProgramNVRAM(const QString &nvramFile, uint8_t nad)
{
    ChipImage img;
    if (!nvramImage(nvramFile, &img))
        return false;
    qCDebug(logEngine).noquote() << QStringLiteral("nvramStartAddr = 0x%1").arg(img.start, 0, 16);
    restartTimer();
    uint32_t ver = 0;
    uint8_t st = 0;
    const int e = enter(nad, &ver, &st, 1, 300, -1);
    if (e <= 0) {
        if (e < 0)
            state(1, tr("进入编程模式，从机无应答"));
        return false;
    }
    const QByteArray &data = img.bytes;
    const int size = data.size();
    const uint8_t *d = reinterpret_cast<const uint8_t *>(data.constData());
    const uint32_t start = img.start;
    if (ver != 0 && (st == 0 || st == 4)) {
        if (!isFast()) {
            uint8_t t = 0;
            if (ReadTable(8, 1, &t, nad) != LOADER_OK) {
                state(2, QStringLiteral("Read Table Error"));
                return false;
            }
        }
        for (int off = 0; off < size; off += 240) {
            if (stopped())
                return false;
            const int len = qMin(240, size - off);
            uint16_t actual = 0;
            const int r = WriteNVRAM(start + uint32_t(off), d + off, uint16_t(len), &actual, nad);
            if (r != LOADER_OK || actual != len) {
                state(progress(off + len, size), QStringLiteral("Write NVRAM Error"));
                return false;
            }
            state(progress(off + len, size), QStringLiteral("Write NVRAM File..."));
            uint8_t s = 0;
            if (!poll(nad, &s, progress(off + len, size), QStringLiteral("Read Status Error"),
                      QStringLiteral("Got Error %1"), 20, 10))
                return false;
        }
        if (Restart(0, nad) != LOADER_OK) {
            state(progress(size, size), QStringLiteral("Restart Error"));
            return false;
        }
        state(1000, QStringLiteral("Program NVRAM Success! Time = %1 ms").arg(elapsedMs()));
        return true;
    }
    if (ver != 0 && st == 5) {
        // The RAM block of the erase-first loader, then 8-byte chunks and a verify.
        if (!writeEraseRam(nad, false))
            return false;
        for (int off = 0; off < size; off += 8) {
            if (stopped())
                return false;
            const int len = qMin(8, size - off);
            uint16_t actual = 0;
            const int r = WriteNVRAM(start + uint32_t(off), d + off, uint16_t(len), &actual, nad);
            if (r != LOADER_OK || actual != len) {
                state(progress(off + len, size), QStringLiteral("Write NVRAM Error"));
                return false;
            }
            state(progress(off + len, size), QStringLiteral("Write NVRAM File..."));
            if (!nvramChunkAnswer(nad, progress(off + len, size)))
                return false;
        }
        for (int off = 0; off < size; off += 8) {
            const int len = qMin(8, size - off);
            QByteArray got;
            if (!readNvramBlock(start + uint32_t(off), len, 5, nad, &got)) {
                state(progress(off, size), QStringLiteral("Read NVRAM Error"));
                return false;
            }
            if (got != data.mid(off, len)) {
                state(progress(off, size), QStringLiteral("Verify NVRAM Data Error"));
                return false;
            }
            state(progress(off + len, size), QStringLiteral("Verify NVRAM File..."));
        }
        if (isFast())
            state(1000, QStringLiteral("Program NVRAM Success! Time = %1 ms").arg(elapsedMs()));
        if (Restart(0, nad) != LOADER_OK) {
            state(1, QStringLiteral("Restart Error"));
            return false;
        }
        if (!isFast())
            state(1000, QStringLiteral("Program NVRAM Success! Time = %1 ms").arg(elapsedMs()));
        return true;
    }
    // A state without an NVRAM flow: restart and say why.
    if (Restart(0, nad) != LOADER_OK)
        state(1, QStringLiteral("Restart Error"));
    else
        state(1, tr("进入编程模式出错%1").arg(st));
    return false;
}

// ------------------------------------------------------------- addressing

bool MlxLoader::AutoAssignNAD(int count)
{
    state(0, tr("开始自动分配NAD..."));
    if (count < 0 || count > kMaxNodes) {
        state(0, tr("自动分配NAD出错！"));
        return false;
    }
    auto writeOne = [&](std::initializer_list<uint8_t> data) {
        LIN_EX_MSG m{};
        m.Timestamp = 10;
        m.MsgType = 1;
        m.CheckType = 0;
        m.DataLen = 8;
        m.PID = 0x3C;
        int i = 0;
        for (uint8_t v : data)
            m.Data[i++] = v;
        LIN_EX_MSG rx{};
        const int n = link().transfer(&m, &rx, 1);
        emitFrames(1, &rx, n == 1 ? 1 : 0);
        return n == 1 && rx.DataLen == m.DataLen && (rx.PID & 0x3F) == (m.PID & 0x3F) && memcmp(rx.Data, m.Data, 8) == 0;
    };
    if (!writeOne({0x7F, 0x06, 0xB5, 0xFF, 0x7F, 0x01, 0x02, 0xFF})) {
        state(0, tr("自动分配NAD出错！"));
        return false;
    }
    for (int n = count; n >= 1; --n)
        if (!writeOne({0x7F, 0x06, 0xB5, 0xFF, 0x7F, 0x02, 0x02, uint8_t(n)})) {
            state(0, tr("自动分配NAD出错！"));
            return false;
        }
    if (!writeOne({0x7F, 0x06, 0xB5, 0xFF, 0x7F, 0x03, 0x02, 0xFF})
        || !writeOne({0x7F, 0x06, 0xB5, 0xFF, 0x7F, 0x04, 0x02, 0xFF})) {
        state(0, tr("自动分配NAD出错！"));
        return false;
    }
    for (int n = count; n >= 1; --n) {
        const uint8_t *p = kFrameIds[n - 1];
        bool ok = writeOne({uint8_t(n), 0x06, 0xB7, 0x00, p[0], p[1], p[2], 0xFF});
        if (ok) {
            LIN_EX_MSG slot{};
            slot.Timestamp = 10;
            slot.MsgType = 2;
            slot.PID = 0x3D;
            LIN_EX_MSG rx{};
            const int k = link().transfer(&slot, &rx, 1);
            emitFrames(2, &rx, k == 1 ? 1 : 0);
            const uint8_t want[8] = {uint8_t(n), 0x01, 0xF7, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
            ok = k == 1 && rx.DataLen == 8 && (rx.PID & 0x3F) == 0x3D && memcmp(rx.Data, want, 8) == 0;
        }
        if (!ok) {
            state(0, tr("[%1]自动分配NAD出错！").arg(n));
            return false;
        }
        state(0, tr("[%1]自动分配NAD成功！").arg(n));
    }
    return true;
}

// --------------------------------------------------------------- read-out

QByteArray MlxLoader::ReadFlashData(uint32_t start, uint32_t length, uint8_t nad)
{
    QByteArray result;
    restartTimer();
    uint32_t ver = 0;
    uint8_t st = 0;
    const int e = enter(nad, &ver, &st, 1, 500, -1);
    if (e <= 0)
        return result;
    if (isFast())
        WaitClock::sleepMs(50);
    bool failed = false;
    for (uint32_t off = 0; off < length && !failed; off += kPage) {
        if (stopped())
            return result;
        const int len = int(qMin<uint32_t>(kPage, length - off));
        QByteArray block;
        bool ok = false;
        for (int t = 0; t < 3 && !ok; ++t)
            ok = readFlashBlock(start + off, len, st, nad, &block);
        if (!ok) {
            state(progress(result.size(), int(length)), QStringLiteral("Read Flash To File Error"));
            failed = true;
            break;
        }
        result.append(block);
        state(progress(result.size(), int(length)), QStringLiteral("Read Flash To File..."));
    }
    if (Restart(isFast() ? 1 : 0xFF, nad) != LOADER_OK) {
        state(1, QStringLiteral("Restart Error"));
    } else if (uint32_t(result.size()) == length) {
        state(1000, isFast() ? QStringLiteral("Read Flash Data Success! Time = %1 ms").arg(elapsedMs())
                             : QStringLiteral("Read Flash Data Success! Time = %1 s").arg(elapsedMs() / 1000.0));
    }
    return result;
}

QByteArray MlxLoader::ReadNVRAMData(uint32_t start, uint32_t length, uint8_t nad)
{
    QByteArray result;
    restartTimer();
    uint32_t ver = 0;
    uint8_t st = 0;
    const int e = enter(nad, &ver, &st, 1, isFast() ? 300 : 500, -1);
    if (e <= 0)
        return result;
    int blockSize = 0;
    if (ver != 0) {
        if (st == 0)
            blockSize = isFast() ? 240 : 128;
        else if (st == 4)
            blockSize = 128;
        else if (st == 5)
            blockSize = 8;
    }
    const QString text = isFast() ? QStringLiteral("Read NVRAM To File...") : QStringLiteral("Read Flash To File...");
    for (uint32_t off = 0; blockSize > 0 && off < length; off += uint32_t(blockSize)) {
        if (stopped())
            return result;
        const int len = int(qMin<uint32_t>(uint32_t(blockSize), length - off));
        QByteArray block;
        bool ok = false;
        for (int t = 0; t < 3 && !ok; ++t)
            ok = readNvramBlock(start + off, len, st, nad, &block);
        if (!ok) {
            state(progress(result.size(), int(length)),
                  isFast() ? QStringLiteral("Read NVRAM To File Error") : QStringLiteral("Read Flash To File Error"));
            break;
        }
        result.append(block);
        state(progress(result.size(), int(length)), text);
    }
    if (Restart(isFast() ? 1 : 0xFF, nad) != LOADER_OK) {
        state(1, QStringLiteral("Restart Error"));
    } else if (blockSize > 0 && uint32_t(result.size()) == length) {
        state(1000, isFast() ? QStringLiteral("Read NVRAM Data Success! Time = %1 ms").arg(elapsedMs())
                             : QStringLiteral("Read Flash Data Success! Time = %1 s").arg(elapsedMs() / 1000.0));
    }
    return result;
}

// ----------------------------------------------------------------- colour

void MlxLoader::SetColorFile(const QString &path)
{
    // Each file gives the whole table: nothing of an earlier file is kept.
    m_colour = MlxColorTable();
    QString error;
    if (!MlxColorFile::read(path, &m_colour, &error))
        qCWarning(logData) << "colour file not read" << path << error;
}

bool MlxLoader::WriteColorData(uint8_t nad)
{
    if (!m_colour.valid) {
        state(0, tr("[%1]颜色数据无效！").arg(nad));
        return false;
    }
    state(0, tr("[%1]开始写入颜色数据...").arg(nad));
    uint16_t v[24];
    for (int i = 0; i < 24; ++i)
        v[i] = m_colour.values[i / 3][i % 3];
    auto req = [&](std::initializer_list<uint8_t> data) {
        LIN_EX_MSG m{};
        m.Timestamp = 10;
        m.MsgType = 1;
        m.DataLen = 8;
        m.PID = 0x3C;
        int i = 0;
        for (uint8_t b : data)
            m.Data[i++] = b;
        return m;
    };
    QVector<LIN_EX_MSG> tx;
    LIN_EX_MSG brk{};
    brk.Timestamp = 10;
    brk.MsgType = 5;
    tx << brk;
    for (int k = 0; k < 12; ++k)
        tx << req({nad, 0x06, 0xB9, uint8_t(2 * k), uint8_t(v[2 * k] >> 8), uint8_t(v[2 * k]),
                   uint8_t(v[2 * k + 1] >> 8), uint8_t(v[2 * k + 1])});
    tx << req({nad, 0x06, 0xB9, 0xFF, 0x73, 0x61, 0x76, 0x65});
    QVector<LIN_EX_MSG> rx(tx.size());
    int n = link().transfer(tx.data(), rx.data(), tx.size());
    emitFrames(1, rx.data(), qBound(0, n, tx.size()));
    bool ok = n == tx.size();
    for (int i = 1; ok && i < tx.size(); ++i)
        ok = rx[i].DataLen == tx[i].DataLen && (rx[i].PID & 0x3F) == (tx[i].PID & 0x3F)
             && memcmp(rx[i].Data, tx[i].Data, 8) == 0;
    if (!ok) {
        state(0, tr("[%1]发送颜色数据出错！").arg(nad));
        return false;
    }
    tx.clear();
    for (int k = 0; k < 12; ++k) {
        tx << req({nad, 0x06, 0xBA, uint8_t(2 * k), 0x02, 0xFF, 0xFF, 0xFF});
        LIN_EX_MSG slot{};
        slot.Timestamp = 10;
        slot.MsgType = 2;
        slot.PID = 0x3D;
        tx << slot;
    }
    rx.resize(tx.size());
    n = link().transfer(tx.data(), rx.data(), tx.size());
    emitFrames(2, rx.data(), qBound(0, n, tx.size()));
    ok = n == tx.size();
    uint16_t got[24] = {};
    for (int k = 0; ok && k < 12; ++k) {
        const LIN_EX_MSG &q = rx[2 * k], &a = rx[2 * k + 1];
        ok = q.DataLen == 8 && (q.PID & 0x3F) == 0x3C && memcmp(q.Data, tx[2 * k].Data, 8) == 0 && a.DataLen == 8
             && a.Data[2] == 0xFA && a.CheckType == 0;
        got[2 * k] = uint16_t(a.Data[4] << 8 | a.Data[5]);
        got[2 * k + 1] = uint16_t(a.Data[6] << 8 | a.Data[7]);
    }
    if (!ok) {
        state(0, tr("[%1]读取颜色数据出错！").arg(nad));
        return false;
    }
    if (memcmp(got, v, sizeof v) != 0) {
        state(0, tr("[%1]颜色数据校验出错！").arg(nad));
        return false;
    }
    state(0, tr("[%1]颜色数据写入成功！").arg(nad));
    return true;
}
