// Tests of the BLF library: round trips through its own writer, files laid
// out the way other writers lay them out (version 2 headers, 10 µs time
// units, stored containers, other padding, objects outside containers,
// unknown object types), and broken files (truncated at every byte, bad
// signatures, absurd sizes, undecodable containers).
#include "binlog.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

int g_failures = 0;

#define CHECK(cond)                                                                 \
    do {                                                                            \
        if (!(cond)) {                                                              \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            ++g_failures;                                                           \
        }                                                                           \
    } while (0)

using Bytes = std::vector<uint8_t>;

void put16(Bytes &b, uint16_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

void put32(Bytes &b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}

void put64(Bytes &b, uint64_t v)
{
    put32(b, uint32_t(v));
    put32(b, uint32_t(v >> 32));
}

std::string tempPath(const char *name)
{
    static std::string dir;
    if (dir.empty()) {
        char tmpl[] = "/tmp/tst_binlog_XXXXXX";
        dir = mkdtemp(tmpl);
    }
    return dir + "/" + name;
}

void writeFile(const std::string &path, const Bytes &b)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
}

Bytes readFile(const std::string &path)
{
    Bytes b;
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return b;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        b.insert(b.end(), buf, buf + n);
    std::fclose(f);
    return b;
}

// A file header as other writers write it; headerSize may exceed 144.
Bytes fileHeader(uint32_t headerSize = 144)
{
    Bytes b;
    b.insert(b.end(), {'L', 'O', 'G', 'G'});
    put32(b, headerSize);
    b.insert(b.end(), {5, 4, 3, 2, 1, 0, 0, 0});
    put64(b, 0);
    put64(b, 0);
    put32(b, 0);
    put32(b, 0);
    const uint16_t start[8] = {2024, 3, 0, 3, 14, 5, 9, 31}; // a Sunday
    for (uint16_t v : start)
        put16(b, v);
    for (int i = 0; i < 8; ++i)
        put16(b, 0);
    b.resize(headerSize, 0);
    return b;
}

// A CAN message object (type 1) with a version 1 or 2 header.
Bytes canObject(int headerVersion, uint32_t flags, uint64_t time, uint16_t channel, uint32_t id, uint8_t dlc)
{
    Bytes b;
    const uint16_t hs = headerVersion == 2 ? 40 : 32;
    b.insert(b.end(), {'L', 'O', 'B', 'J'});
    put16(b, hs);
    put16(b, uint16_t(headerVersion));
    put32(b, hs + 16u);
    put32(b, BL_OBJ_TYPE_CAN_MESSAGE);
    put32(b, flags);
    if (headerVersion == 2) {
        b.push_back(1);
        b.push_back(0);
        put16(b, 0);
        put64(b, time);
        put64(b, time + 7);
    } else {
        put16(b, 0);
        put16(b, 0);
        put64(b, time);
    }
    put16(b, channel);
    b.push_back(0);
    b.push_back(dlc);
    put32(b, id);
    for (int i = 0; i < 8; ++i)
        b.push_back(uint8_t(id + i));
    return b;
}

Bytes otherObject(uint32_t type, uint32_t bodySize)
{
    Bytes b;
    b.insert(b.end(), {'L', 'O', 'B', 'J'});
    put16(b, 32);
    put16(b, 1);
    put32(b, 32 + bodySize);
    put32(b, type);
    put32(b, BL_OBJ_FLAG_TIME_ONE_NANS);
    put16(b, 0);
    put16(b, 0);
    put64(b, 0);
    b.resize(b.size() + bodySize, 0xAB);
    return b;
}

// A container around `payload`, stored or compressed, followed by `pad`
// zero bytes.
Bytes container(const Bytes &payload, bool compressed, size_t pad)
{
    Bytes data = payload;
    if (compressed) {
        uLongf n = compressBound(uLong(payload.size()));
        data.resize(n);
        compress2(data.data(), &n, payload.data(), uLong(payload.size()), 6);
        data.resize(n);
    }
    Bytes b;
    b.insert(b.end(), {'L', 'O', 'B', 'J'});
    put16(b, 16);
    put16(b, 1);
    put32(b, uint32_t(32 + data.size()));
    put32(b, BL_OBJ_TYPE_LOG_CONTAINER);
    put16(b, compressed ? BL_COMPRESSION_ZLIB : BL_COMPRESSION_NONE);
    b.resize(b.size() + 6, 0);
    put32(b, uint32_t(payload.size()));
    put32(b, 0);
    b.insert(b.end(), data.begin(), data.end());
    b.resize(b.size() + pad, 0);
    return b;
}

