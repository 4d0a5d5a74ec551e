// What a reader of each language reads in every window the main window
// opens (walked from the hub registry), with the catalogues installed as
// start-up installs them.
//
// Built as the Chinese check: no shown text (window and dock titles, labels,
// buttons, group titles, tabs, placeholders, combo entries, column titles,
// menu entries, the title, text and buttons of every message box shown
// through the prompt hook, and the type filters of every file dialog asked
// through the file-dialog hook, opened by the window's own file buttons)
// holds an English word where a Chinese one is expected. Words that are
// names or units in Chinese texts too (CAN, LIN, DBC, ID, hex, ms ...) are
// listed in allowed-words.txt beside this test; identifiers (with a digit
// or an underscore), the legends of the keys a button bench models and the
// user's data (paths, file names, fonts, device names, received records)
// are no words. No widget draws in a family of its own choosing (one the
// system may lack), only in the interface font or a fixed-pitch one.
//
// Built as the English check: a menu entry and the window it opens name the
// tool the same way (the window's title holds the entry's text).

#include "appsettings.h"
#include "buttonmodules.h"
#include "hubwindows.h"
#include "mainwindow.h"
#include "qcustomplot.h"
#include "scriptedfiledialog.h"
#include "scriptedprompter.h"
#include "startup.h"
#include "testenv.h"
#include "tracereporttext.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDirIterator>
#include <QDockWidget>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTranslator>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

