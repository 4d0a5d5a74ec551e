// The stand-alone CAN and serial/LIN configuration dialogs on the default
// scenario's class-0x44 adapter: device lists, the rate selector, the
// blocks written, read back and erased, and the store's failure cases.

#include "dialogcanserialconfig.h"
#include "dialogserialconfig.h"
#include "modelidentification.h"
#include "namedchild.h"
#include "podlink.h"
#include "podlink_sim.h"
#include "scriptedprompter.h"
#include "standalonerecords.h"
#include "testenv.h"

#include <QCheckBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

using namespace Standalone;
using TestEnv::child;

namespace {

// The devices of the default scenario as the device dock lists them.
QList<DEV_STATE> scenarioDevices()
{
    // Loading comes before deviceHandles() is asked. A scenario that can't be loaded ends the
    // whole run through qFatal, because init() builds every test's device list here.
    std::string error;
    if (!podsim::loadScenarioFile(podsim::scenarioDirectory() + "/default.json", &error))
        qFatal("scenario: %s", error.c_str());
    QList<DEV_STATE> list;
    // A device that can't be opened or gives no information is left out of the list, and the loop
    // goes on with the next handle.
    for (uint32_t h : podsim::deviceHandles()) {
        if (DEV_OpenUsb(int(h)) < 0)
            continue;
        DEV_INFO info{};
        char text[256] = {};
        if (DEV_GetDeviceInfo(int(h), &info, text) < 0)
            continue;
        const DeviceModel model = identifyDeviceModel(info, int32_t(h));
        DEV_STATE d;
        d.DevHandle = int32_t(h);
        d.DeviceInfo = info;
        d.ModelName = model.ModelName;
        d.CANFDSupport = model.CANFDSupport;
        d.CANChannelNum = model.CANChannelNum;
        d.LINChannelNum = model.LINChannelNum;
        // 500000 in every NBT entry makes the CAN dialog start on its "500 Kbps" preset instead of
        // the custom entry.
        for (uint32_t &n : d.NBT)
            n = 500000;
        list << d;
    }
    return list;
}

// Handles of class 0x44 in the scenario file.
QStringList class44Handles()
{
    // Reads the JSON itself instead of asking the simulator, so deviceLists() compares the dialogs
    // with an independent source. An unreadable file gives an empty list, which init() rejects.
    QFile f(QString::fromStdString(podsim::scenarioDirectory() + "/default.json"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList out;
    for (const QJsonValue &v : QJsonDocument::fromJson(f.readAll()).object().value("devices").toArray()) {
        // Text that isn't a hexadecimal number converts to 0, so it falls out at the class check
        // below.
        const uint32_t h = v.toObject().value("handle").toString().toUInt(nullptr, 16);
        // The class is the top byte: 0x44000001 >> 24 is 0x44. The handle is written as eight
        // upper-case hex digits, "44000001", the form the dialogs' device selectors show.
        if ((h >> 24) == 0x44)
            out << QStringLiteral("%1").arg(h, 8, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

// Returns the bytes stored under a key. An erased key or a block of length 0 gives an empty array,
// while a failed read gives "error", so the two can't be confused. It opens the store itself and
// so adds to the simulator's call counts; check those counts before calling it.
QByteArray stored(uint32_t handle, uint32_t key)
{
    // No length is passed to DEV_ReadParam, so the buffer must hold the longest record used here:
    // a LIN slave schedule of 64 entries of 20 bytes, 1280 in all.
    QByteArray buf(1280, '\0');
    DEV_OpenParamStore(int(handle));
    const int n = DEV_ReadParam(int(handle), key, reinterpret_cast<uint8_t *>(buf.data()));
    return n < 0 ? QByteArray("error") : buf.left(n);
}

// Puts a block into the store without going through a dialog, for records a dialog would not
// write. QCOMPARE returns from this helper only: a failed write marks the test as failed, but the
// calling test carries on.
void store(uint32_t handle, uint32_t key, const QByteArray &block)
{
    DEV_OpenParamStore(int(handle));
    QCOMPARE(DEV_WriteParam(int(handle), key, reinterpret_cast<const uint8_t *>(block.constData()),
                            uint32_t(block.size())),
             0);
}

// Builds a device state without the simulator, for tests that look only at the rate selector. The
// handle, model name and FD flag select the dialog's variant, and 500000 selects the "500 Kbps"
// entry at the start.
DEV_STATE fakeDevice(uint32_t handle, const char *model, bool fd)
{
    DEV_STATE d;
    d.DevHandle = int32_t(handle);
    d.ModelName = QString::fromLatin1(model);
    d.CANFDSupport = fd ? 1 : 0;
    d.CANChannelNum = 2;
    d.LINChannelNum = 2;
    for (uint32_t &n : d.NBT)
        n = 500000;
    return d;
}

// Gives null when the cell holds no widget or one that isn't a combo box.
QComboBox *cell(QTableWidget *t, int row, int column)
{
    return qobject_cast<QComboBox *>(t->cellWidget(row, column));
}

// The check box is a child of the widget set in column 0, not that widget itself, hence findChild.
// A cell widget without a check box counts as unchecked.
bool checked(QTableWidget *t, int row)
{
    QCheckBox *b = t->cellWidget(row, 0)->findChild<QCheckBox *>();
    return b && b->isChecked();
}

// Goes through setChecked, so the dialog gets the box's signals when the state changes.
void check(QTableWidget *t, int row, bool on)
{
    t->cellWidget(row, 0)->findChild<QCheckBox *>()->setChecked(on);
}

} // namespace

// Qt Test runs init() and cleanup() around each test function, and around each data row of
// typedCellsRefused(), so no test depends on what an earlier one stored or on a fault it set.
class TestStandaloneDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void deviceLists();
    void noClass44Device();
    void everyRateEntryKeepsItsTiming();
    void rateTablesAgainstPythonCan();
    void fdEntryAndCustomRate();
    void canWriteReadErase();
    void canScheduleReads();
    void canStoreFailures();
    void linIdentifiersAndChecksums();
    void linMasterCapAndSlaveBlock();
    void linReadAndErase();
    void selectButtonsAndColumns();
    void typedCellsRefused_data();
    void typedCellsRefused();

private:
    // Rebuilt by init() from the simulator. It holds all scenario devices that opened, including
    // those of other classes, which the dialogs have to filter out.
    QList<DEV_STATE> devices;
    // The first class-0x44 handle of the scenario. The dialogs list handles in the same order, so
    // a new dialog works on this adapter unless its selector is moved.
    uint32_t handle = 0;
};

void TestStandaloneDialogs::init()
{
    // The reset comes first, so that the device list is read from a fresh simulator. If the check
    // on the handles fails, Qt Test skips the test function, and handle is not used unset.
    podsim::reset();
    devices = scenarioDevices();
    const QStringList handles = class44Handles();
    QVERIFY(!handles.isEmpty());
    handle = handles.first().toUInt(nullptr, 16);
}

void TestStandaloneDialogs::cleanup()
{
    // Faults and unplugged devices belong to one test only; both are cleared here even when that
    // test stopped early at a failed check.
    podsim::clearFaults();
    podsim::reset();
}

void TestStandaloneDialogs::deviceLists()
{
    const QStringList handles = class44Handles();
    DialogCANSerialConfig can(devices);
    DialogSerialConfig lin(devices);
    // Both pointers are cast to QDialog so that the braced list has one element type. The
    // comparison covers the order of the handles as well as their set.
    for (QDialog *d : {static_cast<QDialog *>(&can), static_cast<QDialog *>(&lin)}) {
        auto *sel = child<QComboBox>(d, "comboBoxDevHandle");
        QStringList shown;
        for (int i = 0; i < sel->count(); ++i)
            shown << sel->itemText(i);
        QCOMPARE(shown, handles);
    }
    // A combo box can't have -1 entries, so the count check below fails if the adapter is not
    // found in the list.
    int canChannels = -1;
    for (const DEV_STATE &dev : qAsConst(devices))
        if (uint32_t(dev.DevHandle) == handle)
            canChannels = dev.CANChannelNum;
    QCOMPARE(child<QComboBox>(&can, "comboBoxCANChannel")->count(), canChannels);
    QCOMPARE(child<QComboBox>(&lin, "comboBoxLINChannel")->itemText(0), QStringLiteral("LIN1"));
    QCOMPARE(can.windowTitle(), QStringLiteral("CAN串口控制配置"));
    QCOMPARE(lin.windowTitle(), QStringLiteral("LIN串口控制配置"));
}

void TestStandaloneDialogs::noClass44Device()
{
    // Keeps the scenario's other devices instead of passing an empty list, so the dialogs have
    // entries to reject.
    QList<DEV_STATE> others;
    for (const DEV_STATE &d : qAsConst(devices))
        if ((uint32_t(d.DevHandle) >> 24) != 0x44)
            others << d;
    ScriptedPrompter prompter;
    // Building the device list has already called the adapter; clearing the log makes the count at
    // the end cover the dialogs alone.
    podsim::clearCallLog();
    DialogCANSerialConfig can(others);
    DialogSerialConfig lin(others);
    QCOMPARE(child<QComboBox>(&can, "comboBoxDevHandle")->count(), 0);
    QCOMPARE(child<QComboBox>(&can, "comboBoxCANChannel")->count(), 0);
    QCOMPARE(child<QComboBox>(&lin, "comboBoxLINChannel")->count(), 0);
    const QList<QPair<QDialog *, const char *>> buttons{
        {&can, "pushButtonWrite"}, {&can, "pushButtonRead"}, {&can, "pushButtonErase"},
        {&lin, "pushButtonWrite"}, {&lin, "pushButtonRead"}, {&lin, "pushButtonErase"},
        {&lin, "pushButtonWriteSerialConfig"}, {&lin, "pushButtonReadSerialConfig"},
        {&lin, "pushButtonWriteLINConfig"},     {&lin, "pushButtonReadLINConfig"}};
    for (const auto &b : buttons)
        child<QPushButton>(b.first, b.second)->click();
    // The expected list is the same text once per button, ten in all. A button that stayed silent
    // or spoke twice would change the length and fail the comparison.
    QCOMPARE(prompter.texts(), QStringList(QVector<QString>(buttons.size(), QStringLiteral("当前设备不支持该功能！")).toList()));
    QCOMPARE(podsim::callCount("DEV_OpenParamStore"), 0);
}

void TestStandaloneDialogs::everyRateEntryKeepsItsTiming()
{
    // Each variant: choosing any entry after any other ends on that entry,
    // with its own timing and rate.
    const QList<DEV_STATE> variants{fakeDevice(0x44000001, "KQV0404", true), fakeDevice(0x44000002, "KQV0404", false),
                                    fakeDevice(0x44000003, "KQV0302", false)};
    for (const DEV_STATE &dev : variants) {
        DialogCANSerialConfig d({dev});
        const DialogCANSerialConfig::Variant v = DialogCANSerialConfig::variantOf(dev);
        auto *sel = child<QComboBox>(&d, "comboBoxBaudNBT");
        // The entry beyond the table's rows is the custom one, "自定义", which has no timing row and
        // is left out of the loops below.
        QCOMPARE(sel->count(), v.table.count + 1);
        // All ordered pairs are tried, including an entry followed by itself. Choosing an entry
        // sets several spin boxes, and none of those changes may push the selector on to another
        // entry.
        for (int from = 0; from < v.table.count; ++from) {
            for (int to = 0; to < v.table.count; ++to) {
                sel->setCurrentIndex(from);
                sel->setCurrentIndex(to);
                const CanTiming::TimingRow &row = v.table.rows[to];
                const QString what = QStringLiteral("%1: %2 -> %3").arg(dev.ModelName, sel->itemText(from), sel->itemText(to));
                // QVERIFY2 with the text built above names the model and both entries on failure,
                // which a bare comparison inside three nested loops would not.
                QVERIFY2(sel->currentIndex() == to, qPrintable(what));
                QVERIFY2(child<QSpinBox>(&d, "spinBoxBaudNBTBRP")->value() == row.brp, qPrintable(what));
                QVERIFY2(child<QSpinBox>(&d, "spinBoxBaudNBTSEG1")->value() == row.seg1, qPrintable(what));
                QVERIFY2(child<QSpinBox>(&d, "spinBoxBaudNBTSEG2")->value() == row.seg2, qPrintable(what));
                QVERIFY2(child<QSpinBox>(&d, "spinBoxBaudNBTSJW")->value() == row.sjw, qPrintable(what));
                QVERIFY2(child<QLabel>(&d, "labelNBTReal")->text()
                             == CanTiming::listText(CanTiming::bitRate(v.clock, row.brp, row.seg1, row.seg2)),
                         qPrintable(what));
            }
        }
        // An edit of SJW by the user keeps the entry.
        sel->setCurrentIndex(0);
        // SJW takes no part in the bit rate, so it stays editable on a preset and leaves the entry
        // alone. BRP does set the rate, and is locked until the custom entry is chosen.
        child<QSpinBox>(&d, "spinBoxBaudNBTSJW")->setValue(1);
        QCOMPARE(sel->currentIndex(), 0);
        QVERIFY(!child<QSpinBox>(&d, "spinBoxBaudNBTBRP")->isEnabled());
        QVERIFY(child<QSpinBox>(&d, "spinBoxBaudNBTSJW")->isEnabled());
    }
}

void TestStandaloneDialogs::rateTablesAgainstPythonCan()
{
    // Every preset's rate and sample point as python-can computes them.
    const QList<DEV_STATE> variants{fakeDevice(0x44000001, "KQV0404", true), fakeDevice(0x44000002, "KQV0404", false),
                                    fakeDevice(0x44000003, "KQV0302", false)};
    // rows goes to Python and ours holds our results. Both are filled in the same loop, so equal
    // indexes mean the same preset when they are compared.
    QJsonArray rows;
    QList<QPair<uint32_t, float>> ours;
    for (const DEV_STATE &dev : variants) {
        const DialogCANSerialConfig::Variant v = DialogCANSerialConfig::variantOf(dev);
        for (const CanTiming::TimingRow &r : v.table) {
            // The order clock, BRP, SEG1, SEG2, SJW must match the names c, b, s1, s2, j that the
            // Python script unpacks.
            rows << QJsonArray{double(v.clock), r.brp, r.seg1, r.seg2, r.sjw};
            ours << qMakePair(CanTiming::bitRate(v.clock, r.brp, r.seg1, r.seg2), CanTiming::samplePoint(r.seg1, r.seg2));
        }
    }
    QProcess p;
    // With -c, the argument after the script text is sys.argv[1], so the presets travel as one
    // compact JSON string. The script prints one pair of bit rate and sample point for each
    // preset, in the same order.
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys, json\nfrom can import BitTiming\n"
                            "print(json.dumps([[BitTiming(f_clock=c, brp=b, tseg1=s1, tseg2=s2, sjw=j).bitrate,\n"
                            "                   BitTiming(f_clock=c, brp=b, tseg1=s1, tseg2=s2, sjw=j).sample_point]\n"
                            "                  for c, b, s1, s2, j in json.loads(sys.argv[1])]))\n"),
             QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact))});
    // waitForFinished also returns false when the interpreter can't be started or needs more than
    // 60 seconds. A missing Python module is told apart by its error text; other failures fail the
    // test.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        if (p.readAllStandardError().contains("No module named"))
            FERRO_ORACLE_MISSING("python3-can is not installed");
        QFAIL("python3 failed");
    }
    const QJsonArray theirs = QJsonDocument::fromJson(p.readAllStandardOutput()).array();
    // Output that isn't valid JSON gives an empty array and stops here, before the loop indexes
    // into it.
    QCOMPARE(theirs.size(), ours.size());
    for (int i = 0; i < ours.size(); ++i) {
        QCOMPARE(ours[i].first, uint32_t(theirs[i].toArray()[0].toDouble()));
        // Both sample points are percentages. Ours went through a float and Python's is a double,
        // so they are compared with a tolerance instead of for equality.
        QVERIFY(qAbs(ours[i].second - theirs[i].toArray()[1].toDouble()) < 0.01);
    }
}

