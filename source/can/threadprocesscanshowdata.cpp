#include "threadprocesscanshowdata.h"

#include "canformatter.h"
#include "usermodel.h"

#include <QMutexLocker>

#include <algorithm>
#include <cstring>

namespace {
const int DataBytes = 64;
const qint32 ChangeStart = 240;
const qint32 ChangeStep = 12;
const quint32 GrayStep = 10;
const quint32 GraySettled = 200;
const int TurnMs = 10;

// Position of the time column among the cells (0 is the running number):
// the time is column bit 3, after the identifier, length and data bits.
int timeColumn(uint showMask)
{
    if (!(showMask & 0x08))
        return -1;
    int col = 1;
    for (int bit = 0; bit < 3; ++bit)
        if (showMask & (1u << bit))
            ++col;
    return col;
}
} // namespace

ThreadProcessCANShowData::ThreadProcessCANShowData() = default;

ThreadProcessCANShowData::~ThreadProcessCANShowData()
{
    stopProcess();
    wait();
}

void ThreadProcessCANShowData::startProcess()
{
    // A loop that was told to stop may still be finishing its turn; let it
    // end so that the start below is not lost.
    if (!runFlag.load() && isRunning())
        wait();
    runFlag.store(true);
    if (!isRunning())
        start(QThread::InheritPriority);
}

void ThreadProcessCANShowData::stopProcess()
{
    runFlag.store(false);
    QMutexLocker lock(&queueMutex);
    wake.wakeAll();
}

void ThreadProcessCANShowData::run()
{
    while (runFlag.load()) {
        mergePending();
        QMutexLocker lock(&queueMutex);
        if (!runFlag.load())
            break;
        wake.wait(&queueMutex, TurnMs);
    }
}

template <class Msg>
void ThreadProcessCANShowData::queue(std::shared_ptr<const CANFormatter> formatter, const QList<Msg> &msgList)
{
    if (!formatter)
        return;
    QMutexLocker lock(&queueMutex);
    queuedFormatter = std::move(formatter);
    QVector<Msg> &q = [this]() -> QVector<Msg> & {
        if constexpr (std::is_same<Msg, CAN_MSG>::value)
            return canQueue;
        else
            return fdQueue;
    }();
    for (const Msg &m : msgList)
        q.append(m);
}

void ThreadProcessCANShowData::appendMsgList(UserModel *model, const CAN_DISPLAY_SETTING &DisplaySetting,
                                             const QList<CANFD_MSG> &msgList)
{
    Q_UNUSED(DisplaySetting) // the model's formatter carries the view's settings
    if (!model)
        return;
    queue(model->formatterSnapshot(), msgList);
}

void ThreadProcessCANShowData::appendMsgList(UserModel *model, const CAN_DISPLAY_SETTING &DisplaySetting,
                                             const QList<CAN_MSG> &msgList)
{
    Q_UNUSED(DisplaySetting)
    if (!model)
        return;
    queue(model->formatterSnapshot(), msgList);
}

void ThreadProcessCANShowData::appendMsgList(std::shared_ptr<const CANFormatter> formatter,
                                             const QList<CANFD_MSG> &msgList)
{
    queue(std::move(formatter), msgList);
}

void ThreadProcessCANShowData::appendMsgList(std::shared_ptr<const CANFormatter> formatter,
                                             const QList<CAN_MSG> &msgList)
{
    queue(std::move(formatter), msgList);
}

qint32 ThreadProcessCANShowData::intervalMs(quint64 tPrev, quint64 tNew)
{
    const quint64 diff = tNew >= tPrev ? tNew - tPrev : tPrev - tNew;
    return qint32(diff / 1000);
}

bool ThreadProcessCANShowData::mergePending()
{
    QVector<CANFD_MSG> fd;
    QVector<CAN_MSG> can;
    std::shared_ptr<const CANFormatter> formatter;
    {
        QMutexLocker lock(&queueMutex);
        fd.swap(fdQueue);
        can.swap(canQueue);
        formatter = queuedFormatter;
    }
    if (fd.isEmpty() && can.isEmpty())
        return false;

    QMutexLocker lock(&rowsMutex);
    rowFormatter = formatter;
    const int before = rows.size();
    for (const CAN_MSG &m : qAsConst(can))
        mergeFrame(m);
    for (const CANFD_MSG &m : qAsConst(fd))
        mergeFrame(m);
    if (rows.size() != before) {
        // New keys were appended; keep the rows in identifier order.
        std::stable_sort(rows.begin(), rows.end(), [](const CAN_SHOW_MSG &a, const CAN_SHOW_MSG &b) {
            return a.ID != b.ID ? a.ID < b.ID : a.KeyFlags < b.KeyFlags;
        });
        rowIndex.clear();
        rowIndex.reserve(rows.size());
        for (int i = 0; i < rows.size(); ++i)
            rowIndex.insert(rows.at(i).key(), i);
    }
    return true;
}

