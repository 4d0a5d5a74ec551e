// Bit timing for CAN_CalcBaudRate and CANFD_CalcBaudRate.
//
// 500 kbit/s (and 2 Mbit/s data) give the models' factory timings; other bit
// rates are searched: the exact rate (or within 0.5 %), a sample point close to
// 80 %, then the smallest prescaler.
#include "core.h"

#include <cmath>

namespace podsim {
namespace detail {

namespace {

struct Timing
{
    uint32_t brp = 0;
    uint32_t seg1 = 0;
    uint32_t seg2 = 0;
    uint32_t sjw = 0;
};

struct Limits
{
    uint32_t brpMax, seg1Max, seg2Max, sjwMax, nMin, nMax;
};

bool search(uint32_t clockHz, uint32_t bitrate, const Limits &lim, Timing *out)
{
    if (clockHz == 0 || bitrate == 0)
        return false;
    bool found = false;
    double bestErr = 0, bestSp = 0;
    for (uint32_t brp = 1; brp <= lim.brpMax; ++brp) {
        double nExact = double(clockHz) / (double(brp) * bitrate);
        uint32_t n = uint32_t(std::lround(nExact));
        if (n < lim.nMin || n > lim.nMax)
            continue;
        double rate = double(clockHz) / (double(brp) * n);
        double err = std::fabs(rate - bitrate) / bitrate;
        if (err > 0.005)
            continue;
        uint32_t seg2 = uint32_t(std::lround(n * 0.2));
        if (seg2 < 1)
            seg2 = 1;
        if (seg2 > lim.seg2Max)
            seg2 = lim.seg2Max;
        if (n < seg2 + 2)
            continue;
        uint32_t seg1 = n - 1 - seg2;
        if (seg1 > lim.seg1Max || seg1 < 1)
            continue;
        double sp = std::fabs(double(1 + seg1) / n - 0.8);
        bool better = !found || err < bestErr - 1e-9 || (std::fabs(err - bestErr) <= 1e-9 && sp < bestSp - 1e-9);
        if (better) {
            found = true;
            bestErr = err;
            bestSp = sp;
            out->brp = brp;
            out->seg1 = seg1;
            out->seg2 = seg2;
            uint32_t sjw = seg2 / 2;
            out->sjw = sjw < 1 ? 1 : (sjw > lim.sjwMax ? lim.sjwMax : sjw);
        }
    }
    return found;
}

} // namespace

bool calcCanTiming(uint32_t clockHz, const std::string &model, uint32_t bitrate, CAN_INIT_CONFIG *cfg)
{
    (void)model;
    Timing t;
    if (bitrate == 500000 && clockHz == 42000000u) {
        t = {4, 15, 5, 2};
    } else if (bitrate == 500000 && clockHz == 100000000u) {
        t = {10, 14, 5, 2};
    } else {
        static const Limits classic{1024, 16, 8, 4, 8, 25};
        if (!search(clockHz, bitrate, classic, &t))
            return false;
    }
    cfg->NBT_BRP = t.brp;
    cfg->NBT_SEG1 = uint8_t(t.seg1);
    cfg->NBT_SEG2 = uint8_t(t.seg2);
    cfg->NBT_SJW = uint8_t(t.sjw);
    return true;
}

bool calcCanFdTiming(uint32_t clockHz, uint32_t nominal, uint32_t data, CANFD_INIT_CONFIG *cfg)
{
    Timing n, d;
    bool defaults = nominal == 500000 && data == 2000000;
    if (defaults && clockHz == 40000000u) {
        n = {5, 11, 4, 2};
        d = {1, 15, 4, 2};
    } else if (defaults && clockHz == 160000000u) {
        n = {20, 11, 4, 2};
        d = {4, 15, 4, 2};
    } else {
        static const Limits nominalLim{255, 255, 128, 128, 8, 80};
        static const Limits dataLim{32, 32, 16, 16, 5, 49};
        if (!search(clockHz, nominal, nominalLim, &n))
            return false;
        if (data == 0)
            data = nominal;
        if (!search(clockHz, data, dataLim, &d))
            return false;
    }
    cfg->ISOCRCEnable = 1;
    cfg->NBT_BRP = uint8_t(n.brp);
    cfg->NBT_SEG1 = uint8_t(n.seg1);
    cfg->NBT_SEG2 = uint8_t(n.seg2);
    cfg->NBT_SJW = uint8_t(n.sjw);
    cfg->DBT_BRP = uint8_t(d.brp);
    cfg->DBT_SEG1 = uint8_t(d.seg1);
    cfg->DBT_SEG2 = uint8_t(d.seg2);
    cfg->DBT_SJW = uint8_t(d.sjw);
    // Transmitter delay compensation offset: the data sample point in clock periods.
    uint32_t tdc = d.brp * (1 + d.seg1);
    cfg->TDC = uint8_t(tdc > 127 ? 127 : tdc);
    return true;
}

} // namespace detail
} // namespace podsim
