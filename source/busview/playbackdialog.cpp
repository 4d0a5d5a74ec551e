#include "playbackdialog.h"

#include "fitcontents.h"
#include "busviewcontroller.h"
#include "channelboxrefill.h"
#include "filedialogex.h"
#include "logfile.h"
#include "prompter.h"
#include "sendlistdelegates.h"
#include "threadconvtracefiles.h"
#include "threadplayback.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDebug>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QRegularExpression>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolTip>

#include <functional>

namespace {

QString sendText()
{
    return PlaybackDialog::tr("发送");
}

QString pauseText()
{
    return PlaybackDialog::tr("暂停");
}

QString listSendText()
{
    return PlaybackDialog::tr("列表发送");
}

QString stopListText()
{
    return PlaybackDialog::tr("停止发送");
}

enum RowColumn { ColSelect, ColName, ColSetting, ColPosition, ColButton };
// The play position of a row and its number of positions, in its position cell.
constexpr int kPositionRole = Qt::UserRole;
constexpr int kFramesRole = Qt::UserRole + 1;

// The play position of a row, painted as a slider: a press or a drag on the
// cell moves it (seeked), as the slider it stands for would.
class PositionDelegate : public PaintedCellDelegate
{
public:
    using Seeked = std::function<void(int row, int position)>;
    PositionDelegate(Seeked seeked, QObject *parent)
        : PaintedCellDelegate(parent)
        , m_seeked(std::move(seeked))
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        paintCellBackground(painter, option, index);
        const QRect track = trackOf(option.rect);
        const int frames = index.data(kFramesRole).toInt();
        const int position = index.data(kPositionRole).toInt();
        const int x = frames > 0 ? track.left() + int(qint64(track.width()) * qBound(0, position, frames) / frames)
                                 : track.left();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        const QRectF groove(track.left(), track.center().y() - 2.5, track.width(), 5);
        painter->setBrush(QColor(0x50, 0x50, 0x50));
        painter->drawRoundedRect(groove, 2, 2);
        painter->setBrush(QColor(0x1A, 0xBC, 0x9C));
        painter->drawRoundedRect(QRectF(groove.left(), groove.top(), x - groove.left(), groove.height()), 2, 2);
        painter->setPen(QPen(QColor(0x1A, 0xBC, 0x9C), 2));
        painter->setBrush(Qt::white);
        painter->drawEllipse(QPointF(x, track.center().y()), 6, 6);
        painter->restore();
    }

    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        const bool press = event->type() == QEvent::MouseButtonPress;
        const bool drag = event->type() == QEvent::MouseMove;
        if (event->type() == QEvent::MouseButtonRelease) {
            m_dragRow = -1;
            return false;
        }
        if (!press && !drag)
            return QStyledItemDelegate::editorEvent(event, model, option, index);
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (press && mouse->button() != Qt::LeftButton)
            return false;
        if (drag && (!(mouse->buttons() & Qt::LeftButton) || m_dragRow != index.row()))
            return false;
        m_dragRow = index.row();
        const QRect track = trackOf(option.rect);
        const int frames = index.data(kFramesRole).toInt();
        if (frames <= 0 || track.width() <= 0)
            return true;
        const int position = int((qint64(qBound(0, mouse->pos().x() - track.left(), track.width())) * frames
                                  + track.width() / 2)
                                 / track.width());
        if (m_seeked)
            m_seeked(index.row(), position);
        return true;
    }

private:
    static QRect trackOf(const QRect &cell) { return cell.adjusted(10, 0, -10, 0); }

    Seeked m_seeked;
    int m_dragRow = -1;
};

} // namespace