void TestStandaloneDialogs::fdEntryAndCustomRate()
{
    DEV_STATE fd = fakeDevice(0x44000001, "KQV0404", true);
    DialogCANSerialConfig d({fd});
    auto *sel = child<QComboBox>(&d, "comboBoxBaudNBT");
    QCOMPARE(sel->currentText(), QStringLiteral("500 Kbps"));
    // With BRP 3, SEG1 14 and SEG2 5 a bit has 1 + 14 + 5 = 20 quanta. At 40 MHz the rate is
    // 40000000 / (3 * 20), about 666 Kbps, and the sample point is 15 / 20 = 75.0%.
    sel->setCurrentText(QStringLiteral("666 Kbps"));
    QCOMPARE(child<QSpinBox>(&d, "spinBoxBaudNBTBRP")->value(), 3);
    QCOMPARE(child<QSpinBox>(&d, "spinBoxBaudNBTSEG1")->value(), 14);
    QCOMPARE(child<QSpinBox>(&d, "spinBoxBaudNBTSEG2")->value(), 5);
    QCOMPARE(child<QSpinBox>(&d, "spinBoxBaudNBTSJW")->value(), 2);
    QCOMPARE(child<QLabel>(&d, "labelNBTReal")->text(), QStringLiteral("666 Kbps"));
    QCOMPARE(child<QLabel>(&d, "labelNBTSamplePoint")->text(), QStringLiteral("75.0%"));

    // A stored rate outside the table: "自定义", free spin boxes, first entry's timing.
    fd.NBT[0] = 470000;
    // The starting entry is chosen from NBT[0] when a dialog is built, so the changed rate needs a
    // second dialog.
    DialogCANSerialConfig c({fd});
    QCOMPARE(child<QComboBox>(&c, "comboBoxBaudNBT")->currentText(), QStringLiteral("自定义"));
    QVERIFY(child<QSpinBox>(&c, "spinBoxBaudNBTBRP")->isEnabled());
    QCOMPARE(child<QSpinBox>(&c, "spinBoxBaudNBTBRP")->value(), 2);
    QCOMPARE(child<QSpinBox>(&c, "spinBoxBaudNBTSEG1")->value(), 14);
    // Custom edits move nothing.
    child<QSpinBox>(&c, "spinBoxBaudNBTBRP")->setValue(5);
    QCOMPARE(child<QComboBox>(&c, "comboBoxBaudNBT")->currentText(), QStringLiteral("自定义"));
    // BRP 5 with the same 20 quanta gives 40000000 / (5 * 20) = 400 Kbps. The label follows the
    // spin boxes while the selector stays on the custom entry.
    QCOMPARE(child<QLabel>(&c, "labelNBTReal")->text(), QStringLiteral("400 Kbps"));
}

