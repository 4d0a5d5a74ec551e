// CAN channel configuration offscreen: the bit-timing tables and rate
// arithmetic, the bit-timing calculator (search and dialog), the CAN channel
// settings form and the two protocol selection dialogs.

#include "appsettings.h"
#include "channelforms.h"
#include "baudratedialog.h"
#include "cantiming.h"
#include "dialogcanchsetting.h"
#include "dialogdevicesetting.h"
#include "dialoginit.h"
#include "dialoglinsetting.h"
#include "helpers.h"
#include "quiet.h"
#include "scriptedfiledialog.h"
#include "scriptedprompter.h"
#include "testenv.h"
#include "namedchild.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <cstring>

using namespace CanTiming;

namespace {

constexpr int32_t kUsbFD = 0x53000101;   // KQV0503: USB CAN FD, 40 MHz
constexpr int32_t kNetFD = 0x55000010;   // network handle
constexpr int32_t kClassic = 0x41000201; // KQV0401: classic, 42 MHz

DEV_STATE makeDevice(int32_t handle, const char *model, bool canfd, int canChannels = 2)
{
    DEV_STATE d;
    d.DevHandle = handle;
    d.ModelName = QString::fromLatin1(model);
    d.CANFDSupport = canfd ? 1 : 0;
    d.CANChannelNum = canChannels;
    d.LINChannelNum = 2;
    for (int c = 0; c < CAN_PORT_CHANNELS; ++c) {
        fillCANPortDefaults(d, c);
        d.CANFDConfig[c].NBT_BRP = 5;
        d.CANFDConfig[c].NBT_SEG1 = 11;
        d.CANFDConfig[c].NBT_SEG2 = 4;
        d.CANFDConfig[c].NBT_SJW = 2;
        d.CANFDConfig[c].DBT_BRP = 1;
        d.CANFDConfig[c].DBT_SEG1 = 15;
        d.CANFDConfig[c].DBT_SEG2 = 4;
        d.CANFDConfig[c].DBT_SJW = 2;
        d.CANFDConfig[c].ISOCRCEnable = 1;
        d.CANConfig[c].NBT_BRP = 4;
        d.CANConfig[c].NBT_SEG1 = 15;
        d.CANConfig[c].NBT_SEG2 = 5;
        d.CANConfig[c].NBT_SJW = 2;
        d.CANConfig[c].ModeFlags = canModeFlags(0, 1);
    }
    for (int c = 0; c < LIN_PORT_CHANNELS; ++c)
        fillLINPortDefaults(d, c);
    return d;
}

using TestEnv::child;

QString pluginPath(bool withExport)
{
    return QString::fromUtf8(withExport ? FERRO_TEST_E2E_PLUGIN : FERRO_TEST_E2E_NOEXPORT_PLUGIN);
}

struct NamedTable
{
    const char *name;
    TimingTable table;
    uint32_t clock;
    DEV_STATE device;
    Phase phase;
};

QList<NamedTable> allTables()
{
    return {
        {"CAN FD nominal 40 MHz", canfdNominal40MHz(), 40000000u, makeDevice(kUsbFD, "KQV0503", true), Phase::Nominal},
        {"CAN FD nominal 160 MHz", canfdNominal160MHz(), 160000000u, makeDevice(kNetFD, "KQV0505", true), Phase::Nominal},
        {"CAN FD data 40 MHz", canfdData40MHz(), 40000000u, makeDevice(kUsbFD, "KQV0503", true), Phase::Data},
        {"CAN FD data 160 MHz", canfdData160MHz(), 160000000u, makeDevice(kNetFD, "KQV0505", true), Phase::Data},
        {"classic 42 MHz", classic42MHz(), 42000000u, makeDevice(kClassic, "KQV0401", false), Phase::Nominal},
        {"classic 100 MHz", classic100MHz(), 100000000u, makeDevice(0x30100001, "KQV0301", false), Phase::Nominal},
    };
}

QStringList itemTexts(const QTableWidget *table, int row)
{
    QStringList texts;
    for (int c = 0; c < table->columnCount(); ++c)
        texts << (table->item(row, c) ? table->item(row, c)->text() : QString());
    return texts;
}

} // namespace

class TestCANDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    // Bit-timing tables and arithmetic.
    void presetRows();
    void presetRowsAgainstPythonCan();
    void textForms();
    void modelSelection_data();
    void modelSelection();

    // Calculator.
    void searchTenRows();
    void searchBoundaries();
    void searchInSlices();
    void calculatorModelRules_data();
    void calculatorModelRules();
    void calculatorDialog();
    void calculatorCancel();

    // CAN channel settings form.
    void classicModeByteRoundTrip();
    void canfdFieldsAndSJWClamp();
    void selection67Mbps();
    void customEntryKeepsTiming();
    void allChannels_data();
    void allChannels();
    void eightBitRanges();
    void storedTimingOutOfRange();
    void calculatorHandOff();
    void e2ePlugin_data();
    void e2ePlugin();
    void e2ePluginThroughFileDialog();
    void dbcFileMissing();
    void noDbcFileRefused();

    // Protocol selection dialogs.
    void canChannelDialog();
    void canChannelDialogUnbuiltProtocol();
    void linPortDialog();
    void linPortDialogAllChannels();
    void registeredForms();
};

void TestCANDialogs::initTestCase()
{
    initConfigDir();
}

void TestCANDialogs::init()
{
    QFile::remove(configDir + QLatin1String(kMainSettingsFile));
}

// Every preset: its entry text reads back as its rate and selects it; its
// timing is within the model's ranges, gives the rate within 3 % (several
// rows are approximate by design, the 3 Mbit/s data rows most: 3,076,923
// bit/s) and keeps SJW within both segments.
void TestCANDialogs::presetRows()
{
    for (const NamedTable &t : allTables()) {
        const TimingRanges ranges = timingRanges(t.device, t.phase);
        QCOMPARE(clockHz(t.device), t.clock);
        uint32_t previous = UINT32_MAX;
        for (const TimingRow &row : t.table) {
            const QString where = QStringLiteral("%1, %2").arg(QLatin1String(t.name)).arg(row.rate);
            QVERIFY2(row.rate < previous, qPrintable(where));
            previous = row.rate;
            bool ok = false;
            QCOMPARE(rateFromText(listText(row.rate), &ok), row.rate);
            QVERIFY(ok);
            QCOMPARE(findRow(t.table, row.rate), &row);
            QVERIFY2(ranges.contains(row.brp, row.seg1, row.seg2, row.sjw), qPrintable(where));
            QVERIFY2(row.sjw <= row.seg2 && row.sjw <= row.seg1, qPrintable(where));
            const double rate = bitRate(t.clock, row.brp, row.seg1, row.seg2);
            QVERIFY2(qAbs(rate - row.rate) / row.rate < 0.03, qPrintable(where + QStringLiteral(" gives %1").arg(rate)));
        }
    }
    QCOMPARE(canfdNominal40MHz().count, 16);
    QCOMPARE(canfdData40MHz().count, 17);
    QCOMPARE(canfdData160MHz().count, 16);
    QCOMPARE(classic42MHz().count, 29);
    QCOMPARE(classic100MHz().count, 29);
    // The two rows this table had open: exact 80 kbit/s, 90,009 bit/s.
    QCOMPARE(bitRate(100000000u, 125, 7, 2), 80000u);
    QCOMPARE(bitRate(100000000u, 101, 8, 2), 90009u);
    QCOMPARE(listText(bitRate(100000000u, 101, 8, 2)), QStringLiteral("90 Kbps"));
}

