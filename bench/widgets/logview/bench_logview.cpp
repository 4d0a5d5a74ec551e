// Log panes under a stream of lines: lines appended one by one and shown
// once per display tick, against a pane that lays out every line as it
// comes (the block-per-line append). Runs offscreen; a QApplication is
// created first.

#include "benchgoal.h"
#include "batchedlogview.h"

#include <QApplication>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

#include <benchmark/benchmark.h>

namespace {

BatchedLogView::Line lineOf(int i)
{
    return {{QStringLiteral("TX[12:00:00]"), Qt::black},
            {QStringLiteral("01 10 88 80 00 05 0A 80 00 01 23 00 03 11 22 %1").arg(i & 0xFF, 2, 16, QLatin1Char('0')),
             QColor(128, 0, 128)}};
}

// Argument: lines per display tick. One iteration is one tick on a pane
// that already holds its full 10,000 lines.
void BM_BatchedTick(benchmark::State &state)
{
    const int perTick = int(state.range(0));
    BatchedLogView view;
    view.resize(800, 400);
    view.show();
    for (int i = 0; i < BatchedLogView::kDefaultMaxLines; ++i)
        view.appendLine(lineOf(i));
    view.flush();
    QCoreApplication::processEvents(); // the first layout is not a tick
    int n = 0;
    for (auto _ : state) {
        for (int i = 0; i < perTick; ++i)
            view.appendLine(lineOf(n++));
        view.flush();
        QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * perTick);
}
BENCHMARK(BM_BatchedTick)->Arg(1)->Arg(20)->Arg(500)->Unit(benchmark::kMillisecond);

// The same lines, each inserted and scrolled to on its own.
void BM_BlockPerLine(benchmark::State &state)
{
    const int perTick = int(state.range(0));
    QTextBrowser view;
    view.resize(800, 400);
    view.document()->setMaximumBlockCount(BatchedLogView::kDefaultMaxLines);
    view.show();
    auto append = [&](int i) {
        QTextCursor c(view.document());
        c.movePosition(QTextCursor::End);
        if (!view.document()->isEmpty())
            c.insertBlock();
        for (const BatchedLogView::Piece &p : lineOf(i)) {
            QTextCharFormat f;
            f.setForeground(p.color);
            c.insertText(p.text, f);
        }
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    };
    for (int i = 0; i < BatchedLogView::kDefaultMaxLines; ++i)
        append(i);
    QCoreApplication::processEvents();
    int n = 0;
    for (auto _ : state) {
        for (int i = 0; i < perTick; ++i)
            append(n++);
        QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * perTick);
}
BENCHMARK(BM_BlockPerLine)->Arg(1)->Arg(20)->Arg(500)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return BenchGoal::run(argc, argv);
}
