#include "udsflowfile.h"

#include "canudssetting.h"
#include "hexfield.h"
#include "logfile.h"
#include "udsservicecatalogue.h"
#include "udssteptext.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDomDocument>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTextStream>
#include <QXmlStreamReader>

namespace UdsFlowFile {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("UdsFlowFile", text);
}

// ------------------------------------------------------------ value forms

QString flagText(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

bool readFlag(const QString &text)
{
    return text == QLatin1String("true");
}

// The first field of the item being read that does not read: the item is
// then kept as a step with that problem (its key and why; the log line adds
// the file's line), never read with a 0 in the field's place. The problem
// holds no line, so that the step reads the same from the file written back.
struct FieldFault
{
    QString key;  // the key being read
    int line = 0; // its line in the file
    int faultLine = 0;
    QString problem;
    void note(const QString &why)
    {
        if (!problem.isEmpty())
            return;
        problem = QCoreApplication::translate("UdsFlowFile", "“%1”：%2").arg(key, why);
        faultLine = line;
    }
};

// Byte lists as flow files hold them ("10 03"): parts between white space,
// each one byte (HexField); a part that is none is a fault.
QByteArray readBytes(const QString &text, FieldFault &fault)
{
    const HexField::Result r = HexField::parse(text.simplified());
    if (!r.ok()) {
        fault.note(HexField::problem(r));
        return QByteArray();
    }
    return QByteArray(reinterpret_cast<const char *>(r.bytes.constData()), r.bytes.size());
}

QString zeroOneText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

bool readZeroOne(const QString &text)
{
    return !(text.isEmpty() || text == QLatin1String("0") || text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0);
}

int readDecimal(const QString &text)
{
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    return ok ? v : 0;
}

QString hex32Text(quint32 v)
{
    return QStringLiteral("0x%1").arg(v, 8, 16, QLatin1Char('0'));
}

quint32 readHex32(const QString &text, FieldFault &fault)
{
    const HexField::Number n = HexField::parseNumberUpTo(text, 0xFFFFFFFFu);
    if (!n.ok()) {
        fault.note(HexField::problem(n));
        return 0;
    }
    return quint32(n.value);
}

QString sidText(uint8_t sid)
{
    return QStringLiteral("%1").arg(sid, 2, 16, QLatin1Char('0')).toUpper();
}

// One byte ("27", "0x27"); an empty text is 0 where `emptyOk` (a
// sub-function that is not there).
uint8_t readHexByte(const QString &text, FieldFault &fault, bool emptyOk = false)
{
    if (emptyOk && text.trimmed().isEmpty())
        return 0;
    const HexField::Number n = HexField::parseNumberUpTo(text, 0xFF);
    if (!n.ok()) {
        fault.note(HexField::problem(n));
        return 0;
    }
    return uint8_t(n.value);
}

// The file-name part of a path written on any system.
QString baseName(const QString &path)
{
    const int cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

// A library or image path as the flow names it. A relative path counts
// from the flow file's folder (never from the working folder); a file of
// the path's name beside the flow also serves (flows moved with their
// files). A path that names no file is kept as resolved, so that the step
// can name the file it misses.
QString lookUpPath(const QString &written, const QString &flowFile)
{
    if (written.isEmpty())
        return QString();
    const QString folder = QFileInfo(flowFile).absolutePath();
    const bool relative = QFileInfo(written).isRelative() && !written.contains(QLatin1Char('\\'));
    const QString resolved = relative ? QDir::cleanPath(folder + QLatin1Char('/') + written) : written;
    if (QFileInfo(resolved).isFile())
        return resolved;
    const QString name = baseName(written);
    if (!name.isEmpty()) {
        const QString beside = folder + QLatin1Char('/') + name;
        if (QFileInfo(beside).isFile())
            return beside;
    }
    return resolved;
}

// A value the record holds in another form than the file: as the file
// wrote it while it is what reading made of it.
QString asWritten(const QString &value, const QString &written, const QString &read)
{
    return value == read ? written : value;
}

CrcModel tableModel(const QString &name)
{
    for (const CrcModel &m : crcModelTable()) {
        if (m.name == name)
            return m;
    }
    return crcModelTable().value(19);
}

// ---------------------------------------------------------------- writing

class Writer
{
public:
    Writer(QDomDocument &doc, QDomElement &item) : m_doc(doc), m_item(item) {}

    void add(const char *key, const QString &value)
    {
        QDomElement e = m_doc.createElement(QLatin1String(key));
        e.appendChild(m_doc.createTextNode(value));
        m_item.appendChild(e);
    }

private:
    QDomDocument &m_doc;
    QDomElement &m_item;
};

void writeGeneral(Writer &w, const UDS_BOOT_PARA &s)
{
    const UDS_DATA &d = s.UDSData;
    w.add("desc", d.Name);
    w.add("functionaddr", flagText(d.AddrType != 0));
    w.add("is_crc_cmd", flagText(false));
    w.add("sid", sidText(s.ServiceID));
    w.add("sub_sid", asWritten(s.SubService, s.Origin.subService, s.Origin.subServiceShown));
    w.add("data", UdsStepText::byteListText(d.ReqData.mid(1)));
    w.add("suppress_response", flagText(d.SuppressResp));
    w.add("need_ckeck_resp", flagText(d.CheckResp));
    w.add("expect_resp_data", UdsStepText::byteListText(d.CheckData));
    if (s.ServiceID == UdsStep::LinkControl)
        w.add("link_control_baud", QString::number(s.LinkControlBaud));
}

void writeSecurity(Writer &w, const UDS_BOOT_PARA &s)
{
    const UDS_DATA &d = s.UDSData;
    w.add("desc", d.Name);
    w.add("dll", asWritten(s.GenerateKeyFile, s.Origin.keyFile, s.Origin.keyFileResolved));
    w.add("optional", s.ExSeed);
    w.add("sub_sid", asWritten(s.SubService, s.Origin.subService, s.Origin.subServiceShown));
    w.add("level", QString::number(s.SecurityLevel));
    w.add("sid", sidText(s.ServiceID));
    w.add("functionaddr", flagText(d.AddrType != 0));
    w.add("need_ckeck_resp", flagText(d.CheckResp));
    w.add("expect_resp_data", UdsStepText::byteListText(d.CheckData));
}

void writeDownload(Writer &w, const UDS_BOOT_PARA &s)
{
    const UDSTxFilePara &t = s.TxFilePara;
    w.add("desc", s.UDSData.Name);
    w.add("file", asWritten(t.AppFileName, s.Origin.appFile, s.Origin.appFileResolved));
    w.add("crc_type", t.Crc.name);
    w.add("crc_width", QString::number(t.Crc.width));
    w.add("crc_poly", hex32Text(t.Crc.poly));
    w.add("crc_init", hex32Text(t.Crc.init));
    w.add("crc_xorout", hex32Text(t.Crc.xorout));
    w.add("crc_refin", zeroOneText(t.Crc.refin));
    w.add("crc_refout", zeroOneText(t.Crc.refout));
    w.add("mem_type", QString::number(t.MemType));
    w.add("sid", sidText(s.ServiceID));
    w.add("sub_sid", asWritten(s.SubService, s.Origin.subService, s.Origin.subServiceShown));
    w.add("addresssize", QString::number(t.AddrSize));
    w.add("startaddr", hex32Text(t.StartAddr));
    w.add("lengthsize", QString::number(t.LenSize));
    w.add("erase_ecu_memory_mode", QString::number(t.EraseMode));
    w.add("erase_ecu_memory_para", UdsStepText::byteListText(t.ErasePara));
    w.add("erase_ecu_timeout", QString::number(t.EraseTimeoutMs));
    w.add("ever_file_block_delay", QString::number(t.BlockDelay));
    QStringList blocks;
    for (int k = 0; k < UdsStep::MaxBlocks; ++k)
        blocks << QStringLiteral("%1,%2").arg(k).arg(t.BlockEnable[size_t(k)] ? 1 : 0);
    w.add("file_blocks_enable", blocks.join(QLatin1Char(';')));
    w.add("expect_erase_resp_data", UdsStepText::byteListText(t.EraseResp));
    w.add("expect_crc_resp_data", UdsStepText::byteListText(t.CRCResp));
    QStringList checks;
    for (uint8_t f : t.CRCCheckEnable)
        checks << flagText(f != 0);
    w.add("crc_check_enable", checks.join(QLatin1Char(',')));
    w.add("crc_para1", UdsStepText::byteListText(t.CRCParaType1));
    w.add("crc_para2", UdsStepText::byteListText(t.CRCParaType2));
    w.add("crc_para3", UdsStepText::byteListText(t.CRCParaType3));
}

// ---------------------------------------------------------------- reading

struct ItemContext
{
    QString path;
    bool zflash = false;
    mutable FieldFault fault; // of the item being read
};

// A general step's request is its service identifier and the bytes of its
// "data" keys, in whichever order the keys come (the last "sid" counts).
void readGeneralKey(UDS_BOOT_PARA &s, const QString &key, const QString &v, bool &haveSid, QByteArray &data,
                    const ItemContext &ctx)
{
    UDS_DATA &d = s.UDSData;
    if (key == QLatin1String("desc")) {
        d.Name = v;
    } else if (key == QLatin1String("functionaddr")) {
        d.AddrType = readFlag(v) ? 1 : 0;
    } else if (key == QLatin1String("sid")) {
        s.ServiceID = readHexByte(v, ctx.fault);
        haveSid = true;
    } else if (key == QLatin1String("data")) {
        data.append(readBytes(v, ctx.fault));
    } else if (key == QLatin1String("suppress_response")) {
        d.SuppressResp = readFlag(v);
    } else if (key == QLatin1String("need_ckeck_resp")) {
        d.CheckResp = readFlag(v);
    } else if (key == QLatin1String("expect_resp_data")) {
        d.CheckData.append(readBytes(v, ctx.fault));
    } else if (key == QLatin1String("link_control_baud")) {
        s.LinkControlBaud = readDecimal(v);
    }
}

// The sub-function byte of a security or download step's request: the
// second byte, after the service identifier (a second "sub_sid" replaces
// it). An empty text is no sub-function, as a step without one is written.
void setSubFunction(QByteArray &request, const QString &text, uint8_t sub)
{
    request.truncate(1);
    if (!text.trimmed().isEmpty())
        request.append(char(sub));
}

void readSecurityKey(UDS_BOOT_PARA &s, const QString &key, const QString &v, const ItemContext &ctx)
{
    UDS_DATA &d = s.UDSData;
    if (key == QLatin1String("desc")) {
        d.Name = v;
    } else if (key == QLatin1String("dll")) {
        s.GenerateKeyFile = lookUpPath(v, ctx.path);
        s.Origin.keyFile = v;
        s.Origin.keyFileResolved = s.GenerateKeyFile;
    } else if (key == QLatin1String("optional")) {
        s.ExSeed = v;
    } else if (key == QLatin1String("sub_sid")) {
        setSubFunction(d.ReqData, v, readHexByte(v.left(2), ctx.fault, true));
    } else if (key == QLatin1String("level")) {
        s.SecurityLevel = readDecimal(v);
    } else if (key == QLatin1String("functionaddr")) {
        d.AddrType = readFlag(v) ? 1 : 0;
    } else if (key == QLatin1String("need_ckeck_resp")) {
        d.CheckResp = readFlag(v);
    } else if (key == QLatin1String("expect_resp_data")) {
        d.CheckData.append(readBytes(v, ctx.fault));
    }
}

void readCrcType(UDSTxFilePara &t, const QString &v, const ItemContext &ctx)
{
    bool isNumber = false;
    const uint n = v.toUInt(&isNumber, 10);
    if (ctx.zflash) {
        t.Crc = tableModel(isNumber && n == 1 ? QStringLiteral("CRC16_CCITT")
                           : isNumber && n == 2 ? QStringLiteral("CRC8")
                                                : QStringLiteral("CRC32"));
    } else if (!isNumber) {
        t.Crc.name = v;
    } else if (n < uint(kCrcModelCount)) {
        t.Crc = crcModelTable().at(int(n));
    } else {
        t.Crc = tableModel(QStringLiteral("CRC32"));
    }
}

void readDownloadKey(UDS_BOOT_PARA &s, const QString &key, const QString &v, const ItemContext &ctx)
{
    UDSTxFilePara &t = s.TxFilePara;
    if (key == QLatin1String("desc")) {
        s.UDSData.Name = v;
    } else if (key == QLatin1String("file")) {
        t.AppFileName = lookUpPath(v, ctx.path);
        s.Origin.appFile = v;
        s.Origin.appFileResolved = t.AppFileName;
    } else if (key == QLatin1String("crc_type")) {
        readCrcType(t, v, ctx);
    } else if (key == QLatin1String("crc_width")) {
        t.Crc.width = uint8_t(readDecimal(v));
    } else if (key == QLatin1String("crc_poly")) {
        t.Crc.poly = readHex32(v, ctx.fault);
    } else if (key == QLatin1String("crc_init") || key == QLatin1String("crc_init_value")) {
        t.Crc.init = readHex32(v, ctx.fault);
    } else if (key == QLatin1String("crc_xorout") || key == QLatin1String("crc_xor_value")) {
        t.Crc.xorout = readHex32(v, ctx.fault);
    } else if (key == QLatin1String("crc_refin") || key == QLatin1String("crc_in_reverse")) {
        t.Crc.refin = readZeroOne(v);
    } else if (key == QLatin1String("crc_refout") || key == QLatin1String("crc_out_reverse")) {
        t.Crc.refout = readZeroOne(v);
    } else if (key == QLatin1String("mem_type")) {
        t.MemType = uint8_t(readDecimal(v));
        if (t.MemType == 0)
            t.MemType = 1;
    } else if (key == QLatin1String("sub_sid")) {
        setSubFunction(s.UDSData.ReqData, v, readHexByte(v.section(QLatin1String(" - "), 0, 0), ctx.fault, true));
    } else if (key == QLatin1String("addresssize")) {
        t.AddrSize = uint8_t(readDecimal(v));
    } else if (key == QLatin1String("startaddr")) {
        t.StartAddr = readHex32(v, ctx.fault);
    } else if (key == QLatin1String("lengthsize")) {
        t.LenSize = uint8_t(readDecimal(v));
    } else if (key == QLatin1String("erase_ecu_memory_mode")) {
        int m = readDecimal(v);
        if (ctx.zflash) {
            static const int map[4] = {2, 1, 3, 0};
            m = m < 0 ? 0 : map[m % 4];
        }
        t.EraseMode = uint8_t(m);
    } else if (key == QLatin1String("erase_ecu_memory_para")) {
        t.ErasePara.append(readBytes(v, ctx.fault));
    } else if (key == QLatin1String("erase_ecu_timeout")) {
        t.EraseTimeoutMs = readDecimal(v);
    } else if (key == QLatin1String("ever_file_block_delay")) {
        t.BlockDelay = readDecimal(v);
    } else if (key == QLatin1String("file_blocks_enable")) {
        const QStringList pieces = v.split(QLatin1Char(';'));
        for (int k = 0; k < pieces.size() && k < UdsStep::MaxBlocks; ++k)
            t.BlockEnable[size_t(k)] = pieces[k].section(QLatin1Char(','), 1, 1) == QLatin1String("1") ? 1 : 0;
    } else if (key == QLatin1String("expect_erase_resp_data")) {
        t.EraseResp.append(readBytes(v, ctx.fault));
    } else if (key == QLatin1String("expect_crc_resp_data")) {
        t.CRCResp.append(readBytes(v, ctx.fault));
    } else if (key == QLatin1String("crc_check_enable")) {
        const QStringList pieces = v.split(QLatin1Char(','));
        for (int k = 0; k < pieces.size() && k < 3; ++k)
            t.CRCCheckEnable[size_t(k)] = pieces[k] == QLatin1String("true") ? 1 : 0;
    } else if (key == QLatin1String("crc_para1")) {
        t.CRCParaType1.append(readBytes(v, ctx.fault));
    } else if (key == QLatin1String("crc_para2")) {
        t.CRCParaType2.append(readBytes(v, ctx.fault));
    } else if (key == QLatin1String("crc_para3")) {
        t.CRCParaType3.append(readBytes(v, ctx.fault));
    } else if (key == QLatin1String("functionaddr")) {
        s.UDSData.AddrType = readFlag(v) ? 1 : 0;
    }
}

QString elementText(const QDomNode &node)
{
    QString text;
    QTextStream ts(&text);
    node.save(ts, 1);
    return text.trimmed();
}

// A flow document's text as it lies around its steps: where the elements
// under the root begin and end, and where the root's content begins.
struct DocumentText
{
    QString text;
    int contentStart = -1;
    QList<QPair<int, int>> elements; // [begin, end) of each, in document order
};

// Empty (no elements) when the bytes are no UTF-8 text this reader can
// slice: the steps are then written from their records.
DocumentText sliceDocument(const QByteArray &xml)
{
    DocumentText doc;
    // A byte-order mark is kept before the text (the decoder drops it).
    const bool mark = xml.startsWith("\xEF\xBB\xBF");
    const QByteArray body = mark ? xml.mid(3) : xml;
    const QString text = QString::fromUtf8(body);
    if (text.toUtf8() != body)
        return {};
    const int shift = mark ? 1 : 0;
    doc.text = mark ? QChar(0xFEFF) + text : text;
    QXmlStreamReader reader(text);
    int depth = 0;
    int start = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // The offset stands right after a tag once it is read (after text,
        // it may have passed the "<" that ends it).
        const int at = int(reader.characterOffset()) + shift;
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 1)
                doc.contentStart = at;
            else if (depth == 2)
                start = doc.text.lastIndexOf(QLatin1Char('<'), at - 1);
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth-- == 2)
                doc.elements.append(qMakePair(start, at));
        }
    }
    if (reader.hasError() || doc.contentStart < 0)
        return {};
    return doc;
}