// The same rows through python-can's BitTiming: its bit rate (truncated) and
// sample point must equal ours.
void TestCANDialogs::presetRowsAgainstPythonCan()
{
    const QString python = QStringLiteral("/usr/bin/python3");
    if (QProcess::execute(python, {QStringLiteral("-c"), QStringLiteral("import can")}) != 0)
        FERRO_ORACLE_MISSING("python3-can is not installed");
    QByteArray input;
    QList<QPair<uint32_t, float>> expected;
    for (const NamedTable &t : allTables()) {
        for (const TimingRow &row : t.table) {
            input += QByteArray::number(t.clock) + ' ' + QByteArray::number(row.brp) + ' '
                + QByteArray::number(row.seg1) + ' ' + QByteArray::number(row.seg2) + ' '
                + QByteArray::number(row.sjw) + '\n';
            expected.append({bitRate(t.clock, row.brp, row.seg1, row.seg2), samplePoint(row.seg1, row.seg2)});
        }
    }
    const char *script = "import sys, can\n"
                         "for line in sys.stdin:\n"
                         "    f, brp, t1, t2, sjw = map(int, line.split())\n"
                         "    bt = can.BitTiming(f_clock=f, brp=brp, tseg1=t1, tseg2=t2, sjw=sjw)\n"
                         "    print(int(bt.bitrate), '%.4f' % bt.sample_point)\n";
    QProcess process;
    process.start(python, {QStringLiteral("-c"), QString::fromLatin1(script)});
    QVERIFY(process.waitForStarted());
    process.write(input);
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    const QList<QByteArray> lines = process.readAllStandardOutput().trimmed().split('\n');
    QCOMPARE(lines.size(), expected.size());
    for (int i = 0; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines.at(i).split(' ');
        QCOMPARE(fields.at(0).toUInt(), expected.at(i).first);
        QVERIFY(qAbs(fields.at(1).toDouble() - expected.at(i).second) < 0.001);
    }
}

void TestCANDialogs::textForms()
{
    QCOMPARE(bitRate(40000000u, 2, 14, 5), 1000000u);
    QCOMPARE(listText(1000000), QStringLiteral("1.0 Mbps"));
    QCOMPARE(preciseText(1000000), QStringLiteral("1.000 Mbps"));
    QCOMPARE(samplePointText(14, 5), QStringLiteral("75.0%"));
    QCOMPARE(preciseText(666666), QStringLiteral("666.666 Kbps"));
    QCOMPARE(listText(666666), QStringLiteral("666 Kbps"));
    QCOMPARE(listText(6666666), QStringLiteral("6.7 Mbps"));
    QCOMPARE(fdListText(6666666), QStringLiteral("6.6 Mbps"));
    QCOMPARE(bitRate(42000000u, 2, 16, 6), 913043u);
    QCOMPARE(listText(913043), QStringLiteral("913 Kbps"));
    QVERIFY(!findRow(classic42MHz(), rateFromText(QStringLiteral("913 Kbps"))));
    QCOMPARE(rateFromText(QStringLiteral("6.7 Mbps")), 6700000u);
    QCOMPARE(findRow(classic42MHz(), rateFromText(QStringLiteral("5 Kbps"))), classic42MHz().end() - 1);
    bool ok = true;
    QCOMPARE(rateFromText(QStringLiteral("自定义"), &ok), 0u);
    QVERIFY(!ok);
    QCOMPARE(bitRate(40000000u, 0, 14, 5), 0u); // no division by zero
}

void TestCANDialogs::modelSelection_data()
{
    QTest::addColumn<int>("handle");
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("canfd");
    QTest::addColumn<uint>("clock");
    QTest::addColumn<uint>("firstDataRow"); // BRP * 100 + SEG1 of the 10 Mbit/s data row; 0: no data table
    QTest::addColumn<uint>("nominalBRPOf1M");

    QTest::newRow("KQV0504 on USB") << int(kUsbFD) << "KQV0504" << true << 40000000u << 102u << 2u;
    // A network handle does not pick the 160 MHz tables: presets follow the clock.
    QTest::newRow("KQV0504 on network") << int(kNetFD) << "KQV0504" << true << 40000000u << 102u << 2u;
    QTest::newRow("KQV0505 on USB") << int(kUsbFD) << "KQV0505" << true << 160000000u << 111u << 8u;
    QTest::newRow("KQV0506 on network") << int(kNetFD) << "KQV0506" << true << 160000000u << 111u << 8u;
    QTest::newRow("KQV0401") << int(kClassic) << "KQV0401" << false << 42000000u << 0u << 2u;
    QTest::newRow("KQV0302") << int(kClassic) << "KQV0302" << false << 42000000u << 0u << 2u;
    QTest::newRow("KQV0301") << int(kClassic) << "KQV0301" << false << 100000000u << 0u << 5u;
}

void TestCANDialogs::modelSelection()
{
    QFETCH(int, handle);
    QFETCH(QString, model);
    QFETCH(bool, canfd);
    QFETCH(uint, clock);
    QFETCH(uint, firstDataRow);
    QFETCH(uint, nominalBRPOf1M);
    DEV_STATE d = makeDevice(handle, model.toLatin1().constData(), canfd);
    QCOMPARE(clockHz(d), clock);
    const TimingTable data = dataTable(d);
    QCOMPARE(data.isEmpty(), firstDataRow == 0);
    if (!data.isEmpty())
        QCOMPARE(uint(data.rows[0].brp * 100 + data.rows[0].seg1), firstDataRow);
    QCOMPARE(uint(findRow(nominalTable(d), 1000000)->brp), nominalBRPOf1M);
    // Every preset gives its rate at the device's own clock.
    for (const TimingRow &row : nominalTable(d))
        QVERIFY(qAbs(double(bitRate(clock, row.brp, row.seg1, row.seg2)) - row.rate) / row.rate < 0.03);
}

void TestCANDialogs::searchTenRows()
{
    SearchParams p;
    p.wantedKbps = 1000;
    p.clockMHz = 42;
    p.tolerance = 0.001f;
    p.minSamplePoint = 70;
    p.sjw = 1;
    const std::vector<Candidate> rows = Search::all(p);
    const QList<QList<int>> expected = {{4, 1, 7},  {4, 2, 6},  {5, 1, 6},  {9, 4, 3},  {10, 3, 3},
                                        {11, 2, 3}, {12, 1, 3}, {14, 6, 2}, {15, 5, 2}, {16, 4, 2}};
    QCOMPARE(int(rows.size()), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE((QList<int>{rows[i].bs1, rows[i].bs2, rows[i].brp}), expected.at(i));
        QCOMPARE(rows[i].rateKbps, 1000.0f);
        QCOMPARE(rows[i].errorPercent, 0.0f);
    }
}

