// The reader and writer behind the BL* calls of binlog.h. Plain C++17,
// libdeflate and zlib; see binlog.h for what a BLF file holds and what the calls promise.
#ifndef BINLOG_BLFILE_H
#define BINLOG_BLFILE_H

#include "binlog.h"

#include <condition_variable>
#include <algorithm>
#include <cstdint>
#include <cstring>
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

// A few threads of a writer of its own that compress containers while the
// caller goes on; the caller takes the results in the order it needs them
// (wait()).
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

// A byte buffer whose growth leaves the new bytes as they are: inflating
// and reading fill every byte they keep, so zero-filling megabytes first
// would only cost time (a container is 128 KiB; zeroing each cost as much as
// a tenth of reading a file).
class ByteBuffer
{
public:
    ByteBuffer() = default;
    ByteBuffer(const ByteBuffer &) = delete;
    ByteBuffer &operator=(const ByteBuffer &) = delete;

    uint8_t *data() { return m_p.get(); }
    const uint8_t *data() const { return m_p.get(); }
    size_t size() const { return m_size; }
    const uint8_t *begin() const { return m_p.get(); }
    const uint8_t *end() const { return m_p.get() + m_size; }
    void clear() { m_size = 0; }
    void resize(size_t n)
    {
        if (n > m_cap) {
            const size_t cap = std::max(n, m_cap + m_cap / 2);
            std::unique_ptr<uint8_t[]> p(new uint8_t[cap]);
            if (m_size)
                std::memcpy(p.get(), m_p.get(), m_size);
            m_p = std::move(p);
            m_cap = cap;
        }
        m_size = n;
    }
    void assign(const uint8_t *b, const uint8_t *e)
    {
        const size_t n = size_t(e - b);
        m_size = 0;
        resize(n);
        if (n)
            std::memmove(m_p.get(), b, n);
    }
    void swap(ByteBuffer &o) noexcept
    {
        std::swap(m_p, o.m_p);
        std::swap(m_size, o.m_size);
        std::swap(m_cap, o.m_cap);
    }

private:
    std::unique_ptr<uint8_t[]> m_p;
    size_t m_size = 0;
    size_t m_cap = 0;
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
    // The next object as stored, without copying (see BLReadObjectInPlace).
    bool readInPlace(BLObjectHeaderBase *base, const uint8_t **object);
    void statistics(BLFileStatistics *stats) const;
    int error() const { return m_error; }
    uint64_t position() const { return m_source->position(); }

private:
    // One top-level object of the file as read: a container (its payload
    // stored or zlib-compressed), an object outside containers, or the end.
    struct Unit {
        ByteBuffer raw;           // the whole object as read
        size_t payloadAt = 0;     // the bytes it contributes start here
        bool complete = true;
        size_t stated = 0;        // the uncompressed size a container states
        bool inflate = false;     // the payload is zlib-compressed
        bool end = false;         // no object: the end of the file
        int status = BL_OK;       // what reading it came to
        void reset()
        {
            raw.clear();
            payloadAt = 0;
            complete = true;
            stated = 0;
            inflate = end = false;
            status = BL_OK;
        }
    };
    size_t available() const { return m_data.size() - m_pos; }
    bool ensure(size_t n);
    bool pullTopLevel();
    void readUnit(Unit &unit);
    void setError(int e)
    {
        if (m_error == BL_OK)
            m_error = e;
    }

    std::unique_ptr<ByteSource> m_source;
    ByteBuffer m_data; // decoded object bytes, m_pos the next unread
    size_t m_pos = 0;
    Unit m_unit;          // the top-level object being read (its buffer kept)
    ByteBuffer m_scratch; // what a streaming inflate produced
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
