// The UDS flow editor of the CAN flash window as a reader sees it on a
// 1600x1000 screen, in English and in Chinese: as it opens from the gear
// beside the flow file (the example flow loaded), with the page of every
// service of the catalogue, and with the page of every step of a flow that
// holds each kind of step (the example's requests, key access and download
// with its image read, a delay, a pause and a message file). Every state is
// judged by the shared layout check (tests/support/layoutcheck.h) with
// nothing known to be cut: all controls whole, no form scrolling sideways,
// the window within the screen.

#include "dialogcanudsbootconfig.h"
#include "dialogcanudsbootloader.h"
#include "dockwalk.h"
#include "englishui.h"
#include "hubwindows.h"
#include "layoutcheck.h"
#include "mainwindow.h"
#include "scriptedfiledialog.h"
#include "scriptedprompter.h"
#include "testenv.h"
#include "appsettings.h"
#include "walkthroughstart.h"

#include <QAbstractButton>
#include <QFile>
#include <QPointer>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>


namespace {

constexpr quint32 kDemo = 0x53010203; // the CAN FD + LIN adapter with the demo nodes

// The button of `window` itself (its flow editor has some of the same names).
QAbstractButton *ownButton(QWidget *window, const char *name)
{
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>(QLatin1String(name)))
        if (b->window() == window)
            return b;
    return nullptr;
}

} // namespace

class TestUdsFlowLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The English catalogue can be loaded; each row then chooses.
        QVERIFY(Walkthrough::prepareEnglishStart());
    }

    void cleanupTestCase() { EnglishUi::install(); }

    void editorStates_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::newRow("English") << false;
        QTest::newRow("Chinese") << true;
    }

    void editorStates()
    {
        QFETCH(bool, chinese);
        if (chinese)
            EnglishUi::uninstall();
        else
            QVERIFY(EnglishUi::install());
        {
            const auto s = openSettings();
            s->setValue(QStringLiteral("language"), chinese ? QStringLiteral("Chinese") : QStringLiteral("English"));
            s->sync();
        }
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (const char *name : {"demo_flash.tflash", "demo_app.hex"})
            QVERIFY(QFile::copy(QStringLiteral(FERRO_EXAMPLES "/") + QLatin1String(name),
                                dir.filePath(QLatin1String(name))));
        const QString messages = dir.filePath(QStringLiteral("messages.txt"));
        {
            QFile f(messages);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("7E0 02 10 03\n");
        }
        ScriptedPrompter prompter(QMessageBox::Ok);
        ScriptedFileDialog files;
        HubWindows::Session session;
        QVERIFY2(session.ready(), "the device dock did not list the scenario's adapters");
        session.main().resize(LayoutCheck::screen());
        DockWalk::Start can;
        can.handle = kDemo;
        can.port = DockWalk::Port::CAN;
        can.protocol = BUS_CAN;
        QString problem;
        QVERIFY2(session.startChannel(can, &problem), qPrintable(problem));

        QPointer<DialogCANUDSBootloader> window;
        QVERIFY2(HubWindows::open(session.main(), HubWindows::entry(QStringLiteral("CANUDSBootloaderAct_triggered")),
                                  [&](const HubWindows::Window &w) {
                                      window = qobject_cast<DialogCANUDSBootloader *>(w.widget);
                                  },
                                  &problem),
                 qPrintable(problem));
        QVERIFY(window);
        QAbstractButton *openFlow = ownButton(window, "toolButtonOpenFile");
        QAbstractButton *gear = ownButton(window, "toolButtonFlowConfig");
        QVERIFY(openFlow && gear);
        files.acceptNext({dir.filePath(QStringLiteral("demo_flash.tflash"))});
        openFlow->click();
        QVERIFY2(prompter.prompts().isEmpty(), qPrintable(prompter.texts().join(QLatin1Char('\n'))));
        gear->click();
        QPointer<DialogCANUDSBootConfig> editor = window->flowEditor();
        QVERIFY(editor && editor->isVisible());
        auto *tree = editor->findChild<QTreeView *>(QStringLiteral("treeViewService"));
        auto *table = editor->findChild<QTableWidget *>(QStringLiteral("tableWidgetBootCmdList"));
        QVERIFY(tree && table && tree->model());
        QVERIFY(table->rowCount() > 3);

        QStringList found;
        const auto judge = [&](const QString &state) {
            Layout::settleSizing(editor);
            LayoutCheck check(state, chinese ? LayoutCheck::Chinese : LayoutCheck::English);
            check.window(editor);
            found << check.found;
        };
        judge(QStringLiteral("as it opens"));

        // Every service's page, as a click on the service offers it.
        const QAbstractItemModel *services = tree->model();
        QVERIFY(services->rowCount() > 5);
        for (int r = 0; r < services->rowCount(); ++r) {
            const QModelIndex service = services->index(r, 0);
            tree->setCurrentIndex(service);
            emit tree->clicked(service);
            judge(QStringLiteral("service %1").arg(service.data().toString()));
        }

        // The other kinds of step, from the list's tool buttons and a
        // message file.
        for (const char *name : {"toolButtonInsertDelay", "toolButtonInsertPause"}) {
            auto *b = editor->findChild<QAbstractButton *>(QLatin1String(name));
            QVERIFY2(b, name);
            b->click();
        }
        files.acceptNext({messages});
        editor->findChild<QAbstractButton *>(QStringLiteral("toolButtonOpenFile"))->click();
        QVERIFY2(prompter.prompts().isEmpty(), qPrintable(prompter.texts().join(QLatin1Char('\n'))));

        // Every step's page, as a click on its row shows it.
        for (int r = 0; r < table->rowCount(); ++r) {
            const QModelIndex row = table->model()->index(r, 0);
            table->setCurrentIndex(row);
            emit table->clicked(row);
            judge(QStringLiteral("step %1 %2").arg(r + 1).arg(row.data().toString()));
        }
        QVERIFY2(prompter.prompts().isEmpty(), qPrintable(prompter.texts().join(QLatin1Char('\n'))));
        for (const QString &f : qAsConst(found))
            qWarning().noquote() << "finding:" << f;
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("%1 finding(s)").arg(found.size())));
        editor->close();
        window->close();
    }
};

FERRO_TEST_MAIN(TestUdsFlowLayout)
#include "tst_uds_flow_layout.moc"
