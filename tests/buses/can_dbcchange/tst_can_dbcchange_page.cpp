// The signal-change send page in the CAN send window over the simulated
// adapter: adding (identifier texts, filter, same message twice), the tree's
// rows and cells, the signal panel's value editors (physical, raw, value
// description, multiplexer), change types and their forms, the stored list
// per device, channel and database, sequential and parallel sending with
// live edits, delete and clear during a send, a lost adapter, the hub entry.

#include "appsettings.h"
#include "dbccoding.h"
#include "dbcdecoder.h"
#include "dbcfixture.h"
#include "dbcsendpages.h"
#include "deviceservice.h"
#include "formcansenddbcchanged.h"
#include "formsendmsgtable.h"
#include "hubregistry.h"
#include "metatypes.h"
#include "podlink_sim.h"
#include "scriptedprompter.h"
#include "sigchangeform.h"
#include "simfixture.h"
#include "testenv.h"
#include "threadsendcanchanged.h"
#include "virtualsendclock.h"
#include "namedchild.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using namespace SimFixture;

namespace {

// The expected numbers in the tests follow from this text. Ids are decimal: 256 is 0x100, 1024 is
// 0x400, 291 is 0x123, and 2147483939 is 0x80000123, where bit 31 marks an extended frame. Gear
// starts at bit 16, so its raw value is payload byte 2; its range ends at 100 although eight bits
// times 0.5 reach 127.5. X and Wide overlap in bits 0 to 7, and the two Twin messages differ only
// in id and signals. Changing a factor, range or position here breaks assertions far below.
const QByteArray kDbc = "BO_ 256 EngineData: 8 EngineECU\n"
                        " SG_ EngineSpeed : 0|16@1+ (0.25,0) [0|16383.75] \"rpm\" Tester\n"
                        " SG_ Gear : 16|8@1+ (0.5,0) [0|100] \"\" Tester\n"
                        " SG_ EngineRunning : 32|1@1+ (1,0) [0|1] \"\" Tester\n"
                        "BO_ 1024 BodyInfo: 8 BodyECU\n"
                        " SG_ InfoMux M : 0|8@1+ (1,0) [0|2] \"\" Tester\n"
                        " SG_ BatteryVoltage m0 : 8|16@1+ (0.001,0) [0|65.535] \"V\" Tester\n"
                        " SG_ OutsideTemp m1 : 8|8@1+ (0.5,-40) [-40|87.5] \"degC\" Tester\n"
                        "BO_ 291 Twin: 8 A\n"
                        " SG_ X : 0|8@1+ (1,0) [0|255] \"\" Tester\n"
                        " SG_ Wide : 0|16@1+ (1,0) [0|65535] \"\" Tester\n"
                        "BO_ 2147483939 Twin: 8 B\n"
                        " SG_ Y : 0|8@1+ (1,0) [0|255] \"\" Tester\n"
                        "BA_DEF_ BO_ \"GenMsgCycleTime\" INT 0 10000;\n"
                        "BA_ \"GenMsgCycleTime\" BO_ 256 10;\n"
                        "BA_ \"GenMsgCycleTime\" BO_ 1024 20;\n"
                        "VAL_ 256 EngineRunning 1 \"On\" 0 \"Off\" ;\n";

// The values are used directly as tree column indexes, so the order must match the page's columns.
// Message rows and signal rows share the same columns.
enum Column { CName, CSignal, CReal, CRaw, CType, CFormula, CInterval, CComment };

using TestEnv::child;

// Drives one page without real mouse or keyboard input: the helpers set the widgets' state and
// call the page's slots directly.
struct Page
{
    // Must stay declared before tree, because members are initialised in declaration order and
    // tree is fetched from the finished page.
    FormCANSendDBCChanged page;
    QTreeWidget *tree;

