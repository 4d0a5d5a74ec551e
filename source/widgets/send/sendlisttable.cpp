/*
 * Joins a SendListModel, its QTableView with per-column delegates, a menu of list commands and the
 * list files read and written through the codec. Rows from a file go through openFile() to
 * setRows(), which applies the row limit and the codec's normalise, and then to replace(), which
 * swaps them into the model and announces them. Moves and deletes change the model in place and
 * end in moved(), which announces them too and starts the delayed write of the temporary file.
 * Both paths raise m_generation before emitting rowsReplaced.
 */
#include "sendlisttable.h"
#include "logfile.h"

#include "filedialogex.h"
#include "prompter.h"
#include "sendlistdelegates.h"

#include <QAction>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeySequence>
#include <QMenu>
#include <QMessageBox>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {

const int kRowHeight = 25;

} // namespace

SendListTable::SendListTable(QWidget *page, QWidget *viewParent, const QVector<SendListModel::Column> &columns,
                             Codec codec, int rowLimit, const QString &objectName)
    : QObject(page)
    , m_page(page)
    , m_codec(std::move(codec))
    , m_rowLimit(rowLimit)
{
    m_model = new SendListModel(this);
    // The columns go in before setUpView(), which reads them to choose the delegates.
    m_model->setColumns(columns);
    connect(m_model, &SendListModel::cellEdited, this, &SendListTable::cellEdited);
    m_view = new QTableView(viewParent);
    m_view->setObjectName(objectName);
    m_view->setModel(m_model);
    setUpView(m_view, m_model, [this](int row) {
        // A click for a row that is no longer in the list is dropped.
        if (row >= 0 && row < rowCount())
            emit buttonClicked(row);
    });

    m_menu = new QMenu(tr("列表操作"), page);
    // The shortcuts act only while the table itself has the focus: keys
    // typed into a cell's editor stay with the editor.
    auto add = [this](const QString &text, const QKeySequence &key, void (SendListTable::*slot)()) {
        QAction *a = m_menu->addAction(text);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetShortcut);
        // A widget shortcut fires for the widget that holds the action, so being in the menu alone
        // would not make the key work in the table.
        m_view->addAction(a);
        connect(a, &QAction::triggered, this, slot);
    };
    add(tr("全选"), QKeySequence::SelectAll, &SendListTable::selectAll);
    add(tr("反选"), QKeySequence(QStringLiteral("Ctrl+U")), &SendListTable::invertSelection);
    add(tr("上移"), QKeySequence::MoveToPreviousLine, &SendListTable::moveUp);
    add(tr("下移"), QKeySequence::MoveToNextLine, &SendListTable::moveDown);
    add(tr("删除"), QKeySequence::Delete, &SendListTable::deleteChecked);
    add(tr("清空"), QKeySequence(), &SendListTable::clear);
    add(tr("导入"), QKeySequence::Open, &SendListTable::importFile);
    add(tr("导出"), QKeySequence(QStringLiteral("Ctrl+S")), &SendListTable::exportFile);
}

// The body runs before QObject deletes the children, so the model still exists here.
SendListTable::~SendListTable()
{
    // The model's callbacks ask the page, which may be going already.
    m_model->setEditable({});
}

// Delegates are chosen once, from the kinds the columns have now; new texts need no second call,
// but a changed kind or order of columns would. Each delegate is a child of the view, because
// setItemDelegateForColumn() takes no ownership. The callbacks hold the bare model pointer, so the
// model must last as long as the delegates can ask it.
void SendListTable::setUpView(QTableView *view, SendListModel *model, std::function<void(int)> clicked)
{
    view->horizontalHeader()->setStretchLastSection(true);
    view->verticalHeader()->setDefaultSectionSize(kRowHeight);
    // Fixed height spares the header from measuring the contents of rows, which matters for long
    // lists.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                          | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    const QVector<SendListModel::Column> &columns = model->columns();
    for (int c = 0; c < columns.size(); ++c) {
        const SendListModel::Column &col = columns.at(c);
        switch (col.kind) {
        case SendListModel::Kind::Index:
        case SendListModel::Kind::Choice:
            // The callback passes the row on, so the entries can differ from row to row within one
            // column.
            view->setItemDelegateForColumn(
                c, new ChoiceDelegate([model, c](int row) { return model->entries(row, c); }, view));
            break;
        case SendListModel::Kind::Hex:
        case SendListModel::Kind::Number:
            // One delegate class serves both kinds; the last argument is the number base, 16 or
            // 10.
            view->setItemDelegateForColumn(
                c, new HexDelegate([model, c](int row) { return model->maximum(row, c); }, view,
                                   col.kind == SendListModel::Kind::Hex ? 16 : 10));
            break;
        case SendListModel::Kind::Real:
            // The maximum is copied here from the column, so unlike Hex and Number a Real column
            // does not ask maxOf.
            view->setItemDelegateForColumn(c, new RealDelegate(col.max, col.decimals, view));
            break;
        case SendListModel::Kind::Button: {
            auto *buttons = new ButtonDelegate(view);
            if (clicked)
                connect(buttons, &ButtonDelegate::clicked, view, clicked);
            view->setItemDelegateForColumn(c, buttons);
            break;
        }
        // Select and Text stay with the view's standard delegate, which draws the check box from
        // Qt::CheckStateRole.
        default:
            break;
        }
    }
    fitColumnMinimums(view, model);
}

