// The list send pages, each list driven as a user would: rows added
// through the editor's "添加到列表", list files imported, keys typed into
// the table and into a cell's editor.
#include "formsendelinsmsg.h"
#include "formsendeucanmsg.h"
#include "formsendkwpmsg.h"
#include "formsendlumibusmsg.h"
#include "formsendmelibumsg.h"
#include "formsendncanmsg.h"
#include "formsendsentmsg.h"
#include "formsendsentmsgtable.h"
#include "formsendsifmsg.h"
#include "formsendsifmsgtable.h"
#include "formsenducanmsg.h"
#include "layoutcheck.h"
#include "sendlisttable.h"
#include "listfile.h"
#include "ncanlistfile.h"
#include "scriptedprompter.h"
#include "testenv.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// A page and the list of it a test works on (a page may have two).
struct Page
{
    std::unique_ptr<SendPage> page;
    SendListTable *list = nullptr;
    SendListModel *model() const { return list->model(); }
};

using Factory = std::function<Page()>;

struct PageKind
{
    const char *name;
    Factory make;
    int limit; // 0: none
    // The object name of the list's "添加到列表" (empty: the page's only one).
    const char *addButton = "";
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

QList<PageKind> pageKinds()
{
    return {
        {"NCAN", basePage<FormSendNCANMsg>, 1024},
        {"EUCAN", basePage<FormSendEUCANMsg>, 1024},
        {"UCAN", basePage<FormSendUCANMsg>, 192},
        {"MeLiBu", basePage<FormSendMeLiBuMsg>, 192},
        {"ELINS", basePage<FormSendELINSMsg>, 192},
        {"LUMIBUS", basePage<FormSendLUMIBUSMsg>, 192},
        {"KWP", basePage<FormSendKWPMsg>, 0},
        {"SIF", basePage<FormSendSifMsg>, 64},
        {"SENT fast", [] { return sentPage(true); }, 64, "pushButtonFastChAddToList"},
        {"SENT serial", [] { return sentPage(false); }, 64, "pushButtonSlowChAddToList"},
    };
}

// The row "添加到列表" makes from the page's editor, with its remark set to
// `tag` where the page's record has a remark (the last field).
QStringList editorRow(const Page &p, const PageKind &k, const QString &tag)
{
    const int before = p.list->rowCount();
    for (QPushButton *b : p.page->findChildren<QPushButton *>()) {
        if (*k.addButton ? b->objectName() == QLatin1String(k.addButton) : b->text() == QStringLiteral("添加到列表")) {
            b->click();
            break;
        }
    }
    QStringList row = p.list->rowFields(before);
    p.model()->setRows(p.list->rows().mid(0, before));
    if (!row.isEmpty())
        row.last() = tag;
    return row;
}

// A list file of the page's kind holding `count` copies of `row`.
QString writeList(const Page &p, const QString &dir, const QStringList &row, int count)
{
    const QString path = dir + QStringLiteral("/list") + p.page->metaObject()->className();
    p.model()->setRows({row});
    if (!p.list->saveFile(path))
        return QString();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QByteArray bytes = f.readAll();
    f.close();
    const int lastLine = bytes.lastIndexOf("\r\n", bytes.size() - 3) + 2;
    const QByteArray line = bytes.mid(lastLine);
    bytes.truncate(lastLine);
    bytes.reserve(bytes.size() + line.size() * count);
    for (int i = 0; i < count; ++i)
        bytes += line;
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        return QString();
    return path;
}

QStringList remarks(const SendListTable *list)
{
    QStringList out;
    for (const QStringList &r : list->rows())
        out << r.last();
    return out;
}

} // namespace

class TestListSendPages : public QObject
{
    Q_OBJECT

private slots:
    void pages_data()
    {
        QTest::addColumn<int>("kind");
        const QList<PageKind> kinds = pageKinds();
        for (int i = 0; i < kinds.size(); ++i)
            QTest::newRow(kinds.at(i).name) << i;
    }
    // The pages whose adapter takes a list of at most so many rows.
    void limitedPages_data()
    {
        QTest::addColumn<int>("kind");
        const QList<PageKind> kinds = pageKinds();
        for (int i = 0; i < kinds.size(); ++i) {
            if (kinds.at(i).limit > 0)
                QTest::newRow(kinds.at(i).name) << i;
        }
    }

