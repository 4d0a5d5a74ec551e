// A user who reads English: with the English catalogue installed, the main
// window, a CAN view and every dialog built so far show no Chinese text
// outside user data.

#include "appsettings.h"
#include "baudratedialog.h"
#include "deviceservice.h"
#include "dialogabout.h"
#include "dialogcanaddusersig.h"
#include "dialoglinaddusersig.h"
#include "dialogwaveshowsetting.h"
#include "formboolshow.h"
#include "formcanshowwave.h"
#include "formgaugeshow.h"
#include "formlcdshow.h"
#include "formlinshowwave.h"
#include "formwaveshowall.h"
#include "multicurvesplot.h"
#include "udsbootpara.h"
#include "udssteptext.h"
#include "sigchangeform.h"
#include "startup.h"
#include "dialogautobaudrate.h"
#include "dialogcandisplaysetting.h"
#include "dialogcanchsetting.h"
#include "dialogcanmsgsoftfilter.h"
#include "dialogdevicemanage.h"
#include "dockwalk.h"
#include "dialogdevicesetting.h"
#include "dialoggetstartaddr.h"
#include "dialoghelp.h"
#include "dialoghexdataedit.h"
#include "dialoginit.h"
#include "dialogipconfig.h"
#include "dialoglinsetting.h"
#include "dialogshowimage.h"
#include "dialogsoftwaresetting.h"
#include "dialogwritereadofflinedata.h"
#include "mainwindow.h"
#include "metatypes.h"
#include "podlink_sim.h"
#include "testenv.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QDockWidget>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QTranslator>
#include <QTreeWidget>
#include <QXmlStreamReader>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Han characters, CJK punctuation and the full-width forms.
const QRegularExpression kCjk(QStringLiteral("[\\x{3000}-\\x{303F}\\x{3400}-\\x{4DBF}\\x{4E00}-\\x{9FFF}\\x{FF00}-\\x{FFEF}]"));

// One hit anywhere is enough, and an empty text has none. A translated label that kept its
// full-width colon (U+FF1A) counts too, while curly quotes (U+201C, U+201D) lie outside the ranges
// and pass.
bool hasCjk(const QString &text)
{
    return kCjk.match(text).hasMatch();
}

// Every text a user can see on `root` and below it: titles, labels, buttons,
// tool tips, list entries, headers, menus and rich text. Texts that are the
// user's data (system font names, typed values) are left out.
class TextWalker
{
public:
    QStringList found; // "where: text" of each text with CJK characters

    // findChildren() searches recursively but leaves out the root itself, hence the separate
    // visit. Hidden children are walked as well, so pages and panels not on screen are judged too.
    // Calls add up: found and seenActions carry over from one root to the next.
    void widget(QWidget *root)
    {
        visit(root);
        for (QWidget *w : root->findChildren<QWidget *>())
            visit(w);
    }

private:
    // One action can sit in a menu, a tool bar and a window at once. It is reported for the first
    // owner met and skipped afterwards, for the whole life of the walker.
    QSet<QAction *> seenActions;

    void check(const QObject *where, const QString &what, const QString &text)
    {
        // The entry starts with class and object name. A widget without an object name leaves two
        // blanks, as in "QToolButton  text: ...". mainWindowAndCANView() removes entries by their
        // exact wording, so a change of this format has to be made there too.
        if (hasCjk(text))
            found << QStringLiteral("%1 %2 %3: %4")
                         .arg(QLatin1String(where->metaObject()->className()), where->objectName(), what, text);
    }

    // Goes down into submenus by calling itself with the menu as the new owner, so a report names
    // the menu that holds the action.
    void actions(const QWidget *owner, const QList<QAction *> &list)
    {
        for (QAction *a : list) {
            if (seenActions.contains(a))
                continue;
            // Marked before its menu is entered, so a menu that can be reached from itself does
            // not recurse without end.
            seenActions.insert(a);
            check(owner, QStringLiteral("action"), a->text());
            check(owner, QStringLiteral("action tip"), a->toolTip());
            if (QMenu *menu = a->menu()) {
                check(menu, QStringLiteral("menu title"), menu->title());
                actions(menu, menu->actions());
            }
        }
    }

    // Reads what a view would display: the horizontal headers, and the cells only when asked for.
    // Cells are taken from the top level, without descending into child rows.
    void model(const QObject *where, QAbstractItemModel *m, bool cells)
    {
        // A view that has been given no model returns null here.
        if (!m)
            return;
        for (int c = 0; c < m->columnCount(); ++c)
            check(where, QStringLiteral("header %1").arg(c), m->headerData(c, Qt::Horizontal).toString());
        if (!cells)
            return;
        // The cap of 50 rows keeps the walk short on long tables.
        for (int r = 0; r < qMin(m->rowCount(), 50); ++r) {
            for (int c = 0; c < m->columnCount(); ++c)
                check(where, QStringLiteral("cell %1,%2").arg(r).arg(c), m->index(r, c).data().toString());
        }
    }

