#ifndef SIMDRAIN_H
#define SIMDRAIN_H

// Everything the simulated adapter holds for a channel, read as the receive
// threads read it (header only; on podlink alone, so the adapter's own tests
// use it too). simdevice.h includes it.

#include <vector>

namespace SimDevice {

// Everything queued on a channel: read(buffer, capacity) until it returns
// no records.
template <class Msg, int Capacity, class Read>
std::vector<Msg> drain(Read read)
{
    std::vector<Msg> all;
    Msg buf[Capacity];
    int n;
    while ((n = read(buf, Capacity)) > 0)
        all.insert(all.end(), buf, buf + n);
    return all;
}

} // namespace SimDevice

#endif // SIMDRAIN_H
