// Every file a window writes reads back the same, in both languages: one
// table of windows x formats x write language x read language.
//
// Windows: every view kind of the hub registry and every list of every
// window the registry opens (a send page, a UDS request list: any widget
// with the slots "on_pushButton<X>AddToList_clicked", "ActExport<X>_triggered"
// and "ActImport<X>_triggered"). Formats: every entry of the filter list the
// window's save or export dialog offers. A new view kind, list page or
// format is taken into the table without editing this test; a view kind
// that no fill recipe below covers fails until one is written.
//
// For each write language the program starts on the default scenario in
// that language; a view is filled from the scenario's nodes (channels
// started through the device dock, error frames injected where the bus has
// them), a list gets rows through its own "添加到列表" with the form's boxes
// set differently for each row. The window saves in every format (the
// scripted file dialog choosing each filter entry, the name typed without
// extension). For each read language the program runs in that language, a
// new view of the kind (or the list, emptied) opens each file the way the
// user opens it (the view's open action, the page's import) and every
// column of every record, and each record's kind (received, sent, error),
// is compared with what the writer held; a warning after the open fails
// the row too. Words are compared by meaning when the languages differ
// (either language's form of the same word).
//
// Tables of the exceptions, each with its reason: kNotReadable, the formats
// that by design cannot be read back (a format the window's open dialog does
// not offer must be listed there, or its rows fail); kFormatLimits, columns
// a format cannot hold on error rows; kKnownOpen, rows known to fail (a row
// listed there that passes fails the test, unless its failure depends on
// the frames the bus carried, so that the list stays true). The whole table
// is printed at the end; with FERRO_ROUNDTRIP_KEEP=<folder> the files stay
// in that folder.

#include "appsettings.h"
#include "busviewcontroller.h"
#include "busviewtracefiles.h"
#include "dockwalk.h"
#include "englishui.h"
#include "filedialogex.h"
#include "formsendeucanmsg.h"
#include "formsendkwpmsg.h"
#include "formsendkwpmsgtable.h"
#include "formsendmelibumsg.h"
#include "formsendmelibumsgtable.h"
#include "formsendncanmsg.h"
#include "helpers.h"
#include "hubregistry.h"
#include "hubwindows.h"
#include "mainwindow.h"
#include "metatypes.h"
#include "podlink_sim.h"
#include "podlink_sim_elins.h"
#include "podlink_sim_melibu.h"
#include "podlink_sim_sent.h"
#include "podlink_sim_sif.h"
#include "recordtablemodel.h"
#include "scriptedfiledialog.h"
#include "scriptedprompter.h"
#include "testenv.h"
#include "threadsignalspy.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

using DockWalk::Port;

constexpr quint32 kDemo = 0x53010203;  // CAN FD + LIN adapter with the demo nodes
constexpr quint32 kMulti = 0x55020301; // the multi-protocol adapter

enum Lang { Chinese = 0, English = 1 };
const Lang kLangs[] = {Chinese, English};

QString langName(Lang l)
{
    return l == English ? QStringLiteral("en") : QStringLiteral("zh");
}

bool setLanguage(Lang l)
{
    if (l == English)
        return EnglishUi::install();
    EnglishUi::uninstall();
    return true;
}

// -------------------------------------------------------------- by design

// Save formats that the window's open dialog does not offer, by window
// (empty: every window) and the filter entry's extension (empty: every
// format the open dialog does not offer).
struct NotReadable
{
    const char *window;
    const char *extension;
    const char *reason;
};
const NotReadable kNotReadable[] = {
    {"", ".html", "an HTML table for people to read; no view opens HTML"},
    {"Sent", "", "a table for people to read; the view opens only its raw data"},
    {"Sif", "", "a table for people to read; the view opens only its raw data"},
    {"MeLiBu", "", "a table for people to read; the view opens only its raw data"},
    {"UCAN", "", "a table for people to read; the view opens only its raw data"},
    {"EUCAN", "", "a table for people to read; the view opens only its raw data"},
    {"KWP", "", "a table for people to read; the view opens only its raw data"},
    {"NCAN", "", "a table for people to read; the view opens only its raw data"},
    {"SendCANDataNormal_triggered/FormSendMsg", ".cdat",
     "raw frame records: each row is written as the frames it sends (its send count), with their data length's "
     "bytes; an import makes a row of each frame"},
    {"SendLINDataNormal_triggered/FormSendLINMsg", ".ldat",
     "raw frame records keep the time between frames: the last row's delay has no frame after it"},
    {"CANDBC", "", "a log of decoded signal values the view writes while it runs; the view opens no file"},
    {"LDF", "", "a log of decoded signal values the view writes while it runs; the view opens no file"},
};

// Rows known to fail, with the reason: window, format extension ("" every
// format), write and read language (-1 both), and whether the row may pass
// (what fails depends on the frames the bus happened to carry).
struct KnownOpen
{
    const char *window;
    const char *extension;
    int write;
    int read;
    bool mayPass;
    const char *reason;
};
const KnownOpen kKnownOpen[] = {
};

// Columns a format cannot hold by design, for the error rows: the window,
// the extension, the column (its source title) and the reason. The cells
// of such a column are not compared on error rows of that format.
struct FormatLimit
{
    const char *window;
    const char *extension;
    const char *column;
    const char *reason;
};
const FormatLimit kFormatLimits[] = {
    {"CAN", ".asc", "数据(Hex)", "an ASC error frame line carries no cause"},
    {"CAN", ".asc.gz", "数据(Hex)", "an ASC error frame line carries no cause"},
    {"LIN", ".asc", "校验模式", "an ASC LIN line gives the checksum model only by its check byte, which fits neither on a checksum error"},
    {"LIN", ".asc.gz", "校验模式", "an ASC LIN line gives the checksum model only by its check byte, which fits neither on a checksum error"},
    {"LIN", ".asc", "ID[PID]", "an ASC LIN line holds the frame identifier, not the protected identifier with its parity bits"},
    {"LIN", ".asc.gz", "ID[PID]", "an ASC LIN line holds the frame identifier, not the protected identifier with its parity bits"},
    {"LIN", ".asc", "事件", "an ASC LIN line without a response holds no PID: a parity error reads as a header nobody answered"},
    {"LIN", ".asc.gz", "事件", "an ASC LIN line without a response holds no PID: a parity error reads as a header nobody answered"},
};

