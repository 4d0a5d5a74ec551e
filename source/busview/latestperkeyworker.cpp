#include "latestperkeyworker.h"

#include <QMutexLocker>

#include <algorithm>
#include <cstring>

namespace {
const qint32 kChangeStart = 240;
const qint32 kChangeStep = 12;
const quint32 kGreyStep = 10;
const quint32 kGreySettled = 200;
} // namespace

LatestPerKeyWorker::LatestPerKeyWorker(int dataBytes)
    : m_dataBytes(qBound(1, dataBytes, int(kMaxDataBytes)))
{
}

LatestPerKeyWorker::~LatestPerKeyWorker()
{
    stopProcess();
    wait();
}

void LatestPerKeyWorker::startProcess()
{
    // A loop that was told to stop may still be finishing its turn; let it
    // end so that the start below is not lost.
    if (!m_run.load() && isRunning())
        wait();
    m_run.store(true);
    if (!isRunning())
        start(QThread::InheritPriority);
}

void LatestPerKeyWorker::stopProcess()
{
    m_run.store(false);
    QMutexLocker lock(&m_queueMutex);
    m_wake.wakeAll();
}

void LatestPerKeyWorker::shutdownRows()
{
    stopProcess();
    wait();
}

void LatestPerKeyWorker::run()
{
    while (m_run.load()) {
        mergePending();
        QMutexLocker lock(&m_queueMutex);
        if (!m_run.load())
            break;
        // Asleep until frames are queued or the loop is stopped: an idle
        // view costs no wake-ups.
        if (m_queue.isEmpty())
            m_wake.wait(&m_queueMutex);
    }
}

void LatestPerKeyWorker::queue(std::shared_ptr<const LatestKeyRules> rules, const char *records, int n, int size)
{
    if (!rules || n <= 0 || size <= 0 || size > kMaxRecordSize)
        return;
    QMutexLocker lock(&m_queueMutex);
    std::memcpy(pendingRoom(std::move(rules), size, n), records, size_t(n) * size_t(size));
    trimQueue();
}

void LatestPerKeyWorker::trimQueue()
{
    const int cap = m_maxQueued.load();
    if (cap <= 0 || m_queuedRecords <= cap)
        return;
    qint64 excess = m_queuedRecords - cap;
    while (excess > 0 && !m_queue.isEmpty()) {
        Pending &front = m_queue.first();
        const qint64 n = front.records.size() / front.size;
        const qint64 drop = qMin(n, excess);
        if (drop == n)
            m_queue.removeFirst();
        else
            front.records.remove(0, int(drop * front.size));
        excess -= drop;
        m_queuedRecords -= drop;
        m_droppedQueued += drop;
    }
}

int LatestPerKeyWorker::queuedFrames() const
{
    QMutexLocker lock(&m_queueMutex);
    return int(m_queuedRecords);
}

char *LatestPerKeyWorker::pendingRoom(std::shared_ptr<const LatestKeyRules> rules, int size, int n)
{
    // The worker sleeps while the queue is empty: the first entry wakes it
    // (it runs once the caller lets go of the queue).
    if (m_queue.isEmpty())
        m_wake.wakeOne();
    // Consecutive batches of one kind and rules share one entry.
    if (m_queue.isEmpty() || m_queue.last().size != size || m_queue.last().rules != rules) {
        Pending p;
        p.rules = std::move(rules);
        p.size = size;
        m_queue.append(p);
    }
    QByteArray &records = m_queue.last().records;
    m_queuedRecords += n;
    const int at = records.size();
    records.resize(at + n * size);
    return records.data() + at;
}

bool LatestPerKeyWorker::mergePending()
{
    QVector<Pending> pending;
    {
        QMutexLocker lock(&m_queueMutex);
        pending.swap(m_queue);
        m_queuedRecords = 0;
    }
    if (pending.isEmpty())
        return false;

    QMutexLocker lock(&m_rowsMutex);
    const int before = m_rows.size();
    for (const Pending &p : qAsConst(pending)) {
        const int n = p.records.size() / p.size;
        const char *at = p.records.constData();
        for (int i = 0; i < n; ++i, at += p.size)
            mergeRecord(*p.rules, at, p.size);
        m_rowRules = p.rules;
    }
    if (m_rows.size() != before) {
        // New keys were appended; keep the rows in key order.
        std::stable_sort(m_rows.begin(), m_rows.end(), [](const Row &a, const Row &b) { return a.key < b.key; });
        m_rowIndex.clear();
        m_rowIndex.reserve(m_rows.size());
        const bool renumber = m_numberByPosition.load();
        for (int i = 0; i < m_rows.size(); ++i) {
            m_rowIndex.insert(m_rows.at(i).key, i);
            if (renumber && m_rows.at(i).rowNum != quint32(i + 1))
                m_rows[i].rowNum = quint32(i + 1);
        }
    }
    return true;
}

