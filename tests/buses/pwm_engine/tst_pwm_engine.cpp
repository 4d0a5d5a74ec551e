// The widget-free parts of the PWM bus: timer values and their fallback,
// the model, mask and supply-port table, the device/channel entries, the
// duty patterns, ".pwmlist" files and the steps of a list, capture rows
// (against Python's "%g"), stand-alone images and the conversions of the
// output dialog.
#include "pwmcapturefile.h"
#include "pwmimage.h"
#include "pwmlistfile.h"
#include "pwmmodel.h"
#include "pwmpattern.h"
#include "pwmtiming.h"
#include "testenv.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {

// Builds a device with the same number of LIN and PWM channels. The other fields stay as
// DEV_STATE's own defaults leave them, and the first check in entries() needs those defaults to
// mean that no channel is started.
DEV_STATE device(int32_t handle, const char *model, int lin)
{
    DEV_STATE d;
    d.DevHandle = handle;
    d.ModelName = QString::fromLatin1(model);
    d.LINChannelNum = lin;
    d.PWMChannelNum = lin;
    return d;
}

// Upper-case bytes with spaces between them, so that a failed QCOMPARE of an image prints a dump
// that can be read byte by byte.
QByteArray hex(const QByteArray &b)
{
    return b.toHex(' ').toUpper();
}

} // namespace

// Qt Test calls the private slots in the order they are declared and runs a slot once per row of
// its "_data" partner. The class has no members, so no test depends on what another one left
// behind.
class TestPwmEngine : public QObject
{
    Q_OBJECT

private slots:
    void timerValues_data();
    void timerValues();
    void imageTimer();
    void modelTable_data();
    void modelTable();
    void entries();
    void patterns_data();
    void patterns();
    void patternKeys();
    void listFileRoundTrip();
    void listFileBadInput();
    void listSteps();
    void captureRowsMatchPython();
    void captureWriter();
    void singleOutputImage();
    void listImageAndParse();
    void conversions();
};

// The rows sit on the edges where the Precision changes: 10000 below 10000 Hz, 1000 from 10000 to
// 20000 Hz, 100 above. The Prescaler is clock / (frequency x Precision) with the fraction cut off,
// so 20001 Hz gives 220000000 / 2000100 = 109.99 and thus 109, not 110.
void TestPwmEngine::timerValues_data()
{
    QTest::addColumn<uint>("clock");
    QTest::addColumn<int>("frequency");
    QTest::addColumn<double>("duty");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("prescaler");
    QTest::addColumn<int>("precision");
    QTest::addColumn<int>("pulse");
    QTest::addColumn<bool>("fellBack");
    QTest::newRow("9999 Hz") << 220000000u << 9999 << 50.0 << true << 2 << 10000 << 5000 << false;
    QTest::newRow("10000 Hz") << 220000000u << 10000 << 50.0 << true << 22 << 1000 << 500 << false;
    QTest::newRow("20000 Hz") << 220000000u << 20000 << 50.0 << true << 11 << 1000 << 500 << false;
    QTest::newRow("20001 Hz") << 220000000u << 20001 << 50.0 << true << 109 << 100 << 50 << false;
    QTest::newRow("KQV0503 1 kHz 25 %") << 220000000u << 1000 << 25.0 << true << 22 << 10000 << 2500 << false;
    QTest::newRow("pattern 12.5 % at 1 kHz") << 220000000u << 1000 << 12.5 << true << 22 << 10000 << 1250 << false;
    QTest::newRow("pattern 12.5 % at 15 kHz") << 220000000u << 15000 << 12.5 << true << 14 << 1000 << 125 << false;
    // 84 MHz / (9000 x 10000) is 0: the next smaller Precision makes it.
    QTest::newRow("KQV04 9000 Hz falls back") << 84000000u << 9000 << 50.0 << true << 9 << 1000 << 500 << true;
    // The lowest clock use that still works without a fallback: 84000000 / (8400 x 10000) is
    // exactly 1.
    QTest::newRow("KQV04 8400 Hz") << 84000000u << 8400 << 50.0 << true << 1 << 10000 << 5000 << false;
    // Even Precision 100 gives 50000 / (1000 x 100) = 0.5, which is cut to 0. The result is then
    // not ok and its values are all 0, and fellBack stays false.
    QTest::newRow("nothing makes it") << 50000u << 1000 << 50.0 << false << 0 << 0 << 0 << false;
    // 0.29 x 100 is 28.999999999999996 in a double, so a Pulse that is cut instead of rounded
    // could come out as 28.
    QTest::newRow("duty 0.29 %") << 220000000u << 1000 << 0.29 << true << 22 << 10000 << 29 << false;
    // At full duty the Pulse equals the Precision; it is not held one count below it.
    QTest::newRow("duty 100 %") << 220000000u << 1000 << 100.0 << true << 22 << 10000 << 10000 << false;
}

