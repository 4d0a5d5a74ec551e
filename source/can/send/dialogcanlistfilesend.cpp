#include "dialogcanlistfilesend.h"
#include "ui_dialogcanlistfilesend.h"

#include "appsettings.h"
#include "canlistfile.h"
#include "canrawfile.h"
#include "cansendplanner.h"
#include "cansendtexts.h"
#include "canviewentry.h"
#include "filedialogex.h"
#include "prompter.h"
#include "threadsendcanfdlistdata.h"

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

namespace {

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

QString delayWord()
{
    return QCoreApplication::translate("DialogCANListFileSend", "延时");
}

bool isNumber(const QString &text, int *value)
{
    bool ok = false;
    *value = text.trimmed().toInt(&ok, 10);
    return ok;
}

} // namespace

DialogCANListFileSend::DialogCANListFileSend(QList<DEV_STATE> list, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::DialogCANListFileSend>())
{
    ui->setupUi(this);
    settings = openSettings();
    // The per-file settings stay beside the program's other settings unless
    // the settings name another folder.
    m_settingsFolder = settings->value(QStringLiteral("LINListFileSend/FileDir")).toString().trimmed();
    if (m_settingsFolder.isEmpty())
        m_settingsFolder = QDir(configDir).absolutePath();
    qDebug() << "fileDir=" << m_settingsFolder;
    listFileSettings = openSettingsAt(m_settingsFolder + QStringLiteral("/LINListFileSettings.ini"));

    ui->tableWidget->setFocusPolicy(Qt::NoFocus);
    ui->tableWidget->verticalHeader()->setDefaultSectionSize(kRowHeight);
    setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    on_DevStateChanged(list);
}

DialogCANListFileSend::~DialogCANListFileSend()
{
    stopAllSend();
    // The senders are children of the window: each waits for its run to end
    // when it is destroyed with the window.
}

// ------------------------------------------------------------ devices

void DialogCANListFileSend::on_DevStateChanged(QList<DEV_STATE> list)
{
    DevStateList = list;
    addDevChannelItems(list);
    getCurrentDev(ui->comboBoxDevAndChannel->currentText());
}

void DialogCANListFileSend::addDevChannelItems(QList<DEV_STATE> list)
{
    qDebug() << "DevStateList.length = " << list.size();
    const QString remembered = ui->comboBoxDevAndChannel->currentText();
    const QStringList entries = CanSendPlan::channelEntries(list);
    for (const DEV_STATE &dev : qAsConst(list)) {
        // Rows keep their device; they get its new record.
        for (const LIST_FILE_SEND_ITEM &item : qAsConst(listItems)) {
            if (item.SendThread && item.SendThread->devHandle() == dev.DevHandle)
                item.SendThread->setDevState(dev);
        }
    }
    QComboBox *box = ui->comboBoxDevAndChannel;
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(entries);
    const int i = entries.indexOf(remembered);
    if (i >= 0)
        box->setCurrentIndex(i);
    else
        stopAllSend();
}

void DialogCANListFileSend::getCurrentDev(const QString &text)
{
    if (text.size() <= 8)
        return;
    int handle = 0;
    quint8 channel = 0;
    if (parseCANEntryText(text, &handle, &channel)) {
        for (const DEV_STATE &dev : qAsConst(DevStateList)) {
            if (dev.DevHandle == handle) {
                DevState = dev;
                break;
            }
        }
        if (channel < CAN_PORT_CHANNELS)
            CANIndex = char(channel);
    }
    qDebug() << "got " << text;
}

void DialogCANListFileSend::on_comboBoxDevAndChannel_currentIndexChanged(QString text)
{
    getCurrentDev(text);
}

// --------------------------------------------------------------- rows