void LatestPerKeyWorker::mergeRecord(const LatestKeyRules &rules, const char *record, int size)
{
    const quint64 key = rules.key(record, size);
    auto it = m_rowIndex.constFind(key);
    if (it == m_rowIndex.constEnd()) {
        const int cap = m_maxRows.load();
        if (cap > 0 && m_rows.size() >= cap) {
            ++m_droppedKeyFrames;
            return;
        }
        Row row;
        row.key = key;
        row.count = 1;
        for (int i = 0; i < kMaxDataBytes; ++i)
            row.colors[i] = QColor(0, 0, 0);
        std::memcpy(row.previous, record, size_t(size));
        std::memcpy(row.last, record, size_t(size));
        row.size = size;
        row.rowNum = quint32(m_rows.size() + 1);
        m_rowIndex.insert(key, m_rows.size());
        m_rows.append(row);
        return;
    }

    const int pos = it.value();
    Row &row = m_rows[pos];
    const quint8 *oldData = nullptr;
    const quint8 *newData = nullptr;
    const int oldLen = row.size == size ? qMin(rules.data(row.last, row.size, &oldData), m_dataBytes) : 0;
    const int newLen = qMin(rules.data(record, size, &newData), m_dataBytes);

    const int common = qMin(oldLen, newLen);
    for (int i = 0; i < common; ++i) {
        if (oldData[i] != newData[i]) {
            row.colors[i] = QColor(255, 0, 0);
            row.change[i] = kChangeStart;
        }
    }
    for (int i = oldLen; i < newLen; ++i) {
        row.colors[i] = QColor(255, 0, 0);
        row.change[i] = kChangeStart;
    }
    for (int i = qMax(oldLen, newLen); i < kMaxDataBytes; ++i)
        row.change[i] = 0;

    row.hasInterval = row.size == size;
    row.intervalMs = row.hasInterval ? rules.intervalMs(row.last, record, size) : 0;
    if (row.size == size)
        std::memcpy(row.previous, row.last, size_t(size));
    else
        std::memset(row.previous, 0, sizeof row.previous);
    std::memcpy(row.last, record, size_t(size));
    row.size = size;
    row.count += 1;
    row.grey = 0;
    row.rowNum = quint32(pos + 1);
}

bool LatestPerKeyWorker::fadeStep()
{
    QMutexLocker lock(&m_rowsMutex);
    const QColor settledColor(200, 200, 200);
    bool changed = false;
    for (int r = 0; r < m_rows.size(); ++r) {
        const Row &peek = m_rows.at(r);
        bool settled = peek.grey >= kGreySettled;
        for (int i = 0; settled && i < m_dataBytes; ++i)
            settled = peek.change[i] == 0 && peek.colors[i] == settledColor;
        if (settled)
            continue;
        changed = true;
        Row &row = m_rows[r]; // detaches from any snapshot handed out
        const quint32 g = row.grey;
        for (int i = 0; i < m_dataBytes; ++i) {
            if (row.change[i] != 0)
                row.change[i] -= kChangeStep;
            const qint64 red = qint64(row.change[i]) + g;
            if (red >= 0 && red < 256 && g < 256)
                row.colors[i] = QColor(int(red), int(g), int(g));
            else
                row.colors[i] = QColor();
        }
        if (row.grey <= kGreySettled - 1)
            row.grey += kGreyStep;
    }
    return changed;
}

int LatestPerKeyWorker::rowCount() const
{
    QMutexLocker lock(&m_rowsMutex);
    return m_rows.size();
}

void LatestPerKeyWorker::clearAll()
{
    {
        QMutexLocker lock(&m_queueMutex);
        m_queue.clear();
        m_queuedRecords = 0;
    }
    clearRowsOnly();
}

void LatestPerKeyWorker::clearRowsOnly()
{
    {
        QMutexLocker lock(&m_rowsMutex);
        m_rows.clear();
        m_rowIndex.clear();
    }
    QMutexLocker lock(&m_textMutex);
    m_textCache.clear();
    m_textRules.reset();
}

QStringList LatestPerKeyWorker::rowTexts(const Row &row, const LatestKeyRules &rules) const
{
    QStringList texts;
    texts << QString::number(row.rowNum);
    texts << rules.cells(row.last, row.size);
    texts << QString::number(row.count);
    const int col = rules.intervalColumn();
    if (row.hasInterval && col > 0 && col < texts.size() - 1)
        texts[col] = rules.intervalText(row.previous, row.last, row.size);
    return texts;
}

const QStringList &LatestPerKeyWorker::cachedTexts(const Row &row)
{
    // Called with m_textMutex held and m_textRules set.
    CachedText &cached = m_textCache[row.key];
    if (cached.texts.isEmpty() || cached.count != row.count || cached.rowNum != row.rowNum) {
        cached.texts = rowTexts(row, *m_textRules);
        ++m_textsMade;
        cached.count = row.count;
        cached.rowNum = row.rowNum;
    }
    return cached.texts;
}

QVector<LatestPerKeyWorker::Row> LatestPerKeyWorker::takeSnapshot()
{
    QVector<Row> snapshot;
    std::shared_ptr<const LatestKeyRules> rules;
    {
        QMutexLocker lock(&m_rowsMutex);
        snapshot = m_rows; // shared until one side writes
        rules = m_rowRules;
    }
    // New rules that make other texts (display settings, time bases) empty
    // the cache; rules that make the same texts keep it.
    if (rules != m_textRules) {
        if (!rules || !m_textRules || !rules->sameTexts(*m_textRules))
            m_textCache.clear();
        m_textRules = rules;
    }
    return snapshot;
}

QVector<LatestPerKeyWorker::Row> LatestPerKeyWorker::rowsWithTexts()
{
    QMutexLocker lock(&m_textMutex);
    QVector<Row> snapshot = takeSnapshot();
    if (m_textRules) {
        for (Row &row : snapshot)
            row.texts = cachedTexts(row);
    }
    return snapshot;
}

ColorTextRows LatestPerKeyWorker::colorRows()
{
    // Texts are made outside the row lock, only for rows that changed since
    // the last snapshot; the shared row vector is read, never detached.
    QMutexLocker lock(&m_textMutex);
    const QVector<Row> snapshot = takeSnapshot();
    ColorTextRows out;
    out.reserve(snapshot.size());
    for (const Row &row : snapshot) {
        ColorTextRow r;
        r.greyLevel = row.grey;
        r.byteColors = QVector<QColor>(row.colors, row.colors + m_dataBytes);
        if (m_textRules)
            r.cellTexts = cachedTexts(row);
        out.append(r);
    }
    return out;
}