void TestPwmEngine::timerValues()
{
    QFETCH(uint, clock);
    QFETCH(int, frequency);
    QFETCH(double, duty);
    QFETCH(bool, ok);
    QFETCH(int, prescaler);
    QFETCH(int, precision);
    QFETCH(int, pulse);
    QFETCH(bool, fellBack);
    // The numbers are checked even when ok is false, so a failed calculation must not leave a
    // half-made Prescaler or Precision behind.
    const PwmTiming::Timer t = PwmTiming::timerFor(clock, frequency, duty);
    QCOMPARE(t.ok, ok);
    QCOMPARE(int(t.prescaler), prescaler);
    QCOMPARE(int(t.precision), precision);
    QCOMPARE(int(t.pulse), pulse);
    QCOMPARE(t.fellBack, fellBack);
}

// Images use a rule of their own: Precision 1000 is tried first whatever the frequency, and
// changes only when the Prescaler does not fit. The same 1000 Hz at 25 % gives 22 / 10000 / 2500
// in timerFor() but 220 / 1000 / 250 here.
void TestPwmEngine::imageTimer()
{
    // 220 MHz at 1000 Hz, 25 %: Precision 1000, Prescaler 220, Pulse 250.
    PwmTiming::Timer t = PwmTiming::imageTimerFor(220000000u, 1000, 25);
    QVERIFY(t.ok);
    QCOMPARE(int(t.prescaler), 220);
    QCOMPARE(int(t.precision), 1000);
    QCOMPARE(int(t.pulse), 250);
    // 1 Hz: 220000 > 65535, so Precision 10000.
    t = PwmTiming::imageTimerFor(220000000u, 1, 25);
    QCOMPARE(int(t.prescaler), 22000);
    QCOMPARE(int(t.precision), 10000);
    QCOMPARE(int(t.pulse), 2500);
    // 84 MHz above 84 kHz gives 0 at 1000: 100 instead.
    t = PwmTiming::imageTimerFor(84000000u, 90000, 50);
    QVERIFY(t.ok && t.fellBack);
    QCOMPARE(int(t.prescaler), 9);
    QCOMPARE(int(t.precision), 100);
}

// Each mask list holds positions 0 to 5 and then the mask for all outputs, which in every row is
// the OR of the six before it. A 0 means that the model lacks that output. The two port lists are
// the supply ports offered for LIN1 alone and for all outputs together.
void TestPwmEngine::modelTable_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<uint>("clock");
    QTest::addColumn<QList<int>>("masks"); // LIN1..LIN4, DO0, DO1, all
    QTest::addColumn<int>("drawn");
    QTest::addColumn<bool>("digital");
    QTest::addColumn<QList<int>>("portsLin1");
    QTest::addColumn<QList<int>>("portsAll");
    QTest::newRow("KQV0503") << "KQV0503" << 220000000u << QList<int>{0x02, 0x04, 0, 0, 0, 0, 0x06} << 2 << false
                             << QList<int>{0} << QList<int>{0};
    QTest::newRow("KQV0401") << "KQV0401" << 84000000u << QList<int>{0x40, 0x80, 0, 0, 0, 0, 0xC0} << 1 << false
                             << QList<int>{0} << QList<int>{0};
    QTest::newRow("KQV0406") << "KQV0406" << 84000000u << QList<int>{1, 2, 4, 8, 0, 0, 0x0F} << 4 << false
                             << QList<int>{0} << QList<int>{0, 2};
    QTest::newRow("KQV0504") << "KQV0504" << 240000000u << QList<int>{1, 2, 4, 8, 0x10, 0x20, 0x3F} << 6 << true
                             << QList<int>{0} << QList<int>{0, 2};
    QTest::newRow("KQV0505") << "KQV0505" << 320000000u << QList<int>{1, 2, 4, 8, 0x10, 0x20, 0x3F} << 6 << true
                             << QList<int>{0} << QList<int>{0, 2};
    // This model has masks for DO0 and DO1 and six drawn outputs like KQV0505, but
    // listsDigitalOutputs() is false for it. The three answers are therefore separate and one
    // can't be worked out from another.
    QTest::newRow("KQV0505-B") << "KQV0505-B" << 320000000u << QList<int>{1, 2, 4, 8, 0x10, 0x20, 0x3F} << 6
                               << false << QList<int>{0} << QList<int>{0, 2};
    // A model with a clock but no output masks: supplyPorts() still has to return port 0 for an
    // empty mask, not an empty list.
    QTest::newRow("KQV0101") << "KQV0101" << 200000000u << QList<int>{0, 0, 0, 0, 0, 0, 0} << 2 << false
                             << QList<int>{0} << QList<int>{0};
}

