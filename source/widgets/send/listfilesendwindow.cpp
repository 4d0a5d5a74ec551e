#include "listfilesendwindow.h"
#include "ui_listfilesendwindow.h"

#include "appsettings.h"
#include "channelboxrefill.h"
#include "filedialogex.h"
#include "prompter.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QThread>

#include <climits>

namespace {

// A file up to this size is read at once (a few milliseconds); a larger one
// in a thread of its own where the bus gives the read.
constexpr qint64 kReadAtOnceBytes = 64 * 1024;

enum Column {
    ColSelect = 0,
    ColName = 1,
    ColCount = 2,
    ColProgress = 3,
    ColTime = 4,
    ColTimes = 5,
    ColControl = 6,
    ColButton = 7,
};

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
    const std::unique_ptr<QSettings> settings = openSettings();
    // The per-file settings stay beside the program's other settings unless
    // the settings name another folder (never the working directory, which
    // may be anywhere).
    m_settingsFolder = settings->value(QStringLiteral("LINListFileSend/FileDir")).toString().trimmed();
    if (m_settingsFolder.isEmpty())
        m_settingsFolder = QDir(configDir).absolutePath();
    qDebug() << "fileDir=" << m_settingsFolder;
    listFileSettings = openSettingsAt(m_settingsFolder + QStringLiteral("/LINListFileSettings.ini"));

    ui->tableWidget->setFocusPolicy(Qt::NoFocus);
    ui->tableWidget->verticalHeader()->setDefaultSectionSize(kRowHeight);
    setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
}

ListFileSendWindow::~ListFileSendWindow()
{
    abandonFileRead();
    stopAllSend();
    // The senders are children of the window: each waits for its run to end
    // when it is destroyed with the window.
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
    on_comboBoxDevAndChannel_currentIndexChanged(ui->comboBoxDevAndChannel->currentText());
}

