// What a reader sees on a 1600x1000 screen, in Chinese (with the program's
// Chinese catalogue) and in English:
//  - the trace views show the rows in view whole where there is room: the
//    12-byte reads of an NCAN view, the 18-byte VIN answer of a KWP view
//    (each cell's text, measured in the view's cell font, within the room
//    its column leaves for text);
//  - imported K-line lists keep the ticks the file gives;
//  - the charging view's gauges write no scale value over another;
//  - a channel dialog takes the size of the protocol form it shows when
//    another protocol is chosen in it;
//  - a trace's format is named in the language of the interface.

#include "dockwalk.h"
#include "englishui.h"
#include "fitcontents.h"
#include "formsendkwpmsg.h"
#include "formsendncanmsg.h"
#include "gaugepanel.h"
#include "hubwindows.h"
#include "mainwindow.h"
#include "recordtablemodel.h"
#include "scriptedfiledialog.h"
#include "scriptedprompter.h"
#include "testenv.h"
#include "tracereporttext.h"
#include "tracerowdelegate.h"

#include <QComboBox>
#include <QDirIterator>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTranslator>
#include <QTreeView>
#include <QtTest>

#include <memory>

namespace {

constexpr quint32 kMulti = 0x55020301; // the default scenario's multi-protocol adapter
const QSize kScreen(1600, 1000);

std::unique_ptr<QTranslator> g_chinese;

// The interface language as a user who chose it has it: the English or the
// Chinese catalogue of the build installed.
bool useLanguage(bool english)
{
    if (g_chinese)
        QCoreApplication::removeTranslator(g_chinese.get());
    if (english)
        return EnglishUi::install();
    EnglishUi::uninstall();
    if (!g_chinese) {
        g_chinese = std::make_unique<QTranslator>();
        if (!g_chinese->load(QString::fromUtf8(FERRO_QM_DIR "/lang_Chinses.qm")))
            return false;
    }
    return QCoreApplication::installTranslator(g_chinese.get());
}

void addLanguageRows()
{
    QTest::addColumn<bool>("english");
    QTest::newRow("Chinese") << false;
    QTest::newRow("English") << true;
}

// The cells of the rows in view that their column cuts, as the trace
// delegate paints them: "row r, <title>: <text>".
QStringList cutCells(QTreeView *tree)
{
    QStringList cut;
    QAbstractItemModel *model = tree->model();
    if (!model)
        return {QStringLiteral("no model")};
    const auto *records = dynamic_cast<RecordTableModel *>(model);
    const QFontMetricsF metrics(records ? records->cellFont() : tree->font());
    QHeaderView *header = tree->header();
    for (int r = 0; r < model->rowCount(); ++r) {
        for (int c = 0; c < model->columnCount(); ++c) {
            if (header->isSectionHidden(c))
                continue;
            const QString text = model->index(r, c).data(Qt::DisplayRole).toString();
            if (!text.isEmpty() && metrics.horizontalAdvance(text) > TraceRowDelegate::textRoom(header->sectionSize(c)))
                cut << QStringLiteral("row %1, %2 (%3 px): %4")
                           .arg(r)
                           .arg(model->headerData(c, Qt::Horizontal).toString())
                           .arg(header->sectionSize(c))
                           .arg(text);
        }
    }
    return cut;
}

// Whether a row in view holds `text` in one of its cells.
bool shows(QTreeView *tree, const std::function<bool(const QString &)> &cell)
{
    QAbstractItemModel *model = tree->model();
    for (int r = 0; model && r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount(); ++c)
            if (cell(model->index(r, c).data(Qt::DisplayRole).toString()))
                return true;
    return false;
}

class Screen
{
public:
    Screen() { FitContents::setScreenSize(kScreen); }
    ~Screen() { FitContents::setScreenSize(QSize()); }
};

} // namespace

