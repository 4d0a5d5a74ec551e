// GB/T 27930 parameter tables, message decoding and the charging view,
// down to a whole simulated charging session.
#include "appsettings.h"
#include "englishui.h"
#include "formgbt27930.h"
#include "gbt27930decoder.h"
#include "gbt27930tables.h"
#include "gbtcurveplot.h"
#include "podlink_sim.h"
#include "scriptedprompter.h"
#include "testenv.h"

#include <QComboBox>
#include <QLabel>
#include <QLCDNumber>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

#include <cstring>
#include <map>

#include "battery.h"
#include "gaugepanel.h"
#include "textmovewidget.h"

using namespace podsim;
using Gbt27930::spnRowLists;

namespace {

// Records what the decoder shows.
class Recorder : public Gbt27930Display
{
public:
    struct Cell
    {
        QString raw, parsed;
    };
    // Keyed by (tab, row), so a repeated update overwrites the earlier one. rows.size() therefore
    // counts distinct rows written since the last clear(), which is what the partial-message tests
    // compare.
    std::map<std::pair<int, int>, Cell> rows;
    std::map<std::pair<int, int>, int> heights;
    QString status, chargingTime, remainingTime;
    // Keeps each request in order instead of the latest tab, so a test can tell a stage that asked
    // for its tab twice from one that asked once.
    QList<int> tabs;
    // The -1 values mark "not reported yet". That works for voltages and the state of charge, but
    // a current can be negative in its own right, so compare currents with the expected figure
    // rather than test their sign.
    double demandV = -1, demandA = -1, outV = -1, outA = -1;
    int soc = -1;
    // One entry per addMeasurement call, as {time key, voltage, current}.
    QList<QList<double>> points;

    void updateSpnRow(int tab, int row, const QString &raw, const QString &parsed) override
    {
        rows[{tab, row}] = Cell{raw, parsed};
    }
    void setRowHeight(int tab, int row, int height) override { heights[{tab, row}] = height; }
    void setDemand(double v, double a) override { demandV = v, demandA = a; }
    void setOutput(double v, double a) override { outV = v, outA = a; }
    void setStateOfCharge(int p) override { soc = p; }
    void setChargingTime(const QString &t) override { chargingTime = t; }
    void setRemainingTime(const QString &t) override { remainingTime = t; }
    void addMeasurement(double k, double v, double a) override { points << QList<double>{k, v, a}; }
    void setStatusText(const QString &t) override { status = t; }
    void showTab(int tab) override { tabs << tab; }

    // Looks a cell up by PGN and SPN, so the tests need not know row numbers. The result is null
    // both when the table has no such SPN (row -1) and when the decoder has not written the row. A
    // row written with an empty text still gives a cell. The pointer refers into the map: later
    // updates of the same row show through it, and rows.clear() makes it dangle.
    const Cell *cell(int tab, uint32_t pgn, uint32_t spn) const
    {
        const int r = Gbt27930::findSpnRow(spnRowLists()[tab], pgn, spn);
        auto it = rows.find({tab, r});
        return it == rows.end() ? nullptr : &it->second;
    }
};

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// The length is narrowed to 16 bits, so test payloads must stay below 65536 bytes; the longest
// here has 600. A null data pointer can't be tested through this helper, because constData() of an
// empty QByteArray is not null.
void decode(Gbt27930Decoder &d, uint32_t pgn, const QByteArray &data)
{
    d.decodeMessage(pgn, reinterpret_cast<const uint8_t *>(data.constData()), uint16_t(data.size()));
}

const uint32_t kDev = 0x43000103;

// A device with two started CAN channels, returned by value. The tests change their own copy to
// describe other channel sets, so this list can differ on purpose from the simulated device made
// by createDevice().
DEV_STATE device()
{
    DEV_STATE d;
    d.DevHandle = int(kDev);
    d.ModelName = QStringLiteral("KQV0403");
    d.DevOpened = 1;
    d.CANChannelNum = 2;
    for (int ch = 0; ch < 2; ++ch) {
        d.CANBusType[ch] = BUS_CAN;
        d.CANChStarted[ch] = 1;
    }
    return d;
}

// Builds an extended frame; bytes past the payload and the fields not set here are zero. The
// payload is copied without a length check, so it must fit into CAN_MSG::Data.
CAN_MSG frame(uint32_t id29, const QByteArray &data)
{
    CAN_MSG m;
    std::memset(&m, 0, sizeof m);
    m.ID = id29;
    m.Extended = 1;
    m.DataLen = uint8_t(data.size());
    std::memcpy(m.Data, data.constData(), size_t(data.size()));
    return m;
}

// Compares pixel contents, since two pixmaps loaded separately are different objects. The resource
// path must exist: a failed load gives a null image, which equals that of a label without a
// pixmap.
bool samePixmap(QLabel *l, const char *resource)
{
    return l->pixmap(Qt::ReturnByValue).toImage() == QPixmap(QString::fromLatin1(resource)).toImage();
}

} // namespace

// Qt Test runs the private slots in the order of declaration and pairs decoding() with the rows of
// decoding_data() by name. A new test has to be declared here to be run.
class TestCanGbt : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and after each data row, also when the test
    // failed and returned early.
    void cleanup() { reset(); }

    void tables();
    void decoding_data();
    void decoding();
    void shortAndPartialMessages();
    void displaysAndStages();
    void stopReasonsAreMultiLine();
    void viewChannelsAndStack();
    void viewDecodesFromTheStack();
    void viewTablesAndWidths();
    void viewFollowsChargingSession();
    void descriptionsFollowTheLanguage();
};

