// Model identification and the scan thread against the simulated adapters.

#include "tst_devicebackend.h"

#include "appsettings.h"
#include "devstate.h"
#include "modelidentification.h"
#include "podlink_sim.h"
#include "threadscandevice.h"

#include <QtTest>

namespace {

// Tests how a model and its channel counts follow from product text, handle and firmware, and what
// a scan opens, keeps, drops and hands over. The scan tests attach simulated adapters with
// addDevice(), run a scan to its end, mostly through runScan(), and then compare the two hand-over
// lists with the simulator's call log. Simulated devices, injected faults, the call log and the
// settings file are shared state, so a second scan within a test sees what the first one left.
// Devices, faults and stored keys must therefore be in place before the scan that is meant to meet
// them.
const char *const kGateway = "192.0.2.1"; // a documentation address: the simulator matches the text only

// Packs the text big-endian, four characters to a word: "PODL" becomes 0x504F444C in
// SerialNumber[0] and "CANF" 0x43414E46 in SerialNumber[1]. Characters after the eighth are
// ignored, and a shorter text leaves zero bytes because info starts out zeroed.
DEV_INFO infoFor(const QByteArray &product, quint32 firmware, quint32 functions = 0)
{
    DEV_INFO info{};
    // The cast to quint8 comes before the shift: a char of 0x80 or more can be negative, and
    // widening it directly would also set the higher bits of the word.
    for (int i = 0; i < 8 && i < product.size(); ++i)
        info.SerialNumber[i / 4] |= quint32(quint8(product.at(i))) << (24 - 8 * (i % 4));
    info.FirmwareVersion = firmware;
    info.Functions = functions;
    return info;
}

// An empty gateway leaves the device on the USB side; otherwise the address is registered before
// the device that refers to it. A failure is logged with the simulator's text and returned as
// false, so the tests wrap the call in QVERIFY.
bool addDevice(quint32 handle, const std::string &product, quint32 firmware = 0x01080001, quint32 functions = 0,
               const std::string &gateway = std::string())
{
    podsim::DeviceSetup desc;
    desc.handle = handle;
    desc.product = product;
    desc.firmware = firmware;
    desc.functions = functions;
    desc.gateway = gateway;
    if (!gateway.empty())
        podsim::addGateway(gateway);
    std::string error;
    const bool ok = podsim::createDevice(desc, &error);
    if (!ok)
        qWarning("createDevice 0x%08X: %s", handle, error.c_str());
    return ok;
}

// Runs one scan to its end and returns its two hand-overs.
struct ScanResult {
    QList<DEV_STATE> usb;
    QList<DEV_STATE> net;
    bool ok = false;
};

// Runs a scan synchronously. The result keeps ok == false and empty lists when the thread needs
// more than 20 s or does not emit exactly two lists, so check ok before indexing into usb or net.
ScanResult runScan(const QList<DEV_STATE> &list, const QString &netAddress = QString(), bool reload = false)
{
    ScanResult r;
    ThreadScanDevice scan(list);
    scan.setReloadSettings(reload);
    QList<QList<DEV_STATE>> handOvers;
    // Direct: the lists are collected in the scan thread and read after wait().
    QObject::connect(&scan, &ThreadScanDevice::ScanDeviceEnded, &scan,
                     [&handOvers](QList<DEV_STATE> l) { handOvers.append(l); }, Qt::DirectConnection);
    // isNull(), not isEmpty(): the default argument is a null string and selects the plain scan,
    // while an empty but non-null address would still go to startNetScan().
    if (netAddress.isNull())
        scan.startScan();
    else
        scan.startNetScan(netAddress);
    if (!scan.wait(20000) || handOvers.size() != 2)
        return r;
    r.usb = handOvers.at(0);
    r.net = handOvers.at(1);
    r.ok = true;
    return r;
}

// Returns a pointer into the caller's list, valid only while that list lives unchanged, or nullptr
// when the handle is not in it. Handles are compared as unsigned values.
const DEV_STATE *find(const QList<DEV_STATE> &list, quint32 handle)
{
    for (const DEV_STATE &d : list) {
        if (quint32(d.DevHandle) == handle)
            return &d;
    }
    return nullptr;
}

// Counts the logged calls of one function for one handle. The count goes back to the last clearing
// of the log, so a test with several scans clears it in between.
int callsOn(const std::string &function, quint32 handle)
{
    int n = 0;
    for (const podsim::CallRecord &c : podsim::callLog(function)) {
        if (quint32(c.handle) == handle)
            ++n;
    }
    return n;
}

} // namespace

