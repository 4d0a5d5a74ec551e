#include "dialogbusdisplaysetting.h"
#include "dialogkwpsetting.h"
#include "kwpchecksum.h"
#include "kwpentries.h"
#include "kwpformatter.h"
#include "kwplistfile.h"
#include "kwprecord.h"
#include "kwptracefiles.h"
#include "kwpusermodel.h"
#include "testenv.h"
#include "viewchannel.h"
#include "viewentry.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

namespace {

KWP_MSG record(quint8 type, quint8 flags, quint8 fmt, quint8 tgt, quint8 src, quint8 sid, QList<int> data,
               quint64 t = 0)
{
    KWP_MSG m;
    std::memset(&m, 0, sizeof m);
    m.MsgType = type;
    m.Flags = flags;
    m.Fmt = fmt;
    m.TgtAddr = tgt;
    m.SrcAddr = src;
    m.SId = sid;
    m.Len = quint8(data.size() + 1);
    for (int i = 0; i < data.size(); ++i)
        m.Data[i] = quint8(data.at(i));
    m.CheckSum = KwpChecksum::of(m);
    m.TimeStamp = quint32(t);
    m.TimeStampHigh = quint8(t >> 32);
    return m;
}

DEV_STATE kwpDevice(int channels)
{
    DEV_STATE d;
    d.DevHandle = 0x55020301;
    d.ModelName = QStringLiteral("KQV0505");
    d.LINChannelNum = channels;
    for (int ch = 0; ch < channels; ++ch) {
        d.KWPConfig[ch] = defaultKWPConfig();
        d.LINChStarted[ch] = 1;
        d.LINChBusType[ch] = BUS_KWP;
    }
    return d;
}

} // namespace

class TestKwpCore : public QObject
{
    Q_OBJECT

private slots:
    void recordLayout()
    {
        QCOMPARE(int(sizeof(KWP_MSG)), 268);
        QCOMPARE(int(offsetof(KWP_MSG, CheckSum)), 267);
    }

    // The send-list row builder: data bytes limited by the format's length
    // bits, Len counting SId and bytes, the period text.
    void buildFromRow_data()
    {
        QTest::addColumn<int>("fmt");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("period");
        QTest::addColumn<QList<int>>("bytes");
        QTest::addColumn<int>("len");
        QTest::addColumn<int>("stamp");
        QTest::newRow("0x83 keeps 3") << 0x83 << "01 2 0c FF" << "1000" << QList<int>{1, 2, 0x0C} << 4 << 1000;
        QTest::newRow("0x80 keeps all") << 0x80 << "01 2 0c FF" << "20" << QList<int>{1, 2, 0x0C, 0xFF} << 5 << 20;
        // A part that is no byte (HexField): no data at all (the page refuses such a row).
        QTest::newRow("no byte") << 0x80 << "01 2 zz 1FF" << "20" << QList<int>{} << 1 << 20;
        QTest::newRow("period abc") << 0x81 << "" << "abc" << QList<int>{} << 1 << 0;
        QTest::newRow("negative period") << 0x82 << "  7  " << "-5" << QList<int>{7} << 2 << -5;
    }
    void buildFromRow()
    {
        QFETCH(int, fmt);
        QFETCH(QString, data);
        QFETCH(QString, period);
        QFETCH(QList<int>, bytes);
        QFETCH(int, len);
        QFETCH(int, stamp);
        const KWP_MSG m = KwpRecord::fromRow(2, fmt, 0x10, 0xF1, 0x21, data, period);
        QCOMPARE(int(m.MsgType), 3);
        QCOMPARE(int(m.Len), len);
        for (int i = 0; i < bytes.size(); ++i)
            QCOMPARE(int(m.Data[i]), bytes.at(i));
        QCOMPARE(int(m.Data[bytes.size()]), 0);
        QCOMPARE(qint32(m.TimeStamp), stamp);
        QCOMPARE(int(m.Flags), 0);
        QCOMPARE(int(m.CheckSum), 0);
    }

