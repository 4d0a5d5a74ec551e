// The CAN send windows over the simulated adapter: the tabbed window and its
// relays, the send page's list editing, list files, sending in every mode
// and the offline list, the list-file window's rows, modes and controls, the
// trace view's "add to send list", and the hub's links to both windows.

#include "appsettings.h"
#include "canlistfile.h"
#include "canofflineimage.h"
#include "canrawfile.h"
#include "cansendplanner.h"
#include "cansendtexts.h"
#include "canviewentry.h"
#include "canviewform.h"
#include "deviceservice.h"
#include "dialogcanlistfilesend.h"
#include "dialogdevicemanage.h"
#include "formsendmsg.h"
#include "formsendmsgtable.h"
#include "hubregistry.h"
#include "listview.h"
#include "mainwindow.h"
#include "menupick.h"
#include "scriptedfiledialog.h"
#include "scriptedprompter.h"
#include "simfixture.h"
#include "testenv.h"
#include "threadsendcanfdlistdata.h"
#include "usermodel.h"
#include "viewfeed.h"
#include "virtualsendclock.h"
#include "namedchild.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QThread>
#include <QTableView>
#include <QTableWidget>
#include <QTreeView>
#include <QtTest>

#include <memory>
#include <vector>

using namespace SimFixture;
using namespace CanSendPlan;

namespace {

// A device record with started CAN channels, no adapter behind it.
DEV_STATE record(qint32 handle, bool fd, int channels, const QString &model = QString())
{
    // A record made here never reaches the simulated adapter: the fields below are all a window is
    // given. The tests that send frames take their device from device() instead. When no model is
    // given, the name follows the fd flag.
    DEV_STATE d;
    d.DevHandle = handle;
    d.ModelName = model.isEmpty() ? (fd ? QStringLiteral("KQV0503") : QStringLiteral("KQV0403")) : model;
    d.CANFDSupport = fd;
    d.CANChannelNum = channels;
    // Each channel counts as started and as a CAN bus. The count indexes the record's per-channel
    // arrays directly, so it must stay within their size; the tests use one to four channels.
    for (int c = 0; c < channels; ++c) {
        d.CANChStarted[c] = 1;
        d.CANBusType[c] = BUS_CAN;
    }
    return d;
}

// Builds one table row of twelve fields, in the order the page and the list files use: selection,
// identifier, length, data, frame type, CAN type, data or remote, delay, send count, comment, E2E
// and a closing "0". The field constants index this layout, so FId is 1 and FLength is 2. Delay
// and count are strings because tests also pass values a number field would refuse, such as "-5".
QStringList row(const QString &id, const QString &sel = "1", const QString &delay = "0", const QString &count = "1")
{
    return {sel, id, "8", "01 02", CanSendText::standardFrame(), "CAN", CanSendText::dataFrame(), delay, count,
            QString(), CanSendText::e2eOff(), "0"};
}

// Reduces rows to their identifiers, as the texts the table holds. "100" and "00000100" therefore
// differ here, and tests that care about the value alone convert to a number first.
QStringList ids(const QList<QStringList> &rows)
{
    QStringList out;
    for (const QStringList &r : rows)
        out << r[FId];
    return out;
}

using TestEnv::child;

QString tempDir()
{
    return QDir::homePath() + QStringLiteral("/quellan/ferrolyzer");
}

// Removes the lists earlier pages left behind. A page fills its table from such a list when it
// starts, so without this a test that expects an empty table would begin with the rows of the test
// before it.
void removeTempLists()
{
    QDir d(tempDir());
    for (const QString &f : d.entryList({"CANListTempFile*.canlist"}, QDir::Files))
        d.remove(f);
}

// A page shows its channel and loads its list file a moment after it is
// made or handed a new device list; true once every page named has.
bool started(std::initializer_list<FormSendMsg *> pages)
{
    // All spies are attached before the first wait, so a page that reports while another is being
    // waited for is still counted. A signal sent before the call is missed, and the result is then
    // false after five seconds. Call this straight after making the pages or handing them a device
    // list, with no event loop run in between. The spies sit behind pointers because a QObject
    // can't be moved into a vector.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (FormSendMsg *p : pages)
        spies.push_back(std::make_unique<QSignalSpy>(p, &SendPage::devChChanged));
    for (const auto &spy : spies)
        if (spy->isEmpty() && !spy->wait(5000))
            return false;
    return true;
}

// Accepts the next modal dialog that opens (the offline key dialog).
void acceptNextDialog()
{
    // Arm this before the click that opens the dialog: the click does not return while a modal
    // dialog runs, and the queued shot fires inside that dialog's own event loop. If no modal
    // widget is open by then, nothing is accepted. The cast relies on the modal widget being a
    // QDialog.
    QTimer::singleShot(0, [] {
        if (QWidget *w = QApplication::activeModalWidget())
            static_cast<QDialog *>(w)->accept();
    });
}


} // namespace

// QtTest runs the private slots in the order they are declared, with init before and cleanup after
// each test. A failed check returns from its test at once, so whatever must be undone in any case
// belongs in cleanup or in a local object's destructor.
class TestCanSendForms : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void windowPagesAndTitles();
    void windowClosingKeepsEachPagesList();
    void windowRelaysFramesToNormalPagesOnly();
    void pageAddsFramesOfItsChannel();
    void pageMovesDeletesAndClears();
    void pageRowsAndSettings();
    void pageImportExport();
    void pageImportsOffTheGuiThread();

    void singleSendAndProgress();
    void sequentialAndParallelLists();
    void outOfRangeRowsAreNotSent();
    void rowsBeyondTheDeviceAreNamed();
    void hardwareSchedule();
    void unpluggedAdapterWarns();
    void offlineWriteAndRead();

    void listFileRowsAndFiles();
    void listFileReadsLargeFilesOffTheGuiThread();
    void listFileSequentialCycle();
    void listFileParallelAndControls();

    void traceViewAddsFrameToSendList();
    void hubLinksBothEnds();

private:
    // Set by the tests that run on virtual time. As a member it outlives the pages and windows a
    // test makes on its stack, and cleanup destroys it even when the test stopped at a failed
    // check.
    std::unique_ptr<VirtualSendClock> clock;
    // One folder for the whole run, not one per test. Names are reused, for example big.canlist
    // with 20000 rows in one test and 5000 in another, so each test writes its files before it
    // reads them.
    QTemporaryDir dir;
};

void TestCanSendForms::initTestCase()
{
    initConfigDir();
    registerCoreMetaTypes();
    // The three automatic features are switched off, and synced to storage, before a test makes
    // its first window.
    for (const char *key : {"Ferrolyzer/AutoFullScreen", "Ferrolyzer/AutoSoftwareUpdate", "Ferrolyzer/AutoFirmwareUpdate"}) {
        auto s = openSettings();
        s->setValue(QLatin1String(key), false);
        s->sync();
    }
}

void TestCanSendForms::init()
{
    podsim::reset();
    podsim::addGateway("*", 0);
    removeTempLists();
}

void TestCanSendForms::cleanup()
{
    clock.reset();
    // The hook set by the trace view test works through pointers to that test's local strings. It
    // has to go before another test opens a context menu, or it would write to variables that no
    // longer exist.
    CANViewForm::setContextMenuHook({});
    podsim::reset();
}

// ---------------------------------------------------------------- window

void TestCanSendForms::windowPagesAndTitles()
{
    // The ampersand in the model name is deliberate: a tab text takes a single one as a shortcut
    // mark, so the title must carry it doubled to show "A&B".
    const DEV_STATE d = record(0x53000001, true, 2, QStringLiteral("A&B"));
    FormSendMsgTable w({d}, QStringLiteral("CSM_NORMAL"));
    QCOMPARE(w.tabWidget()->count(), 1);
    // The title stays empty until the page reports its channel from the event loop, which is why
    // the full text is waited for below rather than compared at once.
    QCOMPARE(w.tabWidget()->tabText(0), QString());
    const QString first = canChannelEntryText("A&B", d.DevHandle, 0);
    QTRY_COMPARE(w.tabWidget()->tabText(0), QString(first).replace("&", "&&"));

    // The next page starts on the next entry; with no such entry it keeps its own.
    w.addButton()->click();
    auto *second = static_cast<FormSendMsg *>(w.pages().at(1));
    QCOMPARE(second->channelIndex(), 1);
    w.addButton()->click();
    w.addButton()->click();
    // The two-channel device gives entries 0 and 1. The first page takes 0 and the second 1; the
    // third would need entry 2, which does not exist, and so stays on 0.
    QCOMPARE(static_cast<FormSendMsg *>(w.pages().at(2))->channelIndex(), 0);
    QCOMPARE(w.tabWidget()->count(), 4);

    // A request to close the first tab is ignored, so the window keeps at least one page.
    w.on_tabWidget_tabCloseRequested(0);
    QCOMPARE(w.tabWidget()->count(), 4);
    CanSendPage *former3 = w.pages().at(3);
    w.on_tabWidget_tabCloseRequested(2);
    QCOMPARE(w.pages().size(), 3);
    QCOMPARE(w.pages().at(2), former3);
    // After the third tab is gone, the former fourth page sits at index 2. Its report must retitle
    // tab 2, so the window has to find the tab from the page at that moment; an index remembered
    // from when the page was added would still say 3.
    emit former3->devChChanged(QStringLiteral("moved"));
    QCOMPARE(w.tabWidget()->tabText(2), QStringLiteral("moved"));

    // A mode without a page kind shows no page.
    FormSendMsgTable dbc({d}, QStringLiteral("CSM_NONE"));
    QCOMPARE(dbc.tabWidget()->count(), 0);
    dbc.addButton()->click();
    QCOMPARE(dbc.tabWidget()->count(), 0);
}

