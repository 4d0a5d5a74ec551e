#ifndef SENDLISTTABLE_H
#define SENDLISTTABLE_H

// One send list of a send page: its rows in a SendListModel, shown by a
// table view whose cells are painted by delegates (an editor exists only
// while a cell is edited), the list actions with their menu, the page's
// list files and its temporary list file.
//
// - Lists are built in one step; a list longer than the adapter takes
//   (rowLimit, 0: none) is refused with one message naming the limit before
//   the table changes. For a list file the records are counted on its bytes
//   before any is parsed.
// - Moves and deletes move and remove the model's rows in place. The
//   temporary list is written once edits pause (scheduleTempSave) and at
//   once by saveTemp.
// - The actions' shortcuts belong to the table and act only while the table
//   itself has the focus, so keys typed into a cell's editor edit the cell.
// - Columns are no narrower than their titles and, for choices, their
//   longest entry (fitColumnMinimums).
//
// The page gives the list's codec: how a record becomes a row of the form
// the model keeps (normalise), how rows are written to and read from a list
// file, and the files' extension and dialog filter.
//
// GUI thread only.

#include "listfile.h"
#include "sendlistmodel.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class QMenu;
class QTableView;
class QTimer;
class QToolButton;
class QWidget;

class SendListTable : public QObject
{
    Q_OBJECT

public:
    struct Codec
    {
        // A record in the form the rows keep; false when it is refused.
        std::function<bool(QStringList *fields)> normalise;
        std::function<bool(const QString &fileName, const QList<QStringList> &rows, QString *error)> write;
        std::function<ListFile::Content(const QString &fileName)> read;
        // ".kwplist", and the file dialogs' filter.
        QString extension;
        QString filter;
        // Shown when an import names a file of another extension (default:
        // a text naming the extension).
        QString wrongExtensionText;
    };

    // Makes the model and the view (a child of `viewParent`, named
    // `objectName`); `page` is the parent of the messages and dialogs.
    SendListTable(QWidget *page, QWidget *viewParent, const QVector<SendListModel::Column> &columns, Codec codec,
                  int rowLimit, const QString &objectName = QStringLiteral("tableWidget"));
    ~SendListTable() override;

    QTableView *view() const { return m_view; }
    SendListModel *model() const { return m_model; }
    QMenu *menu() const { return m_menu; }
    int rowLimit() const { return m_rowLimit; }

    // Whether a cell may be edited now (default: every editable kind).
    void setEditable(std::function<bool(int row, int column)> editable);

    int rowCount() const;
    QStringList rowFields(int row) const;
    QList<QStringList> rows() const;
    bool checked(int row) const;
    void setChecked(int row, bool on);
    // Counts every change of the rows as a whole (set, move, delete,
    // clear, import); a row appended or edited leaves it.
    quint64 generation() const { return m_generation; }

    // The list replaced by `rows` in one step (each normalised, refused
    // ones left out); more than rowLimit() rows are refused with one message
    // and the list stays (false).
    bool setRows(const QList<QStringList> &rows);
    // A row appended (a record refused adds nothing; a full list refuses it
    // with the message).
    bool addRow(const QStringList &fields);

    // List files; a failure is shown (and logged) and false.
    bool saveFile(const QString &fileName);
    bool openFile(const QString &fileName);

    // The temporary list file that keeps the list between runs.
    QString tempFile() const { return m_tempFile; }
    // A write still waiting goes to the file named before.
    void setTempFile(const QString &fileName);
    // Reads it (an empty list when there is none), writes it now, writes it
    // once edits pause.
    void loadTemp();
    void saveTemp();
    void scheduleTempSave();

    // Gives the menu of the list actions to `button` (a click shows it).
    void attachMenuTo(QToolButton *button);
    void fitColumnMinimums();

    // The view's delegates for the model's columns (a Button column's click
    // calls `clicked` with the row), and the columns' minimum widths: for
    // every list table.
    static void setUpView(QTableView *view, SendListModel *model, std::function<void(int row)> clicked);
    static void fitColumnMinimums(QTableView *view, const SendListModel *model);
    // Shows that `count` rows exceed `limit` (logged too).
    static void refuseOverLimit(QWidget *parent, int limit, int count);
    // The records of a list file counted on its bytes, when the file may
    // hold more than `limit` of them; -1 when it holds at most `limit` or
    // cannot be read here (the parse then reports it).
    static int recordsOverLimit(const QString &fileName, int limit);

public slots:
    void selectAll();
    void invertSelection();
    void moveUp();
    void moveDown();
    // Ask first.
    void deleteChecked();
    void clear();
    // Through the file dialogs.
    void importFile();
    void exportFile();

signals:
    void cellEdited(int row, int column);
    void buttonClicked(int row);
    // The rows changed as a whole (see generation).
    void rowsReplaced();

private:
    void replace(QList<QStringList> rows);
    // After rows moved or were removed in place.
    void moved();
    bool readOk(const ListFile::Content &content, const QString &fileName);

    QPointer<QWidget> m_page;
    Codec m_codec;
    int m_rowLimit = 0;
    SendListModel *m_model = nullptr;
    QTableView *m_view = nullptr;
    QMenu *m_menu = nullptr;
    QTimer *m_tempTimer = nullptr;
    QString m_tempFile;
    quint64 m_generation = 0;
};

#endif // SENDLISTTABLE_H