// The rows set product text against the top byte of the handle, because the two can point to
// different models, and vary the firmware, which decides whether SENT channels exist on several of
// them.
void TestDeviceBackend::identifyModel_data()
{
    QTest::addColumn<QByteArray>("product");
    QTest::addColumn<quint32>("handle");
    QTest::addColumn<quint32>("firmware");
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("canfd");
    QTest::addColumn<QList<int>>("counts"); // CAN, LIN, PWM, SENT, SIF

    const quint32 v181 = 0x01080001, v180 = 0x01080000;
    using L = QList<int>;
    QTest::newRow("0503 by text and byte") << QByteArray("PODLCANF") << 0x53A01234u << v181 << "KQV0503" << 1 << L{2, 2, 2, 2, 2};
    QTest::newRow("0503 at 1.8.0 has no SENT") << QByteArray("PODLCANF") << 0x53A01234u << v180 << "KQV0503" << 1 << L{2, 2, 2, 0, 2};
    // Read as signed, 0x81000000 is negative and thus older than 1.8.1, so the SENT count is 0
    // just as in the 1.8.0 row.
    QTest::newRow("0503 firmware negative as signed") << QByteArray("PODLCANF") << 0x53A01234u << 0x81000000u << "KQV0503" << 1 << L{2, 2, 2, 0, 2};
    QTest::newRow("0503 by byte") << QByteArray("ABCDEFGH") << 0x53000002u << v181 << "KQV0503" << 1 << L{2, 2, 2, 2, 2};
    // The text wins here: with an unknown text, the byte 0x21 gives a KQV0201 further down.
    QTest::newRow("0503 by text") << QByteArray("PODLCANF") << 0x21000002u << v181 << "KQV0503" << 1 << L{2, 2, 2, 2, 2};
    QTest::newRow("0401") << QByteArray("PODLCANB") << 0x41200001u << v181 << "KQV0401" << 0 << L{2, 1, 1, 1, 1};
    QTest::newRow("0401 at 1.8.0") << QByteArray("PODLCANB") << 0x41200001u << v180 << "KQV0401" << 0 << L{2, 1, 1, 0, 1};
    QTest::newRow("0402 by other byte") << QByteArray("PODLCANB") << 0x4C000001u << v181 << "KQV0402" << 0 << L{2, 2, 2, 2, 2};
    QTest::newRow("0402 by text, byte outside 0x4_") << QByteArray("PODLCANB") << 0x12000001u << v181 << "KQV0402" << 0 << L{2, 2, 2, 2, 2};
    QTest::newRow("0403 by nibble") << QByteArray("????????") << 0x43000001u << v181 << "KQV0403" << 0 << L{2, 2, 2, 2, 2};
    QTest::newRow("0404") << QByteArray("PODLCANB") << 0x44000001u << v181 << "KQV0404" << 0 << L{2, 2, 2, 2, 2};
    QTest::newRow("0405") << QByteArray("PODLCANB") << 0x45000001u << v181 << "KQV0405" << 0 << L{2, 2, 2, 2, 2};
    QTest::newRow("0406") << QByteArray("PODLCANB") << 0x46000001u << v181 << "KQV0406" << 0 << L{2, 4, 4, 4, 4};
    QTest::newRow("0406 at 1.8.0") << QByteArray("PODLCANB") << 0x46000001u << v180 << "KQV0406" << 0 << L{2, 4, 4, 0, 4};
    QTest::newRow("0504 own byte") << QByteArray("PODLCFLI") << 0x54000001u << v181 << "KQV0504" << 1 << L{2, 4, 6, 4, 4};
    QTest::newRow("0504 own byte at 1.8.0") << QByteArray("PODLCFLI") << 0x54000001u << v180 << "KQV0504" << 1 << L{2, 4, 6, 0, 4};
    // Recognised by its text alone, a 0504 gets one channel of each LIN-port kind instead of 4, 6,
    // 4 and 4, and its SENT channel stays even at 1.8.0.
    QTest::newRow("0504 by text") << QByteArray("PODLCFLI") << 0x12000001u << v180 << "KQV0504" << 1 << L{2, 1, 1, 1, 1};
    QTest::newRow("PODLCFLI + 0x55 is a 0504") << QByteArray("PODLCFLI") << 0x55000010u << v181 << "KQV0504" << 1 << L{2, 1, 1, 1, 1};
    QTest::newRow("0505 own byte") << QByteArray("NODLCFLI") << 0x55000010u << v181 << "KQV0505" << 1 << L{2, 4, 6, 4, 4};
    QTest::newRow("0505 by byte only") << QByteArray("XXXXXXXX") << 0x55000010u << v180 << "KQV0505" << 1 << L{2, 4, 6, 0, 4};
    // The text decides the model over byte 0x56, which the next row maps to KQV0506 when the text
    // is unknown. The counts then fall back to single channels, unlike the 0505 with its own byte.
    QTest::newRow("NODLCFLI + 0x56 is a 0505") << QByteArray("NODLCFLI") << 0x56000010u << v181 << "KQV0505" << 1 << L{2, 1, 1, 1, 1};
    QTest::newRow("0506") << QByteArray("XXXXXXXX") << 0x56000010u << v181 << "KQV0506" << 1 << L{2, 8, 0, 0, 0};
    QTest::newRow("0201") << QByteArray("XXXXXXXX") << 0x21000001u << v181 << "KQV0201" << 0 << L{1, 2, 8, 0, 2};
    QTest::newRow("0301") << QByteArray("XXXXXXXX") << 0x31000001u << v181 << "KQV0301" << 0 << L{1, 2, 8, 0, 2};
    QTest::newRow("0302") << QByteArray("XXXXXXXX") << 0x32000001u << v181 << "KQV0302" << 0 << L{1, 2, 8, 0, 2};
    QTest::newRow("0101") << QByteArray("XXXXXXXX") << 0x11000001u << v181 << "KQV0101" << 0 << L{1, 2, 8, 0, 2};
    QTest::newRow("0101 for any other byte") << QByteArray("XXXXXXXX") << 0x99000001u << v181 << "KQV0101" << 0 << L{1, 2, 8, 0, 2};
    QTest::newRow("text is case-sensitive") << QByteArray("podlcanf") << 0x11000001u << v181 << "KQV0101" << 0 << L{1, 2, 8, 0, 2};
}

