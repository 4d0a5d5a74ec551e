// The DBC decoding view: rows per frame key with their signal tables,
// colours, multiplexing, J1939 matching, filter, device and channel choice,
// the context menu, and the decoded-value file.

#include "candbcviewform.h"
#include "canviewentry.h"
#include "csvtext.h"
#include "dbcdecoder.h"
#include "dialogcanaddusersig.h"
#include "metatypes.h"
#include "quiet.h"
#include "scriptedfiledialog.h"
#include "scriptedprompter.h"
#include "namedchild.h"
#include "testenv.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTreeView>
#include <QHeaderView>
#include <QStyle>
#include <QtTest>

#include <cstring>
#include <ctime>

namespace {

// The channel box prints this handle in hexadecimal, as in KQV0503-[53000101][CAN1]. View::feed
// passes the same value, so the fed batches belong to the device the form was given.
const qint32 kHandle = 0x53000101;
// Frame times are microseconds counted from this channel start. A frame at 1500 is shown as
// 22:13.20.001, because the part below a millisecond is cut and not rounded.
const qint64 kStartMs = 1700000000000; // 22:13:20 UTC

// Every message serves a case: 256 has scaling, a value text and a comment with a comma; 512 has a
// multiplex switch with A and B sharing byte 1; 768 has a multiplexed signal but no switch.
// 2566852641 is 0x98FF1021, that is 0x18FF1021 with bit 31 set to mark an extended identifier.
// Last sits at bit 504, the 64th byte, so it decodes only from a full-length FD frame. The tests
// hold exact texts derived from these lines, so a change here shifts their expected values.
const QByteArray kDbc = "BO_ 256 Engine: 8 ECU\n"
                        " SG_ Speed : 0|16@1+ (0.25,0) [0|16383.75] \"rpm\" T\n"
                        " SG_ Gear : 16|4@1+ (1,0) [0|7] \"\" T\n"
                        " SG_ Temp : 24|8@1- (1,-40) [0|0] \"degC\" T\n"
                        "BO_ 512 Info: 8 ECU\n"
                        " SG_ Mux M : 0|8@1+ (1,0) [0|2] \"\" T\n"
                        " SG_ A m0 : 8|8@1+ (1,0) [0|255] \"\" T\n"
                        " SG_ B m1 : 8|8@1+ (1,0) [0|255] \"\" T\n"
                        "BO_ 768 NoSwitch: 8 ECU\n"
                        " SG_ C m1 : 0|8@1+ (1,0) [0|255] \"\" T\n"
                        "BO_ 2566852641 Climate: 8 ECU\n"
                        " SG_ Cabin : 0|8@1+ (0.5,-40) [-40|87.5] \"degC\" T\n"
                        "BO_ 1280 Fd: 64 ECU\n"
                        " SG_ Last : 504|8@1+ (1,0) [0|255] \"\" T\n"
                        "CM_ BO_ 256 \"Engine state\";\n"
                        "CM_ SG_ 256 Speed \"Crank speed\";\n"
                        "CM_ SG_ 256 Temp \"Coolant, engine side\";\n"
                        "VAL_ 256 Gear 0 \"N\" 1 \"1st\" ;\n";

// Parses kDbc anew on each call, so two calls give equal databases in different objects.
// directionsAndChannels relies on this to tell a reread database from another one. Protocol 1
// turns on the J1939 matching; 0 matches the whole identifier.
QSharedPointer<DBCDecoder> decoder(int protocol = 0)
{
    QSharedPointer<DBCDecoder> db(new DBCDecoder(DBCDecoder::fromData(kDbc)));
    db->Protocol = protocol;
    return db;
}

// Both channels are running and share one decoder object. The default argument is evaluated at
// each call, so every plain device() carries a freshly parsed database. A null pointer gives a
// device without a database.
DEV_STATE device(const QSharedPointer<DBCDecoder> &db = decoder())
{
    DEV_STATE d;
    d.DevHandle = kHandle;
    d.ModelName = QStringLiteral("KQV0503");
    d.CANFDSupport = 1;
    d.CANChannelNum = 2;
    for (int c = 0; c < 2; ++c) {
        d.CANChStarted[c] = 1;
        d.CANBusType[c] = BUS_CAN;
        d.CANStartTime[c] = kStartMs;
        d.pDBCDecoder[c] = db;
    }
    return d;
}

// Builds a classic frame that is always 8 bytes long: shorter data is padded with zeros, longer
// data is cut. That is why "1027013c" is shown as 10 27 01 3C 00 00 00 00 and an empty array still
// decodes as zeros.
CAN_MSG frame(quint32 id, const QByteArray &data, quint32 timeUs = 0, quint8 flags = 0, quint8 ext = 0)
{
    CAN_MSG m;
    // Clears every field first, so that the ones not set below cannot vary between runs.
    std::memset(&m, 0, sizeof m);
    m.ID = id;
    m.Flags = flags;
    m.Extended = ext;
    m.DataLen = 8;
    std::memcpy(m.Data, data.constData(), size_t(qMin(8, data.size())));
    m.TimeStamp = timeUs;
    return m;
}

// Builds an FD frame whose bytes all equal fill. DLC takes the length in bytes, and an extended
// identifier is marked by bit 31 of id itself, not by a separate field as in frame(). len must fit
// the data array, since nothing here limits it.
CANFD_MSG fdFrame(quint32 id, int len, quint8 fill)
{
    CANFD_MSG m;
    std::memset(&m, 0, sizeof m);
    m.ID = id;
    m.DLC = quint8(len);
    m.Flags = 0x04;
    std::memset(m.Data, fill, size_t(len));
    return m;
}

// Holds a form for one device and walks from its tree through the filter proxy to the source
// model. The helpers read the source model, so their row numbers are not moved by the filter; use
// proxy where the filtered result matters. The pointers belong to the form and live as long as it
// does.
struct View {
    explicit View(const DEV_STATE &d = device())
        : form(QList<DEV_STATE>{d}, 7)
    {
        tree = form.findChild<QTreeView *>(QStringLiteral("treeView"));
        proxy = qobject_cast<QSortFilterProxyModel *>(tree->model());
        model = qobject_cast<QStandardItemModel *>(proxy->sourceModel());
    }
    // Calls the slot directly, so the batch has been handled when feed returns. ch counts from 0:
    // 1 means the channel shown as CAN2.
    void feed(const QList<CAN_MSG> &list, char ch = 0) { form.on_gotNewData(kHandle, ch, list); }
    void feed(const QList<CANFD_MSG> &list, char ch = 0) { form.on_gotNewData(kHandle, ch, list); }
    QString cell(int row, int col) const { return model->index(row, col).data().toString(); }
    // Signal rows hang below the column 0 item of their frame row. Child row 0 is the table's
    // header, so the first signal is r = 1. Outside the table the result is null, which childRow
    // and colour do not check.
    QStandardItem *child(int row, int r, int c) const { return model->item(row, 0)->child(r, c); }
    // Collects the texts of one signal row: number, name, raw hex, value, value text, unit,
    // factor, offset, start bit, length and comment. The tests pick a part with mid(), for example
    // mid(2, 2) for raw and decoded value.
    QStringList childRow(int row, int r) const
    {
        QStringList texts;
        for (int c = 0; c < 11; ++c)
            texts << child(row, r, c)->text();
        return texts;
    }
    QColor colour(int row, int r, int c) const { return child(row, r, c)->foreground().color(); }

