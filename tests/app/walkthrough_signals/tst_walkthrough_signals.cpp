// The README's walkthroughs of the signal displays, followed as a new user
// follows them in English: channels start through the device dock and the
// real channel dialog, the database view opens from the main window's menu,
// its signal rows' context menu opens the displays in a CAN curve view, and
// the demo traffic's values arrive in them. A restart (a new main window on
// the same configuration folder) brings the windows back.
//
// With FERRO_SCREENSHOT_DIR set and a real X server (tools/screenshots.sh)
// the walks save the README's pictures of the states they reach.

#include "appsettings.h"
#include "candbcviewform.h"
#include "canshowwavelayout.h"
#include "curvewidget.h"
#include "dialogcanaddusersig.h"
#include "dockwalk.h"
#include "docpictures.h"
#include "userpaths.h"
#include "formboolshow.h"
#include "formcanshowwave.h"
#include "formgaugeshow.h"
#include "gaugecar.h"
#include "formlcdshow.h"
#include "formlinshowwave.h"
#include "dialogcanudsbootloader.h"
#include "dialogcanudssettings.h"
#include "dialogcanudsbootconfig.h"
#include "dialogcrcsetting.h"
#include "formcanudsdownloadfile.h"
#include "formgbt27930.h"
#include "gbtcurveplot.h"
#include "multicurvesplot.h"
#include "formcansenddbcchanged.h"
#include "formsendmsgtable.h"
#include "sigchangeform.h"
#include "busviewtracefiles.h"
#include "dialogdecodelindata.h"
#include "linviewform.h"
#include "recordtablemodel.h"
#include "formwaveshowall.h"
#include "helpers.h"
#include "hubregistry.h"
#include "hubwindows.h"
#include "mainwindow.h"
#include "metatypes.h"
#include "podlink_sim.h"
#include "scriptedfiledialog.h"
#include "scriptedprompter.h"
#include "signalviewscript.h"
#include "testenv.h"
#include "walkthroughstart.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QTemporaryDir>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

using DockWalk::Port;

constexpr quint32 kDemo = 0x53010203; // the CAN FD + LIN adapter with the demo nodes

// Display kinds of the database view's menu (the action's data).
enum Display { Curve = 0, Gauge = 1, Lamp = 2, Number = 3 };

// The proxy index of a signal row under a message row of a database view's
// tree (the message's name in one of its cells); invalid when none.
QModelIndex signalRow(const QAbstractItemModel *model, const QString &message, const QString &signal)
{
    for (int r = 0; model && r < model->rowCount(); ++r) {
        bool named = false;
        for (int c = 0; c < model->columnCount() && !named; ++c)
            named = model->index(r, c).data().toString() == message;
        if (!named)
            continue;
        const QModelIndex parent = model->index(r, 0);
        for (int k = 0; k < model->rowCount(parent); ++k)
            for (int c = 0; c < model->columnCount(parent); ++c)
                if (model->index(k, c, parent).data().toString() == signal)
                    return model->index(k, 0, parent);
    }
    return QModelIndex();
}

} // namespace

