#include "cantiming.h"

#include "devstate.h"

#include <QtGlobal>

#include <cmath>

namespace CanTiming {

namespace {

// CAN FD nominal phase, 40 MHz (USB CAN FD adapters).
const TimingRow kFDNominal40[] = {
    {1000000, 2, 14, 5, 2},  {800000, 2, 18, 6, 2},  {666000, 3, 14, 5, 2},  {500000, 5, 11, 4, 2},
    {400000, 5, 14, 5, 2},   {300000, 7, 13, 5, 2},  {250000, 20, 5, 2, 2},  {200000, 25, 5, 2, 2},
    {150000, 3, 67, 21, 2},  {125000, 20, 11, 4, 2}, {100000, 25, 11, 4, 2}, {83000, 30, 11, 4, 2},
    {50000, 50, 11, 4, 2},   {33000, 75, 11, 4, 2},  {20000, 100, 14, 5, 2}, {10000, 250, 11, 4, 2},
};

// CAN FD nominal phase, 160 MHz.
const TimingRow kFDNominal160[] = {
    {1000000, 8, 14, 5, 2},  {800000, 10, 14, 5, 2}, {666000, 10, 17, 6, 2},  {500000, 20, 11, 4, 2},
    {400000, 25, 13, 2, 2},  {300000, 41, 9, 3, 2},  {250000, 32, 14, 5, 2},  {200000, 40, 14, 5, 2},
    {150000, 12, 67, 21, 2}, {125000, 80, 11, 4, 2}, {100000, 100, 11, 4, 2}, {83000, 120, 11, 4, 2},
    {50000, 200, 11, 4, 2},  {33000, 200, 17, 6, 2}, {20000, 200, 29, 10, 2}, {10000, 250, 47, 16, 2},
};

// CAN FD data phase, 40 MHz.
const TimingRow kFDData40[] = {
    {10000000, 1, 2, 1, 1}, {8000000, 1, 3, 1, 1}, {6700000, 1, 4, 1, 1}, {5000000, 1, 5, 2, 2},
    {4000000, 1, 7, 2, 2},  {3000000, 1, 9, 3, 2}, {2000000, 1, 15, 4, 2}, {1500000, 1, 19, 6, 2},
    {1000000, 2, 15, 4, 2}, {800000, 2, 18, 6, 2}, {666000, 5, 8, 3, 2},  {500000, 5, 11, 4, 2},
    {400000, 5, 14, 5, 2},  {250000, 20, 5, 2, 2}, {200000, 25, 5, 2, 2}, {125000, 40, 5, 2, 2},
    {100000, 50, 5, 2, 2},
};

// CAN FD data phase, 160 MHz (no 1.5 Mbit/s row).
const TimingRow kFDData160[] = {
    {10000000, 1, 11, 4, 2}, {8000000, 1, 14, 5, 2}, {6700000, 1, 17, 6, 2}, {5000000, 2, 11, 4, 2},
    {4000000, 2, 14, 5, 2},  {3000000, 4, 9, 3, 2},  {2000000, 4, 15, 4, 2}, {1000000, 10, 11, 4, 2},
    {800000, 10, 14, 5, 2},  {666000, 12, 14, 5, 2}, {500000, 16, 14, 5, 2}, {400000, 20, 14, 5, 2},
    {250000, 32, 14, 5, 2},  {200000, 40, 14, 5, 2}, {125000, 64, 14, 5, 2}, {100000, 80, 14, 5, 2},
};

// Classic CAN, 42 MHz.
const TimingRow kClassic42[] = {
    {1000000, 2, 15, 5, 2}, {900000, 2, 16, 6, 2},  {800000, 4, 9, 3, 2},    {666000, 3, 16, 4, 2},
    {600000, 5, 10, 3, 2},  {500000, 4, 15, 5, 2},  {400000, 7, 12, 2, 2},   {300000, 10, 11, 2, 2},
    {250000, 8, 15, 5, 2},  {225000, 11, 14, 2, 2}, {200000, 10, 15, 5, 2},  {160000, 33, 6, 1, 1},
    {150000, 20, 11, 2, 2}, {144000, 58, 3, 1, 1},  {125000, 21, 11, 4, 2},  {120000, 25, 11, 2, 2},
    {100000, 20, 15, 5, 2}, {90000, 26, 15, 2, 2},  {83000, 36, 11, 2, 2},   {80000, 35, 12, 2, 2},
    {75000, 28, 16, 3, 2},  {60000, 35, 16, 3, 2},  {50000, 42, 16, 3, 2},   {40000, 70, 12, 2, 2},
    {33000, 79, 13, 2, 2},  {30000, 100, 11, 2, 2}, {20000, 140, 12, 2, 2},  {10000, 210, 16, 3, 2},
    {5000, 525, 13, 2, 2},
};

// Classic CAN, 100 MHz. 90 and 80 kbit/s: 100 MHz / (101 * 11) = 90,009 bit/s
// at 81.8 %, 100 MHz / (125 * 10) = 80,000 bit/s at 80.0 %.
const TimingRow kClassic100[] = {
    {1000000, 5, 14, 5, 2},  {900000, 28, 2, 1, 1},  {800000, 25, 3, 1, 1},   {666000, 15, 7, 2, 2},
    {600000, 28, 4, 1, 1},   {500000, 10, 14, 5, 2}, {400000, 25, 8, 1, 1},   {300000, 37, 7, 1, 1},
    {250000, 20, 14, 5, 2},  {225000, 89, 3, 1, 1},  {200000, 25, 14, 5, 1},  {160000, 78, 6, 1, 1},
    {150000, 29, 16, 6, 1},  {144000, 87, 6, 1, 1},  {125000, 40, 14, 5, 2},  {120000, 104, 6, 1, 1},
    {100000, 50, 14, 5, 2},  {90000, 101, 8, 2, 1},  {83000, 150, 6, 1, 1},   {80000, 125, 7, 2, 1},
    {75000, 167, 6, 1, 1},   {60000, 208, 6, 1, 1},  {50000, 250, 6, 1, 1},   {40000, 312, 6, 1, 1},
    {33000, 375, 6, 1, 1},   {30000, 417, 6, 1, 1},  {20000, 625, 6, 1, 1},   {10000, 625, 13, 2, 1},
    {5000, 1000, 16, 3, 1},
};

template <int N>
TimingTable tableOf(const TimingRow (&rows)[N])
{
    return TimingTable{rows, N};
}

} // namespace

TimingTable canfdNominal40MHz() { return tableOf(kFDNominal40); }
TimingTable canfdNominal160MHz() { return tableOf(kFDNominal160); }
TimingTable canfdData40MHz() { return tableOf(kFDData40); }
TimingTable canfdData160MHz() { return tableOf(kFDData160); }
TimingTable classic42MHz() { return tableOf(kClassic42); }
TimingTable classic100MHz() { return tableOf(kClassic100); }

bool isCANFDDevice(const DEV_STATE &dev)
{
    return dev.CANFDSupport == 1;
}

bool isFastCANFDModel(const QString &model)
{
    return model.contains(QLatin1String("KQV0505")) || model.contains(QLatin1String("KQV0506"));
}

bool isSlowClassicModel(const QString &model)
{
    return model.contains(QLatin1String("KQV04")) || model.contains(QLatin1String("KQV0302"));
}

uint32_t clockHz(const DEV_STATE &dev)
{
    if (isCANFDDevice(dev))
        return isFastCANFDModel(dev.ModelName) ? 160000000u : 40000000u;
    return isSlowClassicModel(dev.ModelName) ? 42000000u : 100000000u;
}

TimingTable nominalTable(const DEV_STATE &dev)
{
    if (isCANFDDevice(dev))
        return isFastCANFDModel(dev.ModelName) ? canfdNominal160MHz() : canfdNominal40MHz();
    return isSlowClassicModel(dev.ModelName) ? classic42MHz() : classic100MHz();
}

TimingTable dataTable(const DEV_STATE &dev)
{
    if (!isCANFDDevice(dev))
        return TimingTable{};
    return isFastCANFDModel(dev.ModelName) ? canfdData160MHz() : canfdData40MHz();
}

TimingRanges timingRanges(const DEV_STATE &dev, Phase phase)
{
    if (!isCANFDDevice(dev)) {
        if (phase == Phase::Nominal)
            return TimingRanges{1, 1024, 1, 16, 1, 8, 1, 4};
        // A classic device has no data phase; its (disabled) fields keep
        // the ranges of a CAN FD data phase.
        return TimingRanges{1, 255, 1, 32, 1, 16, 1, 16};
    }
    if (isFastCANFDModel(dev.ModelName)) {
        if (phase == Phase::Nominal)
            return TimingRanges{1, 255, 1, 96, 1, 32, 1, 32};
        return TimingRanges{1, 255, 1, 40, 1, 8, 1, 8};
    }
    if (phase == Phase::Nominal)
        return TimingRanges{1, 255, 2, 255, 1, 128, 1, 128};
    return TimingRanges{1, 255, 1, 32, 1, 16, 1, 16};
}

uint32_t bitRate(uint32_t clock, uint32_t brp, uint32_t seg1, uint32_t seg2)
{
    const uint64_t quanta = uint64_t(brp) * (1u + uint64_t(seg1) + uint64_t(seg2));
    if (quanta == 0)
        return 0;
    return static_cast<uint32_t>(uint64_t(clock) / quanta);
}

float samplePoint(uint32_t seg1, uint32_t seg2)
{
    return static_cast<float>(100.0 * (1.0 + seg1) / (1.0 + seg1 + seg2));
}

QString samplePointText(uint32_t seg1, uint32_t seg2)
{
    return QString::asprintf("%.1f%%", double(samplePoint(seg1, seg2)));
}

QString listText(uint32_t rate)
{
    if (rate < 1000000u)
        return QString::asprintf("%u Kbps", rate / 1000u);
    return QString::asprintf("%.1f Mbps", rate / 1000000.0);
}

QString fdListText(uint32_t rate)
{
    if (rate < 1000000u)
        return listText(rate);
    return QString::asprintf("%.1f Mbps", (rate / 100000u) / 10.0);
}

QString preciseText(uint32_t rate)
{
    if (rate < 1000000u)
        return QString::asprintf("%.3f Kbps", rate / 1000.0);
    return QString::asprintf("%.3f Mbps", rate / 1000000.0);
}

uint32_t rateFromText(const QString &text, bool *ok)
{
    bool good = false;
    uint32_t rate = 0;
    const QLatin1String mbps(" Mbps");
    const QLatin1String kbps(" Kbps");
    if (text.endsWith(mbps)) {
        const double value = text.chopped(mbps.size()).toDouble(&good);
        good = good && value > 0 && value < 4294.0;
        if (good)
            rate = static_cast<uint32_t>(std::llround(value * 1000000.0));
    } else if (text.endsWith(kbps)) {
        const uint value = text.chopped(kbps.size()).toUInt(&good);
        good = good && value < 4294967u;
        if (good)
            rate = value * 1000u;
    }
    if (ok)
        *ok = good;
    return good ? rate : 0;
}

const TimingRow *findRow(const TimingTable &table, uint32_t rate)
{
    for (const TimingRow &row : table)
        if (row.rate == rate)
            return &row;
    return nullptr;
}

// ---------------------------------------------------------------------------

Search::Search(const SearchParams &params)
    : m_p(params)
{
    m_p.bs1Min = qMax(1, m_p.bs1Min);
    m_p.bs2Min = qMax(1, m_p.bs2Min);
    m_p.brpMin = qMax(1, m_p.brpMin);
    m_clockKHz = m_p.clockMHz * 1000.0f;
    m_bs1 = m_p.bs1Min;
    m_bs2 = m_p.bs2Min - 1; // advancePair() steps to the first pair
    m_brp = m_p.brpMin;
    // No rate can come near a wanted rate or clock of 0 (or text that was
    // no number); such a search has nothing to examine.
    if (!(m_p.wantedKbps > 0) || !(m_p.clockMHz > 0))
        m_done = true;
    if (m_p.bs1Min > m_p.bs1Max || m_p.bs2Min > m_p.bs2Max || m_p.brpMin > m_p.brpMax)
        m_done = true;
}

bool Search::advancePair()
{
    for (;;) {
        ++m_bs2;
        if (m_bs2 > m_p.bs2Max) {
            m_bs2 = m_p.bs2Min;
            ++m_bs1;
        }
        if (m_bs1 > m_p.bs1Max)
            return false;
        if (m_bs1 < m_p.sjw) {
            // Every BS2 of this BS1 is skipped.
            m_bs2 = m_p.bs2Max;
            continue;
        }
        if (m_bs2 < m_p.sjw)
            continue;
        return true;
    }
}

bool Search::run(long budget, std::vector<Candidate> &out)
{
    const float W = m_p.wantedKbps;
    const float T = m_p.tolerance;
    while (!m_done && budget > 0) {
        if (!m_pairValid) {
            --budget;
            if (!advancePair()) {
                m_done = true;
                break;
            }
            m_n = 1 + m_bs1 + m_bs2;
            m_sample = float((m_bs1 + 1) * 100) / float(m_n);
            m_brp = m_p.brpMin;
            // Below the minimum sample point no BRP of this pair qualifies.
            m_pairValid = m_sample >= float(m_p.minSamplePoint);
            continue;
        }
        for (; m_brp <= m_p.brpMax && budget > 0; ++m_brp, --budget) {
            const float R = m_clockKHz / float(int64_t(m_brp) * m_n);
            if (R - R * T <= W && W <= R + R * T) {
                const float err = std::fabs(R - W) * 100.0f / W;
                out.push_back(Candidate{m_p.sjw, m_bs1, m_bs2, m_brp, m_sample, R, err});
            }
        }
        if (m_brp > m_p.brpMax)
            m_pairValid = false;
    }
    return m_done;
}

std::vector<Candidate> Search::all(const SearchParams &params)
{
    std::vector<Candidate> out;
    Search search(params);
    while (!search.run(1L << 20, out)) {
    }
    return out;
}

} // namespace CanTiming
