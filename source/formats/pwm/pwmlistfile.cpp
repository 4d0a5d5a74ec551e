#include "pwmlistfile.h"

#include "pwmtiming.h"

#include <QCoreApplication>

#include <cmath>

namespace PwmListFile {

const char *const kMagic = "QUELLAN PWM List File V1.0";
const char *const kSuffix = ".pwmlist";

const ListFile::Format &format()
{
    using namespace ListFile;
    static const Format f = [] {
        Format f;
        f.magic = kMagic;
        f.context = "DialogPWMListOut";
        f.columns = {text(QT_TRANSLATE_NOOP("DialogPWMListOut", "选择")),
                     decimal(QT_TRANSLATE_NOOP("DialogPWMListOut", "输出频率(Hz)"), PwmTiming::kMinFrequency,
                             PwmTiming::kMaxFrequency),
                     number(QT_TRANSLATE_NOOP("DialogPWMListOut", "占空比值(%)"), FieldRange::Real, 0, 100),
                     text(QT_TRANSLATE_NOOP("DialogPWMListOut", "输出时间"))};
        return f;
    }();
    return f;
}

QStringList titles()
{
    return format().titles();
}

QString dutyText(double duty)
{
    return QString::number(duty, 'g', 6);
}

QStringList fieldsOf(const Row &row)
{
    return {row.checked ? QStringLiteral("1") : QStringLiteral("0"), QString::number(row.frequency),
            dutyText(row.duty), row.time};
}

Row rowOf(const QStringList &fields)
{
    Row r;
    const QString tick = fields.value(0);
    r.checked = !tick.isEmpty() && tick != QLatin1String("0");
    bool ok = false;
    const qulonglong f = fields.value(1).trimmed().toULongLong(&ok);
    r.frequency = !ok ? PwmTiming::kMinFrequency
                      : int(qBound<qulonglong>(PwmTiming::kMinFrequency, f, PwmTiming::kMaxFrequency));
    const double d = fields.value(2).trimmed().toDouble(&ok);
    r.duty = ok && std::isfinite(d) ? std::round(qBound(0.0, d, 100.0) * 100.0) / 100.0 : 0.0;
    // A time cell ends at a zero byte, as a line of the file does.
    r.time = fields.value(3);
    const int zero = r.time.indexOf(QChar(0));
    if (zero >= 0)
        r.time.truncate(zero);
    return r;
}

QList<ListFile::FieldRange> fieldRanges(const QStringList &row)
{
    return format().fieldRanges(row);
}

namespace {

Loaded fromContent(const ListFile::Content &c)
{
    Loaded l;
    l.status = c.status;
    l.reason = c.reason;
    if (c.status != ListFile::Status::Ok)
        return l;
    l.errors = c.errors;
    for (int i = 0; i < c.records.size(); ++i) {
        const QStringList &fields = c.records.at(i);
        if (fields.size() < 4) {
            ++l.shortLines;
            l.errors.append({c.lines.value(i), FileLineErrors::tooFewFields(fields.size(), 4)});
            continue;
        }
        if (l.rows.size() >= kMaxRows) {
            ++l.rowsLeftOut;
            continue;
        }
        l.rows << rowOf(fields);
    }
    return l;
}

QList<QStringList> recordsOf(const QList<Row> &rows)
{
    QList<QStringList> records;
    records.reserve(rows.size());
    for (const Row &r : rows)
        records << fieldsOf(r);
    return records;
}

} // namespace

Loaded parse(const QByteArray &bytes)
{
    return fromContent(format().parse(bytes));
}

Loaded read(const QString &path)
{
    return fromContent(format().read(path));
}

QByteArray compose(const QList<Row> &rows)
{
    return format().compose(recordsOf(rows), true);
}

bool write(const QString &path, const QList<Row> &rows, QString *error)
{
    return format().writeRecords(path, recordsOf(rows), true, error);
}

bool outputTime(const QString &text, uint32_t *ms)
{
    bool ok = false;
    const qulonglong v = text.trimmed().toULongLong(&ok);
    if (!ok || v > 0xFFFFFFFFull)
        return false;
    *ms = v < kMinOutputTimeMs ? kMinOutputTimeMs : uint32_t(v);
    return true;
}

Steps buildSteps(const QList<Row> &rows, uint32_t clockHz, uint8_t mask, uint8_t polarity, uint8_t vbatOut)
{
    Steps s;
    for (int i = 0; i < rows.size(); ++i) {
        const Row &r = rows.at(i);
        if (!r.checked)
            continue;
        PWM_LIST_STEP step = {};
        if (!outputTime(r.time, &step.OutputTime)) {
            if (s.badTimeRow < 0)
                s.badTimeRow = i;
            continue;
        }
        const PwmTiming::Timer t = PwmTiming::timerFor(clockHz, r.frequency, r.duty);
        if (!t.ok) {
            if (s.badFrequencyRow < 0)
                s.badFrequencyRow = i;
            continue;
        }
        step.Prescaler = t.prescaler;
        step.Precision = t.precision;
        step.Pulse = t.pulse;
        step.Phase = 0;
        step.Polarity = polarity;
        step.ChannelMask = mask;
        step.VbatOut = vbatOut;
        s.steps << step;
        s.rows << i;
    }
    return s;
}

} // namespace PwmListFile