    // The casts are independent tests, not a chain: a widget goes through each branch whose type
    // it has, and qobject_cast gives null for the others. A new kind of widget with texts of its
    // own needs its branch here, or only its title, tips and actions are checked.
    void visit(QWidget *w)
    {
        check(w, QStringLiteral("title"), w->windowTitle());
        check(w, QStringLiteral("tool tip"), w->toolTip());
        check(w, QStringLiteral("status tip"), w->statusTip());
        actions(w, w->actions());
        if (auto *label = qobject_cast<QLabel *>(w))
            check(w, QStringLiteral("text"), label->text());
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            check(w, QStringLiteral("text"), button->text());
        if (auto *box = qobject_cast<QGroupBox *>(w))
            check(w, QStringLiteral("title"), box->title());
        // Tab captions are kept by the tab widget, not by the pages, so walking the pages alone
        // would miss them.
        if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                check(w, QStringLiteral("tab"), tabs->tabText(i));
        }
        // Only the hint shown in an empty field belongs to the program. The content is what the
        // user typed and is left out.
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            check(w, QStringLiteral("placeholder"), edit->placeholderText());
        // The special value text belongs to the abstract base class, but suffix and prefix do not,
        // so they need the second cast to QSpinBox.
        if (auto *spin = qobject_cast<QAbstractSpinBox *>(w)) {
            check(w, QStringLiteral("special value"), spin->specialValueText());
            if (auto *s = qobject_cast<QSpinBox *>(w))
                check(w, QStringLiteral("suffix"), s->suffix() + s->prefix());
        }
        // The plain text is compared, so markup in rich text does not get into the report.
        if (auto *text = qobject_cast<QTextEdit *>(w))
            check(w, QStringLiteral("text"), text->toPlainText());
        // Entries are checked whether or not the list is open. A plain combo box counts as a font
        // list when its first entry is the name of an installed family, and then none of its
        // entries is checked.
        if (auto *combo = qobject_cast<QComboBox *>(w)) {
            // The system's font families are the user's (and the system's) data.
            const bool fonts = qobject_cast<QFontComboBox *>(w)
                || (combo->count() > 0 && QFontDatabase().families().contains(combo->itemText(0)));
            for (int i = 0; i < combo->count() && !fonts; ++i)
                check(w, QStringLiteral("entry"), combo->itemText(i));
        }
        // QTreeWidget is itself a QAbstractItemView, so it must be tested first; in the other
        // order its own branch would never be reached.
        if (auto *tree = qobject_cast<QTreeWidget *>(w)) {
            check(w, QStringLiteral("header"), tree->headerItem()->text(0));
            for (int c = 1; c < tree->columnCount(); ++c)
                check(w, QStringLiteral("header"), tree->headerItem()->text(c));
            // The rows are devices and channels: names the adapters give,
            // checked as the dock's texts (they hold no translated words).
        } else if (auto *view = qobject_cast<QAbstractItemView *>(w)) {
            // Table cells are records (user data); the headers are not.
            model(w, view->model(), false);
        }
    }
};

// Filled by initTestCase() and shared by the test functions. installTranslator() does not take
// ownership, so the object has to live as long as the texts are looked up. chineseQtTexts() takes
// it out for its own duration and puts it back.
std::unique_ptr<QTranslator> g_translator;

// Builds on a virtual device, so the dialogs can be made without an adapter. Each call returns a
// fresh value, and a test may change its copy without touching the others.
DEV_STATE demoDevice()
{
    const auto settings = openSettings();
    DEV_STATE d = DeviceService::makeVirtualDevice(*settings, int32_t(DeviceService::FirstVirtualHandle));
    d.ModelName = QStringLiteral("KQV0505"); // every protocol of the CAN port
    d.SENTChannelNum = d.SIFChannelNum = 2;
    return d;
}

} // namespace

// Qt Test runs the private slots in the order declared, after initTestCase(), so each of them
// finds the English catalogue installed. The class is declared in a .cpp file, which is why the
// moc output is included at the very end.
class TestEnglish : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void mainWindowAndCANView();
    // Qt Test pairs this with dialogs() by the _data suffix; renaming one without the other breaks
    // the link.
    void dialogs_data();
    void dialogs();
    void channelDialogsOneTitle();
    void signalDisplays();
    void chineseQtTexts();
    void oneNamePerText();
    void oneNamePerTerm();
    void quotedNamesAreTheirTexts();
    void punctuationOfEnglishTexts();
    void composedTexts();
};