void TestPwmEngine::modelTable()
{
    QFETCH(QString, model);
    QFETCH(uint, clock);
    QFETCH(QList<int>, masks);
    QFETCH(int, drawn);
    QFETCH(bool, digital);
    QFETCH(QList<int>, portsLin1);
    QFETCH(QList<int>, portsAll);
    QCOMPARE(PwmModel::clockHz(model), clock);
    for (int p = 0; p < 6; ++p)
        QCOMPARE(int(PwmModel::outputMask(model, p)), masks.at(p));
    QCOMPARE(int(PwmModel::outputMask(model, PwmModel::kAllOutputs)), masks.at(6));
    QCOMPARE(PwmModel::drawnOutputs(model), drawn);
    QCOMPARE(PwmModel::listsDigitalOutputs(model), digital);
    QCOMPARE(PwmModel::supplyPorts(model, PwmModel::outputMask(model, 0)), portsLin1);
    QCOMPARE(PwmModel::supplyPorts(model, PwmModel::outputMask(model, PwmModel::kAllOutputs)), portsAll);
    // The way back from a bit to a position. The bit number is not the position: LIN1 of KQV0401
    // is 0x40, so bit 6 has to give position 0. Outputs with mask 0 are skipped because they have
    // no bit to look up.
    for (int p = 0; p < 6; ++p)
        if (masks.at(p))
            QCOMPARE(PwmModel::positionOfBit(model, qCountTrailingZeroBits(uint(masks.at(p)))), p);
}

void TestPwmEngine::entries()
{
    DEV_STATE a = device(0x0A1B2C3D, "KQV0504", 4);
    DEV_STATE b = device(0x53000101, "KQV0503", 2);
    using PwmModel::Use;
    // Four LIN channels, two digital outputs and the entry for all of them make seven. The handle
    // is written as eight upper-case hex digits with leading zeros, so 0x0A1B2C3D keeps its first
    // 0.
    QCOMPARE(PwmModel::entries({a}, Use::Output),
             (QStringList{"KQV0504-[0A1B2C3D][LIN1]", "KQV0504-[0A1B2C3D][LIN2]", "KQV0504-[0A1B2C3D][LIN3]",
                          "KQV0504-[0A1B2C3D][LIN4]", "KQV0504-[0A1B2C3D][DO0]", "KQV0504-[0A1B2C3D][DO1]",
                          "KQV0504-[0A1B2C3D][ALL]"}));
    // A channel started as LIN, or as PWM capture, is left out and takes the
    // all-outputs entry with it; capture windows list only the free and
    // capture channels.
    b.LINChStarted[0] = 1;
    b.LINChBusType[0] = BUS_PWM;
    // Mode 0 is the capture case and Mode 1, set further down, the output case. The mode matters
    // only together with a started channel whose bus type is BUS_PWM.
    b.PWMConfig[0].Mode = 0;
    QCOMPARE(PwmModel::entries({b}, Use::Output), QStringList{"KQV0503-[53000101][LIN2]"});
    QCOMPARE(PwmModel::entries({b}, Use::Capture),
             (QStringList{"KQV0503-[53000101][LIN1]", "KQV0503-[53000101][LIN2]"}));
    // Now the channel runs as PWM output: it is offered for output again, and with it the
    // all-outputs entry, which makes three. It disappears from the capture list instead.
    b.PWMConfig[0].Mode = 1;
    QCOMPARE(PwmModel::entries({b}, Use::Output).size(), 3);
    QCOMPARE(PwmModel::entries({b}, Use::Capture), QStringList{"KQV0503-[53000101][LIN2]"});
    // Every LIN channel busy: the digital outputs stay.
    for (int c = 0; c < 4; ++c) {
        a.LINChStarted[c] = 1;
        a.LINChBusType[c] = BUS_LIN;
    }
    QCOMPARE(PwmModel::entries({a}, Use::Output),
             (QStringList{"KQV0504-[0A1B2C3D][DO0]", "KQV0504-[0A1B2C3D][DO1]"}));

    // Each entry is made with the output it stands for.
    const QList<PwmModel::Offered> lin = PwmModel::offered({b}, Use::Capture);
    QCOMPARE(lin.size(), 1);
    PwmModel::Entry e = lin.at(0).entry;
    QVERIFY(e.valid);
    QCOMPARE(e.handle, int32_t(0x53000101));
    QCOMPARE(e.position(), 1);
    QCOMPARE(int(PwmModel::maskOf(QStringLiteral("KQV0503"), e)), 0x04);
    // Same handle and model as the first device, but with all channels free, because that one was
    // marked busy above and would offer only its digital outputs.
    DEV_STATE c = device(0x0A1B2C3D, "KQV0504", 4);
    const QList<PwmModel::Offered> outputs = PwmModel::offered({c}, Use::Output);
    QCOMPARE(outputs.size(), 7);
    QCOMPARE(outputs.at(5).text, QStringLiteral("KQV0504-[0A1B2C3D][DO1]"));
    QCOMPARE(outputs.at(5).entry.position(), 5);
    QCOMPARE(outputs.at(6).entry.position(), PwmModel::kAllOutputs);
    DEV_STATE found;
    // A default-made entry matches no device, and an entry of one device must not match another.
    // In the last call the right device is second in the list, so the search has to go past the
    // first.
    QVERIFY(!PwmModel::deviceOf({a}, PwmModel::Entry(), &found));
    QVERIFY(!PwmModel::deviceOf({b}, outputs.at(0).entry, &found));
    QVERIFY(PwmModel::deviceOf({b, c}, outputs.at(0).entry, &found));
    QCOMPARE(found.DevHandle, c.DevHandle);
}

