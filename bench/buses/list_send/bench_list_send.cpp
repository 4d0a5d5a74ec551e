// List send pages (every list on the shared list table), shown offscreen, with the message boxes answered "Yes"
// and counted:
//  - Import/<page>/<rows>: opening a list file of that many rows (the
//    window repainted); counter refused = 1 when the page turned it down;
//  - Move/<page>/<rows>, Delete/<page>/<rows>: moving the ticked half of
//    the rows up one place, deleting them (rows: the smaller of the
//    argument and the page's limit);
//  - TempSave/<page>: writing the temporary list file of 1,024 rows (or the
//    page's limit), which moves and deletes leave until the edits pause;
//  - Memory/<page>: the heap a list of 1,024 rows (or the page's limit)
//    adds, in MB (counter heap_mb: bytes in use by the allocator, which the
//    resident size does not show while freed memory is reused).
//  - PageImport, PageMoveOne, PageDeleteOne, PageMemory on the CAN, LIN and
//    KWP send pages through their own public interface: opening a list file
//    of 1,024 and 100,000 rows (refused = 1 past the page's limit), moving
//    and deleting the one ticked row in the middle of such a list (once the
//    page has settled: its deferred writes of the step before are not the
//    step's), and the heap kept once a list of 1,024 rows replaces one of
//    100,000.
//  - PageImportRead on the CAN and LIN pages: the menu's import of such a
//    file (a long one read in the page's reader thread) until the rows show;
//    counter gui_max_ms: the longest the GUI thread was held in one step
//    (the import call, or one round of its events).
// Every benchmark starts from a page with an empty list, whatever the ones
// before it left in the temporary list files (the home is a temporary one);
// a list not shown as opened, a refusal below the page's limit or a
// memory figure of nothing is a goal missed, and the program exits non-zero.
// Goals of the time a step takes (the mean of the measured steps): an import
// of 1,024 rows at most 200 ms, of 100,000 rows at most 500 ms, a list too
// long for the page refused within 1 s; moving or deleting the ticked half
// at most 100 ms; the temporary list at most 50 ms; a page's move or delete
// of one row at most 20 ms; the threaded import holds the GUI thread at most 200 ms in one
// step; the heap at most 4 KB a row (a list table) and 8 MB on a page once a
// list of 1,024 rows replaced one of 100,000.
#include "benchgoal.h"
#include "benchhome.h"
#include "benchrss.h"
#include "formsendelinsmsg.h"
#include "formsendeucanmsg.h"
#include "formsendkwpmsg.h"
#include "formsendlinmsg.h"
#include "formsendlumibusmsg.h"
#include "formsendmelibumsg.h"
#include "formsendmsg.h"
#include "formsendncanmsg.h"
#include "formsendsentmsg.h"
#include "formsendsifmsg.h"
#include "formsenducanmsg.h"
#include "prompter.h"
#include "sendlisttable.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

QTemporaryDir *g_dir = nullptr;
BenchHome *g_home = nullptr;
int g_prompts = 0;

// A new page starts empty: the temporary list files an earlier benchmark
// left are gone.
void freshPageState()
{
    if (g_home)
        g_home->clearSavedLists();
}

// A page shown and the list of it measured (a SENT page has two).
struct Page
{
    std::unique_ptr<SendPage> page;
    SendListTable *list = nullptr;
};

template<typename T>
Page basePage()
{
    Page p;
    auto *page = new T({});
    p.page.reset(page);
    p.list = page->list();
    return p;
}

Page sentPage(bool fast)
{
    Page p;
    auto *page = new FormSendSentMsg({});
    p.page.reset(page);
    p.list = fast ? page->fastList() : page->slowList();
    return p;
}

struct Kind
{
    const char *name;
    std::function<Page()> make;
    // The object name of the list's "添加到列表" (empty: the page's only one).
    const char *addButton = "";
};