// The order matters: the configuration directory is set up before the settings are opened, and the
// catalogue is installed before a test creates a window, because tr() looks a text up at the
// moment it is called. If a check fails here, Qt Test does not run the test functions.
void TestEnglish::initTestCase()
{
    initConfigDir();
    registerCoreMetaTypes();
    podsim::loadStartupScenario();
    const auto s = openSettings();
    s->setValue(QStringLiteral("Ferrolyzer/AutoFullScreen"), false);
    s->setValue(QStringLiteral("language"), QStringLiteral("English"));
    // Writes the values out now, so that settings objects opened later read the same language and
    // screen mode.
    s->sync();
    g_translator = std::make_unique<QTranslator>();
    QVERIFY(g_translator->load(QString::fromUtf8(FERRO_QM_DIR "/lang_English.qm")));
    QVERIFY(QCoreApplication::installTranslator(g_translator.get()));
}

// The walk starts only after the window has reached a populated state: adapters listed, a channel
// running, frames in a table. Texts that appear only with data are then in place.
void TestEnglish::mainWindowAndCANView()
{
    MainWindow w;
    w.show();
    // The device dock's scan has listed the simulated adapters.
    auto *dock = w.deviceManager();
    // The scan result arrives through the event loop. The QTRY macros keep processing events and
    // test again until the condition holds or ten seconds have passed; a plain QVERIFY would look
    // too early.
    QTRY_VERIFY_WITH_TIMEOUT(dock->findChild<QTreeWidget *>()->topLevelItemCount() > 0, 10000);
    // A CAN channel of the first adapter runs; its view shows the demo traffic.
    QTRY_VERIFY_WITH_TIMEOUT(!w.devStateList().isEmpty(), 10000);
    // A copy: the channel is enabled in this value alone, and the same value goes to both
    // initDev() and on_DevStartGetData().
    DEV_STATE dev = w.devStateList().first();
    dev.CANChEnable[0] = 1;
    QVERIFY(DockWalk::initDev(dock, &dev, BUS_CAN, 0, true));
    w.on_DevStartGetData(dev);
    // Waits for exactly one view, so first() below has an element to return.
    QTRY_COMPARE_WITH_TIMEOUT(w.views(Hub::ViewKind::CAN).size(), 1, 10000);
    QWidget *view = w.views(Hub::ViewKind::CAN).first();
    // Looks the tables up anew on each poll and is content with one that has a row. A table
    // without a model is passed over.
    const auto showsFrames = [view] {
        for (QAbstractItemView *table : view->findChildren<QAbstractItemView *>()) {
            if (table->model() && table->model()->rowCount() > 0)
                return true;
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(showsFrames(), 10000);

    TextWalker texts;
    // The docks are walked with the same walker afterwards. Actions already seen are not repeated,
    // but other texts of a dock inside the window can be found twice, which is why removeAll() is
    // used below and not a removal of one entry.
    texts.widget(&w);
    // Every dock title and the menus of the tool bar.
    for (QDockWidget *d : w.dockList())
        texts.widget(d);

    // The language switch names the other language in its own script, so
    // that a reader of that language finds it: not a text to translate.
    texts.found.removeAll(QStringLiteral("QToolBar mainToolBar action: 简体中文"));
    // The language action gives four entries: text and tool tip of the action on the tool bar, and
    // the same two on the button the tool bar makes for it. Each must match in full, so another
    // Chinese text on these widgets still fails the test.
    texts.found.removeAll(QStringLiteral("QToolBar mainToolBar action tip: 简体中文"));
    texts.found.removeAll(QStringLiteral("QToolButton  tool tip: 简体中文"));
    texts.found.removeAll(QStringLiteral("QToolButton  text: 简体中文"));

    QVERIFY2(texts.found.isEmpty(), qPrintable(texts.found.join(QLatin1Char('\n'))));
    // Makes sure the view was still on screen when the texts were collected.
    QVERIFY(view->isVisible());
}

// One row per dialog, so a failure is reported under the dialog's name and the other rows still
// run. Each name must also be a key of the table in dialogs().
void TestEnglish::dialogs_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"DialogAbout", "DialogHelp", "DialogSoftwareSetting", "DialogIPConfig", "DialogShowImage",
                             "DialogDeviceManage", "DialogDeviceSetting", "DialogCANChSetting", "DialogInit",
                             "DialogLINSetting", "BaudrateDialog", "DialogAutoBaudRate", "DialogCANDisplaySetting",
                             "DialogCANMsgSoftFilter", "DialogHexDataEdit", "DialogGetStartAddr",
                             "DialogWriteReadOfflineData"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Runs once per row of dialogs_data() and builds only the dialog of that row.
void TestEnglish::dialogs()
{
    QFETCH(QString, name);
    const DEV_STATE dev = demoDevice();
    const unsigned char data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Factories instead of finished dialogs: nothing is constructed until the chosen entry is
    // called. The lambdas capture dev and data by reference, which holds because they are called
    // only inside this function.
    const QHash<QString, std::function<QDialog *()>> make = {
        {"DialogAbout", [] { return new DialogAbout; }},
        {"DialogHelp", [] { return new DialogHelp; }},
        {"DialogSoftwareSetting", [] { return new DialogSoftwareSetting(QApplication::font()); }},
        {"DialogIPConfig", [&] { return new DialogIPConfig({dev}); }},
        {"DialogShowImage", [] { return new DialogShowImage(QStringLiteral(":/image/dashboard.png")); }},
        {"DialogDeviceManage", [&] { return new DialogDeviceManage({dev}); }},
        {"DialogDeviceSetting", [&] { return new DialogDeviceSetting(dev, 0); }},
        {"DialogCANChSetting", [&] { return new DialogCANChSetting(dev, 0); }},
        {"DialogInit", [&] { return new DialogInit(dev, 0); }},
        {"DialogLINSetting", [&] { return new DialogLINSetting(dev, 0); }},
        {"BaudrateDialog", [&] { return new BaudrateDialog(dev, true); }},
        {"DialogAutoBaudRate", [&] { return new DialogAutoBaudRate(dev, 0); }},
        {"DialogCANDisplaySetting", [] { return new DialogCANDisplaySetting(CAN_DISPLAY_SETTING()); }},
        {"DialogCANMsgSoftFilter", [] { return new DialogCANMsgSoftFilter(CAN_FILTER_SETTING()); }},
        {"DialogHexDataEdit", [&] { return new DialogHexDataEdit(data, 8, 64); }},
        {"DialogGetStartAddr", [] { return new DialogGetStartAddr; }},
        {"DialogWriteReadOfflineData", [&] { return new DialogWriteReadOfflineData(dev); }},
    };
    // value() of an unknown key would return an empty std::function, and calling that throws. This
    // check turns a row without a factory into a readable failure.
    QVERIFY(make.contains(name));
    std::unique_ptr<QDialog> dialog(make.value(name)());
    // show() returns at once, whereas exec() would wait for a user to close the dialog. The walk
    // follows once the window is exposed, so texts set while it is being shown are included.
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    TextWalker texts;
    texts.widget(dialog.get());
    QVERIFY2(texts.found.isEmpty(), qPrintable(texts.found.join(QLatin1Char('\n'))));
}

void TestEnglish::channelDialogsOneTitle()
{
    // The channel dialog of every adapter kind has one name (the dock adds
    // the device and channel after it).
    const DEV_STATE dev = demoDevice();
    // The dialogs are only constructed, not shown, so the title has to be set by the constructor.
    const std::unique_ptr<QDialog> dialogs[] = {std::make_unique<DialogDeviceSetting>(dev, 0),
                                                std::make_unique<DialogCANChSetting>(dev, 0),
                                                std::make_unique<DialogInit>(dev, 0)};
    for (const auto &d : dialogs)
        QCOMPARE(d->windowTitle(), QStringLiteral("Device Settings"));
}

void TestEnglish::signalDisplays()
{
    // The signal views with one window of each kind, the settings dialog,
    // the user-signal dialogs, the generator forms and the scope plot.
    DEV_STATE dev = demoDevice();
    // The smallest data the views need here: one CAN message and one LIN frame, each with a single
    // 8-bit signal. The names are Latin letters, so user data cannot trip the check for Chinese
    // text.
    DBC_MESSAGE msg;
    msg.Name = QStringLiteral("M");
    msg.ID = 0x10;
    DBC_SIGNAL sig;
    sig.Name = QStringLiteral("S");
    sig.Length = 8;
    msg.Signals << sig;
    LDFDecoder::LIN_FRAME frame;
    frame.Name = QStringLiteral("F");
    LDFDecoder::LIN_SIGNAL linSig;
    linSig.Name = QStringLiteral("L");
    linSig.Size = 8;
    frame.Signals << linSig;

    // Owns the widgets, so they are deleted when the function ends, including when a failed check
    // returns early.
    std::vector<std::unique_ptr<QWidget>> widgets;
    // The raw pointer is kept only to add a signal to the view; the vector owns the object from
    // the next line on.
    auto *can = new FormCANShowWave({dev}, 0);
    widgets.emplace_back(can);
    can->showDBCSignal(dev, 0, msg, sig, 0, -1);
    widgets.emplace_back(new FormWaveShowAll(dev, 0, msg, sig, 0, 0));
    widgets.emplace_back(new FormWaveShowAll(dev, 0, frame, linSig, 0));
    widgets.emplace_back(new FormBoolShow(dev, 0, msg, sig, 0, 0));
    widgets.emplace_back(new FormGaugeShow(dev, 0, msg, sig, 0, 0));
    widgets.emplace_back(new FormLCDShow(dev, 0, frame, linSig, 0));
    widgets.emplace_back(new FormLINShowWave({dev}, 0));
    widgets.emplace_back(new DialogWaveShowSetting(WaveShowSetting()));
    widgets.emplace_back(new DialogLINAddUserSig(frame, linSig));
    widgets.emplace_back(new DialogCANAddUserSig(msg, sig));
    // Walks the generator types as a closed range of integers, both ends included. A type added
    // between the two ends is covered without a change here, one added outside them is not.
    for (int type = SigGen::EqualDiff; type <= SigGen::UserData; ++type)
        widgets.emplace_back(SigChangeForm::create(type, 0, 100));
    auto *scope = new MultiCurvesPlot;
    scope->addNewGraph(QStringLiteral("U"), QStringLiteral("V"), 0, 1);
    widgets.emplace_back(scope);
    // Each widget gets its own walker, so the message lists the texts of that one widget. The
    // first widget with a finding ends the test.
    for (const auto &w : widgets) {
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        TextWalker texts;
        texts.widget(w.get());
        QVERIFY2(texts.found.isEmpty(), qPrintable(texts.found.join(QLatin1Char('\n'))));
    }
}

// The other way round: under the Chinese interface Qt's own dialogs and
// standard buttons read Chinese, with Qt's catalogue loaded as the program
// loads it at start-up.
void TestEnglish::chineseQtTexts()
{
    // With the English catalogue still installed, texts it holds could win over those of Qt's
    // catalogue.
    QCoreApplication::removeTranslator(g_translator.get());
    // Runs on every way out of the function, so the tests that follow have English again. Locals
    // are destroyed in reverse order: Qt's catalogue is removed first, then destroyed, and only
    // then does this guard act.
    auto backToEnglish = qScopeGuard([] { QCoreApplication::installTranslator(g_translator.get()); });
    QTranslator qt;
    if (!Startup::loadAndInstallQtTranslator(qt, QStringLiteral("Chinese")))
        FERRO_ORACLE_MISSING("Qt's own Chinese catalogue qtbase_zh_CN.qm (Debian package qttranslations5-l10n)");
    auto removeQt = qScopeGuard([&qt] { QCoreApplication::removeTranslator(&qt); });

    // Created after the translator is installed, since the standard buttons get their texts when
    // they are made.
    QMessageBox box(QMessageBox::Question, QStringLiteral("提示"), QStringLiteral("继续？"),
                    QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(box.button(QMessageBox::Yes)->text(), QStringLiteral("是(&Y)"));
    QCOMPARE(box.button(QMessageBox::No)->text(), QStringLiteral("否(&N)"));
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));

    // The widget file dialog: every label and button that has words has
    // Chinese ones ("查找范围：", "文件名称(&N)：", "保存(&S)", "取消").
    QFileDialog dialog(nullptr, QStringLiteral("保存文件"), TestEnv::root(), QStringLiteral("*.txt"));
    // A native dialog is drawn by the platform and has no child widgets to look through.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Two Latin letters in a row make a word. "文件名称(&N)：" has only the single mnemonic letter and
    // passes, while "Cancel" matches, holds no Chinese and is reported. A text that mixes both
    // scripts is accepted.
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    QStringList english;
    int checked = 0;
    for (QWidget *w : dialog.findChildren<QWidget *>()) {
        QString text;
        if (auto *label = qobject_cast<QLabel *>(w))
            text = label->text();
        else if (auto *button = qobject_cast<QPushButton *>(w))
            text = button->text();
        // Hidden parts and icon-only buttons show the user no words, so they neither count nor
        // fail.
        if (text.isEmpty() || !w->isVisible())
            continue;
        ++checked;
        if (text.contains(word) && !hasCjk(text))
            english << QStringLiteral("%1 %2: %3").arg(QLatin1String(w->metaObject()->className()), w->objectName(), text);
    }
    // Without a minimum the test would also pass if the loop found nothing to look at. Four is the
    // number of texts named above.
    QVERIFY(checked >= 4);
    QVERIFY2(english.isEmpty(), qPrintable(english.join(QLatin1Char('\n'))));
}

// One Chinese term, one English name: a source text of the English
// catalogue has the same translation in every context, but for the texts
// listed with their reason in several-names.txt beside this test.
void TestEnglish::oneNamePerText()
{
    QFile ts(QStringLiteral(FERRO_ENGLISH_TS));
    QVERIFY2(ts.open(QIODevice::ReadOnly), qPrintable(ts.fileName()));
    QMap<QString, QMap<QString, QStringList>> names; // source -> translation -> contexts
    QXmlStreamReader xml(&ts);
    QString context;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // A context's name comes before its messages, so the value stays valid until the next
        // context begins.
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
            continue;
        }
        if (xml.name() != QLatin1String("message"))
            continue;
        QString source, comment, translation;
        bool dropped = false;
        // Reads the children of one message and stops at its end tag. Each child has to be
        // consumed in full, and for that reason unknown ones are skipped explicitly; otherwise the
        // loop would lose its place in the nesting.
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("source")) {
                source = xml.readElementText();
            } else if (xml.name() == QLatin1String("comment")) {
                comment = xml.readElementText();
            } else if (xml.name() == QLatin1String("translation")) {
                const QStringRef type = xml.attributes().value(QLatin1String("type"));
                // Entries marked this way are no longer used by the program, so an old translation
                // may differ from the current one.
                dropped = type == QLatin1String("obsolete") || type == QLatin1String("vanished");
                // Numerus forms come as one text, the forms in order.
                translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            } else {
                xml.skipCurrentElement();
            }
        }
        // The comment becomes part of the key, so one source text told apart by comments counts as
        // separate texts: "开" with the comment "state" is stored as "开 (state)". Entries in
        // several-names.txt have to be written in the same form.
        if (!dropped)
            names[comment.isEmpty() ? source : source + QStringLiteral(" (") + comment + QLatin1Char(')')][translation]
                << context;
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    // Guards against a catalogue that parses without error but yields few texts, for which the
    // comparisons below would pass without proving anything.
    QVERIFY(names.size() > 1000);

    QFile listed(QStringLiteral(FERRO_SOURCE_DIR "/tests/app/english/several-names.txt"));
    QVERIFY(listed.open(QIODevice::ReadOnly | QIODevice::Text));
    QSet<QString> allowed;
    for (const QString &line : QString::fromUtf8(listed.readAll()).split(QLatin1Char('\n'))) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Each line is the text, a tab, then the reason. A position of -1 means there is no tab
        // and 0 means there is no text; both fail, as does a blank reason.
        const int tab = line.indexOf(QLatin1Char('\t'));
        QVERIFY2(tab > 0 && !line.mid(tab + 1).trimmed().isEmpty(), qPrintable("no reason: " + line));
        // An entry takes one line, so a line break inside a text is written as backslash and n and
        // turned back here to match the key from the catalogue.
        allowed << line.left(tab).replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    }

    QStringList several, unified;
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        if (it.value().size() < 2 || allowed.contains(it.key()))
            continue;
        QStringList where;
        for (auto t = it.value().cbegin(); t != it.value().cend(); ++t)
            where << QStringLiteral("\"%1\" (%2)").arg(t.key(), t.value().join(QStringLiteral(", ")));
        several << it.key() + QStringLiteral(": ") + where.join(QStringLiteral("; "));
    }
    // The opposite check keeps the list short: an entry whose text now has one translation is
    // reported, and so is one whose text has left the catalogue, since value() then gives an empty
    // map of size 0.
    for (const QString &text : qAsConst(allowed)) {
        if (names.value(text).size() < 2)
            unified << text;
    }
    QVERIFY2(several.isEmpty(), qPrintable(QStringLiteral("texts with several English names:\n") + several.join(QLatin1Char('\n'))));
    QVERIFY2(unified.isEmpty(),
             qPrintable(QStringLiteral("listed in several-names.txt but now with one name (take them out):\n")
                        + unified.join(QLatin1Char('\n'))));
}

