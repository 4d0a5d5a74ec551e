// Per-model copies of device keys and of the saved signal-window lists.

#include "tst_devicebackend.h"

#include "appsettings.h"
#include "modeltagmirror.h"

#include <QSettings>
#include <QtTest>

namespace {

const quint32 kH1 = 0x53A01234; // 1402999348
const quint32 kH2 = 0x53A05678; // 1403016824

std::unique_ptr<QSettings> freshFile(const QString &name)
{
    auto s = openSettings(name);
    s->clear();
    s->sync();
    return s;
}

using Entry = QMap<QString, QVariant>;

void writeWindows(QSettings *s, const QList<Entry> &entries, const QString &array = "Windows")
{
    s->beginWriteArray(array, entries.size());
    for (int i = 0; i < entries.size(); ++i) {
        s->setArrayIndex(i);
        for (auto it = entries.at(i).cbegin(); it != entries.at(i).cend(); ++it)
            s->setValue(it.key(), it.value());
    }
    s->endArray();
    s->sync();
}

QList<Entry> readArray(QSettings *s, const QString &array)
{
    QList<Entry> out;
    const int n = s->beginReadArray(array);
    for (int i = 0; i < n; ++i) {
        s->setArrayIndex(i);
        Entry e;
        for (const QString &k : s->childKeys())
            e.insert(k, s->value(k));
        out.append(e);
    }
    s->endArray();
    return out;
}

Entry window(const QVariant &devHandle, const QString &signal)
{
    return Entry{{"DevHandle", devHandle}, {"Type", 1}, {"Signals", signal}, {"Width", 640}};
}

} // namespace

void TestDeviceBackend::modelKeyForCases_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    QTest::newRow("decimal handle") << "CANSetting/1402999348/CAN1/Mode" << "CANSetting/M53A/CAN1/Mode";
    QTest::newRow("suffix after _") << "List/1402999348_2/Name" << "List/M53A_2/Name";
    QTest::newRow("prefix before _") << "Win_1402999348" << "Win_M53A";
    QTest::newRow("hex handle") << "List_53A01234/Name" << "List_M53A/Name";
    QTest::newRow("one replacement per part") << "1402999348_1402999348/x" << "M53A_1402999348/x";
    QTest::newRow("each part") << "1402999348/53A01234" << "M53A/M53A";
    QTest::newRow("later delimited occurrence") << "11402999348_1402999348" << "11402999348_M53A";
    QTest::newRow("longer number") << "CANSetting/11402999348/CAN1/Mode" << "";
    QTest::newRow("not delimited") << "Device1402999348/Mode" << "";
    QTest::newRow("lower-case hex") << "List_53a01234/Name" << "";
    QTest::newRow("other handle") << "CANSetting/1403016824/CAN1/Mode" << "";
    QTest::newRow("top-level key") << "1402999348" << "M53A";
}

void TestDeviceBackend::modelKeyForCases()
{
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QCOMPARE(modelKeyFor(key, kH1), expected);
}

void TestDeviceBackend::modelTagRestoreForNewDevice()
{
    auto s = freshFile("FerrolyzerSettings.ini");
    s->setValue("CANSetting/M53A/CAN1/Mode", 1);
    s->setValue("CANSetting/M412/CAN1/Mode", 2); // another model
    s->sync();

    QVERIFY(restoreDevKeysFromModelTag(s.get(), kH2));
    auto check = openSettings();
    QCOMPARE(check->value("CANSetting/1403016824/CAN1/Mode").toInt(), 1);
    QVERIFY(check->contains("CANSetting/M53A/CAN1/Mode")); // the model copy stays
    const int keys = check->allKeys().size();
    QCOMPARE(keys, 3);

    // The device has keys of its own now: nothing more is restored.
    s->setValue("CANSetting/M53A/CAN1/Mode", 2);
    s->sync();
    QVERIFY(!restoreDevKeysFromModelTag(s.get(), kH2));
    QCOMPARE(openSettings()->value("CANSetting/1403016824/CAN1/Mode").toInt(), 1);
    // A model without copies restores nothing.
    QVERIFY(!restoreDevKeysFromModelTag(s.get(), 0x21000005));
}

void TestDeviceBackend::modelTagRestoreRefusedWhenHandleHasKeys()
{
    auto s = freshFile("FerrolyzerSettings.ini");
    s->setValue("CANSetting/1402999348/CAN1/Mode", 0);
    s->setValue("CANSetting/M53A/CAN1/Mode", 1);
    s->setValue("CANSetting/M53A/CAN2/Mode", 2);
    s->sync();
    QVERIFY(!restoreDevKeysFromModelTag(s.get(), kH1));
    QVERIFY(!openSettings()->contains("CANSetting/1402999348/CAN2/Mode"));

    // Keys naming the handle in hexadecimal count as its own keys too.
    s->clear();
    s->setValue("List_53A01234/Name", "a");
    s->setValue("CANSetting/M53A/CAN1/Mode", 1);
    s->sync();
    QVERIFY(!restoreDevKeysFromModelTag(s.get(), kH1));
}

