#include "listsendpage.h"

#include "dialoghexdataedit.h"
#include "filedialogex.h"
#include "helpers.h"
#include "listactions.h"
#include "modalrunner.h"
#include "prompter.h"
#include "sendlisttable.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QKeySequence>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

ListSendPage::ListSendPage(QList<DEV_STATE> list, QWidget *parent)
    : SendPage(parent)
    , DevStateList(std::move(list))
{
}

ListSendPage::~ListSendPage()
{
    // The table and the model's callbacks ask the page (its columns, its
    // cells' state): they go first.
    delete tableView;
    tableView = nullptr;
    if (m_model) {
        m_model->setEditable({});
        m_model->disconnect(this);
    }
}

// ------------------------------------------------------------ channel

void ListSendPage::fillDevChannels(const QList<DEV_STATE> &list)
{
    if (fillDevChannelBox(devChannelEntries(list)))
        on_comboBoxDevAndChannel_currentIndexChanged(devChannelBox()->currentText());
    else
        noEntryOffered();
}

void ListSendPage::on_comboBoxDevAndChannel_currentIndexChanged(const QString &text)
{
    int handle = 0;
    quint8 channel = 0;
    if (text.size() <= 8 || !parseEntry(text, &handle, &channel) || channel >= CAN_PORT_CHANNELS)
        return;
    QString title = text;
    emit devChChanged(title.replace(QLatin1Char('&'), QLatin1String("&&")));
    for (const DEV_STATE &d : qAsConst(DevStateList)) {
        if (d.DevHandle == handle) {
            CurrentDevState = d;
            break;
        }
    }
    CurrentChannel = channel;
    m_hasChannel = true;
    entrySelected();
}

void ListSendPage::on_DevStateChanged(QList<DEV_STATE> list)
{
    DevStateList = list;
    fillDevChannels(DevStateList);
    QTimer::singleShot(10, this, &ListSendPage::showTheTitle);
}

void ListSendPage::showTheTitle()
{
    setColumnWidths(table()->width());
    fitColumnMinimums();
    showChannelTitle();
}

void ListSendPage::setColumnWidths(int) {}

bool ListSendPage::channelChosen() const
{
    return m_hasChannel && devChannelBox()->currentText().size() >= 10;
}

// ------------------------------------------------------------ form

QHBoxLayout *ListSendPage::newDevChannelRow(QWidget *parent, QComboBox **box)
{
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(tr("设备通道："), parent);
    label->setMinimumWidth(60);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    *box = new QComboBox(parent);
    (*box)->setObjectName(QStringLiteral("comboBoxDevAndChannel"));
    (*box)->setMinimumWidth(250);
    row->addWidget(label);
    row->addWidget(*box);
    row->addStretch();
    return row;
}

void ListSendPage::editDataBytes(int maxBytes)
{
    const QVector<quint8> bytes = hexTextToBytes(lineEditData->text(), maxBytes);
    QVector<unsigned char> buffer(maxBytes, 0);
    std::copy(bytes.begin(), bytes.end(), buffer.begin());
    DialogHexDataEdit dialog(buffer.data(), bytes.size(), maxBytes, this);
    if (ModalRunner::exec(&dialog) == QDialog::Accepted)
        lineEditData->setText(dialog.dataStrList.join(QLatin1Char(' ')));
}

QSpinBox *ListSendPage::newHexSpin(int max, QWidget *parent)
{
    auto *s = new QSpinBox(parent);
    s->setRange(0, max);
    s->setDisplayIntegerBase(16);
    return s;
}

QComboBox *ListSendPage::newCellCombo(QWidget *parent, const QStringList &items)
{
    auto *c = new QComboBox(parent);
    c->addItems(items);
    c->setStyleSheet(QStringLiteral("QComboBox{border-width:0;border-style:outset}"));
    return c;
}

void ListSendPage::addLabelled(QHBoxLayout *row, QWidget *parent, const QString &label, QWidget *w, int minWidth)
{
    row->addWidget(new QLabel(label, parent));
    if (minWidth)
        w->setMinimumWidth(minWidth);
    row->addWidget(w);
}

QSpinBox *ListSendPage::newSendTimesBox(QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    box->setRange(-1, 1000000000);
    box->setValue(1);
    box->setMinimumWidth(100);
    return box;
}

QSpinBox *ListSendPage::newFrameTimeBox(QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    box->setRange(100, 1000000000);
    box->setValue(10000);
    box->setMinimumWidth(100);
    return box;
}