struct ReadResult {
    std::vector<BLCanMessage> frames;
    std::vector<uint32_t> types;
    int error = BL_OK;
    bool opened = false;
};

ReadResult readAll(BLHANDLE h)
{
    ReadResult r;
    if (h == BL_INVALID_HANDLE) {
        r.error = BLGetLastError(BL_INVALID_HANDLE);
        return r;
    }
    r.opened = true;
    BLObjectHeaderBase base;
    while (BLPeekObject(h, &base)) {
        r.types.push_back(base.ObjectType);
        if (base.ObjectType == BL_OBJ_TYPE_CAN_MESSAGE) {
            BLCanMessage m;
            m.Header.Base = base;
            if (!BLReadObjectSecure(h, &m.Header.Base, sizeof m))
                break;
            r.frames.push_back(m);
            BLFreeObject(h, &m.Header.Base);
        } else if (!BLSkipObject(h, &base)) {
            break;
        }
    }
    r.error = BLGetLastError(h);
    BLCloseHandle(h);
    return r;
}

ReadResult readBytes(const Bytes &b)
{
    return readAll(BLCreateFileFromMemory(b.data(), b.size()));
}

void fillCan(BLCanMessage &m, uint64_t ns, uint16_t channel, uint32_t id, uint8_t dlc)
{
    std::memset(&m, 0, sizeof m);
    m.Header.Base.Signature = BL_OBJ_SIGNATURE;
    m.Header.Base.HeaderSize = 32;
    m.Header.Base.HeaderVersion = 1;
    m.Header.Base.ObjectSize = sizeof m;
    m.Header.Base.ObjectType = BL_OBJ_TYPE_CAN_MESSAGE;
    m.Header.ObjectFlags = BL_OBJ_FLAG_TIME_ONE_NANS;
    m.Header.ObjectTimeStamp = ns;
    m.Channel = channel;
    m.Flags = uint8_t(id & 1 ? 0x01 : 0x80);
    m.Dlc = dlc;
    m.Id = id;
    for (int i = 0; i < 8; ++i)
        m.Data[i] = uint8_t(id * 7 + i);
}

void fillFd(BLCanFdMessage &m, uint64_t ns, uint32_t id, uint8_t len)
{
    std::memset(&m, 0, sizeof m);
    m.Header.Base.Signature = BL_OBJ_SIGNATURE;
    m.Header.Base.HeaderSize = 32;
    m.Header.Base.HeaderVersion = 1;
    m.Header.Base.ObjectSize = sizeof m;
    m.Header.Base.ObjectType = BL_OBJ_TYPE_CAN_FD_MESSAGE;
    m.Header.ObjectFlags = BL_OBJ_FLAG_TIME_ONE_NANS;
    m.Header.ObjectTimeStamp = ns;
    m.Channel = uint16_t(1 + id % 4);
    m.Dlc = 15;
    m.Id = id | 0x80000000u;
    m.CanFdFlags = 0x03;
    m.ValidDataBytes = len;
    for (int i = 0; i < len; ++i)
        m.Data[i] = uint8_t(id + i);
}

// Writes n alternating CAN and CAN FD objects at the given compression.
std::string writeMixed(const char *name, int n, uint32_t level)
{
    const std::string path = tempPath(name);
    BLHANDLE h = BLCreateFile(path.c_str(), BL_GENERIC_WRITE);
    CHECK(h != BL_INVALID_HANDLE);
    CHECK(BLSetApplication(h, 6, 1, 0, 1));
    BLSystemTime start{2026, 12, 3, 16, 4, 58, 4, 250};
    CHECK(BLSetMeasurementStartTime(h, &start));
    CHECK(BLSetWriteOptions(h, level, 0));
    for (int i = 0; i < n; ++i) {
        if (i % 2 == 0) {
            BLCanMessage m;
            fillCan(m, uint64_t(i) * 1000, uint16_t(1 + i % 4), uint32_t(i), uint8_t(i % 9));
            CHECK(BLWriteObject(h, &m.Header.Base));
        } else {
            BLCanFdMessage m;
            fillFd(m, uint64_t(i) * 1000, uint32_t(i), 64);
            CHECK(BLWriteObject(h, &m.Header.Base));
        }
    }
    CHECK(BLCloseHandle(h));
    return path;
}