void TestCanSendForms::windowClosingKeepsEachPagesList()
{
    const DEV_STATE d = record(0x53000001, true, 2);
    const QString cwd = QDir::currentPath();
    // The process works from the test's own folder for a while, so a list written under a bare
    // relative name would turn up there and be caught by the check after the window is gone.
    QDir::setCurrent(dir.path());
    {
        FormSendMsgTable w({d}, QStringLiteral("CSM_NORMAL"));
        w.addButton()->click();
        auto *a = static_cast<FormSendMsg *>(w.pages().at(0));
        auto *b = static_cast<FormSendMsg *>(w.pages().at(1));
        QVERIFY(started({a, b}));
        a->addRow(row("A"));
        b->addRow(row("B1"));
        b->addRow(row("B2"));
        // Each page open in the window needs a file of its own; with a shared path the page
        // written last would replace the other's rows.
        QVERIFY(a->tempListPath() != b->tempListPath());
        // A new device list changes neither page's rows.
        w.on_DevStateChanged({d});
        // The spies are attached after the new list was handed over, so this passes because the
        // pages report later from the event loop and not inside the call.
        QVERIFY(started({a, b}));
        QCOMPARE(ids(a->rows()), QStringList{"A"});
        QCOMPARE(ids(b->rows()), (QStringList{"B1", "B2"}));
        // Closing must write both lists before it returns: the files are read straight afterwards,
        // without waiting.
        w.close();
        QCOMPARE(ids(CanListFile::read(a->tempListPath()).rows), QStringList{"A"});
        QCOMPARE(ids(CanListFile::read(b->tempListPath()).rows), (QStringList{"B1", "B2"}));
    }
    // Nothing lands in the process's current folder.
    QVERIFY(QDir(dir.path()).entryList({"*.canlist"}).isEmpty());
    QDir::setCurrent(cwd);
    // The next window's pages start with the lists of the pages before.
    FormSendMsgTable again({d}, QStringLiteral("CSM_NORMAL"));
    again.addButton()->click();
    // The second page's rows are waited for; the first page was made earlier, so its list is
    // expected to be there by then and is compared directly.
    QTRY_COMPARE(ids(static_cast<FormSendMsg *>(again.pages().at(1))->rows()), (QStringList{"B1", "B2"}));
    QCOMPARE(ids(static_cast<FormSendMsg *>(again.pages().at(0))->rows()), QStringList{"A"});
}

void TestCanSendForms::windowRelaysFramesToNormalPagesOnly()
{
    const DEV_STATE d = record(0x53000001, true, 2);
    FormSendMsgTable w({d}, QStringLiteral("CSM_NORMAL"));
    auto *page = static_cast<FormSendMsg *>(w.pages().at(0));
    QVERIFY(started({page}));
    // The signal is overloaded, so the variant carrying CAN FD messages has to be picked by its
    // argument types.
    QSignalSpy fd(&w, qOverload<int, char, QList<CANFD_MSG>>(&FormSendMsgTable::gotNewData));
    QSignalSpy pause(&w, &FormSendMsgTable::setGetDataPauseFlag);
    QSignalSpy retry(&w, &FormSendMsgTable::RetryInitDev);
    CANFD_MSG m{};
    m.ID = 0x321;
    m.DLC = 1;
    w.on_addMsgToSendList(d.DevHandle, 0, m);
    QCOMPARE(ids(page->rows()), QStringList{"00000321"});
    // Sent frames, pause requests and reconnects go up.
    page->on_dataSended(d.DevHandle, 0, {m});
    page->on_setGetDataPauseFlag(d.DevHandle, 0, true);
    page->on_RetryInitDev(d.DevHandle);
    QCOMPARE(fd.size(), 1);
    QCOMPARE(pause.size(), 1);
    QCOMPARE(retry.size(), 1);
    // The page asks with a bare device handle, while the window's signal carries the whole device
    // record. The window therefore has to look the handle up among its devices before passing the
    // request on.
    QCOMPARE(retry.first().first().value<DEV_STATE>().DevHandle, d.DevHandle);
}

// ----------------------------------------------------------------- page

void TestCanSendForms::pageAddsFramesOfItsChannel()
{
    const DEV_STATE d = record(0x53000001, true, 2);
    FormSendMsg page({d});
    // The index counts the entries of the channel box, not a device's channels. With a single
    // two-channel device both are the same, so entry 1 is channel 1.
    page.setDevChannelIndex(1);
    QVERIFY(started({&page}));
    QCOMPARE(page.channelIndex(), 1);
    CANFD_MSG m{};
    // The top bit marks an extended frame and is no part of the identifier shown: 0x80000123
    // becomes "00000123" with the extended frame type. Flags of 0x01 alone still give a plain CAN
    // row.
    m.ID = 0x80000123u;
    m.DLC = 2;
    m.Flags = 0x01;
    page.on_addMsgToSendList(d.DevHandle, 0, m);        // other channel
    page.on_addMsgToSendList(d.DevHandle + 1, 1, m);    // other device
    page.on_addMsgToSendList(d.DevHandle, char(255), m); // all channels of the device
    QVERIFY(page.rows().isEmpty());
    page.on_addMsgToSendList(d.DevHandle, 1, m);
    const QStringList r = page.rows().value(0);
    QCOMPARE(r[FId], QStringLiteral("00000123"));
    QCOMPARE(r[FFrameType], CanSendText::extendedFrame());
    QCOMPARE(r[FCanType], QStringLiteral("CAN"));
    QCOMPARE(r[FDelay], QStringLiteral("0"));
    QCOMPARE(r[FSendCount], QStringLiteral("1"));
    QVERIFY(page.isRowChecked(0));
    // The added row shows at once but reaches the temporary list a little later, so the file is
    // polled.
    QTRY_COMPARE(CanListFile::read(page.tempListPath()).rows.size(), 1);
}