// One step's element as this program writes it (its children indented by
// two blanks, its end tag by one, as at its place in a flow file).
QString itemText(const UDS_BOOT_PARA &s);

const QString kHead = QStringLiteral("<?xml version = \"1.0\" encoding = \"utf-8\"?>\n<flow>");
const QString kBefore = QStringLiteral("\n ");
const QString kTail = QStringLiteral("\n</flow>\n");

} // namespace

// ----------------------------------------------------------------- lookup

SubServiceLookup::SubServiceLookup(const QList<QPair<QString, QStringList>> &services) : m_services(services) {}

SubServiceLookup SubServiceLookup::fromModel(const QStandardItemModel &model)
{
    QList<QPair<QString, QStringList>> services;
    for (int r = 0; r < model.rowCount(); ++r) {
        const QStandardItem *item = model.item(r);
        if (!item)
            continue;
        QStringList children;
        for (int c = 0; c < item->rowCount(); ++c) {
            if (const QStandardItem *child = item->child(c))
                children << child->text();
        }
        services.append(qMakePair(item->text(), children));
    }
    return SubServiceLookup(services);
}

SubServiceLookup SubServiceLookup::fromCatalogueFile(const QString &path)
{
    const UdsServiceCatalogue::Result r = UdsServiceCatalogue::readFile(path);
    QList<QPair<QString, QStringList>> services;
    for (const UdsServiceCatalogue::Service &s : r.services) {
        QStringList children;
        for (const UdsServiceCatalogue::SubService &sub : s.subItems)
            children << UdsServiceCatalogue::subServiceText(sub);
        services.append(qMakePair(UdsServiceCatalogue::serviceText(s), children));
    }
    return SubServiceLookup(services);
}

