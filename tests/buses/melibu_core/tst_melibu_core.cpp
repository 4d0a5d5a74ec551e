// The MeLiBu rules without a view: V1.0 and V2.0 header words and lengths,
// the records the send side builds, the formatter's cells, events, colours
// and time texts, counting by bus version, the ".mlbdat" and display-list
// files, the ".melibulist" rows, the channel settings form, and the
// simulated adapter's MeLiBu calls (sends, read-back, slave answers,
// refusals) on its virtual clock.
#include "appsettings.h"
#include "dialogmelibusetting.h"
#include "elinsconfigpanel.h"
#include "formsendmelibumsg.h"
#include "sendlisttable.h"
#include "melibucodec.h"
#include "melibuformatter.h"
#include "melibulistfile.h"
#include "melibutracefiles.h"
#include "metatypes.h"
#include "podlink_melibu.h"
#include "podlink_sim.h"
#include "podlink_sim_melibu.h"
#include "scriptedprompter.h"
#include "testenv.h"

#include <QBuffer>
#include <QComboBox>
#include <QtTest>

#include <cstddef>
#include <cstring>

namespace {

const quint32 kHandle = 0x55020301;

DEV_STATE device(int v1Channels = 0)
{
    DEV_STATE d;
    d.DevHandle = qint32(kHandle);
    d.ModelName = QStringLiteral("KQV0505");
    d.CANChannelNum = 4;
    for (int ch = 0; ch < 4; ++ch) {
        d.ELINSConfig[ch] = defaultELINSConfig();
        d.ELINSConfig[ch].ELINSVer = ch < v1Channels ? 0 : 1;
        d.CANBusType[ch] = BUS_MELIBU;
        d.CANChStarted[ch] = 1;
    }
    return d;
}

MELIBU2_MSG rec(quint16 id, int len, int channel = 0, quint8 errors = 0)
{
    MELIBU2_MSG m;
    std::memset(&m, 0, sizeof m);
    m.ID = id;
    m.DataLen = quint8(len);
    for (int i = 0; i < 128; ++i)
        m.Data[i] = quint8(i + 1);
    m.BreakBits = quint8(channel << 4);
    m.ErrorFlags = errors;
    m.CRC = 0xBEEF;
    m.ACK = 0x4B;
    return m;
}

QByteArray bytesOf(const QList<MELIBU2_MSG> &list)
{
    QByteArray out;
    for (const MELIBU2_MSG &m : list)
        out.append(reinterpret_cast<const char *>(&m), sizeof m);
    return out;
}

} // namespace

