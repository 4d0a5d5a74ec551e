#include "canrowframe.h"

#include "canformatter.h"

#include <QCoreApplication>

#include <algorithm>

namespace CANRowFrame {

namespace {

// The formatter writes these texts translated in its own context.
QString formatterText(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

QString cell(const QStringList &cells, uint mask, int column)
{
    const int i = CANFormatter::columnIndex(mask, column);
    return i >= 0 ? cells.value(i) : QString();
}

bool has(uint mask, int column)
{
    return CANFormatter::columnIndex(mask, column) >= 0;
}

template <class Msg>
void fill(Msg &m, uint32_t *idWord, uint8_t *len, const QStringList &cells, uint mask, int format, int limit)
{
    bool ok = false;
    if (has(mask, CANFormatter::ColId)) {
        const uint32_t id = cell(cells, mask, CANFormatter::ColId).trimmed().toUInt(&ok, 16);
        *idWord = ok ? id : 0;
    }
    if (has(mask, CANFormatter::ColLen)) {
        const int n = cell(cells, mask, CANFormatter::ColLen).trimmed().toInt(&ok, 10);
        *len = ok ? uint8_t(n & 0xFF) : 0;
    }
    if (has(mask, CANFormatter::ColData)) {
        const QVector<quint8> d = parseData(cell(cells, mask, CANFormatter::ColData), format, limit);
        std::copy(d.begin(), d.end(), m.Data);
    }
}

} // namespace

QVector<quint8> parseData(const QString &text, int format, int limit)
{
    QVector<quint8> out;
    if (format == 3) {
        for (const QChar c : text) {
            if (out.size() >= limit)
                break;
            out << (c.unicode() < 256 ? quint8(c.unicode()) : 0);
        }
        return out;
    }
    const int base = format == 1 ? 10 : format == 2 ? 2 : 16;
    for (const QString &part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (out.size() >= limit)
            break;
        bool ok = false;
        const uint v = part.toUInt(&ok, base);
        out << (ok ? quint8(v & 0xFF) : 0);
    }
    return out;
}

CANFD_MSG toCanFd(const QStringList &cells, uint mask, int format)
{
    CANFD_MSG m{};
    fill(m, &m.ID, &m.DLC, cells, mask, format, 64);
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

CAN_MSG toCan(const QStringList &cells, uint mask, int format)
{
    CAN_MSG m{};
    fill(m, &m.ID, &m.DataLen, cells, mask, format, 8);
    if (cell(cells, mask, CANFormatter::ColFrameType) == formatterText("扩展帧"))
        m.Extended = 1;
    if (cell(cells, mask, CANFormatter::ColFrameFormat) == formatterText("远程帧"))
        m.Flags = 1;
    return m;
}

} // namespace CANRowFrame
