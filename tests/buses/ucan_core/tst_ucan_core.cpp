// The UART-CAN pieces without a window: the record layout, the formatter and
// the record store and model over a record file, the settings forms of
// UART-CAN, EUCAN and NCAN (defaults, break lengths, time-outs, bit-rate
// texts, master bits, the all-channels copy, indexes past the channels),
// ".ucandat" (format by final suffix, header and size checks), ".ucanlist"
// (round trip, refusals, bounded reads), the send records (caps of 128 and
// 64 bytes, counts 1..255 refused outside, the 192-row list, durations) and
// the move-up and move-down table.
#include "channelconfig.h"
#include "dialogucansetting.h"
#include "listactions.h"
#include "testenv.h"
#include "ucandat.h"
#include "ucanformatter.h"
#include "ucanlistfile.h"
#include "ucansendrecords.h"
#include "ucanusermodel.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSpinBox>
#include <QtTest>

#include <limits>

#include <cstring>

namespace {

// Splits the stamp as the 40-bit record does: the low 32 bits go to TimeStamp and the next 8 to
// TimeStampHigh, so 2^32 gives 0 and 1. `data` must fit into the record's Data array, because its
// full size is copied without a check.
UCAN_RAW_MSG rec(quint64 stampUs, quint8 flags, QVector<quint8> data, quint8 breakBits = 13)
{
    UCAN_RAW_MSG m;
    // Zeroes the unused data bytes too. The tests write records to files and compare them as raw
    // bytes, so leftover stack contents would make the results vary.
    std::memset(&m, 0, sizeof m);
    m.TimeStamp = quint32(stampUs);
    m.TimeStampHigh = quint8(stampUs >> 32);
    m.Flags = flags;
    m.BreakBits = breakBits;
    m.DataLen = quint8(data.size());
    std::memcpy(m.Data, data.constData(), size_t(data.size()));
    return m;
}

// Writes the records back to back, as a record file holds them, and replaces any earlier file of
// that name. `extraBytes` adds a tail of 0x07 bytes; a tail shorter than a record stands for one
// that is only partly written.
QString writeRecords(const QString &name, const QList<UCAN_RAW_MSG> &records, int extraBytes = 0)
{
    const QString path = TestEnv::home() + QLatin1Char('/') + name;
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    for (const UCAN_RAW_MSG &m : records)
        f.write(reinterpret_cast<const char *>(&m), sizeof m);
    f.write(QByteArray(extraBytes, '\x7'));
    return path;
}

// `channels` sets just the reported count. The slots of all CAN_PORT_CHANNELS are filled
// regardless and start as BUS_CAN, so a test can tell whether a slot past the count was touched.
DEV_STATE device(int channels)
{
    DEV_STATE d;
    d.DevHandle = 0x43010305;
    d.ModelName = QStringLiteral("KQV0403");
    d.CANChannelNum = channels;
    for (int i = 0; i < CAN_PORT_CHANNELS; ++i) {
        d.UCANConfig[i] = defaultUCANConfig();
        d.NCANConfig[i] = defaultNCANConfig();
        d.CANBusType[i] = BUS_CAN;
    }
    return d;
}

} // namespace

// Each test builds its own objects and uses its own file names under TestEnv::home(), so none
// needs another to run first. Q_OBJECT in a .cpp file needs the .moc include at the end.
class TestUcanCore : public QObject
{
    Q_OBJECT

private slots:
    void recordLayout()
    {
        // The static_asserts of ucanmsg.h hold the layout; the helpers read it.
        const UCAN_RAW_MSG m = rec((quint64(1) << 32), 0x83, {1, 2});
        // The low word of this stamp is 0, so the result is right only if TimeStampHigh is joined
        // in. In the flags 0x83, bit 7 marks the record as sent and the low two bits give channel
        // 3.
        QCOMPARE(UcanRecord::stampUs(m), quint64(1) << 32);
        QCOMPARE(UcanRecord::channelOf(m), 3);
        QVERIFY(UcanRecord::isSent(m));
        // 0x7C sets just bits 2 to 6, which belong neither to the direction nor to the channel.
        // The record must still read as received on channel 0; a three-bit channel mask would give
        // 4.
        QVERIFY(!UcanRecord::isSent(rec(0, 0x7C, {})));
        QCOMPARE(UcanRecord::channelOf(rec(0, 0x7C, {})), 0);
        UCAN_RAW_MSG big = m;
        // A DataLen above the 128 data bytes is cut to 128, so a damaged length in a file can't
        // lead a reader past the array.
        big.DataLen = 200;
        QCOMPARE(UcanRecord::dataLength(big), 128);
    }

