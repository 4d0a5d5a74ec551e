#include "dialogcanlistfilesend.h"
#include "logfile.h"

#include "canlistfile.h"
#include "canrawfile.h"
#include "cansendplanner.h"
#include "canviewentry.h"
#include "prompter.h"
#include "threadsendcanfdlistdata.h"

#include <QDebug>
#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>

#include <climits>

namespace {

// A row's CAN sender: its thread's end is the row's end, so a row can be
// started again at once.
class CanRowSender : public ListFileRowSender
{
public:
    explicit CanRowSender(ThreadSendCANFDListData *thread)
        : m_thread(thread)
    {
        thread->setParent(this);
        connect(thread, &QThread::finished, this, &ListFileRowSender::ended);
        connect(thread, qOverload<int>(&ThreadSendCANFDListData::currentProgress), this,
                &ListFileRowSender::progress);
        connect(thread, &ThreadSendCANFDListData::currentTimeProgress, this, &ListFileRowSender::timeProgress);
        connect(thread, &ThreadSendCANFDListData::RetryInitDev, this, &ListFileRowSender::retryInitDev);
        connect(thread, &ThreadSendCANFDListData::gotError, this, [this](int err) {
            emit failed(err == ThreadSendCANFDListData::Refused
                            ? DialogCANListFileSend::tr("设备未能接收全部数据，发送已停止！")
                            : DialogCANListFileSend::tr("发送失败，设备连接已断开！"));
        });
    }

    void start(int sendTimes, quint64 sendTimeMs) override
    {
        m_thread->setSendTimes(sendTimes);
        m_thread->setSendTime(uint32_t(qMin<quint64>(sendTimeMs, 0xFFFFFFFFu)));
        m_thread->startSend();
    }
    void stop() override { m_thread->stopSend(); }
    void setSendTime(quint64 ms) override { m_thread->setSendTime(uint32_t(qMin<quint64>(ms, 0xFFFFFFFFu))); }
    bool isSending() const override { return m_thread->isRunning(); }
    void updateDevice(const DEV_STATE &dev) override
    {
        if (m_thread->devHandle() == dev.DevHandle)
            m_thread->setDevState(dev);
    }

private:
    ThreadSendCANFDListData *m_thread;
};

} // namespace

DialogCANListFileSend::DialogCANListFileSend(QList<DEV_STATE> list, QWidget *parent)
    : ListFileSendWindow(parent)
{
    setObjectName(QStringLiteral("DialogCANListFileSend"));
    auto *label = new QLabel(tr("发送模式："), this);
    label->setObjectName(QStringLiteral("label_3"));
    sendMode = new QComboBox(this);
    sendMode->setObjectName(QStringLiteral("comboBoxSendMode"));
    sendMode->addItems({tr("顺序发送"), tr("并行发送")});
    modeLayout()->addWidget(label);
    modeLayout()->addWidget(sendMode);
    // Sequential or parallel is how a started row plays: fixed while it runs.
    lockWhileRunning({sendMode});
    start(list);
}

QStringList DialogCANListFileSend::channelEntries(const QList<DEV_STATE> &devices) const
{
    return CanSendPlan::channelEntries(devices);
}

QString DialogCANListFileSend::fileFilter() const
{
    return QStringLiteral("CAN List File (*.canlist);;CAN raw data (*.cdat);;Any file (*)");
}

bool DialogCANListFileSend::sequential() const
{
    return sendMode->currentIndex() == 0;
}

namespace {

// A file holding frames the device cannot send as they are (CAN FD frames
// on a classic device) is not sent at all: each is named, by its line or
// frame, with what the device lacks.
bool refusedBeyondDevice(const QString &fileName, const DeviceLimits::Report &lacks, QStringList *warnings)
{
    if (lacks.isEmpty())
        return false;
    const QString text = fileName + QLatin1Char('\n') + lacks.text();
    qCWarning(logSend).noquote() << "CAN list file not sent, beyond the device:"
                                 << QString(text).replace(QLatin1Char('\n'), QLatin1String("; "));
    *warnings << text;
    return true;
}

template <class Msg, class FromRows, class FromRaw>
QList<Msg> framesOf(const QString &fileName, bool canfd, FromRows fromRows, FromRaw fromRaw, QStringList *warnings)
{
    DEV_STATE dev;
    dev.CANFDSupport = canfd ? 1 : 0;
    const int max = CanSendPlan::kMaxListRecords;
    bool cut = false;
    QList<Msg> list;
    if (fileName.contains(QLatin1String(".canlist"))) {
        const CanListFile::List c = CanListFile::read(fileName);
        if (c.status != ListFile::Status::Ok) {
            const QString text = ListFile::refusal(fileName, c.status, c.reason);
            qCWarning(logData).noquote() << "CAN list file not sent:" << text;
            *warnings << text;
            return {};
        }
        // A file with rows of unknown words is not sent at all: the frames
        // on the bus would not be the ones the file holds.
        const QList<FileLineError> errors = c.errors + CanListFile::dataErrors(c);
        if (!errors.isEmpty()) {
            const QString text = FileLineErrors::report(fileName, errors);
            qCWarning(logData).noquote() << "CAN list file not sent:" << text;
            *warnings << text;
            return {};
        }
        DeviceLimits::Report lacks;
        for (int i = 0; i < c.rows.size(); ++i) {
            const QStringList &row = c.rows.at(i);
            if (row.size() >= 9 && row.value(CanSendPlan::FSelect) != QLatin1String("0"))
                CanSendPlan::rowLimits(row, c.lines.value(i, i + 1) - 1, dev, CanSendPlan::Use::Engine, &lacks);
        }
        if (refusedBeyondDevice(fileName, lacks, warnings))
            return {};
        list = fromRows(c.rows, &cut);
    } else if (fileName.contains(QLatin1String(".cdat"))) {
        const CanRawFile::Content raw = CanRawFile::read(fileName, max);
        cut = raw.totalRecords > max;
        if (refusedBeyondDevice(fileName, CanSendPlan::rawLimits(raw, dev), warnings))
            return {};
        list = fromRaw(raw);
    }
    if (cut)
        *warnings << DialogCANListFileSend::tr("文件中的帧数超过%1帧，只发送前%1帧！").arg(max);
    return list;
}

} // namespace