class TestCutCells : public QObject
{
    Q_OBJECT

private slots:
    void ncanReadsShowWhole_data() { addLanguageRows(); }
    void ncanReadsShowWhole();
    void kwpAnswerShowsWhole_data() { addLanguageRows(); }
    void kwpAnswerShowsWhole();
    void gaugeValuesStandApart_data() { addLanguageRows(); }
    void gaugeValuesStandApart();
    void channelDialogFitsItsForm_data() { addLanguageRows(); }
    void channelDialogFitsItsForm();
    void formatNamesInTheLanguage_data() { addLanguageRows(); }
    void formatNamesInTheLanguage();
    void cleanupTestCase()
    {
        useLanguage(false);
        if (g_chinese)
            QCoreApplication::removeTranslator(g_chinese.get());
    }

private:
    // A main window as the program opens it, on the 1600x1000 screen.
    bool startSession()
    {
        prompter = std::make_unique<ScriptedPrompter>(QMessageBox::Ok);
        session = std::make_unique<HubWindows::Session>();
        if (!session->ready())
            return false;
        session->main().resize(kScreen);
        return true;
    }
    void endSession()
    {
        session.reset();
        prompter.reset();
    }
    bool start(DockWalk::Port port, int channel, int protocol, std::function<void(QDialog *)> fill,
               QString *problem)
    {
        DockWalk::Start s;
        s.handle = kMulti;
        s.port = port;
        s.channel = channel;
        s.protocol = protocol;
        s.fill = std::move(fill);
        return session->startChannel(s, problem);
    }
    static std::function<void(QDialog *)> masterMode(int index)
    {
        return [index](QDialog *d) {
            if (auto *box = d->findChild<QComboBox *>(QStringLiteral("comboBoxMasterMode")))
                box->setCurrentIndex(index);
        };
    }

    Screen screen;
    std::unique_ptr<ScriptedPrompter> prompter;
    std::unique_ptr<HubWindows::Session> session;
};

void TestCutCells::ncanReadsShowWhole()
{
    QFETCH(bool, english);
    QVERIFY(useLanguage(english));
    QVERIFY2(startSession(), "the device dock did not list the scenario's adapters");
    QString problem;
    QVERIFY2(start(DockWalk::Port::CAN, 0, BUS_NCAN, masterMode(1), &problem), qPrintable(problem));
    QVERIFY2(start(DockWalk::Port::CAN, 1, BUS_NCAN, masterMode(0), &problem), qPrintable(problem));
    MainWindow &main = session->main();
    QTRY_COMPARE(main.views(Hub::ViewKind::NCAN).size(), 1);
    QPointer<QWidget> view = main.views(Hub::ViewKind::NCAN).first();
    auto *tree = view->findChild<QTreeView *>();
    QVERIFY(tree);

    // Twelve bytes written and read back, sent until stopped.
    main.openTool(Hub::Tool::SendNCANDataNormal);
    QPointer<QWidget> window = main.heldWindow(Hub::Tool::SendNCANDataNormal);
    QVERIFY(window);
    auto *page = window->findChild<FormSendNCANMsg *>();
    QVERIFY(page);
    const QString twelve = QStringLiteral("01 02 03 04 05 06 07 08 09 0A 0B 0C");
    QVERIFY(page->setListRows({{"1", "写数据", "18", "5", "0", "12", twelve, "20000", "1", ""},
                               {"1", "读数据", "18", "5", "0", "12", "", "20000", "1", ""}}));
    page->cycleBox()->click();
    page->listSendButton()->click();
    // The reads' answers in view: both rows of the pair carry the bytes.
    const auto pairShown = [&] {
        int rows = 0;
        QAbstractItemModel *m = tree->model();
        for (int r = 0; m && r < m->rowCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c)
                rows += m->index(r, c).data().toString() == twelve ? 1 : 0;
        return rows >= 2;
    };
    QTRY_VERIFY_WITH_TIMEOUT(pairShown(), 15000);
    QTRY_COMPARE_WITH_TIMEOUT(cutCells(tree), QStringList(), 3000);
    page->listSendButton()->click();
    window->close();
    endSession();
}