// One term, one English name, also inside longer texts: every English
// translation of a source text that holds a term of terms.txt (beside this
// test) holds the term's name.
void TestEnglish::oneNamePerTerm()
{
    QFile listed(QStringLiteral(FERRO_SOURCE_DIR "/tests/app/english/terms.txt"));
    QVERIFY(listed.open(QIODevice::ReadOnly | QIODevice::Text));
    QMap<QString, QString> terms; // term -> name
    for (const QString &line : QString::fromUtf8(listed.readAll()).split(QLatin1Char('\n'))) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList parts = line.split(QLatin1Char('\t'));
        // The three columns are term, English name and remark. The size is tested first, so at(2)
        // is not reached on a short line.
        QVERIFY2(parts.size() >= 3 && !parts.at(2).trimmed().isEmpty(), qPrintable("term without name or remark: " + line));
        terms.insert(parts.at(0), parts.at(1));
    }
    QVERIFY(!terms.isEmpty());

    QFile ts(QStringLiteral(FERRO_ENGLISH_TS));
    QVERIFY2(ts.open(QIODevice::ReadOnly), qPrintable(ts.fileName()));
    QXmlStreamReader xml(&ts);
    QString context, source;
    QMap<QString, int> uses;
    QStringList otherwise;
    while (!xml.atEnd()) {
        // Unlike oneNamePerText(), this is a flat walk over start tags. It relies on the source
        // standing before the translation within a message.
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            const QStringRef type = xml.attributes().value(QLatin1String("type"));
            const bool dropped = type == QLatin1String("obsolete") || type == QLatin1String("vanished");
            // Read before the dropped entries are left, so the reader has moved past the element
            // either way. Plural forms come joined in one string.
            const QString translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            if (dropped)
                continue;
            for (auto t = terms.cbegin(); t != terms.cend(); ++t) {
                if (!source.contains(t.key()))
                    continue;
                // The longer term wins. With the terms "通道" and "通道号", the source "通道号：" contains
                // both; "通道" finds the longer one and is skipped, so only the name of "通道号" is
                // required. The shorter term is skipped for the whole text, even if it also stands
                // alone in it.
                bool longer = false;
                for (auto o = terms.cbegin(); o != terms.cend() && !longer; ++o)
                    longer = o.key() != t.key() && o.key().contains(t.key()) && source.contains(o.key());
                if (longer)
                    continue;
                // Counts only the texts in which the term was really judged, not those left to a
                // longer term.
                ++uses[t.key()];
                // Case is ignored because a name may stand inside a sentence as well as in a
                // title.
                if (!translation.contains(t.value(), Qt::CaseInsensitive))
                    otherwise << QStringLiteral("%1 (\"%2\"): %3: \"%4\" -> \"%5\"")
                                     .arg(t.key(), t.value(), context, source, translation);
            }
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    // A term with no count has nothing left to enforce. That includes one which now occurs only
    // inside longer listed terms.
    for (auto t = terms.cbegin(); t != terms.cend(); ++t)
        QVERIFY2(uses.value(t.key()) > 0, qPrintable("a term no text holds any more: " + t.key()));
    QVERIFY2(otherwise.isEmpty(), qPrintable(QStringLiteral("terms named otherwise:\n") + otherwise.join(QLatin1Char('\n'))));
}

