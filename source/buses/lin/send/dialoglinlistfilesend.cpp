/*
 * Supplies the LIN side of the list-file send window: which channels can send, how a file becomes
 * a row, and the sender that drives a row's thread. A row is loaded against the configuration of
 * the selected channel, then wrapped with its own thread in a LinRowSender, which turns thread
 * signals into the row signals of the base class. Senders on one channel share a mutex from the
 * window's lock array and keep that array alive through a shared pointer.
 */
#include "dialoglinlistfilesend.h"
#include "logfile.h"

#include "e2eplugin.h"
#include "linlistfile.h"
#include "linlistfilerows.h"
#include "linviewentry.h"
#include "prompter.h"
#include "threadsendlinlistdata.h"

#include <QDebug>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QLabel>
#include <QSettings>
#include <QSpinBox>

namespace {

// A row's LIN sender. The row has ended when the thread reports the end of
// its run; a start while the old run winds down restarts it (the thread
// reports only the new run's end). The thread goes before the channel
// locks it holds a pointer to.
class LinRowSender : public ListFileRowSender
{
public:
    LinRowSender(ThreadSendLINListData *thread, int handle, int channel, std::shared_ptr<void> locks)
        : m_thread(thread)
        , m_handle(handle)
        , m_channel(channel)
        , m_locks(std::move(locks))
    {
        // Makes the thread a child object, which is how loadFileRow() finds it again with
        // findChild().
        thread->setParent(this);
        connect(thread, &ThreadSendLINListData::dataSendEnd, this, [this] {
            // Cleared before ended() goes out, so a slot that asks isSending() or starts the row
            // again sees it idle.
            m_sending = false;
            emit ended();
        });
        connect(thread, &ThreadSendLINListData::currentProgress, this, &ListFileRowSender::progress);
        connect(thread, &ThreadSendLINListData::currentTimeProgress, this, &ListFileRowSender::timeProgress);
        connect(thread, &ThreadSendLINListData::RetryInitDev, this, &ListFileRowSender::retryInitDev);
        connect(thread, &ThreadSendLINListData::gotError, this, [this](int err) {
            // Every error code other than the missing bit rate is reported as a lost connection.
            emit failed(err == ThreadSendLINListData::ErrNoBitrate
                            ? QCoreApplication::translate("FormSendLINMsg",
                                                          "LIN通道的波特率为0，不能发送数据，请先设置通道的波特率！")
                            : QCoreApplication::translate("FormSendLINMsg", "设备连接已断开，发送已停止！"));
        });
    }
    // The body runs before members are destroyed, so m_locks still holds the mutexes while the
    // thread finishes. Deleting a child also takes it off its parent's list, so it is not deleted
    // twice.
    ~LinRowSender() override { delete m_thread; } // stops the run and waits for it

    void start(int sendTimes, quint64 sendTimeMs) override
    {
        // Both limits are set before startSend(), so the new run begins with them.
        m_thread->setSendTimes(sendTimes);
        m_thread->setSendTime(sendTimeMs);
        m_sending = true;
        m_thread->startSend();
    }
    // m_sending stays true until the thread reports dataSendEnd.
    void stop() override { m_thread->stopSend(); }
    void setSendTime(quint64 ms) override { m_thread->setSendTime(ms); }
    bool isSending() const override { return m_sending; }
    void updateDevice(const DEV_STATE &dev) override
    {
        // Handle and channel are fixed when the row is made; updates for other devices are
        // ignored.
        if (dev.DevHandle == m_handle)
            m_thread->setDevChannel(dev, m_channel);
    }

private:
    ThreadSendLINListData *m_thread;
    int m_handle;
    int m_channel;
    std::shared_ptr<void> m_locks;
    bool m_sending = false;
};

} // namespace

DialogLINListFileSend::DialogLINListFileSend(QList<DEV_STATE> list, QWidget *parent)
    : ListFileSendWindow(parent)
{
    setObjectName(QStringLiteral("DialogLINListFileSend"));
    resize(1014, 477);
    auto *label = new QLabel(tr("循环次数："), this);
    label->setObjectName(QStringLiteral("label_3"));
    loopCount = new QSpinBox(this);
    loopCount->setObjectName(QStringLiteral("spinBoxSendTimes"));
    // The range comes before the value: with the spin box's default range of 0 to 99, a stored 500
    // would be cut to 99 and -1 to 0.
    loopCount->setRange(-1, 10000000);
    loopCount->setValue(listSettings().value(QStringLiteral("SendTimes"), 1).toInt());
    // Connected after the stored value is set, so restoring it does not write the settings again.
    connect(loopCount, qOverload<int>(&QSpinBox::valueChanged), this,
            &DialogLINListFileSend::on_spinBoxSendTimes_valueChanged);
    modeLayout()->addWidget(label);
    modeLayout()->addWidget(loopCount);
    // Comes last because listPasses() uses loopCount. Called from this constructor, the base class
    // also reaches the overrides of this class, which it could not do from its own.
    start(list);
}