// Checks the Chinese description first, then installs English and scans the descriptions in all
// tables. A failing QVERIFY or QCOMPARE returns from the function at once, so results gathered in
// English are stored and compared after uninstall().
void TestCanGbt::descriptionsFollowTheLanguage()
{
    const QList<GBT27930_SPN_ITEM> *lists = spnRowLists();
    QCOMPARE(Gbt27930::descriptionText(lists[2].at(30)), QStringLiteral("#1单体动力蓄电池电压"));
    QVERIFY(EnglishUi::install());
    // Covers CJK punctuation, the common ideographs and the full-width forms, so a leftover
    // full-width colon or bracket is caught as well as a Chinese word.
    const QRegularExpression cjk(QStringLiteral("[\\x{3000}-\\x{303F}\\x{4E00}-\\x{9FFF}\\x{FF00}-\\x{FFEF}]"));
    QStringList chinese;
    for (int tab = 0; tab < Gbt27930::kTabCount; ++tab) {
        for (const GBT27930_SPN_ITEM &row : lists[tab]) {
            const QString text = Gbt27930::descriptionText(row);
            // An empty description counts as a failure too; the pattern alone would let it
            // through.
            if (text.isEmpty() || cjk.match(text).hasMatch())
                chinese << QStringLiteral("SPN %1: %2").arg(row.SPN).arg(text);
        }
    }
    // These texts must be read while English is installed, as descriptionText() answers in the
    // current language.
    const QString cell = Gbt27930::descriptionText(lists[2].at(30));
    const QString reserved = Gbt27930::descriptionText(lists[2].last());
    EnglishUi::uninstall();
    QVERIFY2(chinese.isEmpty(), qPrintable(chinese.join(QLatin1Char('\n'))));
    QCOMPARE(cell, QStringLiteral("Cell 1 voltage"));
    QCOMPARE(reserved, QStringLiteral("Traction battery reserved field 16"));
}

// Pins table sizes and row positions. The view test relies on the same numbers for its row spans,
// so a row inserted in a table shifts expectations in both tests.
void TestCanGbt::tables()
{
    const QList<GBT27930_SPN_ITEM> *lists = spnRowLists();
    QCOMPARE(QList<int>({lists[0].size(), lists[1].size(), lists[2].size(), lists[3].size(), lists[4].size()}),
             QList<int>({17, 14, 430, 8, 16}));
    const GBT27930_SPN_ITEM &firstCell = lists[2].at(30);
    QCOMPARE(firstCell.PGN, 5376u);
    QCOMPARE(firstCell.SPN, 3101u);
    QCOMPARE(firstCell.Description, QStringLiteral("#1单体动力蓄电池电压"));
    const GBT27930_SPN_ITEM &last = lists[2].last();
    QCOMPARE(last.PGN, 5888u);
    QCOMPARE(last.SPN, 3506u);
    QCOMPARE(last.Description, QStringLiteral("动力蓄电池预留字段16"));
    // The rows of table 2 follow from block sizes: 256 cell voltages take rows 30 to 285, 128
    // temperature sensors 286 to 413, and 16 reserved fields 414 to 429, which makes 430 rows.
    QCOMPARE(Gbt27930::findSpnRow(lists[2], 5632, 3361), 286);
    QCOMPARE(Gbt27930::findSpnRow(lists[2], 5888, 3491), 414);
    // PGN 1536 belongs to table 1, so a lookup in table 0 must report -1 and not a row of some
    // other message.
    QCOMPARE(Gbt27930::findSpnRow(lists[0], 1536, 2816), -1);
    QCOMPARE(Gbt27930::findSpnRow(lists[2], 4608, 3929), 11); // CCS permission, not 3084
    QCOMPARE(Gbt27930::findSpnRow(lists[1], 2048, 2828), -1);
    // Type 0 gives an empty text, unlike the undefined codes 9 and 254, which are named as
    // unknown.
    QCOMPARE(Gbt27930::batteryTypeText(0), QString());
    QCOMPARE(Gbt27930::batteryTypeText(3), QStringLiteral("磷酸铁锂电池"));
    QCOMPARE(Gbt27930::batteryTypeText(9), QStringLiteral("未知电池类型"));
    QCOMPARE(Gbt27930::batteryTypeText(254), QStringLiteral("未知电池类型"));
    QCOMPARE(Gbt27930::batteryTypeText(255), QStringLiteral("其他电池"));
    QCOMPARE(Gbt27930::pgnName(9728), QStringLiteral("CHM"));
    // 60416 is 0xEC00, the J1939 transport connection management PGN. It carries pieces of other
    // messages and has no name of its own here.
    QCOMPARE(Gbt27930::pgnName(60416), QString());
    QCOMPARE(Gbt27930::pgnCellText(9728), QStringLiteral("PGN9728 (CHM)"));
}