DialogCANListFileSend::FileFrames DialogCANListFileSend::readFrames(const QString &fileName, bool canfd)
{
    FileFrames f;
    f.canfd = canfd;
    if (canfd)
        f.fd = framesOf<CANFD_MSG>(
            fileName, true,
            [](const QList<QStringList> &rows, bool *cut) { return CanSendPlan::fdFramesFromRows(rows, cut); },
            [](const CanRawFile::Content &raw) { return CanSendPlan::fdFramesFromRaw(raw); }, &f.warnings);
    else
        f.classic = framesOf<CAN_MSG>(
            fileName, false,
            [](const QList<QStringList> &rows, bool *cut) { return CanSendPlan::canFramesFromRows(rows, cut); },
            [](const CanRawFile::Content &raw) { return CanSendPlan::canFramesFromRaw(raw); }, &f.warnings);
    return f;
}

ListFileSendWindow::FileRead DialogCANListFileSend::fileRead(const QString &fileName) const
{
    const bool canfd = DevState.CANFDSupport;
    return [fileName, canfd] { return std::static_pointer_cast<void>(std::make_shared<FileFrames>(readFrames(fileName, canfd))); };
}

ListFileSendWindow::FileRow DialogCANListFileSend::fileRowFromRead(const QString &fileName,
                                                                  const std::shared_ptr<void> &read)
{
    if (!read)
        return loadFileRow(fileName);
    FileFrames frames = *std::static_pointer_cast<FileFrames>(read);
    // Read for the device then chosen; another device now reads it again.
    if (frames.canfd != bool(DevState.CANFDSupport))
        return loadFileRow(fileName);
    for (const QString &text : qAsConst(frames.warnings))
        Prompter::warning(this, tr("警告"), text);
    return rowOf(std::move(frames));
}

ListFileSendWindow::FileRow DialogCANListFileSend::loadFileRow(const QString &fileName)
{
    FileFrames frames = readFrames(fileName, DevState.CANFDSupport);
    for (const QString &text : qAsConst(frames.warnings))
        Prompter::warning(this, tr("警告"), text);
    return rowOf(std::move(frames));
}

ListFileSendWindow::FileRow DialogCANListFileSend::rowOf(FileFrames frames)
{
    using Sender = ThreadSendCANFDListData;
    using Self = DialogCANListFileSend;
    FileRow row;
    Sender *thread = nullptr;
    if (DevState.CANFDSupport) {
        const QList<CANFD_MSG> list = frames.fd;
        if (list.isEmpty())
            return row;
        row.frames = list.size();
        thread = new Sender(DevState, char(channelIndex), list, -1);
        const auto out = qOverload<int, char, QList<CANFD_MSG>>(&Self::gotNewData);
        connect(thread, qOverload<int, char, QList<CANFD_MSG>>(&Sender::dataSended), this, out);
        connect(thread, qOverload<int, char, QList<CANFD_MSG>>(&Sender::gotNewData), this, out);
    } else {
        const QList<CAN_MSG> list = frames.classic;
        if (list.isEmpty())
            return row;
        row.frames = list.size();
        thread = new Sender(DevState, char(channelIndex), list, -1);
        const auto out = qOverload<int, char, QList<CAN_MSG>>(&Self::gotNewData);
        connect(thread, qOverload<int, char, QList<CAN_MSG>>(&Sender::dataSended), this, out);
        connect(thread, qOverload<int, char, QList<CAN_MSG>>(&Sender::gotNewData), this, out);
    }
    connect(thread, &Sender::setGetDataPauseFlag, this, &Self::setCANGetDataPauseFlag);
    row.frameTotal = row.frames;
    row.sender = new CanRowSender(thread);
    return row;
}

ListFileRowSender *DialogCANListFileSend::createDelaySender()
{
    return new CanRowSender(new ThreadSendCANFDListData(DevState, char(channelIndex), QList<CANFD_MSG>(), -1));
}