    CANDBCViewForm form;
    QTreeView *tree;
    QSortFilterProxyModel *proxy;
    QStandardItemModel *model;
};

// Gives an empty array when the file can't be opened, so a missing file shows up as a failed
// comparison in the caller.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, after initTestCase. Each test
// builds its own form, so what outlasts a test is process-wide: the time zone, the registered
// types, the files under TestEnv::root() and the menu hook.
class TestCANDBCView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void rowsSignalTablesAndColours();
    void changedValuesTurnBlueForOneRefresh();
    void multiplexedSignals();
    void j1939Matching();
    void identifiersLengthsAndErrors();
    void directionsAndChannels();
    void filterKeepsRowsWithoutTable();
    void pauseClearAndLamps();
    void withoutDecoder();
    void contextMenu();
    void savedFileGolden();
    void savedFileInterval();
    void saveFailures();
    void savingKeepsItsChannel();
    void userSignalDialogBuildsSignal();
    void userSignalDialogOverwriteAndRename();
    void userSignalDialogWidgets();
};

// The expected times are written in UTC, so the zone is fixed before a view formats one; tzset
// makes the C library take over the new value. The types are registered because contextMenu reads
// DEV_STATE, DBC_MESSAGE and DBC_SIGNAL out of recorded signal arguments.
void TestCANDBCView::initTestCase()
{
    qputenv("TZ", "UTC");
    tzset();
    registerCoreMetaTypes();
    registerDBCMetaTypes();
}

// Checks what a first batch shows before any refresh tick: rows are created at once by feed, with
// their signal tables and colours.
void TestCANDBCView::rowsSignalTablesAndColours()
{
    View v;
    QCOMPARE(TestEnv::child<QComboBox>(v.form, "comboBoxDevAndChannel")->count(), 2);
    QCOMPARE(TestEnv::child<QComboBox>(v.form, "comboBoxDevAndChannel")->currentText(), QStringLiteral("KQV0503-[53000101][CAN1]"));
    // Two frames with the same key and one with an identifier the database lacks. The second 0x100
    // frame has time 0, yet the row below still shows .001: an existing row takes newer frames
    // over only at refreshTick.
    v.feed({frame(0x100, QByteArray::fromHex("1027013c"), 1500), frame(0x100, QByteArray::fromHex("1027013c")),
            frame(0x123, QByteArray())});
    QCOMPARE(v.model->rowCount(), 2); // one row per key
    QCOMPARE(v.cell(0, 0), QStringLiteral("1"));
    QCOMPARE(v.cell(0, 1), QStringLiteral("Engine"));
    QCOMPARE(v.cell(0, 2), QStringLiteral("0x100"));
    QCOMPARE(v.cell(0, 4), QStringLiteral("10 27 01 3C 00 00 00 00"));
    QCOMPARE(v.cell(0, 5), QStringLiteral("22:13.20.001"));
    QCOMPARE(v.cell(0, 6), QStringLiteral("接收"));
    QCOMPARE(v.cell(0, 10), QStringLiteral("Engine state"));
    // One header row plus Speed, Gear and Temp.
    QCOMPARE(v.model->item(0, 0)->rowCount(), 4);
    QCOMPARE(v.childRow(0, 0).first(), QStringLiteral("信号序号"));
    QCOMPARE(v.colour(0, 0, 3), CANDBCViewForm::kHeaderColor);
    // Bytes 10 27 are little-endian 0x2710 = 10000, and 10000 * 0.25 = 2500. A decoded signal
    // without a value text has a single space in that column, while a signal that was not decoded
    // has an empty text.
    QCOMPARE(v.childRow(0, 1), (QStringList{"1", "Speed", "2710", "2500", " ", "rpm", "0.25", "0", "0", "16",
                                            "Crank speed"}));
    // Gear is the low four bits of byte 2, here 1, and the VAL_ line turns that into "1 - 1st".
    QCOMPARE(v.childRow(0, 2).mid(2, 3), (QStringList{"1", "1", "1 - 1st"}));
    // Temp is 0x3C = 60, and 60 - 40 = 20.
    QCOMPARE(v.childRow(0, 3).mid(2, 4), (QStringList{"3C", "20", " ", "degC"}));
    QCOMPARE(v.colour(0, 1, 3), CANDBCViewForm::kSignalColor);
    // A frame of no database message: a row without a signal table.
    QCOMPARE(v.cell(1, 1), QString());
    QCOMPARE(v.model->item(1, 0)->rowCount(), 0);
}

// The colour comes from comparing the values of two successive refreshes. Each feed must be
// followed by refreshTick, or the existing row would keep its old content.
void TestCANDBCView::changedValuesTurnBlueForOneRefresh()
{
    View v;
    v.feed({frame(0x100, QByteArray::fromHex("10270100"))});
    v.feed({frame(0x100, QByteArray::fromHex("11270100"), 20000)});
    v.form.refreshTick();
    // Only the lowest byte differs: 0x2710 became 0x2711, so both the raw and the decoded cell of
    // Speed turn blue.
    QCOMPARE(v.child(0, 1, 2)->text(), QStringLiteral("2711"));
    QCOMPARE(v.colour(0, 1, 2), CANDBCViewForm::kChangedColor);
    QCOMPARE(v.colour(0, 1, 3), CANDBCViewForm::kChangedColor);
    QCOMPARE(v.colour(0, 2, 2), CANDBCViewForm::kSignalColor); // Gear unchanged
    QCOMPARE(v.cell(0, 5), QStringLiteral("22:13.20.020"));
    // Same data with a newer time: the row is rebuilt, and since no value differs from the last
    // refresh the blue goes away.
    v.feed({frame(0x100, QByteArray::fromHex("11270100"), 30000)});
    v.form.refreshTick();
    QCOMPARE(v.colour(0, 1, 2), CANDBCViewForm::kSignalColor);
    // Without a newer frame the row is not rebuilt.
    v.form.refreshTick();
    QCOMPARE(v.cell(0, 5), QStringLiteral("22:13.20.030"));
}