void testRoundTrip(uint32_t level)
{
    const int n = 5001; // about 420 KB of objects: several containers, objects spanning them
    const std::string path = writeMixed(level ? "mixed_z.blf" : "mixed_0.blf", n, level);
    BLHANDLE h = BLCreateFile(path.c_str(), BL_GENERIC_READ);
    CHECK(h != BL_INVALID_HANDLE);
    BLFileStatistics st;
    std::memset(&st, 0, sizeof st);
    st.StatisticsSize = sizeof st;
    CHECK(BLGetFileStatisticsEx(h, &st));
    CHECK(st.ApplicationId == 6 && st.ApplicationMajor == 1 && st.ApplicationBuild == 1);
    CHECK(st.ObjectCount == uint32_t(n));
    CHECK(st.MeasurementStartTime.Year == 2026 && st.MeasurementStartTime.DayOfWeek == 3);
    CHECK(st.LastObjectTime.Second == 4 && st.LastObjectTime.Milliseconds == 255);
    CHECK(st.FileSize == readFile(path).size());
    int i = 0;
    BLObjectHeaderBase base;
    while (BLPeekObject(h, &base)) {
        if (i % 2 == 0) {
            CHECK(base.ObjectType == BL_OBJ_TYPE_CAN_MESSAGE && base.ObjectSize == 48);
            BLCanMessage want, got;
            fillCan(want, uint64_t(i) * 1000, uint16_t(1 + i % 4), uint32_t(i), uint8_t(i % 9));
            got.Header.Base = base;
            CHECK(BLReadObjectSecure(h, &got.Header.Base, sizeof got));
            CHECK(std::memcmp(&want, &got, sizeof got) == 0);
        } else {
            CHECK(base.ObjectType == BL_OBJ_TYPE_CAN_FD_MESSAGE && base.ObjectSize == 120);
            BLCanFdMessage want, got;
            fillFd(want, uint64_t(i) * 1000, uint32_t(i), 64);
            got.Header.Base = base;
            CHECK(BLReadObjectSecure(h, &got.Header.Base, sizeof got));
            CHECK(std::memcmp(&want, &got, sizeof got) == 0);
        }
        ++i;
    }
    CHECK(i == n);
    CHECK(BLGetLastError(h) == BL_OK);
    BLCloseHandle(h);
    // Compression actually happened (or did not).
    const size_t size = readFile(path).size();
    if (level)
        CHECK(size < size_t(n) * 60);
    else
        CHECK(size > size_t(n) * 84);
}

