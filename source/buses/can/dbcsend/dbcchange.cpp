#include "dbcchange.h"

#include "dbccoding.h"
#include "dbcsendlist.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace DbcChange {

DBC_CHG_MESSAGE makeEntry(const DBC_MESSAGE &msg)
{
    DBC_CHG_MESSAGE e;
    static_cast<DBC_MESSAGE &>(e) = msg;
    std::memset(e.Data, 0, sizeof(e.Data));
    e.chgSignals.reserve(msg.Signals.size());
    for (const DBC_SIGNAL &s : msg.Signals) {
        DBC_CHG_SIGNAL c;
        static_cast<DBC_SIGNAL &>(c) = s;
        c.RawValue = 0;
        c.realValue = physicalValue(c, 0);
        e.chgSignals.append(c);
    }
    return e;
}

void packSignals(DBC_CHG_MESSAGE &entry)
{
    insertRawSignals(entry.chgSignals, entry.Data);
}

int signalIndex(const DBC_CHG_MESSAGE &entry, const QString &name)
{
    for (int i = 0; i < entry.chgSignals.size(); ++i)
        if (entry.chgSignals.at(i).Name == name)
            return i;
    return -1;
}

void setSignalRaw(DBC_CHG_MESSAGE &entry, int index, uint64_t raw)
{
    if (index < 0 || index >= entry.chgSignals.size())
        return;
    DBC_CHG_SIGNAL &s = entry.chgSignals[index];
    s.RawValue = raw & rawMask(s.Length);
    s.realValue = physicalValue(s, s.RawValue);
    insertRawSignal(s, s.RawValue, entry.Data);
}

void setSignalPhysical(DBC_CHG_MESSAGE &entry, int index, double physical)
{
    if (index < 0 || index >= entry.chgSignals.size())
        return;
    DBC_CHG_SIGNAL &s = entry.chgSignals[index];
    s.RawValue = physicalToRaw(s, physical);
    s.realValue = physical;
    insertRawSignal(s, s.RawValue, entry.Data);
}

QString dataBytesText(const DBC_MESSAGE &msg)
{
    return DbcSend::dataText(msg).trimmed();
}

QString physText(double value)
{
    return formatGeneral(value);
}

// ------------------------------------------------------------------ steps

double wrapValue(const DBC_SIGNAL &sig, double minValue, double d)
{
    if (d == 0.0 || sig.ValueType == 1 || sig.ValueType == 2 || sig.Factor == 0.0 || !std::isfinite(d))
        return minValue;
    // Integers code x as floor((x - Offset) / Factor + 0.5): the series
    // min - k*d keeps min's code while its scaled value stays inside min's
    // rounding cell [r0 - 0.5, r0 + 0.5).
    const double e0 = (minValue - sig.Offset) / sig.Factor;
    const double r0 = std::floor(e0 + 0.5);
    const double step = d / sig.Factor; // the scaled value falls by this per k
    double k = 0.0;
    if (step > 0.0)
        k = std::floor((e0 - (r0 - 0.5)) / step);
    else
        k = std::ceil(((r0 + 0.5) - e0) / -step) - 1.0;
    if (!(k > 0.0))
        return minValue;
    // Far below the resolution the series never leaves the cell within any
    // useful range; one cell is the most it can cover.
    k = std::min(k, 1e15);
    const uint64_t rawMin = physicalToRaw(sig, minValue);
    // Guard against the last ulp of the division.
    for (int i = 0; i < 4 && k > 0.0 && physicalToRaw(sig, minValue - k * d) != rawMin; ++i)
        k -= 1.0;
    return minValue - k * d;
}

namespace {

// The value a signal's coding makes of v, before the raw range clamps it:
// integers rounded to the resolution (halves upward), floats to single
// precision. Values compare as the bus reads them, signed ones included,
// and a value below an unsigned signal's zero stays below it.
double codedValue(const DBC_SIGNAL &sig, double v)
{
    if (sig.ValueType == 1)
        return double(float(v));
    if (sig.ValueType == 2 || sig.Factor == 0.0)
        return v;
    return sig.Offset + sig.Factor * std::floor((v - sig.Offset) / sig.Factor + 0.5);
}

double arithmeticStep(const DBC_CHG_SIGNAL &s)
{
    const SigGen::Params &p = s.params;
    const double next = s.realValue + p.diffValue;
    // Coded values compare as the bus sees them, signed signals included.
    const double atMax = codedValue(s, p.maxValue);
    const double atMin = codedValue(s, p.minValue);
    const double atNext = codedValue(s, next);
    if (atNext > atMax)
        return wrapValue(s, p.minValue, p.diffValue);
    if (atNext < atMin)
        return p.maxValue;
    return next;
}

} // namespace