const Kind kKinds[] = {
    {"NCAN", basePage<FormSendNCANMsg>},
    {"EUCAN", basePage<FormSendEUCANMsg>},
    {"UCAN", basePage<FormSendUCANMsg>},
    {"MeLiBu", basePage<FormSendMeLiBuMsg>},
    {"ELINS", basePage<FormSendELINSMsg>},
    {"LUMIBUS", basePage<FormSendLUMIBUSMsg>},
    {"KWP", basePage<FormSendKWPMsg>},
    {"SIF", basePage<FormSendSifMsg>},
    {"SENTfast", [] { return sentPage(true); }, "pushButtonFastChAddToList"},
    {"SENTserial", [] { return sentPage(false); }, "pushButtonSlowChAddToList"},
};
constexpr int kKindCount = int(sizeof kKinds / sizeof kKinds[0]);

Page shownPage(int kind)
{
    freshPageState();
    Page p = kKinds[kind].make();
    p.page->resize(1095, 649);
    p.page->show();
    QApplication::processEvents();
    return p;
}

// The row the list's "添加到列表" makes, ticked.
QStringList editorRow(const Page &p, int kind)
{
    const int before = p.list->rowCount();
    const char *name = kKinds[kind].addButton;
    for (QPushButton *b : p.page->findChildren<QPushButton *>()) {
        if (*name ? b->objectName() == QLatin1String(name) : b->text() == QStringLiteral("添加到列表")) {
            b->click();
            break;
        }
    }
    const QStringList row = p.list->rowFields(before);
    p.list->model()->setRows({});
    return row;
}

// A list file of the page's kind with `count` rows, every other one ticked.
QString listFile(const Page &p, int kind, int count)
{
    const QString path = g_dir->filePath(QStringLiteral("%1_%2.list").arg(kKinds[kind].name).arg(count));
    if (QFile::exists(path))
        return path;
    QStringList row = editorRow(p, kind);
    QStringList unticked = row;
    unticked[0] = QStringLiteral("0");
    p.list->model()->setRows({row, unticked});
    p.list->saveFile(path);
    p.list->model()->setRows({});
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    QByteArray bytes = f.readAll();
    f.close();
    // The two record lines, repeated.
    int end = bytes.size();
    int second = bytes.lastIndexOf("\r\n", end - 3) + 2;
    int first = bytes.lastIndexOf("\r\n", second - 3) + 2;
    const QByteArray lines[2] = {bytes.mid(first, second - first), bytes.mid(second)};
    bytes.truncate(first);
    for (int i = 0; i < count; ++i)
        bytes += lines[i % 2];
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
    return path;
}

int limitedRows(const Page &p, int rows)
{
    return p.list->rowLimit() > 0 ? std::min(rows, p.list->rowLimit()) : rows;
}

// The mean time of the measured steps of a benchmark.
struct StepClock
{
    std::chrono::steady_clock::time_point t0;
    double totalMs = 0;
    int steps = 0;
    void start() { t0 = std::chrono::steady_clock::now(); }
    void stop()
    {
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        ++steps;
    }
    double meanMs() const { return steps ? totalMs / steps : 0; }
};

// The mean step at most `limit` ms.
void stepGoal(benchmark::State &state, const char *page, const char *what, const StepClock &clock, int rows,
              double limit)
{
    state.counters["step_ms"] = clock.meanMs();
    BenchGoal::check(state, clock.meanMs() <= limit, "%s: %s of %d rows took %.1f ms, goal at most %.1f ms", page, what,
                     rows, clock.meanMs(), limit);
}

// An import's goal: a list of up to 1,024 rows within 200 ms, a longer one
// within 500 ms, a list too long for the page refused within 1 s.
double importLimitMs(int rows, bool refused)
{
    return refused ? 1000 : rows <= 1024 ? 200 : 500;
}

