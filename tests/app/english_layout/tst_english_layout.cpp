// A reader of English (and, built as the Chinese check, of Chinese) on a
// 1600x1000 screen: every window the main window opens (walked from the hub
// registry) shows no Chinese text outside user data (in English), no label,
// button, header, tab, group or combo text cut by its widget (an elided
// text carries a tool tip with the whole), and fits the screen at the size
// it opens with: no window wider or higher than the screen, no controls put
// behind a scroll bar because the window needs more than the screen, no
// form scrolling sideways, and every table and plot high enough to read.
// Every image the sources name is in the resources. The judging itself is
// tests/support/layoutcheck.h, shared with the walkthroughs.

#include "dockwalk.h"
#include "hubwindows.h"
#include "mainwindow.h"
#include "ncanformatter.h"
#include "podlink_sim.h"
#include "scriptedfiledialog.h"
#include "scriptedprompter.h"
#include "testenv.h"
#include "appsettings.h"
#include "fitcontents.h"
#include "layoutcheck.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QItemDelegate>
#include <QStyledItemDelegate>
#include <QStyleOptionSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>
#include <QTextDocument>
#include <QToolButton>
#include <QTranslator>
#include <QPointer>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

const QSize kScreen = LayoutCheck::screen();

// The same walk in Chinese judges the windows' sizes and cuts (Chinese
// texts are then the interface's own).
#ifdef FERRO_LAYOUT_CHINESE
constexpr bool kChinese = true;
#else
constexpr bool kChinese = false;
#endif

std::unique_ptr<QTranslator> g_translator;

// Findings that are known and being worked on, one a line in
// known-findings.txt beside this test (known-findings-chinese.txt for the
// Chinese check; as the check prints them, measures as "#"): they are
// printed but do not fail. A line starting with "? " is a finding on the
// cells of a view of received data, which shows only when such rows are in
// view when the window is checked.
QSet<QString> knownFindings(QSet<QString> *dependOnData = nullptr)
{
    return Layout::readKnown(QString::fromUtf8(FERRO_SOURCE_DIR "/../tests/app/english_layout/")
                                 + (kChinese ? QStringLiteral("known-findings-chinese.txt")
                                             : QStringLiteral("known-findings.txt")),
                             dependOnData);
}

// Windows whose tables are empty when they open: the buttons a user
// presses to add a row, so that the widgets in the cells are checked too.
const QHash<QString, QStringList> &rowAdders()
{
    static const QHash<QString, QStringList> adders{
        {QStringLiteral("CAN2LINAct_triggered"), {QStringLiteral("pushButtonAddNew")}},
        {QStringLiteral("SendSentDataNormal_triggered"),
         {QStringLiteral("pushButtonFastChAddToList"), QStringLiteral("pushButtonSlowChAddToList")}},
        {QStringLiteral("LINUDSSend_triggered"), {QStringLiteral("pushButtonAddToList")}},
        {QStringLiteral("SendCANDataNormal_triggered"), {QStringLiteral("pushButtonAddToList")}},
        {QStringLiteral("SendLINDataNormal_triggered"), {QStringLiteral("pushButtonAddToList")}},
        {QStringLiteral("LINUDSListSend_triggered"), {QStringLiteral("pushButtonAddToList")}},
    };
    return adders;
}

// Presses the window's "add" buttons; returns what is missing.
// Every shown "Add to list" button besides (the form's row as it opens, so
// a list shows the widest row a user adds at once).
QString addRows(const QString &entry, QWidget *window)
{
    QStringList missing;
    QSet<QAbstractButton *> pressed;
    for (const QString &name : rowAdders().value(entry)) {
        auto *button = window->findChild<QAbstractButton *>(name);
        if (!button || !button->isEnabled()) {
            missing << name;
        } else {
            pressed.insert(button);
            button->click();
        }
    }
    const QString add = kChinese ? QString::fromUtf8("添加到列表") : QStringLiteral("Add to list");
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (!pressed.contains(button) && button->isVisibleTo(window) && button->isEnabled()
            && button->text().remove(QLatin1Char('&')) == add)
            button->click();
    }
    return missing.join(QLatin1String(", "));
}

} // namespace

class TestEnglishLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void imagesResolve();
    void ncanEventsInEnglish();
    void linUdsWithoutMaster();
    void udsPduBoxesHoldARequest_data();
    void udsPduBoxesHoldARequest();
    void startChannels();
    void viewsPast100Seconds();
    void canLinPairsOneAdapter();
    void windows_data();
    void windows();
    void knownFindingsNameWindows();
    void elmosStationShowsRows();

private:
    std::unique_ptr<HubWindows::Session> session;
    std::unique_ptr<ScriptedPrompter> prompter;
    std::unique_ptr<ScriptedFileDialog> files;
};

void TestEnglishLayout::initTestCase()
{
    initConfigDir();
    {
        const auto s = openSettings();
        s->setValue(QStringLiteral("language"), kChinese ? QStringLiteral("Chinese") : QStringLiteral("English"));
        s->sync();
    }
    // Windows open as on a 1600x1000 screen (the offscreen screen is smaller).
    FitContents::setScreenSize(kScreen);
    if (!kChinese) {
        g_translator = std::make_unique<QTranslator>();
        QVERIFY(g_translator->load(QString::fromUtf8(FERRO_QM_DIR "/lang_English.qm")));
        QVERIFY(QCoreApplication::installTranslator(g_translator.get()));
    }
    prompter = std::make_unique<ScriptedPrompter>(QMessageBox::No);
    files = std::make_unique<ScriptedFileDialog>();
    session = std::make_unique<HubWindows::Session>();
    QVERIFY2(session->ready(), "the device dock did not list the scenario's adapters");
    session->main().resize(kScreen);
    LayoutCheck::settle();
}

void TestEnglishLayout::cleanupTestCase()
{
    session.reset();
    files.reset();
    prompter.reset();
    if (g_translator)
        QCoreApplication::removeTranslator(g_translator.get());
    FitContents::setScreenSize(QSize());
}

