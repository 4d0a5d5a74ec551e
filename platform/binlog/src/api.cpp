// The BL* calls of binlog.h over binlog::Reader and binlog::Writer.
#include "binlog.h"
#include "blfile.h"

#include <memory>

namespace {

// A handle carries either a reader or a writer, depending on which open call made it. The other
// pointer stays null, so a read call on a writer's handle, or the reverse, finds nothing to work
// on and returns 0.
struct Handle {
    std::unique_ptr<binlog::Reader> reader;
    std::unique_ptr<binlog::Writer> writer;
};

// A failed open returns no handle that could hold its error, so the error is kept per thread.
// BLGetLastError must therefore be called with a null or invalid handle on the thread that tried
// to open.
thread_local int g_createError = BL_OK;

Handle *toHandle(BLHANDLE h)
{
    if (!h || h == BL_INVALID_HANDLE)
        return nullptr;
    return static_cast<Handle *>(h);
}

binlog::Reader *reader(BLHANDLE h)
{
    Handle *p = toHandle(h);
    return p ? p->reader.get() : nullptr;
}

binlog::Writer *writer(BLHANDLE h)
{
    Handle *p = toHandle(h);
    return p ? p->writer.get() : nullptr;
}

// Takes over the source. On failure the source is destroyed with it, so callers have nothing to
// clean up.
BLHANDLE openReader(std::unique_ptr<binlog::ByteSource> source)
{
    if (!source) {
        g_createError = BL_ERR_OPEN;
        return BL_INVALID_HANDLE;
    }
    auto r = std::make_unique<binlog::Reader>(std::move(source));
    if (!r->open()) {
        g_createError = r->error();
        return BL_INVALID_HANDLE;
    }
    auto *h = new Handle;
    h->reader = std::move(r);
    g_createError = BL_OK;
    return h;
}

} // namespace

extern "C" {

BLHANDLE BLCreateFile(const char *path, uint32_t access)
{
    if (access == BL_GENERIC_READ)
        return openReader(binlog::openFileSource(path));
    if (access != BL_GENERIC_WRITE) {
        g_createError = BL_ERR_ARGUMENT;
        return BL_INVALID_HANDLE;
    }
    auto w = std::make_unique<binlog::Writer>();
    if (!w->create(path)) {
        g_createError = w->error();
        return BL_INVALID_HANDLE;
    }
    auto *h = new Handle;
    h->writer = std::move(w);
    g_createError = BL_OK;
    return h;
}

BLHANDLE BLCreateFileFromMemory(const void *data, size_t size)
{
    // The bytes are not copied. They are read as objects are pulled, so the caller's memory must
    // stay valid until the handle is closed.
    return openReader(binlog::memorySource(data, size));
}

BLHANDLE BLCreateFileFromStream(BLReadFunction read, void *context)
{
    // Without a callback the source is null, which openReader() reports as BL_ERR_OPEN.
    return openReader(read ? binlog::streamSource(read, context) : nullptr);
}

int BLCloseHandle(BLHANDLE handle)
{
    Handle *h = toHandle(handle);
    if (!h)
        return 0;
    bool ok = true;
    // The writer is closed here rather than by its destructor because its last flush can fail and
    // the result has to reach the caller. The handle is freed even then, so it must not be used
    // after a 0.
    if (h->writer)
        ok = h->writer->close();
    delete h;
    return ok ? 1 : 0;
}

int BLGetFileStatisticsEx(BLHANDLE handle, BLFileStatistics *stats)
{
    binlog::Reader *r = reader(handle);
    if (!r || !stats)
        return 0;
    r->statistics(stats);
    return 1;
}

int BLPeekObject(BLHANDLE handle, BLObjectHeaderBase *base)
{
    binlog::Reader *r = reader(handle);
    return r && r->peek(base) ? 1 : 0;
}

int BLReadObjectSecure(BLHANDLE handle, BLObjectHeaderBase *object, size_t bufferSize)
{
    binlog::Reader *r = reader(handle);
    return r && r->read(object, bufferSize) ? 1 : 0;
}

int BLFreeObject(BLHANDLE handle, BLObjectHeaderBase *object)
{
    // BLReadObjectSecure fills the caller's own buffer, so there is nothing to release and only
    // the arguments are checked.
    return reader(handle) && object ? 1 : 0;
}

int BLSkipObject(BLHANDLE handle, BLObjectHeaderBase *base)
{
    binlog::Reader *r = reader(handle);
    // The object skipped is the one last peeked; the contents of base play no part.
    return r && base && r->skip() ? 1 : 0;
}

int BLReadObjectInPlace(BLHANDLE handle, BLObjectHeaderBase *base, const uint8_t **object)
{
    binlog::Reader *r = reader(handle);
    return r && base && object && r->readInPlace(base, object) ? 1 : 0;
}

int BLSetApplication(BLHANDLE handle, uint8_t appId, uint8_t appMajor, uint8_t appMinor, uint8_t appBuild)
{
    binlog::Writer *w = writer(handle);
    if (!w)
        return 0;
    w->setApplication(appId, appMajor, appMinor, appBuild);
    return 1;
}

int BLSetMeasurementStartTime(BLHANDLE handle, const BLSystemTime *start)
{
    binlog::Writer *w = writer(handle);
    if (!w || !start)
        return 0;
    w->setStartTime(*start);
    return 1;
}

int BLSetWriteOptions(BLHANDLE handle, uint32_t compression, uint32_t reserved)
{
    (void)reserved;
    binlog::Writer *w = writer(handle);
    // Level 0 stores containers uncompressed. Level 10 is accepted but compresses like 9, because
    // compressorFor() clamps it.
    if (!w || compression > 10)
        return 0;
    w->setCompression(int(compression));
    return 1;
}

int BLWriteObject(BLHANDLE handle, const BLObjectHeaderBase *object)
{
    binlog::Writer *w = writer(handle);
    return w && w->write(object) ? 1 : 0;
}

int BLFlushFileBuffers(BLHANDLE handle, uint32_t flags)
{
    (void)flags;
    binlog::Writer *w = writer(handle);
    return w && w->flush() ? 1 : 0;
}

int BLGetLastError(BLHANDLE handle)
{
    Handle *h = toHandle(handle);
    if (!h)
        return g_createError;
    if (h->reader)
        return h->reader->error();
    return h->writer ? h->writer->error() : BL_OK;
}

uint64_t BLGetReadPosition(BLHANDLE handle)
{
    binlog::Reader *r = reader(handle);
    return r ? r->position() : 0;
}

} // extern "C"
