/*
 * Turns LIN_EX_MSG records into trace file output. createLinTraceWriter picks the writer for a
 * format: display lists, HTML and raw files use shared writers, while ASC and BLF each override
 * one hook that rebuilds the message from the record's bytes and converts it.
 */
#include "lintracewriters.h"

#include "linfileconverter.h"
#include "linrecord.h"
#include "rawrecordfile.h"

#include <cstring>

const char kLinDisplayListTitle[] = "PODLCAN&LIN Display List File V2.0";

// The base gets its copy of the pointer first; the move into m_lin comes later because bases are
// initialised before members.
LinAscWriter::LinAscWriter(std::shared_ptr<const LINFormatter> format)
    : AscTraceWriter(format)
    , m_lin(std::move(format))
{
}

void LinAscWriter::putRecord(const char *record)
{
    LIN_EX_MSG m;
    // Copying avoids reading the struct through a pointer that may not be aligned for it.
    std::memcpy(&m, record, sizeof m);
    put(m_lin->ascLine(m).toUtf8());
    put("\r\n", 2);
}

void LinBlfWriter::fillObject(const LIN_EX_MSG &msg, quint64 ns, BLLinMessage2 &out)
{
    // blfObject reuses one object, so clearing it keeps a short frame from carrying the previous
    // frame's data bytes.
    std::memset(&out, 0, sizeof out);
    BLObjectHeader &h = out.Header;
    h.Base.Signature = BL_OBJ_SIGNATURE;
    h.Base.HeaderSize = sizeof(BLObjectHeader);
    h.Base.HeaderVersion = 1;
    h.Base.ObjectSize = sizeof(BLLinMessage2);
    h.Base.ObjectType = BL_OBJ_TYPE_LIN_MESSAGE2;
    h.ObjectFlags = BL_OBJ_FLAG_TIME_ONE_NANS;
    h.ObjectTimeStamp = ns;
    out.Channel = quint16(LinRecord::channelOf(msg) + 1);
    out.Id = msg.PID;
    out.Dlc = msg.DataLen;
    out.ChecksumModel = msg.CheckType;
    out.Crc = msg.DataLen ? msg.Check : 0;
    std::memcpy(out.Data, msg.Data, size_t(qMin<int>(msg.DataLen, 8)));
    const quint8 kind = LinRecord::kindOf(msg);
    const quint8 type = msg.MsgType;
    const bool directed = type == kind || type > 6;
    // MsgType 9 with kind 2 gives 2; MsgType 3 with kind 1 disagrees and gives 0.
    out.Dir = directed && (kind == 1 || kind == 3) ? 1 : directed && kind == 2 ? 2 : 0;
}

const BLObjectHeaderBase *LinBlfWriter::blfObject(const char *record, quint64 ns)
{
    LIN_EX_MSG m;
    std::memcpy(&m, record, sizeof m);
    fillObject(m, ns, m_obj);
    // The result points into m_obj, so the next call overwrites it.
    return &m_obj.Header.Base;
}

QString linRawTag(const QString &model)
{
    // An empty model, or one of 200 characters or more, falls back without asking the converter.
    if (!model.isEmpty() && model.size() < 200 && LINFileConverter::isRawLINHeader(model + QLatin1String("_LIN_DATA")))
        return model;
    return QStringLiteral("PODLINK");
}

std::unique_ptr<TraceWriter> createLinTraceWriter(TraceFormat format, std::shared_ptr<const LINFormatter> rows,
                                                  const QString &model)
{
    const QString title = QString::fromLatin1(kLinDisplayListTitle);
    switch (format) {
    case TraceFormat::Txt: return std::make_unique<DisplayListWriter>(rows, title, true);
    case TraceFormat::Csv: return std::make_unique<DisplayListWriter>(rows, title, false);
    case TraceFormat::Html: return std::make_unique<HtmlTraceWriter>(rows);
    case TraceFormat::Asc: return std::make_unique<LinAscWriter>(rows);
    case TraceFormat::Blf: return std::make_unique<LinBlfWriter>(rows);
    case TraceFormat::Raw:
        return std::make_unique<RawRecordWriter>(RawRecordFile::header(linRawTag(model), "_LIN_DATA"),
                                                 int(sizeof(LIN_EX_MSG)));
    case TraceFormat::None: break;
    }
    return nullptr;
}