void TestStandaloneDialogs::canWriteReadErase()
{
    ScriptedPrompter prompter;
    {
        // The inner scope ends this dialog before the read is tested, so nothing typed here can be
        // taken for a value read back.
        DialogCANSerialConfig d(devices);
        child<QComboBox>(&d, "comboBoxBaudRate")->setCurrentText(QStringLiteral("19200"));
        child<QSpinBox>(&d, "spinBoxAddr")->setValue(7);
        child<QComboBox>(&d, "comboBoxStopBits")->setCurrentIndex(2);
        child<QComboBox>(&d, "comboBoxBaudNBT")->setCurrentText(QStringLiteral("250 Kbps"));
        child<QComboBox>(&d, "comboBoxMode")->setCurrentIndex(1);
        auto *send = child<QTableWidget>(&d, "tableWidgetWriteSch");
        send->item(0, 3)->setText(QStringLiteral("7FF")); // the largest standard identifier
        send->item(0, 5)->setText(QStringLiteral("5000"));
        // Row 0 of the send table starts checked, so checking row 1 makes two entries in the
        // stored block.
        check(send, 1, true);
        cell(send, 1, 2)->setCurrentIndex(1); // remote: empty data
        // The row must be extended before the long identifier is typed. Going back to standard
        // then keeps the low 11 bits: 0x1ABCDEF0 & 0x7FF = 0x6F0.
        cell(send, 1, 1)->setCurrentIndex(1); // extended
        send->item(1, 3)->setText(QStringLiteral("1ABCDEF0"));
        cell(send, 1, 1)->setCurrentIndex(0); // back to standard: masked to 11 bits
        QCOMPARE(send->item(1, 3)->text(), QStringLiteral("6F0"));
        auto *recv = child<QTableWidget>(&d, "tableWidgetReadSch");
        // The receive table starts with all rows checked. Clearing it first leaves row 3 as the
        // only entry, and its default identifier 3 shows which row was stored.
        child<QPushButton>(&d, "pushButtonReadSchUnSelectAll")->click();
        check(recv, 3, true);
        child<QPushButton>(&d, "pushButtonWrite")->click();
    }
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("参数保存成功，重启设备后生效！")});
    QCOMPARE(prompter.prompts().first().title, QStringLiteral("消息"));
    // Numbers are stored low byte first: 19200 is 0x4B00, hence 00 4B 00 00. The fifth byte is the
    // stop bits index 2 and the seventh is the address 7.
    QCOMPARE(stored(handle, KeySerial), QByteArray::fromHex("004B000002000701"));
    // KQV0404: 250 Kbps is BRP 8, SEG1 15, SEG2 5, SJW 2; self-send mode, resistor on.
    QCOMPARE(stored(handle, KeyCanChannel1), QByteArray::fromHex("08000000010E0481" "01000001"));
    const QByteArray send = stored(handle, KeyCanSend1);
    // Two checked rows of 20 bytes each.
    QCOMPARE(send.size(), 40);
    // The identifier and the period take four bytes each: 0x7FF is FF 07 00 00, and 5000 is
    // 0x1388, so 88 13 00 00. The length 8 stands before the data.
    QCOMPARE(send.left(20), QByteArray::fromHex("FF070000" "88130000" "0000" "08" "1122334455667788" "00"));
    // The remote flag is 01 and the extended flag after it 00. The empty data of a remote row is
    // stored as one zero byte with length 1, which is why the read below shows "00" in that cell.
    QCOMPARE(send.mid(20, 20), QByteArray::fromHex("F0060000" "0A000000" "0100" "01" "0000000000000000" "00"));
    QCOMPARE(stored(handle, KeyCanRecv1), QByteArray::fromHex("03000000" "00000000" "0000" "00000000000000000000"));

    prompter.clear();
    {
        // A new dialog starts with its defaults, so the values checked after the read must have
        // come from the store.
        DialogCANSerialConfig d(devices);
        child<QPushButton>(&d, "pushButtonRead")->click();
        QVERIFY(prompter.texts().isEmpty());
        QCOMPARE(child<QComboBox>(&d, "comboBoxBaudRate")->currentText(), QStringLiteral("19200"));
        QCOMPARE(child<QSpinBox>(&d, "spinBoxAddr")->value(), 7);
        QCOMPARE(child<QComboBox>(&d, "comboBoxStopBits")->currentIndex(), 2);
        QCOMPARE(child<QComboBox>(&d, "comboBoxBaudNBT")->currentText(), QStringLiteral("250 Kbps"));
        QCOMPARE(child<QComboBox>(&d, "comboBoxMode")->currentIndex(), 1);
        auto *send = child<QTableWidget>(&d, "tableWidgetWriteSch");
        // Entries read back fill the table from the top and are checked; rows beyond the stored
        // entries are left unchecked.
        QVERIFY(checked(send, 0) && checked(send, 1) && !checked(send, 2));
        QCOMPARE(send->item(0, 3)->text(), QStringLiteral("7FF"));
        QCOMPARE(send->item(0, 5)->text(), QStringLiteral("5000"));
        QCOMPARE(send->item(1, 4)->text(), QStringLiteral("00"));
        QCOMPARE(cell(send, 1, 2)->currentIndex(), 1);
        auto *recv = child<QTableWidget>(&d, "tableWidgetReadSch");
        QVERIFY(checked(recv, 0) && !checked(recv, 1));
        // The entry written from row 3 comes back in row 0: a block holds the checked rows one
        // after another and does not keep their row numbers.
        QCOMPARE(recv->item(0, 3)->text(), QStringLiteral("3"));

        child<QPushButton>(&d, "pushButtonErase")->click();
        QCOMPARE(prompter.texts(), QStringList{QStringLiteral("数据擦除成功，重启设备后生效！")});
    }
    // Erase removes the channel record, which then reads back with length 0.
    QCOMPARE(stored(handle, KeyCanChannel1), QByteArray());
    QCOMPARE(stored(handle, KeySerial).size(), 8); // erase keeps these
    QCOMPARE(stored(handle, KeyCanSend1).size(), 40);
    QCOMPARE(stored(handle, KeyCanRecv1).size(), 20);

    // CAN2 uses the other-channel keys.
    prompter.clear();
    // Apart from the channel, this dialog is written with its defaults: one checked send row, 20
    // bytes, and all 32 receive rows, 32 * 20 = 640 bytes.
    DialogCANSerialConfig d(devices);
    child<QComboBox>(&d, "comboBoxCANChannel")->setCurrentText(QStringLiteral("CAN2"));
    child<QPushButton>(&d, "pushButtonWrite")->click();
    QCOMPARE(stored(handle, KeyCanChannel2).size(), 12);
    QCOMPARE(stored(handle, KeyCanSend2).size(), 20);
    QCOMPARE(stored(handle, KeyCanRecv2).size(), 640);
}

