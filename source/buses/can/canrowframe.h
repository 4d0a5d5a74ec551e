#ifndef CANROWFRAME_H
#define CANROWFRAME_H

// Turns the cells of a CAN trace row back into a frame, so that a frame seen
// on the bus can be sent again. The row is the model's row as shown: the
// running number first, then one cell per column set in the view's ShowMask
// (CANFormatter's order). Columns are found by their place in the mask, the
// type texts are compared as the formatter writes them, so the rebuild works
// in every language.
//
// Only the identifier, length, data, frame type, frame format and CAN type
// columns are used; a hidden column leaves its fields zero, a cell that does
// not parse gives 0. The time stamp is 0 and no direction bit is set.
//
// Data cells are read in the view's data format (DataShowFormat): 0 hex,
// 1 decimal, 2 binary (blank-separated numbers, each cut to 8 bits), 3 text
// (one byte per character, 0 for characters above 255); at most 64 bytes on
// CAN FD, 8 on classic frames.

#include "podlink_types.h"

#include <QStringList>
#include <QVector>

namespace CANRowFrame {

QVector<quint8> parseData(const QString &cell, int dataFormat, int limit);
CANFD_MSG toCanFd(const QStringList &cells, uint showMask, int dataFormat);
CAN_MSG toCan(const QStringList &cells, uint showMask, int dataFormat);

} // namespace CANRowFrame

#endif // CANROWFRAME_H
