#include "threadsoftfiltermsg.h"

#include "metatypes.h"

#include "filterpass.h"
#include "recordfile.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QMutexLocker>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The end report carries MSG_NUM through queued connections.
void registerMsgNum()
{
    registerCoreMetaTypes();
}

// True when `pattern` occurs back to back within the first `len` bytes.
template <class T>
bool containsPattern(const uchar *data, int len, const QVector<T> &pattern)
{
    const int n = pattern.size();
    if (n > len)
        return false;
    for (int off = 0; off + n <= len; ++off) {
        int i = 0;
        while (i < n && data[off + i] == uchar(pattern.at(i)))
            ++i;
        if (i == n)
            return true;
    }
    return false;
}

// The decision shared by the CAN and LIN predicates. `idCompared`/`idMatch`
// describe the identifier criterion; the other criteria are folded into how
// many were compared, whether all of them matched and whether any did.
struct Criteria
{
    bool idCompared = false;
    bool idMatch = false;
    int otherCompared = 0;
    bool otherAll = true;
    bool otherAny = false;

    void add(bool compared, bool match)
    {
        if (!compared)
            return;
        ++otherCompared;
        otherAll = otherAll && match;
        otherAny = otherAny || match;
    }

    bool passes(quint8 filterType) const
    {
        if (filterType == 1)
            return (!idCompared || idMatch) && otherAll;
        // Drop mode: with another criterion set the identifier takes no part.
        if (otherCompared > 0)
            return !otherAny;
        return !(idCompared && idMatch);
    }
};

template <class IdVec, class Id>
void addIdentifier(Criteria &c, quint8 idType, Id minId, Id maxId, const IdVec &list, Id id)
{
    if (idType != 0) {
        c.idCompared = true;
        c.idMatch = minId <= id && id <= maxId;
    } else if (!list.isEmpty()) {
        c.idCompared = true;
        c.idMatch = std::find(list.cbegin(), list.cend(), id) != list.cend();
    }
}

template <class Rec>
Rec load(const char *p)
{
    Rec r;
    std::memcpy(&r, p, sizeof(Rec));
    return r;
}

template <class Rec, class Pass, class Count>
int filterChunk(const char *in, int n, char *out, Pass pass, Count count)
{
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        const char *src = in + size_t(i) * sizeof(Rec);
        const Rec rec = load<Rec>(src);
        if (pass(rec)) {
            count(rec);
            std::memcpy(out + size_t(kept) * sizeof(Rec), src, sizeof(Rec));
            ++kept;
        }
    }
    return kept;
}

quint8 lowByte(unsigned v)
{
    return quint8(v & 0xFF);
}

} // namespace

// ---------------------------------------------------------------------------
// Predicates and counting

bool ThreadSoftFilterMsg::filterCANMsg(const CAN_FILTER_SETTING &s, const CAN_MSG &msg)
{
    Criteria c;
    addIdentifier(c, s.IDType, uint(s.MinID), uint(s.MaxID), s.IDList, uint(msg.ID));
    const bool sent = msg.Flags & 0x80;
    c.add(!s.DataList.isEmpty(), containsPattern(msg.Data, qMin<int>(msg.DataLen, 8), s.DataList));
    c.add(s.DLC <= 8, msg.DataLen == s.DLC);
    c.add(s.Dir <= 1, (s.Dir == 0) == sent);
    c.add(s.FrameType <= 1, s.FrameType == (msg.Extended & 1));
    c.add(s.Format <= 1, s.Format == (msg.Flags & 1));
    c.add(s.CANType <= 2, s.CANType == 0);
    return c.passes(s.FilterType);
}

bool ThreadSoftFilterMsg::filterCANFDMsg(const CAN_FILTER_SETTING &s, const CANFD_MSG &msg)
{
    Criteria c;
    addIdentifier(c, s.IDType, uint(s.MinID), uint(s.MaxID), s.IDList, uint(msg.ID & 0x1FFFFFFFu));
    const bool sent = msg.Flags & 0x80;
    const quint8 canType = !(msg.Flags & 0x04) ? 0 : ((msg.Flags & 0x01) ? 2 : 1);
    c.add(!s.DataList.isEmpty(), containsPattern(msg.Data, qMin<int>(msg.DLC, 64), s.DataList));
    c.add(s.DLC <= 64, msg.DLC == s.DLC);
    c.add(s.Dir <= 1, (s.Dir == 0) == sent);
    c.add(s.FrameType <= 1, s.FrameType == ((msg.ID >> 31) & 1));
    c.add(s.Format <= 1, s.Format == ((msg.ID >> 30) & 1));
    c.add(s.CANType <= 2, s.CANType == canType);
    return c.passes(s.FilterType);
}