    // Rows kept as list-file fields in the model: no widget per cell, one
    // batch for a whole list, moves and deletes on the model.
    void rowsLiveInTheModel_data() { pages_data(); }
    void rowsLiveInTheModel()
    {
        QFETCH(int, kind);
        const PageKind k = pageKinds().at(kind);
        ScriptedPrompter prompter(QMessageBox::Yes);
        const Page p = k.make();
        p.model()->setRows({});
        const QStringList row = editorRow(p, k, QStringLiteral("r"));
        QVERIFY(!row.isEmpty());
        const int count = k.limit > 0 ? k.limit : 1024;
        QList<QStringList> rows;
        for (int i = 0; i < count; ++i) {
            QStringList r = row;
            r.last() = QString::number(i);
            r[0] = i % 2 ? QStringLiteral("1") : QStringLiteral("0");
            rows << r;
        }
        QVERIFY(p.list->setRows(rows));
        QCOMPARE(p.list->rowCount(), count);
        QCOMPARE(p.list->rows(), rows);
        // Not a widget in the table's cells.
        QVERIFY(p.list->view()->viewport()->findChildren<QWidget *>().isEmpty());
        // A text cell elided by a narrow column shows its whole text on hover.
        bool remarkTip = false;
        for (int c = 0; c < p.model()->columnCount(); ++c) {
            const QModelIndex cell = p.model()->index(5, c);
            remarkTip = remarkTip
                        || (cell.data(Qt::DisplayRole).toString() == QStringLiteral("5")
                            && cell.data(Qt::ToolTipRole).toString() == QStringLiteral("5"));
        }
        QVERIFY(remarkTip);
        // The list's shortcuts belong to the table alone.
        for (QAction *a : p.list->menu()->actions()) {
            QCOMPARE(a->shortcutContext(), Qt::WidgetShortcut);
            QVERIFY(p.list->view()->actions().contains(a));
        }

        p.list->moveUp();
        QCOMPARE(remarks(p.list).mid(0, 4), (QStringList{"1", "0", "3", "2"}));
        p.list->deleteChecked();
        QCOMPARE(p.list->rowCount(), count / 2);
        QVERIFY(prompter.texts().filter(QStringLiteral("列表最多")).isEmpty());
    }

    // Moves and deletes keep the list in the temporary list file: once the
    // edits pause, and at once when the page closes.
    void editsKeptInTheTemporaryList_data() { pages_data(); }
    void editsKeptInTheTemporaryList()
    {
        QFETCH(int, kind);
        const PageKind k = pageKinds().at(kind);
        ScriptedPrompter prompter(QMessageBox::Yes);
        const Page p = k.make();
        p.model()->setRows({});
        const QStringList row = editorRow(p, k, QStringLiteral("r"));
        QList<QStringList> rows;
        for (int i = 0; i < 4; ++i) {
            QStringList r = row;
            r.last() = QString::number(i);
            r[0] = i % 2 ? QStringLiteral("1") : QStringLiteral("0");
            rows << r;
        }
        QVERIFY(p.list->setRows(rows));
        // A new page starts with the list kept last.
        const auto kept = [&] {
            const Page other = k.make();
            if (auto *base = qobject_cast<ListSendPage *>(other.page.get()))
                base->loadTempListFile();
            return remarks(other.list);
        };
        p.list->moveUp();
        QTRY_COMPARE(kept(), (QStringList{"1", "0", "3", "2"}));
        p.list->deleteChecked();
        p.page->closePage();
        QCOMPARE(kept(), (QStringList{"0", "2"}));
    }

