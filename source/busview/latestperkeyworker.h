#ifndef LATESTPERKEYWORKER_H
#define LATESTPERKEYWORKER_H

#include "colortextdelegate.h"
#include "latestrowssource.h"

#include <QColor>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QThread>
#include <QVector>
#include <QWaitCondition>

#include <atomic>
#include <cstring>
#include <memory>

// What a bus tells the latest-frame worker about its records. Immutable once
// made (the worker shares it with snapshots); any thread may use it.
class LatestKeyRules
{
public:
    virtual ~LatestKeyRules() = default;
    // The row a record of `size` bytes belongs to; rows are kept in
    // ascending key order, so the key starts with what rows sort by.
    virtual quint64 key(const char *record, int size) const = 0;
    // The record's data bytes (at most the worker's byte count are used).
    virtual int data(const char *record, int size, const quint8 **bytes) const = 0;
    // The period shown for two frames of one key, in milliseconds.
    virtual qint32 intervalMs(const char *previous, const char *current, int size) const = 0;
    // The cells of a record, without the running number and the count.
    virtual QStringList cells(const char *record, int size) const = 0;
    // The cell (0 = the running number) where the period replaces the time,
    // or -1 when the period is not shown.
    virtual int intervalColumn() const = 0;
    // The text of that cell for two frames of one key (by default the
    // period in milliseconds).
    virtual QString intervalText(const char *previous, const char *current, int size) const
    {
        return QString::number(intervalMs(previous, current, size));
    }
    // True when `other` makes the same texts of every record (same display
    // settings, device and time bases): cached texts stay valid.
    virtual bool sameTexts(const LatestKeyRules &other) const = 0;
};

// The latest frame of every key of a trace view (its "更新显示" table): one
// row per key with the last two records, the number of frames seen, the
// period between the last two, and colours that mark changed data bytes and
// fade as the row grows old.
//
// The view queues frames with queue(); the worker merges them in batches
// (a hash from key to row; rows kept in key order). Cell texts are made only
// when a snapshot is taken, for rows that changed since the last snapshot,
// outside the row lock; a batch that brings rules making the same texts
// keeps the cache. Snapshots are values: the worker's later changes never
// alter one already handed out.
//
// Fading: a changed byte gets level 240 and red; each fade step takes 12 off
// the level and adds 10 to the row's grey (up to 200); the byte's colour is
// (level + grey, grey, grey) while that stays below 256. A row is settled
// (left alone) once its grey is 200 and every byte is (200, 200, 200).
class LatestPerKeyWorker : public QThread, public LatestRowsSource
{
    Q_OBJECT
public:
    static constexpr int kMaxDataBytes = 64;
    static constexpr int kMaxRecordSize = 136; // the largest record a view keys (UCAN_RAW_MSG)

    struct Row
    {
        quint64 key = 0;
        quint32 count = 0;     // frames merged into the row
        quint32 grey = 0;      // 0 after a frame, +10 per fade step up to 200
        qint32 change[kMaxDataBytes] = {}; // 240 when the byte changed, -12 per step
        QColor colors[kMaxDataBytes];      // colour of each data byte
        char previous[kMaxRecordSize] = {}; // the frame before the last one
        char last[kMaxRecordSize] = {};
        int size = 0;          // record size of the two frames
        quint32 rowNum = 0;    // running number: position + 1 at the last update
        qint32 intervalMs = 0; // period of the last two frames
        bool hasInterval = false; // false after the first frame
        QStringList texts;     // filled in snapshots
    };

    // `dataBytes`: data bytes a row tracks (8 for LIN, 64 for CAN FD).
    explicit LatestPerKeyWorker(int dataBytes);
    // Stops the loop and waits for it.
    ~LatestPerKeyWorker() override;

    void startProcess();
    void stopProcess();

    // At most `rows` rows (0: no limit): frames of further keys are not
    // taken and counted in droppedKeyFrames(). Set before frames are queued.
    void setMaxRows(int rows) { m_maxRows.store(rows); }
    qint64 droppedKeyFrames() const { return m_droppedKeyFrames.load(); }
    // At most `records` frames wait for the worker (0: no limit): beyond it
    // the oldest queued frames are dropped and counted in
    // droppedQueuedFrames(), so a worker that falls behind holds bounded
    // memory and merges the newest frames.
    void setMaxQueued(int records) { m_maxQueued.store(records); }
    qint64 droppedQueuedFrames() const { return m_droppedQueued.load(); }
    int queuedFrames() const;
    // Running numbers follow the rows' positions (renumbered when a new key
    // moves rows down) instead of the position at a row's last update.
    void setNumberByPosition(bool on) { m_numberByPosition.store(on); }

