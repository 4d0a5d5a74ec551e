// The EUCAN pieces without a window: the two header checks and the data
// check (against python3-crcmod), the frames of the
// record store's table, acknowledge texts, the simulator's transfers under
// each fault knob decoded back, the send requests of the page's defaults
// and of list rows (count range, 1024-row cap, 64-bit durations) and the
// ".eucanlist" round trip and refusals.
#include "eucancodec.h"
#include "eucanformatter.h"
#include "eucanlistfile.h"
#include "eucansendrecords.h"
#include "podlink_sim_uartbus.h"
#include "formsendeucanmsg.h"
#include "testenv.h"

#include <QFileInfo>
#include <QProcess>
#include <QtTest>

#include <cstring>

namespace {

// Wraps plain bytes as a received record. The byte count must fit both the 8-bit DataLen and the
// Data array; the rest stays zero.
UCAN_RAW_MSG frame(const QVector<quint8> &bytes)
{
    UCAN_RAW_MSG m;
    std::memset(&m, 0, sizeof m);
    m.DataLen = quint8(bytes.size());
    std::memcpy(m.Data, bytes.constData(), size_t(bytes.size()));
    return m;
}

// Takes the vector type the simulator returns and hands it to the overload above.
UCAN_RAW_MSG frame(const std::vector<uint8_t> &bytes)
{
    return frame(QVector<quint8>(bytes.begin(), bytes.end()));
}

} // namespace

// Works on the codec, the formatter, the send records and the list file directly. Only the test of
// the page's defaults creates a widget, and it never shows it.
class TestEucanCore : public QObject
{
    Q_OBJECT

private slots:
    void checks()
    {
        const QByteArray digits("123456789");
        QCOMPARE(int(EucanCodec::crc8(reinterpret_cast<const quint8 *>(digits.constData()), 9)), 0x3B);
        // These are the header bytes of the HD3 row in frames_data(), where the same 0x32 appears
        // in the header check column.
        QCOMPARE(int(EucanCodec::crc6(0x40, 0x03, 0xC8)), 0x32);
        // With length 0 no byte is read, so a null pointer is allowed and the start value 0xFF
        // comes back.
        QCOMPARE(int(EucanCodec::crc8(nullptr, 0)), 0xFF);
        // The polynomial changes from 14 bytes on; the simulator's own bit
        // loop agrees for every length.
        quint8 data[20];
        // Gives 5, 42, 79 and so on, wrapping at 256: i = 7 yields 264, stored as 8.
        for (int i = 0; i < 20; ++i)
            data[i] = quint8(i * 37 + 5);
        for (int n = 1; n <= 20; ++n)
            QCOMPARE(int(EucanCodec::crc8(data, n)), int(podsim::eucanCrc8(data, n)));
        QVERIFY(EucanCodec::crc8(data, 14) != podsim::eucanCrc8(data, 13));
        // Steps of 7 try 37 values of the middle byte, from 0 to 252, without running through all
        // 256.
        for (int b = 0; b < 256; b += 7)
            QCOMPARE(int(EucanCodec::crc6(0x12, quint8(b), 0x01)), int(podsim::eucanCrc6(0x12, quint8(b), 0x01)));
    }