void TestEnglishLayout::imagesResolve()
{
    // Every ":/image/..." the sources and forms name, except the patterns
    // filled in at run time, is a resource.
    const QRegularExpression path(QStringLiteral(":/image/[^\"<>\\n]+\\.(png|svg|jpg|ico|gif)"));
    QStringList missing;
    int names = 0;
    QDirIterator it(QString::fromUtf8(FERRO_SOURCE_DIR), {"*.cpp", "*.h", "*.ui"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        auto matches = path.globalMatch(text);
        while (matches.hasNext()) {
            const QString name = matches.next().captured(0);
            if (name.contains(QLatin1Char('%')))
                continue;
            ++names;
            if (!QFile::exists(name))
                missing << QStringLiteral("%1: %2").arg(QDir(QString::fromUtf8(FERRO_SOURCE_DIR)).relativeFilePath(file), name);
        }
    }
    QVERIFY(names > 50);
    for (const QString &m : qAsConst(missing))
        qWarning().noquote() << "missing image" << m;
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
}

void TestEnglishLayout::ncanEventsInEnglish()
{
    if (kChinese)
        QSKIP("the English texts of the NCAN events are checked in English");
    // The NCAN event cells (the view's and the saved CSV and text rows)
    // of a read without answer and a write without acknowledge.
    const NcanFormatter format{BUS_DISPLAY_SETTING()};
    NCAN_MSG read;
    std::memset(&read, 0, sizeof read);
    read.ReadFlag = 1;
    NCAN_MSG write = read;
    write.ReadFlag = 0;
    write.DataNum = 2;
    QCOMPARE(format.messageCells(read, 0, NcanFormatter::BitEvent, 0), QStringList{"No response to read"});
    QCOMPARE(format.messageCells(write, 0, NcanFormatter::BitEvent, 0), QStringList{"No acknowledge to write"});
    write.MsgFlags = 0x04;
    QCOMPARE(format.messageCells(write, 0, NcanFormatter::BitEvent, 0), QStringList{QString()});
}

void TestEnglishLayout::linUdsWithoutMaster()
{
    // No LIN channel runs: the LIN UDS window's channel box is empty and
    // says why.
    const HubWindows::Entry e = HubWindows::entry(QStringLiteral("LINUDSSend_triggered"));
    QString shown;
    int entries = -1;
    QVERIFY(HubWindows::open(session->main(), e, [&](const HubWindows::Window &w) {
        auto *box = w.widget->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
        QVERIFY(box);
        entries = box->count();
        shown = box->placeholderText();
        w.widget->close();
    }));
    QCOMPARE(entries, 0);
    if (!kChinese)
        QCOMPARE(shown, QStringLiteral("No LIN channel runs as master"));
    else
        QVERIFY(!shown.isEmpty());
}

void TestEnglishLayout::udsPduBoxesHoldARequest_data()
{
    QTest::addColumn<QString>("entry");
    QTest::newRow("CAN") << QStringLiteral("CANBusUDS_triggered");
    QTest::newRow("LIN") << QStringLiteral("LINUDSSend_triggered");
}

void TestEnglishLayout::udsPduBoxesHoldARequest()
{
    // The request and response boxes of a UDS window, at the size it opens
    // with, show a request of 16 bytes typed in hex.
    QFETCH(QString, entry);
    QStringList narrow;
    QVERIFY(HubWindows::open(session->main(), HubWindows::entry(entry), [&](const HubWindows::Window &w) {
        Layout::sizeAsOnTheScreen(w.widget);
        Layout::settleSizing(w.widget);
        for (const char *name : {"lineEditRequestPDU", "lineEditResponsePDU"}) {
            auto *box = w.widget->findChild<QLineEdit *>(QLatin1String(name));
            QVERIFY2(box, name);
            const int needs = box->fontMetrics().horizontalAdvance(QStringLiteral("00 ").repeated(16));
            if (box->width() < needs)
                narrow << QStringLiteral("%1: %2 px, needs %3").arg(QLatin1String(name)).arg(box->width()).arg(needs);
        }
        w.widget->close();
    }));
    QVERIFY2(narrow.isEmpty(), qPrintable(narrow.join(QLatin1Char('\n'))));
}

void TestEnglishLayout::startChannels()
{
    // The windows are walked with channels running, as a user has them:
    // LIN1 of every adapter, CAN1 of every adapter but the first (so that
    // the first CAN channel and the first LIN channel of the lists belong
    // to different adapters), the CAN channels with an E2E library.
    const QList<DEV_STATE> devices = session->main().devStateList();
    bool first = true;
    for (const DEV_STATE &d : devices) {
        QString problem;
        if (d.LINChannelNum > 0) {
            DockWalk::Start s;
            s.handle = quint32(d.DevHandle);
            s.port = DockWalk::Port::LIN;
            s.protocol = BUS_LIN;
            QVERIFY2(DockWalk::startChannel(session->main().deviceManager(), s, &problem), qPrintable(problem));
        }
        if (d.CANChannelNum > 0 && !first) {
            DockWalk::Start s;
            s.handle = quint32(d.DevHandle);
            s.port = DockWalk::Port::CAN;
            s.protocol = BUS_CAN;
            // With an E2E library, so that the send windows show its columns.
            s.fill = [](QDialog *dialog) {
                if (auto *e2e = dialog->findChild<QLineEdit *>(QStringLiteral("lineEditE2EFileName")))
                    e2e->setText(QString::fromUtf8(FERRO_TEST_E2E));
            };
            QVERIFY2(DockWalk::startChannel(session->main().deviceManager(), s, &problem), qPrintable(problem));
        }
        if (d.CANChannelNum > 0)
            first = false;
    }
}

void TestEnglishLayout::canLinPairsOneAdapter()
{
    // The CAN&LIN window starts with CAN and LIN of one adapter.
    const HubWindows::Entry e = HubWindows::entry(QStringLiteral("CAN2LINAct_triggered"));
    QString can, lin;
    QVERIFY(HubWindows::open(session->main(), e, [&](const HubWindows::Window &w) {
        auto *canBox = w.widget->findChild<QComboBox *>(QStringLiteral("comboBoxCANDevAndChannel"));
        auto *linBox = w.widget->findChild<QComboBox *>(QStringLiteral("comboBoxLINDevAndChannel"));
        QVERIFY(canBox && linBox);
        QVERIFY2(canBox->count() > 0 && linBox->count() > 0, "CAN and LIN channels run");
        can = canBox->currentText();
        lin = linBox->currentText();
        const QString adapter = can.section(QLatin1Char(']'), 0, 0);
        bool offered = false;
        for (int i = 0; i < linBox->count(); ++i)
            offered = offered || linBox->itemText(i).section(QLatin1Char(']'), 0, 0) == adapter;
        if (!offered)
            lin = can; // no LIN channel of that adapter runs: nothing to pair
        w.widget->close();
    }));
    QCOMPARE(lin.section(QLatin1Char(']'), 0, 0), can.section(QLatin1Char(']'), 0, 0));
}

void TestEnglishLayout::elmosStationShowsRows()
{
    // The Elmos station opens with several of its channel rows in view.
    const HubWindows::Entry e = HubWindows::entry(QStringLiteral("ElmosFlashLoaderAct_triggered"));
    int rows = 0;
    int shown = 0;
    QVERIFY(HubWindows::open(session->main(), e, [&](const HubWindows::Window &w) {
        Layout::sizeAsOnTheScreen(w.widget);
        auto *scroll = w.widget->findChild<QScrollArea *>(QStringLiteral("scrollArea"));
        QVERIFY(scroll && scroll->widget());
        const QRect viewport(QPoint(0, 0), scroll->viewport()->size());
        for (QWidget *row : scroll->widget()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!row->isVisible())
                continue;
            ++rows;
            const QRect inView = QRect(row->mapTo(scroll->viewport(), QPoint(0, 0)), row->size());
            if (viewport.contains(inView))
                ++shown;
        }
        w.widget->close();
    }));
    QVERIFY2(rows > 1, "the scenario's adapters give the station several rows");
    QVERIFY2(shown >= qMin(rows, 5), qPrintable(QStringLiteral("%1 of %2 rows in view").arg(shown).arg(rows)));
}

