// The DBC send page in the CAN send window over the simulated adapter:
// channels, titles and database notes; the message list and its filter;
// adding and editing by signal and by data bytes; the stored lists; list
// operations and the list file; software, parallel and schedule sending;
// the stand-alone write; a lost adapter; the hub's menu entry.

#include "appsettings.h"
#include "canlistfile.h"
#include "canofflineimage.h"
#include "dbcdecoder.h"
#include "dbcfixture.h"
#include "dbclistsender.h"
#include "dbcsendpages.h"
#include "deviceservice.h"
#include "formcansenddbc.h"
#include "formsendmsgtable.h"
#include "hubregistry.h"
#include "mainwindow.h"
#include "metatypes.h"
#include "podlink_sim.h"
#include "scriptedfiledialog.h"
#include "scriptedprompter.h"
#include "simfixture.h"
#include "testenv.h"
#include "userflash.h"
#include "virtualsendclock.h"
#include "namedchild.h"
#include "threadsignalspy.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTableWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtEndian>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace SimFixture;

namespace {

const QByteArray kDbc = "BO_ 256 EngineData: 8 EngineECU\n"
                        " SG_ EngineSpeed : 0|16@1+ (0.25,0) [0|16383.75] \"rpm\" Tester\n"
                        " SG_ Gear : 16|8@1+ (0.5,0) [0|127.5] \"\" Tester\n"
                        " SG_ EngineRunning : 32|1@1+ (1,0) [0|1] \"\" Tester\n"
                        "BO_ 1024 BodyInfo: 8 BodyECU\n"
                        " SG_ InfoMux M : 0|8@1+ (1,0) [0|2] \"\" Tester\n"
                        " SG_ BatteryVoltage m0 : 8|16@1+ (0.001,0) [0|65.535] \"V\" Tester\n"
                        " SG_ OutsideTemp m1 : 8|8@1+ (0.5,-40) [-40|87.5] \"degC\" Tester\n"
                        "BO_ 291 Twin: 8 A\n"
                        " SG_ Low : 0|8@1+ (1,0) [0|255] \"\" Tester\n"
                        " SG_ Wide : 0|16@1+ (1,0) [0|65535] \"\" Tester\n"
                        "BO_ 2147483939 Twin: 8 B\n"
                        " SG_ X : 0|8@1+ (1,0) [0|255] \"\" Tester\n"
                        "BA_DEF_ BO_ \"GenMsgCycleTime\" INT 0 10000;\n"
                        "BA_ \"GenMsgCycleTime\" BO_ 256 10;\n"
                        "VAL_ 256 EngineRunning 1 \"On\" 0 \"Off\" ;\n";

enum SendColumn { CCheck, CName, CId, CDlc, CData, CInterval, CComment, CE2E, CDid };
enum SignalColumn { SName, SRaw, SPhys, SDesc };

using TestEnv::child;

// Accepts the next modal dialog that opens (the stand-alone key dialog).
void acceptNextDialog()
{
    QTimer::singleShot(0, [] {
        if (QWidget *w = QApplication::activeModalWidget())
            static_cast<QDialog *>(w)->accept();
    });
}

struct Page
{
    FormCANSendDBC page;
    QTableView *send;
    QTableWidget *sigs;
    QTableView *messages;

    explicit Page(const QList<DEV_STATE> &list)
        : page(list)
    {
        send = child<QTableView>(&page, "tableWidgetMessageSend");
        sigs = child<QTableWidget>(&page, "tableWidgetMessageSignals");
        messages = page.messageView();
    }
    // Adds the message shown in row `proxyRow` of the message list.
    void add(int proxyRow)
    {
        messages->setCurrentIndex(page.messageProxy()->index(proxyRow, 0));
        page.addMessageToSendList();
    }
    int rowOf(const QString &name) const
    {
        for (int r = 0; r < page.messageProxy()->rowCount(); ++r) {
            if (page.messageProxy()->index(r, 0).data().toString() == name)
                return r;
        }
        return -1;
    }
    void addByName(const QString &name) { add(rowOf(name)); }
    void press(int row) { page.on_tableWidgetMessageSend_pressed(send->model()->index(row, CName)); }
    int signalRow(const QString &name) const
    {
        for (int r = 0; r < sigs->rowCount(); ++r) {
            if (sigs->item(r, SName)->text() == name)
                return r;
        }
        return -1;
    }
    QTableWidgetItem *cell(const QString &sig, int column) const { return sigs->item(signalRow(sig), column); }
    QString data(int row) const { return text(row, CData); }
    // A send cell as it shows, edited as the cell's editor does, and a tick
    // turned over as a click does.
    QString text(int row, int column) const { return send->model()->index(row, column).data().toString(); }
    void edit(int row, int column, const QString &value)
    {
        QVERIFY(send->model()->flags(send->model()->index(row, column)) & Qt::ItemIsEditable);
        QVERIFY(send->model()->setData(send->model()->index(row, column), value, Qt::EditRole));
    }
    void tick(int row)
    {
        const QModelIndex cell = send->model()->index(row, CCheck);
        const bool on = cell.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        QVERIFY(send->model()->setData(cell, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole));
    }
    int rows() const { return send->model()->rowCount(); }
    QPushButton *button(const char *name) const { return child<QPushButton>(const_cast<FormCANSendDBC *>(&page), name); }
    QToolButton *tool(const char *name) const { return child<QToolButton>(const_cast<FormCANSendDBC *>(&page), name); }
    QString sendText() const { return button("pushButtonListSend")->text(); }
    QComboBox *mode() const { return child<QComboBox>(const_cast<FormCANSendDBC *>(&page), "comboBoxListSendMode"); }
    QSpinBox *count() const { return child<QSpinBox>(const_cast<FormCANSendDBC *>(&page), "spinBoxListSendTimes"); }
};

} // namespace

class TestCanDbcSendPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void channelsTitlesAndNotes();
    void messageListFilterAndAdding();
    void commentsInTheNamesTips();
    void signalEditsWriteTheBytes();
    void multiplexerAndValueDescriptions();
    void dataCellAndRowCells();
    void listKeptPerDatabase();
    void listOperationsAndFile();
    void sequentialAndParallelSending();
    void scheduleSending();
    void lostAdapterStopsWithMessage();
    void standaloneWriteAndReadBack();
    void standaloneFirmwareBranches();
    void hubOpensTheWindow();

private:
    DEV_STATE simDevice(bool fd = true, uint32_t firmware = 0x01080001);
    QString dbcPath(const QByteArray &text, const QString &name = QStringLiteral("demo.dbc"));

    std::unique_ptr<VirtualSendClock> clock;
    QTemporaryDir dir;
    QSharedPointer<DBCDecoder> db;
};

void TestCanDbcSendPage::initTestCase()
{
    DbcFixture::initPageTest();
}

void TestCanDbcSendPage::init()
{
    podsim::reset();
    auto s = openSettings();
    s->remove(QStringLiteral("demo"));
    s->sync();
    db.reset(new DBCDecoder(dbcPath(kDbc), QStringLiteral("UTF8")));
}

void TestCanDbcSendPage::cleanup()
{
    clock.reset();
    DeviceService::resetTimingsAndClock();
    podsim::reset();
}

QString TestCanDbcSendPage::dbcPath(const QByteArray &text, const QString &name)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text);
    return path;
}

DEV_STATE TestCanDbcSendPage::simDevice(bool fd, uint32_t firmware)
{
    DEV_STATE d = device(fd ? kFdHandle : kClassicHandle, fd, firmware);
    d.pDBCDecoder[0] = db;
    return d;
}

// ---------------------------------------------------------------- frame

void TestCanDbcSendPage::channelsTitlesAndNotes()
{
    DEV_STATE a;
    a.DevHandle = 0x53000001;
    a.ModelName = QStringLiteral("A&B");
    a.CANChannelNum = 2;
    for (int c = 0; c < 2; ++c) {
        a.CANChStarted[c] = 1;
        a.CANBusType[c] = BUS_CAN;
    }
    a.pDBCDecoder[0] = db;
    DEV_STATE other = a;
    other.DevHandle = 0x53000002;
    other.ModelName = QStringLiteral("KQV0503");
    other.CANBusType[1] = BUS_ELINS; // another protocol on the port: not listed
    Page p({a, other});
    ThreadSignalSpy titles(&p.page, &CanSendPage::devChChanged);
    QCOMPARE(p.page.devChannelBox()->count(), 3);
    QCOMPARE(p.page.devChannelBox()->currentText(), QStringLiteral("A&B-[53000001][CAN1]"));
    QVERIFY(titles.wait(200));
    QCOMPARE(titles.last().first().toString(), QStringLiteral("A&&B-[53000001][CAN1]"));
    QCOMPARE(p.page.messageModel()->rowCount(), db->Messages.size());
    QVERIFY(p.page.databaseNote()->isHidden());

    // CAN2 has no database: the page says so.
    p.page.setDevChannelIndex(1);
    QCOMPARE(p.page.channelIndex(), 1);
    QCOMPARE(p.page.messageModel()->rowCount(), 0);
    QVERIFY(!p.page.databaseNote()->isHidden());
    QVERIFY(p.page.databaseNote()->text().contains(QStringLiteral("没有DBC文件")));

    // An empty database says so too.
    QSharedPointer<DBCDecoder> empty(new DBCDecoder(dbcPath("VERSION \"\"\n", "empty.dbc"), "UTF8"));
    a.pDBCDecoder[1] = empty;
    p.page.on_DevStateChanged({a, other});
    QCOMPARE(p.page.channelIndex(), 1);
    QVERIFY(p.page.databaseNote()->text().contains(QStringLiteral("empty.dbc")));

    // A list that still holds the selection keeps it; one without it selects
    // the first entry and stops the sending.
    p.page.setDevChannelIndex(0);
    p.addByName("EngineData");
    p.page.on_DevStateChanged({a, other});
    QCOMPARE(p.page.sendList().size(), 1);
    a.CANChStarted[0] = 0;
    p.page.on_DevStateChanged({a, other});
    QCOMPARE(p.page.devChannelBox()->currentText(), QStringLiteral("A&B-[53000001][CAN2]"));
    QCOMPARE(p.page.sendList().size(), 0);
    // No started channel at all.
    p.page.on_DevStateChanged({});
    QCOMPARE(p.page.devChannelBox()->count(), 0);
    QCOMPARE(p.page.messageModel()->rowCount(), 0);
    QVERIFY(p.page.databaseNote()->text().contains(QStringLiteral("请先启动设备")));
    ScriptedPrompter prompter;
    p.button("pushButtonListSend")->click();
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("请先启动设备！")});
}