// A menu or button text as it is shown: without its mnemonic marks ("&&"
// shows as "&").
QString shownText(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    return text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

#ifdef FERRO_TEXTS_ENGLISH
constexpr bool kChinese = false;
#else
constexpr bool kChinese = true;
#endif

std::unique_ptr<QTranslator> g_translator;
std::unique_ptr<QTranslator> g_qtTranslator;
// File dialogs the walk met, and their type filters.
int g_fileDialogs = 0;
int g_fileTypes = 0;

const QRegularExpression kCjk(QStringLiteral("[\\x{3000}-\\x{303F}\\x{3400}-\\x{4DBF}\\x{4E00}-\\x{9FFF}\\x{FF00}-\\x{FFEF}]"));

QSet<QString> readAllowedWords()
{
    QSet<QString> words;
    QFile f(QStringLiteral(FERRO_TEST_DIR "/allowed-words.txt"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return words;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        const QString word = line.section(QLatin1Char('\t'), 0, 0).trimmed();
        if (!word.isEmpty() && !word.startsWith(QLatin1Char('#')))
            words.insert(word);
    }
    return words;
}

const QSet<QString> &allowedWords()
{
    static const QSet<QString> words = readAllowedWords();
    return words;
}

// The legends of the keys a button bench models ("VOL+", "SEEK UP"): the
// names the keys carry, shown as the module's key table gives them. A key
// named by a word of the interface ("Cancel", "Next") is no legend: it
// shows in the reader's language and is judged as every other text.
const QSet<QString> &keyLegends()
{
    static const QSet<QString> legends = [] {
        QSet<QString> set;
        for (int m = 0; m < ButtonBench::kModuleCount; ++m) {
            for (const ButtonBench::KeyDef &key : ButtonBench::moduleDef(ButtonBench::Module(m)).keys) {
                if (!key.translated)
                    set.insert(QString::fromLatin1(key.text));
            }
        }
        return set;
    }();
    return legends;
}

// Phrases of allowed-words.txt (names of more than one word, "Vehicle Spy").
QStringList allowedPhrases()
{
    QStringList phrases;
    for (const QString &w : allowedWords()) {
        if (w.contains(QLatin1Char(' ')) || w.contains(QLatin1Char('-')))
            phrases << w;
    }
    return phrases;
}

// The English words of a text meant for a reader of Chinese: what is left
// after the user's data (paths, file names, addresses, numbers, identifiers)
// and the names and units of allowed-words.txt.
QStringList englishWords(QString text)
{
    if (keyLegends().contains(text))
        return {};
    // Rich text: the words shown, not the markup.
    if (Qt::mightBeRichText(text))
        text = QTextDocumentFragment::fromHtml(text).toPlainText();
    static const QStringList phrases = allowedPhrases();
    for (const QString &p : phrases)
        text.replace(p, QStringLiteral(" "));
    text.replace(QLatin1Char('&'), QLatin1Char(' '));
    static const QRegularExpression data(QStringLiteral(
        "(?:[A-Za-z]:)?(?:[\\\\/][^\\s\\\\/，。；：）)]+)+" // paths
        "|\\b[\\w.-]+\\.[A-Za-z][A-Za-z0-9]{0,7}\\b"         // file names, versions
        "|\\b0x[0-9A-Fa-f]+\\b"                             // numbers
        "|\\*\\.[\\w*]+"                                    // patterns
        "|(?<![\\w.])\\.[A-Za-z][A-Za-z0-9]{0,7}\\b"));       // extensions
    text.replace(data, QStringLiteral(" "));
    static const QRegularExpression token(QStringLiteral("[A-Za-z][A-Za-z0-9_']*"));
    QStringList words;
    auto it = token.globalMatch(text);
    while (it.hasNext()) {
        const QString w = it.next().captured(0);
        if (w.size() < 2 || w.contains(QRegularExpression(QStringLiteral("[0-9_]"))))
            continue; // a letter (x, V) or an identifier (CAN1, FRM_TYPE)
        if (allowedWords().contains(w))
            continue;
        words << w;
    }
    return words;
}

// Every text a reader sees on a widget tree, as "where: text".
class Texts
{
public:
    struct Text
    {
        QString where;
        QString text;
    };
    QList<Text> list;

    void widget(QWidget *root)
    {
        visit(root);
        for (QWidget *w : root->findChildren<QWidget *>())
            visit(w);
    }
    void add(const QString &where, const QString &text)
    {
        if (!text.trimmed().isEmpty())
            list << Text{where, text};
    }
    void actions(const QString &owner, const QList<QAction *> &list)
    {
        for (QAction *a : list) {
            if (seenActions.contains(a) || a->isSeparator())
                continue;
            seenActions.insert(a);
            add(owner + QStringLiteral(" action"), shownText(a->text()));
            if (a->toolTip() != a->text() && a->toolTip() != shownText(a->text()))
                add(owner + QStringLiteral(" action tip"), a->toolTip());
            if (QMenu *menu = a->menu()) {
                add(owner + QStringLiteral(" menu"), shownText(menu->title()));
                actions(owner + QLatin1Char('/') + menu->title(), menu->actions());
            }
        }
    }

private:
    QSet<QAction *> seenActions;

    static QString name(const QWidget *w)
    {
        return QStringLiteral("%1 %2").arg(QLatin1String(w->metaObject()->className()), w->objectName());
    }

    void visit(QWidget *w)
    {
        const QString at = name(w);
        if (w->isWindow() || qobject_cast<QDockWidget *>(w))
            add(at + QStringLiteral(" title"), w->windowTitle());
        actions(at, w->actions());
        if (auto *label = qobject_cast<QLabel *>(w))
            add(at + QStringLiteral(" text"), shownText(label->text()));
        if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            if (!qobject_cast<QToolButton *>(w) || !static_cast<QToolButton *>(w)->defaultAction())
                add(at + QStringLiteral(" text"), shownText(button->text()));
        }
        if (auto *box = qobject_cast<QGroupBox *>(w))
            add(at + QStringLiteral(" title"), box->title());
        if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                add(at + QStringLiteral(" tab"), tabs->tabText(i));
        }
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            add(at + QStringLiteral(" placeholder"), edit->placeholderText());
        if (auto *spin = qobject_cast<QAbstractSpinBox *>(w))
            add(at + QStringLiteral(" special value"), spin->specialValueText());
        if (auto *combo = qobject_cast<QComboBox *>(w)) {
            // The system's fonts and the user's devices and channels are data;
            // combos that are typed into show what was typed.
            const bool fonts = qobject_cast<QFontComboBox *>(w)
                || (combo->count() > 0 && QFontDatabase().families().contains(combo->itemText(0)));
            const bool data = combo->isEditable() || combo->objectName().contains(QLatin1String("Dev"))
                || combo->objectName().contains(QLatin1String("Channel"));
            for (int i = 0; i < combo->count() && !fonts && !data; ++i)
                add(at + QStringLiteral(" entry"), combo->itemText(i));
        }
        if (auto *plot = qobject_cast<QCustomPlot *>(w)) {
            for (QCPAxis *axis : {plot->xAxis, plot->yAxis, plot->xAxis2, plot->yAxis2}) {
                if (axis && axis->visible())
                    add(at + QStringLiteral(" axis"), axis->label());
            }
        }
        if (auto *tree = qobject_cast<QTreeWidget *>(w)) {
            for (int c = 0; c < tree->columnCount(); ++c)
                add(at + QStringLiteral(" header"), tree->headerItem()->text(c));
        } else if (auto *view = qobject_cast<QAbstractItemView *>(w)) {
            // The cells are records or typed values; the column titles are not.
            if (QAbstractItemModel *m = view->model()) {
                for (int c = 0; c < m->columnCount(); ++c)
                    add(at + QStringLiteral(" header"), m->headerData(c, Qt::Horizontal).toString());
            }
        }
    }
};