void testForeignLayouts()
{
    // Version 2 headers with 10 µs units, an unknown object type between
    // frames, objects padded to 4-byte alignment rather than by size % 4, a
    // stored container followed by a compressed one with an object spanning
    // both, a frame outside any container, and a longer file header.
    Bytes objs;
    Bytes a = canObject(2, BL_OBJ_FLAG_TIME_TEN_MICS, 150, 1, 0x123, 8);
    Bytes text = otherObject(BL_OBJ_TYPE_APP_TEXT, 13);
    Bytes c = canObject(1, BL_OBJ_FLAG_TIME_ONE_NANS, 2000000, 2, 0x80000456u, 3);
    objs.insert(objs.end(), a.begin(), a.end());
    objs.insert(objs.end(), text.begin(), text.end());
    objs.resize(objs.size() + 3, 0); // aligned padding of a 45-byte object
    objs.insert(objs.end(), c.begin(), c.end());
    const size_t cut = a.size() + text.size() + 3 + 20; // inside the third object
    Bytes part1(objs.begin(), objs.begin() + long(cut));
    Bytes part2(objs.begin() + long(cut), objs.end());
    Bytes file = fileHeader(160);
    Bytes c1 = container(part1, false, 0);
    Bytes c2 = container(part2, true, 3);
    file.insert(file.end(), c1.begin(), c1.end());
    file.insert(file.end(), c2.begin(), c2.end());
    Bytes loose = canObject(1, BL_OBJ_FLAG_TIME_ONE_NANS, 3000000, 3, 0x7FF, 0);
    file.insert(file.end(), loose.begin(), loose.end());
    file.resize(file.size() + 8, 0); // zero tail

    ReadResult r = readBytes(file);
    CHECK(r.opened && r.error == BL_OK);
    CHECK(r.frames.size() == 3);
    CHECK(r.types.size() == 4 && r.types[1] == BL_OBJ_TYPE_APP_TEXT);
    if (r.frames.size() == 3) {
        CHECK(r.frames[0].Header.Base.HeaderVersion == 1 && r.frames[0].Header.Base.HeaderSize == 32);
        CHECK(r.frames[0].Header.ObjectFlags == BL_OBJ_FLAG_TIME_TEN_MICS && r.frames[0].Header.ObjectTimeStamp == 150);
        CHECK(r.frames[0].Id == 0x123 && r.frames[0].Dlc == 8 && r.frames[0].Data[7] == uint8_t(0x123 + 7));
        CHECK(r.frames[1].Id == 0x80000456u && r.frames[1].Channel == 2);
        CHECK(r.frames[2].Id == 0x7FF && r.frames[2].Header.ObjectTimeStamp == 3000000);
    }

    // Read in place, every object comes as stored (its version 2 header
    // too), the one spanning both containers whole.
    {
        BLHANDLE h = BLCreateFileFromMemory(file.data(), file.size());
        CHECK(h != BL_INVALID_HANDLE);
        std::vector<Bytes> got;
        BLObjectHeaderBase base;
        const uint8_t *p = nullptr;
        while (h != BL_INVALID_HANDLE && BLReadObjectInPlace(h, &base, &p))
            got.emplace_back(p, p + base.ObjectSize);
        CHECK(got.size() == 4);
        if (got.size() == 4) {
            CHECK(got[0] == a);
            CHECK(got[1] == text);
            CHECK(got[2] == c);
            CHECK(got[3] == loose);
        }
        if (h != BL_INVALID_HANDLE)
            CHECK(BLGetLastError(h) == BL_OK && BLCloseHandle(h));
    }

    // The same file written to disk opens by name too.
    const std::string path = tempPath("foreign.blf");
    writeFile(path, file);
    CHECK(readAll(BLCreateFile(path.c_str(), BL_GENERIC_READ)).frames.size() == 3);

    // Truncated at every byte: never more frames than fit, never a failure
    // other than truncation, and the whole frames before the cut are read.
    for (size_t len = 0; len < file.size(); ++len) {
        Bytes t(file.begin(), file.begin() + long(len));
        ReadResult rt = readBytes(t);
        CHECK(rt.frames.size() <= 3);
        if (len >= 160 + c1.size() + c2.size())
            CHECK(rt.frames.size() >= 2);
        if (len < 4)
            CHECK(!rt.opened && rt.error == BL_ERR_NOT_BLF);
        else if (rt.opened)
        {
            CHECK(rt.error == BL_OK || rt.error == BL_ERR_TRUNCATED);
            if (!(rt.error == BL_OK || rt.error == BL_ERR_TRUNCATED))
                std::fprintf(stderr, "  cut at %zu of %zu: error %d\n", len, file.size(), rt.error);
        }
    }
}

