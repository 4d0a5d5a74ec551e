#include "chiploader.h"

#include "chipchannels.h"
#include "chiptestfile.h"
#include "logfile.h"
#include "waitclock.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

ChipLoader::ChipLoader(const ChipRun &run, QObject *parent)
    : QThread(parent)
    , m_run(run)
    , m_link(std::make_unique<PodlinkChipLink>(run.dev.DevHandle, run.channel))
{
    m_guard.setInner(m_link.get());
    registerCoreMetaTypes();
}

ChipLoader::~ChipLoader()
{
    // The owner waits for the thread before it deletes the object; this is
    // only the last guard.
    if (isRunning()) {
        requestStop();
        wait();
    }
}

void ChipLoader::setLink(std::unique_ptr<ChipLink> link)
{
    if (!link)
        return;
    m_link = std::move(link);
    m_guard.setInner(m_link.get());
}

void ChipLoader::setTestFileSending(const TestFileSending &sending)
{
    m_sending = sending;
}

void ChipLoader::setNodeAddr(int nad)
{
    m_run.nad = uint8_t(nad);
}

void ChipLoader::setFiles(const QString &appFile, const QStringList &testFiles)
{
    m_run.appFile = appFile;
    m_run.testFiles = testFiles;
}

void ChipLoader::setTestFiles(const QStringList &testFiles)
{
    m_run.testFiles = testFiles;
    qCDebug(logEngine) << "Chip test files set:" << testFiles;
}

void ChipLoader::setChipMode(int mode)
{
    m_run.chipMode = mode;
}

void ChipLoader::requestStop()
{
    m_stop.store(true, std::memory_order_release);
}

void ChipLoader::lastState(int *process, QString *status) const
{
    QMutexLocker lock(&m_stateMutex);
    if (process)
        *process = m_lastProcess;
    if (status)
        *status = m_lastStatus;
}

void ChipLoader::on_currentProgress(int process)
{
    senderProgress(process, m_senderFrames.load());
}

ChipLoader::TestFileKind ChipLoader::testFileKind(const QString &path, const QString &suffix) const
{
    Q_UNUSED(path)
    return suffix == QLatin1String("linlist") || suffix == QLatin1String("lin") ? TestFileKind::List
                                                                               : TestFileKind::Skip;
}

void ChipLoader::on_gotNewData(int DevHandle, char LINIndex, QList<LIN_EX_MSG> LINMsgList)
{
    emit gotNewData(DevHandle, LINIndex, LINMsgList);
}

void ChipLoader::state(int process, const QString &status)
{
    {
        QMutexLocker lock(&m_stateMutex);
        if (process >= 0 && process <= 1000)
            m_lastProcess = process;
        m_lastStatus = status;
    }
    emit LoaderState(process, status);
}

QString ChipLoader::stopText() const
{
    return tr("烧写已停止！");
}

bool ChipLoader::stopped()
{
    if (!stopRequested())
        return false;
    if (!m_stopShown) {
        m_stopShown = true;
        int process = 0;
        lastState(&process, nullptr);
        state(process, stopText());
    }
    return true;
}

bool ChipLoader::pause(int ms)
{
    while (ms > 0) {
        if (stopRequested())
            return false;
        const int step = qMin(ms, kPauseStepMs);
        WaitClock::sleepMs(step);
        ms -= step;
    }
    return !stopRequested();
}

void ChipLoader::emitFrames(int kind, const LIN_EX_MSG *msgs, int count)
{
    QList<LIN_EX_MSG> list;
    for (int i = 0; i < count; ++i) {
        LIN_EX_MSG m = msgs[i];
        m.ChannelKind = uint8_t((m_run.channel & 0x0F) | (kind << 4));
        list << m;
    }
    emit gotNewData(m_run.dev.DevHandle, char(m_run.channel), list);
}

void ChipLoader::emitUdsFrames()
{
    emit gotNewData(m_run.dev.DevHandle, char(m_run.channel), m_link->udsFrames());
}

LIN_UDS_ADDR ChipLoader::diagAddress(uint8_t nad, uint8_t stmin)
{
    LIN_UDS_ADDR a{};
    a.ReqAddr = 0x3C;
    a.RespAddr = 0x3D;
    a.NAD = nad;
    a.CheckType = 0;
    a.STmin = stmin;
    return a;
}

bool ChipLoader::diagRequest(const LIN_UDS_ADDR &a, const QByteArray &bytes)
{
    const int r = link().udsRequest(a, bytes);
    emitUdsFrames();
    return r == 0;
}

int ChipLoader::diagAnswer(const LIN_UDS_ADDR &a, QByteArray *bytes, int timeoutMs)
{
    const int r = link().udsResponse(a, bytes, timeoutMs);
    emitUdsFrames();
    return r;
}