// Windows are named by a pattern (empty: every window); an extension of
// "(*)" names the filter entries whose pattern is a wildcard.
bool windowIs(const QString &window, const char *pattern)
{
    return !*pattern
        || QRegularExpression(QStringLiteral("^(?:%1)$").arg(QString::fromUtf8(pattern))).match(window).hasMatch();
}

bool extensionIs(const QString &extension, const char *wanted)
{
    if (!*wanted)
        return true;
    if (qstrcmp(wanted, "(*)") == 0)
        return extension.isEmpty();
    return extension == QLatin1String(wanted);
}

// The entry of a format: one that names the extension, or (for a format the
// open dialog does not offer) one that names every format.
const NotReadable *notReadable(const QString &window, const QString &extension, bool offered)
{
    for (const NotReadable &n : kNotReadable) {
        if (windowIs(window, n.window) && (*n.extension ? extensionIs(extension, n.extension) : !offered))
            return &n;
    }
    return nullptr;
}

const KnownOpen *knownOpen(const QString &window, const QString &extension, Lang write, Lang read)
{
    for (const KnownOpen &k : kKnownOpen) {
        if (windowIs(window, k.window) && extensionIs(extension, k.extension) && (k.write < 0 || k.write == write)
            && (k.read < 0 || k.read == read))
            return &k;
    }
    return nullptr;
}

// ------------------------------------------------------------------ words

// Each text with the forms it has in the other language: the source texts
// and their English translations of the catalogue, in every context.
class Words
{
public:
    bool load(const QString &path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        QXmlStreamReader xml(&f);
        QString source, translation;
        bool plural = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("message"))
                plural = xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
            else if (xml.isStartElement() && xml.name() == QLatin1String("source"))
                source = xml.readElementText();
            else if (xml.isStartElement() && xml.name() == QLatin1String("translation") && plural)
                xml.skipCurrentElement(); // sentences with a count: no file word
            else if (xml.isStartElement() && xml.name() == QLatin1String("translation"))
                translation = xml.readElementText();
            else if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
                if (!source.isEmpty() && !translation.isEmpty() && source != translation) {
                    m_forms[source.trimmed()].insert(translation.trimmed());
                    m_forms[translation.trimmed()].insert(source.trimmed());
                }
                source.clear();
                translation.clear();
            }
        }
        return !xml.hasError() && !m_forms.isEmpty();
    }
    // The same text, or the same word in the other language.
    bool same(const QString &a, const QString &b) const
    {
        if (a == b)
            return true;
        const QString x = a.trimmed(), y = b.trimmed();
        return x == y || m_forms.value(x).contains(y) || m_forms.value(y).contains(x);
    }

private:
    QHash<QString, QSet<QString>> m_forms;
};

Words &words()
{
    static Words w;
    return w;
}

// ---------------------------------------------------------------- records

struct Records
{
    QStringList titles;
    QList<int> kinds;
    QList<QStringList> rows;
};

Records viewRecords(RecordTableModel *model, qulonglong count)
{
    Records r;
    r.titles = model->headerList();
    for (qulonglong i = 0; i < count; ++i) {
        QStringList row;
        for (int c = 0; c < r.titles.size(); ++c)
            row << model->recordText(i, c);
        r.rows << row;
        r.kinds << int(model->recordKind(i));
    }
    return r;
}

// Every cell (text and check state) of a table model.
Records tableRecords(const QAbstractItemModel *model)
{
    Records r;
    for (int c = 0; c < model->columnCount(); ++c)
        r.titles << model->headerData(c, Qt::Horizontal).toString();
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c) {
            const QModelIndex i = model->index(row, c);
            QString cell = model->data(i, Qt::DisplayRole).toString();
            const QVariant check = model->data(i, Qt::CheckStateRole);
            if (check.isValid())
                cell += QStringLiteral("[%1]").arg(check.toInt());
            cells << cell;
        }
        r.rows << cells;
        r.kinds << 0;
    }
    return r;
}

// Where two record sets differ (empty: the same). Words of another language
// count as the same word when the languages differ. Cells of error rows in
// the columns of `limits` are not compared.
QString differences(const Records &written, const Records &read, bool sameLanguage,
                    const QList<const FormatLimit *> &limits = {})
{
    QSet<int> unheld;
    for (const FormatLimit *l : limits)
        for (int c = 0; c < written.titles.size(); ++c)
            if (words().same(written.titles.at(c), QString::fromUtf8(l->column)))
                unheld << c;
    QStringList out;
    if (read.rows.size() != written.rows.size())
        out << QStringLiteral("%1 records written, %2 read").arg(written.rows.size()).arg(read.rows.size());
    const int n = std::min(written.rows.size(), read.rows.size());
    for (int i = 0; i < n && out.size() < 4; ++i) {
        if (written.kinds.value(i) != read.kinds.value(i))
            out << QStringLiteral("record %1: kind %2 written, %3 read").arg(i + 1).arg(written.kinds.value(i)).arg(read.kinds.value(i));
        const QStringList &a = written.rows.at(i);
        const QStringList &b = read.rows.at(i);
        for (int c = 0; c < std::max(a.size(), b.size()) && out.size() < 4; ++c) {
            if (written.kinds.value(i) == int(RecordRowKind::Error) && unheld.contains(c))
                continue;
            const QString x = a.value(c), y = b.value(c);
            if (sameLanguage ? x != y : !words().same(x, y))
                out << QStringLiteral("record %1, column \"%2\": \"%3\" written, \"%4\" read")
                           .arg(i + 1)
                           .arg(written.titles.value(c), x, y);
        }
    }
    return out.join(QStringLiteral("; "));
}