    void formatter()
    {
        BUS_DISPLAY_SETTING s;
        const UcanFormatter all(s);
        // The header has eight columns but cells() returns seven: the serial number in front isn't
        // part of the record. Header indexes are therefore one higher than cell indexes.
        QCOMPARE(all.headerList(),
                 (QStringList{"序号", "同步间隔", "长度", "数据(Hex)", "时间标识", "方向", "通道", "事件"}));
        // The time cell is the record's stamp, seconds since the channel's
        // start, whatever record the view's file began with.
        QCOMPARE(all.cells(rec(3500000, 0x81, {0x0A, 0xFF, 0x00}), 1000000),
                 (QStringList{"13", "3", "0A FF 00", "3.500000", "发送", "UCAN2", ""}));
        // The channel is stored from 0 and shown from 1, so flags 0x02 become UCAN3. Without data
        // the length reads 0 and the data cell is empty.
        QCOMPARE(all.cells(rec(1000000, 0x02, {}), 1000000),
                 (QStringList{"13", "0", "", "1.000000", "接收", "UCAN3", ""}));
        // A wrapped 40-bit clock still reads forward.
        QCOMPARE(UcanFormatter::timeText(5, (quint64(1) << 40) - 5), QStringLiteral("0.000010"));
        // 2^32 microseconds are 4294.967296 seconds. Arithmetic in 32 bits would show zero here.
        QCOMPARE(UcanFormatter::timeText(quint64(1) << 32, 0), QStringLiteral("4294.967296"));
        // 0x0900 is 0x0100 (data) plus 0x0800 (time). The serial number has no part in this choice
        // and stays in front, giving three headers and two cells.
        s.ShowMask = 0x0900;
        const UcanFormatter two(s);
        QCOMPARE(two.headerList(), (QStringList{"序号", "数据(Hex)", "时间标识"}));
        QCOMPARE(two.cells(rec(0, 0, {1}), 0).size(), 2);
        // columnIndex counts the serial number as column 0, so time, the second visible field, is
        // 2. A hidden column gives -1, which callers must check before they use it as an index.
        QCOMPARE(UcanFormatter::columnIndex(0x0900, UcanFormatter::BitTime), 2);
        QCOMPARE(UcanFormatter::columnIndex(0x0900, UcanFormatter::BitBreak), -1);
        struct Case
        {
            int format;
            const char *header;
            const char *data;
        } cases[] = {{0, "数据(Hex)", "0A FF 00"},
                     {1, "数据(Dec)", "10 255 0 "},
                     {2, "数据(Bin)", "00001010 11111111 00000000 "},
                     {3, "数据(Str)", ""},
                     {5, "数据(Dec)", "10 255 0 "}};
        // Format 5 has no entry of its own and falls back to decimal. The decimal and binary texts
        // end in a space while the hex text does not, so the expected strings can't be trimmed.
        for (const Case &c : cases) {
            BUS_DISPLAY_SETTING d;
            d.ShowMask = 0x0100;
            d.DataShowFormat = c.format;
            const UcanFormatter f(d);
            QCOMPARE(f.headerList().at(1), QString::fromUtf8(c.header));
            QCOMPARE(f.dataText(rec(0, 0, {0x0A, 0xFF, 0x00})), QString::fromUtf8(c.data));
        }
        // Three bytes take two digits each plus two separators: 8 characters.
        QCOMPARE(all.dataText(rec(0, 0, {0x0A, 0xFF, 0x00})).size(), 8);
    }