// Each row decodes one whole message and checks one parameter of it. Unless noted below,
// multi-byte numbers have their low byte first, and the raw column keeps the bytes in the order
// received.
void TestCanGbt::decoding_data()
{
    QTest::addColumn<uint32_t>("pgn");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("tab");
    QTest::addColumn<uint32_t>("spn");
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("parsed");
    // 49 bytes. By offset: version 0-2, battery type 3, capacity 4-5, voltage 6-7, maker 8-11,
    // pack number 12-15, production date 16-18, charge count 19-21, ownership 22, reserved 23, VIN
    // 24-40, software version 41-48.
    const QByteArray brm = hex("01 01 00 03 DC 05 80 16 46 4C 5A 52 45 23 01 00 27 05 14 7B 00 00 01 FF"
                               "74 65 73 74 76 69 6E 30 31 32 33 34 35 36 37 38 39 03 0F 06 07 E8 FF FF FF");
    QTest::newRow("CHM") << 9728u << hex("01 01 00") << 0 << 2600u << "01 01 00" << "V1.1";
    // 4C 1D is 0x1D4C = 7500, in steps of 0.1 V: 750 V.
    QTest::newRow("BHM") << 9984u << hex("4C 1D") << 0 << 2601u << "4C 1D" << "750 V";
    QTest::newRow("CRM AA") << 256u << hex("AA 01 02 03 04 41 42 00") << 0 << 2560u << "AA" << "BMS能识别";
    QTest::newRow("CRM 01") << 256u << hex("01 01 02 03 04 41 42 00") << 0 << 2560u << "01" << "数据异常";
    QTest::newRow("CRM number") << 256u << hex("00 01 02 03 04 41 42 00") << 0 << 2561u << "01 02 03 04"
                                << "0x04030201";
    // The zero byte ends the text, so three raw bytes show as two characters.
    QTest::newRow("CRM region") << 256u << hex("00 01 02 03 04 41 42 00") << 0 << 2562u << "41 42 00" << "AB";
    QTest::newRow("BRM version") << 512u << brm << 0 << 2565u << "01 01 00" << "V1.1";
    QTest::newRow("BRM type") << 512u << brm << 0 << 2566u << "03" << "磷酸铁锂电池";
    QTest::newRow("BRM capacity") << 512u << brm << 0 << 2567u << "DC 05" << "150 Ah";
    QTest::newRow("BRM voltage") << 512u << brm << 0 << 2568u << "80 16" << "576 V";
    QTest::newRow("BRM maker") << 512u << brm << 0 << 2569u << "46 4C 5A 52" << "FLZR";
    QTest::newRow("BRM pack") << 512u << brm << 0 << 2570u << "45 23 01 00" << "0x00012345";
    // The year is an offset from 1985: 0x27 = 39 gives 2024. Month and day are plain binary, 0x14
    // being day 20.
    QTest::newRow("BRM date") << 512u << brm << 0 << 2571u << "27 05 14" << "2024年-5月-20日";
    QTest::newRow("BRM count") << 512u << brm << 0 << 2572u << "7B 00 00" << "123 次";
    QTest::newRow("BRM owner") << 512u << brm << 0 << 2573u << "01" << "车自有";
    // The payload spells the VIN with lower-case letters, and the expected text is in upper case.
    QTest::newRow("BRM VIN") << 512u << brm << 0 << 2575u << "74 65 73 74 76 69 6E 30 31 32 33 34 35 36 37 38 39"
                             << "TESTVIN0123456789";
    // The year has its high byte first here, unlike the other numbers: 07 E8 = 2024. Before it
    // come the build number 3, the day 0x0F = 15 and the month 6.
    QTest::newRow("BRM software") << 512u << brm << 0 << 2576u << "03 0F 06 07 E8 FF FF FF" << "2024年-6月-15日 第3次编译版本";
    // 13 bytes, the full length of a BCP; shortAndPartialMessages() checks that 12 bytes are
    // refused.
    const QByteArray bcp = hex("A4 01 A0 0F 60 03 40 1A 6E 2C 01 E0 15");
    // Cell voltages have steps of 0.01 V: 0x01A4 = 420 gives 4.20 V. Pack voltages further down
    // use steps of 0.1 V.
    QTest::newRow("BCP cell") << 1536u << bcp << 1 << 2816u << "A4 01" << "4.20 V";
    // Currents are coded in steps of 0.1 A with an offset of -400 A. 0x0FA0 = 4000 gives 400 - 400
    // = 0.0 A, and 0x0DAC = 3500 in the next row gives 350 - 400 = -50.0 A. Charging currents thus
    // come out negative.
    QTest::newRow("BCP current 0") << 1536u << bcp << 1 << 2817u << "A0 0F" << "0.0 A";
    QTest::newRow("BCP current -50") << 1536u << hex("A4 01 AC 0D 60 03 40 1A 6E 2C 01 E0 15") << 1 << 2817u << "AC 0D"
                                     << "-50.0 A";
    QTest::newRow("BCP energy") << 1536u << bcp << 1 << 2818u << "60 03" << "86.4 kW·h";
    QTest::newRow("BCP total") << 1536u << bcp << 1 << 2819u << "40 1A" << "672.0 V";
    // Temperatures are one byte with an offset of -50: 0x6E = 110 gives 60 degrees.
    QTest::newRow("BCP temperature") << 1536u << bcp << 1 << 2820u << "6E" << "60 ℃";
    QTest::newRow("BCP SOC") << 1536u << bcp << 1 << 2821u << "2C 01" << "30.0 %";
    QTest::newRow("BCP battery") << 1536u << bcp << 1 << 2822u << "E0 15" << "560.0 V";
    // Packed BCD from the seconds upwards: each byte's hex digits are read as decimal digits, so
    // 59 means 59 minutes. The year is split with its low part first, 24 20 being 2024.
    QTest::newRow("CTS") << 1792u << hex("30 59 23 31 12 24 20") << 1 << 2823u << "30 59 23 31 12 24 20"
                         << "2024年-12月-31日-23时-59分钟-30秒";
    QTest::newRow("CML max V") << 2048u << hex("4C 1D D0 07 DC 05 96 0F") << 1 << 2824u << "4C 1D" << "750.0 V";
    QTest::newRow("CML min V") << 2048u << hex("4C 1D D0 07 DC 05 96 0F") << 1 << 2825u << "D0 07" << "200.0 V";
    // With the -400 A offset the maximum current has the smaller raw number: 1500 gives -250.0 A,
    // while the minimum's 3990 gives -1.0 A.
    QTest::newRow("CML max A") << 2048u << hex("4C 1D D0 07 DC 05 96 0F") << 1 << 2826u << "DC 05" << "-250.0 A";
    QTest::newRow("CML min A") << 2048u << hex("4C 1D D0 07 DC 05 96 0F") << 1 << 2827u << "96 0F" << "-1.0 A";
    QTest::newRow("BRO ready") << 2304u << hex("AA") << 1 << 2829u << "AA" << "BMS完成充电准备";
    // A code other than the defined ones has to show as invalid data instead of leaving the cell
    // empty.
    QTest::newRow("BRO invalid") << 2304u << hex("05") << 1 << 2829u << "05" << "无效数据";
    QTest::newRow("CRO not ready") << 2560u << hex("00") << 1 << 2830u << "00" << "充电机未做好充电准备";
    QTest::newRow("BCL V") << 4096u << hex("64 19 C4 09 02") << 2 << 3072u << "64 19" << "650.0 V";
    QTest::newRow("BCL A") << 4096u << hex("64 19 C4 09 02") << 2 << 3073u << "C4 09" << "-150.0 A";
    QTest::newRow("BCL mode") << 4096u << hex("64 19 C4 09 02") << 2 << 3074u << "02" << "恒流充电";
    QTest::newRow("BCL mode 1") << 4096u << hex("64 19 C4 09 01") << 2 << 3074u << "01" << "恒压充电";
    const QByteArray bcs = hex("E0 15 C4 09 5A 11 32 7D 00");
    QTest::newRow("BCS V") << 4352u << bcs << 2 << 3075u << "E0 15" << "560.0 V";
    QTest::newRow("BCS A") << 4352u << bcs << 2 << 3076u << "C4 09" << "-150.0 A";
    // Two values share one 16-bit number: 0x115A has 0x15A = 346 in its low 12 bits, which is 3.46
    // V, and the group number 1 in its top 4 bits.
    QTest::newRow("BCS cell") << 4352u << bcs << 2 << 3077u << "5A 11" << "最高单体蓄电池电压=3.46 V，组号=1";
    QTest::newRow("BCS SOC") << 4352u << bcs << 2 << 3078u << "32" << "50%";
    QTest::newRow("BCS remaining") << 4352u << bcs << 2 << 3079u << "7D 00" << "125 分钟";
    const QByteArray ccs = hex("F2 15 C4 09 1E 00 FD FF");
    QTest::newRow("CCS V") << 4608u << ccs << 2 << 3081u << "F2 15" << "561.8 V";
    QTest::newRow("CCS time") << 4608u << ccs << 2 << 3083u << "1E 00" << "30 分钟";
    // The low two bits carry the permission: 0xFD ends in 01 and means allowed. The rows below
    // cover 00 for paused and 11 for invalid.
    QTest::newRow("CCS permit") << 4608u << ccs << 2 << 3929u << "FD" << "允许";
    QTest::newRow("CCS pause") << 4608u << hex("F2 15 C4 09 1E 00 00") << 2 << 3929u << "00" << "暂停";
    QTest::newRow("CCS invalid") << 4608u << hex("F2 15 C4 09 1E 00 03") << 2 << 3929u << "03" << "无效数据";
    // The last two bytes hold two-bit states, lowest bits first. Byte 5 carries SPN 3090 to 3093
    // and byte 6 SPN 3094 to 3096. 0x40 therefore sets 3093 to 1, and 0x10 sets 3096 to 1.
    const QByteArray bsm = hex("11 55 03 4E 07 40 10");
    // The cell number is shown as sent, 0x11 = 17, with no offset added.
    QTest::newRow("BSM cell no") << 4864u << bsm << 2 << 3085u << "11" << "17";
    QTest::newRow("BSM max T") << 4864u << bsm << 2 << 3086u << "55" << "35 ℃";
    QTest::newRow("BSM min T") << 4864u << bsm << 2 << 3088u << "4E" << "28 ℃";
    QTest::newRow("BSM 3090") << 4864u << bsm << 2 << 3090u << "00" << "正常";
    QTest::newRow("BSM 3092") << 4864u << bsm << 2 << 3092u << "00" << "正常";
    QTest::newRow("BSM 3093 high") << 4864u << bsm << 2 << 3093u << "01" << "过高";
    QTest::newRow("BSM 3094") << 4864u << bsm << 2 << 3094u << "00" << "正常";
    QTest::newRow("BSM 3096 allowed") << 4864u << bsm << 2 << 3096u << "01" << "允许";
    // 0x08 puts 10 into bits 2-3, the place of SPN 3091, so its raw value is 02. The raw column of
    // such a state shows the extracted two bits, not the whole byte.
    QTest::newRow("BSM 3091 low") << 4864u << hex("11 55 03 4E 07 08 00") << 2 << 3091u << "02" << "过低";
    QTest::newRow("BSM 3092 over") << 4864u << hex("11 55 03 4E 07 10 00") << 2 << 3092u << "01" << "过流";
    QTest::newRow("BSM 3095 bad") << 4864u << hex("11 55 03 4E 07 00 04") << 2 << 3095u << "01" << "不正常";
    // 0x215B splits like the BCS cell value: 0x15B = 347 is 3.47 V and the top 4 bits give group
    // 2. The odd fifth byte is half a cell and is left alone.
    QTest::newRow("BMV cell 2") << 5376u << hex("5A 11 5B 21 FF") << 2 << 3102u << "5B 21" << "3.47 V 分组号=2";
    QTest::newRow("BMT sensor 2") << 5632u << hex("4E 4F") << 2 << 3362u << "4F" << "29 ℃";
    QTest::newRow("BSP field 1") << 5888u << hex("07") << 2 << 3491u << "07" << "7";
    QTest::newRow("BSD SOC") << 7168u << hex("5F 60 01 6D 01 4E 5B") << 3 << 3601u << "5F" << "95%";
    QTest::newRow("BSD min cell") << 7168u << hex("5F 60 01 6D 01 4E 5B") << 3 << 3602u << "60 01" << "3.52 V";
    QTest::newRow("BSD max cell") << 7168u << hex("5F 60 01 6D 01 4E 5B") << 3 << 3603u << "6D 01" << "3.65 V";
    QTest::newRow("BSD min T") << 7168u << hex("5F 60 01 6D 01 4E 5B") << 3 << 3604u << "4E" << "28 ℃";
    QTest::newRow("BSD max T") << 7168u << hex("5F 60 01 6D 01 4E 5B") << 3 << 3605u << "5B" << "41 ℃";
    QTest::newRow("CSD minutes") << 7424u << hex("5A 00 51 01 01 00 00 00") << 3 << 3611u << "5A 00" << "90";
    // Energy has steps of 0.1 kWh: 0x0151 = 337 gives 33.7.
    QTest::newRow("CSD energy") << 7424u << hex("5A 00 51 01 01 00 00 00") << 3 << 3612u << "51 01" << "33.7 kW·h";
    QTest::newRow("CSD number") << 7424u << hex("5A 00 51 01 01 00 00 00") << 3 << 3613u << "01 00 00 00" << "0x00000001";
    QTest::newRow("BEM 3901") << 7680u << hex("04 00 00 00") << 4 << 3901u << "00" << "正常";
    // Timeout states are two bits each: 0x04 has 01 in bits 2-3, the place of SPN 3902, while SPN
    // 3901 in bits 0-1 stays 00.
    QTest::newRow("BEM 3902") << 7680u << hex("04 00 00 00") << 4 << 3902u << "01" << "超时";
    QTest::newRow("BEM 3907") << 7680u << hex("00 00 00 02") << 4 << 3907u << "02" << "不可信状态";
    // 0x20 in the third byte has 10 in bits 4-5, the place of SPN 3926; in the next row 0x03 fills
    // bits 0-1, the place of SPN 3924.
    QTest::newRow("CEM 3926") << 7936u << hex("00 00 20 00") << 4 << 3926u << "02" << "不可信状态";
    QTest::newRow("CEM 3924") << 7936u << hex("00 00 03 00") << 4 << 3924u << "03" << "异常数据";
}