QHBoxLayout *ListSendPage::newSendRow(QWidget *parent, QCheckBox **readBack, QPushButton **addToList,
                                      QPushButton **send)
{
    auto *row = new QHBoxLayout;
    *readBack = new QCheckBox(tr("回读发送数据"), parent);
    (*readBack)->setChecked(true);
    *addToList = new QPushButton(tr("添加到列表"), parent);
    *send = new QPushButton(tr("发送"), parent);
    row->addStretch();
    row->addWidget(*readBack);
    row->addWidget(*addToList);
    row->addWidget(*send);
    return row;
}

// ------------------------------------------------------------ list

ListSendPage::ListGroup ListSendPage::buildListGroup(const QVector<ListColumn> &columns, bool buttonsFirst)
{
    ListGroup g;
    g.box = new QGroupBox(tr("列表发送"), this);
    auto *lv = new QVBoxLayout(g.box);
    auto newTable = [this, &g, &columns] {
        m_model = new SendListModel(this);
        m_model->setColumns(columns);
        m_model->setEditable([this](int row, int column) { return listCellEditable(row, column); });
        connect(m_model, &SendListModel::cellEdited, this, [this](int row, int column) {
            listCellEdited(row, column);
        });
        tableView = new QTableView(g.box);
        tableView->setObjectName(QStringLiteral("tableWidget"));
        tableView->setModel(m_model);
        SendListTable::setUpView(tableView, m_model, [this](int row) {
            if (row >= 0 && row < listRowCount())
                listButtonSend(row);
        });
    };
    // The widgets are made in the order they stand, which is their tab order.
    if (!buttonsFirst)
        newTable();
    g.buttons = new QHBoxLayout;
    toolButtonListActions = new QToolButton(g.box);
    toolButtonListActions->setText(tr("列表操作"));
    toolButtonListActions->setIcon(QIcon(QStringLiteral(":/image/todo_list.png")));
    toolButtonListActions->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolButtonListActions->setPopupMode(QToolButton::MenuButtonPopup);
    spinBoxListSendTimes = new QSpinBox(g.box);
    spinBoxListSendTimes->setRange(-1, 10000000);
    spinBoxListSendTimes->setValue(1);
    checkBoxCycleSendList = new QCheckBox(tr("循环发送"), g.box);
    pushButtonListSend = new QPushButton(tr("列表发送"), g.box);
    g.buttons->addWidget(toolButtonListActions);
    g.buttons->addStretch();
    g.buttons->addWidget(new QLabel(tr("发送次数："), g.box));
    g.buttons->addWidget(spinBoxListSendTimes);
    g.buttons->addWidget(checkBoxCycleSendList);
    g.buttons->addWidget(pushButtonListSend);
    if (buttonsFirst) {
        newTable();
        lv->addLayout(g.buttons);
        lv->addWidget(tableView);
    } else {
        lv->addWidget(tableView);
        lv->addLayout(g.buttons);
    }
    connect(checkBoxCycleSendList, &QCheckBox::clicked, this, &ListSendPage::on_checkBoxCycleSendList_clicked);
    buildListMenu(toolButtonListActions);
    return g;
}

ListSendPage::ListColumn ListSendPage::selectColumn(const QString &title)
{
    ListColumn c;
    c.title = title;
    c.kind = SendListModel::Kind::Select;
    c.field = 0;
    return c;
}

ListSendPage::ListColumn ListSendPage::textColumn(const QString &title, int field)
{
    ListColumn c;
    c.title = title;
    c.kind = SendListModel::Kind::Text;
    c.field = field;
    return c;
}

ListSendPage::ListColumn ListSendPage::indexColumn(const QString &title, int field, const QStringList &entries)
{
    ListColumn c;
    c.title = title;
    c.kind = SendListModel::Kind::Index;
    c.field = field;
    c.entries = entries;
    return c;
}

ListSendPage::ListColumn ListSendPage::choiceColumn(const QString &title, int field, const QStringList &entries)
{
    ListColumn c = indexColumn(title, field, entries);
    c.kind = SendListModel::Kind::Choice;
    return c;
}

ListSendPage::ListColumn ListSendPage::hexColumn(const QString &title, int field, int max)
{
    ListColumn c;
    c.title = title;
    c.kind = SendListModel::Kind::Hex;
    c.field = field;
    c.max = max;
    return c;
}

ListSendPage::ListColumn ListSendPage::sendButtonColumn(const QString &title)
{
    ListColumn c;
    c.title = title;
    c.kind = SendListModel::Kind::Button;
    c.entries = QStringList{tr("发送")};
    return c;
}

void ListSendPage::fitColumnMinimums()
{
    SendListTable::fitColumnMinimums(tableView, m_model);
}

void ListSendPage::on_checkBoxCycleSendList_clicked(bool checked)
{
    if (checked)
        spinBoxListSendTimes->setValue(-1);
    spinBoxListSendTimes->setEnabled(!checked);
}