void TestCANDialogs::searchBoundaries()
{
    // A sample point exactly at the minimum qualifies: 40 MHz, 500 Kbps,
    // BS1 6, BS2 3, BRP 8 at 70.00 %.
    SearchParams p;
    p.wantedKbps = 500;
    p.clockMHz = 40;
    p.tolerance = 0.001f;
    p.minSamplePoint = 70;
    p.bs1Max = 255;
    p.bs2Max = 128;
    p.brpMax = 255;
    const std::vector<Candidate> rows = Search::all(p);
    bool found = false;
    for (const Candidate &c : rows) {
        QVERIFY(c.samplePoint >= 70.0f);
        if (c.bs1 == 6 && c.bs2 == 3 && c.brp == 8) {
            found = true;
            QCOMPARE(QString::asprintf("%.2f%%", double(c.samplePoint)), QStringLiteral("70.00%"));
        }
    }
    QVERIFY(found);
    // The window is taken around the computed rate: at a 1001 kHz clock with
    // N = 1 the rate 1001 meets a wanted 1000 within 0.1 %.
    SearchParams q;
    q.wantedKbps = 1000;
    q.clockMHz = 1.001f;
    q.tolerance = 0.001f;
    q.minSamplePoint = 40;
    q.bs1Min = q.bs1Max = 1;
    q.bs2Min = q.bs2Max = 1;
    q.brpMin = q.brpMax = 1;
    q.sjw = 1;
    q.clockMHz = 3.003f; // N = 3: R = 1001
    QCOMPARE(int(Search::all(q).size()), 1);
    QCOMPARE(QString::asprintf("%.2f%%", double(Search::all(q).front().errorPercent)), QStringLiteral("0.10%"));
    // An SJW above every BS2 yields nothing; so do a wanted rate of 0 and
    // an empty range.
    p.sjw = 129;
    QVERIFY(Search::all(p).empty());
    p.sjw = 1;
    p.wantedKbps = 0;
    QVERIFY(Search::all(p).empty());
    p.wantedKbps = 500;
    p.brpMin = 10;
    p.brpMax = 9;
    QVERIFY(Search::all(p).empty());
}

// Running the search in small slices gives exactly the rows of one run.
void TestCANDialogs::searchInSlices()
{
    SearchParams p;
    p.wantedKbps = 125;
    p.clockMHz = 40;
    p.tolerance = 0.01f;
    p.minSamplePoint = 60;
    p.sjw = 2;
    p.bs1Max = 40;
    p.bs2Max = 16;
    p.brpMax = 255;
    const std::vector<Candidate> whole = Search::all(p);
    QVERIFY(whole.size() > 20);
    std::vector<Candidate> sliced;
    Search s(p);
    int calls = 0;
    while (!s.run(7, sliced))
        ++calls;
    QVERIFY(calls > 1000);
    QCOMPARE(sliced.size(), whole.size());
    for (std::size_t i = 0; i < whole.size(); ++i)
        QVERIFY(std::memcmp(&whole[i], &sliced[i], sizeof(Candidate)) == 0);
}

void TestCANDialogs::calculatorModelRules_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("canfd");
    QTest::addColumn<bool>("dataPhase");
    QTest::addColumn<QString>("clock");
    QTest::addColumn<int>("sjwMax");
    QTest::addColumn<QList<int>>("bounds"); // BRPMax, BS1Max, BS2Max

    QTest::newRow("KQV0401") << "KQV0401" << false << false << "42" << 4 << QList<int>{1024, 16, 8};
    QTest::newRow("KQV0302") << "KQV0302" << false << false << "42" << 4 << QList<int>{1024, 16, 8};
    QTest::newRow("KQV0301") << "KQV0301" << false << false << "100" << 4 << QList<int>{1024, 16, 8};
    QTest::newRow("KQV0505 nominal") << "KQV0505" << true << false << "160" << 128 << QList<int>{255, 96, 32};
    QTest::newRow("KQV0506 data") << "KQV0506" << true << true << "160" << 128 << QList<int>{255, 40, 8};
    QTest::newRow("other CAN FD nominal") << "KQV0503" << true << false << "40" << 128 << QList<int>{255, 255, 128};
    QTest::newRow("other CAN FD data") << "KQV0503" << true << true << "40" << 16 << QList<int>{255, 32, 16};
    QTest::newRow("unknown classic") << "XYZ" << false << false << "100" << 4 << QList<int>{1024, 16, 8};
}

void TestCANDialogs::calculatorModelRules()
{
    QFETCH(QString, model);
    QFETCH(bool, canfd);
    QFETCH(bool, dataPhase);
    QFETCH(QString, clock);
    QFETCH(int, sjwMax);
    QFETCH(QList<int>, bounds);
    BaudrateDialog dlg(makeDevice(kUsbFD, model.toLatin1().constData(), canfd), dataPhase, nullptr);
    auto *clockEdit = child<QLineEdit>(&dlg, "lineEditAPBClk");
    QCOMPARE(clockEdit->text(), clock);
    QVERIFY(!clockEdit->isEnabled());
    QCOMPARE(child<QSpinBox>(&dlg, "spinBoxSJW")->maximum(), sjwMax);
    QCOMPARE((QList<int>{dlg.BRPMax, dlg.BS1Max, dlg.BS2Max}), bounds);
    QCOMPARE((QList<int>{dlg.BRPMin, dlg.BS1Min, dlg.BS2Min}), (QList<int>{1, 1, 1}));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("波特率计算器"));
}

void TestCANDialogs::calculatorDialog()
{
    BaudrateDialog dlg(makeDevice(kClassic, "KQV0401", false), false, nullptr);
    auto *table = child<QTableWidget>(&dlg, "baudRateTableWidget");
    QCOMPARE(child<QComboBox>(&dlg, "samplePointComboBox")->currentText(), QStringLiteral(">=70%"));
    QCOMPARE(child<QComboBox>(&dlg, "errorComboBox")->currentText(), QStringLiteral("<=0.1%"));

    // Confirm without a row: Rejected.
    dlg.on_pushButtonConfirm_clicked();
    QCOMPARE(dlg.result(), int(QDialog::Rejected));

    child<QPushButton>(&dlg, "calculateBaudRatePushButton")->click();
    QTRY_VERIFY(!dlg.isSearching());
    QCOMPARE(table->rowCount(), 10);
    QCOMPARE(itemTexts(table, 1),
             (QStringList{"CAN_SJW_1tq", "CAN_BS1_4tq", "CAN_BS2_2tq", "6", "71.43%", "1000.000", "0.00%"}));
    for (int r = 0; r < 10; ++r)
        QCOMPARE(table->item(r, 6)->text(), QStringLiteral("0.00%"));

    // A double-click confirms the row as the button does.
    table->setCurrentCell(7, 0);
    dlg.on_baudRateTableWidget_itemDoubleClicked(table->item(7, 2));
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE((QList<int>{dlg.BRP, dlg.BS1, dlg.BS2, dlg.SJW}), (QList<int>{2, 14, 6, 1}));

    // A second search replaces the rows; text that is no number finds none.
    child<QLineEdit>(&dlg, "lineEditBaudRate")->setText(QStringLiteral("abc"));
    dlg.on_calculateBaudRatePushButton_clicked();
    QTRY_VERIFY(!dlg.isSearching());
    QCOMPARE(table->rowCount(), 0);
}

// A long search ends when the user cancels; rows found so far stay until
// then and no further rows arrive.
void TestCANDialogs::calculatorCancel()
{
    BaudrateDialog dlg(makeDevice(kUsbFD, "KQV0503", true), false, nullptr);
    child<QLineEdit>(&dlg, "lineEditBaudRate")->setText(QStringLiteral("10"));
    child<QComboBox>(&dlg, "errorComboBox")->setCurrentIndex(12);      // <=10%
    child<QComboBox>(&dlg, "samplePointComboBox")->setCurrentIndex(0); // >=40%
    dlg.show();
    dlg.on_calculateBaudRatePushButton_clicked();
    QVERIFY(dlg.isSearching());
    auto *table = child<QTableWidget>(&dlg, "baudRateTableWidget");
    QTRY_VERIFY(table->rowCount() > 0);
    QVERIFY(dlg.isSearching());
    child<QPushButton>(&dlg, "pushButtonCancel")->click();
    QVERIFY(!dlg.isSearching());
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    const int rows = table->rowCount();
    expectQuietFor(100);
    QCOMPARE(table->rowCount(), rows);
}

