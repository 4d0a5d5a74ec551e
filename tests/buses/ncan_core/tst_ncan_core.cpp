// The NCAN pieces: NCAN_DecodeRawMsg as the inverse of the simulator's
// frames under each fault knob, the cells of the record store, the view's
// counting rule, the update-display worker stepped by hand (key order,
// counts, fading, settling, clearing, a null model, the bounded queue), the
// send frames of the page's defaults, list durations and the 1024-row cap,
// the display settings dialog and the ".ncanlist" files.
#include "dialogncandisplaysetting.h"
#include "englishui.h"
#include "formsendncanmsg.h"
#include "ncanformatter.h"
#include "ncanlistfile.h"
#include "ncansendrecords.h"
#include "podlink_sim_uartbus.h"
#include "testenv.h"
#include "threadprocessncanshowdata.h"
#include "ucandat.h"

#include <QCheckBox>
#include <QFile>
#include <QtTest>

#include <cstring>

namespace {

UCAN_RAW_MSG frame(const std::vector<uint8_t> &bytes, quint64 stampUs = 0)
{
    UCAN_RAW_MSG m;
    std::memset(&m, 0, sizeof m);
    m.DataLen = quint8(bytes.size());
    std::memcpy(m.Data, bytes.data(), bytes.size());
    m.TimeStamp = quint32(stampUs);
    m.TimeStampHigh = quint8(stampUs >> 32);
    return m;
}

NCAN_MSG request(bool read, int addr, int dlt, int dlen, quint8 first = 1)
{
    NCAN_MSG m;
    std::memset(&m, 0, sizeof m);
    m.ReadFlag = read;
    m.Addr = quint8(addr);
    m.Cmd = 0x15;
    m.DLT = quint8(dlt);
    m.DLEN = quint8(dlen);
    for (int i = 0; i < 96; ++i)
        m.Data[i] = quint8(first + i);
    return m;
}

} // namespace

class TestNcanCore : public QObject
{
    Q_OBJECT

private slots:
    void decoderRoundTrip_data()
    {
        QTest::addColumn<bool>("read");
        QTest::addColumn<uint>("faults");
        QTest::addColumn<int>("errFlags");
        QTest::addColumn<bool>("ack");
        for (bool read : {false, true}) {
            const QByteArray k = read ? "read " : "write ";
            QTest::newRow(k + "clean") << read << 0u << 0 << !read;
            QTest::newRow(k + "data") << read << uint(podsim::NcanDataError) << 0x01 << false;
            QTest::newRow(k + "PIDH") << read << uint(podsim::NcanPidhError) << 0x02 << !read;
            QTest::newRow(k + "PIDL") << read << uint(podsim::NcanPidlError) << 0x04 << !read;
            QTest::newRow(k + "CMD") << read << uint(podsim::NcanCmdError) << 0x08 << !read;
            QTest::newRow(k + "check") << read << uint(podsim::NcanCheckError) << 0x10 << !read;
        }
        QTest::newRow("write no ack") << false << uint(podsim::NcanNoAck) << 0 << false;
    }

    void decoderRoundTrip()
    {
        QFETCH(bool, read);
        QFETCH(uint, faults);
        QFETCH(int, errFlags);
        QFETCH(bool, ack);
        for (const auto &shape : {std::pair<int, int>{0, 4}, {1, 15}, {0, 0}}) {
            if (faults == podsim::NcanDataError && shape.second == 0 && shape.first == 0)
                continue;
            const NCAN_MSG req = request(read, 0x2A, shape.first, shape.second);
            podsim::setUartBusFaults(faults);
            const std::vector<uint8_t> bytes = podsim::ncanTransfer(req);
            podsim::setUartBusFaults(0);
            NCAN_MSG m;
            const UCAN_RAW_MSG raw = frame(bytes, 123456);
            QCOMPARE(NCAN_DecodeRawMsg(&m, &raw, 1, 1), 0);
            QCOMPARE(int(m.ErrFlags), errFlags);
            QCOMPARE(int(m.Addr), 0x2A);
            QCOMPARE(int(m.Cmd), 0x15);
            QCOMPARE(bool(m.ReadFlag), read);
            QCOMPARE(int(m.DLT), shape.first);
            QCOMPARE(int(m.DLEN), shape.second);
            QCOMPARE(bool(m.MsgFlags & 0x04), ack);
            QCOMPARE(m.TimeStamp, 123456u);
            if (!errFlags) {
                const int n = shape.first ? 6 * (shape.second + 1) : shape.second;
                QCOMPARE(int(m.DataNum), n);
                if (!read)
                    QCOMPARE(QByteArray(reinterpret_cast<const char *>(m.Data), n),
                             QByteArray(reinterpret_cast<const char *>(req.Data), n));
            }
        }
        // The check is CRC-16/XMODEM.
        QCOMPARE(int(podsim::ncanCheck(reinterpret_cast<const uint8_t *>("123456789"), 9)), 0x31C3);
        // A read nobody answered: no error bit, no data.
        podsim::setUartBusFaults(podsim::UartSlaveSilent);
        const std::vector<uint8_t> silent = podsim::ncanTransfer(request(true, 3, 0, 2));
        podsim::setUartBusFaults(0);
        NCAN_MSG m;
        const UCAN_RAW_MSG raw = frame(silent);
        NCAN_DecodeRawMsg(&m, &raw, 1, 1);
        QCOMPARE(int(m.ErrFlags), 0);
        QCOMPARE(int(m.DataNum), 0);
        QVERIFY(NcanRecord::isError(m));
        QCOMPARE(NCAN_DecodeRawMsg(&m, &raw, 0, 1), int(PODLINK_ERR_PARAM));
        QCOMPARE(NCAN_DecodeRawMsg(nullptr, &raw, 1, 1), int(PODLINK_ERR_PARAM));
    }

