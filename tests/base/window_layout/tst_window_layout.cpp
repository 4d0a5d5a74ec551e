// The window states of projects: every state a
// main window saves is taken, and a state that would make
// QMainWindow::restoreState write outside its arrays is refused before it
// gets there (with the reason).

#include "testenv.h"
#include "windowlayoutfile.h"

#include <QDataStream>
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// A main window with four docks and two tool bars, as the program's.
struct Window
{
    std::unique_ptr<QMainWindow> w = std::make_unique<QMainWindow>();
    QList<QDockWidget *> docks;
    QList<QToolBar *> bars;

    Window()
    {
        w->setCentralWidget(new QLabel(QStringLiteral("views")));
        for (const char *name : {"DeviceDock", "CANView_dock1", "LINView_dock1", "CANView_dock2"}) {
            auto *d = new QDockWidget(QString::fromLatin1(name), w.get());
            d->setObjectName(QString::fromLatin1(name));
            d->setWidget(new QLabel(QString::fromLatin1(name)));
            w->addDockWidget(docks.isEmpty() ? Qt::LeftDockWidgetArea : Qt::BottomDockWidgetArea, d);
            docks << d;
        }
        for (const char *name : {"mainToolBar", "viewToolBar"}) {
            auto *b = new QToolBar(QString::fromLatin1(name), w.get());
            b->setObjectName(QString::fromLatin1(name));
            b->addAction(QString::fromLatin1(name));
            w->addToolBar(b);
            bars << b;
        }
        w->resize(900, 700);
        w->show();
    }
};

// A state of one dock area at `area`, as saveState writes it.
QByteArray oneArea(qint32 area, quint8 orientation = 2, qint32 items = 0)
{
    QByteArray state;
    QDataStream out(&state, QIODevice::WriteOnly);
    out << qint32(0xFF) << qint32(0) << quint8(0xFD) << qint32(1) << area << QSize(100, 300) << quint8(0xFC)
        << orientation << items;
    out << QSize(500, 400) << qint32(1) << qint32(1) << qint32(2) << qint32(2);
    return state;
}

} // namespace

class TestWindowLayout : public QObject
{
    Q_OBJECT

private slots:
    void savedStatesAreTaken_data()
    {
        QTest::addColumn<int>("layout");
        QTest::newRow("as built") << 0;
        QTest::newRow("tabbed") << 1;
        QTest::newRow("floating and hidden") << 2;
        QTest::newRow("split and nested") << 3;
        QTest::newRow("tool bars in two lines, one hidden") << 4;
        QTest::newRow("everything at the right") << 5;
    }
    void savedStatesAreTaken()
    {
        QFETCH(int, layout);
        Window win;
        switch (layout) {
        case 1:
            win.w->tabifyDockWidget(win.docks[1], win.docks[2]);
            win.w->tabifyDockWidget(win.docks[1], win.docks[3]);
            win.docks[2]->raise();
            break;
        case 2:
            win.docks[3]->setFloating(true);
            win.docks[3]->setGeometry(40, 50, 300, 200);
            win.docks[2]->hide();
            break;
        case 3:
            win.w->splitDockWidget(win.docks[1], win.docks[2], Qt::Horizontal);
            win.w->splitDockWidget(win.docks[2], win.docks[3], Qt::Vertical);
            break;
        case 4:
            win.w->insertToolBarBreak(win.bars[1]);
            win.bars[0]->hide();
            break;
        case 5:
            for (QDockWidget *d : win.docks)
                win.w->addDockWidget(Qt::RightDockWidgetArea, d);
            win.w->addToolBar(Qt::RightToolBarArea, win.bars[1]);
            break;
        default:
            break;
        }
        QCoreApplication::processEvents();
        const QByteArray state = win.w->saveState(0);
        QString why;
        QVERIFY2(WindowLayoutFile::isWindowState(state, &why), qPrintable(why));
        // What is taken restores (into a window of the same docks).
        Window other;
        QVERIFY(other.w->restoreState(state, 0));
    }

    // States a window's own restore would take beyond its arrays (a dock
    // area named 4 or more: found by fuzzing, it crashed the program) and
    // other damage: refused, with the reason.
    void brokenStatesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("state");
        QTest::addColumn<QString>("reason");
        QTest::newRow("area 4") << oneArea(4) << "dock area 4 out of 0..3";
        QTest::newRow("area far away") << oneArea(0x2D534203) << "dock area 760431107 out of 0..3";
        QTest::newRow("negative area") << oneArea(-1) << "dock area -1 out of 0..3";
        QTest::newRow("orientation") << oneArea(1, 7) << "orientation 7";
        QTest::newRow("items missing") << oneArea(1, 2, 3) << "item marker 0";
        QTest::newRow("cut") << oneArea(1).left(30) << "the state ends early";
        QTest::newRow("version 1") << QByteArray::fromHex("000000ff00000001") << "no window state of version 0";
        QTest::newRow("not a state") << QByteArray("hello world") << "no window state of version 0";
        QTest::newRow("unknown section") << QByteArray::fromHex("000000ff0000000042") << "section marker 66";
    }
    void brokenStatesAreRefused()
    {
        QFETCH(QByteArray, state);
        QFETCH(QString, reason);
        QString why;
        QVERIFY(!WindowLayoutFile::isWindowState(state, &why));
        QCOMPARE(why, reason);
    }
};

FERRO_TEST_MAIN(TestWindowLayout)
#include "tst_window_layout.moc"