// A text that names another text of the interface in quotes ("the
// “协议文件” field") names it in English as that text reads in English
// (the "Protocol File" field, the label being "Protocol File:").
void TestEnglish::quotedNamesAreTheirTexts()
{
    QFile ts(QStringLiteral(FERRO_ENGLISH_TS));
    QVERIFY2(ts.open(QIODevice::ReadOnly), qPrintable(ts.fileName()));
    QXmlStreamReader xml(&ts);
    QString context, source;
    QHash<QString, QSet<QString>> english; // source -> its translations
    QList<QStringList> quoting;           // context, source, translation
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            const QString translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            english[source].insert(translation);
            // Only texts with an opening curly quote can name another one, so the rest are not
            // kept for the second pass.
            if (source.contains(QChar(0x201C)))
                quoting << QStringList{context, source, translation};
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    static const QRegularExpression quoted(QStringLiteral("\\x{201C}([^\\x{201D}]+)\\x{201D}"));
    QStringList wrong;
    int named = 0;
    // A second pass is needed because the named text may stand later in the catalogue than the
    // text that quotes it.
    for (const QStringList &q : qAsConst(quoting)) {
        auto it = quoted.globalMatch(q.at(1));
        while (it.hasNext()) {
            const QString name = it.next().captured(1);
            // The forms of the named text: as it is, and as a label ("…：").
            QSet<QString> forms;
            // For “协议文件” the key with the full-width colon finds "Protocol File:". The colon is
            // cut off, and the quoting translation must then hold "Protocol File" in quotes.
            for (const QString &key : {name, name + QStringLiteral("："), name + QLatin1Char(':')}) {
                for (QString t : english.value(key)) {
                    while (t.endsWith(QLatin1Char(':')))
                        t.chop(1);
                    forms.insert(t.trimmed());
                }
            }
            if (forms.isEmpty())
                continue; // a phrase, not a text of the interface
            // Counts the quotes that could be resolved. The minimum after the loop shows that the
            // lookup still works.
            ++named;
            bool found = false;
            // One form is enough, since a source text can have several translations. Straight and
            // curly English quotes are both accepted, but the name must fill the quotes
            // completely.
            for (const QString &f : qAsConst(forms))
                found = found || q.at(2).contains(QLatin1Char('"') + f + QLatin1Char('"'))
                    || q.at(2).contains(QChar(0x201C) + f + QChar(0x201D));
            if (!found)
                wrong << QStringLiteral("%1: \"%2\" -> \"%3\" names \"%4\", which reads %5")
                             .arg(q.at(0), q.at(1), q.at(2), name, QStringList(forms.values()).join(QStringLiteral(" / ")));
        }
    }
    QVERIFY(named >= 5);
    QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("texts named otherwise in quotes:\n") + wrong.join(QLatin1Char('\n'))));
}

