// BLF objects of CAN records, and the BLF trace reader.
#include "canblf.h"

#include "blftrace.h"
#include "cantracereaders.h"

#include <QDebug>
#include <QFile>

#include <cstring>

namespace {

void header(BLObjectHeader &h, quint32 type, quint32 size, quint64 ns)
{
    std::memset(&h, 0, sizeof h);
    h.Base.Signature = BL_OBJ_SIGNATURE;
    h.Base.HeaderSize = sizeof(BLObjectHeader);
    h.Base.HeaderVersion = 1;
    h.Base.ObjectSize = size;
    h.Base.ObjectType = type;
    h.ObjectFlags = BL_OBJ_FLAG_TIME_ONE_NANS;
    h.ObjectTimeStamp = ns;
}

const BLObjectHeaderBase *errorObject(int channel, const quint8 *data, int dlc, quint64 ns, CanBlfObject &out)
{
    std::memset(&out, 0, sizeof out);
    header(out.error.Header, BL_OBJ_TYPE_CAN_ERROR_EXT, sizeof(BLCanErrorFrameExt), ns);
    out.error.Channel = quint16(channel + 1);
    out.error.Dlc = quint8(qMin(dlc, 8));
    std::memcpy(out.error.Data, data, 8);
    return &out.base;
}

} // namespace

namespace {

const BLObjectHeaderBase *classicObject(int channel, quint32 id, bool ext, bool remote, bool tx, const quint8 *data,
                                        int len, quint64 ns, CanBlfObject &out)
{
    std::memset(&out, 0, sizeof out);
    BLCanMessage2 &m = out.can;
    header(m.Header, BL_OBJ_TYPE_CAN_MESSAGE2, sizeof m, ns);
    m.Channel = quint16(channel + 1);
    m.Flags = quint8((tx ? 0x01 : 0) | (remote ? 0x80 : 0));
    m.Dlc = quint8(len);
    m.Id = (id & 0x1FFFFFFFu) | (ext ? 0x80000000u : 0);
    if (!remote)
        std::memcpy(m.Data, data, size_t(qMin(len, 8)));
    return &out.base;
}

} // namespace

const BLObjectHeaderBase *canBlfObject(const CAN_MSG &msg, quint64 ns, CanBlfObject &out)
{
    const int channel = (msg.Flags >> 5) & 3;
    if (msg.ID == kCanErrorId)
        return errorObject(channel, msg.Data, msg.DataLen, ns, out);
    return classicObject(channel, msg.ID, msg.Extended & 1, msg.Flags & 0x01, msg.Flags & 0x80, msg.Data,
                         qMin<int>(msg.DataLen, 8), ns, out);
}

const BLObjectHeaderBase *canBlfObject(const CANFD_MSG &msg, quint64 ns, CanBlfObject &out)
{
    const int channel = (msg.Flags >> 5) & 3;
    if (msg.ID == kCanErrorId)
        return errorObject(channel, msg.Data, msg.DLC, ns, out);
    const bool remote = msg.ID & 0x40000000u;
    if (!(msg.Flags & 0x04))
        return classicObject(channel, msg.ID, msg.ID & 0x80000000u, remote, msg.Flags & 0x80, msg.Data,
                             qMin<int>(msg.DLC, 8), ns, out);
    // The object holds as many data bytes as the frame; its size says so.
    const int len = getDataLenFromDLC(qint8(getDLCFromDataLen(qMin<int>(msg.DLC, 64))));
    std::memset(&out, 0, offsetof(BLCanFdMessage64, Data));
    BLCanFdMessage64 &m = out.fd;
    const quint32 size = quint32(offsetof(BLCanFdMessage64, Data)) + quint32(remote ? 0 : len);
    header(m.Header, BL_OBJ_TYPE_CAN_FD_MESSAGE_64, size, ns);
    m.Channel = quint8(channel + 1);
    m.Dlc = quint8(getDLCFromDataLen(len));
    m.ValidDataBytes = quint8(remote ? 0 : len);
    m.Id = (msg.ID & 0x1FFFFFFFu) | (msg.ID & 0x80000000u);
    m.Flags = 0x1000u | (msg.Flags & 0x01 ? 0x2000u : 0) | (msg.Flags & 0x02 ? 0x4000u : 0) | (remote ? 0x10u : 0);
    m.Dir = msg.Flags & 0x80 ? 1 : 0;
    if (!remote) {
        std::memcpy(m.Data, msg.Data, size_t(qMin<int>(msg.DLC, 64)));
        std::memset(m.Data + qMin<int>(msg.DLC, 64), 0, size_t(len - qMin<int>(msg.DLC, 64)));
    }
    return &out.base;
}