void TestCANDialogs::classicModeByteRoundTrip()
{
    DEV_STATE d = makeDevice(kClassic, "KQV0401", false);
    DialogDeviceSetting form(d, 0, nullptr);
    QVERIFY(!child<QGroupBox>(&form, "groupBoxDBT")->isEnabled());
    QVERIFY(!child<QComboBox>(&form, "comboBoxCANFDISOType")->isEnabled());
    QCOMPARE(child<QComboBox>(&form, "comboBoxBaudDBT")->count(), 0);
    QCOMPARE(child<QComboBox>(&form, "comboBoxBaudNBT")->currentText(), QStringLiteral("500 Kbps"));

    child<QComboBox>(&form, "comboBoxMode")->setCurrentIndex(2);      // 监控模式
    child<QComboBox>(&form, "comboBoxErrorType")->setCurrentIndex(1); // 接收
    child<QComboBox>(&form, "comboBoxEnReg")->setCurrentIndex(1);     // 使能
    child<QComboBox>(&form, "comboBoxRetrySend")->setCurrentIndex(0); // 禁止
    form.SyncSettings();
    const CAN_INIT_CONFIG &cc = form.DevState.CANConfig[0];
    QCOMPARE(int(cc.ModeFlags), 0xC2);
    QCOMPARE(int(cc.NART), 1);
    const uint8_t *bytes = reinterpret_cast<const uint8_t *>(&cc);
    QCOMPARE((QList<int>{bytes[8], bytes[10], bytes[11]}), (QList<int>{1, 0, 1}));
    QCOMPARE(int(form.DevState.CANFDConfig[0].Mode), 2);
    QCOMPARE(int(form.DevState.CANBusType[0]), int(BUS_CAN));
    QCOMPARE(form.DevState.NBT[0], 500000u);
    QVERIFY(std::memcmp(&form.DevState.CANConfig[1], &d.CANConfig[1], sizeof(CAN_INIT_CONFIG)) == 0);

    DialogDeviceSetting again(form.DevState, 0, nullptr);
    QCOMPARE(child<QComboBox>(&again, "comboBoxMode")->currentIndex(), 2);
    QCOMPARE(child<QComboBox>(&again, "comboBoxErrorType")->currentIndex(), 1);
    QCOMPARE(child<QComboBox>(&again, "comboBoxEnReg")->currentIndex(), 1);
    QCOMPARE(child<QComboBox>(&again, "comboBoxRetrySend")->currentIndex(), 0);
    child<QComboBox>(&again, "comboBoxRetrySend")->setCurrentIndex(1);
    // Classic controllers take SJW as entered, also above SEG2.
    child<QSpinBox>(&again, "spinBoxBaudNBTSEG2")->setValue(1);
    child<QSpinBox>(&again, "spinBoxBaudNBTSJW")->setValue(4);
    again.SyncSettings();
    QCOMPARE(int(again.DevState.CANConfig[0].NART), 0);
    QCOMPARE(int(again.DevState.CANConfig[0].NBT_SJW), 4);
}

void TestCANDialogs::canfdFieldsAndSJWClamp()
{
    DEV_STATE d = makeDevice(kUsbFD, "KQV0503", true);
    d.CANFDConfig[1].RetrySend = 0;
    d.CANFDConfig[1].ErrorType = 1;
    d.CANFDConfig[1].TDC = 7;
    d.CANVbatOut[1] = 2;
    DialogDeviceSetting form(d, 1, nullptr);
    QCOMPARE(child<QComboBox>(&form, "comboBoxRetrySend")->currentIndex(), 0);
    QCOMPARE(child<QComboBox>(&form, "comboBoxErrorType")->currentIndex(), 1);
    QCOMPARE(child<QComboBox>(&form, "comboBoxVBATOut")->currentIndex(), 2);
    QCOMPARE(child<QSpinBox>(&form, "spinBoxTDC")->value(), 7);
    QCOMPARE(child<QLabel>(&form, "labelNBTReal")->text(), QStringLiteral("500.000 Kbps"));
    QCOMPARE(child<QLabel>(&form, "labelDBTReal")->text(), QStringLiteral("2.000 Mbps"));

    child<QSpinBox>(&form, "spinBoxBaudNBTSEG2")->setValue(3);
    child<QSpinBox>(&form, "spinBoxBaudNBTSJW")->setValue(5);
    child<QComboBox>(&form, "comboBoxRetrySend")->setCurrentIndex(1);
    form.SyncSettings();
    const CANFD_INIT_CONFIG &fd = form.DevState.CANFDConfig[1];
    QCOMPARE(int(fd.NBT_SJW), 3);
    QCOMPARE(int(fd.NBT_SEG2), 3);
    QCOMPARE(int(fd.RetrySend), 3);
    QCOMPARE(int(fd.ErrorType), 1);
    QCOMPARE(int(fd.TDC), 7);
    QCOMPARE(form.DevState.NBT[1], 40000000u / (5 * 15));
    QCOMPARE(form.DevState.DBT[1], 2000000u);
    QCOMPARE(int(form.DevState.CANBusType[1]), int(BUS_CAN));
    // Channel 0 is left alone.
    QVERIFY(std::memcmp(&form.DevState.CANFDConfig[0], &d.CANFDConfig[0], sizeof(CANFD_INIT_CONFIG)) == 0);
}

void TestCANDialogs::selection67Mbps()
{
    DialogDeviceSetting form(makeDevice(kUsbFD, "KQV0503", true), 0, nullptr);
    auto *list = child<QComboBox>(&form, "comboBoxBaudDBT");
    QCOMPARE(list->currentText(), QStringLiteral("2.0 Mbps"));
    list->setCurrentText(QStringLiteral("6.7 Mbps"));
    QCOMPARE((QList<int>{child<QSpinBox>(&form, "spinBoxBaudDBTBRP")->value(),
                         child<QSpinBox>(&form, "spinBoxBaudDBTSEG1")->value(),
                         child<QSpinBox>(&form, "spinBoxBaudDBTSEG2")->value(),
                         child<QSpinBox>(&form, "spinBoxBaudDBTSJW")->value()}),
             (QList<int>{1, 4, 1, 1}));
    QCOMPARE(child<QLabel>(&form, "labelDBTReal")->text(), QStringLiteral("6.667 Mbps"));
    QCOMPARE(child<QLabel>(&form, "labelDBTSamplePoint")->text(), QStringLiteral("83.3%"));
    QCOMPARE(list->currentText(), QStringLiteral("自定义"));
    // A nominal entry loads its row and stays selected.
    auto *nominal = child<QComboBox>(&form, "comboBoxBaudNBT");
    nominal->setCurrentText(QStringLiteral("1.0 Mbps"));
    QCOMPARE(child<QSpinBox>(&form, "spinBoxBaudNBTBRP")->value(), 2);
    QCOMPARE(child<QLabel>(&form, "labelNBTReal")->text(), QStringLiteral("1.000 Mbps"));
    QCOMPARE(child<QLabel>(&form, "labelNBTSamplePoint")->text(), QStringLiteral("75.0%"));
    QCOMPARE(nominal->currentText(), QStringLiteral("1.0 Mbps"));
}

void TestCANDialogs::customEntryKeepsTiming()
{
    DialogDeviceSetting form(makeDevice(kUsbFD, "KQV0503", true), 0, nullptr);
    for (const char *name : {"comboBoxBaudNBT", "comboBoxBaudDBT"}) {
        auto *list = child<QComboBox>(&form, name);
        const QString nbt = child<QLabel>(&form, "labelNBTReal")->text();
        const QString dbt = child<QLabel>(&form, "labelDBTReal")->text();
        const int brp = child<QSpinBox>(&form, "spinBoxBaudNBTBRP")->value();
        const int dbrp = child<QSpinBox>(&form, "spinBoxBaudDBTBRP")->value();
        list->setCurrentIndex(list->count() - 1);
        QCOMPARE(list->currentText(), QStringLiteral("自定义"));
        QCOMPARE(child<QLabel>(&form, "labelNBTReal")->text(), nbt);
        QCOMPARE(child<QLabel>(&form, "labelDBTReal")->text(), dbt);
        QCOMPARE(child<QSpinBox>(&form, "spinBoxBaudNBTBRP")->value(), brp);
        QCOMPARE(child<QSpinBox>(&form, "spinBoxBaudDBTBRP")->value(), dbrp);
    }
}