// The params column is a flat list whose meaning depends on the type; patterns() unpacks it by
// index, so the order here and in its switch must stay the same. The start duty affects the result
// only in the equal-diff and the empty-sequence rows.
void TestPwmEngine::patterns_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<double>>("params"); // per type, see below
    QTest::addColumn<double>("start");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<double>>("expected");
    // equal-diff: d
    QTest::newRow("equal-diff wraps") << int(SigGen::EqualDiff) << QList<double>{30} << 50.0 << 6
                                      << QList<double>{80, 0, 30, 60, 90, 0};
    // equal-ratio: a, q
    QTest::newRow("equal-ratio") << int(SigGen::EqualRatio) << QList<double>{10, 2} << 50.0 << 7
                                 << QList<double>{10, 20, 40, 80, 100, 10, 20};
    // sine: A, w, p, k
    QTest::newRow("sine") << int(SigGen::Sine) << QList<double>{40, M_PI / 2, 0, 50} << 50.0 << 5
                          << QList<double>{50, 90, 50, 10, 50};
    // triangle: A, b, T
    QTest::newRow("triangle") << int(SigGen::Triangle) << QList<double>{50, 0, 4} << 50.0 << 5
                              << QList<double>{0, 25, 50, 25, 0};
    // square: T, r, a, b
    QTest::newRow("square") << int(SigGen::Square) << QList<double>{10, 50, 100, 0} << 50.0 << 11
                            << QList<double>{100, 100, 100, 100, 100, 0, 0, 0, 0, 0, 100};
    // user data: the values
    QTest::newRow("user sequence") << int(SigGen::UserData) << QList<double>{10, 20} << 50.0 << 5
                                   << QList<double>{10, 20, 10, 20, 10};
    // With nothing to repeat, the start duty is used for every point, but limited to the range:
    // 150 becomes 100.
    QTest::newRow("empty sequence keeps the duty") << int(SigGen::UserData) << QList<double>{} << 150.0 << 2
                                                   << QList<double>{100, 100};
    // random: a range narrower than one half gives its minimum
    QTest::newRow("random m = 0") << int(SigGen::Random) << QList<double>{} << 50.0 << 3
                                  << QList<double>{40, 40, 40};
}

void TestPwmEngine::patterns()
{
    QFETCH(int, type);
    QFETCH(QList<double>, params);
    QFETCH(double, start);
    QFETCH(int, count);
    QFETCH(QList<double>, expected);
    SigGen::Params p;
    p.type = type;
    // The default range for all types; the random case below replaces it with 40 to 40.4.
    p.minValue = 0;
    p.maxValue = 100;
    switch (type) {
    case SigGen::EqualDiff: p.diffValue = params.at(0); break;
    case SigGen::EqualRatio:
        p.initValue = params.at(0);
        p.ratioValue = params.at(1);
        break;
    case SigGen::Sine:
        p.amplitude = params.at(0);
        p.angularSpeed = params.at(1);
        p.initPhase = params.at(2);
        p.offset = params.at(3);
        break;
    case SigGen::Triangle:
        p.amplitude = params.at(0);
        p.parallelOffset = params.at(1);
        p.cycle = int(params.at(2));
        break;
    case SigGen::Square:
        p.cycle = int(params.at(0));
        p.duty = params.at(1);
        p.valueA = params.at(2);
        p.valueB = params.at(3);
        break;
    case SigGen::UserData: p.valueList = QVector<double>(params.cbegin(), params.cend()); break;
    case SigGen::Random:
        p.minValue = 40;
        p.maxValue = 40.4;
        break;
    }
    // A fixed seed, so that each run sees the same numbers.
    QRandomGenerator random(7);
    // The length is count x 10 with a step of 10, which gives exactly count points. The size is
    // compared before the loop, as the loop indexes the values by count.
    const PwmPattern::Curve c = PwmPattern::period(p, start, count * 10, 10, random);
    QCOMPARE(c.values.size(), count);
    // Compared with a tolerance because sin() and the divisions do not give exact decimals.
    for (int i = 0; i < count; ++i)
        QVERIFY2(qAbs(c.values.at(i) - expected.at(i)) < 1e-9,
                 qPrintable(QStringLiteral("%1: %2 != %3").arg(i).arg(c.values.at(i)).arg(expected.at(i))));
}

