// The LIN send window, its normal page and the slave response dialog, against
// the simulated adapter: tabs and titles, channels, single, row and list
// sends reaching the views, list editing and files, the offline schedule,
// and the slave table.
#include "deviceservice.h"
#include "dialogsetidmode.h"
#include "formsendlinmsg.h"
#include "formsendlinmsgtable.h"
#include "linlistfile.h"
#include "linofflineimage.h"
#include "linrecord.h"
#include "linsendpage.h"
#include "linsimfixture.h"
#include "metatypes.h"
#include "scriptedfiledialog.h"
#include "scriptedprompter.h"
#include "testenv.h"
#include "englishui.h"
#include "fitcontents.h"
#include "listview.h"
#include "virtualsendclock.h"
#include "namedchild.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QProgressBar>
#include <QResizeEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace LinSimFixture;

namespace {

using TestEnv::child;

QStringList row(const QString &select, const QString &type, const QString &id, const QString &data,
                const QString &delay = "10", const QString &count = "1")
{
    return {select, type, QStringLiteral("增强校验"), id, data, delay, count, "", QStringLiteral("禁止"), "0"};
}

QStringList selects(const FormSendLINMsg &page)
{
    QStringList s;
    for (const QStringList &r : page.allRows())
        s << r[LinListFile::Select];
    return s;
}

void acceptNextDialog()
{
    QTimer::singleShot(0, [] {
        if (QWidget *w = QApplication::activeModalWidget())
            static_cast<QDialog *>(w)->accept();
    });
}

void removeTempLists()
{
    QDir d(QDir::homePath() + "/quellan/ferrolyzer/configs");
    for (const QString &f : d.entryList({"LINListTempFile*.linlist"}, QDir::Files))
        d.remove(f);
}

// A page that writes what the window asks of it into a shared log.
class RecordingPage : public LinSendPage
{
public:
    RecordingPage(QStringList *log, int n)
        : log(log)
        , n(n)
    {
    }
    void setDevChannelIndex(int) override {}
    void stopSend() override { *log << QStringLiteral("stop%1").arg(n); }
    void closePage() override { *log << QStringLiteral("close%1").arg(n); }
    void on_DevStateChanged(QList<DEV_STATE>) override {}

private:
    QStringList *log;
    int n;
};

} // namespace

class TestLinSendForms : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void windowPagesAndTitles();
    void windowClosesPagesInTabOrder();
    void pageOffersMasterChannelsAndE2E();
    void singleSendReachesViewsAndRestores();
    void rowAndListSends();
    void unusableE2ELibrarySaidOnce();
    void listEditingAndPageFiles();
    void importAndExport();
    void pageImportsOffTheGuiThread();
    void refusedSendsGiveMessages();
    void closingDuringReconnectDoesNotWait();
    void offlineWriteAndRead();
    void slaveDialogTable();
    void slaveDialogShowsTheModesWhole();
    void slaveDialogEdges();

private:
    std::unique_ptr<VirtualSendClock> clock;
    QTemporaryDir dir;
};

void TestLinSendForms::initTestCase()
{
    registerCoreMetaTypes();
}

void TestLinSendForms::init()
{
    podsim::reset();
    removeTempLists();
    clock = std::make_unique<VirtualSendClock>();
    SimDevice::useVirtualDeviceClock();
}

void TestLinSendForms::cleanup()
{
    clock.reset();
    DeviceService::resetTimingsAndClock();
    podsim::reset();
    removeTempLists();
}

void TestLinSendForms::windowPagesAndTitles()
{
    DEV_STATE d = device();
    d.ModelName = QStringLiteral("A&B");
    FormSendLINMsgTable w({d}, QStringLiteral("LSM_NORMAL"));
    QCOMPARE(w.tabWidget()->count(), 1);
    QTRY_COMPARE(w.tabWidget()->tabText(0), QStringLiteral("A&&B-[53010203][LIN1]-Master"));
    w.addButton()->click();
    QCOMPARE(w.tabWidget()->count(), 2);
    QCOMPARE(w.tabWidget()->currentIndex(), 1);
    w.on_tabWidget_tabCloseRequested(0); // the first tab stays
    QCOMPARE(w.tabWidget()->count(), 2);
    w.on_tabWidget_tabCloseRequested(1);
    QCOMPARE(w.tabWidget()->count(), 1);

    // Frames and reconnect requests of a page reach the window's signals.
    QSignalSpy frames(&w, &FormSendLINMsgTable::gotNewData);
    QSignalSpy retries(&w, &FormSendLINMsgTable::RetryInitDev);
    auto *page = static_cast<FormSendLINMsg *>(w.pages().first());
    page->on_RetryInitDev(d.DevHandle);
    emit page->gotNewData(1, 0, {});
    QCOMPARE(retries.size(), 1);
    QCOMPARE(frames.size(), 1);
    // Closing the window keeps the page and saves its list.
    QSignalSpy closed(&w, &FormSendLINMsgTable::windowClosed);
    w.close();
    QCOMPARE(closed.size(), 1);
    QCOMPARE(w.pages().size(), 1);
    QVERIFY(QFile::exists(page->tempListPath()));

    // A mode without pages opens without tabs.
    FormSendLINMsgTable none({d}, QStringLiteral("LSM_UNKNOWN"));
    QCOMPARE(none.tabWidget()->count(), 0);
}

