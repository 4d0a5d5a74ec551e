// A dialog with running work: every way it goes away (close button, Esc,
// reject, accept, done) reaches its one stop path; a refused stop keeps it
// shown, and a later close goes through.

#include "testenv.h"
#include "workdialog.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>

namespace {

class Worker : public WorkDialog
{
public:
    Worker()
    {
        // A default button, as many forms have: Esc still rejects.
        auto *button = new QPushButton(QStringLiteral("OK"), this);
        button->setDefault(true);
        connect(button, &QPushButton::clicked, this, &QDialog::accept);
        (new QVBoxLayout(this))->addWidget(button);
    }

    bool running = true;
    bool refuse = false; // the user keeps the work going
    int asked = 0;

    bool hasRunningWork() const override { return running; }

protected:
    bool endWork() override
    {
        ++asked;
        if (refuse)
            return false;
        running = false;
        return true;
    }
};

} // namespace

class TestWorkDialog : public QObject
{
    Q_OBJECT

private slots:
    void everyWayStopsTheWork_data();
    void everyWayStopsTheWork();
    void aRefusedStopKeepsTheWindow_data();
    void aRefusedStopKeepsTheWindow();
    void aHiddenWindowStillStops();
    void theProgramsEndSeesTheWork();
};

using Way = std::function<void(Worker &)>;
Q_DECLARE_METATYPE(Way)

static void addWays()
{
    QTest::addColumn<Way>("way");
    QTest::newRow("close button") << Way([](Worker &w) { w.close(); });
    QTest::newRow("Esc") << Way([](Worker &w) { QTest::keyClick(&w, Qt::Key_Escape); });
    QTest::newRow("reject") << Way([](Worker &w) { w.reject(); });
    QTest::newRow("accept") << Way([](Worker &w) { w.accept(); });
    QTest::newRow("done") << Way([](Worker &w) { w.done(7); });
}

void TestWorkDialog::everyWayStopsTheWork_data()
{
    addWays();
}

void TestWorkDialog::everyWayStopsTheWork()
{
    QFETCH(Way, way);
    Worker w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    way(w);
    QVERIFY(!w.isVisible());
    QVERIFY(!w.running);
    QCOMPARE(w.asked, 1);
}

void TestWorkDialog::aRefusedStopKeepsTheWindow_data()
{
    addWays();
}

void TestWorkDialog::aRefusedStopKeepsTheWindow()
{
    QFETCH(Way, way);
    Worker w;
    w.refuse = true;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    way(w);
    QVERIFY(w.isVisible());
    QVERIFY(w.running);
    QCOMPARE(w.asked, 1);
    // Once the user lets it stop, the same way closes it.
    w.refuse = false;
    way(w);
    QVERIFY(!w.isVisible());
    QVERIFY(!w.running);
    QCOMPARE(w.asked, 2);
}

void TestWorkDialog::aHiddenWindowStillStops()
{
    // A window closed while hidden (the main window closing every window)
    // ends its work too.
    Worker w;
    QVERIFY(w.close());
    QVERIFY(!w.running);
    Worker kept;
    kept.refuse = true;
    QVERIFY(!kept.close());
    QVERIFY(kept.running);
}

void TestWorkDialog::theProgramsEndSeesTheWork()
{
    // The program's end finds a running window among its windows, shown or
    // not, and stops it through the window's own stop path.
    Worker shown;
    shown.show();
    Worker hidden;
    Worker idle;
    idle.running = false;
    const QList<RunningWork *> running = RunningWork::running();
    QCOMPARE(running.size(), 2);
    QVERIFY(running.contains(&shown) && running.contains(&hidden));
    for (RunningWork *work : running)
        work->stopRunningWork();
    QVERIFY(RunningWork::running().isEmpty());
    QCOMPARE(shown.asked, 1);
    QCOMPARE(idle.asked, 0);
}

FERRO_TEST_MAIN(TestWorkDialog)
#include "tst_workdialog.moc"