void TestCANDialogs::allChannels_data()
{
    QTest::addColumn<bool>("canfd");
    QTest::newRow("classic") << false;
    QTest::newRow("CAN FD") << true;
}

// Channel 255: the form shows channel 0 and SyncSettings gives channel 1 the
// same records, rates, protocol code, E2E file and VBAT choice.
void TestCANDialogs::allChannels()
{
    QFETCH(bool, canfd);
    DEV_STATE d = canfd ? makeDevice(kUsbFD, "KQV0503", true) : makeDevice(kClassic, "KQV0401", false);
    d.CANBusType[1] = BUS_ELINS;
    d.CANConfig[0].NBT_BRP = 8; // 250 Kbps at 42 MHz
    d.CANFDConfig[0].NBT_BRP = 10;
    DialogDeviceSetting form(d, ALL_CHANNELS, nullptr);
    child<QComboBox>(&form, "comboBoxVBATOut")->setCurrentIndex(1);
    child<QLineEdit>(&form, "lineEditE2EFileName")->setText(QStringLiteral("/opt/e2e/libx.so"));
    form.SyncSettings();
    const DEV_STATE &s = form.DevState;
    for (int c : {0, 1}) {
        QCOMPARE(int(s.CANBusType[c]), int(BUS_CAN));
        QCOMPARE(s.CANE2EFileName[c], QStringLiteral("/opt/e2e/libx.so"));
        QCOMPARE(int(s.CANVbatOut[c]), 1);
        QCOMPARE(s.NBT[c], s.NBT[0]);
        QVERIFY(std::memcmp(&s.CANFDConfig[c], &s.CANFDConfig[0], sizeof(CANFD_INIT_CONFIG)) == 0);
    }
    if (canfd) {
        QCOMPARE(s.NBT[1], 40000000u / (10 * 16));
        QCOMPARE(s.DBT[1], s.DBT[0]);
    } else {
        QCOMPARE(s.NBT[1], 42000000u / (8 * 21));
        QVERIFY(std::memcmp(&s.CANConfig[1], &s.CANConfig[0], sizeof(CAN_INIT_CONFIG)) == 0);
    }
}

// Fields stored in 8 bits stop at 255: the rate shown, NBT and the stored
// prescaler agree.
void TestCANDialogs::eightBitRanges()
{
    DialogDeviceSetting form(makeDevice(kUsbFD, "KQV0503", true), 0, nullptr);
    auto *brp = child<QSpinBox>(&form, "spinBoxBaudNBTBRP");
    auto *seg1 = child<QSpinBox>(&form, "spinBoxBaudNBTSEG1");
    QCOMPARE(brp->maximum(), 255);
    QCOMPARE(seg1->maximum(), 255);
    QCOMPARE(seg1->minimum(), 2);
    QCOMPARE(child<QSpinBox>(&form, "spinBoxBaudDBTBRP")->maximum(), 255);
    QCOMPARE(child<QSpinBox>(&form, "spinBoxTDC")->maximum(), 20);
    brp->setValue(256);
    seg1->setValue(256);
    form.SyncSettings();
    QCOMPARE(int(form.DevState.CANFDConfig[0].NBT_BRP), 255);
    QCOMPARE(int(form.DevState.CANFDConfig[0].NBT_SEG1), 255);
    QCOMPARE(form.DevState.NBT[0], 40000000u / (255 * (1 + 255 + 4)));

    DialogDeviceSetting fast(makeDevice(kNetFD, "KQV0505", true), 0, nullptr);
    QCOMPARE(child<QSpinBox>(&fast, "spinBoxBaudNBTSEG1")->maximum(), 96);
    QCOMPARE(child<QSpinBox>(&fast, "spinBoxBaudNBTSJW")->maximum(), 32);
    QCOMPARE(child<QSpinBox>(&fast, "spinBoxBaudDBTSEG2")->maximum(), 8);
}

// A stored timing the adapter cannot run is logged and shown (and stored on
// OK) within the model's ranges; the rate shown is the one stored.
void TestCANDialogs::storedTimingOutOfRange()
{
    DEV_STATE d = makeDevice(kUsbFD, "KQV0503", true);
    d.CANFDConfig[0].NBT_BRP = 0;
    d.CANFDConfig[0].NBT_SEG1 = 0;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Stored nominal bit timing of CAN1 out of range \\(prescaler 0, segments 0/"));
    DialogDeviceSetting form(d, 0, nullptr);
    QCOMPARE(child<QSpinBox>(&form, "spinBoxBaudNBTBRP")->value(), 1);
    QCOMPARE(child<QSpinBox>(&form, "spinBoxBaudNBTSEG1")->value(), 2);
    form.SyncSettings();
    QCOMPARE(int(form.DevState.CANFDConfig[0].NBT_BRP), 1);
    QCOMPARE(form.DevState.NBT[0], 40000000u / (1 * (1 + 2 + 4)));
    QCOMPARE(child<QLabel>(&form, "labelNBTReal")->text(), preciseText(form.DevState.NBT[0]));
}

// The calculator's confirmed row reaches the form's spin boxes.
void TestCANDialogs::calculatorHandOff()
{
    DialogDeviceSetting form(makeDevice(kClassic, "KQV0401", false), 0, nullptr);
    bool answered = false;
    QTimer::singleShot(0, [&] {
        auto *calc = qobject_cast<BaudrateDialog *>(QApplication::activeModalWidget());
        QVERIFY(calc);
        calc->on_calculateBaudRatePushButton_clicked();
        QTRY_VERIFY(!calc->isSearching());
        auto *table = child<QTableWidget>(calc, "baudRateTableWidget");
        QCOMPARE(table->rowCount(), 10);
        table->setCurrentCell(8, 0); // BS1 15, BS2 5, BRP 2
        calc->on_pushButtonConfirm_clicked();
        answered = true;
    });
    form.on_pushButtonBaudrateCalculator_clicked();
    QVERIFY(answered);
    QCOMPARE((QList<int>{child<QSpinBox>(&form, "spinBoxBaudNBTBRP")->value(),
                         child<QSpinBox>(&form, "spinBoxBaudNBTSEG1")->value(),
                         child<QSpinBox>(&form, "spinBoxBaudNBTSEG2")->value(),
                         child<QSpinBox>(&form, "spinBoxBaudNBTSJW")->value()}),
             (QList<int>{2, 15, 5, 1}));
    QCOMPARE(child<QComboBox>(&form, "comboBoxBaudNBT")->currentText(), QStringLiteral("1.0 Mbps"));
    // The data-phase calculator does nothing on a classic adapter.
    form.on_pushButtonBaudrateCalculatorFD_clicked();
    QVERIFY(!QApplication::activeModalWidget());

    // A row the form cannot take (SEG1 1 where this CAN FD model needs at
    // least 2) is refused with a warning; the timing stays.
    DialogDeviceSetting fd(makeDevice(kUsbFD, "KQV0503", true), 0, nullptr);
    ScriptedPrompter prompter;
    QTimer::singleShot(0, [&] {
        auto *calc = qobject_cast<BaudrateDialog *>(QApplication::activeModalWidget());
        QVERIFY(calc);
        child<QLineEdit>(calc, "lineEditBaudRate")->setText(QStringLiteral("13333"));
        child<QComboBox>(calc, "samplePointComboBox")->setCurrentIndex(2); // >=60%
        calc->on_calculateBaudRatePushButton_clicked();
        QTRY_VERIFY(!calc->isSearching());
        auto *table = child<QTableWidget>(calc, "baudRateTableWidget");
        QVERIFY(table->rowCount() > 0);
        QCOMPARE(itemTexts(table, 0).mid(0, 4), (QStringList{"CAN_SJW_1tq", "CAN_BS1_1tq", "CAN_BS2_1tq", "1"}));
        table->setCurrentCell(0, 0);
        calc->on_pushButtonConfirm_clicked();
    });
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Bit timing out of range refused: prescaler 1, segments 1/1, jump width 1"));
    fd.on_pushButtonBaudrateCalculator_clicked();
    QCOMPARE(prompter.prompts().size(), 1);
    QCOMPARE(prompter.prompts().first().title, QStringLiteral("警告"));
    QCOMPARE(child<QSpinBox>(&fd, "spinBoxBaudNBTSEG1")->value(), 11);
    QCOMPARE(child<QLabel>(&fd, "labelNBTReal")->text(), QStringLiteral("500.000 Kbps"));
}

void TestCANDialogs::e2ePlugin_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("with export") << pluginPath(true) << true;
    QTest::newRow("without export") << pluginPath(false) << false;
    QTest::newRow("unreadable path") << QStringLiteral("/nonexistent/libe2e.so") << false;
    QTest::newRow("not a library") << TestEnv::plainTextFile() << false;
}