// Each data row gets a new recorder and decoder, so no stage or cell carries over from the row
// before.
void TestCanGbt::decoding()
{
    QFETCH(uint32_t, pgn);
    QFETCH(QByteArray, data);
    QFETCH(int, tab);
    QFETCH(uint32_t, spn);
    QFETCH(QString, raw);
    QFETCH(QString, parsed);
    Recorder r;
    Gbt27930Decoder d(&r);
    decode(d, pgn, data);
    const Recorder::Cell *c = r.cell(tab, pgn, spn);
    // This has to come before the comparisons: it ends the test when the cell is null, and they
    // dereference it.
    QVERIFY2(c, "row not written");
    QCOMPARE(c->raw, raw);
    QCOMPARE(c->parsed, parsed);
}

void TestCanGbt::shortAndPartialMessages()
{
    Recorder r;
    Gbt27930Decoder d(&r);
    // A BCP of 12 bytes changes nothing, not even the status.
    decode(d, 1536, hex("A4 01 A0 0F 60 03 40 1A 6E 2C 01 E0"));
    QVERIFY(r.rows.empty());
    QVERIFY(r.status.isEmpty());
    // An 8-byte BRM updates 2565..2568 only.
    decode(d, 512, hex("01 01 00 00 DC 05 80 16"));
    QCOMPARE(int(r.rows.size()), 4);
    // The row exists but its text is empty. A missing row would give a null pointer here, so this
    // also shows that type 0 is written.
    QCOMPARE(r.cell(0, 512, 2566)->parsed, QString()); // type 0: empty
    // Bytes 16-18 FF FF FF: no production date, but the count and later.
    r.rows.clear();
    // 23 bytes, ending with the ownership byte at offset 22. The reserved byte and the VIN are
    // past the end, so their rows must stay unwritten.
    decode(d, 512, hex("01 01 00 03 DC 05 80 16 46 4C 5A 52 45 23 01 00 FF FF FF 02 00 00 01"));
    QVERIFY(!r.cell(0, 512, 2571));
    QCOMPARE(r.cell(0, 512, 2572)->parsed, QStringLiteral("2 次"));
    QCOMPARE(r.cell(0, 512, 2573)->parsed, QStringLiteral("车自有"));
    QVERIFY(!r.cell(0, 512, 2574)); // the reserved byte is never decoded
    QVERIFY(!r.cell(0, 512, 2575));
    // A BMV of 5 bytes updates cells 1 and 2; one of 600 bytes all 256 and nothing else.
    r.rows.clear();
    decode(d, 5376, hex("5A 11 5B 21 FF"));
    QCOMPARE(int(r.rows.size()), 2);
    r.rows.clear();
    // 600 bytes would make 300 cells; the decoder has to stop at the table's 256 and not run on
    // into the temperature rows.
    decode(d, 5376, QByteArray(600, '\x11'));
    QCOMPARE(int(r.rows.size()), 256);
    // A BMT of 200 bytes: 128 sensors; BSP of 20 bytes: 16 fields.
    r.rows.clear();
    decode(d, 5632, QByteArray(200, '\x50'));
    decode(d, 5888, QByteArray(20, '\x01'));
    // 128 sensors and 16 fields together, as the map was not cleared between the two messages.
    QCOMPARE(int(r.rows.size()), 144);
    // Unknown PGNs and a null pointer are ignored; CST of 3 bytes changes nothing.
    r.rows.clear();
    decode(d, 60416, QByteArray(8, '\0'));
    // Calls the decoder directly because decode() can't pass a null pointer. The length of 3 is
    // valid for a CHM, so the pointer alone must cause the message to be ignored.
    d.decodeMessage(9728, nullptr, 3);
    decode(d, 6656, hex("00 00 00"));
    QVERIFY(r.rows.empty());
    // The status was not cleared in this test, so the BRM, BMV, BMT and BSP messages above must
    // not have set one either.
    QVERIFY(r.status.isEmpty());
}

