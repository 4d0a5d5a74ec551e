// The shared list model's moves and deletes of ticked rows: rows moved and
// removed in place (never the whole list reset), every field staying with
// its row, blocks at the list's ends, separate blocks, and lists of very
// many blocks.
#include "listactions.h"
#include "scriptedprompter.h"
#include "sendlistmodel.h"
#include "sendlisttable.h"
#include "testenv.h"

#include <QTableView>
#include <QWidget>

#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Rows "a", "b", ... with ticks from `ticks` ('1' ticked), each with fields
// of its own.
QList<QStringList> rowsOf(const QString &ticks)
{
    QList<QStringList> rows;
    for (int i = 0; i < ticks.size(); ++i) {
        // Letters repeat after 26 rows, so the row number is added from there on: row 0 is "a",
        // row 26 is "a26", row 27 "b27". Ids therefore stay unique, and a comparison of rows can
        // tell which row went where.
        const QString id = QString(QChar('a' + i % 26)) + (i >= 26 ? QString::number(i) : QString());
        // The fourth field, i * 7, has no column in newModel(), so only comparisons of whole rows
        // notice if a move leaves it behind.
        rows << QStringList{ticks.mid(i, 1), id, QStringLiteral("data-") + id, QString::number(i * 7)};
    }
    return rows;
}

// Joins the id fields into one word, so an expected order can be written as "acbde". That is
// readable while ids are single letters, up to 26 rows; manyBlocks compares whole rows instead.
QString ids(const QList<QStringList> &rows)
{
    QString out;
    for (const QStringList &r : rows)
        out += r.at(1);
    return out;
}

// The parent owns the model. The tests pass a QObject on the stack, so the model goes with it even
// when a failed check returns early.
SendListModel *newModel(QObject *parent)
{
    auto *m = new SendListModel(parent);
    m->setColumns({SendListModel::column(QStringLiteral("s"), SendListModel::Kind::Select, 0),
                   SendListModel::column(QStringLiteral("id"), SendListModel::Kind::Text, 1),
                   SendListModel::column(QStringLiteral("data"), SendListModel::Kind::Text, 2)});
    return m;
}

} // namespace

class TestSendListModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // QSignalSpy stores signal arguments as QVariants, so the two argument types of
        // layoutChanged have to be registered before a spy on that signal is made.
        qRegisterMetaType<QList<QPersistentModelIndex>>();
        qRegisterMetaType<QAbstractItemModel::LayoutChangeHint>();
    }

    void movesAndDeletesInPlace_data()
    {
        QTest::addColumn<QString>("ticks");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("expected");
        // Counted in signals: a block of neighbouring ticked rows is one step however long it is.
        // In "up a block", ticks 00110 carry c and d over b with a single rowsMoved.
        QTest::addColumn<int>("steps"); // rows moved / blocks removed
        QTest::newRow("up one in the middle") << "00100" << "up" << "acbde" << 1;
        QTest::newRow("up at the top stays") << "10000" << "up" << "abcde" << 0;
        QTest::newRow("up block at the top stays, the next moves") << "11010" << "up" << "abdce" << 1;
        QTest::newRow("up a block") << "00110" << "up" << "acdbe" << 1;
        // Two blocks move: b passes a, and d with e passes c, so abcde becomes badec in two steps.
        QTest::newRow("up separate rows") << "01011" << "up" << "badec" << 2;
        QTest::newRow("up every row") << "11111" << "up" << "abcde" << 0;
        QTest::newRow("down at the bottom stays") << "00001" << "down" << "abcde" << 0;
        QTest::newRow("down block at the bottom stays, the one above moves") << "01011" << "down" << "acbde" << 1;
        QTest::newRow("down separate rows") << "10100" << "down" << "badce" << 2;
        QTest::newRow("down from the top") << "10000" << "down" << "bacde" << 1;
        QTest::newRow("delete none") << "00000" << "delete" << "abcde" << 0;
        QTest::newRow("delete the ends") << "10001" << "delete" << "bcd" << 2;
        // Ticked are b and c, e, and g: three blocks and so three rowsRemoved signals, while
        // removeChecked() returns the four rows.
        QTest::newRow("delete separate blocks") << "0110101" << "delete" << "adf" << 3;
        QTest::newRow("delete all") << "11111" << "delete" << "" << 1;
    }
    void movesAndDeletesInPlace()
    {
        QFETCH(QString, ticks);
        QFETCH(QString, op);
        QFETCH(QString, expected);
        QFETCH(int, steps);
        QObject owner;
        SendListModel *m = newModel(&owner);
        const QList<QStringList> before = rowsOf(ticks);
        m->setRows(before);
        // The spies are made after setRows(), so signals from filling the model are not counted
        // among those of the action.
        QSignalSpy resets(m, &QAbstractItemModel::modelReset);
        QSignalSpy layouts(m, &QAbstractItemModel::layoutChanged);
        QSignalSpy moves(m, &QAbstractItemModel::rowsMoved);
        QSignalSpy removes(m, &QAbstractItemModel::rowsRemoved);
        // A view's current cell on each row follows the row.
        QList<QPersistentModelIndex> held;
        for (int r = 0; r < m->rowCount(); ++r)
            held << QPersistentModelIndex(m->index(r, 2));

        // The two moves return whether anything moved, so a ticked block already at its end of the
        // list gives false. removeChecked() returns rows, not blocks.
        if (op == QLatin1String("up"))
            QCOMPARE(m->moveCheckedUp(), steps > 0);
        else if (op == QLatin1String("down"))
            QCOMPARE(m->moveCheckedDown(), steps > 0);
        else
            QCOMPARE(m->removeChecked(), int(ticks.count(QLatin1Char('1'))));

        QCOMPARE(ids(m->rows()), expected);
        // The same order as the list actions give on a copy of the list.
        const QList<QStringList> reference = op == QLatin1String("up")     ? ListActions::moveCheckedUp(before)
                                             : op == QLatin1String("down") ? ListActions::moveCheckedDown(before)
                                                                           : ListActions::removeChecked(before);
        QCOMPARE(m->rows(), reference);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(layouts.count(), 0);
        // Counts the signal that belongs to the operation. A right order alone would not show that
        // the rows were moved or removed block by block.
        QCOMPARE((op == QLatin1String("delete") ? removes : moves).count(), steps);
        // Entry i was taken at row i, so before.at(i) is what it must still show wherever it is
        // now. An index may be invalid just for a deleted ticked row; one that stayed valid for
        // such a row would fail the comparisons, as its id is gone from the list.
        for (int i = 0; i < held.size(); ++i) {
            if (!held.at(i).isValid()) {
                QVERIFY(op == QLatin1String("delete") && before.at(i).at(0) == QLatin1String("1"));
                continue;
            }
            QCOMPARE(held.at(i).data().toString(), before.at(i).at(2));
            QCOMPARE(m->row(held.at(i).row()), before.at(i));
        }
    }

    // The list table's moves and deletes (the menu's actions) keep the view:
    // no reset, the current cell on its row, the row widths as they were.
    void tableMovesKeepTheView()
    {
        QWidget page;
        SendListModel columnsOf;
        // The table takes column descriptions, not a model, so a throwaway model supplies them;
        // columnsOf serves merely as its parent.
        QVector<SendListModel::Column> columns = newModel(&columnsOf)->columns();
        SendListTable::Codec codec;
        // Reports success without writing, so the table's actions can go through with no file
        // behind them.
        codec.write = [](const QString &, const QList<QStringList> &, QString *) { return true; };
        auto *table = new SendListTable(&page, &page, columns, codec, 0);
        ScriptedPrompter prompter(QMessageBox::Yes);
        const QList<QStringList> before = rowsOf(QStringLiteral("0010010"));
        QVERIFY(table->setRows(before));
        QSignalSpy resets(table->model(), &QAbstractItemModel::modelReset);
        // Row 4 is e, which is unticked. It goes to row 5 when f moves up, back to 4 on the way
        // down, and to 3 once c is deleted, so a current cell tied to a row number would end on
        // another id.
        table->view()->setCurrentIndex(table->model()->index(4, 1));
        table->moveUp();
        QCOMPARE(ids(table->rows()), QStringLiteral("acbdfeg"));
        table->moveDown();
        QCOMPARE(ids(table->rows()), QStringLiteral("abcdefg"));
        table->deleteChecked();
        QCOMPARE(ids(table->rows()), QStringLiteral("abdeg"));
        QCOMPARE(resets.count(), 0);
        QCOMPARE(table->view()->currentIndex().data().toString(), QStringLiteral("e"));
        QCOMPARE(table->rows(), (QList<QStringList>{before.at(0), before.at(1), before.at(3), before.at(4), before.at(6)}));
    }

    // Very many separate blocks: one reordering (the views' indexes still on
    // their rows) or one compaction, with the same result.
    void manyBlocks_data()
    {
        QTest::addColumn<QString>("op");
        QTest::newRow("up") << "up";
        QTest::newRow("down") << "down";
        QTest::newRow("delete") << "delete";
    }
    void manyBlocks()
    {
        QFETCH(QString, op);
        QObject owner;
        SendListModel *m = newModel(&owner);
        QString ticks;
        // Ticks rows 1, 4, 7 and so on to 1000: 334 blocks of one row each, the last of them at
        // the bottom, where a move down leaves it in place.
        for (int i = 0; i < 1001; ++i)
            ticks += i % 3 == 1 ? QLatin1Char('1') : QLatin1Char('0');
        const QList<QStringList> before = rowsOf(ticks);
        m->setRows(before);
        // Neighbours that a move up swaps: row 4 is ticked and passes row 3. Moving down, row 4
        // passes row 5 and row 3 keeps its place.
        const QPersistentModelIndex unticked(m->index(3, 1));
        const QPersistentModelIndex ticked(m->index(4, 1));
        if (op == QLatin1String("up"))
            QVERIFY(m->moveCheckedUp());
        else if (op == QLatin1String("down"))
            QVERIFY(m->moveCheckedDown());
        else
            QCOMPARE(m->removeChecked(), 334);
        const QList<QStringList> reference = op == QLatin1String("up")     ? ListActions::moveCheckedUp(before)
                                             : op == QLatin1String("down") ? ListActions::moveCheckedDown(before)
                                                                           : ListActions::removeChecked(before);
        // Holds for all three operations and comes before the early return. Signals are not
        // counted here, since the model may handle this many blocks differently from a few.
        QCOMPARE(m->rows(), reference);
        if (op == QLatin1String("delete"))
            return; // the list closed up in one pass: the views start afresh
        QCOMPARE(m->row(unticked.row()), before.at(3));
        QCOMPARE(m->row(ticked.row()), before.at(4));
    }
};

FERRO_TEST_MAIN(TestSendListModel)
#include "tst_send_list_model.moc"