void TestDeviceBackend::identifyModel()
{
    QFETCH(QByteArray, product);
    QFETCH(quint32, handle);
    QFETCH(quint32, firmware);
    QFETCH(QString, model);
    QFETCH(int, canfd);
    QFETCH(QList<int>, counts);

    const DEV_INFO info = infoFor(product, firmware);
    // Checks the fixture first: if packing and unpacking disagreed, a wrong model below would say
    // nothing about the identification itself.
    QCOMPARE(productText(info), product);
    // The handle is passed as signed, so 0x99000001 arrives as a negative number and must still
    // count as "any other byte".
    const DeviceModel m = identifyDeviceModel(info, int32_t(handle));
    QCOMPARE(m.ModelName, model);
    QCOMPARE(int(m.CANFDSupport), canfd);
    // The outer parentheses are needed: the preprocessor would take the commas inside the braces
    // for separators of macro arguments.
    QCOMPARE((QList<int>{m.CANChannelNum, m.LINChannelNum, m.PWMChannelNum, m.SENTChannelNum, m.SIFChannelNum}), counts);
}

void TestDeviceBackend::scanNewDevices()
{
    const quint32 usb = 0x53A01234, net = 0x55000010;
    QVERIFY(addDevice(usb, "PODLCANF", 0x01080001));
    QVERIFY(addDevice(net, "NODLCFLI", 0x01080001, 0, kGateway));

    // The dock's way: the hand-overs arrive queued in the GUI thread.
    ThreadScanDevice scan({});
    QObject receiver;
    QList<QList<DEV_STATE>> handOvers;
    // The receiver lives in the test's thread while the signal is emitted in the scan thread, so
    // the default connection queues the lists. They arrive only while an event loop runs, which
    // the QTRY macro below provides.
    QObject::connect(&scan, &ThreadScanDevice::ScanDeviceEnded, &receiver,
                     [&handOvers](QList<DEV_STATE> l) { handOvers.append(l); });
    scan.startNetScan(QString::fromLatin1(kGateway));
    QTRY_COMPARE_WITH_TIMEOUT(handOvers.size(), 2, 20000);
    // The second list can arrive before the thread has finished, and the scan object must not be
    // destroyed while its thread still runs.
    QVERIFY(scan.wait(5000));

    const QList<DEV_STATE> first = handOvers.at(0);
    const QList<DEV_STATE> second = handOvers.at(1);
    // The USB phase's hand-over holds no new network device.
    QCOMPARE(first.size(), 1);
    QCOMPARE(quint32(first.at(0).DevHandle), usb);
    QCOMPARE(second.size(), 2);

    const DEV_STATE *u = find(second, usb);
    QVERIFY(u);
    QCOMPARE(u->ModelName, QStringLiteral("KQV0503"));
    QCOMPARE(int(u->CANFDSupport), 1);
    QCOMPARE(u->CANChannelNum, 2);
    QCOMPARE(u->SENTChannelNum, 2);
    QCOMPARE(int(u->DevOpened), 1);
    QCOMPARE(int(u->VirtualDevice), 0);
    QCOMPARE(u->DeviceInfo.FirmwareVersion, 0x01080001u);
    QCOMPARE(productText(u->DeviceInfo), QByteArray("PODLCANF"));
    // Settings were loaded (defaults of an empty file) ...
    QCOMPARE(u->NBT[1], 500000u);
    QCOMPARE(int(u->CANConfig[0].ModeFlags), 128);
    // ... LIN-port channels 0 to 3 run LIN, the slave tables of existing
    // channels are prepared, all channels stopped.
    for (int c = 0; c < 4; ++c)
        QCOMPARE(int(u->LINChBusType[c]), 2);
    // The bus type is set on a fixed four channels, although this model has just two LIN channels;
    // the fifth entry shows where that stops.
    QCOMPARE(int(u->LINChBusType[4]), 0);
    // PID holds the plain identifier 63 (0x3F) without the LIN parity bits, which would make it
    // 0xBF. Index 1 is the last LIN channel of this model, so table 2 stays unprepared.
    QCOMPARE(int(u->LINIDTable[1][63].PID), 63);
    QCOMPARE(int(u->LINIDTable[1][63].MsgType), 4);
    QCOMPARE(int(u->LINIDTable[1][63].TimestampHigh), 13);
    QCOMPARE(int(u->LINIDTable[2][5].MsgType), 0);
    QCOMPARE(int(u->CANChStarted[0]) + int(u->LINChStarted[0]), 0);

    const DEV_STATE *n = find(second, net);
    QVERIFY(n);
    QCOMPARE(n->ModelName, QStringLiteral("KQV0505"));
    QCOMPARE(n->LINChannelNum, 4);

    // Network handles are opened with NET_ConnectDevice, USB handles with
    // DEV_OpenUsb; the network search got the address and 3000 ms.
    QCOMPARE(callsOn("NET_ConnectDevice", net), 1);
    QCOMPARE(callsOn("DEV_OpenUsb", usb), 2); // opened, then re-opened by the network phase
    QCOMPARE(callsOn("DEV_OpenUsb", net), 0);
    const std::vector<podsim::CallRecord> searches = podsim::callLog("NET_ScanDevice");
    QCOMPARE(int(searches.size()), 1);
    QVERIFY(QString::fromStdString(searches.at(0).args).contains(kGateway));
    QVERIFY(QString::fromStdString(searches.at(0).args).contains("3000"));
}