void ThreadProcessCANShowData::mergeFrame(const CAN_MSG &msg)
{
    const quint32 flags = quint32(msg.Extended & 1) | (quint32((msg.Flags >> 7) & 1) << 1)
        | (quint32((msg.Flags >> 5) & 3) << 2);
    mergeInto(msg.ID & 0x1FFFFFFFu, flags, msg.DataLen, msg.Data, 8, CANFormatter::timeStamp(msg), msg);
}

void ThreadProcessCANShowData::mergeFrame(const CANFD_MSG &msg)
{
    const quint32 flags = quint32((msg.ID >> 31) & 1) | (quint32((msg.Flags >> 7) & 1) << 1)
        | (quint32((msg.Flags >> 5) & 3) << 2);
    mergeInto(msg.ID & 0x1FFFFFFFu, flags, msg.DLC, msg.Data, 64, CANFormatter::timeStamp(msg), msg);
}

template <class Msg>
void ThreadProcessCANShowData::mergeInto(quint32 id, quint32 keyFlags, int len, const quint8 *data, int cap,
                                         quint64 t, const Msg &msg)
{
    constexpr bool fd = std::is_same<Msg, CANFD_MSG>::value;
    const quint64 key = (quint64(id) << 32) | keyFlags;
    auto it = rowIndex.constFind(key);
    if (it == rowIndex.constEnd()) {
        CAN_SHOW_MSG row;
        row.ID = id;
        row.KeyFlags = keyFlags;
        row.MsgNum = 1;
        row.GrayLevel = 0;
        for (int i = 0; i < DataBytes; ++i)
            row.DataColor[i] = QColor(0, 0, 0);
        row.IsFD = fd;
        if constexpr (fd) {
            row.CANFDMsg[0] = row.CANFDMsg[1] = msg;
        } else {
            row.CANMsg[0] = row.CANMsg[1] = msg;
        }
        row.RowNum = quint32(rows.size() + 1);
        row.IntervalMs = -1;
        rowIndex.insert(key, rows.size());
        rows.append(row);
        return;
    }

    const int pos = it.value();
    CAN_SHOW_MSG &row = rows[pos];
    int oldLen = 0;
    quint8 oldData[DataBytes] = {};
    quint64 tPrev = 0;
    if (row.IsFD) {
        const CANFD_MSG &last = row.CANFDMsg[1];
        oldLen = qMin<int>(last.DLC, 64);
        std::memcpy(oldData, last.Data, 64);
        tPrev = CANFormatter::timeStamp(last);
    } else {
        const CAN_MSG &last = row.CANMsg[1];
        oldLen = qMin<int>(last.DataLen, 8);
        std::memcpy(oldData, last.Data, 8);
        tPrev = CANFormatter::timeStamp(last);
    }
    oldLen = qMin(oldLen, cap);
    const int newLen = qMin(len, cap);

    row.MsgNum += 1;
    row.GrayLevel = 0;
    if constexpr (fd) {
        row.CANFDMsg[0] = row.IsFD ? row.CANFDMsg[1] : CANFD_MSG{};
        row.CANFDMsg[1] = msg;
    } else {
        row.CANMsg[0] = row.IsFD ? CAN_MSG{} : row.CANMsg[1];
        row.CANMsg[1] = msg;
    }
    row.IsFD = fd;

    const int common = qMin(oldLen, newLen);
    for (int i = 0; i < common; ++i) {
        if (oldData[i] != data[i]) {
            row.DataColor[i] = QColor(255, 0, 0);
            row.DataChangeCnt[i] = ChangeStart;
        }
    }
    for (int i = oldLen; i < newLen; ++i) {
        row.DataColor[i] = QColor(255, 0, 0);
        row.DataChangeCnt[i] = ChangeStart;
    }
    for (int i = qMax(oldLen, newLen); i < DataBytes; ++i)
        row.DataChangeCnt[i] = 0;

    row.IntervalMs = intervalMs(tPrev, t);
    row.RowNum = quint32(pos + 1);
}