template <class Msg, class FromRows, class FromRaw>
QList<Msg> DialogCANListFileSend::loadList(const QString &fileName, FromRows fromRows, FromRaw fromRaw)
{
    const int max = CanSendPlan::kMaxListRecords;
    bool cut = false;
    QList<Msg> list;
    if (fileName.contains(QLatin1String(".canlist"))) {
        const ListFile::Content c = ListFile::read(fileName, CanListFile::magic());
        if (c.status == ListFile::Status::WrongMagic) {
            Prompter::warning(this, DialogCANListFileSend::tr("警告"),
                              DialogCANListFileSend::tr("文件格式错误！\n文件名为：") + fileName);
            return {};
        }
        list = fromRows(c.records, &cut);
    } else if (fileName.contains(QLatin1String(".cdat"))) {
        const CanRawFile::Content raw = CanRawFile::read(fileName, max);
        cut = raw.totalRecords > max;
        list = fromRaw(raw);
    }
    if (cut)
        Prompter::warning(this, DialogCANListFileSend::tr("警告"),
                          DialogCANListFileSend::tr("文件中的帧数超过%1帧，只发送前%1帧！").arg(max));
    return list;
}

QList<CANFD_MSG> DialogCANListFileSend::loadCANFDMsgList(QString fileName)
{
    return loadList<CANFD_MSG>(
        fileName, [](const QList<QStringList> &rows, bool *cut) { return CanSendPlan::fdFramesFromRows(rows, cut); },
        [](const CanRawFile::Content &raw) { return CanSendPlan::fdFramesFromRaw(raw); });
}

QList<CAN_MSG> DialogCANListFileSend::loadCANMsgList(QString fileName)
{
    return loadList<CAN_MSG>(
        fileName, [](const QList<QStringList> &rows, bool *cut) { return CanSendPlan::canFramesFromRows(rows, cut); },
        [](const CanRawFile::Content &raw) { return CanSendPlan::canFramesFromRaw(raw); });
}

QString DialogCANListFileSend::rowFileName(int row) const
{
    QTableWidgetItem *it = ui->tableWidget->item(row, ColName);
    return it ? it->text() : QString();
}