void testBrokenFiles()
{
    // Empty and foreign files do not open.
    CHECK(readBytes(Bytes()).error == BL_ERR_NOT_BLF);
    const char text[] = "date Wed Dec 16 04:58:04 am 2026\r\n";
    CHECK(readBytes(Bytes(text, text + sizeof text)).error == BL_ERR_NOT_BLF);
    CHECK(readAll(BLCreateFile(tempPath("missing.blf").c_str(), BL_GENERIC_READ)).error == BL_ERR_OPEN);
    {
        Bytes h = fileHeader();
        h[4] = 40; // header size smaller than the fields it must hold
        CHECK(readBytes(h).error == BL_ERR_CORRUPT);
    }
    {
        Bytes h = fileHeader();
        h[4] = 0xF0;
        h[5] = 0xFF;
        h[6] = 0xFF;
        h[7] = 0x7F; // header size 2 GiB
        CHECK(readBytes(h).error == BL_ERR_CORRUPT);
    }

    Bytes frame = canObject(1, BL_OBJ_FLAG_TIME_ONE_NANS, 0, 1, 1, 1);
    auto withContainer = [&](const Bytes &c) {
        Bytes f = fileHeader();
        Bytes ok = container(frame, true, 0);
        f.insert(f.end(), ok.begin(), ok.end());
        f.insert(f.end(), c.begin(), c.end());
        return f;
    };
    // A container that claims 4 GiB, one with a method nobody knows, one
    // whose zlib data is garbage, and garbage where an object should start:
    // the frame before is read, then reading stops with the reason.
    {
        Bytes c = container(frame, true, 0);
        c[8] = 0xF0;
        c[9] = 0xFF;
        c[10] = 0xFF;
        c[11] = 0xFF;
        ReadResult r = readBytes(withContainer(c));
        CHECK(r.frames.size() == 1 && r.error == BL_ERR_CORRUPT);
    }
    {
        Bytes c = container(frame, false, 0);
        c[16] = 7;
        ReadResult r = readBytes(withContainer(c));
        CHECK(r.frames.size() == 1 && r.error == BL_ERR_UNSUPPORTED);
    }
    {
        Bytes c = container(frame, true, 0);
        for (size_t i = 34; i < c.size(); ++i)
            c[i] ^= 0x5A;
        ReadResult r = readBytes(withContainer(c));
        CHECK(r.frames.size() == 1 && r.error == BL_ERR_CORRUPT);
    }
    {
        Bytes junk(64, 0x41);
        ReadResult r = readBytes(withContainer(junk));
        CHECK(r.frames.size() == 1 && r.error == BL_ERR_CORRUPT);
    }
    // An object inside a container with an absurd size, and one whose size
    // is smaller than its header.
    for (uint32_t bad : {0x7FFFFFFFu, 8u}) {
        Bytes f = frame;
        f[8] = uint8_t(bad);
        f[9] = uint8_t(bad >> 8);
        f[10] = uint8_t(bad >> 16);
        f[11] = uint8_t(bad >> 24);
        Bytes payload = frame;
        payload.insert(payload.end(), f.begin(), f.end());
        Bytes file = fileHeader();
        Bytes c = container(payload, true, 0);
        file.insert(file.end(), c.begin(), c.end());
        ReadResult r = readBytes(file);
        CHECK(r.frames.size() == 1 && r.error == BL_ERR_CORRUPT);
    }
    // A zip bomb: a container whose data inflates beyond any container size.
    {
        Bytes zeros(BL_MAX_CONTAINER_SIZE + 1024, 0);
        Bytes file = fileHeader();
        Bytes c = container(zeros, true, 0);
        file.insert(file.end(), c.begin(), c.end());
        ReadResult r = readBytes(file);
        CHECK(r.frames.empty() && r.error == BL_ERR_CORRUPT);
    }
}

