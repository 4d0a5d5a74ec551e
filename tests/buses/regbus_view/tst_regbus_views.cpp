// The trace views of the two register buses, ELINS and LUMIBUS, one table
// row each, fed as the hub feeds them: entries of the view's own started
// channels only, ALL routing, the record path in chunks of 1000, counting
// (ELINS: an error frame counts twice; LUMIBUS: H2S writes sent, H2S reads
// received, S2H answers neither), saving CSV, TXT and the raw data file and
// opening it again (a file of the other bus, a truncated one or a foreign
// CSV warns and clears nothing), a save into a folder that cannot be written
// warns, the view's own CSV and TXT exports read back field by field,
// auto-save writes every accepted record into rotating files without
// truncating an earlier file, and the temporary files, named without the
// model text's path characters, are removed when the view closes.
#include "appsettings.h"
#include "busviewcontroller.h"
#include "elinscodec.h"
#include "elinsusermodel.h"
#include "formelinsview.h"
#include "formlumibusview.h"
#include "helpers.h"
#include "lumibuscodec.h"
#include "lumibususermodel.h"
#include "metatypes.h"
#include "scriptedfiledialog.h"
#include "scriptedprompter.h"
#include "testenv.h"
#include "viewfeed.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QtTest>

#include <cstring>

namespace {

const quint32 kHandle = 0x55020301;

// What the rows of the table differ in.
struct Elins
{
    using View = FormELINSView;
    using Msg = ELINS_MSG;
    static constexpr int kBus = BUS_ELINS;
    static constexpr int kOtherBus = BUS_LUMIBUS;
    static constexpr int kRecordSize = 88;
    static QStringList entries()
    {
        return {QStringLiteral("KQV0505-[55020301][ELINS1]-Master"), QStringLiteral("KQV0505-[55020301][ELINS2]-Slave"),
                QStringLiteral("KQV0505-[55020301][ELINS-ALL]")};
    }
    // Of 2500 records: sent, received.
    static QStringList counts() { return {QStringLiteral("1250"), QStringLiteral("1250")}; }
    static QByteArray csvStart() { return QByteArrayLiteral("\xEF\xBB\xBF序号,命令,设备ID(Hex),"); }
    static QString dataFile() { return QStringLiteral("t.elinsdat"); }
    static QString dataFilter() { return QStringLiteral("ELINS Data (*.elinsdat)"); }
    static QByteArray header() { return QByteArrayLiteral("KQV0505_ELINS_DATA\r\n"); }
    static QByteArray otherHeader() { return QByteArrayLiteral("KQV0505_LUMIBUS_DATA\r\n"); }
    static constexpr int kOtherRecordSize = 52;
    static QByteArray displayListStart() { return QByteArrayLiteral("\xEF\xBB\xBFPODLELINS Display List File v1.0"); }
    // The k-th record: writes and reads by turns.
    static void kind(Msg &m, int k) { m.CmdCode = (k % 2) ? 0x03 : 0x02; }
    static quint8 channelByte(int channel) { return quint8(channel); }
    // A record read back from a display list against the one sent.
    static void compare(const Msg &b, const Msg &a)
    {
        QCOMPARE(b.CmdCode & 7, a.CmdCode & 7);
        QCOMPARE(b.DevID & 0x1F, a.DevID & 0x1F);
        QCOMPARE(b.RegAddr & 0x7FF, a.RegAddr & 0x7FF);
        QCOMPARE(b.DataLen, a.DataLen);
        QCOMPARE(QByteArray((const char *)b.Data, b.DataLen), QByteArray((const char *)a.Data, a.DataLen));
        QCOMPARE((quint64(b.TimeStampHigh) << 32) | b.TimeStamp, (quint64(a.TimeStampHigh) << 32) | a.TimeStamp);
        QCOMPARE(b.EventFlag, a.EventFlag);
        QCOMPARE(ElinsCodec::channelOf(b), ElinsCodec::channelOf(a));
        QCOMPARE(b.CheckSum, a.CheckSum);
        QCOMPARE(b.Ack, a.Ack);
    }
    // Every column carries something: checksums, acknowledges of the
    // writes, an unanswered write and read, a long frame. Error rows: 2.
    static QString fillEveryColumn(QList<Msg> &sent)
    {
        for (int i = 0; i < sent.size(); ++i) {
            Msg &m = sent[i];
            m.DevID = quint8(i + 1);
            m.RegAddr = quint16(0x100 + i);
            m.CheckSum = quint16(0xA000 + i);
            if (m.CmdCode == 0x02 && i != 4)
                m.Ack = 0x5A;
        }
        sent[4].EventFlag = 0x01; // a write without its acknowledge
        sent[7].EventFlag = 0x10; // a read without its answer
        sent[6].CmdCode = 0x06;   // a long write
        sent[6].DataLen = 40;
        sent[6].Ack = 0x5A;
        return QStringLiteral("2");
    }
};

struct Lumibus
{
    using View = FormLUMIBUSView;
    using Msg = LUMIBUS_MSG;
    static constexpr int kBus = BUS_LUMIBUS;
    static constexpr int kOtherBus = BUS_ELINS;
    static constexpr int kRecordSize = 52;
    static QStringList entries()
    {
        return {QStringLiteral("KQV0505-[55020301][LUMIBUS-1]-Master"),
                QStringLiteral("KQV0505-[55020301][LUMIBUS-2]-Slave"),
                QStringLiteral("KQV0505-[55020301][LUMIBUS-ALL]")};
    }
    static QStringList counts() { return {QStringLiteral("834"), QStringLiteral("833")}; }
    static QByteArray csvStart() { return QByteArrayLiteral("\xEF\xBB\xBF序号,FRM_TYPE,W/R,BCON,"); }
    static QString dataFile() { return QStringLiteral("t.lumidat"); }
    static QString dataFilter() { return QStringLiteral("LUMIBUS Data (*.lumidat)"); }
    static QByteArray header() { return QByteArrayLiteral("KQV0505_LUMIBUS_DATA\r\n"); }
    static QByteArray otherHeader() { return QByteArrayLiteral("KQV0505_ELINS_DATA\r\n"); }
    static constexpr int kOtherRecordSize = 88;
    static QByteArray displayListStart() { return QByteArrayLiteral("\xEF\xBB\xBFPODLLUMIBUS Display List File v1.0"); }
    // An H2S write, an H2S read and its S2H answer by turns.
    static void kind(Msg &m, int k) { m.FrameCtrl = k % 3 == 0 ? 0x81 : (k % 3 == 1 ? 0xC1 : 0x01); }
    static quint8 channelByte(int channel) { return quint8(channel << 4); }
    static void compare(const Msg &b, const Msg &a)
    {
        QCOMPARE(b.FrameCtrl, a.FrameCtrl);
        QCOMPARE(b.DevID, a.DevID);
        QCOMPARE(b.RegAddr, a.RegAddr);
        QCOMPARE(b.DataLen, a.DataLen);
        if (!LumibusCodec::isH2S(a) || !LumibusCodec::isRead(a)) // a read shows no data
            QCOMPARE(QByteArray((const char *)b.Data, b.DataLen), QByteArray((const char *)a.Data, a.DataLen));
        QCOMPARE(b.EventFlag, a.EventFlag);
        QCOMPARE(LumibusCodec::channelOf(b), LumibusCodec::channelOf(a));
        QCOMPARE(b.CheckSum, a.CheckSum);
        QCOMPARE(b.Ack, a.Ack);
        QCOMPARE(LumibusCodec::timeOf(b), LumibusCodec::timeOf(a));
    }
    // The traffic as it is (every column filled already); one error row.
    static QString fillEveryColumn(QList<Msg> &) { return QStringLiteral("1"); }
};

// Channels 1 and 2 of the bus started (the first as master), channel 3 on
// the other register bus.
template <class Bus>
DEV_STATE device(const QString &model = QStringLiteral("KQV0505"))
{
    DEV_STATE d;
    d.DevHandle = qint32(kHandle);
    d.ModelName = model;
    d.CANChannelNum = 4;
    for (int ch = 0; ch < 4; ++ch)
        d.ELINSConfig[ch] = defaultELINSConfig();
    for (int ch = 0; ch < 3; ++ch) {
        d.ELINSConfig[ch].MasterMode = ch == 0 ? 1 : 0;
        d.CANBusType[ch] = ch < 2 ? Bus::kBus : Bus::kOtherBus;
        d.CANChStarted[ch] = 1;
    }
    return d;
}

// n records of `channel`, every tenth with a CRC error.
template <class Bus>
QList<typename Bus::Msg> traffic(int n, int channel, int first = 0)
{
    QList<typename Bus::Msg> out;
    for (int i = 0; i < n; ++i) {
        typename Bus::Msg m;
        std::memset(&m, 0, sizeof m);
        const int k = first + i;
        Bus::kind(m, k);
        m.DataLen = 2;
        m.Data[0] = quint8(k);
        m.EventFlag = (k % 10 == 9) ? 0x04 : 0;
        m.Channel = Bus::channelByte(channel);
        m.TimeStamp = quint32(1000 * k);
        out << m;
    }
    return out;
}

QString path(const QString &name)
{
    QDir().mkpath(TestEnv::home() + QStringLiteral("/traces"));
    return TestEnv::home() + QStringLiteral("/traces/") + name;
}

template <class View>
QByteArray recordBytes(View &view)
{
    QFile f(view.model()->recordFileName());
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

QString label(QWidget &view, const char *name)
{
    return view.findChild<QLabel *>(QLatin1String(name))->text();
}

void selectEntry(QWidget &view, int index)
{
    view.findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"))->setCurrentIndex(index);
}

template <class Bus>
void entriesRoutingAndCounting()
{
    typename Bus::View view({device<Bus>()}, 1);
    auto *box = view.template findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
    // The bus's two channels and ALL; the channel on the other bus is not listed.
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    QCOMPARE(items, Bus::entries());
    box->setCurrentIndex(1);
    ViewFeed::quiet(view, qint32(kHandle), 0, traffic<Bus>(10, 0)); // another channel: dropped
    ViewFeed::quiet(view, qint32(kHandle), 1, traffic<Bus>(2500, 1));
    QCOMPARE(view.model()->getMsgNum(), qint64(2500));
    QCOMPARE(view.controller()->appendCallsOf(ChannelBoxRefill::selected(box)), qint64(3)); // 1000, 1000, 500
    view.controller()->refreshTick();
    QCOMPARE((QStringList{label(view, "labelMsgSendCount"), label(view, "labelMsgRevCount")}), Bus::counts());
    QCOMPARE(label(view, "labelMsgError"), QStringLiteral("250"));
    box->setCurrentIndex(2);
    ViewFeed::quiet(view, qint32(kHandle), 0, traffic<Bus>(3, 0));
    ViewFeed::quiet(view, qint32(kHandle), 1, traffic<Bus>(4, 1));
    ViewFeed::quiet(view, qint32(kHandle + 1), 1, traffic<Bus>(4, 1)); // another device
    QTRY_COMPARE(view.model()->getMsgNum(), qint64(7));
}

template <class Bus>
void saveAndOpen()
{
    typename Bus::View source({device<Bus>()}, 1);
    selectEntry(source, 0);
    ViewFeed::quiet(source, qint32(kHandle), 0, traffic<Bus>(3, 0));
    ScriptedPrompter prompter(QMessageBox::Yes);
    ScriptedFileDialog dialogs;
    const QStringList filters{QStringLiteral("Comma separated value(*.csv)"), QStringLiteral("Text (*.txt)")};
    for (const char *name : {"t.csv", "t.txt"}) {
        dialogs.acceptNext({path(QLatin1String(name))}, filters.at(QByteArray(name).endsWith("txt") ? 1 : 0));
        source.traceFiles()->ActSaveData_triggered();
        QTRY_VERIFY(!source.traceFiles()->isBusy());
        QFile f(path(QLatin1String(name)));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        QVERIFY(text.startsWith(Bus::csvStart()));
        QCOMPARE(text.count('\n'), 4);
    }
    dialogs.acceptNext({path(Bus::dataFile())}, Bus::dataFilter());
    source.traceFiles()->ActSaveData_triggered();
    QTRY_VERIFY(!source.traceFiles()->isBusy());
    QCOMPARE(QFileInfo(path(Bus::dataFile())).size(), qint64(256 + 3 * Bus::kRecordSize));

    typename Bus::View target({device<Bus>()}, 2);
    selectEntry(target, 0);
    ViewFeed::quiet(target, qint32(kHandle), 0, traffic<Bus>(1, 0, 50));
    dialogs.acceptNext({path(Bus::dataFile())});
    target.traceFiles()->ActOpenData_triggered();
    QTRY_VERIFY(!target.traceFiles()->isBusy());
    QCOMPARE(recordBytes(target), recordBytes(source));

    // A file of the other bus renamed, a truncated header, a CSV of
    // something else: a warning, nothing cleared.
    const QString suffix = QFileInfo(Bus::dataFile()).suffix();
    const QString foreignName = QStringLiteral("foreign.") + suffix, cutName = QStringLiteral("cut.") + suffix;
    QFile foreign(path(foreignName));
    QVERIFY(foreign.open(QIODevice::WriteOnly));
    foreign.write(Bus::otherHeader().leftJustified(256, '\0') + QByteArray(Bus::kOtherRecordSize, '\1'));
    foreign.close();
    QFile cut(path(cutName));
    QVERIFY(cut.open(QIODevice::WriteOnly));
    cut.write(Bus::header().leftJustified(100, '\0'));
    cut.close();
    const QByteArray before = recordBytes(target);
    QFile junk(path(QStringLiteral("junk.csv")));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("a,b,c\r\n1,2,3\r\n");
    junk.close();
    for (const QString &name : {foreignName, cutName, QStringLiteral("junk.csv")}) {
        prompter.clear();
        dialogs.acceptNext({path(name)});
        target.traceFiles()->ActOpenData_triggered();
        QTRY_VERIFY(!target.traceFiles()->isBusy());
        QCOMPARE(recordBytes(target), before);
        QVERIFY2(!prompter.texts().isEmpty(), qPrintable(name));
    }
    // A folder that cannot be written: a warning, not silence.
    prompter.clear();
    dialogs.acceptNext({TestEnv::home() + QStringLiteral("/no/such/dir/x.csv")});
    source.traceFiles()->ActSaveData_triggered();
    QTRY_VERIFY(!source.traceFiles()->isBusy());
    QVERIFY(!prompter.texts().isEmpty());
}

// The view opens its own CSV and TXT exports: the records come back with
// every field and time, each cell shown as the source view shows it, the
// counters (error rows too) as they were; the summary says what was read.
template <class Bus>
void opensItsOwnDisplayLists()
{
    typename Bus::View source({device<Bus>()}, 1);
    selectEntry(source, 0);
    QList<typename Bus::Msg> sent = traffic<Bus>(12, 0);
    const QString errorRows = Bus::fillEveryColumn(sent);
    ViewFeed::quiet(source, qint32(kHandle), 0, sent);
    ScriptedPrompter prompter(QMessageBox::Yes);
    ScriptedFileDialog dialogs;
    const QStringList filters{QStringLiteral("Comma separated value(*.csv)"), QStringLiteral("Text (*.txt)")};
    for (const char *name : {"own.csv", "own.txt"}) {
        dialogs.acceptNext({path(QLatin1String(name))}, filters.at(QByteArray(name).endsWith("txt") ? 1 : 0));
        source.traceFiles()->ActSaveData_triggered();
        QTRY_VERIFY(!source.traceFiles()->isBusy());
        typename Bus::View target({device<Bus>()}, 2);
        selectEntry(target, 0);
        ViewFeed::quiet(target, qint32(kHandle), 0, traffic<Bus>(1, 0, 50));
        prompter.clear();
        dialogs.acceptNext({path(QLatin1String(name))});
        target.traceFiles()->ActOpenData_triggered();
        QTRY_VERIFY(!target.traceFiles()->isBusy());
        QCOMPARE(target.model()->getMsgNum(), qint64(sent.size()));
        QVERIFY(prompter.prompts().last().kind == Prompter::Kind::Information);
        const QByteArray got = recordBytes(target);
        for (int i = 0; i < sent.size(); ++i) {
            typename Bus::Msg b;
            std::memcpy(&b, got.constData() + i * Bus::kRecordSize, sizeof b);
            Bus::compare(b, sent.at(i));
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(target.model()->getRowData(i).mid(1), source.model()->getRowData(i).mid(1));
        }
        target.controller()->refreshTick();
        source.controller()->refreshTick();
        QCOMPARE(label(source, "labelMsgError"), errorRows);
        for (const char *counter : {"labelMsgSendCount", "labelMsgRevCount", "labelMsgError"})
            QCOMPARE(label(target, counter), label(source, counter));
    }
}

template <class Bus>
void autoSaveWritesEveryRecordAndRotates()
{
    const QString folder = TestEnv::home() + QStringLiteral("/auto-") + QString::number(Bus::kBus);
    QDir().mkpath(folder);
    QFile old(folder + QStringLiteral("/el_0.csv"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("earlier run\n");
    old.close();
    {
        typename Bus::View view({device<Bus>()}, 1);
        selectEntry(view, 2);
        QAction *act = view.controller()->autoSaveAction();
        BusViewController::setDialogHook([&](QDialog *d) {
            d->findChild<QComboBox *>(QStringLiteral("comboBox"))->setCurrentIndex(1); // by count
            d->findChild<QLineEdit *>(QStringLiteral("lineEditFileDir"))->setText(folder);
            d->findChild<QLineEdit *>(QStringLiteral("lineEditFileName"))->setText(QStringLiteral("el"));
            d->findChild<QComboBox *>(QStringLiteral("comboBoxFileNameSuffix"))->setCurrentIndex(1);
            d->findChild<QSpinBox *>(QStringLiteral("spinBoxFileFrameMaxNum"))->setValue(100);
            d->findChild<QComboBox *>(QStringLiteral("comboBoxFileType"))->setCurrentText(QStringLiteral(".csv"));
            QMetaObject::invokeMethod(d, "on_buttonBox_accepted");
            return d->result();
        });
        act->trigger();
        QVERIFY(act->isChecked());
        for (int i = 0; i < 5; ++i)
            ViewFeed::quiet(view, qint32(kHandle), char(i % 2), traffic<Bus>(50, i % 2, i * 50));
        view.close();
    }
    QFile kept(folder + QStringLiteral("/el_0.csv"));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("earlier run\n"));
    QStringList files = QDir(folder).entryList({QStringLiteral("el_*.csv")}, QDir::Files, QDir::Name);
    files.removeAll(QStringLiteral("el_0.csv"));
    QCOMPARE(files.size(), 3);
    int rows = 0;
    for (const QString &f : files) {
        QFile in(QDir(folder).filePath(f));
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QByteArray all = in.readAll();
        QVERIFY(all.startsWith(Bus::displayListStart()));
        rows += all.count('\n') - 2;
    }
    QCOMPARE(rows, 250);
}

template <class Bus>
void tempFilesSanitisedAndRemoved()
{
    QStringList names;
    {
        typename Bus::View view({device<Bus>(QStringLiteral("../../KQV/0505"))}, 7);
        selectEntry(view, 0);
        ViewFeed::quiet(view, qint32(kHandle), 0, traffic<Bus>(5, 0));
        names = view.controller()->tempFileNames();
        QVERIFY(!names.isEmpty());
        for (const QString &n : names) {
            QVERIFY2(QFileInfo::exists(n), qPrintable(n));
            QCOMPARE(QFileInfo(n).canonicalPath(), QDir(dataCacheDir()).canonicalPath());
        }
        view.close();
    }
    for (const QString &n : names)
        QVERIFY2(!QFileInfo::exists(n), qPrintable(n));
}

} // namespace

// Each test function runs once per bus (its table's rows).
#define FERRO_PER_BUS(function)                                                                                 \
    void function##_data() { buses(); }                                                                         \
    void function()                                                                                             \
    {                                                                                                           \
        QFETCH(int, bus);                                                                                       \
        if (bus == BUS_ELINS)                                                                                   \
            ::function<Elins>();                                                                                \
        else                                                                                                    \
            ::function<Lumibus>();                                                                              \
    }

class TestRegbusViews : public QObject
{
    Q_OBJECT

    static void buses()
    {
        QTest::addColumn<int>("bus");
        QTest::newRow("ELINS") << int(BUS_ELINS);
        QTest::newRow("LUMIBUS") << int(BUS_LUMIBUS);
    }

private slots:
    void initTestCase()
    {
        registerCoreMetaTypes();
        initConfigDir();
        resetDataCacheDir();
    }
    void cleanup() { BusViewController::setDialogHook(nullptr); }

    FERRO_PER_BUS(entriesRoutingAndCounting)
    FERRO_PER_BUS(saveAndOpen)
    FERRO_PER_BUS(opensItsOwnDisplayLists)
    FERRO_PER_BUS(autoSaveWritesEveryRecordAndRotates)
    FERRO_PER_BUS(tempFilesSanitisedAndRemoved)
};

FERRO_TEST_MAIN(TestRegbusViews)
#include "tst_regbus_views.moc"