void TestStandaloneDialogs::canScheduleReads()
{
    ScriptedPrompter prompter;
    DialogCANSerialConfig d(devices);
    // Writing first gives the store a valid serial record and channel record. Without that, a read
    // could stop on one of them and say nothing about the schedules.
    child<QPushButton>(&d, "pushButtonWrite")->click();
    auto *send = child<QTableWidget>(&d, "tableWidgetWriteSch");
    // 45 bytes: two whole entries.
    QByteArray block = QByteArray::fromHex("21000000" "64000000" "0000" "02" "AABB000000000000" "00");
    block += block;
    // Five bytes are less than one 20-byte entry and must be dropped without an error.
    block += QByteArray(5, '\x7F');
    store(handle, KeyCanSend1, block);
    child<QPushButton>(&d, "pushButtonRead")->click();
    QVERIFY(checked(send, 0) && checked(send, 1) && !checked(send, 2));
    QCOMPARE(send->item(1, 3)->text(), QStringLiteral("21"));
    // The length byte 02 limits what is shown to two of the eight data bytes, and the period 0x64
    // appears as 100.
    QCOMPARE(send->item(1, 4)->text(), QStringLiteral("AA BB"));
    QCOMPARE(send->item(1, 5)->text(), QStringLiteral("100"));
    // 19 bytes: defaults, nothing checked.
    store(handle, KeyCanSend1, QByteArray(19, '\1'));
    child<QPushButton>(&d, "pushButtonRead")->click();
    QVERIFY(!checked(send, 0));
    // The default identifier of a send row is its row number, so "5" in row 5 shows that the
    // defaults are back.
    QCOMPARE(send->item(5, 3)->text(), QStringLiteral("5"));
    QVERIFY(prompter.texts().size() == 1); // the write's message only
    // More than 32 entries: a read failure, the table as it was.
    store(handle, KeyCanSend1, QByteArray(660, '\1'));
    // 660 bytes are 33 entries of 20, one more than the table takes.
    child<QPushButton>(&d, "pushButtonRead")->click();
    QCOMPARE(prompter.texts().last(), QStringLiteral("读取参数数据失败！"));
}