// The extension a filter entry names (".csv"), or the entry itself.
QString extensionOf(const QString &filter)
{
    const QStringList e = FileDialogEx::filterExtensions(filter);
    return e.isEmpty() ? QString() : e.first();
}

QStringList filterEntries(const QString &filter)
{
    return filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
}

// ------------------------------------------------------------------ table

struct Cell
{
    QString window;
    QString format;
    Lang write;
    Lang read;
    QString result; // "ok", "by design: ...", "known: ...", or what differs
    bool failed = false;
};
QList<Cell> &table()
{
    static QList<Cell> t;
    return t;
}

// Sets a combo box of a dialog to the item of either text.
void choose(QDialog *dialog, const char *name, const QStringList &texts)
{
    auto *box = dialog->findChild<QComboBox *>(QLatin1String(name));
    QVERIFY2(box, name);
    for (const QString &t : texts) {
        const int i = box->findText(t);
        if (i >= 0) {
            box->setCurrentIndex(i);
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("%1 has none of %2").arg(QLatin1String(name), texts.join(QStringLiteral(", ")))));
}

std::function<void(QDialog *)> mode(const QStringList &texts)
{
    return [texts](QDialog *d) { choose(d, "comboBoxMasterMode", texts); };
}
const QStringList kMaster{QStringLiteral("Master"), QStringLiteral("主机")};
const QStringList kSlave{QStringLiteral("Slave"), QStringLiteral("从机")};

DockWalk::Start start(quint32 handle, Port port, int channel, int protocol,
                      std::function<void(QDialog *)> fill = nullptr)
{
    DockWalk::Start s;
    s.handle = handle;
    s.port = port;
    s.channel = channel;
    s.protocol = protocol;
    s.fill = std::move(fill);
    return s;
}

QString nodeNamed(const char *type)
{
    for (const std::string &n : podsim::nodeNames()) {
        if (QString::fromStdString(n).startsWith(QLatin1String(type)))
            return QString::fromStdString(n);
    }
    return QString();
}

// ------------------------------------------------------------ fill recipes

// How the default scenario fills a view kind: the channels started through
// the dock, what makes the bus talk when its nodes do not by themselves,
// and the error frames injected.
struct ViewRecipe
{
    Hub::ViewKind kind;
    QList<DockWalk::Start> starts;
    std::function<void(MainWindow &)> traffic;
    std::function<void()> errors;
    int minRecords = 10;
};

template <class Table, class Page>
Page *firstPage(MainWindow &w, Hub::Tool tool)
{
    w.openTool(tool);
    auto *window = qobject_cast<Table *>(w.heldWindow(tool));
    if (!window)
        return nullptr;
    window->show();
    return window->template findChild<Page *>();
}