void TestCanDbcSendPage::messageListFilterAndAdding()
{
    Page p({simDevice()});
    QSortFilterProxyModel *proxy = p.page.messageProxy();
    auto *type = child<QComboBox>(&p.page, "comboBoxMessageFilterType");
    auto *pattern = child<QLineEdit>(&p.page, "lineEditMessageFilterStr");
    type->setCurrentIndex(1);
    pattern->setText(QStringLiteral("23"));
    QCOMPARE(proxy->rowCount(), 2); // 0x123 and 0x123x
    pattern->setText(QStringLiteral("0X12"));
    QCOMPARE(proxy->rowCount(), 2);
    pattern->setText(QStringLiteral("0x1*"));
    QCOMPARE(proxy->rowCount(), 0); // no wildcards
    // A standard and an extended message of one name are told apart.
    pattern->setText(QStringLiteral("x"));
    QCOMPARE(proxy->rowCount(), 4);
    type->setCurrentIndex(0);
    pattern->setText(QStringLiteral("twin"));
    QCOMPARE(proxy->rowCount(), 2);
    p.add(1);
    QCOMPARE(p.page.sendList().row(0).msg.ID, 0x80000123u);
    QCOMPARE(p.text(0, CId), QStringLiteral("0x123x"));
    // Adding all adds the rows the filter shows, in their order.
    p.page.addAllMessageToSendList();
    QCOMPARE(p.page.sendList().size(), 3);
    QCOMPARE(p.page.sendList().row(1).msg.ID, 0x123u);
    // Nothing current, nothing added.
    pattern->setText(QString());
    p.messages->setCurrentIndex(QModelIndex());
    p.page.addMessageToSendList();
    QCOMPARE(p.page.sendList().size(), 3);
}

void TestCanDbcSendPage::commentsInTheNamesTips()
{
    // The comments are no columns of the message list and the signal table
    // (they would push the other columns out of their panes): a message's
    // and a signal's comment is in the tip of its name, and the filter
    // still finds a message by its comment.
    db.reset(new DBCDecoder(dbcPath(kDbc + "CM_ BO_ 1024 \"Body state\";\nCM_ SG_ 256 Gear \"Selected gear\";\n",
                                    QStringLiteral("comments.dbc")),
                            QStringLiteral("UTF8")));
    Page p({simDevice()});
    QSortFilterProxyModel *proxy = p.page.messageProxy();
    QVERIFY(p.messages->isColumnHidden(3));
    QCOMPARE(proxy->index(p.rowOf("BodyInfo"), 0).data(Qt::ToolTipRole).toString(), QStringLiteral("BodyInfo\nBody state"));
    QVERIFY(proxy->index(p.rowOf("EngineData"), 0).data(Qt::ToolTipRole).toString().isEmpty());
    child<QComboBox>(&p.page, "comboBoxMessageFilterType")->setCurrentIndex(3);
    child<QLineEdit>(&p.page, "lineEditMessageFilterStr")->setText(QStringLiteral("body st"));
    QCOMPARE(proxy->rowCount(), 1);
    QCOMPARE(proxy->index(0, 0).data().toString(), QStringLiteral("BodyInfo"));

    child<QLineEdit>(&p.page, "lineEditMessageFilterStr")->clear();
    p.addByName("EngineData");
    p.press(0);
    QVERIFY(p.sigs->isColumnHidden(p.sigs->columnCount() - 1));
    QCOMPARE(p.cell("Gear", SName)->toolTip(), QStringLiteral("Gear\nSelected gear"));
    QVERIFY(p.cell("EngineSpeed", SName)->toolTip().isEmpty());
}

// -------------------------------------------------------------- editing

