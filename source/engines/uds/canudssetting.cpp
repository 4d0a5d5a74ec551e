#include "canudssetting.h"

#include <QCoreApplication>
#include "hexfield.h"

#include "appsettings.h"
#include "helpers.h"
#include "logfile.h"

#include <QDebug>

#include <QSettings>
#include <QStringList>

#include <type_traits>

bool operator==(const CAN_UDSSetting &a, const CAN_UDSSetting &b)
{
    return a.ReqMsgType == b.ReqMsgType && a.ReqMaxDLC == b.ReqMaxDLC && a.ResMsgType == b.ResMsgType
           && a.ResMaxDLC == b.ResMaxDLC && a.AddrFormats == b.AddrFormats && a.PhyAddr == b.PhyAddr
           && a.FuncAddr == b.FuncAddr && a.RespAddr == b.RespAddr && a.AddrExt == b.AddrExt
           && a.TimeOutMs == b.TimeOutMs && a.DllFileSetting == b.DllFileSetting && a.SeedEx == b.SeedEx
           && a.TesterPresentEnabled == b.TesterPresentEnabled && a.TesterPresentAddrType == b.TesterPresentAddrType
           && a.TesterPresentTimeMs == b.TesterPresentTimeMs && a.TesterPresentNoResp == b.TesterPresentNoResp
           && a.TesterPresentPara == b.TesterPresentPara && a.UDSSTmin == b.UDSSTmin
           && a.UDSBlockSize == b.UDSBlockSize && a.UDSFillByte == b.UDSFillByte && a.UDSN_Bs == b.UDSN_Bs
           && a.UDSN_Cr == b.UDSN_Cr && a.UDSN_As == b.UDSN_As && a.UDSN_Ar == b.UDSN_Ar;
}

namespace {


} // namespace

