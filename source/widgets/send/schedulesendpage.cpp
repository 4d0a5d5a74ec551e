#include "schedulesendpage.h"

#include "dialoghexdataedit.h"
#include "helpers.h"
#include "listfile.h"
#include "logfile.h"
#include "modalrunner.h"
#include "prompter.h"
#include "sendrecordlist.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QTimerEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

ScheduleSendPage::ScheduleSendPage(QList<DEV_STATE> list, QWidget *parent)
    : ListSendPage(std::move(list), parent)
{
}

ScheduleSendPage::~ScheduleSendPage() = default;

qint64 ScheduleSendPage::durationMs(qint64 passes, quint64 passUs)
{
    return sendDurationMs(qint64(qMin<quint64>(passUs, quint64(LLONG_MAX))), passes);
}

// ------------------------------------------------------------ form

void ScheduleSendPage::setUpPage(const QString &objectName, const QSize &size)
{
    setObjectName(objectName);
    resize(size);
    auto *top = new QVBoxLayout(this);

    auto *manual = new QGroupBox(tr("手动发送"), this);
    manual->setObjectName(QStringLiteral("groupBox"));
    auto *rows = new QVBoxLayout(manual);
    rows->addLayout(newDevChannelRow(manual, &comboBoxDevAndChannel));

    spinBoxFrameTimeUs = newFrameTimeBox(manual);
    spinBoxFrameTimeUs->setObjectName(QStringLiteral("spinBoxFrameTimeUs"));
    spinBoxSendTimes = newSendTimesBox(manual);
    spinBoxSendTimes->setObjectName(QStringLiteral("spinBoxSendTimes"));
    spinBoxSendTimes->setToolTip(tr("-1表示一直发送，直到点击停止"));
    comboBoxDLC = new QComboBox(manual);
    comboBoxDLC->setObjectName(QStringLiteral("comboBoxDLC"));
    comboBoxDLC->setMinimumWidth(80);
    lineEditData = new QLineEdit(manual);
    lineEditData->setObjectName(QStringLiteral("lineEditData"));
    pushButtonEiditData = new QPushButton(tr("编辑数据"), manual);
    pushButtonEiditData->setObjectName(QStringLiteral("pushButtonEiditData"));

    auto *row2 = new QHBoxLayout;
    auto *row3 = new QHBoxLayout;
    layOutEditor(manual, row2, row3);
    rows->addLayout(row2);
    rows->addLayout(row3);

    rows->addLayout(newSendRow(manual, &checkBoxReadBack, &pushButtonAddToList, &pushButtonSend));
    top->addWidget(manual);

    const ListGroup list = buildListGroup(listColumns());
    list.box->setObjectName(QStringLiteral("groupBox_3"));
    top->addWidget(list.box, 1);

    connect(pushButtonEiditData, &QPushButton::clicked, this, &ScheduleSendPage::on_pushButtonEiditData_clicked);
    connect(pushButtonAddToList, &QPushButton::clicked, this, &ScheduleSendPage::on_pushButtonAddToList_clicked);
    connect(pushButtonSend, &QPushButton::clicked, this, &ScheduleSendPage::on_pushButtonSend_clicked);
    connect(pushButtonListSend, &QPushButton::clicked, this, &ScheduleSendPage::on_pushButtonListSend_clicked);

    fillDevChannels(DevStateList);
    loadTempListFile();
    QTimer::singleShot(10, this, &ScheduleSendPage::showTheTitle);
}

// ------------------------------------------------------------ channel

void ScheduleSendPage::noEntryOffered()
{
    m_hasChannel = false;
}

void ScheduleSendPage::entrySelected()
{
    setColumnWidths(tableView->width());
    qCDebug(logSend) << metaObject()->className() << "page opened on device" << CurrentDevState.ModelName;
    channelSelected();
}

void ScheduleSendPage::on_RetryInitDev(int DevHandle)
{
    qCDebug(logAdapter) << metaObject()->className() << "initialises the reconnected device" << DevHandle;
    DEV_STATE dev;
    if (deviceOfHandle(DevStateList, DevHandle, &dev))
        emit RetryInitDev(dev);
}

quint8 ScheduleSendPage::breakLenOfChannel() const
{
    return m_hasChannel ? CurrentDevState.ELINSConfig[CurrentChannel % CAN_PORT_CHANNELS].BreakLen : quint8(13);
}

// ------------------------------------------------------------ timers

void ScheduleSendPage::arm(CaptionTimer &t, qint64 ms)
{
    disarm(t);
    t.totalLeftMs = std::max<qint64>(ms, 0);
    t.sliceMs = std::min<qint64>(t.totalLeftMs, INT_MAX);
    t.id = startTimer(int(t.sliceMs), Qt::CoarseTimer);
}

void ScheduleSendPage::disarm(CaptionTimer &t)
{
    if (t.id)
        killTimer(t.id);
    t = CaptionTimer();
}

