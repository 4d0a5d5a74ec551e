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
// columns are used; a hidden or blank column leaves its fields zero. The
// time stamp is 0 and no direction bit is set. An error row is taken
// without identifier and data (it shows its fault in the data column).
//
// Data cells are read in the view's data format (DataShowFormat) as the
// display lists read them (parseDisplayListData): 0 hex, 1 decimal, 2
// binary, 3 text (one byte per character, 0 for characters above 255); at
// most 64 bytes on CAN FD, 8 on classic frames. A cell that does not read
// (an identifier past 1FFFFFFF, a length past the frame's, a part that is
// no byte, more bytes than the frame holds) is never read as 0, masked or
// cut: the frame is refused, `problem` names the column, the cell and the
// range, and the frame returned is all zero.

#include "podlink_types.h"

#include <QStringList>
#include <QVector>

namespace CANRowFrame {

QVector<quint8> parseData(const QString &cell, int dataFormat, int limit, QString *problem = nullptr);
CANFD_MSG toCanFd(const QStringList &cells, uint showMask, int dataFormat, QString *problem = nullptr);
CAN_MSG toCan(const QStringList &cells, uint showMask, int dataFormat, QString *problem = nullptr);

} // namespace CANRowFrame

#endif // CANROWFRAME_H
