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

const BLObjectHeaderBase *canBlfObject(const CAN_MSG &msg, quint64 ns, CanBlfObject &out)
{
    const int channel = (msg.Flags >> 5) & 3;
    if (msg.ID == kCanErrorId)
        return errorObject(channel, msg.Data, msg.DataLen, ns, out);
    std::memset(&out, 0, sizeof out);
    BLCanMessage &m = out.can;
    header(m.Header, BL_OBJ_TYPE_CAN_MESSAGE, sizeof m, ns);
    m.Channel = quint16(channel + 1);
    m.Flags = quint8((msg.Flags & 0x80 ? 0x01 : 0) | (msg.Flags & 0x01 ? 0x80 : 0));
    m.Dlc = msg.DataLen;
    m.Id = (msg.ID & 0x1FFFFFFFu) | (msg.Extended & 1 ? 0x80000000u : 0);
    std::memcpy(m.Data, msg.Data, size_t(qMin<int>(msg.DataLen, 8)));
    return &out.base;
}

const BLObjectHeaderBase *canBlfObject(const CANFD_MSG &msg, quint64 ns, CanBlfObject &out)
{
    const int channel = (msg.Flags >> 5) & 3;
    if (msg.ID == kCanErrorId)
        return errorObject(channel, msg.Data, msg.DLC, ns, out);
    std::memset(&out, 0, sizeof out);
    BLCanFdMessage &m = out.fd;
    header(m.Header, BL_OBJ_TYPE_CAN_FD_MESSAGE, sizeof m, ns);
    const int len = qMin<int>(msg.DLC, 64);
    m.Channel = quint16(channel + 1);
    m.Flags = quint8((msg.Flags & 0x80 ? 0x01 : 0) | (msg.ID & 0x40000000u ? 0x80 : 0));
    m.Dlc = quint8(getDLCFromDataLen(len));
    m.Id = msg.ID & ~0x40000000u;
    m.CanFdFlags = quint8((msg.Flags & 0x04 ? 0x01 : 0) | (msg.Flags & 0x01 ? 0x02 : 0) | (msg.Flags & 0x02 ? 0x04 : 0));
    m.ValidDataBytes = quint8(len);
    std::memcpy(m.Data, msg.Data, size_t(len));
    return &out.base;
}

// ------------------------------------------------------------------ reader

namespace {

union ReadBuffer {
    BLObjectHeaderBase base;
    BLCanMessage can;
    BLCanMessage2 can2;
    BLCanFdMessage fd;
    BLCanFdMessage64 fd64;
    BLCanErrorFrameExt error;
    quint8 bytes[160];
};

// Bytes to read an object type with; 0 for types that are skipped.
size_t readSize(quint32 type)
{
    switch (type) {
    case BL_OBJ_TYPE_CAN_MESSAGE: return sizeof(BLCanMessage);
    case BL_OBJ_TYPE_CAN_MESSAGE2: return sizeof(BLCanMessage2);
    case BL_OBJ_TYPE_CAN_FD_MESSAGE: return sizeof(BLCanFdMessage);
    case BL_OBJ_TYPE_CAN_FD_MESSAGE_64: return sizeof(BLCanFdMessage64);
    case BL_OBJ_TYPE_CAN_ERROR_EXT: return sizeof(BLCanErrorFrameExt);
    default: return 0;
    }
}

// Identifier word of an object: 29 bits and the extended bit.
quint32 objectId(quint32 id)
{
    return id & 0x9FFFFFFFu;
}

} // namespace