QStringList SubServiceLookup::subServiceStrList(uint8_t sid) const
{
    QStringList list;
    for (const auto &service : m_services) {
        const HexField::Number id = HexField::parseNumberUpTo(service.first.mid(1, 2), 0xFF);
        if (!id.ok() || id.value != sid)
            continue;
        if (service.second.isEmpty())
            list << QStringLiteral("00");
        else
            list << service.second;
    }
    return list;
}

QString SubServiceLookup::subServiceStr(uint8_t sid, uint8_t sub) const
{
    for (const QString &text : subServiceStrList(sid)) {
        if (UdsStepText::subServiceByte(text) == sub)
            return text;
    }
    return QStringLiteral("%1").arg(sub, 2, 16, QLatin1Char('0')).toUpper();
}

QString SubServiceLookup::subServiceStr(const QByteArray &request) const
{
    const uint8_t sid = uint8_t(request.at(0));
    const uint8_t sub = uint8_t(request.at(1));
    const QByteArray tail = request.mid(2);
    for (const QString &text : subServiceStrList(sid)) {
        const QByteArray data = UdsStepText::subServiceData(text);
        if (UdsStepText::subServiceByte(text) == sub && !data.isEmpty() && tail.startsWith(data))
            return text;
    }
    return subServiceStr(sid, sub);
}