// The reset needs firmware 1.6.9 or later, compared as signed, and bit 0 of functions clear. The
// value 6 is binary 110, so it leaves that bit clear and the call is made.
void TestDeviceBackend::scanResetTimestampGate_data()
{
    QTest::addColumn<quint32>("firmware");
    QTest::addColumn<quint32>("functions");
    QTest::addColumn<int>("calls");
    QTest::newRow("1.6.8") << 0x01060008u << 0u << 0;
    QTest::newRow("1.6.9") << 0x01060009u << 0u << 1;
    QTest::newRow("1.8.1") << 0x01080001u << 0u << 1;
    QTest::newRow("1.8.1 boot firmware") << 0x01080001u << 1u << 0;
    QTest::newRow("1.6.9 other function bits") << 0x01060009u << 6u << 1;
    QTest::newRow("negative as signed") << 0x81000000u << 0u << 0;
}

void TestDeviceBackend::scanResetTimestampGate()
{
    QFETCH(quint32, firmware);
    QFETCH(quint32, functions);
    QFETCH(int, calls);
    const quint32 h = 0x53A01234;
    QVERIFY(addDevice(h, "PODLCANF", firmware, functions));
    const ScanResult r = runScan({});
    QVERIFY(r.ok);
    QCOMPARE(r.net.size(), 1);
    QCOMPARE(callsOn("DEV_ResetTimestamp", h), calls);
}