    void cells()
    {
        BUS_DISPLAY_SETTING s;
        const NcanFormatter f(s);
        NCAN_MSG m;
        std::memset(&m, 0, sizeof m);
        m.DLT = 1;
        m.DLEN = 5;
        m.DataNum = 2;
        m.Data[0] = 0x0A;
        m.Data[1] = 0xFF;
        m.AckData = 0x5A;
        m.MsgFlags = 0x04;
        m.CheckValue = 0x1234;
        m.ErrFlags = 0x18;
        QCOMPARE(f.messageCells(m, 2, s.ShowMask, 0),
                 (QStringList{"写", "00", "00", "36", "0A FF", "1234", "5A", "0.000000", "NCAN3", "CMD校验错误"}));
        m.ErrFlags = 0;
        m.MsgFlags = 0;
        QCOMPARE(f.messageCells(m, 0, 0x0080 | 0x1000, 0), (QStringList{"", "写数据无应答"}));
        m.ReadFlag = 1;
        m.DataNum = 0;
        QCOMPARE(f.messageCells(m, 0, 0x0100 | 0x0040 | 0x1000, 0), (QStringList{"", "", "读数据无响应"}));
        m.DataNum = 200; // more than the message holds: clamped
        QCOMPARE(f.messageCells(m, 0, 0x0100, 0).first().size(), 96 * 3 - 1);
        s.ShowMask = 0x0208;
        QCOMPARE(NcanFormatter(s).headerList(), (QStringList{"序号", "读/写", "时间标识"}));
    }

