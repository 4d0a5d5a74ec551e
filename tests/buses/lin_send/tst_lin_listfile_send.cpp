// The LIN list-file send window against the simulated adapter (LIN1 master
// wired to LIN2): count and time control, delay rows in a list of several
// passes, bad files and the stored settings; and the LIN trace view's
// context commands (clipboard, rows added to the LIN send list).
#include "appsettings.h"
#include "busviewcontroller.h"
#include "dialoglinlistfilesend.h"
#include "englishui.h"
#include "fitcontents.h"
#include "formsendlinmsg.h"
#include "formsendlinmsgtable.h"
#include "linframes.h"
#include "linlistfile.h"
#include "linrecord.h"
#include "linsimfixture.h"
#include "linusermodel.h"
#include "linviewform.h"
#include "listview.h"
#include "menupick.h"
#include "metatypes.h"
#include "namedchild.h"
#include "scriptedfiledialog.h"
#include "scriptedprompter.h"
#include "testenv.h"
#include "viewfeed.h"
#include "virtualsendclock.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include <memory>

using namespace LinSimFixture;
using TestEnv::child;

namespace {

QStringList row(const QString &select, const QString &id, const QString &data, const QString &delay,
                const QString &count)
{
    return {select, QStringLiteral("主机写"), QStringLiteral("增强校验"), id, data, delay, count, "",
            QStringLiteral("禁止"), "0"};
}

// The IDs of the frames a window handed to the views, in order, with each
// run of one ID collapsed.
QList<int> idRuns(const QSignalSpy &spy)
{
    QList<int> ids;
    for (const QList<QVariant> &args : spy) {
        for (const LIN_EX_MSG &m : args.at(2).value<QList<LIN_EX_MSG>>()) {
            const int id = LinRecord::idOf(m);
            if (ids.isEmpty() || ids.last() != id)
                ids << id;
        }
    }
    return ids;
}

int frameCount(const QSignalSpy &spy)
{
    int n = 0;
    for (const QList<QVariant> &args : spy)
        n += args.at(2).value<QList<LIN_EX_MSG>>().size();
    return n;
}

// The list-file window's table, shown, with no widget in its cells.
QTableView *shownTable(DialogLINListFileSend &w)
{
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        return nullptr;
    return ListView::view(&w, "tableWidget");
}

// The text of a row's painted button (empty: it has none).
QString buttonText(DialogLINListFileSend &w, int row)
{
    return ListView::text(w.table(), row, ListFileSendWindow::ColButton);
}

// A click on a row's painted button, as a user makes it.
void clickButton(DialogLINListFileSend &w, int row)
{
    QTableView *v = w.table();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {},
                      v->visualRect(v->model()->index(row, ListFileSendWindow::ColButton)).center());
}

int progress(DialogLINListFileSend &w, int row)
{
    return w.model()->index(row, ListFileSendWindow::ColProgress).data(Qt::EditRole).toInt();
}

int progressMaximum(DialogLINListFileSend &w, int row)
{
    return w.model()->maximum(row, ListFileSendWindow::ColProgress);
}

} // namespace

class TestLinListFileSend : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        registerCoreMetaTypes();
        initConfigDir();
        QVERIFY(EnglishUi::install());
    }
    void init();
    void cleanup();

    void countControlOntoTheBus();
    void timeControlDelayRowsAndPasses();
    void badFilesAndStoredSettings();
    void viewCopiesAndAddsToSendList();

private:
    std::unique_ptr<VirtualSendClock> clock;
    QTemporaryDir dir;
};

void TestLinListFileSend::init()
{
    podsim::reset();
    clock = std::make_unique<VirtualSendClock>();
    QFile::remove(QDir(configDir).filePath("LINListFileSettings.ini"));
}

void TestLinListFileSend::cleanup()
{
    clock.reset();
    podsim::reset();
    BusViewContextMenu::setHook({});
}