// In message 0x200 byte 0 is the switch and byte 1 is read as A or as B. Child rows 1, 2 and 3 are
// Mux, A and B. Both signals keep their row whatever the switch says; only their value cells are
// filled or left.
void TestCANDBCView::multiplexedSignals()
{
    View v;
    v.feed({frame(0x200, QByteArray::fromHex("0005")), frame(0x300, QByteArray::fromHex("07"))});
    // Switch 0: A shown, B empty.
    QCOMPARE(v.childRow(0, 1).mid(2, 2), (QStringList{"0", "0"}));
    QCOMPARE(v.childRow(0, 2).mid(2, 3), (QStringList{"5", "5", " "}));
    QCOMPARE(v.childRow(0, 3).mid(2, 3), (QStringList{"", "", ""}));
    QCOMPARE(v.childRow(0, 3).at(1), QStringLiteral("B"));
    // A multiplexed signal without a switch in its message: empty.
    QCOMPARE(v.childRow(1, 1).mid(2, 3), (QStringList{"", "", ""}));
    // Switch 1: B decoded, A keeps its last values.
    v.feed({frame(0x200, QByteArray::fromHex("0109"))});
    // The row of 0x200 exists already, so the second frame shows only after this tick. Data 01 09
    // selects B and gives it 9, while the 5 decoded for A earlier stays.
    v.form.refreshTick();
    QCOMPARE(v.childRow(0, 3).mid(2, 2), (QStringList{"9", "9"}));
    QCOMPARE(v.childRow(0, 2).mid(2, 2), (QStringList{"5", "5"}));
}

// The same frame is given to two views that differ only in the decoder's Protocol, which shows
// that the match by group number comes from that setting.
void TestCANDBCView::j1939Matching()
{
    // The climate message is 0x18FF1021; a frame from source 0xAA.
    const CAN_MSG other = frame(0x18FF10AA, QByteArray::fromHex("64"), 0, 0, 1);
    {
        // With Protocol 0 the whole identifier counts. 0x18FF10AA and 0x18FF1021 differ in the
        // last byte, so the row stays without a name.
        View plain;
        plain.feed({other});
        QCOMPARE(plain.cell(0, 1), QString());
        QCOMPARE(plain.cell(0, 2), QStringLiteral("0x18FF10AA"));
        QCOMPARE(plain.cell(0, 7), QStringLiteral("扩展帧"));
    }
    // With Protocol 1 the last byte, the source address, is left out and both identifiers share
    // group 0xFF10. Cabin is then 0x64 = 100, and 100 * 0.5 - 40 = 10.
    View j(device(decoder(1)));
    // In the two 0x18EA frames the format byte 0xEA is below 0xF0, so the next byte, 0x11 or 0x22,
    // is a destination address and no part of the group number.
    j.feed({other, frame(0x18EA1100, QByteArray(), 0, 0, 1), frame(0x18EA2200, QByteArray(), 0, 0, 1)});
    QCOMPARE(j.cell(0, 1), QStringLiteral("Climate"));
    QCOMPARE(j.childRow(0, 1).mid(2, 2), (QStringList{"64", "10"}));
    // PDU1 frames differing in their destination share a group number.
    QCOMPARE(j.cell(1, 1), j.cell(2, 1));
}

// Covers the ends of the FD length range, 64 and 0 bytes, and the two special uses of the
// identifier field: bit 31 as the extended mark and all bits set as an error frame.
void TestCANDBCView::identifiersLengthsAndErrors()
{
    View v;
    v.feed(QList<CANFD_MSG>{fdFrame(0x500, 64, 0xAB), fdFrame(0x501, 0, 0), fdFrame(0x80001234u, 8, 1)});
    QCOMPARE(v.cell(0, 3), QStringLiteral("64"));
    QCOMPARE(v.cell(0, 4).split(' ').size(), 64);
    // Last starts at bit 504 = 63 * 8, so the value comes from the 64th byte: 0xAB = 171.
    QCOMPARE(v.childRow(0, 1).mid(1, 3), (QStringList{"Last", "AB", "171"}));
    QCOMPARE(v.cell(1, 4), QString());
    // Bit 31 only marks the extended format. It is removed for display, and the identifier is
    // padded to eight digits.
    QCOMPARE(v.cell(2, 2), QStringLiteral("0x00001234"));
    // All bits set means an error frame. It is tested before the identifier is read as extended:
    // the identifier cell stays empty and the data cell holds a text about the error.
    CANFD_MSG error = fdFrame(0xFFFFFFFFu, 8, 0);
    v.feed(QList<CANFD_MSG>{error});
    QCOMPARE(v.cell(3, 8), QStringLiteral("错误帧"));
    QVERIFY(!v.cell(3, 4).isEmpty());
    QCOMPARE(v.cell(3, 2), QString());
}

