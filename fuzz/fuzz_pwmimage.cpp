// Stand-alone PWM images read back from an adapter's user flash: an image
// that parses builds again into the same bytes.
#include "pwmimage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    QList<PWM_LIST_STEP> steps;
    if (!PwmImage::parse(bytes, &steps))
        return 0;
    QByteArray rebuilt = PwmImage::build(steps);
    // The reserved byte is written as 0.
    QByteArray original = bytes.left(rebuilt.size());
    for (int i = 0; i < steps.size(); ++i)
        original[PwmImage::kHeadBytes + PwmImage::kStepBytes * i + 11] = 0;
    if (rebuilt != original)
        abort();
    return 0;
}