void TestCutCells::kwpAnswerShowsWhole()
{
    QFETCH(bool, english);
    QVERIFY(useLanguage(english));
    QVERIFY2(startSession(), "the device dock did not list the scenario's adapters");
    ScriptedFileDialog files;
    QString problem;
    // The K-line ECU hangs on LIN3-LIN4: LIN4 as tester.
    QVERIFY2(start(DockWalk::Port::LIN, 3, BUS_KWP, nullptr, &problem), qPrintable(problem));
    MainWindow &main = session->main();
    QTRY_COMPARE(main.views(Hub::ViewKind::KWP).size(), 1);
    QPointer<QWidget> view = main.views(Hub::ViewKind::KWP).first();
    auto *tree = view->findChild<QTreeView *>();
    QVERIFY(tree);

    main.openTool(Hub::Tool::SendKWPDataNormal);
    QPointer<QWidget> window = main.heldWindow(Hub::Tool::SendKWPDataNormal);
    QVERIFY(window);
    auto *page = window->findChild<FormSendKWPMsg *>();
    QVERIFY(page);
    // The demo list imported: its rows ticked as the file says (the
    // five-baud initialisation not, every other row).
    files.acceptNext({QString::fromUtf8(FERRO_EXAMPLES "/kwp-demo.kwplist")});
    QVERIFY(QMetaObject::invokeMethod(page, "ActImport_triggered", Qt::DirectConnection));
    QCOMPARE(page->listRows().size(), 14);
    QVERIFY(!page->isRowChecked(0));
    for (int r = 1; r < page->listRows().size(); ++r)
        QVERIFY2(page->isRowChecked(r), qPrintable(QString::number(r)));
    page->listSendButton()->click();
    // The answer to "ReadEcuIdentification VIN": 90 and the 17 characters.
    const auto vinShown = [&] {
        return shows(tree, [](const QString &cell) {
            return cell.startsWith(QLatin1String("90 ")) && cell.split(QLatin1Char(' ')).size() == 18;
        });
    };
    QTRY_VERIFY_WITH_TIMEOUT(vinShown(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(cutCells(tree), QStringList(), 3000);
    window->close();
    endSession();
}

void TestCutCells::gaugeValuesStandApart()
{
    QFETCH(bool, english);
    QVERIFY(useLanguage(english));
    QVERIFY2(startSession(), "the device dock did not list the scenario's adapters");
    MainWindow &main = session->main();
    main.openView(Hub::ViewKind::GBT27930);
    QTRY_COMPARE(main.views(Hub::ViewKind::GBT27930).size(), 1);
    QWidget *view = main.views(Hub::ViewKind::GBT27930).first();
    const QList<GaugePanel *> gauges = view->findChildren<GaugePanel *>();
    QCOMPARE(gauges.size(), 4);
    for (GaugePanel *g : gauges) {
        QVERIFY(g->isVisible());
        QVERIFY2(qMin(g->width(), g->height()) > 0, qPrintable(g->objectName()));
        const QVector<GaugePanel::ScaleLabel> labels = g->scaleLabels();
        QVERIFY2(labels.size() >= 3, qPrintable(g->objectName()));
        // Both ends of the scale are written.
        QCOMPARE(labels.first().text, QString::number(g->minValue(), 'f', 0));
        QCOMPARE(labels.last().text, QString::number(g->maxValue(), 'f', 0));
        // Each value within its box as the gauge's font measures it, and no
        // two boxes touching.
        const QFontMetricsF metrics(g->scaleFont());
        for (int i = 0; i < labels.size(); ++i) {
            QVERIFY(metrics.horizontalAdvance(labels.at(i).text) <= labels.at(i).rect.width() + 0.5);
            for (int j = i + 1; j < labels.size(); ++j)
                QVERIFY2(!labels.at(i).rect.intersects(labels.at(j).rect),
                         qPrintable(QStringLiteral("%1: %2 over %3")
                                        .arg(g->objectName(), labels.at(i).text, labels.at(j).text)));
        }
    }
    endSession();
}

void TestCutCells::channelDialogFitsItsForm()
{
    QFETCH(bool, english);
    QVERIFY(useLanguage(english));
    QVERIFY2(startSession(), "the device dock did not list the scenario's adapters");
    const QSize room = FitContents::screenRoom(&session->main());
    // In the dialog of CAN1 the walk chooses CAN, MeLiBu, CAN, NCAN and
    // MeLiBu: each time the dialog has the size its form asks for (within
    // the screen), smaller or larger than before.
    QMap<QString, QSize> sizes;
    QStringList wrong;
    const auto fill = [&](QDialog *d) {
        const auto measure = [&](const QString &name) {
            // Within the screen, never below what the form needs.
            const auto wanted = [&] {
                return d->sizeHint().boundedTo(room).expandedTo(d->minimumSizeHint());
            };
            if (!QTest::qWaitFor([&] { return d->size() == wanted(); }, 3000))
                wrong << QStringLiteral("%1: not fitted within 3 s (min %2x%3, visible %4)")
                             .arg(name)
                             .arg(d->minimumWidth())
                             .arg(d->minimumHeight())
                             .arg(d->isVisible());
            sizes[name] = d->size();
            if (d->size() != wanted())
                wrong << QStringLiteral("%1: %2x%3, needs %4x%5")
                             .arg(name)
                             .arg(d->width())
                             .arg(d->height())
                             .arg(wanted().width())
                             .arg(wanted().height());
        };
        int step = 0;
        for (int protocol : {BUS_CAN, BUS_MELIBU, BUS_CAN, BUS_NCAN, BUS_MELIBU}) {
            auto *radio = d->findChild<QRadioButton *>(DockWalk::radioButtonName(protocol));
            QVERIFY(radio);
            radio->click();
            measure(QStringLiteral("%1 %2").arg(++step).arg(radio->objectName()));
        }
    };
    QString problem;
    QVERIFY2(start(DockWalk::Port::CAN, 0, BUS_MELIBU, fill, &problem), qPrintable(problem));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    // The CAN form is the tallest; the others do not keep its height.
    QVERIFY(sizes.value(QStringLiteral("1 radioButtonCAN")).height() > sizes.value(QStringLiteral("2 radioButtonMeLiBu")).height());
    QVERIFY(sizes.value(QStringLiteral("3 radioButtonCAN")).height() > sizes.value(QStringLiteral("4 radioButtonNCAN")).height());
    QCOMPARE(sizes.value(QStringLiteral("5 radioButtonMeLiBu")), sizes.value(QStringLiteral("2 radioButtonMeLiBu")));
    endSession();
}

void TestCutCells::formatNamesInTheLanguage()
{
    QFETCH(bool, english);
    QVERIFY(useLanguage(english));
    static const QRegularExpression cjk(QStringLiteral("[\\x{4E00}-\\x{9FFF}]"));
    static const QRegularExpression englishWord(QStringLiteral("\\b(display|list|raw|records|send|file|data|older|layout)\\b"));
    // Every name of the table, also as read from a compressed file, and in
    // the summary of an opened trace.
    for (const QString &name : TraceReportText::formatNames()) {
        for (const QString &format : {name, name + QStringLiteral(" (gzip)")}) {
            const QString shown = TraceReportText::formatName(format);
            if (english) {
                QCOMPARE(shown, format);
            } else {
                QVERIFY2(cjk.match(shown).hasMatch() && !englishWord.match(shown).hasMatch(),
                         qPrintable(format + QStringLiteral(" → ") + shown));
            }
            TraceReadReport report;
            report.format = format;
            const QString summary = TraceReportText::summary(report, 3, [](int i) { return QString::number(i); });
            QVERIFY2(summary.contains(shown), qPrintable(summary));
        }
    }
    // Every format name a reader of the sources gives is in the table (or
    // a bare name such as "BLF" or "PEAK TRC", shown as it is).
    QStringList missing;
    static const QRegularExpression assigned(QStringLiteral("\\bformat\\s*=\\s*(?:QStringLiteral\\()?\"([^\"]+)\""));
    static const QRegularExpression bare(QStringLiteral("^[A-Z0-9 ]+$"));
    const QStringList otherTools{QStringLiteral("Eucleia")}; // another tool's name for its files
    const QStringList table = TraceReportText::formatNames();
    QDirIterator it(QString::fromUtf8(FERRO_SOURCE_DIR "/source"), {QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        auto matches = assigned.globalMatch(text);
        while (matches.hasNext()) {
            const QString name = matches.next().captured(1);
            if (!bare.match(name).hasMatch() && !otherTools.contains(name) && !name.startsWith(QLatin1String("CSV layout"))
                && !table.contains(name))
                missing << QStringLiteral("%1: %2").arg(QFileInfo(file.fileName()).fileName(), name);
        }
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
}

FERRO_TEST_MAIN(TestCutCells)

#include "tst_cut_cells.moc"
