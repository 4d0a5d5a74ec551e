// Every bench of the bench table as a user opens it, in Chinese and in
// English: the main window on the default scenario, CAN1 of the demo adapter
// started through the device dock (and LIN1 as master, for the BH7R_P mode
// key), the bench opened from its entry under "Tools" > "Button Test". The
// window is the row's (object name, the title its menu entry reads), the key
// module on CAN1 plays the row's product, and the panel's adapter calls
// follow the start button: stopped, the panel leaves the adapter alone;
// started again, it works again. The two benches without a control row work
// from their opening.
#include "buttonbenches.h"
#include "dockwalk.h"
#include "englishui.h"
#include "hubwindows.h"
#include "mainwindow.h"
#include "metatypes.h"
#include "podlink_sim.h"
#include "podlink_sim_button.h"
#include "scriptedprompter.h"
#include "testenv.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolBar>
#include <QtTest>

#include "quiet.h"

#include <memory>

using namespace ButtonBench;

namespace {

constexpr quint32 kDemo = 0x53010203; // the default scenario's CAN FD + LIN adapter, a key module on CAN1-CAN2
const char *const kNode = "buttonModule@0x53010203/CAN1";

enum Lang { Chinese = 0, English = 1 };

struct Words
{
    const char *tools, *buttonTest, *namedTest, *master, *start, *stop;
};

const Words kWords[] = {
    {"工具集合", "按键测试", "按键测试(%1)", "主机", "开始", "停止"},
    {"Tools", "Button Test", "Button Test (%1)", "Master", "Start", "Stop"},
};

QString plain(QString text)
{
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// The action at the end of a menu path of the main window's tool bar, or null.
QAction *menuAction(MainWindow &w, const QStringList &path)
{
    auto *bar = w.findChild<QToolBar *>(QStringLiteral("mainToolBar"));
    QList<QAction *> actions = bar ? bar->actions() : QList<QAction *>();
    QAction *found = nullptr;
    for (const QString &step : path) {
        found = nullptr;
        for (QAction *a : qAsConst(actions))
            if (plain(a->text()) == step) {
                found = a;
                break;
            }
        if (!found)
            return nullptr;
        actions = found->menu() ? found->menu()->actions() : QList<QAction *>();
    }
    return found;
}

// The adapter calls by which a panel of the module works on its adapter.
QStringList workCalls(Module module)
{
    const ModuleDef &def = moduleDef(module);
    QStringList calls;
    if (!def.sends.empty())
        calls << QStringLiteral("CANFD_SendMsg");
    if (def.dio == DioUse::Watchdog)
        calls << QStringLiteral("DIO_SetPins") << QStringLiteral("DIO_ResetPins");
    if (def.dio == DioUse::InputKey)
        calls << QStringLiteral("DIO_ReadPins");
    return calls;
}

// Those calls on the demo adapter since `sinceUs`.
int workSince(const QStringList &calls, long long sinceUs)
{
    int n = 0;
    for (const QString &f : calls)
        for (const podsim::CallRecord &r : podsim::callLog(f.toStdString()))
            n += r.handle == kDemo && r.startUs >= sinceUs;
    return n;
}

} // namespace

class TestAppButtonBenches : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        registerCoreMetaTypes();
        m_prompter = std::make_unique<ScriptedPrompter>(QMessageBox::Ok);
    }
    void cleanupTestCase()
    {
        m_session.reset();
        EnglishUi::uninstall();
        m_prompter.reset();
    }
    void everyBenchFromItsMenu_data();
    void everyBenchFromItsMenu();

private:
    bool startSession(Lang lang);

    std::unique_ptr<ScriptedPrompter> m_prompter;
    std::unique_ptr<HubWindows::Session> m_session;
    int m_lang = -1;
};