bool ThreadSoftFilterMsg::linParityOk(quint8 pid)
{
    const quint8 id = pid & 0x3F;
    auto bit = [id](int n) { return (id >> n) & 1; };
    const int p0 = bit(0) ^ bit(1) ^ bit(2) ^ bit(4);
    const int p1 = !(bit(1) ^ bit(3) ^ bit(4) ^ bit(5));
    return pid == quint8(id | (p0 << 6) | (p1 << 7));
}

quint8 ThreadSoftFilterMsg::linFrameKind(const LIN_EX_MSG &msg)
{
    const quint8 k = (msg.ChannelKind >> 4) & 0x07;
    const quint8 t = msg.MsgType;
    if (t == 5)
        return k;
    if (t > 6 && !linParityOk(msg.PID))
        return 0;
    if (msg.CheckType == 4)
        return 0;
    if (t == 7 && msg.DataLen == 0)
        return 0;
    if (t > 6 && k >= 1 && k <= 4)
        return k;
    return k == t ? k : 0;
}

bool ThreadSoftFilterMsg::filterLINMsg(const LIN_FILTER_SETTING &s, const LIN_EX_MSG &msg)
{
    Criteria c;
    addIdentifier(c, s.IDType, uchar(s.MinID), uchar(s.MaxID), s.IDList, uchar(msg.PID & 0x3F));
    c.add(!s.DataList.isEmpty(), containsPattern(msg.Data, qMin<int>(msg.DataLen, 8), s.DataList));
    c.add(s.DLC <= 8, msg.DataLen == s.DLC);
    c.add(s.FrameType <= 5, s.FrameType == linFrameKind(msg));
    return c.passes(s.FilterType);
}

quint8 ThreadSoftFilterMsg::sentFrameKind(const SENT_MSG &msg)
{
    const quint8 type = msg.MsgType & 0x07;
    if (type & 0x06)
        return 2;
    if (msg.CRC & 0x80)
        return 0;
    return type & 0x01;
}

bool ThreadSoftFilterMsg::filterSENTMsg(const SENT_FILTER_SETTING &s, const SENT_MSG &msg)
{
    Criteria c;
    c.add(s.FrameType <= 2, s.FrameType == sentFrameKind(msg));
    c.add(!s.StatusList.isEmpty(), s.StatusList.contains(uchar(msg.Nibbles & 0x0F)));
    if (s.FilterType == 1)
        return c.otherAll;
    return !c.otherAny;
}

void ThreadSoftFilterMsg::countCANMsg(const CAN_MSG &msg, MSG_NUM &num)
{
    if (msg.ID == 0xFFFFFFFFu)
        ++num.ErrMsgNum;
    else if (msg.Flags & 0x80)
        ++num.SendMsgNum;
    else
        ++num.RevMsgNum;
}

void ThreadSoftFilterMsg::countCANFDMsg(const CANFD_MSG &msg, MSG_NUM &num)
{
    if (msg.ID == 0xFFFFFFFFu)
        ++num.ErrMsgNum;
    else if (msg.Flags & 0x80)
        ++num.SendMsgNum;
    else
        ++num.RevMsgNum;
}

void ThreadSoftFilterMsg::countSENTMsg(const SENT_MSG &msg, MSG_NUM &num)
{
    if (msg.CRC & 0x80)
        ++num.ErrMsgNum;
    if (msg.MsgType & 0x80)
        ++num.SendMsgNum;
    else
        ++num.RevMsgNum;
}