    void cellsAndTypes()
    {
        QCOMPARE(KwpRecord::cellNumber(QStringLiteral("0x1ff")), 255);
        QCOMPARE(KwpRecord::cellNumber(QStringLiteral("010")), 8);
        QCOMPARE(KwpRecord::cellNumber(QStringLiteral("-3")), 0);
        QCOMPARE(KwpRecord::cellNumber(QStringLiteral("zz")), 0);
        QCOMPARE(KwpRecord::typeIndexOf(QStringLiteral("响应数据")), 3);
        QCOMPARE(KwpRecord::typeIndexOf(QStringLiteral("Request")), 2);
    }

    // The formatter table: cells of the shown columns for the Flags cases,
    // the checksum rule, data formats and time formats.
    void formatter()
    {
        BUS_DISPLAY_SETTING s;
        DEV_STATE dev = kwpDevice(2);
        const KwpFormatter f(s, dev);
        QCOMPARE(f.headerList().size(), 12);
        QCOMPARE(f.headerList().first(), QStringLiteral("序号"));
        using F = KwpFormatter;
        auto cell = [&](const KWP_MSG &m, F::Column c, const BUS_DISPLAY_SETTING &set) {
            return KwpFormatter(set, dev).cells(m, 0, 0).at(F::columnIndex(set.ShowMask, c) - 1);
        };
        KWP_MSG req = record(3, 0x00, 0x83, 0x10, 0xF1, 0x81, {0x12, 0x34});
        QCOMPARE(cell(req, F::ColFormat, s), QStringLiteral("83"));
        QCOMPARE(cell(req, F::ColTarget, s), QStringLiteral("10"));
        QCOMPARE(cell(req, F::ColSource, s), QStringLiteral("F1"));
        QCOMPARE(cell(req, F::ColSid, s), QStringLiteral("81"));
        QCOMPARE(cell(req, F::ColLength, s), QStringLiteral("2"));
        QCOMPARE(cell(req, F::ColData, s), QStringLiteral("12 34"));
        QCOMPARE(cell(req, F::ColChecksum, s), QString::number(KwpChecksum::of(req), 16).toUpper());
        // A request on channel 2 with the sent bit: the channel bits are no error.
        KWP_MSG sent = req;
        sent.Flags = 0x90;
        QCOMPARE(cell(sent, F::ColData, s), QStringLiteral("12 34"));
        QCOMPARE(cell(sent, F::ColChannel, s), QStringLiteral("KWP2"));
        QCOMPARE(cell(sent, F::ColEvent, s), QString());
        QCOMPARE(f.kindOf(sent), RecordRowKind::Sent);
        BUS_DISPLAY_SETTING dec = s;
        dec.DataShowFormat = 1;
        QCOMPARE(cell(req, F::ColData, dec), QStringLiteral("18 52 "));
        dec.DataShowFormat = 2;
        QCOMPARE(cell(req, F::ColData, dec), QStringLiteral("10010 110100 "));
        QCOMPARE(KwpFormatter(dec, dev).headerList().at(7), QStringLiteral("数据(Bin)"));

        KWP_MSG noAddr = record(3, 0, 0x03, 0x10, 0xF1, 0x81, {0x12, 0x34});
        QCOMPARE(cell(noAddr, F::ColTarget, s), QString());
        QCOMPARE(cell(noAddr, F::ColSource, s), QString());
        KWP_MSG sidOnly = record(3, 0, 0x80, 0x10, 0xF1, 0x81, {});
        QCOMPARE(cell(sidOnly, F::ColLength, s), QStringLiteral("0"));
        QCOMPARE(cell(sidOnly, F::ColData, s), QString());

        KWP_MSG bad = record(4, 0x01, 0x83, 0xF1, 0x10, 0xC1, {0xEF, 0x8F});
        QCOMPARE(cell(bad, F::ColLength, s), QStringLiteral("0"));
        QCOMPARE(cell(bad, F::ColData, s), QString());
        QCOMPARE(cell(bad, F::ColChecksum, s), QString());
        QCOMPARE(cell(bad, F::ColEvent, s), QStringLiteral("校验错误"));
        QCOMPARE(f.kindOf(bad), RecordRowKind::Error);
        BUS_DISPLAY_SETTING quiet = s;
        quiet.ShowErrFrame = false;
        QCOMPARE(cell(bad, F::ColEvent, quiet), QString());
        QCOMPARE(KwpFormatter(quiet, dev).kindOf(bad), RecordRowKind::Received);

        KWP_MSG silent = record(4, 0x02, 0x83, 0xF1, 0x10, 0xC1, {0xEF});
        for (F::Column c : {F::ColFormat, F::ColTarget, F::ColSource, F::ColSid, F::ColLength})
            QCOMPARE(cell(silent, c, s), QString());
        QCOMPARE(cell(silent, F::ColType, s), QStringLiteral("响应数据"));
        QCOMPARE(cell(silent, F::ColChannel, s), QStringLiteral("KWP1"));
        QCOMPARE(cell(silent, F::ColEvent, s), QStringLiteral("设备未应答"));

        // Initialisations never show a checksum.
        KWP_MSG fast = record(2, 0, 0x81, 0x10, 0xF1, 0x81, {});
        QCOMPARE(cell(fast, F::ColChecksum, s), QString());
        QCOMPARE(cell(record(0, 0, 0, 0, 0, 0, {}), F::ColType, s), QStringLiteral("错误类型"));

        BUS_DISPLAY_SETTING raw = s;
        raw.TimeFormat = 0;
        QCOMPARE(cell(record(3, 0, 0x81, 0, 0, 0, {}, 3723004), F::ColTime, raw), QStringLiteral("01:02.03.004"));
        QCOMPARE(cell(record(3, 0, 0x81, 0, 0, 0, {}, 216000000), F::ColTime, raw), QStringLiteral("00:00.00.000"));
        const KWP_MSG late = record(3, 0, 0x81, 0, 0, 0, {}, 1500);
        QCOMPARE(KwpFormatter(s, dev).timeText(late, 1000, 1000), QStringLiteral("0.500000"));
        // A time before its reference: no wrap-around to about 1.8e13 s.
        QCOMPARE(KwpFormatter(s, dev).timeText(late, 2000, 2000), QStringLiteral("0.000000"));
        BUS_DISPLAY_SETTING delta = s;
        delta.TimeFormat = 1;
        QCOMPARE(KwpFormatter(delta, dev).timeText(late, 0, 4000), QStringLiteral("0.000000"));
        // 40-bit stamps.
        QCOMPARE(KwpRecord::timeOf(record(3, 0, 0, 0, 0, 0, {}, (quint64(1) << 32) + 16)), quint64(4294967312ull));
        BUS_DISPLAY_SETTING none = s;
        none.ShowMask = 0;
        QCOMPARE(KwpFormatter(none, dev).headerList(), QStringList{QStringLiteral("序号")});
    }