    // Store and model over a record file: a partial record is not counted,
    // the time base is record 0, the window shows the offset's records, the
    // cache is dropped when the view emptied the file, colours fall back to
    // the defaults for indexes outside the colour list.
    void storeAndModel()
    {
        QString path = writeRecords(QStringLiteral("one.dat"), {rec(1000000, 0, {1})}, 68);
        {
            UCANFileData one(path, BUS_DISPLAY_SETTING());
            QCOMPARE(one.getMsgNum(), qint64(1)); // 204 bytes
            QVERIFY(one.getRowData(1).isEmpty());
        }
        QList<UCAN_RAW_MSG> list;
        // Records lie 0.5 s apart from 1 s on, so record 5 has the stamp 3.5 s. Odd records are
        // sent and even ones received, all on channel index 1.
        for (int i = 0; i < 200; ++i)
            list << rec(1000000 + quint64(i) * 500000, i % 2 ? 0x81 : 0x01, {quint8(i)});
        path = writeRecords(QStringLiteral("many.dat"), list);
        BUS_DISPLAY_SETTING s;
        s.SendMsgColorIndex = 100000; // no such colour
        s.GetMsgColorIndex = -3;
        UCANUserModel model(path, DEV_STATE(), s);
        QCOMPARE(model.getMsgNum(), qint64(200));
        QCOMPARE(model.getRowData(5).at(4), QStringLiteral("3.500000"));
        QCOMPARE(model.getRowData(0).at(4), QStringLiteral("1.000000"));
        model.setRowCount(10);
        // Model rows are relative to the offset: row 0 is now record 100, numbered 101. Row 1 is
        // record 101, an odd and therefore sent one, which the colour checks below rely on.
        model.setRowOffset(100);
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("101"));
        QCOMPARE(model.getShowRowData(0).first(), QStringLiteral("101"));
        const QColor sent = model.data(model.index(1, 0), Qt::ForegroundRole).value<QColor>();
        const QColor received = model.data(model.index(0, 0), Qt::ForegroundRole).value<QColor>();
        // Index 100000 lies past the colour list and -3 before it. Both must be caught before the
        // lookup; sent records then take entry 25 and received ones entry 44.
        QCOMPARE(sent, QColor(QColor::colorNames().at(25)));
        QCOMPARE(received, QColor(QColor::colorNames().at(44)));
        QVERIFY(!model.headerData(0, Qt::Vertical).isValid());
        QVERIFY(!model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("同步间隔"));
        // The view empties the file and writes one new record.
        model.setRowOffset(0);
        // Reads row 0 before the file changes, so that its old break length of 13 has been shown
        // once. The 20 expected below then proves that the row was read again.
        QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("13"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // The file is emptied and refilled under the same path while the model still exists,
            // so the model must cope with a file that shrinks from 200 records to one.
            f.resize(0);
            const UCAN_RAW_MSG fresh = rec(9000000, 0, {0xEE}, 20);
            f.write(reinterpret_cast<const char *>(&fresh), sizeof fresh);
        }
        model.clearStartTime();
        QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("20"));
        QCOMPARE(model.getRowData(0).at(4), QStringLiteral("9.000000"));
        // An unopened file shows nothing.
        UCANFileData none(TestEnv::home() + QStringLiteral("/none.dat"), s);
        QCOMPARE(none.getMsgNum(), qint64(0));
        QVERIFY(none.getRowData(0).isEmpty());
    }

    // One table for the three forms: the values shown and stored.
    void settingsForms()
    {
        using K = UartSettingForm::Kind;
        // Defaults of a device found for the first time.
        for (K kind : {K::UCAN, K::EUCAN, K::NCAN}) {
            UartSettingForm form(kind, device(2), 0);
            QCOMPARE(form.comboBoxBaudrate->currentText(), QStringLiteral("500000"));
            QCOMPARE(form.comboBoxMasterMode->currentText(), QStringLiteral("从机"));
            QCOMPARE(form.comboBoxResEnable->currentText(), QStringLiteral("禁止"));
            QCOMPARE(form.comboBoxVbatOut->currentText(), QStringLiteral("12V"));
            QCOMPARE(form.spinBoxRevTimeout->value(), 2000);
            // UCAN and EUCAN start from the same UCANConfig, yet show 0 and 13: the kind of form
            // decides the break length. UCAN's list also has one entry more.
            QCOMPARE(form.comboBoxBreakBits->currentText(), kind == K::UCAN ? QStringLiteral("0") : QStringLiteral("13"));
            QCOMPARE(form.comboBoxBreakBits->count(), kind == K::UCAN ? 18 : 17);
            if (kind != K::NCAN) {
                QCOMPARE(form.comboBoxBusProtocol->currentText(), QStringLiteral("自定义"));
                QCOMPARE(form.comboBoxStopBits->currentText(), QStringLiteral("1 bit"));
                QCOMPARE(form.comboBoxParity->currentText(), QStringLiteral("无"));
                QCOMPARE(form.comboBoxMsbFirst->currentText(), QStringLiteral("低位优先"));
            } else {
                // The NCAN form leaves this pointer null, so code shared by the three kinds must
                // check it before use.
                QVERIFY(!form.comboBoxBusProtocol);
            }
            // SyncSettings carries the widget values into form.DevState, and the results are read
            // from there. Only the edited channel changes its bus type; channel 1 stays BUS_CAN.
            form.SyncSettings();
            const int type = kind == K::UCAN ? BUS_UARTCAN : kind == K::EUCAN ? BUS_EUCAN : BUS_NCAN;
            QCOMPARE(int(form.DevState.CANBusType[0]), type);
            QCOMPARE(int(form.DevState.CANBusType[1]), int(BUS_CAN));
            const int breakBits = kind == K::NCAN ? form.DevState.NCANConfig[0].BreakBits
                                                   : form.DevState.UCANConfig[0].BreakBits;
            QCOMPARE(breakBits, kind == K::UCAN ? 0 : 13);
        }
        // Odd stored values: time-out 100000, master 3, word length kept,
        // a rate typed as text.
        DEV_STATE d = device(4);
        // 100000 is above the spin box's range. It shows as 65535, and SyncSettings stores that
        // value, so merely accepting the form changes the time-out.
        d.UCANConfig[2].RxTimeOutUs = 100000;
        d.UCANConfig[2].MasterMode = 3;
        d.UCANConfig[2].WordLength = 7;
        d.UCANConfig[2].BaudRate = 19200;
        // A marker in bytes the form must not alter. It survives only if SyncSettings updates the
        // stored config instead of filling a new one.
        d.UCANConfig[2].Padding[1] = 0x5A;
        d.NCANConfig[2] = d.NCANConfig[0];
        d.NCANConfig[2].RxTimeOutUs = 0xFFFFFFFFu; // -1 as a signed number
        // A nonzero value isn't enough to count as enabled: 2 shows as disabled and is stored back
        // as 0.
        d.NCANConfig[2].ResEnable = 2;
        for (K kind : {K::UCAN, K::NCAN}) {
            UartSettingForm form(kind, d, 2);
            if (kind == K::UCAN) {
                QCOMPARE(form.spinBoxRevTimeout->value(), 65535);
                QCOMPARE(form.comboBoxMasterMode->currentText(), QStringLiteral("主机"));
                QCOMPARE(form.comboBoxBaudrate->currentText(), QStringLiteral("19200"));
                form.SyncSettings();
                const UCAN_CONFIG &c = form.DevState.UCANConfig[2];
                QCOMPARE(c.RxTimeOutUs, 65535u);
                QCOMPARE(int(c.MasterMode), 1);
                QCOMPARE(int(c.WordLength), 7);
                QCOMPARE(int(c.Padding[1]), 0x5A);
                QCOMPARE(c.BaudRate, 19200u);
            } else {
                QCOMPARE(form.spinBoxRevTimeout->value(), 0);
                QCOMPARE(form.comboBoxResEnable->currentText(), QStringLiteral("禁止"));
                // Text that is no number is stored as rate 0; the earlier rate is not kept.
                form.comboBoxBaudrate->setCurrentText(QStringLiteral("abc"));
                form.SyncSettings();
                QCOMPARE(form.DevState.NCANConfig[2].BaudRate, 0u);
                QCOMPARE(int(form.DevState.NCANConfig[2].ResEnable), 0);
            }
        }
        // Index 255 copies channel 0 to every channel; an index past the
        // channels (or a device claiming more than four) edits channel 0 only.
        for (K kind : {K::UCAN, K::EUCAN, K::NCAN}) {
            DEV_STATE all = device(4);
            // Differs from the default 500000 in the other channels, so the byte comparison fails
            // if a channel is left out of the copy. The master mode set below must reach them all
            // too, so the copy has to follow the widget values.
            all.UCANConfig[0].BaudRate = 125000;
            all.NCANConfig[0].BaudRate = 125000;
            UartSettingForm form(kind, all, ALL_CHANNELS);
            form.comboBoxMasterMode->setCurrentIndex(1);
            form.SyncSettings();
            for (int c = 0; c < 4; ++c) {
                QCOMPARE(int(form.DevState.CANBusType[c]), int(form.DevState.CANBusType[0]));
                if (kind == K::NCAN)
                    QVERIFY(std::memcmp(&form.DevState.NCANConfig[c], &form.DevState.NCANConfig[0], 12) == 0);
                else
                    QVERIFY(std::memcmp(&form.DevState.UCANConfig[c], &form.DevState.UCANConfig[0], 20) == 0);
            }
        }
        // The copy to all channels stops at the device's own count. Slot 1 exists in the array but
        // is no channel of this device, so it keeps BUS_CAN.
        DEV_STATE one = device(1);
        UartSettingForm single(K::UCAN, one, ALL_CHANNELS);
        single.SyncSettings();
        QCOMPARE(int(single.DevState.CANBusType[1]), int(BUS_CAN));
        DEV_STATE many = device(4);
        // Index 7 is below the claimed 9 but past the four slots. Checking against the claimed
        // count alone would let the form read outside the arrays.
        many.CANChannelNum = 9;
        UartSettingForm past(K::EUCAN, many, 7);
        QCOMPARE(past.sourceChannel(), 0);
        past.SyncSettings();
        QCOMPARE(int(past.DevState.CANBusType[0]), int(BUS_EUCAN));
        QCOMPARE(int(past.DevState.CANBusType[3]), int(BUS_CAN));
        many.CANChannelNum = -1;
        UartSettingForm negative(K::NCAN, many, 1);
        QCOMPARE(negative.sourceChannel(), 0);
    }

    // Format by the final suffix; the header; wrong header, wrong size and a
    // cut file load nothing.
    void ucandat()
    {
        QCOMPARE(UcanDat::formatOf(QStringLiteral("a.ucandat.txt")), TraceFormat::Txt);
        QCOMPARE(UcanDat::formatOf(QStringLiteral("a.txt.UCANDAT")), TraceFormat::Raw);
        QCOMPARE(UcanDat::formatOf(QStringLiteral("a.csv")), TraceFormat::Csv);
        QCOMPARE(UcanDat::formatOf(QStringLiteral("a.ucandat.bak")), TraceFormat::None);
        // The line break inside the model name is dropped, because it would end the header's first
        // line early. That line is 11 + 10 + 2 = 23 bytes long, and zeros fill the rest up to 256.
        const QByteArray head = UcanDat::rawHeader(QStringLiteral("KQV0403\r\n../x"));
        QCOMPARE(head.size(), 256);
        QVERIFY(head.startsWith("KQV0403../x_UCAN_DATA\r\n"));
        QVERIFY(head.mid(23) == QByteArray(256 - 23, '\0'));

        const UCAN_RAW_MSG a = rec(1, 0, {1, 2, 3});
        const UCAN_RAW_MSG b = rec(2, 0x80, {4});
        QByteArray image = head;
        image.append(reinterpret_cast<const char *>(&a), 136).append(reinterpret_cast<const char *>(&b), 136);
        // The callback's `n` counts records, not bytes, hence the factor of 136. Each call opens a
        // fresh buffer, so reading starts at the header.
        auto load = [](const QByteArray &bytes, QByteArray *out) {
            QBuffer buf;
            buf.setData(bytes);
            buf.open(QIODevice::ReadOnly);
            return UcanDat::readRaw(buf, [out](const char *r, int n) {
                out->append(r, n * 136);
                return true;
            });
        };
        QByteArray got;
        QCOMPARE(load(image, &got).status, TraceReadReport::Ok);
        QCOMPARE(got, image.mid(256));
        // In order: one whole record plus 64 bytes, another bus's magic of equal length, a header
        // without records, and less than a header. The first case must not deliver even its whole
        // record, so the size is checked before any data is passed on.
        for (const QByteArray &bad : {image.left(256 + 200), QByteArray(image).replace("_UCAN_DATA", "_NCAN_DATA"), image.left(256),
                                      QByteArray("short")}) {
            got.clear();
            QVERIFY(load(bad, &got).status != TraceReadReport::Ok);
            QVERIFY(got.isEmpty());
        }
    }

    // Export writes the byte-order mark and magic line; import gives the
    // same rows; wrong magic, V1.1 and an oversized file are refused.
    void listFile()
    {
        const QString path = TestEnv::home() + QStringLiteral("/l.ucanlist");
        // The comma and space in the last cell and the empty cells must come back unchanged, so
        // the writer can't simply join cells with commas.
        const QList<QStringList> rows = {{"1", "01 02", "1000", "3", "a, b"}, {"0", "", "500", "4", ""}};
        QVERIFY(UcanListFile::write(path, rows));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.startsWith("\xEF\xBB\xBFQUELLAN UCAN List File V1.0\r\n"));
        const ListFile::Content back = UcanListFile::read(path);
        QCOMPARE(back.status, ListFile::Status::Ok);
        QCOMPARE(back.records, rows);
        QCOMPARE(UcanListFile::parse(QByteArray(bytes).replace("V1.0", "V1.1")).status, ListFile::Status::WrongMagic);
        QCOMPARE(UcanListFile::parse("QUELLAN CAN List File V1.0\r\n").status, ListFile::Status::WrongMagic);
        const QString huge = TestEnv::home() + QStringLiteral("/huge.ucanlist");
        QFile h(huge);
        QVERIFY(h.open(QIODevice::WriteOnly));
        // The magic line is valid, so only the size, one byte over the limit, can cause the
        // refusal. It is reported as CannotOpen.
        h.write("QUELLAN UCAN List File V1.0\r\n");
        h.resize(ListFile::kMaxFileBytes + 1);
        h.close();
        QCOMPARE(UcanListFile::read(huge).status, ListFile::Status::CannotOpen);
        QStringList shortRow{"1", "2", "3"};
        QVERIFY(!UcanListFile::normalise(&shortRow));
        QCOMPARE(UcanListFile::tempFileName(0).section(QLatin1Char('/'), -1), QStringLiteral("UCANListTempFile.ucanlist"));
        QCOMPARE(UcanListFile::tempFileName(2).section(QLatin1Char('/'), -1),
                 QStringLiteral("UCANListTempFile_2.ucanlist"));
    }

    void sendRecords()
    {
        using namespace UcanSendRecords;
        QString text;
        // Builds 130 two-digit bytes of three characters each, two more than a single record
        // takes.
        for (int i = 0; i < 130; ++i)
            text += QStringLiteral("%1 ").arg(i & 0xFF, 2, 16, QLatin1Char('0'));
        const UCAN_RAW_MSG single = singleRecord(text, 2500, 17);
        QCOMPARE(int(single.DataLen), 128);
        // Send records reuse the stamp fields: TimeStamp holds the time in microseconds and
        // TimeStampHigh the send count, 1 for a single record.
        QCOMPARE(single.TimeStamp, 2500u);
        QCOMPARE(int(single.TimeStampHigh), 1);
        QCOMPARE(int(single.BreakBits), 17);
        QCOMPARE(int(single.Flags), 0);
        // Empty text still gives a single record one byte, whereas a list row with an empty data
        // cell gets length 0.
        QCOMPARE(int(singleRecord(QString(), 100, 0).DataLen), 1);
        QCOMPARE(parseHexBytes(QStringLiteral(" FF  00\t0a "), 8), (QVector<quint8>{0xFF, 0x00, 0x0A}));
        // A part that is no byte: no bytes, and a row with it is refused.
        QVERIFY(parseHexBytes(QStringLiteral(" 1FF  zz\t0a "), 8).isEmpty());
        QString dataError;
        UCAN_RAW_MSG refused;
        QVERIFY(!rowRecord({"1", "01 zz", "1000", "1", ""}, 13, &refused, &dataError));
        QVERIFY2(dataError.contains(QStringLiteral("zz")), qPrintable(dataError));

        UCAN_RAW_MSG row;
        // 70 bytes of text are cut to the row limit of 64. The count 255 is the largest that fits
        // into the 8-bit TimeStampHigh.
        QVERIFY(rowRecord({"1", text.left(70 * 3), "1000", "255", ""}, 13, &row));
        QCOMPARE(int(row.DataLen), 64);
        QCOMPARE(int(row.TimeStampHigh), 255);
        // A time that is no number becomes 0 and the row is accepted, unlike a bad count or bad
        // data.
        QVERIFY(rowRecord({"1", "", "x", "1", ""}, 13, &row));
        QCOMPARE(int(row.DataLen), 0);
        QCOMPARE(row.TimeStamp, 0u);
        QString error;
        // Counts are refused, not cut: 300 stored in 8 bits would quietly become 44.
        for (const char *count : {"300", "0", "-1", "abc"}) {
            QVERIFY2(!rowRecord({"1", "01", "1000", count, ""}, 13, &row, &error), count);
            QVERIFY(!error.isEmpty());
        }

        QList<QStringList> rows;
        for (int i = 0; i < 200; ++i)
            rows << QStringList{"1", "01", "100", "1", ""};
        ListBuild b = listRecords(rows, 13);
        QCOMPARE(b.records.size(), 192);
        // The pass time covers just the 192 rows kept, 19200 µs, not the 200 given.
        QCOMPARE(b.passUs, qint64(192 * 100));
        // The unchecked middle row adds neither a record nor time. One pass takes 3 × 1000 + 4 ×
        // 500 = 5000 µs, so two passes last 10 ms.
        b = listRecords({{"1", "01", "1000", "3", ""}, {"0", "02", "1", "1", ""}, {"1", "03", "500", "4", ""}}, 13);
        QCOMPARE(b.records.size(), 2);
        QCOMPARE(durationMs(b.passUs, 2), qint64(10));
        QCOMPARE(durationMs(b.passUs, -1), qint64(0));
        QCOMPARE(durationMs(4000000000ll, 1000), qint64(4000000000ll)); // no 32-bit wrap
        // Beyond 64 bits the timer is capped (no timer starts), never wrapped.
        QCOMPARE(durationMs(4000000000000000ll, 10000000), std::numeric_limits<qint64>::max());
        // The product is formed before the division: 1500 × 3 = 4500 µs gives 4 ms. Rounding each
        // pass down first would give 3.
        QCOMPARE(durationMs(1500, 3), qint64(4));
        // One bad row empties the whole list, so a list is never sent in part. errorRow counts
        // from 0 and names the second row here.
        b = listRecords({{"1", "01", "1000", "3", ""}, {"1", "02", "1000", "300", ""}}, 13);
        QCOMPARE(b.errorRow, 1);
        QVERIFY(b.records.isEmpty());
    }

    // Qt Test runs moveRows once for each row added here. Each character is one list row's check
    // mark, 1 for checked.
    void moveRows_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("after");
        // The checked row 3 moves up past the unchecked row 2. Rows 0 and 1 already form a checked
        // block at the top, so they stay and don't swap with each other.
        QTest::newRow("up 1101") << "1101" << true << "1110";
        QTest::newRow("down 110") << "110" << false << "011";
        // A checked block that already touches the bottom stays where it is; nothing wraps round
        // to the top.
        QTest::newRow("down 011") << "011" << false << "011";
    }
    void moveRows()
    {
        QFETCH(QString, before);
        QFETCH(bool, up);
        QFETCH(QString, after);
        QList<QStringList> rows;
        for (int i = 0; i < before.size(); ++i)
            rows << QStringList{QString(before.at(i)), QString::number(i), "1", "1", ""};
        rows = up ? ListActions::moveCheckedUp(rows) : ListActions::moveCheckedDown(rows);
        QString marks;
        for (const QStringList &r : rows)
            marks += r.first();
        QCOMPARE(marks, after);
    }
};

FERRO_TEST_MAIN(TestUcanCore)
#include "tst_ucan_core.moc"
