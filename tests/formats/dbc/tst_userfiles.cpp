// The CAN user-signal file and the signal-window layout file.

#include "canshowwavelayout.h"
#include "canusersignalfile.h"
#include "testenv.h"
#include "tst_dbc.h"

#include <QFile>
#include <QSettings>
#include <QtTest>

namespace {

QString path(const QString &name)
{
    return TestEnv::root() + QLatin1Char('/') + name;
}

// QVERIFY returns from this helper alone when the open fails, so the calling test records the
// failure but still runs on. Truncate lets a test reuse one path for several contents, and the
// QFile destructor flushes and closes before the reader opens the file.
void writeBytes(const QString &file, const QByteArray &bytes)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Opened without the Text flag, so CR LF arrives as two bytes on every platform and the line ends
// can be compared. A file that cannot be opened gives the same empty array as an empty file.
QByteArray readBytes(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Fields not set here keep what DBC_SIGNAL starts with. The expected lines below show those as the
// cells 0,1,0 before the unit.
DBC_SIGNAL userSignal(const QString &name, int length, int start, double factor, double offset)
{
    DBC_SIGNAL s;
    s.Name = name;
    s.Length = uint16_t(length);
    s.StartBit = uint16_t(start);
    s.Factor = factor;
    s.Offset = offset;
    return s;
}

// The default geometry is a real rectangle, so a test that wants a null one has to pass QRect()
// itself.
CANShowWindowEntry window(const QString &dbc, uint dev, int ch, int type, const QStringList &keys,
                          const QRect &geometry = QRect(10, 20, 300, 200))
{
    CANShowWindowEntry e;
    e.DBCFile = dbc;
    e.DevHandle = dev;
    e.CANIndex = ch;
    e.Type = type;
    e.Signals = keys;
    e.Geometry = geometry;
    return e;
}

} // namespace

// Writes two messages, checks the raw bytes, then reads them back. The byte checks matter because
// a writer and reader sharing one mistake would still agree with each other.
void TestDBC::userSignalRoundTrip()
{
    DBC_MESSAGE engine;
    engine.Name = QStringLiteral("Engine");
    // The top bit is set, so the identifier does not fit a signed 32-bit integer. It is written as
    // bare hex digits without a prefix.
    engine.ID = 0x80000123u;
    DBC_SIGNAL temp = userSignal(QStringLiteral("Temp"), 8, 16, 0.5, -40);
    temp.Unit = QString::fromUtf8("°C");
    DBC_SIGNAL speed = userSignal(QStringLiteral("Speed"), 16, 7, 0.0123456789, 0.25);
    // All three flags are set away from the values a plain signal is written with: 1,0,1 in the
    // file instead of 0,1,0. A flag lost on the way would therefore show.
    speed.ByteOrder = 0;
    speed.IsSigned = 1;
    speed.ValueType = 1;
    engine.Signals << temp << speed;
    DBC_MESSAGE empty;
    empty.Name = QStringLiteral("Empty");
    empty.ID = 0x10;

    const QString file = path("signals.txt");
    QVERIFY(CANUserSignalFile::write(file, {engine, empty}));
    const QByteArray bytes = readBytes(file);
    QVERIFY(bytes.startsWith("CAN User Signal File V1.0\r\nMessage,Engine,80000123\r\n"));
    // An empty unit stays an empty last cell and is not filled with the signal name. The trailing
    // comma counts, as a signal line needs ten cells to be read.
    QVERIFY(bytes.contains("Signal,Speed,16,7,0.0123457,0.25,1,0,1,Speed") == false);
    QVERIFY(bytes.contains("Signal,Speed,16,7,0.0123457,0.25,1,0,1,\r\n"));
    QVERIFY(bytes.contains("Message,Empty,10\r\n")); // written, dropped on reading
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));

    QList<DBC_MESSAGE> back;
    QVERIFY(CANUserSignalFile::read(file, &back));
    // The size checks come before first() and at(), because QCOMPARE leaves the test on failure
    // and so prevents access past the end.
    QCOMPARE(back.size(), 1);
    QCOMPARE(back.first().Name, engine.Name);
    QCOMPARE(back.first().ID, engine.ID);
    QCOMPARE(back.first().Signals.size(), 2);
    const DBC_SIGNAL &t = back.first().Signals.at(0);
    QCOMPARE(t.Unit, temp.Unit);
    // The range has no cell in the file; it follows from length, factor and offset. Eight unsigned
    // bits give raw 0 to 255, so 0 * 0.5 - 40 = -40 and 255 * 0.5 - 40 = 87.5.
    QCOMPARE(t.Min, -40.0);
    QCOMPARE(t.Max, 87.5);
    const DBC_SIGNAL &s = back.first().Signals.at(1);
    QCOMPARE(int(s.Length), 16);
    QCOMPARE(int(s.StartBit), 7);
    QCOMPARE(s.ByteOrder, 0);
    QCOMPARE(s.IsSigned, 1);
    QCOMPARE(s.ValueType, 1);
    // The value set was 0.0123456789. The difference is far beyond the tolerance QCOMPARE grants
    // doubles, so comparing with the original factor would fail.
    QCOMPARE(s.Factor, 0.0123457); // six significant digits
    QCOMPARE(s.Offset, 0.25);
}

