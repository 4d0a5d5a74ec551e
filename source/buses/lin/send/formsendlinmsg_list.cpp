// The LIN send page's list: the table, its commands, list sending and the
// list files.
#include "formsendlinmsg.h"
#include "logfile.h"
#include "ui_formsendlinmsg.h"

#include "filedialogex.h"
#include "fitcontents.h"
#include "hexfield.h"
#include "linlistfile.h"
#include "linlistreader.h"
#include "linsendtexts.h"
#include "prompter.h"
#include "sendlistmodel.h"
#include "sendlistsaver.h"
#include "sendlisttable.h"
#include "threadsendlindata.h"
#include "threadsendlinlistdata.h"

#include <QDebug>
#include <QFileInfo>
#include <QMenu>
#include <QTableView>

#include <algorithm>

namespace {

const char *const kHeaders[FormSendLINMsg::ColumnCount] = {
    QT_TRANSLATE_NOOP("FormSendLINMsg", "选择"),     QT_TRANSLATE_NOOP("FormSendLINMsg", "数据类型"),
    QT_TRANSLATE_NOOP("FormSendLINMsg", "校验模式"), QT_TRANSLATE_NOOP("FormSendLINMsg", "帧ID(Hex)"),
    QT_TRANSLATE_NOOP("FormSendLINMsg", "数据(Hex)"), QT_TRANSLATE_NOOP("FormSendLINMsg", "延时(ms)"),
    QT_TRANSLATE_NOOP("FormSendLINMsg", "发送次数"), QT_TRANSLATE_NOOP("FormSendLINMsg", "发送"),
    QT_TRANSLATE_NOOP("FormSendLINMsg", "备注"),     "E2E",
    QT_TRANSLATE_NOOP("FormSendLINMsg", "DID(Hex)")};

const QString kDefaultData = QStringLiteral("00 11 22 33 44 55 66 77");

// Typed data that is no hex bytes is refused, with its place, before
// anything is sent or written.
bool refused(QWidget *page, const QString &refusal)
{
    if (refusal.isEmpty())
        return false;
    qCWarning(logSend).noquote() << "LIN send refused:" << refusal;
    Prompter::warning(page, FormSendLINMsg::tr("警告"), refusal);
    return true;
}

QString fileFilterOpen()
{
    return QStringLiteral("LIN List File (*.linlist);;LIN raw data (*.ldat);;MLX LIN List File (*.lin);;Any file (*)");
}

QString fileFilterSave()
{
    return QStringLiteral("LIN List File (*.linlist);;LIN raw data (*.ldat);;Any file (*)");
}

} // namespace

// The page's rows: the fields of their list-file records, the stored words
// (source catalogue) in the word fields. The running row's button reads
// "停止"; a locked list takes neither edits nor ticks.
class LinSendListModel : public SendListModel
{
public:
    using SendListModel::SendListModel;

    void setRunningRow(int row)
    {
        if (row == m_running)
            return;
        const int was = m_running;
        m_running = row;
        for (int r : {was, row})
            if (r >= 0 && r < rowCount())
                emit dataChanged(index(r, FormSendLINMsg::ColSend), index(r, FormSendLINMsg::ColSend));
    }

    void setLocked(bool on) { m_locked = on; }
    bool locked() const { return m_locked; }

