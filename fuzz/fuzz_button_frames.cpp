// Key frames of the button panels: every module's decoder (through its panel
// engine, as the bench hands lists over) on arbitrary CAN and CAN FD records
// of any length and any channel byte, and the bare decoder on records cut
// short.
#include "paneldecoder.h"
#include "panelengine.h"
#include "podlink_sim.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <cstring>
#include <memory>
#include <vector>

using namespace ButtonBench;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static const bool quiet = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false\n*.warning=false"));
        return true;
    }();
    Q_UNUSED(quiet)
    static std::vector<std::unique_ptr<PanelEngine>> panels = [] {
        // No devices and no running nodes: the adapter calls fail at once.
        podsim::reset();
        podsim::setLogEmptyReads(false);
        std::vector<std::unique_ptr<PanelEngine>> v;
        for (int i = 0; i < kModuleCount; ++i) {
            v.emplace_back(new PanelEngine(Module(i), nullptr, false, [] { return qint64(0); }));
            DEV_STATE d;
            d.DevHandle = 0x7E000001;
            d.CANFDSupport = 1;
            d.CANChStarted[0] = 1;
            v.back()->SetDevState(d);
        }
        return v;
    }();
    if (size < 3)
        return 0;
    PanelEngine &p = *panels[data[0] % kModuleCount];
    p.setVariantMode(data[0] & 0x80);
    const char channel = char(data[1]);
    const bool fd = data[2] & 1;
    size_t pos = 3;
    QList<CANFD_MSG> fdList;
    QList<CAN_MSG> canList;
    while (pos + 5 <= size) {
        uint32_t id;
        std::memcpy(&id, data + pos, 4);
        const int len = data[pos + 4];
        pos += 5;
        const size_t take = std::min<size_t>(size - pos, size_t(len % 65));
        if (fd) {
            CANFD_MSG m;
            std::memset(&m, 0, sizeof m);
            m.ID = id;
            m.DLC = uint8_t(len);
            std::memcpy(m.Data, data + pos, take);
            fdList << m;
        } else {
            CAN_MSG m;
            std::memset(&m, 0, sizeof m);
            m.ID = id;
            m.DataLen = uint8_t(len);
            std::memcpy(m.Data, data + pos, std::min<size_t>(take, 8));
            canList << m;
        }
        // The bare decoder on the record as it is, cut short.
        PanelDecoder dec(p.def(), 0);
        dec.decode(data[0] >> 7, id, data + pos, int(take), qint64(pos));
        pos += take;
    }
    if (fd)
        p.on_gotNewData(0x7E000001, channel, fdList);
    else
        p.on_gotNewData(0x7E000001, channel, canList);
    return 0;
}