void ChipLoader::run()
{
    if (!checkFiles()) {
        // Refused before the channel starts: nothing went on the bus.
        beforeEnd(false);
        emit processEnd(m_run.dev.DevHandle, char(m_run.channel), false);
        return;
    }
    if (!initChannel()) {
        emit initFailed(m_run.dev.DevHandle, char(m_run.channel));
        return;
    }
    bool ok = pause(50) && program();
    if (ok)
        ok = sendTestFiles();
    if (!ok)
        stopped(); // a stop shows its text once
    beforeEnd(ok);
    emit processEnd(m_run.dev.DevHandle, char(m_run.channel), ok);
}

bool ChipLoader::sendTestFiles()
{
    const TestFilePlan plan = testFilePlan();
    if (plan.pauseFirst && !pause(100))
        return false;
    const int n = m_run.testFiles.size();
    if (n > 0 && !beforeTestFiles())
        return false;
    for (int i = 0; i < n; ++i) {
        if (stopped())
            return false;
        if (!sendOneTestFile(i, n, plan))
            return false;
    }
    return !stopped();
}

bool ChipLoader::sendOneTestFile(int i, int n, const TestFilePlan &plan)
{
    const QString path = m_run.testFiles.at(i);
    const QString suffix = ChipTestFile::suffixOf(path);
    qCDebug(logEngine) << "test file suffix" << suffix;
    const QString name = QFileInfo(path).fileName();
    // A test file the run cannot send fails the run, with its reason in
    // the row and in the log.
    auto refuse = [&](const QString &text) {
        qCWarning(logEngine).noquote() << "ChipLoader: test file not sent:" << path << "-" << text;
        int process = 0;
        lastState(&process, nullptr);
        state(process, text);
        return false;
    };
    QFile probe(path);
    if (!QFileInfo(path).isFile() || !probe.open(QIODevice::ReadOnly))
        return refuse(tr("第%1个测试文件无法读取：%2").arg(i + 1).arg(name));
    probe.close();
    const TestFileKind kind = testFileKind(path, suffix);
    if (kind == TestFileKind::Skip)
        return true;
    if (kind == TestFileKind::Special)
        return sendSpecialTestFile(i, n, path);
    if (!m_sending.usable())
        return refuse(tr("第%1个测试文件无法发送：%2").arg(i + 1).arg(name));
    const QList<LIN_EX_MSG> frames = m_sending.read(path);
    if (frames.isEmpty())
        return refuse(tr("第%1个测试文件中没有可发送的数据：%2").arg(i + 1).arg(name));

    uint32_t rate = m_run.lin.Baudrate;
    bool reinitialised = false;
    if (suffix == QLatin1String("lin")) {
        const ChipTestFile::BaudLine line = ChipTestFile::scanBaudRateFile(path);
        if (line.found && line.rate > 0) {
            qCDebug(logEngine) << "Test file asks for LIN at" << line.rate << "baud; LIN set up again";
            m_link->init(uint32_t(line.rate), true);
            rate = uint32_t(line.rate);
            reinitialised = true;
        } else if (line.found) {
            qCWarning(logEngine) << "ChipLoader: unusable LINBAUDRATE line" << line.line << "in" << path;
        }
    }
    beforeListFile(suffix, rate, reinitialised);
    m_senderFrames = frames.size();

    const int startValue = plan.perFile ? i * 1000 / n : 0;
    const int endValue = plan.perFile ? (i * 1000 + 1000) / n : 1000;
    state(startValue, tr("开始发送第%1个测试文件数据...").arg(i + 1));

    // The sender starts each pass by initialising the channel from the
    // device record: give it the rate in force, master mode and the supply on.
    DEV_STATE dev = m_run.dev;
    if (m_run.channel >= 0 && m_run.channel < LIN_PORT_CHANNELS) {
        LIN_CONFIG &c = dev.LINConfig[m_run.channel];
        c = m_run.lin;
        c.Baudrate = rate;
        c.MasterMode = 1;
        c.VbatOut = 1;
        if (c.BreakLen == 0)
            c.BreakLen = 13;
    }
    QThread *sender = m_sending.create(dev, m_run.channel, frames, ChipChannels::mutex(dev.DevHandle, m_run.channel));
    if (!sender)
        return refuse(tr("第%1个测试文件无法发送：%2").arg(i + 1).arg(name));
    m_sending.link(sender, this);
    m_sending.start(sender);
    bool stopAsked = false;
    while (!sender->wait(kSenderWaitStepMs)) {
        if (!stopAsked && stopRequested()) {
            stopAsked = true;
            m_sending.stop(sender);
        }
    }
    delete sender;
    if (stopAsked)
        return false;
    state(endValue, tr("第%1个测试文件数据发送完毕！").arg(i + 1));
    return true;
}