    explicit Page(const QList<DEV_STATE> &list)
        : page(list)
        , tree(page.tree())
    {
    }
    // Searches the filtered model, so a message hidden by the filter is not found and yields -1.
    // Without an id the first row of that name wins, which is ambiguous for Twin; there the id
    // text decides, "0x123" for the standard frame and "0x123x" for the extended one.
    int rowOf(const QString &name, const QString &id = QString()) const
    {
        for (int r = 0; r < page.messageProxy()->rowCount(); ++r) {
            if (page.messageProxy()->index(r, 0).data().toString() == name
                && (id.isEmpty() || page.messageProxy()->index(r, 1).data().toString() == id))
                return r;
        }
        return -1;
    }
    // Selects the message in the view first, since addMessageToSendList takes no argument and
    // works from the current row. A name that is not found gives row -1, hence an invalid index
    // and no current row.
    void add(const QString &name, const QString &id = QString())
    {
        page.messageView()->setCurrentIndex(page.messageProxy()->index(rowOf(name, id), 0));
        page.addMessageToSendList();
    }
    // Finds a signal by the position of its message in the send list, not by message name, because
    // the same message may be listed twice. Returns null if either the entry or the signal is
    // absent.
    QTreeWidgetItem *sigRow(int entry, const QString &sig) const
    {
        QTreeWidgetItem *top = tree->topLevelItem(entry);
        for (int j = 0; top && j < top->childCount(); ++j)
            if (top->child(j)->text(CSignal) == sig)
                return top->child(j);
        return nullptr;
    }
    // Setting the current item does not emit itemClicked, so the slot is called by hand after it.
    // The order mirrors a real click, where the row is already current when the slot runs.
    void click(QTreeWidgetItem *item)
    {
        tree->setCurrentItem(item);
        page.on_treeWidgetMsgSendList_itemClicked(item, 0);
    }
    // Types `text` into a cell and commits it as a selection change does.
    void editCell(QTreeWidgetItem *item, int column, const QString &text)
    {
        // The three steps belong together: the double click opens the editor for this cell,
        // setText puts in the text, and closeEditor makes the page read the cell and take or
        // refuse it. For a column that has no editor, the last step has nothing to commit.
        page.on_treeWidgetMsgSendList_itemDoubleClicked(item, column);
        item->setText(column, text);
        page.closeEditor();
    }
    // The lookup helper is given a non-const page, while these accessors are const so that they
    // can be used from other const members; hence the const_cast.
    QComboBox *changeType() const { return child<QComboBox>(const_cast<FormCANSendDBCChanged *>(&page), "comboBoxValueChangeType"); }
    QDoubleSpinBox *real() const { return child<QDoubleSpinBox>(const_cast<FormCANSendDBCChanged *>(&page), "doubleSpinBoxRealValue"); }
    QLineEdit *raw() const { return child<QLineEdit>(const_cast<FormCANSendDBCChanged *>(&page), "lineEditRawValue"); }
    QComboBox *desc() const { return child<QComboBox>(const_cast<FormCANSendDBCChanged *>(&page), "comboBoxValueDescription"); }
    QPushButton *send() const { return child<QPushButton>(const_cast<FormCANSendDBCChanged *>(&page), "pushButtonListSend"); }
    QComboBox *mode() const { return child<QComboBox>(const_cast<FormCANSendDBCChanged *>(&page), "comboBoxListSendMode"); }
    QSpinBox *count() const { return child<QSpinBox>(const_cast<FormCANSendDBCChanged *>(&page), "spinBoxListSendTimes"); }
    QToolButton *tool(const char *name) const { return child<QToolButton>(const_cast<FormCANSendDBCChanged *>(&page), name); }
    QString sendText() const { return send()->text(); }
};

// Gives each check its own QSettings object on the stored list, so that what is compared comes
// from the file and not from the page's lists. The codec is set before any value is read.
std::unique_ptr<QSettings> listFile()
{
    auto s = std::make_unique<QSettings>(configDir + QStringLiteral("CANSendList.ini"), QSettings::IniFormat);
    s->setIniCodec("UTF-8");
    return s;
}

} // namespace

// Qt Test runs each private slot as a test, with init before and cleanup after every one, so no
// test may rely on a list, device or clock left by another.
class TestCanDbcChangePage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void addingAndRows();
    void commentsInTheNamesTips();
    void cellEdits();
    void panelValueEditors();
    void multiplexerAndDescriptions();
    void changeTypesAndForms();
    void listKeptPerChannelAndDatabase();
    void sequentialAndParallelSending();
    void deleteAndClearDuringSend();
    void lostAdapterAndNoChannel();
    void hubOpensTheWindow();

private:
    DEV_STATE simDevice(bool fd = true);
    QString dbcPath(const QByteArray &text, const QString &name);

    // Created only by the tests that send. It must outlive the page and its threads: the page is a
    // local of the test function, so it is gone before cleanup drops the clock.
    std::unique_ptr<VirtualSendClock> clock;
    QTemporaryDir dir;
    // Handed to both channels of the device by simDevice. A test that needs another database
    // replaces it before it calls simDevice.
    QSharedPointer<DBCDecoder> db;
    QMap<bool, DEV_STATE> devices; // each simulated device is made once per test
};

void TestCanDbcChangePage::initTestCase()
{
    DbcFixture::initPageTest();
}

// Starts from an empty simulator and no stored list; a leftover file would be loaded by the next
// page and upset the entry counts. The space-separated file name matters too, as it becomes the
// "Body_CAN_2" part of the list key.
void TestCanDbcChangePage::init()
{
    podsim::reset();
    devices.clear();
    QFile::remove(configDir + QStringLiteral("CANSendList.ini"));
    db.reset(new DBCDecoder(dbcPath(kDbc, QStringLiteral("Body CAN 2.dbc")), QStringLiteral("UTF8")));
}

void TestCanDbcChangePage::cleanup()
{
    clock.reset();
    DeviceService::resetTimingsAndClock();
    podsim::reset();
}

// Writing a name a second time replaces the old content, which lets a test swap the messages
// behind an unchanged database name. The file is closed when f goes out of scope, so the caller's
// decoder reads complete text.
QString TestCanDbcChangePage::dbcPath(const QByteArray &text, const QString &name)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text);
    return path;
}

