#include "lintracewriters.h"

#include "linfileconverter.h"
#include "linrecord.h"
#include "rawrecordfile.h"

#include <QCoreApplication>

#include <cstring>

const char kLinDisplayListTitle[] = "PODLCAN&LIN Display List File V2.0";

QByteArray linRoleText(int fileChannel, LinTraceRole role)
{
    return "L" + QByteArray::number(fileChannel) + (role == LinTraceRole::Master ? " LIN master" : " LIN slave");
}

LinTraceRole linRoleOf(const char *text, int n, int *fileChannel)
{
    const QList<QByteArray> words = QByteArray(text, n).simplified().split(' ');
    if (words.size() != 3 || words.at(1) != "LIN" || !words.at(0).startsWith('L'))
        return LinTraceRole::Unnamed;
    bool ok = false;
    const int channel = words.at(0).mid(1).toInt(&ok);
    if (!ok || channel < 0 || channel > 0xFFFF)
        return LinTraceRole::Unnamed;
    const LinTraceRole role = words.at(2) == "master" ? LinTraceRole::Master
        : words.at(2) == "slave"                      ? LinTraceRole::Slave
                                                      : LinTraceRole::Unnamed;
    if (role != LinTraceRole::Unnamed && fileChannel)
        *fileChannel = channel;
    return role;
}

namespace LinTraceLosses {

quint32 ascLosses(const LIN_EX_MSG &m)
{
    if (m.MsgType == 5 && LinRecord::kindOf(m) == 5)
        return 0; // a wake-up line
    quint32 losses = 0;
    const quint8 kind = LinRecord::kindOf(m);
    if (m.MsgType == 0 || m.MsgType == 6 || kind == 0 || kind > 5)
        losses |= ErrorFrames;
    if (!LinRecord::parityOk(m.PID))
        losses |= Parity;
    if (m.DataLen > 8)
        losses |= LongData;
    if (m.DataLen == 0 && (kind == 1 || kind == 3))
        losses |= WriteNoData;
    if (m.DataLen > 0) {
        // The reader takes the model from the check byte: classic when it
        // fits the classic checksum, else enhanced.
        const quint8 classic = LinRecord::checksum(0, m.Data, m.DataLen, false);
        const bool enhanced = m.Check != classic;
        if (m.CheckType > 1 || (m.CheckType == 1) != enhanced)
            losses |= CheckModel;
    }
    return losses;
}

QStringList texts(quint32 losses)
{
    static const struct {
        Loss loss;
        const char *text;
    } all[] = {
        {ErrorFrames, QT_TRANSLATE_NOOP("LinTraceLosses", "错误帧（读回时为普通帧）")},
        {Parity, QT_TRANSLATE_NOOP("LinTraceLosses",
                                   "校验位错误的ID（读回时带有其ID的正确校验位）")},
        {CheckModel, QT_TRANSLATE_NOOP("LinTraceLosses",
                                       "标准和增强以外的校验模式，以及校验字节符合另一种模式的帧的校验模式")},
        {WriteNoData, QT_TRANSLATE_NOOP("LinTraceLosses", "无响应的写帧（读回时为读帧）")},
        {LongData, QT_TRANSLATE_NOOP("LinTraceLosses", "大于8的数据长度（读回时为8）")},
    };
    QStringList out;
    for (const auto &a : all) {
        if (losses & a.loss)
            out << QCoreApplication::translate("LinTraceLosses", a.text);
    }
    return out;
}

} // namespace LinTraceLosses

LinAscWriter::LinAscWriter(std::shared_ptr<const LINFormatter> format)
    : AscTraceWriter(format)
    , m_lin(std::move(format))
{
}