// ------------------------------------------------------------------ files

QString typeWord(uint8_t serviceId)
{
    switch (serviceId) {
    case UdsStep::Delay: return QStringLiteral("delay");
    case UdsStep::Pause: return QStringLiteral("pause");
    case UdsStep::SendMsg: return QStringLiteral("send_msg");
    case UdsStep::Security: return QStringLiteral("security");
    case UdsStep::Download: return QStringLiteral("download");
    default: return QStringLiteral("general");
    }
}

UDS_BOOT_PARA defaultStep(const QString &type)
{
    UDS_BOOT_PARA s;
    if (type == QLatin1String("security")) {
        s.ServiceID = UdsStep::Security;
        s.UDSData.ReqData = QByteArray(1, char(UdsStep::Security));
        s.UDSData.SuppressResp = false;
    } else if (type == QLatin1String("download")) {
        s.ServiceID = UdsStep::Download;
        s.UDSData.ReqData = QByteArray(1, char(UdsStep::Download));
        s.TxFilePara.MemType = 1;
        s.TxFilePara.EraseTimeoutMs = 10000;
    } else if (type == QLatin1String("delay")) {
        s.ServiceID = UdsStep::Delay;
    } else if (type == QLatin1String("pause")) {
        s.ServiceID = UdsStep::Pause;
    } else if (type == QLatin1String("send_msg")) {
        s.ServiceID = UdsStep::SendMsg;
    }
    return s;
}