bool ScheduleSendPage::expired(CaptionTimer &t, int timerId)
{
    if (!t.id || timerId != t.id)
        return false;
    killTimer(t.id);
    t.id = 0;
    t.totalLeftMs -= t.sliceMs;
    if (t.totalLeftMs > 0) {
        // Longer than one timer can run: the next slice.
        t.sliceMs = std::min<qint64>(t.totalLeftMs, INT_MAX);
        t.id = startTimer(int(t.sliceMs), Qt::CoarseTimer);
        return false;
    }
    t = CaptionTimer();
    return true;
}

void ScheduleSendPage::timerEvent(QTimerEvent *event)
{
    const int id = event->timerId();
    if (id == m_single.id) {
        if (expired(m_single, id))
            setSingleIdle();
    } else if (id == m_list.id) {
        if (expired(m_list, id))
            setListIdle();
    } else {
        SendPage::timerEvent(event);
    }
}

void ScheduleSendPage::resizeEvent(QResizeEvent *event)
{
    SendPage::resizeEvent(event);
    setColumnWidths(tableView->width());
}

// ------------------------------------------------------------ sending

void ScheduleSendPage::setSingleIdle()
{
    disarm(m_single);
    m_singleRunning = false;
    pushButtonSend->setText(tr("发送"));
    updateEntryLock();
}

void ScheduleSendPage::setListIdle()
{
    disarm(m_list);
    m_listRunning = false;
    pushButtonListSend->setText(tr("列表发送"));
    updateEntryLock();
}

void ScheduleSendPage::stopRun()
{
    m_stopOwed = false;
    stopSchedule(m_runHandle, m_runChannel);
}

void ScheduleSendPage::on_pushButtonSend_clicked()
{
    if (m_singleRunning) {
        // The schedule stops where it was started, whatever is chosen now.
        setSingleIdle();
        stopRun();
        return;
    }
    if (!channelChosen()) {
        Prompter::warning(this, tr("警告"), noChannelText());
        return;
    }
    if (refuseOverOwnRun(SendKind::Single, m_singleRunning, m_listRunning) || refused(recordRefusal(editorRowFields(), -1))
        || !takeRunChannel())
        return;
    const QByteArray frame = editorFrame();
    const int times = spinBoxSendTimes->value();
    const int passes = times < 0 ? -1 : times;
    const int ret =
        startSchedule(m_runHandle, m_runChannel, frame.constData(), 1, passes, checkBoxReadBack->isChecked() ? 1 : 0);
    if (ret != 0) {
        qCWarning(logAdapter) << metaObject()->className() << "single send refused:" << ret;
        setSingleIdle();
        Prompter::warning(this, tr("警告"), tr("发送数据失败！"));
        return;
    }
    m_singleRunning = true;
    m_stopOwed = true;
    keepRun(frame, 1, passes, checkBoxReadBack->isChecked() ? 1 : 0);
    pushButtonSend->setText(tr("停止"));
    updateEntryLock();
    if (passes > 0)
        arm(m_single, durationMs(passes, quint64(spinBoxFrameTimeUs->value())));
    else
        disarm(m_single);
}

QVector<int> ScheduleSendPage::listRowsToSend() const
{
    QVector<int> out;
    const int rows = listRowCount();
    const bool firstRows = collectRule() == Collect::CheckedOfFirstRows;
    for (int r = 0; r < rows && out.size() < kListMax; ++r) {
        if (firstRows && r >= kListMax)
            break;
        if (rowChecked(r))
            out.append(r);
    }
    return out;
}

QByteArray ScheduleSendPage::collectListFrames(int *count) const
{
    QByteArray records;
    const QVector<int> rows = listRowsToSend();
    for (int r : rows)
        records += rowFrame(r);
    *count = rows.size();
    return records;
}

bool ScheduleSendPage::refused(const QString &refusal)
{
    if (refusal.isEmpty())
        return false;
    qCWarning(logSend).noquote() << metaObject()->className() << "send refused:" << refusal;
    Prompter::warning(this, tr("警告"), refusal);
    return true;
}

void ScheduleSendPage::on_pushButtonListSend_clicked()
{
    if (m_listRunning) {
        setListIdle();
        stopRun();
        return;
    }
    if (!channelChosen()) {
        Prompter::warning(this, tr("警告"), noListChannelText());
        return;
    }
    if (refuseOverOwnRun(SendKind::List, m_singleRunning, m_listRunning))
        return;
    for (int r : listRowsToSend()) {
        if (refused(recordRefusal(rowFields(r), r)))
            return;
    }
    if (!takeRunChannel())
        return;
    int count = 0;
    const QByteArray records = collectListFrames(&count);
    quint64 passUs = 0;
    for (int i = 0; i < count; ++i)
        passUs += recordUs(records.constData() + i * recordSize());
    const int passes = checkBoxCycleSendList->isChecked() ? -1 : spinBoxListSendTimes->value();
    const int ret = startSchedule(m_runHandle, m_runChannel, records.constData(), count, passes,
                                  checkBoxReadBack->isChecked() ? 1 : 0);
    if (ret != 0) {
        qCWarning(logAdapter) << metaObject()->className() << "list send refused:" << ret;
        Prompter::warning(this, tr("警告"), tr("发送数据失败！"));
        return;
    }
    m_listRunning = true;
    m_stopOwed = true;
    keepRun(records, count, passes, checkBoxReadBack->isChecked() ? 1 : 0);
    pushButtonListSend->setText(tr("停止发送"));
    updateEntryLock();
    if (passes >= 0)
        arm(m_list, durationMs(passes, passUs));
    else
        disarm(m_list);
}

