#include "dialogcanplayback.h"
#include "ui_dialogcanplayback.h"

#include "busviewcontroller.h"
#include "dialogcanplaybackset.h"
#include "filedialogex.h"
#include "prompter.h"
#include "qlabelex.h"
#include "threadcanplayback.h"
#include "threadconvcanfile.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDebug>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QSlider>
#include <QToolTip>

#include <limits>
#include <vector>

namespace {

const int kRecord = int(sizeof(CANFD_MSG));

QString sendText()
{
    return DialogCANPlayback::tr("发送");
}

QString pauseText()
{
    return DialogCANPlayback::tr("暂停");
}

QString listSendText()
{
    return DialogCANPlayback::tr("列表发送");
}

QString stopListText()
{
    return DialogCANPlayback::tr("停止发送");
}

} // namespace

DialogCANPlayback::DialogCANPlayback(QList<DEV_STATE> list, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::DialogCANPlayback)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    // A closed dialog goes away with its threads and caches; the main
    // window makes a new one each time.
    setAttribute(Qt::WA_DeleteOnClose);
    ui->tableWidget->setFocusPolicy(Qt::NoFocus);
    ui->tableWidget->verticalHeader()->setVisible(false);
    DevStateList = list;
    addDevChannelItems(DevStateList);
    on_comboBoxDevAndChannel_currentIndexChanged(ui->comboBoxDevAndChannel->currentText());

    busy = new QProgressBar(this);
    busy->setRange(0, 0);
    busy->setMinimumSize(220, 24);
    busy->setFormat(tr("文件转换中..."));
    busy->setTextVisible(true);
    busy->setAlignment(Qt::AlignCenter);
    busy->hide();
}

DialogCANPlayback::~DialogCANPlayback()
{
    for (ThreadCANPlayBack *t : qAsConst(threadList))
        t->stopSend();
    if (convThread)
        convThread->requestStop();
    qDeleteAll(threadList); // each waits for its run to end
    threadList.clear();
    for (ThreadConvCANFile *c : qAsConst(oldConversions)) {
        c->wait();
        for (const QString &cache : c->cacheFiles())
            if (!cache.isEmpty())
                cachesToDelete << cache;
    }
    qDeleteAll(oldConversions);
    if (convThread) {
        convThread->wait();
        for (const QString &cache : convThread->cacheFiles())
            if (!cache.isEmpty())
                cachesToDelete << cache;
        delete convThread;
    }
    for (const CAN_PLAYBACK_INFO &info : qAsConst(PlayBackInfoList))
        cachesToDelete << info.DataFileName;
    for (const QString &cache : qAsConst(cachesToDelete))
        QFile::remove(cache);
    delete ui;
}

QPushButton *DialogCANPlayback::rowButton(int row) const
{
    return qobject_cast<QPushButton *>(ui->tableWidget->cellWidget(row, 4));
}

QSlider *DialogCANPlayback::rowSlider(int row) const
{
    return qobject_cast<QSlider *>(ui->tableWidget->cellWidget(row, 3));
}

bool DialogCANPlayback::rowChecked(int row) const
{
    QWidget *w = ui->tableWidget->cellWidget(row, 0);
    QCheckBox *box = w ? w->findChild<QCheckBox *>() : nullptr;
    return box && box->isChecked();
}

void DialogCANPlayback::setRowChecked(int row, bool checked)
{
    QWidget *w = ui->tableWidget->cellWidget(row, 0);
    if (QCheckBox *box = w ? w->findChild<QCheckBox *>() : nullptr)
        box->setChecked(checked);
}

// ------------------------------------------------------------ device and channel

void DialogCANPlayback::addDevChannelItems(const QList<DEV_STATE> &list)
{
    const QString noted = ui->comboBoxDevAndChannel->currentText();
    QStringList entries;
    for (const DEV_STATE &dev : list) {
        for (int j = 1; j <= qMin<int>(dev.CANChannelNum, CAN_PORT_CHANNELS); ++j) {
            if (!dev.CANChStarted[j - 1] || dev.CANBusType[j - 1] != BUS_CAN)
                continue;
            entries << dev.ModelName
                    + QStringLiteral("-[%1][CAN%2]").arg(quint32(dev.DevHandle), 8, 16, QLatin1Char('0')).arg(j).toUpper();
        }
    }
    {
        const QSignalBlocker block(ui->comboBoxDevAndChannel);
        ui->comboBoxDevAndChannel->clear();
        ui->comboBoxDevAndChannel->addItems(entries);
        const int kept = entries.indexOf(noted);
        ui->comboBoxDevAndChannel->setCurrentIndex(kept >= 0 ? kept : (entries.isEmpty() ? -1 : 0));
    }
    if (!noted.isEmpty() && !entries.contains(noted)) {
        for (ThreadCANPlayBack *t : qAsConst(threadList))
            t->stopSend();
    }
}