// Follows the channel choice through a series of device-list updates. The steps build on each
// other, since every update is judged against the choice and the rows the one before it left.
void TestCANDBCView::directionsAndChannels()
{
    View v;
    // Flag 0x80 marks a sent frame. The direction is part of the row key, so one identifier seen
    // in both directions takes two rows.
    v.feed({frame(0x100, QByteArray()), frame(0x100, QByteArray(), 0, 0x80)});
    QCOMPARE(v.model->rowCount(), 2);
    QCOMPARE(v.cell(1, 6), QStringLiteral("发送"));
    // Batches of channel 2 are dropped while channel 1 is chosen.
    v.feed({frame(0x200, QByteArray())}, 1);
    QCOMPARE(v.model->rowCount(), 2);

    auto *combo = TestEnv::child<QComboBox>(v.form, "comboBoxDevAndChannel");
    combo->setCurrentIndex(1); // channel 2: the table is cleared
    QCOMPARE(v.model->rowCount(), 0);
    // The reverse of the check above: now batches of channel 1 are dropped.
    v.feed({frame(0x100, QByteArray())}, 0);
    QCOMPARE(v.model->rowCount(), 0);
    v.feed({frame(0x200, QByteArray(), 0, 0x20)}, 1);
    QCOMPARE(v.cell(0, 0), QStringLiteral("1")); // numbering restarts
    QCOMPARE(v.cell(0, 9), QStringLiteral("CAN2"));

    // A device-list update that keeps the channel keeps the choice and the
    // rows, also with the database read again from the same file; another
    // database clears them.
    DEV_STATE d = device();
    v.form.on_DevStateChanged({d});
    QCOMPARE(combo->currentText(), canChannelEntryText(QStringLiteral("KQV0503"), kHandle, 1));
    QCOMPARE(v.model->rowCount(), 1);
    // This database differs in content, having Engine alone. The choice of channel stays, but rows
    // decoded with the old database can't be kept.
    DEV_STATE other = device(QSharedPointer<DBCDecoder>(new DBCDecoder(DBCDecoder::fromData("BO_ 256 Engine: 8 ECU\n"))));
    v.form.on_DevStateChanged({other});
    QCOMPARE(combo->currentText(), canChannelEntryText(QStringLiteral("KQV0503"), kHandle, 1));
    QCOMPARE(v.model->rowCount(), 0);
    // Puts a row back, so that the next update has something to clear.
    v.feed({frame(0x200, QByteArray(), 0, 0x20)}, 1);
    QCOMPARE(v.model->rowCount(), 1);
    // The channel gone: the first one left is chosen, its rows start empty.
    d.CANChStarted[1] = 0;
    v.form.on_DevStateChanged({d});
    QCOMPARE(combo->currentText(), canChannelEntryText(QStringLiteral("KQV0503"), kHandle, 0));
    // The row belonged to channel 2 and must not appear under channel 1.
    QCOMPARE(v.model->rowCount(), 0);
    // No running channel: no entry, grey bus lamp.
    d.CANChStarted[0] = d.CANChStarted[1] = 0;
    v.form.on_DevStateChanged({d});
    QCOMPARE(combo->count(), 0);
    QCOMPARE(TestEnv::child<QLabel>(v.form, "labelBusActive")->property("lightImage").toString(),
             QStringLiteral(":/image/trafficlight_gray_16px.png"));
}

// Engine, Info and an identifier without a message give rows with and without a signal table. The
// filter is case-insensitive in both modes: "1a" finds 0x1AB and "ENG" finds Engine.
void TestCANDBCView::filterKeepsRowsWithoutTable()
{
    View v;
    v.feed({frame(0x100, QByteArray()), frame(0x200, QByteArray()), frame(0x1AB, QByteArray())});
    TestEnv::child<QComboBox>(v.form, "comboBoxMsgFilter")->setCurrentIndex(1); // ID
    TestEnv::child<QLineEdit>(v.form, "lineEditMsgFilter")->setText(QStringLiteral("1a"));
    QCOMPARE(v.proxy->rowCount(), 1); // 0x1AB has no table; 0x100 and 0x200 do not match
    QCOMPARE(v.proxy->index(0, 2).data().toString(), QStringLiteral("0x1AB"));
    TestEnv::child<QComboBox>(v.form, "comboBoxMsgFilter")->setCurrentIndex(0); // name
    TestEnv::child<QLineEdit>(v.form, "lineEditMsgFilter")->setText(QStringLiteral("ENG"));
    // Engine matches by name. 0x1AB has no name to match, but it stays because it has no signal
    // table; Info has one and does not match, so it is hidden.
    QCOMPARE(v.proxy->rowCount(), 2);
    QCOMPARE(v.proxy->index(0, 1).data().toString(), QStringLiteral("Engine"));
    // Signal rows are never filtered.
    QCOMPARE(v.proxy->rowCount(v.proxy->index(0, 0)), 4);
}

// Ticks are given by hand through refreshTick, so the lamp checks need no waiting for a timer.
void TestCANDBCView::pauseClearAndLamps()
{
    View v;
    auto *msgLamp = TestEnv::child<QLabel>(v.form, "labelMsgActive");
    QCOMPARE(TestEnv::child<QLabel>(v.form, "labelBusActive")->property("lightImage").toString(),
             QStringLiteral(":/image/trafficlight_green_16px.png"));
    v.feed({frame(0x100, QByteArray())});
    v.form.refreshTick();
    QCOMPARE(msgLamp->property("lightImage").toString(), QStringLiteral(":/image/trafficlight_blue_16px.png"));
    TestEnv::child<QPushButton>(v.form, "pushButtonPause")->click();
    // Frames keep coming while the view is paused, but they neither add a row nor count as
    // activity, so after these ticks the message lamp is grey.
    for (int i = 0; i < 20; ++i) {
        v.feed({frame(0x200, QByteArray())});
        v.form.refreshTick();
    }
    QCOMPARE(v.model->rowCount(), 1);
    QCOMPARE(msgLamp->property("lightImage").toString(), QStringLiteral(":/image/trafficlight_gray_16px.png"));
    // The pause has to end before the next feed, or the 0x300 frame that proves the restarted
    // numbering would be dropped.
    TestEnv::child<QPushButton>(v.form, "pushButtonPause")->click();
    TestEnv::child<QPushButton>(v.form, "pushButtonClearData")->click();
    QCOMPARE(v.model->rowCount(), 0);
    v.feed({frame(0x300, QByteArray())});
    QCOMPARE(v.cell(0, 0), QStringLiteral("1"));
    TestEnv::child<QPushButton>(v.form, "pushButtonExpanAll")->click();
    QVERIFY(v.tree->isExpanded(v.proxy->index(0, 0)));
}

// A null decoder is a normal state of a channel: its frames still get rows, only without name and
// signal table.
void TestCANDBCView::withoutDecoder()
{
    View v(device(QSharedPointer<DBCDecoder>()));
    v.feed({frame(0x100, QByteArray::fromHex("1027"))});
    QCOMPARE(v.model->rowCount(), 1);
    QCOMPARE(v.cell(0, 1), QString());
    QCOMPARE(v.model->item(0, 0)->rowCount(), 0);
}

