// JSON scenarios: devices, gateways, wiring and nodes the library starts with.
#include "core.h"
#include "autorun.h"
#include "button.h"

#include <QFile>
#include <cctype>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSet>

#include <algorithm>
#include <map>

#include <dlfcn.h>

#include <cstdlib>
#include <iostream>

#ifndef PODLINK_SOURCE_SCENARIO_DIR
// Only the fallback for a build that does not pass its own folder; scenarioDir() returns this
// value when no scenarios folder with a default.json lies beside the library.
#define PODLINK_SOURCE_SCENARIO_DIR ""
#endif

namespace podsim {
namespace detail {

namespace {

// The one exception type of the loader, thrown by fail() and caught in loadText() and
// checkScenarioJson(). It does not derive from std::exception, so a handler for that type would
// let it pass.
struct Problem
{
    std::string text;
};

// Ends the reading at the first problem, so one message is reported per load. `where` is the path
// of the field, as in "devices[0].serial: expected ..."; with an empty `where` the message stands
// alone. Because it never returns, readers such as readU32 may end with a call to it instead of a
// return.
[[noreturn]] void fail(const QString &where, const QString &what)
{
    throw Problem{(where.isEmpty() ? what : where + ": " + what).toStdString()};
}

// An unknown key is an error, so a misspelt optional field such as "chanels" is reported instead
// of leaving the default in force unnoticed. A new scenario field must therefore be added to the
// list of allowed names as well as read.
void checkKeys(const QJsonObject &o, const QString &where, std::initializer_list<const char *> allowed)
{
    QSet<QString> ok;
    for (const char *k : allowed)
        ok.insert(QString::fromLatin1(k));
    for (auto it = o.begin(); it != o.end(); ++it)
        if (!ok.contains(it.key()))
            fail(where, QStringLiteral("unknown field \"%1\"").arg(it.key()));
}

// The object at `where` with no fields but the allowed ones.
QJsonObject readObject(const QJsonValue &v, const QString &where, std::initializer_list<const char *> allowed)
{
    if (!v.isObject())
        fail(where, "expected an object");
    const QJsonObject o = v.toObject();
    checkKeys(o, where, allowed);
    return o;
}

// The list `key` of the scenario; a missing list is empty.
QJsonArray readList(const QJsonObject &root, const char *key)
{
    // Undefined means the key is absent, which is allowed. An explicit null is neither undefined
    // nor an array and is refused.
    const QJsonValue v = root.value(key);
    if (!v.isUndefined() && !v.isArray())
        fail(key, "expected a list");
    // For an absent key toArray() gives an empty array, so the callers' loops just do not run.
    return v.toArray();
}

// A number given as JSON number, decimal text or "0x" hexadecimal text.
uint32_t readU32(const QJsonValue &v, const QString &where)
{
    // JSON numbers arrive as double, which holds every 32-bit value exactly. The range is tested
    // before the cast, and the round trip through uint64_t finds fractions: 1.5 becomes 1, which
    // differs, so it is refused.
    if (v.isDouble()) {
        double d = v.toDouble();
        if (d < 0 || d > 4294967295.0 || d != double(uint64_t(d)))
            fail(where, QStringLiteral("expected an unsigned 32-bit number"));
        return uint32_t(d);
    }
    // Without the "0x" prefix the text is read as decimal, so "10" is ten and "0x10" is sixteen.
    // The value is parsed in 64 bits so that "0x100000000" is seen as too large and not cut down
    // to 0.
    if (v.isString()) {
        bool ok = false;
        QString s = v.toString().trimmed();
        qulonglong n = s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? s.mid(2).toULongLong(&ok, 16)
                                                                              : s.toULongLong(&ok, 10);
        if (ok && n <= 0xFFFFFFFFull)
            return uint32_t(n);
    }
    // Reached by text that does not parse or does not fit, and by every other JSON type, a missing
    // value included.
    fail(where, QStringLiteral("expected a number or hexadecimal text such as \"0x53000101\""));
}

// Both limits are inclusive. Unlike readU32 this takes no text, so "5" in quotes is refused.
int readInt(const QJsonValue &v, const QString &where, int lo, int hi)
{
    if (!v.isDouble())
        fail(where, QStringLiteral("expected a whole number"));
    // The range first: only a number in range may be converted.
    const double d = v.toDouble();
    // Written as a negated "inside" test so that a value which compares false with everything is
    // refused too.
    if (!(d >= lo && d <= hi))
        fail(where, QStringLiteral("must lie between %1 and %2").arg(lo).arg(hi));
    if (d != double(int(d)))
        fail(where, QStringLiteral("expected a whole number"));
    return int(d);
}

// Strict on purpose of the type: 0, 1 and "true" are not taken as booleans.
bool readBool(const QJsonValue &v, const QString &where)
{
    if (!v.isBool())
        fail(where, QStringLiteral("expected true or false"));
    return v.toBool();
}

// A missing value is not a string either, so callers that pass a field without a contains() test
// make it mandatory this way: "type" of a node, "kind" of a bus, "address" of a gateway.
std::string readText(const QJsonValue &v, const QString &where)
{
    if (!v.isString())
        fail(where, QStringLiteral("expected text"));
    return v.toString().toStdString();
}

// "1.8.1" is major.minor.patch; numbers and hexadecimal text are taken as is.
uint32_t readVersion(const QJsonValue &v, const QString &where)
{
    if (v.isString()) {
        // Only text with exactly three parts is treated as a version. "1.8" has two, falls through
        // to readU32 and fails there with the message about numbers.
        const QStringList parts = v.toString().split(QLatin1Char('.'));
        if (parts.size() == 3) {
            bool a, b, c;
            uint maj = parts[0].toUInt(&a), min = parts[1].toUInt(&b), pat = parts[2].toUInt(&c);
            if (!a || !b || !c || maj > 255 || min > 255 || pat > 65535)
                fail(where, QStringLiteral("version \"%1\" is not major.minor.patch (255.255.65535 at most)").arg(v.toString()));
            // Major takes the top byte, minor the next and patch the low 16 bits, which is where
            // the limits 255, 255 and 65535 come from. "1.8.1" gives 0x01080001.
            return (maj << 24) | (min << 16) | pat;
        }
    }
    return readU32(v, where);
}

// A node as read, not yet checked against the devices: whether the type, handle and channel fit is
// decided by addNodeLocked when apply() runs.
struct NodeSetup
{
    std::string type, name;
    uint32_t handle = 0;
    int channel = 0;
    bool enabled = true;
    BootNodeConfig boot; // canBootNode, linBootNode
    std::string variant; // buttonModule
};

// The "boot" object of a boot node.
BootNodeConfig readBootConfig(const QJsonValue &v, const QString &where)
{
    const QJsonObject o = readObject(v, where,
                                     {"nad", "requestId", "responseId", "extended", "bufferSize", "flashStart",
                                      "flashSize", "bootMode", "version", "bootVersion", "versionAfterUpdate",
                                      "eraseTimeMs", "resetTimeMs"});
    // Starts from the defaults of BootNodeConfig; each field below replaces its default only when
    // the key is present, so an empty "boot" object changes nothing.
    BootNodeConfig b;
    // Builds the full path for messages, for example "nodes[2].boot.nad".
    auto f = [&](const char *k) { return where + QLatin1Char('.') + QLatin1String(k); };
    if (o.contains("nad"))
        b.nad = readInt(o.value("nad"), f("nad"), 1, 255);
    if (o.contains("requestId"))
        b.requestId = readU32(o.value("requestId"), f("requestId"));
    if (o.contains("responseId"))
        b.responseId = readU32(o.value("responseId"), f("responseId"));
    if (o.contains("extended"))
        b.extended = readBool(o.value("extended"), f("extended"));
    if (o.contains("bufferSize"))
        b.bufferSize = uint32_t(readInt(o.value("bufferSize"), f("bufferSize"), 0, 65535));
    if (o.contains("flashStart"))
        b.flashStart = readU32(o.value("flashStart"), f("flashStart"));
    // The upper limit 16 << 20 is 16777216, that is 16 MB, and is itself allowed.
    if (o.contains("flashSize"))
        b.flashSize = uint32_t(readInt(o.value("flashSize"), f("flashSize"), 0, 16 << 20));
    if (o.contains("bootMode"))
        b.bootMode = readBool(o.value("bootMode"), f("bootMode"));
    // The three version fields of a boot node go through readU32, not readVersion: a number or
    // "0x01080001" is accepted, the dotted form "1.8.1" is not.
    if (o.contains("version"))
        b.version = readU32(o.value("version"), f("version"));
    if (o.contains("bootVersion"))
        b.bootVersion = readU32(o.value("bootVersion"), f("bootVersion"));
    if (o.contains("versionAfterUpdate"))
        b.versionAfterUpdate = readU32(o.value("versionAfterUpdate"), f("versionAfterUpdate"));
    if (o.contains("eraseTimeMs"))
        b.eraseTimeMs = readInt(o.value("eraseTimeMs"), f("eraseTimeMs"), 0, 60000);
    if (o.contains("resetTimeMs"))
        b.resetTimeMs = readInt(o.value("resetTimeMs"), f("resetTimeMs"), 0, 60000);
    return b;
}

// One bus and the (device handle, channel) pairs on it. The order matters a little: apply()
// connects all later members to the first one.
struct BusSetup
{
    BusKind kind = BusKind::Can;
    std::vector<std::pair<uint32_t, int>> members;
};

// A device pulled from its port at a time after the load (and perhaps
// plugged in again).
struct UnplugSetup
{
    uint32_t handle = 0;
    // Milliseconds counted from the moment apply() schedules the unplug, on the clock the scenario
    // uses.
    int atMs = 0;
    // Keeps -1 when the scenario gives no replug time; the value may also be written out.
    int replugAfterMs = -1;
};

// The whole scenario in memory, filled by parse() and consumed by apply(). Reading everything
// first means that a mistake found by parse() is reported before the running simulation has been
// touched.
struct Staged
{
    std::vector<DeviceSetup> devices;
    // This and the next two vectors run parallel to `devices`: entry i of each belongs to device
    // i, and apply() indexes them all with the same i.
    std::vector<int> reconnectPolls;
    std::vector<bool> charger;                  // powered from a charger: runs its stored image
    std::vector<std::vector<uint8_t>> userImage; // default user area contents
    std::vector<Gateway> gateways;
    int usbLatency = 0;
    std::vector<BusSetup> buses;
    std::vector<NodeSetup> nodes;
    std::vector<UnplugSetup> unplugs;
    bool virtualClock = false;
};

// Turns the JSON into a Staged or throws a Problem. It reads and writes no state of the
// simulation, which is what lets checkScenarioJson() use it as a dry check. References from buses
// and nodes to devices are left for apply() to resolve; only those of unplugs are checked here.
Staged parse(const QJsonObject &root)
{
    Staged st;
    checkKeys(root, QString(),
              {"description", "devices", "gateways", "buses", "nodes", "unplugs", "usbScanLatencyMs", "virtualClock"});
    if (root.contains("usbScanLatencyMs"))
        st.usbLatency = readInt(root.value("usbScanLatencyMs"), "usbScanLatencyMs", 0, 60000);
    if (root.contains("virtualClock"))
        st.virtualClock = readBool(root.value("virtualClock"), "virtualClock");
    // The description is checked for its type and then dropped; nothing in Staged holds it.
    if (root.contains("description") && !root.value("description").isString())
        fail("description", "expected text");

    const QJsonArray devArray = readList(root, "devices");
    for (int i = 0; i < devArray.size(); ++i) {
        const QString where = QStringLiteral("devices[%1]").arg(i);
        // "comment" is among the allowed names only so that authors can write one; its content is
        // not read.
        const QJsonObject o = readObject(
            devArray[i], where,
            {"handle", "product", "firmware", "hardware", "functions", "serial", "firmwareName", "buildDate",
             "functionText", "canChannels", "linChannels", "pwmChannels", "sentChannels", "sifChannels", "canfd",
             "canClockHz", "gateway", "present", "paramStore", "digitalInputs", "rxQueue", "ip",
             "reconnectAfterPolls", "wiring", "linBitrate", "echo", "comment", "charger", "userImage"});
        // Holds the defaults of DeviceSetup. Each optional field below is assigned only when its
        // key is present, so leaving a key out is not the same as giving it 0 or empty text.
        DeviceSetup d;
        if (!o.contains("handle"))
            fail(where, "the field \"handle\" is missing");
        // The handle is the one mandatory field of a device, since buses, nodes and unplugs name
        // their device by it.
        d.handle = readU32(o.value("handle"), where + ".handle");
        auto f = [&](const char *k) { return where + "." + k; };
        if (o.contains("product"))
            d.product = readText(o.value("product"), f("product"));
        if (o.contains("firmware"))
            d.firmware = readVersion(o.value("firmware"), f("firmware"));
        if (o.contains("hardware"))
            d.hardware = readVersion(o.value("hardware"), f("hardware"));
        if (o.contains("functions"))
            d.functions = readU32(o.value("functions"), f("functions"));
        if (o.contains("serial"))
            d.serial = readU32(o.value("serial"), f("serial"));
        if (o.contains("firmwareName"))
            d.firmwareName = readText(o.value("firmwareName"), f("firmwareName"));
        if (o.contains("buildDate"))
            d.buildDate = readText(o.value("buildDate"), f("buildDate"));
        if (o.contains("functionText"))
            d.functionText = readText(o.value("functionText"), f("functionText"));
        if (o.contains("canChannels"))
            d.canChannels = readInt(o.value("canChannels"), f("canChannels"), 0, 4);
        if (o.contains("linChannels"))
            d.linChannels = readInt(o.value("linChannels"), f("linChannels"), 0, 16);
        if (o.contains("pwmChannels"))
            d.pwmChannels = readInt(o.value("pwmChannels"), f("pwmChannels"), 0, 16);
        if (o.contains("sentChannels"))
            d.sentChannels = readInt(o.value("sentChannels"), f("sentChannels"), 0, 16);
        if (o.contains("sifChannels"))
            d.sifChannels = readInt(o.value("sifChannels"), f("sifChannels"), 0, 16);
        if (o.contains("canfd"))
            d.canfd = readBool(o.value("canfd"), f("canfd")) ? 1 : 0;
        if (o.contains("canClockHz"))
            d.canClockHz = readU32(o.value("canClockHz"), f("canClockHz"));
        if (o.contains("gateway"))
            d.gateway = readText(o.value("gateway"), f("gateway"));
        if (o.contains("present"))
            d.present = readBool(o.value("present"), f("present"));
        if (o.contains("paramStore"))
            d.paramStore = readBool(o.value("paramStore"), f("paramStore"));
        if (o.contains("digitalInputs"))
            d.digitalInputs = readU32(o.value("digitalInputs"), f("digitalInputs"));
        if (o.contains("rxQueue"))
            d.rxQueue = readInt(o.value("rxQueue"), f("rxQueue"), 16, 4 * 1024 * 1024);
        if (o.contains("linBitrate"))
            d.linBitrate = uint32_t(readInt(o.value("linBitrate"), f("linBitrate"), 1000, 200000));
        if (o.contains("wiring")) {
            std::string w = readText(o.value("wiring"), f("wiring"));
            if (w != "pairs" && w != "separate")
                fail(f("wiring"), "expected \"pairs\" or \"separate\"");
            // Text other than the two words has been refused above, so false here always means
            // "separate".
            d.wirePairs = w == "pairs";
        }
        if (o.contains("echo")) {
            const std::string e = readText(o.value("echo"), f("echo"));
            if (e == "always")
                d.echo = EchoMode::Always;
            else if (e == "firmware")
                d.echo = EchoMode::ByFirmware;
            else if (e == "never")
                d.echo = EchoMode::Never;
            else
                fail(f("echo"), "expected \"always\", \"firmware\" or \"never\"");
        }
        if (o.contains("ip")) {
            const QString w = f("ip");
            const QJsonObject ip = readObject(o.value("ip"), w, {"address", "netmask", "gateway", "static"});
            if (ip.contains("address"))
                d.ip = readText(ip.value("address"), w + ".address");
            if (ip.contains("netmask"))
                d.netmask = readText(ip.value("netmask"), w + ".netmask");
            if (ip.contains("gateway"))
                d.gatewayIp = readText(ip.value("gateway"), w + ".gateway");
            if (ip.contains("static"))
                d.staticIp = readInt(ip.value("static"), w + ".static", 0, 255);
        }
        // Kept beside DeviceSetup and not in it: apply() writes it to the device object once that
        // exists.
        int polls = 0;
        if (o.contains("reconnectAfterPolls"))
            polls = readInt(o.value("reconnectAfterPolls"), f("reconnectAfterPolls"), 0, 1000000);
        bool charger = false;
        if (o.contains("charger"))
            charger = readBool(o.value("charger"), f("charger"));
        std::vector<uint8_t> image;
        if (o.contains("userImage")) {
            // Hexadecimal bytes, white space between them ignored.
            const std::string hex = readText(o.value("userImage"), f("userImage"));
            // White space is removed first, so the pairs are formed over the joined digits: "0A F
            // F" becomes "0AFF" and gives the bytes 0x0A and 0xFF.
            std::string digits;
            for (char ch : hex)
                if (!std::isspace(static_cast<unsigned char>(ch)))
                    digits += ch;
            // Two digits make a byte, hence the limit of 2 * 65536 digits. The even length also
            // guarantees that each substr() in the loop below gets two characters.
            if (digits.size() % 2 || digits.size() > 2 * 65536)
                fail(f("userImage"), "expected pairs of hexadecimal digits, at most 65536 bytes");
            for (size_t k = 0; k < digits.size(); k += 2) {
                bool ok = false;
                const int v = QString::fromStdString(digits.substr(k, 2)).toInt(&ok, 16);
                if (!ok)
                    fail(f("userImage"), "expected pairs of hexadecimal digits, at most 65536 bytes");
                image.push_back(uint8_t(v));
            }
        }
        // The four vectors must grow together, also when a value is just the default; skipping one
        // push would shift the entries of all later devices.
        st.devices.push_back(d);
        st.reconnectPolls.push_back(polls);
        st.charger.push_back(charger);
        st.userImage.push_back(image);
    }

    const QJsonArray gwArray = readList(root, "gateways");
    for (int i = 0; i < gwArray.size(); ++i) {
        const QString where = QStringLiteral("gateways[%1]").arg(i);
        const QJsonObject o = readObject(gwArray[i], where, {"address", "latencyMs"});
        Gateway g;
        g.address = readText(o.value("address"), where + ".address");
        if (g.address.empty())
            fail(where + ".address", "must not be empty");
        if (o.contains("latencyMs"))
            g.latencyMs = readInt(o.value("latencyMs"), where + ".latencyMs", 0, 60000);
        st.gateways.push_back(g);
    }

    // Reads the device and channel shared by bus members and nodes. The channel counts from 0 and
    // is 0 when left out. The limit of 15 is only a general one; whether the device has that
    // channel is found out in apply().
    auto readRef = [](const QJsonObject &o, const QString &where, uint32_t *h, int *ch) {
        if (!o.contains("device"))
            fail(where, "the field \"device\" is missing");
        *h = readU32(o.value("device"), where + ".device");
        *ch = o.contains("channel") ? readInt(o.value("channel"), where + ".channel", 0, 15) : 0;
    };

    const QJsonArray busArray = readList(root, "buses");
    for (int i = 0; i < busArray.size(); ++i) {
        const QString where = QStringLiteral("buses[%1]").arg(i);
        const QJsonObject o = readObject(busArray[i], where, {"kind", "channels"});
        BusSetup b;
        std::string kind = readText(o.value("kind"), where + ".kind");
        if (kind != "can" && kind != "lin")
            fail(where + ".kind", "expected \"can\" or \"lin\"");
        b.kind = kind == "can" ? BusKind::Can : BusKind::Lin;
        // A missing list, a value that is no list and an empty list get the same message. A list
        // with one entry is valid and puts that channel on a bus of its own.
        if (!o.value("channels").isArray() || o.value("channels").toArray().size() < 1)
            fail(where + ".channels", "expected a list of {\"device\", \"channel\"}");
        const QJsonArray chs = o.value("channels").toArray();
        for (int k = 0; k < chs.size(); ++k) {
            const QString w = where + QStringLiteral(".channels[%1]").arg(k);
            // Left without a value because readRef either fills both or throws.
            uint32_t h;
            int ch;
            readRef(readObject(chs[k], w, {"device", "channel"}), w, &h, &ch);
            b.members.emplace_back(h, ch);
        }
        st.buses.push_back(b);
    }

    const QJsonArray nodeArray = readList(root, "nodes");
    for (int i = 0; i < nodeArray.size(); ++i) {
        const QString where = QStringLiteral("nodes[%1]").arg(i);
        const QJsonObject o = readObject(nodeArray[i], where, {"type", "device", "channel", "name", "enabled", "boot", "variant"});
        NodeSetup n;
        n.type = readText(o.value("type"), where + ".type");
        readRef(o, where, &n.handle, &n.channel);
        if (o.contains("name"))
            n.name = readText(o.value("name"), where + ".name");
        if (o.contains("enabled"))
            n.enabled = readBool(o.value("enabled"), where + ".enabled");
        if (o.contains("boot"))
            n.boot = readBootConfig(o.value("boot"), where + ".boot");
        if (o.contains("variant"))
            n.variant = readText(o.value("variant"), where + ".variant");
        st.nodes.push_back(n);
    }

    const QJsonArray unplugArray = readList(root, "unplugs");
    for (int i = 0; i < unplugArray.size(); ++i) {
        const QString where = QStringLiteral("unplugs[%1]").arg(i);
        const QJsonObject o = readObject(unplugArray[i], where, {"device", "atMs", "replugAfterMs", "comment"});
        UnplugSetup u;
        if (!o.contains("device"))
            fail(where, "the field \"device\" is missing");
        u.handle = readU32(o.value("device"), where + ".device");
        // This works because the devices have been read completely by now. apply() relies on the
        // check when it looks the handle up without a test of its own.
        if (std::none_of(st.devices.begin(), st.devices.end(),
                         [&u](const DeviceSetup &d) { return d.handle == u.handle; }))
            fail(where + ".device", QStringLiteral("no device %1").arg(QString::fromStdString(hex32(u.handle))));
        if (!o.contains("atMs"))
            fail(where, "the field \"atMs\" is missing");
        // 86400000 ms, which still fits an int, so both times can go through readInt.
        constexpr int kDayMs = 24 * 3600 * 1000;
        u.atMs = readInt(o.value("atMs"), where + ".atMs", 0, kDayMs);
        if (o.contains("replugAfterMs"))
            u.replugAfterMs = readInt(o.value("replugAfterMs"), where + ".replugAfterMs", -1, kDayMs);
        if (o.contains("comment") && !o.value("comment").isString())
            fail(where + ".comment", "expected text");
        st.unplugs.push_back(u);
    }
    return st;
}

// What a user could not reach: the device dock offers the channels of a
// device's model (the scan's model table), not the ones a scenario gives it
// beyond those. A device claiming more channels, and a node on a channel
// the model does not offer, are warned about; the scenario still loads.
// The caller holds regMutex.
std::vector<std::string> checkReach(const Staged &st, Sim &s)
{
    std::vector<std::string> warnings;
    std::map<uint32_t, ModelInfo> models;
    for (const DeviceSetup &d : st.devices) {
        // The model is worked out from product, handle and firmware, not from the channel counts
        // the scenario sets; that is why the two can differ.
        const ModelInfo m = identifyModel(d.product, d.handle, d.firmware);
        models[d.handle] = m;
        const struct
        {
            const char *what;
            int given, offered;
        } counts[] = {{"CAN-port", d.canChannels, m.can}, {"LIN-port", d.linChannels, m.lin}};
        // Only claiming more than the model offers is worth a warning; fewer channels pass
        // silently.
        for (const auto &c : counts)
            if (c.given > c.offered)
                warnings.push_back("device " + hex32(d.handle) + " claims " + std::to_string(c.given) + " " + c.what
                                   + " channels, its model " + m.name + " offers " + std::to_string(c.offered)
                                   + ": the device dock shows only those");
    }
    for (const auto &node : s.nodes) {
        // Nodes are matched by the handle of the device they were attached to; one whose handle is
        // not among the scenario's devices has no model to compare with and is skipped.
        const auto it = models.find(node->anchorHandle);
        if (it == models.end())
            continue;
        const int offered = node->anchorOnCanPort ? it->second.can : it->second.lin;
        // Channels count from 0 here and from 1 in the message. With two offered, channels 0 and 1
        // pass, and channel 2 is reported as CAN3 against CAN1-CAN2.
        if (node->anchorChannel < offered)
            continue;
        const std::string port = node->anchorOnCanPort ? "CAN" : "LIN";
        warnings.push_back("node \"" + node->name + "\" sits on " + port + std::to_string(node->anchorChannel + 1)
                           + " of " + hex32(node->anchorHandle) + ", which its model " + it->second.name
                           + " does not offer (" + port + "1-" + port + std::to_string(offered)
                           + "): no channel the device dock can start reaches it");
    }
    return warnings;
}

// Replaces the running simulation by the staged one. The order is fixed by what needs what:
// devices, then the buses that wire their channels, then nodes, unplugs and the reach check, which
// looks at the finished nodes. A Problem thrown halfway leaves a partly built simulation; the
// callers of loadText() deal with that by loading the default or clearing everything.
void apply(const Staged &st)
{
    Sim &s = sim();
    s.clearAll();
    // A scenario on the virtual clock switches before its nodes start: their
    // first events are then due on that clock and cannot run in real time
    // while the rest of the scenario is still being set up.
    if (st.virtualClock) {
        s.clock.setVirtual(true);
        s.sched.wake();
    }
    // Held exclusively from here until the charged devices have been collected, so that threads
    // which take this mutex do not see half a scenario. The device mutex and infoM are taken
    // inside it, in that order of nesting.
    std::unique_lock<std::shared_mutex> g(s.regMutex);
    for (size_t i = 0; i < st.devices.size(); ++i) {
        std::string err;
        if (!s.addDeviceLocked(st.devices[i], &err))
            fail(QStringLiteral("devices[%1]").arg(i), QString::fromStdString(err));
        // The entry exists because addDeviceLocked has just succeeded for this handle.
        auto &dev = s.devices[st.devices[i].handle];
        dev->reconnectPolls = st.reconnectPolls[i];
        if (!st.userImage[i].empty()) {
            std::lock_guard<std::mutex> dg(dev->m);
            // The area is filled with 0xFF first and the image laid over its start, so bytes after
            // a short image read as 0xFF. A device without an image is left as it was created.
            dev->defaultFlash.assign(PODLINK_USER_DATA_DEFAULT_SIZE, 0xFF);
            std::copy(st.userImage[i].begin(), st.userImage[i].end(), dev->defaultFlash.begin());
        }
    }
    s.gateways = st.gateways;
    s.usbScanLatencyMs = st.usbLatency;
    for (size_t i = 0; i < st.buses.size(); ++i) {
        const BusSetup &b = st.buses[i];
        const QString where = QStringLiteral("buses[%1]").arg(i);
        std::shared_ptr<Device> first;
        int firstCh = 0;
        for (size_t k = 0; k < b.members.size(); ++k) {
            auto it = s.devices.find(b.members[k].first);
            if (it == s.devices.end())
                fail(where, QStringLiteral("no device %1").arg(QString::fromStdString(hex32(b.members[k].first))));
            auto d = it->second;
            int ch = b.members[k].second;
            // Each member is checked just before it is wired, since the range check in parse()
            // does not know how many channels the device has.
            bool exists = b.kind == BusKind::Can ? bool(d->canAt(ch)) : bool(d->linAt(ch));
            if (!exists)
                fail(where, QStringLiteral("device %1 has no %2 channel %3")
                                .arg(QString::fromStdString(hex32(d->handle)))
                                .arg(b.kind == BusKind::Can ? "CAN" : "LIN")
                                .arg(ch));
            // The first member is cut loose from whatever it was wired to before, and the others
            // are joined to it one by one. For members A, B and C that means isolate A, connect A
            // with B, connect A with C.
            if (k == 0) {
                s.isolateLocked(b.kind, d, ch);
                first = d;
                firstCh = ch;
            } else {
                s.connectLocked(b.kind, first, firstCh, d, ch);
            }
        }
    }
    for (size_t i = 0; i < st.nodes.size(); ++i) {
        const NodeSetup &n = st.nodes[i];
        std::string err;
        // Returns the name the node was given, or empty text on failure with the reason in `err`.
        const std::string added = s.addNodeLocked(n.type, n.handle, n.channel, n.name, n.enabled, &err, &n.boot);
        if (added.empty())
            fail(QStringLiteral("nodes[%1]").arg(i), QString::fromStdString(err));
        // The variant is applied after creation, so the node is looked up again by the name
        // returned above. A variant that is refused fails the whole scenario.
        if (!n.variant.empty())
            for (auto &node : s.nodes)
                if (node->name == added && !applyButtonVariant(*node, n.variant, &err))
                    fail(QStringLiteral("nodes[%1].variant").arg(i), QString::fromStdString(err));
    }
    // Counted from now, on the scenario's clock.
    for (const UnplugSetup &u : st.unplugs)
        unplugDeviceLater(s, s.devices.at(u.handle), u.atMs, u.replugAfterMs);
    std::vector<std::string> warnings = checkReach(st, s);
    {
        // The warnings are stored under infoM, where loadText() picks them up to print them.
        std::lock_guard<std::mutex> ig(s.infoM);
        s.scenarioWarnings = warnings;
    }
    // Shared pointers are collected while the registry is locked, so the devices stay alive after
    // the lock is gone.
    std::vector<std::shared_ptr<Device>> charged;
    for (size_t i = 0; i < st.devices.size(); ++i)
        if (st.charger[i])
            charged.push_back(s.devices[st.devices[i].handle]);
    // Power is switched on only after unlocking. The mutex is not recursive, so code called from
    // autorunSetPower could not take it while this thread still held it.
    g.unlock();
    for (auto &d : charged)
        autorunSetPower(d, true);
}

// The JSON document of scenario text; throws a Problem when it is none.
QJsonObject scenarioObject(const QByteArray &json)
{
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    if (pe.error != QJsonParseError::NoError) {
        int line = 1, col = 1;
        for (int i = 0; i < pe.offset && i < json.size(); ++i) {
            if (json[i] == '\n') {
                ++line;
                col = 1;
            } else {
                ++col;
            }
        }
        fail(QString(), QStringLiteral("%1 at line %2, column %3 (offset %4)")
                            .arg(pe.errorString())
                            .arg(line)
                            .arg(col)
                            .arg(pe.offset));
    }
    // Valid JSON whose top level is a list is refused here, because all scenario fields hang on
    // one object.
    if (!doc.isObject())
        fail(QString(), "the top level must be an object");
    return doc.object();
}

// Runs the three stages inside out: text to object, object to Staged, Staged to simulation. `name`
// serves only the messages. Warnings do not make the load fail; a Problem does, and then the
// simulation may be incomplete, so the caller has to put something usable in its place.
bool loadText(const QByteArray &json, const std::string &name, std::string *error)
{
    try {
        apply(parse(scenarioObject(json)));
        std::vector<std::string> warnings;
        {
            // The list is copied under the lock and printed after it, so slow output does not hold
            // infoM.
            std::lock_guard<std::mutex> g(sim().infoM);
            warnings = sim().scenarioWarnings;
        }
        for (const std::string &w : warnings)
            std::cerr << "podlink: scenario " << name << ": warning: " << w << std::endl;
        return true;
    } catch (const Problem &p) {
        if (error)
            *error = "scenario " + name + ": " + p.text;
        return false;
    }
}

std::string defaultPath()
{
    return scenarioDir() + "/default.json";
}

// The default scenario from the scenarios folder, else the copy built into
// the library.
bool loadDefault(std::string *error)
{
    QFile f(QString::fromStdString(defaultPath()));
    // The outcome of this file is final: when it opens but has a mistake, the error is returned
    // and the built-in copy is not tried. That copy is used only when the file cannot be opened.
    if (f.open(QIODevice::ReadOnly))
        return loadText(f.readAll(), defaultPath(), error);
    QFile builtin(QStringLiteral(":/podlink/default.json"));
    if (builtin.open(QIODevice::ReadOnly))
        return loadText(builtin.readAll(), "default.json (built in)", error);
    if (error)
        *error = "no default scenario found (" + defaultPath() + ")";
    return false;
}

// Stores the message as the last scenario error and prints it. infoM is not recursive, so the
// caller must not hold it.
void report(const std::string &msg)
{
    {
        std::lock_guard<std::mutex> g(sim().infoM);
        sim().lastScenarioError = msg;
    }
    std::cerr << "podlink: " << msg << std::endl;
}

} // namespace

std::string scenarioDir()
{
    Dl_info info;
    // Asks the dynamic linker which loaded file contains this very function, and so finds the
    // library's own folder wherever it is installed, independent of the working directory.
    if (dladdr(reinterpret_cast<void *>(&scenarioDir), &info) && info.dli_fname) {
        QFileInfo lib(QString::fromLocal8Bit(info.dli_fname));
        QString dir = lib.absolutePath() + QStringLiteral("/scenarios");
        // The folder counts only when it holds a default.json; an empty scenarios folder beside
        // the library is passed over.
        if (QFileInfo(dir + QStringLiteral("/default.json")).isFile())
            return dir.toStdString();
    }
    return PODLINK_SOURCE_SCENARIO_DIR;
}

// True only when the given scenario itself was loaded. On false the default scenario is running,
// or no devices at all if that failed too; `error` then holds the problem of the given scenario,
// not that of the default.
bool loadScenario(const std::string &json, const std::string &name, std::string *error)
{
    std::string err;
    if (loadText(QByteArray::fromStdString(json), name, &err)) {
        std::lock_guard<std::mutex> g(sim().infoM);
        sim().lastScenarioError.clear();
        return true;
    }
    report(err + "; using the default scenario");
    if (error)
        *error = err;
    std::string derr;
    if (!loadDefault(&derr)) {
        // A load that broke off in apply() may have left some devices behind, so they are removed
        // before going on with none.
        sim().clearAll();
        report(derr + "; starting without devices");
    }
    return false;
}

// Scenarios are a few kilobytes; anything near this is not one.
constexpr qint64 kMaxScenarioBytes = 4 << 20;

bool loadScenarioPath(const std::string &path, std::string *error)
{
    // Only a regular file of sane size is read: a FIFO or a device such as
    // /dev/zero would block or never end.
    const QFileInfo info(QString::fromStdString(path));
    QFile f(info.filePath());
    std::string problem;
    if (info.exists() && !info.isFile())
        problem = "is not a regular file";
    else if (info.size() > kMaxScenarioBytes)
        problem = "is larger than " + std::to_string(kMaxScenarioBytes >> 20) + " MB";
    else if (!f.open(QIODevice::ReadOnly))
        problem = "cannot be read (" + f.errorString().toStdString() + ")";
    // Same outcome as a faulty scenario in loadScenario(): the problem is reported, the default is
    // loaded and false is returned.
    if (!problem.empty()) {
        std::string err = "scenario " + path + ": " + problem;
        report(err + "; using the default scenario");
        if (error)
            *error = err;
        std::string derr;
        if (!loadDefault(&derr)) {
            sim().clearAll();
            report(derr + "; starting without devices");
        }
        return false;
    }
    // The read is bounded as well, so a file that grows after the size test still cannot bring in
    // more than the limit.
    return loadScenario(f.read(kMaxScenarioBytes).toStdString(), path, error);
}

// A name with a slash is a path, relative to the working directory if not absolute. A bare name is
// looked up in the scenarios folder: "demo" gives demo if such a file exists there, else
// demo.json. The result need not exist; opening it reports that.
std::string resolveScenario(const std::string &name)
{
    QString n = QString::fromStdString(name);
    QFileInfo fi(n);
    if (fi.isAbsolute() || n.contains(QLatin1Char('/')))
        return fi.absoluteFilePath().toStdString();
    QString dir = QString::fromStdString(scenarioDir());
    QString p = dir + QLatin1Char('/') + n;
    if (!QFileInfo(p).isFile() && !n.endsWith(QLatin1String(".json")))
        p += QStringLiteral(".json");
    return p.toStdString();
}

// Loads the first scenario and returns the path it stands for, or empty text when the simulation
// starts without devices because no default could be loaded.
std::string startupScenario()
{
    const char *env = std::getenv("PODLINK_SCENARIO");
    // A variable that is set but empty counts as not set.
    if (env && *env) {
        std::string path = resolveScenario(env);
        if (loadScenarioPath(path, nullptr))
            return path;
        // The failed load has already reported its error and gone on to the default, so it is not
        // loaded a second time here.
        return defaultPath();
    }
    std::string err;
    if (!loadDefault(&err)) {
        report(err + "; starting without devices");
        sim().clearAll();
        return std::string();
    }
    std::lock_guard<std::mutex> g(sim().infoM);
    sim().lastScenarioError.clear();
    return defaultPath();
}

} // namespace detail

// Checks the text without changing the simulation, so it can be called while one is running. It
// finds what parse() finds: syntax, unknown fields, types and ranges. A bus on an unknown device,
// a channel the device lacks or an unsupported node variant shows only when the scenario is
// loaded.
bool checkScenarioJson(const std::string &json, std::string *error)
{
    try {
        detail::parse(detail::scenarioObject(QByteArray::fromStdString(json)));
        return true;
    } catch (const detail::Problem &p) {
        // The bare problem text, without the "scenario <name>:" prefix that loadText() puts in
        // front.
        if (error)
            *error = p.text;
        return false;
    }
}

} // namespace podsim