void TestLinListFileSend::countControlOntoTheBus()
{
    const DEV_STATE d = device();
    DialogLINListFileSend w({d});
    QCOMPARE(child<QComboBox>(&w, "comboBoxDevAndChannel")->currentText(),
             QStringLiteral("%1-[53010203][LIN1]-Master").arg(d.ModelName));
    // Send counts 2 and 1; the unselected row is not sent.
    const QString list = dir.filePath("count.linlist");
    QVERIFY(LinListFile::write(list, {row("1", "10", "01 02", "10", "2"), row("0", "30", "05", "10", "1"),
                                      row("1", "11", "03", "10", "1")},
                               true));
    w.addFileToTable(list, 1000);
    QCOMPARE(w.rows().size(), 1);
    QCOMPARE(w.rows().at(0).MsgNum, 2);
    QCOMPARE(w.rows().at(0).FrameTotal, 3);

    QTableView *table = shownTable(w);
    QVERIFY(table);
    QCOMPARE(ListView::text(table, 0, 6), QStringLiteral("By time"));
    QVERIFY(ListView::choose(table, 0, 6, 1));
    QCOMPARE(ListView::text(table, 0, 6), QStringLiteral("By count"));
    QVERIFY(ListView::edit(table, 0, 5, "3"));
    QSignalSpy frames(&w, &DialogLINListFileSend::gotNewData);
    QCOMPARE(buttonText(w, 0), QStringLiteral("Send"));
    clickButton(w, 0);
    QCOMPARE(buttonText(w, 0), QStringLiteral("Stop"));
    QCOMPARE(progressMaximum(w, 0), 9);
    QVERIFY(clock->runUntil([&] { return buttonText(w, 0) == QStringLiteral("Send"); }, 10'000'000));
    QCOMPARE(frameCount(frames), 9);
    QCOMPARE(progress(w, 0), 9);
    // The cells are painted: no widget sits in the table.
    QVERIFY(table->viewport()->findChildren<QWidget *>().isEmpty());
    QCOMPARE(idRuns(frames), (QList<int>{0x10, 0x11, 0x10, 0x11, 0x10, 0x11}));
    // LIN2 heard every frame.
    const std::vector<LIN_EX_MSG> heard = drain(d, 1);
    QCOMPARE(int(heard.size()), 9);
    QCOMPARE(heard.front().PID, LinRecord::pidOf(0x10));
}