void DialogCANPlayback::on_comboBoxDevAndChannel_currentIndexChanged(const QString &text)
{
    if (text.size() <= 8)
        return;
    const int open = text.indexOf(QLatin1Char('['));
    const int close = text.indexOf(QLatin1Char(']'));
    if (open >= 0 && close > open) {
        bool ok = false;
        const uint handle = text.mid(open + 1, close - open - 1).toUInt(&ok, 16);
        for (const DEV_STATE &dev : qAsConst(DevStateList)) {
            if (ok && quint32(dev.DevHandle) == handle) {
                currentDev = dev;
                break;
            }
        }
    }
    if (text.contains(QLatin1String("CAN1")))
        currentChannel = 0;
    else if (text.contains(QLatin1String("CAN2")))
        currentChannel = 1;
    for (ThreadCANPlayBack *t : qAsConst(threadList))
        t->setDevChannel(currentDev, currentChannel);
}

void DialogCANPlayback::on_DevStateChanged(QList<DEV_STATE> list)
{
    DevStateList = list;
    addDevChannelItems(list);
    on_comboBoxDevAndChannel_currentIndexChanged(ui->comboBoxDevAndChannel->currentText());
}

// ------------------------------------------------------------ adding files

void DialogCANPlayback::on_pushButtonAddFile_clicked()
{
    if (ui->comboBoxDevAndChannel->currentText().size() < 8) {
        Prompter::warning(this, tr("警告"), tr("请先启动CAN！"));
        return;
    }
    FileDialogEx dialog(this, tr("打开列表文件"), QString(),
                        tr("All Support Files(*.cdat *.blf *.csv *.asc *.txt *.can *.trc);;CAN raw data (*.cdat);;"
                           "BLF Frame Logging Files(*.blf);;Comma separated value(*.csv);;Text file (*.txt);;"
                           "ASCII File(*.asc);;CAN File(*.can);;PCAN-View Trace Data(*.trc);;Any file (*)"));
    convertFiles(dialog.getOpenFileNames());
}

void DialogCANPlayback::convertFiles(const QStringList &files)
{
    if (convThread) {
        // Added while an earlier conversion runs: that one keeps its files.
        if (convThread->isRunning())
            return;
        oldConversions << convThread;
    }
    pendingFiles = files;
    ui->pushButtonAddFile->setEnabled(false);
    ui->pushButtonListSend->setEnabled(false);
    centreBusy();
    busy->show();
    convThread = new ThreadConvCANFile(files);
    convThread->setKeepTimeStamp(!ui->checkBoxSendToBus->isChecked() || currentDev.VirtualDevice);
    connect(convThread, &ThreadConvCANFile::ConvEnded, this, &DialogCANPlayback::ConvFileEnded);
    convThread->start();
}

void DialogCANPlayback::ConvFileEnded()
{
    ThreadConvCANFile *conv = qobject_cast<ThreadConvCANFile *>(sender());
    if (!conv)
        conv = convThread;
    if (conv)
        conv->wait();
    const QStringList caches = conv ? conv->cacheFiles() : QStringList();
    QStringList failed;
    for (int i = 0; i < pendingFiles.size(); ++i) {
        const QString cache = caches.value(i);
        const int before = PlayBackInfoList.size();
        if (!closing)
            addFileToTable(pendingFiles.at(i), cache);
        if (PlayBackInfoList.size() == before) {
            failed << QFileInfo(pendingFiles.at(i)).fileName();
            if (!cache.isEmpty())
                QFile::remove(cache);
        }
        qDebug() << "path=" << pendingFiles.at(i);
    }
    busy->hide();
    ui->pushButtonAddFile->setEnabled(ui->pushButtonListSend->text() == listSendText());
    ui->pushButtonListSend->setEnabled(true);
    if (!failed.isEmpty() && !closing)
        Prompter::warning(this, tr("警告"), tr("以下文件没有可回放的报文，或无法读取：\n%1").arg(failed.join(QLatin1Char('\n'))));
    emit filesAdded();
}