// Damaged signal lines cost only themselves, while a wrong first line refuses the whole file. The
// steps share one path and rewrite it each time.
void TestDBC::userSignalFileEdges()
{
    const QString file = path("edges.txt");
    writeBytes(file, "CAN User Signal File V1.0\n"
                     "Signal,Orphan,8,0,1,0,0,1,0,\n"     // before any message
                     "Message,A,1a\n"
                     "Signal,Nine,8,0,1,0,0,1,0\n"        // nine fields
                     "Signal,Eleven,8,0,1,0,0,1,0,V,extra\n"
                     "Signal,Bad,x,0,y,0,0,1,0,\n"        // not numbers read as 0
                     "Message\n"                          // too few fields
                     "Message,,2\n"                       // no name: dropped
                     "Signal,S,8,0,1,0,0,1,0,\n"
                     "Message,B,7fF\r\n"
                     "Signal,T,4,4,1,0,0,1,0,\r\n");
    QList<DBC_MESSAGE> list;
    QVERIFY(CANUserSignalFile::read(file, &list));
    // A and B remain. S follows the nameless message and goes with it instead of falling back to
    // A, which keeps just Eleven and Bad.
    QCOMPARE(list.size(), 2);
    // Hex digits are read in either case: 1a gives 0x1A, and 7fF below gives 0x7FF.
    QCOMPARE(list.at(0).ID, 0x1Au);
    QCOMPARE(list.at(0).Signals.size(), 2);
    // The tenth cell is the unit; the eleventh, "extra", is ignored.
    QCOMPARE(list.at(0).Signals.at(0).Unit, QStringLiteral("V"));
    QCOMPARE(int(list.at(0).Signals.at(1).Length), 0);
    QCOMPARE(list.at(0).Signals.at(1).Factor, 0.0);
    QCOMPARE(list.at(1).ID, 0x7FFu);
    QCOMPARE(int(list.at(1).Signals.first().StartBit), 4);

    // Lines ended by a lone CR, as by LF or CR LF.
    writeBytes(file, "CAN User Signal File V1.0\rMessage,A,1a\rSignal,S,8,0,1,0,0,1,0,V\r"
                     "Signal,T,4,8,1,0,0,1,0,\r");
    QList<DBC_MESSAGE> fromCr;
    QString crError;
    QVERIFY2(CANUserSignalFile::read(file, &fromCr, &crError), qPrintable(crError));
    QCOMPARE(fromCr.size(), 1);
    QCOMPARE(fromCr.first().ID, 0x1Au);
    QCOMPARE(fromCr.first().Signals.size(), 2);
    QCOMPARE(fromCr.first().Signals.at(0).Unit, QStringLiteral("V"));
    QCOMPARE(fromCr.first().Signals.at(1).Name, QStringLiteral("T"));

    // Another version, or no file at all, is refused.
    writeBytes(file, "CAN User Signal File V1.1\r\nMessage,A,1\r\nSignal,S,8,0,1,0,0,1,0,\r\n");
    QString error;
    QVERIFY(!CANUserSignalFile::read(file, &list, &error));
    QVERIFY(error.contains("first line"));
    // The list still holds A and B from the first read. The refused file has one well-formed
    // message, so a size of 1 would mean its content had got through.
    QCOMPARE(list.size(), 2); // untouched
    QVERIFY(!CANUserSignalFile::read(path("missing.txt"), &list, &error));
}