void TestStandaloneDialogs::canStoreFailures()
{
    ScriptedPrompter prompter;
    DialogCANSerialConfig d(devices);
    // With the store not opening, the dialog gives one message and must not go on to a write, as
    // the call count shows.
    podsim::failNext("DEV_OpenParamStore", 1, -1);
    podsim::clearCallLog();
    child<QPushButton>(&d, "pushButtonWrite")->click();
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("当前存储不可用！")});
    QCOMPARE(podsim::callCount("DEV_WriteParam"), 0);

    prompter.clear();
    // The second write fails. The serial record is written first and is therefore stored, while
    // the channel record is not: a failed save keeps what was written before the failure.
    podsim::failCall("DEV_WriteParam", -1, 2);
    child<QPushButton>(&d, "pushButtonWrite")->click();
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("保存参数失败！")});
    QCOMPARE(stored(handle, KeySerial).size(), 8);
    QCOMPARE(stored(handle, KeyCanChannel1), QByteArray());
    // The faults must go before store() is used below, because it calls DEV_WriteParam itself.
    podsim::clearFaults();

    // A serial record of 7 bytes: the read stops, no field changes.
    prompter.clear();
    // A serial record has 8 bytes. The bytes here are all 1, so an address still at 9 after the
    // read shows that none of the short record was taken over.
    store(handle, KeySerial, QByteArray(7, '\1'));
    child<QSpinBox>(&d, "spinBoxAddr")->setValue(9);
    child<QPushButton>(&d, "pushButtonRead")->click();
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("读取参数数据失败！")});
    QCOMPARE(child<QSpinBox>(&d, "spinBoxAddr")->value(), 9);

    // An erase that fails is reported as failed.
    prompter.clear();
    podsim::failCall("DEV_EraseParam", -1, 1, -1);
    child<QPushButton>(&d, "pushButtonErase")->click();
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("数据擦除失败！")});
    QCOMPARE(prompter.prompts().first().kind, Prompter::Kind::Warning);

    // An unplugged adapter: the store is unavailable.
    podsim::clearFaults();
    prompter.clear();
    // Unplugging comes last because the adapter is gone for the rest of this test.
    QVERIFY(podsim::unplug(handle));
    child<QPushButton>(&d, "pushButtonRead")->click();
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("当前存储不可用！")});
}