void BM_Import(benchmark::State &state)
{
    const int kind = int(state.range(0));
    const int rows = int(state.range(1));
    const Page p = shownPage(kind);
    const QString path = listFile(p, kind, rows);
    bool refused = false;
    StepClock clock;
    for (auto _ : state) {
        state.PauseTiming();
        p.list->model()->setRows({});
        QApplication::processEvents();
        state.ResumeTiming();
        clock.start();
        refused = !p.list->openFile(path);
        QApplication::processEvents();
        clock.stop();
    }
    stepGoal(state, kKinds[kind].name, refused ? "the refusal" : "the import", clock, rows,
             importLimitMs(rows, refused));
    state.SetLabel(kKinds[kind].name);
    state.counters["refused"] = refused ? 1 : 0;
    state.counters["rows_shown"] = p.list->rowCount();
    const bool overLimit = p.list->rowLimit() > 0 && rows > p.list->rowLimit();
    BenchGoal::check(state, refused == overLimit, "%s: %d rows %s (limit %d)", kKinds[kind].name, rows,
                     refused ? "refused" : "taken", p.list->rowLimit());
    BenchGoal::check(state, p.list->rowCount() == (refused ? 0 : rows), "%s: %d rows shown of %d opened",
                     kKinds[kind].name, p.list->rowCount(), rows);
}

void listOp(benchmark::State &state, void (SendListTable::*op)())
{
    const int kind = int(state.range(0));
    const Page p = shownPage(kind);
    const int rows = limitedRows(p, int(state.range(1)));
    const QString path = listFile(p, kind, rows);
    bool opened = true;
    StepClock clock;
    for (auto _ : state) {
        state.PauseTiming();
        opened = p.list->openFile(path) && p.list->rowCount() == rows && opened;
        QApplication::processEvents();
        state.ResumeTiming();
        clock.start();
        (p.list->*op)();
        QApplication::processEvents();
        clock.stop();
    }
    stepGoal(state, kKinds[kind].name, "the step on the ticked half", clock, rows, 100);
    state.SetLabel(kKinds[kind].name);
    state.counters["rows"] = rows;
    BenchGoal::check(state, opened, "%s: the list of %d rows was not shown before each step", kKinds[kind].name, rows);
}

void BM_Move(benchmark::State &state)
{
    listOp(state, &SendListTable::moveUp);
}

void BM_Delete(benchmark::State &state)
{
    listOp(state, &SendListTable::deleteChecked);
}

// The write of the temporary list file that moves and deletes leave for
// when the edits pause (and closing the page does at once).
void BM_TempSave(benchmark::State &state)
{
    const int kind = int(state.range(0));
    const Page p = shownPage(kind);
    const int rows = limitedRows(p, 1024);
    BenchGoal::check(state, p.list->openFile(listFile(p, kind, rows)) && p.list->rowCount() == rows,
                     "%s: the list of %d rows to save was not shown", kKinds[kind].name, rows);
    auto *base = qobject_cast<ListSendPage *>(p.page.get());
    StepClock clock;
    for (auto _ : state) {
        clock.start();
        if (base)
            base->saveTempListFile();
        else
            p.list->saveTemp();
        clock.stop();
    }
    stepGoal(state, kKinds[kind].name, "the temporary list", clock, rows, 50);
    state.SetLabel(kKinds[kind].name);
    state.counters["rows"] = rows;
}
// (The page goes with the benchmark; the temporary list it leaves is
// removed before the next page is made.)

void BM_Memory(benchmark::State &state)
{
    const int kind = int(state.range(0));
    double grown = 0;
    int rows = 0;
    int emptyBefore = -1, shown = 0;
    for (auto _ : state) {
        const Page p = shownPage(kind);
        rows = limitedRows(p, 1024);
        const QString path = listFile(p, kind, rows);
        QApplication::processEvents();
        emptyBefore = p.list->rowCount();
        const double before = heapInUseMB();
        p.list->openFile(path);
        QApplication::processEvents();
        grown = heapInUseMB() - before;
        shown = p.list->rowCount();
    }
    state.SetLabel(kKinds[kind].name);
    state.counters["rows"] = rows;
    state.counters["heap_mb"] = grown;
    BenchGoal::check(state, emptyBefore == 0, "%s: the page started with %d rows, not an empty list",
                     kKinds[kind].name, emptyBefore);
    BenchGoal::check(state, shown == rows && grown > 0, "%s: %d of %d rows shown, heap grew %.3f MB",
                     kKinds[kind].name, shown, rows, grown);
    BenchGoal::check(state, grown <= 4.0 * rows / 1024.0, "%s: the heap grew %.3f MB for %d rows, goal at most 4 KB a row",
                     kKinds[kind].name, grown, rows);
}