    void counting()
    {
        MSG_NUM n;
        KwpRecord::count(record(3, 0x84, 0x81, 0, 0, 0, {}), n);
        KwpRecord::count(record(4, 0x10, 0x81, 0, 0, 0, {}), n);
        QCOMPARE(n.SendMsgNum, 1);
        QCOMPARE(n.RevMsgNum, 1);
        QCOMPARE(n.ErrMsgNum, 1);
    }

    // The list file: the line of a row and quoting.
    void listFile()
    {
        const QString path = TestEnv::home() + QStringLiteral("/list.kwplist");
        const QStringList row = {QStringLiteral("1"), QStringLiteral("请求数据"), KwpListFile::byteField(0x83),
                                 KwpListFile::byteField(0x10), KwpListFile::byteField(0xF1),
                                 KwpListFile::byteField(0x21), QStringLiteral("01 02"), QStringLiteral("1000"),
                                 QStringLiteral("x")};
        QVERIFY(KwpListFile::write(path, {row, {"0", "快速初始化", "0x0a", "0x00", "0x00", "0x00", "", "5", "a,b"}}));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.startsWith("\xEF\xBB\xBFQUELLAN KWP List File V1.0\r\n"));
        QVERIFY(bytes.contains(QStringLiteral("\r\n1,请求数据,0x83,0x10,0xf1,0x21,01 02,1000,x\r\n").toUtf8()));
        QVERIFY(bytes.contains("0x0a,0x00,0x00,0x00,,5,\"a,b\"\r\n"));
        const ListFile::Content c = KwpListFile::read(path);
        QCOMPARE(int(c.status), int(ListFile::Status::Ok));
        QCOMPARE(c.records.size(), 2);
        QCOMPARE(c.records.at(1).at(8), QStringLiteral("a,b"));
        // LF-only, no byte-order mark: read; magic with a trailing blank: refused.
        QCOMPARE(int(KwpListFile::parse("QUELLAN KWP List File V1.0\nh\n1,x,1,2,3,4,,5,\n").status),
                 int(ListFile::Status::Ok));
        QCOMPARE(int(KwpListFile::parse("QUELLAN KWP List File V1.0 \r\nh\r\n").status),
                 int(ListFile::Status::WrongMagic));
        // A huge file is refused, not read.
        QFile huge(TestEnv::home() + QStringLiteral("/huge.kwplist"));
        QVERIFY(huge.open(QIODevice::WriteOnly));
        QVERIFY(huge.resize(ListFile::kMaxFileBytes + 1));
        huge.close();
        QCOMPARE(int(KwpListFile::read(huge.fileName()).status), int(ListFile::Status::CannotOpen));
    }

    // The raw trace file: 256 + 268 n bytes, header checked before anything
    // is delivered, a partial record reported.
    void rawFile()
    {
        BUS_DISPLAY_SETTING s;
        DEV_STATE dev = kwpDevice(1);
        auto fmt = std::make_shared<KwpFormatter>(s, dev);
        const QString path = TestEnv::home() + QStringLiteral("/trace.kwpdat");
        QCOMPARE(int(KwpTraceFiles::formatOf(path)), int(TraceFormat::Raw));
        QCOMPARE(int(KwpTraceFiles::formatOf(QStringLiteral("a.txt.kwpdat"))), int(TraceFormat::Txt));
        QCOMPARE(int(KwpTraceFiles::formatOf(QStringLiteral("a.bin"))), int(TraceFormat::None));
        QByteArray records;
        for (int i = 0; i < 3; ++i) {
            const KWP_MSG m = record(3, 0x80, 0x82, 0x10, 0xF1, 0x21, {i}, 1000 + i);
            records.append(reinterpret_cast<const char *>(&m), sizeof m);
        }
        auto w = KwpTraceFiles::createWriter(TraceFormat::Raw, fmt, dev.ModelName);
        QVERIFY(w->open(path));
        QVERIFY(w->append(records.constData(), 3));
        QVERIFY(w->close());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray bytes = f.readAll();
        QCOMPARE(bytes.size(), 256 + 3 * 268);
        QVERIFY(bytes.startsWith("KQV0505_KWP_DATA\r\n\0"));
        QCOMPARE(bytes.mid(256), records);

        auto readAll = [](QByteArray image, QByteArray *out) {
            QBuffer b(&image);
            b.open(QIODevice::ReadOnly);
            return KwpTraceFiles::readRaw(b, [out](const char *r, int n) {
                out->append(r, n * 268);
                return true;
            });
        };
        QByteArray back;
        QCOMPARE(int(readAll(bytes, &back).status), int(TraceReadReport::Ok));
        QCOMPARE(back, records);
        back.clear();
        QCOMPARE(int(readAll(bytes.left(256 + 268 + 100), &back).status), int(TraceReadReport::Truncated));
        QCOMPARE(back.size(), 268);
        back.clear();
        QByteArray wrong = bytes;
        wrong.replace(8, 4, "XXXX");
        QCOMPARE(int(readAll(wrong, &back).status), int(TraceReadReport::WrongFormat));
        QVERIFY(back.isEmpty());
        // A model name too long for the header is cut, the file still reads.
        QVERIFY(KwpTraceFiles::isRawHeader(KwpTraceFiles::rawHeader(QString(300, QLatin1Char('M')))));
    }

    void textFile()
    {
        BUS_DISPLAY_SETTING s;
        DEV_STATE dev = kwpDevice(1);
        auto fmt = std::make_shared<KwpFormatter>(s, dev);
        const QString path = TestEnv::home() + QStringLiteral("/trace.csv");
        auto w = KwpTraceFiles::createWriter(TraceFormat::Csv, fmt, dev.ModelName);
        QVERIFY(w->open(path));
        const KWP_MSG m = record(3, 0x80, 0x82, 0x10, 0xF1, 0x21, {1}, 1000);
        QVERIFY(w->append(reinterpret_cast<const char *>(&m), 1));
        QVERIFY(w->append(reinterpret_cast<const char *>(&m), 1));
        QVERIFY(w->close());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = f.readAll().split('\n');
        QVERIFY(lines.at(0).startsWith("\xEF\xBB\xBF序号,数据类型"));
        QVERIFY(lines.at(0).endsWith("\r"));
        QVERIFY(lines.at(1).startsWith("1,请求数据,82,10,F1,21,1,01,"));
        QVERIFY(lines.at(2).startsWith("2,"));
        QCOMPARE(lines.size(), 4);
    }

    // The model reads the file by index; a file of 537 bytes holds two records.
    void modelReadsWholeRecords()
    {
        const QString path = TestEnv::home() + QStringLiteral("/records.dat");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        const KWP_MSG a = record(3, 0x80, 0x82, 0x10, 0xF1, 0x21, {1}, 1000);
        const KWP_MSG b = record(4, 0x02, 0, 0, 0, 0, {}, 1500);
        f.write(reinterpret_cast<const char *>(&a), sizeof a);
        f.write(reinterpret_cast<const char *>(&b), sizeof b);
        f.write("x", 1);
        f.close();
        BUS_DISPLAY_SETTING s;
        s.TimeFormat = 1;
        KWPUserModel model(path, kwpDevice(1), s);
        QCOMPARE(model.getMsgNum(), qint64(2));
        model.setRowCount(2);
        QCOMPARE(model.getRowData(0).first(), QStringLiteral("1"));
        const int time = KwpFormatter::columnIndex(s.ShowMask, KwpFormatter::ColTime);
        QCOMPARE(model.getRowData(0).at(time), QStringLiteral("0.000000"));
        QCOMPARE(model.getRowData(1).at(time), QStringLiteral("0.500000"));
        QVERIFY(model.getRowData(2).isEmpty());
        QCOMPARE(model.data(model.index(1, 0), Qt::ForegroundRole).value<QColor>(), QColor(QColor::colorNames().at(119)));
        QCOMPARE(model.data(model.index(0, 0), Qt::ForegroundRole).value<QColor>(), QColor(QColor::colorNames().at(25)));
    }

    void entries()
    {
        DEV_STATE d = kwpDevice(3);
        d.KWPConfig[1].Mode = 1; // monitor
        const ChannelEntries view = kwpViewEntries({d});
        QCOMPARE(ViewEntry::textsOf(view),
                 (QStringList{"KQV0505-[55020301][KWP1]", "KQV0505-[55020301][KWP2]", "KQV0505-[55020301][KWP3]",
                              "KQV0505-[55020301][KWP-ALL]"}));
        // Each entry carries its channel; the all-channels one every channel.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(view.at(i).identity, viewChannel(0x55020301u, "KWP", i));
        QCOMPARE(view.at(3).identity, viewChannel(0x55020301u, "KWP", ChannelIdentity::kAllChannels));
        const ChannelEntries send = kwpSendEntries({d});
        QCOMPARE(ViewEntry::textsOf(send), (QStringList{"KQV0505-[55020301][KWP1]", "KQV0505-[55020301][KWP3]"}));
        QVERIFY(ViewEntry::offers(send, 0x55020301, 2));
        QVERIFY(!ViewEntry::offers(send, 0x55020301, 1));
        QVERIFY(!ViewEntry::offers(send, 0x55020302, 0));
        d.LINChBusType[2] = BUS_LIN;
        d.LINChStarted[1] = 0;
        QCOMPARE(ViewEntry::textsOf(kwpViewEntries({d})), QStringList{"KQV0505-[55020301][KWP1]"});
    }

    // The channel settings form.
    void channelSettings()
    {
        DEV_STATE d = kwpDevice(2);
        for (int ch = 0; ch < 2; ++ch)
            d.LINChBusType[ch] = BUS_LIN;
        d.KWPConfig[0].Baudrate = 500;
        d.KWPConfig[0].ResTimeOutMs = 50;
        {
            DialogKWPSetting all(d, 255);
            QCOMPARE(all.spinBoxBaudrate->value(), 2000);
            QCOMPARE(all.spinBoxResTimeOut->value(), 100);
            all.comboBoxMode->setCurrentIndex(1);
            all.SyncSettings();
            for (int ch = 0; ch < 2; ++ch) {
                QCOMPARE(int(all.DevState.LINChBusType[ch]), int(BUS_KWP));
                QCOMPARE(all.DevState.KWPConfig[ch].Baudrate, 2000u);
                QCOMPARE(all.DevState.KWPConfig[ch].ResTimeOutMs, 100u);
                QCOMPARE(int(all.DevState.KWPConfig[ch].Mode), 1);
            }
        }
        d.KWPConfig[1].Baudrate = 200000;
        DialogKWPSetting one(d, 1);
        QCOMPARE(one.spinBoxBaudrate->value(), 100000);
        QCOMPARE(one.spinBoxResTimeOut->value(), 1000); // the stored default, not the form's 100
        one.SyncSettings();
        QCOMPARE(int(one.DevState.LINChBusType[0]), int(BUS_LIN));
        QCOMPARE(one.DevState.KWPConfig[0].Baudrate, 500u);
        QCOMPARE(int(one.DevState.LINChBusType[1]), int(BUS_KWP));
        QCOMPARE(one.DevState.KWPConfig[1].Baudrate, 100000u);
        // A channel index past the device loads and writes channel 0 only.
        DialogKWPSetting past(d, 5);
        past.SyncSettings();
        QCOMPARE(int(past.DevState.LINChBusType[0]), int(BUS_KWP));
        QCOMPARE(int(past.DevState.LINChBusType[1]), int(BUS_LIN));
        // Through the channel-dialog registration.
        const ChannelForms::Form form = DialogKWPSetting::channelForm();
        QWidget host;
        QWidget *w = form.create(d, 0, &host);
        DEV_STATE out = d;
        form.accept(w, &out);
        QCOMPARE(int(out.LINChBusType[0]), int(BUS_KWP));
    }

    // The display-settings dialog: each box hides the column it names.
    void displaySettingsDialog()
    {
        BUS_DISPLAY_SETTING s;
        s.TimeFormat = 0;
        const QStringList titles = KwpFormatter::columnTitles(0);
        DialogBusDisplaySetting dialog(s, titles, {{"相对时间", 3}, {"增量时间", 1}, {"系统时间", 2}, {"原始时间", 0}});
        QCOMPARE(dialog.columnBoxes().size(), 11);
        QCOMPARE(dialog.columnBoxes().at(KwpFormatter::ColChecksum)->text(), QStringLiteral("校验(Hex)"));
        QCOMPARE(dialog.comboBoxTimestampFormat->currentIndex(), 3);
        dialog.columnBoxes().at(KwpFormatter::ColChecksum)->setChecked(false);
        dialog.columnBoxes().at(KwpFormatter::ColTime)->setChecked(false);
        dialog.comboBoxTimestampFormat->setCurrentIndex(1);
        dialog.on_buttonBox_accepted();
        const BUS_DISPLAY_SETTING out = dialog.DisplaySetting;
        QCOMPARE(out.TimeFormat, 1);
        QCOMPARE(out.ShowMask, 0xFFFFFFFFu & ~(1u << KwpFormatter::ColChecksum) & ~(1u << KwpFormatter::ColTime));
        const QStringList header = KwpFormatter(out, DEV_STATE()).headerList();
        QVERIFY(!header.contains(QStringLiteral("校验(Hex)")));
        QVERIFY(!header.contains(QStringLiteral("时间标识")));
        QVERIFY(header.contains(QStringLiteral("数据(Hex)")));
        // Kept in the settings file under the bus's group.
        BusDisplaySetting::write(QStringLiteral("KWPSetting"), out);
        QCOMPARE(BusDisplaySetting::read(QStringLiteral("KWPSetting")), out);
    }
};

FERRO_TEST_MAIN(TestKwpCore)
#include "tst_kwp_core.moc"