void TestStandaloneDialogs::linIdentifiersAndChecksums()
{
    ScriptedPrompter prompter;
    DialogSerialConfig d(devices);
    // Index 1 is the master mode. It has six columns, the sixth being the period; the slave layout
    // has five.
    child<QComboBox>(&d, "comboBoxLINMode")->setCurrentIndex(1);
    auto *t = child<QTableWidget>(&d, "tableWidgetSlaveIDList");
    QCOMPARE(t->columnCount(), 6);
    // The identifiers cover different values of the two parity bits added above the six identifier
    // bits: 00 becomes 80, 15 becomes 55, 3C stays 3C and 3F becomes BF.
    const QStringList ids{"00", "15", "3C", "3F"};
    for (int r = 0; r < ids.size(); ++r) {
        check(t, r, true);
        t->item(r, 3)->setText(ids[r]);
    }
    cell(t, 0, 2)->setCurrentIndex(0); // classic
    // Uneven spaces and single digits are accepted; the stored bytes are 01 02 03.
    t->item(1, 4)->setText(QStringLiteral(" 1  2   3 "));
    t->item(1, 5)->setText(QStringLiteral("5000"));
    // A master read sends no data, so its cell is emptied. Going back to a master write fills in
    // the default 00 to 77, not what the cell held before.
    cell(t, 3, 1)->setCurrentIndex(1); // master read: empty data
    QCOMPARE(t->item(3, 4)->text(), QString());
    cell(t, 3, 1)->setCurrentIndex(0);
    QCOMPARE(t->item(3, 4)->text(), QStringLiteral("00 11 22 33 44 55 66 77"));
    cell(t, 2, 1)->setCurrentIndex(1);
    child<QPushButton>(&d, "pushButtonWrite")->click();
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("写入参数成功，重启设备后生效！")});
    const QByteArray b = stored(handle, KeyLinMaster1);
    QCOMPARE(b.size(), 80);
    // Offset 8 of a 20-byte entry is the identifier with its parity bits, so 8, 28, 48 and 68 are
    // rows 0 to 3.
    QCOMPARE(uint8_t(b[8]), uint8_t(0x80));
    QCOMPARE(uint8_t(b[28]), uint8_t(0x55));
    QCOMPARE(uint8_t(b[48]), uint8_t(0x3C));
    QCOMPARE(uint8_t(b[68]), uint8_t(0xBF));
    // The bytes 11 to 88 add up to 0x264. Adding the carry gives 0x64 + 2 = 0x66, and inverted
    // that is 0x99. The classic sum leaves the identifier out.
    QCOMPARE(uint8_t(b[17]), uint8_t(0x99)); // classic over 11..88
    QCOMPARE(int(b[6]), 8);
    // The enhanced sum includes the identifier with parity: 0x55 + 1 + 2 + 3 = 0x5B, inverted
    // 0xA4. It is stored right behind the data and again at the fixed offset 17. The byte after
    // that is the break length, 13.
    QCOMPARE(b.mid(20, 20), QByteArray::fromHex("88130000" "01" "01" "03" "55" "55" "010203" "A4" "00000000" "A4" "0D" "00")); // enhanced
    QCOMPARE(int(b[44]), 2);                             // master read
    QCOMPARE(uint8_t(b[58]), uint8_t(13));               // break bits

    // Enhanced checksum, identifier 00, 11..88: 0x19.
    for (int r = 1; r < 4; ++r)
        check(t, r, false);
    cell(t, 0, 2)->setCurrentIndex(1);
    child<QPushButton>(&d, "pushButtonWrite")->click();
    // With the identifier byte 0x80 included, the sum is 0x264 + 0x80 = 0x2E4. The carry makes it
    // 0xE6, and inverted that is 0x19.
    QCOMPARE(uint8_t(stored(handle, KeyLinMaster1)[17]), uint8_t(0x19));
}

void TestStandaloneDialogs::linMasterCapAndSlaveBlock()
{
    ScriptedPrompter prompter;
    DialogSerialConfig d(devices);
    auto *t = child<QTableWidget>(&d, "tableWidgetSlaveIDList");
    // Slave layout: 64 rows checked, all slave reads: 1280 bytes.
    QCOMPARE(t->rowCount(), 64);
    QVERIFY(checked(t, 63));
    child<QPushButton>(&d, "pushButtonWrite")->click();
    QCOMPARE(stored(handle, KeyLinSlave1).size(), 1280);
    // Offset 4 holds the kind of frame: 4 for a slave read here, against 1 for a master write and
    // 2 for a master read in a master schedule.
    QCOMPARE(int(stored(handle, KeyLinSlave1)[4]), 4);

    prompter.clear();
    child<QComboBox>(&d, "comboBoxLINMode")->setCurrentIndex(1);
    // Changing the mode lays the table out anew, and the master layout starts with no row checked.
    QVERIFY(!checked(t, 0));
    for (int r = 0; r < 40; ++r)
        check(t, r, true);
    // 40 rows are checked but 32 are stored, 32 * 20 = 640 bytes. The limit gives a message and
    // does not stop the write, so the success message follows it.
    child<QPushButton>(&d, "pushButtonWrite")->click();
    QCOMPARE(prompter.texts(), (QStringList{QStringLiteral("主机模式调度表最大只支持32帧！"),
                                            QStringLiteral("写入参数成功，重启设备后生效！")}));
    QCOMPARE(stored(handle, KeyLinMaster1).size(), 640);

    // Nothing checked: a block of length 0, and success.
    prompter.clear();
    child<QPushButton>(&d, "pushButtonUnSelectAll")->click();
    child<QPushButton>(&d, "pushButtonWrite")->click();
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("写入参数成功，重启设备后生效！")});
    // The empty block replaces the 640 bytes written before; an old schedule must not stay behind
    // when nothing is checked.
    QCOMPARE(stored(handle, KeyLinMaster1), QByteArray());
}