// Walks one decoder through a charge in order. The expectations build on each other: r.tabs grows
// over the whole test, and whether a message requests a tab depends on the stage reached before
// it.
void TestCanGbt::displaysAndStages()
{
    Recorder r;
    Gbt27930Decoder d(&r);
    // A fixed clock makes the time key of the measurement below predictable.
    d.setClock([] { return 1000.5; });
    decode(d, 9728, hex("01 01 00"));
    QCOMPARE(r.status, QStringLiteral("充电握手"));
    QCOMPARE(r.tabs, QList<int>{0});
    decode(d, 9728, hex("01 01 00")); // the same stage: the tab stays where the user put it
    QCOMPARE(r.tabs, QList<int>{0});
    decode(d, 1536, hex("A4 01 A0 0F 60 03 40 1A 6E 2C 01 E0 15"));
    QCOMPARE(r.status, QStringLiteral("参数配置"));
    decode(d, 4096, hex("64 19 C4 09 02"));
    QCOMPARE(r.status, QStringLiteral("正在充电"));
    QCOMPARE(r.demandV, 650.0);
    QCOMPARE(r.demandA, -150.0);
    decode(d, 4352, hex("E0 15 C4 09 5A 11 32 7D 00"));
    QCOMPARE(r.soc, 50);
    // 0x007D = 125 minutes is 2 hours and 5 minutes.
    QCOMPARE(r.remainingTime, QStringLiteral("02:05"));
    // The BCS supplies both values of the point. The extra parentheses are needed because the
    // preprocessor would split the braced list at its commas.
    QCOMPARE(r.points, (QList<QList<double>>{{1000.5, 560.0, -150.0}}));
    decode(d, 4608, hex("F2 15 C4 09 7D 00 FD FF"));
    QCOMPARE(r.outV, 561.8);
    QCOMPARE(r.chargingTime, QStringLiteral("02:05"));
    decode(d, 6656, hex("40 00 00 00"));
    QCOMPARE(r.status, QStringLiteral("停止充电"));
    // Stopping changes the status but adds no request, as tab 2 was already brought forward when
    // charging began.
    QCOMPARE(r.tabs, (QList<int>{0, 1, 2}));
    decode(d, 7168, hex("5F 60 01 6D 01 4E 5B"));
    QCOMPARE(r.status, QStringLiteral("充电结束"));
    QVERIFY(d.stageFlag(Gbt27930Decoder::StageChargeEnd) && !d.stageFlag(Gbt27930Decoder::StageHandshake));
    decode(d, 7680, hex("04 00 00 00")); // errors never bring their tab forward
    decode(d, 9728, hex("01 01 00")); // a new charge
    // The 3 came with the BSD. The BEM added nothing, and the CHM asks for tab 0 again because the
    // stage had moved on since the first handshake.
    QCOMPARE(r.tabs, (QList<int>{0, 1, 2, 3, 0}));
    QCOMPARE(Gbt27930Decoder::hoursMinutes(0), QStringLiteral("00:00"));
    // The largest 16-bit value: 1092 * 60 = 65520, plus 15. Hours grow past two digits instead of
    // wrapping.
    QCOMPARE(Gbt27930Decoder::hoursMinutes(65535), QStringLiteral("1092:15"));
}