// The opened device is cached per kind, but the caller gets a copy with the current db on both
// channels. A test can therefore exchange a decoder in its copy without touching the cached
// device.
DEV_STATE TestCanDbcChangePage::simDevice(bool fd)
{
    if (!devices.contains(fd))
        devices.insert(fd, device(fd ? kFdHandle : kClassicHandle, fd));
    DEV_STATE d = devices.value(fd);
    d.pDBCDecoder[0] = db;
    d.pDBCDecoder[1] = db;
    return d;
}

void TestCanDbcChangePage::addingAndRows()
{
    Page p({simDevice()});
    QCOMPARE(p.tree->headerItem()->text(CType), QStringLiteral("变化方式"));
    p.add(QStringLiteral("EngineData"));
    p.add(QStringLiteral("EngineData"));
    // Standard and extended messages of one name are told apart.
    p.add(QStringLiteral("Twin"), QStringLiteral("0x123x"));
    QCOMPARE(p.page.sendList().size(), 3);
    // 0x80000123 is the DBC id 2147483939, with the extended bit kept in the entry's ID. Signal Y
    // confirms the choice, as the standard Twin has X and Wide instead.
    QCOMPARE(p.page.sendList()[2].ID, 0x80000123u);
    QCOMPARE(p.page.sendList()[2].chgSignals[0].Name, QStringLiteral("Y"));
    QTreeWidgetItem *top = p.tree->topLevelItem(0);
    QCOMPARE(top->text(CName), QStringLiteral("EngineData"));
    // On a message row the raw column holds the whole payload in hex bytes; on a signal row it
    // holds that signal's raw value.
    QCOMPARE(top->text(CRaw), QStringLiteral("00 00 00 00 00 00 00 00"));
    // Comes from the GenMsgCycleTime attribute of message 256.
    QCOMPARE(top->text(CInterval), QStringLiteral("10"));
    QCOMPARE(top->childCount(), 3);
    QCOMPARE(top->child(1)->text(CSignal), QStringLiteral("Gear"));
    QCOMPARE(top->child(1)->text(CReal), QStringLiteral("0"));
    QCOMPARE(top->child(1)->text(CRaw), QStringLiteral("0"));
    QCOMPARE(top->child(1)->text(CType), QStringLiteral("无变化"));

    // "添加所有到列表" takes the rows the filter shows, in order; none: nothing.
    auto *filter = child<QLineEdit>(&p.page, "lineEditMessageFilterStr");
    // The filter leaves the standard and the extended Twin, so the list grows from 3 to 5 entries.
    filter->setText(QStringLiteral("Twin"));
    p.page.addAllMessageToSendList();
    QCOMPARE(p.page.sendList().size(), 5);
    filter->setText(QStringLiteral("nothing matches"));
    p.page.addAllMessageToSendList();
    QCOMPARE(p.page.sendList().size(), 5);
    // Saving is delayed after an edit; flushing writes at once, so the size can be read without
    // waiting.
    p.page.flushSendList();
    QCOMPARE(listFile()->value(p.page.sendListKey() + QStringLiteral("/size")).toInt(), 5);
}

void TestCanDbcChangePage::commentsInTheNamesTips()
{
    // The comments are no column of the tree (they would push the others
    // out of the pane): a message's comment is in the tip of its name, a
    // signal's in the tip of its name and in the signal panel.
    db.reset(new DBCDecoder(dbcPath(kDbc + "CM_ BO_ 256 \"Engine state\";\nCM_ SG_ 256 Gear \"Selected gear\";\n",
                                    QStringLiteral("comments.dbc")),
                            QStringLiteral("UTF8")));
    // Built after db was replaced, because simDevice copies the decoder pointer into the device
    // state that the page receives.
    Page p({simDevice()});
    QVERIFY(p.tree->isColumnHidden(CComment));
    p.add(QStringLiteral("EngineData"));
    QTreeWidgetItem *top = p.tree->topLevelItem(0);
    QVERIFY(top);
    QCOMPARE(top->toolTip(CName), QStringLiteral("EngineData\nEngine state"));
    QCOMPARE(p.sigRow(0, QStringLiteral("Gear"))->toolTip(CSignal), QStringLiteral("Gear\nSelected gear"));
    // A signal without a CM_ line gets no tip at all, not even its own name.
    QVERIFY(p.sigRow(0, QStringLiteral("EngineSpeed"))->toolTip(CSignal).isEmpty());
    p.click(p.sigRow(0, QStringLiteral("Gear")));
    QCOMPARE(child<QLineEdit>(&p.page, "lineEditComments")->text(), QStringLiteral("Selected gear"));
}