void TestCANDialogs::e2ePlugin()
{
    QFETCH(QString, path);
    QFETCH(bool, accepted);
    QVERIFY(!path.isEmpty());
    DEV_STATE d = makeDevice(kUsbFD, "KQV0503", true);
    d.CANE2EFileName[0] = QStringLiteral("previous.so");
    DialogDeviceSetting form(d, ALL_CHANNELS, nullptr);
    ScriptedPrompter prompter;
    if (!accepted)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^E2E plug-in "));
    QCOMPARE(form.setE2EFileName(path), accepted);
    if (accepted) {
        QVERIFY(prompter.prompts().isEmpty());
        QCOMPARE(form.DevState.CANE2EFileName[0], path);
        QCOMPARE(form.DevState.CANE2EFileName[1], path);
    } else {
        QCOMPARE(prompter.prompts().size(), 1);
        const Prompter::Prompt &p = prompter.prompts().first();
        QCOMPARE(p.kind, Prompter::Kind::Warning);
        QCOMPARE(p.title, QStringLiteral("警告"));
        QCOMPARE(p.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(p.text, QStringLiteral("获取E2E安全算法函数失败！要求函数原型为：\nint E2E_Calculate(unsigned int canID, "
                                        "unsigned int dataID,unsigned int *counter, const unsigned char* "
                                        "rawData,unsigned int rawDataLen,unsigned char* outData,unsigned int "
                                        "outDataSize);"));
        QCOMPARE(form.DevState.CANE2EFileName[0], QStringLiteral("previous.so"));
        QCOMPARE(form.DevState.CANE2EFileName[1], d.CANE2EFileName[1]);
    }
}

void TestCANDialogs::e2ePluginThroughFileDialog()
{
    DialogDeviceSetting form(makeDevice(kUsbFD, "KQV0503", true), 0, nullptr);
    auto *edit = child<QLineEdit>(&form, "lineEditE2EFileName");
    ScriptedFileDialog files;
    ScriptedPrompter prompter;
    files.acceptNext({pluginPath(false)});
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^E2E plug-in "));
    child<QPushButton>(&form, "pushButtonSelectE2EFile")->click();
    QCOMPARE(edit->text(), QString());
    QCOMPARE(prompter.prompts().size(), 1);
    files.acceptNext({pluginPath(true)});
    child<QPushButton>(&form, "pushButtonSelectE2EFile")->click();
    QCOMPARE(edit->text(), pluginPath(true));
    child<QPushButton>(&form, "pushButtonSelectE2EFile")->click(); // cancelled: nothing changes
    QCOMPARE(edit->text(), pluginPath(true));
    QCOMPARE(files.requests().size(), 3);
    QCOMPARE(files.requests().first().caption, QStringLiteral("打开E2E安全算法文件"));
    QVERIFY(files.requests().first().filter.contains(QLatin1String("*.so")));
    QCOMPARE(prompter.prompts().size(), 1);

    files.acceptNext({QStringLiteral("/data/bus.dbc")});
    child<QPushButton>(&form, "pushButtonSelectDBCFile")->click();
    QCOMPARE(child<QLineEdit>(&form, "lineEditDBCFileName")->text(), QStringLiteral("/data/bus.dbc"));
    QCOMPARE(files.requests().last().filter, QStringLiteral("CANdb Network(*.dbc)"));
}

// The DBC file, coding and protocol come from the settings file, also when
// only the device's model tag holds them; a file that does not exist is
// logged and shown all the same. The E2E file falls back the same way when
// the record's file is missing.
void TestCANDialogs::dbcFileMissing()
{
    const quint32 handle = quint32(kUsbFD);
    {
        auto s = openSettings();
        s->setValue(QStringLiteral("CANSetting/%1/CAN2/DBCFileName").arg(handle), QStringLiteral("/nonexistent/bus.dbc"));
        s->setValue(QStringLiteral("CANSetting/%1/CAN2/DBCFileCodeIndex").arg(modelTag(handle)), 1);
        s->setValue(QStringLiteral("CANSetting/%1/CAN2/DBCProtocolIndex").arg(modelTag(handle)), 1);
        s->setValue(QStringLiteral("CANSetting/M%1/CAN2/CANE2EFileName").arg(QString::number(handle >> 16, 16).toUpper()),
                    QStringLiteral("/opt/remembered.so"));
        s->sync();
    }
    DEV_STATE d = makeDevice(kUsbFD, "KQV0503", true);
    d.CANE2EFileName[1] = QStringLiteral("/nonexistent/gone.so");
    QTest::ignoreMessage(QtDebugMsg, "DBC file not found: \"/nonexistent/bus.dbc\"");
    DialogDeviceSetting form(d, 1, nullptr);
    QCOMPARE(child<QLineEdit>(&form, "lineEditDBCFileName")->text(), QStringLiteral("/nonexistent/bus.dbc"));
    QCOMPARE(child<QComboBox>(&form, "comboBoxFileCoding")->currentText(), QStringLiteral("UTF8"));
    QCOMPARE(child<QComboBox>(&form, "comboBoxProtocol")->currentText(), QStringLiteral("J1939"));
    QCOMPARE(child<QLineEdit>(&form, "lineEditE2EFileName")->text(), QStringLiteral("/opt/remembered.so"));

    // Nothing stored: empty names, first entries; the DBC text UTF-8 (with
    // detection), whatever the language.
    DialogDeviceSetting other(d, 0, nullptr);
    QCOMPARE(child<QLineEdit>(&other, "lineEditDBCFileName")->text(), QString());
    QCOMPARE(child<QComboBox>(&other, "comboBoxFileCoding")->currentText(), QStringLiteral("UTF8"));
    QCOMPARE(child<QComboBox>(&other, "comboBoxProtocol")->currentIndex(), 0);
}

// A file that was read but holds no DBC statement (a picture renamed
// ".dbc") keeps the dialog open with a warning naming it, alone and in the
// protocol dialog; a missing file is reported and the channel starts without
// a database, as before; a DBC file is taken.
void TestCANDialogs::noDbcFileRefused()
{
    const QString fake = TestEnv::root() + QStringLiteral("/picture.dbc");
    {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(fake, "PNG"));
    }
    const QString dbc = TestEnv::root() + QStringLiteral("/bus.dbc");
    {
        QFile f(dbc);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("VERSION \"\"\nBO_ 256 Engine: 8 ECU\n SG_ Speed : 0|16@1+ (1,0) [0|65535] \"\" X\n");
    }
    const DEV_STATE d = makeDevice(kUsbFD, "KQV0503", true);
    ScriptedPrompter prompter;
    const struct {
        QString file;
        bool taken;
    } cases[] = {{fake, false}, {QStringLiteral("/nonexistent/gone.dbc"), true}, {dbc, true}};
    for (const auto &c : cases) {
        prompter.clear();
        DialogDeviceSetting form(d, 0, nullptr);
        child<QLineEdit>(&form, "lineEditDBCFileName")->setText(c.file);
        QCOMPARE(form.validate(), c.taken);
        QCOMPARE(prompter.texts().size(), c.taken ? 0 : 1);
        if (!c.taken)
            QVERIFY(prompter.texts().first().contains(QStringLiteral("picture.dbc")));
        form.show();
        child<QPushButton>(&form, "pushButtonOK")->click();
        QCOMPARE(form.result() == QDialog::Accepted, c.taken);
        form.close();
    }
    // The CAN-port protocol dialog asks its form first.
    prompter.clear();
    DialogCANChSetting dlg(makeDevice(kNetFD, "KQV0505", true), 1, nullptr);
    auto *form = qobject_cast<DialogDeviceSetting *>(child<QVBoxLayout>(&dlg, "verticalLayoutPara")->itemAt(0)->widget());
    QVERIFY(form);
    child<QLineEdit>(form, "lineEditDBCFileName")->setText(fake);
    dlg.show();
    child<QDialogButtonBox>(&dlg, "buttonBox")->button(QDialogButtonBox::Ok)->click();
    QVERIFY(dlg.isVisible());
    QCOMPARE(prompter.texts().size(), 1);
    dlg.close();
}