void ThreadSoftFilterMsg::countLINMsg(const LIN_EX_MSG &msg, MSG_NUM &num, bool linMaster)
{
    const quint8 k = (msg.ChannelKind >> 4) & 0x07;
    const quint8 t = msg.MsgType;
    const int len = msg.DataLen;

    bool error = false;
    if (!(t == k || (t < 7 && t == 5) || (t >= 7 && k >= 1 && k <= 4))) {
        error = true; // frame type error
    } else if (t >= 7 && !linParityOk(msg.PID)) {
        error = true; // PID error
    } else if ((k == 2 || k == 3 || k == 4) && len == 0) {
        error = true; // slave did not answer
    } else if (msg.CheckType == 4) {
        error = true; // checksum error
    } else if (len == 255) {
        error = msg.Check != 0xFF;
    } else if (len != 0) {
        // Lengths beyond the record's 8 data bytes are checked over those 8.
        const int l = qMin(len, 8);
        unsigned enhanced = msg.PID;
        unsigned classic = msg.Data[0];
        for (int i = 0; i < l; ++i) {
            enhanced += msg.Data[i];
            if (enhanced > 255)
                enhanced -= 255;
            if (i > 0) {
                classic += msg.Data[i];
                if (classic > 255)
                    classic -= 255;
            }
        }
        const bool ok = msg.Check == lowByte(~enhanced) || msg.Check == lowByte(~classic);
        error = !ok;
    }

    if (error) {
        ++num.ErrMsgNum;
    } else if ((k == 1 || k == 3) && (t == k || t > 6)) {
        ++num.SendMsgNum;
    } else if ((k == 2 || k == 4) && (t == k || t > 6)) {
        ++num.RevMsgNum;
    } else if (t == 5) {
        if (linMaster)
            ++num.SendMsgNum;
        else
            ++num.RevMsgNum;
    }
}

// ---------------------------------------------------------------------------
// The thread

ThreadSoftFilterMsg::ThreadSoftFilterMsg(RecordFile *filteredFile, RecordFile *sourceFile,
                                         CAN_FILTER_SETTING setting, bool canFD, QMutex *mutex)
    : filterMode(ModeCAN), canSetting(std::move(setting)), pFilteredFile(filteredFile),
      pSourceFile(sourceFile), canFDFlag(canFD), pMutex(mutex)
{
    registerMsgNum();
}

ThreadSoftFilterMsg::ThreadSoftFilterMsg(RecordFile *filteredFile, RecordFile *sourceFile,
                                         LIN_FILTER_SETTING setting, QMutex *mutex, bool linMaster)
    : filterMode(ModeLIN), linSetting(std::move(setting)), pFilteredFile(filteredFile),
      pSourceFile(sourceFile), pMutex(mutex), linMasterFlag(linMaster)
{
    registerMsgNum();
}

ThreadSoftFilterMsg::ThreadSoftFilterMsg(RecordFile *filteredFile, RecordFile *sourceFile,
                                         SENT_FILTER_SETTING setting, QMutex *mutex)
    : filterMode(ModeSENT), sentSetting(std::move(setting)), pFilteredFile(filteredFile),
      pSourceFile(sourceFile), pMutex(mutex)
{
    registerMsgNum();
}

ThreadSoftFilterMsg::~ThreadSoftFilterMsg()
{
    stopFilter();
    wait();
}

int ThreadSoftFilterMsg::recordSize() const
{
    switch (filterMode) {
    case ModeCAN:
        return canFDFlag ? int(sizeof(CANFD_MSG)) : int(sizeof(CAN_MSG));
    case ModeLIN:
        return int(sizeof(LIN_EX_MSG));
    default:
        return int(sizeof(SENT_MSG));
    }
}

int ThreadSoftFilterMsg::filterRecords(const char *in, int n, char *out, MSG_NUM &num) const
{
    switch (filterMode) {
    case ModeCAN:
        if (canFDFlag)
            return filterChunk<CANFD_MSG>(
                in, n, out, [this](const CANFD_MSG &m) { return filterCANFDMsg(canSetting, m); },
                [&num](const CANFD_MSG &m) { countCANFDMsg(m, num); });
        return filterChunk<CAN_MSG>(
            in, n, out, [this](const CAN_MSG &m) { return filterCANMsg(canSetting, m); },
            [&num](const CAN_MSG &m) { countCANMsg(m, num); });
    case ModeLIN:
        return filterChunk<LIN_EX_MSG>(
            in, n, out, [this](const LIN_EX_MSG &m) { return filterLINMsg(linSetting, m); },
            [this, &num](const LIN_EX_MSG &m) { countLINMsg(m, num, linMasterFlag); });
    default:
        return filterChunk<SENT_MSG>(
            in, n, out, [this](const SENT_MSG &m) { return filterSENTMsg(sentSetting, m); },
            [&num](const SENT_MSG &m) { countSENTMsg(m, num); });
    }
}

