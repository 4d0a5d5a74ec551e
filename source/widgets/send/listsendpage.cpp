#include "listsendpage.h"
#include "logfile.h"

#include "channelboxrefill.h"
#include "dialoghexdataedit.h"
#include "filedialogex.h"
#include "fitcontents.h"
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

bool ListSendPage::fillDevChannels(const QList<DEV_STATE> &list)
{
    QComboBox *box = devChannelBox();
    const DEV_STATE before = CurrentDevState;
    // Another channel selected (or none left): the box signals it once and
    // its handler takes the entry.
    const bool kept = ChannelBoxRefill::refill(box, devChannelEntries(list)) == ChannelBoxRefill::Outcome::Kept;
    if (box->currentIndex() < 0) {
        m_hasChannel = false;
        noEntryOffered();
        return kept;
    }
    if (kept && m_hasChannel) {
        // The same channel: only its device's record is taken anew; what
        // the page shows and what was typed into it stay.
        int handle = 0;
        quint8 channel = 0;
        if (ChannelBoxRefill::chosenChannel(box, &handle, &channel)) {
            for (const DEV_STATE &d : list) {
                if (d.DevHandle == handle) {
                    CurrentDevState = d;
                    break;
                }
            }
        }
        entryRefreshed(before);
    }
    return kept;
}

void ListSendPage::on_comboBoxDevAndChannel_currentIndexChanged(int index)
{
    int handle = 0;
    quint8 channel = 0;
    if (!ChannelBoxRefill::chosenChannel(devChannelBox(), &handle, &channel) || channel >= CAN_PORT_CHANNELS)
        return;
    QString title = devChannelBox()->itemText(index);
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
    if (workRuns() && !offers(devChannelEntries(DevStateList), m_runHandle, m_runChannel)) {
        qCWarning(logSend).noquote() << metaObject()->className() << "send ended: channel" << m_runChannel + 1 << "of"
                                     << QString::number(uint(m_runHandle), 16) << "is no longer offered";
        stopSend();
    }
    if (fillDevChannels(DevStateList))
        showChannelTitle(); // the entry's text may have changed
    else
        QTimer::singleShot(10, this, &ListSendPage::showTheTitle);
    updateEntryLock();
}

bool ListSendPage::offers(const ChannelEntries &entries, int handle, int channel)
{
    for (const ChannelEntry &entry : entries) {
        if (entry.identity.isChannel() && entry.identity.handle == quint32(handle) && entry.identity.channel == channel)
            return true;
    }
    return false;
}

bool ListSendPage::takeRunChannel()
{
    if (refuseWhereOtherPageSends(CurrentDevState.DevHandle, CurrentChannel))
        return false;
    m_runHandle = CurrentDevState.DevHandle;
    m_runChannel = quint8(CurrentChannel);
    return true;
}

bool ListSendPage::refuseOverOwnRun(SendKind kind, bool singleRuns, bool listRuns)
{
    const bool overList = listRuns && kind != SendKind::List;
    const bool overSingle = singleRuns && kind != SendKind::Single;
    if (!overList && !overSingle)
        return false;
    const char *what = kind == SendKind::Single ? "single send" : kind == SendKind::List ? "list send" : "row send";
    qCWarning(logSend).noquote() << metaObject()->className() << what << "refused: the page's"
                                 << (overList ? "list" : "single send") << "runs on channel" << m_runChannel + 1 << "of"
                                 << QString::number(uint(m_runHandle), 16);
    Prompter::warning(this, tr("警告"),
                      overList ? tr("列表正在发送，请先停止列表发送！") : tr("单帧正在发送，请先停止发送！"));
    return true;
}

bool ListSendPage::sendsOn(int handle, int channel) const
{
    return workRuns() && handle == m_runHandle && channel == m_runChannel;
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
    return m_hasChannel && ChannelBoxRefill::channelChosen(devChannelBox());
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
    connect(*box, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &ListSendPage::on_comboBoxDevAndChannel_currentIndexChanged);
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
    // Lists of many columns side by side in a window of the screen's
    // width: their titles take two lines ("Frame period" over "(us)").
    QVector<ListColumn> shown = columns;
    if (shown.size() >= 10) {
        for (ListColumn &c : shown)
            c.title = FitContents::twoLineTitle(c.title);
    }
    auto newTable = [this, &g, &shown] {
        SendListTable::Codec codec;
        codec.normalise = [this](QStringList *fields) { return normaliseRow(fields); };
        codec.write = [this](const QString &fileName, const QList<QStringList> &rows, QString *error) {
            return writeListFile(fileName, rows, error);
        };
        codec.read = [this](const QString &fileName) { return readListFile(fileName); };
        codec.extension = listExtension();
        codec.filter = listFilter();
        codec.wrongExtensionText = wrongListExtensionText();
        m_list = new SendListTable(this, g.box, shown, codec, rowLimit(), QStringLiteral("tableWidget"));
        m_model = m_list->model();
        tableView = m_list->view();
        m_list->setEditable([this](int row, int column) { return listCellEditable(row, column); });
        connect(m_list, &SendListTable::cellEdited, this, [this](int row, int column) { listCellEdited(row, column); });
        connect(m_list, &SendListTable::buttonClicked, this, [this](int row) { listButtonSend(row); });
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
    m_list->addRow(in);
}

QList<QStringList> ListSendPage::listRows() const
{
    return m_model->rows();
}

bool ListSendPage::setListRows(const QList<QStringList> &rows)
{
    return m_list->setRows(rows);
}

bool ListSendPage::saveListFile(const QString &fileName)
{
    return m_list->saveFile(fileName);
}

bool ListSendPage::openListFile(const QString &fileName)
{
    return m_list->openFile(fileName);
}

void ListSendPage::saveTempListFile()
{
    m_list->setTempFile(tempListFileName());
    m_list->saveTemp();
}

void ListSendPage::loadTempListFile()
{
    m_list->setTempFile(tempListFileName());
    m_list->loadTemp();
}

void ListSendPage::closePage()
{
    saveTempListFile();
}

void ListSendPage::buildListMenu(QToolButton *button)
{
    m_listMenu = m_list->menu();
    m_list->attachMenuTo(button);
}

void ListSendPage::showChannelTitle()
{
    const QString text = devChannelBox()->currentText();
    if (ChannelBoxRefill::channelChosen(devChannelBox())) {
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
    m_list->selectAll();
}

void ListSendPage::ActUnSelectAll_triggered()
{
    m_list->invertSelection();
}

void ListSendPage::ActMoveUp_triggered()
{
    m_list->setTempFile(tempListFileName());
    m_list->moveUp();
}

void ListSendPage::ActMoveDown_triggered()
{
    m_list->setTempFile(tempListFileName());
    m_list->moveDown();
}

void ListSendPage::ActDelete_triggered()
{
    m_list->setTempFile(tempListFileName());
    m_list->deleteChecked();
}

void ListSendPage::ActClearAll_triggered()
{
    m_list->setTempFile(tempListFileName());
    m_list->clear();
}

void ListSendPage::ActImport_triggered()
{
    m_list->importFile();
}

void ListSendPage::ActExport_triggered()
{
    m_list->exportFile();
}

QString ListSendPage::wrongListExtensionText() const
{
    return tr("请选择列表文件（*%1）！").arg(listExtension());
}