void TestCanDbcChangePage::cellEdits()
{
    ScriptedPrompter prompter;
    Page p({simDevice()});
    p.add(QStringLiteral("EngineData"));
    QTreeWidgetItem *top = p.tree->topLevelItem(0);
    // The interval typed on the message row overrides the 10 ms taken from the database, for this
    // entry only.
    p.editCell(top, CInterval, QStringLiteral("250"));
    QCOMPARE(p.page.sendList()[0].CycleTime, 250u);
    QVERIFY(prompter.texts().isEmpty());

    QTreeWidgetItem *gear = p.sigRow(0, QStringLiteral("Gear"));
    p.editCell(gear, CReal, QStringLiteral("10.3")); // 20.6 rounds to 21
    QCOMPARE(p.page.sendList()[0].chgSignals[1].RawValue, 21ull);
    // Raw cells are hexadecimal: 21 is 15, and it lands in byte 2 of the payload because Gear
    // starts at bit 16.
    QCOMPARE(gear->text(CRaw), QStringLiteral("15"));
    QCOMPARE(top->text(CRaw), QStringLiteral("00 00 15 00 00 00 00 00"));
    p.editCell(gear, CRaw, QStringLiteral("1F"));
    // 0x1F is 31, and 31 × 0.5 gives 15.5, so an edit of either cell recalculates the other.
    QCOMPARE(gear->text(CReal), QStringLiteral("15.5"));
    QVERIFY(prompter.texts().isEmpty());
    // A value the entry cannot hold is refused with its place and range: the
    // entry keeps its value, the cells show it, the page says why.
    auto *note = child<QLabel>(&p.page, "labelListNote");
    // Each case is checked against the same kept state, interval 250 and raw 1F, so the order of
    // the rows does not matter as long as none of them is accepted. 1FF fails on the eight-bit
    // width, while C9 fits the width and fails on the physical range.
    const struct
    {
        QTreeWidgetItem *row;
        int column;
        const char *typed;
        const char *problem;
    } refused[] = {
        {top, CInterval, "abc", "“abc”不是数字，应为0～2147483647"},
        {top, CInterval, "-5", "-5超出范围（0～2147483647）"},
        {gear, CRaw, "no number", "第1个字符“n”不是十六进制数字"},
        {gear, CReal, "-1", "-1超出范围（0～100）"},
        {gear, CRaw, "1FF", "1FF超出范围（0～FF）"},
        {gear, CRaw, "C9", "100.5超出范围（0～100）"}, // 201 × 0.5
    };
    for (const auto &c : refused) {
        // Emptied per case, so that the count of one proves a single prompt for each refusal.
        prompter.clear();
        p.editCell(c.row, c.column, QString::fromUtf8(c.typed));
        QCOMPARE(prompter.texts().size(), 1);
        QVERIFY2(prompter.texts().first().endsWith(QString::fromUtf8(c.problem)), qPrintable(prompter.texts().first()));
        QVERIFY(note->isVisibleTo(&p.page) && note->text().endsWith(QString::fromUtf8(c.problem)));
        QCOMPARE(p.page.sendList()[0].CycleTime, 250u);
        QCOMPARE(p.page.sendList()[0].chgSignals[1].RawValue, 0x1Full);
        QCOMPARE(gear->text(CRaw), QStringLiteral("1F"));
        QCOMPARE(top->text(CInterval), QStringLiteral("250"));
    }
    // The prompter still holds the text of the last case, a Gear edit; the message starts with the
    // signal's name so the user can find the place.
    QVERIFY(prompter.texts().first().startsWith(QStringLiteral("未采用：Gear“")));
    // Another column opens no editor.
    p.page.on_treeWidgetMsgSendList_itemDoubleClicked(gear, CComment);
    // The text is put into the cell, but with no editor open closeEditor has nothing to take, and
    // the entry's comment stays empty.
    gear->setText(CComment, QStringLiteral("x"));
    p.page.closeEditor();
    QCOMPARE(p.page.sendList()[0].chgSignals[1].Comment, QString());
}