// Widgets of `root` that draw in a family of their own choosing other than
// a fixed-pitch one (tables of bytes): a family the system may lack, which
// the font configuration would replace by whatever it finds. Every text
// draws in the interface font the start-up chose.
QStringList ownFamilies(QWidget *root)
{
    QStringList found;
    const QString app = QFontInfo(QApplication::font()).family();
    QList<QWidget *> all = root->findChildren<QWidget *>();
    all.prepend(root);
    for (QWidget *w : qAsConst(all)) {
        const QFontInfo info(w->font());
        if (info.family() == app || info.fixedPitch())
            continue;
        // Named once, where the family was chosen (its children inherit it).
        if (w != root && w->parentWidget() && QFontInfo(w->parentWidget()->font()).family() == info.family())
            continue;
        found << QStringLiteral("%1 %2 draws in \"%3\" (asked for \"%4\"), not in the interface font \"%5\"")
                     .arg(QLatin1String(w->metaObject()->className()), w->objectName(), info.family(), w->font().family(), app);
    }
    return found;
}

// The texts a prompt shows: title, text and the buttons as the box labels them.
void promptTexts(const Prompter::Prompt &p, Texts &texts, const QString &where)
{
    texts.add(where + QStringLiteral(" message title"), p.title);
    texts.add(where + QStringLiteral(" message"), p.text);
    QMessageBox box;
    box.setStandardButtons(p.buttons);
    for (QAbstractButton *b : box.buttons()) {
        const auto standard = box.standardButton(b);
        texts.add(where + QStringLiteral(" message button"), p.buttonTexts.value(standard, b->text()));
    }
}

// The names of a file dialog's type filter ("Comma separated value" of
// "Comma separated value(*.csv);;Any file (*)").
QStringList filterNames(const QString &filter)
{
    QStringList names;
    for (const QString &entry : filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts)) {
        const int open = entry.indexOf(QLatin1Char('('));
        names << (open >= 0 ? entry.left(open) : entry).trimmed();
    }
    return names;
}

// The buttons of a window that ask for a file: their texts name opening,
// saving, loading, importing or exporting a file, or end in "...".
bool asksForFile(const QString &text)
{
    static const QRegularExpression words(QString::fromUtf8(
        "打开|保存|另存|导入|导出|加载|载入|浏览|选择.*文件|文件.*选择|\\.\\.\\.$|…$"));
    static const QRegularExpression ports(QString::fromUtf8("设备|串口|通道|端口"));
    return text.contains(words) && !text.contains(ports);
}

} // namespace

class TestInterfaceTexts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void mainWindow();
    void windows_data();
    void windows();
    void fileDialogsWereMet();
    void traceFormatNames();
    void menuEntriesNameTheirWindows();
    void readmeMenuPaths();

private:
    std::unique_ptr<HubWindows::Session> session;
    std::unique_ptr<ScriptedPrompter> prompter;
    std::unique_ptr<ScriptedFileDialog> files;

    // The findings among `texts`: English words in Chinese texts.
    static QStringList judge(const QString &entry, const Texts &texts);
};

