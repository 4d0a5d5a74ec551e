// LIN auto-save: 8 channels' batches (64 frames each, channel by channel)
// queued into one recording of every channel, written as BLF or raw files
// split every 100 000 frames; frames per second from the first batch to
// the last file closed, and the frames dropped or lost (must be 0).
#include "benchgoal.h"
#include "devstate.h"
#include "lindisplaysetting.h"
#include "linformatter.h"
#include "threadautosavelin.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// Each iteration records into a fresh directory with a fresh saver thread, so runs do not share
// files. The eight lists are filled once beforehand and offered again and again, so the stamps of
// every batch run from 0 to 315 and do not advance between batches.
void autoSaveBench(benchmark::State &state, const char *type)
{
    const int batches = int(state.range(0));
    DEV_STATE dev;
    dev.DevHandle = 1;
    dev.ModelName = QStringLiteral("KQV0503");
    auto fmt = std::make_shared<LINFormatter>(dev, LIN_DISPLAY_SETTING());
    QList<LIN_EX_MSG> lists[8];
    for (int ch = 0; ch < 8; ++ch) {
        for (int i = 0; i < 64; ++i) {
            LIN_EX_MSG m;
            std::memset(&m, 0, sizeof m);
            m.MsgType = 1;
            // The low bits carry the channel, so the eight lists use 0x10 to 0x17.
            m.ChannelKind = quint8(0x10 | ch);
            m.PID = 0x50;
            m.DataLen = 8;
            m.Timestamp = quint32(i * 5);
            lists[ch] << m;
        }
    }
    qint64 frames = 0, unsaved = 0;
    for (auto _ : state) {
        // Declared before the saver so that it is destroyed after it; the directory is deleted
        // only once the thread object is gone.
        QTemporaryDir dir;
        AUTO_SAVE_SETTING s;
        s.AutoSaveFlag = true;
        s.SaveType = 1;
        s.SaveMsgMaxNum = 100000;
        s.FileDir = dir.path();
        s.FileName = QStringLiteral("b");
        s.FileSuffix = 1;
        s.FileTypeStr = QString::fromLatin1(type);
        ThreadAutoSaveLIN t(dev, ALL_CHANNELS, s, fmt);
        t.start();
        for (int b = 0; b < batches; ++b)
            t.on_gotNewData(1, uint8_t(b % 8), lists[b % 8]);
        // The stop is requested only after the last batch has been handed over, and the counters
        // are read after the wait, when the thread no longer changes them.
        t.stopSave();
        BenchGoal::check(state, t.wait(120000), "the saver did not end within 120 s");
        frames += t.recordsWritten();
        unsaved += t.recordsDropped() + t.recordsLost();
    }
    state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["unsaved"] = double(unsaved);
    const qint64 offered = qint64(state.iterations()) * batches * 64;
    // Checks both sides: the written count must equal the offered one, and nothing may be reported
    // as dropped or lost.
    BenchGoal::check(state, frames == offered && unsaved == 0, "%s: %lld of %lld frames saved, %lld not",
                     type, static_cast<long long>(frames), static_cast<long long>(offered),
                     static_cast<long long>(unsaved));
}

} // namespace

// 16000 batches of 64 make 1024000 frames, 2000 batches per channel, enough to pass the
// 100000-frame limit ten times. Real time is used because the writing happens on the saver's
// thread, which this thread's CPU time does not include.
BENCHMARK_CAPTURE(autoSaveBench, blf, ".blf")->Arg(16000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(autoSaveBench, ldat, ".ldat")->Arg(16000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(autoSaveBench, csv, ".csv")->Arg(16000)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return BenchGoal::run(argc, argv);
}