PlaybackDialog::PlaybackDialog(QList<DEV_STATE> list, QWidget *parent)
    : WorkDialog(parent)
    , DevStateList(std::move(list))
{
    setWindowFlags(Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    // A closed window goes away with its threads and caches; the main
    // window makes a new one each time.
    setAttribute(Qt::WA_DeleteOnClose);
}

void PlaybackDialog::setupPlayback(const Widgets &w)
{
    ui = w;
    lockWhileRunning({ui.devAndChannel});
    ui.table->setFocusPolicy(Qt::NoFocus);
    ui.table->verticalHeader()->setVisible(false);
    // The cells are painted from their items: a tick, the name, the
    // settings icon, the play position and the row's button.
    ui.table->setItemDelegateForColumn(
        ColPosition, new PositionDelegate([this](int row, int position) { seekRow(row, position); }, ui.table));
    auto *buttons = new ButtonDelegate(ui.table);
    connect(buttons, &ButtonDelegate::clicked, this, [this](int row) { pressRowButton(row); });
    ui.table->setItemDelegateForColumn(ColButton, buttons);
    connect(ui.table, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column == ColSetting && row >= 0 && row < rowCount())
            settingClicked(row);
    });
    // The file names show whole; the progress column takes what is left,
    // so that the row's button keeps its column in view.
    FitContents::fitColumnToItems(ui.table, 1);
    ui.table->horizontalHeader()->setStretchLastSection(false);
    ui.table->horizontalHeader()->setSectionResizeMode(ColPosition, QHeaderView::Stretch);
    fillDevChannelCombo(DevStateList);
    on_comboBoxDevAndChannel_currentIndexChanged(ui.devAndChannel->currentIndex());

    busy = new QProgressBar(this);
    busy->setRange(0, 0);
    busy->setMinimumSize(220, 24);
    busy->setFormat(tr("文件转换中..."));
    busy->setTextVisible(true);
    busy->setAlignment(Qt::AlignCenter);
    busy->hide();
}

PlaybackDialog::~PlaybackDialog()
{
    for (ThreadPlayBack *t : qAsConst(threadList))
        t->stopSend();
    if (convThread)
        convThread->requestStop();
    qDeleteAll(threadList); // each waits for its run to end
    threadList.clear();
    QStringList caches = rowCaches;
    for (ThreadConvTraceFiles *c : qAsConst(oldConversions)) {
        c->wait();
        caches << c->cacheFiles();
    }
    qDeleteAll(oldConversions);
    if (convThread) {
        convThread->wait();
        caches << convThread->cacheFiles();
        delete convThread;
    }
    for (const QString &cache : qAsConst(caches))
        if (!cache.isEmpty())
            QFile::remove(cache);
}

QTableWidgetItem *PlaybackDialog::rowCell(int row, int column) const
{
    return row >= 0 && row < ui.table->rowCount() ? ui.table->item(row, column) : nullptr;
}

QString PlaybackDialog::rowButtonText(int row) const
{
    const QTableWidgetItem *item = rowCell(row, ColButton);
    return item ? item->text() : QString();
}

void PlaybackDialog::setRowButtonText(int row, const QString &text)
{
    if (QTableWidgetItem *item = rowCell(row, ColButton))
        item->setText(text);
}

void PlaybackDialog::pressRowButton(int row)
{
    if (rowCell(row, ColButton))
        listButtonSend(row);
}

int PlaybackDialog::rowPosition(int row) const
{
    const QTableWidgetItem *item = rowCell(row, ColPosition);
    return item ? item->data(kPositionRole).toInt() : 0;
}

int PlaybackDialog::rowFrames(int row) const
{
    const QTableWidgetItem *item = rowCell(row, ColPosition);
    return item ? item->data(kFramesRole).toInt() : 0;
}

void PlaybackDialog::setRowPosition(int row, int position)
{
    QTableWidgetItem *item = rowCell(row, ColPosition);
    if (!item)
        return;
    const int frames = item->data(kFramesRole).toInt();
    position = qBound(0, position, frames);
    if (item->data(kPositionRole).toInt() == position && item->data(kPositionRole).isValid())
        return;
    item->setData(kPositionRole, position);
    item->setToolTip(QStringLiteral("%1 / %2").arg(position).arg(frames));
    sliderValueChanged(row);
}

void PlaybackDialog::setRowFrames(int row, int frames)
{
    QTableWidgetItem *item = rowCell(row, ColPosition);
    if (!item)
        return;
    item->setData(kFramesRole, qMax(0, frames));
    setRowPosition(row, rowPosition(row));
}

void PlaybackDialog::seekRow(int row, int position)
{
    if (!rowCell(row, ColPosition) || row >= rowSeek.size())
        return;
    rowSeek[row] = true;
    setRowPosition(row, position);
    if (const QTableWidgetItem *item = rowCell(row, ColPosition))
        QToolTip::showText(QCursor::pos(), item->toolTip(), ui.table);
}

bool PlaybackDialog::rowChecked(int row) const
{
    const QTableWidgetItem *item = rowCell(row, ColSelect);
    return item && item->checkState() == Qt::Checked;
}