void TestStandaloneDialogs::linReadAndErase()
{
    ScriptedPrompter prompter;
    {
        DialogSerialConfig d(devices);
        child<QComboBox>(&d, "comboBoxLINChannel")->setCurrentIndex(1);
        child<QComboBox>(&d, "comboBoxLINMode")->setCurrentIndex(1);
        child<QComboBox>(&d, "comboBoxLINBaudRate")->setCurrentText(QStringLiteral("10000"));
        // The list of break lengths starts at 10 bits, so index 16 is 26 bits, stored as 0x1A.
        child<QComboBox>(&d, "comboBoxBreakBits")->setCurrentIndex(16);
        child<QComboBox>(&d, "comboBoxEN12VOut")->setCurrentIndex(2);
        auto *t = child<QTableWidget>(&d, "tableWidgetSlaveIDList");
        check(t, 0, true);
        check(t, 1, true);
        t->item(1, 3)->setText(QStringLiteral("3F"));
        t->item(1, 5)->setText(QStringLiteral("25"));
        child<QPushButton>(&d, "pushButtonWrite")->click();
    }
    // The rate 10000 is 0x2710, low byte first. The last three bytes are the master mode 1, the 12
    // V output index 2 and the break length 26.
    QCOMPARE(stored(handle, KeyLinSettings2), QByteArray::fromHex("10270000" "00" "01" "02" "1A"));
    QCOMPARE(stored(handle, KeyLinMaster2).size(), 40);
    prompter.clear();
    {
        DialogSerialConfig d(devices);
        // The channel is chosen before the read because it decides which keys are read. The mode
        // is not set here: it has to come from the stored settings.
        child<QComboBox>(&d, "comboBoxLINChannel")->setCurrentIndex(1);
        child<QPushButton>(&d, "pushButtonRead")->click();
        QVERIFY(prompter.texts().isEmpty());
        QCOMPARE(child<QComboBox>(&d, "comboBoxLINMode")->currentIndex(), 1);
        QCOMPARE(child<QComboBox>(&d, "comboBoxLINBaudRate")->currentText(), QStringLiteral("10000"));
        QCOMPARE(child<QComboBox>(&d, "comboBoxBreakBits")->currentText(), QStringLiteral("26 bit"));
        auto *t = child<QTableWidget>(&d, "tableWidgetSlaveIDList");
        QVERIFY(checked(t, 0) && checked(t, 1) && !checked(t, 2));
        QCOMPARE(t->item(1, 3)->text(), QStringLiteral("3F"));
        QCOMPARE(t->item(1, 5)->text(), QStringLiteral("25"));
        QCOMPARE(t->item(0, 4)->text(), QStringLiteral("11 22 33 44 55 66 77 88"));

        // A stored LIN rate not offered leaves the selector; the LIN read alone
        // shows the stored mode's defaults.
        store(handle, KeyLinSettings2, QByteArray::fromHex("60090000" "00" "00" "01" "0D"));
        child<QPushButton>(&d, "pushButtonReadLINConfig")->click();
        QCOMPARE(child<QComboBox>(&d, "comboBoxLINBaudRate")->currentText(), QStringLiteral("10000"));
        QCOMPARE(child<QComboBox>(&d, "comboBoxLINMode")->currentIndex(), 0);
        QCOMPARE(t->columnCount(), 5);

        child<QPushButton>(&d, "pushButtonErase")->click();
        QCOMPARE(prompter.texts(), QStringList{QStringLiteral("数据擦除成功，重启设备后生效！")});
    }
    // Erase removes the LIN settings only; the schedule and the serial record keep their sizes.
    QCOMPARE(stored(handle, KeyLinSettings2), QByteArray());
    QCOMPARE(stored(handle, KeyLinMaster2).size(), 40);
    QCOMPARE(stored(handle, KeySerial).size(), 8);

    // The LIN write stores the serial record first; its failure names it.
    prompter.clear();
    DialogSerialConfig d(devices);
    // The first write is the serial record and the second the LIN settings, so the number of the
    // failing call decides which message appears. In both cases a single message shows that the
    // write stopped there.
    podsim::failCall("DEV_WriteParam", -1, 1);
    child<QPushButton>(&d, "pushButtonWriteLINConfig")->click();
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("写入串口参数失败！")});
    prompter.clear();
    podsim::clearFaults();
    podsim::failCall("DEV_WriteParam", -1, 2);
    child<QPushButton>(&d, "pushButtonWrite")->click();
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("写入LIN总线参数失败！")});
}

// The select buttons of the three schedule tables, judged by what a write
// stores, and their columns fitted again after a resize and after a read
// fills a table anew.
void TestStandaloneDialogs::selectButtonsAndColumns()
{
    ScriptedPrompter prompter;
    struct Case
    {
        bool can;
        const char *table, *all, *none;
        uint32_t key;
        int rows;
    };
    // The last two values are the key that a write of this table fills and the number of entries
    // expected there with all rows checked.
    const Case cases[] = {
        {true, "tableWidgetWriteSch", "pushButtonWriteSchSelectAll", "pushButtonWriteSchUnSelectAll", KeyCanSend1,
         kCanScheduleMax},
        {true, "tableWidgetReadSch", "pushButtonReadSchSelectAll", "pushButtonReadSchUnSelectAll", KeyCanRecv1,
         kCanScheduleMax},
        {false, "tableWidgetSlaveIDList", "pushButtonSelectAll", "pushButtonUnSelectAll", KeyLinSlave1, kLinSlaveMax},
    };
    // Each column at least as wide as its title and its cells' widgets.
    const auto fitted = [](QTableWidget *t) {
        // Row 0 stands for all rows, and the last column is not looked at. A column must be
        // strictly wider than its cell widget.
        for (int c = 0; c + 1 < t->columnCount(); ++c) {
            const QWidget *w = t->cellWidget(0, c);
            if (t->columnWidth(c) < t->horizontalHeader()->sectionSizeHint(c)
                || (w && t->columnWidth(c) <= w->sizeHint().width()))
                return false;
        }
        return true;
    };
    for (const Case &c : cases) {
        // Both dialogs are built for each case and only the one chosen by c.can is used. They
        // start with default tables, so one case does not affect the next.
        DialogCANSerialConfig can(devices);
        DialogSerialConfig lin(devices);
        QDialog *d = c.can ? static_cast<QDialog *>(&can) : static_cast<QDialog *>(&lin);
        auto *t = child<QTableWidget>(d, c.table);
        child<QPushButton>(d, c.all)->click();
        for (int r = 0; r < t->rowCount(); ++r)
            QVERIFY(checked(t, r));
        prompter.clear();
        child<QPushButton>(d, "pushButtonWrite")->click();
        QCOMPARE(prompter.texts().size(), 1);
        QCOMPARE(stored(handle, c.key).size(), c.rows * kEntrySize);
        // "反选" clears every row, and its tip names what it does.
        QCOMPARE(child<QPushButton>(d, c.none)->toolTip(), QStringLiteral("取消所有行的勾选"));
        child<QPushButton>(d, c.none)->click();
        for (int r = 0; r < t->rowCount(); ++r)
            QVERIFY(!checked(t, r));
        child<QPushButton>(d, "pushButtonWrite")->click();
        // Clearing all rows must store an empty block over the full one just written; otherwise
        // the old entries would still be in the store.
        QCOMPARE(stored(handle, c.key), QByteArray());
        prompter.clear();

        d->show();
        // The fit is measured on a window that is really shown, so the test waits for it first.
        QVERIFY(QTest::qWaitForWindowExposed(d));
        QVERIFY(fitted(t));
        // A width of 3 fails the check for certain, so a later success proves that the columns
        // were fitted again. The resize may be handled later, hence the repeated check.
        t->setColumnWidth(1, 3);
        d->resize(d->width() + 40, d->height());
        QTRY_VERIFY(fitted(t));
        // The CAN window fits a table it fills anew from a read.
        if (c.can)
            t->setColumnWidth(1, 3);
        child<QPushButton>(d, "pushButtonRead")->click();
        // A successful read gives no message, even though the schedule stored just before is
        // empty.
        QVERIFY(prompter.texts().isEmpty());
        QVERIFY(fitted(t));
        d->hide();
    }
}