namespace {

QString itemText(const UDS_BOOT_PARA &s)
{
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("flow"));
    doc.appendChild(root);
    QDomElement item = doc.createElement(QStringLiteral("item"));
    // A request step is written as one whatever its service identifier
    // names (a bare 0x34 request stays a general item).
    item.setAttribute(QStringLiteral("type"), typeWord(UdsStep::kindOf(s)));
    Writer w(doc, item);
    switch (UdsStep::kindOf(s)) {
    case UdsStep::Delay:
    case UdsStep::Pause:
        w.add("desc", s.UDSData.Name);
        w.add("value", QString::number(s.UDSData.DelayMs));
        break;
    case UdsStep::SendMsg:
        w.add("desc", s.UDSData.Name);
        w.add("value", s.SubService);
        break;
    case UdsStep::Security:
        writeSecurity(w, s);
        break;
    case UdsStep::Download:
        writeDownload(w, s);
        break;
    default:
        writeGeneral(w, s);
        break;
    }
    root.appendChild(item);
    return doc.toString(1).section(QLatin1Char('\n'), 1).section(QLatin1String("\n</flow>"), 0, 0).trimmed();
}

// A step read from a file and not edited since: its element as the file
// had it; a step that cannot run: the element it was read from; any other
// step: its record.
QString elementOf(const UDS_BOOT_PARA &s)
{
    if (!s.Origin.element.isEmpty() && (!s.Unparsed.isEmpty() || itemText(s) == s.Origin.readAs))
        return s.Origin.element;
    if (!s.Unparsed.isEmpty()) {
        QDomDocument kept;
        if (kept.setContent(s.Unparsed)) {
            QDomDocument doc;
            QDomElement root = doc.createElement(QStringLiteral("flow"));
            doc.appendChild(root);
            root.appendChild(doc.importNode(kept.documentElement(), true));
            return doc.toString(1).section(QLatin1Char('\n'), 1).section(QLatin1String("\n</flow>"), 0, 0).trimmed();
        }
    }
    return itemText(s);
}

} // namespace

