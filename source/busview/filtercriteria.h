#ifndef FILTERCRITERIA_H
#define FILTERCRITERIA_H

#include <QtGlobal>

#include <algorithm>

// The decision rules every bus's software filter shares. A filter compares a
// frame against some criteria (an identifier list or range, a length, a
// kind, a byte pattern, ...); each criterion is either set or not compared.
//
// Keep mode (FilterType 1): a frame passes when every set criterion holds.
// Drop mode (FilterType 0): a frame is dropped when any set criterion other
// than the identifier holds; when only the identifier criterion is set, a
// frame is dropped when its identifier matches. With nothing set every frame
// passes in both modes.
struct FilterCriteria
{
    bool idCompared = false;
    bool idMatch = false;
    int otherCompared = 0;
    bool otherAll = true;
    bool otherAny = false;

    // A criterion other than the identifier: `compared` when it is set,
    // `match` whether the frame meets it.
    void add(bool compared, bool match)
    {
        if (!compared)
            return;
        ++otherCompared;
        otherAll = otherAll && match;
        otherAny = otherAny || match;
    }

    // The identifier criterion: a range when idType is nonzero, else a list
    // (an empty list is not compared).
    template <class List, class Id>
    void setIdentifier(quint8 idType, Id minId, Id maxId, const List &list, Id id)
    {
        if (idType != 0) {
            idCompared = true;
            idMatch = minId <= id && id <= maxId;
        } else if (!list.isEmpty()) {
            idCompared = true;
            idMatch = std::find(list.cbegin(), list.cend(), id) != list.cend();
        }
    }

    bool passes(quint8 filterType) const
    {
        if (filterType == 1)
            return (!idCompared || idMatch) && otherAll;
        // Drop mode: with another criterion set the identifier takes no part.
        if (otherCompared > 0)
            return !otherAny;
        return !(idCompared && idMatch);
    }
};

// True when `pattern` occurs as consecutive bytes within the first `len`
// bytes of `data`; a pattern longer than `len` never occurs.
template <class Pattern>
bool containsBytePattern(const uchar *data, int len, const Pattern &pattern)
{
    const int n = int(pattern.size());
    if (n > len)
        return false;
    for (int off = 0; off + n <= len; ++off) {
        int i = 0;
        while (i < n && data[off + i] == uchar(pattern.at(i)))
            ++i;
        if (i == n)
            return true;
    }
    return false;
}

#endif // FILTERCRITERIA_H