    void showDataSteps()
    {
        ThreadProcessNCANShowData t(false);
        BUS_DISPLAY_SETTING s;
        auto fmt = std::make_shared<const NcanFormatter>(s);
        auto raw = [](const NCAN_MSG &req, quint64 us) { return frame(podsim::ncanTransfer(req), us); };
        NCAN_MSG w = request(false, 0x10, 0, 4);
        // Arrival: high address read, then write and read of a lower one.
        t.addRawMsgList(fmt, 0, {raw(request(true, 0x30, 0, 2), 1000), raw(request(true, 0x10, 0, 4), 2000), raw(w, 3000)});
        QVERIFY(t.mergePending());
        QVector<LatestPerKeyWorker::Row> rows = t.rowsWithTexts();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].key, quint64(0x10 << 3));
        QCOMPARE(rows[1].key, quint64((0x10 << 3) | 4));
        QCOMPARE(rows[2].key, quint64((0x30 << 3) | 4));
        QCOMPARE(rows[0].texts.first(), QStringLiteral("1"));
        QCOMPARE(rows[2].texts.first(), QStringLiteral("3"));
        QCOMPARE(rows[0].texts.last(), QStringLiteral("1"));
        // The same write again with its third byte changed.
        w.Data[2] ^= 0xFF;
        t.addRawMsgList(fmt, 0, {raw(w, 4000)});
        t.mergePending();
        rows = t.rowsWithTexts();
        QCOMPARE(rows[0].count, 2u);
        QCOMPARE(rows[0].change[2], 240);
        QCOMPARE(rows[0].colors[2], QColor(255, 0, 0));
        QCOMPARE(rows[0].change[1], 0);
        QVERIFY(t.fadeStep());
        QCOMPARE(t.rowsWithTexts()[0].colors[2], QColor(228, 0, 0));
        for (int i = 0; i < 19; ++i)
            t.fadeStep();
        QCOMPARE(t.rowsWithTexts()[0].colors[2], QColor(190, 190, 190));
        t.fadeStep();
        QCOMPARE(t.rowsWithTexts()[0].colors[2], QColor(200, 200, 200));
        QVERIFY(!t.fadeStep());
        // A null model queues nothing; clearData empties queue and rows.
        t.addRawMsgList(static_cast<NCANUserModel *>(nullptr), {raw(w, 5000)});
        QVERIFY(!t.mergePending());
        t.addRawMsgList(fmt, 0, {raw(w, 6000)});
        t.clearData();
        QVERIFY(!t.mergePending());
        QCOMPARE(t.getShowMsgCount(), 0);
    }

    void showDataTimeAndBounds()
    {
        ThreadProcessNCANShowData t(false);
        BUS_DISPLAY_SETTING s;
        s.TimeFormat = 1;
        auto fmt = std::make_shared<const NcanFormatter>(s);
        const NCAN_MSG w = request(false, 1, 0, 1);
        t.addRawMsgList(fmt, 0, {frame(podsim::ncanTransfer(w), 100000), frame(podsim::ncanTransfer(w), 120000)});
        t.mergePending();
        const int col = NcanFormatter::columnIndex(s.ShowMask, NcanFormatter::BitTime);
        QCOMPARE(t.rowsWithTexts()[0].texts.at(col), QStringLiteral("0.020000"));
        // Every key (256 × 2 × 4 would be the limit; addresses go to 63 here)
        // and a queue that drops its oldest frames beyond the bound.
        QList<UCAN_RAW_MSG> many;
        for (int a = 0; a < 64; ++a)
            for (int r = 0; r < 2; ++r)
                for (int k = 0; k < 4; ++k) {
                    NCAN_MSG m = request(r, a, 0, 1);
                    m.MsgFlags = quint8(k);
                    many << frame(podsim::ncanTransfer(m));
                }
        t.clearData();
        t.addRawMsgList(fmt, 0, many);
        t.mergePending();
        QCOMPARE(t.getShowMsgCount(), 512);
        QList<UCAN_RAW_MSG> flood;
        for (int i = 0; i < ThreadProcessNCANShowData::kMaxQueued + 100; ++i)
            flood << many.first();
        t.addRawMsgList(fmt, 0, flood);
        QCOMPARE(t.queuedFrames(), ThreadProcessNCANShowData::kMaxQueued);
        QCOMPARE(t.droppedQueuedFrames(), qint64(100));
    }

    void sendFrames()
    {
        FormSendNCANMsg page({});
        const NCAN_MSG m = page.singleMsg();
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(&m) + 4, 8).toHex(' '), QByteArray("01 00 00 00 0f 00 00 00"));
        QCOMPARE(m.TimeStamp, 10000u);
        QCOMPARE(int(m.Data[14]), 0x0F);
        const NCAN_MSG b = NcanSendRecords::singleRecord(false, 0, 0, 0, 15, QStringLiteral("01"), 10000, 0xBB);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(&b) + 4, 8).toHex(' '), QByteArray("01 bb 00 00 0f 00 00 00"));

        const QList<QStringList> rows{{"1", "写数据", "1", "2", "0", "2", "01 02", "10000", "2", ""},
                                      {"1", "读数据", "1", "2", "0", "2", "", "20000", "1", ""},
                                      {"1", "写数据", "1", "2", "0", "2", "", "5000", "1", ""},
                                      {"0", "写数据", "1", "2", "0", "2", "", "99999", "1", ""}};
        const NcanSendRecords::ListBuild list = NcanSendRecords::listRecords(rows, 13);
        QCOMPARE(list.records.size(), 3);
        QCOMPARE(list.passUs, qint64(45000));
        QCOMPARE(NcanSendRecords::durationMs(list.passUs, 3), qint64(135));
        QCOMPARE(int(list.records[1].ReadFlag), 1);
        QList<QStringList> big;
        for (int i = 0; i < 1100; ++i)
            big << rows.first();
        QCOMPARE(NcanSendRecords::listRecords(big, 13).records.size(), 1024);
        NCAN_MSG r;
        QString error;
        QVERIFY(!NcanSendRecords::rowRecord({"1", "写数据", "1", "2", "0", "2", "", "1000", "256", ""}, 13, &r, &error));
        QVERIFY(!error.isEmpty());
    }

    void displayDialog()
    {
        DialogNCANDisplaySetting d(0xFFFFFFFFu, 44, 25, 140, 140, 119, 9999, 4, true, 0);
        for (int bit = 0; bit < 11; ++bit)
            d.columnBox(bit)->setChecked(false);
        d.on_buttonBox_accepted();
        QCOMPARE(d.ShowMask, 0xFFFFF800u);
        QCOMPARE(d.ErrorMsgBackColorIndex, -1);
        QCOMPARE(d.TimeFormat, -1);
        QCOMPARE(d.GetMsgColorIndex, 44);
        // The store's bits through the dialog's and back.
        const quint32 store = 0x0008 | 0x0200 | 0x00010000;
        QCOMPARE(DialogNCANDisplaySetting::fromDialogMask(DialogNCANDisplaySetting::toDialogMask(store), store), store);
        QCOMPARE(DialogNCANDisplaySetting::toDialogMask(0x0002), 1u << 2);
    }

    // ".ncandat": the format by the final suffix, the "_NCAN_DATA" head, and
    // files of another kind or of no whole number of records refused.
    void rawFiles()
    {
        using K = UcanDat::Kind;
        QCOMPARE(int(UcanDat::formatOf("a.ncandat", K::Ncan)), int(TraceFormat::Raw));
        QCOMPARE(int(UcanDat::formatOf("a.ncandat.txt", K::Ncan)), int(TraceFormat::Txt));
        QCOMPARE(int(UcanDat::formatOf("a.ucandat", K::Ncan)), int(TraceFormat::None));
        const QByteArray head = UcanDat::rawHeader(QStringLiteral("KQV0403"), K::Ncan);
        QCOMPARE(head.size(), 256);
        QVERIFY(head.startsWith("KQV0403_NCAN_DATA\r\n"));
        UCAN_RAW_MSG rec = frame(podsim::ncanTransfer(request(false, 1, 0, 2)));
        const QByteArray one(reinterpret_cast<const char *>(&rec), sizeof rec);
        struct Case
        {
            QByteArray bytes;
            int delivered;
        };
        const Case cases[] = {{head + one + one, 2},
                              {UcanDat::rawHeader(QStringLiteral("KQV0403")) + one, 0},
                              {head + one + one.left(100), 0},
                              {head, 0}};
        for (const Case &c : cases) {
            const QString path = TestEnv::home() + "/t.ncandat";
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.bytes);
            f.close();
            int delivered = 0;
            const TraceReadReport r = UcanDat::readFile(
                path, [&](const char *, int n) { delivered += n; return true; }, nullptr, K::Ncan);
            QCOMPARE(delivered, c.delivered);
            QCOMPARE(r.frames, qint64(c.delivered));
        }
    }

    void listFiles()
    {
        const QString path = TestEnv::home() + "/a.ncanlist";
        const QList<QStringList> rows{{"1", "读数据", "63", "0", "0", "7", "", "10000", "1", ""},
                                      {"1", "写数据", "10", "32", "0", "15", "01 02", "10000", "1", "a, b"}};
        QVERIFY(NcanListFile::write(path, rows));
        const ListFile::Content c = NcanListFile::read(path);
        QCOMPARE(int(c.status), int(ListFile::Status::Ok));
        QCOMPARE(c.records, rows);
        QCOMPARE(int(NcanListFile::parse("QUELLAN UCAN List File V1.0\r\n").status), int(ListFile::Status::WrongMagic));
        QStringList nine{"1", "写数据", "1", "2", "0", "2", "", "1000", "1"};
        QVERIFY(NcanListFile::normalise(&nine));
        QStringList eight = nine.mid(0, 8);
        QVERIFY(!NcanListFile::normalise(&eight));
    }

    void listFileTitles()
    {
        // The title line says what each column holds: address and command
        // are stored in decimal. The Chinese titles and the values stay.
        const QString path = TestEnv::home() + "/t.ncanlist";
        const QList<QStringList> rows{{"1", "写数据", "10", "32", "0", "15", "01 02", "10000", "1", ""}};
        const auto titleLine = [&path] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll().split('\n').value(1) : QByteArray();
        };
        QVERIFY(NcanListFile::write(path, rows));
        QCOMPARE(QString::fromUtf8(titleLine()),
                 QStringLiteral("选择,读/写,地址(Hex),命令(Hex),DLT,DLEN,数据(Hex),帧周期,发送次数,注释\r"));
        QVERIFY(EnglishUi::install());
        QVERIFY(NcanListFile::write(path, rows));
        const QByteArray english = titleLine();
        EnglishUi::uninstall();
        QCOMPARE(english, QByteArray("Select,Read/write,Address (decimal),Command (decimal),DLT,DLEN,Data(Hex),"
                                     "Frame period,Send count,Comment\r"));
        // The values are the same under both languages, and a file with the
        // older English titles reads as before.
        QCOMPARE(NcanListFile::read(path).records, rows);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("QUELLAN NCAN List File V1.0\r\nSelect,Read/write,Address (hex),Command (hex),DLT,DLEN,Data(Hex),"
                "Frame period,Send count,Comment\r\n1,Write,10,32,0,15,01 02,10000,1,\r\n");
        f.close();
        QCOMPARE(NcanListFile::read(path).records, rows);
    }
};

FERRO_TEST_MAIN(TestNcanCore)
#include "tst_ncan_core.moc"