void TestStandaloneDialogs::typedCellsRefused_data()
{
    // Which window and cell, the text typed there, and the refusal's line.
    QTest::addColumn<QString>("window"); // "can", "canRecv", "lin", "linSerial", "linSettings"
    // The column is 3 for the identifier, 4 for the data and 5 for the period. The serial rate
    // rows pass 0 and don't use it.
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("line");
    // The text goes into row index 1, and the message counts rows from 1, hence "第2行". Bytes and
    // characters within a cell are counted from 1 as well.
    QTest::newRow("can data not hex") << "can" << 4 << "11 2G 33" << "第2行“数据(Hex)”：第2个字节“2G”不是十六进制数（00～FF）";
    QTest::newRow("can data three digits") << "can" << 4 << "11 1FF 33" << "第2行“数据(Hex)”：第2个字节“1FF”不是十六进制数（00～FF）";
    // All ten values are valid hex bytes, so the count alone is refused.
    QTest::newRow("can ten bytes") << "can" << 4 << "1 2 3 4 5 6 7 8 9 A" << "第2行“数据(Hex)”：共10个字节，最多8个";
    QTest::newRow("can id not hex") << "can" << 3 << "1G" << "第2行“帧ID(Hex)”：第2个字符“G”不是十六进制数字";
    // 0x800 is one above the largest 11-bit identifier, 0x7FF.
    QTest::newRow("can standard id too large") << "can" << 3 << "800" << "第2行“帧ID(Hex)”：800超出范围（0～7FF）";
    QTest::newRow("can period too long") << "can" << 5 << "6000" << "第2行“帧周期(ms)”：6000超出范围（0～5000）";
    QTest::newRow("can period not a number") << "can" << 5 << "1o" << "第2行“帧周期(ms)”：“1o”不是数字，应为0～5000";
    QTest::newRow("can receive id") << "canRecv" << 3 << "1G" << "第2行“帧ID(Hex)”：第2个字符“G”不是十六进制数字";
    QTest::newRow("lin data not hex") << "lin" << 4 << "11 2G 33" << "第2行“数据(Hex)”：第2个字节“2G”不是十六进制数（00～FF）";
    QTest::newRow("lin nine bytes") << "lin" << 4 << "1 2 3 4 5 6 7 8 9" << "第2行“数据(Hex)”：共9个字节，最多8个";
    // 7F is a valid hex number but needs seven bits, and a LIN identifier has six.
    QTest::newRow("lin id beyond 6 bits") << "lin" << 3 << "7F" << "第2行“帧ID(Hex)”：7F超出范围（0～3F）";
    QTest::newRow("lin id not hex") << "lin" << 3 << "1G" << "第2行“帧ID(Hex)”：第2个字符“G”不是十六进制数字";
    QTest::newRow("lin period") << "lin" << 5 << "-1" << "第2行“帧周期(ms)”：-1超出范围（0～5000）";
    QTest::newRow("serial rate") << "linSerial" << 0 << "19k2" << "串口波特率：“19k2”不是数字，应为1～4294967295";
    // Zero is a number but below the smallest rate, so the message gives the range instead of
    // saying that it is not a number.
    QTest::newRow("serial rate in lin settings") << "linSettings" << 0 << "0" << "串口波特率：0超出范围（1～4294967295）";
}

void TestStandaloneDialogs::typedCellsRefused()
{
    QFETCH(QString, window);
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QString, line);
    ScriptedPrompter prompter;
    const QList<uint32_t> keys{KeySerial,  KeyCanChannel1, KeyCanSend1,  KeyCanRecv1,
                               KeyLinSettings1, KeyLinMaster1, KeyLinSlave1};
    // The contents are taken before the call log is cleared, because stored() opens the store and
    // would be counted as a call of the dialog.
    QList<QByteArray> before;
    for (uint32_t k : keys)
        before << stored(handle, k);
    podsim::clearCallLog();
    // The prefix covers "can" and "canRecv", which differ only in the table used.
    if (window.startsWith(QLatin1String("can"))) {
        DialogCANSerialConfig d(devices);
        auto *t = child<QTableWidget>(&d, window == "can" ? "tableWidgetWriteSch" : "tableWidgetReadSch");
        check(t, 1, true);
        t->item(1, column)->setText(text);
        child<QPushButton>(&d, "pushButtonWrite")->click();
    } else {
        DialogSerialConfig d(devices);
        // Only the master layout has the period column 5 that one of the rows types into.
        child<QComboBox>(&d, "comboBoxLINMode")->setCurrentIndex(1);
        auto *t = child<QTableWidget>(&d, "tableWidgetSlaveIDList");
        check(t, 1, true);
        const char *button = "pushButtonWrite";
        if (window == "lin") {
            t->item(1, column)->setText(text);
        } else {
            // The rate is wrong in the serial part of the window. The button for the LIN settings
            // is tried too, since it stores the serial record first and must refuse the same text.
            child<QComboBox>(&d, "comboBoxBaudRate")->setCurrentText(text);
            button = window == "linSerial" ? "pushButtonWriteSerialConfig" : "pushButtonWriteLINConfig";
        }
        child<QPushButton>(&d, button)->click();
    }
    // Refused with its place and range before the adapter was called.
    QCOMPARE(prompter.texts().size(), 1);
    QCOMPARE(prompter.prompts().first().kind, Prompter::Kind::Warning);
    // The message may have further lines, so the expected one must match one of them completely.
    // On failure the whole message is printed.
    QVERIFY2(prompter.texts().first().split(QLatin1Char('\n')).contains(line), qPrintable(prompter.texts().first()));
    QCOMPARE(podsim::callCount("DEV_OpenParamStore"), 0);
    QCOMPARE(podsim::callCount("DEV_WriteParam"), 0);
    // This comes after the call counts because stored() opens the store. Equal contents show that
    // the refusal left none of these records changed.
    for (int i = 0; i < keys.size(); ++i)
        QCOMPARE(stored(handle, keys[i]), before[i]);
}

FERRO_TEST_MAIN(TestStandaloneDialogs)
#include "tst_standalone_dialogs.moc"