void ThreadSoftFilterMsg::run()
{
    QElapsedTimer timer;
    timer.start();
    processed = 0;
    counts = MSG_NUM();
    const int r = recordSize();

    if (!pSourceFile || !pFilteredFile || pSourceFile->recordSize() != r
        || pFilteredFile->recordSize() != r) {
        qWarning() << "soft filter: record files missing or of the wrong record size";
        emit currentProcess(0);
        emit filterMsgEnd(0, counts);
        return;
    }

    const bool classicCAN = filterMode == ModeCAN && !canFDFlag;
    if (classicCAN) {
        qDebug() << "pSourceFile_INT->size = " << pSourceFile->count() * r;
        qDebug() << "sizeof(CAN_MSG) = " << int(sizeof(CAN_MSG));
    }
    // A controller cuts the file before starting; cut here only when needed
    // so that a reader of the empty file is never disturbed.
    if (pFilteredFile->count() != 0)
        pFilteredFile->clear();

    FilterPass::Result result = FilterPass::run(
        *pSourceFile, *pFilteredFile, pMutex, runFlag,
        [this](const char *in, int n, char *out) { return filterRecords(in, n, out, counts); },
        [this](qint64 written) { emit currentProcess(int(written)); }, progressIntervalMs);
    processed = result.processed;
    if (result.readFailed)
        qWarning() << "soft filter: reading" << pSourceFile->fileName() << "failed after"
                   << processed << "records";
    if (result.writeFailed)
        qWarning() << "soft filter: writing" << pFilteredFile->fileName() << "failed:"
                   << pFilteredFile->lastError();

    if (classicCAN)
        qDebug() << "i = " << processed;
    const int n = int(pFilteredFile->count());
    emit currentProcess(n);
    emit filterMsgEnd(n, counts);
    qDebug() << "Time = " << timer.elapsed();
    qDebug() << "runFlag = " << (runFlag.load() ? "true" : "false");
}

// ---------------------------------------------------------------------------
// One pass at a time

SoftFilterControl::SoftFilterControl(QObject *parent)
    : QObject(parent)
{
    registerMsgNum();
}

SoftFilterControl::~SoftFilterControl()
{
    stop();
}

void SoftFilterControl::start(ThreadSoftFilterMsg *newPass)
{
    stop();
    if (!newPass)
        return;
    pass.reset(newPass);
    const quint64 gen = passGeneration;
    if (RecordFile *filtered = pass->filteredFile())
        filtered->clear();
    connect(pass.get(), &ThreadSoftFilterMsg::currentProcess, this, [this, gen](int process) {
        if (gen == passGeneration && pass)
            emit currentProcess(process);
    });
    connect(pass.get(), &ThreadSoftFilterMsg::filterMsgEnd, this,
            [this, gen](int, MSG_NUM) { passEnded(gen); });
    pass->start(QThread::InheritPriority);
}

void SoftFilterControl::stop()
{
    ++passGeneration; // reports already queued by the old pass are dropped
    if (!pass)
        return;
    pass->stopFilter();
    pass->wait();
    pass.reset();
}

void SoftFilterControl::passEnded(quint64 gen)
{
    if (gen != passGeneration || !pass)
        return;
    pass->wait();
    std::unique_ptr<ThreadSoftFilterMsg> done = std::move(pass);
    ++passGeneration;

    // Records appended after the pass's last size reading: the view has not
    // written them to the filtered file, so filter them now, before the view
    // takes over.
    MSG_NUM num = done->msgCounts();
    RecordFile *source = done->sourceFile();
    RecordFile *filtered = done->filteredFile();
    qint64 next = done->processedCount();
    if (source && filtered && source->recordSize() == done->recordSize()) {
        const int r = done->recordSize();
        std::vector<char> in(size_t(FilterPass::ChunkRecords) * size_t(r));
        std::vector<char> out(in.size());
        for (;;) {
            qint64 got = 0;
            {
                QMutexLocker lock(done->mutex());
                got = source->readRange(next, FilterPass::ChunkRecords, in.data());
            }
            if (got <= 0)
                break;
            next += got;
            const int kept = done->filterRecords(in.data(), int(got), out.data(), num);
            if (!filtered->append(out.data(), kept))
                break;
        }
    }
    const int n = filtered ? int(filtered->count()) : 0;
    done.reset();
    emit currentProcess(n);
    emit filterMsgEnd(n, num);
}