void DialogCANListFileSend::addListItem(QString fileName, int sendTimeMs)
{
    using Sender = ThreadSendCANFDListData;
    const bool delayRow = fileName == delayWord();
    Sender *sender = nullptr;
    int records = 0;
    int sendMode = 0;
    int sendTimes = 1;
    const QString shortName = delayRow ? delayWord() : QFileInfo(fileName).fileName();
    if (delayRow) {
        sender = new Sender(DevState, CANIndex, QList<CANFD_MSG>(), -1);
    } else {
        if (DevState.CANFDSupport) {
            const QList<CANFD_MSG> list = loadCANFDMsgList(fileName);
            if (list.isEmpty())
                return;
            records = list.size();
            sender = new Sender(DevState, CANIndex, list, -1);
            connect(sender, qOverload<int, char, QList<CANFD_MSG>>(&Sender::dataSended), this,
                    qOverload<int, char, QList<CANFD_MSG>>(&DialogCANListFileSend::on_gotNewData));
            connect(sender, qOverload<int, char, QList<CANFD_MSG>>(&Sender::gotNewData), this,
                    qOverload<int, char, QList<CANFD_MSG>>(&DialogCANListFileSend::on_gotNewData));
        } else {
            const QList<CAN_MSG> list = loadCANMsgList(fileName);
            if (list.isEmpty())
                return;
            records = list.size();
            sender = new Sender(DevState, CANIndex, list, -1);
            connect(sender, qOverload<int, char, QList<CAN_MSG>>(&Sender::dataSended), this,
                    qOverload<int, char, QList<CAN_MSG>>(&DialogCANListFileSend::on_gotNewData));
            connect(sender, qOverload<int, char, QList<CAN_MSG>>(&Sender::gotNewData), this,
                    qOverload<int, char, QList<CAN_MSG>>(&DialogCANListFileSend::on_gotNewData));
        }
        connect(sender, &Sender::setGetDataPauseFlag, this, &DialogCANListFileSend::on_setCANGetDataPauseFlag);
        connect(sender, &Sender::RetryInitDev, this, &DialogCANListFileSend::on_RetryInitDev);
        listFileSettings->sync();
        sendMode = int(readSettingUnsigned(*listFileSettings, shortName + QStringLiteral("/SendMode"), 0));
        const qint64 times = qint64(readSettingUnsigned(*listFileSettings, shortName + QStringLiteral("/SendTimes"), 1));
        sendTimes = times < 1 || times > INT_MAX ? 1 : int(times);
    }
    sender->setParent(this);
    connect(sender, &Sender::gotError, this, &DialogCANListFileSend::onSendError);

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
    t->setItem(row, ColCount, readOnly(QString::number(records)));
    auto *bar = new QProgressBar(t);
    bar->setAlignment(Qt::AlignCenter);
    bar->setMaximum(sendTimeMs);
    bar->setValue(0);
    t->setCellWidget(row, ColProgress, bar);
    connect(sender, &Sender::currentTimeProgress, bar, &QProgressBar::setValue);
    t->setItem(row, ColTime, new QTableWidgetItem(QString::number(sendTimeMs)));
    t->setItem(row, ColTimes, new QTableWidgetItem(delayRow ? QStringLiteral("1") : QString::number(sendTimes)));
    auto *control = new QComboBox(t);
    control->addItems({tr("时间控制"), tr("次数控制")});
    t->setCellWidget(row, ColControl, control);
    if (delayRow) {
        control->setEnabled(false);
    } else {
        control->setCurrentIndex(sendMode == 1 ? 1 : 0);
        connect(control, qOverload<int>(&QComboBox::currentIndexChanged), this, [this, row] { sendControlChanged(row); });
    }
    auto *button = new QPushButton(CanSendText::send(), t);
    t->setCellWidget(row, ColButton, button);
    connect(button, &QPushButton::clicked, this, [this, row] { listButtonSend(row); });
    // The row has ended once its sender's thread is over, so it can start
    // again at once.
    connect(sender, &QThread::finished, this, [this, row] { listSendEnded(row); });

    LIST_FILE_SEND_ITEM item;
    item.Checked = 1;
    item.MsgNum = records;
    item.ProgressBar = bar;
    item.SendThread = sender;
    listItems.append(item);
    sendControlChanged(row);
    m_adding = false;
}

void DialogCANListFileSend::on_pushButtonAddFile_clicked()
{
    FileDialogEx dialog(this, tr("打开列表文件"), QString(),
                        QStringLiteral("CAN List File (*.canlist);;CAN raw data (*.cdat);;Any file (*)"));
    const QString name = dialog.getOpenFileName();
    if (!name.isEmpty())
        addListItem(name, 1000);
}

void DialogCANListFileSend::on_pushButtonAddDelay_clicked()
{
    addListItem(delayWord(), 1000);
}

void DialogCANListFileSend::checkStateChanged(int row)
{
    if (row < 0 || row >= listItems.size())
        return;
    QWidget *w = ui->tableWidget->cellWidget(row, ColSelect);
    QCheckBox *box = w ? w->findChild<QCheckBox *>() : nullptr;
    listItems[row].Checked = box && box->isChecked() ? 1 : 0;
}