// English texts carry English punctuation, and a text is one pattern with
// its values in it (tr("最大值：%1").arg(v)), not a label glued to a value
// (tr("最大值：") + v): every English translation of the catalogue is free
// of full-width and CJK punctuation (：，（）。；！？、 ...), and none ends
// with a blank, the mark of a text written to have a value appended.
void TestEnglish::punctuationOfEnglishTexts()
{
    QFile ts(QStringLiteral(FERRO_ENGLISH_TS));
    QVERIFY2(ts.open(QIODevice::ReadOnly), qPrintable(ts.fileName()));
    // Narrower than kCjk: ideographs are not included, as this test is about punctuation and
    // full-width forms. Curly quotes are outside the range and stay allowed.
    static const QRegularExpression fullWidth(QStringLiteral("[\\x{3000}-\\x{303F}\\x{FF01}-\\x{FF65}]"));
    // List separators (items.join(tr("，"))) stand between two items: their
    // blank belongs to them.
    const QSet<QString> separators{QStringLiteral("，"), QStringLiteral("；"), QStringLiteral("、")};
    QStringList wide, glued;
    int texts = 0;
    QXmlStreamReader xml(&ts);
    QString context;
    QString source;
    // Captures by reference, so it sees the context and source the reader has reached at the time
    // of the call. Both must be read before the translation is judged.
    const auto judge = [&](const QString &translation) {
        ++texts;
        const QString where = QStringLiteral("%1: \"%2\" -> \"%3\"").arg(context, source, translation);
        if (translation.contains(fullWidth))
            wide << where;
        // "最大值：" translated as "Maximum: " is reported, while "，" translated as ", " is exempt as
        // a separator. The exemption looks at the source text, so it holds for these three alone.
        if (!separators.contains(source) && !translation.isEmpty()
            && (translation.endsWith(QLatin1Char(' ')) || translation.endsWith(QLatin1Char('\t'))))
            glued << where;
    };
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            const QStringRef type = xml.attributes().value(QLatin1String("type"));
            if (type == QLatin1String("obsolete") || type == QLatin1String("vanished")) {
                // Moves past the whole element, so the forms inside it do not turn up in the outer
                // loop.
                xml.skipCurrentElement();
                continue;
            }
            // A plural text has one translation per form.
            QString plain;
            bool forms = false;
            // Read by hand because readElementText() would join the plural forms into one string,
            // and a blank at the end of any form but the last would go unnoticed. The closing tags
            // of the forms are consumed by judge()'s argument, so the loop ends at the
            // translation's own end tag.
            while (xml.readNext() != QXmlStreamReader::EndElement || xml.name() != QLatin1String("translation")) {
                if (xml.isStartElement() && xml.name() == QLatin1String("numerusform")) {
                    forms = true;
                    judge(xml.readElementText());
                } else if (xml.isCharacters()) {
                    // The reader may deliver one text in several pieces, so they are appended. The
                    // white space between plural forms lands here too and is ignored, because
                    // plain is judged only if there were no forms.
                    plain += xml.text();
                }
                // On malformed XML the end tag never arrives; atEnd() is also true after an error,
                // so the loop stops and hasError() reports it below.
                if (xml.atEnd())
                    break;
            }
            if (!forms)
                judge(plain);
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QVERIFY(texts > 1000);
    QVERIFY2(wide.isEmpty(), qPrintable(QStringLiteral("full-width punctuation in English:\n") + wide.join(QLatin1Char('\n'))));
    QVERIFY2(glued.isEmpty(),
             qPrintable(QStringLiteral("English texts ending with a blank (make them one pattern with %1):\n")
                        + glued.join(QLatin1Char('\n'))));
}