void TestCanDbcSendPage::signalEditsWriteTheBytes()
{
    Page p({simDevice()});
    p.addByName("EngineData");
    p.press(0);
    QCOMPARE(p.sigs->rowCount(), 3);
    // Physical: 1000 rpm at 0.25 is raw FA0.
    p.cell("EngineSpeed", SPhys)->setText(QStringLiteral("1000"));
    QCOMPARE(p.cell("EngineSpeed", SRaw)->text(), QStringLiteral("FA0"));
    QCOMPARE(p.data(0), QStringLiteral("A0 0F 00 00 00 00 00 00 "));
    // 3.3 at 0.5 is raw 7 (6.6 rounded up); the typed text stays.
    p.cell("Gear", SPhys)->setText(QStringLiteral("3.3"));
    QCOMPARE(p.cell("Gear", SRaw)->text(), QStringLiteral("7"));
    QCOMPARE(p.cell("Gear", SPhys)->text(), QStringLiteral("3.3"));
    // A value the signal cannot hold is refused with the row, the column and
    // the range: the cells show the signal's value again, no byte changes.
    auto *note = child<QLabel>(&p.page, "labelSignalNote");
    ScriptedPrompter prompter;
    const struct
    {
        const char *signal;
        int column;
        const char *typed;
        const char *problem;
    } refused[] = {
        {"Gear", SPhys, "200", "200超出范围（0～127.5）"},
        {"Gear", SPhys, "-0.25", "-0.25超出范围（0～127.5）"},
        {"Gear", SPhys, "3,3", "“3,3”不是数字，应为0～127.5"},
        {"EngineSpeed", SRaw, "1FFFF", "1FFFF超出范围（0～FFFF）"},
        {"EngineSpeed", SRaw, "-1", "第1个字符“-”不是十六进制数字"},
    };
    for (const auto &c : refused) {
        prompter.clear();
        p.cell(QLatin1String(c.signal), c.column)->setText(QString::fromUtf8(c.typed));
        QCOMPARE(prompter.texts().size(), 1);
        QVERIFY2(prompter.texts().first().startsWith(QStringLiteral("信号%1的值未采用：第").arg(QLatin1String(c.signal)))
                     && prompter.texts().first().endsWith(QString::fromUtf8(c.problem)),
                 qPrintable(prompter.texts().first()));
        QVERIFY(!note->isHidden() && note->text().endsWith(QString::fromUtf8(c.problem)));
        QCOMPARE(p.data(0), QStringLiteral("A0 0F 07 00 00 00 00 00 "));
        QCOMPARE(p.cell("Gear", SRaw)->text(), QStringLiteral("7"));
        QCOMPARE(p.cell("EngineSpeed", SRaw)->text(), QStringLiteral("FA0"));
    }
    // Raw: the signal's whole width.
    p.cell("EngineSpeed", SRaw)->setText(QStringLiteral("FFFF"));
    QCOMPARE(p.cell("EngineSpeed", SPhys)->text(), QStringLiteral("16383.8"));
    QCOMPARE(p.data(0), QStringLiteral("FF FF 07 00 00 00 00 00 "));
    // The row's record follows, and the stored Data key after the debounce.
    QCOMPARE(int(p.page.sendList().row(0).entry.CANFDMsg.Data[1]), 0xFF);
    p.page.flushSettings();
    auto s = openSettings();
    QCOMPARE(s->value("demo/EngineData/0/Data").toString(), QStringLiteral("FF FF 07 00 00 00 00 00 "));

    // Overlapping signals: the page says so, and writing one shows the other.
    p.addByName("Twin");
    p.press(1);
    QVERIFY(note->text().contains(QStringLiteral("Low/Wide")));
    p.cell("Low", SRaw)->setText(QStringLiteral("AB"));
    QCOMPARE(p.cell("Wide", SRaw)->text(), QStringLiteral("AB"));
}

