#include "chipburnlog.h"
#include "logfile.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

ChipBurnLog::Form ChipBurnLog::formOf(const QString &path)
{
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    const QString suffix = dot < 0 ? QString() : path.mid(dot + 1).toUpper();
    if (suffix == QLatin1String("CSV"))
        return Form::Csv;
    if (suffix == QLatin1String("TXT"))
        return Form::Txt;
    return Form::None;
}

QString ChipBurnLog::headerLine(Form form)
{
    switch (form) {
    case Form::Csv:
        return tr("日期时间,设备号,通道号,烧写次数,烧写状态") + QLatin1String("\r\n");
    case Form::Txt:
        return tr("[日期时间][设备号][通道号][烧写次数]-烧写状态") + QLatin1String("\r\n");
    case Form::None:
        break;
    }
    return QString();
}

QString ChipBurnLog::runLine(Form form, const QDateTime &when, int handle, int channel, int count, bool ok)
{
    const QString pattern = form == Form::Csv   ? QStringLiteral("%1,%2,LIN%3,%4,%5\r\n")
                            : form == Form::Txt ? QStringLiteral("[%1][%2][LIN%3][%4]-%5\r\n")
                                                : QString();
    if (pattern.isEmpty())
        return QString();
    return pattern.arg(when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")))
        .arg(quint32(handle), 8, 16, QLatin1Char('0'))
        .arg(channel + 1)
        .arg(count)
        .arg(ok ? QStringLiteral("SUCCESS") : QStringLiteral("FAILED"))
        .toUpper();
}

QString ChipBurnLog::suffixProblem(const QString &path)
{
    return tr("日志文件“%1”不是.csv或.txt文件，不能记录烧写结果").arg(path);
}

ChipBurnLog::Result ChipBurnLog::append(const QString &path, int handle, int channel, int count, bool ok,
                                        const QDateTime &when)
{
    Result result;
    if (path.isEmpty())
        return result;
    const Form form = formOf(path);
    if (form == Form::None) {
        result.ok = false;
        result.error = suffixProblem(path);
        qCWarning(logData).noquote() << "burn log:" << result.error;
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        result.ok = false;
        result.error = tr("日志文件“%1”无法打开：%2").arg(path, file.errorString());
        qCWarning(logData).noquote() << "burn log:" << result.error;
        return result;
    }
    QByteArray out;
    if (file.size() == 0)
        out += headerLine(form).toUtf8();
    out += runLine(form, when, handle, channel, count, ok).toUtf8();
    const bool written = file.write(out) == out.size() && file.flush();
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        result.ok = false;
        result.error = tr("日志文件“%1”写入失败：%2").arg(path, file.errorString());
        qCWarning(logData).noquote() << "burn log:" << result.error;
    }
    return result;
}
