// The reader and writer behind the BL* calls of binlog.h. Plain C++17,
// libdeflate and zlib; see binlog.h for what a BLF file holds and what the calls promise.
#ifndef BINLOG_BLFILE_H
#define BINLOG_BLFILE_H

#include "binlog.h"

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace binlog {

// Where a reader takes its bytes from: a file or a block of memory.
class ByteSource
{
public:
    virtual ~ByteSource() = default;
    // Up to n bytes into out; fewer only at the end of the data or on an error.
    virtual size_t read(void *out, size_t n) = 0;
    virtual bool failed() const = 0;
    virtual uint64_t position() const = 0;
};

std::unique_ptr<ByteSource> openFileSource(const char *path);
std::unique_ptr<ByteSource> memorySource(const void *data, size_t size);
std::unique_ptr<ByteSource> streamSource(BLReadFunction read, void *context);

// Milliseconds since 1970-01-01 of a date and time taken as UTC, and back
// (with the day of the week filled in). Out-of-range fields are not checked.
int64_t systemTimeToMs(const BLSystemTime &t);
BLSystemTime msToSystemTime(int64_t ms);

// A few threads of a reader or writer of its own that compress or inflate
// containers while the caller goes on; the caller takes the results in the
// order it needs them (wait()).
class WorkerPool
{
public:
    struct Job {
        virtual ~Job() = default;
        virtual void run() = 0;
        bool done = false;
    };
    explicit WorkerPool(int threads);
    ~WorkerPool();
    void submit(const std::shared_ptr<Job> &job);
    // Returns once the job has run, running queued jobs meanwhile.
    void wait(Job &job);
    // Helper threads for a pool: up to `most`, leaving a core to the program.
    static int helpers(int most);

private:
    void work();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<std::shared_ptr<Job>> m_todo;
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};

class Reader
{
public:
    explicit Reader(std::unique_ptr<ByteSource> source);
    // Reads the file header. False (with error()) when it is missing or broken.
    bool open();
    bool peek(BLObjectHeaderBase *base);
    bool read(BLObjectHeaderBase *object, size_t bufferSize);
    bool skip();
    void statistics(BLFileStatistics *stats) const;
    int error() const { return m_error; }
    uint64_t position() const { return m_source->position(); }

private:
    // One top-level object of the file, read ahead of the objects handed
    // out: a container's payload (inflated by a helper while earlier ones
    // are handed out), an object outside containers, or the end of the file.
    struct Unit;
    size_t available() const { return m_data.size() - m_pos; }
    bool ensure(size_t n);
    bool pullTopLevel();
    std::shared_ptr<Unit> readUnit();
    void setError(int e)
    {
        if (m_error == BL_OK)
            m_error = e;
    }

    std::unique_ptr<ByteSource> m_source;
    std::vector<uint8_t> m_data; // decoded object bytes, m_pos the next unread
    size_t m_pos = 0;
    std::deque<std::shared_ptr<Unit>> m_units; // read ahead, in file order
    std::vector<std::shared_ptr<Unit>> m_spareUnits; // taken units, their buffers kept for the next ones
    std::unique_ptr<WorkerPool> m_pool;
    bool m_sourceDone = false; // no further unit can be read from the source
    bool m_finished = false;   // the end unit was taken
    bool m_peeked = false;
    BLObjectHeaderBase m_peek{};
    int m_error = BL_OK;
    uint8_t m_header[144]{};
    uint32_t m_headerSize = 0;
    uint32_t m_objectsRead = 0;
};

class Writer
{
public:
    ~Writer();
    bool create(const char *path);
    void setApplication(uint8_t id, uint8_t major, uint8_t minor, uint8_t build);
    void setStartTime(const BLSystemTime &t) { m_start = t; }
    void setCompression(int level) { m_level = level; }
    bool write(const BLObjectHeaderBase *object);
    bool flush();
    bool close();
    int error() const { return m_error; }

private:
    bool emitContainer(size_t n);
    bool writeContainer(uint16_t method, const uint8_t *payload, size_t payloadLen, size_t uncompressed);
    bool writeOldest();
    bool drainJobs();
    bool writeFileHeader();
    bool put(const void *data, size_t n);

    FILE *m_file = nullptr;
    std::vector<uint8_t> m_buf;
    int m_level = 6;
    uint8_t m_app[4] = {0, 0, 0, 0};
    BLSystemTime m_start{};
    uint64_t m_lastTimeNs = 0;
    bool m_haveLast = false;
    uint32_t m_objects = 0;
    uint64_t m_fileSize = 0;
    uint64_t m_uncompressed = 0;
    int m_error = BL_OK;
    struct CompressJob;
    std::unique_ptr<WorkerPool> m_pool;
    std::deque<std::shared_ptr<CompressJob>> m_jobs; // in file order
    // Written jobs, their buffers kept: a container's buffers are reused,
    // never freed and mapped again (which costs page faults and, with
    // helper threads, address-space flushes on every core).
    std::vector<std::shared_ptr<CompressJob>> m_spareJobs;
};

} // namespace binlog

#endif // BINLOG_BLFILE_H