class TestWalkthroughSignals : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<HubWindows::Session> session;
    MainWindow *w = nullptr;
    std::unique_ptr<ScriptedPrompter> prompter;
    std::unique_ptr<ScriptedFileDialog> files;

    bool startProgram()
    {
        session = std::make_unique<HubWindows::Session>();
        w = &session->main();
        w->resize(1560, 950);
        return DockWalk::waitForDevice(w->deviceManager(), kDemo);
    }

    // CAN1 of the demo adapter started from the dock with the demo database
    // set in its dialog.
    void startCan1WithDbc()
    {
        DockWalk::Start s;
        s.handle = kDemo;
        s.port = Port::CAN;
        s.channel = 0;
        s.protocol = BUS_CAN;
        const QString dbc = QStringLiteral(FERRO_EXAMPLES "/demo.dbc");
        s.fill = [dbc](QDialog *d) {
            d->findChild<QLineEdit *>(QStringLiteral("lineEditDBCFileName"))->setText(dbc);
        };
        QString problem;
        QVERIFY2(session->startChannel(s, &problem), qPrintable(problem));
        QVERIFY2(prompter->prompts().isEmpty(), qPrintable(prompter->texts().join(QLatin1Char('\n'))));
    }

    // LIN1 of the demo adapter started as slave with the demo LDF: the
    // simulator's body controller drives the demo schedule on it.
    void startLin1WithLdf()
    {
        DockWalk::Start s;
        s.handle = kDemo;
        s.port = Port::LIN;
        s.channel = 0;
        s.protocol = BUS_LIN;
        const QString ldf = QStringLiteral(FERRO_EXAMPLES "/demo.ldf");
        s.fill = [ldf](QDialog *d) {
            auto *mode = d->findChild<QComboBox *>(QStringLiteral("comboBoxMasterMode"));
            mode->setCurrentIndex(mode->findText(QStringLiteral("Slave")));
            d->findChild<QLineEdit *>(QStringLiteral("lineEditLDFFileName"))->setText(ldf);
        };
        QString problem;
        QVERIFY2(session->startChannel(s, &problem), qPrintable(problem));
        QVERIFY2(prompter->prompts().isEmpty(), qPrintable(prompter->texts().join(QLatin1Char('\n'))));
    }

    CANDBCViewForm *openDbcView()
    {
        w->openView(Hub::ViewKind::CANDBC);
        const QList<QWidget *> views = w->views(Hub::ViewKind::CANDBC);
        return views.size() == 1 ? qobject_cast<CANDBCViewForm *>(views.first()) : nullptr;
    }

    // Right-clicks the signal's row in the database view (once the demo
    // traffic has brought its message) and chooses the entry whose data is
    // (kind, curve window) — the displays carry (kind, -1), "Add curve to"
    // entries (0, window number). `seen` gets the menu's texts.
    void chooseOnSignal(CANDBCViewForm *view, const QString &message, const QString &signal, QPoint choice,
                        QStringList *seen = nullptr)
    {
        auto *tree = view->findChild<QTreeView *>(QStringLiteral("treeView"));
        QVERIFY(tree && tree->model());
        QTRY_VERIFY_WITH_TIMEOUT(signalRow(tree->model(), message, signal).isValid(), 15000);
        const QModelIndex row = signalRow(tree->model(), message, signal);
        tree->expand(row.parent());
        tree->scrollTo(row);
        const QPoint pos = tree->visualRect(row).center();
        QVERIFY2(tree->indexAt(pos) .isValid(), qPrintable(message + "/" + signal));
        bool offered = false;
        CANDBCViewForm::setMenuHook([&](QMenu *menu) -> QAction * {
            QAction *found = nullptr;
            for (QAction *a : menu->actions()) {
                const QList<QAction *> entries = a->menu() ? a->menu()->actions() : QList<QAction *>{a};
                for (QAction *e : entries) {
                    if (seen)
                        *seen << (a->menu() ? a->text() + "/" + e->text() : e->text());
                    if (e->data().toPoint() == choice && e->isEnabled())
                        found = e;
                }
            }
            offered = true;
            return found;
        });
        emit tree->customContextMenuRequested(pos);
        CANDBCViewForm::setMenuHook({});
        QVERIFY2(offered, "no menu on the signal row");
    }

    void noPrompts()
    {
        QVERIFY2(prompter->prompts().isEmpty(), qPrintable(prompter->texts().join(QLatin1Char('\n'))));
    }

    FormCANShowWave *curveView()
    {
        const QList<QWidget *> views = w->views(Hub::ViewKind::CANWave);
        return views.size() == 1 ? qobject_cast<FormCANShowWave *>(views.first()) : nullptr;
    }

    // The README's picture: EngineSpeed and ThrottlePos as curves,
    // VehicleSpeed as a gauge, DoorFL as a lamp and Gear as a number.
    void openDemoDisplays()
    {
        startCan1WithDbc();
        if (QTest::currentTestFailed())
            return;
        CANDBCViewForm *dbc = openDbcView();
        QVERIFY(dbc);
        QVERIFY(w->views(Hub::ViewKind::CANWave).isEmpty());
        QStringList seen;
        chooseOnSignal(dbc, "EngineData", "EngineSpeed", QPoint(Curve, -1), &seen);
        QCOMPARE(seen, QStringList({"Show as Curve", "Show as Gauge", "Show as Lamp", "Show as Number"}));
        // The curve view is created on the first request.
        QTRY_VERIFY(curveView());
        QTRY_COMPARE(curveView()->waveWindows().size(), 1);
        const int number = curveView()->waveWindows().first()->getFormIndex();
        seen.clear();
        chooseOnSignal(dbc, "EngineData", "ThrottlePos", QPoint(Curve, number), &seen);
        QVERIFY2(seen.contains(QStringLiteral("Add curve to/Signal curve %1").arg(number + 1)),
                 qPrintable(seen.join(", ")));
        chooseOnSignal(dbc, "VehicleData", "VehicleSpeed", QPoint(Gauge, -1));
        chooseOnSignal(dbc, "DoorStatus", "DoorFL", QPoint(Lamp, -1));
        chooseOnSignal(dbc, "VehicleData", "Gear", QPoint(Number, -1));
        FormCANShowWave *view = curveView();
        QTRY_COMPARE(view->lcdWindows().size(), 1);
        QCOMPARE(w->views(Hub::ViewKind::CANWave).size(), 1);
        QCOMPARE(view->waveWindows().size(), 1);
        QCOMPARE(view->gaugeWindows().size(), 1);
        QCOMPARE(view->boolWindows().size(), 1);
    }

    // The windows of the curve view show the demo traffic's values.
    void valuesArrive(FormCANShowWave *view)
    {
        FormWaveShowAll *curves = view->waveWindows().first();
        QCOMPARE(curves->curveCount(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(curves->plot()->curve(0).ys.size() > 3 && curves->plot()->curve(1).ys.size() > 3,
                                 15000);
        // EngineSpeed of a running engine, ThrottlePos a percentage.
        double rpmMax = 0;
        for (int i = 0; i < curves->plot()->curve(0).ys.size(); ++i)
            rpmMax = qMax(rpmMax, curves->plot()->curve(0).ys[i]);
        QVERIFY2(rpmMax > 500 && rpmMax < 16384, qPrintable(QString::number(rpmMax)));
        for (int i = 0; i < curves->plot()->curve(1).ys.size(); ++i)
            QVERIFY(curves->plot()->curve(1).ys[i] >= 0 && curves->plot()->curve(1).ys[i] <= 100);
        QCOMPARE(view->gaugeWindows().first()->dbcSignal().Name, QStringLiteral("VehicleSpeed"));
        QCOMPARE(view->boolWindows().first()->dbcSignal().Name, QStringLiteral("DoorFL"));
        QCOMPARE(view->lcdWindows().first()->dbcSignal().Name, QStringLiteral("Gear"));
        // The number sizes itself at its first value; the gear is 0..7.
        QTRY_VERIFY_WITH_TIMEOUT(view->lcdWindows().first()->sizeAdjusted, 15000);
        QVERIFY(view->lcdWindows().first()->value() >= 0 && view->lcdWindows().first()->value() <= 7);
        QTRY_VERIFY_WITH_TIMEOUT(view->gaugeWindows().first()->value() > 0, 30000);
    }

    // The display windows of a view each show whole: no window covers
    // another (its title bar, a curve window's tool bar), and the gauge's
    // value text covers none of its dial's numbers.
    void apart(FormCANShowWave *view)
    {
        const QList<QMdiSubWindow *> subs = view->findChildren<QMdiSubWindow *>();
        QVERIFY(subs.size() >= 4);
        for (int i = 0; i < subs.size(); ++i)
            for (int k = i + 1; k < subs.size(); ++k)
                QVERIFY2(!subs.at(i)->geometry().intersects(subs.at(k)->geometry()),
                         qPrintable(QStringLiteral("%1 covers %2").arg(subs.at(k)->windowTitle(), subs.at(i)->windowTitle())));
        for (FormGaugeShow *g : view->gaugeWindows()) {
            const QRectF value = g->gauge()->valueRect();
            for (const QRectF &label : g->gauge()->labelRects())
                QVERIFY2(!value.intersects(label), qPrintable(g->gauge()->valueText()));
        }
    }

    // For a picture: the curve view out of the dock with room, the curve
    // window maximized in it, as a user arranges them to look at one.
    void showWhole(QWidget *view, FormWaveShowAll *curves)
    {
        DocPictures::floatView(view, QSize(1500, 860));
        if (auto *sub = qobject_cast<QMdiSubWindow *>(curves->parentWidget()))
            sub->showMaximized();
    }

private slots:
    void initTestCase()
    {
        // In English, as the README's walkthroughs and pictures show it.
        QVERIFY(Walkthrough::prepareEnglishStart());
    }

    void init()
    {
        qunsetenv("PODLINK_SCENARIO");
        QVERIFY(podsim::loadScenarioFile("default"));
        QVERIFY(podsim::scenarioWarnings().empty());
        prompter = std::make_unique<ScriptedPrompter>(QMessageBox::Ok);
        files = std::make_unique<ScriptedFileDialog>();
        // Each walkthrough starts without the windows and user signals an
        // earlier one kept.
        QFile::remove(configDir + QLatin1String(CANShowWaveLayout::kFileName));
        QFile::remove(FormCANShowWave::workingCopyPath());
        QFile::remove(configDir + QLatin1String(FormLINShowWave::kLayoutFile));
        QFile::remove(FormLINShowWave::workingCopyPath());
        QFile::remove(configDir + QStringLiteral("CANSendList.ini"));
    }

    void cleanup()
    {
        qunsetenv("PODLINK_SCENARIO");
        CANDBCViewForm::setMenuHook({});
        session.reset();
        w = nullptr;
        files.reset();
        prompter.reset();
        // The states judged inside a dialog's event loop.
        const QStringList cut = DocPictures::takeFailed();
        QVERIFY2(cut.isEmpty(), qPrintable(QStringLiteral("cut: ") + cut.join(QLatin1String(", "))));
    }

    // "A right click on a signal row of the DBC view": EngineSpeed and
    // ThrottlePos as curves in one window, VehicleSpeed as a gauge, DoorFL
    // as a lamp and Gear as a number, all in one CAN curve view created on
    // the first request; the demo traffic's values reach every window.
    // Then the program restarts: the curve view, opened from the menu on
    // the same channel, brings the windows back with their signals.
    void curveViewAndRestart()
    {
        QVERIFY(startProgram());
        openDemoDisplays();
        if (QTest::currentTestFailed())
            return;
        valuesArrive(curveView());
        if (QTest::currentTestFailed())
            return;
        DocPictures::floatView(curveView(), QSize(1500, 900));
        apart(curveView());
        QVERIFY(DocPictures::save(curveView(), "canwaveview.png", 1500));

        session.reset(); // the program ends, the layout is kept
        w = nullptr;
        QVERIFY(startProgram());
        startCan1WithDbc();
        w->openView(Hub::ViewKind::CANWave);
        FormCANShowWave *view = curveView();
        QVERIFY(view);
        QTRY_COMPARE(view->waveWindows().size(), 1);
        QTRY_COMPARE(view->lcdWindows().size(), 1);
        QCOMPARE(view->gaugeWindows().size(), 1);
        QCOMPARE(view->boolWindows().size(), 1);
        valuesArrive(view);
        DocPictures::floatView(view, QSize(1500, 900));
        apart(view);
        QVERIFY(DocPictures::save(view, "canwaverestored.png", 1500));
    }
    // "新增信号" under the user tree: a signal over the demo ECU's
    // EngineData bytes, defined in the dialog without a database entry,
    // shown as a curve from the user tree's menu with the engine's speed;
    // kept in the configuration folder, it is there again after a restart.
    void userSignal()
    {
        QVERIFY(startProgram());
        startCan1WithDbc();
        w->openView(Hub::ViewKind::CANWave);
        FormCANShowWave *view = curveView();
        QVERIFY(view);
        QVERIFY(view->userMessages().isEmpty());
        QVERIFY(view->waveWindows().isEmpty());
        bool answered = false;
        QTimer::singleShot(0, [&answered] {
            auto *d = qobject_cast<DialogCANAddUserSig *>(QApplication::activeModalWidget());
            if (!d)
                return;
            answered = true;
            d->findChild<QLineEdit *>(QStringLiteral("lineEditMsgName"))->setText(QStringLiteral("Engine"));
            d->findChild<QSpinBox *>(QStringLiteral("spinBoxMsgID"))->setValue(0x100);
            d->findChild<QLineEdit *>(QStringLiteral("lineEditSigName"))->setText(QStringLiteral("Rpm"));
            d->findChild<QComboBox *>(QStringLiteral("comboBoxByteOrder"))->setCurrentText(QStringLiteral("INTEL"));
            d->findChild<QSpinBox *>(QStringLiteral("spinBoxSigIndex"))->setValue(0);
            d->findChild<QSpinBox *>(QStringLiteral("spinBoxSigLen"))->setValue(16);
            d->findChild<QDoubleSpinBox *>(QStringLiteral("doubleSpinBoxFactor"))->setValue(0.25);
            d->findChild<QLineEdit *>(QStringLiteral("lineEditSigUnit"))->setText(QStringLiteral("rpm"));
            DocPictures::save(d, "dbcusersignal.png");
            d->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok)->click();
        });
        auto *add = view->findChild<QPushButton *>(QStringLiteral("pushButtonAddNewSig"));
        QVERIFY(add);
        // The buttons under the user tree say what they do.
        QCOMPARE(add->text(), QStringLiteral("New signal"));
        QCOMPARE(view->findChild<QPushButton *>(QStringLiteral("pushButtonOpenUserSigFile"))->text(),
                 QStringLiteral("Open File"));
        QCOMPARE(view->findChild<QPushButton *>(QStringLiteral("pushButtonSaveUserSigFile"))->text(),
                 QStringLiteral("Save File"));
        add->click();
        QVERIFY(answered);
        QVERIFY2(prompter->prompts().isEmpty(), qPrintable(prompter->texts().join(QLatin1Char('\n'))));
        QCOMPARE(view->userMessages().size(), 1);
        QTreeView *tree = view->userTree();
        const QModelIndex row = itemIndex(tree, "Engine", "Rpm");
        QVERIFY(row.isValid());
        tree->expandAll();
        tree->scrollTo(row);
        {
            MenuScript menu;
            menu.choice = QStringLiteral("Show as Curve");
            emit tree->customContextMenuRequested(tree->visualRect(row).center());
            QVERIFY2(menu.seen.contains(menu.choice), qPrintable(menu.seen.join(", ")));
        }
        QTRY_COMPARE(view->waveWindows().size(), 1);
        FormWaveShowAll *curves = view->waveWindows().first();
        QTRY_VERIFY_WITH_TIMEOUT(curves->plot()->curve(0).ys.size() > 3, 15000);
        double rpmMax = 0;
        for (int i = 0; i < curves->plot()->curve(0).ys.size(); ++i)
            rpmMax = qMax(rpmMax, curves->plot()->curve(0).ys[i]);
        QVERIFY2(rpmMax > 500 && rpmMax < 16384, qPrintable(QString::number(rpmMax)));

        session.reset();
        w = nullptr;
        QVERIFY(startProgram());
        startCan1WithDbc();
        w->openView(Hub::ViewKind::CANWave);
        view = curveView();
        QVERIFY(view);
        QCOMPARE(view->userMessages().size(), 1);
        QCOMPARE(view->userMessages().first().ID, 0x100u);
        QVERIFY(itemIndex(view->userTree(), "Engine", "Rpm").isValid());
    }
    // A curve window records the incoming values into one CSV file per
    // message in a chosen folder; the recording, imported into another
    // curve window with its button, becomes a curve there with the values
    // the first window plotted.
    void curveCsvImport()
    {
        QVERIFY(startProgram());
        startCan1WithDbc();
        CANDBCViewForm *dbc = openDbcView();
        QVERIFY(dbc);
        chooseOnSignal(dbc, "EngineData", "EngineSpeed", QPoint(Curve, -1));
        QTRY_VERIFY(curveView());
        FormCANShowWave *view = curveView();
        QTRY_COMPARE(view->waveWindows().size(), 1);
        FormWaveShowAll *recording = view->waveWindows().first();

        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        files->acceptNext({folder.path()});
        recording->findChild<QPushButton *>(QStringLiteral("pushButtonSaveToFile"))->click();
        QVERIFY(recording->isRecording());
        // A few seconds of the engine's speed, as a curve shows them.
        const int before = recording->plot()->curve(0).ys.size();
        QTRY_VERIFY_WITH_TIMEOUT(recording->plot()->curve(0).ys.size() >= before + 20, 15000);
        const double from = recording->plot()->curve(0).xs[before];
        QTRY_VERIFY_WITH_TIMEOUT(recording->plot()->curve(0).xs.last() >= from + 4.0, 15000);
        recording->findChild<QPushButton *>(QStringLiteral("pushButtonSaveToFile"))->click();
        QVERIFY(!recording->isRecording());
        noPrompts();
        const QStringList written = QDir(folder.path()).entryList({QStringLiteral("*.csv")}, QDir::Files);
        QCOMPARE(written.size(), 1);
        QVERIFY2(written.first().startsWith(QStringLiteral("EngineData")), qPrintable(written.first()));

        // A second window (VehicleSpeed) imports the file.
        chooseOnSignal(dbc, "VehicleData", "VehicleSpeed", QPoint(Curve, -1));
        QTRY_COMPARE(view->waveWindows().size(), 2);
        FormWaveShowAll *imported = view->waveWindows().last();
        QCOMPARE(imported->curveCount(), 1);
        files->acceptNext({folder.filePath(written.first())});
        imported->findChild<QPushButton *>(QStringLiteral("pushButtonOpenFile"))->click();
        noPrompts();
        QCOMPARE(imported->plot()->curveCount(), 2);
        const CurveWidget::Curve &curve = imported->plot()->curve(1);
        QCOMPARE(curve.name, QStringLiteral("EngineSpeed"));
        QVERIFY2(curve.ys.size() >= 20, qPrintable(QString::number(curve.ys.size())));
        // Every imported value is one the first window plotted (within the
        // file's number format).
        const CurveWidget::Curve &live = recording->plot()->curve(0);
        QVector<double> plotted;
        for (int i = 0; i < live.ys.size(); ++i)
            plotted << live.ys[i];
        std::sort(plotted.begin(), plotted.end());
        for (int i = 0; i < curve.ys.size(); ++i) {
            const double y = curve.ys[i];
            const auto at = std::lower_bound(plotted.begin(), plotted.end(), y - 0.01);
            QVERIFY2(at != plotted.end() && *at <= y + 0.01, qPrintable(QString::number(y)));
        }
        // The window shows the imported curve across its time range once
        // its own live time has passed the recording's end.
        const double end = curve.xs.last();
        QTRY_VERIFY_WITH_TIMEOUT(imported->plot()->curve(0).xs.size() > 0
                                     && imported->plot()->curve(0).xs.last() > end + 0.5,
                                 15000);
        const double shownLo = imported->plot()->xMin(), shownHi = imported->plot()->xMax();
        QVERIFY2(curve.xs[0] >= shownLo && end <= shownHi && end - curve.xs[0] >= 0.3 * (shownHi - shownLo),
                 qPrintable(QStringLiteral("%1..%2 in %3..%4").arg(curve.xs[0]).arg(end).arg(shownLo).arg(shownHi)));
        showWhole(view, imported);
        QVERIFY(DocPictures::save(view, "curvewindow.png", 1000));
        // The window's settings, as its gear button opens them.
        QString settings;
        QTimer::singleShot(0, [&settings] {
            auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!d)
                return;
            settings = d->windowTitle();
            DocPictures::save(d, "curvesettings.png");
            d->reject();
        });
        imported->findChild<QPushButton *>(QStringLiteral("pushButtonSetting"))->click();
        QVERIFY2(!settings.isEmpty(), "the curve settings did not open");
    }
    // LIN1 of the demo adapter as slave with the demo LDF, the body
    // controller driving the schedule; a right click on a signal row of the
    // LDF view ("新增LDF视图") shows it as a curve in a LIN curve view,
    // created on the first request, which lists the LDF's frames; the
    // signal's values arrive there.
    void linCurveView()
    {
        QVERIFY(startProgram());
        startLin1WithLdf();
        w->openView(Hub::ViewKind::LINLDF);
        const QList<QWidget *> views = w->views(Hub::ViewKind::LINLDF);
        QCOMPARE(views.size(), 1);
        auto *tree = views.first()->findChild<QTreeView *>(QStringLiteral("treeView"));
        QVERIFY(tree && tree->model());
        QTRY_VERIFY_WITH_TIMEOUT(signalRow(tree->model(), "Wiper_Status", "WiperPosition").isValid(), 15000);
        const QModelIndex row = signalRow(tree->model(), "Wiper_Status", "WiperPosition");
        tree->expand(row.parent());
        tree->scrollTo(row);
        const QPoint pos = tree->visualRect(row).center();
        QVERIFY(tree->indexAt(pos).isValid());
        QVERIFY(w->views(Hub::ViewKind::LINWave).isEmpty());
        // The view's menu runs as a popup: its "Show as Curve" entry is
        // chosen with the keyboard.
        QStringList seen;
        QTimer::singleShot(0, [&seen] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction *a : menu->actions()) {
                seen << a->text();
                if (a->data().toList() == QVariantList{0, -1})
                    menu->setActiveAction(a);
            }
            QTest::keyClick(menu, Qt::Key_Return);
        });
        emit tree->customContextMenuRequested(pos);
        QCOMPARE(seen, QStringList({"Show as Curve", "Show as Gauge", "Show as Lamp", "Show as Number"}));
        QTRY_COMPARE(w->views(Hub::ViewKind::LINWave).size(), 1);
        auto *view = qobject_cast<FormLINShowWave *>(w->views(Hub::ViewKind::LINWave).first());
        QVERIFY(view);
        QTRY_COMPARE(view->waveWindows().size(), 1);
        QVERIFY(itemIndex(view->ldfTree(), "Wiper_Status", "WiperPosition").isValid());
        FormWaveShowAll *curves = view->waveWindows().first();
        QCOMPARE(curves->curveCount(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(curves->plot()->curve(0).ys.size() > 3, 15000);
        for (int i = 0; i < curves->plot()->curve(0).ys.size(); ++i)
            QVERIFY(curves->plot()->curve(0).ys[i] >= 0 && curves->plot()->curve(0).ys[i] <= 255);
        showWhole(view, curves);
        QVERIFY(DocPictures::save(view, "linwaveview.png", 1500));
    }
    // "工具集合" → "LIN数据批量解析转换": the demo schedule recorded from a LIN
    // view ("保存数据") as raw LIN data and as an ASC trace into one folder;
    // the tool decodes both with the demo LDF into one CSV signal table
    // each, with the frames and signals of the LDF.
    void batchLinDecode()
    {
        QVERIFY(startProgram());
        startLin1WithLdf();
        const QList<QWidget *> before = w->views(Hub::ViewKind::LIN);
        w->openView(Hub::ViewKind::LIN);
        QList<QWidget *> views = w->views(Hub::ViewKind::LIN);
        for (QWidget *old : before)
            views.removeAll(old);
        QCOMPARE(views.size(), 1);
        auto *trace = qobject_cast<LINViewForm *>(views.first());
        QVERIFY(trace);
        QTRY_VERIFY_WITH_TIMEOUT(trace->controller()->model()->recordCount() >= 20, 15000);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString data = dir.filePath(QStringLiteral("data"));
        const QString out = dir.filePath(QStringLiteral("decoded"));
        QVERIFY(QDir().mkpath(data) && QDir().mkpath(out));
        // "Pause Display" first: a paused view saves what it shows, so both
        // files hold one recording though the schedule runs on.
        trace->controller()->pauseAction()->setChecked(true);
        for (const char *name : {"demo.ldat", "demo.asc"}) {
            QSignalSpy saved(trace->traceFiles(), &BusViewTraceFiles::finished);
            files->acceptNext({data + QLatin1Char('/') + QLatin1String(name)});
            trace->ActSaveData_triggered();
            QVERIFY(trace->traceFiles()->isBusy());
            QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 1, 20000);
            noPrompts();
        }

        bool opened = false;
        bool finished = false;
        QTimer::singleShot(0, [&] {
            auto *d = qobject_cast<DialogDecodeLINData *>(QApplication::activeModalWidget());
            if (!d)
                return;
            opened = true;
            files->acceptNext({QStringLiteral(FERRO_EXAMPLES "/demo.ldf")});
            d->findChild<QPushButton *>(QStringLiteral("pushButtonOpenLDFFile"))->click();
            files->acceptNext({data});
            d->findChild<QPushButton *>(QStringLiteral("pushButtonSelLINDataDir"))->click();
            files->acceptNext({out});
            d->findChild<QPushButton *>(QStringLiteral("pushButtonSelDecodeLINDataDir"))->click();
            d->findChild<QPushButton *>(QStringLiteral("pushButtonStart"))->click();
            finished = QTest::qWaitFor([d] { return !d->isRunning(); }, 30000);
            showUserPaths(d, {{dir.path(), QStringLiteral("~/lin-data")},
                              {QStringLiteral(FERRO_EXAMPLES), QStringLiteral("~/ferrolyzer/examples")}});
            // The dialog widened, as a user drags it, until its fields show
            // their whole paths.
            DocPictures::sizeForPicture({d});
            Layout::settleSizing(d);
            int wider = 0;
            for (QLineEdit *e : d->findChildren<QLineEdit *>())
                wider = qMax(wider, e->fontMetrics().horizontalAdvance(e->text()) + 24 - e->width());
            if (wider > 0)
                d->resize(d->width() + wider, d->height());
            DocPictures::save(d, "ldfbatch.png");
            d->close();
        });
        w->openTool(Hub::Tool::DecodeLINDataFile);
        QVERIFY(opened);
        QVERIFY(finished);
        // The end names every file: what it was decoded into, how many frames.
        QCOMPARE(prompter->texts().size(), 1);
        const QRegularExpression told(QStringLiteral("^All data files have been decoded!\nDecoded 2 of 2 files:\n"
                                                     "\"demo.asc\" → \"demo.csv\": (\\d+) frames\n"
                                                     "\"demo.ldat\" → \"demo_2.csv\": (\\d+) frames$"));
        const QRegularExpressionMatch match = told.match(prompter->texts().first());
        QVERIFY2(match.hasMatch(), qPrintable(prompter->texts().first()));
        QCOMPARE(match.captured(2), match.captured(1)); // one recording in two formats
        QStringList tables = QDir(out).entryList({QStringLiteral("*.csv")}, QDir::Files);
        QCOMPARE(tables.size(), 2);
        for (const QString &name : tables) {
            QFile table(out + QLatin1Char('/') + name);
            QVERIFY(table.open(QIODevice::ReadOnly));
            const QByteArray text = table.readAll();
            // Frames of the demo schedule decoded by name, their signals
            // under them.
            QVERIFY2(text.contains(",Wiper_Status,") && text.contains(",WiperPosition,"), qPrintable(name));
            QVERIFY2(text.count("\r\n") > 20, qPrintable(name));
        }
    }
    // The signal-change send page on the scenario "dbcsend": demo.dbc set on
    // CAN1 and CAN2 of the CAN FD adapter, both started; "Send Data › Send
    // CAN Data › DBC Send (signal change)" collects VehicleData on CAN1, the
    // VehicleSpeed row follows a pattern set in its parameter form, the list
    // goes out endlessly, and a curve window opened from a DBC view on CAN2
    // plots the pattern: a triangle rising and falling within its
    // amplitude, or a square between its two levels.
    void signalChangeCurve_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::newRow("triangle") << QStringLiteral("Triangle wave");
        QTest::newRow("square") << QStringLiteral("Rectangular wave");
    }
    void signalChangeCurve()
    {
        QFETCH(QString, pattern);
        qputenv("PODLINK_SCENARIO", "dbcsend");
        QVERIFY(startProgram());
        const QString dbc = QStringLiteral(FERRO_EXAMPLES "/demo.dbc");
        for (int ch = 0; ch < 2; ++ch) {
            DockWalk::Start s;
            s.handle = kDemo;
            s.port = Port::CAN;
            s.channel = ch;
            s.protocol = BUS_CAN;
            s.fill = [dbc](QDialog *d) {
                d->findChild<QLineEdit *>(QStringLiteral("lineEditDBCFileName"))->setText(dbc);
            };
            QString problem;
            QVERIFY2(session->startChannel(s, &problem), qPrintable(problem));
        }
        noPrompts();
        CANDBCViewForm *view = openDbcView();
        QVERIFY(view);
        auto *viewChannels = view->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
        QTRY_VERIFY(viewChannels->findText(QStringLiteral("[53010203][CAN2]"), Qt::MatchContains) >= 0);
        viewChannels->setCurrentIndex(viewChannels->findText(QStringLiteral("[53010203][CAN2]"), Qt::MatchContains));

        w->openTool(Hub::Tool::CANDBCChangedSend);
        auto *window = qobject_cast<FormSendMsgTable *>(w->heldWindow(Hub::Tool::CANDBCChangedSend));
        QVERIFY(window);
        auto *page = qobject_cast<FormCANSendDBCChanged *>(window->pages().value(0));
        QVERIFY(page);
        const int can1 = page->devChannelBox()->findText(QStringLiteral("[53010203][CAN1]"), Qt::MatchContains);
        QVERIFY(can1 >= 0);
        page->devChannelBox()->setCurrentIndex(can1);
        int vehicle = -1;
        QTRY_VERIFY([&] {
            for (int r = 0; r < page->messageProxy()->rowCount(); ++r)
                if (page->messageProxy()->index(r, 0).data().toString() == QStringLiteral("VehicleData"))
                    vehicle = r;
            return vehicle >= 0;
        }());
        const QModelIndex message = page->messageProxy()->index(vehicle, 0);
        page->messageView()->setCurrentIndex(message);
        emit page->messageView()->doubleClicked(message);
        QCOMPARE(page->sendList().size(), 1);
        QTreeWidgetItem *top = page->tree()->topLevelItem(0);
        QTreeWidgetItem *speedRow = nullptr;
        for (int j = 0; top && j < top->childCount(); ++j)
            for (int c = 0; c < page->tree()->columnCount(); ++c)
                if (top->child(j)->text(c) == QStringLiteral("VehicleSpeed"))
                    speedRow = top->child(j);
        QVERIFY(speedRow);
        page->tree()->setCurrentItem(speedRow);
        page->on_treeWidgetMsgSendList_itemClicked(speedRow, 0);
        auto *changeType = page->findChild<QComboBox *>(QStringLiteral("comboBoxValueChangeType"));
        QVERIFY(changeType && changeType->findText(pattern) >= 0);
        changeType->setCurrentIndex(changeType->findText(pattern));
        SigChangeForm *form = page->shownForm();
        QVERIFY(form);
        const bool triangle = pattern == QStringLiteral("Triangle wave");
        double low = 0, high = 100;
        if (triangle) {
            form->findChild<QSpinBox *>(QStringLiteral("spinBoxCycle"))->setValue(20);
            form->findChild<QDoubleSpinBox *>(QStringLiteral("doubleSpinBoxAmplitude"))->setValue(high);
        } else {
            low = 30;
            high = 120;
            QCOMPARE(form->objectName(), QStringLiteral("FormSigChangeSquare"));
            form->findChild<QSpinBox *>(QStringLiteral("spinBoxCycle"))->setValue(6);
            form->findChild<QDoubleSpinBox *>(QStringLiteral("doubleSpinBoxDuty"))->setValue(50);
            form->maxBox()->setValue(high);
            form->minBox()->setValue(low);
        }
        page->findChild<QSpinBox *>(QStringLiteral("spinBoxListSendTimes"))->setValue(-1);
        auto *listSend = page->findChild<QPushButton *>(QStringLiteral("pushButtonListSend"));
        listSend->click();
        noPrompts();
        QVERIFY(page->isSending());

        // VehicleSpeed from the DBC view on CAN2 into a curve window.
        chooseOnSignal(view, "VehicleData", "VehicleSpeed", QPoint(Curve, -1));
        QTRY_VERIFY(curveView());
        QTRY_COMPARE(curveView()->waveWindows().size(), 1);
        FormWaveShowAll *curves = curveView()->waveWindows().first();
        QTRY_VERIFY_WITH_TIMEOUT(curves->plot()->curve(0).ys.size() >= 40, 20000);
        if (triangle) {
            QVERIFY(DocPictures::save(window, "dbcchange.png"));
            showWhole(curveView(), curves);
            QVERIFY(DocPictures::save(curveView(), "dbcchangecurve.png", 1000));
        } else {
            // The form in its group, under the change type it belongs to.
            QWidget *group = form;
            while (group->parentWidget() && !qobject_cast<QGroupBox *>(group))
                group = group->parentWidget();
            QVERIFY(DocPictures::save(qobject_cast<QGroupBox *>(group) ? group : form, "sigchangesquare.png"));
        }
        listSend->click();
        QTRY_VERIFY(!page->isSending());
        const CurveWidget::Curve &curve = curves->plot()->curve(0);
        int rises = 0, falls = 0;
        QSet<int> levels;
        for (int i = 0; i < curve.ys.size(); ++i) {
            const double y = curve.ys[i];
            QVERIFY2(y >= low - 0.01 && y <= high + 0.01, qPrintable(QString::number(y)));
            levels.insert(qRound(y));
            if (i > 0) {
                rises += curve.ys[i] > curve.ys[i - 1] ? 1 : 0;
                falls += curve.ys[i] < curve.ys[i - 1] ? 1 : 0;
            }
        }
        QVERIFY2(rises >= 2 && falls >= 2, qPrintable(QStringLiteral("%1 up, %2 down").arg(rises).arg(falls)));
        if (triangle)
            QVERIFY(levels.size() > 5);
        else
            QCOMPARE(levels, (QSet<int>{int(low), int(high)}));
        window->close();
        noPrompts();
    }
    // The charging view's scope plot on the scenario "charging": CAN1 of the
    // classic adapter started at 250 kbit/s, the view opened, the charging
    // voltage plotted; its context menu offers fit, clear and the
    // measurement cursors, and two clicks place the cursors: the readout
    // shows the distance and the average, maximum and minimum between them.
    void scopePlotCursors()
    {
        constexpr quint32 kCharging = 0x43010305;
        qputenv("PODLINK_SCENARIO", "charging");
        session = std::make_unique<HubWindows::Session>();
        w = &session->main();
        QVERIFY(DockWalk::waitForDevice(w->deviceManager(), kCharging));
        DockWalk::Start s;
        s.handle = kCharging;
        s.port = Port::CAN;
        s.channel = 0;
        s.protocol = BUS_CAN;
        s.fill = [](QDialog *d) {
            auto *rate = d->findChild<QComboBox *>(QStringLiteral("comboBoxBaudNBT"));
            for (int k = 0; rate && k < rate->count(); ++k)
                if (rate->itemText(k).startsWith(QStringLiteral("250")))
                    rate->setCurrentIndex(k);
        };
        QString problem;
        QVERIFY2(session->startChannel(s, &problem), qPrintable(problem));
        noPrompts();
        const int before = w->views(Hub::ViewKind::GBT27930).size();
        w->openView(Hub::ViewKind::GBT27930);
        QCOMPARE(w->views(Hub::ViewKind::GBT27930).size(), before + 1);
        auto *view = qobject_cast<FormGBT27930 *>(w->views(Hub::ViewKind::GBT27930).last());
        QVERIFY(view && view->voltagePlot());
        auto *plot = qobject_cast<MultiCurvesPlot *>(view->voltagePlot()->widget());
        QVERIFY(plot);
        // The curves given the room, as a user drags the view's
        // splitters to look at them.
        DocPictures::floatView(view, QSize(1500, 960));
        if (auto *rows = view->findChild<QSplitter *>(QStringLiteral("splitterVertical")))
            rows->setSizes({820, 100});
        if (auto *columns = view->findChild<QSplitter *>(QStringLiteral("splitterHorizon")))
            columns->setSizes({160, 1100, 160, 160});
        QTRY_VERIFY_WITH_TIMEOUT(view->voltagePlot()->pointCount(0) >= 20, 60000);

        QStringList entries;
        QAction *cursors = nullptr;
        for (QAction *a : plot->actions()) {
            entries << a->text();
            if (a->isCheckable())
                cursors = a;
        }
        QCOMPARE(entries, QStringList({"Fit all", "Clear", "Measurement cursors"}));
        QVERIFY(cursors);
        cursors->trigger();
        QVERIFY(plot->tracerEnabled());
        QVERIFY(!plot->rects().isEmpty());
        const QRect area = plot->rects().first()->rect();
        QVERIFY(area.width() > 20);
        QTest::mouseClick(plot, Qt::LeftButton, {}, QPoint(area.left() + area.width() / 20, area.center().y()));
        QTest::mouseClick(plot, Qt::LeftButton, {}, QPoint(area.right() - 2, area.center().y()));
        QCOMPARE(plot->cursorState(), 2);
        const QStringList readout = plot->readoutLines();
        QVERIFY2(readout.size() >= 5, qPrintable(readout.join(" | ")));
        QVERIFY2(readout.at(0).startsWith(QStringLiteral("X2―X1: ")), qPrintable(readout.at(0)));
        QVERIFY2(readout.at(2).startsWith(QStringLiteral("Average: ")), qPrintable(readout.at(2)));
        const double maximum = readout.at(3).mid(QStringLiteral("Maximum: ").size()).trimmed().toDouble();
        const double minimum = readout.at(4).mid(QStringLiteral("Minimum: ").size()).trimmed().toDouble();
        QVERIFY2(minimum >= 0 && minimum <= maximum && maximum <= 800, qPrintable(readout.join(" | ")));
        QVERIFY(DocPictures::save(plot, "scopeplot.png"));
    }
    // UDS flash settings: CAN1 of the first adapter started, "Advanced ›
    // CAN UDS Firmware Update" opened, "More settings" sets the diagnostic
    // identifiers, the answer time-out and the periodic tester present; the
    // window takes them for its run and shows the identifiers.
    void udsFlashSettings()
    {
        QVERIFY(startProgram());
        startCan1WithDbc();
        w->openTool(Hub::Tool::CANUDSBootloader);
        auto *window = qobject_cast<DialogCANUDSBootloader *>(w->heldWindow(Hub::Tool::CANUDSBootloader));
        QVERIFY(window);
        QTRY_COMPARE(int(window->currentDevice().DevHandle), int(kDemo));
        bool answered = false;
        QTimer::singleShot(0, [&answered] {
            auto *d = qobject_cast<DialogCANUDSSettings *>(QApplication::activeModalWidget());
            if (!d)
                return;
            answered = true;
            d->findChild<QSpinBox *>(QStringLiteral("spinBoxPhysicalAddress"))->setValue(0x7E1);
            d->findChild<QSpinBox *>(QStringLiteral("spinBoxResponseAddress"))->setValue(0x7E9);
            d->findChild<QSpinBox *>(QStringLiteral("spinBoxResTimeOut"))->setValue(1500);
            d->findChild<QCheckBox *>(QStringLiteral("checkBoxTesterPresentState"))->setChecked(true);
            d->findChild<QSpinBox *>(QStringLiteral("spinBoxTesterPresentTimeMs"))->setValue(2000);
            DocPictures::save(d, "canudssettings.png");
            d->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok)->click();
        });
        window->findChild<QPushButton *>(QStringLiteral("pushButtonMoreSettings"))->click();
        QVERIFY(answered);
        noPrompts();
        QCOMPARE(window->udsSetting().PhyAddr, 0x7E1u);
        QCOMPARE(window->udsSetting().RespAddr, 0x7E9u);
        QCOMPARE(window->udsSetting().TimeOutMs, 1500u);
        QVERIFY(window->udsSetting().TesterPresentEnabled);
        QCOMPARE(window->findChild<QSpinBox *>(QStringLiteral("spinBoxPhysicalAddress"))->value(), 0x7E1);
        QCOMPARE(window->findChild<QSpinBox *>(QStringLiteral("spinBoxResponseAddress"))->value(), 0x7E9);
        window->close();
    }
    // The flow editor (the gear beside the flow file) shows the loaded
    // example flow step by step; the download step's page offers the check
    // code's CRC models, and the button beside the algorithm defines one's
    // own (width, polynomial, initial value, final XOR, reflection), which
    // the page then uses.
    void udsFlowEditorAndCrc()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (const char *name : {"demo_flash.tflash", "demo_app.hex"})
            QVERIFY(QFile::copy(QStringLiteral(FERRO_EXAMPLES "/") + QLatin1String(name),
                                dir.filePath(QLatin1String(name))));
        QVERIFY(startProgram());
        startCan1WithDbc();
        w->openTool(Hub::Tool::CANUDSBootloader);
        auto *window = qobject_cast<DialogCANUDSBootloader *>(w->heldWindow(Hub::Tool::CANUDSBootloader));
        QVERIFY(window);
        // The window's own buttons (its flow editor has some of the same
        // names).
        const auto own = [window](const char *name) -> QAbstractButton * {
            for (QAbstractButton *b : window->findChildren<QAbstractButton *>(QLatin1String(name)))
                if (b->window() == window)
                    return b;
            return nullptr;
        };
        QVERIFY(own("toolButtonOpenFile") && own("toolButtonFlowConfig"));
        files->acceptNext({dir.filePath(QStringLiteral("demo_flash.tflash"))});
        own("toolButtonOpenFile")->click();
        noPrompts();
        const QList<UDS_BOOT_PARA> steps = window->steps();
        int download = -1;
        for (int i = 0; i < steps.size() && download < 0; ++i)
            if (steps.at(i).ServiceID == 0x34)
                download = i;
        QVERIFY2(download >= 0, qPrintable(QString::number(steps.size())));

        own("toolButtonFlowConfig")->click();
        DialogCANUDSBootConfig *editor = window->flowEditor();
        QVERIFY(editor && editor->isVisible());
        auto *table = editor->findChild<QTableWidget *>(QStringLiteral("tableWidgetBootCmdList"));
        QVERIFY(table);
        QCOMPARE(table->rowCount(), steps.size());
        const QModelIndex row = table->model()->index(download, 0);
        table->setCurrentIndex(row);
        emit table->clicked(row);
        auto *page = editor->findChild<FormCANUDSDownloadFile *>();
        QVERIFY(page);
        auto *models = page->findChild<QComboBox *>(QStringLiteral("comboBoxCRCType"));
        QVERIFY(models && models->count() > 1);
        // The paths shown as in a user's folder, put back after the
        // picture: the page reads its image from them.
        QList<QPair<QLineEdit *, QString>> shown;
        for (QLineEdit *e : editor->findChildren<QLineEdit *>())
            shown << qMakePair(e, e->text());
        showUserPaths(editor, {{dir.path(), QStringLiteral("~/ferrolyzer")}});
        QVERIFY(DocPictures::save(editor, "canudsbootconfig.png"));
        for (const auto &e : qAsConst(shown)) {
            const QSignalBlocker quiet(e.first);
            e.first->setText(e.second);
        }

        bool answered = false;
        QTimer::singleShot(0, [&answered] {
            auto *d = qobject_cast<DialogCRCSetting *>(QApplication::activeModalWidget());
            if (!d)
                return;
            answered = true;
            d->findChild<QLineEdit *>(QStringLiteral("lineEditCRCName"))->setText(QStringLiteral("MyCRC16"));
            d->findChild<QLineEdit *>(QStringLiteral("lineEditCRCWidth"))->setText(QStringLiteral("16"));
            d->findChild<QLineEdit *>(QStringLiteral("lineEditCRCPoly"))->setText(QStringLiteral("1021"));
            d->findChild<QLineEdit *>(QStringLiteral("lineEditCRCInitValue"))->setText(QStringLiteral("FFFF"));
            d->findChild<QLineEdit *>(QStringLiteral("lineEditCRCXOROutput"))->setText(QStringLiteral("0000"));
            DocPictures::save(d, "crcsetting.png");
            d->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok)->click();
        });
        page->findChild<QToolButton *>(QStringLiteral("toolButton"))->click();
        QVERIFY(answered);
        noPrompts();
        QCOMPARE(models->currentText(), QStringLiteral("MyCRC16"));
        editor->reject();
        window->close();
    }
};

FERRO_TEST_MAIN(TestWalkthroughSignals)
#include "tst_walkthrough_signals.moc"