// A send page measured through its own interface (the CAN and LIN pages
// have no SendListTable of their own to hand).
struct Driver
{
    std::unique_ptr<QWidget> page;
    std::function<bool(const QString &)> open;
    std::function<int()> rowCount;
    std::function<void()> moveUp;
    std::function<void()> removeChecked;
    // The menu's import of a list file (none: the page has no reader).
    std::function<void(const QString &)> import;
    // Two rows of the page's own kind saved to `path`, the first ticked.
    std::function<void(const QString &path)> saveTwo;
};

Driver canDriver()
{
    Driver d;
    auto *page = new FormSendMsg({});
    d.page.reset(page);
    d.open = [page](const QString &path) { return page->openListFile(path); };
    d.rowCount = [page] { return page->rowCount(); }; // not rows(): that builds every row's fields
    d.moveUp = [page] { page->ActMoveUp_triggered(); };
    d.removeChecked = [page] { page->ActDelete_triggered(); };
    d.import = [page](const QString &path) { page->importListFile(path); };
    d.saveTwo = [page](const QString &path) {
        page->on_pushButtonAddToList_clicked();
        page->on_pushButtonAddToList_clicked();
        page->setRowChecked(0, true);
        page->setRowChecked(1, false);
        page->saveListFile(path, true);
        page->ActClearAll_triggered();
    };
    return d;
}

Driver linDriver()
{
    Driver d;
    auto *page = new FormSendLINMsg({});
    d.page.reset(page);
    d.open = [page](const QString &path) { return page->openListFile(path, true); };
    d.rowCount = [page] { return page->allRows().size(); };
    d.moveUp = [page] { page->ActMoveUp_triggered(); };
    d.removeChecked = [page] { page->ActDelete_triggered(); };
    d.import = [page](const QString &path) { page->importListFile(path); };
    d.saveTwo = [page](const QString &path) {
        page->on_pushButtonAddToList_clicked();
        QStringList row = page->allRows().value(0);
        QStringList unticked = row;
        row[0] = QStringLiteral("1");
        unticked[0] = QStringLiteral("0");
        page->setRows({row, unticked});
        page->saveListFile(path, true);
        page->setRows({});
    };
    return d;
}

Driver kwpDriver()
{
    Driver d;
    auto *page = new FormSendKWPMsg({});
    d.page.reset(page);
    SendListTable *list = page->list();
    d.open = [list](const QString &path) { return list->openFile(path); };
    d.rowCount = [list] { return list->rowCount(); };
    d.moveUp = [list] { list->moveUp(); };
    d.removeChecked = [list] { list->deleteChecked(); };
    d.saveTwo = [page, list](const QString &path) {
        for (QPushButton *b : page->findChildren<QPushButton *>()) {
            if (b->text() == QStringLiteral("添加到列表")) {
                b->click();
                break;
            }
        }
        QStringList row = list->rowFields(0);
        QStringList unticked = row;
        row[0] = QStringLiteral("1");
        unticked[0] = QStringLiteral("0");
        list->model()->setRows({row, unticked});
        list->saveFile(path);
        list->model()->setRows({});
    };
    return d;
}

// Until the page shows `rows` rows (a page that reads off the GUI thread
// has them once the read is handed back), at most two minutes; longer is a
// goal missed.
bool awaitRows(const Driver &d, int rows)
{
    return BenchGoal::await([&] { return d.rowCount() == rows; }, 120000, "the rows of the list shown");
}

// The page's deferred work of the step before done (its temporary list
// written once the edits pause, its views laid out and painted), so that a
// measured step pays for itself only.
void settle()
{
    BenchGoal::settle(700);
}

struct PageKind
{
    const char *name;
    Driver (*make)();
};

