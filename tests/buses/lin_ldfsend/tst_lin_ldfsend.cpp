/*
 * Checks the LdfSendList functions that turn items of a parsed LDF into rows of a send list, store
 * and reload those rows, and convert them into records for a LIN adapter. Two decoders are parsed
 * once, before the tests, from the same demo text: one as it stands and one with its protocol
 * version set to 1.3. The tests reach them through a Context, which pairs a decoder with the
 * master or slave role, and then work on their own copies of the frames. The conversion tests at
 * the end need no LDF and build their signals by hand.
 */
#include "ldfsendlist.h"
#include "testenv.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace LdfSendList;
using Frame = LDFDecoder::LIN_FRAME;

namespace {

// Returns the LDF as text, so that callers can alter it before parsing: initTestCase swaps the
// protocol version, persistence renames a frame.
QString demoText()
{
    QFile f(QStringLiteral(FERRO_EXAMPLES "/demo.ldf"));
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// The reference points into ldf.AllFrames, so it holds only as long as the decoder does. An
// unknown name ends the test program in qFatal.
const Frame &frameOf(const LDFDecoder &ldf, const QString &name)
{
    for (const Frame &f : ldf.AllFrames) {
        if (f.Name == name)
            return f;
    }
    qFatal("no frame %s", qPrintable(name));
    return ldf.AllFrames.first();
}

LDFDecoder::LIN_SIGNAL rangeSignal(QList<LDFDecoder::LIN_PHYSICAL_VALUE> ranges, uint32_t size = 8)
{
    LDFDecoder::LIN_SIGNAL s;
    s.Name = QStringLiteral("S");
    s.Size = size;
    s.PhysicalValues = ranges;
    return s;
}

// Min and Max bound the raw value; the physical value is raw * scale + offset. For example,
// range(0, 10, 0.5, 0) spans 0 to 5.0.
LDFDecoder::LIN_PHYSICAL_VALUE range(uint32_t min, uint32_t max, double scale, double offset, const char *unit = "")
{
    LDFDecoder::LIN_PHYSICAL_VALUE r;
    r.Min = min;
    r.Max = max;
    r.Scale = scale;
    r.Offset = offset;
    r.Unit = QString::fromLatin1(unit);
    return r;
}

} // namespace

class TestLinLdfSend : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        ldf.reset(new LDFDecoder(demoText()));
        QVERIFY(ldf->valid);
        ldf13.reset(new LDFDecoder(demoText().replace(QStringLiteral("LIN_protocol_version = \"2.1\""),
                                                      QStringLiteral("LIN_protocol_version = \"1.3\""))));
        QVERIFY(ldf13->valid);
        // QString::replace leaves the text alone when it finds no match, so this check shows that
        // the version really was swapped.
        QVERIFY(ldf13->getProtocolVersion() < 200);
    }

    // Message type by role and publisher; the checksum model by version,
    // name and branch.
    void types()
    {
        Frame req = frameOf(*ldf, QStringLiteral("MasterReq"));
        req.Publisher = QStringLiteral("WiperCtrl");
        // msgType writes to the frame it is given: for a master request it replaces the publisher
        // WiperCtrl with the master BCM. The copy leaves req unaltered for the slave case below.
        Frame copy = req;
        QCOMPARE(msgType(copy, QStringLiteral("BCM"), true), uint8_t(1));
        QCOMPARE(copy.Publisher, QStringLiteral("BCM"));
        QCOMPARE(msgType(req, QStringLiteral("BCM"), false), uint8_t(4));
        Frame status = frameOf(*ldf, QStringLiteral("Wiper_Status"));
        // One frame, two roles: the master reads it (2), a slave answers with it (3).
        QCOMPARE(msgType(status, QStringLiteral("BCM"), true), uint8_t(2));
        QCOMPARE(msgType(status, QStringLiteral("BCM"), false), uint8_t(3));

        // 1 is the enhanced checksum, 0 the classic one. Enhanced starts at version 200 inclusive,
        // but the two diagnostic frames stay classic at 210, and a true third argument gives
        // classic for an ordinary frame too.
        QCOMPARE(checkType(QStringLiteral("BCM_Command"), 210), uint8_t(1));
        QCOMPARE(checkType(QStringLiteral("BCM_Command"), 210, true), uint8_t(0));
        QCOMPARE(checkType(QStringLiteral("MasterReq"), 210), uint8_t(0));
        QCOMPARE(checkType(QStringLiteral("SlaveResp"), 210), uint8_t(0));
        QCOMPARE(checkType(QStringLiteral("BCM_Command"), 130), uint8_t(0));
        QCOMPARE(checkType(QStringLiteral("BCM_Command"), 200), uint8_t(1));
    }

    // Entries of the tree's items: a single frame takes the delay of its
    // schedule slot, a table its slots, a node its configurable frames.
    void itemsOfTree()
    {
        const Context master{ldf.get(), true, 13};
        QList<Frame> one = framesOfItem(master, Category::Unconditional, false, QStringLiteral("BCM_Command"));
        QCOMPARE(one.size(), 1);
        QCOMPARE(one.at(0).Msg.Timestamp, 20u);
        QCOMPARE(one.at(0).Msg.MsgType, uint8_t(1));
        QCOMPARE(one.at(0).Msg.CheckType, uint8_t(1));
        QCOMPARE(int(one.at(0).Checked), 1);
        QCOMPARE(one.at(0).SendCount, 1);
        // The initial values packed: WiperInterval 2 at bit 4, LightThreshold 80 at bit 8.
        QCOMPARE(int(one.at(0).Msg.Data[0]), 0x20);
        QCOMPARE(int(one.at(0).Msg.Data[1]), 80);

        QList<Frame> diag = framesOfItem(master, Category::Diagnostic, false, QStringLiteral("MasterReq"));
        QCOMPARE(diag.at(0).Msg.CheckType, uint8_t(0));
        // An unknown name gives an empty list, so callers must check the size before taking a row.
        QCOMPARE(framesOfItem(master, Category::Unconditional, false, QStringLiteral("Nope")).size(), 0);

        QList<Frame> table = framesOfItem(master, Category::Schedule, true, QStringLiteral("NormalTable"));
        QCOMPARE(table.size(), 3);
        QCOMPARE(table.at(1).Name, QStringLiteral("Wiper_Status"));
        QCOMPARE(table.at(1).Msg.MsgType, uint8_t(2));
        QList<Frame> node = framesOfItem(master, Category::Node, true, QStringLiteral("LightSensor"));
        QCOMPARE(node.size(), 2);
        QCOMPARE(node.at(1).Msg.Timestamp, 10u);

        // Both expected values differ from the master's BCM_Command above: version 1.3 makes the
        // checksum classic, and the slave role makes the type 3.
        const Context old{ldf13.get(), false, 13};
        QList<Frame> slave = framesOfItem(old, Category::Unconditional, false, QStringLiteral("Light_Sensor"));
        QCOMPARE(slave.at(0).Msg.CheckType, uint8_t(0));
        QCOMPARE(slave.at(0).Msg.MsgType, uint8_t(3));
    }

    // The list is stored under the complete base name; removals and a
    // restart give back exactly the rows that were kept, with their values.
    void persistence()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("s.ini"));
        const Context ctx{ldf.get(), true, 13};
        // Only the last suffix is dropped. Cutting at the first dot would give "a" for both
        // versions, and they would overwrite each other's list.
        QCOMPARE(listKey(QStringLiteral("/x/a.v1.ldf")), QStringLiteral("a.v1"));
        QVERIFY(listKey(QStringLiteral("/x/a.v1.ldf")) != listKey(QStringLiteral("/x/a.v2.ldf")));

        QList<Frame> list = framesOfItem(ctx, Category::Schedule, true, QStringLiteral("NormalTable"));
        list << framesOfItem(ctx, Category::Unconditional, false, QStringLiteral("BCM_Command"));
        QCOMPARE(list.size(), 4);
        // Row 3 is the second BCM_Command. Its values are made to differ from those of row 0, so
        // that mixing up two rows of the same name would show.
        list[3].Msg.Data[1] = 0x55;
        list[3].Msg.Timestamp = 33;
        list[3].SendCount = 7;
        list[3].Checked = 0;
        list[3].E2E = 1;
        list[3].DID = 0x1234;
        {
            // The scope destroys this QSettings, which writes its changes out, before another one
            // opens the same file.
            QSettings s(path, QSettings::IniFormat);
            save(s, QStringLiteral("a.v1"), list);
            list.removeAt(0); // the first BCM_Command goes
            save(s, QStringLiteral("a.v1"), list);
        }
        QSettings s(path, QSettings::IniFormat); // a restart
        QCOMPARE(s.value(QStringLiteral("a.v1/LDFSendList")).toString(),
                 QStringLiteral("Wiper_Status,Light_Sensor,BCM_Command"));
        // Row keys hold the name and the position. Removing row 0 moves the edited row from 3 to
        // 2, so the keys for 0 and 3 left by the first save must be gone.
        QVERIFY(!s.contains(QStringLiteral("a.v1/BCM_Command/0/Data")));
        QVERIFY(!s.contains(QStringLiteral("a.v1/BCM_Command/3/Data")));
        QCOMPARE(s.value(QStringLiteral("a.v1/BCM_Command/2/Ckecked")).toBool(), false);
        QStringList missing;
        const QList<Frame> back = load(s, QStringLiteral("a.v1"), ctx, &missing);
        QCOMPARE(back.size(), 3);
        QVERIFY(missing.isEmpty());
        const Frame &b = back.at(2);
        QCOMPARE(b.Name, QStringLiteral("BCM_Command"));
        QCOMPARE(int(b.Msg.Data[1]), 0x55);
        QCOMPARE(b.Signals.at(3).Value, uint64_t(0x55)); // signal values follow the stored bytes
        QCOMPARE(b.Msg.Timestamp, 33u);
        QCOMPARE(b.SendCount, 7);
        QCOMPARE(int(b.Checked), 0);
        QCOMPARE(int(b.E2E), 1);
        QCOMPARE(b.DID, 0x1234u);
        QCOMPARE(back.at(0).Msg.Timestamp, 20u);
        QVERIFY(load(s, QStringLiteral("a.v2"), ctx).isEmpty());

        // An LDF that lost a frame: the others come back, the lost one is named.
        LDFDecoder changed(demoText().replace(QStringLiteral("Wiper_Status"), QStringLiteral("Wiper_State")));
        // The replacement covers every occurrence, so the frame and its schedule slot are renamed
        // together and the LDF still parses.
        QVERIFY(changed.valid);
        const QList<Frame> partial = load(s, QStringLiteral("a.v1"), Context{&changed, true, 13}, &missing);
        QCOMPARE(partial.size(), 2);
        QCOMPARE(missing, QStringList{QStringLiteral("Wiper_Status")});
        // Cleared: nothing of the group stays.
        save(s, QStringLiteral("a.v1"), {});
        // The key of the list itself remains after clearing; the keys of its rows do not.
        QCOMPARE(s.allKeys().filter(QStringLiteral("a.v1/")), QStringList{QStringLiteral("a.v1/LDFSendList")});
    }

    // A slave answers each ID once: additions and a stored list are refused
    // per ID; the table holds one record per ID, at most 64.
    void slave()
    {
        const Context ctx{ldf.get(), false, 13};
        QList<Frame> list;
        const Frame f = framesOfItem(ctx, Category::Unconditional, false, QStringLiteral("Light_Sensor")).at(0);
        QVERIFY(append(list, f, false));
        QVERIFY(!append(list, f, false));
        // The list now holds the same frame twice, which the table and reload checks below rely
        // on.
        QVERIFY(append(list, f, true)); // master lists may repeat frames
        QList<int> duplicates;
        const QVector<LIN_EX_MSG> table = slaveTable(list, &duplicates);
        QCOMPARE(table.size(), 1);
        // Duplicates are reported as row positions, not IDs: row 0 answers and row 1 is left out.
        QCOMPARE(duplicates, QList<int>{1});
        QCOMPARE(table.at(0).MsgType, uint8_t(3));
        // PID carries the bare ID. With the parity bits of the LIN standard, 0x21 would be 0x61.
        QCOMPARE(table.at(0).PID, uint8_t(0x21));

        // 70 ticked entries of all 64 IDs: never more than 64 records.
        QList<Frame> many;
        // LIN IDs have six bits, 0 to 63, so entries 64 to 69 repeat the IDs 0 to 5.
        for (int i = 0; i < 70; ++i) {
            Frame g = f;
            g.ID = uint8_t(i % 64);
            many << g;
        }
        QCOMPARE(slaveTable(many).size(), 64);
        many[5].Checked = 0;
        QCOMPARE(slaveTable(many).size(), 64); // entry 69 (ID 5) answers instead

        // The reset table names each ID once, in order, with type 4 and no data, so loading it
        // leaves no ID with an earlier answer.
        const QVector<LIN_EX_MSG> reset = slaveResetTable();
        QCOMPARE(reset.size(), 64);
        for (int i = 0; i < 64; ++i) {
            QCOMPARE(reset.at(i).MsgType, uint8_t(4));
            QCOMPARE(reset.at(i).PID, uint8_t(i));
            QCOMPARE(reset.at(i).DataLen, uint8_t(0));
        }

        // A stored master list read back on a slave channel keeps the first of an ID.
        QTemporaryDir dir;
        QSettings s(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
        save(s, QStringLiteral("k"), list);
        QStringList refused;
        QCOMPARE(load(s, QStringLiteral("k"), ctx, nullptr, &refused).size(), 1);
        QCOMPARE(refused, QStringList{QStringLiteral("Light_Sensor")});
    }

    void sendEntriesOfTicked()
    {
        const Context ctx{ldf.get(), true, 13};
        QList<Frame> list = framesOfItem(ctx, Category::Schedule, true, QStringLiteral("NormalTable"));
        // Unticked rows are left out, so the entries move up: row 2 of the list is entry 1 below,
        // and its count, E2E flag and DID must move with it.
        list[0].Checked = 0;
        list[2].SendCount = 5;
        list[2].E2E = 1;
        list[2].DID = 0xAB;
        const QList<LIN_MSG_INFO> e = sendEntries(list, 20);
        QCOMPARE(e.size(), 2);
        QCOMPARE(e.at(1).Msg.PID, uint8_t(0x21));
        QCOMPARE(e.at(1).Msg.TimestampHigh, uint8_t(20));
        QCOMPARE(e.at(1).Msg.ChannelKind, uint8_t(1));
        QCOMPARE(e.at(1).SendCount, 5);
        QCOMPARE(int(e.at(1).E2EEnable), 1);
        QCOMPARE(e.at(1).E2EDID, 0xABu);
    }

    // The signal table's conversions.
    void rawEdits_data()
    {
        // Qt Test calls rawEdits once for each row added here. The problem column is the whole
        // message expected, and is empty where the text is accepted.
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qulonglong>("raw");
        QTest::addColumn<QString>("problem");
        // A value past the signal's width is refused with the range, never
        // cut or read as 0.
        QTest::newRow("past width") << 8 << "1FF" << false << 0ull << "1FF超出范围（0～FF）";
        // A signal of width 0 has 0 as its largest value, so 7 is refused while the next row's 0
        // passes.
        QTest::newRow("width 0") << 0 << "7" << false << 0ull << "7超出范围（0～0）";
        QTest::newRow("width 0 zero") << 0 << "0" << true << 0ull << "";
        QTest::newRow("full width") << 8 << "0xFF" << true << 0xFFull << "";
        // 1FFFFFFFF needs 33 bits, so parsing through a 32-bit type would fail this row.
        QTest::newRow("wide signal") << 64 << "1FFFFFFFF" << true << 0x1FFFFFFFFull << "";
        // Hex 1000 is 4096, one more than the 4095 that 12 bits can hold.
        QTest::newRow("12 bits") << 12 << "1000" << false << 0ull << "1000超出范围（0～FFF）";
        QTest::newRow("empty") << 8 << "" << false << 0ull << "是空的，应为十六进制数";
        QTest::newRow("not hex") << 8 << "1G" << false << 0ull << "第2个字符“G”不是十六进制数字";
        QTest::newRow("plain") << 16 << "abc" << true << 0xABCull << "";
    }
    void rawEdits()
    {
        QFETCH(int, size);
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(qulonglong, raw);
        QFETCH(QString, problem);
        LDFDecoder::LIN_SIGNAL s = rangeSignal({}, uint32_t(size));
        // A marker value: refused text must leave the output as it was, so 0x5A is expected back
        // in those rows.
        uint64_t v = 0x5A;
        QString why;
        QCOMPARE(parseRaw(s, text, &v, &why), ok);
        QCOMPARE(why, problem);
        QCOMPARE(qulonglong(v), ok ? raw : 0x5Aull);
    }

    void physicalEdits()
    {
        uint64_t raw = 0;
        int r = -1;
        double shown = 0;
        LDFDecoder::LIN_SIGNAL s = rangeSignal({range(0, 10, 0.5, 0, "V")});
        QVERIFY(physicalToRaw(s, 1.25, &raw, &r, &shown));
        // 1.25 / 0.5 is 2.5, which rounds up to raw 3. The shown value stays 1.25 as typed and
        // does not become 3 * 0.5 = 1.5.
        QCOMPARE(raw, uint64_t(3));
        QCOMPARE(r, 0);
        QCOMPARE(shown, 1.25);
        QVERIFY(physicalToRaw(s, 100, &raw, &r, &shown));
        // 100 lies above the range and is held to its upper end: raw 10, shown as 10 * 0.5 = 5.0.
        QCOMPARE(shown, 5.0);
        QCOMPARE(raw, uint64_t(0xA));
        // Without a physical range there is nothing to convert by, so the call returns false.
        QVERIFY(!physicalToRaw(rangeSignal({}), 1, &raw, &r, &shown));

        // Overlapping ranges: the later one wins.
        LDFDecoder::LIN_SIGNAL two = rangeSignal({range(0, 100, 1, 0), range(50, 100, 1, 0)});
        QVERIFY(physicalToRaw(two, 60, &raw, &r, &shown));
        QCOMPARE(r, 1);
        // A gap between ranges and a scale of 0 end at the nearest range end.
        LDFDecoder::LIN_SIGNAL gap = rangeSignal({range(0, 10, 1, 0), range(20, 30, 1, 0)});
        // 18 is 8 away from the end of the first range but only 2 from the start of the second, so
        // raw 20 in range 1 is chosen.
        QVERIFY(physicalToRaw(gap, 18, &raw, &r, &shown));
        QCOMPARE(raw, uint64_t(20));
        QCOMPARE(r, 1);
        LDFDecoder::LIN_SIGNAL flat = rangeSignal({range(0, 10, 0, 4)});
        // With a scale of 0, every raw value gives 4 and there is no step to divide by. Only the
        // chosen range is checked here, not the raw value.
        QVERIFY(physicalToRaw(flat, 4, &raw, &r, &shown));
        QCOMPARE(r, 0);

        // Shown texts.
        LDFDecoder::LIN_SIGNAL t = rangeSignal({range(0, 255, 1, 0), range(5, 5, 2, 0)}, 12);
        t.Value = 5;
        LDFDecoder::LIN_LOGICAL_VALUE a, b;
        a.Value = 5;
        b.Value = 5;
        t.LogicalValues = {a, b};
        // The text is padded to the signal's width: 12 bits take three hex digits.
        QCOMPARE(rawText(t), QStringLiteral("005"));
        // Where several logical values or ranges match, the last one wins, so both indexes are 1.
        // Value 6 matches no logical value, which gives -1, and only the first range.
        QCOMPARE(logicalIndex(t), 1);
        QCOMPARE(rangeIndex(t), 1);
        t.Value = 6;
        QCOMPARE(logicalIndex(t), -1);
        QCOMPARE(rangeIndex(t), 0);
    }

private:
    // Shared by the tests, so treat it as read-only; persistence parses its altered LDF into a
    // decoder of its own. Contexts hold bare pointers to these two and must not outlive them.
    std::unique_ptr<LDFDecoder> ldf;
    std::unique_ptr<LDFDecoder> ldf13;
};

// The moc file is included after this because the Q_OBJECT class is declared in a source file
// rather than a header.
FERRO_TEST_MAIN(TestLinLdfSend)
#include "tst_lin_ldfsend.moc"