void ListFileSendWindow::addDevChannelItems(const QList<DEV_STATE> &list)
{
    qDebug() << "DevStateList.length = " << list.size();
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

void ListFileSendWindow::on_comboBoxDevAndChannel_currentIndexChanged(QString text)
{
    if (text.size() <= 8)
        return;
    int handle = 0;
    quint8 channel = 0;
    if (!parseEntry(text, &handle, &channel))
        return;
    for (const DEV_STATE &dev : qAsConst(DevStateList)) {
        if (dev.DevHandle == handle) {
            DevState = dev;
            break;
        }
    }
    channelIndex = channel;
    qDebug() << "got " << text;
}

// --------------------------------------------------------------- rows

QString ListFileSendWindow::rowFileName(int row) const
{
    QTableWidgetItem *it = ui->tableWidget->item(row, ColName);
    return it ? it->text() : QString();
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

    m_adding = true;
    QTableWidget *t = ui->tableWidget;
    const int row = t->rowCount();
    t->insertRow(row);
    t->setRowHeight(row, kRowHeight);

    auto *holder = new QWidget(t);
    auto *box = new QCheckBox(holder);
    auto *lay = new QHBoxLayout(holder);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setAlignment(Qt::AlignCenter);
    lay->addWidget(box);
    box->setChecked(true);
    t->setCellWidget(row, ColSelect, holder);
    connect(box, &QCheckBox::clicked, this, [this, row] { checkStateChanged(row); });

    auto readOnly = [](const QString &text) {
        auto *it = new QTableWidgetItem(text);
        it->setFlags(it->flags() & ~Qt::ItemIsEditable);
        return it;
    };
    t->setItem(row, ColName, readOnly(shortName));
    t->setItem(row, ColCount, readOnly(QString::number(file.frames)));
    auto *bar = new QProgressBar(t);
    bar->setAlignment(Qt::AlignCenter);
    bar->setMaximum(sendTimeMs);
    bar->setValue(0);
    t->setCellWidget(row, ColProgress, bar);
    connect(sender, &ListFileRowSender::timeProgress, bar, &QProgressBar::setValue);
    t->setItem(row, ColTime, new QTableWidgetItem(QString::number(sendTimeMs)));
    t->setItem(row, ColTimes, new QTableWidgetItem(delayRow ? QString() : QString::number(sendTimes)));
    auto *control = new QComboBox(t);
    control->addItems({tr("时间控制"), tr("次数控制")});
    t->setCellWidget(row, ColControl, control);
    if (delayRow) {
        control->setEnabled(false);
    } else {
        control->setCurrentIndex(sendMode == 1 ? 1 : 0);
        connect(control, qOverload<int>(&QComboBox::currentIndexChanged), this, [this, row] { sendControlChanged(row); });
    }
    auto *button = new QPushButton(sendText(), t);
    if (delayRow && !delayRowButton()) {
        // The table shows every cell widget: the button hides in a holder.
        auto *empty = new QWidget(t);
        button->setParent(empty);
        button->hide();
        t->setCellWidget(row, ColButton, empty);
    } else {
        t->setCellWidget(row, ColButton, button);
    }
    connect(button, &QPushButton::clicked, this, [this, row] { listButtonSend(row); });
    connect(sender, &ListFileRowSender::ended, this, [this, row] { listSendEnded(row); });

    ListFileSendRow item;
    item.MsgNum = file.frames;
    item.FrameTotal = file.frameTotal;
    item.ProgressBar = bar;
    item.Sender = sender;
    listItems.append(item);
    sendControlChanged(row);
    m_adding = false;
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

void ListFileSendWindow::checkStateChanged(int row)
{
    if (row < 0 || row >= listItems.size())
        return;
    QWidget *w = ui->tableWidget->cellWidget(row, ColSelect);
    QCheckBox *box = w ? w->findChild<QCheckBox *>() : nullptr;
    listItems[row].Checked = box && box->isChecked();
}

void ListFileSendWindow::sendControlChanged(int row)
{
    QTableWidget *t = ui->tableWidget;
    auto *control = qobject_cast<QComboBox *>(t->cellWidget(row, ColControl));
    QTableWidgetItem *time = t->item(row, ColTime);
    QTableWidgetItem *times = t->item(row, ColTimes);
    if (!control || !time || !times)
        return;
    const bool adding = m_adding;
    m_adding = true; // the cell changes below store nothing
    if (control->currentIndex() == 1) {
        time->setText(QString());
        time->setFlags(time->flags() & ~Qt::ItemIsEditable);
        times->setFlags(times->flags() | Qt::ItemIsEditable);
        if (times->text().isEmpty())
            times->setText(QStringLiteral("1"));
    } else {
        times->setText(QString());
        times->setFlags(times->flags() & ~Qt::ItemIsEditable);
        time->setFlags(time->flags() | Qt::ItemIsEditable);
        if (time->text().isEmpty())
            time->setText(QStringLiteral("1000"));
    }
    m_adding = adding;
    if (row < listItems.size() && control->isEnabled()) {
        listFileSettings->setValue(rowFileName(row) + QStringLiteral("/SendMode"), control->currentIndex());
        listFileSettings->sync();
    }
}

void ListFileSendWindow::on_tableWidget_itemChanged(QTableWidgetItem *item)
{
    if (m_adding || !item)
        return;
    qDebug() << "item txt = " << item->text();
    const int row = item->row();
    if (row < 0 || row >= listItems.size())
        return;
    auto *control = qobject_cast<QComboBox *>(ui->tableWidget->cellWidget(row, ColControl));
    const bool timeControl = !control || control->currentIndex() == 0;
    qint64 value = 0;
    if (item->column() == ColTime && timeControl) {
        if (readNumber(item->text(), &value) && value >= 0) {
            listItems[row].Sender->setSendTime(quint64(value));
            listItems[row].ProgressBar->setMaximum(barValue(value));
            qDebug() << "pQProgressBar->setMaximum=" << listItems[row].ProgressBar->maximum();
        }
    } else if (item->column() == ColTimes && control && control->isEnabled()) {
        if (!readNumber(item->text(), &value) || value < INT_MIN || value > INT_MAX)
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
}

QPushButton *ListFileSendWindow::rowButton(int row) const
{
    QWidget *w = ui->tableWidget->cellWidget(row, ColButton);
    if (auto *button = qobject_cast<QPushButton *>(w))
        return button;
    return w ? w->findChild<QPushButton *>() : nullptr;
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
        if (listItems.at(r).Checked) {
            listButtonSend(r);
            return;
        }
    }
}

void ListFileSendWindow::listButtonSend(int row)
{
    if (ui->comboBoxDevAndChannel->currentText().size() < 8) {
        Prompter::warning(this, tr("警告"), tr("请先启动设备或将对应通道配置为主机模式！"));
        return;
    }
    qDebug() << "listButtonSend row = " << row;
    if (row < 0 || row >= listItems.size())
        return;
    QTableWidget *t = ui->tableWidget;
    QPushButton *button = rowButton(row);
    ListFileSendRow &item = listItems[row];
    ListFileRowSender *sender = item.Sender;
    if (!button || item.Started) {
        sender->stop();
        return;
    }
    if (sender->isSending())
        return; // still ending; its end report restores the row
    QProgressBar *bar = item.ProgressBar;
    disconnect(sender, &ListFileRowSender::timeProgress, bar, &QProgressBar::setValue);
    disconnect(sender, &ListFileRowSender::progress, bar, &QProgressBar::setValue);
    auto *control = qobject_cast<QComboBox *>(t->cellWidget(row, ColControl));
    int times = -1;
    quint64 ms = ListFileRowSender::kNoTimeLimit;
    if (!control || control->currentIndex() == 0) {
        qint64 v = 0;
        if (!readNumber(t->item(row, ColTime)->text(), &v) || v < 1) {
            m_adding = true;
            t->item(row, ColTime)->setText(QStringLiteral("1000"));
            m_adding = false;
            v = 1000;
        }
        connect(sender, &ListFileRowSender::timeProgress, bar, &QProgressBar::setValue);
        bar->setMaximum(barValue(v));
        ms = quint64(v);
    } else {
        qint64 n = 0;
        if (!readNumber(t->item(row, ColTimes)->text(), &n) || n < 1 || n > INT_MAX) {
            Prompter::warning(this, tr("警告"), tr("发送次数必须大于0！"));
            return;
        }
        connect(sender, &ListFileRowSender::progress, bar, &QProgressBar::setValue);
        bar->setMaximum(barValue(qint64(qMax(item.FrameTotal, 1)) * n));
        times = int(n);
    }
    sender->start(times, ms);
    qDebug() << "listButtonSend start";
    item.Started = true;
    button->setText(stopText());
}

void ListFileSendWindow::listSendEnded(int row)
{
    if (row >= 0 && row < listItems.size())
        listItems[row].Started = false;
    if (QPushButton *button = rowButton(row))
        button->setText(sendText());
    const bool seqList = listSending() && sequential();
    if (seqList)
        startFirstChecked(row + 1);
    for (int r = 0; r < listItems.size(); ++r) {
        if (r != row && listItems.at(r).Checked && rowRunning(r)) {
            qDebug() << "listSendEnded row = " << row;
            return;
        }
    }
    ++passCount;
    if (listSending() && sequential() && (listPasses() < 1 || passCount < listPasses()))
        startFirstChecked(0);
    else
        setListButton(false);
    qDebug() << "listSendEnded row = " << row;
}

void ListFileSendWindow::on_pushButtonListSend_clicked()
{
    if (listSending()) {
        stopAllSend();
        return;
    }
    for (const ListFileSendRow &item : qAsConst(listItems))
        item.ProgressBar->setValue(0);
    passCount = 0;
    setListButton(true);
    if (sequential()) {
        startFirstChecked(0);
    } else {
        for (int r = 0; r < listItems.size(); ++r) {
            if (listItems.at(r).Checked)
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
    for (const DEV_STATE &dev : qAsConst(DevStateList)) {
        if (dev.DevHandle == DevHandle) {
            emit RetryInitDev(dev);
            return;
        }
    }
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
    h->setSectionResizeMode(ColName, QHeaderView::Stretch);
    h->setSectionResizeMode(ColProgress, QHeaderView::Stretch);
}