void TestLinSendForms::windowClosesPagesInTabOrder()
{
    // Each page first keeps its list, then stops, in tab order; a closed tab
    // stops before it keeps its list and is asked nothing afterwards.
    QStringList log;
    int made = 0;
    FormSendLINMsgTable::PageKind kind;
    kind.create = [&](const QList<DEV_STATE> &) -> LinSendPage * { return new RecordingPage(&log, made++); };
    FormSendLINMsgTable::registerPageKind(QStringLiteral("LSM_TEST_ORDER"), kind);
    FormSendLINMsgTable w({}, QStringLiteral("LSM_TEST_ORDER"));
    w.addButton()->click();
    w.addButton()->click();
    QCOMPARE(w.pages().size(), 3);
    w.on_tabWidget_tabCloseRequested(1);
    QCOMPARE(log, (QStringList{"stop1", "close1"}));
    log.clear();
    w.close();
    QCOMPARE(log, (QStringList{"close0", "stop0", "close2", "stop2"}));
}

void TestLinSendForms::pageOffersMasterChannelsAndE2E()
{
    DEV_STATE d = device();
    FormSendLINMsg page({d});
    auto *combo = child<QComboBox>(&page, "comboBoxDevAndChannel");
    QCOMPARE(combo->count(), 1); // LIN2 runs as slave
    QCOMPARE(combo->currentText(), QStringLiteral("KQV0503-[53010203][LIN1]-Master"));
    QCOMPARE(page.currentChannel(), 0);
    QVERIFY(page.table()->isColumnHidden(FormSendLINMsg::ColE2E));
    // A channel with an E2E library shows the E2E choice and columns.
    d.LINE2EFileName[0] = QStringLiteral(FERRO_TEST_E2E);
    page.on_DevStateChanged({d});
    QVERIFY(!page.table()->isColumnHidden(FormSendLINMsg::ColE2E));
    QVERIFY(!child<QComboBox>(&page, "comboBoxEnE2E")->isHidden());
    // A stopped channel leaves the list.
    d.LINChStarted[0] = 0;
    page.on_DevStateChanged({d});
    QCOMPARE(combo->count(), 0);
    // A page without any channel shows no E2E choice.
    FormSendLINMsg empty({});
    QVERIFY(empty.table()->isColumnHidden(FormSendLINMsg::ColE2E));
    QVERIFY(child<QComboBox>(&empty, "comboBoxEnE2E")->isHidden());
    ScriptedPrompter prompter;
    child<QPushButton>(&page, "pushButtonSend")->click();
    QCOMPARE(prompter.texts(), QStringList{"请先启动LIN总线或将对应通道配置为主机模式！"});
    QCOMPARE(page.channelLock(7) != nullptr, true);
    QVERIFY(page.channelLock(8) == nullptr);
    QVERIFY(page.channelLock(0) != page.channelLock(1));
}

void TestLinSendForms::singleSendReachesViewsAndRestores()
{
    const DEV_STATE d = device();
    FormSendLINMsg page({d});
    QSignalSpy frames(&page, &LinSendPage::gotNewData);
    child<QSpinBox>(&page, "spinBoxMsgID")->setValue(0x12);
    child<QSpinBox>(&page, "spinBoxSendMsgNum")->setValue(5);
    auto *send = child<QPushButton>(&page, "pushButtonSend");
    send->click();
    QCOMPARE(send->text(), QStringLiteral("停止"));
    QVERIFY(!child<QComboBox>(&page, "comboBoxDevAndChannel")->isEnabled());
    QVERIFY(clock->runUntil([&] { return send->text() == QStringLiteral("发送"); }, 10'000'000));
    int n = 0;
    for (const QList<QVariant> &args : frames) {
        for (const LIN_EX_MSG &m : args.at(2).value<QList<LIN_EX_MSG>>()) {
            QCOMPARE(m.PID, LinRecord::pidOf(0x12));
            QCOMPARE(m.ChannelKind, uint8_t(0x10));
            ++n;
        }
    }
    QCOMPARE(n, 5);
    QCOMPARE(child<QProgressBar>(&page, "progressBar")->value(), 5);
    QVERIFY(child<QComboBox>(&page, "comboBoxDevAndChannel")->isEnabled());
    // The slave heard them.
    QCOMPARE(int(drain(d, 1).size()), 5);

    // The data type rules of the panel.
    auto *type = child<QComboBox>(&page, "comboBoxMsgType");
    type->setCurrentIndex(2);
    QVERIFY(child<QLineEdit>(&page, "lineEditData")->text().isEmpty());
    QVERIFY(!child<QComboBox>(&page, "comboBoxCheckType")->isEnabled());
    QCOMPARE(page.getSendMsgInfoFromForm().Msg.MsgType, uint8_t(2));
    type->setCurrentIndex(0);
    QCOMPARE(page.getSendMsgInfoFromForm().Msg.PID, uint8_t(255));
    type->setCurrentIndex(1);
    QCOMPARE(child<QLineEdit>(&page, "lineEditData")->text(), QStringLiteral("00 11 22 33 44 55 66 77"));
    child<QLineEdit>(&page, "lineEditData")->setText("1 2 ff");
    const LIN_SEND_MSG_INFO info = page.getSendMsgInfoFromForm();
    QCOMPARE(info.Msg.DataLen, uint8_t(3));
    QCOMPARE(info.Msg.Data[2], uint8_t(0xFF));
}