void TestCanDbcChangePage::panelValueEditors()
{
    Page p({simDevice()});
    p.add(QStringLiteral("EngineData"));
    // Before any row is selected the editors change nothing.
    p.raw()->setText(QStringLiteral("12"));
    QCOMPARE(p.page.sendList()[0].chgSignals[0].RawValue, 0ull);

    QTreeWidgetItem *gear = p.sigRow(0, QStringLiteral("Gear"));
    p.click(gear);
    QCOMPARE(child<QLineEdit>(&p.page, "lineEditSigName")->text(), QStringLiteral("Gear"));
    QCOMPARE(child<QLineEdit>(&p.page, "lineEditValueType")->text(), QStringLiteral("unsigned int"));
    // The spin box takes its limits from the selected signal, here Gear's [0|100].
    QCOMPARE(p.real()->maximum(), 100.0);
    // FF codes 127.5, above the range: not taken, the page says why.
    auto *note = child<QLabel>(&p.page, "labelListNote");
    p.raw()->setText(QStringLiteral("FF"));
    // The refused text stays in the editor so the user can go on typing, while the entry, the tree
    // cells and the payload keep the old 0.
    QCOMPARE(p.raw()->text(), QStringLiteral("FF"));
    QCOMPARE(p.page.sendList()[0].chgSignals[1].RawValue, 0ull);
    QCOMPARE(gear->text(CReal), QStringLiteral("0"));
    QCOMPARE(note->text(), QStringLiteral("原始值未采用：127.5超出范围（0～100）"));
    QCOMPARE(p.tree->topLevelItem(0)->text(CRaw), QStringLiteral("00 00 00 00 00 00 00 00"));
    // 0xC8 is 200, and 200 × 0.5 is exactly 100: the upper limit itself is accepted.
    p.raw()->setText(QStringLiteral("C8"));
    QCOMPARE(p.page.sendList()[0].chgSignals[1].RawValue, 200ull);
    QCOMPARE(p.real()->value(), 100.0);
    QCOMPARE(p.tree->topLevelItem(0)->text(CRaw), QStringLiteral("00 00 C8 00 00 00 00 00"));
    p.real()->setValue(12.3); // 24.6 -> 25 -> 12.5
    QCOMPARE(p.raw()->text(), QStringLiteral("19"));
    QCOMPARE(p.page.sendList()[0].chgSignals[1].realValue, 12.5);
    // Sixteen F digits for a 16-bit signal: refused, never cut or zeroed.
    p.click(p.sigRow(0, QStringLiteral("EngineSpeed")));
    // A nonzero value goes in first so that keeping it can be told apart from the wrong outcomes:
    // cutting to 16 bits would give FFFF and resetting would give 0. 0x1234 is 4660, or 1165 rpm,
    // well within range.
    p.raw()->setText(QStringLiteral("1234"));
    p.raw()->setText(QStringLiteral("FFFFFFFFFFFFFFFF"));
    QCOMPARE(p.page.sendList()[0].chgSignals[0].RawValue, 0x1234ull);
    QCOMPARE(note->text(), QStringLiteral("原始值未采用：FFFFFFFFFFFFFFFF超出范围（0～FFFF）"));
    // The validator refuses a 17th digit.
    QString text = QStringLiteral("FFFFFFFFFFFFFFFF1");
    int pos = 0;
    // Sixteen hex digits fill 64 bits, so a 17th could never be a raw value and is stopped before
    // any range check.
    QCOMPARE(p.raw()->validator()->validate(text, pos), QValidator::Invalid);
    // Value edits alone do not write the file; the next save does.
    QVERIFY(!listFile()->contains(p.page.sendListKey() + QStringLiteral("/1/MessageName")));
}

void TestCanDbcChangePage::multiplexerAndDescriptions()
{
    Page p({simDevice()});
    p.add(QStringLiteral("EngineData"));
    p.add(QStringLiteral("BodyInfo"));
    // A value description sets the raw value.
    p.click(p.sigRow(0, QStringLiteral("EngineRunning")));
    QCOMPARE(p.desc()->count(), 2);
    // The items are labelled with the raw value and then its description.
    p.desc()->setCurrentIndex(p.desc()->findText(QStringLiteral("1 - On")));
    QCOMPARE(p.page.sendList()[0].chgSignals[2].RawValue, 1ull);
    QCOMPARE(p.raw()->text(), QStringLiteral("1"));
    // Multiplexed signals: the one the switch does not select shows a
    // disabled description box; the selected one an enabled box.
    p.click(p.sigRow(1, QStringLiteral("OutsideTemp")));
    // Shows the switch's present value, 0, and not the 1 that OutsideTemp itself needs; that
    // mismatch is why its box is disabled.
    QCOMPARE(child<QLineEdit>(&p.page, "lineEditMux")->text(), QStringLiteral("0"));
    QVERIFY(!p.desc()->isEnabled());
    p.click(p.sigRow(1, QStringLiteral("BatteryVoltage")));
    QVERIFY(p.desc()->isEnabled());
    // BatteryVoltage and OutsideTemp both cover bits 8 to 15, but they belong to different switch
    // values and are never sent together, so no overlap is reported.
    QVERIFY(!child<QLabel>(&p.page, "labelListNote")->isVisibleTo(&p.page));
    // Signals that share bits: the page says so.
    p.add(QStringLiteral("Twin"), QStringLiteral("0x123"));
    // X lies in bits 0 to 7 and Wide in 0 to 15, with no multiplexer to separate them, so
    // selecting X names Wide.
    p.click(p.sigRow(2, QStringLiteral("X")));
    QVERIFY(child<QLabel>(&p.page, "labelListNote")->text().contains(QStringLiteral("Wide")));
    QVERIFY(child<QLabel>(&p.page, "labelListNote")->isVisibleTo(&p.page));
}

