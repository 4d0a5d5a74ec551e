// A send page acts on the run it started, whatever its entry box shows
// later and whatever the device dock does meanwhile: channels started
// through the dock and the real channel dialog on the default scenario,
// the simulator's call log shows where sends and stops went.
//  - SIF: a list started on SIF1 is stopped on SIF1 after the entry was
//    switched to SIF3; the entry box is locked while the list runs.
//  - NCAN: a single or row send on the channel of a running list is
//    refused instead of replacing the list in the adapter.
//  - The pages whose adapter plays one list per channel (a table: ELINS,
//    LUMIBUS, NCAN, EUCAN, UCAN, MeLiBu): while the page's list runs its
//    single and row sends are refused, while its single send runs its list
//    and row sends are; the adapter keeps playing what runs.
//  - KWP: stopping the page's channel from the dock ends the page's run.
//  - Every send page kind (a table): a run started on the first channel,
//    the box locked while it runs (switched anyway, as an unlocked box let
//    a user), then stopped with its button, and again with the window's
//    close: the simulator reports nothing of it running and the first
//    channel quiet, and no stop went to the second channel.
//  - Every send page kind (a table), the LDF pages and the slave-response
//    window: another channel started in the dock while the page sends keeps
//    its channel, its tables and their cell widgets, what was typed into it,
//    its rows and its run; a CAN row send goes on too.
//  - NCAN: a second tab on the channel of a running list is refused and
//    names the first tab; a channel stopped in the dock ends the page's run.
//  - LIN: the row send stops with the page's stop (its window's close).
//  - The main window's close asks once for the running send windows and
//    stops them before the adapters are closed.

#include "dialogsetidmode.h"
#include "dockwalk.h"
#include "formlinsendldf.h"
#include "formlinsendldfchanged.h"
#include "formsendmsg.h"
#include "formsendkwpmsg.h"
#include "formsendkwpmsgtable.h"
#include "formsendlinmsg.h"
#include "formsendncanmsg.h"
#include "formsendsentmsg.h"
#include "formsendsifmsg.h"
#include "formsendsifmsgtable.h"
#include "listsendpage.h"
#include "quiet.h"
#include "sendpagewindow.h"
#include "helpers.h"
#include "hubregistry.h"
#include "hubwindows.h"
#include "mainwindow.h"
#include "metatypes.h"
#include "podlink_sim.h"
#include "runningwork.h"
#include "scriptedprompter.h"
#include "testenv.h"
#include "walkthroughstart.h"
#include "namedchild.h"
#include "sendpagewalk.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

using DockWalk::Port;
using namespace SendPageWalk;

constexpr quint32 kMulti = 0x55020301; // the default scenario's multi-protocol adapter
constexpr quint32 kDemo = 0x53010203;  // the CAN FD + LIN adapter with the demo LDF's nodes

void choose(QDialog *dialog, const char *name, const QString &text)
{
    auto *box = dialog->findChild<QComboBox *>(QLatin1String(name));
    QVERIFY2(box, name);
    const int i = box->findText(text);
    QVERIFY2(i >= 0, qPrintable(QStringLiteral("%1 has no item %2").arg(QLatin1String(name), text)));
    box->setCurrentIndex(i);
}

// The index of the first entry containing `part`, or -1.
int entryWith(QComboBox *box, const QString &part)
{
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).contains(part))
            return i;
    return -1;
}

int callsOn(const char *function, int channel)
{
    int n = 0;
    for (const podsim::CallRecord &c : podsim::callLog(function))
        if (c.handle == kMulti && c.channel == channel)
            ++n;
    return n;
}

int callsOn(const QStringList &functions, int channel)
{
    int n = 0;
    for (const QString &f : functions)
        n += callsOn(f.toLatin1().constData(), channel);
    return n;
}

// The entry of channel `channel` (0-based) of the adapter: "...[55020301][<BUS><n>]...".
int entryOn(QComboBox *box, int channel)
{
    const QRegularExpression tail(QStringLiteral("\\[55020301\\]\\[[A-Za-z-]*%1\\]").arg(channel + 1));
    for (int i = 0; i < box->count(); ++i)
        if (tail.match(box->itemText(i)).hasMatch())
            return i;
    return -1;
}

QString itemsOf(QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items.join(QStringLiteral(" | "));
}

// What runs on the adapter on a port ("CAN", "LIN"), as text.
QStringList workOn(const char *port)
{
    QStringList out;
    for (const podsim::RunningWorkEntry &e : podsim::runningWork(kMulti))
        if (e.port == port)
            out << QString::fromStdString(podsim::describeWork(e));
    return out;
}

using TestEnv::child;

// Whether `w` lies inside a combo box (its popup list, its line edit).
bool insideCombo(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QComboBox *>(p))
            return true;
    return false;
}

// The page's tables and trees (not the lists of its combo boxes).
QList<QAbstractItemView *> viewsOf(QWidget *page)
{
    QList<QAbstractItemView *> views;
    for (QAbstractItemView *v : page->findChildren<QAbstractItemView *>())
        if (!insideCombo(v))
            views << v;
    return views;
}