// Stop messages pack several two-bit states into one SPN, and each state gets its own line in the
// cell. The line order is the bit order, starting at the lowest bits.
void TestCanGbt::stopReasonsAreMultiLine()
{
    Recorder r;
    Gbt27930Decoder d(&r);
    // 0x10 has 01 in bits 4-5, which is the third reason. The fault field is the next two bytes,
    // 00 01: its lowest set bit is bit 8, which belongs to the fifth fault.
    decode(d, 6400, hex("10 00 01 00"));
    const Recorder::Cell *reason = r.cell(2, 6400, 3511);
    QCOMPARE(reason->raw, QStringLiteral("10"));
    QCOMPARE(reason->parsed.split('\n'),
             QStringList({"1(达到需求SOC目标值)：未达到所需SOC目标值", "2(达到总电压设定值)：未达到总电压设定值",
                          "3(达到单体电压设定值)：达到单体电压设定值", "4(充电机主动中止)：正常"}));
    const QStringList fault = r.cell(2, 6400, 3512)->parsed.split('\n');
    QCOMPARE(fault.size(), 8);
    QCOMPARE(fault[4], QStringLiteral("5(电池组温度过高故障)：温度过高"));
    // The filter looks for the full-width colon followed by "normal": the seven lines other than
    // the fifth must have it.
    QCOMPARE(fault.filter(QStringLiteral("：正常")).size(), 7);
    QCOMPARE(r.cell(2, 6400, 3512)->raw, QStringLiteral("00 01"));
    const int row = Gbt27930::findSpnRow(spnRowLists()[2], 6400, 3512);
    // Eight lines at 20 pixels each. std::make_pair is used because a braced key would have its
    // comma taken as a macro argument separator.
    QCOMPARE(r.heights[std::make_pair(2, row)], 160);
    // One bit pattern per field: 04 sets the second reason, 01 the first fault, and 07 sets the
    // error states to 11 (abnormal data) and 01 (voltage error).
    decode(d, 6656, hex("04 01 00 07"));
    QCOMPARE(r.cell(2, 6656, 3521)->parsed.split('\n').at(1), QStringLiteral("2(人工中止)：人工中止"));
    QCOMPARE(r.cell(2, 6656, 3522)->parsed.split('\n').at(0), QStringLiteral("1(充电机过温故障)：充电机过温"));
    const QStringList err = r.cell(2, 6656, 3523)->parsed.split('\n');
    // Only two error states are shown; the upper four bits of that byte give no lines.
    QCOMPARE(err, QStringList({"1(电流不匹配)：异常数据", "2(电压异常)：电压异常"}));
    QCOMPARE(r.heights[std::make_pair(2, Gbt27930::findSpnRow(spnRowLists()[2], 6656, 3522))], 120);
}

// Takes one view through channel selection, a refused channel, device-list updates and closing.
// The steps share the view and its selection, so their order matters.
void TestCanGbt::viewChannelsAndStack()
{
    reset();
    DeviceSetup s;
    s.handle = kDev;
    s.product = "PODLCANB";
    QVERIFY(createDevice(s));
    QCOMPARE(DEV_OpenUsb(int(kDev)), 1);
    DEV_STATE d = device();
    d.CANChannelNum = 4; // at most CAN1 to CAN4 are offered
    d.CANChStarted[2] = 1, d.CANBusType[2] = BUS_CAN;
    // The fourth channel is started but is not of type BUS_CAN, so the box offers three entries
    // and not four.
    d.CANChStarted[3] = 1, d.CANBusType[3] = BUS_NCAN;
    // Created before the view so that it is in place for messages the view raises; the refused
    // channel below is checked through its recorded texts.
    ScriptedPrompter prompter;
    FormGBT27930 view({d}, 7, nullptr);
    auto *box = view.findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
    QCOMPARE(box->count(), 3);
    QCOMPARE(view.getMarkNum(), 7);
    QVERIFY(view.stackRunning());
    QCOMPARE(view.activeChannelValue(), 0);
    QVERIFY(samePixmap(view.findChild<QLabel *>(QStringLiteral("labelBusActive")), ":/image/trafficlight_green_16px.png"));
    // CAN3 feeds and polls channel index 2 (the device has two; the stack refuses).
    box->setCurrentIndex(2);
    QCOMPARE(view.activeChannelValue(), 2);
    QVERIFY(!view.stackRunning());
    QCOMPARE(prompter.texts(), QStringList{"初始化J1939协议栈出错！"});
    // A device-list update that keeps the channel leaves its stack running;
    // the channel started again (a new start time) gets a new one.
    box->setCurrentIndex(1);
    QVERIFY(view.stackRunning());
    // The count before the update is the reference, because the channel changes above have already
    // started stacks.
    const int inits = callCount("J1939_Init");
    view.on_DevStateChanged({d});
    QCOMPARE(box->currentIndex(), 1);
    QCOMPARE(callCount("J1939_Init"), inits);
    QVERIFY(view.stackRunning());
    // Nothing but the start time differs from the list passed before, so that alone must cause the
    // restart.
    d.CANStartTime[1] += 1000;
    view.on_DevStateChanged({d});
    QCOMPARE(box->currentIndex(), 1);
    QCOMPARE(callCount("J1939_Init"), inits + 1);
    QVERIFY(view.stackRunning());
    // An empty list: no selection, the stack timer stops, the lamp turns gray.
    view.on_DevStateChanged({});
    QVERIFY(!view.stackRunning());
    QVERIFY(samePixmap(view.findChild<QLabel *>(QStringLiteral("labelBusActive")), ":/image/trafficlight_gray_16px.png"));
    // Closing reports the mark number.
    QSignalSpy closed(&view, SIGNAL(windowClosed(int)));
    view.close();
    QCOMPARE(closed.count(), 1);
    QCOMPARE(closed.at(0).at(0).toInt(), 7);
}

