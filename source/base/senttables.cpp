/*
 * Holds the fixed descriptions of SENT data formats, serial message identifiers, error codes,
 * revisions and sensor types, and the lookups over them. Two kinds of table need different care.
 * Data formats and sensor types are reached by index, so a row's position is its number. The
 * others are lists of code ranges, which table() wraps with their length and rangeText() searches.
 * Sensor types are written as ranges too, but expandSensorTypes() unrolls them once at start-up
 * into one row per code. After that nothing here changes, and callers get pointers into static
 * data.
 */
#include "senttables.h"

#include <array>

namespace {

// The first value of each row equals its index, and dataFormat() relies on that: it picks the row
// by position and never compares the number. A row inserted or moved would shift the descriptions
// of the formats after it. The numbers are also those of kWidths and of the switch in
// sentdecode.cpp: row 14, F2_1 with one 16-bit channel, belongs to the width pair {16, 0} and to
// case 14, which joins four nibbles.
const SENT_DATA_FORMAT_INFO kDataFormats[kSentDataFormatCount] = {
    {0, 0, 0, "H0-Unknown", "Undefined"},
    {1, 6, 2, "H1-Two 12-bit fast channels", "Two 12-bit fast channels"},
    {2, 3, 1, "H2-One 12-bit fast channel", "One 12-bit fast channel"},
    {3, 4, 1, "H3-One 12-bit fast channel", "High-speed with one 12-bit fast channel"},
    {4, 6, 2, "H4-12-bit fast channel 1 and 8-bit counter",
     "Secure sensor with 12-bit fast channel 1 and secure sensor information on fast channel 2"},
    {5, 6, 2, "H5-12-bit fast channel 1", "Single sensor with 12-bit fast channel 1 and zero value on fast channel 2"},
    {6, 6, 2, "H6-14-bit fast channel 1 and 10-bit fast channel 2",
     "Two fast channels with 14-bit fast channel 1 and 10-bit fast channel 2"},
    {7, 6, 2, "H7-16-bit fast channel 1 and 8-bit fast channel 2",
     "Two fast channels with 16-bit fast channel 1 and 8-bit fast channel 2"},
    {8, 6, 1, "F1_1-FC&One 12-bit fast channel", "Data Frames with One Multiplexed Fast Channel and 12-bit Sensor Data"},
    {9, 6, 1, "F1_2-FC&One 12-bit fast channel", "Data Frames with One Multiplexed Fast Channel and 12-bit Sensor Data"},
    {10, 6, 1, "F1_3-FC&One 12-bit fast channel", "Data Frames with One Multiplexed Fast Channel and 12-bit Sensor Data"},
    {11, 6, 1, "F1_4-FC&DCC&One 12-bit fast channel",
     "Data Frames with One Multiplexed Fast Channel and 12-bit Sensor Data"},
    {12, 6, 1, "F1_5-FC&DCC&One 12-bit fast channel",
     "Data Frames with One Multiplexed Fast Channel and 12-bit Sensor Data"},
    {13, 6, 1, "F1_6-FC&DCC&One 12-bit fast channel",
     "Data Frames with One Multiplexed Fast Channel and 12-bit Sensor Data"},
    {14, 6, 1, "F2_1-FC&One 16-bit fast channel", "Data Frames with One Multiplexed Fast Channel and 16-bit Sensor Data"},
    {15, 6, 1, "F2_2-FC&One 16-bit fast channel", "Data Frames with One Multiplexed Fast Channel and 16-bit Sensor Data"},
    {16, 6, 1, "F2_3-FC&One 16-bit fast channel", "Data Frames with One Multiplexed Fast Channel and 16-bit Sensor Data"},
    {17, 6, 1, "F2_4-FC&DCC&One 16-bit fast channel",
     "Data Frames with One Multiplexed Fast Channel and 16-bit Sensor Data"},
    {18, 8, 2, "F3_1-FC&12-bit fast channel 1 and 8-bit fast channel 2",
     "Data Frames with Two Multiplexed Fast Channels with Sensor Data"},
    {19, 8, 2, "F3_2-FC&Two 10-bit fast channels", "Data Frames with Two Multiplexed Fast Channels with Sensor Data"},
    {20, 8, 2, "F3_3-FC&16-bit fast channel 1 and 12-bit fast channel 2",
     "Data Frames with Two Multiplexed Fast Channels with Sensor Data"},
    {21, 8, 2, "F3_4-FC&Two 14-bit fast channels", "Data Frames with Two Multiplexed Fast Channels with Sensor Data"},
    {22, 8, 2, "F3_5-FC&Two 12-bit fast channels", "Data Frames with Two Multiplexed Fast Channels with Sensor Data"},
    {23, 8, 1, "F4_1-FC&7-byte free to use", "Data frames with free to use data"},
    {24, 8, 1, "F4_2-FC&6-byte free to use", "Data frames with free to use data"},
    {25, 8, 1, "F4_3-FC&5-byte free to use", "Data frames with free to use data"},
    {26, 8, 1, "F4_4-FC&4-byte free to use", "Data frames with free to use data"},
    {27, 8, 1, "F4_5-FC&3-byte free to use", "Data frames with free to use data"},
    {28, 8, 1, "F4_6-FC&DCC&6-byte free to use", "Data frames with free to use data"},
    {29, 8, 1, "F4_7-FC&DCC&5-byte free to use", "Data frames with free to use data"},
    {30, 8, 1, "F4_8-FC&DCC&4-byte free to use", "Data frames with free to use data"},
    {31, 8, 1, "F4_9-FC&DCC&3-byte free to use", "Data frames with free to use data"},
};

// {Max, Min, Text}
const SENT_CODE_RANGE_TEXT kSerialMsgIds[] = {
    {0x0, 0x0, "Not assigned"},
    {0x1, 0x1, "Error and Status Codes"},
    {0x2, 0x2, "reserved"},
    {0x3, 0x3, "Channel 1 / 2 Sensor type"},
    {0x4, 0x4, "Configuration Code"},
    {0x5, 0x5, "Manufacturer code"},
    {0x6, 0x6, "Protocol standard revision"},
    {0x7, 0x7, "Fast channel 1 Characteristic X1"},
    {0x8, 0x8, "Fast channel 1 Characteristic X2"},
    {0x9, 0x9, "Fast channel 1 Characteristic Y1"},
    {0xA, 0xA, "Fast channel 1 Characteristic Y2"},
    {0xB, 0xB, "Fast channel 2 Characteristic X1"},
    {0xC, 0xC, "Fast channel 2 Characteristic X2"},
    {0xD, 0xD, "Fast channel 2 Characteristic Y1"},
    {0xE, 0xE, "Fast channel 2 Characteristic Y2"},
    {0xF, 0xF, "Not assigned"},
    {0x10, 0x10, "Supplementary data channel #1,1"},
    {0x11, 0x11, "Supplementary data channel #1,2"},
    {0x12, 0x12, "Supplementary data channel #1 Characteristic X1"},
    {0x13, 0x13, "Supplementary data channel #1 Characteristic X2"},
    {0x14, 0x14, "Supplementary data channel #1 Characteristic Y1"},
    {0x15, 0x15, "Supplementary data channel #1 Characteristic Y2"},
    {0x16, 0x16, "Supplementary data channel #2,1"},
    {0x17, 0x17, "Supplementary data channel #2,2"},
    {0x18, 0x18, "Supplementary data channel #2 Characteristic X1"},
    {0x19, 0x19, "Supplementary data channel #2 Characteristic X2"},
    {0x1A, 0x1A, "Supplementary data channel #2 Characteristic Y1"},
    {0x1B, 0x1B, "Supplementary data channel #2 Characteristic Y2"},
    {0x1C, 0x1C, "Supplementary data channel #3,1"},
    {0x1D, 0x1D, "Supplementary data channel #3,2"},
    {0x1E, 0x1E, "Supplementary data channel #3 Characteristic X1"},
    {0x1F, 0x1F, "Reserved"},
    {0x20, 0x20, "Supplementary data channel #3 Characteristic X2"},
    {0x21, 0x21, "Supplementary data channel #3 Characteristic Y1"},
    {0x22, 0x22, "Supplementary data channel #3 Characteristic Y2"},
    {0x23, 0x23, "Supplementary data channel #4,1"},
    {0x24, 0x24, "Supplementary data channel #4,2"},
    {0x25, 0x25, "Supplementary data channel #4 Characteristic X1"},
    {0x26, 0x26, "Supplementary data channel #4 Characteristic X2"},
    {0x27, 0x27, "Supplementary data channel #4 Characteristic Y1"},
    {0x28, 0x28, "Supplementary data channel #4 Characteristic Y2"},
    {0x29, 0x29, "Sensor ID #1"},
    {0x2A, 0x2A, "Sensor ID #2"},
    {0x2B, 0x2B, "Sensor ID #3"},
    {0x2C, 0x2C, "Sensor ID #4"},
    {0x7F, 0x2D, "Reserved"},
    {0x8F, 0x80, "To be defined by OEM/Supplier"},
    {0x97, 0x90, "ASCII character OEM codes"},
    {0xFF, 0x98, "To be defined by OEM/Supplier"},
};

// Identifiers of short serial messages, 0 to 0xF without a gap. Such a message carries 8 data
// bits, so a 16-bit quantity is spread over two identifiers: air temperature has its high byte
// under 0 and its low byte under 1. As in the other range tables, the upper bound comes first:
// {0xE, 0x6} covers 6 to 0xE. With the two bounds swapped, a row spanning several codes would
// match none of them.
const SENT_CODE_RANGE_TEXT kShortSerialIds[] = {
    {0x0, 0x0, "Air Temperature (high byte)"},
    {0x1, 0x1, "Air Temperature (low byte)"},
    {0x2, 0x2, "Relative Humidity (high byte)"},
    {0x3, 0x3, "Relative Humidity (low byte)"},
    {0x4, 0x4, "Barometric Pressure(high byte)"},
    {0x5, 0x5, "Barometric Pressure(low byte)"},
    {0xE, 0x6, "Reserved"},
    {0xF, 0xF, "Error Codes"},
};

// Identifiers of enhanced messages with 16 data bits. One message holds a whole word here, so
// temperature, humidity and pressure need only the even identifiers 0, 2 and 4. The odd ones that
// name low bytes in kShortSerialIds are undefined in this table: identifier 5 is the low pressure
// byte there, but falls into the range 5 to 0xF here. The two tables are therefore not
// interchangeable, although both cover 0 to 0xF.
const SENT_CODE_RANGE_TEXT kEnhancedWordIds[] = {
    {0x0, 0x0, "Air Temperature (word)"},
    {0x1, 0x1, "Undefined"},
    {0x2, 0x2, "Humidity (word)"},
    {0x3, 0x3, "Undefined"},
    {0x4, 0x4, "Barometric Pressure(word)"},
    {0xF, 0x5, "Undefined"},
};

// Covers 0 to 0xFFF, the full range of a 12-bit value, with no gap or overlap, so every such code
// finds exactly one text. Keep it that way when splitting a reserved range: to name code 0x425,
// the row {0x7FF, 0x420} has to become one row up to 0x424, one for 0x425 and one from 0x426. A
// 16-bit value above 0xFFF finds no row.
const SENT_CODE_RANGE_TEXT kErrorCodes[] = {
    {0x0, 0x0, "No error"},
    {0x1, 0x1, "Channel 1 out of range high"},
    {0x2, 0x2, "Channel 1 out of range low"},
    {0x3, 0x3, "Initialization error (Channel 1)"},
    {0x4, 0x4, "Channel 2 out of range high"},
    {0x5, 0x5, "Channel 2 out of range low"},
    {0x6, 0x6, "Initialization error (Channel 2)"},
    {0x7, 0x7, "Channel 1 and 2 rationality error"},
    {0x1F, 0x8, "Reserved for Fast Channel Status"},
    {0x20, 0x20, "Undervoltage Status"},
    {0x21, 0x21, "Overvoltage Status"},
    {0x22, 0x22, "Overtemperature Status"},
    {0x2F, 0x23, "Reserved for Sensor Error and Status"},
    {0x100, 0x30, "Reserved"},
    {0x1FF, 0x101, "Fast Channel Error and Status with Fast Channel Multiplexing"},
    {0x400, 0x200, "Reserved"},
    {0x401, 0x401, "Supplementary Data Channel #1,1 signal out of range high"},
    {0x402, 0x402, "Supplementary Data Channel #1,1 signal out of range low"},
    {0x403, 0x403, "Supplementary Data Channel #1,1 signal initialization error"},
    {0x404, 0x404, "Supplementary Data Channel #2,1 signal out of range high"},
    {0x405, 0x405, "Supplementary Data Channel #2,1 signal out of range low"},
    {0x406, 0x406, "Supplementary Data Channel #2,1 signal initialization error"},
    {0x407, 0x407, "Supplementary Data Channel #3,1 signal out of range high"},
    {0x408, 0x408, "Supplementary Data Channel #3,1 signal out of range low"},
    {0x409, 0x409, "Supplementary Data Channel #3,1 signal initialization error"},
    {0x40A, 0x40A, "Supplementary Data Channel #4,1 signal out of range high"},
    {0x40B, 0x40B, "Supplementary Data Channel #4,1 signal out of range low"},
    {0x40C, 0x40C, "Supplementary Data Channel #4,1 signal initialization error"},
    {0x40D, 0x40D, "Supplementary Data Channel #1,2 signal out of range high"},
    {0x40E, 0x40E, "Supplementary Data Channel #1,2 signal out of range low"},
    {0x40F, 0x40F, "Supplementary Data Channel #1,2 signal initialization error"},
    {0x410, 0x410, "Supplementary Data Channel #2,2 signal out of range high"},
    {0x411, 0x411, "Supplementary Data Channel #2,2 signal out of range low"},
    {0x412, 0x412, "Supplementary Data Channel #2,2 signal initialization error"},
    {0x413, 0x413, "Supplementary Data Channel #3,2 signal out of range high"},
    {0x414, 0x414, "Supplementary Data Channel #3,2 signal out of range low"},
    {0x415, 0x415, "Supplementary Data Channel #3,2 signal initialization error"},
    {0x416, 0x416, "Supplementary Data Channel #4,2 signal out of range high"},
    {0x417, 0x417, "Supplementary Data Channel #4,2 signal out of range low"},
    {0x418, 0x418, "Supplementary Data Channel #4,2 signal initialization error"},
    {0x41F, 0x419, "Reserved for Supplementary Data Channel Error and Status"},
    {0x7FF, 0x420, "Reserved"},
    {0xFFF, 0x800, "To be defined by OEM / supplier"},
};

// Unlike the tables above, this one does not fill its number range: a revision of 5 or more has no
// row, and the caller has to deal with a failed lookup.
const SENT_CODE_RANGE_TEXT kRevisions[] = {
    {0, 0, "Not specified"},
    {1, 1, "J2716 FEB2007"},
    {2, 2, "J2716 FEB2008"},
    {3, 3, "J2716 JAN2010"},
    {4, 4, "J2716 APR2016"},
};

// Sensor types by code ranges whose rows agree in everything but the code.
struct SensorTypeRange
{
    // First code of the range; the order here is low bound first, the reverse of the
    // SENT_CODE_RANGE_TEXT rows.
    quint16 first;
    // Last code, itself part of the range; equal to first for a single sensor type.
    quint16 last;
    // Data format number as in kDataFormats: 6, for example, goes with sensors that have a 14-bit
    // and a 10-bit channel, and 12 is F1_5, used for the temperature clusters.
    quint32 format;
    // Both texts are string literals. The expanded rows take them over from here, so the codes of
    // one range show the same name and description.
    const char *name;
    const char *description;
};

// The ranges run from 0x00 to 0xBF in ascending order without a gap or overlap.
// expandSensorTypes() does not check this: a code left out would keep a blank row, and of two
// ranges that overlap the later one would win. A new sensor type inside a reserved range therefore
// means shortening that range as well. For a type at 0x58, {0x58, 0x5F} would become a row for
// 0x58 and one for 0x59 to 0x5F.
const SensorTypeRange kSensorTypeRanges[] = {
    {0x00, 0x00, 0, "not specified Sensor Type", ""},
    {0x01, 0x01, 2, "Pressure (short)", "ch.1: Pressure"},
    {0x02, 0x02, 5, "Pressure", "ch.1: Pressure,ch.2: all zeroes"},
    {0x03, 0x03, 4, "Pressure / Secure sensor", "ch.1: Pressure,ch.2: 12-bit secure sensor information"},
    {0x04, 0x05, 4, "Pressure / Secure sensor / Temperature in supplementary channel",
     "ch.1: Pressure,ch.2: 12-bit secure sensor information"},
    {0x06, 0x06, 1, "Pressure 1 / Pressure 2", "ch.1: Pressure,ch.2: Pressure"},
    {0x07, 0x08, 1, "Pressure / Temperature", "ch.1: Pressure,ch.2: Temperature"},
    {0x09, 0x0A, 1, "Pressure 1 / Pressure 2 / Temperature in supplementary channel", "ch.1: Pressure,ch.2: Pressure"},
    {0x0B, 0x0B, 2, "Pressure (short) / Temperature in supplementary channel", "ch.1: Pressure"},
    {0x0C, 0x0C, 1, "Pressure / Temperature in supplementary channel", "ch.1: Pressure,ch.2: all zeroes"},
    {0x0D, 0x0D, 3, "Pressure (high speed)", "ch.1: Pressure"},
    {0x0E, 0x0E, 3, "Pressure (high speed) / Temperature in supplementary channel", "ch.1: Pressure"},
    {0x0F, 0x0F, 0, "not specified Pressure Sensor", ""},
    {0x10, 0x10, 0, "not specified MAF Sensors", ""},
    {0x11, 0x11, 7, "MAF (hi-res, lin)", "ch.1: MAF (16-bit),ch.2: all zeroes (8-bit)"},
    {0x12, 0x12, 7, "MAF (hi-res, non-lin)", "ch.1: MAF (16-bit),ch.2: all zeroes (8-bit)"},
    {0x13, 0x13, 7, "MAF (hi-res, lin) / Pressure", "ch.1: MAF (16-bit),ch.2: Pressure (8-bit)"},
    {0x14, 0x14, 7, "MAF (hi-res, non-lin) / Pressure", "ch.1: MAF (16-bit),ch.2: Pressure (8-bit)"},
    {0x15, 0x15, 6, "MAF (lin) / Pressure (hi-res)", "ch.1: MAF (14-bit),ch.2: Pressure (10-bit)"},
    {0x16, 0x16, 6, "MAF (non-lin) / Pressure (hi-res)", "ch.1: MAF (14-bit),ch.2: Pressure (10-bit)"},
    {0x17, 0x17, 6, "MAF (lin)", "ch.1: MAF (14bit),ch.2: all zeroes (10-bit)"},
    {0x18, 0x18, 6, "MAF (non-lin)", "ch.1: MAF (14bit),ch.2: all zeroes (10-bit)"},
    {0x19, 0x19, 6, "MAF (lin) / Temperature", "ch.1: MAF (14-bit),ch.2: Temperature (10-bit)"},
    {0x1A, 0x1A, 6, "MAF (non-lin) / Temperature", "ch.1: MAF (14-bit),ch.2: Temperature (10-bit)"},
    {0x1B, 0x1B, 7, "MAF (hi-res, lin) / Temperature", "ch.1: MAF (16-bit),ch.2: Temperature (8-bit)"},
    {0x1C, 0x1C, 7, "MAF (hi-res, non-lin) / Temperature", "ch.1: MAF (16-bit),ch.2: Temperature (8-bit)"},
    {0x1D, 0x1D, 1, "MAF (low-res, non-lin)", "ch.1: MAF (12bit),ch.2: all zeroes (12-bit)"},
    {0x1E, 0x1E, 1, "MAF (low-res, non-lin) / Pressure", "ch.1: MAF (12-bit),ch.2: Pressure (12-bit)"},
    {0x1F, 0x1F, 1, "MAF (low-res, non-lin) / Temperature", "ch.1: MAF (12-bit),ch.2: Temperature (12-bit)"},
    {0x20, 0x2F, 0, "reserved for MAF Sensors", ""},
    {0x30, 0x3F, 0, "reserved for Pressure Sensors", ""},
    {0x40, 0x40, 0, "not specified Temperature Sensors", ""},
    {0x41, 0x41, 1, "Temperature", "ch.1: Temperature,ch.2: all zeroes"},
    {0x42, 0x42, 4, "Temperature / Secure Sensor", "ch.1: Temperature"},
    {0x43, 0x43, 1, "Temperature / Temperature", "ch.1: Temperature,ch.2: Temperature"},
    {0x44, 0x44, 12, "Temperature Sensor Cluster", "all ch.: Temperature"},
    {0x45, 0x45, 1, "High Temperature", "ch.1: Temperature,ch.2: all zeroes"},
    {0x46, 0x46, 4, "High Temperature / Secure Sensor", "ch.1: Temperature"},
    {0x47, 0x47, 1, "High Temperature / High Temperature", "ch.1: Temperature,ch.2: Temperature"},
    {0x48, 0x48, 12, "High Temperature Sensor Cluster", "all ch.: Temperature"},
    {0x49, 0x49, 1, "Special Temperature", "ch.1: Temperature,ch.2: all zeroes"},
    {0x4A, 0x4A, 4, "Special Temperature / Secure Sensor", "ch.1: Temperature"},
    {0x4B, 0x4B, 1, "Special Temperature / Special Temperature", "ch.1: Temperature,ch.2: Temperature"},
    {0x4C, 0x4C, 12, "Special Temperature Sensor Cluster", "all ch.: Temperature"},
    {0x4D, 0x4F, 0, "reserved for Temperature Sensors", ""},
    {0x50, 0x50, 0, "not specified Position Sensors", ""},
    {0x51, 0x51, 2, "Linear Position", "ch.1: Linear Position"},
    {0x52, 0x52, 1, "Linear Position", "ch.1: Linear Position,ch.2: all zeroes"},
    {0x53, 0x53, 3, "Linear Position (high speed)", "ch.1: Linear Position"},
    {0x54, 0x54, 1, "Linear Position 1 / Linear Position 2", "ch.1: Linear Position,ch.2: Linear Position"},
    {0x55, 0x55, 4, "Linear Position / Secure Sensor", "ch.1: Linear Position"},
    {0x56, 0x56, 1, "Linear Position / Temperature", "ch.1: Linear Position,ch.2: Temperature"},
    {0x57, 0x57, 1, "Linear Position / Ratio", "ch.1: Linear Position,ch.2: Ratio"},
    {0x58, 0x5F, 0, "reserved for Linear Position Sensors", ""},
    {0x60, 0x60, 2, "Angle Position", "ch.1: Angle Position"},
    {0x61, 0x61, 1, "Angle Position", "ch.1: Angle Position,ch.2: all zeroes"},
    {0x62, 0x62, 3, "Angle Position (high speed)", "ch.1: Angle Position"},
    {0x63, 0x63, 1, "Angle Position 1 / Angle Position 2", "ch.1: Angle Position,ch.2: Angle Position"},
    {0x64, 0x64, 4, "Angle Position / Secure Sensor", "ch.1: Angle Position"},
    {0x65, 0x65, 1, "Angle Position Sensor / Temperature", "ch.1: Angle Position,ch.2: Temperature"},
    {0x66, 0x6F, 0, "reserved for Angle Position Sensors", ""},
    {0x70, 0x70, 0, "Relative Position", "ch.1: Relative Position"},
    {0x71, 0x71, 1, "Relative Position", "ch.1: Relative Position,ch.2: all zeroes"},
    {0x72, 0x72, 3, "Relative Position (high speed)", "ch.1: Relative Position"},
    {0x73, 0x73, 1, "Relative Position 1 / Relative Position 2", "ch.1: Relative Position,ch.2: Relative Position"},
    {0x74, 0x74, 4, "Relative Position / Secure Sensor", "ch.1: Relative Position"},
    {0x75, 0x75, 1, "Relative Position / Temperature", "ch.1: Relative Position,ch.2: Temperature"},
    {0x76, 0x76, 1, "Relative Position / Ratio", "ch.1: Relative Position,ch.2: Ratio"},
    {0x77, 0x7F, 0, "reserved for Relative Position Sensors", ""},
    {0x80, 0x80, 2, "Coded Position", "ch.1: Coded Position"},
    {0x81, 0x81, 1, "Coded Position", "ch.1: Coded Position,ch.2: all zeroes"},
    {0x82, 0x82, 3, "Coded Position (high speed)", "ch.1: Coded Position"},
    {0x83, 0x83, 1, "Coded Position 1 / Coded Position 2", "ch.1: Coded Position,ch.2: Coded Position"},
    {0x84, 0x84, 4, "Coded Position / Secure Sensor", "ch.1: Coded Position"},
    {0x85, 0x85, 1, "Coded Position / Temperature", "ch.1: Coded Position,ch.2: Temperature"},
    {0x86, 0x8F, 0, "reserved for Coded Position Sensors", ""},
    {0x90, 0x90, 0, "not specified multi Dimension Position Sensors", ""},
    {0x91, 0x9F, 0, "reserved for multi Dimension Position Sensors", ""},
    {0xA0, 0xAF, 0, "reserved for Position Sensors", ""},
    {0xB0, 0xB0, 0, "not specified Ratio Sensors", ""},
    {0xB1, 0xB1, 2, "Ratio", "ch.1: Ratio"},
    {0xB2, 0xB2, 1, "Ratio", "ch.1: Ratio,ch.2: all zeroes"},
    {0xB3, 0xB3, 3, "Ratio (high speed)", "ch.1: Ratio"},
    {0xB4, 0xB4, 1, "Ratio 1 / Ratio 2", "ch.1: Ratio,ch.2: Ratio"},
    {0xB5, 0xB5, 4, "Ratio / Secure Sensor", "ch.1: Ratio"},
    {0xB6, 0xB6, 1, "Ratio / Temperature", "ch.1: Ratio,ch.2: Temperature"},
    {0xB7, 0xB7, 1, "Ratio / Pressure", "ch.1: Ratio,ch.2: Pressure"},
    {0xB8, 0xBF, 0, "reserved for Ratio Sensors", ""},
};

using SensorTypeArray = std::array<SENT_SENSOR_TYPE_INFO, SentTables::kSensorTypeCount>;

// Writes one row per code, so that sensorType() can index directly instead of searching. The range
// {0x04, 0x05} becomes rows 4 and 5, which differ only in their code. The result depends on
// kSensorTypeRanges alone, which consists of constants and is ready before this runs.
SensorTypeArray expandSensorTypes()
{
    // The braces clear all rows, so a code that no range covers reads as zeros rather than as
    // random memory.
    SensorTypeArray rows{};
    for (const SensorTypeRange &r : kSensorTypeRanges) {
        // The counter is an int although the bounds are 16 bits wide, so it could pass a last of
        // 0xFFFF without wrapping round to 0 and looping for ever. The second condition cuts off a
        // range that reaches beyond the array, which keeps the write below inside it.
        for (int code = r.first; code <= r.last && code < SentTables::kSensorTypeCount; ++code)
            rows[size_t(code)] = SENT_SENSOR_TYPE_INFO{quint16(code), r.format, r.name, r.description};
    }
    return rows;
}

// Built during static initialisation, before any window exists.
const SensorTypeArray kSensorTypes = expandSensorTypes();

// Taking the array by reference lets the compiler deduce N, so the count follows the rows when a
// table grows or shrinks and no separate number has to be kept in step. A plain pointer would not
// compile here, which rules out a table with a wrong length.
template <size_t N>
SentCodeTable table(const SENT_CODE_RANGE_TEXT (&rows)[N])
{
    // Only the address is stored, not the rows; it stays valid because the arrays passed in this
    // file are static.
    return SentCodeTable{rows, int(N)};
}

} // namespace