void TestInterfaceTexts::initTestCase()
{
    initConfigDir();
    const QString language = kChinese ? QStringLiteral("Chinese") : QStringLiteral("English");
    {
        const auto s = openSettings();
        s->setValue(QStringLiteral("language"), language);
        s->sync();
    }
    // The catalogues as start-up loads them: the program's and Qt's own.
    g_translator = std::make_unique<QTranslator>();
    QVERIFY(g_translator->load(QString::fromUtf8(FERRO_QM_DIR) + QLatin1Char('/') + Startup::translationFileName(language)));
    QVERIFY(QCoreApplication::installTranslator(g_translator.get()));
    if (kChinese) {
        g_qtTranslator = std::make_unique<QTranslator>();
        if (!Startup::loadAndInstallQtTranslator(*g_qtTranslator, language))
            FERRO_ORACLE_MISSING("Qt's own Chinese catalogue qtbase_zh_CN.qm (Debian package qttranslations5-l10n)");
    }
    prompter = std::make_unique<ScriptedPrompter>(QMessageBox::No);
    files = std::make_unique<ScriptedFileDialog>();
    session = std::make_unique<HubWindows::Session>();
    QVERIFY2(session->ready(), "the device dock did not list the scenario's adapters");
}

void TestInterfaceTexts::cleanupTestCase()
{
    session.reset();
    files.reset();
    prompter.reset();
    if (g_qtTranslator)
        QCoreApplication::removeTranslator(g_qtTranslator.get());
    if (g_translator)
        QCoreApplication::removeTranslator(g_translator.get());
}

QStringList TestInterfaceTexts::judge(const QString &entry, const Texts &texts)
{
    QStringList found;
    if (!kChinese)
        return found;
    QSet<QString> seen;
    for (const Texts::Text &t : texts.list) {
        const QStringList words = englishWords(t.text);
        if (words.isEmpty())
            continue;
        const QString line = QStringLiteral("%1: %2: \"%3\" (%4)")
                                 .arg(entry, t.where, t.text, words.join(QLatin1Char(' ')));
        if (!seen.contains(line)) {
            seen.insert(line);
            found << line;
        }
    }
    return found;
}

void TestInterfaceTexts::mainWindow()
{
    if (!kChinese)
        QSKIP("the main window's English texts are checked by app_english");
    Texts texts;
    texts.widget(&session->main());
    for (QDockWidget *d : session->main().dockList())
        texts.widget(d);
    // The dialogs of the tool bar's own buttons (help, about, settings),
    // read while they run and closed; the language switch is not pressed.
    int dialogs = 0;
    for (QAction *a : session->main().findChild<QToolBar *>(QStringLiteral("mainToolBar"))->actions()) {
        if (a->menu() || a->isSeparator() || !a->isEnabled() || a->text() == QLatin1String("English"))
            continue;
        QTimer closer;
        closer.setInterval(20);
        connect(&closer, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            texts.widget(modal);
            // "About Qt" in the about box: its title through the prompt hook.
            const int prompted = prompter->prompts().size();
            for (QAbstractButton *b : modal->findChildren<QAbstractButton *>()) {
                if (b->objectName() == QLatin1String("pushButtonAboutQt"))
                    b->click();
            }
            for (int i = prompted; i < prompter->prompts().size(); ++i)
                promptTexts(prompter->prompts().at(i), texts, modal->objectName());
            ++dialogs;
            if (auto *d = qobject_cast<QDialog *>(modal))
                d->reject();
            else
                modal->close();
        });
        closer.start();
        a->trigger();
        closer.stop();
    }
    QVERIFY(dialogs >= 3);
    QStringList found = judge(QStringLiteral("main window"), texts);
    // The language switch names the other language in its own script.
    found.erase(std::remove_if(found.begin(), found.end(),
                               [](const QString &f) { return f.contains(QLatin1String("\"English\" (English)")); }),
                found.end());
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
}

void TestInterfaceTexts::windows_data()
{
    HubWindows::addRows();
}

