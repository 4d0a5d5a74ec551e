#include "listfilesendwindow.h"
#include "logfile.h"
#include "ui_listfilesendwindow.h"

#include "appsettings.h"
#include "channelboxrefill.h"
#include "filedialogex.h"
#include "prompter.h"
#include "sendlistdelegates.h"
#include "sendlistmodel.h"
#include "sendlisttable.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionProgressBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QThread>
#include <QToolTip>

#include <climits>

namespace {

// A file up to this size is read at once (a few milliseconds); a larger one
// in a thread of its own where the bus gives the read.
constexpr qint64 kReadAtOnceBytes = 64 * 1024;

// The fields of a row: columns 0..6 show fields 0..6 (the select box, name,
// frames, progress value, send time, send count, control index); the
// progress maximum is kept beside them.
constexpr int FProgress = ListFileSendWindow::ColProgress;
constexpr int FTime = ListFileSendWindow::ColTime;
constexpr int FTimes = ListFileSendWindow::ColTimes;
constexpr int FControl = ListFileSendWindow::ColControl;
constexpr int FMaximum = 7;
constexpr int kFields = 8;

constexpr int kRowHeight = 25;

bool readNumber(const QString &text, qint64 *value)
{
    bool ok = false;
    *value = text.trimmed().toLongLong(&ok, 10);
    return ok;
}

int barValue(qint64 v)
{
    return int(qBound<qint64>(0, v, INT_MAX));
}

QString sendText()
{
    return ListFileSendWindow::tr("发送");
}

QString stopText()
{
    return ListFileSendWindow::tr("停止");
}

// A row's progress, painted as a progress bar showing its percentage (the
// value out of the cell's maximum; below 0 an empty bar without text, as a
// bar that was reset). The tool tip gives the value and the maximum.
class ProgressDelegate : public PaintedCellDelegate
{
public:
    using PaintedCellDelegate::PaintedCellDelegate;

    static int maximumOf(const QModelIndex &index)
    {
        const auto *model = qobject_cast<const SendListModel *>(index.model());
        return model ? model->maximum(index.row(), index.column()) : 0;
    }

    static QString percentText(int value, int maximum)
    {
        // As a progress bar of 0..maximum words it (no text while busy or reset).
        if (maximum <= 0 || value < 0)
            return QString();
        const int percent = int(qint64(value) * 100 / maximum);
        return QLocale().toString(percent) + QLatin1Char('%');
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyle *style = paintCellBackground(painter, option, index);
        const QWidget *widget = option.widget;
        const int maximum = maximumOf(index);
        const int value = index.data(Qt::EditRole).toInt();
        QStyleOptionProgressBar bar;
        bar.initFrom(widget);
        bar.rect = option.rect.adjusted(1, 1, -1, -1);
        bar.state = QStyle::State_Enabled | QStyle::State_Horizontal;
        bar.direction = option.direction;
        bar.fontMetrics = option.fontMetrics;
        bar.minimum = 0;
        bar.maximum = maximum;
        bar.progress = value;
        bar.textVisible = true;
        bar.textAlignment = Qt::AlignCenter;
        bar.text = percentText(value, maximum);
        style->drawControl(QStyle::CE_ProgressBar, &bar, painter, widget);
    }

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override
    {
        if (event->type() != QEvent::ToolTip)
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        const int value = qMax(0, index.data(Qt::EditRole).toInt());
        QToolTip::showText(event->globalPos(), QStringLiteral("%1 / %2").arg(value).arg(maximumOf(index)), view,
                           option.rect);
        return true;
    }
};

// The row's send button; a row whose button text is empty (a delay row of a
// bus without delay buttons) shows none and takes no click.
class RowButtonDelegate : public ButtonDelegate
{
public:
    using ButtonDelegate::ButtonDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (index.data(Qt::DisplayRole).toString().isEmpty())
            QStyledItemDelegate::paint(painter, option, index);
        else
            ButtonDelegate::paint(painter, option, index);
    }
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        if (index.data(Qt::DisplayRole).toString().isEmpty())
            return false;
        return ButtonDelegate::editorEvent(event, model, option, index);
    }
};

} // namespace