    // Queues `n` records of `size` bytes with the rules that read them; null
    // rules or a size beyond kMaxRecordSize queue nothing.
    void queue(std::shared_ptr<const LatestKeyRules> rules, const char *records, int n, int size);
    // The same for a container of records (copied straight into the queue).
    template <class Container>
    void queueList(std::shared_ptr<const LatestKeyRules> rules, const Container &list)
    {
        using Rec = typename Container::value_type;
        const int n = int(list.size());
        if (!rules || n <= 0 || int(sizeof(Rec)) > kMaxRecordSize)
            return;
        QMutexLocker lock(&m_queueMutex);
        char *out = pendingRoom(std::move(rules), int(sizeof(Rec)), n);
        for (const Rec &r : list) {
            std::memcpy(out, &r, sizeof(Rec));
            out += sizeof(Rec);
        }
        trimQueue();
    }

    // Merges the queued frames now (the worker does it every turn); true
    // when there were frames.
    bool mergePending();
    // One fade step over all rows; true when any row changed.
    bool fadeStep();
    int rowCount() const;
    // The rows with their texts.
    QVector<Row> rowsWithTexts();
    // The rows as the table's delegate paints them.
    ColorTextRows colorRows();
    // Empties the rows and the frames still queued.
    void clearAll();
    // Empties the rows only; queued frames still make rows.
    void clearRowsOnly();
    // Rows whose texts were made since the worker was built (a measure of
    // how well the text cache serves).
    int textsMade() const { return m_textsMade.load(); }

    // LatestRowsSource
    void startRows() override { startProcess(); }
    void stopRows() override { stopProcess(); }
    bool fadeRows() override { return fadeStep(); }
    int latestRowCount() const override { return rowCount(); }
    ColorTextRows latestRows() override { return colorRows(); }
    void clearRows() override { clearAll(); }
    void shutdownRows() override;

protected:
    void run() override;

private:
    struct Pending
    {
        std::shared_ptr<const LatestKeyRules> rules;
        QByteArray records;
        int size = 0;
    };
    struct CachedText
    {
        quint32 count = 0;
        quint32 rowNum = 0;
        QStringList texts;
    };

    // Room for n records at the end of the queue (held: m_queueMutex).
    char *pendingRoom(std::shared_ptr<const LatestKeyRules> rules, int size, int n);
    // Drops the oldest queued frames beyond the limit (held: m_queueMutex).
    void trimQueue();
    void mergeRecord(const LatestKeyRules &rules, const char *record, int size);
    QStringList rowTexts(const Row &row, const LatestKeyRules &rules) const;
    QVector<Row> takeSnapshot();
    const QStringList &cachedTexts(const Row &row);

    const int m_dataBytes;
    std::atomic<bool> m_run{true};
    std::atomic<int> m_maxRows{0};
    std::atomic<bool> m_numberByPosition{false};
    std::atomic<qint64> m_droppedKeyFrames{0};
    std::atomic<int> m_maxQueued{0};
    std::atomic<qint64> m_droppedQueued{0};
    qint64 m_queuedRecords = 0; // frames in m_queue (held: m_queueMutex)

    // Frames waiting for the worker.
    mutable QMutex m_queueMutex;
    QWaitCondition m_wake;
    QVector<Pending> m_queue;

    // The rows in key order, and where each key is.
    mutable QMutex m_rowsMutex;
    QVector<Row> m_rows;
    QHash<quint64, int> m_rowIndex;
    std::shared_ptr<const LatestKeyRules> m_rowRules;

    // Texts of the last snapshot per key, reused while a row has not changed
    // and the rules make the same texts. Used by the thread taking snapshots.
    QMutex m_textMutex;
    QHash<quint64, CachedText> m_textCache;
    std::shared_ptr<const LatestKeyRules> m_textRules;
    std::atomic<int> m_textsMade{0};
};

#endif // LATESTPERKEYWORKER_H