    // The 8-bit check against an independent implementation (python3-crcmod).
    void checksAgainstCrcmod()
    {
        const QString python = QStringLiteral("/usr/bin/python3");
        if (!QFileInfo::exists(python))
            FERRO_ORACLE_MISSING("no /usr/bin/python3");
        // The script builds its bytes with the same formula, (i*37+5)&255. Both places must change
        // together, or the two sides check different data.
        quint8 data[20];
        for (int i = 0; i < 20; ++i)
            data[i] = quint8(i * 37 + 5);
        QProcess py;
        // crcmod takes the polynomial with its leading ninth bit, hence 0x12F and 0x14D. The first
        // serves lengths up to 13, the second lengths from 14. The script prints one line: the
        // check of the digits, then those of lengths 1 to 20.
        py.start(python, {QStringLiteral("-c"),
                          QStringLiteral("import crcmod\n"
                                         "a=crcmod.mkCrcFun(0x12F,initCrc=0xFF,rev=True,xorOut=0)\n"
                                         "b=crcmod.mkCrcFun(0x14D,initCrc=0xFF,rev=True,xorOut=0)\n"
                                         "d=bytes((i*37+5)&255 for i in range(20))\n"
                                         "print(a(b'123456789'),' '.join(str((a if n<=13 else b)(d[:n])) for n in range(1,21)))\n")});
        QVERIFY(py.waitForFinished(10000));
        // The script fails when crcmod cannot be imported, so a non-zero exit code is reported as
        // a missing oracle and not as a wrong check.
        if (py.exitCode() != 0)
            FERRO_ORACLE_MISSING("python3-crcmod");
        const QStringList values = QString::fromLatin1(py.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
        // One value for the digits plus twenty for the lengths, which makes the index in the list
        // equal to the length n.
        QCOMPARE(values.size(), 21);
        QCOMPARE(values.at(0).toInt(), 0x3B);
        for (int n = 1; n <= 20; ++n)
            QCOMPARE(values.at(n).toInt(), int(EucanCodec::crc8(data, n)));
    }

    void frames_data()
    {
        QTest::addColumn<QVector<quint8>>("bytes");
        QTest::addColumn<QStringList>("expected"); // storage, device, w/r, L, counter, hcheck, hack, data, dcheck, dack, event
        QTest::addColumn<bool>("sent");
        // The low five bits of 0x65 are device 5, and 0x28 shifted right by two is the counter 0A.
        // Length 2 goes with three data bytes. The final 00 is a received acknowledge without set
        // bits, so it shows as ERROR and not as NACK.
        const QVector<quint8> hd4{0x55, 0x12, 0x65, 0x28, 0xF9, 0xFF, 0x11, 0x22, 0x33, 0xDE, 0x00};
        QTest::newRow("HD4 write") << hd4
                                   << QStringList{"12", "05", "写", "2", "0A", "F9", "OKAY[FF]", "11 22 33", "DE",
                                                  "ERROR[00]", ""}
                                   << true;
        QTest::newRow("HD4 write without data ack")
            << hd4.mid(0, 10) << QStringList{"12", "05", "写", "2", "0A", "F9", "OKAY[FF]", "11 22 33", "DE", "NACK", ""}
            << true;
        // HD3 has no counter, so that cell stays empty. The header check sits in the upper six
        // bits of 0xC8: 0xC8 >> 2 = 0x32. A read expects no data acknowledge, hence an empty cell
        // instead of NACK.
        const QVector<quint8> hd3{0x55, 0x40, 0x03, 0xC8, 0xF0, 0x5A, 0xA5, 0x4E};
        QTest::newRow("HD3 read") << hd3
                                  << QStringList{"40", "03", "读", "1", "", "32", "OKAY[F0]", "5A A5", "4E", "", ""}
                                  << false;
        QVector<quint8> bad = hd3;
        // A single changed bit, 4E to 4F. The cell must show the check as received, with the event
        // text naming the error.
        bad[7] = 0x4F;
        QTest::newRow("HD3 data check")
            << bad << QStringList{"40", "03", "读", "1", "", "32", "OKAY[F0]", "5A A5", "4F", "", "数据校验错误"} << false;
        QTest::newRow("header check")
            << QVector<quint8>{0x55, 0x01, 0x22, 0x03, 0x04, 0x05}
            << QStringList{"01", "02", "写", "13", "", "", "NACK", "", "", "NACK", "帧头校验错误"} << true;
        // A frame that ends right after a good header check is no error: both acknowledges read
        // NACK and the event stays empty.
        QTest::newRow("HD4 cut after the check")
            << hd4.mid(0, 5) << QStringList{"12", "05", "写", "2", "0A", "F9", "NACK", "", "", "NACK", ""} << true;
    }

    void frames()
    {
        QFETCH(QVector<quint8>, bytes);
        QFETCH(QStringList, expected);
        QFETCH(bool, sent);
        const UCAN_RAW_MSG m = frame(bytes);
        BUS_DISPLAY_SETTING s;
        // Ten bits yield eleven cells, because 0x0040 switches on two columns, the header check
        // and the header acknowledge.
        s.ShowMask = 0x0002 | 0x0004 | 0x0008 | 0x0010 | 0x0020 | 0x0040 | 0x0100 | 0x0200 | 0x0400 | 0x4000;
        const EucanFormatter f(s);
        QCOMPARE(f.cells(m, 0), expected);
        QCOMPARE(EucanFormatter::kindOf(m) == RecordRowKind::Sent, sent);
        // The heading has one entry more than the cells, since the leading 序号 column is not part
        // of cells().
        QCOMPARE(f.headerList().size(), expected.size() + 1);
    }

    void acknowledges()
    {
        // Four set bits in a row pass, on the low side as here or on the high side as F0 in the
        // HD3 row; three, as in 07, do not.
        QCOMPARE(EucanCodec::ackText(0x0F), QStringLiteral("OKAY[0F]"));
        QCOMPARE(EucanCodec::ackText(0x07), QStringLiteral("ERROR[07]"));
        BUS_DISPLAY_SETTING s;
        s.ShowMask = 0x0040;
        QCOMPARE(EucanFormatter(s).headerList(), (QStringList{"序号", "帧头校验", "帧头应答"}));
        QCOMPARE(EucanFormatter::rawText(frame(QVector<quint8>{0x55, 0x12, 0x65, 0x28})), QStringLiteral("55 12 65 28"));
    }

    // Every request the simulated slave answers decodes back; each fault
    // knob shows as the row says.
    void simulatorRoundTrip_data()
    {
        QTest::addColumn<int>("cmd");
        QTest::addColumn<uint>("faults");
        QTest::addColumn<QString>("headerAck");
        QTest::addColumn<QString>("dataAck");
        QTest::addColumn<QString>("event");
        // Four commands with six fault settings each make 24 rows. Bit 0 of the command marks a
        // write, and only writes have a data acknowledge to expect.
        for (int cmd = 0; cmd < 4; ++cmd) {
            const bool write = cmd & 1;
            const QByteArray name = QByteArray::number(cmd);
            QTest::newRow(name + " clean") << cmd << 0u << "OKAY[FF]" << (write ? "OKAY[FF]" : "") << "";
            // A slave that finds the header check wrong answers nothing, so a write lacks both
            // acknowledges.
            QTest::newRow(name + " header check") << cmd << uint(podsim::EucanBadHeaderCheck) << "NACK"
                                                  << (write ? "NACK" : "") << "帧头校验错误";
            // The data check fault leaves the acknowledges intact; only the event column tells of
            // it.
            QTest::newRow(name + " data check")
                << cmd << uint(podsim::EucanBadDataCheck) << "OKAY[FF]" << (write ? "OKAY[FF]" : "") << "数据校验错误";
            QTest::newRow(name + " no ack") << cmd << uint(podsim::EucanNoAck) << "NACK" << (write ? "NACK" : "") << "";
            QTest::newRow(name + " zero bits") << cmd << uint(podsim::EucanAckZeroBits) << "ERROR[07]"
                                               << (write ? "ERROR[07]" : "") << "";
            QTest::newRow(name + " silent") << cmd << uint(podsim::UartSlaveSilent) << "NACK" << (write ? "NACK" : "")
                                            << "";
        }
    }

    void simulatorRoundTrip()
    {
        QFETCH(int, cmd);
        QFETCH(uint, faults);
        QFETCH(QString, headerAck);
        QFETCH(QString, dataAck);
        QFETCH(QString, event);
        // Length code 5 is shown as 6 in the length cell below, because the record stores the
        // length minus one.
        const EUCAN_MSG m = EucanSendRecords::singleRecord(cmd, 0x21, 7, 5, QStringLiteral("01 02 03 04 05 06 07 08"),
                                                           1000, 13);
        podsim::setUartBusFaults(faults);
        const std::vector<uint8_t> bytes = podsim::eucanTransfer(m, 9);
        // The fault setting is global to the simulator. It is cleared before the first comparison
        // because a failing QCOMPARE leaves the function at once, and the faults would then spill
        // over into later tests.
        podsim::setUartBusFaults(0);
        BUS_DISPLAY_SETTING s;
        // Six bits give seven cells, as 0x0040 stands for two columns. The event is therefore at
        // index 6.
        s.ShowMask = 0x0040 | 0x0400 | 0x4000 | 0x0002 | 0x0004 | 0x0010;
        const QStringList cells = EucanFormatter(s).cells(frame(bytes), 0);
        // storage, device, length, header check, header ack, data ack, event
        QCOMPARE(cells.value(0), QStringLiteral("21"));
        QCOMPARE(cells.value(1), QStringLiteral("07"));
        QCOMPARE(cells.value(2), QStringLiteral("6"));
        QCOMPARE(cells.value(4), headerAck);
        QCOMPARE(cells.value(5), dataAck);
        QCOMPARE(cells.value(6), event);
        const EucanCodec::Frame f = EucanCodec::decode(frame(bytes));
        // The data count is compared in the run without faults only, since a faulty transfer may
        // end early.
        if (faults == 0)
            QCOMPARE(f.dataCount, EucanCodec::writeDataBytes(6));
    }

    void requests()
    {
        // The page's defaults: HD4 read, addresses 0, length 16, the 16 bytes.
        FormSendEUCANMsg page({});
        const EUCAN_MSG m = page.singleMsg();
        // Compares the record byte by byte, so fields the page should leave at zero are checked as
        // well.
        QByteArray expected(40, '\0');
        expected[0] = char(0x10); // 10000 µs
        expected[1] = char(0x27);
        expected[6] = 1;          // SendTimes
        // The length 16 is stored as 15; the row below stores its length 3 as 2 in the same way.
        expected[9] = 15;         // DLC
        for (int i = 0; i < 16; ++i)
            expected[16 + i] = char(i);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(&m), 40).toHex(' '), expected.toHex(' '));