// First checks that the columns fit their contents, then what the menu offers on each kind of row,
// then what choosing an entry emits. Both parts use visualRect, so the form has to be shown and
// the tree expanded: a collapsed child has an empty rectangle and would count as cut.
void TestCANDBCView::contextMenu()
{
    View v;
    v.form.resize(1200, 600);
    v.form.show();
    v.feed({frame(0x100, QByteArray::fromHex("1027"))});
    v.tree->expandAll();
    // However narrow the view, no column title is cut.
    v.form.resize(1, 400); // as narrow as its layout lets it be
    // Gives the first column narrower than its title needs, or -1 when all fit. It is polled with
    // QTRY_COMPARE because a resize may settle only after events are processed.
    const auto firstCutColumn = [&] {
        for (int c = 0; c < v.tree->header()->count(); ++c)
            if (v.tree->columnWidth(c) < v.tree->header()->sectionSizeHint(c))
                return c;
        return -1;
    };
    QTRY_COMPARE(firstCutColumn(), -1);
    // Nor a text of the frame or of its signal table (the comment column
    // takes what is left).
    const int margin = v.tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v.tree) + 1;
    // Returns the first text wider than its cell, so a failure names the text, or an empty string
    // when all fit. It looks at the frame row and all its child rows, header included.
    const auto firstCutText = [&]() -> QString {
        const QModelIndex frameRow = v.proxy->index(0, 0);
        QModelIndexList rows{frameRow};
        for (int r = 0; r < v.proxy->rowCount(frameRow); ++r)
            rows << v.proxy->index(r, 0, frameRow);
        for (const QModelIndex &row : qAsConst(rows)) {
            // Stops one short of the last column, the comment, which may be cut.
            for (int c = 0; c + 1 < v.tree->header()->count(); ++c) {
                const QModelIndex index = row.siblingAtColumn(c);
                const QString text = index.data().toString();
                int needs = v.tree->fontMetrics().horizontalAdvance(text) + 2 * margin;
                // An icon takes room beside the text: its width plus a gap of 4, or 20 in all when
                // the view has no icon size set.
                if (!index.data(Qt::DecorationRole).isNull())
                    needs += v.tree->iconSize().isValid() ? v.tree->iconSize().width() + 4 : 20;
                if (!text.isEmpty() && v.tree->visualRect(index).width() < needs)
                    return text;
            }
        }
        return QString();
    };
    QTRY_COMPARE(firstCutText(), QString());
    v.form.resize(1200, 600);
    QTRY_COMPARE(firstCutText(), QString());
    QStringList offered;
    QString pick;
    // The hook is called with the finished menu. It notes the entries and returns the one whose
    // text equals pick; null stands for a menu closed without a choice. It holds references to
    // this function's locals and is set on the class, not on the form, so it must be removed
    // before they go out of scope.
    CANDBCViewForm::setMenuHook([&](QMenu *menu) -> QAction * {
        offered.clear();
        QAction *chosen = nullptr;
        for (QAction *a : menu->actions()) {
            offered << a->text();
            if (a->text() == pick)
                chosen = a;
        }
        return chosen;
    });
    QSignalSpy spy(&v.form, &CANDBCViewForm::showSignalInWaveView);
    // Emits the view's own signal by name, as a right click on the centre of the cell would.
    const auto requestAt = [&](const QModelIndex &index) {
        QMetaObject::invokeMethod(v.tree, "customContextMenuRequested", Q_ARG(QPoint, v.tree->visualRect(index).center()));
    };
    const QModelIndex frameRow = v.proxy->index(0, 0);
    // The frame row and the header row offer nothing.
    requestAt(frameRow);
    // Child row 0 is the table's header. offered stays empty only if the hook was not called, so
    // no menu was built for either row.
    requestAt(v.proxy->index(0, 1, frameRow));
    QVERIFY(offered.isEmpty());

    pick = QStringLiteral("表盘显示");
    // Child row 1 is Speed. The pick is the second entry, which comes back below as display kind 1
    // in args.at(4).
    requestAt(v.proxy->index(1, 1, frameRow));
    QCOMPARE(offered, (QStringList{"曲线显示", "表盘显示", "布尔量显示", "数值显示"}));
    QCOMPARE(spy.count(), 0); // from the event loop, after the menu closed
    QTRY_COMPARE(spy.count(), 1);
    const QList<QVariant> args = spy.takeFirst();
    QCOMPARE(args.at(0).value<DEV_STATE>().DevHandle, kHandle);
    QCOMPARE(args.at(1).toInt(), 0);
    QCOMPARE(args.at(2).value<DBC_MESSAGE>().Name, QStringLiteral("Engine"));
    QCOMPARE(args.at(3).value<DBC_SIGNAL>().Name, QStringLiteral("Speed"));
    QCOMPARE(args.at(4).toInt(), 1);
    QCOMPARE(args.at(5).toInt(), -1);
    CANDBCViewForm::setMenuHook({});
}