QString ListFileSendWindow::delayWord()
{
    return tr("延时");
}

ListFileSendWindow::ListFileSendWindow(QWidget *parent)
    : WorkDialog(parent)
    , ui(std::make_unique<Ui::ListFileSendWindow>())
{
    ui->setupUi(this);
    // New rows are built for the channel the box names: it stays on the
    // channel of the rows that run.
    lockWhileRunning({ui->comboBoxDevAndChannel});
    const std::unique_ptr<QSettings> settings = openSettings();
    // The per-file settings stay beside the program's other settings unless
    // the settings name another folder (never the working directory, which
    // may be anywhere).
    m_settingsFolder = settings->value(QStringLiteral("LINListFileSend/FileDir")).toString().trimmed();
    if (m_settingsFolder.isEmpty())
        m_settingsFolder = QDir(configDir).absolutePath();
    qCDebug(logSend) << "LIN list files kept in" << m_settingsFolder;
    listFileSettings = openSettingsAt(m_settingsFolder + QStringLiteral("/LINListFileSettings.ini"));

    // The rows are painted from the model: a tick, the texts, the progress
    // as a bar, the control as a choice and the row's button.
    using Kind = SendListModel::Kind;
    QVector<SendListModel::Column> columns{
        SendListModel::column(tr("选择"), Kind::Select, ColSelect),
        SendListModel::column(tr("文件名称"), Kind::Text, ColName),
        SendListModel::column(tr("包含帧数"), Kind::Text, ColCount),
        SendListModel::column(tr("发送进度"), Kind::Text, FProgress),
        SendListModel::column(tr("发送时间(ms)"), Kind::Text, FTime),
        SendListModel::column(tr("发送次数"), Kind::Text, FTimes),
        SendListModel::column(tr("发送控制"), Kind::Index, FControl),
        SendListModel::column(tr("手动发送"), Kind::Button),
    };
    columns[ColProgress].maxOf = [this](int row) { return m_model->field(row, FMaximum).toInt(); };
    columns[ColControl].entries = QStringList{tr("时间控制"), tr("次数控制")};
    // Both texts, so the column is wide enough for either.
    columns[ColButton].entries = QStringList{sendText(), stopText()};
    columns[ColButton].entriesOf = [this](int row) {
        const ListFileSendRow item = listItems.value(row);
        if (item.Delay && !delayRowButton())
            return QStringList();
        return QStringList{item.Started ? stopText() : sendText()};
    };
    m_model = new SendListModel(this);
    m_model->setColumns(columns);
    m_model->setEditable([this](int row, int column) {
        const bool delay = listItems.value(row).Delay;
        switch (column) {
        case ColTime:
            return !rowCountControl(row);
        case ColTimes:
            return !delay && rowCountControl(row);
        case ColControl:
            return !delay;
        default:
            return false;
        }
    });
    connect(m_model, &SendListModel::cellEdited, this, &ListFileSendWindow::cellEdited);

    QTableView *view = ui->tableWidget;
    view->setModel(m_model);
    SendListTable::setUpView(view, m_model, {});
    view->horizontalHeader()->setStretchLastSection(false);
    // The row's button may be hidden: its own delegate.
    QAbstractItemDelegate *plainButtons = view->itemDelegateForColumn(ColButton);
    auto *buttons = new RowButtonDelegate(view);
    connect(buttons, &ButtonDelegate::clicked, this, &ListFileSendWindow::listButtonSend);
    view->setItemDelegateForColumn(ColButton, buttons);
    delete plainButtons;
    view->setItemDelegateForColumn(ColProgress, new ProgressDelegate(view));
    view->setFocusPolicy(Qt::NoFocus);
    view->verticalHeader()->setDefaultSectionSize(kRowHeight);
    setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
}