QByteArray serialize(const QList<UDS_BOOT_PARA> &steps)
{
    if (steps.isEmpty())
        return QByteArrayLiteral("<?xml version = \"1.0\" encoding = \"utf-8\"?>\n<flow/>\n");
    // What lies between the steps of the file they were read from goes with
    // them; steps made here are laid out as this program writes flows.
    const UdsStepOrigin &first = steps.first().Origin;
    QString text = first.head.isNull() ? kHead : first.head;
    for (const UDS_BOOT_PARA &s : steps)
        text += (s.Origin.before.isNull() ? kBefore : s.Origin.before) + elementOf(s);
    const UdsStepOrigin &last = steps.last().Origin;
    text += last.tail.isNull() ? kTail : last.tail;
    return text.toUtf8();
}

bool save(const QList<UDS_BOOT_PARA> &steps, const QString &path, QString *error)
{
    // Written beside and renamed over the old file: a failed write leaves
    // the old flow whole.
    QSaveFile file(path);
    const QByteArray bytes = serialize(steps);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        qCWarning(logEngine).noquote() << "Flow file not written:" << path << file.errorString();
        if (error)
            *error = file.errorString();
        return false;
    }
    qCDebug(logEngine).noquote() << "Save to file success";
    return true;
}

ReadResult parse(const QByteArray &xml, const QString &path, const SubServiceLookup &lookup)
{
    ReadResult result;
    QDomDocument doc;
    QString message;
    int line = 0;
    int column = 0;
    if (!doc.setContent(xml, &message, &line, &column)) {
        qCDebug(logEngine).noquote() << " Read Open Xml false";
        result.status = Status::NotXml;
        result.error = QStringLiteral("%1 (%2:%3)").arg(message).arg(line).arg(column);
        return result;
    }
    ItemContext ctx;
    ctx.path = path;
    ctx.zflash = path.endsWith(QLatin1String(".zflash"));

    static const QStringList known = {QStringLiteral("general"), QStringLiteral("security"),
                                      QStringLiteral("download"), QStringLiteral("delay"),
                                      QStringLiteral("pause"), QStringLiteral("send_msg")};
    const QDomElement root = doc.documentElement();
    // Each step keeps its element as the file has it and the text before it
    // (from the end of the step before, or of the root's start tag: blanks,
    // comments, elements that are no steps); the first also keeps what
    // precedes the root's content, the last what follows it.
    DocumentText source = sliceDocument(xml);
    int elementCount = 0;
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        ++elementCount;
    if (elementCount != source.elements.size())
        source = DocumentText();
    int index = -1;
    int consumed = source.contentStart;
    const auto keepSource = [&](UDS_BOOT_PARA &s) {
        // A ".zflash" element means another step in this program's format
        // (its value maps): such steps are written from their records.
        if (source.elements.isEmpty() || ctx.zflash)
            return;
        const QPair<int, int> span = source.elements.at(index);
        s.Origin.element = source.text.mid(span.first, span.second - span.first);
        s.Origin.before = source.text.mid(consumed, span.first - consumed);
        if (result.steps.isEmpty())
            s.Origin.head = source.text.left(source.contentStart);
        consumed = span.second;
    };
    for (QDomNode n = root.firstChild(); !n.isNull(); n = n.nextSibling()) {
        if (!n.isElement())
            continue;
        ++index;
        const QDomElement item = n.toElement();
        const QString type = item.attribute(QStringLiteral("type"));
        if (!known.contains(type)) {
            // Only a step element of a kind this program does not know is
            // reported; other elements are not steps.
            if (item.tagName() != QLatin1String("item"))
                continue;
            UDS_BOOT_PARA s;
            s.UDSData.Name = item.firstChildElement(QStringLiteral("desc")).text();
            s.Problem = tr("未知的步骤类型“%1”").arg(type);
            s.Unparsed = elementText(item);
            keepSource(s);
            result.steps.append(s);
            ++result.problemSteps;
            continue;
        }
        UDS_BOOT_PARA s = defaultStep(type);
        ctx.fault = FieldFault();
        bool haveSid = false;
        QByteArray generalData;
        for (QDomElement c = item.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
            const QString key = c.tagName();
            const QString value = c.text();
            ctx.fault.key = key;
            ctx.fault.line = c.lineNumber();
            if (key == QLatin1String("sub_sid"))
                s.Origin.subService = value;
            if (type == QLatin1String("general")) {
                readGeneralKey(s, key, value, haveSid, generalData, ctx);
            } else if (type == QLatin1String("security")) {
                readSecurityKey(s, key, value, ctx);
            } else if (type == QLatin1String("download")) {
                readDownloadKey(s, key, value, ctx);
            } else if (key == QLatin1String("desc")) {
                s.UDSData.Name = value;
            } else if (key == QLatin1String("value")) {
                if (type == QLatin1String("send_msg"))
                    s.SubService = value;
                else
                    s.UDSData.DelayMs = readDecimal(value);
            }
        }
        if (type == QLatin1String("general")) {
            s.UDSData.ReqData = haveSid ? QByteArray(1, char(s.ServiceID)) + generalData : generalData;
            // A general item sending a service that names another kind (a
            // bare 0x34 or 0x27 request) stays a request step.
            s.AsRequest = UdsStep::namesKind(s.ServiceID);
        }
        s.SubServiceList = lookup.subServiceStrList(s.ServiceID);
        if (type == QLatin1String("general") || type == QLatin1String("security") || type == QLatin1String("download")) {
            if (s.UDSData.ReqData.size() > 1)
                s.SubService = lookup.subServiceStr(s.UDSData.ReqData);
            if (!s.SubServiceList.contains(s.SubService))
                s.SubServiceList.append(s.SubService);
            s.Origin.subServiceShown = s.SubService;
        }
        if (type == QLatin1String("download")) {
            UDSTxFilePara &t = s.TxFilePara;
            if (t.ErasePara.isEmpty())
                t.ErasePara = QByteArray::fromHex("3101FF00");
            if (t.CRCParaType1.isEmpty())
                t.CRCParaType1 = QByteArray::fromHex("37");
            if (t.CRCParaType2.isEmpty())
                t.CRCParaType2 = QByteArray::fromHex("3101F1A0");
            if (t.CRCParaType3.isEmpty())
                t.CRCParaType3 = QByteArray::fromHex("31010202");
        }
        if (!ctx.fault.problem.isEmpty()) {
            qCWarning(logEngine).noquote() << "Flow file step refused:" << QStringLiteral("%1:%2").arg(path).arg(ctx.fault.faultLine)
                                           << ctx.fault.problem;
            s.Problem = ctx.fault.problem;
            s.Unparsed = elementText(item);
            ++result.problemSteps;
        } else if (type == QLatin1String("general") && !haveSid) {
            s.Problem = tr("步骤缺少服务标识“sid”");
            s.Unparsed = elementText(item);
            ++result.problemSteps;
        }
        keepSource(s);
        s.Origin.readAs = itemText(s);
        result.steps.append(s);
    }
    if (!result.steps.isEmpty() && !source.elements.isEmpty() && !ctx.zflash)
        result.steps.last().Origin.tail = source.text.mid(consumed);
    return result;
}