void TestCANDialogs::canChannelDialog()
{
    DEV_STATE d = makeDevice(kNetFD, "KQV0505", true);
    DialogCANChSetting dlg(d, 1, nullptr);
    QCOMPARE(dlg.SelectedBusType, int(BUS_CAN));
    QVERIFY(child<QRadioButton>(&dlg, "radioButtonCAN")->isChecked());
    QVERIFY(child<QRadioButton>(&dlg, "radioButtonCAN")->isEnabled());
    for (const char *name : {"radioButtonELINS", "radioButtonMeLiBu", "radioButtonLUMIBUS", "radioButtonUCAN",
                             "radioButtonEUCAN", "radioButtonNCAN"})
        QVERIFY2(!child<QRadioButton>(&dlg, name)->isEnabled(), name);
    auto *para = child<QVBoxLayout>(&dlg, "verticalLayoutPara");
    QCOMPARE(para->count(), 1);
    auto *form = qobject_cast<DialogDeviceSetting *>(para->itemAt(0)->widget());
    QVERIFY(form);
    QVERIFY(!form->isWindow());
    QVERIFY(form->isAncestorOf(child<QSpinBox>(form, "spinBoxBaudNBTBRP")));
    QVERIFY(child<QPushButton>(form, "pushButtonOK")->isHidden());
    QVERIFY(child<QPushButton>(form, "pushButtonCancel")->isHidden());

    // Clicking the checked button again rebuilds the form from the opening
    // state: edits are gone.
    child<QSpinBox>(form, "spinBoxBaudNBTBRP")->setValue(40);
    child<QRadioButton>(&dlg, "radioButtonCAN")->click();
    form = qobject_cast<DialogDeviceSetting *>(para->itemAt(0)->widget());
    QCOMPARE(para->count(), 1);
    QCOMPARE(child<QSpinBox>(form, "spinBoxBaudNBTBRP")->value(), 5);

    // Cancel keeps the opening state.
    child<QSpinBox>(form, "spinBoxBaudNBTBRP")->setValue(40);
    child<QDialogButtonBox>(&dlg, "buttonBox")->button(QDialogButtonBox::Cancel)->click();
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QCOMPARE(int(dlg.DevState.CANFDConfig[1].NBT_BRP), 5);

    // OK takes the form's state: channel 1 only.
    QSignalSpy accepted(&dlg, &QDialog::accepted);
    child<QDialogButtonBox>(&dlg, "buttonBox")->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(accepted.count(), 1);
    QCOMPARE(dlg.BusType, int(BUS_CAN));
    QCOMPARE(int(dlg.DevState.CANFDConfig[1].NBT_BRP), 40);
    QCOMPARE(dlg.DevState.NBT[1], 160000000u / (40 * 16));
    QCOMPARE(int(dlg.DevState.CANFDConfig[0].NBT_BRP), 5);

    // Channel 255: both channels.
    d.CANBusType[0] = BUS_CAN;
    d.CANBusType[1] = BUS_NCAN;
    DialogCANChSetting all(d, ALL_CHANNELS, nullptr);
    QCOMPARE(all.SelectedBusType, int(BUS_CAN));
    auto *allForm = qobject_cast<DialogDeviceSetting *>(child<QVBoxLayout>(&all, "verticalLayoutPara")->itemAt(0)->widget());
    child<QSpinBox>(allForm, "spinBoxBaudDBTBRP")->setValue(2);
    child<QDialogButtonBox>(&all, "buttonBox")->button(QDialogButtonBox::Ok)->click();
    for (int c : {0, 1}) {
        QCOMPARE(int(all.DevState.CANBusType[c]), int(BUS_CAN));
        QCOMPARE(int(all.DevState.CANFDConfig[c].DBT_BRP), 2);
        QCOMPARE(all.DevState.DBT[c], 160000000u / (2 * 20));
    }
}

// A channel running a protocol whose form is not in this build shows that
// protocol checked and no form; OK keeps the record and the code.
void TestCANDialogs::canChannelDialogUnbuiltProtocol()
{
    DEV_STATE d = makeDevice(kNetFD, "KQV0505", true);
    d.CANBusType[0] = BUS_ELINS;
    d.ELINSConfig[0].Baudrate = 19200;
    DialogCANChSetting dlg(d, 0, nullptr);
    QCOMPARE(dlg.SelectedBusType, int(BUS_ELINS));
    QVERIFY(child<QRadioButton>(&dlg, "radioButtonELINS")->isChecked());
    QVERIFY(!child<QRadioButton>(&dlg, "radioButtonCAN")->isChecked());
    QCOMPARE(child<QVBoxLayout>(&dlg, "verticalLayoutPara")->count(), 0);
    child<QDialogButtonBox>(&dlg, "buttonBox")->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.BusType, int(BUS_ELINS));
    QCOMPARE(int(dlg.DevState.CANBusType[0]), int(BUS_ELINS));
    QCOMPARE(dlg.DevState.ELINSConfig[0].Baudrate, 19200u);

    // An unknown code: no form, "CAN/CANFD" checked; a click on it shows the
    // CAN form and selects code 1.
    d.CANBusType[0] = 0;
    DialogCANChSetting unknown(d, 0, nullptr);
    QCOMPARE(unknown.SelectedBusType, 0);
    QVERIFY(child<QRadioButton>(&unknown, "radioButtonCAN")->isChecked());
    QCOMPARE(child<QVBoxLayout>(&unknown, "verticalLayoutPara")->count(), 0);
    child<QRadioButton>(&unknown, "radioButtonCAN")->click();
    QCOMPARE(unknown.SelectedBusType, int(BUS_CAN));
    QCOMPARE(child<QVBoxLayout>(&unknown, "verticalLayoutPara")->count(), 1);
}

