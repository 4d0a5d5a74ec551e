#ifndef DBCRECORDS_H
#define DBCRECORDS_H

// The records of a DBC database: messages, their signals and the attributes
// applied to either. Plain value types: copying copies every field (all 64
// data bytes and every list). DBC_MESSAGE and DBC_SIGNAL travel by value
// through queued signals under exactly these names
// (registerDBCMetaTypes()).
//
// Bit positions: position p is bit (p mod 8) of data byte (p div 8), bit 0
// being a byte's least significant bit; 0..511 cover the 64 data bytes.

#include <QList>
#include <QPair>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <stdint.h>

// One attribute definition (database list, Value = default) or one applied
// attribute (message or signal list, Value = the value as written in the
// file: an ENUM value is its index in decimal, a string keeps its quotes).
struct DBC_ATTRIBUTE {
    QString Name;        // without quotes
    QString ValueType;   // "INT", "HEX", "FLOAT", "ENUM" or a string type, as written
    QString ObjectType;  // "BO_", "SG_", "BU_", "EV_" or " " for a network attribute
    double Min = 0.0;    // range of INT, HEX and FLOAT definitions
    double Max = 0.0;
    QStringList EnumValues; // ENUM texts; a text's position is its index
    QString Value;
};

struct DBC_SIGNAL {
    QString Name;
    int32_t ByteOrder = 1;  // 1 Intel (little endian), 0 Motorola (big endian)
    uint16_t StartBit = 0;  // position of the least significant bit, both byte orders
    uint16_t Length = 0;    // bits
    int32_t IsSigned = 0;   // 1 two's complement
    int32_t ValueType = 0;  // 0 integer, 1 IEEE single (low 32 raw bits), 2 IEEE double
    double Min = 0.0;       // physical range
    double Max = 0.0;
    uint8_t RangeComputed = 0; // the file gave none ([0|0]): Min and Max are the raw range scaled
    double Factor = 1.0;    // physical = Offset + Factor * raw (the IEEE value for float signals)
    double Offset = 0.0;
    QString Unit;
    int32_t MuxType = 0;    // 0 plain, 1 multiplexed (present when its switch selects it), 2 switch
    uint16_t MuxValue = 0;
    // Extended multiplexing: a multiplexed signal that is a switch itself
    // ("m3M"); the switch that selects it (SG_MUL_VAL_; empty: the
    // message's switch) and the switch values that select it (SG_MUL_VAL_
    // ranges; none: MuxValue).
    uint8_t MuxIsSwitch = 0;
    QString MuxSwitchName;
    QList<QPair<uint64_t, uint64_t>> MuxRanges;
    QStringList Receivers;
    QString Comment;
    QStringList ValueDescs; // "<value as %g> - <text>", one per described value
    uint64_t RawValue = 0;  // working value: decoded, edited or to be sent
    QList<DBC_ATTRIBUTE> Attributes;
};

struct DBC_MESSAGE {
    QString Name;
    uint32_t ID = 0;        // bits 0..28 identifier, bit 31 set = extended frame
    uint8_t Length = 0;     // bytes, 0..64
    QString Sender;
    QList<DBC_SIGNAL> Signals; // file order
    QString Comment;
    uint8_t CANFDFlag = 0;  // a CAN FD frame
    uint8_t BRSFlag = 0;    // CAN FD bit-rate switch
    uint8_t Data[64] = {};  // frame data; all 64 bytes belong to the record
    uint8_t IsChecked = 1;  // check mark in the send lists
    uint32_t CycleTime = 10; // send period, ms
    QList<DBC_ATTRIBUTE> Attributes;
};

Q_DECLARE_METATYPE(DBC_SIGNAL)
Q_DECLARE_METATYPE(DBC_MESSAGE)

// Registers "DBC_SIGNAL", "DBC_MESSAGE", "QList<DBC_SIGNAL>" and
// "QList<DBC_MESSAGE>" for connections made with signature strings. Further
// calls do nothing.
void registerDBCMetaTypes();

#endif // DBCRECORDS_H
