/*
 * Rebuilds a frame that can be sent from the displayed cells of a trace row. toCanFd and toCan
 * both call fill, which reads identifier, length and data and clears the whole frame when one of
 * them does not read. Only a frame that passed then gets its type and format bits from the text
 * columns. Cells are looked up through the column mask, so a hidden column reads as an empty text.
 */
#include "canrowframe.h"

#include "canformatter.h"
#include "hexfield.h"
#include "logfile.h"
#include "traceparse.h"

#include <QCoreApplication>

#include <algorithm>

namespace CANRowFrame {

namespace {

// The formatter writes these texts translated in its own context.
QString formatterText(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

// A row with fewer cells than the mask implies also gives an empty text, because value() returns a
// default for an index out of range.
QString cell(const QStringList &cells, uint mask, int column)
{
    const int i = CANFormatter::columnIndex(mask, column);
    return i >= 0 ? cells.value(i) : QString();
}

bool has(uint mask, int column)
{
    return CANFormatter::columnIndex(mask, column) >= 0;
}

// The refusal of a cell that does not read: its column, the cell, why.
QString refusal(int column, int format, const QString &cell, const QString &problem)
{
    return cellProblem(CANFormatter::columnTitle(column, format), cell, problem);
}

bool isErrorRow(const QStringList &cells, uint mask)
{
    return cell(cells, mask, CANFormatter::ColFrameFormat) == formatterText("错误帧");
}

// The length is passed as a pointer because the frame types name it differently (DLC, DataLen).
// Cells are read in the order identifier, length, data, and the first refusal is the one reported.
template <class Msg>
void fill(Msg &m, uint32_t *idWord, uint8_t *len, const QStringList &cells, uint mask, int format, int limit,
          QString *problem)
{
    QString why;
    // An error row names no identifier and shows its fault where the data
    // is: it is taken without both.
    const bool error = isErrorRow(cells, mask);
    const QString id = cell(cells, mask, CANFormatter::ColId).trimmed();
    if (!error && !id.isEmpty()) {
        const HexField::Number n = HexField::parseNumberUpTo(id, 0x1FFFFFFF);
        if (n.ok())
            *idWord = uint32_t(n.value);
        else if (why.isEmpty())
            why = refusal(CANFormatter::ColId, format, id, HexField::problem(n));
    }
    // Length and data are read independently: length 8 beside two data bytes keeps 8, and the
    // other six bytes stay zero from the caller's m{}.
    const QString length = cell(cells, mask, CANFormatter::ColLen).trimmed();
    if (!length.isEmpty()) {
        const NumberField::Integer n = NumberField::parseInteger(length, 0, limit);
        if (n.ok())
            *len = uint8_t(n.value);
        else if (why.isEmpty())
            why = refusal(CANFormatter::ColLen, format, length, NumberField::problem(n, length));
    }
    if (!error && has(mask, CANFormatter::ColData)) {
        QString dataProblem;
        const QString text = cell(cells, mask, CANFormatter::ColData);
        const QVector<quint8> d = parseData(text, format, limit, &dataProblem);
        if (!dataProblem.isEmpty() && why.isEmpty())
            why = refusal(CANFormatter::ColData, format, text, dataProblem);
        std::copy(d.begin(), d.end(), m.Data);
    }
    // The identifier or length may already be stored when a later cell fails, so the frame is
    // cleared as a whole.
    if (!why.isEmpty()) {
        m = Msg{};
        qCDebug(logSend).noquote() << "trace row not taken as a frame:" << why;
    }
    if (problem)
        *problem = why;
}

} // namespace

// The buffer starts at limit bytes and is then cut to the number read; a negative result gives an
// empty vector. A format outside 0..3 gives no bytes and no problem text.
QVector<quint8> parseData(const QString &text, int format, int limit, QString *problem)
{
    static const char *const kForms[] = {"(Hex)", "(Dec)", "(Bin)", "(Str)"};
    QVector<quint8> out(limit);
    QString why;
    const int n = format >= 0 && format <= 3
                      ? parseDisplayListData(text, QLatin1String(kForms[format]), out.data(), limit, &why)
                      : 0;
    if (problem)
        *problem = why;
    out.resize(qMax(n, 0));
    return out;
}

CANFD_MSG toCanFd(const QStringList &cells, uint mask, int format, QString *problem)
{
    CANFD_MSG m{};
    QString why;
    fill(m, &m.ID, &m.DLC, cells, mask, format, 64, &why);
    if (problem)
        *problem = why;
    // Return before any flag is set, or a refused frame would not be all zero.
    if (!why.isEmpty())
        return m;
    // fill caps the identifier at 0x1FFFFFFF, so bits 30 and 31 are free: 0x123 as an extended
    // frame becomes 0x80000123.
    if (cell(cells, mask, CANFormatter::ColFrameType) == formatterText("扩展帧"))
        m.ID |= 0x80000000u;
    if (cell(cells, mask, CANFormatter::ColFrameFormat) == formatterText("远程帧"))
        m.ID |= 0x40000000u;
    const QString type = cell(cells, mask, CANFormatter::ColCANType);
    if (type == QLatin1String("CANFD"))
        m.Flags |= 0x04;
    else if (type == formatterText("CANFD加速"))
        m.Flags |= 0x05;
    return m;
}

CAN_MSG toCan(const QStringList &cells, uint mask, int format, QString *problem)
{
    CAN_MSG m{};
    QString why;
    fill(m, &m.ID, &m.DataLen, cells, mask, format, 8, &why);
    if (problem)
        *problem = why;
    if (!why.isEmpty())
        return m;
    if (cell(cells, mask, CANFormatter::ColFrameType) == formatterText("扩展帧"))
        m.Extended = 1;
    if (cell(cells, mask, CANFormatter::ColFrameFormat) == formatterText("远程帧"))
        m.Flags = 1;
    return m;
}

} // namespace CANRowFrame
