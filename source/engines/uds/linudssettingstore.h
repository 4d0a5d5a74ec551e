#ifndef LINUDSSETTINGSTORE_H
#define LINUDSSETTINGSTORE_H

// The LIN UDS settings in the main settings file, group
// "LINSetting/LINUDSSetting/": one set for the whole program, shared by the
// LIN UDS diagnostic window and the LIN programming window. Each window
// stores only its own keys:
//   both:        FrameTime, ReqAddr, RespAddr, TimeOutMs, TesterPresentEnabled,
//                TesterPresentNoResp, TesterPresentTimeMs, TesterPresentPara, SeedKeyDll
//   diagnostics: NAD
//   programming: SeedEx, PhyAddr, FuncAddr, TesterPresentAddrType (and SampleFile)
// "CheckTpe" (so spelt in existing files) is read, never written.
// Numbers are decimal, flags booleans, the tester-present PDU hexadecimal
// text ("3E 00").

#include "linudssetting.h"

class QSettings;

namespace LINUDSSettings {

extern const char *const Group; // "LINSetting/LINUDSSetting/"

void load(const QSettings &settings, LIN_UDSSetting *setting);
void saveDiagnostic(QSettings &settings, const LIN_UDSSetting &setting);
void saveProgramming(QSettings &settings, const LIN_UDSSetting &setting);

// PDU text to bytes, read as every typed hex field is (HexField): runs of
// blanks separate bytes, "0x" allowed. A text that does not read (a part
// that is no byte) gives no bytes, never a byte it does not hold; the
// settings dialog refuses such a text before it is kept. An empty text is
// one byte 00.
QByteArray pduTextToBytes(const QString &text);
// Upper-case pairs joined by single blanks; "" for no bytes.
QString bytesToPduText(const QByteArray &bytes);

} // namespace LINUDSSettings

#endif // LINUDSSETTINGSTORE_H