TraceReadReport readCanBlf(const CanTraceSource &src, RecordSink<CANFD_MSG> &out)
{
    TraceReadReport report;
    QByteArray memory;
    const BLHANDLE h = blfOpenSource(src.in, src.fileName, memory, report);
    TraceEmitter<CANFD_MSG> emitter(out, src.keepTimeStamp);
    if (h == BL_INVALID_HANDLE) {
        emitter.finish();
        return report;
    }
    bool haveOrigin = false;
    quint64 origin = 0, prev = 0;
    qint64 outOfRange = 0;
    blfReadObjects<ReadBuffer>(h, src.progress, report, readSize, [&](const ReadBuffer &buf) {
        CANFD_MSG m;
        std::memset(&m, 0, sizeof m);
        int channel; // 1-based as in the file
        switch (buf.base.ObjectType) {
        case BL_OBJ_TYPE_CAN_MESSAGE:
        case BL_OBJ_TYPE_CAN_MESSAGE2: {
            const BLCanMessage &o = buf.can;
            channel = o.Channel;
            m.ID = objectId(o.Id) | (o.Flags & 0x80 ? 0x40000000u : 0);
            m.DLC = o.Dlc;
            std::memcpy(m.Data, o.Data, size_t(qMin<int>(o.Dlc, 8)));
            m.Flags = quint8(o.Flags & 0x0F ? 0x80 : 0);
            break;
        }
        case BL_OBJ_TYPE_CAN_FD_MESSAGE: {
            const BLCanFdMessage &o = buf.fd;
            channel = o.Channel;
            const bool edl = o.CanFdFlags & 0x01;
            const int code = qMin<int>(o.Dlc, 15);
            m.ID = objectId(o.Id) | (o.Flags & 0x80 ? 0x40000000u : 0);
            m.DLC = quint8(edl ? getDataLenFromDLC(qint8(code)) : qMin(code, 8));
            std::memcpy(m.Data, o.Data, m.DLC);
            m.Flags = quint8((o.Flags & 0x0F ? 0x80 : 0) | (edl ? 0x04 : 0) | (o.CanFdFlags & 0x02 ? 0x01 : 0)
                             | (o.CanFdFlags & 0x04 ? 0x02 : 0));
            break;
        }
        case BL_OBJ_TYPE_CAN_FD_MESSAGE_64: {
            const BLCanFdMessage64 &o = buf.fd64;
            channel = o.Channel;
            const bool edl = o.Flags & 0x1000;
            const int code = qMin<int>(o.Dlc, 15);
            m.ID = objectId(o.Id) | (o.Flags & 0x10 ? 0x40000000u : 0);
            m.DLC = quint8(edl ? getDataLenFromDLC(qint8(code)) : qMin(code, 8));
            std::memcpy(m.Data, o.Data, m.DLC);
            m.Flags = quint8((o.Dir ? 0x80 : 0) | (edl ? 0x04 : 0) | (o.Flags & 0x2000 ? 0x01 : 0)
                             | (o.Flags & 0x4000 ? 0x02 : 0));
            break;
        }
        default: { // extended error frame
            const BLCanErrorFrameExt &o = buf.error;
            channel = o.Channel;
            m.ID = kCanErrorId;
            m.DLC = quint8(qMin<int>(o.Dlc, 8));
            std::memcpy(m.Data, o.Data, 8);
            break;
        }
        }
        if (channel < 1 || channel > 4) {
            ++outOfRange; // the records have room for channels 1 to 4 only
            return true;
        }
        m.Flags |= quint8((channel - 1) << 5);
        const quint64 t = blfObjectNs(buf.fd.Header);
        if (!haveOrigin) {
            haveOrigin = true;
            origin = t;
            prev = t;
        }
        if (src.keepTimeStamp) {
            // Nearest microsecond: writers that compute nanoseconds in
            // floating point store 999 for 1000.
            setRecordTime(m, t > origin ? (t - origin + 500u) / 1000u : 0);
            emitter.push(m);
        } else {
            emitter.push(m, t > prev ? double(t - prev) / 1e6 : 0.0);
        }
        prev = t;
        return true;
    });
    blfCloseSource(h, report);
    if (!emitter.finish())
        report.fail(TraceReadReport::SinkFailed, QStringLiteral("the records could not be stored"));
    report.frames = emitter.count();
    report.skipped += outOfRange;
    if (outOfRange)
        qDebug() << "BLF:" << outOfRange << "frames on channels above 4 skipped";
    return report;
}
