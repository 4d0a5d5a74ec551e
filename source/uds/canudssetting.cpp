#include "canudssetting.h"

#include "appsettings.h"
#include "helpers.h"

#include <QRegularExpression>
#include <QSettings>
#include <QStringList>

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

// One byte per part: the part read as hexadecimal, its low 8 bits; 0 for a
// part that is not a hexadecimal number.
QByteArray hexPartsToBytes(const QStringList &parts)
{
    QByteArray out;
    for (const QString &p : parts) {
        bool ok = false;
        const qulonglong v = p.toULongLong(&ok, 16);
        out.append(char(ok ? (v & 0xFF) : 0));
    }
    return out;
}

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

} // namespace

void load(const QSettings &s, CAN_UDSSetting *r, uint8_t *reqAddrType)
{
    const CAN_UDSSetting d;
    r->ReqMsgType = uint8_t(num(s, "ReqMsgType", d.ReqMsgType));
    r->ReqMaxDLC = uint8_t(num(s, "ReqMaxDLC", d.ReqMaxDLC));
    r->ResMsgType = uint8_t(num(s, "ResMsgType", d.ResMsgType));
    r->ResMaxDLC = uint8_t(num(s, "ResMaxDLC", d.ResMaxDLC));
    r->AddrFormats = uint8_t(num(s, "AddrFormats", d.AddrFormats));
    r->PhyAddr = uint32_t(num(s, "PhyAddr", d.PhyAddr));
    r->FuncAddr = uint32_t(num(s, "FuncAddr", d.FuncAddr));
    r->RespAddr = uint32_t(num(s, "RespAddr", d.RespAddr));
    r->AddrExt = uint8_t(num(s, "AddrExt", d.AddrExt));
    r->TimeOutMs = uint32_t(num(s, "TimeOutMs", d.TimeOutMs));
    r->DllFileSetting = s.value(key("DllFileSetting")).toString();
    r->SeedEx = s.value(key("SeedEx")).toString();
    r->TesterPresentEnabled = readSettingBool(s, key("TesterPresentEnabled"), d.TesterPresentEnabled);
    r->TesterPresentAddrType = uint8_t(num(s, "TesterPresentAddrType", d.TesterPresentAddrType));
    r->TesterPresentTimeMs = int32_t(uint32_t(num(s, "TesterPresentTimeMs", quint64(d.TesterPresentTimeMs))));
    r->TesterPresentNoResp = readSettingBool(s, key("TesterPresentNoResp"), d.TesterPresentNoResp);
    r->TesterPresentPara = storedPduToBytes(s.value(key("TesterPresentPara")).toString());
    r->UDSSTmin = uint8_t(num(s, "UDSSTmin", d.UDSSTmin));
    r->UDSBlockSize = uint8_t(num(s, "UDSBlockSize", d.UDSBlockSize));
    r->UDSFillByte = uint8_t(num(s, "UDSFillByte", d.UDSFillByte));
    r->UDSN_Bs = uint32_t(num(s, "UDSN_Bs", d.UDSN_Bs));
    r->UDSN_Cr = uint32_t(num(s, "UDSN_Cr", d.UDSN_Cr));
    r->UDSN_As = uint32_t(num(s, "UDSN_As", d.UDSN_As));
    r->UDSN_Ar = uint32_t(num(s, "UDSN_Ar", d.UDSN_Ar));
    if (reqAddrType)
        *reqAddrType = uint8_t(readSettingUnsigned(s, QLatin1String(ReqAddrTypeKey), 0));
}

void save(QSettings &s, const CAN_UDSSetting &r, uint8_t reqAddrType)
{
    s.setValue(key("ReqMsgType"), uint(r.ReqMsgType));
    s.setValue(key("ReqMaxDLC"), uint(r.ReqMaxDLC));
    s.setValue(key("ResMsgType"), uint(r.ResMsgType));
    s.setValue(key("ResMaxDLC"), uint(r.ResMaxDLC));
    s.setValue(key("AddrFormats"), int(r.AddrFormats));
    s.setValue(key("PhyAddr"), uint(r.PhyAddr));
    s.setValue(key("FuncAddr"), uint(r.FuncAddr));
    s.setValue(key("RespAddr"), uint(r.RespAddr));
    s.setValue(key("AddrExt"), uint(r.AddrExt));
    s.setValue(key("TimeOutMs"), uint(r.TimeOutMs));
    s.setValue(key("DllFileSetting"), r.DllFileSetting);
    s.setValue(key("SeedEx"), r.SeedEx);
    s.setValue(key("TesterPresentEnabled"), r.TesterPresentEnabled);
    s.setValue(key("TesterPresentAddrType"), int(r.TesterPresentAddrType));
    s.setValue(key("TesterPresentTimeMs"), int(r.TesterPresentTimeMs));
    s.setValue(key("TesterPresentNoResp"), r.TesterPresentNoResp);
    s.setValue(key("TesterPresentPara"), bytesToHex(r.TesterPresentPara));
    s.setValue(key("UDSSTmin"), uint(r.UDSSTmin));
    s.setValue(key("UDSBlockSize"), uint(r.UDSBlockSize));
    s.setValue(key("UDSFillByte"), uint(r.UDSFillByte));
    s.setValue(key("UDSN_Bs"), uint(r.UDSN_Bs));
    s.setValue(key("UDSN_Cr"), uint(r.UDSN_Cr));
    s.setValue(key("UDSN_As"), uint(r.UDSN_As));
    s.setValue(key("UDSN_Ar"), uint(r.UDSN_Ar));
    s.setValue(QLatin1String(ReqAddrTypeKey), uint(reqAddrType));
    s.sync();
}

QByteArray storedPduToBytes(const QString &text)
{
    return text.isEmpty() ? QByteArray() : hexPartsToBytes(text.split(QLatin1Char(' ')));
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

} // namespace CANUDSSettings

QByteArray hexTextToBytes(const QString &text)
{
    return hexPartsToBytes(text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts));
}

QString bytesToHex(const QByteArray &bytes)
{
    return bytesToHexText(reinterpret_cast<const quint8 *>(bytes.constData()), bytes.size(), 2);
}