// Feeds raw frames to the view and calls lampTick() and stackTick() by hand, so the results don't
// depend on real timers. The steps build on one another, as the queued frames and the cell colours
// carry over.
void TestCanGbt::viewDecodesFromTheStack()
{
    reset();
    DeviceSetup s;
    s.handle = kDev;
    s.product = "PODLCANB";
    QVERIFY(createDevice(s));
    QCOMPARE(DEV_OpenUsb(int(kDev)), 1);
    FormGBT27930 view({device()}, 1, nullptr);
    auto *msgLamp = view.findChild<QLabel *>(QStringLiteral("labelMsgActive"));
    // Frames of another channel neither feed the stack nor light the lamp.
    view.on_gotNewData(int(kDev), 1, QList<CAN_MSG>{frame(0x1826F456, hex("01 01 00"))});
    view.lampTick();
    QVERIFY(samePixmap(msgLamp, ":/image/trafficlight_gray_16px.png"));
    view.stackTick();
    QTableWidget *hs = view.table(0);
    QCOMPARE(hs->item(0, 4)->text(), QString());
    // CHM, and BCS over RTS/CTS: one single frame and one transport message per tick.
    view.on_gotNewData(int(kDev), 0,
                       QList<CAN_MSG>{frame(0x1826F456, hex("01 01 00")),
                                      frame(0x1CEC56F4, hex("10 09 00 02 FF 00 11 00")),
                                      frame(0x1CECF456, hex("11 02 01 FF FF 00 11 00")),
                                      frame(0x1CEB56F4, hex("01 E0 15 C4 09 5A 11 32")),
                                      frame(0x1CEB56F4, hex("02 7D 00 FF FF FF FF FF"))});
    view.lampTick();
    QVERIFY(samePixmap(msgLamp, ":/image/trafficlight_blue_16px.png"));
    view.stackTick();
    QCOMPARE(hs->item(0, 3)->text(), QStringLiteral("01 01 00"));
    QCOMPARE(hs->item(0, 4)->text(), QStringLiteral("V1.1"));
    QCOMPARE(hs->item(0, 4)->foreground().color(), QColor(0, 0, 255)); // changed: blue
    // Tab and status come from the CHM, although the BCS was decoded in the same tick, as the
    // battery value below shows.
    QCOMPARE(view.findChild<QTabWidget *>(QStringLiteral("tabWidget"))->currentIndex(), 0);
    QCOMPARE(view.findChild<TextMoveWidget *>(QStringLiteral("textMoveWidgetStatus"))->text(), QStringLiteral("充电握手"));
    QCOMPARE(view.findChild<Battery *>(QStringLiteral("batteryBCSBatSoc"))->value(), 50.0);
    // "02:05" needs five digits.
    QCOMPARE(view.findChild<QLCDNumber *>(QStringLiteral("lcdDateTimeBCSResidualChrgTime"))->digitCount(), 5);
    QCOMPARE(view.voltagePlot()->pointCount(0), 1);
    QCOMPARE(view.currentPlot()->pointCount(0), 1);
    // The same CHM again: the value stays black. TP frames never reach the decoder.
    view.on_gotNewData(int(kDev), 0, QList<CAN_MSG>{frame(0x1826F456, hex("01 01 00"))});
    // Several ticks, because the transport frames of the previous batch can still be queued ahead
    // of this CHM and a tick takes one single frame.
    for (int i = 0; i < 6; ++i)
        view.stackTick();
    QCOMPARE(hs->item(0, 4)->foreground().color(), QColor(0, 0, 0));
    // 2 s without frames: gray again.
    for (int i = 0; i < 20; ++i)
        view.lampTick();
    QVERIFY(samePixmap(msgLamp, ":/image/trafficlight_gray_16px.png"));
    // A broken transfer is named under the view.
    view.on_gotNewData(int(kDev), 0,
                       QList<CAN_MSG>{frame(0x1CEC56F4, hex("10 0D 00 02 FF 00 06 00")),
                                      frame(0x1CEB56F4, hex("02 00 00 00 00 00 00 00"))});
    view.stackTick();
    const QString tpError = view.findChild<QLabel *>(QStringLiteral("labelTpError"))->text();
    QVERIFY2(tpError.contains(QStringLiteral("PGN1536 (BCP)")) && tpError.contains(QStringLiteral("数据包序号错误")),
             qPrintable(tpError));
    // Gauges follow BCL and CCS.
    view.on_gotNewData(int(kDev), 0, QList<CAN_MSG>{frame(0x181056F4, hex("64 19 C4 09 02"))});
    for (int i = 0; i < 4; ++i) // the single frames before it come first
        view.stackTick();
    QCOMPARE(view.findChild<GaugePanel *>(QStringLiteral("gaugePanelBCLBatNeedVol"))->value(), 650.0);
    QCOMPARE(view.findChild<GaugePanel *>(QStringLiteral("gaugePanelBCLBatNeedCur"))->value(), -150.0);
}