void TestCanDbcSendPage::multiplexerAndValueDescriptions()
{
    Page p({simDevice()});
    p.addByName("BodyInfo");
    p.press(0);
    const QColor grey(200, 200, 200);
    // InfoMux 0: BatteryVoltage is active, OutsideTemp grey and read-only.
    QVERIFY(p.cell("BatteryVoltage", SRaw)->flags() & Qt::ItemIsEditable);
    QVERIFY(!(p.cell("OutsideTemp", SRaw)->flags() & Qt::ItemIsEditable));
    QCOMPARE(p.cell("OutsideTemp", SName)->foreground().color(), grey);
    // Setting the switch to 1 swaps them at once.
    p.cell("InfoMux", SRaw)->setText(QStringLiteral("1"));
    QVERIFY(p.cell("OutsideTemp", SPhys)->flags() & Qt::ItemIsEditable);
    QCOMPARE(p.cell("BatteryVoltage", SName)->foreground().color(), grey);
    p.cell("OutsideTemp", SPhys)->setText(QStringLiteral("20"));
    QCOMPARE(p.data(0), QStringLiteral("01 78 00 00 00 00 00 00 "));

    // A value description sets the raw value; the data and the key follow.
    p.addByName("EngineData");
    p.press(1);
    // The description is chosen in the cell's editor, which offers the
    // signal's descriptions; the table holds no widget.
    QVERIFY(p.sigs->viewport()->findChildren<QWidget *>().isEmpty());
    QCOMPARE(p.cell("EngineRunning", SDesc)->text(), QStringLiteral("0 - Off"));
    const QModelIndex desc = p.sigs->model()->index(p.signalRow("EngineRunning"), SDesc);
    QStyleOptionViewItem option;
    std::unique_ptr<QWidget> editor(p.sigs->itemDelegateForColumn(SDesc)->createEditor(p.sigs->viewport(), option, desc));
    auto *combo = qobject_cast<QComboBox *>(editor.get());
    QVERIFY(combo);
    QVERIFY(combo->findText(QStringLiteral("1 - On")) >= 0);
    combo->setCurrentIndex(combo->findText(QStringLiteral("1 - On")));
    p.sigs->itemDelegateForColumn(SDesc)->setModelData(combo, p.sigs->model(), desc);
    QCOMPARE(p.cell("EngineRunning", SRaw)->text(), QStringLiteral("1"));
    QCOMPARE(p.cell("EngineRunning", SPhys)->text(), QStringLiteral("1"));
    QCOMPARE(p.data(1), QStringLiteral("00 00 00 00 01 00 00 00 "));
    // Typing the raw value moves the combo.
    p.cell("EngineRunning", SRaw)->setText(QStringLiteral("0"));
    QCOMPARE(p.cell("EngineRunning", SDesc)->text(), QStringLiteral("0 - Off"));
}

void TestCanDbcSendPage::dataCellAndRowCells()
{
    DEV_STATE d = simDevice();
    Page p({d});
    p.addByName("EngineData");
    p.press(0);
    p.edit(0, CData, QStringLiteral("12 34"));
    QCOMPARE(p.data(0), QStringLiteral("12 34 00 00 00 00 00 00 "));
    QCOMPARE(p.cell("EngineSpeed", SRaw)->text(), QStringLiteral("3412"));
    ScriptedPrompter prompter;
    // More bytes than the message holds, a part that is no byte, an interval
    // or DID that does not read: refused with the row and column, the row
    // keeps what it had.
    const struct
    {
        int column;
        const char *typed;
        const char *refusal;
    } refused[] = {
        {CData, "1 2 3 4 5 6 7 8 9", "第1行“原始数据(Hex)”：共9个字节，最多8个"},
        {CData, "11 2G", "第1行“原始数据(Hex)”：第2个字节“2G”不是十六进制数（00～FF）"},
        {CInterval, "abc", "第1行“间隔(ms)”：“abc”不是数字，应为0～4294967295"},
        {CDid, "1G", "第1行“DID(Hex)”：第2个字符“G”不是十六进制数字"},
    };
    for (const auto &c : refused) {
        prompter.clear();
        p.edit(0, c.column, QString::fromUtf8(c.typed));
        QCOMPARE(prompter.texts(), QStringList{QString::fromUtf8(c.refusal)});
        QCOMPARE(p.data(0), QStringLiteral("12 34 00 00 00 00 00 00 "));
    }
    // Interval, comment, E2E and DID go into the row's record.
    p.edit(0, CInterval, QStringLiteral("250"));
    QCOMPARE(p.page.sendList().row(0).entry.CANFDMsg.TimeStamp, 250u);
    p.edit(0, CDid, QStringLiteral("1F"));
    p.edit(0, CE2E, QStringLiteral("使能"));
    QCOMPARE(int(p.page.sendList().row(0).entry.E2EEnable), 1);
    QCOMPARE(p.page.sendList().row(0).entry.DID, 0x1Fu);
    // Unticking and editing a signal keep the interval.
    p.tick(0);
    p.cell("Gear", SRaw)->setText(QStringLiteral("2"));
    QCOMPARE(p.page.sendList().row(0).entry.CANFDMsg.TimeStamp, 250u);
    QCOMPARE(int(p.page.sendList().row(0).entry.Selected), 0);
    QCOMPARE(p.page.sendList().row(0).entry.DID, 0x1Fu);
    // The E2E and DID columns show only with an E2E library on the channel,
    // and never for a schedule.
    QVERIFY(p.send->isColumnHidden(CE2E));
    d.CANE2EFileName[0] = dbcPath("x", "e2e.so");
    p.page.on_DevStateChanged({d});
    QVERIFY(!p.send->isColumnHidden(CE2E));
    // The comments, of any length, show last: no column goes out of view
    // behind a long one.
    QHeaderView *header = p.send->horizontalHeader();
    QCOMPARE(header->logicalIndex(header->count() - 1), int(CComment));
    QVERIFY(header->visualIndex(CE2E) < header->visualIndex(CComment));
    p.mode()->setCurrentIndex(2);
    QVERIFY(p.send->isColumnHidden(CDid));
    auto *fail = child<QComboBox>(&p.page, "comboBoxFailType");
    QCOMPARE(fail->currentIndex(), 1);
    QVERIFY(!fail->isEnabled());
    p.mode()->setCurrentIndex(0);
    QVERIFY(fail->isEnabled());
    QCOMPARE(fail->currentIndex(), 1);
    QVERIFY(!p.send->isColumnHidden(CDid));
    // Loop: -1, then back to 1.
    auto *loop = child<QCheckBox>(&p.page, "checkBoxLoop");
    p.count()->setValue(5);
    loop->click();
    QCOMPARE(p.count()->value(), -1);
    loop->click();
    QCOMPARE(p.count()->value(), 1);
}