// Compares the saved file byte for byte, then parses it, then saves to the same path once more.
// The last part needs the file that the first one left.
void TestCANDBCView::savedFileGolden()
{
    const QString path = TestEnv::root() + "/decoded.csv";
    View v;
    ScriptedFileDialog dialogs;
    // Cancelled: nothing changes.
    dialogs.cancelNext();
    TestEnv::child<QPushButton>(v.form, "pushButtonSaveDataToFile")->click();
    QCOMPARE(TestEnv::child<QPushButton>(v.form, "pushButtonSaveDataToFile")->text(), QStringLiteral("保存数据"));
    QVERIFY(TestEnv::child<QLineEdit>(v.form, "lineEditSaveFileName")->isEnabled());

    dialogs.acceptNext({path}, QStringLiteral("Comma separated value(*.csv)"));
    TestEnv::child<QPushButton>(v.form, "pushButtonSaveDataToFile")->click();
    QCOMPARE(dialogs.requests().last().caption, QStringLiteral("保存数据到文件"));
    QCOMPARE(TestEnv::child<QPushButton>(v.form, "pushButtonSaveDataToFile")->text(), QStringLiteral("停止保存"));
    QVERIFY(!TestEnv::child<QSpinBox>(v.form, "spinBoxSaveTime")->isEnabled());
    v.feed({frame(0x100, QByteArray::fromHex("1027013c"), 1500)});
    TestEnv::child<QPushButton>(v.form, "pushButtonPause")->click(); // saving goes on while paused
    // Both frames of the batch are written, and 0x100 gets a new number although it has a row
    // already: the file numbers frames, the view numbers keys. Times 2000 and 2500 both give .002.
    v.feed({frame(0x123, QByteArray::fromHex("010203"), 2000), frame(0x100, QByteArray::fromHex("1027013c"), 2500)}, 0);
    v.feed({frame(0x100, QByteArray())}, 1); // another channel: never written
    // Stopping closes the file, so its whole content can be read below.
    TestEnv::child<QPushButton>(v.form, "pushButtonSaveDataToFile")->click();

    // A UTF-8 mark, one header line for frames and one for signals, then each frame followed by
    // its signals, which repeat the frame's number in brackets. 0x123 is in no message and has no
    // signal lines. Lines end in CRLF, a text with a comma is quoted, and the single space shown
    // in the view for a missing value text is written as an empty cell.
    const QByteArray golden =
        "\xEF\xBB\xBF"
        "帧序号,消息名称,帧ID(Hex),长度,数据(Hex),时间标识,方向,帧类型,帧格式,通道号,注释\r\n"
        "[帧序号]信号序号,信号名称,原始值(Hex),实际值,值描述,单位,变换比例,变换偏移,起始位,位宽,注释\r\n"
        "1,Engine,0x100,8,10 27 01 3C 00 00 00 00,22:13.20.001,接收,标准帧,数据帧,CAN1,Engine state\r\n"
        "[1]1,Speed,2710,2500,,rpm,0.25,0,0,16,Crank speed\r\n"
        "[1]2,Gear,1,1,1 - 1st,,1,0,16,4,\r\n"
        "[1]3,Temp,3C,20,,degC,1,-40,24,8,\"Coolant, engine side\"\r\n"
        "2,,0x123,8,01 02 03 00 00 00 00 00,22:13.20.002,接收,标准帧,数据帧,CAN1,\r\n"
        "3,Engine,0x100,8,10 27 01 3C 00 00 00 00,22:13.20.002,接收,标准帧,数据帧,CAN1,Engine state\r\n"
        "[3]1,Speed,2710,2500,,rpm,0.25,0,0,16,Crank speed\r\n"
        "[3]2,Gear,1,1,1 - 1st,,1,0,16,4,\r\n"
        "[3]3,Temp,3C,20,,degC,1,-40,24,8,\"Coolant, engine side\"\r\n";
    QCOMPARE(readAll(path), golden);
    // Read back as CSV, every line has the header's 11 cells: a comment with
    // a comma stays one cell, an empty cell stays empty.
    const QList<QByteArray> lines = readAll(path).mid(3).split('\n');
    for (const QByteArray &line : lines) {
        if (line.isEmpty())
            continue;
        const QStringList cells = csvFields(QString::fromUtf8(line).chopped(1));
        QCOMPARE(cells.size(), 11);
        QVERIFY(!cells.contains(QStringLiteral(" ")));
    }
    // Pieces 0 and 1 are the headers, 2 is the first frame, 3 and 4 are Speed and Gear, so 5 is
    // Temp with its quoted comment.
    QCOMPARE(csvFields(QString::fromUtf8(lines.at(5)).chopped(1)).last(), QStringLiteral("Coolant, engine side"));
    QCOMPARE(TestEnv::child<QPushButton>(v.form, "pushButtonSaveDataToFile")->text(), QStringLiteral("保存数据"));

    // Starting again on the same file asks first; replacing it truncates it
    // and numbers from 1.
    ScriptedPrompter prompter(QMessageBox::Yes);
    dialogs.acceptNext({path});
    TestEnv::child<QPushButton>(v.form, "pushButtonSaveDataToFile")->click();
    QCOMPARE(prompter.prompts().size(), 1);
    QCOMPARE(prompter.prompts().first().kind, Prompter::Kind::Question);
    // The view is still paused from the first part, and the frame is written all the same.
    v.feed({frame(0x123, QByteArray(), 2000)});
    // Closing the form ends the saving and completes the file, without a click on the stop button.
    v.form.close();
    const QByteArray again = readAll(path);
    QVERIFY(again.endsWith("\r\n1,,0x123,8,00 00 00 00 00 00 00 00,22:13.20.002,接收,标准帧,数据帧,CAN1,\r\n"));
    // Two headers and one frame: nothing of the earlier content is left.
    QCOMPARE(again.count("\r\n"), 3);
}

// With an interval set, a frame is written only once the interval has passed, and then just one.
// The result depends on real time: the wait must exceed the interval of 60, and the batches after
// it must follow each other faster than that.
void TestCANDBCView::savedFileInterval()
{
    const QString path = TestEnv::root() + "/interval.csv";
    View v(device(decoder(1)));
    ScriptedFileDialog dialogs;
    TestEnv::child<QSpinBox>(v.form, "spinBoxSaveTime")->setValue(60);
    dialogs.acceptNext({path});
    TestEnv::child<QPushButton>(v.form, "pushButtonSaveDataToFile")->click();
    v.feed({frame(0x100, QByteArray())}); // before the first interval: not written
    letRealTimePass(120); // the first interval
    // If this batch counted, the interval would be used up and the frame expected below would be
    // missing.
    v.feed({frame(0x100, QByteArray())}, 1); // another channel uses up nothing
    // The interval is over, so this batch supplies the one line, taken from its last frame. The
    // batch with 0x102 comes right after it, within the next interval, and adds nothing.
    v.feed({frame(0x101, QByteArray()), frame(0x18FF10AA, QByteArray::fromHex("64"), 0, 0, 1)});
    v.feed({frame(0x102, QByteArray())});
    TestEnv::child<QPushButton>(v.form, "pushButtonSaveDataToFile")->click();
    const QList<QByteArray> lines = readAll(path).split('\n');
    QCOMPARE(lines.size(), 4); // two headers, one frame, the empty rest
    // The last frame of the first batch after the interval; matched in the
    // view by its group number only, it is written without signal lines.
    QVERIFY(lines.at(2).startsWith("1,,0x18FF10AA,8,64 00"));
    // Searches all rows, because the position of the climate frame depends on how many keys were
    // fed before it.
    bool climate = false;
    for (int r = 0; r < v.model->rowCount(); ++r)
        climate = climate || v.cell(r, 1) == QLatin1String("Climate");
    QVERIFY(climate); // while the view matched the climate frame
}