const PageKind kPages[] = {{"CAN", canDriver}, {"LIN", linDriver}, {"KWP", kwpDriver}};

Driver shownDriver(int kind)
{
    freshPageState();
    Driver d = kPages[kind].make();
    d.page->resize(1095, 649);
    d.page->show();
    QApplication::processEvents();
    return d;
}

// A list file of `count` rows of the page's kind: every other row ticked,
// or (one) only the row in the middle.
QString pageFile(const Driver &d, int kind, int count, bool one)
{
    const QString path =
        g_dir->filePath(QStringLiteral("page_%1_%2_%3.list").arg(kPages[kind].name).arg(count).arg(one ? 1 : 2));
    if (QFile::exists(path))
        return path;
    d.saveTwo(path);
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    QByteArray bytes = f.readAll();
    f.close();
    // The two record lines (ticked, unticked), repeated.
    int end = bytes.size();
    int second = bytes.lastIndexOf("\r\n", end - 3) + 2;
    int first = bytes.lastIndexOf("\r\n", second - 3) + 2;
    const QByteArray lines[2] = {bytes.mid(first, second - first), bytes.mid(second)};
    bytes.truncate(first);
    for (int i = 0; i < count; ++i)
        bytes += lines[one ? (i == count / 2 ? 0 : 1) : i % 2];
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
    return path;
}

void BM_PageImport(benchmark::State &state)
{
    const int kind = int(state.range(0));
    const int rows = int(state.range(1));
    const Driver d = shownDriver(kind);
    const QString path = pageFile(d, kind, rows, false);
    const QString empty = pageFile(d, kind, 0, false);
    bool refused = false;
    StepClock clock;
    for (auto _ : state) {
        state.PauseTiming();
        d.open(empty);
        QApplication::processEvents();
        state.ResumeTiming();
        clock.start();
        refused = !d.open(path);
        if (!refused)
            awaitRows(d, rows);
        QApplication::processEvents();
        clock.stop();
    }
    stepGoal(state, kPages[kind].name, refused ? "the refusal" : "the import", clock, rows,
             importLimitMs(rows, refused));
    state.SetLabel(kPages[kind].name);
    state.counters["refused"] = refused ? 1 : 0;
    state.counters["rows_shown"] = d.rowCount();
    BenchGoal::check(state, refused || d.rowCount() == rows, "%s: %d rows shown of %d opened", kPages[kind].name,
                     d.rowCount(), rows);
}

void BM_PageImportRead(benchmark::State &state)
{
    const int kind = int(state.range(0));
    const int rows = int(state.range(1));
    const Driver d = shownDriver(kind);
    const QString path = pageFile(d, kind, rows, false);
    const QString empty = pageFile(d, kind, 0, false);
    qint64 longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        d.open(empty);
        settle();
        state.ResumeTiming();
        QElapsedTimer step;
        step.start();
        d.import(path);
        longest = std::max(longest, step.nsecsElapsed());
        BenchGoal::await(
            [&] {
                longest = std::max(longest, step.nsecsElapsed());
                step.restart();
                return d.rowCount() == rows;
            },
            120000, "the imported rows shown");
        step.restart();
        QApplication::processEvents();
        longest = std::max(longest, step.nsecsElapsed());
    }
    state.SetLabel(kPages[kind].name);
    state.counters["rows_shown"] = d.rowCount();
    state.counters["gui_max_ms"] = double(longest) / 1e6;
    BenchGoal::atMost(state, "gui_max_ms of the threaded import", double(longest) / 1e6, 200);
    BenchGoal::check(state, d.rowCount() == rows, "%s: %d rows shown of %d imported", kPages[kind].name,
                     d.rowCount(), rows);
}