    // The record count taken from the bytes before a list is parsed agrees
    // with the parse: empty and CR-only lines, an empty title line, line
    // breaks inside quotes, no line end at the end, zero bytes, a
    // byte-order mark after the magic line.
    void recordCountMatchesTheParse_data()
    {
        QTest::addColumn<QByteArray>("image");
        QTest::newRow("plain") << QByteArray("M\r\nA,B\r\n1,2\r\n3,4\r\n");
        QTest::newRow("no last line end") << QByteArray("M\r\nA,B\r\n1,2\r\n3,4");
        QTest::newRow("blank lines") << QByteArray("M\r\nA,B\r\n\r\n1,2\r\n\r\n\n3,4\r\n\r\n");
        QTest::newRow("empty title") << QByteArray("M\r\n\r\n1,2\r\n3,4\r\n");
        QTest::newRow("quoted breaks") << QByteArray("M\r\nA,B\r\n1,\"x\r\ny\r\n\r\nz\"\r\n3,\"\"\"q\"\"\"\r\n");
        QTest::newRow("titles only") << QByteArray("M\r\nA,B\r\n");
        QTest::newRow("magic only") << QByteArray("M");
        QTest::newRow("spaces") << QByteArray("M\r\nA\r\n \r\n,\r\n");
        QTest::newRow("mark after magic") << QByteArray("M\r\n\xEF\xBB\xBF\"a\r\nb\",c\r\nd\r\n");
        QTest::newRow("zero bytes") << QByteArray("M\r\nA\r\n1,2\r\n3\0,4\r\n5,6\r\n", 22);
        QTest::newRow("zero byte in quotes") << QByteArray("M\r\nA\r\n1,\"a\r\n\0b\"\r\n5,6\r\n", 21);
        QTest::newRow("no UTF-8") << QByteArray("M\r\nA\r\n1,\xC3\x28\r\n\xED\xA0\x80\r\n\xF4\x90\x80\x80\r\n\xE4\xB8\r\n5,6\r\n");
        QTest::newRow("quote left open") << QByteArray("M\r\nA\r\n1,2\r\n3,\"4\r\n5,6\r\n");
    }
    void recordCountMatchesTheParse()
    {
        QFETCH(QByteArray, image);
        QCOMPARE(ListFile::countRecords(image), ListFile::parse(image, QStringLiteral("M")).records.size());
    }