void TestLinSendForms::rowAndListSends()
{
    const DEV_STATE d = device();
    FormSendLINMsg page({d});
    page.setRows({row("1", "主机写", "10", "01 02", "10", "2"), row("1", "主机读", "21", ""),
                  row("0", "主机写", "30", "05")});
    QSignalSpy frames(&page, &LinSendPage::gotNewData);
    auto countFrames = [&] {
        int n = 0;
        for (const QList<QVariant> &args : frames)
            n += args.at(2).value<QList<LIN_EX_MSG>>().size();
        return n;
    };
    // One row: its send count.
    QAbstractItemModel *table = page.table()->model();
    const auto button = [table](int r) { return table->index(r, FormSendLINMsg::ColSend).data().toString(); };
    page.listButtonSend(0);
    QCOMPARE(button(0), QStringLiteral("停止"));
    QCOMPARE(button(1), QStringLiteral("发送"));
    QVERIFY(clock->runUntil([&] { return button(0) == "发送"; }, 10'000'000));
    QCOMPARE(countFrames(), 2);

    // The selected rows, three times: progress up to 3 × (2 + 1).
    frames.clear();
    child<QSpinBox>(&page, "spinBoxListSendTimes")->setValue(3);
    auto *listSend = child<QPushButton>(&page, "pushButtonListSend");
    listSend->click();
    QCOMPARE(child<QProgressBar>(&page, "progressBar")->maximum(), 9);
    QCOMPARE(listSend->text(), QStringLiteral("停止发送"));
    QVERIFY(clock->runUntil([&] { return listSend->text() == "列表发送"; }, 10'000'000));
    QCOMPARE(countFrames(), 9);

    // Cyclic: a busy progress bar, the list updated while it runs, stopped.
    frames.clear();
    child<QCheckBox>(&page, "checkBoxCycleSendList")->click();
    QCOMPARE(child<QSpinBox>(&page, "spinBoxListSendTimes")->value(), -1);
    listSend->click();
    QCOMPARE(child<QProgressBar>(&page, "progressBar")->maximum(), 0);
    QVERIFY(clock->advance(200'000));
    QVERIFY(table->setData(table->index(2, FormSendLINMsg::ColSelect), Qt::Checked, Qt::CheckStateRole));
    child<QPushButton>(&page, "pushButtonUpdateListData")->click();
    QVERIFY(clock->advance(400'000));
    listSend->click();
    QCOMPARE(listSend->text(), QStringLiteral("列表发送"));
    QVERIFY(clock->runUntil([&] { return page.listThread()->isFinished(); }, 10'000'000));
    bool sawNew = false;
    for (const QList<QVariant> &args : frames)
        for (const LIN_EX_MSG &m : args.at(2).value<QList<LIN_EX_MSG>>())
            sawNew = sawNew || m.PID == LinRecord::pidOf(0x30);
    QVERIFY(sawNew);
    QVERIFY(countFrames() > 20);
}

void TestLinSendForms::unusableE2ELibrarySaidOnce()
{
    // A library that is there but exports no E2E function: the list goes
    // out without E2E, and the page says so once for the send, not per pass.
    DEV_STATE d = device();
    d.LINE2EFileName[0] = QStringLiteral(FERRO_TEST_E2E_NOEXPORT);
    FormSendLINMsg page({d});
    page.setRows({row("1", "主机写", "10", "01 02")});
    ScriptedPrompter prompter;
    child<QSpinBox>(&page, "spinBoxListSendTimes")->setValue(3);
    auto *listSend = child<QPushButton>(&page, "pushButtonListSend");
    listSend->click();
    QVERIFY(clock->runUntil([&] { return listSend->text() == "列表发送"; }, 10'000'000));
    QTRY_COMPARE(prompter.texts().size(), 1);
    QVERIFY2(prompter.texts().first().contains(QFileInfo(QStringLiteral(FERRO_TEST_E2E_NOEXPORT)).fileName()),
             qPrintable(prompter.texts().first()));
}

void TestLinSendForms::listEditingAndPageFiles()
{
    const DEV_STATE d = device();
    ScriptedPrompter prompter(QMessageBox::Yes);
    {
        FormSendLINMsg page({d});
        page.setRows({row("0", "主机写", "01", "01"), row("1", "主机写", "02", "02"), row("1", "主机写", "03", "03"),
                      row("0", "主机写", "04", "04")});
        page.ActMoveUp_triggered();
        QCOMPARE(selects(page), (QStringList{"1", "1", "0", "0"}));
        page.setRows({row("0", "主机写", "01", "01"), row("1", "主机写", "02", "02"), row("1", "主机写", "03", "03"),
                      row("0", "主机写", "04", "04")});
        page.ActMoveDown_triggered();
        QCOMPARE(selects(page), (QStringList{"0", "0", "1", "1"}));
        QCOMPARE(page.allRows()[2][LinListFile::Id], QStringLiteral("02"));
        page.ActUnSelectAll_triggered();
        QCOMPARE(selects(page), (QStringList{"1", "1", "0", "0"}));
        page.ActDelete_triggered();
        QCOMPARE(page.allRows().size(), 2);
        // The panel's frame goes to the list; a type change fills in defaults.
        child<QSpinBox>(&page, "spinBoxMsgID")->setValue(0x2A);
        page.on_pushButtonAddToList_clicked();
        QCOMPARE(page.allRows().last()[LinListFile::Id], QStringLiteral("2A"));
        // The type chosen through the cell's editor, as a user does.
        QTableView *view = page.table();
        QAbstractItemModel *table = view->model();
        const auto text = [table](int column) { return table->index(0, column).data().toString(); };
        const auto choose = [view, table](const QString &type) {
            const QModelIndex cell = table->index(0, FormSendLINMsg::ColType);
            QStyleOptionViewItem option;
            std::unique_ptr<QWidget> editor(view->itemDelegateForColumn(FormSendLINMsg::ColType)
                                                ->createEditor(view->viewport(), option, cell));
            auto *box = qobject_cast<QComboBox *>(editor.get());
            QVERIFY(box);
            QCOMPARE(box->count(), 3);
            box->setCurrentText(type);
            view->itemDelegateForColumn(FormSendLINMsg::ColType)->setModelData(box, table, cell);
        };
        choose(QStringLiteral("主机读"));
        QVERIFY(text(FormSendLINMsg::ColData).isEmpty());
        QVERIFY(!(table->flags(table->index(0, FormSendLINMsg::ColData)) & Qt::ItemIsEditable));
        choose(QStringLiteral("同步间隔"));
        QVERIFY(text(FormSendLINMsg::ColId).isEmpty());
        QVERIFY(!(table->flags(table->index(0, FormSendLINMsg::ColId)) & Qt::ItemIsEditable));
        choose(QStringLiteral("主机写"));
        QCOMPARE(text(FormSendLINMsg::ColId), QStringLiteral("00"));
        QCOMPARE(text(FormSendLINMsg::ColData), QStringLiteral("00 11 22 33 44 55 66 77"));
        QCOMPARE(page.allRows()[0][LinListFile::Type], QStringLiteral("主机写"));
        // A table of delegates: no widget stands in a cell.
        QVERIFY(view->viewport()->findChildren<QWidget *>().isEmpty());
        // Every column shows its title and, for words, every word whole.
        const QFontMetrics fm(view->font());
        for (const QString &word : {QStringLiteral("同步间隔"), QStringLiteral("主机写"), QStringLiteral("主机读")})
            QVERIFY(view->columnWidth(FormSendLINMsg::ColType) >= fm.horizontalAdvance(word));
        QVERIFY(view->columnWidth(FormSendLINMsg::ColData) >= fm.horizontalAdvance("00 11 22 33 44 55 66 77"));
    }
    // The next page 0 starts with that list; page 1 keeps a file of its own.
    FormSendLINMsg again({d});
    QCOMPARE(again.allRows().size(), 3);
    FormSendLINMsg second({d});
    second.setPageNumber(1);
    QCOMPARE(second.allRows().size(), 0);
    QVERIFY(second.tempListPath().endsWith("LINListTempFile_1.linlist"));
    again.ActClearAll_triggered();
    QCOMPARE(again.allRows().size(), 0);
    QCOMPARE(prompter.texts().last(), QStringLiteral("确定要清空列表中的所有数据？"));
    // The list is written once the edits pause; a close right after an
    // edit writes it at once.
    QTRY_VERIFY(LinListFile::read(again.tempListPath()).rows.isEmpty());
    again.on_pushButtonAddToList_clicked();
    again.closePage();
    QCOMPARE(LinListFile::read(again.tempListPath()).rows.size(), 1);
}

void TestLinSendForms::importAndExport()
{
    const DEV_STATE d = device();
    FormSendLINMsg page({d});
    ScriptedPrompter prompter;
    ScriptedFileDialog dialogs;
    const QString mlx = dir.filePath("frames.lin");
    {
        QFile f(mlx);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("* comment\nLamp: M2S, $3C, $01, $02, CK20;\nbad line\nDoor: S2M, $21, CK13;\n");
    }
    dialogs.acceptNext({mlx});
    page.ActImport_triggered();
    QCOMPARE(page.allRows().size(), 2);
    QCOMPARE(page.allRows()[0][LinListFile::Remark], QStringLiteral("Lamp"));
    QVERIFY(child<QCheckBox>(&page, "checkBoxListDisable")->isChecked()); // locked after an import
    QCOMPARE(page.table()->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(!(page.table()->model()->flags(page.table()->model()->index(0, FormSendLINMsg::ColSelect))
              & Qt::ItemIsUserCheckable));

    // Raw LIN data out and in: the delays come back.
    page.setRows({row("1", "主机写", "3C", "01 02", "15"), row("1", "主机读", "21", "", "30")});
    const QString ldat = dir.filePath("out.ldat");
    dialogs.acceptNext({ldat}, "LIN raw data (*.ldat)");
    page.ActExport_triggered();
    page.setRows({});
    dialogs.acceptNext({ldat});
    page.ActImport_triggered();
    QCOMPARE(page.allRows().size(), 2);
    QCOMPARE(page.allRows()[0][LinListFile::Delay], QStringLiteral("15"));
    QCOMPARE(page.allRows()[1][LinListFile::Type], QStringLiteral("主机读"));

    // A list file out and in; a file of another kind is refused with a
    // message and the table stays.
    const QString list = dir.filePath("out.linlist");
    dialogs.acceptNext({list}, "LIN List File (*.linlist)");
    page.ActExport_triggered();
    QCOMPARE(LinListFile::read(list).rows.size(), 2);
    // Under "Any file (*)" or in capitals the file is still written, in the
    // format its name or the dialog names, and reads back.
    struct Saved
    {
        const char *typed;
        const char *filter;
        const char *written;
        bool raw;
    };
    const Saved saved[] = {
        {"plain", "Any file (*)", "plain.linlist", false},
        {"ZH2.LINLIST", "LIN raw data (*.ldat)", "ZH2.LINLIST", false},
        {"ZH2.LDAT", "LIN List File (*.linlist)", "ZH2.LDAT", true},
    };
    for (const Saved &c : saved) {
        const int shown = prompter.prompts().size();
        dialogs.acceptNext({dir.filePath(c.typed)}, c.filter);
        page.ActExport_triggered();
        QCOMPARE(prompter.prompts().size(), shown);
        const QString written = dir.filePath(c.written);
        QVERIFY2(QFileInfo::exists(written), c.written);
        QCOMPARE(LinListFile::readRaw(written).records.size(), c.raw ? 2 : 0);
        QCOMPARE(LinListFile::read(written).rows.size(), c.raw ? 0 : 2);
        page.setRows({});
        dialogs.acceptNext({written});
        page.ActImport_triggered();
        QCOMPARE(prompter.prompts().size(), shown);
        QCOMPARE(page.allRows().size(), 2);
        QCOMPARE(page.allRows()[1][LinListFile::Type], QStringLiteral("主机读"));
    }
    const QString wrong = dir.filePath("wrong.linlist");
    {
        QFile f(wrong);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("QUELLAN CAN List File V1.0\r\n");
    }
    dialogs.acceptNext({wrong});
    page.ActImport_triggered();
    QVERIFY(prompter.texts().last().startsWith(QStringLiteral("文件格式错误！")));
    QVERIFY(prompter.texts().last().contains(QDir::toNativeSeparators(wrong)));
    QVERIFY(prompter.texts().last().contains(QStringLiteral("第一行是“QUELLAN CAN List File V1.0”")));
    QCOMPARE(page.allRows().size(), 2);
    dialogs.acceptNext({dir.filePath("missing.ldat")});
    page.ActImport_triggered();
    QVERIFY(prompter.texts().last().startsWith(QStringLiteral("文件格式错误！")));
    QCOMPARE(page.allRows().size(), 2);
}

// A list file of many rows is read in a thread of its own: the menu's import
// returns at once with the table as it was and the bar showing the read; the
// rows follow as the page keeps them (another language's words stored, a
// line of an unknown word named), and the temporary list with them.
// Replacing the table, closing the window or deleting the page while the
// file is read ends the read: its rows never arrive and no thread is left.
void TestLinSendForms::pageImportsOffTheGuiThread()
{
    const DEV_STATE d = device();
    QList<QStringList> rows;
    for (int i = 0; i < 20000; ++i)
        rows << row(i == 7 ? "1" : "0", "主机写", QString::number(i % 64, 16), "01 02");
    const QString big = dir.filePath("big.linlist");
    QVERIFY(LinListFile::write(big, rows, true));
    {
        QFile f(big);
        QVERIFY(f.open(QIODevice::Append));
        f.write("1,Master read,Classic checksum,21,01,10,1,,禁止,0\r\n"
                "1,Master later,增强校验,22,01,10,1,,禁止,0\r\n");
    }
    rows << QStringList{"1", "主机读", "标准校验", "21", "", "10", "1", "", "禁止", "0"};
    ScriptedPrompter prompter(QMessageBox::Yes);
    ScriptedFileDialog dialogs;
    {
        FormSendLINMsg page({d});
        page.setRows({row("1", "主机写", "2a", "01")});
        dialogs.acceptNext({big});
        page.ActImport_triggered();
        const QPointer<QThread> reader = page.listReader();
        QVERIFY(reader);
        QCOMPARE(page.allRows().size(), 1);
        auto *bar = child<QProgressBar>(&page, "progressBar");
        QCOMPARE(bar->maximum(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(page.allRows().size(), rows.size(), 30000);
        QVERIFY(!page.listReader());
        QTRY_VERIFY(reader.isNull());
        QCOMPARE(page.allRows(), rows);
        QCOMPARE(bar->maximum(), 1);
        QCOMPARE(prompter.texts().size(), 1);
        QVERIFY(prompter.texts().first().contains(QDir::toNativeSeparators(big)));
        QVERIFY(prompter.texts().first().contains(QStringLiteral("第 20004 行")));
        QTRY_COMPARE(LinListFile::read(page.tempListPath()).rows, rows);

        dialogs.acceptNext({big});
        page.ActImport_triggered();
        const QPointer<QThread> second = page.listReader();
        QVERIFY(second);
        page.ActClearAll_triggered();
        QVERIFY(!page.listReader());
        QCOMPARE(bar->maximum(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(second.isNull(), 30000);
        QCoreApplication::processEvents();
        QVERIFY(page.allRows().isEmpty());
    }
    removeTempLists();
    {
        FormSendLINMsgTable w({d}, QStringLiteral("LSM_NORMAL"));
        auto *page = static_cast<FormSendLINMsg *>(w.pages().first());
        page->setRows({row("1", "主机写", "3b", "01")});
        dialogs.acceptNext({big});
        page->ActImport_triggered();
        const QPointer<QThread> reader = page->listReader();
        QVERIFY(reader);
        w.close();
        QVERIFY(!page->listReader());
        QTRY_VERIFY_WITH_TIMEOUT(reader.isNull(), 30000);
        QCoreApplication::processEvents();
        QCOMPARE(page->allRows(), QList<QStringList>{row("1", "主机写", "3b", "01")});
        QCOMPARE(LinListFile::read(page->tempListPath()).rows, QList<QStringList>{row("1", "主机写", "3b", "01")});
    }
    QPointer<QThread> orphan;
    {
        FormSendLINMsg page({d});
        dialogs.acceptNext({big});
        page.ActImport_triggered();
        orphan = page.listReader();
        QVERIFY(orphan);
    }
    QTRY_VERIFY_WITH_TIMEOUT(orphan.isNull(), 30000);
    QCOMPARE(prompter.texts().size(), 2); // the one refused line, the clearing's question
}

void TestLinSendForms::refusedSendsGiveMessages()
{
    DEV_STATE d = device();
    d.LINConfig[0].Baudrate = 0;
    FormSendLINMsg page({d});
    ScriptedPrompter prompter;
    auto *send = child<QPushButton>(&page, "pushButtonSend");
    send->click();
    QVERIFY(clock->runUntil([&] { return send->text() == QStringLiteral("发送"); }, 1'000'000));
    QCOMPARE(prompter.texts(), QStringList{"LIN通道的波特率为0，不能发送数据，请先设置通道的波特率！"});
    QCOMPARE(podsim::callCount("LIN_EX_MasterStartSch"), 0);

    // The adapter vanishes during a send: a message, the channels marked down.
    d.LINConfig[0].Baudrate = 19200;
    page.on_DevStateChanged({d});
    QSignalSpy devs(&page, &LinSendPage::DevStateChanged);
    child<QSpinBox>(&page, "spinBoxSendMsgNum")->setValue(200);
    send->click();
    QVERIFY(clock->advance(30'000));
    podsim::unplug(kHandle);
    QVERIFY(clock->runUntil([&] { return send->text() == QStringLiteral("发送"); }, 60'000'000));
    QCOMPARE(prompter.texts().last(), QStringLiteral("设备连接已断开，发送已停止！"));
    QCOMPARE(devs.size(), 1);
    QCOMPARE(devs.first().at(0).value<QList<DEV_STATE>>().first().LINChStarted[0], uint8_t(0));
}

// The page goes while its engine reconnects a vanished adapter: the engine
// gives the reconnect up at once instead of polling the adapter for its
// whole time-out while the window's thread waits for it.
void TestLinSendForms::closingDuringReconnectDoesNotWait()
{
    DeviceService::resetTimingsAndClock(); // the reconnect polls in real time
    auto *page = new FormSendLINMsg({device()});
    ScriptedPrompter prompter;
    child<QSpinBox>(page, "spinBoxSendMsgNum")->setValue(200);
    child<QPushButton>(page, "pushButtonSend")->click();
    QVERIFY(clock->advance(30'000));
    podsim::unplug(kHandle);
    QVERIFY(clock->runUntil([] { return podsim::callCount("DEV_ReconnectUsb") > 0; }, 60'000'000));
    delete page;
    const int attempts = podsim::callCount("DEV_ReconnectUsb");
    QVERIFY2(attempts <= 2, qPrintable(QString::number(attempts)));
}

void TestLinSendForms::offlineWriteAndRead()
{
    const DEV_STATE d = device(kHandle, 0x01080001);
    FormSendLINMsg page({d});
    ScriptedPrompter prompter(QMessageBox::Ok);
    page.setRows({row("1", "主机写", "3C", "01 02", "10", "3"), row("1", "主机读", "21", "")});
    page.on_pushButtonOfflineRead_clicked();
    QCOMPARE(prompter.texts().last(), QStringLiteral("没有离线LIN配置数据！"));

    auto *write = child<QPushButton>(&page, "pushButtonOfflinWrite");
    acceptNextDialog();
    write->click();
    QTRY_VERIFY(write->isEnabled());
    QCOMPARE(prompter.texts().last(), QStringLiteral("数据写入成功！\n重新上电后可以启用该功能！！"));
    QCOMPARE(podsim::callCount("DEV_EraseUserData"), 0);
    // Occupied now: the user decides whether LIN1 and LIN2 are erased.
    prompter.enqueue(QMessageBox::No);
    acceptNextDialog();
    write->click();
    QCOMPARE(prompter.texts().last(), QStringLiteral("当前数据存储区域有数据，需要同时擦除LIN1/LIN2离线数据！"));
    QCOMPARE(podsim::callCount("DEV_EraseUserData"), 0);
    prompter.enqueue(QMessageBox::Yes);
    acceptNextDialog();
    write->click();
    QTRY_VERIFY(write->isEnabled());
    QCOMPARE(podsim::callCount("DEV_EraseUserData"), 1);

    page.setRows({});
    page.on_pushButtonOfflineRead_clicked();
    QCOMPARE(page.allRows().size(), 2);
    QCOMPARE(page.allRows()[0], (QStringList{"1", "主机写", "增强校验", "3C", "01 02", "10", "3", "", "禁止", "0"}));
    QCOMPARE(page.allRows()[1][LinListFile::Type], QStringLiteral("主机读"));

    // The key input of the sending channel is refused before anything is
    // written.
    const int writes = podsim::callCount("DEV_WriteUserData");
    QTimer::singleShot(0, [] {
        if (auto *w = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            if (auto *key = w->findChild<QComboBox *>("comboBoxOfflineKey"))
                key->setCurrentIndex(1); // LIN1
            QMetaObject::invokeMethod(w, "on_buttonBox_accepted");
        }
    });
    write->click();
    QCOMPARE(prompter.texts().last(), QStringLiteral("发送数据通道不能配置为按键触发！"));
    QCOMPARE(podsim::callCount("DEV_WriteUserData"), writes);

    // Old firmware: the default area, after the user's consent.
    podsim::reset();
    const DEV_STATE old = device(kHandle, 0x01060008);
    FormSendLINMsg oldPage({old});
    oldPage.setRows({row("1", "主机写", "10", "01")});
    prompter.enqueue(QMessageBox::Yes); // the firmware question
    acceptNextDialog();
    child<QPushButton>(&oldPage, "pushButtonOfflinWrite")->click();
    QTRY_VERIFY(child<QPushButton>(&oldPage, "pushButtonOfflinWrite")->isEnabled());
    QVERIFY(prompter.texts().at(prompter.texts().size() - 2).contains(QStringLiteral("v1.6.8")));
    QCOMPARE(podsim::callCount("DEV_EraseDefaultUserData"), 1);
}

// In English, however narrow the dialog, the response modes show whole
// (the last column keeps their width, the table scrolls sideways).
void TestLinSendForms::slaveDialogShowsTheModesWhole()
{
    QVERIFY(EnglishUi::install());
    auto restore = qScopeGuard([] { EnglishUi::uninstall(); });
    DialogSetIDMode dialog({device()});
    QCOMPARE(dialog.table()->model()->index(0, DialogSetIDMode::ColMode).data().toString(),
             QStringLiteral("Respond Cyclically"));
    FitContents::apply(&dialog);
    for (int width : {500, 900}) {
        dialog.resize(width, 400);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTRY_COMPARE(ListView::firstCutCell(dialog.table(), 64), QString());
    }
}

void TestLinSendForms::slaveDialogTable()
{
    const DEV_STATE d = device();
    DialogSetIDMode dialog({d});
    QCOMPARE(dialog.windowTitle(), QStringLiteral("设置从机响应数据"));
    auto *combo = child<QComboBox>(&dialog, "comboBoxDevAndChannel");
    QCOMPARE(combo->count(), 1);
    QCOMPARE(combo->currentText(), QStringLiteral("KQV0503-[53010203][LIN2]-Slave"));
    QCOMPARE(dialog.currentChannel(), 1);
    QSignalSpy devs(&dialog, &DialogSetIDMode::DevStateChanged);
    ScriptedPrompter prompter(QMessageBox::Ok);

    // Row 0x21 answers three bytes; row 0x22 with length 2 becomes a stream.
    // The type chosen as its cell's editor does; the checksum opens for a write.
    QAbstractItemModel *cells = dialog.table()->model();
    QVERIFY(!(cells->flags(cells->index(0x21, DialogSetIDMode::ColCheck)) & Qt::ItemIsEditable));
    QVERIFY(cells->setData(cells->index(0x21, DialogSetIDMode::ColType), QStringLiteral("从机写"), Qt::EditRole));
    QCOMPARE(dialog.rows().at(0x21).data, QStringLiteral("00 11 22 33 44 55 66 77"));
    QVERIFY(cells->flags(cells->index(0x21, DialogSetIDMode::ColCheck)) & Qt::ItemIsEditable);
    QVERIFY(!(cells->flags(cells->index(0x21, DialogSetIDMode::ColId)) & Qt::ItemIsEditable));
    LinSlaveIdMode::Row r = dialog.rows().at(0x21);
    r.data = "AA BB CC";
    r.checkType = 1;
    dialog.setRow(0x21, r);
    r.data = "01 02 03";
    r.length = 2;
    dialog.setRow(0x22, r);
    child<QPushButton>(&dialog, "pushButtonSetAllIDMode")->click();
    QCOMPARE(prompter.texts().last(), QStringLiteral("设置从机ID模式成功！"));
    QCOMPARE(podsim::callCount("LIN_EX_SetSlaveRespData"), 1);
    QCOMPARE(devs.size(), 1);
    QCOMPARE(devs.first().at(0).value<QList<DEV_STATE>>().first().LINIDTable[1][0x21].DataLen, uint8_t(3));
    LIN_EX_MSG table[64];
    QCOMPARE(LIN_EX_SlaveReadIDMode(d.DevHandle, 1, table), 63); // 0x22 went out as a stream

    // The master's read of 0x21 is answered over the bus, 0x22 from the stream.
    uint8_t data[8];
    QCOMPARE(LIN_EX_MasterRead(d.DevHandle, 0, 0x21, data), 3);
    QCOMPARE(data[0], uint8_t(0xAA));
    QCOMPARE(LIN_EX_MasterRead(d.DevHandle, 0, 0x22, data), 2);
    QCOMPARE(data[1], uint8_t(0x02));

    // A new dialog reads the table back: 0x21 shows as slave write.
    DialogSetIDMode again({d});
    QVERIFY(again.rows().at(0x21).slaveWrite);
    QCOMPARE(again.rows().at(0x21).data, QStringLiteral("AA BB CC"));
    QCOMPARE(again.rows().at(0x21).length, 3);
    QVERIFY(!again.rows().at(0x10).slaveWrite);

    // "反选" on an all-checked table: nothing to set, no call.
    again.on_pushButtonUnSelectAll_clicked();
    podsim::clearCallLog();
    child<QPushButton>(&again, "pushButtonSetAllIDMode")->click();
    QCOMPARE(podsim::callCount("LIN_EX_SlaveSetIDMode"), 0);

    // The cells are painted, no widget in any of them; every column shows
    // its title and the data column a frame's eight bytes whole.
    QTableView *t = again.table();
    QVERIFY(t->viewport()->findChildren<QWidget *>().isEmpty());
    const QFontMetrics fm(t->font());
    for (int c = 0; c < DialogSetIDMode::ColumnCount; ++c)
        QVERIFY2(t->columnWidth(c) >= fm.horizontalAdvance(t->model()->headerData(c, Qt::Horizontal).toString()),
                 qPrintable(QString::number(c)));
    QVERIFY(t->columnWidth(DialogSetIDMode::ColData) >= fm.horizontalAdvance("00 11 22 33 44 55 66 77"));
}

void TestLinSendForms::slaveDialogEdges()
{
    ScriptedPrompter prompter(QMessageBox::Ok);
    // No slave channel: the set button only warns.
    DEV_STATE d = device();
    d.LINConfig[1].MasterMode = 1;
    {
        DialogSetIDMode dialog({d});
        QCOMPARE(child<QComboBox>(&dialog, "comboBoxDevAndChannel")->count(), 0);
        child<QPushButton>(&dialog, "pushButtonSetAllIDMode")->click();
        QCOMPARE(prompter.texts().last(), QStringLiteral("请先启动设备或将对应通道配置为从机模式！"));
    }
    // A stream over 255 bytes is refused with a message; the rest is set.
    d.LINConfig[1].MasterMode = 0;
    {
        DialogSetIDMode dialog({d});
        LinSlaveIdMode::Row r;
        r.slaveWrite = true;
        r.length = 8;
        QStringList bytes;
        for (int i = 0; i < 300; ++i)
            bytes << "11";
        r.data = bytes.join(' ');
        dialog.setRow(5, r);
        podsim::clearCallLog();
        child<QPushButton>(&dialog, "pushButtonSetAllIDMode")->click();
        QVERIFY(prompter.texts().at(prompter.texts().size() - 2).contains(QStringLiteral("05")));
        QCOMPARE(podsim::callCount("LIN_EX_SetSlaveRespData"), 0);
        QCOMPARE(podsim::callCount("LIN_EX_SlaveSetIDMode"), 1);
    }
    // The demonstration device: no adapter call, no message.
    podsim::clearCallLog();
    prompter.clear();
    DEV_STATE v = virtualDevice();
    v.LINConfig[1].MasterMode = 0;
    DialogSetIDMode demo({v});
    QCOMPARE(child<QComboBox>(&demo, "comboBoxDevAndChannel")->count(), 1);
    child<QPushButton>(&demo, "pushButtonSetAllIDMode")->click();
    QCOMPARE(int(podsim::callLog().size()), 0);
    QVERIFY(prompter.texts().isEmpty());
}

FERRO_TEST_MAIN(TestLinSendForms)
#include "tst_lin_send_forms.moc"