void TestLinListFileSend::timeControlDelayRowsAndPasses()
{
    const DEV_STATE d = device();
    DialogLINListFileSend w({d});
    const QString a = dir.filePath("A.linlist");
    QVERIFY(LinListFile::write(a, {row("1", "0A", "01", "20", "1")}, true));
    // B is raw LIN data.
    LIN_EX_MSG rec = LinFrames::frame(0x0B, 1, 1, LinFrames::bytes({7, 8}));
    QVERIFY(LinListFile::writeRaw(dir.filePath("B.ldat"), d.ModelName, {rec, rec}));
    w.addFileToTable(a, 100);
    w.on_pushButtonAddDelay_clicked();
    w.addFileToTable(dir.filePath("B.ldat"), 100);
    QCOMPARE(w.rows().size(), 3);
    QCOMPARE(w.rows().at(2).MsgNum, 2);
    QTableView *table = shownTable(w);
    QVERIFY(table);
    // The delay row waits; it has no button of its own and stays timed.
    QCOMPARE(ListView::text(table, 1, 1), QStringLiteral("Delay"));
    QCOMPARE(buttonText(w, 1), QString());
    QVERIFY(!(table->model()->flags(table->model()->index(1, 6)) & Qt::ItemIsEditable));
    QVERIFY(!(table->model()->flags(table->model()->index(1, 5)) & Qt::ItemIsEditable));
    QVERIFY(ListView::edit(table, 1, 4, "500"));
    // A click where a delay row's button would be starts nothing.
    clickButton(w, 1);
    QVERIFY(!w.rows().at(1).Sender->isSending());
    // An unticked row is left out of the list; ticked again, it is sent.
    QVERIFY(ListView::tick(table, 2, 0, false));
    QVERIFY(!ListView::ticked(table, 2, 0));
    QVERIFY(ListView::tick(table, 2, 0, true));

    child<QSpinBox>(&w, "spinBoxSendTimes")->setValue(2);
    QCOMPARE(QSettings(QDir(w.settingsFolder()).filePath("LINListFileSettings.ini"), QSettings::IniFormat)
                 .value("SendTimes")
                 .toInt(),
             2);
    QSignalSpy frames(&w, &DialogLINListFileSend::gotNewData);
    auto *listSend = child<QPushButton>(&w, "pushButtonListSend");
    const qint64 start = podsim::nowUs();
    listSend->click();
    QCOMPARE(listSend->text(), QStringLiteral("Stop sending"));
    QVERIFY(clock->runUntil([&] { return listSend->text() == QStringLiteral("Send list"); }, 20'000'000));
    // Two passes of A (100 ms), 500 ms of waiting, B (100 ms).
    QCOMPARE(idRuns(frames), (QList<int>{0x0A, 0x0B, 0x0A, 0x0B}));
    QVERIFY2(podsim::nowUs() - start >= 2 * 700'000, qPrintable(QString::number(podsim::nowUs() - start)));
    // The delay row lies between A's last frame and B's first (bus times, ms).
    quint64 lastA = 0;
    quint64 firstB = 0;
    for (const QList<QVariant> &args : frames) {
        for (const LIN_EX_MSG &m : args.at(2).value<QList<LIN_EX_MSG>>()) {
            if (LinRecord::idOf(m) == 0x0A && !firstB)
                lastA = LinRecord::timeOf(m);
            else if (LinRecord::idOf(m) == 0x0B && !firstB)
                firstB = LinRecord::timeOf(m);
        }
    }
    QVERIFY2(firstB >= lastA + 500, qPrintable(QStringLiteral("%1 %2").arg(lastA).arg(firstB)));
    QCOMPARE(progressMaximum(w, 1), 500);
    QCOMPARE(progress(w, 1), 500);
    QCOMPARE(buttonText(w, 0), QStringLiteral("Send"));
    QCOMPARE(buttonText(w, 2), QStringLiteral("Send"));
    QVERIFY(table->viewport()->findChildren<QWidget *>().isEmpty());
}

void TestLinListFileSend::badFilesAndStoredSettings()
{
    ScriptedPrompter prompter;
    ScriptedFileDialog dialogs;
    // No master channel: nothing starts.
    {
        DEV_STATE slaveOnly = device();
        slaveOnly.LINConfig[0].MasterMode = 0;
        DialogLINListFileSend w({slaveOnly});
        w.on_pushButtonAddDelay_clicked();
        w.listButtonSend(0);
        QCOMPARE(prompter.texts().last(), QStringLiteral("Please start the device or configure the channel as master first!"));
        podsim::reset();
    }
    const DEV_STATE d = device();
    DialogLINListFileSend w({d});
    QFile bad(dir.filePath("bad.linlist"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("nothing here\r\n1,2,3\r\n");
    bad.close();
    const QString good = dir.filePath("good.linlist");
    QVERIFY(LinListFile::write(good, {row("1", "10", "01", "10", "1")}, true));
    prompter.clear();
    for (const QString &f : {bad.fileName(), dir.filePath("missing.ldat"), QString(), good}) {
        if (f.isEmpty())
            dialogs.cancelNext();
        else
            dialogs.acceptNext({f});
        w.on_pushButtonAddFile_clicked();
    }
    QCOMPARE(w.rows().size(), 1);
    QCOMPARE(prompter.texts(), (QStringList{"Wrong file format!\nFile name: " + bad.fileName(),
                                            "Cannot open the file!\nFile name: " + dir.filePath("missing.ldat")}));

    // Count control is kept per file name; a count of 0 is refused.
    QTableView *table = shownTable(w);
    QVERIFY(table);
    QVERIFY(ListView::choose(table, 0, 6, 1));
    // Under count control the time is cleared and locked, the count open.
    QCOMPARE(ListView::text(table, 0, 4), QString());
    QVERIFY(!(table->model()->flags(table->model()->index(0, 4)) & Qt::ItemIsEditable));
    QVERIFY(table->model()->flags(table->model()->index(0, 5)) & Qt::ItemIsEditable);
    QVERIFY(ListView::edit(table, 0, 5, "0"));
    clickButton(w, 0);
    QCOMPARE(prompter.texts().last(), QStringLiteral("The send count must be greater than 0!"));
    QCOMPARE(buttonText(w, 0), QStringLiteral("Send"));
    QVERIFY(ListView::edit(table, 0, 5, "4"));
    QSettings s(QDir(w.settingsFolder()).filePath("LINListFileSettings.ini"), QSettings::IniFormat);
    QCOMPARE(s.value("good.linlist/SendMode").toInt(), 1);
    QCOMPARE(s.value("good.linlist/SendTimes").toInt(), 4);
    // The same file again comes up under count control with its count.
    w.addFileToTable(good, 1000);
    QCOMPARE(ListView::text(table, 1, 6), QStringLiteral("By count"));
    QCOMPARE(ListView::text(table, 1, 5), QStringLiteral("4"));
    QCOMPARE(ListView::text(table, 1, 4), QString());
}

void TestLinListFileSend::viewCopiesAndAddsToSendList()
{
    const DEV_STATE d = device();
    LINViewForm view({d}, 1, nullptr);
    view.resize(1000, 600);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const LIN_EX_MSG m = LinFrames::frame(0x23, 1, 1, LinFrames::bytes({0x11, 0x22, 0x33}));
    ViewFeed::quiet(view, d.DevHandle, 0, {m});
    view.controller()->refreshTick();
    auto *tree = child<QTreeView>(&view, "treeViewLIN");
    const QRect cell = tree->visualRect(tree->model()->index(0, 1));
    QVERIFY(cell.isValid());

    QString choose;
    QStringList offered;
    BusViewContextMenu::setHook(TestEnv::menuPicker(&choose, &offered));
    choose = QStringLiteral("Copy row");
    view.on_treeViewLIN_customContextMenuRequested(cell.center());
    QCOMPARE(offered, (QStringList{"Copy cell", "Copy row", "Add to send list"}));
    const QStringList cells = view.model()->getShownRowData(0);
    QCOMPARE(QGuiApplication::clipboard()->text(), cells.join('\t'));
    QCOMPARE(cells.first(), QStringLiteral("1"));
    choose = QStringLiteral("Copy cell");
    view.on_treeViewLIN_customContextMenuRequested(cell.center());
    QCOMPARE(QGuiApplication::clipboard()->text(), tree->model()->index(0, 1).data().toString());

    // Through the LIN send window, the frame becomes a row of the page of
    // its device and channel.
    FormSendLINMsgTable w({d}, QStringLiteral("LSM_NORMAL"));
    auto *page = static_cast<FormSendLINMsg *>(w.pages().first());
    page->setRows({});
    QSignalSpy picked(&view, &LINViewForm::addMsgToSendList);
    connect(&view, &LINViewForm::addMsgToSendList, &w, &FormSendLINMsgTable::on_addMsgToSendList);
    choose = QStringLiteral("Add to send list");
    view.on_treeViewLIN_customContextMenuRequested(cell.center());
    QCOMPARE(picked.size(), 1);
    QCOMPARE(picked.first().at(1).value<char>(), char(0));
    const QList<QStringList> rows = page->allRows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first()[LinListFile::Id], QStringLiteral("23"));
    QCOMPARE(rows.first()[LinListFile::Data], QStringLiteral("11 22 33"));

    // Below the last row the menu has no entries.
    view.on_treeViewLIN_customContextMenuRequested(QPoint(5, tree->viewport()->height() - 2));
    QVERIFY(offered.isEmpty());
    w.close();
}

FERRO_TEST_MAIN(TestLinListFileSend)
#include "tst_lin_listfile_send.moc"