void TestPwmEngine::patternKeys()
{
    SigGen::Params p;
    p.type = SigGen::EqualDiff;
    p.maxValue = 100;
    QRandomGenerator random(1);
    PwmPattern::Curve c = PwmPattern::period(p, 50, 1000, 10, random);
    // The end of the period is not a point of its own: 1000 in steps of 10 gives 0 to 990, which
    // is 100 keys and not 101.
    QCOMPARE(c.keys.size(), 100);
    QCOMPARE(c.keys.first(), 0.0);
    QCOMPARE(c.keys.last(), 990.0);
    // A step that does not divide the length: the last key is 90, the last multiple of 30 below
    // 100.
    c = PwmPattern::period(p, 50, 100, 30, random);
    QCOMPARE(c.keys, (QVector<double>{0, 30, 60, 90}));
    // A pattern without change gives an empty curve, so a caller has to expect no points at all.
    p.type = SigGen::NoChange;
    QVERIFY(PwmPattern::period(p, 50, 100, 10, random).values.isEmpty());
}

// Writes rows and reads them back, first in memory and then through a file, and in between checks
// how lines that compose() would not write are read. Times are kept as typed text, so commas and
// quotes in them have to survive.
void TestPwmEngine::listFileRoundTrip()
{
    QList<PwmListFile::Row> rows;
    rows << PwmListFile::Row{true, 1000, 50, QStringLiteral("1000")};
    rows << PwmListFile::Row{false, 20001, 12.5, QStringLiteral("10,5")}; // a comma typed into a time cell
    rows << PwmListFile::Row{true, 1, 99.99, QStringLiteral("\"quoted\"")};
    const QByteArray bytes = PwmListFile::compose(rows);
    // The file starts with a UTF-8 byte order mark and has CRLF line ends. The parser also takes
    // the first line without the mark, as the older text below shows.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBFQUELLAN PWM List File V1.0\r\n"));
    QVERIFY(bytes.contains("\r\n1,1000,50,1000\r\n"));
    QVERIFY(bytes.contains("\r\n0,20001,12.5,\"10,5\"\r\n"));
    const PwmListFile::Loaded back = PwmListFile::parse(bytes);
    QCOMPARE(int(back.status), int(ListFile::Status::Ok));
    QCOMPARE(back.rows, rows);

    // Older files without quotes: a first field other than "0" ticks, an
    // empty one does not; short lines are skipped; fields beyond four ignored.
    // A duty that is no number and values outside 1..100000 Hz and 0..100 %
    // are refused with their lines, never limited into range.
    const QByteArray old("QUELLAN PWM List File V1.0\r\nheader\r\nyes,500,25.556,20,extra\r\n,700,x,7\r\n1,2\r\n\r\n"
                         "0,999999,-3,5\r\n0,100000,0,5\r\n");
    const PwmListFile::Loaded l = PwmListFile::parse(old);
    QCOMPARE(l.rows.size(), 2);
    QCOMPARE(l.shortLines, 1);
    // The refused lines are named with their lines, for the dialog to show.
    QList<int> refused;
    for (const FileLineError &e : l.errors)
        refused << e.line;
    std::sort(refused.begin(), refused.end());
    QCOMPARE(refused, (QList<int>{4, 5, 7}));
    // A zero byte refuses its line and no other.
    const PwmListFile::Loaded zero = PwmListFile::parse(QByteArray("QUELLAN PWM List File V1.0\r\nh\r\n1,500,25,20\r\n1,6") + '\0'
                                                        + QByteArray("00,25,20\r\n1,700,25,20\r\n"));
    QCOMPARE(zero.rows.size(), 2);
    QCOMPARE(zero.errors.size(), 1);
    QCOMPARE(zero.errors.first().line, 4);
    // The duty is rounded to two decimals: 25.556 becomes 25.56. The fifth field of that line is
    // dropped.
    QCOMPARE(l.rows.at(0), (PwmListFile::Row{true, 500, 25.56, QStringLiteral("20")}));
    QCOMPARE(l.rows.at(1), (PwmListFile::Row{false, 100000, 0, QStringLiteral("5")}));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.pwmlist"));
    QString error;
    QVERIFY(PwmListFile::write(path, rows, &error));
    QCOMPARE(PwmListFile::read(path).rows, rows);
    // write() does not create missing folders; it returns false and fills in the error text.
    QVERIFY(!PwmListFile::write(dir.filePath(QStringLiteral("missing/b.pwmlist")), rows, &error));
    QVERIFY(!error.isEmpty());
}