// The folder does not exist, so opening the file fails after the dialog was accepted. The form
// must report it and return to the state of not saving.
void TestCANDBCView::saveFailures()
{
    View v;
    ScriptedFileDialog dialogs;
    ScriptedPrompter prompter;
    const QString missing = TestEnv::root() + "/no/such/folder/x.csv";
    dialogs.acceptNext({missing});
    TestEnv::child<QPushButton>(v.form, "pushButtonSaveDataToFile")->click();
    // The file and the reason are named.
    QCOMPARE(prompter.texts().size(), 1);
    const QStringList lines = prompter.texts().first().split(QLatin1Char('\n'));
    // The message has three lines: the headline, the path and the system's reason. The reason
    // varies by platform, so it is only required not to be blank.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0), QStringLiteral("打开文件出错！"));
    QCOMPARE(lines.at(1), missing);
    QVERIFY2(!lines.at(2).trimmed().isEmpty(), qPrintable(prompter.texts().first()));
    QCOMPARE(TestEnv::child<QPushButton>(v.form, "pushButtonSaveDataToFile")->text(), QStringLiteral("保存数据"));
    // Unlike after a cancelled dialog, the name field is locked here, while the interval can be
    // changed again.
    QVERIFY(!TestEnv::child<QLineEdit>(v.form, "lineEditSaveFileName")->isEnabled());
    QVERIFY(TestEnv::child<QSpinBox>(v.form, "spinBoxSaveTime")->isEnabled());
}

// A file being saved holds one channel's frames: the channel box is locked,
// a device-list update that keeps the channel goes on saving, one that
// drops it ends the file (complete) and unlocks the box.
void TestCANDBCView::savingKeepsItsChannel()
{
    const QString path = TestEnv::root() + "/kept.csv";
    View v;
    ScriptedFileDialog dialogs;
    auto *combo = TestEnv::child<QComboBox>(v.form, "comboBoxDevAndChannel");
    auto *save = TestEnv::child<QPushButton>(v.form, "pushButtonSaveDataToFile");
    dialogs.acceptNext({path});
    save->click();
    QVERIFY(!combo->isEnabled());
    v.feed({frame(0x100, QByteArray::fromHex("1027013c"), 1500)});
    // Carries a newly parsed but equal database, so the update must not count as a change that
    // ends the file.
    DEV_STATE d = device();
    v.form.on_DevStateChanged({d});
    QVERIFY(!combo->isEnabled());
    v.feed({frame(0x123, QByteArray::fromHex("01"), 2000)});
    // Stops the channel being saved while the other one keeps running, so the box has an entry to
    // move to.
    d.CANChStarted[0] = 0;
    v.form.on_DevStateChanged({d});
    QCOMPARE(combo->currentText(), canChannelEntryText(QStringLiteral("KQV0503"), kHandle, 1));
    QVERIFY(combo->isEnabled());
    QCOMPARE(save->text(), QStringLiteral("保存数据"));
    // The file is read without a click on stop, so the update itself must have completed it.
    // Number 2 for the second frame shows that the first update did not start the file again.
    const QByteArray saved = readAll(path);
    QVERIFY(saved.contains("\r\n1,Engine,0x100,"));
    QVERIFY(saved.contains("\r\n2,,0x123,"));
}

namespace {

// Runs the dialog without exec(): the fields are set directly, ok() clicks the button, and d stays
// readable afterwards for its DBCMsg and DBCSig.
struct SigDialog {
    SigDialog(const DBC_MESSAGE &m = DBC_MESSAGE(), const DBC_SIGNAL &s = DBC_SIGNAL())
        : d(m, s)
    {
    }

    void set(const QString &msg, const QString &sig)
    {
        TestEnv::child<QLineEdit>(d, "lineEditMsgName")->setText(msg);
        TestEnv::child<QLineEdit>(d, "lineEditSigName")->setText(sig);
    }
    int ok()
    {
        // Rejected is 0, which is also the result of a fresh dialog. Starting from -1 tells a real
        // rejection from a click that did nothing.
        d.setResult(-1);
        TestEnv::child<QDialogButtonBox>(d, "buttonBox")->button(QDialogButtonBox::Ok)->click();
        return d.result();
    }
    DialogCANAddUserSig d;
};

// A has value texts, a comment and a multiplex type, none of which the dialog shows; the overwrite
// test uses them to see what is lost. B is a plain second signal that must survive.
DBC_MESSAGE userMessage()
{
    DBC_MESSAGE m;
    m.Name = QStringLiteral("User");
    m.ID = 0x123;
    m.Length = 8;
    DBC_SIGNAL a;
    a.Name = QStringLiteral("A");
    a.Length = 8;
    a.ValueDescs << QStringLiteral("1 - On");
    a.Comment = QStringLiteral("note");
    a.MuxType = 1;
    DBC_SIGNAL b;
    b.Name = QStringLiteral("B");
    b.Length = 4;
    m.Signals << a << b;
    return m;
}

} // namespace

// Builds a signal from an empty dialog, first with a missing name, then with all fields, then once
// for each further value type.
void TestCANDBCView::userSignalDialogBuildsSignal()
{
    ScriptedPrompter prompter;
    {
        SigDialog dlg;
        QCOMPARE(dlg.d.windowTitle(), QStringLiteral("编辑信号"));
        dlg.set(QStringLiteral("M"), QString());
        QCOMPARE(dlg.ok(), int(QDialog::Rejected));
        QCOMPARE(prompter.texts(), QStringList{"帧名称或者信号名称为空！"});
    }
    SigDialog dlg;
    dlg.set(QStringLiteral("Msg"), QStringLiteral("Temp"));
    TestEnv::child<QSpinBox>(dlg.d, "spinBoxSigLen")->setValue(12);
    TestEnv::child<QSpinBox>(dlg.d, "spinBoxSigIndex")->setValue(20);
    TestEnv::child<QDoubleSpinBox>(dlg.d, "doubleSpinBoxFactor")->setValue(0.1);
    TestEnv::child<QDoubleSpinBox>(dlg.d, "doubleSpinBoxOffset")->setValue(-40);
    TestEnv::child<QComboBox>(dlg.d, "comboBoxByteOrder")->setCurrentIndex(0);
    TestEnv::child<QLineEdit>(dlg.d, "lineEditSigUnit")->setText(QStringLiteral("degC"));
    // The identifier type is set before the number, because the standard type limits the box to
    // 0x7FF.
    TestEnv::child<QComboBox>(dlg.d, "comboBoxIDType")->setCurrentIndex(1);
    TestEnv::child<QSpinBox>(dlg.d, "spinBoxMsgID")->setValue(0x1FFFFFFF);
    QCOMPARE(dlg.ok(), int(QDialog::Accepted));
    const DBC_SIGNAL &s = dlg.d.DBCSig;
    QCOMPARE(s.Min, -40.0);
    // Twelve unsigned bits reach 4095, and 4095 * 0.1 - 40 = 369.5. The minimum comes from raw 0.
    QCOMPARE(s.Max, 369.5);
    QCOMPARE(int(s.StartBit), 20); // taken as the least significant bit, no conversion
    QCOMPARE(s.ByteOrder, 0);
    QCOMPARE(s.IsSigned, 0);
    QCOMPARE(s.Unit, QStringLiteral("degC"));
    // The extended type adds bit 31 to 0x1FFFFFFF, the same marking the database text uses.
    QCOMPARE(dlg.d.DBCMsg.ID, 0x9FFFFFFFu);
    QCOMPARE(dlg.d.DBCMsg.Signals.size(), 1);

    // Each case is the index in the value type box, then the expected IsSigned and ValueType. All
    // three are signed; ValueType 0 is an integer, and 1 and 2 are the floating point kinds.
    for (const auto &typeCase : {qMakePair(1, qMakePair(1, 0)), qMakePair(2, qMakePair(1, 1)),
                                  qMakePair(3, qMakePair(1, 2))}) {
        SigDialog t;
        t.set(QStringLiteral("M"), QStringLiteral("S"));
        TestEnv::child<QComboBox>(t.d, "comboBoxValueType")->setCurrentIndex(typeCase.first);
        QCOMPARE(t.ok(), int(QDialog::Accepted));
        QCOMPARE(t.d.DBCSig.IsSigned, typeCase.second.first);
        QCOMPARE(t.d.DBCSig.ValueType, typeCase.second.second);
    }
}