void TestCanSendForms::pageMovesDeletesAndClears()
{
    FormSendMsg page({record(0x43000001, false, 2)});
    QVERIFY(started({&page}));
    // Yes is the standing answer. An answer put in with enqueue is used up by the next question,
    // after which Yes applies again.
    ScriptedPrompter prompter(QMessageBox::Yes);
    for (const char *s : {"a", "b", "c"})
        page.addRow(row(s));
    page.setRowChecked(0, false);
    // The selected rows move one place up as a block and take their ticks along: b and c pass a,
    // which drops to the end unticked. The notes in brackets give the ticks from top to bottom.
    page.ActMoveUp_triggered(); // (0,1,1) -> (1,1,0)
    QCOMPARE(ids(page.rows()), (QStringList{"b", "c", "a"}));
    // This action inverts the ticks; it does not clear them. From (1,1,0) it gives (0,0,1), so
    // only "a" is selected and the next move takes it above "c". With all ticks cleared, the order
    // would have stayed b, c, a.
    page.ActUnSelectAll_triggered(); // (0,0,1)
    page.ActMoveUp_triggered();
    QCOMPARE(ids(page.rows()), (QStringList{"b", "a", "c"}));
    page.ActSelectAll_triggered();
    page.setRowChecked(2, false); // (1,1,0)
    page.ActMoveDown_triggered();
    QCOMPARE(ids(page.rows()), (QStringList{"c", "b", "a"}));
    // The temporary list is written once the edits pause, and a close right
    // after an edit writes it at once.
    QTRY_COMPARE(ids(CanListFile::read(page.tempListPath()).rows), (QStringList{"c", "b", "a"}));
    page.setRowChecked(0, false);
    page.setRowChecked(1, false);
    page.setRowChecked(2, true);
    page.ActMoveUp_triggered();
    QCOMPARE(ids(page.rows()), (QStringList{"c", "a", "b"}));
    // No wait follows this call: closing the page has to write the pending edit itself, because
    // the delayed write may not have come due yet.
    page.closePage();
    QCOMPARE(ids(CanListFile::read(page.tempListPath()).rows), (QStringList{"c", "a", "b"}));

    // Two equal selected rows go; an unselected equal one stays.
    page.ActClearAll_triggered();
    page.addRow(row("d"));
    page.addRow(row("d"));
    page.addRow(row("d", "0"));
    prompter.enqueue(QMessageBox::No);
    page.ActDelete_triggered();
    QCOMPARE(page.rows().size(), 3);
    page.ActDelete_triggered();
    // Deletion goes by tick and not by content. All three rows carry the same identifier, and the
    // one left is the one with "0" in its selection field.
    QCOMPARE(page.rows(), (QList<QStringList>{row("d", "0")}));
    prompter.enqueue(QMessageBox::No);
    page.ActClearAll_triggered();
    QCOMPARE(page.rows().size(), 1);
    // Four questions in this order, which also shows that moving, selecting and inverting ask
    // nothing. A declined question is listed like an accepted one.
    QCOMPARE(prompter.texts(), (QStringList{"确定要清空列表中的所有数据？", "确定要删除选中行消息？", "确定要删除选中行消息？",
                                            "确定要清空列表中的所有数据？"}));

    // A page that goes away right after an edit leaves it written.
    page.closePage();
    const QString temp = page.tempListPath();
    {
        FormSendMsg gone({record(0x43000001, false, 2)});
        QVERIFY(started({&gone}));
        // The new page uses the same file as the page just closed and therefore starts with its
        // last row. That works because closePage wrote the row out before this page was made.
        QCOMPARE(gone.tempListPath(), temp);
        QCOMPARE(gone.rows(), (QList<QStringList>{row("d", "0")}));
        gone.setRowChecked(0, true);
        gone.ActDelete_triggered();
        QVERIFY(gone.rows().isEmpty());
    }
    // Destroying the page is enough to write the deletion, with no closePage call. An emptied list
    // is kept as a file without rows, so its existence is checked apart from its content.
    QVERIFY(QFile::exists(temp));
    QVERIFY(CanListFile::read(temp).rows.isEmpty());
}

void TestCanSendForms::pageRowsAndSettings()
{
    FormSendMsg fd({record(0x53000001, true, 1)});
    FormSendMsg classic({record(0x43000001, false, 1)});
    QVERIFY(started({&fd, &classic}));
    QStringList odd = row("1");
    // 13 is no CAN FD payload length; the valid ones above 8 are 12, 16, 20, 24, 32, 48 and 64.
    // The CAN FD page falls back to 12, while the classic page, which ends at 8, leaves the field
    // blank.
    odd[FLength] = "13";
    fd.addRow(odd);
    classic.addRow(odd);
    QCOMPARE(fd.rows().first()[FLength], QStringLiteral("12"));
    QCOMPARE(classic.rows().first()[FLength], QString());
    // A row of nine fields has no send count, and its last field is the comment. "old" must
    // therefore land in the comment and not at index 8, where a full row keeps the count, and the
    // count becomes 1. An unknown frame type such as "x" turns into the standard frame.
    fd.addRow({"1", "2", "8", "", "x", "y", "z", "0", "old"}); // 9 fields
    QCOMPARE(fd.rows().last()[FSendCount], QStringLiteral("1"));
    QCOMPARE(fd.rows().last()[FComment], QStringLiteral("old"));
    QCOMPARE(fd.rows().last()[FFrameType], CanSendText::standardFrame());

    // A row that starts with the settings word carries the list's settings rather than a frame;
    // this one selects mode 1 and turns looping on.
    fd.addRow({CanSendText::settingsWord(), "1", "1", "-1", "1"});
    QCOMPARE(fd.listSettings().mode, 1);
    QVERIFY(fd.listSettings().loop);
    auto *times = child<QSpinBox>(&fd, "spinBoxListSendTimes");
    // An endless list has no use for a repetition count, so the box is locked while looping is on.
    // Turning looping off unlocks it with a count of 1.
    QVERIFY(!times->isEnabled());
    fd.on_checkBoxLoopSend_clicked(false);
    QCOMPARE(times->value(), 1);
    QVERIFY(times->isEnabled());
}

// A list file of many rows is read in a thread of its own: the menu's import
// returns at once with the table as it was and the bar showing the read, the
// rows follow. Closing the window, or deleting the page, while the file is read
// ends the read: its rows never arrive and no thread is left.
void TestCanSendForms::pageImportsOffTheGuiThread()
{
    const DEV_STATE d = record(0x53000001, true, 1);
    QList<QStringList> many;
    // Identifiers run from 1 to 7FF and start over: i = 2046 gives 7FF and i = 2047 gives 1, so
    // each is valid for a standard frame. One row in 20000 is ticked, so the full comparison
    // further down also shows that ticks stay with their rows.
    for (int i = 0; i < 20000; ++i)
        many << row(QString::number(i % 0x7FF + 1, 16), i == 7 ? "1" : "0"); // standard identifiers
    const QString big = dir.filePath("big.canlist");
    QVERIFY(CanListFile::write(big, {}, many, true));
    ScriptedPrompter prompter;
    ScriptedFileDialog dialogs;
    {
        FormSendMsg page({d});
        QVERIFY(started({&page}));
        page.addRow(row("aa"));
        dialogs.acceptNext({big});
        page.ActImport_triggered();
        // The guarded pointer turns null when the thread object is deleted. It lets the test tell
        // two things apart: the page has let go of its reader, and the thread itself is gone.
        const QPointer<QThread> reader = page.listReader();
        QVERIFY(reader);
        QCOMPARE(ids(page.rows()), QStringList{"aa"});
        auto *bar = child<QProgressBar>(&page, "progressBar");
        // A maximum of 0 puts a Qt progress bar into its busy state, with no percentage. Once the
        // rows are in, the maximum is back at 1.
        QCOMPARE(bar->maximum(), 0);
        // Exactly 20000 and not 20001: the rows read replace the "aa" row instead of being added
        // to it.
        QTRY_COMPARE_WITH_TIMEOUT(page.rows().size(), 20000, 30000);
        QVERIFY(!page.listReader());
        QTRY_VERIFY(reader.isNull());
        QCOMPARE(page.rows(), many);
        QCOMPARE(bar->maximum(), 1);
        QVERIFY(prompter.texts().isEmpty());
    }
    {
        FormSendMsgTable w({d}, QStringLiteral("CSM_NORMAL"));
        auto *page = static_cast<FormSendMsg *>(w.pages().first());
        QVERIFY(started({page}));
        page->addRow(row("bb"));
        dialogs.acceptNext({big});
        page->ActImport_triggered();
        const QPointer<QThread> reader = page->listReader();
        QVERIFY(reader);
        w.close();
        // The window lets go of the reader while closing, but the thread may need a while to
        // notice and end, so its deletion is waited for separately.
        QVERIFY(!page->listReader());
        QTRY_VERIFY_WITH_TIMEOUT(reader.isNull(), 30000);
        // Rows the reader had already posted would be delivered here. The checks after it show
        // that such a late delivery changes neither the table nor the temporary list.
        QCoreApplication::processEvents();
        QCOMPARE(ids(page->rows()), QStringList{"bb"});
        QCOMPARE(ids(CanListFile::read(page->tempListPath()).rows), QStringList{"bb"});
    }
    QPointer<QThread> orphan;
    {
        FormSendMsg page({d});
        dialogs.acceptNext({big});
        // The import starts before the page has run its event loop, and the page is destroyed
        // while the reader is at work. The pointer is declared outside the block so that the
        // thread can be watched after its page is gone.
        page.ActImport_triggered();
        orphan = page.listReader();
        QVERIFY(orphan);
    }
    QTRY_VERIFY_WITH_TIMEOUT(orphan.isNull(), 30000);
    QVERIFY(prompter.texts().isEmpty());
}