// What the user typed into a page outside its tables: every field's value
// (the channel box aside), in the order the page made them.
QStringList typedValues(QWidget *page, const QComboBox *channelBox)
{
    const QList<QAbstractItemView *> views = viewsOf(page);
    QStringList out;
    for (QWidget *w : page->findChildren<QWidget *>()) {
        if (w == channelBox || insideCombo(w) || qobject_cast<QAbstractSpinBox *>(w->parentWidget()))
            continue;
        if (std::any_of(views.begin(), views.end(), [w](QAbstractItemView *v) { return v->isAncestorOf(w); }))
            continue;
        QString value;
        if (auto *e = qobject_cast<QLineEdit *>(w))
            value = e->text();
        else if (auto *s = qobject_cast<QAbstractSpinBox *>(w))
            value = s->text();
        else if (auto *c = qobject_cast<QComboBox *>(w))
            value = QStringLiteral("%1 %2").arg(c->currentIndex()).arg(c->currentText());
        else if (auto *b = qobject_cast<QCheckBox *>(w))
            value = b->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
        else
            continue;
        out << QStringLiteral("%1 %2: %3").arg(QLatin1String(w->metaObject()->className()), w->objectName(), value);
    }
    return out;
}

// Types into a page as a user would: its data field and, where it has one,
// another data length than the first.
void typeInto(QWidget *page)
{
    if (auto *data = page->findChild<QLineEdit *>(QStringLiteral("lineEditData")); data && data->isEnabled())
        data->setText(QStringLiteral("0A 0B 0C"));
    if (auto *length = page->findChild<QComboBox *>(QStringLiteral("comboBoxDLC"));
        length && length->isEnabled() && length->count() > 1)
        length->setCurrentIndex(length->count() - 1);
}

void rowsOf(const QAbstractItemModel *m, const QModelIndex &parent, const QString &at, QStringList *out)
{
    for (int r = 0; r < m->rowCount(parent); ++r) {
        QStringList cells;
        for (int c = 0; c < m->columnCount(parent); ++c) {
            const QModelIndex i = m->index(r, c, parent);
            cells << i.data().toString() + (i.data(Qt::CheckStateRole).isValid()
                                                 ? QStringLiteral("[%1]").arg(i.data(Qt::CheckStateRole).toInt())
                                                 : QString());
        }
        out->append(QStringLiteral("%1%2: %3").arg(at).arg(r).arg(cells.join(QLatin1Char('|'))));
        rowsOf(m, m->index(r, 0, parent), QStringLiteral("%1%2.").arg(at).arg(r), out);
    }
}

// What the page's tables and trees show.
QStringList shownRows(QWidget *page)
{
    QStringList out;
    for (QAbstractItemView *v : viewsOf(page))
        if (v->model())
            rowsOf(v->model(), v->rootIndex(), QStringLiteral("%1/").arg(v->objectName()), &out);
    return out;
}

// The page's tables and the widgets in their cells (editors, boxes,
// buttons): a rebuild would delete them.
QList<QPointer<QWidget>> tableWidgetsOf(QWidget *page)
{
    QList<QPointer<QWidget>> out;
    for (QAbstractItemView *v : viewsOf(page)) {
        out << QPointer<QWidget>(v);
        for (QWidget *cell : v->viewport()->findChildren<QWidget *>())
            out << QPointer<QWidget>(cell);
    }
    return out;
}

int deleted(const QList<QPointer<QWidget>> &widgets)
{
    return int(std::count_if(widgets.begin(), widgets.end(), [](const QPointer<QWidget> &p) { return p.isNull(); }));
}


} // namespace


class TestSendRuns : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MainWindow> w;
    std::unique_ptr<ScriptedPrompter> prompter;

    void start(Port port, int channel, int protocol, std::function<void(QDialog *)> fill = nullptr)
    {
        QString problem;
        DockWalk::Start s;
        s.handle = kMulti;
        s.port = port;
        s.channel = channel;
        s.protocol = protocol;
        s.fill = std::move(fill);
        QVERIFY2(DockWalk::startChannel(w->deviceManager(), s, &problem), qPrintable(problem));
    }

    // The dock's stop button of a channel row.
    void stop(Port port, int channel)
    {
        DialogDeviceManage *dock = w->deviceManager();
        QTreeWidgetItem *row = DockWalk::channelRow(dock, kMulti, port, channel);
        QVERIFY(row);
        auto *tree = dock->findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
        auto *button = qobject_cast<QPushButton *>(tree->itemWidget(row, 2));
        QVERIFY(button && button->isEnabled());
        button->click();
        QTRY_VERIFY(!button->isEnabled() || !DockWalk::channelRow(dock, kMulti, port, channel));
    }

    // The first page of a send window opened as its menu entry opens it, once
    // its box offers both channels.
    QWidget *openPage(const PageKind &k, SendPageWindow **window)
    {
        w->openTool(k.tool);
        *window = qobject_cast<SendPageWindow *>(w->heldWindow(k.tool));
        if (!*window)
            return nullptr;
        (*window)->show();
        // The page has named its tab: its start-up (a short timer that
        // reads its kept list) is over, as it is before a user can click.
        QTabWidget *tabs = (*window)->tabWidget();
        if (!QTest::qWaitFor([tabs] { return !tabs->tabText(0).isEmpty(); }, 5000))
            qWarning() << "the page named no tab";
        return tabs->widget(0);
    }

    // After a stop: nothing of the run goes on (the page's threads ended,
    // the simulator reports no work on the port), the first channel stays
    // quiet, and nothing was started or stopped on the second.
    void checkQuiet(const PageKind &k, SendPage *page)
    {
        const char *port = portName(k.port);
        QTRY_VERIFY_WITH_TIMEOUT(!page->workRuns(), 5000);
        QTRY_VERIFY2_WITH_TIMEOUT(workOn(port).isEmpty(), qPrintable(workOn(port).join(QStringLiteral(", "))), 5000);
        const podsim::BusKind bus = k.port == Port::CAN ? podsim::BusKind::Can : podsim::BusKind::Lin;
        const int sends = callsOn(k.sendCalls, k.first);
        const quint64 sent = podsim::channelState(bus, kMulti, k.first).sent;
        expectQuietFor(500);
        QCOMPARE(callsOn(k.sendCalls, k.first), sends);
        QCOMPARE(quint64(podsim::channelState(bus, kMulti, k.first).sent), sent);
        QVERIFY2(workOn(port).isEmpty(), qPrintable(workOn(port).join(QStringLiteral(", "))));
        QCOMPARE(callsOn(k.sendCalls, k.second), 0);
        QCOMPARE(callsOn(k.stopCalls, k.second), 0);
    }