namespace CANUDSSettings {

const char *const Group = "CANUDSSetting";
const char *const ReqAddrTypeKey = "CANUDSSetting/ReqAddrType";

namespace {

QString key(const char *field)
{
    return QLatin1String(Group) + QLatin1Char('/') + QLatin1String(field);
}

quint64 num(const QSettings &s, const char *field, quint64 def)
{
    return readSettingUnsigned(s, key(field), def);
}

// Calls visit(field name, field) for every numeric field of the record.
template <typename Record, typename Visit>
void eachNumber(Record &r, Visit visit)
{
    visit("ReqMsgType", r.ReqMsgType);
    visit("ReqMaxDLC", r.ReqMaxDLC);
    visit("ResMsgType", r.ResMsgType);
    visit("ResMaxDLC", r.ResMaxDLC);
    visit("AddrFormats", r.AddrFormats);
    visit("PhyAddr", r.PhyAddr);
    visit("FuncAddr", r.FuncAddr);
    visit("RespAddr", r.RespAddr);
    visit("AddrExt", r.AddrExt);
    visit("TimeOutMs", r.TimeOutMs);
    visit("TesterPresentAddrType", r.TesterPresentAddrType);
    visit("TesterPresentTimeMs", r.TesterPresentTimeMs);
    visit("UDSSTmin", r.UDSSTmin);
    visit("UDSBlockSize", r.UDSBlockSize);
    visit("UDSFillByte", r.UDSFillByte);
    visit("UDSN_Bs", r.UDSN_Bs);
    visit("UDSN_Cr", r.UDSN_Cr);
    visit("UDSN_As", r.UDSN_As);
    visit("UDSN_Ar", r.UDSN_Ar);
}

} // namespace

void load(const QSettings &s, CAN_UDSSetting *r, uint8_t *reqAddrType)
{
    // The defaults stand for missing keys; a number keeps the bits its field
    // holds (the signed time stored as its 32-bit pattern).
    CAN_UDSSetting read;
    eachNumber(read, [&s](const char *field, auto &value) {
        using T = std::decay_t<decltype(value)>;
        value = T(uint32_t(num(s, field, quint64(uint32_t(value)))));
    });
    read.DllFileSetting = s.value(key("DllFileSetting")).toString();
    read.SeedEx = s.value(key("SeedEx")).toString();
    read.TesterPresentEnabled = readSettingBool(s, key("TesterPresentEnabled"), read.TesterPresentEnabled);
    read.TesterPresentNoResp = readSettingBool(s, key("TesterPresentNoResp"), read.TesterPresentNoResp);
    read.TesterPresentPara = storedPduToBytes(s.value(key("TesterPresentPara")).toString());
    *r = read;
    if (reqAddrType)
        *reqAddrType = uint8_t(readSettingUnsigned(s, QLatin1String(ReqAddrTypeKey), 0));
}

void save(QSettings &s, const CAN_UDSSetting &r, uint8_t reqAddrType)
{
    eachNumber(r, [&s](const char *field, const auto &value) {
        if (std::is_signed<std::decay_t<decltype(value)>>::value)
            s.setValue(key(field), int(value));
        else
            s.setValue(key(field), uint(value));
    });
    s.setValue(key("DllFileSetting"), r.DllFileSetting);
    s.setValue(key("SeedEx"), r.SeedEx);
    s.setValue(key("TesterPresentEnabled"), r.TesterPresentEnabled);
    s.setValue(key("TesterPresentNoResp"), r.TesterPresentNoResp);
    s.setValue(key("TesterPresentPara"), bytesToHex(r.TesterPresentPara));
    s.setValue(QLatin1String(ReqAddrTypeKey), uint(reqAddrType));
    s.sync();
}

QByteArray storedPduToBytes(const QString &text)
{
    const HexField::Result r = HexField::parse(text);
    if (!r.ok()) {
        qCWarning(logData).noquote() << "stored CAN UDS tester-present PDU not read:" << HexField::problem(r);
        return QByteArray();
    }
    QByteArray out;
    for (quint8 b : r.bytes)
        out.append(char(b));
    return out;
}

CAN_UDS_CONFIG isoTpConfig(const CAN_UDSSetting &s)
{
    CAN_UDS_CONFIG c{};
    c.STmin = s.UDSSTmin;
    c.BlockSize = s.UDSBlockSize;
    c.FillByte = s.UDSFillByte;
    c.Reserved = 0;
    c.N_Bs = s.UDSN_Bs;
    c.N_Cr = s.UDSN_Cr;
    c.N_As = s.UDSN_As;
    c.N_Ar = s.UDSN_Ar;
    return c;
}

CAN_UDS_ADDR requestAddress(const CAN_UDSSetting &s, uint32_t requestId)
{
    CAN_UDS_ADDR a{};
    a.ReqID = requestId;
    a.ResID = s.RespAddr;
    a.Flag = s.ReqMsgType;
    a.AddrFormats = s.AddrFormats;
    a.AddrExt = s.AddrExt;
    a.MaxDLC = s.ReqMaxDLC;
    return a;
}

CAN_UDS_ADDR responseAddress(const CAN_UDSSetting &s, uint32_t requestId)
{
    CAN_UDS_ADDR a = requestAddress(s, requestId);
    a.Flag = s.ResMsgType;
    a.MaxDLC = s.ResMaxDLC;
    return a;
}

uint32_t maxIdentifier(uint8_t msgType)
{
    return (msgType & 0x01) ? 0x1FFFFFFFu : 0x7FFu;
}

DeviceLimits::Report deviceLimits(const CAN_UDSSetting &s, bool canfdDevice)
{
    DeviceLimits::Report lacks;
    const bool fd = ((s.ReqMsgType >> 1) & 0x03) != 0 || ((s.ResMsgType >> 1) & 0x03) != 0;
    const QString lack = DeviceLimits::canFrame(canfdDevice, fd, fd ? s.ReqMaxDLC : 8);
    if (!lack.isEmpty())
        lacks.add(QCoreApplication::translate("CANUDSSettings", "发送CAN类型"), lack);
    return lacks;
}

} // namespace CANUDSSettings

QByteArray hexTextToBytes(const QString &text, QString *problem)
{
    const HexField::Result r = HexField::parse(text);
    if (problem)
        *problem = HexField::problem(r);
    return QByteArray(reinterpret_cast<const char *>(r.bytes.constData()), r.bytes.size());
}

QString bytesToHex(const QByteArray &bytes)
{
    return bytesToHexText(reinterpret_cast<const quint8 *>(bytes.constData()), bytes.size(), 2);
}