void TestEnglishLayout::windows_data()
{
    HubWindows::addRows();
}

void TestEnglishLayout::windows()
{
    QFETCH(QString, entry);
    const HubWindows::Entry e = HubWindows::entry(entry);
    QStringList found;
    QString problem;
    const bool opened = HubWindows::open(session->main(), e, [&](const HubWindows::Window &w) {
        QWidget *window = w.widget;
        if (w.dock) {
            // A view docks into the main window, which the user keeps at the
            // screen's size; a new view is tabbed with the others, brought
            // to the front here.
            w.dock->raise();
        } else {
            Layout::sizeAsOnTheScreen(window);
        }
        QWidget *checked = w.dock ? static_cast<QWidget *>(w.dock) : window;
        const QString missing = addRows(e.name, window);
        if (!missing.isEmpty())
            found << QStringLiteral("%1: no enabled button %2 to add a row").arg(e.name, missing);
        Layout::settleSizing(checked);
        LayoutCheck check(e.name, kChinese ? LayoutCheck::Chinese : LayoutCheck::English);
        check.window(checked);
        found << check.found;
        if (!w.modal && !w.dock)
            window->close();
    }, &problem);
    QVERIFY2(opened, qPrintable(problem));
    static const QSet<QString> known = knownFindings();
    QStringList fresh;
    QSet<QString> keys;
    for (const QString &f : qAsConst(found)) {
        const QString key = Layout::findingKey(f);
        keys.insert(key);
        qWarning().noquote() << (known.contains(key) ? "known:" : "finding:") << f;
        if (!known.contains(key))
            fresh << f;
    }
    QStringList gone;
    static QSet<QString> onData;
    static const QSet<QString> loaded = knownFindings(&onData);
    Q_UNUSED(loaded)
    for (const QString &k : known) {
        if (k.startsWith(entry + QLatin1Char(':')) && !keys.contains(k) && !onData.contains(k))
            gone << k;
    }
    for (const QString &g : qAsConst(gone))
        qWarning().noquote() << "known finding not seen, take it out of known-findings.txt:" << g;
    QVERIFY2(fresh.isEmpty(), qPrintable(QStringLiteral("%1 finding(s)").arg(fresh.size())));
    QVERIFY2(gone.isEmpty(), qPrintable(QStringLiteral("%1 known finding(s) gone").arg(gone.size())));
}