// ------------------------------------------------------------ persistence

void TestCanDbcSendPage::listKeptPerDatabase()
{
    const DEV_STATE d = simDevice();
    {
        Page p({d});
        p.addByName("EngineData");
        p.addByName("BodyInfo");
        p.addByName("EngineData");
        p.press(2);
        p.cell("EngineSpeed", SRaw)->setText(QStringLiteral("ABC"));
        p.edit(1, CComment, QStringLiteral("body, mux"));
        p.edit(2, CInterval, QStringLiteral("40"));
    } // the page writes its settings when it goes
    {
        Page p({d});
        QCOMPARE(p.page.sendList().size(), 3);
        QCOMPARE(p.data(2), QStringLiteral("BC 0A 00 00 00 00 00 00 "));
        QCOMPARE(p.text(1, CComment), QStringLiteral("body, mux"));
        QCOMPARE(p.text(2, CInterval), QStringLiteral("40"));
        QCOMPARE(p.data(0), QStringLiteral("00 00 00 00 00 00 00 00 "));
        // Moving rows keeps each row's bytes with it, also in the store.
        for (int r : {0, 1})
            p.tick(r); // unticked
        p.tool("pushButtonListUp")->click();
        QCOMPARE(p.page.sendList().row(1).msg.CycleTime, 40u);
    }
    // The database changed under the saved list: a message went.
    QByteArray changed = kDbc;
    changed.replace("BO_ 1024 BodyInfo", "BO_ 1024 BodyInfoNew");
    DEV_STATE d2 = d;
    QDir(dir.path()).mkpath("v2");
    d2.pDBCDecoder[0].reset(new DBCDecoder(dbcPath(changed, "v2/demo.dbc"), "UTF8"));
    Page p({d2});
    QCOMPARE(p.page.sendList().size(), 2);
    QCOMPARE(p.data(1), QStringLiteral("BC 0A 00 00 00 00 00 00 "));
    QCOMPARE(p.text(1, CInterval), QStringLiteral("40"));
    QVERIFY(p.page.databaseNote()->text().contains(QStringLiteral("BodyInfo")));
}

void TestCanDbcSendPage::listOperationsAndFile()
{
    Page p({simDevice()});
    for (const char *n : {"EngineData", "BodyInfo", "Twin"})
        p.addByName(n);
    ScriptedPrompter prompter(QMessageBox::No);
    p.tool("pushButtonUnslectAll")->click(); // all unticked
    p.tick(1);
    p.tool("pushButtonListDelete")->click();
    QCOMPARE(p.page.sendList().size(), 3); // declined
    prompter.setDefaultAnswer(QMessageBox::Yes);
    p.tool("pushButtonListDelete")->click();
    QCOMPARE(p.page.sendList().size(), 2);
    QCOMPARE(p.rows(), 2);
    QCOMPARE(p.text(1, CName), QStringLiteral("Twin"));

    // The list file.
    ScriptedFileDialog dialogs;
    const QString path = dir.filePath("out");
    dialogs.acceptNext({path}, QStringLiteral("CAN List File (*.canlist)"));
    p.tool("toolButtonSave")->click();
    const CanListFile::List back = CanListFile::read(path + ".canlist");
    QCOMPARE(back.status, ListFile::Status::Ok);
    QCOMPARE(back.rows.size(), 2);
    QCOMPARE(back.rows[0].at(CanSendPlan::FId), QStringLiteral("0x100"));
    QCOMPARE(back.rows[0].at(CanSendPlan::FSelect), QStringLiteral("0"));
    QVERIFY(back.hasSettings);
    // A file that cannot be written says so.
    prompter.clear();
    QVERIFY(!p.page.saveListFile(dir.filePath("no/such/folder/x.canlist")));
    QCOMPARE(prompter.prompts().size(), 1);

    p.tool("pushButtonListClear")->click();
    QCOMPARE(p.page.sendList().size(), 0);
    QCOMPARE(p.rows(), 0);
    p.page.flushSettings();
    QCOMPARE(openSettings()->value("demo/DBCSendList").toString(), QString());
}

// ---------------------------------------------------------------- sending