    // Every list file is decoded whole: a zero byte or bytes that are no
    // UTF-8 refuse their row with its line and no other, and a last row that
    // lost its line end (a cut file: a delay of 20000 read as 20) is refused
    // with its line. One message names the file and the lines.
    void damagedLineRefusedAlone_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("damage");
        const QList<PageKind> kinds = pageKinds();
        for (int i = 0; i < kinds.size(); ++i) {
            for (const char *damage : {"zero byte", "no UTF-8", "last row cut"})
                QTest::addRow("%s %s", kinds.at(i).name, damage) << i << QByteArray(damage);
        }
    }
    void damagedLineRefusedAlone()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, damage);
        const PageKind k = pageKinds().at(kind);
        QTemporaryDir dir;
        ScriptedPrompter prompter;
        const Page p = k.make();
        const QStringList row = editorRow(p, k, QString());
        QList<QStringList> rows;
        for (int i = 0; i < 4; ++i) {
            QStringList r = row;
            r.last() = QStringLiteral("r%1").arg(i);
            rows << r;
        }
        p.model()->setRows(rows);
        const QString path = dir.filePath(QStringLiteral("damaged") + p.list->view()->objectName());
        QVERIFY(p.list->saveFile(path));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray bytes = f.readAll();
        f.close();
        // Lines: the magic line, the titles, then r0 .. r3 on lines 3 to 6.
        QCOMPARE(bytes.count('\n'), 6);
        QStringList expected{"r0", "r1", "r2", "r3"};
        int line = 0;
        if (damage == "last row cut") {
            bytes.chop(3); // CR LF and the last character
            line = 6;
            expected.removeAt(3);
        } else {
            int at = 0;
            for (int n = 0; n < 3; ++n)
                at = bytes.indexOf('\n', at) + 1;
            at += 2; // inside the row of line 4
            bytes.insert(at, damage == "zero byte" ? QByteArray(1, '\0') : QByteArray("\xFF"));
            line = 4;
            expected.removeAt(1);
        }
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        p.model()->setRows({});
        QVERIFY(p.list->openFile(path));
        QCOMPARE(remarks(p.list), expected);
        QCOMPARE(prompter.texts().size(), 1);
        const QString said = prompter.texts().first();
        QVERIFY2(said.contains(QDir::toNativeSeparators(path)), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("第 %1 行：").arg(line)), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("中有 1 行未读取")), qPrintable(said));
    }

    // One list longer than the adapter takes: one message naming the limit,
    // the list unchanged; a row added to a full list likewise.
    void overlongListRefused_data() { limitedPages_data(); }
    void overlongListRefused()
    {
        QFETCH(int, kind);
        const PageKind k = pageKinds().at(kind);
        QTemporaryDir dir;
        ScriptedPrompter prompter;
        const Page p = k.make();
        const QStringList row = editorRow(p, k, QStringLiteral("kept"));
        const QString fits = writeList(p, dir.path(), row, k.limit);
        QVERIFY(!fits.isEmpty());
        p.model()->setRows({});
        QVERIFY(p.list->openFile(fits));
        QCOMPARE(p.list->rowCount(), k.limit);
        QVERIFY(prompter.texts().isEmpty());

        p.list->addRow(row);
        QCOMPARE(p.list->rowCount(), k.limit);
        QCOMPARE(prompter.texts().size(), 1);
        QVERIFY2(prompter.texts().last().contains(QString::number(k.limit)), qPrintable(prompter.texts().last()));

        const QString tooMany = writeList(p, dir.path(), row, k.limit + 1);
        p.model()->setRows({row});
        prompter.clear();
        // Refused before any table work: the model is not touched.
        QSignalSpy resets(p.model(), &QAbstractItemModel::modelReset);
        QSignalSpy inserted(p.model(), &QAbstractItemModel::rowsInserted);
        QVERIFY(!p.list->openFile(tooMany));
        QCOMPARE(resets.count() + inserted.count(), 0);
        QCOMPARE(prompter.texts().size(), 1);
        QVERIFY(prompter.texts().first().contains(QString::number(k.limit)));
        QVERIFY(prompter.texts().first().contains(QString::number(k.limit + 1)));
        QCOMPARE(p.list->rowCount(), 1);
    }

    // A window opening its first page reads the page's temporary list once:
    // a list kept longer than the adapter takes is refused with one
    // message, not one per read.
    void temporaryListReadOnce_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("sent");
        QTest::newRow("SIF") << 7 << false;
        QTest::newRow("SENT") << 8 << true;
    }
    void temporaryListReadOnce()
    {
        QFETCH(int, kind);
        QFETCH(bool, sent);
        const PageKind k = pageKinds().at(kind);
        QTemporaryDir dir;
        QString temp;
        {
            ScriptedPrompter quiet;
            const Page p = k.make();
            const QStringList row = editorRow(p, k, QStringLiteral("kept"));
            const QString path = writeList(p, dir.path(), row, k.limit + 1);
            QVERIFY(!path.isEmpty());
            temp = p.list->tempFile();
            QFile::remove(temp);
            QVERIFY(QFile::copy(path, temp));
        }
        auto restore = qScopeGuard([&] { QFile::remove(temp); });
        ScriptedPrompter prompter;
        std::unique_ptr<SendPageWindow> window;
        if (sent)
            window.reset(new FormSendSentMsgTable({}, QString::fromLatin1(FormSendSentMsgTable::kNormalMode)));
        else
            window.reset(new FormSendSifMsgTable({}, QString::fromLatin1(FormSendSifMsgTable::kNormalMode)));
        QCOMPARE(prompter.texts().size(), 1);
        QVERIFY(prompter.texts().first().contains(QString::number(k.limit + 1)));
    }

    // A list file over the size limit says so and names the limit, in both
    // languages.
    void oversizeFileNamesTheLimit_data()
    {
        QTest::addColumn<bool>("english");
        QTest::newRow("Chinese") << false;
        QTest::newRow("English") << true;
    }
    void oversizeFileNamesTheLimit()
    {
        QFETCH(bool, english);
        QTranslator translator;
        if (english) {
            QVERIFY(translator.load(QString::fromUtf8(FERRO_QM_DIR "/lang_English.qm")));
            QVERIFY(QCoreApplication::installTranslator(&translator));
        }
        auto restore = qScopeGuard([&] { QCoreApplication::removeTranslator(&translator); });
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("huge.ncanlist"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(ListFile::kMaxFileBytes + 1));
        }
        ScriptedPrompter prompter;
        FormSendNCANMsg page({});
        QVERIFY(!page.openListFile(path));
        QCOMPARE(prompter.texts().size(), 1);
        const QString text = prompter.texts().first();
        QVERIFY2(text.contains(QStringLiteral("32 MB")), qPrintable(text));
        QVERIFY2(text.contains(english ? QStringLiteral("too large") : QStringLiteral("太大")), qPrintable(text));
    }

    // A list file refused as a whole says which file and why: another
    // list's first line, a UTF-16 file, an empty file, a missing one.
    void refusedFileNamesFileAndReason_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("other list") << QByteArray("QUELLAN KWP List File V1.0\r\nt\r\n")
                                    << QStringLiteral("第一行是“QUELLAN KWP List File V1.0”，应为“QUELLAN NCAN List File V1.0”");
        QTest::newRow("UTF-16") << QByteArray("\xFF\xFEQ\0U\0E\0L\0", 10) << QStringLiteral("UTF-16");
        QTest::newRow("UTF-16 without mark") << QByteArray("Q\0U\0E\0L\0", 8) << QStringLiteral("UTF-16");
        QTest::newRow("empty") << QByteArray() << QStringLiteral("文件是空的");
        QTest::newRow("missing") << QByteArray("-") << QStringLiteral("文件不存在");
    }
    void refusedFileNamesFileAndReason()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("refused.ncanlist"));
        if (bytes != "-") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        ScriptedPrompter prompter;
        FormSendNCANMsg page({});
        page.list()->model()->setRows({{"1", "0", "10", "32", "0", "15", "", "10000", "1", "kept"}});
        QVERIFY(!page.openListFile(path));
        QCOMPARE(page.list()->rowCount(), 1);
        QCOMPARE(prompter.texts().size(), 1);
        const QString said = prompter.texts().first();
        QVERIFY2(said.contains(QDir::toNativeSeparators(path)), qPrintable(said));
        QVERIFY2(said.contains(reason), qPrintable(said));
    }

    // The list shortcuts belong to the table: with the table focused an
    // arrow key moves the ticked rows; typed into a cell's editor (text,
    // hexadecimal and decimal numbers, fractions, choices) the arrows,
    // Delete and Ctrl+A edit the cell and leave the rows where they are.
    void keysInACellEditTheCell_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        const struct
        {
            const char *name;
            int kind; // in pageKinds()
            int column;
        } cells[] = {{"NCAN text", 0, FormSendNCANMsg::ColData},
                     {"NCAN hex", 0, FormSendNCANMsg::ColAddr},
                     {"NCAN choice", 0, FormSendNCANMsg::ColDLEN},
                     {"KWP hex", 6, FormSendKWPMsg::ColFmt},
                     {"SIF number", 7, FormSendSifMsg::ColCount},
                     {"SENT fraction", 8, FormSendSentMsg::FcTotal},
                     {"SENT type", 9, FormSendSentMsg::ScType}};
        const struct
        {
            const char *name;
            int key;
            int modifiers;
        } keys[] = {{"up", Qt::Key_Up, 0},
                    {"down", Qt::Key_Down, 0},
                    {"delete", Qt::Key_Delete, 0},
                    {"ctrl+a", Qt::Key_A, int(Qt::ControlModifier)}};
        for (const auto &c : cells) {
            for (const auto &k : keys)
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(c.name, k.name)))
                    << c.kind << c.column << k.key << k.modifiers;
        }
    }
    void keysInACellEditTheCell()
    {
        QFETCH(int, kind);
        QFETCH(int, column);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        ScriptedPrompter prompter(QMessageBox::Yes);
        const PageKind k = pageKinds().at(kind);
        const Page p = k.make();
        p.page->show();
        p.page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(p.page.get()));
        p.model()->setRows({});
        const QStringList row = editorRow(p, k, QString());
        QList<QStringList> rows;
        for (const char *tag : {"a", "b", "c"}) {
            QStringList r = row;
            r[0] = rows.isEmpty() ? QStringLiteral("0") : QStringLiteral("1");
            r.last() = QString::fromLatin1(tag);
            rows << r;
        }
        QVERIFY(p.list->setRows(rows));

        QTableView *table = p.list->view();
        const QModelIndex cell = table->model()->index(1, column);
        QVERIFY(table->model()->flags(cell) & Qt::ItemIsEditable);
        table->setFocus();
        table->setCurrentIndex(cell);
        table->edit(cell);
        QWidget *editor = QApplication::focusWidget();
        QVERIFY(editor && editor != table && table->isAncestorOf(editor));
        QTest::keyClick(editor, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(remarks(p.list), (QStringList{"a", "b", "c"}));
        QVERIFY(p.list->checked(1) && p.list->checked(2) && !p.list->checked(0));
        QVERIFY(prompter.texts().isEmpty());

        // The same key on the table itself is the list's shortcut.
        table->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(table));
        if (key == Qt::Key_Up) {
            QTest::keyClick(table, Qt::Key_Up);
            QCOMPARE(remarks(p.list), (QStringList{"b", "c", "a"}));
        } else if (key == Qt::Key_Delete) {
            QTest::keyClick(table, Qt::Key_Delete);
            QCOMPARE(remarks(p.list), (QStringList{"a"}));
        } else if (key == Qt::Key_A) {
            QTest::keyClick(table, Qt::Key_A, Qt::ControlModifier);
            QVERIFY(p.list->checked(0));
        }
    }

    // A read request carries no data: its data cell cannot be edited, a
    // write's can, whatever the interface's language shows as the command.
    void readRowsCarryNoData_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("english");
        for (const bool english : {false, true}) {
            const char *language = english ? "English" : "Chinese";
            QTest::newRow(qPrintable(QStringLiteral("NCAN %1").arg(language))) << 0 << english;
            QTest::newRow(qPrintable(QStringLiteral("EUCAN %1").arg(language))) << 1 << english;
        }
    }
    void readRowsCarryNoData()
    {
        QFETCH(int, kind);
        QFETCH(bool, english);
        const PageKind k = pageKinds().at(kind);
        const QStringList row = editorRow(k.make(), k, QString()); // found by its Chinese button
        QVERIFY(!row.isEmpty());
        QTranslator translator;
        if (english) {
            QVERIFY(translator.load(QString::fromUtf8(FERRO_QM_DIR "/lang_English.qm")));
            QVERIFY(QCoreApplication::installTranslator(&translator));
        }
        auto restore = qScopeGuard([&] { QCoreApplication::removeTranslator(&translator); });
        const Page p = k.make();
        // NCAN keeps the shown word, EUCAN the command's index
        // (HD4 read, HD4 write, HD3 read, HD3 write).
        QStringList commands;
        if (kind == 0)
            commands = QStringList{NcanListFile::readWriteWords().shown(1), NcanListFile::readWriteWords().shown(0)};
        else
            commands = QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
        QList<QStringList> rows;
        for (const QString &command : commands) {
            QStringList r = row;
            r[1] = command;
            rows << r;
        }
        QVERIFY(p.list->setRows(rows));
        const int dataColumn = kind == 0 ? int(FormSendNCANMsg::ColData) : int(FormSendEUCANMsg::ColData);
        QAbstractItemModel *model = p.list->view()->model();
        for (int r = 0; r < rows.size(); ++r) {
            const bool read = r % 2 == 0;
            const QModelIndex cell = model->index(r, dataColumn);
            QVERIFY2(bool(model->flags(cell) & Qt::ItemIsEditable) == !read,
                     qPrintable(model->index(r, 1).data().toString()));
        }
    }

    // Headers no narrower than their titles' lines, choice columns as wide as their
    // longest entry, in English too.
    void columnsFitTitlesAndEntries_data() { pages_data(); }
    void columnsFitTitlesAndEntries()
    {
        QFETCH(int, kind);
        QTranslator translator;
        QVERIFY(translator.load(QString::fromUtf8(FERRO_QM_DIR "/lang_English.qm")));
        QVERIFY(QCoreApplication::installTranslator(&translator));
        auto restore = qScopeGuard([&] { QCoreApplication::removeTranslator(&translator); });
        const Page p = pageKinds().at(kind).make();
        p.page->resize(1095, 649);
        p.page->show();
        QVERIFY(QTest::qWaitForWindowExposed(p.page.get()));
        Layout::settleSizing(p.page.get()); // the page's own fitting has run
        QVERIFY(QMetaObject::invokeMethod(p.page.get(), "showTheTitle"));
        QHeaderView *header = p.list->view()->horizontalHeader();
        const QFontMetrics fm(header->font());
        const SendListModel *model = p.model();
        for (int c = 0; c < model->columnCount(); ++c) {
            if (p.list->view()->isColumnHidden(c))
                continue;
            const SendListModel::Column &col = model->columns().at(c);
            int need = 0; // a title may take two lines
            for (const QString &line : col.title.split(QLatin1Char('\n')))
                need = qMax(need, fm.horizontalAdvance(line));
            QVERIFY2(header->sectionSize(c) >= need, qPrintable(col.title));
            for (const QString &e : model->entries(0, c)) {
                if (col.kind == SendListModel::Kind::Index || col.kind == SendListModel::Kind::Choice)
                    QVERIFY2(header->sectionSize(c) >= fm.horizontalAdvance(e) + 20, qPrintable(e));
            }
        }
    }

    // The list's own texts (a long remark, the editor's data) show whole
    // however the page is sized, and the columns keep their titles (the
    // pages whose columns follow their list).
    void columnsHoldTheirTexts_data()
    {
        QTest::addColumn<int>("kind");
        const QList<PageKind> kinds = pageKinds();
        for (int i = 0; i < kinds.size(); ++i) {
            const QByteArray name = kinds.at(i).name;
            if (name == "UCAN" || name == "MeLiBu" || name == "ELINS" || name == "LUMIBUS" || name == "KWP")
                QTest::newRow(name.constData()) << i;
        }
    }
    void columnsHoldTheirTexts()
    {
        QFETCH(int, kind);
        const PageKind k = pageKinds().at(kind);
        const Page p = k.make();
        const QString remark = QStringLiteral("a remark long enough to need a column of its own width");
        p.model()->setRows({editorRow(p, k, remark)});
        p.page->resize(1095, 649);
        p.page->show();
        QVERIFY(QTest::qWaitForWindowExposed(p.page.get()));
        QVERIFY(QMetaObject::invokeMethod(p.page.get(), "showTheTitle"));
        QTableView *view = p.list->view();
        QHeaderView *header = view->horizontalHeader();
        const SendListModel *model = p.model();
        const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        const int headerMargin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        const auto firstCut = [&]() -> QString {
            for (int c = 0; c < model->columnCount(); ++c) {
                if (view->isColumnHidden(c))
                    continue;
                const SendListModel::Column &col = model->columns().at(c);
                for (const QString &line : col.title.split(QLatin1Char('\n'))) {
                    if (header->sectionSize(c) < QFontMetrics(header->font()).horizontalAdvance(line) + headerMargin)
                        return col.title;
                }
                if (col.kind == SendListModel::Kind::Select || col.kind == SendListModel::Kind::Button)
                    continue;
                const QString text = model->index(0, c).data().toString();
                if (header->sectionSize(c) < view->fontMetrics().horizontalAdvance(text) + 2 * margin)
                    return text;
            }
            return QString();
        };
        for (int width : {700, 1095, 1600}) {
            p.page->resize(width, 649);
            QTRY_COMPARE(firstCut(), QString());
        }
    }
};

FERRO_TEST_MAIN(TestListSendPages)
#include "tst_list_send_pages.moc"