void testSecureRead()
{
    const std::string path = writeMixed("secure.blf", 2, 6);
    BLHANDLE h = BLCreateFile(path.c_str(), BL_GENERIC_READ);
    BLObjectHeaderBase base;
    CHECK(BLPeekObject(h, &base) && base.ObjectType == BL_OBJ_TYPE_CAN_MESSAGE);
    // A buffer for another type is refused; a short buffer gets only what fits.
    BLCanFdMessage fd;
    fd.Header.Base = base;
    fd.Header.Base.ObjectType = BL_OBJ_TYPE_CAN_FD_MESSAGE;
    CHECK(!BLReadObjectSecure(h, &fd.Header.Base, sizeof fd));
    uint8_t small[40 + 8];
    std::memset(small, 0xEE, sizeof small);
    std::memcpy(small, &base, sizeof base);
    CHECK(BLReadObjectSecure(h, reinterpret_cast<BLObjectHeaderBase *>(small), 40));
    CHECK(small[40] == 0xEE && small[47] == 0xEE);
    // A CAN FD 120-byte object read into a 144-byte buffer: the rest is zero.
    CHECK(BLPeekObject(h, &base) && base.ObjectType == BL_OBJ_TYPE_CAN_FD_MESSAGE);
    uint8_t big[144];
    std::memset(big, 0xEE, sizeof big);
    std::memcpy(big, &base, sizeof base);
    CHECK(BLReadObjectSecure(h, reinterpret_cast<BLObjectHeaderBase *>(big), sizeof big));
    CHECK(big[119] == 0 && big[120] == 0 && big[143] == 0);
    CHECK(!BLPeekObject(h, &base));
    CHECK(!BLSkipObject(h, &base));
    BLCloseHandle(h);
    // Writer-side checks: objects without a signature or with a broken size
    // are refused; a reader handle does not write.
    BLHANDLE w = BLCreateFile(tempPath("refuse.blf").c_str(), BL_GENERIC_WRITE);
    BLCanMessage m;
    fillCan(m, 0, 1, 1, 1);
    m.Header.Base.Signature = 0;
    CHECK(!BLWriteObject(w, &m.Header.Base));
    fillCan(m, 0, 1, 1, 1);
    m.Header.Base.ObjectSize = 16;
    CHECK(!BLWriteObject(w, &m.Header.Base));
    BLCloseHandle(w);
    CHECK(BLCreateFile(tempPath("nodir/x.blf").c_str(), BL_GENERIC_WRITE) == BL_INVALID_HANDLE);
    CHECK(BLGetLastError(BL_INVALID_HANDLE) == BL_ERR_OPEN);
    CHECK(!BLWriteObject(BL_INVALID_HANDLE, &m.Header.Base));
}

void testFlushWhileWriting()
{
    // A recorder flushes every 100 ms: each flush leaves a complete file
    // that a reader can open while the writer goes on.
    const std::string path = tempPath("flush.blf");
    BLHANDLE w = BLCreateFile(path.c_str(), BL_GENERIC_WRITE);
    BLSetWriteOptions(w, 6, 0);
    for (int round = 1; round <= 3; ++round) {
        for (int i = 0; i < 10; ++i) {
            BLCanMessage m;
            fillCan(m, uint64_t(round * 100 + i), 1, uint32_t(i), 8);
            BLWriteObject(w, &m.Header.Base);
        }
        CHECK(BLFlushFileBuffers(w, 2));
        ReadResult r = readAll(BLCreateFile(path.c_str(), BL_GENERIC_READ));
        CHECK(r.frames.size() == size_t(round * 10) && r.error == BL_OK);
    }
    CHECK(BLCloseHandle(w));
}

void testManyContainers()
{
    // A file of many containers: cut anywhere, or with one container spoilt, the frames before the
    // break come out in order and the reason is reported.
    const std::string path = writeMixed("many.blf", 20000, 6);
    const Bytes whole = readFile(path);
    for (size_t cut = 200; cut < whole.size(); cut += 9973) {
        ReadResult r = readBytes(Bytes(whole.begin(), whole.begin() + long(cut)));
        CHECK(r.error == BL_ERR_TRUNCATED || r.error == BL_OK);
        for (size_t i = 0; i < r.frames.size(); ++i)
            CHECK(r.frames[i].Id == uint32_t(2 * i));
    }
    // Spoil the payload of the fifth container.
    Bytes bad = whole;
    size_t pos = 144;
    for (int c = 0; c < 4; ++c) {
        uint32_t size = uint32_t(bad[pos + 8]) | uint32_t(bad[pos + 9]) << 8 | uint32_t(bad[pos + 10]) << 16 |
                        uint32_t(bad[pos + 11]) << 24;
        pos += size + size % 4;
    }
    for (size_t i = pos + 40; i < pos + 200; ++i)
        bad[i] ^= 0xA5;
    ReadResult r = readBytes(bad);
    CHECK(r.error == BL_ERR_CORRUPT);
    CHECK(!r.frames.empty() && r.frames.size() < 10000);
    for (size_t i = 0; i < r.frames.size(); ++i)
        CHECK(r.frames[i].Id == uint32_t(2 * i));
}

} // namespace

int main()
{
    testRoundTrip(6);
    testRoundTrip(0);
    testForeignLayouts();
    testBrokenFiles();
    testSecureRead();
    testFlushWhileWriting();
    testManyContainers();
    if (g_failures)
        std::fprintf(stderr, "%d check(s) failed\n", g_failures);
    else
        std::printf("all binlog checks passed\n");
    return g_failures ? 1 : 0;
}