QString ListSendPage::fieldText(int row, int field) const
{
    return m_model->field(row, field);
}

int ListSendPage::listRowCount() const
{
    return m_model ? m_model->rowCount() : 0;
}

QStringList ListSendPage::rowFields(int row) const
{
    return m_model->row(row);
}

bool ListSendPage::listCellEditable(int, int) const
{
    return true;
}

void ListSendPage::listCellEdited(int, int) {}

void ListSendPage::refuseOverLimit(int count)
{
    SendListTable::refuseOverLimit(this, rowLimit(), count);
}

void ListSendPage::addListRow(const QStringList &in)
{
    QStringList fields = in;
    if (!normaliseRow(&fields))
        return;
    if (rowLimit() > 0 && listRowCount() >= rowLimit()) {
        refuseOverLimit(listRowCount() + 1);
        return;
    }
    m_model->appendRow(fields);
}

QList<QStringList> ListSendPage::listRows() const
{
    return m_model->rows();
}

bool ListSendPage::setListRows(const QList<QStringList> &rows)
{
    if (rowLimit() > 0 && rows.size() > rowLimit()) {
        refuseOverLimit(rows.size());
        return false;
    }
    QList<QStringList> kept;
    kept.reserve(rows.size());
    for (const QStringList &r : rows) {
        QStringList fields = r;
        if (normaliseRow(&fields))
            kept.append(fields);
    }
    m_model->setRows(std::move(kept));
    return true;
}

bool ListSendPage::saveListFile(const QString &fileName)
{
    QString error;
    if (writeListFile(fileName, listRows(), &error))
        return true;
    listWriteFailed(fileName, error);
    return false;
}

bool ListSendPage::openListFile(const QString &fileName)
{
    // A list longer than the adapter takes is refused on its record count,
    // before a record is built.
    const int count = SendListTable::recordsOverLimit(fileName, rowLimit());
    if (rowLimit() > 0 && count > rowLimit()) {
        refuseOverLimit(count);
        return false;
    }
    const ListFile::Content content = readListFile(fileName);
    if (!listReadOk(content, fileName))
        return false;
    return setListRows(content.records);
}

void ListSendPage::saveTempListFile()
{
    if (m_tempSaveTimer)
        m_tempSaveTimer->stop();
    saveListFile(tempListFileName());
}

void ListSendPage::scheduleTempListSave()
{
    // Moves and deletes in a row are kept with one write once they pause;
    // closing the page writes at once.
    if (!m_tempSaveTimer) {
        m_tempSaveTimer = new QTimer(this);
        m_tempSaveTimer->setSingleShot(true);
        m_tempSaveTimer->setInterval(500);
        connect(m_tempSaveTimer, &QTimer::timeout, this, &ListSendPage::saveTempListFile);
    }
    m_tempSaveTimer->start();
}

void ListSendPage::loadTempListFile()
{
    m_model->setRows({});
    const QString fileName = tempListFileName();
    if (QFile::exists(fileName))
        openListFile(fileName);
}

void ListSendPage::closePage()
{
    saveTempListFile();
}

void ListSendPage::buildListMenu(QToolButton *button)
{
    m_listMenu = new QMenu(tr("列表操作"), this);
    // The shortcuts act only while the table itself has the focus: keys
    // typed into a cell's editor stay with the editor.
    auto add = [this](const QString &text, const QKeySequence &key, void (ListSendPage::*slot)()) {
        QAction *a = m_listMenu->addAction(text);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetShortcut);
        tableView->addAction(a);
        connect(a, &QAction::triggered, this, slot);
    };
    add(tr("全选"), QKeySequence::SelectAll, &ListSendPage::ActSelectAll_triggered);
    add(tr("反选"), QKeySequence(QStringLiteral("Ctrl+U")), &ListSendPage::ActUnSelectAll_triggered);
    add(tr("上移"), QKeySequence::MoveToPreviousLine, &ListSendPage::ActMoveUp_triggered);
    add(tr("下移"), QKeySequence::MoveToNextLine, &ListSendPage::ActMoveDown_triggered);
    add(tr("删除"), QKeySequence::Delete, &ListSendPage::ActDelete_triggered);
    add(tr("清空"), QKeySequence(), &ListSendPage::ActClearAll_triggered);
    add(tr("导入"), QKeySequence::Open, &ListSendPage::ActImport_triggered);
    add(tr("导出"), QKeySequence(QStringLiteral("Ctrl+S")), &ListSendPage::ActExport_triggered);
    button->setMenu(m_listMenu);
    connect(button, &QToolButton::clicked, button, &QToolButton::showMenu);
}

bool ListSendPage::fillDevChannelBox(const QStringList &items)
{
    QComboBox *box = devChannelBox();
    const QString remembered = box->currentText();
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(items);
    if (items.contains(remembered))
        box->setCurrentText(remembered);
    return !box->currentText().isEmpty();
}