class TestMelibuCore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        registerCoreMetaTypes();
        initConfigDir();
    }

    void recordLayout()
    {
        QCOMPARE(sizeof(MELIBU_MSG), size_t(144));
        QCOMPARE(sizeof(MELIBU2_MSG), size_t(148));
        // The list send reads the send count and period at the same offsets for both versions.
        QCOMPARE(offsetof(MELIBU2_MSG, MsgSendTimes), size_t(10));
        QCOMPARE(offsetof(MELIBU2_MSG, FrameTimeUs), size_t(12));
    }

    // V1.0 header words: decoding typed words, building them, typed words
    // whose length part says the same length kept.
    void v1Ids()
    {
        const MelibuCodec::V1Fields f = MelibuCodec::decodeV1(0x0508, 0);
        QCOMPARE(f.address, 1);
        QCOMPARE(f.rt, 0);
        QCOMPARE(f.funSel, 1);
        QCOMPARE(f.length, 6);
        // Enhanced, F = 1: 128 bytes is field 63 and back.
        QCOMPARE(MelibuCodec::v1Field(1, 1, 128, 0), 63);
        QCOMPARE(MelibuCodec::decodeV1(MelibuCodec::v1Id(3, 1, 1, 63), 1).length, 128);
        // F = 0: instruction in bits 7..5, length part lowest bits.
        QCOMPARE(int(MelibuCodec::v1Id(1, 0, 0, MelibuCodec::v1Field(0, 0, 12, 5))), 0x0400 | (0x2B << 2));
        QCOMPARE(MelibuCodec::decodeV1(0x0400 | (0x2B << 2), 0).instruction, 5);
        // Address above 63 keeps its low six bits; the library's builder agrees.
        QCOMPARE(int(MelibuCodec::v1Id(0x41, 0, 1, 1)), int(MELIBU_BuildIDV1(0, 0x41, 0, 1, 6, 0)));
        QCOMPARE(int(MELIBU_BuildIDV1(1, 2, 1, 0, 18, 7)), int(MelibuCodec::v1Id(2, 1, 0, 7 | (7 << 3))));
        // A typed 6-byte word with another set bit is kept; one with two bits is not.
        MelibuCodec::SendFields s;
        s.address = 1;
        s.funSel = 1;
        s.length = 6;
        s.typedId = 0x0510; // length part 000100: one set bit
        QCOMPARE(int(MelibuCodec::v1IdOf(s)), 0x0510);
        s.typedId = 0x050C;
        QCOMPARE(int(MelibuCodec::v1IdOf(s)), 0x0504);
    }

    void lengths_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("f");
        QTest::addColumn<QString>("lengths");
        QTest::newRow("v1 normal F0") << 0 << 0 << 0 << "0 6 12 18";
        QTest::newRow("v1 normal F1") << 0 << 0 << 1 << "0 6 12 18 24 30 36";
        QTest::newRow("v1 enhanced F0") << 0 << 1 << 0 << "0 6 12 18";
        QTest::newRow("v2 F0") << 1 << 0 << 0 << "0 2 4 6 8 10 18 24";
        QTest::newRow("v2 F1") << 1 << 1 << 1 << "6 12 24 36 48 60 84 128";
    }
    void lengths()
    {
        QFETCH(int, version);
        QFETCH(int, mode);
        QFETCH(int, f);
        QFETCH(QString, lengths);
        QCOMPARE(MelibuCodec::allowedLengthTexts(version, mode, f).join(QLatin1Char(' ')), lengths);
        const QList<int> all = MelibuCodec::allowedLengths(version, mode, f);
        if (version == 1) {
            for (int i = 0; i < all.size(); ++i)
                QCOMPARE(MelibuCodec::lengthCode(f, all.at(i)), i);
        }
        QCOMPARE(MelibuCodec::allowedLengths(0, 1, 1).size(), 64);
        QCOMPARE(MelibuCodec::lengthCode(1, 7), 0);
    }

    // Records the send side builds: data cut to the length, zero beyond;
    // V2.0 header word from the library with its length code; V1.0 record
    // at byte 4.
    void buildRecords()
    {
        MelibuCodec::SendFields s;
        s.address = 0x12;
        s.rt = 1;
        s.funSel = 1;
        s.instrFlag = 1;
        s.instruction = 0xABCD;
        s.length = 24;
        s.data = QByteArray::fromHex("01020304");
        s.frameTimeUs = 500;
        s.sendTimes = 3;
        s.breakBits = 14;
        MELIBU2_MSG m = MelibuCodec::buildRecord(s, 1);
        QCOMPARE(int(m.ID), 0x12 | 1 << 8 | 1 << 9 | 1 << 10 | 2 << 11);
        QCOMPARE(int(m.Instruction), 0xABCD);
        QCOMPARE(int(m.Data[3]), 4);
        QCOMPARE(int(m.Data[4]), 0);
        QCOMPARE(int(m.BreakBits), 14);
        s.data = QByteArray(40, '\x55');
        s.length = 0;
        m = MelibuCodec::buildRecord(s, 1);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(m.Data), 128), QByteArray(128, '\0'));
        s.length = 6;
        s.mode = 0;
        m = MelibuCodec::buildRecord(s, 0);
        QCOMPARE(int(m.Instruction), 0);
        const MELIBU_MSG v1 = MelibuCodec::v1Record(m);
        QCOMPARE(int(v1.ID), int(MelibuCodec::v1Id(0x12, 1, 1, 1)));
        QCOMPARE(int(v1.MsgSendTimes), 3);
        QCOMPARE(int(v1.FrameTimeUs), 500);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(v1.Data), 8), QByteArray("\x55\x55\x55\x55\x55\x55\0\0", 8));
        // Durations in 64 bits, capped for the timer.
        QCOMPARE(MelibuCodec::sendDurationMs(-1, 1000), qint64(-1));
        QCOMPARE(MelibuCodec::sendDurationMs(1000000000, 1000000000), qint64(INT_MAX));
        QCOMPARE(MelibuCodec::sendDurationMs(0, 5000), qint64(0));
    }

    // Cells by the channel's version: the same word reads differently.
    void formatterCells()
    {
        BUS_DISPLAY_SETTING s;
        const MelibuFormatter fmt(s, device(1)); // channel 0 V1.0, the others V2.0
        QCOMPARE(fmt.headerList().size(), 14);
        const MELIBU2_MSG a = rec(0x0708, 3, 0);
        const QStringList v1 = fmt.cells(a, 0, 0);
        QCOMPARE(v1.mid(0, 7), (QStringList{"0708", "普通", "01", "接收", "1", "", "3"}));
        QCOMPARE(v1.at(7), QStringLiteral("01 02 03"));
        QCOMPARE(v1.at(9), QStringLiteral("4B"));
        QCOMPARE(fmt.cells(rec(0x0500, 0, 0), 0, 0).at(9), QString()); // acknowledge only on reads
        QCOMPARE(fmt.cells(rec(0x0400 | (5 << 5), 0, 0), 0, 0).at(5), QStringLiteral("5"));
        QCOMPARE(v1.at(11), QStringLiteral("MeLiBu1"));
        MELIBU2_MSG b = rec(0x0708, 3, 1);
        b.Instruction = 0x1234;
        const QStringList v2 = fmt.cells(b, 0, 0);
        QCOMPARE(v2.mid(0, 6), (QStringList{"0708", "", "08", "接收", "1", "1234"}));
        QCOMPARE(v2.at(9), QStringLiteral("4B"));
        QCOMPARE(v2.at(11), QStringLiteral("MeLiBu2"));
        // Binary data padded to 8 digits, decimal with trailing blanks.
        s.DataShowFormat = 2;
        QCOMPARE(MelibuFormatter(s, device()).dataText(rec(0, 2)), QStringLiteral("00000001 00000010 "));
        s.DataShowFormat = 1;
        QCOMPARE(MelibuFormatter(s, device()).dataText(rec(0, 2)), QStringLiteral("1 2 "));
        // DataLen beyond the record: at most 128 bytes are read.
        s.DataShowFormat = 0;
        const QString text = MelibuFormatter(s, device()).dataText(rec(0, 200));
        QCOMPARE(text.split(QLatin1Char(' ')).size(), 128);
        QCOMPARE(MelibuFormatter(s, device()).cells(rec(0, 200), 0, 0).at(6), QStringLiteral("128"));
    }

    void events_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<quint16>("id");
        QTest::addColumn<bool>("ackShown");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        const int err = int(RecordRowKind::Error), sent = int(RecordRowKind::Sent), rx = int(RecordRowKind::Received);
        QTest::newRow("none") << 0 << quint16(0) << true << "" << sent;
        QTest::newRow("id first") << 0x25 << quint16(0) << true << "ID校验错误" << err;
        QTest::newRow("no ack") << 0x01 << quint16(0) << true << "写数据从机无应答" << err;
        QTest::newRow("no ack hidden") << 0x01 << quint16(0) << false << "" << sent;
        QTest::newRow("crc over read") << 0x06 << quint16(0x100) << true << "CRC错误" << err;
        QTest::newRow("no answer") << 0x02 << quint16(0x100) << true << "读数据从机无响应" << err;
        QTest::newRow("length on read") << 0x10 << quint16(0x100) << true << "读数据从机无响应" << err;
        QTest::newRow("length on write") << 0x10 << quint16(0) << true << "帧长度错误" << err;
        QTest::newRow("unknown bit") << 0x08 << quint16(0x100) << true << "" << err;
        QTest::newRow("read") << 0 << quint16(0x100) << true << "" << rx;
    }
    void events()
    {
        QFETCH(int, flags);
        QFETCH(quint16, id);
        QFETCH(bool, ackShown);
        QFETCH(QString, text);
        QFETCH(int, kind);
        BUS_DISPLAY_SETTING s;
        if (!ackShown)
            s.ShowMask &= ~(1u << MelibuFormatter::ColAck);
        const MelibuFormatter fmt(s, device());
        const MELIBU2_MSG m = rec(id, 2, 0, quint8(flags));
        QCOMPARE(fmt.eventText(m), text);
        QCOMPARE(int(fmt.kindOf(m)), kind);
    }

    // Times in µs: relative, delta, raw; a time before its reference is 0.
    void times()
    {
        BUS_DISPLAY_SETTING s;
        MELIBU2_MSG m = rec(0, 0);
        m.FrameTimeUs = 2500000;
        m.TimeStampHigh = 1;
        const quint64 t = (quint64(1) << 32) + 2500000;
        for (int format : {0, 1, 3}) {
            s.TimeFormat = format;
            const MelibuFormatter fmt(s, device());
            QCOMPARE(fmt.timeText(m, t - 1500000, t - 1500000), QStringLiteral("1.500000"));
            QCOMPARE(fmt.timeText(m, t + 1, t + 1), QStringLiteral("0.000000"));
        }
        s.TimeFormat = 2;
        DEV_STATE d = device();
        d.CANStartTime[0] = QDateTime(QDate(2024, 5, 1), QTime(10, 0)).toMSecsSinceEpoch();
        m.TimeStampHigh = 0;
        QCOMPARE(MelibuFormatter(s, d).timeText(m, 0, 0), QStringLiteral("10:00.02.500"));
    }

    void counting()
    {
        MSG_NUM n;
        MelibuCodec::count(rec(0x0200, 0), 0, n); // V1.0: bit 9 read
        MelibuCodec::count(rec(0x0100, 0), 0, n);
        QCOMPARE(n.RevMsgNum, 1);
        QCOMPARE(n.SendMsgNum, 1);
        MSG_NUM v2;
        MelibuCodec::count(rec(0x0200, 0), 1, v2);
        MelibuCodec::count(rec(0x0100, 0, 0, 0x04), 1, v2);
        QCOMPARE(v2.SendMsgNum, 1);
        QCOMPARE(v2.RevMsgNum, 1);
        QCOMPARE(v2.ErrMsgNum, 1);
    }

    // Display lists carry the shown columns only, header and rows alike;
    // raw files are 256 + 148 n bytes and read back.
    void traceFiles()
    {
        BUS_DISPLAY_SETTING s;
        s.ShowMask = 0xFFFFFFFFu & ~(1u << MelibuFormatter::ColMode) & ~(1u << MelibuFormatter::ColCrc);
        auto fmt = std::make_shared<MelibuFormatter>(s, device());
        const QByteArray records = bytesOf({rec(0x0101, 2), rec(0x0001, 3, 1), rec(0x0102, 0)});
        const QString csvPath = TestEnv::home() + QStringLiteral("/t.csv");
        auto w = MelibuTraceFiles::createWriter(TraceFormat::Csv, fmt, QStringLiteral("KQV0505"));
        QVERIFY(w->open(csvPath));
        QVERIFY(w->append(records.constData(), 3));
        QVERIFY(w->close());
        QFile csvFile(csvPath);
        QVERIFY(csvFile.open(QIODevice::ReadOnly));
        const QByteArray csvBytes = csvFile.readAll();
        QVERIFY(csvBytes.startsWith("\xEF\xBB\xBF"));
        const QList<QByteArray> lines = csvBytes.mid(3).split('\n');
        const int titles = lines.first().split(',').size();
        QCOMPARE(titles, 12);
        for (int i = 1; i <= 3; ++i)
            QCOMPARE(lines.at(i).split(',').size(), titles);
        QVERIFY(lines.first().endsWith('\r'));

        const QString rawPath = TestEnv::home() + QStringLiteral("/t.mlbdat");
        auto r = MelibuTraceFiles::createWriter(TraceFormat::Raw, fmt, QStringLiteral("KQV0505"));
        QVERIFY(r->open(rawPath));
        QVERIFY(r->append(records.constData(), 3));
        QVERIFY(r->close());
        QFile rawFile(rawPath);
        QVERIFY(rawFile.open(QIODevice::ReadOnly));
        const QByteArray rawBytes = rawFile.readAll();
        QCOMPARE(rawBytes.size(), 256 + 3 * 148);
        QVERIFY(rawBytes.startsWith("KQV0505_MELIBU_DATA\r\n"));
        QCOMPARE(rawBytes.mid(256), records);

        QByteArray back;
        QBuffer in;
        in.setData(rawBytes);
        in.open(QIODevice::ReadOnly);
        TraceReadReport rep = MelibuTraceFiles::readRaw(in, [&back](const char *p, int n) {
            back.append(p, n * 148);
            return true;
        });
        QCOMPARE(rep.status, TraceReadReport::Ok);
        QCOMPARE(back, records);
        // A wrong header delivers nothing; a cut record keeps the whole ones.
        for (const QByteArray &bad : {QByteArray("KQV0505_KWP_DATA\r\n").leftJustified(256 + 148, '\0'),
                                      rawBytes.left(256 + 148 + 20), QByteArray(100, 'x')}) {
            int got = 0;
            QBuffer b;
            b.setData(bad);
            b.open(QIODevice::ReadOnly);
            rep = MelibuTraceFiles::readRaw(b, [&got](const char *, int n) {
                got += n;
                return true;
            });
            QVERIFY(rep.status != TraceReadReport::Ok);
            QCOMPARE(got, bad.startsWith("KQV0505_MELIBU") ? 1 : 0);
        }
    }

    // List rows: a round trip keeps every field (a remark with a comma too);
    // the V1.0 instruction is field 5 masked to 0..7; unreadable texts give 0.
    void listFile()
    {
        const QList<QStringList> rows = {
            {"1", "1", "5", "1", "0", "6", "12", "2B", "01 02 03", "1000", "2", "a, b"},
            {"0", "0", "255", "0", "1", "1", "128", "ABCD", "", "100", "1", ""}};
        const QString path = TestEnv::home() + QStringLiteral("/l.melibulist");
        QVERIFY(MelibuListFile::write(path, rows));
        const ListFile::Content c = MelibuListFile::read(path);
        QCOMPARE(int(c.status), int(ListFile::Status::Ok));
        QCOMPARE(c.records, rows);
        QCOMPARE(int(MelibuListFile::parse("QUELLAN KWP List File V1.0\r\n\r\n").status),
                 int(ListFile::Status::WrongMagic));
        QStringList odd = {"1", "0", "x", "0", "0", "15", "6", "0", "zz 01", "abc", "1"};
        QVERIFY(MelibuListFile::normalise(&odd));
        QCOMPARE(odd.size(), 12);
        const MelibuCodec::SendFields f = MelibuListFile::sendFields(odd, 0, 13);
        QCOMPARE(f.address, 0);
        QCOMPARE(f.instruction, 7);
        QCOMPARE(f.frameTimeUs, quint32(0));
        // A data part that is no byte gives no data (the page refuses the row).
        QCOMPARE(f.data, QByteArray());
        // The instruction never reaches the F and R/T bits.
        const MELIBU2_MSG m = MelibuCodec::buildRecord(f, 0);
        QCOMPARE((m.ID >> 8) & 3, 0);
        QStringList shortRow = {"1", "0", "1"};
        QVERIFY(!MelibuListFile::normalise(&shortRow));
    }

    // The shipped example imported with no V2.0 channel open: every row
    // keeps the values of the file (the V2.0 lengths 8 and 4 of rows 5 and
    // 6 too), an export writes them back, and the rows whose values the
    // page's channel cannot use are named with their lines.
    void exampleListKeepsItsValues()
    {
        const QString example = QStringLiteral(FERRO_SOURCE_DIR "/examples/melibu-demo.melibulist");
        const ListFile::Content file = MelibuListFile::read(example);
        QCOMPARE(int(file.status), int(ListFile::Status::Ok));
        QCOMPARE(file.records.size(), 6);
        ScriptedPrompter prompter;
        FormSendMeLiBuMsg page({});
        QVERIFY(page.openListFile(example));
        QCOMPARE(page.list()->rows(), file.records);
        QCOMPARE(page.list()->rows().at(4).at(MelibuListFile::FLength), QStringLiteral("8"));
        QCOMPARE(page.list()->rows().at(5).at(MelibuListFile::FLength), QStringLiteral("4"));
        QCOMPARE(prompter.texts().size(), 1);
        const QString said = prompter.texts().first();
        QVERIFY2(said.contains(QStringLiteral("第 7 行：数据长度 8 只在 V2.0 通道上可用")), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("第 8 行：数据长度 4 只在 V2.0 通道上可用")), qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("第 3 行")), qPrintable(said));
        const QString exported = TestEnv::home() + QStringLiteral("/exported.melibulist");
        QVERIFY(page.list()->saveFile(exported));
        QCOMPARE(MelibuListFile::read(exported).records, file.records);
    }

    // The channel settings form: loads the entry, refuses what it cannot
    // store, copies channel 0 to every channel for index 255.
    void settingsForm()
    {
        DEV_STATE d = device();
        d.ELINSConfig[1].Baudrate = 250000;
        d.ELINSConfig[1].BreakLen = 30;
        d.ELINSConfig[1].ELINSVer = 7;
        DialogMeLiBuSetting form(d, 1);
        QCOMPARE(form.panel()->comboBoxBaudrate->currentText(), QStringLiteral("250000"));
        QCOMPARE(form.panel()->comboBoxBreakBits->currentText(), QStringLiteral("13"));
        QCOMPARE(form.panel()->comboBoxBusVer->currentIndex(), -1);
        ScriptedPrompter prompter;
        QVERIFY(!form.validate()); // no version
        form.panel()->comboBoxBusVer->setCurrentIndex(0);
        form.panel()->comboBoxBaudrate->setCurrentText(QStringLiteral("fast"));
        QVERIFY(!form.validate());
        QCOMPARE(prompter.texts().size(), 2);
        form.panel()->comboBoxBaudrate->setCurrentText(QStringLiteral("5000000"));
        QVERIFY(form.validate());
        form.SyncSettings();
        QCOMPARE(form.DevState.ELINSConfig[1].Baudrate, quint32(5000000));
        QCOMPARE(int(form.DevState.ELINSConfig[1].ELINSVer), 0);
        QCOMPARE(int(form.DevState.CANBusType[1]), int(BUS_MELIBU));

        DEV_STATE all = device();
        all.CANBusType[2] = BUS_CAN;
        DialogMeLiBuSetting every(all, 255);
        every.panel()->comboBoxMasterMode->setCurrentIndex(0);
        every.SyncSettings();
        for (int ch = 1; ch < 4; ++ch) {
            QCOMPARE(int(every.DevState.ELINSConfig[ch].MasterMode), 0);
            QCOMPARE(int(every.DevState.CANBusType[ch]), int(BUS_MELIBU));
        }
    }

    // The simulated adapter: a V2.0 master on CAN1, a slave on CAN2 with the
    // slave node; reads answered, writes stored, read-back, refusals.
    void simulator()
    {
        podsim::reset();
        podsim::useVirtualClock(true);
        podsim::DeviceSetup def;
        def.handle = kHandle;
        def.product = "NODLCFLI";
        def.canChannels = 4;
        QVERIFY(podsim::createDevice(def));
        const std::string node = podsim::addNode("melibuSlave", kHandle, 1, "slave");
        QVERIFY(!node.empty());
        const int h = qint32(kHandle);
        QVERIFY(DEV_OpenUsb(h) != 0);
        MELIBU2_MSG m = rec(MELIBU_BuildID(0x01, 0, 1, 0, 0), 6);
        m.MsgSendTimes = 1;
        m.FrameTimeUs = 1000;
        QCOMPARE(MELIBU_SendMsgEx(h, 0, &m, 1, 1, 1), PODLINK_ERR_STATE); // not started
        QCOMPARE(MELIBU_InitChannelEx(h, 0, 1000000, 1, 1), 0);
        QCOMPARE(MELIBU_InitChannelEx(h, 1, 1000000, 0, 1), 0);
        QCOMPARE(MELIBU_SendMsgEx(h, 1, &m, 1, 1, 1), PODLINK_ERR_STATE); // slave channel
        std::vector<MELIBU2_MSG> list(193, m);
        QCOMPARE(MELIBU_SendMsgEx(h, 0, list.data(), 193, 1, 1), PODLINK_ERR_PARAM);
        // A write of 6 bytes, then a read of 6 bytes, twice each.
        MELIBU2_MSG pair[2] = {m, rec(MELIBU_BuildID(0x01, 1, 1, 0, 0), 6)};
        pair[0].MsgSendTimes = 2;
        pair[1].MsgSendTimes = 2;
        pair[1].FrameTimeUs = 1000;
        QCOMPARE(MELIBU_SendMsgEx(h, 0, pair, 2, 1, 1), 0);
        podsim::advanceMs(20);
        MELIBU2_MSG got[16];
        QCOMPARE(MELIBU_GetMsg(h, 0, got, 16), 4);
        QCOMPARE(int(got[0].ErrorFlags), 0);
        QCOMPARE(int(got[0].ACK), int(podsim::kMelibuSlaveAck));
        QCOMPARE(int(got[2].ErrorFlags), 0);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(got[2].Data), 6), QByteArray("\1\2\3\4\5\6"));
        QCOMPARE(got[2].CRC, podsim::melibuCrc(got[2].ID, got[2].Data, 6));
        QVERIFY(MelibuCodec::timeOf(got[1]) > MelibuCodec::timeOf(got[0]));
        QCOMPARE(MELIBU_GetMsg(h, 1, got, 16), 4); // the slave channel hears everything
        QCOMPARE(MelibuCodec::channelOf(got[0]), 1);
        QCOMPARE(podsim::melibuSlaveData(node, 1).size(), size_t(6));
        // A silent address: error flags; an endless send stops on request.
        pair[0].ID = MELIBU_BuildID(0x33, 0, 1, 0, 0);
        pair[1].ID = MELIBU_BuildID(0x33, 1, 1, 0, 0);
        QCOMPARE(MELIBU_SendMsgEx(h, 0, pair, 2, -1, 1), 0);
        podsim::advanceMs(10);
        QVERIFY(podsim::melibuChannelState(kHandle, 0).sending);
        QCOMPARE(MELIBU_StopSend(h, 0), 0);
        podsim::advanceMs(1); // the frame on the wire ends
        const int n = MELIBU_GetMsg(h, 0, got, 16);
        QVERIFY(n >= 4);
        QCOMPARE(int(got[0].ErrorFlags), 0x01);
        QCOMPARE(int(got[2].ErrorFlags), 0x02);
        podsim::advanceMs(10);
        QCOMPARE(MELIBU_GetMsg(h, 0, got, 16), 0);
        // Injected errors and a refused call.
        while (MELIBU_GetMsg(h, 1, got, 16) > 0) {
        }
        QVERIFY(podsim::injectMelibuErrors(kHandle, 0, 0x04, 1));
        QCOMPARE(MELIBU_SendMsgEx(h, 0, &m, 1, 1, 0), 0);
        podsim::advanceMs(5);
        QCOMPARE(MELIBU_GetMsg(h, 1, got, 16), 1);
        QCOMPARE(int(got[0].ErrorFlags), 0x04);
        podsim::failCall("MELIBU_SendMsg", -9);
        MELIBU_MSG v1 = MelibuCodec::v1Record(m);
        QCOMPARE(MELIBU_SendMsg(h, 0, &v1, 1, 1, 1), -9);
        // The demonstration device reads nothing.
        QCOMPARE(MELIBU_GetMsg(0x12345678, 0, got, 16), 0);
        podsim::reset();
        podsim::useVirtualClock(false);
    }
};

FERRO_TEST_MAIN(TestMelibuCore)
#include "tst_melibu_core.moc"