// A listed device that can no longer be opened leaves the list in the USB phase, whether it was
// attached by USB or by network. One that opens again keeps its record, including fields the scan
// did not set.
void TestDeviceBackend::scanReopenAndDropUnplugged()
{
    const quint32 a = 0x53A01234, b = 0x41200001, net = 0x55000010;
    QVERIFY(addDevice(a, "PODLCANF"));
    QVERIFY(addDevice(b, "PODLCANB"));
    QVERIFY(addDevice(net, "NODLCFLI", 0x01080001, 0, kGateway));
    ScanResult r = runScan({}, QString::fromLatin1(kGateway));
    QVERIFY(r.ok);
    QCOMPARE(r.net.size(), 3);

    QVERIFY(podsim::unplug(b));
    QVERIFY(podsim::unplug(net));
    // Cleared so that the call counts at the end cover the second scan alone; the first one read
    // the device information of all three adapters.
    podsim::clearCallLog();
    QList<DEV_STATE> list = r.net;
    for (DEV_STATE &d : list) {
        d.DevOpened = 0;
        d.NBT[0] = 123; // marks the record: a known device is not rebuilt
    }
    r = runScan(list, QString::fromLatin1(kGateway));
    QVERIFY(r.ok);
    for (const QList<DEV_STATE> &handOver : {r.usb, r.net}) {
        QCOMPARE(handOver.size(), 1);
        QCOMPARE(quint32(handOver.at(0).DevHandle), a);
        QCOMPARE(int(handOver.at(0).DevOpened), 1);
        QCOMPARE(handOver.at(0).NBT[0], 123u);
    }
    // Device information is read for new devices only, and the one adapter still attached was
    // already listed.
    QCOMPARE(podsim::callCount("DEV_GetDeviceInfo"), 0);
    QCOMPARE(callsOn("NET_ConnectDevice", net), 1); // the re-open attempt of the USB phase
}

void TestDeviceBackend::scanTwoHandOvers()
{
    // Nothing attached: the list is still handed over twice.
    ScanResult r = runScan({}, QString::fromLatin1(kGateway));
    QVERIFY(r.ok);
    QVERIFY(r.usb.isEmpty());
    QVERIFY(r.net.isEmpty());

    // A network device found in the network phase of one scan is re-opened
    // in the USB phase of the next one and is in both of its hand-overs; a
    // device found in both phases is added once.
    const quint32 net = 0x56000010;
    QVERIFY(addDevice(net, "XXXXXXXX", 0x01080001, 0, kGateway));
    r = runScan({}, QString::fromLatin1(kGateway));
    QVERIFY(r.ok);
    // The device is reachable through the gateway alone, so it is missing when the USB phase hands
    // its list over.
    QCOMPARE(r.usb.size(), 0);
    QCOMPARE(r.net.size(), 1);
    QCOMPARE(r.net.at(0).ModelName, QStringLiteral("KQV0506"));

    r = runScan(r.net, QString::fromLatin1(kGateway));
    QVERIFY(r.ok);
    QCOMPARE(r.usb.size(), 1);
    QCOMPARE(r.net.size(), 1);

    // Without an address the network phase still runs, with an empty text.
    podsim::clearCallLog();
    r = runScan({});
    QVERIFY(r.ok);
    QCOMPARE(podsim::callCount("NET_ScanDevice"), 1);
    QCOMPARE(r.net.size(), 0);
}