QList<ViewRecipe> viewRecipes()
{
    using K = Hub::ViewKind;
    const QString examples = QStringLiteral(FERRO_EXAMPLES);
    QList<ViewRecipe> r;
    r << ViewRecipe{K::CAN, {start(kDemo, Port::CAN, 0, BUS_CAN)}, nullptr, [] {
                        for (uint8_t code : {1, 3, 5})
                            podsim::injectCanError(kDemo, 0, code, 0x0102);
                    }};
    r << ViewRecipe{K::LIN, {start(kDemo, Port::LIN, 0, BUS_LIN, mode(kSlave))}, nullptr, [] {
                        podsim::injectLinFault(kDemo, 0, podsim::LinFault::Checksum, -1, 2);
                        podsim::injectLinFault(kDemo, 0, podsim::LinFault::NoResponse, -1, 2);
                        podsim::injectLinFault(kDemo, 0, podsim::LinFault::Parity, -1, 1);
                    }};
    r << ViewRecipe{K::SIF,
                    {start(kMulti, Port::LIN, 1, BUS_SIF,
                           [examples](QDialog *d) {
                               choose(d, "comboBoxMode", kSlave);
                               d->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(examples + QStringLiteral("/sif_demo.dbc"));
                           })},
                    nullptr, [] { podsim::injectSifErrors(kMulti, 1, 0x03, 2); }, 4};
    r << ViewRecipe{K::SENT,
                    {start(kMulti, Port::LIN, 1, BUS_SENT, mode({QStringLiteral("SENT Slave"), QStringLiteral("SENT-从机")}))},
                    nullptr, [] { podsim::injectSentCrcErrors(nodeNamed("sentSensor").toStdString(), 2); }};
    r << ViewRecipe{K::ELINS, {start(kMulti, Port::CAN, 1, BUS_ELINS, mode(kSlave))}, nullptr,
                    [] { podsim::injectRegBusErrors(podsim::RegBus::Elins, kMulti, 1, 0x14, 2); }, 6};
    r << ViewRecipe{K::LUMIBUS, {start(kMulti, Port::CAN, 1, BUS_LUMIBUS, mode(kSlave))}, nullptr,
                    [] { podsim::injectRegBusErrors(podsim::RegBus::Lumibus, kMulti, 1, 0x34, 2); }, 6};
    r << ViewRecipe{K::UCAN,
                    {start(kMulti, Port::CAN, 0, BUS_UARTCAN, mode(kMaster)),
                     start(kMulti, Port::CAN, 1, BUS_UARTCAN, mode(kSlave))},
                    nullptr, nullptr, 4};
    // The MeLiBu list is sent a set number of times: by the time the view
    // holds its first records (late on a loaded machine) the adapter may
    // have sent it all, and injected faults mark only frames still to come.
    // So the faults are followed by the list sent once more.
    const auto melibuPage = std::make_shared<QPointer<FormSendMeLiBuMsg>>();
    r << ViewRecipe{K::MeLiBu,
                    {start(kMulti, Port::CAN, 0, BUS_MELIBU,
                           [](QDialog *d) {
                               choose(d, "comboBoxMasterMode", kMaster);
                               choose(d, "comboBoxBusVer", {QStringLiteral("V2.0")});
                           }),
                     start(kMulti, Port::CAN, 1, BUS_MELIBU,
                           [](QDialog *d) {
                               choose(d, "comboBoxMasterMode", kSlave);
                               choose(d, "comboBoxBusVer", {QStringLiteral("V2.0")});
                           })},
                    [examples, melibuPage](MainWindow &w) {
                        auto *page = firstPage<FormSendMeLiBuMsgTable, FormSendMeLiBuMsg>(
                            w, Hub::Tool::SendMeLiBuDataNormal);
                        QVERIFY(page);
                        *melibuPage = page;
                        QVERIFY(page->openListFile(examples + QStringLiteral("/melibu-demo.melibulist")));
                        page->listSendTimesBox()->setValue(2);
                        page->listSendButton()->click();
                    },
                    [melibuPage] {
                        podsim::injectMelibuErrors(kMulti, 0, 0x05, 2);
                        FormSendMeLiBuMsg *page = *melibuPage;
                        QVERIFY(page);
                        if (page->listSendRunning())
                            page->listSendButton()->click();
                        QVERIFY(!page->listSendRunning());
                        page->listSendButton()->click();
                        QVERIFY(page->listSendRunning());
                    }, 6};
    r << ViewRecipe{K::KWP, {start(kMulti, Port::LIN, 3, BUS_KWP)},
                    [examples](MainWindow &w) {
                        auto *page = firstPage<FormSendKWPMsgTable, FormSendKWPMsg>(w, Hub::Tool::SendKWPDataNormal);
                        QVERIFY(page);
                        QVERIFY(page->openListFile(examples + QStringLiteral("/kwp-demo.kwplist")));
                        page->sendTimesBox()->setValue(1);
                        page->listSendButton()->click();
                        QTRY_VERIFY_WITH_TIMEOUT(!page->isSending(), 30000);
                    },
                    nullptr, 4};
    r << ViewRecipe{K::NCAN,
                    {start(kMulti, Port::CAN, 0, BUS_NCAN, mode(kMaster)), start(kMulti, Port::CAN, 1, BUS_NCAN, mode(kSlave))},
                    [](MainWindow &w) {
                        w.openTool(Hub::Tool::SendNCANDataNormal);
                        QWidget *window = w.heldWindow(Hub::Tool::SendNCANDataNormal);
                        QVERIFY(window);
                        window->show();
                        auto *page = window->findChild<FormSendNCANMsg *>();
                        QVERIFY(page);
                        QVERIFY(page->setListRows({{"1", "写数据", "18", "5", "0", "4", "01 02 03 04", "20000", "2", ""},
                                                   {"1", "读数据", "18", "5", "0", "4", "", "20000", "2", ""}}));
                        page->listSendButton()->click();
                    },
                    nullptr, 4};
    r << ViewRecipe{K::EUCAN,
                    {start(kMulti, Port::CAN, 0, BUS_EUCAN,
                           [](QDialog *d) {
                               choose(d, "comboBoxMasterMode", kMaster);
                               choose(d, "comboBoxBusProtocol", {QStringLiteral("ELMOS")});
                           }),
                     start(kMulti, Port::CAN, 1, BUS_EUCAN,
                           [](QDialog *d) {
                               choose(d, "comboBoxMasterMode", kSlave);
                               choose(d, "comboBoxBusProtocol", {QStringLiteral("ELMOS")});
                           })},
                    [](MainWindow &w) {
                        w.openTool(Hub::Tool::SendEUCANDataNormal);
                        QWidget *window = w.heldWindow(Hub::Tool::SendEUCANDataNormal);
                        QVERIFY(window);
                        window->show();
                        auto *page = window->findChild<FormSendEUCANMsg *>();
                        QVERIFY(page);
                        QVERIFY(page->setListRows({{"1", "3", "64", "3", "4", "11 22 33 44", "10000", "2", "write"},
                                                   {"1", "0", "64", "3", "4", "", "10000", "2", "read back"}}));
                        page->listSendButton()->click();
                    },
                    nullptr, 4};
    return r;
}

const ViewRecipe *recipeFor(Hub::ViewKind kind)
{
    static const QList<ViewRecipe> recipes = viewRecipes();
    for (const ViewRecipe &r : recipes) {
        if (r.kind == kind)
            return &r;
    }
    return nullptr;
}

// Waits until a model holds no new records for `quietMs`.
// False when it still receives after `timeoutMs`.
bool waitQuiet(RecordTableModel *model, int quietMs = 600, int timeoutMs = 15000)
{
    QElapsedTimer quiet;
    quiet.start();
    qulonglong last = model->recordCount();
    return QTest::qWaitFor([&] {
        if (model->recordCount() != last) {
            last = model->recordCount();
            quiet.restart();
        }
        return quiet.elapsed() >= quietMs;
    }, timeoutMs);
}

BusViewController *controllerOf(QWidget *view)
{
    return view ? view->findChild<BusViewController *>() : nullptr;
}

// Runs one open or save of a view's trace files and waits for its end.
bool runTraceWork(BusViewTraceFiles *files, const std::function<void()> &trigger, int timeoutMs = 30000)
{
    ThreadSignalSpy finished(files, &BusViewTraceFiles::finished);
    trigger();
    if (finished.isEmpty() && !files->isBusy())
        return false; // nothing was started (no records, or no writer)
    return finished.size() > 0 || finished.wait(timeoutMs);
}

} // namespace