void DialogCANPlayback::addFileToTable(const QString &name, const QString &cache)
{
    CAN_PLAYBACK_INFO info;
    info.DataFileName = cache;
    info.StartIndex = 0;
    info.SendStep = -1;
    info.threadMark = PlayBackInfoList.size();
    info.SendSpeed = 1.0;
    QFile file(cache);
    if (cache.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        qDebug() << "Open file error" << name;
        return;
    }
    const qint64 records = file.size() / kRecord;
    if (records <= 0) {
        qDebug() << "DataFrameSize is 0";
        return;
    }
    if (records > qint64(std::numeric_limits<int>::max())) {
        qDebug() << "DataFrameSize too large" << records;
        return;
    }
    info.DataFrameSize = int(records);
    // Every distinct ID word in order of first appearance; the set makes
    // the scan linear in the records.
    QSet<uint32_t> seen;
    const int block = 8192;
    std::vector<CANFD_MSG> buf(static_cast<size_t>(block));
    qint64 left = records;
    while (left > 0) {
        const qint64 want = qMin<qint64>(left, block);
        const qint64 got = file.read(reinterpret_cast<char *>(buf.data()), want * kRecord) / kRecord;
        if (got <= 0)
            break;
        for (qint64 i = 0; i < got; ++i) {
            const uint32_t id = buf[size_t(i)].ID;
            if (!seen.contains(id)) {
                seen.insert(id);
                info.AllIDList << id;
            }
        }
        left -= got;
    }
    file.close();
    info.SendIDList = info.AllIDList;
    qDebug() << "PlayBackInfo.DataFileName = " << info.DataFileName;
    qDebug() << "PlayBackInfo.DataFrameSize = " << info.DataFrameSize;
    qDebug() << "PlayBackInfo.AllIDList = " << info.AllIDList.size() << "IDs";

    const int row = ui->tableWidget->rowCount();
    ui->tableWidget->insertRow(row);
    ui->tableWidget->setRowHeight(row, 25);

    auto *cell = new QWidget(ui->tableWidget);
    auto *layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *check = new QCheckBox(cell);
    check->setChecked(true);
    layout->addWidget(check, 0, Qt::AlignCenter);
    ui->tableWidget->setCellWidget(row, 0, cell);

    auto *item = new QTableWidgetItem(name);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    item->setToolTip(name);
    ui->tableWidget->setItem(row, 1, item);

    auto *setting = new QLabelEx;
    setting->setPixmap(QPixmap(QStringLiteral(":/image/setting.svg"))
                           .scaled(20, 20, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    setting->setAlignment(Qt::AlignCenter);
    setting->setToolTip(tr("回放设置"));
    ui->tableWidget->setCellWidget(row, 2, setting);
    connect(setting, &QLabelEx::clicked, this, [this, row] { settingClicked(row); });

    auto *slider = new QSlider(Qt::Horizontal);
    slider->setRange(0, info.DataFrameSize);
    slider->setValue(0);
    slider->setStyleSheet(QStringLiteral(
        "QSlider::groove:horizontal{height:5px;background:#505050;border-radius:2px;}"
        "QSlider::sub-page:horizontal{background:#1ABC9C;border-radius:2px;}"
        "QSlider::handle:horizontal{width:13px;margin:-5px 0;border-radius:6px;background:#FFFFFF;"
        "border:2px solid #1ABC9C;}"));
    ui->tableWidget->setCellWidget(row, 3, slider);
    connect(slider, &QSlider::actionTriggered, slider, [slider] { slider->setProperty("seek", true); });
    connect(slider, &QSlider::valueChanged, slider, [slider](int v) {
        slider->setToolTip(QStringLiteral("%1 / %2").arg(v).arg(slider->maximum()));
        if (slider->isSliderDown())
            QToolTip::showText(QCursor::pos(), slider->toolTip(), slider);
    });

    auto *button = new QPushButton(sendText());
    ui->tableWidget->setCellWidget(row, 4, button);
    connect(button, &QPushButton::clicked, this, [this, row] { listButtonSend(row); });

    PlayBackInfoList << info;
    auto *thread = new ThreadCANPlayBack(currentDev, currentChannel, info);
    thread->setSendToBusFlag(ui->checkBoxSendToBus->isChecked());
    connect(thread, qOverload<int, char, QList<CANFD_MSG>>(&ThreadCANPlayBack::dataSended), this,
            qOverload<int, char, QList<CANFD_MSG>>(&DialogCANPlayback::on_DataSended));
    connect(thread, qOverload<int, char, QList<CAN_MSG>>(&ThreadCANPlayBack::dataSended), this,
            qOverload<int, char, QList<CAN_MSG>>(&DialogCANPlayback::on_DataSended));
    connect(thread, &ThreadCANPlayBack::RetryInitDev, this, &DialogCANPlayback::on_RetryInitDev);
    connect(thread, &ThreadCANPlayBack::currentProgress, slider, &QSlider::setValue);
    connect(thread, &ThreadCANPlayBack::dataSendEnd, this, &DialogCANPlayback::dataSendEnded);
    connect(thread, &ThreadCANPlayBack::dataSendPaused, this, &DialogCANPlayback::dataSendPaused);
    connect(thread, &ThreadCANPlayBack::dataSendFailed, this, &DialogCANPlayback::dataSendFailed);
    threadList << thread;
}

// ------------------------------------------------------------ playing

void DialogCANPlayback::listButtonSend(int row)
{
    QPushButton *button = rowButton(row);
    ThreadCANPlayBack *thread = threadList.value(row);
    if (!button || !thread || closing)
        return;
    if (button->text() == sendText()) {
        if (ui->comboBoxDevAndChannel->currentText().size() < 8) {
            Prompter::warning(this, tr("警告"), tr("请先启动设备！"));
            return;
        }
        thread->setPlayBackInfo(PlayBackInfoList.at(row));
        // The slider is the position: a new run starts where it stands, a
        // held run goes on from its own place unless the user moved it.
        QSlider *slider = rowSlider(row);
        if (slider && (!thread->isRunning() || slider->property("seek").toBool()))
            thread->setStartIndex(slider->value());
        if (slider)
            slider->setProperty("seek", false);
        thread->setSendToBusFlag(ui->checkBoxSendToBus->isChecked());
        if (thread->getPauseFlag() && thread->isRunning()) {
            thread->setPauseFlag(false); // resumes the held run
        } else {
            thread->setPauseFlag(false);
            // A run that was told to stop ends within moments; one held up
            // longer (a reconnect) leaves the row as it is.
            if (!thread->wait(QDeadlineTimer(500))) {
                qDebug() << "DialogCANPlayback: row" << row << "is still stopping";
                return;
            }
        }
        if (!thread->isRunning())
            thread->startSend();
        button->setText(pauseText());
    } else {
        thread->setPauseFlag(true);
        button->setText(sendText());
    }
}

void DialogCANPlayback::dataSendEnded(int threadMark)
{
    qDebug() << "DialogCANPlayback::dataSendEnded";
    if (QPushButton *b = rowButton(threadMark))
        b->setText(sendText());
    if (QSlider *s = rowSlider(threadMark))
        s->setValue(0);
    if (ThreadCANPlayBack *t = threadList.value(threadMark)) {
        // The run has signalled its end; let it finish before the next start.
        t->wait(QDeadlineTimer(500));
        t->setStartIndex(0);
    }
    if (closing)
        return;
    const bool listOn = ui->pushButtonListSend->text() == stopListText();
    if (!listOn)
        return;
    for (int row = threadMark + 1; row < threadList.size(); ++row) {
        if (rowChecked(row)) {
            listButtonSend(row);
            return;
        }
    }
    if (ui->checkBoxRepeatSend->isChecked()) {
        for (int row = 0; row < threadList.size(); ++row) {
            if (rowChecked(row)) {
                qDebug() << "Begin new send";
                listButtonSend(row);
                return;
            }
        }
    }
    setListControlsEnabled(true);
    ui->pushButtonListSend->setText(listSendText());
}

void DialogCANPlayback::dataSendPaused(int threadMark)
{
    if (QPushButton *b = rowButton(threadMark))
        b->setText(sendText());
}

void DialogCANPlayback::dataSendFailed(int threadMark, const QString &reason)
{
    if (closing)
        return;
    const QString file = ui->tableWidget->item(threadMark, 1) ? ui->tableWidget->item(threadMark, 1)->text() : QString();
    Prompter::warning(this, tr("警告"), tr("回放 %1：\n%2").arg(QFileInfo(file).fileName(), reason));
}

void DialogCANPlayback::on_pushButtonListSend_clicked()
{
    if (ui->pushButtonListSend->text() == listSendText()) {
        for (int row = 0; row < threadList.size(); ++row) {
            if (rowChecked(row)) {
                listButtonSend(row);
                break;
            }
        }
        ui->pushButtonListSend->setText(stopListText());
        setListControlsEnabled(false);
    } else {
        ui->pushButtonListSend->setText(listSendText());
        for (ThreadCANPlayBack *t : qAsConst(threadList))
            t->stopSend();
        setListControlsEnabled(true);
    }
}

void DialogCANPlayback::setListControlsEnabled(bool enabled)
{
    ui->comboBoxDevAndChannel->setEnabled(enabled);
    ui->checkBoxSendToBus->setEnabled(enabled);
    ui->pushButtonAddFile->setEnabled(enabled);
}

void DialogCANPlayback::on_checkBoxSendToBus_clicked(bool checked)
{
    for (ThreadCANPlayBack *t : qAsConst(threadList))
        t->setSendToBusFlag(checked);
}

void DialogCANPlayback::settingClicked(int row)
{
    if (row < 0 || row >= PlayBackInfoList.size())
        return;
    DialogCANPlayBackSet dialog(PlayBackInfoList.at(row), nullptr);
    if (BusViewController::runDialog(&dialog) != QDialog::Accepted)
        return;
    PlayBackInfoList[row] = dialog.PlayBackInfo;
    threadList.at(row)->setPlayBackInfo(PlayBackInfoList.at(row));
}

// ------------------------------------------------------------ relays

void DialogCANPlayback::on_RetryInitDev(int DevHandle)
{
    for (const DEV_STATE &dev : qAsConst(DevStateList))
        if (dev.DevHandle == DevHandle)
            emit RetryInitDev(dev);
}

void DialogCANPlayback::on_DataSended(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList)
{
    emit gotNewData(DevHandle, CANIndex, CANMsgList);
}

void DialogCANPlayback::on_DataSended(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList)
{
    emit gotNewData(DevHandle, CANIndex, CANFDMsgList);
}

void DialogCANPlayback::on_setGetDataPauseFlag(int DevHandle, int CANIndex, bool state)
{
    emit setGetDataPauseFlag(DevHandle, CANIndex, state);
}

// ------------------------------------------------------------ closing and layout

void DialogCANPlayback::closeEvent(QCloseEvent *event)
{
    closing = true;
    for (ThreadCANPlayBack *t : qAsConst(threadList)) {
        t->stopSend();
        t->setPauseFlag(false);
    }
    if (convThread)
        convThread->requestStop();
    // Caches go once no thread reads them; threads still ending (a
    // reconnect under way) remove theirs when they finish.
    QDeadlineTimer deadline(200);
    for (ThreadCANPlayBack *t : qAsConst(threadList))
        t->wait(deadline);
    deleteIdleCaches();
    bool running = false;
    for (ThreadCANPlayBack *t : qAsConst(threadList)) {
        if (t->isRunning()) {
            running = true;
            connect(t, &QThread::finished, this, &DialogCANPlayback::deleteIdleCaches, Qt::UniqueConnection);
        }
    }
    if (running && testAttribute(Qt::WA_DeleteOnClose)) {
        // Deleting now would wait on the GUI thread for the threads still
        // ending; the dialog goes once they have.
        setAttribute(Qt::WA_DeleteOnClose, false);
        m_deleteWhenIdle = true;
    }
    event->accept();
}

void DialogCANPlayback::deleteIdleCaches()
{
    QSet<QString> busyCaches;
    for (int i = 0; i < threadList.size(); ++i)
        if (threadList.at(i)->isRunning())
            busyCaches.insert(PlayBackInfoList.at(i).DataFileName);
    for (const CAN_PLAYBACK_INFO &info : qAsConst(PlayBackInfoList))
        if (!busyCaches.contains(info.DataFileName))
            QFile::remove(info.DataFileName);
    if (m_deleteWhenIdle && busyCaches.isEmpty()) {
        m_deleteWhenIdle = false;
        deleteLater();
    }
}

void DialogCANPlayback::centreBusy()
{
    if (busy)
        busy->move((width() - busy->width()) / 2, (height() - busy->height()) / 2);
}

void DialogCANPlayback::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    const int w = ui->tableWidget->width();
    if (w >= 800) {
        const int widths[5] = {40, 325, 45, 300, 80};
        for (int c = 0; c < 5; ++c)
            ui->tableWidget->setColumnWidth(c, w * widths[c] / 812);
    }
    if (busy && busy->isVisible())
        centreBusy();
}