void TestInterfaceTexts::windows()
{
    if (!kChinese)
        QSKIP("English windows are checked for Chinese by app_english_layout");
    QFETCH(QString, entry);
    const HubWindows::Entry e = HubWindows::entry(entry);
    Texts texts;
    QStringList fonts;
    QString problem;
    const bool opened = HubWindows::open(session->main(), e, [&](const HubWindows::Window &w) {
        QWidget *checked = w.dock ? static_cast<QWidget *>(w.dock) : w.widget;
        texts.widget(checked);
        fonts = ownFamilies(checked);
        // Each button that asks for a file, pressed: the dialog's filters
        // through the hook (answered "cancel"), the prompts through theirs
        // (answered "No"). A window these buttons open besides is read and
        // closed.
        QPointer<QWidget> own(w.widget);
        QList<QPointer<QAbstractButton>> buttons;
        for (QAbstractButton *b : checked->findChildren<QAbstractButton *>()) {
            if (b->isVisible() && b->isEnabled() && asksForFile(b->text()))
                buttons << b;
        }
        for (const QPointer<QAbstractButton> &b : qAsConst(buttons)) {
            if (!b || !own || !b->isVisible() || !b->isEnabled())
                continue;
            const QWidgetList tops = QApplication::topLevelWidgets();
            const QSet<QWidget *> before(tops.cbegin(), tops.cend());
            QTimer closer;
            closer.setInterval(50);
            connect(&closer, &QTimer::timeout, [&] {
                QWidget *modal = QApplication::activeModalWidget();
                if (modal && modal != own && !before.contains(modal)) {
                    texts.widget(modal);
                    if (auto *d = qobject_cast<QDialog *>(modal))
                        d->reject();
                    else
                        modal->close();
                }
            });
            closer.start();
            const int asked = files->requests().size();
            const int prompted = prompter->prompts().size();
            const QString label = b->text();
            b->click();
            closer.stop();
            for (int i = asked; i < files->requests().size(); ++i) {
                const auto &r = files->requests().at(i);
                texts.add(QStringLiteral("\"%1\" file dialog title").arg(label), r.caption);
                ++g_fileDialogs;
                for (const QString &n : filterNames(r.shownFilter)) {
                    texts.add(QStringLiteral("\"%1\" file type").arg(label), n);
                    ++g_fileTypes;
                }
            }
            for (int i = prompted; i < prompter->prompts().size(); ++i)
                promptTexts(prompter->prompts().at(i), texts, QStringLiteral("\"%1\"").arg(label));
            for (QWidget *t : QApplication::topLevelWidgets()) {
                if (!before.contains(t) && t->isVisible() && t != own) {
                    texts.widget(t);
                    t->close();
                }
            }
        }
        if (!w.modal && !w.dock && own)
            own->close();
    }, &problem);
    QVERIFY2(opened, qPrintable(problem));
    QStringList found = judge(entry, texts); // English words, then fonts
    for (const QString &f : qAsConst(fonts))
        found << entry + QStringLiteral(": ") + f;
    for (const QString &f : found)
        qWarning().noquote() << "finding:" << f;
    QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("%1 finding(s): English texts in the Chinese interface or fonts of their own").arg(found.size())));
}

// The walk reached the windows' file dialogs (their filters were judged).
void TestInterfaceTexts::fileDialogsWereMet()
{
    if (!kChinese)
        QSKIP("the Chinese walk presses the file buttons");
    QVERIFY2(g_fileDialogs >= 30, qPrintable(QString::number(g_fileDialogs)));
    QVERIFY2(g_fileTypes >= 60, qPrintable(QString::number(g_fileTypes)));
    qInfo() << g_fileDialogs << "file dialogs," << g_fileTypes << "file types";
}