void TestCanDbcSendPage::sequentialAndParallelSending()
{
    clock = std::make_unique<VirtualSendClock>();
    const DEV_STATE d = simDevice();
    Page p({d});
    p.addByName("EngineData");
    p.addByName("BodyInfo");
    p.press(0);
    p.cell("EngineSpeed", SPhys)->setText(QStringLiteral("3000"));
    p.count()->setValue(0); // sequential sends at least once
    p.button("pushButtonListSend")->click();
    QCOMPARE(p.count()->value(), 1);
    QCOMPARE(p.sendText(), QStringLiteral("停止发送"));
    QVERIFY(!p.tool("pushButtonListUp")->isEnabled());
    QVERIFY(clock->runUntil([&] { QCoreApplication::processEvents(); return p.sendText() == QStringLiteral("列表发送"); },
                            1'000'000));
    QVERIFY(p.tool("pushButtonListUp")->isEnabled());
    const auto rx = drainFd(d, 1);
    QCOMPARE(int(rx.size()), 2);
    QCOMPARE(rx[0].ID, 0x100u);
    QCOMPARE(int(rx[0].Data[0]), 0xE0); // 3000 rpm = 12000 = 0x2EE0
    QCOMPARE(int(rx[0].Data[1]), 0x2E);

    // Parallel with nothing ticked keeps "停止发送" until it is clicked; a
    // tick starts that row.
    p.mode()->setCurrentIndex(1);
    p.tool("pushButtonUnslectAll")->click();
    p.count()->setValue(-1);
    p.button("pushButtonListSend")->click();
    QCOMPARE(p.sendText(), QStringLiteral("停止发送"));
    QCOMPARE(p.page.listSender()->runningRowEngines(), 0);
    p.tick(1);
    QTRY_COMPARE(p.page.listSender()->runningRowEngines(), 1);
    QVERIFY(clock->advance(350'000));
    p.button("pushButtonListSend")->click();
    QCOMPARE(p.sendText(), QStringLiteral("列表发送"));
    QVERIFY(clock->runUntil([&] { return p.page.listSender()->runningRowEngines() == 0; }, 1'000'000, 0));
    const auto body = drainFd(d, 1);
    QVERIFY(body.size() >= 3);
    for (const CANFD_MSG &m : body)
        QCOMPARE(m.ID, 0x400u);
}

void TestCanDbcSendPage::scheduleSending()
{
    const DEV_STATE d = simDevice(false);
    DEV_STATE dev = d;
    dev.pDBCDecoder[0] = db;
    Page p({dev});
    p.addByName("EngineData");
    p.mode()->setCurrentIndex(3);
    ScriptedPrompter prompter;
    podsim::failNext("CAN_SetSch", 1, -1);
    p.button("pushButtonListSend")->click();
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("设置调度表失败！")});
    QCOMPARE(p.sendText(), QStringLiteral("列表发送"));
    p.count()->setValue(-1);
    p.button("pushButtonListSend")->click();
    QCOMPARE(p.sendText(), QStringLiteral("停止发送"));
    QCOMPARE(podsim::callLog("CAN_SetSch").back().args, std::string("1 x 65535, 1"));
    // A signal edit updates the running table.
    p.press(0);
    p.cell("EngineSpeed", SRaw)->setText(QStringLiteral("1234"));
    const auto upd = podsim::callLog("CAN_UpdateSchMsg");
    QCOMPARE(int(upd.size()), 1);
    QCOMPARE(int(upd[0].bytes[11]), 0x34);
    // Switching the mode box does not change what stop stops.
    p.mode()->setCurrentIndex(0);
    p.button("pushButtonListSend")->click();
    QCOMPARE(podsim::callCount("CAN_StopSch"), 1);
    QVERIFY(!podsim::channelState(podsim::BusKind::Can, kClassicHandle, 0).scheduleRunning);
}

void TestCanDbcSendPage::lostAdapterStopsWithMessage()
{
    clock = std::make_unique<VirtualSendClock>();
    DeviceService::Clock c;
    c.nowMs = [] { return podsim::nowUs() / 1000; };
    c.sleepMs = [](int ms) { podsim::advanceMs(ms); };
    DeviceService::setClock(c);
    Page p({simDevice()});
    p.addByName("EngineData");
    p.count()->setValue(-1);
    ScriptedPrompter prompter;
    p.button("pushButtonListSend")->click();
    QVERIFY(clock->advance(30'000));
    podsim::unplug(kFdHandle);
    QVERIFY(clock->runUntil([&] { QCoreApplication::processEvents(); return p.sendText() == QStringLiteral("列表发送"); },
                            60'000'000));
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("发送失败，设备连接已断开！")});
}

// ------------------------------------------------------------ stand-alone