ReadResult read(const QString &path, const SubServiceLookup &lookup)
{
    QFile file(path);
    ReadResult r;
    if (!file.open(QIODevice::ReadOnly)) {
        qCDebug(logEngine).noquote() << " Read Open false" << path;
        r.status = Status::Unreadable;
        r.error = file.errorString();
        return r;
    }
    if (file.size() > kMaxFlowFileBytes) {
        qCWarning(logEngine).noquote() << "Flow file too large:" << path << file.size();
        r.status = Status::Unreadable;
        r.error = tr("文件过大（%1 字节，上限 %2 字节）").arg(file.size()).arg(kMaxFlowFileBytes);
        return r;
    }
    return parse(file.read(kMaxFlowFileBytes), path, lookup);
}

bool isOwnFlowFile(const QString &path)
{
    if (path.endsWith(QLatin1String(".zflash"), Qt::CaseInsensitive))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFlowFileBytes)
        return false;
    QDomDocument doc;
    return doc.setContent(file.read(kMaxFlowFileBytes)) && doc.documentElement().tagName() == QLatin1String("flow");
}

QString errorText(const ReadResult &result, const QString &path)
{
    switch (result.status) {
    case Status::Ok:
        return QString();
    case Status::Unreadable:
        return tr("无法读取流程文件%1：%2").arg(path, result.error);
    case Status::NotXml:
        return tr("流程文件%1格式错误：%2").arg(path, result.error);
    }
    return QString();
}

} // namespace UdsFlowFile
