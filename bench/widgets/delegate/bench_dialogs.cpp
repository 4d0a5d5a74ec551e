// Trace-cell delegate: one repaint of the visible part of a trace table in
// its one-row-per-identifier mode. Runs offscreen; a QApplication is created
// first.

#include "benchgoal.h"
#include "colortextdelegate.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>

#include <benchmark/benchmark.h>

namespace {

const QStringList kHeaders = {"序号", "时间", "通道", "帧ID(Hex)", "帧类型", "方向", "长度", "数据(Hex)"};

ColorTextRows makeRows(int count, int dataBytes)
{
    ColorTextRows rows;
    rows.reserve(count);
    for (int r = 0; r < count; ++r) {
        ColorTextRow row;
        row.greyLevel = quint32(r % 200);
        QStringList bytes;
        for (int i = 0; i < dataBytes; ++i) {
            bytes << QStringLiteral("%1").arg((r + i) & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
            row.byteColors << (i % 3 == 0 ? QColor(Qt::red) : QColor(Qt::black));
        }
        row.cellTexts = QStringList{QString::number(r), QStringLiteral("12.345678"), QStringLiteral("1"),
                                    QStringLiteral("%1").arg(0x100 + r, 0, 16), QStringLiteral("数据帧"),
                                    QStringLiteral("接收"), QString::number(dataBytes), bytes.join(' ')};
        rows << row;
    }
    return rows;
}

// Paints 40 visible rows x 8 columns into a 1600 x 800 image. Argument: data
// bytes per row (8 classic CAN, 64 CAN FD).
void BM_DelegateRepaint(benchmark::State &state)
{
    const int bytes = int(state.range(0));
    const int rowCount = 40;
    ColorTextDelegate delegate(ColorTextDelegate::KindCAN);
    delegate.setHeaderList(kHeaders);
    delegate.setShowMsgList(makeRows(rowCount, bytes));
    QStandardItemModel model(rowCount, kHeaders.size());
    const int widths[] = {60, 110, 40, 90, 70, 50, 40, 1140};
    QImage image(1600, 800, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        for (int r = 0; r < rowCount; ++r) {
            int x = 0;
            for (int c = 0; c < kHeaders.size(); ++c) {
                option.rect = QRect(x, r * 20, widths[c], 20);
                delegate.paint(&painter, option, model.index(r, c));
                x += widths[c];
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * rowCount * kHeaders.size());
}
BENCHMARK(BM_DelegateRepaint)->Arg(8)->Arg(64)->Unit(benchmark::kMicrosecond);

// Handing a new snapshot of 2000 rows to the delegate.
void BM_DelegateSnapshot(benchmark::State &state)
{
    ColorTextDelegate delegate(ColorTextDelegate::KindCAN);
    ColorTextRows worker = makeRows(2000, 8);
    for (auto _ : state) {
        worker[0].greyLevel ^= 1; // the worker's next change detaches its vector
        delegate.setShowMsgList(worker);
        benchmark::DoNotOptimize(delegate.showMsgList().constData());
    }
}
BENCHMARK(BM_DelegateSnapshot)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return BenchGoal::run(argc, argv);
}
