#include "devicelimits.h"

#include <QCoreApplication>
#include <QStringList>

namespace DeviceLimits {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("DeviceLimits", text);
}

} // namespace

// The texts of a report (free functions: their context is the namespace's).
QString rowPlace(int row)
{
    return tr("第%1行").arg(row + 1);
}

QString framePlace(int frame)
{
    return tr("第%1帧").arg(frame + 1);
}

QString cellPlace(int row, const QString &column)
{
    return tr("第%1行“%2”").arg(row + 1).arg(column);
}

QString reportText(const QList<Lack> &lacks, int shown)
{
    if (lacks.isEmpty())
        return QString();
    QStringList lines;
    lines << tr("所选设备无法按原样发送以下内容，未发送任何数据：");
    for (int i = 0; i < lacks.size() && i < shown; ++i)
        lines << tr("%1：%2").arg(lacks.at(i).place, lacks.at(i).what);
    if (lacks.size() > shown)
        lines << tr("……另有%1处").arg(lacks.size() - shown);
    return lines.join(QLatin1Char('\n'));
}

void Report::addRow(int row, const QString &what)
{
    add(rowPlace(row), what);
}

void Report::addFrame(int frame, const QString &what)
{
    add(framePlace(frame), what);
}

void Report::addCell(int row, const QString &column, const QString &what)
{
    add(cellPlace(row, column), what);
}

void Report::add(const QString &place, const QString &what)
{
    m_lacks.append({place, what});
}

QString Report::text() const
{
    return reportText(m_lacks, kShownLines);
}

QString noCanFd()
{
    return tr("设备不支持CAN FD");
}

QString bytesPerFrame(int most, qint64 asked)
{
    return tr("设备每帧最多发送%1个数据字节，此处为%2个").arg(most).arg(asked);
}

QString countField(qint64 most, qint64 asked)
{
    return tr("设备每帧最多计%1次发送，此处为%2次").arg(most).arg(asked);
}

QString repeatField(qint64 most, qint64 asked)
{
    return tr("设备最多重复列表%1次，此处为%2次").arg(most).arg(asked);
}

QString scheduleFrames(int most, qint64 asked)
{
    return tr("设备的调度表最多容纳%1帧，此处为%2帧").arg(most).arg(asked);
}

QString canFrame(bool canfdDevice, bool fdFrame, qint64 length)
{
    if (canfdDevice)
        return QString();
    if (fdFrame)
        return noCanFd();
    if (length > 8)
        return bytesPerFrame(8, length);
    return QString();
}

} // namespace DeviceLimits