void pageOp(benchmark::State &state, bool move)
{
    const int kind = int(state.range(0));
    const int rows = int(state.range(1));
    const Driver d = shownDriver(kind);
    const QString path = pageFile(d, kind, rows, true);
    bool refused = false;
    StepClock clock;
    for (auto _ : state) {
        state.PauseTiming();
        refused = !d.open(path);
        if (!refused)
            awaitRows(d, rows);
        settle();
        state.ResumeTiming();
        if (refused)
            continue;
        clock.start();
        if (move)
            d.moveUp();
        else
            d.removeChecked();
        QApplication::processEvents();
        clock.stop();
    }
    stepGoal(state, kPages[kind].name, move ? "moving one row" : "deleting one row", clock, rows, 20);
    state.SetLabel(kPages[kind].name);
    state.counters["rows"] = refused ? 0 : rows;
}

void BM_PageMoveOne(benchmark::State &state)
{
    pageOp(state, true);
}

void BM_PageDeleteOne(benchmark::State &state)
{
    pageOp(state, false);
}

void BM_PageMemory(benchmark::State &state)
{
    const int kind = int(state.range(0));
    double grown = 0;
    bool shown = true;
    for (auto _ : state) {
        const Driver d = shownDriver(kind);
        const QString big = pageFile(d, kind, 100000, false);
        const QString small = pageFile(d, kind, 1024, false);
        // From an empty list (the page may start with its temporary list).
        d.open(pageFile(d, kind, 0, false));
        awaitRows(d, 0);
        QApplication::processEvents();
        const double before = heapInUseMB();
        for (const QString &path : {big, small}) {
            const int rows = path == big ? 100000 : 1024;
            if (d.open(path))
                shown = awaitRows(d, rows) && shown;
            QApplication::processEvents();
        }
        shown = d.rowCount() == 1024 && shown;
        grown = heapInUseMB() - before;
    }
    state.SetLabel(kPages[kind].name);
    state.counters["heap_mb"] = grown;
    BenchGoal::check(state, shown, "%s: the list of 1024 rows did not replace the long one", kPages[kind].name);
    BenchGoal::atMost(state, "heap_mb kept by a page once 1,024 rows replaced 100,000", grown, 8);
}

void pages(benchmark::internal::Benchmark *b)
{
    for (int k = 0; k < int(sizeof kPages / sizeof kPages[0]); ++k) {
        for (int rows : {1024, 100000})
            b->Args({k, rows});
    }
}

void readerPages(benchmark::internal::Benchmark *b)
{
    // The CAN and LIN pages.
    for (int k = 0; k < 2; ++k) {
        for (int rows : {1024, 100000})
            b->Args({k, rows});
    }
}

void pagesOnly(benchmark::internal::Benchmark *b)
{
    for (int k = 0; k < int(sizeof kPages / sizeof kPages[0]); ++k)
        b->Args({k});
}

void kinds(benchmark::internal::Benchmark *b)
{
    for (int k = 0; k < kKindCount; ++k) {
        for (int rows : {1024, 100000})
            b->Args({k, rows});
    }
}

void kindsAtLimit(benchmark::internal::Benchmark *b)
{
    // Each page's own limit below 1,024: 192 for UCAN, MeLiBu, ELINS and
    // LUMIBUS, 64 for SIF and both SENT lists.
    for (int k = 2; k < kKindCount; ++k) {
        if (k == 6)
            continue; // KWP: no limit
        b->Args({k, k <= 5 ? 192 : 64});
    }
}

void kindsOnly(benchmark::internal::Benchmark *b)
{
    for (int k = 0; k < kKindCount; ++k)
        b->Args({k});
}

} // namespace

BENCHMARK(BM_Import)->Apply(kinds)->Apply(kindsAtLimit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Move)->Apply(kinds)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_Delete)->Apply(kinds)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_TempSave)->Apply(kindsOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_Memory)->Apply(kindsOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_PageImport)->Apply(pages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PageImportRead)->Apply(readerPages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PageMoveOne)->Apply(pages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_PageDeleteOne)->Apply(pages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_PageMemory)->Apply(pagesOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    BenchHome home("bench_list_send");
    g_home = &home;
    QApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    Prompter::setHook([](const Prompter::Prompt &) {
        ++g_prompts;
        return QMessageBox::Yes;
    });
    const int code = BenchGoal::run(argc, argv);
    std::printf("message boxes answered: %d\n", g_prompts);
    return code;
}