ListFileSendWindow::~ListFileSendWindow()
{
    abandonFileRead();
    stopAllSend();
    // The model's callbacks read the rows, which go before the children.
    ui->tableWidget->setModel(nullptr);
    delete m_model;
    m_model = nullptr;
    // The senders are children of the window: each waits for its run to end
    // when it is destroyed with the window.
}

QTableView *ListFileSendWindow::table() const
{
    return ui->tableWidget;
}

void ListFileSendWindow::start(const QList<DEV_STATE> &devices)
{
    on_DevStateChanged(devices);
}

QBoxLayout *ListFileSendWindow::modeLayout() const
{
    return ui->horizontalLayoutMode;
}

// ------------------------------------------------------------ devices

void ListFileSendWindow::on_DevStateChanged(QList<DEV_STATE> list)
{
    DevStateList = list;
    addDevChannelItems(list);
    on_comboBoxDevAndChannel_currentIndexChanged(ui->comboBoxDevAndChannel->currentIndex());
}

void ListFileSendWindow::addDevChannelItems(const QList<DEV_STATE> &list)
{
    qCDebug(logSend) << "Refilling the channel box from" << list.size() << "devices";
    const QStringList entries = channelEntries(list);
    // Rows keep their device; they get its new record.
    for (const DEV_STATE &dev : list) {
        for (const ListFileSendRow &row : qAsConst(listItems))
            row.Sender->updateDevice(dev);
    }
    // The rows are built for the channel chosen when they were added: when
    // that channel is gone, they stop before the box names another one.
    QComboBox *box = ui->comboBoxDevAndChannel;
    if (!ChannelBoxRefill::selected(box).isNone() && !ChannelBoxRefill::keeps(box, entries))
        stopAllSend();
    const QSignalBlocker block(box);
    ChannelBoxRefill::refill(box, entries);
}

void ListFileSendWindow::on_comboBoxDevAndChannel_currentIndexChanged(int index)
{
    int handle = 0;
    quint8 channel = 0;
    if (!ChannelBoxRefill::chosenChannel(ui->comboBoxDevAndChannel, &handle, &channel))
        return;
    for (const DEV_STATE &dev : qAsConst(DevStateList)) {
        if (dev.DevHandle == handle) {
            DevState = dev;
            break;
        }
    }
    channelIndex = channel;
    qCDebug(logSend) << "List file send uses" << ui->comboBoxDevAndChannel->itemText(index);
}

// --------------------------------------------------------------- rows

QString ListFileSendWindow::rowFileName(int row) const
{
    return m_model ? m_model->field(row, ColName) : QString();
}

bool ListFileSendWindow::rowCountControl(int row) const
{
    return m_model && m_model->field(row, FControl) == QLatin1String("1");
}

void ListFileSendWindow::setRowProgress(int row, int value)
{
    if (!m_model || row < 0 || row >= m_model->rowCount())
        return;
    // As a bar of 0..maximum takes it: a value outside is not shown.
    const int maximum = m_model->field(row, FMaximum).toInt();
    if (maximum != 0 && (value < 0 || value > maximum))
        return;
    m_model->setField(row, FProgress, QString::number(value));
}

void ListFileSendWindow::setRowMaximum(int row, int maximum)
{
    if (!m_model || row < 0 || row >= m_model->rowCount())
        return;
    m_model->setField(row, FMaximum, QString::number(maximum));
    // A value beyond the new maximum no longer shows.
    if (m_model->field(row, FProgress).toInt() > maximum)
        m_model->setField(row, FProgress, QStringLiteral("-1"));
}

void ListFileSendWindow::addFileToTable(const QString &fileName, int sendTimeMs)
{
    FileRow file;
    if (fileName == delayWord())
        file.sender = createDelaySender();
    else
        file = loadFileRow(fileName);
    addFileRow(fileName, file, sendTimeMs);
}