void LinAscWriter::putRecord(const char *record)
{
    LIN_EX_MSG m;
    std::memcpy(&m, record, sizeof m);
    // Tx and Rx tell writes from reads; the channel's role, master or
    // slave, is named where it changes (a file names none for slaves).
    const quint8 kind = LinRecord::kindOf(m);
    const bool frame = m.MsgType != 5 && kind >= 1 && kind <= 4;
    LinTraceRole &role = m_role[LinRecord::channelOf(m)];
    if (frame) {
        const bool master = kind <= 2;
        // A file continued from another writer may have named any role
        // before: each channel's is named again at its first frame.
        const bool unknown = appending() && role == LinTraceRole::Unnamed;
        if (unknown || master != (role == LinTraceRole::Master)) {
            role = master ? LinTraceRole::Master : LinTraceRole::Slave;
            put("// " + linRoleText(LinRecord::channelOf(m) + 1, role) + "\r\n");
        }
    }
    m_losses |= LinTraceLosses::ascLosses(m);
    put(m_lin->ascLine(m).toUtf8());
    put("\r\n", 2);
}

void LinBlfWriter::fillObject(const LIN_EX_MSG &msg, quint64 ns, BLLinMessage2 &out)
{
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
    out.Dir = directed && (kind == 1 || kind == 3) ? 1 : directed && kind == 2 ? 2 : 0;
    if (type == 0 || type == 6) {
        h.Base.ObjectType = BL_OBJ_TYPE_LIN_RCV_ERROR2;
        out.Dir = 0;
    } else if (msg.CheckType == 4) {
        h.Base.ObjectType = kBlfLinCrcError2;
        out.ChecksumModel = 0xFF; // the adapter named no model
    }
}

const BLObjectHeaderBase *LinBlfWriter::blfObject(const char *record, quint64 ns)
{
    LIN_EX_MSG m;
    std::memcpy(&m, record, sizeof m);
    if (m.MsgType == 5) {
        std::memset(&m_wake, 0, sizeof m_wake);
        BLObjectHeader &h = m_wake.Header;
        h.Base.Signature = BL_OBJ_SIGNATURE;
        h.Base.HeaderSize = sizeof(BLObjectHeader);
        h.Base.HeaderVersion = 1;
        h.Base.ObjectSize = sizeof(LinBlfWakeup2);
        h.Base.ObjectType = BL_OBJ_TYPE_LIN_WAKEUP2;
        h.ObjectFlags = BL_OBJ_FLAG_TIME_ONE_NANS;
        h.ObjectTimeStamp = ns;
        m_wake.StartOfFrame = ns;
        m_wake.Channel = quint16(LinRecord::channelOf(m) + 1);
        return &m_wake.Header.Base;
    }
    fillObject(m, ns, m_obj);
    return &m_obj.Header.Base;
}

const BLObjectHeaderBase *LinBlfWriter::blfObjectBefore(const char *record, quint64 ns)
{
    LIN_EX_MSG m;
    std::memcpy(&m, record, sizeof m);
    if (m.MsgType == 5 || m.MsgType == 0 || m.MsgType == 6)
        return nullptr;
    // Without a role a reader takes transmit for a master write, a
    // transmit request for a master read and receive for a slave read:
    // only slave writes, and slave reads after a master role, need one.
    const quint8 kind = LinRecord::kindOf(m);
    LinTraceRole &role = m_role[LinRecord::channelOf(m)];
    LinTraceRole want = role;
    if (kind == 3 && role != LinTraceRole::Slave)
        want = LinTraceRole::Slave;
    else if (kind == 4 && role == LinTraceRole::Master)
        want = LinTraceRole::Slave;
    else if (kind == 1 && role == LinTraceRole::Slave)
        want = LinTraceRole::Master;
    if (want == role)
        return nullptr;
    role = want;
    const QByteArray text = linRoleText(LinRecord::channelOf(m) + 1, want);
    std::memset(&m_text, 0, sizeof m_text);
    BLObjectHeader &h = m_text.Header;
    h.Base.Signature = BL_OBJ_SIGNATURE;
    h.Base.HeaderSize = sizeof(BLObjectHeader);
    h.Base.HeaderVersion = 1;
    h.Base.ObjectSize = quint32(offsetof(LinBlfAppText, Text) + size_t(text.size()));
    h.Base.ObjectType = BL_OBJ_TYPE_APP_TEXT;
    h.ObjectFlags = BL_OBJ_FLAG_TIME_ONE_NANS;
    h.ObjectTimeStamp = ns;
    m_text.TextLength = quint32(text.size());
    std::memcpy(m_text.Text, text.constData(), size_t(text.size()));
    return &m_text.Header.Base;
}

QString linRawTag(const QString &model)
{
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