void TestCanDbcChangePage::changeTypesAndForms()
{
    Page p({simDevice()});
    p.add(QStringLiteral("EngineData"));
    QTreeWidgetItem *speed = p.sigRow(0, QStringLiteral("EngineSpeed"));
    QTreeWidgetItem *gear = p.sigRow(0, QStringLiteral("Gear"));
    // With no signal selected there is no record that a change type could apply to.
    QVERIFY(!p.changeType()->isEnabled());
    p.click(speed);
    QVERIFY(p.changeType()->isEnabled());
    p.changeType()->setCurrentText(QStringLiteral("正弦波变化"));
    SigChangeForm *sine = p.page.shownForm();
    QVERIFY(sine);
    QCOMPARE(speed->text(CType), QStringLiteral("正弦波变化"));
    QCOMPARE(child<QLineEdit>(&p.page, "lineEditChangeFormula")->text(), QStringLiteral("A*sin(w*N+p)+k"));
    sine->findChild<QDoubleSpinBox *>(QStringLiteral("doubleSpinBoxAmplitude"))->setValue(100);
    QVERIFY(speed->text(CFormula).startsWith(QStringLiteral("100*sin(")));

    // Another row, then back: the same form with its values.
    p.click(gear);
    p.changeType()->setCurrentText(QStringLiteral("随机数变化"));
    QCOMPARE(gear->text(CFormula), QStringLiteral("范围内的随机数"));
    p.click(p.tree->topLevelItem(0)); // a message row changes no record
    QVERIFY(!p.changeType()->isEnabled());
    QVERIFY(!p.page.shownForm());
    // Selecting the message row updates the panel, and that must not be taken for a user's choice
    // of another type; Gear keeps its random type.
    QCOMPARE(p.page.sendList()[0].chgSignals[1].changeType, int(SigGen::Random));
    p.click(speed);
    QCOMPARE(p.page.shownForm(), sine);
    QCOMPARE(p.changeType()->currentText(), QStringLiteral("正弦波变化"));
    // Another type makes a new form; the sine again makes a fresh one.
    const QPointer<SigChangeForm> oldSine = sine;
    p.changeType()->setCurrentText(QStringLiteral("三角波变化"));
    // The old form is only marked for deletion at this point, so its address cannot be reused and
    // comparing the pointers is meaningful.
    QVERIFY(p.page.shownForm() != sine);
    // Deferred deletions normally wait for the event loop; they are delivered here so that the
    // QPointer turns null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!oldSine); // no entry refers to it any more
    p.changeType()->setCurrentText(QStringLiteral("正弦波变化"));
    // A fresh sine form starts from the signal's own range, half of 16383.75, and not from the 100
    // entered in the discarded form.
    QCOMPARE(p.page.shownForm()->findChild<QDoubleSpinBox *>(QStringLiteral("doubleSpinBoxAmplitude"))->value(),
             16383.75 / 2);
    p.page.shownForm()->findChild<QDoubleSpinBox *>(QStringLiteral("doubleSpinBoxAmplitude"))->setValue(42);
    // Kept for comparison with the reloaded page. Choosing no change throws the form away, so 42
    // has to be entered once more below for the saved formula to match this one.
    const QString formula = speed->text(CFormula);
    p.changeType()->setCurrentText(QStringLiteral("无变化"));
    QCOMPARE(speed->text(CFormula), QString());
    p.changeType()->setCurrentText(QStringLiteral("正弦波变化"));
    p.page.shownForm()->findChild<QDoubleSpinBox *>(QStringLiteral("doubleSpinBoxAmplitude"))->setValue(42);

    // Saved (once, shortly after the edits, not on every step) and loaded
    // again (a fresh page): same formula, same values.
    const QString key = p.page.sendListKey();
    QVERIFY(!listFile()->contains(key + QStringLiteral("/size")));
    // Waits with the event loop running, which the page's delayed save needs in order to fire; a
    // plain check here would come too early.
    QTRY_VERIFY(listFile()->contains(key + QStringLiteral("/size")));
    QCOMPARE(listFile()->value(key + QStringLiteral("/1/Signals/1/ChangeType")).toInt(), int(SigGen::Sine));
    QVERIFY(listFile()->value(key + QStringLiteral("/1/Signals/1/Params")).toStringList().contains(
        QStringLiteral("doubleSpinBoxAmplitude=42")));
    // The second page has the same device, channel and database, thus the same key, and loads the
    // stored list while it is constructed.
    Page q({simDevice()});
    QCOMPARE(q.page.sendList().size(), 1);
    QTreeWidgetItem *speed2 = q.sigRow(0, QStringLiteral("EngineSpeed"));
    QCOMPARE(speed2->text(CType), QStringLiteral("正弦波变化"));
    QCOMPARE(speed2->text(CFormula), formula);
    QCOMPARE(q.sigRow(0, QStringLiteral("Gear"))->text(CFormula), QStringLiteral("范围内的随机数"));
    q.click(speed2);
    QCOMPARE(q.page.shownForm()->findChild<QDoubleSpinBox *>(QStringLiteral("doubleSpinBoxAmplitude"))->value(), 42.0);
}