// ------------------------------------------------------------------ reader

namespace {

// Body bytes to read an object type with; 0 for types that are skipped.
size_t bodySize(quint32 type)
{
    const size_t h = sizeof(BLObjectHeader);
    switch (type) {
    case BL_OBJ_TYPE_CAN_MESSAGE: return sizeof(BLCanMessage) - h;
    case BL_OBJ_TYPE_CAN_MESSAGE2: return sizeof(BLCanMessage2) - h;
    case BL_OBJ_TYPE_CAN_FD_MESSAGE: return sizeof(BLCanFdMessage) - h;
    case BL_OBJ_TYPE_CAN_FD_MESSAGE_64: return sizeof(BLCanFdMessage64) - h;
    case BL_OBJ_TYPE_CAN_ERROR_EXT: return sizeof(BLCanErrorFrameExt) - h;
    case BL_OBJ_TYPE_CAN_ERROR:
    case BL_OBJ_TYPE_CAN_FD_ERROR_64: return 8;
    default: return 0;
    }
}

// The identifier of an object's ID word (29 bits, bit 31 the extended
// flag), with bit 30 for a remote frame.
quint32 objectId(quint32 id, bool remote)
{
    return (id & 0x9FFFFFFFu) | (remote ? 0x40000000u : 0);
}

} // namespace