class TestRoundTrip : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;

    // One written file: its window, filter entry and path, and what the
    // window held.
    struct Written
    {
        QString filter;
        QString path;
        Lang write;
        Records records;
        QString entry; // views: the device-and-channel entry written from
        QString openFilter; // the filter of the window's open dialog
    };

    // `offered`: the window's open dialog offers the file's format.
    void record(const QString &window, const QString &filter, Lang write, Lang read, bool offered,
                const QString &problem)
    {
        Cell c;
        c.window = window;
        c.format = filter;
        c.write = write;
        c.read = read;
        const QString ext = extensionOf(filter);
        if (const NotReadable *n = notReadable(window, ext, offered)) {
            c.result = QStringLiteral("by design: ") + QLatin1String(n->reason);
        } else if (!offered) {
            c.result = QStringLiteral("the open dialog does not offer the format, and kNotReadable does not list it");
            c.failed = true;
        } else if (const KnownOpen *k = knownOpen(window, ext, write, read)) {
            c.result = problem.isEmpty()
                ? (k->mayPass ? QStringLiteral("ok (listed as known to fail at times)")
                              : QStringLiteral("passes, but listed as known to fail (%1)").arg(QLatin1String(k->reason)))
                : QStringLiteral("known: %1 (%2)").arg(QLatin1String(k->reason), problem);
            c.failed = problem.isEmpty() && !k->mayPass;
        } else {
            c.result = problem.isEmpty() ? QStringLiteral("ok") : problem;
            c.failed = !problem.isEmpty();
        }
        table() << c;
    }

    // Whether a file of that name is offered by a dialog's filter (its
    // patterns other than "*" and "*.*").
    static bool offeredBy(const QString &filter, const QString &path)
    {
        const QString name = QFileInfo(path).fileName();
        const QRegularExpression patterns(QStringLiteral("\\*[^ ;()]*"));
        for (const QString &entry : filterEntries(filter)) {
            auto it = patterns.globalMatch(entry.mid(entry.indexOf(QLatin1Char('('))));
            while (it.hasNext()) {
                const QString p = it.next().captured(0);
                if (p == QLatin1String("*") || p == QLatin1String("*.*"))
                    continue;
                if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(p),
                                       QRegularExpression::CaseInsensitiveOption)
                        .match(name)
                        .hasMatch())
                    return true;
            }
        }
        return false;
    }

    // ------------------------------------------------------------ views

    // Starts the program in `lang` with the recipe's channels and returns
    // the first view of the kind (null with a failure).
    QWidget *startView(HubWindows::Session &session, const ViewRecipe &recipe)
    {
        if (!session.ready())
            return nullptr;
        for (const DockWalk::Start &s : recipe.starts) {
            QString problem;
            if (!session.startChannel(s, &problem)) {
                qWarning().noquote() << "channel not started:" << problem;
                return nullptr;
            }
        }
        if (!QTest::qWaitFor([&] { return !session.main().views(recipe.kind).isEmpty(); }, 10000))
            return nullptr;
        const QList<QWidget *> views = session.main().views(recipe.kind);
        return views.isEmpty() ? nullptr : views.first();
    }

    // A new view of the kind, built in the running language, as its menu
    // entry opens one.
    static QWidget *createView(MainWindow &main, Hub::ViewKind kind)
    {
        const int before = main.views(kind).size();
        main.openView(kind);
        return main.views(kind).size() > before ? main.views(kind).last() : nullptr;
    }

    // The same, showing `entry`.
    QWidget *newView(MainWindow &main, Hub::ViewKind kind, const QString &entry)
    {
        QWidget *view = createView(main, kind);
        if (!view)
            return nullptr;
        auto *box = view->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
        if (!box)
            return nullptr;
        if (!QTest::qWaitFor([&] { return box->findText(entry) >= 0; }, 10000))
            return nullptr;
        const int i = box->findText(entry);
        box->setCurrentIndex(i);
        BusViewController *c = controllerOf(view);
        return c && c->currentEntry() == entry ? view : nullptr;
    }

    void closeView(QWidget *view)
    {
        for (QWidget *p = view; p; p = p->parentWidget()) {
            if (auto *dock = qobject_cast<QDockWidget *>(p)) {
                QPointer<QDockWidget> gone(dock);
                dock->close();
                QTRY_VERIFY(!gone); // the main window deletes the dock and its view
                break;
            }
        }
    }

    // Writes the view's records in every format of its save dialog.
    QList<Written> writeView(QWidget *view, const QString &name, Lang lang, ScriptedFileDialog &dialogs)
    {
        QList<Written> out;
        auto *files = view->findChild<BusViewTraceFiles *>();
        BusViewController *c = controllerOf(view);
        if (!files || !c)
            return out;
        dialogs.cancelNext();
        files->ActSaveData_triggered();
        if (dialogs.requests().isEmpty())
            return out;
        const QString filter = dialogs.requests().last().filter;
        // What the view's open dialog offers.
        dialogs.cancelNext();
        const int asked = dialogs.requests().size();
        files->ActOpenData_triggered();
        const QString openFilter = dialogs.requests().size() > asked ? dialogs.requests().last().filter : QString();
        const Records held = viewRecords(c->model(), c->model()->recordCount());
        int n = 0;
        for (const QString &entry : filterEntries(filter)) {
            const QString base = m_dir->filePath(QStringLiteral("%1-%2-%3").arg(name, langName(lang)).arg(++n));
            const QString path = FileDialogEx::applySaveExtension(base, entry);
            dialogs.acceptNext({base}, entry);
            const bool ran = runTraceWork(files, [&] { files->ActSaveData_triggered(); });
            Written w;
            w.filter = entry;
            w.path = ran || QFileInfo::exists(path) ? path : QString();
            w.write = lang;
            w.records = held;
            w.entry = c->currentEntry();
            w.openFilter = openFilter;
            out << w;
        }
        return out;
    }

    // Reads each file into a new view built in `lang` and records the cells.
    void readViews(MainWindow &main, Hub::ViewKind kind, const QString &name, const QList<Written> &written, Lang lang,
                   ScriptedFileDialog &dialogs, ScriptedPrompter &prompter)
    {
        for (const Written &w : written) {
            if (w.path.isEmpty() || !QFileInfo::exists(w.path)) {
                record(name, w.filter, w.write, lang, true, QStringLiteral("nothing was written"));
                continue;
            }
            if (!offeredBy(w.openFilter, w.path)) {
                record(name, w.filter, w.write, lang, false, QString());
                continue;
            }
            QWidget *view = newView(main, kind, w.entry);
            if (!view) {
                record(name, w.filter, w.write, lang, true, QStringLiteral("no new view shows %1").arg(w.entry));
                continue;
            }
            auto *files = view->findChild<BusViewTraceFiles *>();
            BusViewController *c = controllerOf(view);
            prompter.clear();
            dialogs.acceptNext({w.path});
            const bool ran = runTraceWork(files, [&] { files->ActOpenData_triggered(); });
            QString problem;
            if (!ran) {
                problem = QStringLiteral("the open did not run (%1)").arg(prompter.texts().join(QStringLiteral(" | ")));
            } else {
                const bool settled = waitQuiet(c->model(), 300, 5000);
                QList<const FormatLimit *> limits;
                for (const FormatLimit &l : kFormatLimits)
                    if (name == QLatin1String(l.window) && w.path.endsWith(QLatin1String(l.extension)))
                        limits << &l;
                problem = differences(w.records, viewRecords(c->model(), c->model()->recordCount()), w.write == lang,
                                      limits);
                if (!settled)
                    problem += (problem.isEmpty() ? QString() : QStringLiteral("; ")) + QStringLiteral("the view still read records after 5 s");
                // A warning after the open (a refusal, skipped lines) is a failure too.
                for (const Prompter::Prompt &p : prompter.prompts()) {
                    if (p.kind == Prompter::Kind::Warning && !(p.buttons & QMessageBox::No))
                        problem += (problem.isEmpty() ? QString() : QStringLiteral("; ")) + QStringLiteral("warning: ") + p.text.simplified().left(300);
                }
            }
            record(name, w.filter, w.write, lang, true, problem);
            closeView(view);
        }
    }

    // ------------------------------------------------------------ lists

    struct ListPair
    {
        QPointer<QWidget> page;
        QByteArray add;    // "on_pushButton<X>AddToList_clicked()"
        QByteArray exp;    // "ActExport<X>_triggered()"
        QByteArray imp;    // "ActImport<X>_triggered()"
        QString label;     // the page's class and X
    };

    static bool hasSlot(const QObject *o, const QByteArray &signature)
    {
        return o->metaObject()->indexOfMethod(signature.constData()) >= 0;
    }

    // The lists of a window: every widget in it with the three slots.
    static QList<ListPair> listsOf(QWidget *window)
    {
        QList<ListPair> out;
        QList<QWidget *> widgets = window->findChildren<QWidget *>();
        widgets.prepend(window);
        for (QWidget *w : widgets) {
            const QMetaObject *mo = w->metaObject();
            // Every slot of the class and its bases (a page's add button may
            // be its base's), each list once.
            for (int i = 0; i < mo->methodCount(); ++i) {
                const QByteArray sig = mo->method(i).methodSignature();
                if (!sig.startsWith("on_pushButton") || !sig.endsWith("AddToList_clicked()"))
                    continue;
                const QByteArray x = sig.mid(13, sig.size() - 13 - int(strlen("AddToList_clicked()")));
                ListPair p;
                p.page = w;
                p.add = sig;
                p.exp = "ActExport" + x + "_triggered()";
                p.imp = "ActImport" + x + "_triggered()";
                if (!hasSlot(w, p.exp) || !hasSlot(w, p.imp))
                    continue;
                p.label = QString::fromLatin1(mo->className()) + (x.isEmpty() ? QString() : QLatin1Char('/') + QString::fromLatin1(x));
                out << p;
            }
        }
        return out;
    }

    static void invoke(QWidget *w, const QByteArray &signature)
    {
        const QByteArray name = signature.left(signature.indexOf('('));
        QMetaObject::invokeMethod(w, name.constData(), Qt::DirectConnection);
    }

    // The tables of a list page as record sets.
    static QList<Records> pageTables(QWidget *page)
    {
        QList<Records> out;
        for (QTableView *t : page->findChildren<QTableView *>())
            if (t->model())
                out << tableRecords(t->model());
        return out;
    }

    // The boxes of the page's single-send form, set differently for row k.
    static void varyForm(QWidget *page, int k)
    {
        const auto inTable = [](QWidget *w) {
            for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
                if (qobject_cast<QAbstractItemView *>(p))
                    return true;
            return false;
        };
        for (QComboBox *box : page->findChildren<QComboBox *>()) {
            if (inTable(box) || box->objectName().contains(QLatin1String("DevAndChannel")) || !box->isEnabled()
                || box->count() < 2)
                continue;
            box->setCurrentIndex((k + 1) % box->count());
        }
        for (QSpinBox *box : page->findChildren<QSpinBox *>()) {
            const QString n = box->objectName();
            if (inTable(box) || n.contains(QLatin1String("ListSend")) || !box->isEnabled())
                continue;
            const qint64 span = qint64(box->maximum()) - box->minimum();
            box->setValue(int(box->minimum() + std::min<qint64>(span, 3 + 7 * k)));
        }
        for (QLineEdit *edit : page->findChildren<QLineEdit *>()) {
            if (inTable(edit) || qobject_cast<QSpinBox *>(edit->parentWidget()) || edit->isReadOnly() || !edit->isEnabled()
                || qobject_cast<QComboBox *>(edit->parentWidget()))
                continue;
            const QString n = edit->objectName();
            if (n.contains(QLatin1String("Data"), Qt::CaseInsensitive))
                edit->setText(QStringLiteral("%1 02 %2").arg(0x10 + k, 2, 16, QLatin1Char('0')).arg(0xA0 + k, 2, 16, QLatin1Char('0')).toUpper());
        }
    }