// The report of an opened trace names its format in Chinese: every format
// name a reader of the sources gives (TraceReadReport::format) is shown
// without English words.
void TestInterfaceTexts::traceFormatNames()
{
    if (!kChinese)
        QSKIP("the English names are the readers' own");
    static const QRegularExpression given(QStringLiteral(
        "format = QStringLiteral\\(\"([^\"]+)\"\\)(?:\\.arg\\(([^;]*)\\))?|readRowTrace\\(src, out, \"([^\"]+)\"|"
        "formatName\\(Kind kind\\)[^}]*QStringLiteral\\(\"([^\"]+)\"\\) : QStringLiteral\\(\"([^\"]+)\"\\)"));
    QStringList names;
    QDirIterator it(QStringLiteral(FERRO_SOURCE_DIR "/source"), {"*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString code = QString::fromUtf8(f.readAll());
        auto m = given.globalMatch(code);
        while (m.hasNext()) {
            const QRegularExpressionMatch g = m.next();
            for (int i : {1, 3, 4, 5}) {
                QString name = g.captured(i);
                if (name.isEmpty())
                    continue;
                if (i == 1 && !g.captured(2).isEmpty())
                    name = name.arg(QLatin1Char('B')); // a lettered layout
                names << name;
            }
        }
    }
    names.removeDuplicates();
    QVERIFY2(names.size() >= 20, qPrintable(names.join(", ")));
    QStringList english;
    for (const QString &name : qAsConst(names)) {
        const QString shown = TraceReportText::formatName(name);
        const QStringList words = englishWords(shown);
        if (!words.isEmpty())
            english << QStringLiteral("%1 -> %2 (%3)").arg(name, shown, words.join(QLatin1Char(' ')));
    }
    QVERIFY2(english.isEmpty(), qPrintable(QStringLiteral("format names in English:\n") + english.join(QLatin1Char('\n'))));
    // The report as the user reads it.
    TraceReadReport r;
    r.format = QStringLiteral("display list");
    const QString summary = TraceReportText::summary(r, 2670, [](int i) { return QStringLiteral("CAN%1").arg(i + 1); });
    QVERIFY2(summary.startsWith(QString::fromUtf8("已读取 2670 帧报文（格式：显示列表）")), qPrintable(summary));
}

// A menu entry names the window it opens as the window's title does: the
// title holds the entry's words, each whole (the menus give the bus, "Send
// CAN Data" / "Normal Send", so "CAN Normal Send" is the same name; a view's
// entry adds "New" to the view's name). Entries of one text under several
// menus ("Data Playback" of CAN, LIN and ELINS) open windows named alike:
// all of them name their bus, or none does.
void TestInterfaceTexts::menuEntriesNameTheirWindows()
{
    if (kChinese)
        QSKIP("judged on the English names");
    MainWindow &main = session->main();
    // The entry of each opener: the menu action that names its view kind or
    // tool (properties "hubView", "hubTool").
    QHash<QString, QString> menuText; // opener -> "menu path/entry"
    QHash<QString, QString> entryText;
    QHash<QString, QString> menuTitle; // the menu that holds the entry
    std::function<void(QMenu *, const QString &)> walk = [&](QMenu *menu, const QString &path) {
        for (QAction *a : menu->actions()) {
            if (a->menu()) {
                walk(a->menu(), path + QLatin1Char('/') + a->menu()->title());
                continue;
            }
            const QVariant view = a->property("hubView");
            const QVariant tool = a->property("hubTool");
            for (const HubWindows::Entry &e : HubWindows::entries()) {
                const bool opens = e.isView() ? view.isValid() && view.toInt() == int(e.view)
                                              : tool.isValid() && tool.toInt() == int(e.tool);
                if (opens) {
                    menuText.insert(e.name, path + QLatin1Char('/') + a->text());
                    entryText.insert(e.name, shownText(a->text()));
                    menuTitle.insert(e.name, shownText(menu->title()));
                }
            }
        }
    };
    for (QAction *a : main.findChild<QToolBar *>(QStringLiteral("mainToolBar"))->actions()) {
        if (a->menu())
            walk(a->menu(), a->menu()->title());
    }
    QVERIFY(menuText.size() > 20);

    // The words of a name, in lower case; a hyphen joins ("UART-CAN").
    const auto wordsOf = [](const QString &text) {
        QStringList words;
        static const QRegularExpression word(QStringLiteral("[A-Za-z0-9][A-Za-z0-9+&/-]*"));
        auto it = word.globalMatch(text);
        while (it.hasNext())
            words << it.next().captured(0).toLower();
        return words;
    };
    QStringList differ;
    QHash<QString, QStringList> sameEntry; // entry text -> openers
    QHash<QString, QStringList> extraWords; // opener -> title words beyond the entry's
    for (const HubWindows::Entry &e : HubWindows::entries()) {
        if (!entryText.contains(e.name))
            continue;
        QString title;
        HubWindows::open(main, e, [&](const HubWindows::Window &w) {
            title = w.dock ? w.dock->windowTitle() : w.widget->windowTitle();
            if (w.dock)
                w.dock->close();
            else if (!w.modal)
                w.widget->close();
        });
        // A qualifier in brackets ("(Custom Protocol)") tells entries apart
        // that open windows of one name; a view's number is no name.
        QString said = QString(entryText.value(e.name))
                           .remove(QStringLiteral("..."))
                           .remove(QRegularExpression(QStringLiteral("\\([^)]*\\)")))
                           .trimmed();
        if (e.isView())
            said.remove(QRegularExpression(QStringLiteral("^New ")));
        QString shown = title;
        shown.remove(QStringLiteral("[*]"));
        const QStringList titleWords = wordsOf(shown);
        const auto holds = [&titleWords, &wordsOf](const QString &words) {
            const QStringList list = wordsOf(words);
            bool all = !list.isEmpty();
            for (const QString &word : list)
                all = all && titleWords.contains(word);
            return all;
        };
        // A window of pages is named after the menu that holds its pages
        // ("Send CAN Data" for "Send CAN Data" / "Normal Send").
        if (!holds(said) && !holds(menuTitle.value(e.name))) {
            differ << QStringLiteral("%1: menu \"%2\", window \"%3\"").arg(e.name, menuText.value(e.name), title);
            qWarning().noquote() << "named otherwise:" << differ.last();
        }
        QStringList extra;
        for (const QString &w : titleWords) {
            if (!wordsOf(said).contains(w) && !w.contains(QRegularExpression(QStringLiteral("^[0-9]+$"))))
                extra << w;
        }
        sameEntry[entryText.value(e.name)].append(e.name);
        extraWords.insert(e.name, extra);
    }
    for (auto it = sameEntry.cbegin(); it != sameEntry.cend(); ++it) {
        if (it.value().size() < 2)
            continue;
        int naming = 0;
        for (const QString &opener : it.value())
            naming += extraWords.value(opener).isEmpty() ? 0 : 1;
        if (naming != 0 && naming != it.value().size()) {
            QStringList titles;
            for (const QString &opener : it.value())
                titles << QStringLiteral("%1 (%2)").arg(menuText.value(opener), extraWords.value(opener).join(QLatin1Char(' ')));
            differ << QStringLiteral("\"%1\": some windows name more than the entry, some do not: %2")
                          .arg(it.key(), titles.join(QStringLiteral("; ")));
            qWarning().noquote() << "named otherwise:" << differ.last();
        }
    }
    QVERIFY2(differ.isEmpty(), qPrintable(QStringLiteral("menu entries named otherwise than their windows:\n")
                                          + differ.join(QLatin1Char('\n'))));
}

// Every menu path the README gives ("Tools" → "CAN/LIN Serial Test") from
// a menu of the tool bar is one the English main window has, step by step.
void TestInterfaceTexts::readmeMenuPaths()
{
    if (kChinese)
        QSKIP("the README names the English entries");
    QFile readme(QStringLiteral(FERRO_README));
    QVERIFY2(readme.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(readme.fileName()));
    const QString text = QString::fromUtf8(readme.readAll()).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const auto plain = [](const QString &t) { return shownText(t).remove(QStringLiteral("...")).trimmed(); };
    QHash<QString, QMenu *> top;
    for (QAction *a : session->main().findChild<QToolBar *>(QStringLiteral("mainToolBar"))->actions()) {
        if (a->menu())
            top.insert(plain(a->menu()->title()), a->menu());
    }
    QVERIFY(top.size() >= 4);
    static const QRegularExpression chain(QStringLiteral("\"([^\"]+)\"(?:\\s*→\\s*\"[^\"]+\")+"));
    static const QRegularExpression step(QStringLiteral("\"([^\"]+)\""));
    QStringList missing;
    int paths = 0;
    auto it = chain.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        QStringList names;
        auto s = step.globalMatch(m.captured(0));
        while (s.hasNext())
            names << s.next().captured(1);
        QMenu *menu = top.value(names.first());
        if (!menu)
            continue; // a path in a window or a context menu
        ++paths;
        for (int i = 1; i < names.size(); ++i) {
            QAction *found = nullptr;
            for (QAction *a : menu->actions()) {
                const QString shown = plain(a->menu() ? a->menu()->title() : a->text());
                if (shown == names.at(i))
                    found = a;
            }
            if (!found) {
                missing << QStringLiteral("%1: no \"%2\"").arg(m.captured(0), names.at(i));
                break;
            }
            if (i + 1 < names.size()) {
                if (!found->menu()) {
                    missing << QStringLiteral("%1: \"%2\" is no menu").arg(m.captured(0), names.at(i));
                    break;
                }
                menu = found->menu();
            }
        }
    }
    QVERIFY(paths > 10);
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("README menu paths the program does not have:\n")
                                           + missing.join(QLatin1Char('\n'))));
}

FERRO_TEST_MAIN(TestInterfaceTexts)
#include "tst_interface_texts.moc"