void TestCanDbcChangePage::listKeptPerChannelAndDatabase()
{
    Page p({simDevice()});
    // The key ends in the channel index and the database name, with the spaces turned into
    // underscores.
    QVERIFY(p.page.sendListKey().endsWith(QStringLiteral("_0_Body_CAN_2")));
    p.add(QStringLiteral("EngineData"));
    p.editCell(p.sigRow(0, QStringLiteral("Gear")), CReal, QStringLiteral("7"));
    auto *box = p.page.devChannelBox();
    // Changing the channel changes the key and swaps the whole list, so nothing of channel 0 may
    // show up here.
    box->setCurrentIndex(1);
    QVERIFY(p.page.sendListKey().endsWith(QStringLiteral("_1_Body_CAN_2")));
    QCOMPARE(p.page.sendList().size(), 0);
    p.add(QStringLiteral("BodyInfo"));
    p.add(QStringLiteral("BodyInfo"));
    box->setCurrentIndex(0);
    QCOMPARE(p.page.sendList().size(), 1);
    // The edit of channel 0 has to survive the switch to channel 1 and back: 7 is held as raw 14.
    QCOMPARE(p.page.sendList()[0].chgSignals[1].realValue, 7.0);
    QCOMPARE(p.sigRow(0, QStringLiteral("Gear"))->text(CReal), QStringLiteral("7"));
    box->setCurrentIndex(1);
    QCOMPARE(p.page.sendList().size(), 2);

    // A database without one of the stored messages: the rest is loaded and
    // the page says what was skipped.
    DEV_STATE d = simDevice();
    // Cutting before "BO_ 1024" leaves EngineData alone, and Other is added behind it. The file
    // name is unchanged, so the key still finds the list stored for channel 1.
    d.pDBCDecoder[1].reset(new DBCDecoder(dbcPath(kDbc.left(kDbc.indexOf("BO_ 1024")) + "BO_ 512 Other: 8 X\n",
                                                  QStringLiteral("Body CAN 2.dbc")),
                                          QStringLiteral("UTF8")));
    // The new page reads the file, so the first page's pending changes must be written before it
    // is created.
    p.page.flushSendList();
    Page q({d});
    q.page.devChannelBox()->setCurrentIndex(1);
    // Both stored entries are BodyInfo, which this database lacks, so nothing is left to load.
    QCOMPARE(q.page.sendList().size(), 0);
    QVERIFY(child<QLabel>(&q.page, "labelListNote")->text().contains(QStringLiteral("BodyInfo")));
}