private slots:
    void initTestCase()
    {
        registerCoreMetaTypes();
        initConfigDir();
        resetDataCacheDir();
        Hub::registerBuiltInClasses();
        QVERIFY(words().load(QStringLiteral(FERRO_TRANSLATIONS "/lang_English.ts")));
        // FERRO_ROUNDTRIP_KEEP=<folder>: the files are written there and
        // stay, for a look at them.
        const QString keep = qEnvironmentVariable("FERRO_ROUNDTRIP_KEEP");
        m_dir = std::make_unique<QTemporaryDir>(keep.isEmpty() ? QString() : keep + QStringLiteral("/roundtrip-XXXXXX"));
        QVERIFY(m_dir->isValid());
        if (!keep.isEmpty()) {
            m_dir->setAutoRemove(false);
            qInfo().noquote() << "round-trip files in" << m_dir->path();
        }
    }

    void cleanupTestCase()
    {
        setLanguage(Chinese);
        QStringList lines;
        lines << QStringLiteral("round trip: window | format | written in | read in | result");
        int failed = 0;
        for (const Cell &c : table()) {
            lines << QStringLiteral("  %1 | %2 | %3 | %4 | %5")
                         .arg(c.window, c.format, langName(c.write), langName(c.read), c.result);
            failed += c.failed ? 1 : 0;
        }
        lines << QStringLiteral("%1 cells, %2 failed").arg(table().size()).arg(failed);
        // Past the test log's limit on messages: straight to the output.
        std::fprintf(stdout, "%s\n", lines.join(QLatin1Char('\n')).toUtf8().constData());
        std::fflush(stdout);
    }

    void init()
    {
        QVERIFY(podsim::loadScenarioFile("default"));
    }

    void cleanup()
    {
        setLanguage(Chinese);
        podsim::setNodesEnabled(true);
    }

    // Every view kind of the registry: filled, saved in every format of its
    // save dialog in each language, opened in each language.
    void views_data()
    {
        QTest::addColumn<int>("kind");
        for (const HubWindows::Entry &e : HubWindows::entries()) {
            if (e.isView())
                QTest::newRow(qPrintable(e.name)) << int(e.view);
        }
    }
    void views()
    {
        QFETCH(int, kind);
        const Hub::ViewKind k = Hub::ViewKind(kind);
        // "NewCANView_triggered" -> "CAN", "CANDBCView_triggered" -> "CANDBC".
        QString name = QString::fromLatin1(Hub::viewKind(k).name);
        name = name.left(name.indexOf(QLatin1String("View_triggered")));
        if (name.startsWith(QLatin1String("New")))
            name = name.mid(3);
        const int cellsBefore = table().size();
        QList<Written> written;
        for (Lang write : kLangs) {
            QVERIFY(setLanguage(write));
            podsim::loadScenarioFile("default");
            ScriptedPrompter prompter(QMessageBox::Yes);
            ScriptedFileDialog dialogs;
            HubWindows::Session session;
            QVERIFY(session.ready());
            // Which save dialog the view has: the trace files of the bus
            // views, or the signal log of the database views.
            createView(session.main(), k);
            const QList<QWidget *> views = session.main().views(k);
            QVERIFY2(!views.isEmpty(), "the view kind opens no view");
            if (!views.first()->findChild<BusViewTraceFiles *>()) {
                // A view without trace files: its save buttons and their
                // filters, each format listed as not readable by design.
                auto *save = views.first()->findChild<QPushButton *>(QStringLiteral("pushButtonSaveDataToFile"));
                if (!save) {
                    qInfo().noquote() << name << "saves no file of its records";
                    return;
                }
                dialogs.cancelNext();
                save->click();
                QVERIFY(!dialogs.requests().isEmpty());
                for (const QString &f : filterEntries(dialogs.requests().last().filter))
                    for (Lang read : kLangs)
                        record(name, f, write, read, false, QString());
                continue;
            }
            for (QWidget *v : views)
                closeView(v);
            const ViewRecipe *recipe = recipeFor(k);
            QVERIFY2(recipe, qPrintable(QStringLiteral("no fill recipe for the view kind %1").arg(name)));
            QWidget *view = startView(session, *recipe);
            QVERIFY2(view, "the view did not open");
            BusViewController *c = controllerOf(view);
            QVERIFY(c);
            if (recipe->traffic) {
                recipe->traffic(session.main());
                if (QTest::currentTestFailed())
                    return;
            }
            QTRY_VERIFY_WITH_TIMEOUT(c->model()->recordCount() >= qulonglong(recipe->minRecords), 20000);
            if (recipe->errors) {
                const qulonglong before = c->model()->recordCount();
                recipe->errors();
                // The injected faults have come in once the view holds an error row.
                auto errorCame = [&] {
                    const qulonglong n = c->model()->recordCount();
                    for (qulonglong i = before; i < n; ++i)
                        if (c->model()->recordKind(i) == RecordRowKind::Error)
                            return true;
                    return false;
                };
                QTRY_VERIFY2_WITH_TIMEOUT(errorCame(), "the injected faults made no error row", 30000);
            }
            // The bus falls silent; what the view holds is written.
            podsim::setNodesEnabled(false);
            QVERIFY2(waitQuiet(c->model()), "the view still receives after the bus fell silent");
            QList<Written> mine = writeView(view, name, write, dialogs);
            QVERIFY2(!mine.isEmpty(), "the view's save dialog offers no format");
            if (recipe->errors) {
                bool errorRow = false;
                for (int kindOf : mine.first().records.kinds)
                    errorRow = errorRow || kindOf == int(RecordRowKind::Error);
                QVERIFY2(errorRow, "no error rows were recorded");
            }
            written << mine;
            // Read in this language what was written so far.
            readViews(session.main(), k, name, written, write, dialogs, prompter);
            session.end();
        }
        // Chinese reads what English wrote.
        QVERIFY(setLanguage(Chinese));
        {
            podsim::loadScenarioFile("default");
            ScriptedPrompter prompter(QMessageBox::Yes);
            ScriptedFileDialog dialogs;
            HubWindows::Session session;
            const ViewRecipe *recipe = recipeFor(k);
            if (recipe && !written.isEmpty()) {
                // Nothing but the files: the nodes are silent from the start.
                podsim::setNodesEnabled(false);
                QVERIFY(startView(session, *recipe));
                QList<Written> english;
                for (const Written &w : written)
                    if (w.write == English)
                        english << w;
                readViews(session.main(), k, name, english, Chinese, dialogs, prompter);
            }
            session.end();
        }
        QVERIFY2(noFailures(cellsBefore), qPrintable(m_failures));
    }

    // Every list of every window the registry opens: rows added through the
    // list's own "添加到列表" (the form's boxes set differently for each
    // row), exported in every format of its export dialog in each language,
    // imported in each language into the same list emptied, in a program
    // started in that language.
    void lists()
    {
        const int cellsBefore = table().size();
        struct Export
        {
            QString key;   // entry name and list label
            int table = 0; // which table of the page holds the rows
            Written file;
        };
        QList<Export> exports;
        QStringList noRows;
        int listsFound = 0;
        const auto run = [&](Lang lang, bool write, bool read) {
            QVERIFY(setLanguage(lang));
            podsim::loadScenarioFile("default");
            ScriptedPrompter prompter(QMessageBox::Yes);
            ScriptedFileDialog dialogs;
            HubWindows::Session session;
            QVERIFY(session.ready());
            for (const HubWindows::Entry &e : HubWindows::entries()) {
                if (e.isView())
                    continue;
                QString problem;
                HubWindows::open(session.main(), e, [&](const HubWindows::Window &w) {
                    for (const ListPair &pair : listsOf(w.widget)) {
                        const QString key = e.name + QLatin1Char('/') + pair.label;
                        QWidget *page = pair.page;
                        if (write) {
                            ++listsFound;
                            // Rows through the page's own add button.
                            const QList<Records> before = pageTables(page);
                            for (int k = 0; k < 4; ++k) {
                                varyForm(page, k);
                                invoke(page, pair.add);
                            }
                            const QList<Records> after = pageTables(page);
                            int t = -1;
                            for (int i = 0; i < after.size() && i < before.size(); ++i)
                                if (after.at(i).rows.size() > before.at(i).rows.size())
                                    t = i;
                            if (t < 0) {
                                noRows << key;
                                continue;
                            }
                            dialogs.cancelNext();
                            const int asked = dialogs.requests().size();
                            invoke(page, pair.exp);
                            if (dialogs.requests().size() == asked) {
                                noRows << key + QStringLiteral(" (no export dialog)");
                                continue;
                            }
                            const QString filter = dialogs.requests().last().filter;
                            int n = 0;
                            for (const QString &entry : filterEntries(filter)) {
                                QString stem = key;
                                stem.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
                                const QString base = m_dir->filePath(QStringLiteral("%1-%2-%3").arg(stem, langName(lang)).arg(++n));
                                dialogs.acceptNext({base}, entry);
                                invoke(page, pair.exp);
                                Export x;
                                x.key = key;
                                x.table = t;
                                x.file.filter = entry;
                                x.file.path = FileDialogEx::applySaveExtension(base, entry);
                                // Under a wildcard entry the page writes one of its formats,
                                // with that format's extension.
                                if (!QFileInfo::exists(x.file.path)) {
                                    const QFileInfo b(base);
                                    const QStringList got =
                                        b.dir().entryList({b.fileName() + QStringLiteral(".*")}, QDir::Files);
                                    if (got.size() == 1)
                                        x.file.path = b.dir().filePath(got.first());
                                }
                                x.file.write = lang;
                                x.file.records = after.at(t);
                                exports << x;
                            }
                        }
                        for (const Export &x : exports) {
                            if (!read || x.key != key)
                                continue;
                            if (!QFileInfo::exists(x.file.path)) {
                                record(key, x.file.filter, x.file.write, lang, true, QStringLiteral("nothing was written"));
                                continue;
                            }
                            if (hasSlot(page, "ActClearAll" + pair.add.mid(13, pair.add.size() - 13 - 19) + "_triggered()"))
                                invoke(page, "ActClearAll" + pair.add.mid(13, pair.add.size() - 13 - 19) + "_triggered()");
                            prompter.clear();
                            dialogs.acceptNext({x.file.path});
                            invoke(page, pair.imp);
                            const QList<Records> got = pageTables(page);
                            QString diff = x.table < got.size()
                                ? differences(x.file.records, got.at(x.table), x.file.write == lang)
                                : QStringLiteral("the page has no table %1").arg(x.table);
                            // A warning fails the row unless the rows came back as written
                            // (values kept as the file has them that this channel cannot send).
                            const bool sameRows = diff.isEmpty();
                            for (const Prompter::Prompt &p : prompter.prompts()) {
                                if (p.kind == Prompter::Kind::Warning && !(p.buttons & QMessageBox::No) && !sameRows)
                                    diff += (diff.isEmpty() ? QString() : QStringLiteral("; ")) + QStringLiteral("warning: ")
                                        + p.text.simplified().left(300);
                            }
                            record(key, x.file.filter, x.file.write, lang, true, diff);
                        }
                    }
                    if (!w.modal && w.widget)
                        w.widget->close();
                }, &problem);
            }
            session.end();
        };
        // Chinese writes; English writes and reads both languages' files;
        // Chinese reads both.
        run(Chinese, true, false);
        if (QTest::currentTestFailed())
            return;
        run(English, true, true);
        if (QTest::currentTestFailed())
            return;
        run(Chinese, false, true);
        qInfo().noquote() << listsFound << "lists found;" << (noRows.isEmpty() ? QStringLiteral("every one took rows")
                                                                              : QStringLiteral("no rows: ") + noRows.join(QStringLiteral(", ")));
        QVERIFY2(noRows.isEmpty(), qPrintable(QStringLiteral("lists that took no rows: ") + noRows.join(QStringLiteral(", "))));
        QVERIFY2(noFailures(cellsBefore), qPrintable(m_failures));
    }

private:
    QString m_failures;

    bool noFailures(int from)
    {
        QStringList failures;
        for (int i = from; i < table().size(); ++i) {
            const Cell &c = table().at(i);
            if (c.failed)
                failures << QStringLiteral("%1 %2 %3->%4: %5").arg(c.window, c.format, langName(c.write), langName(c.read), c.result);
        }
        m_failures = failures.join(QLatin1Char('\n'));
        return failures.isEmpty();
    }
};

FERRO_TEST_MAIN(TestRoundTrip)
#include "tst_roundtrip.moc"