// Every flag is read as the format defines it: CAN message (1, 86) and CAN
// FD message (100) flags bit 0 is the direction (set: sent), bit 7 a remote
// frame, the other bits (wake-up, single-wire) no direction; CAN FD message
// flags bit 0 EDL, 1 BRS, 2 ESI; CAN FD message 64 flags bit 4 remote, bit
// 12 EDL, 13 BRS, 14 ESI and its direction byte (non-zero: sent); error
// objects give error frames. The data bytes are those the object holds
// (its DLC, or the valid bytes of a CAN FD object).
TraceReadReport readCanBlf(const CanTraceSource &src, RecordSink<CANFD_MSG> &out)
{
    TraceReadReport report;
    BlfSource source(src.in, src.fileName);
    const BLHANDLE h = source.open(report);
    TraceEmitter<CANFD_MSG> emitter(out, src.keepTimeStamp);
    if (h == BL_INVALID_HANDLE) {
        emitter.finish();
        return report;
    }
    bool havePrev = false;
    quint64 prev = 0;
    qint64 classicLong = 0;
    blfReadObjectsInPlace(h, src.progress, report, bodySize, [&](const BLObjectHeaderBase &base, quint64 t,
                                                                 const uint8_t *body) {
        // With kept time stamps the record is built in the emitter's batch.
        CANFD_MSG apart;
        if (!src.keepTimeStamp)
            std::memset(&apart, 0, sizeof apart);
        CANFD_MSG &m = src.keepTimeStamp ? emitter.draft() : apart;
        int channel; // as in the file (1 = first)
        switch (base.ObjectType) {
        case BL_OBJ_TYPE_CAN_MESSAGE:
        case BL_OBJ_TYPE_CAN_MESSAGE2: { // the same fields up to the data
            channel = BLF_FIELD(body, BLCanMessage, Channel);
            const quint8 flags = BLF_FIELD(body, BLCanMessage, Flags);
            const quint8 dlc = BLF_FIELD(body, BLCanMessage, Dlc);
            const bool remote = flags & 0x80;
            m.ID = objectId(BLF_FIELD(body, BLCanMessage, Id), remote);
            if (dlc > 8)
                ++classicLong; // a classic frame carries 8 bytes whatever its DLC
            m.DLC = quint8(qMin<int>(dlc, 8));
            if (!remote) {
                // The data bytes the DLC names; the rest stay zero.
                std::memcpy(m.Data, body + offsetof(BLCanMessage, Data) - sizeof(BLObjectHeader), 8);
                std::memset(m.Data + m.DLC, 0, size_t(8 - m.DLC));
            }
            m.Flags = quint8(flags & 0x01 ? 0x80 : 0);
            break;
        }
        case BL_OBJ_TYPE_CAN_FD_MESSAGE: {
            channel = BLF_FIELD(body, BLCanFdMessage, Channel);
            const quint8 flags = BLF_FIELD(body, BLCanFdMessage, Flags);
            const quint8 fdFlags = BLF_FIELD(body, BLCanFdMessage, CanFdFlags);
            const bool edl = fdFlags & 0x01;
            const bool remote = flags & 0x80;
            const int code = qMin<int>(BLF_FIELD(body, BLCanFdMessage, Dlc), 15);
            m.ID = objectId(BLF_FIELD(body, BLCanFdMessage, Id), remote);
            m.DLC = quint8(edl ? getDataLenFromDLC(qint8(code)) : qMin(code, 8));
            if (!remote)
                std::memcpy(m.Data, body + offsetof(BLCanFdMessage, Data) - sizeof(BLObjectHeader),
                            qMin<size_t>(m.DLC, qMin<int>(BLF_FIELD(body, BLCanFdMessage, ValidDataBytes), 64)));
            m.Flags = quint8((flags & 0x01 ? 0x80 : 0) | (edl ? 0x04 : 0) | (fdFlags & 0x02 ? 0x01 : 0)
                             | (fdFlags & 0x04 ? 0x02 : 0));
            break;
        }
        case BL_OBJ_TYPE_CAN_FD_MESSAGE_64: {
            channel = BLF_FIELD(body, BLCanFdMessage64, Channel);
            const quint32 flags = BLF_FIELD(body, BLCanFdMessage64, Flags);
            const bool edl = flags & 0x1000;
            const bool remote = flags & 0x10;
            const int code = qMin<int>(BLF_FIELD(body, BLCanFdMessage64, Dlc), 15);
            m.ID = objectId(BLF_FIELD(body, BLCanFdMessage64, Id), remote);
            m.DLC = quint8(edl ? getDataLenFromDLC(qint8(code)) : qMin(code, 8));
            // The object may hold fewer bytes than its size promises: the
            // body reads zero beyond what it holds.
            if (!remote)
                std::memcpy(m.Data, body + offsetof(BLCanFdMessage64, Data) - sizeof(BLObjectHeader),
                            qMin<size_t>(m.DLC, qMin<int>(BLF_FIELD(body, BLCanFdMessage64, ValidDataBytes), 64)));
            m.Flags = quint8((BLF_FIELD(body, BLCanFdMessage64, Dir) ? 0x80 : 0) | (edl ? 0x04 : 0)
                             | (flags & 0x2000 ? 0x01 : 0) | (flags & 0x4000 ? 0x02 : 0));
            break;
        }
        case BL_OBJ_TYPE_CAN_ERROR_EXT:
            channel = BLF_FIELD(body, BLCanErrorFrameExt, Channel);
            m.ID = kCanErrorId;
            m.DLC = quint8(qMin<int>(BLF_FIELD(body, BLCanErrorFrameExt, Dlc), 8));
            std::memcpy(m.Data, body + offsetof(BLCanErrorFrameExt, Data) - sizeof(BLObjectHeader), 8);
            break;
        case BL_OBJ_TYPE_CAN_ERROR: // channel (16 bits), length
            channel = body[0] | (body[1] << 8);
            m.ID = kCanErrorId;
            break;
        default: // CAN FD error frame 64: channel (8 bits), DLC, ...
            channel = body[0];
            m.ID = kCanErrorId;
            break;
        }
        const int view = report.mapChannel(channel);
        if (view < 0) {
            if (src.keepTimeStamp)
                emitter.drop();
            return true; // counted by the mapping
        }
        m.Flags |= quint8(view << 5);
        // Object times count from the measurement start; they are kept, to
        // the nearest microsecond (writers that compute nanoseconds in
        // floating point store 999 for 1000).
        if (src.keepTimeStamp) {
            setRecordTime(m, (t + 500u) / 1000u);
            emitter.commit();
        } else {
            emitter.push(m, havePrev && t > prev ? double(t - prev) / 1e6 : 0.0);
        }
        havePrev = true;
        prev = t;
        return !emitter.failed();
    });
    source.close(report);
    if (classicLong)
        report.note(traceNoteClassicLong(classicLong));
    return finishReading(emitter, report);
}
