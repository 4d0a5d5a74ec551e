// The GB/T 27930 decoder with arbitrary messages: two bytes choose the PGN
// among the charging messages (or any), the rest is the data.
#include "gbt27930decoder.h"

#include <QCoreApplication>

namespace {

// Passes one PGN and at most 1785 data bytes per input straight to decodeMessage. The display
// discards what it is given, apart from adding up the lengths of the row texts. Application,
// display and decoder are static and serve every input of the process.
class NullDisplay : public Gbt27930Display
{
public:
    void updateSpnRow(int, int, const QString &raw, const QString &parsed) override { n += raw.size() + parsed.size(); }
    void setRowHeight(int, int, int) override {}
    void setDemand(double, double) override {}
    void setOutput(double, double) override {}
    void setStateOfCharge(int) override {}
    void setChargingTime(const QString &) override {}
    void setRemainingTime(const QString &) override {}
    void addMeasurement(double, double, double) override {}
    void setStatusText(const QString &) override {}
    void showTab(int) override {}
    long n = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static NullDisplay display;
    static Gbt27930Decoder decoder(&display);
    static const uint32_t pgns[] = {9728, 9984, 256,  512,  1536, 1792, 2048, 2304, 2560, 4096, 4352,
                                    4608, 4864, 5376, 5632, 5888, 6400, 6656, 7168, 7424, 7680, 7936};
    if (size < 2)
        return 0;
    // Below 220 each table entry has ten first bytes, so 23 picks entry 1, 9984, and data[1] is
    // unused; 220 and above give 0xDC00 to 0xFFFF.
    const uint32_t pgn = data[0] < 220 ? pgns[data[0] % 22] : (uint32_t(data[0]) << 8 | data[1]);
    // The size check above keeps this subtraction from wrapping.
    const size_t len = size - 2 > 1785 ? 1785 : size - 2;
    decoder.decodeMessage(pgn, data + 2, uint16_t(len));
    return 0;
}