// Widens columns too narrow for their title or entries, and narrows those still at the header's
// default size. It can run again, for example after the texts changed: a column the page made
// wider than needed keeps its width.
void SendListTable::fitColumnMinimums(QTableView *view, const SendListModel *model)
{
    if (!view || !model)
        return;
    QHeaderView *header = view->horizontalHeader();
    const QFontMetrics headerFont(header->font());
    const QFontMetrics cellFont(view->font());
    // A combo box's frame and arrow, and a cell's margins.
    const int comboExtra = 36;
    const int cellExtra = 16;
    const QVector<SendListModel::Column> &columns = model->columns();
    for (int c = 0; c < columns.size(); ++c) {
        const SendListModel::Column &col = columns.at(c);
        int width = 0;
        for (const QString &line : col.title.split(QLatin1Char('\n'))) // a title on two lines
            width = std::max(width, headerFont.horizontalAdvance(line));
        width += cellExtra;
        QStringList texts = col.entries;
        // Row 0 stands in for the rest, so longer entries offered by a later row are not measured.
        // An empty list has no row to ask about.
        if (col.entriesOf && model->rowCount() > 0)
            texts << col.entriesOf(0);
        for (const QString &t : qAsConst(texts))
            width = std::max(width, cellFont.horizontalAdvance(t)
                                        + (col.kind == SendListModel::Kind::Button ? cellExtra : comboExtra));
        // A column the page left at the header's default starts at what it
        // needs: narrow ticks, bytes and choices leave room for the rest.
        const bool stretched = header->stretchLastSection() && c + 1 == columns.size();
        // With a 60 px title and a 70 px entry, width is max(60 + 16, 70 + 36) = 106, so a section
        // at a default of 100 grows to 106. A title of 30 px alone needs 46, and the same section
        // shrinks to 46. One the page set to 150 stays at 150 in both cases.
        if (header->sectionSize(c) < width || (header->sectionSize(c) == header->defaultSectionSize() && !stretched))
            header->resizeSection(c, std::max(width, header->minimumSectionSize()));
    }
}

void SendListTable::fitColumnMinimums()
{
    fitColumnMinimums(m_view, m_model);
}

// Tells the user and the log; stopping the load or the append is left to the caller, which returns
// false.
void SendListTable::refuseOverLimit(QWidget *parent, int limit, int count)
{
    qCWarning(logSend) << "list of" << count << "rows refused, limit" << limit;
    Prompter::warning(parent, tr("警告"),
                      tr("此页的列表最多 %1 行（适配器一次发送的上限），这个列表有 %2 行，未载入。")
                          .arg(limit)
                          .arg(count));
}

// Gives the record count when it exceeds the limit, otherwise -1. -1 also covers no limit, an
// oversized file and one that cannot be opened: those are left for the codec's read, whose status
// readOk() reports. With a limit of 100, a file with 90 line ends passes at once (89 <= 100),
// while one with 250 goes on to countRecords().
int SendListTable::recordsOverLimit(const QString &fileName, int limit)
{
    if (limit <= 0)
        return -1;
    QFile file(fileName);
    if (file.size() > ListFile::kMaxFileBytes || !file.open(QIODevice::ReadOnly))
        return -1;
    // The read is capped as well, in case the file grew after its size was checked.
    const QByteArray bytes = file.read(ListFile::kMaxFileBytes + 1);
    // Fewer line ends than the limit allows cannot hold too many records.
    if (bytes.count('\n') - 1 <= limit)
        return -1;
    const int count = ListFile::countRecords(bytes);
    return count > limit ? count : -1;
}

