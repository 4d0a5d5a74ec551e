#include "siggen.h"

#include "textlines.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>

#include <cmath>
#include <limits>

namespace SigGen {

double limited(double v, double lo, double hi)
{
    if (v > hi)
        return hi;
    if (v < lo)
        return lo;
    return v;
}

qint64 randomWidth(double minValue, double maxValue)
{
    const double w = std::round(maxValue - minValue);
    if (!(w >= 1.0))
        return 0;
    if (w >= double(std::numeric_limits<qint64>::max()))
        return std::numeric_limits<qint64>::max();
    return qint64(w);
}

namespace {

double randomValue(const Params &p, QRandomGenerator &random)
{
    const qint64 w = randomWidth(p.minValue, p.maxValue);
    if (w <= 0)
        return p.minValue;
    if (w <= qint64(0xFFFFFFFFu))
        return p.minValue + double(random.bounded(quint32(w)));
    return p.minValue + std::floor(random.generateDouble() * double(w));
}

qint64 wholeCycle(int cycle)
{
    return cycle < 1 ? 1 : cycle;
}

// One step of the patterns that count steps (all but EqualDiff, Random and
// UserData, which keep their own rules).
double countedStep(const Params &p, State &s)
{
    switch (p.type) {
    case EqualRatio: {
        const double x = p.initValue * std::pow(p.ratioValue, double(s.step));
        if (x > p.maxValue) {
            s.step = 0;
            return p.maxValue;
        }
        if (x < p.minValue) {
            s.step = 0;
            return p.minValue;
        }
        ++s.step;
        return x;
    }
    case Sine: {
        const double v = p.amplitude * std::sin(p.angularSpeed * double(s.step) + p.initPhase) + p.offset;
        ++s.step;
        return limited(v, p.minValue, p.maxValue);
    }
    case Triangle: {
        const qint64 t = wholeCycle(p.cycle);
        const qint64 n = ((s.step % t) + t) % t;
        const double slope = 2.0 * p.amplitude / double(t);
        const double v = n > t / 2 ? p.parallelOffset + 2.0 * p.amplitude - slope * double(n)
                                   : p.parallelOffset + slope * double(n);
        s.step = (n + 1) % t;
        return limited(v, p.minValue, p.maxValue);
    }
    case Square: {
        const qint64 t = wholeCycle(p.cycle);
        const qint64 n = ((s.step % t) + t) % t;
        const double v = p.duty / 100.0 * double(t) > double(n) ? p.valueA : p.valueB;
        s.step = (n + 1) % t;
        return limited(v, p.minValue, p.maxValue);
    }
    default:
        return s.value;
    }
}

} // namespace

double next(const Params &p, State &s, qint64 nowMs, QRandomGenerator &random)
{
    switch (p.type) {
    case EqualDiff: {
        if (s.stepped && nowMs - s.lastStepMs < qint64(p.changeTimeMs))
            return s.value;
        s.stepped = true;
        s.lastStepMs = nowMs;
        double v = s.value + p.diffValue;
        if (v > p.maxValue)
            v = p.minValue;
        else if (v < p.minValue)
            v = p.maxValue;
        s.value = v;
        return v;
    }
    case Random:
        s.value = randomValue(p, random);
        return s.value;
    case UserData:
        if (!p.valueList.isEmpty()) {
            const qint64 n = s.step % p.valueList.size();
            s.value = p.valueList.at(int(n < 0 ? n + p.valueList.size() : n));
            s.step = (n + 1) % p.valueList.size();
        }
        return s.value;
    case EqualRatio:
    case Sine:
    case Triangle:
    case Square:
        s.value = countedStep(p, s);
        return s.value;
    default:
        return s.value;
    }
}

QVector<double> preview(const Params &p, double startValue, int count, QRandomGenerator &random)
{
    if (p.type == UserData)
        return p.valueList;
    QVector<double> values;
    if (p.type == NoChange || count <= 0)
        return values;
    values.reserve(count);
    State s;
    s.value = startValue;
    for (int i = 0; i < count; ++i) {
        if (p.type == EqualDiff) {
            // Every point is one step: the change time plays no part.
            double v = s.value + p.diffValue;
            if (v > p.maxValue)
                v = p.minValue;
            else if (v < p.minValue)
                v = p.maxValue;
            s.value = v;
            values.append(v);
        } else {
            values.append(next(p, s, 0, random));
        }
    }
    return values;
}

QString formatNumber(double v)
{
    return QString::number(v, 'g', 6);
}

QString description(const Params &p, bool withValues)
{
    switch (p.type) {
    case EqualDiff:
        if (!withValues)
            return QCoreApplication::translate("FormSigChangeEqualDiff", "在上下限值之间循环变化");
        return QStringLiteral("d=%1,t=%2").arg(formatNumber(p.diffValue)).arg(p.changeTimeMs);
    case EqualRatio:
        if (!withValues)
            return QCoreApplication::translate("FormSigChangeEqualRatio", "a*q^N,范围内循环变化");
        return QCoreApplication::translate("FormSigChangeEqualRatio", "%1*%2^N,范围内循环变化")
            .arg(formatNumber(p.initValue), formatNumber(p.ratioValue));
    case Sine:
        if (!withValues)
            return QCoreApplication::translate("FormSigChangeSin", "A*sin(w*N+p)+k");
        return QStringLiteral("%1*sin(%2*N+%3)+%4")
            .arg(formatNumber(p.amplitude), formatNumber(p.angularSpeed), formatNumber(p.initPhase),
                 formatNumber(p.offset));
    case Triangle:
        if (!withValues)
            return QStringLiteral("2*A/T*N+b [0<=N%T<=T/2];2*A-2*A/T*N+b [T/2<N%T<=T]");
        return QStringLiteral("T=%1,A=%2,b=%3").arg(p.cycle).arg(formatNumber(p.amplitude), formatNumber(p.parallelOffset));
    case Square:
        if (!withValues)
            return QCoreApplication::translate("FormSigChangeSquare", "N%T<r*T?a:b");
        return QStringLiteral("N%") + QStringLiteral("%1<%2*%1?%3:%4")
                                          .arg(formatNumber(double(p.cycle)), formatNumber(p.duty / 100.0),
                                               formatNumber(p.valueA), formatNumber(p.valueB));
    case Random:
        return QCoreApplication::translate("FormSigChangeRandom", "范围内的随机数");
    case UserData: {
        if (!withValues)
            return QCoreApplication::translate("FormSigChangeUserData", "值序列(逗号分隔)，循环变化");
        QStringList parts;
        parts.reserve(p.valueList.size());
        for (double v : p.valueList)
            parts << formatNumber(v);
        return parts.join(QLatin1Char(','));
    }
    default:
        return QString();
    }
}

QVector<double> parseSequence(const QString &text, double minValue, double maxValue)
{
    QVector<double> values;
    const QLocale c = QLocale::c();
    const QStringList parts = text.split(QLatin1Char(','), Qt::KeepEmptyParts);
    values.reserve(parts.size());
    for (const QString &part : parts) {
        if (part.isEmpty())
            continue;
        bool ok = false;
        double v = c.toDouble(part.trimmed(), &ok);
        if (!ok || std::isnan(v))
            v = 0.0;
        if (v > maxValue)
            v = maxValue;
        else if (v < minValue)
            v = minValue;
        values.append(v);
    }
    return values;
}

namespace {

bool isCsvName(const QString &fileName)
{
    return fileName.toLower().endsWith(QLatin1String(".csv"));
}

} // namespace

QByteArray sequenceFileBytes(const QString &editorText, const QString &fileName)
{
    QString text = editorText;
    if (isCsvName(fileName))
        text.replace(QLatin1Char(','), QLatin1Char('\n'));
    return text.toLatin1();
}

QString sequenceFromFileBytes(const QByteArray &bytes, const QString &fileName, QList<FileLineError> *errors)
{
    const QList<FileLineError> faults = FileLineErrors::textFaults(bytes, false);
    if (errors)
        *errors = faults;
    bool lastEnded = false;
    QList<QByteArray> raw = TextLines::split(bytes, &lastEnded);
    for (int i = faults.size() - 1; i >= 0; --i) {
        if (faults.at(i).line - 1 < raw.size())
            raw.removeAt(faults.at(i).line - 1);
    }
    QStringList lines;
    for (const QByteArray &line : raw)
        lines << QString::fromUtf8(line);
    const QChar end = isCsvName(fileName) ? QLatin1Char(',') : QLatin1Char('\n');
    QString text = lines.join(end);
    if (lastEnded)
        text += end;
    return text;
}

} // namespace SigGen
