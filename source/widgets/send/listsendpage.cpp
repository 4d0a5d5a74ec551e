#include "listsendpage.h"

#include "dialoghexdataedit.h"
#include "filedialogex.h"
#include "helpers.h"
#include "listactions.h"
#include "modalrunner.h"
#include "prompter.h"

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
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const int kRowHeight = 25;

} // namespace

ListSendPage::ListSendPage(QList<DEV_STATE> list, QWidget *parent)
    : SendPage(parent)
    , DevStateList(std::move(list))
{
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

ListSendPage::ListGroup ListSendPage::buildListGroup(const QStringList &titles, bool buttonsFirst)
{
    ListGroup g;
    g.box = new QGroupBox(tr("列表发送"), this);
    auto *lv = new QVBoxLayout(g.box);
    auto newTable = [this, &g, &titles] {
        tableWidget = new QTableWidget(0, titles.size(), g.box);
        tableWidget->setHorizontalHeaderLabels(titles);
        tableWidget->horizontalHeader()->setStretchLastSection(true);
        tableWidget->verticalHeader()->setDefaultSectionSize(kRowHeight);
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
        lv->addWidget(tableWidget);
    } else {
        lv->addWidget(tableWidget);
        lv->addLayout(g.buttons);
    }
    spinBoxListSendTimes = spinBoxListSendTimes;
    connect(checkBoxCycleSendList, &QCheckBox::clicked, this, &ListSendPage::on_checkBoxCycleSendList_clicked);
    buildListMenu(toolButtonListActions);
    return g;
}

void ListSendPage::on_checkBoxCycleSendList_clicked(bool checked)
{
    if (checked)
        spinBoxListSendTimes->setValue(-1);
    spinBoxListSendTimes->setEnabled(!checked);
}

QCheckBox *ListSendPage::addSelectCell(int row, bool checked)
{
    QTableWidget *t = table();
    auto *holder = new QWidget(t);
    auto *box = new QCheckBox(holder);
    auto *hl = new QHBoxLayout(holder);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->setAlignment(Qt::AlignCenter);
    hl->addWidget(box);
    box->setChecked(checked);
    t->setCellWidget(row, 0, holder);
    return box;
}

QPushButton *ListSendPage::addSendCell(int row, int column)
{
    auto *send = new QPushButton(tr("发送"), table());
    table()->setCellWidget(row, column, send);
    connect(send, &QPushButton::clicked, this, [this, send, column] {
        const int r = rowOf(send, column);
        if (r >= 0)
            listButtonSend(r);
    });
    return send;
}

int ListSendPage::rowOf(const QWidget *cellWidget, int column) const
{
    QTableWidget *t = table();
    for (int r = 0; r < t->rowCount(); ++r) {
        if (t->cellWidget(r, column) == cellWidget)
            return r;
    }
    return -1;
}

QString ListSendPage::itemText(int row, int column) const
{
    QTableWidgetItem *it = table()->item(row, column);
    return it ? it->text() : QString();
}

QList<QStringList> ListSendPage::listRows() const
{
    QList<QStringList> rows;
    for (int r = 0; r < table()->rowCount(); ++r)
        rows << rowFields(r);
    return rows;
}

void ListSendPage::setListRows(const QList<QStringList> &rows)
{
    table()->setRowCount(0);
    for (const QStringList &r : rows)
        addListRow(r);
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
    const ListFile::Content content = readListFile(fileName);
    if (!listReadOk(content, fileName))
        return false;
    setListRows(content.records);
    return true;
}

void ListSendPage::saveTempListFile()
{
    saveListFile(tempListFileName());
}

void ListSendPage::loadTempListFile()
{
    tableWidget->setRowCount(0);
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
    auto add = [this](const QString &text, const QKeySequence &key, void (ListSendPage::*slot)()) {
        QAction *a = m_listMenu->addAction(text);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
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
    QWidget *h = table()->cellWidget(row, 0);
    QCheckBox *b = h ? h->findChild<QCheckBox *>() : nullptr;
    return b && b->isChecked();
}

void ListSendPage::setRowChecked(int row, bool checked)
{
    QWidget *h = table()->cellWidget(row, 0);
    if (QCheckBox *b = h ? h->findChild<QCheckBox *>() : nullptr)
        b->setChecked(checked);
}

void ListSendPage::ActSelectAll_triggered()
{
    for (int r = 0; r < table()->rowCount(); ++r)
        setRowChecked(r, true);
}

void ListSendPage::ActUnSelectAll_triggered()
{
    for (int r = 0; r < table()->rowCount(); ++r)
        setRowChecked(r, !rowChecked(r));
}

void ListSendPage::ActMoveUp_triggered()
{
    setListRows(ListActions::moveCheckedUp(listRows()));
    saveTempListFile();
}

void ListSendPage::ActMoveDown_triggered()
{
    setListRows(ListActions::moveCheckedDown(listRows()));
    saveTempListFile();
}

void ListSendPage::ActDelete_triggered()
{
    if (Prompter::question(this, tr("提示"), tr("确定要删除选中行消息？")) != QMessageBox::Yes)
        return;
    setListRows(ListActions::removeChecked(listRows()));
    saveTempListFile();
}

void ListSendPage::ActClearAll_triggered()
{
    if (Prompter::question(this, tr("提示"), tr("确定要清空列表中的所有数据？")) != QMessageBox::Yes)
        return;
    table()->setRowCount(0);
    saveTempListFile();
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
        qWarning() << metaObject()->className() << "list file not read:" << fileName;
        Prompter::warning(this, tr("警告"), tr("无法读取列表文件（文件不存在、不可读或过大）：\n%1").arg(fileName));
        return false;
    }
}