void TestPwmEngine::listFileBadInput()
{
    // The list of another bus and an empty file both fail on the magic line, so an empty file is
    // not taken for an empty list.
    QCOMPARE(int(PwmListFile::parse("QUELLAN CAN List File V1.0\r\n").status), int(ListFile::Status::WrongMagic));
    QCOMPARE(int(PwmListFile::parse(QByteArray()).status), int(ListFile::Status::WrongMagic));
    QCOMPARE(int(PwmListFile::read(QStringLiteral("/nonexistent/x.pwmlist")).status),
             int(ListFile::Status::CannotOpen));
    // More rows than a list holds: the rest is counted, not loaded.
    QByteArray many("QUELLAN PWM List File V1.0\r\nh\r\n");
    for (int i = 0; i < PwmListFile::kMaxRows + 5; ++i)
        many += "1,1000,50,10\r\n";
    const PwmListFile::Loaded l = PwmListFile::parse(many);
    QCOMPARE(l.rows.size(), PwmListFile::kMaxRows);
    QCOMPARE(l.rowsLeftOut, 5);
}

void TestPwmEngine::listSteps()
{
    uint32_t ms = 0;
    // Times below 10 ms are raised to 10 and blanks around the number are ignored. The expected
    // value is worked out the same way, so "5" and "0" both give 10.
    for (const char *t : {"5", "0", " 10 ", "1000"}) {
        QVERIFY(PwmListFile::outputTime(QString::fromLatin1(t), &ms));
        QCOMPARE(ms, qMax(10u, QString::fromLatin1(t).trimmed().toUInt()));
    }
    // Text that is no whole number of ms is refused, not read as 0. 4294967296 is 2^32, one more
    // than a uint32_t can hold.
    for (const char *t : {"", "1s", "abc", "-5", "4294967296"})
        QVERIFY2(!PwmListFile::outputTime(QString::fromLatin1(t), &ms), t);

    QList<PwmListFile::Row> rows{{false, 500, 10, "100"}, {true, 1000, 25, "5"}, {false, 1, 1, "x"},
                                 {true, 15000, 12.5, "20"}};
    // Only ticked rows become steps, and s.rows tells which row each step came from: step 0 is row
    // 1 and step 1 is row 3. The "x" in row 2 does no harm as long as that row is not ticked.
    PwmListFile::Steps s = PwmListFile::buildSteps(rows, 220000000u, 0x04, 1, 2);
    QCOMPARE(s.badTimeRow, -1);
    QCOMPARE(s.rows, (QList<int>{1, 3}));
    QCOMPARE(s.steps.size(), 2);
    const PWM_LIST_STEP &a = s.steps.at(0);
    QCOMPARE(int(a.Prescaler), 22);
    QCOMPARE(int(a.Precision), 10000);
    QCOMPARE(int(a.Pulse), 2500);
    QCOMPARE(int(a.Phase), 0);
    QCOMPARE(int(a.Polarity), 1);
    QCOMPARE(int(a.ChannelMask), 0x04);
    QCOMPARE(int(a.VbatOut), 2);
    QCOMPARE(a.OutputTime, 10u);
    // 15000 Hz uses Precision 1000, so 12.5 % is 125, where the step before it counts in 10000.
    QCOMPARE(int(s.steps.at(1).Pulse), 125);
    rows[2].checked = true; // a ticked row with letters in its time cell
    s = PwmListFile::buildSteps(rows, 220000000u, 0x04, 1, 2);
    // The bad row is given as its index in the whole list. Among the ticked rows alone it would be
    // 1.
    QCOMPARE(s.badTimeRow, 2);
    QCOMPARE(PwmListFile::buildSteps({{true, 1000, 50, "10"}}, 50000u, 1, 0, 0).badFrequencyRow, 0);
}