void TestCanSendForms::pageImportExport()
{
    const DEV_STATE d = record(0x53000001, true, 1);
    FormSendMsg page({d});
    QVERIFY(started({&page}));
    ScriptedPrompter prompter;
    ScriptedFileDialog dialogs;
    page.addRow(row("10", "1", "5", "2"));

    // A list file and a raw file out and back.
    const QString list = dir.filePath("out.canlist");
    dialogs.acceptNext({list}, "CAN List File (*.canlist)");
    page.ActExport_triggered();
    const QString raw = dir.filePath("out.cdat");
    dialogs.acceptNext({raw}, "CAN raw data (*.cdat)");
    page.ActExport_triggered();
    // The one row has a send count of 2. A raw file has no counts, just frames, so the row is
    // written out as two records; the list file keeps it as one row with its count.
    QCOMPARE(CanRawFile::read(raw).canfd.size(), 2);
    page.ActClearAll_triggered();
    dialogs.acceptNext({list});
    page.ActImport_triggered();
    QCOMPARE(ids(page.rows()), QStringList{"10"});

    // Under "Any file (*)" or in capitals the file is still written, in the
    // format its name or the dialog names, and reads back.
    struct Saved
    {
        const char *typed;
        const char *filter;
        const char *written;
        bool raw;
    };
    // The suffix of the typed name decides the format, in either case of letters: ZH2.CDAT becomes
    // a raw file although the list filter was chosen. A name without a suffix, saved under "Any
    // file", gets .canlist added.
    const Saved saved[] = {
        {"plain", "Any file (*)", "plain.canlist", false},
        {"ZH2.CANLIST", "CAN List File (*.canlist)", "ZH2.CANLIST", false},
        {"ZH2.CDAT", "CAN List File (*.canlist)", "ZH2.CDAT", true},
        {"raw.cdat", "Any file (*)", "raw.cdat", true},
    };
    for (const Saved &c : saved) {
        // The number of messages so far. It must be the same after the export and after the
        // import, so a round passes only if neither step complained.
        const int shown = prompter.prompts().size();
        dialogs.acceptNext({dir.filePath(c.typed)}, c.filter);
        page.ActExport_triggered();
        QCOMPARE(prompter.prompts().size(), shown);
        const QString written = dir.filePath(c.written);
        QVERIFY2(QFileInfo::exists(written), c.written);
        QCOMPARE(CanRawFile::read(written).canfd.size(), c.raw ? 2 : 0);
        if (!c.raw)
            QCOMPARE(ids(CanListFile::read(written).rows), QStringList{"10"});
        // This extra row is in the table but not in the file. It has to be gone after the import,
        // which shows that an import replaces the table.
        page.addRow(row("20"));
        dialogs.acceptNext({written});
        page.ActImport_triggered();
        QCOMPARE(prompter.prompts().size(), shown);
        // Compared as a number because a raw file stores the identifier's value and not the text
        // "10" that was typed.
        QCOMPARE(ids(page.rows()).value(0).toUInt(nullptr, 16), 0x10u);
        QVERIFY(!ids(page.rows()).contains(QStringLiteral("20")));
        // The first list is loaded again so that each round exports the same single row, whatever
        // the round before left in the table.
        dialogs.acceptNext({list});
        page.ActImport_triggered();
    }
    QCOMPARE(ids(page.rows()), QStringList{"10"});

    // A malformed list keeps the table and says so.
    QFile bad(dir.filePath("bad.canlist"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    // The first line is that of a LIN list, so the file is well formed for another bus and still
    // has to be refused here.
    bad.write("QUELLAN LIN List File V1.0\r\n");
    bad.close();
    dialogs.acceptNext({bad.fileName()});
    page.ActImport_triggered();
    QCOMPARE(ids(page.rows()), QStringList{"10"});
    QVERIFY(prompter.texts().last().startsWith("文件格式错误！"));

    // A list over the size limit is refused for its size, and a UTF-16
    // list for its encoding, each naming the file.
    QFile huge(dir.filePath("huge.canlist"));
    QVERIFY(huge.open(QIODevice::WriteOnly));
    // One byte over the limit. The content is not a list either, so the message about the size
    // shows that the size is checked before the format.
    QVERIFY(huge.resize(ListFile::kMaxFileBytes + 1));
    huge.close();
    dialogs.acceptNext({huge.fileName()});
    page.ActImport_triggered();
    QCOMPARE(ids(page.rows()), QStringList{"10"});
    QVERIFY2(prompter.texts().last().contains("列表文件太大"), qPrintable(prompter.texts().last()));
    QVERIFY(prompter.texts().last().contains("32 MB"));
    QVERIFY(!prompter.texts().last().contains("文件格式错误"));
    QVERIFY(prompter.texts().last().contains(QDir::toNativeSeparators(huge.fileName())));
    QFile wide(dir.filePath("wide.canlist"));
    QVERIFY(wide.open(QIODevice::WriteOnly));
    // The length is given because the text contains zero bytes: without it the array would end
    // after the "Q". Six characters of two bytes make 12, and the two bytes in front are the
    // little-endian UTF-16 mark.
    wide.write(QByteArray("\xFF\xFE") + QByteArray("Q\0U\0E\0L\0\r\0\n\0", 12));
    wide.close();
    dialogs.acceptNext({wide.fileName()});
    page.ActImport_triggered();
    QVERIFY2(prompter.texts().last().contains("UTF-16"), qPrintable(prompter.texts().last()));
    QVERIFY(prompter.texts().last().contains(QDir::toNativeSeparators(wide.fileName())));

    // So does a raw file whose head is no CAN head.
    QFile lin(dir.filePath("lin.cdat"));
    QVERIFY(lin.open(QIODevice::WriteOnly));
    lin.write(QByteArray("KQV0503_LIN_DATA\r\n").leftJustified(256 + 20, '\0'));
    lin.close();
    dialogs.acceptNext({lin.fileName()});
    page.ActImport_triggered();
    QCOMPARE(ids(page.rows()), QStringList{"10"});
    QVERIFY(prompter.texts().last().startsWith("文件格式错误！"));

    // 1500 raw records give 1000 rows.
    QVector<CANFD_MSG> recs(1500);
    for (int i = 0; i < recs.size(); ++i)
        recs[i].ID = uint32_t(i);
    QVERIFY(CanRawFile::write(dir.filePath("many.cdat"), "KQV0503", recs));
    dialogs.acceptNext({dir.filePath("many.cdat")});
    page.ActImport_triggered();
    QCOMPARE(page.rows().size(), 1000);

    // An unwritable place: a clear message, nothing lost.
    dialogs.acceptNext({dir.filePath("missing/folder/x.canlist")}, "CAN List File (*.canlist)");
    page.ActExport_triggered();
    QVERIFY(prompter.texts().last().startsWith("文件写入失败！"));
    QCOMPARE(page.rows().size(), 1000);
}

// --------------------------------------------------------------- sending

void TestCanSendForms::singleSendAndProgress()
{
    // The clock is installed before the device is opened and the page is made, so the whole send
    // runs on virtual time. Its times are microseconds, whereas the page's period is in
    // milliseconds.
    clock = std::make_unique<VirtualSendClock>();
    const DEV_STATE d = device(kFdHandle, true);
    FormSendMsg page({d});
    QVERIFY(started({&page}));
    child<QSpinBox>(&page, "spinBoxSendTimes")->setValue(3);
    child<QSpinBox>(&page, "spinBoxSendMsgNum")->setValue(10);
    auto *send = child<QPushButton>(&page, "pushButtonSend");
    send->click();
    QCOMPARE(send->text(), CanSendText::stop());
    // The bar counts frames: 3 sends of 10 messages each make 30.
    QCOMPARE(child<QProgressBar>(&page, "progressBar")->maximum(), 30);
    QVERIFY(clock->runUntil([&] { return send->text() == CanSendText::send(); }, 1'000'000));
    // Reading the frames also takes them off the simulated channel, so the count in the second
    // half of the test starts from zero.
    QCOMPARE(int(drainFd(d, 1).size()), 30);
    QVERIFY(child<QComboBox>(&page, "comboBoxDevAndChannel")->isEnabled());

    // Endless until stopped.
    child<QSpinBox>(&page, "spinBoxSendTimes")->setValue(0);
    child<QSpinBox>(&page, "spinBoxMsgPeriod")->setValue(10);
    child<QSpinBox>(&page, "spinBoxSendMsgNum")->setValue(1);
    send->click();
    // With a period of 10 ms the frames go out at 0, 10 and so on up to 90 ms, which makes ten.
    // Stopping at 95 ms, midway between two sends, keeps the expected count clear of the edge.
    QVERIFY(clock->advance(95'000));
    send->click();
    QCOMPARE(send->text(), CanSendText::send());
    const int n = int(drainFd(d, 1).size());
    QCOMPARE(n, 10);
}

void TestCanSendForms::sequentialAndParallelLists()
{
    clock = std::make_unique<VirtualSendClock>();
    const DEV_STATE d = device(kClassicHandle, false);
    FormSendMsg page({d});
    QVERIFY(started({&page}));
    page.addRow(row("100", "1", "10", "2"));
    page.addRow(row("200", "0"));
    page.addRow(row("300", "1", "20", "1"));
    auto *listSend = child<QPushButton>(&page, "pushButtonListSend");
    listSend->click();
    QCOMPARE(listSend->text(), CanSendText::stopListSend());
    QVERIFY(clock->runUntil([&] { return listSend->text() == CanSendText::listSend(); }, 1'000'000));
    QList<uint32_t> order;
    for (const CAN_MSG &m : drainCan(d, 1))
        order << m.ID;
    // The first row goes out twice because of its count, the unticked 200 is left out, and 300
    // follows once the first row is done.
    QCOMPARE(order, (QList<uint32_t>{0x100, 0x100, 0x300}));

    // Stopping a looping list completes when the engine ends.
    child<QCheckBox>(&page, "checkBoxLoopSend")->click();
    listSend->click();
    QVERIFY(clock->advance(100'000));
    listSend->click();
    // Stopping a sequential list takes effect with a delay: the button is locked until the engine
    // has ended, so the list can't be started a second time in between.
    QVERIFY(!listSend->isEnabled());
    QVERIFY(clock->runUntil([&] { return listSend->isEnabled(); }, 1'000'000));
    QCOMPARE(listSend->text(), CanSendText::listSend());
    // Empties the channel, so that leftovers of the looping run don't count towards the parallel
    // one.
    drainCan(d, 1);

    // In parallel every row keeps its own period, endlessly until stopped.
    child<QComboBox>(&page, "comboBoxListSendMode")->setCurrentIndex(1);
    listSend->click();
    // 99 ms ends just before both rows would send again at 100 ms. Row 300 with its 20 ms period
    // has sent at 0, 20, 40, 60 and 80 ms, hence five frames.
    QVERIFY(clock->advance(99'000));
    listSend->click();
    QCOMPARE(listSend->text(), CanSendText::listSend());
    QTRY_VERIFY(!page.workRuns()); // its engine has ended
    QMap<uint32_t, int> counts;
    for (const CAN_MSG &m : drainCan(d, 1))
        ++counts[m.ID];
    QCOMPARE(counts.value(0x100), 10); // two frames per pass, 10 ms apart, passes back to back
    QCOMPARE(counts.value(0x300), 5);
}

// A row with a value outside its field's range never goes out as
// something else: an imported file's such rows are refused with their lines,
// the field and the range (the page takes the rows around them), a row typed
// so is refused at its send and at the list send, and the bus sees only
// the rows that are what they say.
void TestCanSendForms::outOfRangeRowsAreNotSent()
{
    clock = std::make_unique<VirtualSendClock>();
    const DEV_STATE d = device(kClassicHandle, false);
    FormSendMsg page({d});
    QVERIFY(started({&page}));
    ScriptedPrompter prompter;
    ScriptedFileDialog dialogs;
    // 800 is one above 7FF, the highest identifier of a standard frame. The other two rows go past
    // the classic length limit of 8 and below the lowest delay of 0.
    QStringList wide = row("00000800"); // a standard frame
    QStringList nine = row("101");
    nine[FLength] = "9"; // classic CAN
    const QStringList negative = row("102", "1", "-5");
    const QString list = dir.filePath("ranges.canlist");
    QVERIFY(CanListFile::write(list, {}, {row("100"), wide, nine, negative}, true));
    dialogs.acceptNext({list});
    page.ActImport_triggered();
    QTRY_COMPARE(ids(page.rows()), QStringList{"100"});
    // Three rows are refused in a single message that gives each bad value together with its
    // permitted range. The valid row is taken over all the same.
    QCOMPARE(prompter.texts().size(), 1);
    const QString report = prompter.texts().first();
    for (const char *part : {"00000800", "0～7FF", "“9”", "0～8", "-5", "0～4294967295"})
        QVERIFY2(report.contains(QString::fromUtf8(part)), qPrintable(report));
    QVERIFY2(report.contains(QDir::toNativeSeparators(list)), qPrintable(report));

    // Typed so: refused before anything is sent.
    page.addRow(negative);
    auto *listSend = child<QPushButton>(&page, "pushButtonListSend");
    listSend->click();
    QCOMPARE(listSend->text(), CanSendText::listSend());
    QCOMPARE(prompter.texts().size(), 2);
    QVERIFY2(prompter.texts().last().contains("第2行") && prompter.texts().last().contains("0～4294967295"),
             qPrintable(prompter.texts().last()));
    QVERIFY(drainCan(d, 1).empty());
    // One bad row holds back the whole list: the valid first row isn't sent either.
    QCOMPARE(podsim::callCount("CAN_SendMsg"), 0);
}

void TestCanSendForms::rowsBeyondTheDeviceAreNamed()
{
    // A classic adapter chosen: a CAN FD row shows as it is, and every way
    // of sending names it (row, what the device lacks) before any adapter
    // call; nothing goes out cut to a classic frame.
    clock = std::make_unique<VirtualSendClock>();
    const DEV_STATE d = device(kClassicHandle, false);
    FormSendMsg page({d});
    QVERIFY(started({&page}));
    ScriptedPrompter prompter(QMessageBox::Yes); // the list cleared when asked
    QStringList fd = row("101");
    fd[FLength] = "12";
    fd[FData] = "00 01 02 03 04 05 06 07 08 09 0A 0B";
    fd[FCanType] = CanSendText::canfd();
    page.addRow(row("100"));
    page.addRow(fd);
    auto *table = child<QTableView>(&page, "tableWidget");
    QCOMPARE(table->model()->index(1, 2).data().toString(), QStringLiteral("12"));
    QCOMPARE(table->model()->index(1, 5).data().toString(), CanSendText::canfd());
    QCOMPARE(page.rows().at(1).at(FLength), QStringLiteral("12"));
    // Opening the device has already made adapter calls. The log is cleared here so that the zero
    // counts at the end speak for the sending attempts alone.
    podsim::clearCallLog();

    auto *listSend = child<QPushButton>(&page, "pushButtonListSend");
    // Looks at the latest message and wants each part in it. Without any message the answer is no,
    // so a silent refusal fails the test. The prompter is cleared before later attempts to keep an
    // old message from matching.
    const auto refusedWith = [&](const QStringList &parts) {
        if (prompter.texts().isEmpty())
            return false;
        for (const QString &part : parts)
            if (!prompter.texts().last().contains(part))
                return false;
        return true;
    };
    listSend->click();
    QCOMPARE(listSend->text(), CanSendText::listSend());
    QVERIFY2(refusedWith({"第2行", "设备不支持CAN FD"}), qPrintable(prompter.texts().join('|')));
    QVERIFY(!refusedWith({"第1行"}));
    QVERIFY(!page.workRuns());

    // The offline list: refused before the start-key question.
    prompter.clear();
    child<QPushButton>(&page, "pushButtonOfflineWrite")->click();
    QVERIFY(refusedWith({"第2行", "设备不支持CAN FD"}));

    // The adapter's schedule counts a frame's sends in 8 bits: 300 is named.
    page.ActClearAll_triggered();
    QCOMPARE(page.rowCount(), 0);
    page.addRow(row("100", "1", "10", "300"));
    page.addRow(row("102"));
    // Mode 2 hands the list to the adapter's own schedule, which brings limits the software modes
    // don't have. The same row with 300 sends is named here for that reason alone.
    child<QComboBox>(&page, "comboBoxListSendMode")->setCurrentIndex(2);
    prompter.clear();
    listSend->click();
    QVERIFY2(refusedWith({"第1行", "255", "300"}), qPrintable(prompter.texts().join('|')));
    QCOMPARE(listSend->text(), CanSendText::listSend());
    // The list's repetition past the schedule's field likewise.
    page.ActClearAll_triggered();
    page.addRow(row("100"));
    // The row itself is now fine and the repetition count is what doesn't fit. It ends at 65534;
    // the value above it, 65535, is what a looping list passes to the schedule.
    child<QSpinBox>(&page, "spinBoxListSendTimes")->setValue(70000);
    prompter.clear();
    listSend->click();
    QVERIFY2(refusedWith({"65534", "70000"}), qPrintable(prompter.texts().join('|')));

    // The list-file sender: a file with CAN FD frames is not taken for a
    // classic device; its lines and frames are named.
    {
        ScriptedFileDialog dialogs;
        DialogCANListFileSend w({d});
        const QString list = dir.filePath("fd.canlist");
        QVERIFY(CanListFile::write(list, {}, {row("100"), fd}, true));
        QVector<CANFD_MSG> recs(3);
        recs[1].DLC = 12;
        recs[1].Flags = 0x04;
        QVERIFY(CanRawFile::write(dir.filePath("fd.cdat"), "KQV0503", recs));
        prompter.clear();
        for (const char *f : {"fd.canlist", "fd.cdat"}) {
            dialogs.acceptNext({dir.filePath(f)});
            w.on_pushButtonAddFile_clicked();
        }
        QVERIFY(w.rows().isEmpty());
        QCOMPARE(prompter.texts().size(), 2);
        QVERIFY2(prompter.texts().at(0).contains("第5行：设备不支持CAN FD"), qPrintable(prompter.texts().at(0)));
        QVERIFY2(prompter.texts().at(1).contains("第2帧：设备不支持CAN FD"), qPrintable(prompter.texts().at(1)));
    }

    for (const char *call : {"CAN_SendMsg", "CAN_SetSch", "CAN_StartSch", "DEV_WriteUserData", "DEV_EraseUserData"})
        QCOMPARE(podsim::callCount(call), 0);
    QVERIFY(drainCan(d, 1).empty());
}

void TestCanSendForms::hardwareSchedule()
{
    const DEV_STATE d = device(kFdHandle, true);
    FormSendMsg page({d});
    QVERIFY(started({&page}));
    ScriptedPrompter prompter(QMessageBox::Yes);
    // 70 rows with the second one unticked leave 69 selected, five more than the schedule's 64
    // places. The gap near the top makes table row and schedule position differ, which matters for
    // the update below.
    for (int i = 0; i < 70; ++i)
        page.addRow(row(QString::number(i, 16), i == 1 ? "0" : "1", "10", "1"));
    child<QComboBox>(&page, "comboBoxListSendMode")->setCurrentIndex(2);
    QVERIFY(child<QTableView>(&page, "tableWidget")->isColumnHidden(11));
    auto *fail = child<QComboBox>(&page, "comboBoxFailType");
    // In this mode the fail type is fixed to entry 1 and can't be changed.
    QCOMPARE(fail->currentIndex(), 1);
    QVERIFY(!fail->isEnabled());
    child<QCheckBox>(&page, "checkBoxLoopSend")->click();
    auto *listSend = child<QPushButton>(&page, "pushButtonListSend");
    listSend->click();
    QCOMPARE(prompter.texts().size(), 1); // only the first 64 rows fit
    // Accepting the question sends a list cut to 64 messages. 65535 as the repetition count means
    // endless, as looping was ticked just before.
    QCOMPARE(podsim::callLog("CANFD_SetSch").front().args, std::string("64 x 65535, 1"));
    QCOMPARE(podsim::callLog("CANFD_StartSch").front().args.empty(), false);
    QVERIFY(podsim::channelState(podsim::BusKind::Can, kFdHandle, 0).scheduleRunning);
    // New data for the running schedule: the k-th selected row is message k.
    child<QPushButton>(&page, "pushButtonUpdateListData")->click();
    const auto updates = podsim::callLog("CANFD_UpdateSchMsg");
    QCOMPARE(int(updates.size()), 64);
    listSend->click();
    QCOMPARE(podsim::callCount("CANFD_StopSch"), 1);
    QCOMPARE(listSend->text(), CanSendText::listSend());

    // A refused schedule: the page's message and nothing started.
    podsim::failNext("CANFD_SetSch", 1, PODLINK_ERR_REFUSED);
    listSend->click();
    QCOMPARE(prompter.texts().last(), QStringLiteral("设置调度表失败！"));
    QCOMPARE(listSend->text(), CanSendText::listSend());
    // Declining the cut list starts nothing either.
    prompter.enqueue(QMessageBox::No);
    listSend->click();
    // Two calls in all: the schedule that ran and the one that was refused. After the declined
    // question no third call is made.
    QCOMPARE(podsim::callCount("CANFD_SetSch"), 2);
}

void TestCanSendForms::unpluggedAdapterWarns()
{
    clock = std::make_unique<VirtualSendClock>();
    useVirtualDeviceClock();
    const DEV_STATE d = device(kFdHandle, true);
    FormSendMsg page({d});
    QVERIFY(started({&page}));
    ScriptedPrompter prompter;
    // The adapter goes away after the page has started, so the page still offers its channel and
    // finds out while sending.
    podsim::unplug(kFdHandle);
    auto *send = child<QPushButton>(&page, "pushButtonSend");
    send->click();
    // Up to 30 seconds are allowed for the page to give up on the device. They are virtual, so the
    // test doesn't spend them in real time.
    QVERIFY(clock->runUntil([&] { return send->text() == CanSendText::send(); }, 30'000'000));
    QTRY_COMPARE(prompter.texts(), QStringList{"发送失败，设备连接已断开！"});
    DeviceService::resetTimingsAndClock();
}

void TestCanSendForms::offlineWriteAndRead()
{
    const DEV_STATE d = device(kFdHandle, true, 0x01080004);
    FormSendMsg page({d});
    QVERIFY(started({&page}));
    ScriptedPrompter prompter(QMessageBox::Ok);
    page.addRow(row("123", "1", "10", "3"));
    // Nothing has been written yet, so reading must end in a message instead of an empty image.
    page.on_pushButtonOfflineRead_clicked();
    QCOMPARE(prompter.texts().last(), QStringLiteral("没有离线CAN配置数据！"));

    auto *write = child<QPushButton>(&page, "pushButtonOfflineWrite");
    acceptNextDialog();
    write->click();
    // The button comes back when the write has finished, so its state is the sign to wait for
    // before looking at messages and calls.
    QTRY_VERIFY(write->isEnabled());
    QCOMPARE(prompter.texts().last(), QStringLiteral("数据写入成功！\n重新上电后可以启用该功能！！"));
    // A blank storage area is written without erasing. Erasing starts with the second write, and
    // then after a yes.
    QCOMPARE(podsim::callCount("DEV_EraseUserData"), 0);

    // Occupied now: the user decides whether CAN1 and CAN2 are erased.
    prompter.enqueue(QMessageBox::No);
    acceptNextDialog();
    write->click();
    QCOMPARE(prompter.texts().last(), QStringLiteral("当前数据存储区域有数据，需要同时擦除CAN1/CAN2离线数据！"));
    QCOMPARE(podsim::callCount("DEV_EraseUserData"), 0);
    prompter.enqueue(QMessageBox::Yes);
    acceptNextDialog();
    write->click();
    QTRY_VERIFY(write->isEnabled());
    QCOMPARE(podsim::callCount("DEV_EraseUserData"), 1);

    page.ActClearAll_triggered();
    page.on_pushButtonOfflineRead_clicked();
    QCOMPARE(page.rows().size(), 1);
    // The row was typed as "123". The eight-digit form shows that this row was read back from the
    // device and isn't the typed one.
    QCOMPARE(page.rows().first()[FId], QStringLiteral("00000123"));
    QCOMPARE(page.rows().first()[FDelay], QStringLiteral("10"));
    QCOMPARE(page.rows().first()[FSendCount], QStringLiteral("3"));

    // CAN3 can hold no image.
    FormSendMsg four({record(0x53000009, true, 4)});
    four.setDevChannelIndex(2);
    acceptNextDialog();
    four.on_pushButtonOfflineWrite_clicked();
    QCOMPARE(prompter.texts().last(), QStringLiteral("CAN通道错误，请选择正确的CAN通道！"));
}

// ------------------------------------------------------- list-file window

namespace {

// The list-file window's rows as a user reaches them: through its painted
// table (no widget in a cell).
QTableView *shownListTable(DialogCANListFileSend &w)
{
    // The clicks and edits of these tests aim at cell positions, which exist once the window is
    // laid out on screen. A null result means it never got there, so callers check it first.
    w.resize(1014, 515);
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        return nullptr;
    return ListView::view(&w, "tableWidget");
}

void clickRowButton(DialogCANListFileSend &w, int row)
{
    QTableView *v = w.table();
    // The button is painted by the table and is no widget, so the click goes to the middle of its
    // cell. The cell's rectangle is already in the viewport's coordinates.
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {},
                      v->visualRect(v->model()->index(row, ListFileSendWindow::ColButton)).center());
}

int rowProgress(DialogCANListFileSend &w, int row)
{
    // The edit role gives the bare number behind the painted bar.
    return w.model()->index(row, ListFileSendWindow::ColProgress).data(Qt::EditRole).toInt();
}

int rowProgressMaximum(DialogCANListFileSend &w, int row)
{
    return w.model()->maximum(row, ListFileSendWindow::ColProgress);
}

} // namespace

// A large file chosen with "添加文件" is read in a thread of its own: the
// click returns at once, the row follows with its frames; a window closed
// while the file is read gets no row and keeps no thread.
void TestCanSendForms::listFileReadsLargeFilesOffTheGuiThread()
{
    const DEV_STATE d = record(0x53000001, true, 1);
    QList<QStringList> many;
    for (int i = 0; i < 5000; ++i)
        many << row(QString::number(i % 0x7FF + 1, 16), i % 2 ? "0" : "1"); // standard identifiers
    const QString big = dir.filePath("big.canlist");
    QVERIFY(CanListFile::write(big, {}, many, true));
    ScriptedPrompter prompter;
    ScriptedFileDialog dialogs;
    DialogCANListFileSend w({d});
    dialogs.acceptNext({big});
    w.on_pushButtonAddFile_clicked();
    QPointer<QThread> reader = w.fileReader();
    QVERIFY(reader);
    QVERIFY(w.rows().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(w.rows().size(), 1, 30000);
    // Every second row of the 5000 is ticked. The count covers the rows that will be sent, hence
    // 2500.
    QCOMPARE(w.rows().first().MsgNum, 2500);
    QTRY_VERIFY(reader.isNull());

    dialogs.acceptNext({big});
    w.on_pushButtonAddFile_clicked();
    reader = w.fileReader();
    QVERIFY(reader);
    w.close();
    QVERIFY(!w.fileReader());
    QTRY_VERIFY_WITH_TIMEOUT(reader.isNull(), 30000);
    QCoreApplication::processEvents();
    // The one row is from the first import. The second read was cut off by closing the window and
    // must not add another, even after pending events have been handled.
    QCOMPARE(w.rows().size(), 1);
    QVERIFY(prompter.texts().isEmpty());
}

void TestCanSendForms::listFileRowsAndFiles()
{
    const DEV_STATE d = record(0x53000001, true, 1);
    DialogCANListFileSend w({d});
    ScriptedPrompter prompter;
    ScriptedFileDialog dialogs;
    // The name ends in .bak, which is no list suffix, and the file is still read as a list.
    const QString list = dir.filePath("a.canlist.bak");
    QVERIFY(CanListFile::write(list, {}, {row("1", "1", "10", "3"), row("2", "0")}, true));
    QVector<CANFD_MSG> recs(5);
    QVERIFY(CanRawFile::write(dir.filePath("r.cdat"), "KQV0503", recs));
    QFile bad(dir.filePath("bad.canlist"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("nothing\r\n");
    bad.close();

    // Four choices give three rows, as the malformed file adds none, and the delay makes the
    // fourth. Choosing the same file twice is allowed, and each of the two rows gets its own
    // sender so that they can run apart.
    for (const QString &f : {list, list, dir.filePath("r.cdat"), bad.fileName()}) {
        dialogs.acceptNext({f});
        w.on_pushButtonAddFile_clicked();
    }
    w.on_pushButtonAddDelay_clicked();
    QCOMPARE(w.rows().size(), 4);
    // The count adds up the sends of the ticked rows: one row sent 3 times, and nothing for the
    // unticked one.
    QCOMPARE(w.rows().at(0).MsgNum, 3);
    QVERIFY(w.rows().at(0).Sender != w.rows().at(1).Sender);
    QCOMPARE(w.rows().at(2).MsgNum, 5); // a model head is a raw head too
    QCOMPARE(w.rows().at(3).MsgNum, 0);
    // The file and why: its first line is not the list's.
    QCOMPARE(prompter.texts().size(), 1);
    QVERIFY(prompter.texts().first().startsWith("文件格式错误！"));
    QVERIFY(prompter.texts().first().contains(QDir::toNativeSeparators(bad.fileName())));
    QVERIFY(prompter.texts().first().contains("第一行是“nothing”，应为“QUELLAN CAN List File V1.0”"));

    // Count control is stored per file name in the configuration folder.
    QTableView *table = shownListTable(w);
    QVERIFY(table);
    QCOMPARE(ListView::rows(table), 4);
    QCOMPARE(ListView::text(table, 0, 1), QStringLiteral("a.canlist.bak"));
    QCOMPARE(ListView::text(table, 0, 2), QStringLiteral("3"));
    QCOMPARE(ListView::text(table, 3, 1), QStringLiteral("延时"));
    QVERIFY(ListView::ticked(table, 0, 0));
    QVERIFY(ListView::choose(table, 0, 6, 1));
    QCOMPARE(ListView::text(table, 0, 6), QStringLiteral("次数控制"));
    QVERIFY(ListView::edit(table, 0, 5, "7"));
    // In spite of LIN in its name, this is where the CAN window keeps its settings. The group is
    // the bare file name without the folder, so files of the same name in different folders share
    // one entry.
    QSettings s(QDir(configDir).filePath("LINListFileSettings.ini"), QSettings::IniFormat);
    QCOMPARE(s.value("a.canlist.bak/SendMode").toInt(), 1);
    QCOMPARE(s.value("a.canlist.bak/SendTimes").toInt(), 7);
    QCOMPARE(ListView::text(table, 0, 4), QString());
    // Every row is painted, the delay row's button too (CAN delays have one).
    QCOMPARE(ListView::text(table, 3, 7), QStringLiteral("发送"));
    // No widget may live inside the table: controls and bars are painted, and this check fails as
    // soon as a cell gets a real one.
    QVERIFY(table->viewport()->findChildren<QWidget *>().isEmpty());
}

void TestCanSendForms::listFileSequentialCycle()
{
    clock = std::make_unique<VirtualSendClock>();
    const DEV_STATE d = device(kFdHandle, true);
    DialogCANListFileSend w({d});
    QVERIFY(CanListFile::write(dir.filePath("A.canlist"), {}, {row("A", "1", "10", "1")}, true));
    QVERIFY(CanListFile::write(dir.filePath("C.canlist"), {}, {row("C", "1", "10", "1")}, true));
    w.addFileToTable(dir.filePath("A.canlist"), 30);
    w.addFileToTable(ListFileSendWindow::delayWord(), 500);
    w.addFileToTable(dir.filePath("C.canlist"), 30);
    QCOMPARE(w.rows().size(), 3);
    QSignalSpy pause(&w, &DialogCANListFileSend::setCANGetDataPauseFlag);
    child<QPushButton>(&w, "pushButtonListSend")->click();
    // A for 30 ms, 500 ms of waiting, C for 30 ms, then A again.
    QVERIFY(clock->advance(1'300'000));
    child<QPushButton>(&w, "pushButtonListSend")->click();
    QVERIFY(clock->runUntil([&] {
        for (const ListFileSendRow &i : w.rows())
            if (i.Sender->isSending())
                return false;
        return true;
    }, 1'000'000));
    QList<uint32_t> order;
    for (const podsim::CallRecord &c : podsim::callLog("CANFD_SendMsg")) {
        CANFD_MSG m;
        std::memcpy(&m, c.bytes.data(), sizeof m);
        // Repeated frames of one file are folded into a single entry, so the list shows the order
        // of the files and not each frame.
        if (order.isEmpty() || order.last() != m.ID)
            order << m.ID;
    }
    QVERIFY(order.size() >= 4);
    QCOMPARE(order.mid(0, 4), (QList<uint32_t>{0xA, 0xC, 0xA, 0xC}));
    const QList<qint64> times = [] {
        QList<qint64> t;
        for (const podsim::CallRecord &c : podsim::callLog("CANFD_SendMsg"))
            t << c.timeUs;
        return t;
    }();
    // The delay row lies between A's last frame and C's first.
    qint64 gap = 0;
    // The longest pause between two neighbouring frames has to be the delay row's 500 ms or more,
    // as the frames within a file are just 10 ms apart.
    for (int i = 1; i < times.size(); ++i)
        gap = qMax(gap, times[i] - times[i - 1]);
    QVERIFY(gap >= 500'000);
    // Every file row paused its channel once and released it once.
    QCOMPARE(pause.size() % 2, 0);
    // Four file runs with one pause and one release each make eight signals. An odd number would
    // mean that a channel was left paused.
    QVERIFY(pause.size() >= 8);
}

void TestCanSendForms::listFileParallelAndControls()
{
    clock = std::make_unique<VirtualSendClock>();
    const DEV_STATE d = device(kFdHandle, true);
    DialogCANListFileSend w({d});
    ScriptedPrompter prompter;
    QList<QStringList> hundred;
    for (int i = 0; i < 100; ++i)
        hundred << row(QString::number(i + 1, 16));
    QVERIFY(CanListFile::write(dir.filePath("H.canlist"), {}, hundred, true));
    QVERIFY(CanListFile::write(dir.filePath("T.canlist"), {}, {row("7", "1", "10")}, true));
    w.addFileToTable(dir.filePath("T.canlist"), 2000);
    w.addFileToTable(dir.filePath("H.canlist"), 1000);
    QTableView *table = shownListTable(w);
    QVERIFY(table);
    // Row 1 under count control: 5 passes of 100 records.
    QVERIFY(ListView::choose(table, 1, 6, 1));
    QVERIFY(ListView::edit(table, 1, 5, "0"));
    // A count of 0 is refused when the row is started and not while it is typed, and the button
    // goes on reading as not started.
    clickRowButton(w, 1);
    QCOMPARE(prompter.texts(), QStringList{"发送次数必须大于0！"});
    QCOMPARE(ListView::text(table, 1, 7), QStringLiteral("发送"));
    QVERIFY(ListView::edit(table, 1, 5, "5"));
    child<QComboBox>(&w, "comboBoxSendMode")->setCurrentIndex(1);
    auto *listSend = child<QPushButton>(&w, "pushButtonListSend");
    listSend->click();
    // The bar's unit depends on the row's control mode. Under time control it is milliseconds,
    // here the 2000 given with the file; under count control it is frames, 5 passes of 100.
    QCOMPARE(rowProgressMaximum(w, 0), 2000);
    QCOMPARE(rowProgressMaximum(w, 1), 500);
    QCOMPARE(ListView::text(table, 0, 7), QStringLiteral("停止"));
    QCOMPARE(ListView::text(table, 1, 7), QStringLiteral("停止"));
    const qint64 start = podsim::nowUs();
    // In parallel mode the list is over when its longest row is over. The counted row finishes
    // earlier, and the timed row sets the two seconds checked below.
    QVERIFY(clock->runUntil([&] { return listSend->text() == CanSendText::listSend(); }, 10'000'000));
    QCOMPARE(rowProgress(w, 1), 500);
    QCOMPARE(rowProgress(w, 0), 2000);
    QCOMPARE(ListView::text(table, 0, 7), QStringLiteral("发送"));
    QVERIFY(podsim::nowUs() - start >= 2'000'000);

    // A row's own button starts it and, clicked again, stops exactly it.
    clickRowButton(w, 0);
    QCOMPARE(ListView::text(table, 0, 7), QStringLiteral("停止"));
    QVERIFY(w.rows().at(0).Sender->isSending());
    QVERIFY(!w.rows().at(1).Sender->isSending());
    QVERIFY(clock->advance(100'000));
    // Strictly between the ends: 100 ms into a run of 2000 ms the bar has moved but is far from
    // full.
    QVERIFY2(rowProgress(w, 0) > 0 && rowProgress(w, 0) < 2000, qPrintable(QString::number(rowProgress(w, 0))));
    clickRowButton(w, 0);
    // A stopped row ends with a delay as well, so its button text is waited for.
    QVERIFY(clock->runUntil([&] { return ListView::text(table, 0, 7) == QStringLiteral("发送"); }, 1'000'000));
    QVERIFY(!w.rows().at(0).Sender->isSending());
    QVERIFY(table->viewport()->findChildren<QWidget *>().isEmpty());
}

// ----------------------------------------------------------- trace view

void TestCanSendForms::traceViewAddsFrameToSendList()
{
    DEV_STATE d = record(0x53000001, true, 1);
    CANViewForm view({d}, 1, nullptr);
    view.resize(1000, 600);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    CANFD_MSG m{};
    m.ID = 0x80000456u;
    m.DLC = 3;
    m.Flags = 0x05;
    m.Data[0] = 0x11;
    m.Data[2] = 0xFF;
    ViewFeed::quiet(view, d.DevHandle, 0, {m});
    // Called directly so that the frame appears at once, without waiting for the view's own
    // refresh.
    view.controller()->refreshTick();
    auto *tree = child<QTreeView>(&view, "treeViewCAN");
    const QRect cell = tree->visualRect(tree->model()->index(0, 1));
    QVERIFY(cell.isValid());

    QSignalSpy picked(&view, qOverload<int, char, CANFD_MSG>(&CANViewForm::addMsgToSendList));
    QString choose = QStringLiteral("添加到发送列表");
    QStringList offered;
    // The picker gets the addresses of both strings. Changing "choose" later therefore changes the
    // next pick without setting the hook again, and "offered" holds the entries of the latest
    // menu.
    CANViewForm::setContextMenuHook(TestEnv::menuPicker(&choose, &offered));
    view.on_treeViewCAN_customContextMenuRequested(cell.center());
    QCOMPARE(offered, (QStringList{"复制单元格", "复制整行", "添加到发送列表"}));
    QCOMPARE(picked.size(), 1);
    const CANFD_MSG f = picked.first().at(2).value<CANFD_MSG>();
    // The view passes the frame on unchanged, with the top bit that marks it as extended. The send
    // page is what takes the bit off, so its row reads "00000456" at the end of this test.
    QCOMPARE(f.ID, 0x80000456u);
    QCOMPARE(int(f.Flags), 5);
    QCOMPARE(int(f.DLC), 3);
    QCOMPARE(int(f.Data[2]), 0xFF);
    QCOMPARE(picked.first().at(1).value<char>(), char(0));

    choose = QStringLiteral("复制整行");
    view.on_treeViewCAN_customContextMenuRequested(cell.center());
    const QStringList cells = QGuiApplication::clipboard()->text().split('\t');
    QCOMPARE(cells, view.model()->getShowRowData(0));
    choose = QStringLiteral("复制单元格");
    view.on_treeViewCAN_customContextMenuRequested(cell.center());
    // The click was on column 1, so the copied cell is the second field of the copied row.
    QCOMPARE(QGuiApplication::clipboard()->text(), cells.at(1));

    // Below the last row the menu has no entries.
    view.on_treeViewCAN_customContextMenuRequested(QPoint(5, tree->viewport()->height() - 2));
    QVERIFY(offered.isEmpty());

    // Through a send window, the frame lands on the page of its channel.
    FormSendMsgTable w({d}, QStringLiteral("CSM_NORMAL"));
    QVERIFY(started({static_cast<FormSendMsg *>(w.pages().first())}));
    connect(&view, qOverload<int, char, CANFD_MSG>(&CANViewForm::addMsgToSendList), &w,
            qOverload<int, char, CANFD_MSG>(&FormSendMsgTable::on_addMsgToSendList));
    choose = QStringLiteral("添加到发送列表");
    view.on_treeViewCAN_customContextMenuRequested(cell.center());
    QCOMPARE(ids(static_cast<FormSendMsg *>(w.pages().first())->rows()), QStringList{"00000456"});
}

// ------------------------------------------------------------------- hub

void TestCanSendForms::hubLinksBothEnds()
{
    QStringList missing;
    // The message handler is a plain function pointer, so the lambda can't capture anything. A
    // static pointer gives it access to the local list.
    static QStringList *sink = nullptr;
    sink = &missing;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &msg) {
        // Only messages about a failed hub connection are kept. Other messages are dropped while
        // this handler is installed, as they aren't passed on to the previous one.
        if (msg.contains(QLatin1String("hub connection not made")) && sink)
            *sink << msg;
    });
    {
        MainWindow main;
        // Cuts every connection from the device manager to the main window, so nothing the manager
        // reports can reach the window during the test.
        QObject::disconnect(main.deviceManager(), nullptr, &main, nullptr);
        main.openTool(Hub::Tool::SendCANDataNormal);
        main.openTool(Hub::Tool::CANListFileSend);
        QVERIFY(qobject_cast<FormSendMsgTable *>(main.heldWindow(Hub::Tool::SendCANDataNormal)));
        QCOMPARE(main.findChildren<DialogCANListFileSend *>().size(), 1);
        // Open the first view too: its "add to send list" ends meet the hub's.
        main.openView(Hub::ViewKind::CAN);
        // Send windows are top-level windows of their own, so they are looked up there and closed
        // while the main window still exists.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (qobject_cast<FormSendMsgTable *>(w))
                w->close();
        }
    }
    // The old handler returns before the pointer is cleared. In this order no message can reach
    // the handler after its list has gone.
    qInstallMessageHandler(previous);
    sink = nullptr;
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join('\n')));
}

FERRO_TEST_MAIN(TestCanSendForms)
#include "tst_can_send_forms.moc"