ListFileSendWindow::FileRead ListFileSendWindow::fileRead(const QString &) const
{
    return {};
}

ListFileSendWindow::FileRow ListFileSendWindow::fileRowFromRead(const QString &fileName, const std::shared_ptr<void> &)
{
    return loadFileRow(fileName);
}

QThread *ListFileSendWindow::fileReader() const
{
    return m_fileReader.data();
}

void ListFileSendWindow::readFileInThread(const QString &fileName, const FileRead &read)
{
    abandonFileRead();
    auto result = std::make_shared<std::shared_ptr<void>>();
    QThread *thread = QThread::create([read, result] { *result = read(); });
    thread->setObjectName(QStringLiteral("ListFileReader"));
    m_fileReader = thread;
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    connect(thread, &QThread::finished, this, [this, thread, fileName, result] {
        if (m_fileReader != thread)
            return;
        m_fileReader = nullptr;
        ui->pushButtonAddFile->setEnabled(true);
        addFileRow(fileName, fileRowFromRead(fileName, *result), 1000);
    });
    // Rows keep the order they were chosen in: one read at a time.
    ui->pushButtonAddFile->setEnabled(false);
    thread->start();
}

void ListFileSendWindow::abandonFileRead()
{
    if (!m_fileReader)
        return;
    // The read ends on its own and its thread goes; its row is not wanted.
    disconnect(m_fileReader, &QThread::finished, this, nullptr);
    m_fileReader = nullptr;
    ui->pushButtonAddFile->setEnabled(true);
}

void ListFileSendWindow::addFileRow(const QString &fileName, FileRow file, int sendTimeMs)
{
    const bool delayRow = fileName == delayWord();
    int sendMode = 0;
    int sendTimes = 1;
    const QString shortName = delayRow ? delayWord() : QFileInfo(fileName).fileName();
    if (!delayRow) {
        if (!file.sender)
            return;
        listFileSettings->sync();
        sendMode = int(readSettingUnsigned(*listFileSettings, shortName + QStringLiteral("/SendMode"), 0));
        const qint64 times = qint64(readSettingUnsigned(*listFileSettings, shortName + QStringLiteral("/SendTimes"), 1));
        sendTimes = times < 1 || times > INT_MAX ? 1 : int(times);
        connect(file.sender, &ListFileRowSender::retryInitDev, this, &ListFileSendWindow::on_RetryInitDev);
    }
    ListFileRowSender *sender = file.sender;
    sender->setParent(this);
    connect(sender, &ListFileRowSender::failed, this, &ListFileSendWindow::onSendFailed);

    const int row = listItems.size();
    connect(sender, &ListFileRowSender::timeProgress, this, [this, row](int ms) {
        if (!listItems.value(row).CountProgress)
            setRowProgress(row, ms);
    });
    connect(sender, &ListFileRowSender::progress, this, [this, row](int frames) {
        if (listItems.value(row).CountProgress)
            setRowProgress(row, frames);
    });
    connect(sender, &ListFileRowSender::ended, this, [this, row] { listSendEnded(row); });

    ListFileSendRow item;
    item.MsgNum = file.frames;
    item.FrameTotal = file.frameTotal;
    item.Sender = sender;
    item.Delay = delayRow;
    listItems.append(item);

    QStringList fields;
    fields.reserve(kFields);
    fields << QStringLiteral("1") << shortName << QString::number(file.frames) << QStringLiteral("0")
           << QString::number(sendTimeMs) << (delayRow ? QString() : QString::number(sendTimes))
           << QString::number(!delayRow && sendMode == 1 ? 1 : 0) << QString::number(barValue(sendTimeMs));
    m_model->appendRow(fields);
    sendControlChanged(row);
}