void SendListTable::setEditable(std::function<bool(int, int)> editable)
{
    m_model->setEditable(std::move(editable));
}

int SendListTable::rowCount() const
{
    return m_model->rowCount();
}

QStringList SendListTable::rowFields(int row) const
{
    return m_model->row(row);
}

QList<QStringList> SendListTable::rows() const
{
    return m_model->rows();
}

bool SendListTable::checked(int row) const
{
    return m_model->checked(row);
}

void SendListTable::setChecked(int row, bool on)
{
    m_model->setChecked(row, on);
}

// Does not schedule a temporary save, so loading that file does not cause it to be written again;
// a caller that wants one asks for it.
void SendListTable::replace(QList<QStringList> rows)
{
    ++m_generation;
    m_model->setRows(std::move(rows));
    emit rowsReplaced();
}

// Takes the list whole or refuses it and leaves the present rows alone. The limit is compared with
// the rows handed in, before normalise drops any: with a limit of 100, 101 rows are refused even
// if two of them would be dropped. A limit of 0 or less means none.
bool SendListTable::setRows(const QList<QStringList> &rows)
{
    if (m_rowLimit > 0 && rows.size() > m_rowLimit) {
        refuseOverLimit(m_page, m_rowLimit, rows.size());
        return false;
    }
    QList<QStringList> kept;
    kept.reserve(rows.size());
    for (const QStringList &r : rows) {
        QStringList fields = r;
        // normalise works on a copy and may change the fields; a row it rejects is left out
        // without a message.
        if (!m_codec.normalise || m_codec.normalise(&fields))
            kept.append(fields);
    }
    replace(std::move(kept));
    return true;
}

// A row normalise rejects returns false silently, while a full list also shows the limit message.
// Existing row numbers stay valid because the row goes at the end, and neither m_generation nor
// rowsReplaced is involved.
bool SendListTable::addRow(const QStringList &in)
{
    QStringList fields = in;
    if (m_codec.normalise && !m_codec.normalise(&fields))
        return false;
    if (m_rowLimit > 0 && rowCount() >= m_rowLimit) {
        refuseOverLimit(m_page, m_rowLimit, rowCount() + 1);
        return false;
    }
    m_model->appendRow(fields);
    return true;
}

bool SendListTable::saveFile(const QString &fileName)
{
    QString error;
    // The codec's write, like its read, is called without a check, so both must be set; normalise
    // may be empty.
    if (m_codec.write(fileName, rows(), &error))
        return true;
    qCWarning(logData) << "list file not written:" << fileName << error;
    Prompter::warning(m_page, tr("警告"), tr("列表文件保存失败：\n%1\n%2").arg(fileName, error));
    return false;
}

bool SendListTable::openFile(const QString &fileName)
{
    // A list longer than the adapter takes is refused on its record count,
    // before a record is built.
    const int count = recordsOverLimit(fileName, m_rowLimit);
    // The second test is needed for a negative limit, where the -1 for "not over" would compare as
    // larger.
    if (count > m_rowLimit && m_rowLimit > 0) {
        refuseOverLimit(m_page, m_rowLimit, count);
        return false;
    }
    const ListFile::Content content = m_codec.read(fileName);
    if (!readOk(content, fileName))
        return false;
    // Checks the limit again on the records actually built. Until this point a failure leaves the
    // shown list unchanged.
    if (!setRows(content.records))
        return false;
    // The lines refused, and (for a file the user opens) the lines kept
    // with values the page cannot use as they stand: one message.
    QStringList texts;
    if (!content.errors.isEmpty())
        texts << FileLineErrors::report(fileName, content.errors);
    if (!content.kept.isEmpty() && fileName != m_tempFile)
        texts << FileLineErrors::reportKept(fileName, content.kept);
    if (!texts.isEmpty()) {
        const QString text = texts.join(QStringLiteral("\n\n"));
        qCWarning(logData).noquote() << "list file lines refused or kept:" << text;
        Prompter::warning(m_page, tr("警告"), text);
    }
    return true;
}

bool SendListTable::readOk(const ListFile::Content &content, const QString &fileName)
{
    if (content.status == ListFile::Status::Ok)
        return true;
    // The file and why it was not read: its first line, its encoding, its
    // size, or why it cannot be opened.
    const QString text = ListFile::refusal(fileName, content);
    qCWarning(logData).noquote() << "list file not read:" << text;
    Prompter::warning(m_page, tr("警告"), text);
    return false;
}