void stepSignal(DBC_CHG_SIGNAL &s, QRandomGenerator &random)
{
    double v = s.realValue;
    switch (s.changeType) {
    case SigGen::EqualDiff:
        v = arithmeticStep(s);
        break;
    case SigGen::EqualRatio:
    case SigGen::Sine:
    case SigGen::Triangle:
    case SigGen::Square:
    case SigGen::Random:
    case SigGen::UserData: {
        SigGen::State st;
        st.step = qint64(s.stepIndex & 0x7FFFFFFFFFFFFFFFull);
        st.value = s.realValue;
        s.params.type = s.changeType;
        v = SigGen::next(s.params, st, 0, random);
        s.stepIndex = quint64(st.step);
        break;
    }
    default:
        return;
    }
    s.realValue = v;
    s.RawValue = physicalToRaw(s, v);
}

void stepEntry(DBC_CHG_MESSAGE &entry, QRandomGenerator &random)
{
    for (DBC_CHG_SIGNAL &s : entry.chgSignals) {
        if (s.changeType == 0)
            continue;
        stepSignal(s, random);
        insertRawSignal(s, s.RawValue, entry.Data);
    }
}

QList<DBC_CHG_MESSAGE> mergeRunning(const QList<DBC_CHG_MESSAGE> &running, QList<DBC_CHG_MESSAGE> fresh)
{
    for (int i = 0; i < fresh.size() && i < running.size(); ++i) {
        DBC_CHG_MESSAGE &f = fresh[i];
        const DBC_CHG_MESSAGE &r = running.at(i);
        if (f.Name != r.Name || f.ID != r.ID)
            continue;
        bool kept = false;
        for (int j = 0; j < f.chgSignals.size() && j < r.chgSignals.size(); ++j) {
            DBC_CHG_SIGNAL &fs = f.chgSignals[j];
            const DBC_CHG_SIGNAL &rs = r.chgSignals.at(j);
            if (fs.changeType == 0 || fs.changeType != rs.changeType || fs.Name != rs.Name)
                continue;
            fs.stepIndex = rs.stepIndex;
            fs.realValue = rs.realValue;
            fs.RawValue = rs.RawValue;
            kept = true;
        }
        if (kept)
            packSignals(f);
    }
    return fresh;
}

// ----------------------------------------------------------- stored lists

void writeList(QSettings &settings, const QString &key, const QList<DBC_CHG_MESSAGE> &list,
               const std::function<QStringList(const DBC_CHG_SIGNAL &)> &paramsOf)
{
    settings.remove(key);
    if (list.isEmpty())
        return;
    settings.beginWriteArray(key, list.size());
    for (int i = 0; i < list.size(); ++i) {
        const DBC_CHG_MESSAGE &m = list.at(i);
        settings.setArrayIndex(i);
        settings.setValue(QStringLiteral("MessageName"), m.Name);
        settings.setValue(QStringLiteral("MessageId"), uint(m.ID));
        settings.setValue(QStringLiteral("Delay"), int(m.CycleTime));
        QList<StoredSignal> sigs;
        for (const DBC_CHG_SIGNAL &c : m.chgSignals)
            sigs.append({c.Name, c.changeType, c.RawValue, c.realValue, paramsOf ? paramsOf(c) : QStringList()});
        SigChangeList::writeSignals(settings, sigs);
    }
    settings.endArray();
}

QList<StoredEntry> readList(QSettings &settings, const QString &key)
{
    QList<StoredEntry> out;
    const int n = SigChangeList::cappedSize(settings.beginReadArray(key));
    for (int i = 0; i < n; ++i) {
        settings.setArrayIndex(i);
        StoredEntry e;
        e.name = settings.value(QStringLiteral("MessageName")).toString();
        bool ok = false;
        const QVariant delay = settings.value(QStringLiteral("Delay"));
        e.delay = delay.toInt(&ok);
        e.hasDelay = delay.isValid() && ok && e.delay >= 0;
        e.sigs = SigChangeList::readSignals(settings);
        if (!e.name.isEmpty())
            out.append(e);
    }
    settings.endArray();
    return out;
}

QList<DBC_CHG_MESSAGE> restoreEntries(const QList<StoredEntry> &stored, const DBCDecoder &db, QStringList *missing,
                                      QList<int> *origin)
{
    QList<DBC_CHG_MESSAGE> out;
    for (int i = 0; i < stored.size(); ++i) {
        const StoredEntry &e = stored.at(i);
        DBC_MESSAGE msg;
        if (!db.getMessageByName(e.name, msg)) {
            if (missing)
                missing->append(e.name);
            continue;
        }
        if (e.hasDelay)
            msg.CycleTime = uint32_t(e.delay);
        DBC_CHG_MESSAGE entry = makeEntry(msg);
        for (int j = 0; j < e.sigs.size() && j < entry.chgSignals.size(); ++j) {
            DBC_CHG_SIGNAL &s = entry.chgSignals[j];
            s.RawValue = e.sigs.at(j).raw & rawMask(s.Length);
            s.realValue = physicalValue(s, s.RawValue);
            s.changeType = e.sigs.at(j).changeType;
        }
        packSignals(entry);
        out.append(entry);
        if (origin)
            origin->append(i);
    }
    return out;
}

} // namespace DbcChange