// The column names and types must match the QFETCH lines of the test, which runs once per row. The
// reason is a piece of text the error has to contain.
void TestDBC::userSignalBadIdentifier_data()
{
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no hex digit") << QByteArray("zz") << QStringLiteral("“z”");
    QTest::newRow("bad second digit") << QByteArray("1G") << QStringLiteral("“G”");
    // Hex 100000000 is 2^32, one more than the largest 32-bit value FFFFFFFF. Cut to 32 bits it
    // would turn into 0.
    QTest::newRow("past 32 bits") << QByteArray("100000000") << QStringLiteral("0 to FFFFFFFF");
    QTest::newRow("empty") << QByteArray("") << QStringLiteral("identifier \"\"");
}

// An identifier that does not read is refused with its line and the range,
// and nothing of the file is taken: never a message with identifier 0.
void TestDBC::userSignalBadIdentifier()
{
    QFETCH(QByteArray, id);
    QFETCH(QString, reason);
    const QString file = path("badid.txt");
    // The bad identifier stands on the file's fourth line, after the header and a complete message
    // A. A has thus been passed when the error occurs, yet must not reach the list.
    writeBytes(file, "CAN User Signal File V1.0\r\nMessage,A,1a\r\nSignal,S,8,0,1,0,0,1,0,\r\n"
                     "Message,B," + id + "\r\nSignal,T,8,0,1,0,0,1,0,\r\n");
    QList<DBC_MESSAGE> list;
    DBC_MESSAGE kept;
    kept.Name = QStringLiteral("Kept");
    list << kept;
    QString error;
    QVERIFY(!CANUserSignalFile::read(file, &list, &error));
    QVERIFY2(error.contains(QStringLiteral("4")) && error.contains(QStringLiteral("message \"B\"")), qPrintable(error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    QCOMPARE(list.size(), 1); // untouched
    QCOMPARE(list.first().Name, QStringLiteral("Kept"));
}

// Checks both directions of quoting, then files whose quotes are plain text. The same list is
// passed to both reads.
void TestDBC::userSignalQuotedCells()
{
    // Names and units holding the separator, a quote or a line break come
    // back as they were; the other cells keep their plain form.
    DBC_MESSAGE m;
    m.Name = QStringLiteral("Body, front");
    m.ID = 0x12;
    DBC_SIGNAL a = userSignal(QStringLiteral("Door \"FL\""), 8, 0, 1, 0);
    a.Unit = QString::fromUtf8("km,h");
    DBC_SIGNAL b = userSignal(QStringLiteral("Temp"), 8, 8, 0.5, -40);
    b.Unit = QString::fromUtf8("摄氏度");
    DBC_SIGNAL c = userSignal(QStringLiteral("Note"), 4, 16, 1, 0);
    // All three kinds of line end sit inside one unit. They must come back exactly, so the reader
    // may neither end the record at them nor turn them into one form.
    c.Unit = QStringLiteral("a\r\nb\rc\nd");
    m.Signals << a << b << c;
    const QString file = path("quoted.txt");
    QVERIFY(CANUserSignalFile::write(file, {m}));
    const QByteArray bytes = readBytes(file);
    QVERIFY(bytes.contains("\r\nMessage,\"Body, front\",12\r\n"));
    // Each inner quote is doubled and one pair goes around the cell: Door "FL" becomes "Door
    // ""FL""". The comma alone is enough to quote km,h.
    QVERIFY(bytes.contains("\r\nSignal,\"Door \"\"FL\"\"\",8,0,1,0,0,1,0,\"km,h\"\r\n"));
    // Text outside ASCII is no reason for quotes; it is written as plain UTF-8.
    QVERIFY(bytes.contains(QByteArray("\r\nSignal,Temp,8,8,0.5,-40,0,1,0,") + QString::fromUtf8("摄氏度").toUtf8()
                           + "\r\n"));
    QList<DBC_MESSAGE> back;
    QVERIFY(CANUserSignalFile::read(file, &back));
    QCOMPARE(back.size(), 1);
    QCOMPARE(back.first().Name, m.Name);
    QCOMPARE(back.first().Signals.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(back.first().Signals.at(i).Name, m.Signals.at(i).Name);
        QCOMPARE(back.first().Signals.at(i).Unit, m.Signals.at(i).Unit);
    }
    QCOMPARE(int(back.first().Signals.at(2).StartBit), 16);

    // Files of the older writer, which never quoted, read as they did: a
    // quote is text, and a stray one does not swallow the lines after it.
    writeBytes(file, "CAN User Signal File V1.0\r\nMessage,\"M\",5\r\nSignal,S,8,0,1,0,0,1,0,\"inch\"\r\n"
                     "Signal,T,8,8,1,0,0,1,0,\"deg\r\nSignal,U,8,16,1,0,0,1,0,a\"b\r\n");
    QVERIFY(CANUserSignalFile::read(file, &back));
    // The list already held a message from the read above, so a size of 1 shows that a successful
    // read replaces the content rather than adding to it.
    QCOMPARE(back.size(), 1);
    QCOMPARE(back.first().Name, QStringLiteral("\"M\""));
    QCOMPARE(back.first().Signals.size(), 3);
    QCOMPARE(back.first().Signals.at(0).Unit, QStringLiteral("\"inch\""));
    QCOMPARE(back.first().Signals.at(1).Unit, QStringLiteral("\"deg"));
    QCOMPARE(back.first().Signals.at(2).Unit, QStringLiteral("a\"b"));
}

// Runs a failing write and a failing read, then compares the working copy byte for byte with the
// state before both.
void TestDBC::userSignalBadImportKeepsList()
{
    // The working copy lives wherever the caller puts it (the configuration
    // folder); a failed write leaves the old file whole.
    const QString copy = path(QLatin1String(CANUserSignalFile::kWorkingCopyName));
    DBC_MESSAGE m;
    m.Name = QStringLiteral("M");
    m.Signals << userSignal(QStringLiteral("S"), 8, 0, 1, 0);
    QVERIFY(CANUserSignalFile::write(copy, {m}));
    const QByteArray before = readBytes(copy);
    QString error;
    // The parent folders do not exist and the writer does not create them, which makes this write
    // fail.
    QVERIFY(!CANUserSignalFile::write(path("no/such/folder/x.txt"), {m}, &error));
    QVERIFY(!error.isEmpty());

    QList<DBC_MESSAGE> list{m};
    writeBytes(path("notes.txt"), "shopping list\r\n");
    QVERIFY(!CANUserSignalFile::read(path("notes.txt"), &list, &error));
    QCOMPARE(list.size(), 1);
    QCOMPARE(readBytes(copy), before);
}

// Saves to one settings object several times; every step builds on the entries left by the step
// before, so the order of the blocks matters.
void TestDBC::layoutSaveNeverMultiplies()
{
    const QString file = path(QLatin1String(CANShowWaveLayout::kFileName));
    // Removed before QSettings opens it, as entries left by an earlier run would change every
    // count below.
    QFile::remove(file);
    QSettings s(file, QSettings::IniFormat);
    s.setIniCodec("UTF-8");

    const QString dbc = QStringLiteral("/data/Demo.dbc");
    const QList<CANShowWaveLayout::Channel> shown{{dbc, 7u, 0}};
    // Nothing is written before a database was shown.
    CANShowWaveLayout::save(s, {}, {window(dbc, 7, 0, 0, {"M|S"})});
    QCOMPARE(CANShowWaveLayout::readEntries(s).size(), 0);

    // Another database's entry and one of another channel survive; saving
    // the same windows again and again keeps one set; a window without a
    // database is not written.
    CANShowWaveLayout::save(s, {{QStringLiteral("/data/other.dbc"), 7u, 0}, {dbc, 7u, 1}},
                            {window(QStringLiteral("/data/other.dbc"), 7, 0, 1, {"O|X"}),
                             window(dbc, 7, 1, 2, {"M|T"})});
    const QList<CANShowWindowEntry> open{window(dbc, 7, 0, 0, {"M|S", "M|Gone"}), window(dbc, 7, 0, 3, {"M|S"}),
                                         window(QString(), 7, 0, 0, {"M|S"})};
    for (int round = 0; round < 3; ++round)
        CANShowWaveLayout::save(s, shown, open);
    QList<CANShowWindowEntry> entries = CANShowWaveLayout::readEntries(s);
    // Two entries from the earlier save plus the two open windows with a database. If each round
    // added its windows, there would be 2 + 3 * 2 = 8. Kept entries come first, then the saved
    // ones in their given order.
    QCOMPARE(entries.size(), 4);
    QCOMPARE(entries.at(0).DBCFile, QStringLiteral("/data/other.dbc"));
    QCOMPARE(entries.at(1).CANIndex, 1);
    QCOMPARE(entries.at(2).Signals, QStringList({"M|S", "M|Gone"})); // unresolvable keys kept
    QCOMPARE(entries.at(2).Geometry, QRect(10, 20, 300, 200));
    QCOMPARE(entries.at(3).Type, 3);

    // The same file named in other letter case replaces, not adds; a null
    // geometry is written as zeros and reads back as none.
    CANShowWaveLayout::save(s, {{QStringLiteral("/DATA/demo.DBC"), 7u, 0}},
                            {window(QStringLiteral("/DATA/demo.DBC"), 7, 0, 1, {"M|S"}, QRect())});
    entries = CANShowWaveLayout::readEntries(s);
    // The two windows of device 7, channel 0 give way to one: 4 - 2 + 1 = 3. The entry of channel
    // 1 stays, although it belongs to the same database.
    QCOMPARE(entries.size(), 3);
    QVERIFY(entries.last().Geometry.isNull());
    // QSettings numbers array records from 1, so record 3 is the one entries.last() returned.
    QCOMPARE(s.value("Windows/3/Width").toInt(), 0);
    QCOMPARE(s.value("Windows/size").toInt(), 3);

    // A damaged count reads the records that are there, at once.
    s.setValue("Windows/size", 2000000000);
    // This also shows that the fourth record of the longer earlier list was removed, since it
    // would otherwise be read again here.
    QCOMPARE(CANShowWaveLayout::readEntries(s).size(), 3);
    // A count that is too small is still obeyed: the third record exists but is not read.
    s.setValue("Windows/size", 2);
    QCOMPARE(CANShowWaveLayout::readEntries(s).size(), 2);
}

// Three windows on two channels are stored, then asked for by exact channel, by other letter case,
// by an unknown device and by an unknown database.
void TestDBC::layoutRestoreMatchesChannel()
{
    const QString file = path("layout-restore.ini");
    QFile::remove(file);
    QSettings s(file, QSettings::IniFormat);
    const QString dbc = QStringLiteral("/data/demo.dbc");
    CANShowWaveLayout::save(s, {{dbc, 1u, 0}, {dbc, 2u, 1}},
                            {window(dbc, 1, 0, 0, {"A|a"}), window(dbc, 2, 1, 0, {"B|b"}),
                             window(dbc, 2, 1, 1, {"C|c"})});
    QCOMPARE(CANShowWaveLayout::entriesFor(s, {dbc, 1u, 0}).size(), 1);
    QCOMPARE(CANShowWaveLayout::entriesFor(s, {QStringLiteral("/DATA/Demo.dbc"), 2u, 1}).size(), 2);
    // A device the file was never used on gets the first set, once.
    const QList<CANShowWindowEntry> other = CANShowWaveLayout::entriesFor(s, {dbc, 9u, 0});
    // One entry and not three: the windows of a single stored channel are handed out, not those of
    // both.
    QCOMPARE(other.size(), 1);
    QCOMPARE(other.first().Signals, QStringList({"A|a"}));
    // The fallback stays within the same database file; an unknown one gets nothing.
    QVERIFY(CANShowWaveLayout::entriesFor(s, {QStringLiteral("/data/none.dbc"), 1u, 0}).isEmpty());

    QString msg, sig;
    // The key is split at its first bar, so a signal name may contain further bars. A missing bar
    // or an empty half on either side is refused.
    QVERIFY(CANShowWaveLayout::splitSignalKey("Msg|Sig|x", &msg, &sig));
    QCOMPARE(msg, QStringLiteral("Msg"));
    QCOMPARE(sig, QStringLiteral("Sig|x"));
    QVERIFY(!CANShowWaveLayout::splitSignalKey("|Sig", &msg, &sig));
    QVERIFY(!CANShowWaveLayout::splitSignalKey("Msg|", &msg, &sig));
    QVERIFY(!CANShowWaveLayout::splitSignalKey("NoBar", &msg, &sig));
}