    int typeOf(int row) const
    {
        const int t = LinSendText::typeIndex(field(row, LinListFile::Type));
        return t < 0 ? int(LinSendText::MasterWrite) : t;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (index.column() == FormSendLINMsg::ColSend && role == Qt::DisplayRole && index.row() < rowCount())
            return index.row() == m_running ? m_stopText : m_sendText;
        return SendListModel::data(index, role);
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = SendListModel::flags(index);
        if (m_locked)
            f &= ~(Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
        return f;
    }

private:
    int m_running = -1;
    bool m_locked = false;
    const QString m_sendText = FormSendLINMsg::tr("发送");
    const QString m_stopText = FormSendLINMsg::tr("停止");
};

void FormSendLINMsg::buildTable()
{
    using Kind = SendListModel::Kind;
    QVector<SendListModel::Column> columns;
    const auto title = [](int c) { return LinSendText::tr(kHeaders[c]); };
    // A word column: the field keeps the stored word, the cell shows and
    // offers the words of the language in use (the table built once here).
    const auto words = [&](int c, int field, const char *const *source, int n, std::function<int(const QString &)> index,
                           int fallback) {
        SendListModel::Column col = SendListModel::column(title(c), Kind::Index, field);
        col.entries = LinSendText::translated(source, n);
        col.parse = [index, fallback](const QString &f) {
            const int i = index(f);
            return i < 0 ? fallback : i;
        };
        col.format = [source, n](int i) { return QString::fromUtf8(source[std::clamp(i, 0, n - 1)]); };
        return col;
    };
    columns << SendListModel::column(title(ColSelect), Kind::Select, LinListFile::Select)
            << words(ColType, LinListFile::Type, LinSendText::kTypes, 3, LinSendText::typeIndex, LinSendText::MasterWrite)
            << words(ColCheck, LinListFile::Check, LinSendText::kChecks, 2, LinSendText::checkIndex, 1)
            << SendListModel::column(title(ColId), Kind::Text, LinListFile::Id)
            << SendListModel::column(title(ColData), Kind::Text, LinListFile::Data)
            << SendListModel::column(title(ColDelay), Kind::Text, LinListFile::Delay)
            << SendListModel::column(title(ColCount), Kind::Text, LinListFile::Count)
            << SendListModel::column(title(ColSend), Kind::Button)
            << SendListModel::column(title(ColRemark), Kind::Text, LinListFile::Remark)
            << words(ColE2E, LinListFile::E2E, LinSendText::kE2E, 2,
                     [](const QString &f) { return LinSendText::e2eIndex(f) == 0 ? 0 : 1; }, 1)
            << SendListModel::column(title(ColDID), Kind::Text, LinListFile::DID);
    columns[ColSend].entries = QStringList{tr("发送")};

    m_model = new LinSendListModel(this);
    m_model->setColumns(columns);
    // The checksum model and the data belong to a master write; a sync
    // break has no ID.
    m_model->setEditable([this](int row, int column) {
        const int type = m_model->typeOf(row);
        switch (column) {
        case ColCheck:
        case ColData:
            return type == LinSendText::MasterWrite;
        case ColId:
            return type != LinSendText::SyncBreak;
        default:
            return true;
        }
    });
    QTableView *t = ui->tableWidget;
    t->setModel(m_model);
    SendListTable::setUpView(t, m_model, [this](int row) { listButtonSend(row); });
    m_editTriggers = t->editTriggers();
    // Every word a column can show fits it; the data column holds eight bytes.
    FitContents::fitColumnTexts(t, ColType, columns.at(ColType).entries);
    FitContents::fitColumnTexts(t, ColCheck, columns.at(ColCheck).entries);
    FitContents::fitColumnTexts(t, ColE2E, columns.at(ColE2E).entries);
    FitContents::fitColumnTexts(t, ColData, {kDefaultData});
    connect(m_model, &SendListModel::cellEdited, this, [this](int row, int column) {
        if (column == ColType)
            listMsgTypeChanged(row);
        scheduleTempSave();
    });
}

QTableView *FormSendLINMsg::table() const
{
    return ui->tableWidget;
}

SendListModel *FormSendLINMsg::listModel() const
{
    return m_model;
}

void FormSendLINMsg::addListRow(const QStringList &fieldsIn)
{
    const QStringList f = LinListFile::pageRow(fieldsIn);
    if (!f.isEmpty())
        m_model->appendRow(f);
}

QStringList FormSendLINMsg::rowFields(int row) const
{
    return m_model->row(row);
}

QList<QStringList> FormSendLINMsg::allRows() const
{
    return m_model->rows();
}

void FormSendLINMsg::setRows(const QList<QStringList> &rows)
{
    QList<QStringList> kept;
    kept.reserve(rows.size());
    for (const QStringList &r : rows) {
        QStringList f = LinListFile::pageRow(r);
        if (!f.isEmpty())
            kept.append(std::move(f));
    }
    setPageRows(std::move(kept));
}

void FormSendLINMsg::setPageRows(QList<QStringList> rows)
{
    // A list file still being read is not wanted once the table is replaced.
    abandonRead();
    m_model->setRows(std::move(rows));
    // A row send that runs keeps its button.
    showRowSending();
}

void FormSendLINMsg::listMsgTypeChanged(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const int type = m_model->typeOf(row);
    if (type == LinSendText::SyncBreak) {
        m_model->setField(row, LinListFile::Id, QString());
        m_model->setField(row, LinListFile::Data, QString());
    } else {
        if (m_model->field(row, LinListFile::Id).isEmpty())
            m_model->setField(row, LinListFile::Id, QStringLiteral("00"));
        m_model->setField(row, LinListFile::Data, type == LinSendText::MasterWrite ? kDefaultData : QString());
    }
}

void FormSendLINMsg::setListEditable(bool editable)
{
    QTableView *t = ui->tableWidget;
    t->setEditTriggers(editable ? m_editTriggers : QAbstractItemView::NoEditTriggers);
    m_model->setLocked(!editable);
    t->viewport()->update();
}

void FormSendLINMsg::on_checkBoxListDisable_clicked(bool checked)
{
    setListEditable(!checked);
}

LIN_SEND_MSG_INFO FormSendLINMsg::getSendMsgInfoFromRow(int row) const
{
    LIN_CONFIG cfg{};
    if (CurrentLINIndex >= 0 && CurrentLINIndex < LIN_PORT_CHANNELS)
        cfg = CurrentDevState.LINConfig[CurrentLINIndex];
    return LinListFile::requestOf(rowFields(row), cfg, e2eFileExists(), CurrentDevState.ModelName);
}

QList<LIN_SEND_MSG_INFO> FormSendLINMsg::getSelectedSendMsgInfoList() const
{
    QList<LIN_SEND_MSG_INFO> list;
    for (int r = 0; r < m_model->rowCount(); ++r)
        if (m_model->checked(r))
            list << getSendMsgInfoFromRow(r);
    return list;
}

QList<LIN_MSG_INFO> FormSendLINMsg::selectedEntries() const
{
    QList<LIN_MSG_INFO> entries;
    for (const LIN_SEND_MSG_INFO &r : getSelectedSendMsgInfoList())
        entries << LinListFile::entryOf(r);
    return entries;
}

void FormSendLINMsg::showRowSending()
{
    if (m_model)
        m_model->setRunningRow(m_rowRunning);
}

void FormSendLINMsg::saveTemp()
{
    m_tempSaver->writeNow();
}

void FormSendLINMsg::scheduleTempSave()
{
    // One write of a long list once the edits pause, not one per edit.
    m_tempSaver->schedule();
}

void FormSendLINMsg::flushTempSave()
{
    if (m_tempSaver)
        m_tempSaver->flush();
}

// ------------------------------------------------------------- list commands

void FormSendLINMsg::ListOptionMenu_triggered()
{
    ui->toolButtonListActions->showMenu();
}

void FormSendLINMsg::on_toolButtonListActions_clicked()
{
    ListOptionMenu_triggered();
}

void FormSendLINMsg::ActSelectAll_triggered()
{
    m_model->checkAll();
    scheduleTempSave();
}

void FormSendLINMsg::ActUnSelectAll_triggered()
{
    m_model->invertChecks();
    scheduleTempSave();
}

void FormSendLINMsg::on_pushButtonAddToList_clicked()
{
    QString data = ui->lineEditData->text();
    data.remove(QLatin1Char('\r'));
    data.remove(QLatin1Char('\n'));
    if (refused(this, HexField::refusal(data)))
        return;
    QStringList f{QStringLiteral("1"),
                  QString::fromUtf8(LinSendText::kTypes[std::clamp(ui->comboBoxMsgType->currentIndex(), 0, 2)]),
                  QString::fromUtf8(LinSendText::kChecks[std::clamp(ui->comboBoxCheckType->currentIndex(), 0, 1)]),
                  QStringLiteral("%1").arg(ui->spinBoxMsgID->value(), 2, 16, QLatin1Char('0')).toUpper(),
                  data,
                  QString::number(ui->spinBoxMsgPeriod->value()),
                  QStringLiteral("1"),
                  QString()};
    if (e2eFileExists())
        f << QString::fromUtf8(LinSendText::kE2E[std::clamp(ui->comboBoxEnE2E->currentIndex(), 0, 1)])
          << QStringLiteral("%1").arg(ui->spinBoxDID->value(), 4, 16, QLatin1Char('0'));
    addListRow(f);
    scheduleTempSave();
}

void FormSendLINMsg::on_addMsgToSendList(int DevHandle, char LINIndex, LIN_EX_MSG msg)
{
    if (DevHandle != CurrentDevState.DevHandle || int(uint8_t(LINIndex)) != CurrentLINIndex)
        return;
    // A recorded frame carries its time, not a delay: it takes the panel's.
    msg.Timestamp = uint32_t(ui->spinBoxMsgPeriod->value());
    msg.TimestampHigh = 0;
    addListRow(LinListFile::rowsOfRecords({msg}).value(0));
    scheduleTempSave();
}

void FormSendLINMsg::ActMoveUp_triggered()
{
    // Every block of ticked rows moves up past the unticked row above it.
    // The rows move in the model; the list is not rebuilt.
    m_model->moveCheckedUp();
    scheduleTempSave();
}

void FormSendLINMsg::ActMoveDown_triggered()
{
    m_model->moveCheckedDown();
    scheduleTempSave();
}

void FormSendLINMsg::ActDelete_triggered()
{
    if (Prompter::question(this, tr("提示"), tr("确定要删除选中行消息？"), QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    m_model->removeChecked();
    scheduleTempSave();
}

void FormSendLINMsg::ActClearAll_triggered()
{
    if (Prompter::question(this, tr("提示"), tr("确定要清空列表中的所有数据？"), QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    setRows({});
    scheduleTempSave();
}

// --------------------------------------------------------------- row sends

void FormSendLINMsg::listButtonSend(int row)
{
    // A send goes out as the list is kept.
    flushTempSave();
    if (row < 0 || row >= m_model->rowCount())
        return;
    if (m_rowRunning != row) {
        if (!hasChannel()) {
            Prompter::warning(this, tr("警告"), tr("请先启动设备或将对应通道配置为主机模式！"));
            return;
        }
        if (refused(this, LinListFile::rowRefusal(rowFields(row), row)))
            return;
        if (rowSendThread)
            rowSendThread->stopSend();
        const int ch = CurrentLINIndex;
        m_runHandle = CurrentDevState.DevHandle;
        m_runChannel = ch;
        LIN_SEND_MSG_INFO info = getSendMsgInfoFromRow(row);
        info.SendTimes = 1;
        ui->progressBar->setMaximum(int(std::min<qint64>(info.SendMsgNum, INT_MAX)));
        ui->progressBar->setValue(0);
        auto *t = new ThreadSendLINData(CurrentDevState, char(ch), CurrentDevState.LINConfig[ch], info);
        rowSendThread = t;
        keepThread(t);
        connect(t, &ThreadSendLINData::dataSended, this, &FormSendLINMsg::dataSended);
        connect(t, &ThreadSendLINData::currentProgress, this, &FormSendLINMsg::on_currentProgress);
        connect(t, &ThreadSendLINData::gotError, this, &FormSendLINMsg::onGotError);
        connect(t, &ThreadSendLINData::RetryInitDev, this, &FormSendLINMsg::on_RetryInitDev);
        connect(t, &ThreadSendLINData::dataSendEnd, this, [this, row, t] {
            if (rowSendThread == t && m_rowRunning == row)
                m_rowRunning = -1;
            listSendEnded(row);
        });
        // A row's send that ran was stopped above.
        m_rowRunning = row;
        showRowSending();
        updateEntryLock();
        t->start();
    } else {
        if (rowSendThread)
            rowSendThread->stopSend();
        endRowSend();
    }
}

void FormSendLINMsg::listSendEnded(int)
{
    showRowSending();
    updateEntryLock();
    restartListSend();
}

// -------------------------------------------------------------- list sends

void FormSendLINMsg::on_pushButtonListSend_clicked()
{
    // A send goes out as the list is kept.
    flushTempSave();
    if (!hasChannel()) {
        Prompter::warning(this, tr("警告"), tr("请先启动LIN总线或将对应通道配置为主机模式！"));
        return;
    }
    if (!m_listRunning) {
        if (refused(this, LinListFile::rowDataRefusal(allRows())))
            return;
        ui->progressBar->setValue(0);
        listSendingFlag = true;
        const int ch = CurrentLINIndex;
        m_runHandle = CurrentDevState.DevHandle;
        m_runChannel = ch;
        const QList<LIN_SEND_MSG_INFO> requests = getSelectedSendMsgInfoList();
        const int times = ui->checkBoxCycleSendList->isChecked() ? -1 : ui->spinBoxListSendTimes->value();
        qint64 total = 0;
        for (const LIN_SEND_MSG_INFO &r : requests)
            total += r.SendMsgNum;
        const qint64 max = times >= 1 && !ui->checkBoxCycleSendList->isChecked() ? total * times : 0;
        ui->progressBar->setMaximum(int(std::min<qint64>(max, INT_MAX)));
        QList<LIN_MSG_INFO> entries;
        for (const LIN_SEND_MSG_INFO &r : requests)
            entries << LinListFile::entryOf(r);
        auto *t = new ThreadSendLINListData(CurrentDevState, char(ch), CurrentDevState.LINConfig[ch], entries, times,
                                            channelLock(ch));
        listSendThread = t;
        keepThread(t);
        connect(t, &ThreadSendLINListData::dataSendEnd, this, &FormSendLINMsg::dataSendEnd);
        connect(t, qOverload<int, int, int, char, QList<LIN_EX_MSG>>(&ThreadSendLINListData::dataSended), this,
                &FormSendLINMsg::dataSended);
        connect(t, qOverload<int>(&ThreadSendLINListData::currentProgress), this,
                &FormSendLINMsg::on_currentProgress);
        connect(t, &ThreadSendLINListData::RetryInitDev, this, &FormSendLINMsg::on_RetryInitDev);
        connect(t, &ThreadSendLINListData::gotError, this, &FormSendLINMsg::onGotError);
        // The channel's E2E library cannot be used: the frames go out
        // unprotected, and the user hears it once for this send.
        connect(t, &ThreadSendLINListData::e2eUnavailable, this,
                [this](const QString &text) { Prompter::warning(this, tr("警告"), text); });
        t->startSend();
        setListRunning(true);
    } else {
        if (listSendThread)
            listSendThread->stopSend();
        ui->progressBar->setMaximum(1);
        ui->progressBar->setValue(0);
        setListRunning(false);
    }
    scheduleTempSave();
}

void FormSendLINMsg::on_checkBoxCycleSendList_clicked(bool checked)
{
    ui->spinBoxListSendTimes->setValue(checked ? -1 : 1);
    ui->spinBoxListSendTimes->setEnabled(!checked);
    if (listSendThread)
        listSendThread->setSendTimes(checked ? -1 : 1);
}

void FormSendLINMsg::on_pushButtonUpdateListData_clicked()
{
    if (!hasChannel()) {
        Prompter::warning(this, tr("警告"), tr("请先启动设备或将对应通道配置为主机模式！"));
        return;
    }
    if (refused(this, LinListFile::rowDataRefusal(allRows())))
        return;
    if (listSendThread)
        listSendThread->syncData(selectedEntries());
    scheduleTempSave();
}

// -------------------------------------------------------------- list files

bool FormSendLINMsg::saveListFile(QString fileName, bool quiet)
{
    QString error;
    if (LinListFile::write(fileName, allRows(), true, &error))
        return true;
    qCWarning(logData) << "LIN send list not saved to" << fileName << error;
    if (!quiet)
        Prompter::warning(this, tr("警告"), tr("文件写入失败！\n文件名为：%1").arg(fileName));
    return false;
}

bool FormSendLINMsg::openListFile(QString fileName, bool quiet)
{
    return showListFile(fileName, LinListFile::readPage(fileName), quiet);
}

bool FormSendLINMsg::showListFile(const QString &fileName, const LinListFile::List &list, bool quiet)
{
    if (list.status != ListFile::Status::Ok) {
        // The file and why: missing, unreadable, too large, its first line.
        const QString text = ListFile::refusal(fileName, list.status, list.reason);
        qCWarning(logData).noquote() << "LIN list file not read:" << text;
        if (!quiet || (list.status == ListFile::Status::WrongMagic && QFileInfo::exists(fileName)))
            Prompter::warning(this, tr("警告"), text);
        return false;
    }
    setPageRows(list.rows);
    if (list.cut)
        Prompter::warning(this, tr("警告"), tr("列表最多%1行，多出的行没有载入。").arg(LinListFile::kMaxRows));
    if (!list.errors.isEmpty()) {
        const QString text = FileLineErrors::report(fileName, list.errors);
        qCWarning(logData).noquote() << "LIN list file lines refused:" << text;
        Prompter::warning(this, tr("警告"), text);
    }
    return true;
}

void FormSendLINMsg::importListFile(const QString &fileName)
{
    // A read still running is for a file no longer wanted.
    abandonRead();
    // A short file, and one refused for its size before it is read, at once.
    const qint64 size = QFileInfo(fileName).size();
    if (size <= SendListReader::kReadAtOnceBytes || size > ListFile::kMaxFileBytes) {
        if (showListFile(fileName, LinListFile::readPage(fileName), false))
            scheduleTempSave();
        return;
    }
    m_reads->start(new LinListReader(fileName), this, [this](SendListReader *reader) {
        if (showListFile(reader->path(), static_cast<LinListReader *>(reader)->result(), false))
            scheduleTempSave();
    });
}

QThread *FormSendLINMsg::listReader() const
{
    return m_reads->running();
}

void FormSendLINMsg::abandonRead()
{
    if (m_reads)
        m_reads->abandon();
}

void FormSendLINMsg::importLINDataFile(QString fileName)
{
    LinListFile::Raw raw = LinListFile::readRaw(fileName);
    if (!raw.ok) {
        Prompter::warning(this, tr("警告"), tr("文件格式错误！\n文件名为：%1").arg(fileName));
        return;
    }
    LinListFile::toDelays(raw.records);
    setRows(LinListFile::rowsOfRecords(raw.records));
    if (raw.cut)
        Prompter::warning(this, tr("警告"), tr("列表最多%1行，多出的行没有载入。").arg(LinListFile::kMaxRows));
}

void FormSendLINMsg::importMlxListFile(QString fileName)
{
    const LinListFile::Mlx mlx = LinListFile::readMlx(fileName);
    if (!mlx.ok) {
        Prompter::warning(this, tr("警告"), tr("打开文件出错！\n文件名为：%1").arg(fileName));
        return;
    }
    setRows(mlx.rows);
    if (mlx.cut)
        Prompter::warning(this, tr("警告"), tr("列表最多%1行，多出的行没有载入。").arg(LinListFile::kMaxRows));
    if (!mlx.errors.isEmpty()) {
        const QString text = FileLineErrors::report(fileName, mlx.errors);
        qCWarning(logData).noquote() << "LIN Melexis list lines refused:" << text;
        Prompter::warning(this, tr("警告"), text);
    }
}

void FormSendLINMsg::exportLINDataFile(QString fileName)
{
    if (refused(this, LinListFile::rowDataRefusal(allRows())))
        return;
    QString error;
    if (!LinListFile::writeRaw(fileName, CurrentDevState.ModelName,
                               LinListFile::exportRecords(getSelectedSendMsgInfoList()), &error)) {
        qCWarning(logData) << "LIN send list not exported to" << fileName << error;
        Prompter::warning(this, tr("警告"), tr("文件写入失败！\n文件名为：%1").arg(fileName));
    }
}

void FormSendLINMsg::ActImport_triggered()
{
    FileDialogEx dialog(this, tr("打开列表文件"), QString(), fileFilterOpen());
    const QString name = dialog.getOpenFileName();
    if (name.isEmpty())
        return;
    const QString suffix = QFileInfo(name).suffix().toLower();
    qCDebug(logSend) << suffix;
    if (suffix == QLatin1String("linlist"))
        importListFile(name);
    else if (suffix == QLatin1String("ldat"))
        importLINDataFile(name);
    else if (suffix == QLatin1String("lin"))
        importMlxListFile(name);
    else
        Prompter::warning(this, tr("警告"), tr("文件格式错误！\n文件名为：%1").arg(name));
    // An imported list is locked against accidental edits.
    ui->checkBoxListDisable->setChecked(true);
    setListEditable(false);
    scheduleTempSave();
}

void FormSendLINMsg::ActExport_triggered()
{
    FileDialogEx dialog(this, tr("保存列表文件"), QString(), fileFilterSave());
    int format = -1;
    const QString name = dialog.getSaveFileNameAs(&format);
    if (name.isEmpty())
        return;
    if (format == 1)
        exportLINDataFile(name);
    else
        saveListFile(name);
}