void TestCANDialogs::linPortDialog()
{
    DEV_STATE d = makeDevice(kUsbFD, "KQV0503", true);
    d.PWMChannelNum = 2;
    d.SENTChannelNum = 2;
    d.SIFChannelNum = 2;
    DialogInit dlg(d, 1, nullptr);
    QCOMPARE(dlg.SelectedBusType, int(BUS_LIN));
    QVERIFY(child<QRadioButton>(&dlg, "radioButtonLIN")->isEnabled());
    QVERIFY(child<QRadioButton>(&dlg, "radioButtonLIN")->isChecked());
    // Forms of SENT, PWM, SIF and K-line come with their buses.
    for (const char *name : {"radioButtonSENT", "radioButtonPWM", "radioButtonSIF", "radioButtonKWP"})
        QVERIFY2(!child<QRadioButton>(&dlg, name)->isEnabled(), name);
    auto *para = child<QVBoxLayout>(&dlg, "verticalLayoutPara");
    QCOMPARE(para->count(), 1);
    auto *form = qobject_cast<DialogLINSetting *>(para->itemAt(0)->widget());
    QVERIFY(form);
    QVERIFY(!form->isWindow());

    child<QDialogButtonBox>(&dlg, "buttonBox")->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.BusType, int(BUS_LIN));
    QCOMPARE(int(dlg.DevState.LINChBusType[1]), int(BUS_LIN));

    // No LIN channels: LIN is disabled, but a channel whose code is LIN still
    // shows the LIN form with the disabled button checked. An unknown code
    // shows no form.
    d.LINChannelNum = 0;
    DialogInit noLIN(d, 0, nullptr);
    QVERIFY(!child<QRadioButton>(&noLIN, "radioButtonLIN")->isEnabled());
    QVERIFY(child<QRadioButton>(&noLIN, "radioButtonLIN")->isChecked());
    QCOMPARE(child<QVBoxLayout>(&noLIN, "verticalLayoutPara")->count(), 1);
    d.LINChBusType[0] = 0;
    DialogInit unknown(d, 0, nullptr);
    QCOMPARE(child<QVBoxLayout>(&unknown, "verticalLayoutPara")->count(), 0);
    child<QDialogButtonBox>(&unknown, "buttonBox")->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(unknown.BusType, 0);
    QCOMPARE(int(unknown.DevState.LINChBusType[0]), 0);

    // A channel running SENT shows SENT checked, no form, and keeps it on OK.
    d.LINChBusType[0] = BUS_SENT;
    DialogInit sent(d, 0, nullptr);
    QVERIFY(child<QRadioButton>(&sent, "radioButtonSENT")->isChecked());
    QCOMPARE(child<QVBoxLayout>(&sent, "verticalLayoutPara")->count(), 0);
    child<QDialogButtonBox>(&sent, "buttonBox")->button(QDialogButtonBox::Cancel)->click();
    QCOMPARE(sent.result(), int(QDialog::Rejected));
    QCOMPARE(sent.SelectedBusType, int(BUS_SENT));
}

// Channel 255: OK gives every LIN channel channel 0's record and code; Cancel
// keeps the opening state.
void TestCANDialogs::linPortDialogAllChannels()
{
    DEV_STATE d = makeDevice(kUsbFD, "KQV0503", true);
    d.LINChBusType[1] = BUS_KWP;
    d.LINConfig[1].Baudrate = 9600;
    DialogInit cancelled(d, ALL_CHANNELS, nullptr);
    child<QDialogButtonBox>(&cancelled, "buttonBox")->button(QDialogButtonBox::Cancel)->click();
    QCOMPARE(int(cancelled.DevState.LINChBusType[1]), int(BUS_KWP));

    DialogInit dlg(d, ALL_CHANNELS, nullptr);
    QCOMPARE(dlg.SelectedBusType, int(BUS_LIN));
    child<QDialogButtonBox>(&dlg, "buttonBox")->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    for (int c = 0; c < d.LINChannelNum; ++c) {
        QCOMPARE(int(dlg.DevState.LINChBusType[c]), int(BUS_LIN));
        QVERIFY(std::memcmp(&dlg.DevState.LINConfig[c], &dlg.DevState.LINConfig[0], sizeof(LIN_CONFIG)) == 0);
    }
}

FERRO_TEST_MAIN(TestCANDialogs)
#include "tst_candialogs.moc"

// A bus registers the form of its protocol: its button is offered, the form
// is created from the opening state for the channel, and OK hands the
// form's fields to the dialog's state; removing the form disables it again.
void TestCANDialogs::registeredForms()
{
    struct Seen
    {
        int created = 0;
        int channel = -1;
        int accepted = 0;
    } seen;
    const auto formFor = [&seen](uint32_t marker) {
        ChannelForms::Form form;
        form.create = [&seen](const DEV_STATE &, int channel, QWidget *parent) -> QWidget * {
            ++seen.created;
            seen.channel = channel;
            auto *w = new QLabel(parent);
            w->setObjectName(QStringLiteral("registeredForm"));
            return w;
        };
        form.accept = [&seen, marker](QWidget *w, DEV_STATE *dev) {
            QCOMPARE(w->objectName(), QStringLiteral("registeredForm"));
            ++seen.accepted;
            dev->ELINSConfig[1].Baudrate = marker;
        };
        return form;
    };

    // LIN port: SENT.
    ChannelForms::setForm(ChannelForms::Port::LIN, BUS_SENT, formFor(7));
    DEV_STATE d = makeDevice(kUsbFD, "KQV0503", true);
    d.SENTChannelNum = 2;
    {
        DialogInit dlg(d, 1, nullptr);
        auto *sent = child<QRadioButton>(&dlg, "radioButtonSENT");
        QVERIFY(sent->isEnabled());
        sent->click();
        QCOMPARE(dlg.SelectedBusType, int(BUS_SENT));
        QCOMPARE(seen.created, 1);
        QCOMPARE(seen.channel, 1);
        QVERIFY(dlg.findChild<QLabel *>(QStringLiteral("registeredForm")));
        child<QDialogButtonBox>(&dlg, "buttonBox")->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(seen.accepted, 1);
        QCOMPARE(dlg.DevState.ELINSConfig[1].Baudrate, 7u);
    }
    ChannelForms::setForm(ChannelForms::Port::LIN, BUS_SENT, {});
    {
        DialogInit dlg(d, 1, nullptr);
        QVERIFY(!child<QRadioButton>(&dlg, "radioButtonSENT")->isEnabled());
    }

    // CAN port: ELINS, shown at once for a channel that runs it.
    ChannelForms::setForm(ChannelForms::Port::CAN, BUS_ELINS, formFor(9));
    DEV_STATE e = makeDevice(kNetFD, "KQV0505", true);
    e.CANBusType[0] = BUS_ELINS;
    {
        DialogCANChSetting dlg(e, 0, nullptr);
        QVERIFY(child<QRadioButton>(&dlg, "radioButtonELINS")->isEnabled());
        QCOMPARE(seen.created, 2);
        QCOMPARE(seen.channel, 0);
        child<QDialogButtonBox>(&dlg, "buttonBox")->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(seen.accepted, 2);
        QCOMPARE(dlg.DevState.ELINSConfig[1].Baudrate, 9u);
    }
    ChannelForms::setForm(ChannelForms::Port::CAN, BUS_ELINS, {});
}