// Built with no devices: the tables, plots and status box must be complete without a running
// stack.
void TestCanGbt::viewTablesAndWidths()
{
    FormGBT27930 view({}, 0, nullptr);
    QTableWidget *charging = view.table(2);
    QCOMPARE(charging->rowCount(), 430);
    QCOMPARE(charging->columnCount(), 5);
    QCOMPARE(charging->horizontalHeaderItem(2)->text(), QStringLiteral("SPN定义"));
    QCOMPARE(charging->item(0, 0)->text(), QStringLiteral("PGN4096 (BCL)"));
    // The message column is merged over all parameters of one message, and the span is held by the
    // message's first row. Rows 30 and 414 are the block starts checked in tables().
    QCOMPARE(charging->rowSpan(0, 0), 3);     // BCL's three parameters
    QCOMPARE(charging->rowSpan(30, 0), 256);  // BMV's cells
    QCOMPARE(charging->rowSpan(414, 0), 16);  // BSP at the end
    // One CHM, one BHM and three CRM rows come first, so the BRM starts at row 5; SPN 2565 to 2576
    // make 12 rows.
    QCOMPARE(view.table(0)->rowSpan(5, 0), 12); // BRM
    QCOMPARE(view.findChild<QTabWidget *>(QStringLiteral("tabWidget"))->currentIndex(), 2);
    QVERIFY(!view.stackRunning());
    QCOMPARE(view.voltagePlot()->graphCount(), 1);
    // Shown as a user has it: the message, its fields and the raw bytes
    // hold their texts whole, the explanation takes the rest; every
    // charging state stands whole and still in the status box.
    view.resize(1300, 860);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Eight raw bytes are wider than an empty cell, so the column has to make room for text that
    // arrives after the table was built.
    charging->item(0, 3)->setText(QStringLiteral("64 19 00 00 00 00 00 00")); // as the decoder fills it in
    QVERIFY(charging->horizontalHeader()->stretchLastSection());
    const QFontMetrics fm(charging->font());
    // Lists the texts in the first four columns that are wider than their column. The fifth is
    // left out because it takes the remaining width. Cells without an item are skipped.
    const auto cutCells = [&] {
        QStringList cut;
        for (int c = 0; c < 4; ++c) {
            for (int r = 0; r < charging->rowCount(); ++r) {
                const QTableWidgetItem *item = charging->item(r, c);
                if (item && fm.horizontalAdvance(item->text()) > charging->columnWidth(c))
                    cut << item->text();
            }
        }
        return cut;
    };
    // Retries until the list is empty or the time runs out, since column widths may settle only
    // after events have been processed. The lambda is called anew on each try.
    QTRY_COMPARE(cutCells(), QStringList());
    auto *status = view.findChild<TextMoveWidget *>(QStringLiteral("textMoveWidgetStatus"));
    QVERIFY(status);
    QFont font = status->font();
    // Measure at the size the widget reports for its text, which can differ from the size in its
    // font.
    font.setPixelSize(status->textSize());
    for (const QString &text : Gbt27930Decoder::statusTexts()) {
        status->setText(text);
        // One animation step: a text that fits must stay at offset 0, whereas the long text below
        // must have moved.
        status->advance();
        QVERIFY2(QFontMetrics(font).horizontalAdvance(text) <= status->width(), qPrintable(text));
        QCOMPARE(status->offset(), 0);
    }
    // A text longer than the box moves across it.
    status->setText(QString(60, QLatin1Char('W')));
    status->advance();
    QVERIFY(status->offset() > 0);
}

void TestCanGbt::viewFollowsChargingSession()
{
    // The charging node on the simulated bus, through the application's
    // path: frames read from the channel go to the view, which decodes them.
    reset();
    // Simulated time moves through advanceMs(), so the 78.5 s of the session need not be waited
    // for.
    useVirtualClock(true);
    DeviceSetup s;
    s.handle = kDev;
    s.product = "PODLCANB";
    QVERIFY(createDevice(s));
    QCOMPARE(DEV_OpenUsb(int(kDev)), 1);
    QVERIFY(!addNode("gbtCharging", kDev, 0).empty());
    CAN_INIT_CONFIG c;
    std::memset(&c, 0, sizeof c);
    // The configuration is zeroed, filled for 250 kbit/s, used to initialise the channel, and then
    // reception starts. Each call is checked for 0 so that a setup error shows here and not as
    // missing statuses later.
    QCOMPARE(CAN_CalcBaudRate(int(kDev), &c, 250000), 0);
    QCOMPARE(CAN_InitChannel(int(kDev), 1, &c), 0);
    QCOMPARE(CAN_StartReceive(int(kDev), 1), 0);
    DEV_STATE d = device();
    // With channel 0 not started, channel 1 is the one left for the view to choose, the same one
    // the frames are read from below.
    d.CANChStarted[0] = 0;
    // The plots keep the newest ShowTime seconds of wall-clock keys; a slow
    // run must not trim the session's points.
    {
        auto settings = openSettings();
        settings->setValue(QStringLiteral("Ferrolyzer/WaveSetting/ShowTime"), 100000);
        settings->sync();
    }
    FormGBT27930 view({d}, 1, nullptr);
    QCOMPARE(view.activeChannelValue(), 1);
    auto *status = view.findChild<TextMoveWidget *>(QStringLiteral("textMoveWidgetStatus"));
    auto *tabs = view.findChild<QTabWidget *>(QStringLiteral("tabWidget"));
    QCOMPARE(status->text(), QStringLiteral("等待连接"));
    QStringList statuses;
    std::vector<CAN_MSG> buf(4096);
    for (int step = 0; step < 1570; ++step) { // 78.5 s: one whole session
        advanceMs(50);
        // Reads what arrived within the last 50 ms. With a count of zero or less the loop below
        // adds nothing and the view gets an empty list.
        const int n = CAN_GetMsgWithSize(int(kDev), 1, buf.data(), int(buf.size()));
        QList<CAN_MSG> list;
        for (int i = 0; i < n; ++i)
            list << buf[size_t(i)];
        view.on_gotNewData(int(kDev), 1, list);
        // A tick takes one single frame and one transport message, so ten ticks per step keep the
        // view up with the bus.
        for (int t = 0; t < 10; ++t)
            view.stackTick();
        // Records changes only, so the list is the sequence of stages without repeats. It is
        // sampled once per 50 ms step; a shorter status would go unseen.
        if (statuses.isEmpty() || statuses.last() != status->text())
            statuses << status->text();
    }
    QCOMPARE(statuses, QStringList({"等待连接", "充电握手", "参数配置", "正在充电", "停止充电", "充电结束"}));
    QCOMPARE(tabs->currentIndex(), 3);
    // The BRM starts at row 5 and SPN 2575 is its eleventh parameter, hence row 15.
    QCOMPARE(view.table(0)->item(15, 4)->text(), QStringLiteral("TESTVIN0123456789")); // BRM over RTS/CTS
    QCOMPARE(view.table(3)->item(0, 4)->text(), QStringLiteral("95%"));
    // Just the leading digits are compared, as the cell voltage varies during the simulated
    // charge.
    QVERIFY(view.table(2)->item(30, 4)->text().startsWith(QStringLiteral("3.5"))); // BMV cell 1 over BAM
    QCOMPARE(view.findChild<Battery *>(QStringLiteral("batteryBCSBatSoc"))->value(), 95.0);
    // A lower bound is enough: it shows that points kept arriving through the session without
    // tying the test to an exact count.
    QVERIFY(view.voltagePlot()->pointCount(0) > 200);
    QVERIFY(view.findChild<QLabel *>(QStringLiteral("labelTpError"))->text().isEmpty());
}

// Supplies main() for the test class. The moc include after it is needed because a class with
// Q_OBJECT is defined in this .cpp; without it the meta-object code would be missing at link time.
FERRO_TEST_MAIN(TestCanGbt)

#include "tst_can_gbt.moc"