void ListFileSendWindow::on_pushButtonAddFile_clicked()
{
    FileDialogEx dialog(this, tr("打开列表文件"), QString(), fileFilter());
    const QString name = dialog.getOpenFileName();
    if (name.isEmpty())
        return;
    // A large file is read in a thread of its own; a short one at once.
    const FileRead read = QFileInfo(name).size() > kReadAtOnceBytes ? fileRead(name) : FileRead();
    if (read)
        readFileInThread(name, read);
    else
        addFileToTable(name, 1000);
}

void ListFileSendWindow::on_pushButtonAddDelay_clicked()
{
    addFileToTable(delayWord(), 1000);
}

void ListFileSendWindow::sendControlChanged(int row)
{
    if (!m_model || row < 0 || row >= listItems.size())
        return;
    // The control's other box is cleared and locked; its own gets a value.
    if (rowCountControl(row)) {
        m_model->setField(row, FTime, QString());
        if (m_model->field(row, FTimes).isEmpty())
            m_model->setField(row, FTimes, QStringLiteral("1"));
    } else {
        m_model->setField(row, FTimes, QString());
        if (m_model->field(row, FTime).isEmpty())
            m_model->setField(row, FTime, QStringLiteral("1000"));
    }
    if (!listItems.at(row).Delay) {
        listFileSettings->setValue(rowFileName(row) + QStringLiteral("/SendMode"), rowCountControl(row) ? 1 : 0);
        listFileSettings->sync();
    }
}

void ListFileSendWindow::cellEdited(int row, int column)
{
    if (row < 0 || row >= listItems.size())
        return;
    const QString text = m_model->field(row, column);
    qCDebug(logSend) << "List cell edited:" << text;
    qint64 value = 0;
    if (column == ColControl) {
        sendControlChanged(row);
    } else if (column == ColTime && !rowCountControl(row)) {
        if (readNumber(text, &value) && value >= 0) {
            listItems[row].Sender->setSendTime(quint64(value));
            setRowMaximum(row, barValue(value));
        }
    } else if (column == ColTimes && !listItems.at(row).Delay) {
        if (!readNumber(text, &value) || value < INT_MIN || value > INT_MAX)
            value = 0;
        listFileSettings->setValue(rowFileName(row) + QStringLiteral("/SendTimes"), int(value));
        listFileSettings->sync();
    }
}

// ------------------------------------------------------------ sending

bool ListFileSendWindow::listSending() const
{
    return m_listSending;
}

void ListFileSendWindow::setListButton(bool sending)
{
    m_listSending = sending;
    ui->pushButtonListSend->setText(sending ? tr("停止发送") : tr("列表发送"));
    updateWorkLock();
}

bool ListFileSendWindow::hasRunningWork() const
{
    if (listSending())
        return true;
    for (int row = 0; row < listItems.size(); ++row) {
        if (rowRunning(row))
            return true;
    }
    return false;
}

bool ListFileSendWindow::rowRunning(int row) const
{
    const ListFileRowSender *s = listItems.value(row).Sender;
    return s && s->isSending();
}

void ListFileSendWindow::startFirstChecked(int from)
{
    for (int r = from; r < listItems.size(); ++r) {
        if (m_model->checked(r)) {
            listButtonSend(r);
            return;
        }
    }
}