void DialogLINListFileSend::on_spinBoxSendTimes_valueChanged(int value)
{
    listSettings().setValue(QStringLiteral("SendTimes"), value);
    listSettings().sync();
}

int DialogLINListFileSend::listPasses() const
{
    return loopCount->value();
}

QStringList DialogLINListFileSend::channelEntries(const QList<DEV_STATE> &devices) const
{
    QStringList entries;
    for (const DEV_STATE &dev : devices) {
        for (int ch = 0; ch < qMin<int>(dev.LINChannelNum, LIN_PORT_CHANNELS); ++ch) {
            // Slave channels are left out, since the rows are sent as master.
            if (dev.LINChStarted[ch] && dev.LINConfig[ch].MasterMode && dev.LINChBusType[ch] == BUS_LIN)
                entries << linChannelEntryText(dev.ModelName, dev.DevHandle, ch, true);
        }
    }
    return entries;
}

QString DialogLINListFileSend::fileFilter() const
{
    return QStringLiteral("LIN List File (*.linlist);;LIN raw data (*.ldat);;MLX LIN List File (*.lin);;Any file (*)");
}

ListFileRowSender *DialogLINListFileSend::createSender(const QList<LIN_MSG_INFO> &entries)
{
    // An index outside the range falls to the nearest end, so -1 means channel 0 and the array
    // accesses stay valid.
    const int ch = qBound(0, channelIndex, LIN_PORT_CHANNELS - 1);
    // The thread gets a bare pointer into the lock array; handing locks to LinRowSender as well is
    // what keeps that pointer valid.
    auto *thread = new ThreadSendLINListData(DevState, char(ch), DevState.LINConfig[ch], entries, -1,
                                             &(*locks)[size_t(ch)]);
    // A starting value only; LinRowSender::start() replaces it.
    thread->setSendTime(1000);
    return new LinRowSender(thread, DevState.DevHandle, ch, locks);
}

ListFileSendWindow::FileRow DialogLINListFileSend::loadFileRow(const QString &fileName)
{
    FileRow row;
    const int ch = qBound(0, channelIndex, LIN_PORT_CHANNELS - 1);
    const LinListFileRows::Loaded file = LinListFileRows::load(
        fileName, DevState.LINConfig[ch], E2EPlugin::exists(DevState.LINE2EFileName[ch]), DevState.ModelName);
    // Refused rows carry errors for particular lines, so they get their own report; on this and
    // the other failures the row goes back without a sender being made.
    if (file.status == LinListFileRows::Loaded::RefusedRows) {
        const QString text = FileLineErrors::report(fileName, file.errors);
        qCWarning(logData).noquote() << "LIN list file not sent:" << text;
        Prompter::warning(this, tr("警告"), text);
        return row;
    }
    if (file.status != LinListFileRows::Loaded::Ok) {
        Prompter::warning(this, tr("警告"),
                          (file.status == LinListFileRows::Loaded::CannotOpen ? tr("打开文件出错！\n文件名为：%1")
                                                                              : tr("文件格式错误！\n文件名为：%1"))
                              .arg(fileName));
        return row;
    }
    // Only a warning: the row is still built from the entries that were kept.
    if (file.cut)
        Prompter::warning(this, tr("警告"), tr("文件中的帧数超过%1帧，只发送前%1帧！").arg(LinListFile::kMaxRows));
    row.frames = file.entries.size();
    // The 64-bit sum is capped before narrowing: 3,000,000,000 becomes 2,147,483,647 instead of
    // wrapping to a negative number.
    row.frameTotal = int(qMin<qint64>(file.frameTotal, INT_MAX));
    row.sender = createSender(file.entries);
    auto *thread = row.sender->findChild<ThreadSendLINListData *>();
    // Passes sent frames on through the window's own signal, so listeners need not know the
    // threads of the single rows.
    connect(thread, qOverload<int, char, QList<LIN_EX_MSG>>(&ThreadSendLINListData::dataSended), this,
            &DialogLINListFileSend::gotNewData);
    return row;
}

ListFileRowSender *DialogLINListFileSend::createDelaySender()
{
    // A delay row is an ordinary sender with an empty frame list, so it starts, stops and reports
    // its end like a file row.
    return createSender({});
}