void TestDeviceBackend::modelTagCopyHexKey()
{
    auto s = freshFile("CANSendList.ini");
    s->setValue("List_53A01234/Name", "engine");
    s->setValue("CANSetting/1402999348/CAN1/NBT", 250000);
    s->setValue("CANSetting/M53A/CAN1/NBT", 125000); // an older copy: overwritten
    s->setValue("CANSetting/1403016824/CAN1/NBT", 1000000); // another adapter of the model
    s->setValue("Device1402999348/Name", "x");    // not delimited: not mirrored
    s->sync();

    copyDevKeysToModelTag(s.get(), kH1);

    auto check = openSettings("CANSendList.ini");
    QCOMPARE(check->value("List_M53A/Name").toString(), QStringLiteral("engine"));
    QCOMPARE(check->value("CANSetting/M53A/CAN1/NBT").toInt(), 250000);
    QCOMPARE(check->value("List_53A01234/Name").toString(), QStringLiteral("engine"));
    QVERIFY(!check->contains("DeviceM53A/Name"));
    QCOMPARE(check->allKeys().size(), 6);
}

void TestDeviceBackend::modelTagNullSettings()
{
    copyDevKeysToModelTag(nullptr, kH1);
    QVERIFY(!restoreDevKeysFromModelTag(nullptr, kH1));
    rekeyWindowLists(nullptr);
    QVERIFY(!updateWindowListsForDevices(nullptr, {int(kH1)}));
}

void TestDeviceBackend::windowListsRekey()
{
    auto s = freshFile("CANShowWaveWindow.ini");
    writeWindows(s.get(), {window(kH1, "a"), window(0x41200001u, "b"), window(kH2, "c"), window("none", "d"),
                           window(int(0xFFFFFF00), "e")});
    // A stale model list of a model no longer in "Windows" disappears.
    writeWindows(s.get(), {window("M999", "old")}, "Windows_M999");

    rekeyWindowLists(s.get());

    auto check = openSettings("CANShowWaveWindow.ini");
    QCOMPARE(check->childGroups(), (QStringList{"Windows", "Windows_M412", "Windows_M53A", "Windows_MFFF"}));
    const QList<Entry> m53a = readArray(check.get(), "Windows_M53A");
    QCOMPARE(m53a.size(), 2);
    QCOMPARE(m53a.at(0).value("DevHandle").toString(), QStringLiteral("M53A"));
    QCOMPARE(m53a.at(0).value("Signals").toString(), QStringLiteral("a"));
    QCOMPARE(m53a.at(1).value("Signals").toString(), QStringLiteral("c"));
    QCOMPARE(m53a.at(1).value("Width").toInt(), 640);
    const QList<Entry> m412 = readArray(check.get(), "Windows_M412");
    QCOMPARE(m412.size(), 1);
    QCOMPARE(m412.at(0).value("DevHandle").toString(), QStringLiteral("M412"));
    // "Windows" itself is unchanged.
    QCOMPARE(readArray(check.get(), "Windows").size(), 5);
}

void TestDeviceBackend::windowListsRekeyEmptyDropsModelLists()
{
    auto s = freshFile("LINShowWaveWindow.ini");
    writeWindows(s.get(), {window("M53A", "a")}, "Windows_M53A");
    s->setValue("Other/Key", 1);
    s->sync();
    rekeyWindowLists(s.get());
    auto check = openSettings("LINShowWaveWindow.ini");
    QCOMPARE(check->childGroups(), QStringList{"Other"});
}

void TestDeviceBackend::windowListsUpdateForDevices()
{
    auto s = freshFile("CANShowWaveWindow.ini");
    writeWindows(s.get(), {window(kH1, "a"), window(kH1, "b"), window(kH1, "c")});
    rekeyWindowLists(s.get());

    // The list belongs to a present device: nothing changes.
    QVERIFY(!updateWindowListsForDevices(s.get(), {int(0x41200001), int(kH1)}));
    QCOMPARE(readArray(s.get(), "Windows").size(), 3);

    // A replacement adapter of the same model takes the windows over.
    writeWindows(s.get(), {window(kH1, "x"), window(kH1, "y")}, "Windows_M53A");
    const quint32 replacement = 0x53A09999;
    const quint32 second = 0x53A0AAAA; // same model, later in the list
    QVERIFY(updateWindowListsForDevices(s.get(), {int(replacement), int(second)}));
    auto check = openSettings("CANShowWaveWindow.ini");
    const QList<Entry> windows = readArray(check.get(), "Windows");
    QCOMPARE(windows.size(), 2); // the longer old list did not survive
    QCOMPARE(windows.at(0).value("DevHandle").toUInt(), replacement);
    QCOMPARE(windows.at(1).value("DevHandle").toUInt(), replacement);
    QCOMPARE(windows.at(1).value("Signals").toString(), QStringLiteral("y"));
    QVERIFY(!check->contains("Windows/3/Signals"));

    // No model list for the present devices: nothing is written.
    QVERIFY(!updateWindowListsForDevices(s.get(), {int(0x21000005)}));
    QCOMPARE(readArray(check.get(), "Windows").size(), 2);
}
