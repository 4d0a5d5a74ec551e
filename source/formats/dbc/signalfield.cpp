#include "signalfield.h"

#include "dbccoding.h"
#include "hexfield.h"

#include <algorithm>

namespace SignalField {

bool rawInRange(const DBC_SIGNAL &sig, uint64_t raw, QString *problem)
{
    if (!(sig.Min < sig.Max))
        return true;
    const double v = physicalValue(sig, raw);
    if (v >= sig.Min && v <= sig.Max)
        return true;
    *problem = NumberField::outOfRange(formatGeneral(v), formatGeneral(sig.Min), formatGeneral(sig.Max));
    return false;
}

bool readRaw(const DBC_SIGNAL &sig, const QString &text, uint64_t *raw, QString *problem)
{
    const HexField::Number n = HexField::parseNumberUpTo(text, rawMask(std::min<int>(sig.Length, 64)));
    if (!n.ok()) {
        *problem = HexField::problem(n);
        return false;
    }
    if (!rawInRange(sig, n.value, problem))
        return false;
    *raw = n.value;
    return true;
}

bool readPhysical(const DBC_SIGNAL &sig, const QString &text, double *value, QString *problem)
{
    const NumberField::Real v = NumberField::parseReal(text, sig.Min, sig.Max);
    if (!v.ok()) {
        *problem = NumberField::problem(v, text);
        return false;
    }
    *value = v.value;
    return true;
}

} // namespace SignalField