// Texts built from a pattern and values read in English as a whole: the
// scope's cursor readout and the parameter column of a programming step.
void TestEnglish::composedTexts()
{
    MultiCurvesPlot scope;
    scope.addNewGraph(QStringLiteral("U"), QStringLiteral("V"), 0, 1);
    // The tracers exist but the graph has no points, so each value of the readout is a dash and
    // the wording alone is compared.
    scope.initTracers();
    // The sign between X2 and X1 is the horizontal bar U+2015, not a hyphen, and has to match
    // exactly. The order of the lines is checked as well.
    QCOMPARE(scope.readoutLines(),
             (QStringList{"X2―X1: -", "Y2―Y1: -", "Average: -", "Maximum: -", "Minimum: -", "Cursor: -, -"}));

    UDS_BOOT_PARA security;
    security.ServiceID = UdsStep::Security;
    // Only the file name may appear in the text: "/keys/ecu_key.so" becomes "ecu_key.so" behind
    // its label. The download step below expects the same of the image path.
    security.GenerateKeyFile = QStringLiteral("/keys/ecu_key.so");
    QCOMPARE(UdsStepText::parameterText(security, true), QStringLiteral("Key library: ecu_key.so"));
    UDS_BOOT_PARA download;
    download.ServiceID = UdsStep::Download;
    download.TxFilePara.AppFileName = QStringLiteral("/images/app.hex");
    QCOMPARE(UdsStepText::parameterText(download, true), QStringLiteral("Image File: app.hex"));
}

FERRO_TEST_MAIN(TestEnglish)
#include "tst_english.moc"