void ScheduleSendPage::listButtonSend(int row)
{
    qCDebug(logSend) << metaObject()->className() << "list row send: row" << row;
    if (!channelChosen()) {
        Prompter::warning(this, tr("警告"), noListChannelText());
        return;
    }
    if (refuseOverOwnRun(SendKind::Row, m_singleRunning, m_listRunning)
        || refuseWhereOtherPageSends(CurrentDevState.DevHandle, CurrentChannel)
        || refused(recordRefusal(rowFields(row), row)))
        return;
    const QByteArray frame = rowFrame(row);
    const int ret = startSchedule(CurrentDevState.DevHandle, quint8(CurrentChannel), frame.constData(), 1, 1,
                                  checkBoxReadBack->isChecked() ? 1 : 0);
    if (ret != 0) {
        qCWarning(logAdapter) << metaObject()->className() << "row send refused:" << ret;
        Prompter::warning(this, tr("警告"), tr("发送数据失败！"));
    }
}

void ScheduleSendPage::keepRun(const QByteArray &records, int count, int passes, quint8 readBack)
{
    m_runRecords = records;
    m_runCount = count;
    m_runPasses = passes;
    m_runReadBack = readBack;
}

void ScheduleSendPage::resumeAfterReplug(int handle)
{
    if (!(m_singleRunning || m_listRunning) || handle != m_runHandle)
        return;
    const int ret = startSchedule(m_runHandle, m_runChannel, m_runRecords.constData(), m_runCount, m_runPasses,
                                  m_runReadBack);
    if (ret != 0) {
        const QString what = m_listRunning ? tr("列表") : tr("单次发送");
        m_stopOwed = false;
        setSingleIdle();
        setListIdle();
        endLostWork(what, ret);
        return;
    }
    qCDebug(logSend) << metaObject()->className() << "schedule on channel" << m_runChannel + 1
                     << "started again after the replug";
}

void ScheduleSendPage::stopSend()
{
    const bool running = m_singleRunning || m_listRunning;
    setSingleIdle();
    setListIdle();
    // Only the schedule ends, where it was started; the channel keeps
    // running (the device dock stops it), so reception and the views go on.
    // A schedule whose caption timer ran out is stopped too (the adapter
    // may lag behind the timer), unless another tab sends there by now.
    if (running || (m_stopOwed && !otherPageSendsOn(m_runHandle, m_runChannel)))
        stopRun();
}

void ScheduleSendPage::on_pushButtonAddToList_clicked()
{
    const QStringList fields = editorRowFields();
    if (!refused(recordRefusal(fields, -1)))
        addListRow(fields);
}

void ScheduleSendPage::on_pushButtonEiditData_clicked()
{
    const int max = editorMaxBytes();
    const QVector<quint8> bytes = hexTextToBytes(lineEditData->text().simplified(), max);
    QVector<unsigned char> buffer(max, 0);
    std::copy(bytes.begin(), bytes.end(), buffer.begin());
    DialogHexDataEdit dialog(buffer.data(), max, max, this);
    if (ModalRunner::exec(&dialog) == QDialog::Accepted)
        lineEditData->setText(dialog.dataStrList.join(QLatin1Char(' ')));
}

// ------------------------------------------------------------ rows

int ScheduleSendPage::rowLimit() const
{
    // A list start hands at most kListMax frames to the adapter.
    return kListMax;
}

int ScheduleSendPage::number(const QString &text)
{
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok, 10);
    return ok ? int(std::clamp<qlonglong>(v, INT_MIN, INT_MAX)) : 0;
}

// ------------------------------------------------------------ list files

bool ScheduleSendPage::writeListFile(const QString &fileName, const QList<QStringList> &rows, QString *error)
{
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    return ListFile::write(fileName, listMagic(), listTitles(), rows, true, error);
}

ListFile::Content ScheduleSendPage::readListRecords(const QString &fileName) const
{
    return ListFile::read(fileName, listMagic());
}

ListFile::Content ScheduleSendPage::readListFile(const QString &fileName) const
{
    ListFile::Content content = readListRecords(fileName);
    // The rows are kept as the file has them; data that is no hex bytes is
    // named with its line (a send refuses such a row).
    for (int i = 0; i < content.records.size(); ++i) {
        const QString refusal = recordRefusal(content.records.at(i), -1);
        if (!refusal.isEmpty())
            content.kept.append({content.lines.value(i), refusal});
    }
    return content;
}