        EUCAN_MSG r;
        QString error;
        QVERIFY(EucanSendRecords::rowRecord({"1", "3", "255", "40", "3", "AA FF", "2000", "65535", "x"}, 13, &r, &error));
        QCOMPARE(int(r.Cmd), 3);
        // Device 40 is limited to the highest address, 31. Masking to five bits would have given
        // 8.
        QCOMPARE(int(r.DevAddr), 31);
        QCOMPARE(int(r.DLC), 2);
        QCOMPARE(int(r.SendTimes), 65535);
        QCOMPARE(int(r.Data[1]), 0xFF);
        // Data that is no hex bytes refuses the row by its part.
        QVERIFY(!EucanSendRecords::rowRecord({"1", "3", "255", "40", "3", "AA 1FF", "2000", "1", "x"}, 13, &r, &error));
        QVERIFY2(error.contains(QStringLiteral("1FF")), qPrintable(error));
        // 65536 is one above the highest accepted count, which the row above uses; 0 is one below
        // the lowest.
        for (const char *count : {"0", "-1", "65536", "x"}) {
            // Emptied each time, so that a message from the previous count cannot pass for a new
            // one.
            error.clear();
            QVERIFY(!EucanSendRecords::rowRecord({"1", "0", "0", "0", "1", "", "1000", count, ""}, 13, &r, &error));
            QVERIFY(!error.isEmpty());
        }
        QList<QStringList> rows;
        for (int i = 0; i < 1100; ++i)
            rows << QStringList{"1", "1", "0", "0", "1", "01", "1000", "1", ""};
        const EucanSendRecords::ListBuild list = EucanSendRecords::listRecords(rows, 13);
        // The list is cut to its first 1024 records instead of being refused as a whole.
        QCOMPARE(list.records.size(), 1024);
        // 64-bit durations: 2^31 ms and more is no wrapped small number.
        QCOMPARE(EucanSendRecords::durationMs(1000000000, 5000), qint64(5000000000));
        // A negative factor must give no time at all, not a negative duration.
        QCOMPARE(EucanSendRecords::durationMs(30000, -1), qint64(0));
    }

    void listFiles()
    {
        const QString path = TestEnv::home() + "/a.eucanlist";
        // The comma in the description must survive the round trip without splitting the field,
        // and the empty fields of the second row must stay in place.
        const QList<QStringList> rows{{"1", "0", "18", "5", "4", "01 02", "10000", "2", "first, with comma"},
                                      {"0", "3", "0", "31", "16", "", "100", "1", ""}};
        QVERIFY(EucanListFile::write(path, rows));
        const ListFile::Content c = EucanListFile::read(path);
        QCOMPARE(int(c.status), int(ListFile::Status::Ok));
        QCOMPARE(c.records, rows);
        // Other kinds and short lines.
        QCOMPARE(int(EucanListFile::parse("QUELLAN UCAN List File V1.0\r\nx\r\n").status), int(ListFile::Status::WrongMagic));
        // Seven fields stop before the send count, so the row is refused; with eight, only the
        // description is missing and an empty one is added to make nine.
        QStringList shortRow{"1", "0", "0", "0", "1", "", "1000"};
        QVERIFY(!EucanListFile::normalise(&shortRow));
        QStringList eight{"1", "0", "0", "0", "1", "", "1000", "1"};
        QVERIFY(EucanListFile::normalise(&eight));
        QCOMPARE(eight.size(), 9);
        QVERIFY(EucanListFile::tempFileName(2).endsWith("EUCANListTempFile_2.eucanlist"));
    }
};

FERRO_TEST_MAIN(TestEucanCore)
#include "tst_eucan_core.moc"