// A known device keeps the settings in its record from scan to scan; a changed file takes effect
// only when the reload flag is set.
void TestDeviceBackend::scanReloadFlag()
{
    const quint32 h = 0x53A01234;
    QVERIFY(addDevice(h, "PODLCANF"));
    ScanResult r = runScan({});
    QVERIFY(r.ok);
    QCOMPARE(r.net.at(0).NBT[0], 500000u);

    {
        auto s = openSettings();
        // The key holds the handle in decimal: 0x53A01234 is 1402999348.
        s->setValue("CANSetting/1402999348/CAN1/NBT", 250000);
        s->sync();
    }
    ScanResult plain = runScan(r.net);
    QVERIFY(plain.ok);
    QCOMPARE(plain.usb.at(0).NBT[0], 500000u);

    // Found by the USB phase only: one reload.
    QTest::ignoreMessage(QtDebugMsg, "Settings of adapter 1402999348 (model tag M53A) reloaded, restored from the model: false");
    ScanResult reloaded = runScan(r.net, QString(), true);
    QVERIFY(reloaded.ok);
    QCOMPARE(reloaded.usb.at(0).NBT[0], 250000u);
    QCOMPARE(reloaded.net.at(0).NBT[0], 250000u);
}

void TestDeviceBackend::scanRestoresModelSettingsForNewDevice()
{
    // A listed adapter's keys are mirrored under its model tag at the start
    // of the phase; a new adapter of the same model without keys of its own
    // takes them over.
    const quint32 known = 0x53A01234, fresh = 0x53A05678;
    QVERIFY(addDevice(known, "PODLCANF"));
    ScanResult r = runScan({});
    QVERIFY(r.ok);
    {
        auto s = openSettings();
        s->setValue("CANSetting/1402999348/CAN1/NBT", 250000);
        s->setValue("LINSetting/1402999348/LIN2/Baudrate", 9600);
        s->sync();
    }
    QVERIFY(addDevice(fresh, "PODLCANF"));
    r = runScan(r.net);
    QVERIFY(r.ok);
    const DEV_STATE *d = find(r.usb, fresh);
    QVERIFY(d);
    QCOMPARE(d->NBT[0], 250000u);
    QCOMPARE(d->LINConfig[1].Baudrate, 9600u);
    auto s = openSettings();
    QCOMPARE(s->value("CANSetting/M53A/CAN1/NBT").toInt(), 250000);
    // The new adapter also gets the value under its own key, 0x53A05678 being 1403016824 in
    // decimal, so it no longer depends on the model's copy.
    QCOMPARE(s->value("CANSetting/1403016824/CAN1/NBT").toInt(), 250000);
}

void TestDeviceBackend::scanCapacityClamp()
{
    // More adapters than a phase's handle buffer holds.
    for (quint32 i = 0; i < 64; ++i)
        QVERIFY(addDevice(0x21000010 + 2 * i, "XXXXXXXX"));
    const ScanResult r = runScan({});
    QVERIFY(r.ok);
    QCOMPARE(r.usb.size(), ThreadScanDevice::MaxScanHandles);
    QCOMPARE(r.net.size(), ThreadScanDevice::MaxScanHandles);
}

void TestDeviceBackend::scanFailuresOpenAndInfo()
{
    const quint32 a = 0x53A01234, b = 0x41200001, net = 0x55000010;
    QVERIFY(addDevice(a, "PODLCANF"));
    QVERIFY(addDevice(b, "PODLCANB"));
    QVERIFY(addDevice(net, "NODLCFLI", 0x01080001, 0, kGateway));
    // Each of the three adapters fails at a different step: a at the USB open, b when its
    // information is read, net at the network connect. Neither USB adapter is picked up by the
    // network phase of the same scan, as the empty second list shows.
    podsim::failCall("DEV_OpenUsb", 0, 1, 1, a);
    podsim::failCall("DEV_GetDeviceInfo", 0, 1, 1, b);
    podsim::failCall("NET_ConnectDevice", 0, 1, 1, net);
    // Two entries for the two failed opens, of a and of net.
    QTest::ignoreMessage(QtDebugMsg, "Open Device Error!");
    QTest::ignoreMessage(QtDebugMsg, "Open Device Error!");
    ScanResult r = runScan({}, QString::fromLatin1(kGateway));
    QVERIFY(r.ok);
    QVERIFY(r.usb.isEmpty());
    QVERIFY(r.net.isEmpty());

    // The next scan lists them all.
    r = runScan(r.net, QString::fromLatin1(kGateway));
    QVERIFY(r.ok);
    QCOMPARE(r.usb.size(), 2);
    QCOMPARE(r.net.size(), 3);
}
