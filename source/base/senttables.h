#ifndef SENTTABLES_H
#define SENTTABLES_H

// The SAE J2716 vocabulary of SENT, as constant tables shared by the whole
// program: the 32 data formats of a SENT channel, the serial (slow-channel)
// message identifiers of the three serial message kinds, the error and
// status codes of serial message 0x01, the protocol revisions of serial
// message 0x06 and the 192 sensor types of serial message 0x03.
//
// The tables are built before main() runs and never change; any thread may
// read them. Their texts are English and are not translated.

#include <QString>
#include <QtGlobal>

// The data format of a SENT channel (SENT_CONFIG.DataFormat): which nibbles
// of a fast-channel frame make fast channel 1 and 2 (sentdecode.h).
enum SENT_DATA_FORMATS : quint8 {
    SENT_FORMAT_H0 = 0,
    SENT_FORMAT_H1,
    SENT_FORMAT_H2,
    SENT_FORMAT_H3,
    SENT_FORMAT_H4,
    SENT_FORMAT_H5,
    SENT_FORMAT_H6,
    SENT_FORMAT_H7,
    SENT_FORMAT_F1_1,
    SENT_FORMAT_F1_2,
    SENT_FORMAT_F1_3,
    SENT_FORMAT_F1_4,
    SENT_FORMAT_F1_5,
    SENT_FORMAT_F1_6,
    SENT_FORMAT_F2_1,
    SENT_FORMAT_F2_2,
    SENT_FORMAT_F2_3,
    SENT_FORMAT_F2_4,
    SENT_FORMAT_F3_1,
    SENT_FORMAT_F3_2,
    SENT_FORMAT_F3_3,
    SENT_FORMAT_F3_4,
    SENT_FORMAT_F3_5,
    SENT_FORMAT_F4_1,
    SENT_FORMAT_F4_2,
    SENT_FORMAT_F4_3,
    SENT_FORMAT_F4_4,
    SENT_FORMAT_F4_5,
    SENT_FORMAT_F4_6,
    SENT_FORMAT_F4_7,
    SENT_FORMAT_F4_8,
    SENT_FORMAT_F4_9,
};
constexpr int kSentDataFormatCount = 32;

// One data format: its value (its row), its data nibbles and fast channels,
// its list text and description.
struct SENT_DATA_FORMAT_INFO
{
    quint32 Format;
    quint8 NibbleNum;
    quint8 FastChNum;
    const char *Name;
    const char *Description;
};

// One row of a code table: the codes Min..Max share the text.
struct SENT_CODE_RANGE_TEXT
{
    quint32 Max;
    quint32 Min;
    const char *Text;
};

// One sensor type: its code (its row), the data format that goes with it (0
// where none), its name and its channel assignment (empty where none).
struct SENT_SENSOR_TYPE_INFO
{
    quint16 Code;
    quint32 DataFormat;
    const char *Name;
    const char *Description;
};

// A code table: `count` rows in ascending order without gaps or overlaps.
struct SentCodeTable
{
    const SENT_CODE_RANGE_TEXT *rows;
    int count;
};

namespace SentTables {

// The 32 data formats, row n for value n.
const SENT_DATA_FORMAT_INFO *dataFormats();
// The row of a format value; null outside 0..31.
const SENT_DATA_FORMAT_INFO *dataFormat(int format);

// Enhanced serial messages with 8-bit identifier and 12-bit data (type 3).
SentCodeTable serialMsgIds();
// Short serial messages, 4-bit identifier (type 2).
SentCodeTable shortSerialIds();
// Enhanced serial messages with 4-bit identifier and 16-bit data (type 4).
SentCodeTable enhancedWordIds();
// The 12-bit data of serial message 0x01 ("Error and Status Codes").
SentCodeTable errorCodes();
// The data of serial message 0x06 ("Protocol standard revision"), row n for code n.
SentCodeTable revisions();

// The 192 sensor types, row n for code n.
constexpr int kSensorTypeCount = 192;
const SENT_SENSOR_TYPE_INFO *sensorTypes();
// The row of a sensor-type code; null for 192 and above.
const SENT_SENSOR_TYPE_INFO *sensorType(quint32 code);

// The text of the first row whose Min <= code <= Max; false (and *text
// untouched) when no row covers the code.
bool rangeText(const SentCodeTable &table, quint32 code, QString *text);

} // namespace SentTables

#endif // SENTTABLES_H