bool ThreadProcessCANShowData::fadeShowMsgColor()
{
    QMutexLocker lock(&rowsMutex);
    const QColor settledColor(200, 200, 200);
    bool changed = false;
    for (int r = 0; r < rows.size(); ++r) {
        const CAN_SHOW_MSG &peek = rows.at(r);
        bool settled = peek.GrayLevel >= GraySettled;
        for (int i = 0; settled && i < DataBytes; ++i)
            settled = peek.DataChangeCnt[i] == 0 && peek.DataColor[i] == settledColor;
        if (settled)
            continue;
        changed = true;
        CAN_SHOW_MSG &row = rows[r]; // detaches from any snapshot handed out
        const quint32 g = row.GrayLevel;
        for (int i = 0; i < DataBytes; ++i) {
            if (row.DataChangeCnt[i] != 0)
                row.DataChangeCnt[i] -= ChangeStep;
            const qint64 red = qint64(row.DataChangeCnt[i]) + g;
            if (red >= 0 && red < 256 && g < 256)
                row.DataColor[i] = QColor(int(red), int(g), int(g));
            else
                row.DataColor[i] = QColor();
        }
        if (row.GrayLevel <= GraySettled - 1)
            row.GrayLevel += GrayStep;
    }
    return changed;
}

int ThreadProcessCANShowData::getShowMsgNum() const
{
    QMutexLocker lock(&rowsMutex);
    return rows.size();
}

void ThreadProcessCANShowData::clearShowMsgList()
{
    {
        QMutexLocker lock(&queueMutex);
        fdQueue.clear();
        canQueue.clear();
    }
    {
        QMutexLocker lock(&rowsMutex);
        rows.clear();
        rowIndex.clear();
    }
    QMutexLocker lock(&textMutex);
    textCache.clear();
    textFormatter.reset();
}

QStringList ThreadProcessCANShowData::rowTexts(const CAN_SHOW_MSG &row, const CANFormatter &formatter)
{
    const uint mask = formatter.setting().ShowMask;
    QStringList texts;
    texts << QString::number(row.RowNum);
    texts << (row.IsFD ? formatter.convertMsgToStrList(row.CANFDMsg[1], mask)
                       : formatter.convertMsgToStrList(row.CANMsg[1], mask));
    texts << QString::number(row.MsgNum);
    if (formatter.setting().TimeFormat == 1 && row.IntervalMs >= 0) {
        const int col = timeColumn(mask);
        if (col > 0 && col < formatter.headerList().size() && col < texts.size())
            texts[col] = QString::number(row.IntervalMs);
    }
    return texts;
}

const QStringList &ThreadProcessCANShowData::cachedTexts(const CAN_SHOW_MSG &row)
{
    // Called with textMutex held and textFormatter set.
    CachedText &cached = textCache[row.key()];
    if (cached.texts.isEmpty() || cached.msgNum != row.MsgNum || cached.rowNum != row.RowNum) {
        cached.texts = rowTexts(row, *textFormatter);
        cached.msgNum = row.MsgNum;
        cached.rowNum = row.RowNum;
    }
    return cached.texts;
}

QVector<CAN_SHOW_MSG> ThreadProcessCANShowData::takeSnapshot()
{
    QVector<CAN_SHOW_MSG> snapshot;
    std::shared_ptr<const CANFormatter> formatter;
    {
        QMutexLocker lock(&rowsMutex);
        snapshot = rows; // shared until one side writes
        formatter = rowFormatter;
    }
    if (formatter != textFormatter) {
        textCache.clear();
        textFormatter = formatter;
    }
    return snapshot;
}

QVector<CAN_SHOW_MSG> ThreadProcessCANShowData::getShowMsgList()
{
    QMutexLocker lock(&textMutex);
    QVector<CAN_SHOW_MSG> snapshot = takeSnapshot();
    if (textFormatter) {
        for (CAN_SHOW_MSG &row : snapshot)
            row.StrList = cachedTexts(row);
    }
    return snapshot;
}

ColorTextRows ThreadProcessCANShowData::getShowRows()
{
    // Texts are made outside the row lock, only for rows that changed since
    // the last snapshot; the shared row vector is read, never detached.
    QMutexLocker lock(&textMutex);
    const QVector<CAN_SHOW_MSG> snapshot = takeSnapshot();
    ColorTextRows out;
    out.reserve(snapshot.size());
    for (const CAN_SHOW_MSG &row : snapshot) {
        ColorTextRow r;
        r.greyLevel = row.GrayLevel;
        r.byteColors = QVector<QColor>(row.DataColor, row.DataColor + DataBytes);
        if (textFormatter)
            r.cellTexts = cachedTexts(row);
        out.append(r);
    }
    return out;
}
