// Prints what the CAN trace view's open command reads from a trace file, as
// JSON lines, for the oracle test against python-can.
//
//   tracedump FILE
//       one line per frame: {"t": µs on the file's time axis, "ch": the
//       file's channel number, "vch": the view channel (1 = CAN1) it maps
//       to, "id", "ext", "rtr", "err", "fd", "brs", "esi", "dlc": data
//       bytes, "data": lower-case hex, "tx"}; then one line {"report":
//       {"format", "status", "frames", "skipped": {"invalid", "status",
//       "channel", "other"}, "channels": [{"file", "view", "frames"}],
//       "notes": [...]}}
#include "canfileconverter.h"
#include "canrecords.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {

void printLine(const QJsonObject &o)
{
    const QByteArray line = QJsonDocument(o).toJson(QJsonDocument::Compact);
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
}

const char *statusName(TraceReadReport::Status s)
{
    switch (s) {
    case TraceReadReport::Ok: return "ok";
    case TraceReadReport::OpenFailed: return "open-failed";
    case TraceReadReport::SinkFailed: return "sink-failed";
    case TraceReadReport::WrongFormat: return "wrong-format";
    case TraceReadReport::Unsupported: return "unsupported";
    case TraceReadReport::Truncated: return "truncated";
    case TraceReadReport::Corrupt: return "corrupt";
    case TraceReadReport::Cancelled: return "cancelled";
    }
    return "?";
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: tracedump FILE\n");
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    QList<CANFD_MSG> frames;
    ListSink<CANFD_MSG> sink(frames);
    TraceProgress progress;
    const TraceReadReport r = CANFileConverter::readTrace(file, true, sink, progress);
    for (const CANFD_MSG &m : qAsConst(frames)) {
        QJsonObject o;
        const int vch = (m.Flags >> 5) & 3;
        const bool err = m.ID == kCanErrorId;
        const bool rtr = !err && (m.ID & 0x40000000u);
        o["t"] = double(recordTime(m));
        o["ch"] = r.fileChannelOf(vch);
        o["vch"] = vch + 1;
        o["id"] = err ? 0.0 : double(m.ID & 0x1FFFFFFFu);
        o["ext"] = !err && (m.ID & 0x80000000u);
        o["rtr"] = rtr;
        o["err"] = err;
        o["fd"] = bool(m.Flags & 0x04);
        o["brs"] = bool(m.Flags & 0x01);
        o["esi"] = bool(m.Flags & 0x02);
        o["dlc"] = m.DLC;
        o["data"] = rtr ? QString() : QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(m.Data),
                                                                     qMin<int>(m.DLC, 64)).toHex());
        o["tx"] = bool(m.Flags & 0x80);
        printLine(o);
    }
    QJsonObject rep;
    rep["format"] = r.format;
    rep["status"] = QString::fromLatin1(statusName(r.status));
    rep["detail"] = r.detail;
    rep["frames"] = double(r.frames);
    QJsonObject skipped;
    skipped["invalid"] = double(r.skippedBy[TraceReadReport::SkipInvalid]);
    skipped["status"] = double(r.skippedBy[TraceReadReport::SkipStatus]);
    skipped["channel"] = double(r.skippedBy[TraceReadReport::SkipChannel]);
    skipped["other"] = double(r.skippedOther());
    rep["skipped"] = skipped;
    QJsonArray channels;
    for (const TraceChannel &c : r.channels)
        channels.append(QJsonObject{{"file", c.file}, {"view", c.view + 1}, {"frames", double(c.frames)}});
    rep["channels"] = channels;
    rep["notes"] = QJsonArray::fromStringList(r.notes);
    printLine(QJsonObject{{"report", rep}});
    return 0;
}
