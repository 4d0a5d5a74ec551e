#include "canbaudcandidates.h"

#include "devstate.h"

#include <QHash>

#include <algorithm>

namespace CanBaud {

namespace {

struct Row
{
    int kbps;
    uint16_t brp;
    uint8_t bs1;
    uint8_t bs2;
};

// Tables in descending rate; the stored rate is the row's nominal rate.
const Row kTableA[] = {{10000, 1, 11, 4}, {8000, 1, 14, 5}, {6700, 1, 17, 6}, {5000, 2, 11, 4}, {4000, 2, 14, 5},
                       {3000, 4, 9, 3},   {2000, 4, 15, 4}, {1000, 10, 11, 4}, {800, 10, 14, 5}, {666, 12, 14, 5},
                       {500, 16, 14, 5},  {400, 20, 14, 5}, {250, 32, 14, 5}, {200, 40, 14, 5}, {125, 64, 14, 5},
                       {100, 80, 14, 5}};
const Row kTableB[] = {{1000, 8, 14, 5},  {800, 10, 14, 5},  {666, 10, 17, 6},  {500, 20, 11, 4},
                       {400, 25, 13, 2},  {300, 41, 9, 3},   {250, 32, 14, 5},  {200, 40, 14, 5},
                       {150, 12, 67, 21}, {125, 80, 11, 4},  {100, 100, 11, 4}, {83, 120, 11, 4},
                       {50, 200, 11, 4},  {33, 200, 17, 6},  {20, 200, 29, 10}, {10, 250, 47, 16}};
const Row kTableC[] = {{10000, 1, 2, 1}, {8000, 1, 3, 1}, {6700, 1, 4, 1}, {5000, 1, 5, 2}, {4000, 1, 7, 2},
                       {3000, 1, 9, 3},  {2000, 1, 15, 4}, {1500, 1, 19, 6}, {1000, 2, 15, 4}, {800, 2, 18, 6},
                       {666, 5, 8, 3},   {500, 5, 11, 4}, {400, 5, 14, 5}, {250, 20, 5, 2}, {200, 25, 5, 2},
                       {125, 40, 5, 2},  {100, 50, 5, 2}};
const Row kTableD[] = {{1000, 2, 14, 5}, {800, 2, 18, 6},  {666, 3, 14, 5},  {500, 5, 11, 4},  {400, 5, 14, 5},
                       {300, 7, 13, 5},  {250, 20, 5, 2},  {200, 25, 5, 2},  {150, 3, 67, 21}, {125, 20, 11, 4},
                       {100, 25, 11, 4}, {83, 30, 11, 4},  {50, 50, 11, 4},  {33, 75, 11, 4},  {20, 100, 14, 5},
                       {10, 250, 11, 4}};
const Row kTableE[] = {{1000, 2, 15, 5}, {900, 2, 16, 6},   {800, 4, 9, 3},   {666, 3, 16, 4},   {600, 5, 10, 3},
                       {500, 4, 15, 5},  {400, 7, 12, 2},   {300, 10, 11, 2}, {250, 8, 15, 5},   {225, 11, 14, 2},
                       {200, 10, 15, 5}, {160, 33, 6, 1},   {150, 20, 11, 2}, {144, 58, 3, 1},   {125, 21, 11, 4},
                       {120, 25, 11, 2}, {100, 20, 15, 5},  {90, 26, 15, 2},  {83, 36, 11, 2},   {80, 35, 12, 2},
                       {75, 28, 16, 3},  {60, 35, 16, 3},   {50, 42, 16, 3},  {40, 70, 12, 2},   {33, 79, 13, 2},
                       {30, 100, 11, 2}, {20, 140, 12, 2},  {10, 210, 16, 3}, {5, 525, 13, 2}};
// 90 kbit/s: 100 MHz / (101 x 11) = 90009 bit/s, sample point 81 %;
// 80 kbit/s: 100 MHz / (125 x 10) = 80000 bit/s, sample point 80 %.
const Row kTableF[] = {{1000, 5, 14, 5},  {900, 28, 2, 1},   {800, 25, 3, 1},   {666, 15, 7, 2},   {600, 28, 4, 1},
                       {500, 10, 14, 5},  {400, 25, 8, 1},   {300, 37, 7, 1},   {250, 20, 14, 5},  {225, 89, 3, 1},
                       {200, 25, 14, 5},  {160, 78, 6, 1},   {150, 29, 16, 6},  {144, 87, 6, 1},   {125, 40, 14, 5},
                       {120, 104, 6, 1},  {100, 50, 14, 5},  {90, 101, 8, 2},   {83, 150, 6, 1},   {80, 125, 7, 2},
                       {75, 167, 6, 1},   {60, 208, 6, 1},   {50, 250, 6, 1},   {40, 312, 6, 1},   {33, 375, 6, 1},
                       {30, 417, 6, 1},   {20, 625, 6, 1},   {10, 625, 13, 2},  {5, 1000, 16, 3}};

template <size_t N>
QList<CAN_BAUD_PARA> rows(const Row (&table)[N])
{
    QList<CAN_BAUD_PARA> out;
    for (const Row &r : table) {
        CAN_BAUD_PARA c;
        c.BRP = r.brp;
        c.BS1 = r.bs1;
        c.BS2 = r.bs2;
        c.BaudRate = r.kbps * 1000;
        out.append(c);
    }
    return out;
}

int topByte(int32_t handle)
{
    return int((uint32_t(handle) >> 24) & 0xFF);
}

} // namespace

ControllerProfile controllerProfile(int32_t devHandle, uint8_t mode)
{
    const int top = topByte(devHandle);
    if (top == 0x55 || top == 0x56)
        return mode == 1 ? ControllerProfile{160000000u, 255, 40, 8} : ControllerProfile{160000000u, 255, 96, 32};
    if (top == 0x53 || top == 0x54)
        return mode == 1 ? ControllerProfile{40000000u, 255, 32, 16} : ControllerProfile{40000000u, 255, 255, 128};
    if (top == 0x31)
        return ControllerProfile{100000000u, 1023, 16, 8};
    return ControllerProfile{42000000u, 1023, 16, 8};
}

int samplePoint(const CAN_BAUD_PARA &c)
{
    return 100 * (1 + c.BS1) / (1 + c.BS1 + c.BS2);
}

double exactSamplePoint(const CAN_BAUD_PARA &c)
{
    return 100.0 * (1 + c.BS1) / (1 + c.BS1 + c.BS2);
}

bool recommendedSamplePoint(int k, int sp)
{
    if (k >= 800)
        return sp >= 70 && sp <= 85;
    if (k >= 500)
        return sp >= 75 && sp <= 85;
    return sp >= 85 && sp <= 90;
}

QList<CAN_BAUD_PARA> enumerateBaudCandidates(int32_t devHandle, uint8_t mode, int minKbps, int maxKbps,
                                             const Progress &progress)
{
    QList<CAN_BAUD_PARA> list;
    if (minKbps > maxKbps)
        return list;
    const ControllerProfile p = controllerProfile(devHandle, mode);
    const int64_t minRate = int64_t(minKbps) * 1000;
    const int64_t maxRate = int64_t(maxKbps) * 1000;
    const uint32_t clockKHz = p.clockHz / 1000;
    const bool single = minKbps == maxKbps;
    QHash<int, int> indexOfKbps; // true range: the entry holding each whole kbit/s
    QList<int> deviations;       // of the entries, same order

    for (int brp = 1; brp <= p.brpMax; ++brp) {
        if (progress && (brp & 7) == 1 && !progress(100 * (brp - 1) / p.brpMax))
            return QList<CAN_BAUD_PARA>();
        // The rate falls with every segment: once the shortest bit of this
        // prescaler is below the range, so is everything after it.
        if (int64_t(p.clockHz / (uint32_t(brp) * 3u)) < minRate)
            break;
        for (int bs1 = 1; bs1 <= p.bs1Max; ++bs1) {
            if (int64_t(p.clockHz / (uint32_t(brp) * uint32_t(2 + bs1))) < minRate)
                break;
            for (int bs2 = 1; bs2 <= p.bs2Max; ++bs2) {
                const uint32_t div = uint32_t(brp) * uint32_t(1 + bs1 + bs2);
                const int64_t rate = p.clockHz / div;
                if (rate < minRate)
                    break;
                if (rate > maxRate)
                    continue;
                const int k = int(clockKHz / div);
                const int deviation = int(rate - 1000 * int64_t(k));
                if (deviation > 299)
                    continue;
                CAN_BAUD_PARA c;
                c.BRP = uint16_t(brp);
                c.BS1 = uint8_t(bs1);
                c.BS2 = uint8_t(bs2);
                c.BaudRate = int32_t(rate);
                const int sp = samplePoint(c);
                const bool recommended = recommendedSamplePoint(k, sp);
                if (single ? (sp < 30 || sp > 90) : !recommended)
                    continue;
                const int kbps = c.BaudRate / 1000;
                auto it = indexOfKbps.constFind(kbps);
                if (single || it == indexOfKbps.constEnd()) {
                    if (!single)
                        indexOfKbps.insert(kbps, list.size());
                    list.append(c);
                    deviations.append(deviation);
                } else if (deviation < deviations.at(*it)) {
                    list[*it] = c;
                    deviations[*it] = deviation;
                }
            }
        }
    }
    if (single) {
        std::stable_sort(list.begin(), list.end(), [](const CAN_BAUD_PARA &a, const CAN_BAUD_PARA &b) {
            return exactSamplePoint(a) > exactSamplePoint(b);
        });
    } else {
        std::stable_sort(list.begin(), list.end(),
                         [](const CAN_BAUD_PARA &a, const CAN_BAUD_PARA &b) { return a.BaudRate > b.BaudRate; });
    }
    if (progress)
        progress(100);
    return list;
}

QChar standardTableFor(const DEV_STATE &dev, uint8_t mode)
{
    if (dev.CANFDSupport) {
        const int top = topByte(dev.DevHandle);
        if (top == 0x55 || top == 0x56)
            return mode == 1 ? QLatin1Char('A') : QLatin1Char('B');
        return mode == 1 ? QLatin1Char('C') : QLatin1Char('D');
    }
    return dev.ModelName.contains(QLatin1String("KQV04")) ? QLatin1Char('E') : QLatin1Char('F');
}

QList<CAN_BAUD_PARA> standardTable(QChar letter)
{
    switch (letter.toLatin1()) {
    case 'A': return rows(kTableA);
    case 'B': return rows(kTableB);
    case 'C': return rows(kTableC);
    case 'D': return rows(kTableD);
    case 'E': return rows(kTableE);
    case 'F': return rows(kTableF);
    default: return QList<CAN_BAUD_PARA>();
    }
}

QList<CAN_BAUD_PARA> standardBaudCandidates(const DEV_STATE &dev, uint8_t mode, int minKbps, int maxKbps)
{
    QList<CAN_BAUD_PARA> out;
    const int64_t lo = int64_t(minKbps) * 1000, hi = int64_t(maxKbps) * 1000;
    for (const CAN_BAUD_PARA &c : standardTable(standardTableFor(dev, mode)))
        if (c.BaudRate >= lo && c.BaudRate <= hi)
            out.append(c);
    return out;
}

} // namespace CanBaud