void ListSendPage::showChannelTitle()
{
    const QString text = devChannelBox()->currentText();
    if (text.size() > 8) {
        QString title = text;
        emit devChChanged(title.replace(QLatin1Char('&'), QLatin1String("&&")));
    }
}

void ListSendPage::setDevChannelIndex(int index)
{
    QComboBox *box = devChannelBox();
    if (index != box->currentIndex() && index < box->count())
        box->setCurrentIndex(index);
}

bool ListSendPage::rowChecked(int row) const
{
    return m_model->checked(row);
}

void ListSendPage::setRowChecked(int row, bool checked)
{
    m_model->setChecked(row, checked);
}

void ListSendPage::ActSelectAll_triggered()
{
    m_model->checkAll();
}

void ListSendPage::ActUnSelectAll_triggered()
{
    m_model->invertChecks();
}

void ListSendPage::ActMoveUp_triggered()
{
    m_model->setRows(ListActions::moveCheckedUp(listRows()));
    scheduleTempListSave();
}

void ListSendPage::ActMoveDown_triggered()
{
    m_model->setRows(ListActions::moveCheckedDown(listRows()));
    scheduleTempListSave();
}

void ListSendPage::ActDelete_triggered()
{
    if (Prompter::question(this, tr("提示"), tr("确定要删除选中行消息？")) != QMessageBox::Yes)
        return;
    m_model->setRows(ListActions::removeChecked(listRows()));
    scheduleTempListSave();
}

void ListSendPage::ActClearAll_triggered()
{
    if (Prompter::question(this, tr("提示"), tr("确定要清空列表中的所有数据？")) != QMessageBox::Yes)
        return;
    m_model->setRows({});
    scheduleTempListSave();
}

void ListSendPage::ActImport_triggered()
{
    FileDialogEx dialog(this, tr("打开列表文件"), QString(), listFilter());
    const QString fileName = dialog.getOpenFileName();
    if (fileName.isEmpty())
        return;
    if (QLatin1Char('.') + QFileInfo(fileName).suffix().toLower() != listExtension().toLower()) {
        Prompter::warning(this, tr("警告"), wrongListExtensionText());
        return;
    }
    openListFile(fileName);
}

void ListSendPage::ActExport_triggered()
{
    FileDialogEx dialog(this, tr("保存列表文件"), QString(), listFilter());
    // A name chosen under "Any file (*)" gets the list extension rather
    // than being dropped without a word.
    const QString extension = listExtension();
    const QString fileName = dialog.getSaveFileName([extension](QString name) {
        if (!name.endsWith(extension, Qt::CaseInsensitive))
            name += extension;
        return name;
    });
    if (fileName.isEmpty())
        return;
    saveListFile(fileName);
}

QString ListSendPage::wrongListExtensionText() const
{
    return tr("请选择列表文件（*%1）！").arg(listExtension());
}

void ListSendPage::listWriteFailed(const QString &fileName, const QString &error)
{
    qWarning() << metaObject()->className() << "list file not written:" << fileName << error;
    Prompter::warning(this, tr("警告"), tr("列表文件保存失败：\n%1\n%2").arg(fileName, error));
}

void ListSendPage::reportRefusedLines(QWidget *parent, const ListFile::Content &content, const QString &fileName)
{
    if (content.errors.isEmpty())
        return;
    const QString text = FileLineErrors::report(fileName, content.errors);
    qWarning().noquote() << "list file lines refused:" << text;
    Prompter::warning(parent, tr("警告"), text);
}

bool ListSendPage::listReadOk(const ListFile::Content &content, const QString &fileName)
{
    switch (content.status) {
    case ListFile::Status::Ok:
        reportRefusedLines(this, content, fileName);
        return true;
    case ListFile::Status::WrongMagic:
        qWarning() << metaObject()->className() << "list file of another kind:" << fileName;
        Prompter::warning(this, tr("警告"), tr("文件格式错误！"));
        return false;
    default:
        if (content.tooLarge) {
            listTooLarge(fileName);
            return false;
        }
        qWarning() << metaObject()->className() << "list file not read:" << fileName;
        Prompter::warning(this, tr("警告"), tr("无法读取列表文件（文件不存在、不可读或过大）：\n%1").arg(fileName));
        return false;
    }
}

void ListSendPage::listTooLarge(const QString &fileName)
{
    qWarning() << metaObject()->className() << "list file too large:" << fileName;
    Prompter::warning(this, tr("警告"),
                      tr("列表文件太大：列表文件最大 %1 MB。\n%2").arg(ListFile::kMaxFileBytes / (1024 * 1024)).arg(fileName));
}