void PlaybackDialog::setRowChecked(int row, bool checked)
{
    if (QTableWidgetItem *item = rowCell(row, ColSelect))
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

QString PlaybackDialog::rowName(int row) const
{
    const QTableWidgetItem *item = rowCell(row, ColName);
    return item ? item->text() : QString();
}

QStringList PlaybackDialog::speedTexts()
{
    return {QStringLiteral("0.01"), QStringLiteral("0.02"), QStringLiteral("0.05"), QStringLiteral("0.1"),
            QStringLiteral("0.2"),  QStringLiteral("0.5"),  QStringLiteral("1"),    QStringLiteral("2"),
            QStringLiteral("5"),    QStringLiteral("10"),   QStringLiteral("20"),   QStringLiteral("50"),
            QStringLiteral("100")};
}

QString PlaybackDialog::speedText(double speed)
{
    QString text = QString::number(speed, 'f', 2);
    text.remove(QRegularExpression(QStringLiteral("(\\.){0,1}0+$")));
    return text.isEmpty() ? QStringLiteral("0") : text;
}

// ------------------------------------------------------------ device and channel

void PlaybackDialog::fillDevChannelCombo(const QList<DEV_STATE> &list)
{
    const QStringList entries = devChannelEntries(list);
    const bool hadChannel = !ChannelBoxRefill::selected(ui.devAndChannel).isNone();
    if (hadChannel && !ChannelBoxRefill::keeps(ui.devAndChannel, entries)) {
        // The channel went away: what plays on it stops (before the box
        // names another one), and a list does not go on with its next row
        // on another channel.
        stopEverything();
    }
    ChannelBoxRefill::refill(ui.devAndChannel, entries);
}

void PlaybackDialog::on_comboBoxDevAndChannel_currentIndexChanged(int)
{
    int handle = 0;
    quint8 channel = 0;
    if (!ChannelBoxRefill::chosenChannel(ui.devAndChannel, &handle, &channel))
        return;
    for (const DEV_STATE &dev : qAsConst(DevStateList)) {
        if (dev.DevHandle == handle) {
            DevState = dev;
            break;
        }
    }
    if (channel != ChannelIdentity::kAllChannels)
        channelIndex = channel;
    const bool playedChannel = DevState.DevHandle == m_playHandle && channelIndex == m_playChannel;
    if (anythingPlays() && !playedChannel) {
        // The box is locked while anything plays: only a program changes
        // it then. What plays ends first, on the channel it plays on; no
        // pass moves to the new one.
        stopEverything();
    }
    // A pass keeps the channel it started on (a new pass takes the box's);
    // a pass on the same channel gets its device's record as it now stands.
    for (ThreadPlayBack *t : qAsConst(threadList))
        if (!t->passRunning() || playedChannel)
            t->setDevChannel(DevState, channelIndex);
}

bool PlaybackDialog::anythingPlays() const
{
    if (m_listRunning)
        return true;
    for (int row = 0; row < threadList.size(); ++row)
        if (rowPass.value(row) != 0 || threadList.at(row)->passRunning())
            return true;
    return false;
}

void PlaybackDialog::stopEverything()
{
    m_listRunning = false;
    ui.listSend->setText(listSendText());
    for (ThreadPlayBack *t : qAsConst(threadList))
        t->stopSend();
    setListControlsEnabled(true);
}

void PlaybackDialog::updateChannelLock()
{
    // Whatever plays (a row by hand, a held row, a list) keeps the channel
    // it plays on: the box is locked until the last pass has ended.
    updateWorkLock(closing || anythingPlays());
}

void PlaybackDialog::on_DevStateChanged(QList<DEV_STATE> list)
{
    DevStateList = list;
    fillDevChannelCombo(list);
    on_comboBoxDevAndChannel_currentIndexChanged(ui.devAndChannel->currentIndex());
}

// ------------------------------------------------------------ adding files

void PlaybackDialog::on_pushButtonAddFile_clicked()
{
    if (!ChannelBoxRefill::channelChosen(ui.devAndChannel)) {
        Prompter::warning(this, tr("警告"), noChannelText());
        return;
    }
    FileDialogEx dialog(this, tr("打开记录文件"), QString(), fileFilter());
    convertFiles(dialog.getOpenFileNames());
}

void PlaybackDialog::convertFiles(const QStringList &files)
{
    if (convThread) {
        // Added while an earlier conversion runs: that one keeps its files.
        if (convThread->isRunning())
            return;
        oldConversions << convThread;
    }
    pendingFiles = files;
    ui.addFile->setEnabled(false);
    ui.listSend->setEnabled(false);
    centreBusy();
    busy->show();
    // For the views only, the caches keep the recorded time stamps.
    convThread = newConversion(files, !ui.sendToBus->isChecked() || DevState.VirtualDevice);
    connect(convThread, &ThreadConvTraceFiles::ConvEnded, this, &PlaybackDialog::ConvFileEnded);
    convThread->start();
}

void PlaybackDialog::ConvFileEnded()
{
    ThreadConvTraceFiles *conv = qobject_cast<ThreadConvTraceFiles *>(sender());
    if (!conv)
        conv = convThread;
    if (conv)
        conv->wait();
    const QStringList caches = conv ? conv->cacheFiles() : QStringList();
    const QList<TraceReadReport> reports = conv ? conv->reports() : QList<TraceReadReport>();
    QStringList failed;
    QStringList notes;
    for (int i = 0; i < pendingFiles.size(); ++i) {
        const QString cache = caches.value(i);
        if (i < reports.size()) {
            const QString note = skippedLinesNote(QFileInfo(pendingFiles.at(i)).fileName(), reports.at(i));
            if (!note.isEmpty())
                notes << note;
        }
        bool added = false;
        if (!closing)
            added = addFileRow(pendingFiles.at(i), cache);
        if (!added) {
            failed << QFileInfo(pendingFiles.at(i)).fileName();
            if (!cache.isEmpty())
                QFile::remove(cache);
        }
        qCDebug(logSend) << "Playback file" << pendingFiles.at(i) << (added ? "added" : "not added");
    }
    busy->hide();
    // The button texts come from each bus's form in its own translation
    // context: the state is the flag, never a text.
    ui.addFile->setEnabled(!m_listRunning);
    ui.listSend->setEnabled(true);
    if (!failed.isEmpty() && !closing)
        Prompter::warning(this, tr("警告"), failedFilesText().arg(failed.join(QLatin1Char('\n'))));
    if (!notes.isEmpty() && !closing)
        Prompter::information(this, tr("提示"), notes.join(QLatin1Char('\n')));
    emit filesAdded();
}

QString PlaybackDialog::skippedLinesNote(const QString &, const TraceReadReport &) const
{
    return QString();
}

QString PlaybackDialog::failedFilesText() const
{
    return tr("以下文件没有可回放的报文，或无法读取：\n%1");
}

int PlaybackDialog::appendRow(const QString &name, const QString &cache, int frames, ThreadPlayBack *thread)
{
    rowCaches << cache;
    const int row = ui.table->rowCount();
    ui.table->insertRow(row);
    ui.table->setRowHeight(row, 25);

    auto *select = new QTableWidgetItem;
    select->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    select->setCheckState(Qt::Checked);
    ui.table->setItem(row, ColSelect, select);

    auto *item = new QTableWidgetItem(name);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    item->setToolTip(name);
    ui.table->setItem(row, ColName, item);

    static const QIcon settingIcon(QStringLiteral(":/image/setting.svg"));
    auto *setting = new QTableWidgetItem(settingIcon, QString());
    setting->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    setting->setTextAlignment(Qt::AlignCenter);
    setting->setToolTip(tr("回放设置"));
    ui.table->setItem(row, ColSetting, setting);

    auto *position = new QTableWidgetItem;
    position->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    position->setData(kFramesRole, qMax(0, frames));
    ui.table->setItem(row, ColPosition, position);
    rowSeek << false;
    setRowPosition(row, 0);

    auto *button = new QTableWidgetItem(sendText());
    button->setFlags(Qt::ItemIsEnabled);
    ui.table->setItem(row, ColButton, button);

    thread->setSendToBusFlag(ui.sendToBus->isChecked());
    connect(thread, &ThreadPlayBack::RetryInitDev, this, &PlaybackDialog::on_RetryInitDev);
    connect(thread, &ThreadPlayBack::currentProgress, this, [this, row](int v) { setRowPosition(row, v); });
    connect(thread, &ThreadPlayBack::dataSendEnd, this, &PlaybackDialog::dataSendEnded);
    connect(thread, &ThreadPlayBack::dataSendPaused, this, &PlaybackDialog::dataSendPaused);
    connect(thread, &ThreadPlayBack::dataSendFailed, this, &PlaybackDialog::dataSendFailed);
    threadList << thread;
    rowPass << 0;
    rowListRun << 0;
    return row;
}

// ------------------------------------------------------------ playing

QString PlaybackDialog::beyondDevice(int) const
{
    return QString();
}

void PlaybackDialog::listButtonSend(int row)
{
    ThreadPlayBack *thread = threadList.value(row);
    if (!thread || closing)
        return;
    // A row plays from its start until its end report is handled: a press
    // then holds it (a pass that has just ended is not started again; its
    // end report follows), else it starts or resumes.
    if (rowPass.at(row) != 0 && !thread->getPauseFlag()) {
        thread->setPauseFlag(true);
        setRowButtonText(row, sendText());
        return;
    }
    startRow(row, 0);
}

bool PlaybackDialog::startRow(int row, int listRun)
{
    ThreadPlayBack *thread = threadList.value(row);
    if (!rowCell(row, ColButton) || !thread || closing)
        return false;
    if (!ChannelBoxRefill::channelChosen(ui.devAndChannel)) {
        Prompter::warning(this, tr("警告"), tr("请先启动设备！"));
        return false;
    }
    if (ui.sendToBus->isChecked()) {
        const QString lacks = beyondDevice(row);
        if (!lacks.isEmpty()) {
            qCWarning(logSend).noquote() << "Playback of row" << row << "refused, beyond the device:"
                                         << QString(lacks).replace(QLatin1Char('\n'), QLatin1String("; "));
            Prompter::warning(this, tr("警告"), tr("回放 %1：\n%2").arg(QFileInfo(rowName(row)).fileName(), lacks));
            return false;
        }
    }
    applyRow(row);
    thread->setSendToBusFlag(ui.sendToBus->isChecked());
    // The slider is the position: a new pass starts where it stands, a held
    // pass goes on from its own place unless the user moved it.
    const bool seeked = rowSeek.value(row);
    rowSeek[row] = false;
    if (thread->passActive()) {
        if (thread->getPauseFlag()) {
            if (seeked)
                thread->setStartIndex(rowPosition(row));
            thread->setPauseFlag(false); // resumes the held pass
        }
        // A pass that plays goes on (a list takes it over).
    } else {
        thread->setPauseFlag(false);
        // A pass that was told to stop ends within moments; one held up
        // longer (a reconnect) leaves the row as it is.
        if (!thread->wait(QDeadlineTimer(500))) {
            qCDebug(logSend) << "PlaybackDialog: row" << row << "is still stopping";
            return false;
        }
        if (rowPass.at(row) != 0) {
            // The last pass has ended but its report is still on its way
            // (it will be dropped): the row is idle now, and the slider
            // still shows where that pass stood, not where to start.
            rowPass[row] = 0;
            if (!seeked)
                setRowPosition(row, 0);
        }
        thread->setStartIndex(rowPosition(row));
        // A new pass plays on the box's channel and keeps it (the box is
        // locked until it has ended).
        thread->setDevChannel(DevState, channelIndex);
        const int pass = thread->startSend();
        if (pass == 0)
            return false;
        rowPass[row] = pass;
        m_playHandle = DevState.DevHandle;
        m_playChannel = channelIndex;
    }
    rowListRun[row] = listRun;
    setRowButtonText(row, pauseText());
    updateChannelLock();
    return true;
}

void PlaybackDialog::dataSendEnded(int threadMark, int pass)
{
    if (threadMark < 0 || threadMark >= rowPass.size() || rowPass.at(threadMark) != pass) {
        // The late report of a pass the row has moved on from.
        return;
    }
    const int listRun = rowListRun.at(threadMark);
    rowPass[threadMark] = 0;
    rowListRun[threadMark] = 0;
    setRowButtonText(threadMark, sendText());
    setRowPosition(threadMark, 0);
    rowSeek[threadMark] = false;
    if (ThreadPlayBack *t = threadList.value(threadMark))
        t->setStartIndex(0);
    // Only a pass of the list run still going on moves the list on.
    if (closing || !m_listRunning || listRun != m_listRun) {
        updateChannelLock();
        return;
    }
    for (int row = threadMark + 1; row < threadList.size(); ++row) {
        if (rowChecked(row) && startRow(row, m_listRun))
            return;
    }
    if (ui.repeat->isChecked()) {
        for (int row = 0; row <= threadMark && row < threadList.size(); ++row) {
            if (rowChecked(row) && startRow(row, m_listRun)) {
                qCDebug(logSend) << "Begin new send";
                return;
            }
        }
    }
    m_listRunning = false;
    setListControlsEnabled(true);
    ui.listSend->setText(listSendText());
}

void PlaybackDialog::dataSendPaused(int threadMark)
{
    // The button says what a press does now: a report of a pass that was
    // resumed or replaced since leaves it as it is.
    ThreadPlayBack *t = threadList.value(threadMark);
    if (rowCell(threadMark, ColButton) && t && (t->getPauseFlag() || rowPass.value(threadMark) == 0))
        setRowButtonText(threadMark, sendText());
}

void PlaybackDialog::dataSendFailed(int threadMark, const QString &reason)
{
    if (closing)
        return;
    Prompter::warning(this, tr("警告"), tr("回放 %1：\n%2").arg(QFileInfo(rowName(threadMark)).fileName(), reason));
}

void PlaybackDialog::on_pushButtonListSend_clicked()
{
    if (!m_listRunning) {
        if (closing)
            return;
        const int run = ++m_listRun;
        bool started = false;
        for (int row = 0; row < threadList.size() && !started; ++row)
            started = rowChecked(row) && startRow(row, run);
        if (!started)
            return;
        m_listRunning = true;
        ui.listSend->setText(stopListText());
        setListControlsEnabled(false);
    } else {
        // Stops every row, also one a late end report has just started; the
        // ends of this run's passes move no list on.
        stopEverything();
    }
}

void PlaybackDialog::setListControlsEnabled(bool enabled)
{
    ui.sendToBus->setEnabled(enabled);
    ui.addFile->setEnabled(enabled);
    updateChannelLock();
}

void PlaybackDialog::on_checkBoxSendToBus_clicked(bool checked)
{
    for (ThreadPlayBack *t : qAsConst(threadList))
        t->setSendToBusFlag(checked);
}

void PlaybackDialog::on_RetryInitDev(int DevHandle)
{
    DEV_STATE dev;
    if (deviceOfHandle(DevStateList, DevHandle, &dev))
        emit RetryInitDev(dev);
}

// ------------------------------------------------------------ closing and layout

bool PlaybackDialog::hasRunningWork() const
{
    if (closing)
        return false; // stopped; threads still ending delete the window once they have
    for (ThreadPlayBack *t : threadList) {
        if (t->passRunning())
            return true;
    }
    return false;
}

bool PlaybackDialog::endWork()
{
    closing = true;
    for (ThreadPlayBack *t : qAsConst(threadList)) {
        t->stopSend();
        t->setPauseFlag(false);
    }
    if (convThread)
        convThread->requestStop();
    // Caches go once no thread reads them; threads still ending (a
    // reconnect under way) remove theirs when they finish.
    QDeadlineTimer deadline(200);
    for (ThreadPlayBack *t : qAsConst(threadList))
        t->wait(deadline);
    deleteIdleCaches();
    bool running = false;
    for (ThreadPlayBack *t : qAsConst(threadList)) {
        if (t->isRunning()) {
            running = true;
            connect(t, &QThread::finished, this, &PlaybackDialog::deleteIdleCaches, Qt::UniqueConnection);
        }
    }
    if (running && testAttribute(Qt::WA_DeleteOnClose)) {
        // Deleting now would wait on the GUI thread for the threads still
        // ending; the window goes once they have.
        setAttribute(Qt::WA_DeleteOnClose, false);
        m_deleteWhenIdle = true;
    }
    return true;
}

void PlaybackDialog::deleteIdleCaches()
{
    QSet<QString> busyCaches;
    for (int i = 0; i < threadList.size(); ++i)
        if (threadList.at(i)->isRunning())
            busyCaches.insert(rowCaches.value(i));
    for (int i = 0; i < threadList.size(); ++i) {
        const QString cache = rowCaches.value(i);
        if (!cache.isEmpty() && !busyCaches.contains(cache))
            QFile::remove(cache);
    }
    if (m_deleteWhenIdle && busyCaches.isEmpty()) {
        m_deleteWhenIdle = false;
        deleteLater();
    }
}

void PlaybackDialog::centreBusy()
{
    if (busy)
        busy->move((width() - busy->width()) / 2, (height() - busy->height()) / 2);
}

void PlaybackDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (busy && busy->isVisible())
        centreBusy();
}
