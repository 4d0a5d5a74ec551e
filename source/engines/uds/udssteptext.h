#ifndef UDSSTEPTEXT_H
#define UDSSTEPTEXT_H

// Texts of flow steps as the flow editor, its step pages and the executors
// show and read them.

#include "udsbootpara.h"

#include <QByteArray>
#include <QString>

namespace UdsStepText {

// The service identifier of a catalogue text "[27] SecurityAccess"
// (characters 1 and 2 as hexadecimal; 0 when they are not).
uint8_t serviceId(const QString &serviceText);
// Its name: the text from character 5 on ("SecurityAccess").
QString serviceName(const QString &serviceText);
// The number of a sub-function text "01 - requestSeed" (the first token of
// the part before the first " - ", or of the whole text) as hexadecimal,
// one byte (HexField); 0 when it is none, `problem` then says why with the
// range (empty when it reads). Catalogue texts may carry the bytes that
// follow the number ("01 FF 00 - Erase memory"): subServiceData gives them
// (FF 00), empty when there are none.
uint8_t subServiceByte(const QString &subServiceText, QString *problem = nullptr);
QByteArray subServiceData(const QString &subServiceText);
// Data text of a request page: white space folded, split at blanks; a token
// of 1 or 2 characters gives one byte, of 3 or 4 characters two (high byte
// first: "F190" gives F1 90); a token that is no
// hexadecimal number of at most 4 digits refuses the text: no bytes, and
// `problem` names the part and why (empty when the text reads).
QByteArray dataTextToBytes(const QString &text, QString *problem = nullptr);
// Bytes as two upper-case hexadecimal digits separated by single blanks.
QString byteListText(const QByteArray &bytes);
// The part of a path after its last "/" (the whole path when it has none).
QString fileNamePart(const QString &path);

// The parameter column of a step row: "解锁文件：key.so", "程序文件：app.hex",
// "延时：100 ms", "暂停：0 ms", "数据文件：..." (the whole path, or its file
// name when `fileNameOnly`), "切换波特率：500000 Bps", or a general step's
// request bytes.
QString parameterText(const UDS_BOOT_PARA &step, bool fileNameOnly);

// The description the editor gives a new delay, pause or send-file step, in
// the form a flow file stores it: the same whatever language the program
// runs in (empty for other kinds).
QString defaultName(uint8_t serviceId);
// A stored description as the interface shows it: one of those words (in
// any form a file may hold: the stored word or a translation an earlier
// version wrote) in the running language, any other text as it is.
QString shownName(const QString &name);
// A description typed or shown in the editor as the file stores it: one of
// those words in the stored form, any other text as it is.
QString storedName(const QString &name);

} // namespace UdsStepText

#endif // UDSSTEPTEXT_H