void TestEnglishLayout::knownFindingsNameWindows()
{
    // A known finding is checked with its window; one naming no window
    // would never be found gone.
    QSet<QString> names;
    for (const HubWindows::Entry &e : HubWindows::entries())
        names.insert(e.name);
    for (const QString &k : knownFindings())
        QVERIFY2(names.contains(k.section(QLatin1Char(':'), 0, 0)), qPrintable(k));
}

void TestEnglishLayout::viewsPast100Seconds()
{
    // A session that has run for minutes: the simulator's clock moved on
    // past 100 s of the channels' start (in steps, the receive threads
    // taking what came), then a view of every kind opened and fed a little
    // longer. Their rows, stamped past 100 s, show whole.
    podsim::useVirtualClock(true);
    const auto run = [](int ms, int step) {
        for (int done = 0; done < ms; done += step) {
            podsim::advanceMs(step);
            QTest::qWait(5);
        }
    };
    run(100000, 500);
    QList<std::pair<QString, QPointer<QWidget>>> views;
    for (const HubWindows::Entry &e : HubWindows::entries()) {
        if (!e.isView())
            continue;
        QString problem;
        QVERIFY2(HubWindows::open(session->main(), e, [&](const HubWindows::Window &w) {
            views.append({e.name, QPointer<QWidget>(w.dock)});
        }, &problem), qPrintable(problem));
    }
    run(3000, 100);
    // The row a view shows first, stamped past 100 s.
    const auto pastHundred = [](QWidget *dock) {
        for (QAbstractItemView *v : dock->findChildren<QAbstractItemView *>()) {
            const QModelIndex top = v->isVisible() && v->model() ? v->indexAt(QPoint(1, 1)) : QModelIndex();
            for (int c = 0; top.isValid() && c < v->model()->columnCount(); ++c) {
                const QString title = v->model()->headerData(c, Qt::Horizontal).toString();
                bool ok = false;
                const double seconds = top.sibling(top.row(), c).data().toString().toDouble(&ok);
                if (ok && seconds > 100.0
                    && (title.contains(QLatin1String("time"), Qt::CaseInsensitive)
                        || title.contains(QString::fromUtf8("时间"))))
                    return true;
            }
        }
        return false;
    };
    static const QSet<QString> known = knownFindings();
    QStringList fresh;
    bool reached = false;
    for (const auto &[name, dock] : qAsConst(views)) {
        if (!dock)
            continue;
        dock->raise();
        // A view in front shows what came (fed a little more meanwhile).
        const bool past = QTest::qWaitFor([&, dock = dock] {
            podsim::advanceMs(50);
            return pastHundred(dock);
        }, 3000);
        reached = reached || past;
        Layout::settleSizing(dock);
        LayoutCheck check(name, kChinese ? LayoutCheck::Chinese : LayoutCheck::English);
        check.window(dock);
        for (const QString &f : qAsConst(check.found)) {
            const bool isKnown = known.contains(Layout::findingKey(f));
            qWarning().noquote() << (isKnown ? "known:" : "finding:") << f;
            if (!isKnown)
                fresh << f;
        }
    }
    podsim::useVirtualClock(false);
    QVERIFY2(reached, "no view shows a row stamped past 100 s");
    QVERIFY2(fresh.isEmpty(), qPrintable(QStringLiteral("%1 finding(s)").arg(fresh.size())));
}

FERRO_TEST_MAIN(TestEnglishLayout)
#include "tst_english_layout.moc"