private slots:
    void initTestCase()
    {
        Walkthrough::prepareStart();
    }

    void init()
    {
        QVERIFY(podsim::loadScenarioFile("default"));
        prompter = std::make_unique<ScriptedPrompter>(QMessageBox::Ok);
        w = std::make_unique<MainWindow>();
        QVERIFY(DockWalk::waitForDevice(w->deviceManager(), kMulti));
    }

    void cleanup()
    {
        if (w)
            w->close();
        w.reset();
        prompter.reset();
    }

    void runStopsWhereItWasStarted_data()
    {
        QTest::addColumn<int>("kind");
        const QList<PageKind> kinds = pageKinds();
        for (int i = 0; i < kinds.size(); ++i) {
            QString name = QLatin1String(kinds.at(i).opener);
            name.remove(QStringLiteral("_triggered")).remove(QStringLiteral("DataNormal")).remove(0, 4);
            QTest::newRow(qPrintable(name)) << i;
        }
    }

    void runStopsWhereItWasStarted()
    {
        QFETCH(int, kind);
        const PageKind k = pageKinds().at(kind);
        start(k.port, k.first, k.protocol, chooseMaster);
        start(k.port, k.second, k.protocol, chooseMaster);
        QVERIFY2(workOn(portName(k.port)).isEmpty(), qPrintable(workOn(portName(k.port)).join(QStringLiteral(", "))));
        SendPageWindow *window = nullptr;
        QPointer<QWidget> page = openPage(k, &window);
        QVERIFY(page);
        auto *sendPage = qobject_cast<SendPage *>(page.data());
        QVERIFY(sendPage);
        auto *box = child<QComboBox>(page, "comboBoxDevAndChannel");
        QVERIFY(box);
        QTRY_VERIFY2(entryOn(box, k.first) >= 0 && entryOn(box, k.second) >= 0, qPrintable(itemsOf(box)));

        // Ended by the page's button, then by the window's close.
        for (const bool byClose : {false, true}) {
            box->setCurrentIndex(entryOn(box, k.first));
            podsim::clearCallLog();
            k.start(page);
            if (QTest::currentTestFailed())
                return;
            QTRY_VERIFY_WITH_TIMEOUT(callsOn(k.sendCalls, k.first) > 0, 5000);
            if (*k.work) {
                const QString running = QStringLiteral("%1%2 %3").arg(QLatin1String(portName(k.port))).arg(k.first + 1).arg(QLatin1String(k.work));
                QTRY_VERIFY2(workOn(portName(k.port)).join(QLatin1Char('\n')).contains(running),
                             qPrintable(workOn(portName(k.port)).join(QStringLiteral(", "))));
            }
            QVERIFY(sendPage->workRuns());
            QVERIFY(window->hasRunningWork());
            QVERIFY2(!box->isEnabled(), "the channel box can be switched while the page sends");
            // Switched anyway, as an unlocked box let a user: the stop still
            // goes where the run was started.
            box->setCurrentIndex(entryOn(box, k.second));
            if (byClose)
                window->close();
            else
                k.runButton(page)->click();
            checkQuiet(k, sendPage);
            if (QTest::currentTestFailed())
                return;
            QVERIFY(box->isEnabled());
            QVERIFY(!window->hasRunningWork());
        }
    }

    void fanOutKeepsThePage_data() { runStopsWhereItWasStarted_data(); }

    // Another channel started in the dock while the page sends on the
    // first: the page keeps its channel, its tables (the same widgets), what
    // was typed into it, its rows and its run, which the adapter still
    // plays.
    void fanOutKeepsThePage()
    {
        QFETCH(int, kind);
        const PageKind k = pageKinds().at(kind);
        start(k.port, k.first, k.protocol, chooseMaster);
        SendPageWindow *window = nullptr;
        QPointer<QWidget> page = openPage(k, &window);
        QVERIFY(page);
        auto *sendPage = qobject_cast<SendPage *>(page.data());
        QVERIFY(sendPage);
        const QPointer<QComboBox> box = child<QComboBox>(page, "comboBoxDevAndChannel");
        QVERIFY(box);
        QTRY_VERIFY2(entryOn(box, k.first) >= 0, qPrintable(itemsOf(box)));
        box->setCurrentIndex(entryOn(box, k.first));
        podsim::clearCallLog();
        k.start(page);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(callsOn(k.sendCalls, k.first) > 0, 5000);
        const QString running = QStringLiteral("%1%2 %3").arg(QLatin1String(portName(k.port))).arg(k.first + 1).arg(QLatin1String(k.work));
        const auto plays = [&] { return workOn(portName(k.port)).join(QLatin1Char('\n')).contains(running); };
        if (*k.work)
            QTRY_VERIFY2(plays(), qPrintable(workOn(portName(k.port)).join(QStringLiteral(", "))));
        QVERIFY(sendPage->workRuns());
        typeInto(page);
        const QString channel = box->currentText();
        const QStringList typed = typedValues(page, box);
        const QStringList rows = shownRows(page);
        const QList<QPointer<QWidget>> tables = tableWidgetsOf(page);
        QVERIFY(!tables.isEmpty());
        const int starts = callsOn(k.sendCalls, k.first);

        start(k.port, k.second, k.protocol, chooseMaster);
        QTRY_VERIFY2(entryOn(box, k.second) >= 0, qPrintable(itemsOf(box)));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(box->currentText(), channel);
        QVERIFY2(!box->isEnabled(), "the channel box was unlocked while the page sends");
        QCOMPARE(deleted(tables), 0);
        QCOMPARE(typedValues(page, box), typed);
        QCOMPARE(shownRows(page), rows);
        QVERIFY(sendPage->workRuns());
        QVERIFY(window->hasRunningWork());
        if (*k.work) {
            QVERIFY2(plays(), qPrintable(workOn(portName(k.port)).join(QStringLiteral(", "))));
            QCOMPARE(callsOn(k.sendCalls, k.first), starts);
        } else {
            // The page's own threads go on sending.
            QTRY_VERIFY_WITH_TIMEOUT(callsOn(k.sendCalls, k.first) > starts, 5000);
        }
        QCOMPARE(callsOn(k.stopCalls, k.first), 0);

        k.runButton(page)->click();
        checkQuiet(k, sendPage);
    }

    void ownRunIsNotReplaced_data()
    {
        QTest::addColumn<int>("kind");
        const QList<PageKind> kinds = pageKinds();
        for (int i = 0; i < kinds.size(); ++i) {
            // The pages whose adapter plays one list per channel.
            if (kinds.at(i).port != Port::CAN || kinds.at(i).protocol == BUS_CAN)
                continue;
            QString name = QLatin1String(kinds.at(i).opener);
            name.remove(QStringLiteral("_triggered")).remove(QStringLiteral("DataNormal")).remove(0, 4);
            QTest::newRow(qPrintable(name)) << i;
        }
    }

    // The adapter plays one send per channel: while the page's list runs,
    // its single and row sends are refused with a message instead of
    // replacing the list in the adapter; while its single send runs, its
    // list and row sends are.
    void ownRunIsNotReplaced()
    {
        QFETCH(int, kind);
        const PageKind k = pageKinds().at(kind);
        start(k.port, k.first, k.protocol, chooseMaster);
        SendPageWindow *window = nullptr;
        QPointer<QWidget> page = openPage(k, &window);
        QVERIFY(page);
        auto *p = qobject_cast<ListSendPage *>(page.data());
        QVERIFY(p);
        QTRY_VERIFY2(entryOn(p->devChannelBox(), k.first) >= 0, qPrintable(itemsOf(p->devChannelBox())));
        p->devChannelBox()->setCurrentIndex(entryOn(p->devChannelBox(), k.first));
        const QString running = QStringLiteral("%1%2 ").arg(QLatin1String(portName(k.port))).arg(k.first + 1);
        const auto plays = [&] { return workOn(portName(k.port)).join(QLatin1Char('\n')).contains(running); };

        // The list runs: a single send and a row send are refused.
        k.start(page);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY2(plays(), qPrintable(workOn(portName(k.port)).join(QStringLiteral(", "))));
        const QStringList list = workOn(portName(k.port));
        podsim::clearCallLog();
        prompter->clear();
        p->sendTimesBox()->setValue(-1);
        p->sendButton()->click();
        p->listButtonSend(0);
        QCOMPARE(callsOn(k.sendCalls, k.first), 0);
        QCOMPARE(callsOn(k.stopCalls, k.first), 0);
        QCOMPARE(prompter->prompts().size(), 2);
        QVERIFY(p->workRuns());
        QCOMPARE(workOn(portName(k.port)), list);
        p->listSendButton()->click();
        QTRY_VERIFY(!plays());
        QVERIFY(!p->workRuns());

        // The single send runs: a list send and a row send are refused.
        p->sendButton()->click();
        QTRY_VERIFY2(plays(), qPrintable(workOn(portName(k.port)).join(QStringLiteral(", "))));
        const QStringList single = workOn(portName(k.port));
        QVERIFY(p->workRuns());
        podsim::clearCallLog();
        prompter->clear();
        p->listSendButton()->click();
        p->listButtonSend(0);
        QCOMPARE(callsOn(k.sendCalls, k.first), 0);
        QCOMPARE(callsOn(k.stopCalls, k.first), 0);
        QCOMPARE(prompter->prompts().size(), 2);
        QCOMPARE(workOn(portName(k.port)), single);
        p->sendButton()->click();
        QTRY_VERIFY(!plays());
        QVERIFY(!p->workRuns());
        QVERIFY(!window->hasRunningWork());
        window->close();
    }

    // A row send of the CAN page (a row of many frames) goes on when another
    // channel starts: the page's engines on a channel that stays take the
    // new device record instead of stopping.
    void canRowSendOutlivesAFanOut()
    {
        start(Port::CAN, 0, BUS_CAN);
        w->openTool(Hub::Tool::SendCANDataNormal);
        auto *window = qobject_cast<SendPageWindow *>(w->heldWindow(Hub::Tool::SendCANDataNormal));
        QVERIFY(window);
        window->show();
        const QPointer<FormSendMsg> page = qobject_cast<FormSendMsg *>(window->tabWidget()->widget(0));
        QVERIFY(page);
        QTabWidget *tabs = window->tabWidget();
        QTRY_VERIFY(!tabs->tabText(0).isEmpty());
        auto *box = child<QComboBox>(page, "comboBoxDevAndChannel");
        QTRY_VERIFY2(entryOn(box, 0) >= 0, qPrintable(itemsOf(box)));
        box->setCurrentIndex(entryOn(box, 0));
        child<QSpinBox>(page, "spinBoxSendTimes")->setValue(100000);
        child<QSpinBox>(page, "spinBoxMsgPeriod")->setValue(10);
        child<QPushButton>(page, "pushButtonAddToList")->click();
        const int row = page->rows().size() - 1;
        QVERIFY(row >= 0);
        const auto sent = [] { return podsim::channelState(podsim::BusKind::Can, kMulti, 0).sent; };
        const quint64 before = sent();
        page->listButtonSend(row);
        QTRY_VERIFY_WITH_TIMEOUT(sent() > before, 5000);
        QVERIFY(page->workRuns());

        start(Port::CAN, 1, BUS_CAN);
        QTRY_VERIFY2(entryOn(box, 1) >= 0, qPrintable(itemsOf(box)));
        QCOMPARE(box->currentIndex(), entryOn(box, 0));
        QVERIFY(page->workRuns());
        const quint64 after = sent();
        QTRY_VERIFY_WITH_TIMEOUT(sent() > after + 5, 5000);
        window->close();
        QTRY_VERIFY_WITH_TIMEOUT(!page->workRuns(), 5000);
    }

    // The slave-response window keeps the rows as the user edited them
    // when another channel starts (a refill of its box read the adapter's
    // table back over them).
    void slaveResponsesKeepTheirEditsAcrossAFanOut()
    {
        const auto slave = [](QDialog *d) { choose(d, "comboBoxMasterMode", QStringLiteral("从机")); };
        start(Port::LIN, 1, BUS_LIN, slave);
        podsim::clearCallLog();
        bool visited = false;
        QString problem;
        QVERIFY2(HubWindows::open(
                     *w, HubWindows::entry(QStringLiteral("SetIDMode_triggered")),
                     [&](const HubWindows::Window &win) {
                         auto *dialog = qobject_cast<DialogSetIDMode *>(win.widget);
                         QVERIFY(dialog);
                         auto *box = child<QComboBox>(dialog, "comboBoxDevAndChannel");
                         QTRY_VERIFY2(entryOn(box, 1) >= 0, qPrintable(itemsOf(box)));
                         box->setCurrentIndex(entryOn(box, 1));
                         QCOMPARE(dialog->currentChannel(), 1);
                         // 0x05 answered with four bytes, set in the adapter; then
                         // edited again without setting it.
                         LinSlaveIdMode::Row r = dialog->rows().at(0x05);
                         r.checked = true;
                         r.slaveWrite = true;
                         r.length = 4;
                         r.data = QStringLiteral("11 22 33 44");
                         dialog->setRow(0x05, r);
                         child<QPushButton>(dialog, "pushButtonSetAllIDMode")->click();
                         QCOMPARE(callsOn("LIN_EX_SlaveSetIDMode", 1), 1);
                         r.data = QStringLiteral("5A A5 5A A5");
                         dialog->setRow(0x05, r);
                         const QString channel = box->currentText();
                         const QStringList typed = typedValues(dialog, box);
                         const QStringList rows = shownRows(dialog);
                         const QList<QPointer<QWidget>> tables = tableWidgetsOf(dialog);

                         start(Port::LIN, 3, BUS_LIN, slave);
                         QTRY_VERIFY2(entryOn(box, 3) >= 0, qPrintable(itemsOf(box)));
                         QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                         QCOMPARE(box->currentText(), channel);
                         QCOMPARE(deleted(tables), 0);
                         QCOMPARE(typedValues(dialog, box), typed);
                         QCOMPARE(shownRows(dialog), rows);
                         const LinSlaveIdMode::Row kept = dialog->rows().at(0x05);
                         QVERIFY(kept.checked && kept.slaveWrite);
                         QCOMPARE(kept.length, 4);
                         QCOMPARE(kept.data, QStringLiteral("5A A5 5A A5"));
                         visited = true;
                         win.widget->close();
                     },
                     &problem),
                 qPrintable(problem));
        QVERIFY(visited);
    }

    void ldfPageKeepsItsListAcrossAFanOut_data()
    {
        QTest::addColumn<bool>("changes");
        QTest::newRow("LDFListSend") << false;
        QTest::newRow("LDFListSendChanged") << true;
    }

    // The LDF pages on LIN1 of the demo adapter (master, demo.ldf) send a
    // schedule table's frames cyclically; another LIN channel started with
    // the same LDF leaves the page's channel, tree, list, edited values and
    // run alone.
    void ldfPageKeepsItsListAcrossAFanOut()
    {
        QFETCH(bool, changes);
        QVERIFY(DockWalk::waitForDevice(w->deviceManager(), kDemo));
        const auto startDemo = [this](int channel) {
            DockWalk::Start s;
            s.handle = kDemo;
            s.port = Port::LIN;
            s.channel = channel;
            s.protocol = BUS_LIN;
            s.fill = [](QDialog *d) {
                choose(d, "comboBoxMasterMode", QStringLiteral("主机"));
                d->findChild<QLineEdit *>(QStringLiteral("lineEditLDFFileName"))
                    ->setText(QStringLiteral(FERRO_EXAMPLES "/demo.ldf"));
            };
            QString problem;
            QVERIFY2(DockWalk::startChannel(w->deviceManager(), s, &problem), qPrintable(problem));
        };
        startDemo(0);
        if (QTest::currentTestFailed())
            return;
        const Hub::Tool tool = changes ? Hub::Tool::LDFListSendChanged : Hub::Tool::LDFListSend;
        w->openTool(tool);
        auto *window = qobject_cast<SendPageWindow *>(w->heldWindow(tool));
        QVERIFY(window);
        window->show();
        QTabWidget *tabs = window->tabWidget();
        QTRY_VERIFY(!tabs->tabText(0).isEmpty());
        const QPointer<QWidget> page = tabs->widget(0);
        auto *sendPage = qobject_cast<SendPage *>(page.data());
        QVERIFY(sendPage);
        auto *box = child<QComboBox>(page, "comboBoxDevAndChannel");
        QVERIFY2(box->currentText().contains(QStringLiteral("[53010203][LIN1]")), qPrintable(itemsOf(box)));
        // NormalTable from the frame tree, sent cyclically.
        QTreeView *frames = changes ? qobject_cast<FormLINSendLDFChanged *>(page)->frameTree()
                                    : qobject_cast<FormLINSendLDF *>(page)->frameTree();
        auto *proxy = qobject_cast<QSortFilterProxyModel *>(frames->model());
        QVERIFY(proxy);
        const QAbstractItemModel *tree = proxy->sourceModel();
        QModelIndex normal;
        for (int top = 0; top < tree->rowCount() && !normal.isValid(); ++top)
            for (int k = 0; k < tree->rowCount(tree->index(top, 0)); ++k)
                if (tree->index(k, 0, tree->index(top, 0)).data().toString() == QStringLiteral("NormalTable"))
                    normal = tree->index(k, 0, tree->index(top, 0));
        QVERIFY(normal.isValid());
        QPushButton *send = nullptr;
        if (changes) {
            auto *p = qobject_cast<FormLINSendLDFChanged *>(page);
            p->addTreeItem(normal);
            QVERIFY(!p->sendList().isEmpty());
            p->cycleBox()->click();
            send = p->listSendButton();
        } else {
            auto *p = qobject_cast<FormLINSendLDF *>(page);
            p->addTreeItem(normal);
            QCOMPARE(p->sendTable()->model()->rowCount(), 3);
            p->selectSendRow(0);
            p->signalTable()->item(3, 1)->setText(QStringLiteral("A5"));
            p->cycleBox()->click();
            send = p->listSendButton();
        }
        const auto sent = [] { return podsim::channelState(podsim::BusKind::Lin, kDemo, 0).sent; };
        const quint64 before = sent();
        send->click();
        QTRY_VERIFY_WITH_TIMEOUT(sent() > before, 5000);
        QVERIFY(sendPage->workRuns());
        const QString channel = box->currentText();
        const QStringList typed = typedValues(page, box);
        const QStringList rows = shownRows(page);
        const QList<QPointer<QWidget>> tables = tableWidgetsOf(page);

        startDemo(1);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY2(itemsOf(box).contains(QStringLiteral("[53010203][LIN2]")), qPrintable(itemsOf(box)));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(box->currentText(), channel);
        QVERIFY(!box->isEnabled());
        QCOMPARE(deleted(tables), 0);
        QCOMPARE(typedValues(page, box), typed);
        QCOMPARE(shownRows(page), rows);
        QVERIFY(sendPage->workRuns());
        const quint64 after = sent();
        QTRY_VERIFY_WITH_TIMEOUT(sent() > after + 5, 5000);

        send->click();
        QTRY_VERIFY_WITH_TIMEOUT(!sendPage->workRuns(), 5000);
        window->close();
    }

    void ncanSecondTabIsRefusedAndTheDockEndsTheRun()
    {
        start(Port::CAN, 0, BUS_NCAN, chooseMaster);
        start(Port::CAN, 1, BUS_NCAN, chooseMaster);
        w->openTool(Hub::Tool::SendNCANDataNormal);
        auto *window = qobject_cast<SendPageWindow *>(w->heldWindow(Hub::Tool::SendNCANDataNormal));
        QVERIFY(window);
        window->show();
        const QList<QStringList> rows{{"1", "写数据", "18", "5", "0", "4", "01 02 03 04", "20000", "1", ""}};
        auto *first = qobject_cast<FormSendNCANMsg *>(window->tabWidget()->widget(0));
        QVERIFY(first);
        QTRY_VERIFY2(entryOn(first->devChannelBox(), 1) >= 0, qPrintable(itemsOf(first->devChannelBox())));
        first->devChannelBox()->setCurrentIndex(entryOn(first->devChannelBox(), 0));
        first->setListRows(rows);
        first->cycleBox()->click();
        first->listSendButton()->click();
        QVERIFY(first->listSendRunning());

        // A second tab on the same channel: its sends would replace the
        // first tab's list in the adapter.
        window->addButton()->click();
        auto *second = qobject_cast<FormSendNCANMsg *>(window->tabWidget()->widget(1));
        QVERIFY(second);
        second->devChannelBox()->setCurrentIndex(entryOn(second->devChannelBox(), 0));
        second->setListRows(rows);
        second->cycleBox()->click();
        podsim::clearCallLog();
        prompter->clear();
        second->listSendButton()->click();
        second->sendButton()->click();
        second->listButtonSend(0);
        QCOMPARE(podsim::callCount("NCAN_SendMsg"), 0);
        QCOMPARE(podsim::callCount("NCAN_StopSend"), 0);
        QCOMPARE(prompter->prompts().size(), 3);
        QString firstTab = window->tabWidget()->tabText(0);
        firstTab.replace(QStringLiteral("&&"), QStringLiteral("&"));
        QVERIFY2(prompter->texts().first().contains(firstTab), qPrintable(prompter->texts().first()));
        QVERIFY(!second->listSendRunning());
        QVERIFY(!second->sendRunning());
        QVERIFY(first->listSendRunning());
        QVERIFY(workOn("CAN").contains(QStringLiteral("55020301 CAN1 NCAN list (NCAN_SendMsg)")));
        // The second channel is free for the second tab.
        second->devChannelBox()->setCurrentIndex(entryOn(second->devChannelBox(), 1));
        second->listSendButton()->click();
        QVERIFY(second->listSendRunning());
        QCOMPARE(callsOn("NCAN_SendMsg", 1), 1);

        // The first channel stopped in the dock: the first tab's run ends
        // and shows so; its box offers what is left.
        stop(Port::CAN, 0);
        QTRY_VERIFY(!first->listSendRunning());
        QCOMPARE(first->listSendButton()->text(), QStringLiteral("列表发送"));
        QVERIFY(first->devChannelBox()->isEnabled());
        QCOMPARE(first->devChannelBox()->currentIndex(), entryOn(first->devChannelBox(), 1));
        QVERIFY(second->listSendRunning());
        QVERIFY(!second->devChannelBox()->isEnabled());
        window->close();
        QTRY_VERIFY(workOn("CAN").isEmpty());
    }

    void linRowSendEndsWithTheWindow()
    {
        start(Port::LIN, 0, BUS_LIN, chooseMaster);
        w->openTool(Hub::Tool::SendLINDataNormal);
        auto *window = qobject_cast<SendPageWindow *>(w->heldWindow(Hub::Tool::SendLINDataNormal));
        QVERIFY(window);
        window->show();
        auto *page = qobject_cast<FormSendLINMsg *>(window->tabWidget()->widget(0));
        QVERIFY(page);
        QTRY_VERIFY(page->currentChannel() == 0);
        page->setRows({});
        child<QPushButton>(page, "pushButtonAddToList")->click();
        QList<QStringList> rows = page->allRows();
        QCOMPARE(rows.size(), 1);
        rows[0][6] = QStringLiteral("100000"); // frames: runs for minutes
        page->setRows(rows);
        podsim::clearCallLog();
        page->listButtonSend(0);
        QCOMPARE(page->rowSending(), 0);
        QTRY_VERIFY(callsOn("LIN_EX_MasterStartSch", 0) > 0);
        QVERIFY(window->hasRunningWork());
        window->close();
        PageKind lin = pageKinds().at(1);
        checkQuiet(lin, page);
        QCOMPARE(page->rowSending(), -1);
    }

    void mainWindowCloseAsksOnceAndStopsTheSends()
    {
        start(Port::CAN, 0, BUS_ELINS, chooseMaster);
        start(Port::LIN, 0, BUS_SENT, chooseMaster);
        start(Port::LIN, 2, BUS_SIF, chooseMaster);
        QList<QPointer<SendPageWindow>> windows;
        // ELINS on CAN1, SENT on LIN1, SIF on LIN3.
        for (const std::pair<int, int> &run : {std::make_pair(3, 0), std::make_pair(2, 0), std::make_pair(10, 2)}) {
            const PageKind k = pageKinds().at(run.first);
            SendPageWindow *window = nullptr;
            QWidget *page = openPage(k, &window);
            QVERIFY(page);
            auto *box = child<QComboBox>(page, "comboBoxDevAndChannel");
            QTRY_VERIFY2(entryOn(box, run.second) >= 0, qPrintable(itemsOf(box)));
            box->setCurrentIndex(entryOn(box, run.second));
            k.start(page);
            QVERIFY(!QTest::currentTestFailed());
            windows << window;
        }
        QTRY_COMPARE(podsim::runningWork(kMulti).size(), size_t(3));
        QCOMPARE(RunningWork::running().size(), 3);
        prompter.reset(); // one hook at a time
        prompter = std::make_unique<ScriptedPrompter>(QMessageBox::Yes);
        w->close();
        QCOMPARE(prompter->prompts().size(), 1);
        QTRY_VERIFY(RunningWork::running().isEmpty());
        QVERIFY2(podsim::runningWork(kMulti).empty(), qPrintable(workOn("CAN").join(", ") + workOn("LIN").join(", ")));
        for (const QPointer<SendPageWindow> &window : qAsConst(windows))
            QTRY_VERIFY(!window || !window->isVisible());
        QCOMPARE(prompter->prompts().size(), 1);
    }

    void sifStopReachesTheChannelTheListRunsOn()
    {
        const auto master = [](QDialog *d) { choose(d, "comboBoxMode", QStringLiteral("主机")); };
        start(Port::LIN, 0, BUS_SIF, master);
        start(Port::LIN, 2, BUS_SIF, master);
        w->openTool(Hub::Tool::SendSifDataNormal);
        auto *window = qobject_cast<FormSendSifMsgTable *>(w->heldWindow(Hub::Tool::SendSifDataNormal));
        QVERIFY(window);
        window->show();
        FormSendSifMsg *page = window->pages().first();
        auto *entries = page->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
        QTRY_VERIFY(entryWith(entries, QStringLiteral("SIF3")) >= 0);
        entries->setCurrentIndex(entryWith(entries, QStringLiteral("SIF1")));
        QCOMPARE(page->currentChannel(), 0);
        page->setRows({{"1", "E8 03 90 81", "300", "1", "", ""}});
        page->findChild<QCheckBox *>(QStringLiteral("checkBoxCycleSendList"))->setChecked(true);
        auto *listSend = page->findChild<QPushButton *>(QStringLiteral("pushButtonListSend"));
        podsim::clearCallLog();
        listSend->click();
        QVERIFY(page->isListSending());
        QCOMPARE(callsOn("SIF_StartList", 0), 1);
        QVERIFY(!entries->isEnabled());

        // The entry moves to SIF3 (as it could before the box was locked);
        // the stop still goes to SIF1, and SIF3 is left alone.
        entries->setCurrentIndex(entryWith(entries, QStringLiteral("SIF3")));
        listSend->click();
        QVERIFY(!page->isListSending());
        QCOMPARE(callsOn("SIF_StopList", 0), 1);
        QCOMPARE(callsOn("SIF_StopList", 2), 0);
        QVERIFY(entries->isEnabled());
        window->close();
    }

    void ncanSingleSendDuringTheListIsRefused()
    {
        start(Port::CAN, 0, BUS_NCAN, [](QDialog *d) { choose(d, "comboBoxMasterMode", QStringLiteral("主机")); });
        start(Port::CAN, 1, BUS_NCAN, [](QDialog *d) { choose(d, "comboBoxMasterMode", QStringLiteral("从机")); });
        w->openTool(Hub::Tool::SendNCANDataNormal);
        QWidget *window = w->heldWindow(Hub::Tool::SendNCANDataNormal);
        QVERIFY(window);
        window->show();
        auto *page = window->findChild<FormSendNCANMsg *>();
        QVERIFY(page);
        page->setListRows({{"1", "写数据", "18", "5", "0", "4", "01 02 03 04", "20000", "1", ""},
                           {"1", "读数据", "18", "5", "0", "4", "", "20000", "1", ""}});
        page->cycleBox()->click();
        podsim::clearCallLog();
        page->listSendButton()->click();
        QCOMPARE(page->listSendButton()->text(), QStringLiteral("停止发送"));
        const int sends = podsim::callCount("NCAN_SendMsg");
        QCOMPARE(sends, 1);

        // A single send would replace the running list in the adapter.
        prompter->clear();
        page->sendButton()->click();
        QCOMPARE(podsim::callCount("NCAN_SendMsg"), sends);
        QCOMPARE(prompter->prompts().size(), 1);
        QCOMPARE(page->sendButton()->text(), QStringLiteral("发送"));
        QCOMPARE(page->listSendButton()->text(), QStringLiteral("停止发送"));
        QCOMPARE(podsim::callCount("NCAN_StopSend"), 0);

        page->listSendButton()->click();
        QCOMPARE(podsim::callCount("NCAN_StopSend"), 1);
        // With the list stopped the single send goes ahead.
        page->sendButton()->click();
        QCOMPARE(podsim::callCount("NCAN_SendMsg"), sends + 1);
        window->close();
    }

    void kwpRunEndsWhenItsChannelIsStoppedInTheDock()
    {
        start(Port::LIN, 3, BUS_KWP);
        w->openTool(Hub::Tool::SendKWPDataNormal);
        auto *window = qobject_cast<FormSendKWPMsgTable *>(w->heldWindow(Hub::Tool::SendKWPDataNormal));
        QVERIFY(window);
        window->show();
        FormSendKWPMsg *page = window->pages().first();
        QTRY_VERIFY(page->devChannelBox()->currentText().endsWith(QStringLiteral("[KWP4]")));
        QVERIFY(page->openListFile(QStringLiteral(FERRO_EXAMPLES "/kwp-demo.kwplist")));
        page->sendTimesBox()->setValue(-1);
        page->listSendButton()->click();
        QVERIFY(page->isSending());
        QVERIFY(!page->devChannelBox()->isEnabled());

        stop(Port::LIN, 3);
        QTRY_VERIFY_WITH_TIMEOUT(!page->isSending(), 5000);
        QTRY_COMPARE(page->listSendButton()->text(), QStringLiteral("列表发送"));
        // Nothing more goes out on the stopped channel once its thread ended.
        QTRY_VERIFY_WITH_TIMEOUT(!page->workRuns(), 5000);
        const int after = callsOn("KWP_SendRequest", 3);
        expectQuietFor(500);
        QCOMPARE(callsOn("KWP_SendRequest", 3), after);
        window->close();
    }
};

FERRO_TEST_MAIN(TestSendRuns)
#include "tst_send_runs.moc"
