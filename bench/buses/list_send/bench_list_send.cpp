// List send pages, shown offscreen, with the message boxes answered "Yes"
// and counted:
//  - Import/<page>/<rows>: opening a list file of that many rows (the
//    window repainted); counter refused = 1 when the page turned it down;
//  - Move/<page>/<rows>, Delete/<page>/<rows>: moving the ticked half of
//    the rows up one place, deleting them (rows: the smaller of the
//    argument and the page's limit);
//  - TempSave/<page>: writing the temporary list file of 1,024 rows (or the
//    page's limit), which moves and deletes leave until the edits pause;
//  - Memory/<page>: the resident memory a list of 1,024 rows (or the page's
//    limit) adds, in MB (counter rss_mb).
#include "benchrss.h"
#include "formsendelinsmsg.h"
#include "formsendeucanmsg.h"
#include "formsendlumibusmsg.h"
#include "formsendmelibumsg.h"
#include "formsendncanmsg.h"
#include "formsenducanmsg.h"
#include "prompter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {

QTemporaryDir *g_dir = nullptr;
int g_prompts = 0;

struct Kind
{
    const char *name;
    std::function<ListSendPage *()> make;
};

const Kind kKinds[] = {
    {"NCAN", [] { return new FormSendNCANMsg({}); }},
    {"EUCAN", [] { return new FormSendEUCANMsg({}); }},
    {"UCAN", [] { return new FormSendUCANMsg({}); }},
    {"MeLiBu", [] { return new FormSendMeLiBuMsg({}); }},
    {"ELINS", [] { return new FormSendELINSMsg({}); }},
    {"LUMIBUS", [] { return new FormSendLUMIBUSMsg({}); }},
};

std::unique_ptr<ListSendPage> shownPage(int kind)
{
    std::unique_ptr<ListSendPage> page(kKinds[kind].make());
    page->resize(1095, 649);
    page->show();
    QApplication::processEvents();
    return page;
}

// The row the page's "添加到列表" makes, ticked.
QStringList editorRow(ListSendPage *page)
{
    const int before = page->listRowCount();
    for (QPushButton *b : page->findChildren<QPushButton *>()) {
        if (b->text() == QStringLiteral("添加到列表")) {
            b->click();
            break;
        }
    }
    const QStringList row = page->rowFields(before);
    page->listModel()->setRows({});
    return row;
}

// A list file of the page's kind with `count` rows, every other one ticked.
QString listFile(ListSendPage *page, int kind, int count)
{
    const QString path = g_dir->filePath(QStringLiteral("%1_%2.list").arg(kKinds[kind].name).arg(count));
    if (QFile::exists(path))
        return path;
    QStringList row = editorRow(page);
    QStringList unticked = row;
    unticked[0] = QStringLiteral("0");
    page->listModel()->setRows({row, unticked});
    page->saveListFile(path);
    page->listModel()->setRows({});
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

void BM_Import(benchmark::State &state)
{
    const int kind = int(state.range(0));
    const int rows = int(state.range(1));
    auto page = shownPage(kind);
    const QString path = listFile(page.get(), kind, rows);
    bool refused = false;
    for (auto _ : state) {
        state.PauseTiming();
        page->listModel()->setRows({});
        QApplication::processEvents();
        state.ResumeTiming();
        refused = !page->openListFile(path);
        QApplication::processEvents();
    }
    state.SetLabel(kKinds[kind].name);
    state.counters["refused"] = refused ? 1 : 0;
    state.counters["rows_shown"] = page->listRowCount();
}

void listOp(benchmark::State &state, void (ListSendPage::*op)())
{
    const int kind = int(state.range(0));
    auto page = shownPage(kind);
    const int limit = page->rowLimit() > 0 ? page->rowLimit() : int(state.range(1));
    const int rows = std::min(int(state.range(1)), limit);
    const QString path = listFile(page.get(), kind, rows);
    for (auto _ : state) {
        state.PauseTiming();
        page->openListFile(path);
        QApplication::processEvents();
        state.ResumeTiming();
        (page.get()->*op)();
        QApplication::processEvents();
    }
    state.SetLabel(kKinds[kind].name);
    state.counters["rows"] = rows;
}

void BM_Move(benchmark::State &state)
{
    listOp(state, &ListSendPage::ActMoveUp_triggered);
}

void BM_Delete(benchmark::State &state)
{
    listOp(state, &ListSendPage::ActDelete_triggered);
}

// The write of the temporary list file that moves and deletes leave for
// when the edits pause (and closing the page does at once).
void BM_TempSave(benchmark::State &state)
{
    const int kind = int(state.range(0));
    auto page = shownPage(kind);
    const int rows = page->rowLimit() > 0 ? std::min(1024, page->rowLimit()) : 1024;
    page->openListFile(listFile(page.get(), kind, rows));
    for (auto _ : state)
        page->saveTempListFile();
    state.SetLabel(kKinds[kind].name);
    state.counters["rows"] = rows;
}

void BM_Memory(benchmark::State &state)
{
    const int kind = int(state.range(0));
    double grown = 0;
    int rows = 0;
    for (auto _ : state) {
        auto page = shownPage(kind);
        rows = page->rowLimit() > 0 ? std::min(1024, page->rowLimit()) : 1024;
        const QString path = listFile(page.get(), kind, rows);
        QApplication::processEvents();
        const double before = procStatusMB("VmRSS:");
        page->openListFile(path);
        QApplication::processEvents();
        grown = procStatusMB("VmRSS:") - before;
    }
    state.SetLabel(kKinds[kind].name);
    state.counters["rows"] = rows;
    state.counters["rss_mb"] = grown;
}

void kinds(benchmark::internal::Benchmark *b)
{
    for (int k = 0; k < int(sizeof kKinds / sizeof kKinds[0]); ++k) {
        for (int rows : {1024, 100000})
            b->Args({k, rows});
    }
}

void kindsAtLimit(benchmark::internal::Benchmark *b)
{
    // Each page's own limit: 192 for UCAN, MeLiBu, ELINS and LUMIBUS.
    for (int k = 2; k < int(sizeof kKinds / sizeof kKinds[0]); ++k)
        b->Args({k, 192});
}

void kindsOnly(benchmark::internal::Benchmark *b)
{
    for (int k = 0; k < int(sizeof kKinds / sizeof kKinds[0]); ++k)
        b->Args({k});
}

} // namespace

BENCHMARK(BM_Import)->Apply(kinds)->Apply(kindsAtLimit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Move)->Apply(kinds)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_Delete)->Apply(kinds)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_TempSave)->Apply(kindsOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_Memory)->Apply(kindsOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    QApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    Prompter::setHook([](const Prompter::Prompt &) {
        ++g_prompts;
        return QMessageBox::Yes;
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("message boxes answered: %d\n", g_prompts);
    return 0;
}