void TestCanDbcChangePage::sequentialAndParallelSending()
{
    clock = std::make_unique<VirtualSendClock>();
    const DEV_STATE d = simDevice();
    Page p({d});
    p.add(QStringLiteral("EngineData"));
    p.add(QStringLiteral("BodyInfo"));
    p.add(QStringLiteral("EngineData"));
    // Zero rounds means there is nothing to send: the click starts no thread and the button keeps
    // its text.
    p.count()->setValue(0);
    p.send()->click();
    QCOMPARE(p.sendText(), QStringLiteral("列表发送"));
    QCOMPARE(p.page.threads().size(), 0);

    // Sequential: one thread with the whole list; a triangle on the gear.
    p.click(p.sigRow(0, QStringLiteral("Gear")));
    p.changeType()->setCurrentText(QStringLiteral("三角波变化"));
    SigChangeForm *tri = p.page.shownForm();
    // A period of 4 frames and an amplitude of 10 give a step of 2 × 10 / 4 = 5 per frame of this
    // entry.
    tri->findChild<QSpinBox *>(QStringLiteral("spinBoxCycle"))->setValue(4);
    tri->findChild<QDoubleSpinBox *>(QStringLiteral("doubleSpinBoxAmplitude"))->setValue(10);
    p.count()->setValue(2);
    p.send()->click();
    QCOMPARE(p.sendText(), QStringLiteral("停止发送"));
    // In a sequential run the value editors are locked until the run ends.
    QVERIFY(!p.real()->isEnabled());
    QCOMPARE(p.page.threads().size(), 1);
    // The thread's end reaches the page through the event loop, so events are processed between
    // the clock steps. Times are in microseconds, which makes the limit one second of virtual
    // time.
    QVERIFY(clock->runUntil([&] { QCoreApplication::processEvents(); return p.sendText() == QStringLiteral("列表发送"); },
                            1'000'000));
    QVERIFY(p.real()->isEnabled());
    auto rx = drainFd(d, 1);
    // Three entries times two rounds. Entry 0 supplies frames 0 and 3; the other EngineData entry
    // supplies 2 and 5 and has no triangle.
    QCOMPARE(int(rx.size()), 6);
    QCOMPARE(rx[0].ID, 0x100u);
    QCOMPARE(rx[1].ID, 0x400u);
    QCOMPARE(int(rx[0].Data[2]), 0);  // triangle 0, then 2A/T = 5 -> raw 10
    QCOMPARE(int(rx[3].Data[2]), 10);

    // Parallel, endless: every entry on its own period in one thread; a live
    // value edit reaches the bus in the next frame of that entry.
    p.mode()->setCurrentIndex(1);
    p.count()->setValue(-1);
    p.send()->click();
    QCOMPARE(p.page.threads().size(), 1);
    QVERIFY(clock->advance(25'000));
    rx = drainFd(d, 1);
    int engine = 0;
    int body = 0;
    for (const CANFD_MSG &m : rx)
        (m.ID == 0x100u ? engine : body) += 1;
    QCOMPARE(engine, 2 * 3); // two entries every 10 ms: at 0, 10, 20
    QCOMPARE(body, 2);       // every 20 ms: at 0, 20
    p.editCell(p.sigRow(1, QStringLiteral("InfoMux")), CRaw, QStringLiteral("2"));
    // The clock moves from 25 to 50 ms, so BodyInfo is due once more at 40 ms and carries the
    // edited value.
    QVERIFY(clock->advance(25'000));
    rx = drainFd(d, 1);
    int lastBody = -1;
    for (const CANFD_MSG &m : rx)
        if (m.ID == 0x400u)
            lastBody = m.Data[0];
    QCOMPARE(lastBody, 2);
    p.send()->click();
    QCOMPARE(p.sendText(), QStringLiteral("列表发送"));
    // The button changes back at once, while the thread still has to notice the stop. The clock is
    // kept moving until no thread runs, so that the page is not destroyed under a working one.
    QVERIFY(clock->runUntil([&] {
        for (ThreadSendCANChanged *t : p.page.threads())
            if (t->isRunning())
                return false;
        return true;
    }, 1'000'000, 0));
}

void TestCanDbcChangePage::deleteAndClearDuringSend()
{
    clock = std::make_unique<VirtualSendClock>();
    Page p({simDevice()});
    ScriptedPrompter prompter;
    // Nothing is selected in the new page, so the button only shows its hint.
    p.tool("pushButtonListDelete")->click();
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("请先选择需要删除的消息行！")});
    for (int i = 0; i < 3; ++i)
        p.add(QStringLiteral("EngineData"));
    p.mode()->setCurrentIndex(1);
    p.count()->setValue(-1);
    p.send()->click();
    // Remembered to prove later that the deletion keeps the same thread and does not restart the
    // sending.
    const QList<ThreadSendCANChanged *> threads = p.page.threads();
    QCOMPARE(threads.size(), 1);
    QVERIFY(clock->advance(20'000));
    // Deleting entry 1 hands the running thread the two others.
    p.click(p.sigRow(1, QStringLiteral("Gear")));
    prompter.clear();
    // The answers are queued before the click because the question is asked and answered inside
    // it. The refusal leaves all three entries in place.
    prompter.enqueue(QMessageBox::No);
    p.tool("pushButtonListDelete")->click();
    QCOMPARE(p.page.sendList().size(), 3);
    prompter.enqueue(QMessageBox::Yes);
    p.tool("pushButtonListDelete")->click();
    QCOMPARE(p.page.sendList().size(), 2);
    QCOMPARE(p.tree->topLevelItemCount(), 2);
    QCOMPARE(p.page.threads(), threads);
    QCOMPARE(threads[0]->currentList().size(), 2);
    // The deleted row was the current one, and no neighbour is selected in its stead, so a second
    // click cannot remove another entry by accident.
    QCOMPARE(p.page.currentMessageIndex(), -1);
    // Clearing stops them all; the button returns when their ends arrive.
    prompter.enqueue(QMessageBox::Yes);
    p.tool("pushButtonListClear")->click();
    QCOMPARE(p.tree->topLevelItemCount(), 0);
    // The page lets go of its threads immediately, although the button still waits for them to
    // finish.
    QCOMPARE(p.page.threads().size(), 0);
    QVERIFY(clock->runUntil([&] { QCoreApplication::processEvents(); return p.sendText() == QStringLiteral("列表发送"); },
                            1'000'000, 0));
    p.page.flushSendList();
    // An emptied list leaves no size entry in the file, so the next page starts with nothing.
    QVERIFY(!listFile()->contains(p.page.sendListKey() + QStringLiteral("/size")));
}

void TestCanDbcChangePage::lostAdapterAndNoChannel()
{
    clock = std::make_unique<VirtualSendClock>();
    useVirtualDeviceClock();
    Page p({simDevice()});
    p.add(QStringLiteral("EngineData"));
    p.count()->setValue(-1);
    ScriptedPrompter prompter;
    p.send()->click();
    // Lets sending run for 30 ms first, so the adapter is lost in the middle of an endless run and
    // not at its start.
    QVERIFY(clock->advance(30'000));
    podsim::unplug(kFdHandle);
    QVERIFY(clock->runUntil([&] { QCoreApplication::processEvents(); return p.sendText() == QStringLiteral("列表发送"); },
                            60'000'000));
    // The comparison is with the whole list of prompts: the loss is reported once, not once per
    // failed frame.
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("发送失败，设备连接已断开！")});

    // No started channel: only the warning.
    prompter.clear();
    Page none({});
    none.send()->click();
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("请先启动设备！")});
    QCOMPARE(none.page.threads().size(), 0);
}

void TestCanDbcChangePage::hubOpensTheWindow()
{
    QVERIFY(FormSendMsgTable::hasPageKind(QStringLiteral("CSM_DBC_CHANGE")));
    FormSendMsgTable window({simDevice()}, QStringLiteral("CSM_DBC_CHANGE"));
    QCOMPARE(window.pages().size(), 1);
    // The cast gives null for any other page class, so this checks which page the kind string
    // creates, not merely that there is one.
    QVERIFY(qobject_cast<FormCANSendDBCChanged *>(window.pages().first()));
}

// The moc output is included below because the Q_OBJECT class is declared in this source file and
// not in a header.
FERRO_TEST_MAIN(TestCanDbcChangePage)
#include "tst_can_dbcchange_page.moc"