// Needs /usr/bin/python3 on the machine. The same cases go through appendRow() and through a
// script made here, and the two outputs must match byte by byte.
void TestPwmEngine::captureRowsMatchPython()
{
    struct Case
    {
        uint16_t low, high;
        int step;
    };
    // The cases cover an empty period (0, 0), a line that is only low or only high, products that
    // no longer fit in 16 bits such as 65535 x 250, and 1, 0, 1, whose 1000000 Hz "%g" writes as
    // 1e+06.
    const QList<Case> cases{{500, 500, 1},   {0, 65535, 1},  {30, 70, 10},   {1, 1, 1},     {0, 0, 1},
                            {1, 2, 1},       {65535, 65535, 250}, {3, 0, 5}, {7, 13, 150}, {65535, 0, 1},
                            {333, 667, 2},   {1, 0, 1},       {12345, 54321, 50}};
    QByteArray ours;
    QString script = QStringLiteral("import sys\nfor l,h,p in [");
    for (const Case &c : cases) {
        PwmCapture::appendRow(ours, c.low, c.high, c.step);
        script += QStringLiteral("(%1,%2,%3),").arg(c.low).arg(c.high).arg(c.step);
    }
    // This part holds "%" formats for Python and must not pass through arg(). The one blank after
    // each line break is the indent of the Python loop body.
    script += QStringLiteral("]:\n t=l+h\n f='%g' % (1000000.0/(p*t)) if t else '0'\n"
                             " d='%g' % (h*100.0/t) if t else '0'\n"
                             " sys.stdout.write('%d,%d,%s,%s\\n' % (l*p, h*p, f, d))\n");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script});
    QVERIFY2(python.waitForFinished(20000), "python3 did not run");
    QCOMPARE(python.exitCode(), 0);
    QCOMPARE(ours, python.readAllStandardOutput());
    // Fixed text beside the comparison, worked out by hand: 30 and 70 counts of 10 us are 300 and
    // 700 us, so 1000000 / 1000 = 1000 Hz at 70 %.
    QVERIFY(ours.startsWith("500,500,1000,50\n0,65535,15.259,100\n300,700,1000,70\n"));
}

void TestPwmEngine::captureWriter()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("c.csv"));
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("kept");
    }
    PwmCapture::CaptureWriter w;
    QString error;
    QVERIFY(w.open(path, &error));
    for (int i = 0; i < 5000; ++i)
        QVERIFY(w.addRow(500, 500, 1));
    // Even flushed rows must not show up under the final name; only commit() puts the new file in
    // place of the old one.
    QVERIFY(w.flush(&error));
    // Until the save ends the old file stays as it was.
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("kept"));
    f.close();
    QVERIFY(w.commit(&error));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray all = f.readAll();
    QVERIFY(all.startsWith(PwmCapture::header()));
    // 5000 rows with one line end each; the other two come from the header.
    QCOMPARE(all.count('\n'), 5002);
    QCOMPARE(w.rows(), qint64(5000));
    QVERIFY(!w.open(dir.filePath(QStringLiteral("no/such/dir/c.csv")), &error));
    QVERIFY(!error.isEmpty());

    // 30 + 70 counts of 10 us make a period of 1 ms, for which the span is 5 ms.
    const PwmCapture::Period p = PwmCapture::periodOf(30, 70, 10);
    QCOMPARE(p.frequencyHz, 1000.0);
    QCOMPARE(p.dutyPercent, 70.0);
    QCOMPARE(p.spanMs, 5.0);
    // A count of 0 on one side and 0xFFFF on the other stands for a line that does not switch, and
    // high tells at which level it stays.
    QVERIFY(PwmCapture::periodOf(0, 0xFFFF, 1).steady);
    QVERIFY(PwmCapture::periodOf(0, 0xFFFF, 1).high);
    QVERIFY(!PwmCapture::periodOf(0xFFFF, 0, 1).high);
}

void TestPwmEngine::singleOutputImage()
{
    PWM_LIST_STEP s;
    // The timer values come from the image rule, as in imageTimer(): 220, 1000 and 250 appear low
    // byte first as DC 00, E8 03 and FA 00 after the 12-byte header. A single output has no time
    // limit of its own in the arguments, and the step ends in FF FF FF FF.
    QVERIFY(PwmImage::singleStep(220000000u, 1000, 25, 0, 1, 1, 0x04, &s));
    const QByteArray image = PwmImage::build({s});
    QCOMPARE(hex(image), QByteArray("C0 F5 B0 7B 01 00 05 00 10 00 00 00 DC 00 E8 03 FA 00 00 00 01 04 01 00 FF FF FF FF"));
    // Channels count from 1 and their areas lie 0x10000 apart. pairStart() gives the first channel
    // of a pair: 2 belongs to 1, and 4 belongs to 3.
    QCOMPARE(PwmImage::areaOf(1), 0x080C0000u);
    QCOMPARE(PwmImage::areaOf(2), 0x080D0000u);
    QCOMPARE(PwmImage::areaOf(4), 0x080F0000u);
    QCOMPARE(PwmImage::pairStart(2), 1);
    QCOMPARE(PwmImage::pairStart(4), 3);
    // The version has the major number in the top byte, the minor in the next and the rest below:
    // 0x01080002 is v1.8.2. 1.7.5 is new enough for images but does not use channel areas yet, so
    // the two checks have different limits.
    QVERIFY(PwmImage::firmwareTooOld(0x01070000));
    QVERIFY(!PwmImage::firmwareTooOld(0x01070005));
    QVERIFY(!PwmImage::usesChannelAreas(0x01070005));
    QVERIFY(PwmImage::usesChannelAreas(0x01080002));
    QCOMPARE(PwmImage::firmwareText(0x01080002), QStringLiteral("v1.8.2"));
}