void DialogCANListFileSend::sendControlChanged(int row)
{
    QTableWidget *t = ui->tableWidget;
    auto *control = qobject_cast<QComboBox *>(t->cellWidget(row, ColControl));
    if (!control)
        return;
    QTableWidgetItem *time = t->item(row, ColTime);
    QTableWidgetItem *times = t->item(row, ColTimes);
    if (!time || !times)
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

void DialogCANListFileSend::on_tableWidget_itemChanged(QTableWidgetItem *item)
{
    if (m_adding || !item)
        return;
    const int row = item->row();
    if (row < 0 || row >= listItems.size())
        return;
    auto *control = qobject_cast<QComboBox *>(ui->tableWidget->cellWidget(row, ColControl));
    const bool timeControl = !control || control->currentIndex() == 0;
    int value = 0;
    if (item->column() == ColTime && timeControl) {
        if (isNumber(item->text(), &value)) {
            listItems[row].SendThread->setSendTime(uint32_t(value));
            listItems[row].ProgressBar->setMaximum(value);
        }
    } else if (item->column() == ColTimes && control && control->isEnabled()) {
        if (!isNumber(item->text(), &value))
            value = 0;
        listFileSettings->setValue(rowFileName(row) + QStringLiteral("/SendTimes"), value);
        listFileSettings->sync();
    }
}

void DialogCANListFileSend::on_tableWidget_itemEntered(QTableWidgetItem *) {}
void DialogCANListFileSend::on_pushButtonSelectDir_clicked() {}
void DialogCANListFileSend::on_lineEditListFileDir_textChanged(QString) {}
void DialogCANListFileSend::sendTimesChanged(int) {}

// ------------------------------------------------------------ sending

bool DialogCANListFileSend::listSending() const
{
    return ui->pushButtonListSend->text() == CanSendText::stopListSend();
}

bool DialogCANListFileSend::sequential() const
{
    return ui->comboBoxSendMode->currentIndex() == 0;
}

bool DialogCANListFileSend::rowRunning(int row) const
{
    const ThreadSendCANFDListData *s = listItems.value(row).SendThread;
    return s && s->isRunning();
}

void DialogCANListFileSend::listButtonSend(int row)
{
    if (ui->comboBoxDevAndChannel->currentText().size() < 8) {
        Prompter::warning(this, tr("警告"), tr("请先启动设备或将对应通道配置为主机模式！"));
        return;
    }
    qDebug() << "listButtonSend row = " << row;
    if (row < 0 || row >= listItems.size())
        return;
    QTableWidget *t = ui->tableWidget;
    auto *button = qobject_cast<QPushButton *>(t->cellWidget(row, ColButton));
    LIST_FILE_SEND_ITEM &item = listItems[row];
    ThreadSendCANFDListData *sender = item.SendThread;
    if (!button || button->text() != CanSendText::send()) {
        sender->stopSend();
        return;
    }
    if (sender->isRunning())
        return; // still ending; its end report restores the row
    QProgressBar *bar = item.ProgressBar;
    disconnect(sender, &ThreadSendCANFDListData::currentTimeProgress, bar, &QProgressBar::setValue);
    disconnect(sender, qOverload<int>(&ThreadSendCANFDListData::currentProgress), bar, &QProgressBar::setValue);
    auto *control = qobject_cast<QComboBox *>(t->cellWidget(row, ColControl));
    if (!control || control->currentIndex() == 0) {
        connect(sender, &ThreadSendCANFDListData::currentTimeProgress, bar, &QProgressBar::setValue);
        int ms = 0;
        if (!isNumber(t->item(row, ColTime)->text(), &ms) || ms < 1) {
            m_adding = true;
            t->item(row, ColTime)->setText(QStringLiteral("1000"));
            m_adding = false;
            ms = 1000;
        }
        bar->setMaximum(ms);
        sender->setSendTimes(-1);
        sender->setSendTime(uint32_t(ms));
    } else {
        int times = 0;
        if (!isNumber(t->item(row, ColTimes)->text(), &times) || times < 1) {
            Prompter::warning(this, tr("警告"), tr("发送次数必须大于0！"));
            return;
        }
        connect(sender, qOverload<int>(&ThreadSendCANFDListData::currentProgress), bar, &QProgressBar::setValue);
        bar->setMaximum(int(qMin<qint64>(qint64(qMax(item.MsgNum, 1)) * times, INT_MAX)));
        sender->setSendTimes(times);
        sender->setSendTime(0xFFFFFFFFu);
    }
    sender->startSend();
    qDebug() << "listButtonSend start";
    button->setText(CanSendText::stop());
}

void DialogCANListFileSend::listSendEnded(int row)
{
    QTableWidget *t = ui->tableWidget;
    if (auto *button = qobject_cast<QPushButton *>(t->cellWidget(row, ColButton)))
        button->setText(CanSendText::send());
    const bool seqList = listSending() && sequential();
    if (seqList) {
        for (int r = row + 1; r < listItems.size(); ++r) {
            if (listItems.at(r).Checked) {
                listButtonSend(r);
                break;
            }
        }
    }
    for (int r = 0; r < listItems.size(); ++r) {
        if (r != row && listItems.at(r).Checked && rowRunning(r)) {
            qDebug() << "listSendEnded row = " << row;
            return;
        }
    }
    if (seqList) {
        for (int r = 0; r < listItems.size(); ++r) {
            if (listItems.at(r).Checked) {
                listButtonSend(r);
                break;
            }
        }
    } else {
        ui->pushButtonListSend->setText(CanSendText::listSend());
    }
    qDebug() << "listSendEnded row = " << row;
}

void DialogCANListFileSend::on_pushButtonListSend_clicked()
{
    if (ui->pushButtonListSend->text() == CanSendText::listSend()) {
        for (const LIST_FILE_SEND_ITEM &item : qAsConst(listItems))
            item.ProgressBar->setValue(0);
        ui->pushButtonListSend->setText(CanSendText::stopListSend());
        if (sequential()) {
            for (int r = 0; r < listItems.size(); ++r) {
                if (listItems.at(r).Checked) {
                    listButtonSend(r);
                    break;
                }
            }
        } else {
            for (int r = 0; r < listItems.size(); ++r) {
                if (listItems.at(r).Checked)
                    listButtonSend(r);
            }
        }
        // Nothing could start (no channel, no checked row).
        bool any = false;
        for (int r = 0; r < listItems.size(); ++r)
            any = any || rowRunning(r);
        if (!any)
            ui->pushButtonListSend->setText(CanSendText::listSend());
    } else {
        ui->pushButtonListSend->setText(CanSendText::listSend());
        stopAllSend();
    }
}

void DialogCANListFileSend::stopAllSend()
{
    for (const LIST_FILE_SEND_ITEM &item : qAsConst(listItems)) {
        if (item.SendThread)
            item.SendThread->stopSend();
    }
}

void DialogCANListFileSend::onSendError(int err)
{
    // A failing adapter would fail the next row as well: the list ends.
    if (listSending()) {
        ui->pushButtonListSend->setText(CanSendText::listSend());
        stopAllSend();
    }
    if (err == ThreadSendCANFDListData::Refused)
        Prompter::warning(this, tr("警告"), tr("设备未能接收全部数据，发送已停止！"));
    else
        Prompter::warning(this, tr("警告"), tr("发送失败，设备连接已断开！"));
}

// -------------------------------------------------------------- relays

void DialogCANListFileSend::on_RetryInitDev(int DevHandle)
{
    for (const DEV_STATE &dev : qAsConst(DevStateList)) {
        if (dev.DevHandle == DevHandle)
            emit RetryInitDev(dev);
    }
}

void DialogCANListFileSend::on_setCANGetDataPauseFlag(int DevHandle, int index, bool state)
{
    emit setCANGetDataPauseFlag(DevHandle, index, state);
}

void DialogCANListFileSend::on_gotNewData(int DevHandle, char index, QList<CANFD_MSG> list)
{
    emit gotNewData(DevHandle, index, list);
}

void DialogCANListFileSend::on_gotNewData(int DevHandle, char index, QList<CAN_MSG> list)
{
    emit gotNewData(DevHandle, index, list);
}

// -------------------------------------------------------------- window

void DialogCANListFileSend::closeEvent(QCloseEvent *event)
{
    stopAllSend();
    event->accept();
    hide();
}

void DialogCANListFileSend::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    QHeaderView *h = ui->tableWidget->horizontalHeader();
    ui->tableWidget->resizeColumnsToContents();
    h->setSectionResizeMode(ColName, QHeaderView::Stretch);
    h->setSectionResizeMode(ColProgress, QHeaderView::Stretch);
}
