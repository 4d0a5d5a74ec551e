#ifndef CANTIMING_H
#define CANTIMING_H

// CAN bit timing of the adapter models: the time-quantum clock, the preset
// bit-rate tables with their timing, the ranges of the timing values, the
// rate and sample-point arithmetic, the text forms of rates, and the search
// of the bit-timing calculator. Pure functions of the device record's
// ModelName and CANFDSupport and of the timing values; nothing here holds
// state apart from a running search.

#include <QString>

#include <stdint.h>
#include <vector>

struct DEV_STATE;

namespace CanTiming {

// One preset: the nominal rate of the entry and the timing that gives it
// (or gives it approximately: the display always shows the computed rate).
struct TimingRow
{
    uint32_t rate; // bit/s
    uint16_t brp;
    uint8_t seg1;
    uint8_t seg2;
    uint8_t sjw;
};

// A preset table, ordered from the highest rate down; rates are unique.
struct TimingTable
{
    const TimingRow *rows = nullptr;
    int count = 0;

    const TimingRow *begin() const { return rows; }
    const TimingRow *end() const { return rows + count; }
    bool isEmpty() const { return count == 0; }
};

enum class Phase { Nominal, Data };

// Inclusive ranges of the timing spin boxes of one phase.
struct TimingRanges
{
    int brpMin, brpMax;
    int seg1Min, seg1Max;
    int seg2Min, seg2Max;
    int sjwMin, sjwMax;

    bool contains(int brp, int seg1, int seg2, int sjw) const
    {
        return brp >= brpMin && brp <= brpMax && seg1 >= seg1Min && seg1 <= seg1Max && seg2 >= seg2Min
            && seg2 <= seg2Max && sjw >= sjwMin && sjw <= sjwMax;
    }
};

// Transceiver delay compensation, every model.
constexpr int TDC_MIN = 0;
constexpr int TDC_MAX = 20;

// Model tests: case-sensitive substring tests on the model code.
bool isCANFDDevice(const DEV_STATE &dev);   // CANFDSupport is 1
bool isFastCANFDModel(const QString &model); // "KQV0505" or "KQV0506": 160 MHz CAN FD
bool isSlowClassicModel(const QString &model); // "KQV04" or "KQV0302": 42 MHz classic

// Time-quantum clock in Hz: CAN FD 160 MHz ("KQV0505"/"KQV0506") or 40 MHz;
// classic 42 MHz ("KQV04"/"KQV0302") or 100 MHz.
uint32_t clockHz(const DEV_STATE &dev);

// The preset tables the bit-rate lists are built from. The tables follow the
// same model test as the clock, so a preset always gives its rate at the
// clock the rate is computed with. A classic device has no data table.
TimingTable nominalTable(const DEV_STATE &dev);
TimingTable dataTable(const DEV_STATE &dev);

// The six preset tables by name, for tests and tools.
TimingTable canfdNominal40MHz();
TimingTable canfdNominal160MHz();
TimingTable canfdData40MHz();
TimingTable canfdData160MHz();
TimingTable classic42MHz();
TimingTable classic100MHz();

// Ranges of the timing values per model and phase. Fields that are stored in
// 8 bits stop at 255, so a value shown is a value stored.
TimingRanges timingRanges(const DEV_STATE &dev, Phase phase);

// clock / (brp * (1 + seg1 + seg2)) in whole bit/s, truncated; 0 when brp is 0.
uint32_t bitRate(uint32_t clock, uint32_t brp, uint32_t seg1, uint32_t seg2);

// 100 * (1 + seg1) / (1 + seg1 + seg2) in single precision, and its text
// "%.1f%%" (seg1 14, seg2 5 gives "75.0%").
float samplePoint(uint32_t seg1, uint32_t seg2);
QString samplePointText(uint32_t seg1, uint32_t seg2);

// Text forms of a rate in bit/s:
// list form: below 1 Mbit/s "%d Kbps" of rate/1000 (truncated), otherwise
//   "%.1f Mbps" of rate/1e6 (rounded: 6,700,000 gives "6.7 Mbps");
// CAN FD list form: like the list form, but above 1 Mbit/s the tenth is
//   truncated (6,666,666 gives "6.6 Mbps");
// precise form: "%.3f Kbps" or "%.3f Mbps" (666,666 gives "666.666 Kbps").
QString listText(uint32_t rate);
QString fdListText(uint32_t rate);
QString preciseText(uint32_t rate);

// Reads the rate an entry text stands for: "<decimal> Mbps" times 1,000,000
// (rounded to whole bit/s: "6.7 Mbps" gives 6,700,000), otherwise
// "<integer> Kbps" times 1000. Anything else (the custom entry) gives 0 and
// *ok false.
uint32_t rateFromText(const QString &text, bool *ok = nullptr);

// The row of `table` with exactly `rate`, or null.
const TimingRow *findRow(const TimingTable &table, uint32_t rate);

// ---------------------------------------------------------------------------
// Bit-timing calculator search.
//
// For BS1 in [bs1Min, bs1Max] and BS2 in [bs2Min, bs2Max] (each skipped while
// smaller than sjw) and BRP in [brpMin, brpMax], in that nesting order, a
// combination qualifies when its sample point S = (BS1 + 1) * 100 / N
// (N = 1 + BS1 + BS2) reaches minSamplePoint and the wanted rate W lies
// within R +- R * tolerance of the rate R = clockMHz * 1000 / (BRP * N), all
// in Kbps and single precision (the window is taken around the computed rate).
struct SearchParams
{
    float wantedKbps = 0;
    float clockMHz = 0;
    float tolerance = 0; // fraction: 0.001 for 0.1 %
    int minSamplePoint = 70; // percent
    int sjw = 1;
    int bs1Min = 1, bs1Max = 16;
    int bs2Min = 1, bs2Max = 8;
    int brpMin = 1, brpMax = 1024;
};

struct Candidate
{
    int sjw, bs1, bs2, brp;
    float samplePoint;   // percent
    float rateKbps;      // computed rate R
    float errorPercent;  // |R - W| * 100 / W
};

// A search that can run in slices: run() examines a bounded number of
// combinations per call, so a caller can keep its event loop turning, show
// results as they come and stop at any time.
class Search
{
public:
    explicit Search(const SearchParams &params);

    // Examines up to `budget` BRP values and appends the qualifying
    // candidates to `out`, in order. Returns true once every combination
    // has been examined.
    bool run(long budget, std::vector<Candidate> &out);
    bool isDone() const { return m_done; }

    // Runs the whole search at once.
    static std::vector<Candidate> all(const SearchParams &params);

private:
    // Moves to the next (BS1, BS2) pair whose values are not below SJW;
    // false when there is none.
    bool advancePair();

    SearchParams m_p;
    float m_clockKHz;
    int m_bs1, m_bs2, m_brp;
    int m_n = 0;
    float m_sample = 0;
    bool m_pairValid = false;
    bool m_done = false;
};

} // namespace CanTiming

#endif // CANTIMING_H