void ListFileSendWindow::listButtonSend(int row)
{
    if (!ChannelBoxRefill::channelChosen(ui->comboBoxDevAndChannel)) {
        Prompter::warning(this, tr("警告"), tr("请先启动设备或将对应通道配置为主机模式！"));
        return;
    }
    qCDebug(logSend) << "List send started from row" << row;
    if (row < 0 || row >= listItems.size())
        return;
    ListFileSendRow &item = listItems[row];
    ListFileRowSender *sender = item.Sender;
    if (item.Started) {
        sender->stop();
        return;
    }
    if (sender->isSending())
        return; // still ending; its end report restores the row
    int times = -1;
    quint64 ms = ListFileRowSender::kNoTimeLimit;
    if (!rowCountControl(row)) {
        qint64 v = 0;
        if (!readNumber(m_model->field(row, FTime), &v) || v < 1) {
            m_model->setField(row, FTime, QStringLiteral("1000"));
            v = 1000;
        }
        item.CountProgress = false;
        setRowMaximum(row, barValue(v));
        ms = quint64(v);
    } else {
        qint64 n = 0;
        if (!readNumber(m_model->field(row, FTimes), &n) || n < 1 || n > INT_MAX) {
            Prompter::warning(this, tr("警告"), tr("发送次数必须大于0！"));
            return;
        }
        item.CountProgress = true;
        setRowMaximum(row, barValue(qint64(qMax(item.FrameTotal, 1)) * n));
        times = int(n);
    }
    sender->start(times, ms);
    qCDebug(logSend) << "The list file send started, count" << times << "and time" << ms << "ms";
    item.Started = true;
    m_model->refreshRow(row);
    updateWorkLock();
}

void ListFileSendWindow::listSendEnded(int row)
{
    if (!m_model)
        return; // the window is going
    if (row >= 0 && row < listItems.size()) {
        listItems[row].Started = false;
        m_model->refreshRow(row);
    }
    // Unlocked once nothing runs, whichever way this end goes on.
    const auto unlock = qScopeGuard([this] { updateWorkLock(); });
    const bool seqList = listSending() && sequential();
    if (seqList)
        startFirstChecked(row + 1);
    for (int r = 0; r < listItems.size(); ++r) {
        if (r != row && m_model->checked(r) && rowRunning(r)) {
            qCDebug(logSend) << "List send of row" << row << "ended, other rows still run";
            return;
        }
    }
    ++passCount;
    if (listSending() && sequential() && (listPasses() < 1 || passCount < listPasses()))
        startFirstChecked(0);
    else
        setListButton(false);
    qCDebug(logSend) << "List send of row" << row << "ended";
}

void ListFileSendWindow::on_pushButtonListSend_clicked()
{
    if (listSending()) {
        stopAllSend();
        return;
    }
    for (int r = 0; r < listItems.size(); ++r)
        setRowProgress(r, 0);
    passCount = 0;
    setListButton(true);
    if (sequential()) {
        startFirstChecked(0);
    } else {
        for (int r = 0; r < listItems.size(); ++r) {
            if (m_model->checked(r))
                listButtonSend(r);
        }
    }
    // Nothing could start (no channel, no checked row, a refused count): the
    // list is not shown as running.
    bool any = false;
    for (int r = 0; r < listItems.size(); ++r)
        any = any || rowRunning(r);
    if (!any)
        setListButton(false);
}

void ListFileSendWindow::stopAllSend()
{
    setListButton(false);
    for (const ListFileSendRow &item : qAsConst(listItems))
        item.Sender->stop();
}

void ListFileSendWindow::onSendFailed(const QString &text)
{
    // A failing adapter would fail the next row as well: the list ends.
    if (listSending())
        stopAllSend();
    Prompter::warning(this, tr("警告"), text);
}

void ListFileSendWindow::on_RetryInitDev(int DevHandle)
{
    DEV_STATE dev;
    if (deviceOfHandle(DevStateList, DevHandle, &dev))
        emit RetryInitDev(dev);
}

// -------------------------------------------------------------- window

bool ListFileSendWindow::endWork()
{
    abandonFileRead();
    stopAllSend();
    return true;
}

void ListFileSendWindow::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    QHeaderView *h = ui->tableWidget->horizontalHeader();
    ui->tableWidget->resizeColumnsToContents();
    // A choice as wide as its longest entry, a button as its longest text.
    SendListTable::fitColumnMinimums(ui->tableWidget, m_model);
    h->setSectionResizeMode(ColName, QHeaderView::Stretch);
    h->setSectionResizeMode(ColProgress, QHeaderView::Stretch);
}