void SendListTable::setTempFile(const QString &fileName)
{
    if (fileName == m_tempFile)
        return;
    // A write still due belongs to the old file; left to the timer, it would put these rows into
    // the new one.
    if (m_tempTimer && m_tempTimer->isActive())
        saveTemp();
    m_tempFile = fileName;
}

void SendListTable::loadTemp()
{
    // Emptied first, so a missing or unreadable file shows an empty list and not the rows of the
    // previous one. When the file loads, rowsReplaced is therefore emitted twice.
    replace({});
    if (!m_tempFile.isEmpty() && QFile::exists(m_tempFile))
        openFile(m_tempFile);
}

void SendListTable::saveTemp()
{
    // A direct call also settles the write that was due, which would otherwise follow a moment
    // later.
    if (m_tempTimer)
        m_tempTimer->stop();
    if (!m_tempFile.isEmpty())
        saveFile(m_tempFile);
}

void SendListTable::scheduleTempSave()
{
    // Moves and deletes in a row are kept with one write once they pause;
    // closing the page writes at once.
    if (!m_tempTimer) {
        m_tempTimer = new QTimer(this);
        m_tempTimer->setSingleShot(true);
        m_tempTimer->setInterval(500);
        connect(m_tempTimer, &QTimer::timeout, this, &SendListTable::saveTemp);
    }
    // Starting a running timer begins its wait again: deletes at 0, 200 and 400 ms give one write
    // at about 900 ms.
    m_tempTimer->start();
}

void SendListTable::attachMenuTo(QToolButton *button)
{
    button->setMenu(m_menu);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    if (button->text().isEmpty())
        button->setText(tr("列表操作"));
    button->setIcon(QIcon(QStringLiteral(":/image/todo_list.png")));
    // In MenuButtonPopup mode only the arrow opens the menu; this makes the button's main part
    // open it too.
    connect(button, &QToolButton::clicked, button, &QToolButton::showMenu);
}

void SendListTable::selectAll()
{
    m_model->checkAll();
}

void SendListTable::invertSelection()
{
    m_model->invertChecks();
}

// Row numbers noted earlier may now mean other rows, hence the new generation. The model's result
// is not looked at, so this also runs when no row was ticked.
void SendListTable::moved()
{
    ++m_generation;
    emit rowsReplaced();
    scheduleTempSave();
}

void SendListTable::moveUp()
{
    m_model->moveCheckedUp();
    moved();
}

void SendListTable::moveDown()
{
    m_model->moveCheckedDown();
    moved();
}

void SendListTable::deleteChecked()
{
    // Anything but Yes, including a closed question, leaves the rows as they are.
    if (Prompter::question(m_page, tr("提示"), tr("确定要删除选中行消息？"), QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    m_model->removeChecked();
    moved();
}

void SendListTable::clear()
{
    if (Prompter::question(m_page, tr("提示"), tr("确定要清空列表中的所有数据？"), QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    replace({});
    // Needed here because replace() does not schedule a save itself.
    scheduleTempSave();
}

void SendListTable::importFile()
{
    FileDialogEx dialog(m_page, tr("打开列表文件"), QString(), m_codec.filter);
    const QString fileName = dialog.getOpenFileName();
    if (fileName.isEmpty())
        return;
    // suffix() gives the part after the last dot without the dot, while the codec's extension
    // includes it. With ".lst", "a.b.LST" becomes ".lst" and is accepted; a name without a suffix
    // becomes "." and is refused.
    if (QLatin1Char('.') + QFileInfo(fileName).suffix().toLower() != m_codec.extension.toLower()) {
        Prompter::warning(m_page, tr("警告"),
                          m_codec.wrongExtensionText.isEmpty() ? tr("请选择列表文件（*%1）！").arg(m_codec.extension)
                                                               : m_codec.wrongExtensionText);
        return;
    }
    openFile(fileName);
}

void SendListTable::exportFile()
{
    FileDialogEx dialog(m_page, tr("保存列表文件"), QString(), m_codec.filter);
    // A name chosen under "Any file (*)" gets the list extension rather
    // than being dropped without a word.
    const QString extension = m_codec.extension;
    // With ".lst", "x" becomes "x.lst" and "x.LST" stays as typed.
    const QString fileName = dialog.getSaveFileName([extension](QString name) {
        if (!name.endsWith(extension, Qt::CaseInsensitive))
            name += extension;
        return name;
    });
    if (fileName.isEmpty())
        return;
    saveFile(fileName);
}