namespace SentTables {

// The whole table for callers that list the formats. It carries no length, so they have to stop at
// kSentDataFormatCount themselves. The rows are static and must not be freed.
const SENT_DATA_FORMAT_INFO *dataFormats()
{
    return kDataFormats;
}

// The bounds-checked way to a single row. The argument is signed, so both ends are tested: -1 and
// kSentDataFormatCount both give nullptr, which the caller has to expect before reading the row.
const SENT_DATA_FORMAT_INFO *dataFormat(int format)
{
    return format >= 0 && format < kSentDataFormatCount ? &kDataFormats[format] : nullptr;
}

// The rows cover 0 to 0xFF, so an 8-bit identifier is always found. Those up to 0x2C have a row
// each, the rest lie in wide ranges: 0x50 falls into 0x2D to 0x7F and reads "Reserved".
SentCodeTable serialMsgIds()
{
    return table(kSerialMsgIds);
}

// For 4-bit identifiers; anything above 0xF is not found.
SentCodeTable shortSerialIds()
{
    return table(kShortSerialIds);
}

// Also for 4-bit identifiers, but those of messages with 16 data bits, where the same number can
// mean something else than in shortSerialIds().
SentCodeTable enhancedWordIds()
{
    return table(kEnhancedWordIds);
}

// These are looked up by the data of a message, not by its identifier, as the table's span up to
// 0xFFF shows.
SentCodeTable errorCodes()
{
    return table(kErrorCodes);
}

// Looked up by the revision number; 4 gives "J2716 APR2016".
SentCodeTable revisions()
{
    return table(kRevisions);
}

// Points at the first of kSensorTypeCount rows, ordered by code. The array is filled during static
// initialisation, so a static initialiser in another source file must not rely on its contents.
const SENT_SENSOR_TYPE_INFO *sensorTypes()
{
    return kSensorTypes.data();
}

// The code is unsigned, so one comparison is enough; the cast keeps both sides unsigned. A code
// from kSensorTypeCount on gives nullptr. The row's position is the code itself, as
// expandSensorTypes() laid it out.
const SENT_SENSOR_TYPE_INFO *sensorType(quint32 code)
{
    return code < quint32(kSensorTypeCount) ? &kSensorTypes[code] : nullptr;
}

// Finds the text of the range that contains the code, both bounds included. On false, text keeps
// its old value, so the caller must check the result or set a default first. text must not be
// null, as it is written without a check. For code 0x105 in errorCodes() the rows up to {0x100,
// 0x30} are passed over and {0x1FF, 0x101} matches.
bool rangeText(const SentCodeTable &t, quint32 code, QString *text)
{
    // A linear search is enough for tables of a few dozen rows, and it does not need them sorted.
    for (int i = 0; i < t.count; ++i) {
        if (t.rows[i].Min <= code && code <= t.rows[i].Max) {
            *text = QString::fromLatin1(t.rows[i].Text);
            // The first match ends the search, so if ranges ever overlapped, the earlier row would
            // decide, the opposite of expandSensorTypes().
            return true;
        }
    }
    // Reached for a code outside all ranges and for a table with no rows.
    return false;
}

} // namespace SentTables
