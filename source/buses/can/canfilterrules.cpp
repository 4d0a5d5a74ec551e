/*
 * Translates filter rules into the adapter's acceptance filters and reads and writes identifier
 * lists as text. A rule covers a block of r.count identifiers starting at r.high shifted left by
 * the exponent of the count; the functions rely on the count being a power of two, as countItems
 * offers. Identifier and mask derived from a rule feed both the classic and the FD record, and
 * writeHardwareFilters sends these slot by slot and clears the remaining slots.
 */
#include "canfilterrules.h"

#include "logfile.h"

#include <QDebug>
#include <QRegularExpression>

#include <cstring>

namespace CanFilterRules {

// Position of the lowest set bit, which for a power of two is its exponent: 0x10 gives 4. When
// none of bits 0 to 28 is set, as for 0 or 0x20000000, the result is 0.
int kOf(uint32_t n)
{
    for (int k = 0; k <= 28; ++k)
        if (n & (1u << k))
            return k;
    return 0;
}

uint32_t ruleId(const Rule &r)
{
    // Widened to 64 bits before shifting, then cut to 29 bits: high 0x12 with count 0x10 gives
    // 0x120.
    return uint32_t(uint64_t(r.high) << kOf(r.count)) & 0x1FFFFFFFu;
}

uint32_t ruleMask(const Rule &r)
{
    // Negating a power of two clears the bits that vary within the block: count 0x10 gives
    // 0x1FFFFFF0, so 0x120 to 0x12F share one filter.
    return uint32_t(0u - r.count) & 0x1FFFFFFFu;
}

uint32_t highestId(const Rule &r)
{
    return ruleId(r) + r.count - 1;
}

QStringList countItems(bool extended)
{
    QStringList items;
    const int n = extended ? 30 : 12;
    for (int i = 0; i < n; ++i)
        items << QStringLiteral("0x") + QString::number(1u << i, 16).toUpper().rightJustified(8, QLatin1Char('0'));
    return items;
}

uint32_t maxHigh(bool extended, int k)
{
    const uint32_t n = 1u << k;
    // For standard identifiers with k = 4 this is 0x7F0 >> 4 = 0x7F, the 7 bits highBits reports.
    return (uint32_t(0u - n) & (extended ? 0x1FFFFFFFu : 0x7FFu)) >> k;
}

int highBits(bool extended, int k)
{
    return (extended ? 29 : 11) - k;
}

CAN_HW_FILTER classicFilter(const Rule &r, int slot)
{
    CAN_HW_FILTER f;
    std::memset(&f, 0, sizeof f);
    f.Enable = 1;
    f.Index = uint8_t(slot);
    f.Mode = 0;
    f.Extended = r.extended ? 1 : 0;
    f.ID = ruleId(r);
    f.Format = r.extended ? 1 : 0;
    f.Remote = 0;
    f.IDMask = ruleMask(r);
    // The format takes part in the comparison and the remote flag does not, so a rule separates
    // standard from extended frames but treats data and remote frames alike.
    f.FormatMask = 1;
    f.RemoteMask = 0;
    return f;
}

CANFD_HW_FILTER fdFilter(const Rule &r, int slot)
{
    CANFD_HW_FILTER f;
    std::memset(&f, 0, sizeof f);
    f.Enable = 1;
    f.Index = uint8_t(slot);
    f.ID = ruleId(r) | (r.extended ? 0x80000000u : 0);
    // Bit 31 holds the format in the FD record and is compared for both formats: an extended rule
    // for 0x120 to 0x12F has ID 0x80000120 and mask 0x9FFFFFF0.
    f.Mask = ruleMask(r) | 0x80000000u;
    return f;
}

WriteReport writeHardwareFilters(int handle, uint8_t channel, bool canfd, const QList<Rule> &rules)
{
    WriteReport report;
    const int slotCount = canfd ? kFdSlots : kClassicSlots;
    const int n = qMin(rules.size(), slotCount);
    auto write = [&](int slot, const Rule *rule) {
        ++report.calls;
        int r;
        if (canfd) {
            CANFD_HW_FILTER f;
            std::memset(&f, 0, sizeof f);
            if (rule)
                f = fdFilter(*rule, slot);
            f.Index = uint8_t(slot);
            r = CANFD_ConfigFilter(handle, channel, &f, 1);
        } else {
            CAN_HW_FILTER f;
            std::memset(&f, 0, sizeof f);
            if (rule)
                f = classicFilter(*rule, slot);
            f.Index = uint8_t(slot);
            r = CAN_ConfigFilter(handle, channel, &f);
        }
        if (r != 0)
            qCWarning(logAdapter) << (canfd ? "CANFD_ConfigFilter" : "CAN_ConfigFilter")
                                  << "failed for filter slot" << slot << ":" << r;
        return r == 0;
    };
    int next = 0;
    for (; next < n; ++next) {
        if (!write(next, &rules.at(next))) {
            report.recordFailed = true;
            break;
        }
    }
    // Starts at the slot where writing stopped. If slot 1 of three rules fails, slot 0 stays
    // active and slots 1 onward get a zeroed record.
    for (int slot = next; slot < slotCount; ++slot) {
        if (!write(slot, nullptr)) {
            report.switchOffFailed = true;
            break;
        }
    }
    return report;
}

bool parseIdList(const QString &text, QList<uint32_t> *ids, QString *badToken)
{
    ids->clear();
    const QStringList tokens = text.simplified().split(QLatin1Char(' '));
    qCDebug(logWindow) << "Reading the filter ID list:" << tokens;
    for (const QString &token : tokens) {
        if (token.isEmpty())
            continue;
        bool extended = false;
        QString digits = token;
        if (token.endsWith(QLatin1Char('x'), Qt::CaseInsensitive)) {
            extended = true;
            // Removes every x, so that "0x123x" and "123x" both leave plain hex digits.
            digits.remove(QLatin1Char('x'), Qt::CaseInsensitive);
        } else if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
            digits = digits.mid(2);
        }
        static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]+$"));
        bool ok = false;
        // The pattern check comes first because toULongLong would itself accept a second "0x"
        // prefix or a sign.
        const qulonglong value = hex.match(digits).hasMatch() ? digits.toULongLong(&ok, 16) : 0;
        if (!ok || value > 0xFFFFFFFFull) {
            if (badToken)
                *badToken = token;
            ids->clear();
            return false;
        }
        uint32_t v = uint32_t(value);
        if (extended)
            v |= 0x80000000u;
        ids->append(v);
    }
    return true;
}

QString formatIdList(const QList<uint32_t> &ids)
{
    QStringList parts;
    for (uint32_t id : ids) {
        QString t = QStringLiteral("0x") + QString::number(id & 0x5FFFFFFFu, 16).toUpper();
        // Bit 31 is written as a trailing x, which parseIdList reads back: 0x80000123 becomes
        // "0x123x".
        if (id & 0x80000000u)
            t += QLatin1Char('x');
        parts << t;
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace CanFilterRules
