// The batched log pane: a burst of lines is shown together after one
// display tick, the pane keeps at most its line limit (the newest lines),
// continued lines, clearing with lines still waiting.

#include "batchedlogview.h"
#include "quiet.h"
#include "testenv.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

class TestLogView : public QObject
{
    Q_OBJECT

private slots:
    void burstShownAfterOneTick();
    void boundedToNewestLines();
    void continuedLinesAndClear();
};

void TestLogView::burstShownAfterOneTick()
{
    BatchedLogView view;
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    int changes = 0;
    connect(view.document(), &QTextDocument::contentsChanged, this, [&] { ++changes; });
    for (int i = 0; i < 5000; ++i)
        view.appendLine({{QStringLiteral("TX[12:00:00]"), Qt::black}, {QString::number(i), Qt::blue}});
    // Nothing laid out yet: the lines wait for the tick.
    QCOMPARE(changes, 0);
    QVERIFY(view.document()->isEmpty());
    QCOMPARE(view.pendingLines(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(view.pendingLines(), 0, 5 * BatchedLogView::kTickMs + 1000);
    // One edit for the whole burst.
    QCOMPARE(changes, 1);
    QCOMPARE(view.document()->blockCount(), 5000);
    QCOMPARE(view.document()->firstBlock().text(), QStringLiteral("TX[12:00:00]0"));
    QCOMPARE(view.document()->lastBlock().text(), QStringLiteral("TX[12:00:00]4999"));
    // The colours of the pieces are kept.
    const QTextBlock last = view.document()->lastBlock();
    QTextCursor c(last);
    c.setPosition(last.position() + 13);
    QCOMPARE(c.charFormat().foreground().color(), QColor(Qt::blue));
    // Scrolled to the newest line.
    QCOMPARE(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum());
}

void TestLogView::boundedToNewestLines()
{
    BatchedLogView view;
    view.setMaximumLines(100);
    // Shown in several ticks and in one: never more than the limit, the newest kept.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 250; ++i)
            view.appendLine(QStringLiteral("%1-%2").arg(round).arg(i));
        QVERIFY(view.pendingLines() <= 100);
        view.flush();
        QCOMPARE(view.document()->blockCount(), 100);
        QCOMPARE(view.document()->lastBlock().text(), QStringLiteral("%1-249").arg(round));
        QCOMPARE(view.document()->firstBlock().text(), QStringLiteral("%1-150").arg(round));
    }
    for (int i = 0; i < 30; ++i) {
        view.appendLine(QStringLiteral("late %1").arg(i));
        view.flush();
    }
    QCOMPARE(view.document()->blockCount(), 100);
    QCOMPARE(view.document()->lastBlock().text(), QStringLiteral("late 29"));
}

void TestLogView::continuedLinesAndClear()
{
    BatchedLogView view;
    // A mark on an empty pane is a line of its own.
    view.appendToLastLine({{QStringLiteral("[ERROR]"), Qt::red}});
    QCOMPARE(view.logText(), QStringLiteral("[ERROR]"));
    // A mark continues the newest line, shown or waiting.
    view.appendLine(QStringLiteral("TX 01"));
    view.appendToLastLine({{QStringLiteral("[OK]"), Qt::green}});
    view.flush();
    view.appendToLastLine({{QStringLiteral("!"), Qt::red}});
    view.appendLine(QStringLiteral("RX 02"));
    QCOMPARE(view.logText(), QStringLiteral("[ERROR]\nTX 01[OK]!\nRX 02"));
    // Clearing drops the waiting lines too: nothing comes back on the tick.
    view.appendLine(QStringLiteral("waiting"));
    view.clearLog();
    expectQuietFor(3 * BatchedLogView::kTickMs);
    QVERIFY(view.document()->isEmpty());
    QCOMPARE(view.pendingLines(), 0);
}

FERRO_TEST_MAIN(TestLogView)
#include "tst_logview.moc"
