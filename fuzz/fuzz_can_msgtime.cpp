// The frame bus time with arbitrary records and rates: never negative,
// never longer than the longest frame needs.
#include "podlink.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < sizeof(CANFD_MSG) + 9)
        return 0;
    CANFD_MSG fd;
    std::memcpy(&fd, data, sizeof fd);
    CAN_MSG classic;
    std::memcpy(&classic, data, sizeof classic);
    int nbr, dbr;
    std::memcpy(&nbr, data + sizeof fd, 4);
    std::memcpy(&dbr, data + sizeof fd + 4, 4);
    const uint8_t iso = data[sizeof fd + 8];
    const int a = CAN_CalcMsgTime(&classic, nbr);
    const int b = CANFD_CalcMsgTime(&fd, nbr, dbr, iso);
    if (a < 0 || b < 0)
        std::abort();
    // No classic frame has more than 160 bits, no CAN FD frame more than 800.
    const int slowest = dbr > 0 && dbr < nbr ? dbr : nbr;
    if (nbr > 0 && (double(a) > 160.0 * 1e6 / nbr + 1 || double(b) > 800.0 * 1e6 / slowest + 1))
        std::abort();
    return 0;
}