void TestCanDbcSendPage::standaloneWriteAndReadBack()
{
    const DEV_STATE d = simDevice(true, 0x01090000);
    Page p({d});
    ScriptedPrompter prompter;
    // An empty list writes nothing.
    acceptNextDialog();
    p.button("pushButtonWriteToDev")->click();
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("列表中没有数据，请先将要发送的数据添加到列表！")});
    QCOMPARE(podsim::callCount("DEV_WriteUserData"), 0);

    p.addByName("EngineData");
    p.addByName("BodyInfo");
    p.tick(1); // unticked rows are written too
    prompter.clear();
    acceptNextDialog();
    p.button("pushButtonWriteToDev")->click();
    QTRY_COMPARE(prompter.prompts().size(), 1);
    QVERIFY(prompter.texts().first().startsWith(QStringLiteral("数据写入成功！")));
    QByteArray bytes;
    QVERIFY(UserFlash::readImage(d.DevHandle, CanOffline::placeOf(d, 0), CanOffline::kReadChunk, &bytes) == UserFlash::Result::Ok);
    QList<QStringList> rows;
    QVERIFY(CanOffline::parseImage(bytes, &rows));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[1].at(CanSendPlan::FId), QStringLiteral("00000400"));
    QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 8), quint32(48 + 160));

    // Written again over an occupied area: asks before the erase that takes
    // CAN2's list too.
    prompter.clear();
    prompter.enqueue(QMessageBox::No);
    acceptNextDialog();
    p.button("pushButtonWriteToDev")->click();
    QCOMPARE(prompter.prompts().size(), 1);
    QCOMPARE(podsim::callCount("DEV_EraseUserData"), 0);
    // A write that fails after the list went in (at its magic word) leaves
    // an area that reads as empty: the adapter never runs half a list.
    prompter.clear();
    prompter.setDefaultAnswer(QMessageBox::Yes);
    podsim::failCall("DEV_WriteUserData", 0, 2, -1);
    acceptNextDialog();
    p.button("pushButtonWriteToDev")->click();
    QTRY_COMPARE(prompter.prompts().size(), 2);
    QCOMPARE(prompter.texts().last(), QStringLiteral("写入数据出错！"));
    bool occupied = true;
    QVERIFY(UserFlash::areaOccupied(d.DevHandle, CanOffline::areaAddress(0), &occupied));
    QVERIFY(!occupied);
}

void TestCanDbcSendPage::standaloneFirmwareBranches()
{
    // Firmware 1.6.7 asks first (declined: nothing erased)...
    const DEV_STATE d = simDevice(false, 0x01060007);
    {
        Page p({d});
        p.addByName("EngineData");
        ScriptedPrompter prompter(QMessageBox::No);
        acceptNextDialog();
        p.button("pushButtonWriteToDev")->click();
        QCOMPARE(prompter.prompts().size(), 1);
        QVERIFY(prompter.texts().first().contains(QStringLiteral("v1.6.7")));
        QCOMPARE(podsim::callCount("DEV_EraseDefaultUserData"), 0);
    }
    // ...but not on a KQV0504, which writes the default area at once; the
    // image spans 10 240-byte chunks no more.
    DEV_STATE k = d;
    k.ModelName = QStringLiteral("KQV0504");
    Page p({k});
    ScriptedPrompter prompter;
    acceptNextDialog();
    p.button("pushButtonWriteToDev")->click();
    QTRY_COMPARE(prompter.prompts().size(), 1);
    QVERIFY(prompter.texts().first().contains(QStringLiteral("USB充电器")));
    QCOMPARE(podsim::callCount("DEV_EraseDefaultUserData"), 1);
    const auto writes = podsim::callLog("DEV_WriteUserData");
    QCOMPARE(int(writes.size()), 2); // the image without its magic word, then the word
    QByteArray bytes;
    QVERIFY(UserFlash::readImage(d.DevHandle, CanOffline::placeOf(d, 0), CanOffline::kReadBytes, &bytes) == UserFlash::Result::Ok);
    QCOMPARE(qFromLittleEndian<quint32>(bytes.constData()), 0x7BB0F5C0u);
}

void TestCanDbcSendPage::hubOpensTheWindow()
{
    MainWindow main;
    main.openTool(Hub::Tool::CANDBCSend);
    auto *w = qobject_cast<FormSendMsgTable *>(main.heldWindow(Hub::Tool::CANDBCSend));
    QVERIFY(w);
    QCOMPARE(w->mode(), QStringLiteral("CSM_DBC"));
    QCOMPARE(w->tabWidget()->count(), 1);
    QVERIFY(qobject_cast<FormCANSendDBC *>(w->pages().first()));
    // Frames a page sends reach the hub.
    QSignalSpy hub(&main, qOverload<int, char, const QList<CAN_MSG> &>(&MainWindow::gotNewData));
    CAN_MSG m{};
    m.ID = 0x100;
    static_cast<FormCANSendDBC *>(w->pages().first())->dataSended(1, 0, QList<CAN_MSG>{m});
    QTRY_COMPARE(hub.size(), 1);
}

FERRO_TEST_MAIN(TestCanDbcSendPage)
#include "tst_can_dbcsend_page.moc"