// Every block opens a new dialog on the same constant message {A, B}, so no block sees the result
// of another.
void TestCANDBCView::userSignalDialogOverwriteAndRename()
{
    ScriptedPrompter prompter(QMessageBox::No);
    const DBC_MESSAGE m = userMessage();
    {
        // Editing A under its own name asks; No rejects.
        SigDialog dlg(m, m.Signals.at(0));
        QCOMPARE(dlg.ok(), int(QDialog::Rejected));
        QCOMPARE(prompter.texts(), QStringList{"当前信号名称已存在，继续操作会覆盖之前信号，是否继续？"});
    }
    // From here on the question about an existing name is answered with Yes.
    prompter.setDefaultAnswer(QMessageBox::Yes);
    {
        // Yes replaces A and moves it to the end, without what the form
        // does not show.
        SigDialog dlg(m, m.Signals.at(0));
        TestEnv::child<QSpinBox>(dlg.d, "spinBoxSigLen")->setValue(16);
        QCOMPARE(dlg.ok(), int(QDialog::Accepted));
        // {A, B} became {B, A}: the old A is taken out and the new one appended, so the count
        // stays 2.
        QCOMPARE(dlg.d.DBCMsg.Signals.size(), 2);
        QCOMPARE(dlg.d.DBCMsg.Signals.at(0).Name, QStringLiteral("B"));
        const DBC_SIGNAL &a = dlg.d.DBCMsg.Signals.at(1);
        QCOMPARE(int(a.Length), 16);
        QVERIFY(a.ValueDescs.isEmpty() && a.Comment.isEmpty() && a.MuxType == 0);
        QCOMPARE(dlg.d.DBCMsg.Length, quint8(8)); // other message fields stay
    }
    {
        // A new name keeps the old signal.
        SigDialog dlg(m, m.Signals.at(0));
        dlg.set(QStringLiteral("User"), QStringLiteral("A2"));
        QCOMPARE(dlg.ok(), int(QDialog::Accepted));
        // {A, B} became {A, B, A2}: the signal is added under its new name and not renamed.
        QCOMPARE(dlg.d.DBCMsg.Signals.size(), 3);
    }
    {
        // A new message name starts the list afresh.
        SigDialog dlg(m, m.Signals.at(1));
        dlg.set(QStringLiteral("Other"), QStringLiteral("B"));
        QCOMPARE(dlg.ok(), int(QDialog::Accepted));
        QCOMPARE(dlg.d.DBCMsg.Signals.size(), 1);
        QCOMPARE(dlg.d.DBCMsg.Name, QStringLiteral("Other"));
    }
}

// Checks how given values are shown and how the boxes depend on each other; the OK button is not
// used here.
void TestCANDBCView::userSignalDialogWidgets()
{
    DBC_MESSAGE m = userMessage();
    m.ID = 0x80001234u;
    DBC_SIGNAL s;
    s.Name = QStringLiteral("D");
    s.Length = 64;
    s.ValueType = 2;
    s.IsSigned = 1;
    s.Factor = 3;
    SigDialog dlg(m, s);
    // Bit 31 of 0x80001234 selects the extended type and is left out of the number shown.
    QCOMPARE(TestEnv::child<QComboBox>(dlg.d, "comboBoxIDType")->currentIndex(), 1);
    QCOMPARE(TestEnv::child<QSpinBox>(dlg.d, "spinBoxMsgID")->value(), 0x1234);
    QCOMPARE(TestEnv::child<QComboBox>(dlg.d, "comboBoxValueType")->currentText(), QStringLiteral("IEEE_DOUBLE"));
    // Factor and offset are locked for a floating point type, even though the signal given in has
    // a factor of 3.
    QVERIFY(!TestEnv::child<QDoubleSpinBox>(dlg.d, "doubleSpinBoxFactor")->isEnabled());
    QVERIFY(!TestEnv::child<QDoubleSpinBox>(dlg.d, "doubleSpinBoxOffset")->isEnabled());
    TestEnv::child<QComboBox>(dlg.d, "comboBoxValueType")->setCurrentIndex(0);
    QVERIFY(TestEnv::child<QDoubleSpinBox>(dlg.d, "doubleSpinBoxFactor")->isEnabled());
    // Back to a standard identifier clamps the value.
    TestEnv::child<QSpinBox>(dlg.d, "spinBoxMsgID")->setValue(0x1FFFFFFF);
    TestEnv::child<QComboBox>(dlg.d, "comboBoxIDType")->setCurrentIndex(0);
    QCOMPARE(TestEnv::child<QSpinBox>(dlg.d, "spinBoxMsgID")->value(), 0x7FF);
    // A standard identifier above 0x7FF given in is clamped when shown.
    DBC_MESSAGE wide = userMessage();
    // Bit 31 is not set, so 0x900 is taken as a standard identifier although it exceeds the 11
    // bits of one.
    wide.ID = 0x900;
    SigDialog clamped(wide, s);
    QCOMPARE(TestEnv::child<QSpinBox>(clamped.d, "spinBoxMsgID")->value(), 0x7FF);
}

// The moc include after this line has to stay in this .cpp: the class with Q_OBJECT is defined
// here, and the generated code needs that definition.
FERRO_TEST_MAIN(TestCANDBCView)
#include "tst_can_dbcview.moc"
