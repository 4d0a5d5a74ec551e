#include "linudssettingstore.h"

#include "appsettings.h"
#include "hexfield.h"
#include "logfile.h"

#include <QDebug>

#include <QSettings>
#include <QStringList>

namespace LINUDSSettings {

const char *const Group = "LINSetting/LINUDSSetting/";

namespace {

QString key(const char *name)
{
    return QLatin1String(Group) + QLatin1String(name);
}

uint8_t byteKey(const QSettings &s, const char *name, quint64 def)
{
    return uint8_t(readSettingUnsigned(s, key(name), def));
}

void saveCommon(QSettings &s, const LIN_UDSSetting &v)
{
    s.setValue(key("FrameTime"), int(v.FrameTime));
    s.setValue(key("ReqAddr"), int(v.ReqAddr));
    s.setValue(key("RespAddr"), int(v.RespAddr));
}

void saveTesterPresent(QSettings &s, const LIN_UDSSetting &v)
{
    s.setValue(key("TesterPresentEnabled"), v.TesterPresentEnabled);
    s.setValue(key("TesterPresentNoResp"), v.TesterPresentNoResp);
    s.setValue(key("TesterPresentTimeMs"), uint(v.TesterPresentTimeMs));
}

} // namespace

void load(const QSettings &s, LIN_UDSSetting *v)
{
    v->FrameTime = byteKey(s, "FrameTime", 10);
    v->ReqAddr = byteKey(s, "ReqAddr", 0x3C);
    v->RespAddr = byteKey(s, "RespAddr", 0x3D);
    v->NAD = byteKey(s, "NAD", 0x7F);
    v->CheckType = byteKey(s, "CheckTpe", 0);
    v->PhyAddr = byteKey(s, "PhyAddr", 0x7F);
    v->FuncAddr = byteKey(s, "FuncAddr", 0x7F);
    v->TesterPresentAddrType = byteKey(s, "TesterPresentAddrType", 0);
    v->TesterPresentEnabled = readSettingBool(s, key("TesterPresentEnabled"), false);
    v->TesterPresentNoResp = readSettingBool(s, key("TesterPresentNoResp"), true);
    v->TesterPresentTimeMs = uint32_t(readSettingUnsigned(s, key("TesterPresentTimeMs"), 1000));
    v->TimeOutMs = uint32_t(readSettingUnsigned(s, key("TimeOutMs"), 1000));
    v->SeedKeyDll = s.value(key("SeedKeyDll"), QString()).toString();
    v->SeedEx = s.value(key("SeedEx"), QString()).toString();
    v->TesterPresentPara = pduTextToBytes(s.value(key("TesterPresentPara"), QStringLiteral("3E 00")).toString());
}

void saveDiagnostic(QSettings &s, const LIN_UDSSetting &v)
{
    saveCommon(s, v);
    s.setValue(key("NAD"), int(v.NAD));
    saveTesterPresent(s, v);
    s.setValue(key("SeedKeyDll"), v.SeedKeyDll);
    s.setValue(key("TimeOutMs"), uint(v.TimeOutMs));
    s.setValue(key("TesterPresentPara"), bytesToPduText(v.TesterPresentPara));
    s.sync();
}

void saveProgramming(QSettings &s, const LIN_UDSSetting &v)
{
    saveCommon(s, v);
    s.setValue(key("FuncAddr"), int(v.FuncAddr));
    s.setValue(key("PhyAddr"), int(v.PhyAddr));
    s.setValue(key("TimeOutMs"), uint(v.TimeOutMs));
    s.setValue(key("SeedKeyDll"), v.SeedKeyDll);
    s.setValue(key("SeedEx"), v.SeedEx);
    saveTesterPresent(s, v);
    s.setValue(key("TesterPresentAddrType"), int(v.TesterPresentAddrType));
    s.setValue(key("TesterPresentPara"), bytesToPduText(v.TesterPresentPara));
    s.sync();
}

QByteArray pduTextToBytes(const QString &text)
{
    const HexField::Result r = HexField::parse(text);
    if (!r.ok()) {
        qCWarning(logData).noquote() << "LIN UDS tester-present PDU not read:" << HexField::problem(r);
        return QByteArray();
    }
    if (r.parts == 0)
        return QByteArray(1, '\0');
    QByteArray out;
    for (quint8 b : r.bytes)
        out.append(char(b));
    return out;
}

QString bytesToPduText(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

} // namespace LINUDSSettings