void TestPwmEngine::listImageAndParse()
{
    PwmListFile::Steps s = PwmListFile::buildSteps({{true, 1000, 25, "100"}, {true, 2000, 50, "200"},
                                                    {true, 500, 75, "300"}},
                                                   220000000u, 0x06, 0, 1);
    QByteArray image = PwmImage::build(s.steps);
    // A 12-byte header and 16 bytes per step: 12 + 3 x 16 = 60. The size field holds only the
    // steps, 48 or 0x30, and not the header.
    QCOMPARE(image.size(), 60);
    QCOMPARE(hex(image.left(12)), QByteArray("C0 F5 B0 7B 01 00 05 00 30 00 00 00"));
    QList<PWM_LIST_STEP> back;
    QVERIFY(PwmImage::parse(image, &back));
    QCOMPARE(back.size(), 3);
    QCOMPARE(back.at(2).OutputTime, 300u);
    QCOMPARE(int(back.at(1).Pulse), 5000);
    // A list without steps is a valid image of the header alone; parse() accepts it and empties
    // the list that still held three steps.
    QVERIFY(PwmImage::parse(PwmImage::build({}), &back));
    QVERIFY(back.isEmpty());
    QCOMPARE(PwmImage::build({}).size(), 12);

    QList<PWM_LIST_STEP> many;
    for (int i = 0; i < 1200; ++i)
        many << s.steps.at(0);
    int left = 0;
    image = PwmImage::build(many, &left);
    // An image holds at most 1000 steps. The other 200 are left out and counted, and the size
    // field says 16000, which is 0x3E80 and so 80 3E low byte first.
    QCOMPARE(left, 200);
    QCOMPARE(image.size(), 12 + 16000);
    QCOMPARE(hex(image.mid(8, 4)), QByteArray("80 3E 00 00"));

    // What is not an image of ours.
    QByteArray bad = PwmImage::build(s.steps);
    QVERIFY(!PwmImage::parse(bad.left(40), &back)); // shorter than DataSize
    bad[8] = 17;                                    // not a multiple of 16
    QVERIFY(!PwmImage::parse(bad, &back));
    bad = PwmImage::build(s.steps);
    bad[4] = 2; // another type
    QVERIFY(!PwmImage::parse(bad, &back));
    QVERIFY(!PwmImage::parse(QByteArray(12, '\xFF'), &back)); // erased flash
}

void TestPwmEngine::conversions()
{
    // Microseconds to whole milliseconds, rounded at the half: 1499 gives 1 and 1500 gives 2.
    QCOMPARE(PwmTiming::runTimerMs(1499), 1);
    QCOMPARE(PwmTiming::runTimerMs(1500), 2);
    QCOMPARE(PwmTiming::runTimerMs(0), 0);
    // Pulses and run time in microseconds are turned into each other with the frequency: 3 pulses
    // at 1000 Hz take 3000 us. The way back rounds to the nearest pulse.
    QCOMPARE(PwmTiming::timeForPulses(3, 1000), 3000);
    QCOMPARE(PwmTiming::timeForPulses(1, 3), 333333);
    QCOMPARE(PwmTiming::pulsesForTime(1499, 1000), 1);
    QCOMPARE(PwmTiming::pulsesForTime(1500, 1000), 2);
    QCOMPARE(PwmTiming::pulsesForTime(0, 1000), 0);
    // 1000000000 pulses at 1 Hz would be 10^15 us, far beyond an int; the result stops at the
    // largest int and does not wrap round.
    QCOMPARE(PwmTiming::timeForPulses(1000000000, 1), std::numeric_limits<int>::max());
    // The unit changes at exactly 1000 Hz, and there are three decimals on both sides of it.
    QCOMPARE(PwmTiming::frequencyText(999), QStringLiteral("999.000 Hz"));
    QCOMPARE(PwmTiming::frequencyText(1000), QStringLiteral("1.000 KHz"));
    QCOMPARE(PwmTiming::frequencyText(100000), QStringLiteral("100.000 KHz"));
    QCOMPARE(PwmTiming::percentText(70), QStringLiteral("70.000 %"));
}

// The class has Q_OBJECT and is defined in a .cpp file, so the moc output has to be included here,
// after the class, or its meta-object code would not be linked.
FERRO_TEST_MAIN(TestPwmEngine)
#include "tst_pwm_engine.moc"
