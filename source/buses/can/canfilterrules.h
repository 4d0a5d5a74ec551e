#ifndef CANFILTERRULES_H
#define CANFILTERRULES_H

// The arithmetic of the CAN filter dialog, free of widgets.
//
// Hardware rules: a rule passes one aligned block of N = 2^k identifiers of
// one frame format, the identifiers H * 2^k .. H * 2^k + N - 1. Its filter
// identifier is H << k and its identifier mask (-N) & 0x1FFFFFFF (bits k to
// 28 must match). A classic adapter channel has 14 slots, a CAN FD one 32;
// writeHardwareFilters fills the slots in rule order and switches the rest
// off.
//
// Software list: identifier words (bits 0-28 identifier, bit 30 remote,
// bit 31 extended) typed as hexadecimal tokens separated by white space; a
// trailing "x" or "X" marks an extended identifier ("0x123x").

#include "podlink.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <stdint.h>

namespace CanFilterRules {

constexpr int kClassicSlots = 14;
constexpr int kFdSlots = 32;

struct Rule
{
    bool extended = true;
    uint32_t high = 0;  // H
    uint32_t count = 1; // N, a power of two
};

// Position of the lowest set bit of n among bits 0..28; 0 when none is set.
int kOf(uint32_t n);
uint32_t ruleId(const Rule &r);   // H << k
uint32_t ruleMask(const Rule &r); // (-N) & 0x1FFFFFFF
inline uint32_t lowestId(const Rule &r) { return ruleId(r); }
uint32_t highestId(const Rule &r);

// The count items: "0x" and 2^i as 8 upper-case hex digits, i = 0..11
// (standard) or 0..29 (extended).
QStringList countItems(bool extended);
// Largest H for count index k: ((-N) & 0x7FF) >> k or ((-N) & 0x1FFFFFFF) >> k.
uint32_t maxHigh(bool extended, int k);
// The number in "ID高%1位值(Hex)：": 11 - k or 29 - k.
int highBits(bool extended, int k);

CAN_HW_FILTER classicFilter(const Rule &r, int slot);
CANFD_HW_FILTER fdFilter(const Rule &r, int slot);

// The adapter calls of one "设置过滤器" with rules: one record per rule in
// slots 0.. (rules beyond the slot count are ignored), then the remaining
// slots switched off (from the failed slot on after a failure).
struct WriteReport
{
    bool recordFailed = false;    // a filter record was refused
    bool switchOffFailed = false; // a switch-off was refused
    int calls = 0;
    bool ok() const { return !recordFailed && !switchOffFailed; }
};
WriteReport writeHardwareFilters(int handle, uint8_t channel, bool canfd, const QList<Rule> &rules);

// Parses the software list. On success *ids holds the words in order (an
// empty text gives an empty list); a token that is no hexadecimal number
// of at most 32 bits fails and *badToken receives it.
bool parseIdList(const QString &text, QList<uint32_t> *ids, QString *badToken);
// The text of a list: "0x" and the upper-case hexadecimal identifier (with
// the remote bit when set), "x" for an extended one, separated by blanks.
QString formatIdList(const QList<uint32_t> &ids);

} // namespace CanFilterRules

#endif // CANFILTERRULES_H