// The main window in the language, its demo adapter's CAN1 and LIN1 started
// from the dock (once per language).
bool TestAppButtonBenches::startSession(Lang lang)
{
    if (m_session && m_lang == int(lang))
        return true;
    m_session.reset();
    if (lang == English) {
        if (!EnglishUi::install())
            return false;
    } else {
        EnglishUi::uninstall();
    }
    m_lang = int(lang);
    m_session = std::make_unique<HubWindows::Session>();
    if (!m_session->ready())
        return false;
    DockWalk::Start can;
    can.handle = kDemo;
    can.port = DockWalk::Port::CAN;
    can.channel = 0;
    can.protocol = BUS_CAN;
    DockWalk::Start lin;
    lin.handle = kDemo;
    lin.port = DockWalk::Port::LIN;
    lin.channel = 0;
    lin.protocol = BUS_LIN;
    const QString master = QString::fromUtf8(kWords[lang].master);
    lin.fill = [master](QDialog *d) {
        if (auto *box = d->findChild<QComboBox *>(QStringLiteral("comboBoxMasterMode")))
            box->setCurrentIndex(qMax(0, box->findText(master)));
    };
    QString problem;
    if (!m_session->startChannel(can, &problem) || !m_session->startChannel(lin, &problem)) {
        qWarning("%s", qPrintable(problem));
        m_session.reset();
        return false;
    }
    return true;
}

void TestAppButtonBenches::everyBenchFromItsMenu_data()
{
    QTest::addColumn<int>("lang");
    QTest::addColumn<int>("row");
    for (int lang : {Chinese, English})
        for (int row = 0; row < benches().size(); ++row)
            QTest::addRow("%s: %s", lang == Chinese ? "Chinese" : "English", benches().at(row).name)
                << lang << row;
}

void TestAppButtonBenches::everyBenchFromItsMenu()
{
    QFETCH(int, lang);
    QFETCH(int, row);
    const BenchDef &def = benches().at(row);
    const Words &words = kWords[lang];
    QVERIFY(startSession(Lang(lang)));
    MainWindow &main = m_session->main();

    const QString entry = def.namedInTitle ? QString::fromUtf8(words.namedTest).arg(QLatin1String(def.name))
                                           : QString::fromUtf8(words.buttonTest);
    QAction *action = menuAction(main, {QString::fromUtf8(words.tools), QString::fromUtf8(words.buttonTest), entry});
    QVERIFY2(action, qPrintable(entry));
    const QList<ButtonBenchDialog *> before = main.findChildren<ButtonBenchDialog *>();
    const long long openedUs = podsim::nowUs();
    action->trigger();
    QPointer<ButtonBenchDialog> bench;
    for (ButtonBenchDialog *d : main.findChildren<ButtonBenchDialog *>())
        if (!before.contains(d))
            bench = d;
    QVERIFY2(bench, qPrintable(entry));
    auto closeBench = qScopeGuard([&bench] {
        if (bench)
            bench->close();
        QTRY_VERIFY(bench.isNull());
    });
    // The row's window, named as its menu entry.
    QCOMPARE(&bench->def(), &def);
    QCOMPARE(bench->objectName(), QLatin1String(def.objectName));
    QCOMPARE(bench->windowTitle(), entry);

    // Its panel on the demo adapter serves the row's product.
    const QStringList calls = workCalls(def.module);
    QVERIFY(!calls.isEmpty());
    QTRY_VERIFY2_WITH_TIMEOUT(QString::fromStdString(podsim::buttonModuleVariant(kNode))
                                      .compare(QLatin1String(def.name), Qt::CaseInsensitive)
                                  == 0,
                              podsim::buttonModuleVariant(kNode).c_str(), 5000);
    QTRY_VERIFY(workSince(calls, openedUs) > 0);

    auto *start = bench->findChild<QPushButton *>(QStringLiteral("pushButtonStart"));
    QVERIFY(start);
    if (start->isHidden())
        return; // no control row: the bench works from its opening
    start->click();
    QCOMPARE(start->text(), QString::fromUtf8(words.stop));
    const long long startedUs = podsim::nowUs();
    QTRY_VERIFY(workSince(calls, startedUs) > 0);
    // Stopped: no more calls (a second's watch).
    start->click();
    QCOMPARE(start->text(), QString::fromUtf8(words.start));
    const long long stoppedUs = podsim::nowUs();
    expectQuietFor(1000);
    QCOMPARE(workSince(calls, stoppedUs), 0);
    // Started again: the panel works again.
    const long long againUs = podsim::nowUs();
    start->click();
    QTRY_VERIFY(workSince(calls, againUs) > 0);
}

FERRO_TEST_MAIN(TestAppButtonBenches)
#include "tst_app_button_benches.moc"
