// libFuzzer target of the mapping of a file's channels onto a view's: the
// first byte is the view's channel count (1..16), the rest 16-bit file
// channel numbers in order of appearance. Aborts when the mapping breaks
// its promises: one view channel per file channel and never two file
// channels on one, a file channel keeps its number when that view channel
// is free, every frame counted (on its channel, and as skipped when not
// shown).
#include "tracereport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    TraceReadReport r;
    r.viewChannels = 1 + data[0] % 16;
    std::map<int, int> seen; // file channel -> view channel
    std::map<int, int> owner; // view channel -> file channel
    qint64 frames = 0, hidden = 0;
    for (size_t i = 1; i + 1 < size; i += 2) {
        const int file = data[i] | (data[i + 1] << 8);
        const bool isNew = !seen.count(file);
        const int view = r.mapChannel(file);
        ++frames;
        if (view < 0)
            ++hidden;
        if (!isNew && seen[file] != view)
            abort(); // a channel changed its view channel
        if (isNew) {
            if (view >= r.viewChannels)
                abort();
            if (view >= 0 && owner.count(view))
                abort(); // two file channels on one view channel
            if (file >= 1 && file <= r.viewChannels && !owner.count(file - 1) && view != file - 1)
                abort(); // did not keep its free number
            if (view < 0 && int(owner.size()) < r.viewChannels)
                abort(); // hidden although a view channel was free
            seen[file] = view;
            if (view >= 0)
                owner[view] = file;
        }
        if (view >= 0 && r.fileChannelOf(view) != file)
            abort();
    }
    qint64 counted = 0;
    for (const TraceChannel &c : r.channels)
        counted += c.frames;
    if (counted != frames || r.skippedBy[TraceReadReport::SkipChannel] != hidden || r.skipped != hidden)
        abort();
    return 0;
}
