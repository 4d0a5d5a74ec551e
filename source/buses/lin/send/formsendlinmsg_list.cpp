// The LIN send page's list: the table, its commands, list sending and the
// list files.
#include "formsendlinmsg.h"
#include "ui_formsendlinmsg.h"

#include "filedialogex.h"
#include "fitcontents.h"
#include "hexfield.h"
#include "linlistfile.h"
#include "linsendtexts.h"
#include "prompter.h"
#include "sendlistdelegates.h"
#include "threadsendlindata.h"
#include "threadsendlinlistdata.h"

#include <QDebug>
#include <QHeaderView>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QResizeEvent>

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
    qWarning().noquote() << "LIN send refused:" << refusal;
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

void setEditable(QTableWidgetItem *item, bool on)
{
    if (item)
        item->setFlags(on ? item->flags() | Qt::ItemIsEditable : item->flags() & ~Qt::ItemIsEditable);
}

} // namespace

void FormSendLINMsg::buildTable()
{
    QTableWidget *t = ui->tableWidget;
    t->setColumnCount(ColumnCount);
    QStringList headers;
    for (const char *h : kHeaders)
        headers << LinSendText::tr(h);
    t->setHorizontalHeaderLabels(headers);
    t->horizontalHeader()->setStretchLastSection(true);
    t->verticalHeader()->setDefaultSectionSize(25);
    t->setEditTriggers(QAbstractItemView::DoubleClicked);
    t->setItemDelegateForColumn(ColType, new ChoiceDelegate([](int) { return LinSendText::types(); }, t));
    // The type column holds every type's word.
    FitContents::fitColumnTexts(t, ColType, LinSendText::types());
    t->setItemDelegateForColumn(ColCheck, new ChoiceDelegate([](int) { return LinSendText::checks(); }, t));
    t->setItemDelegateForColumn(ColE2E, new ChoiceDelegate([](int) { return LinSendText::e2eStates(); }, t));
    auto *buttons = new ButtonDelegate(t);
    t->setItemDelegateForColumn(ColSend, buttons);
    connect(buttons, &ButtonDelegate::clicked, this, &FormSendLINMsg::listButtonSend);
    connect(t, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (fillingTable)
            return;
        if (item->column() == ColType)
            listMsgTypeChanged(item->row());
        saveTemp();
    });
}

void FormSendLINMsg::addListRow(const QStringList &fieldsIn)
{
    const QStringList f = LinListFile::normalizedRow(fieldsIn);
    if (f.isEmpty())
        return;
    QTableWidget *t = ui->tableWidget;
    const bool was = fillingTable;
    fillingTable = true;
    const int row = t->rowCount();
    t->insertRow(row);
    t->setRowHeight(row, 25);
    auto *select = new QTableWidgetItem;
    select->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    select->setCheckState(f.at(LinListFile::Select).isEmpty() || f.at(LinListFile::Select) == QLatin1String("0")
                              ? Qt::Unchecked
                              : Qt::Checked);
    t->setItem(row, ColSelect, select);
    int type = LinSendText::typeIndex(f.at(LinListFile::Type));
    if (type < 0)
        type = LinSendText::MasterWrite;
    t->setItem(row, ColType, new QTableWidgetItem(LinSendText::tr(LinSendText::kTypes[type])));
    int check = LinSendText::checkIndex(f.at(LinListFile::Check));
    if (check < 0)
        check = 1;
    auto *checkItem = new QTableWidgetItem(LinSendText::tr(LinSendText::kChecks[check]));
    setEditable(checkItem, type == LinSendText::MasterWrite);
    t->setItem(row, ColCheck, checkItem);
    auto *id = new QTableWidgetItem(type == LinSendText::SyncBreak ? QString() : f.at(LinListFile::Id));
    setEditable(id, type != LinSendText::SyncBreak);
    t->setItem(row, ColId, id);
    QString data = f.at(LinListFile::Data);
    data.remove(QLatin1Char('\r'));
    data.remove(QLatin1Char('\n'));
    auto *dataItem = new QTableWidgetItem(type == LinSendText::MasterWrite ? data : QString());
    setEditable(dataItem, type == LinSendText::MasterWrite);
    t->setItem(row, ColData, dataItem);
    t->setItem(row, ColDelay, new QTableWidgetItem(f.at(LinListFile::Delay)));
    t->setItem(row, ColCount, new QTableWidgetItem(f.at(LinListFile::Count)));
    auto *button = new QTableWidgetItem(tr("发送"));
    button->setFlags(Qt::ItemIsEnabled);
    t->setItem(row, ColSend, button);
    t->setItem(row, ColRemark, new QTableWidgetItem(f.at(LinListFile::Remark)));
    const int e2e = LinSendText::e2eIndex(f.at(LinListFile::E2E)) == 0 ? 0 : 1;
    t->setItem(row, ColE2E, new QTableWidgetItem(LinSendText::tr(LinSendText::kE2E[e2e])));
    t->setItem(row, ColDID, new QTableWidgetItem(f.at(LinListFile::DID)));
    if (ui->checkBoxListDisable->isChecked())
        setListEditable(false);
    fillingTable = was;
}

QStringList FormSendLINMsg::rowFields(int row) const
{
    const QTableWidget *t = ui->tableWidget;
    const auto text = [t, row](int col) {
        const QTableWidgetItem *i = t->item(row, col);
        return i ? i->text() : QString();
    };
    const QTableWidgetItem *select = t->item(row, ColSelect);
    int type = LinSendText::typeIndex(text(ColType));
    if (type < 0)
        type = LinSendText::MasterWrite;
    int check = LinSendText::checkIndex(text(ColCheck));
    if (check < 0)
        check = 1;
    QString data = text(ColData);
    data.remove(QLatin1Char('\r'));
    data.remove(QLatin1Char('\n'));
    return {select && select->checkState() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0"),
            QString::fromUtf8(LinSendText::kTypes[type]),
            QString::fromUtf8(LinSendText::kChecks[check]),
            text(ColId),
            data,
            text(ColDelay),
            text(ColCount),
            text(ColRemark),
            QString::fromUtf8(LinSendText::kE2E[LinSendText::e2eIndex(text(ColE2E)) == 1 ? 1 : 0]),
            text(ColDID)};
}

QList<QStringList> FormSendLINMsg::allRows() const
{
    QList<QStringList> rows;
    for (int r = 0; r < ui->tableWidget->rowCount(); ++r)
        rows << rowFields(r);
    return rows;
}

void FormSendLINMsg::setRows(const QList<QStringList> &rows)
{
    QTableWidget *t = ui->tableWidget;
    const bool was = fillingTable;
    fillingTable = true;
    t->setUpdatesEnabled(false);
    t->setRowCount(0);
    for (const QStringList &r : rows)
        addListRow(r);
    t->setUpdatesEnabled(true);
    fillingTable = was;
    // A row send that runs keeps its button.
    if (m_rowRunning >= 0)
        setRowButton(m_rowRunning, tr("停止"));
}

void FormSendLINMsg::listMsgTypeChanged(int row)
{
    qDebug() << "row = " << row;
    QTableWidget *t = ui->tableWidget;
    if (row < 0 || row >= t->rowCount())
        return;
    const int type = LinSendText::typeIndex(t->item(row, ColType)->text());
    const bool was = fillingTable;
    fillingTable = true;
    QTableWidgetItem *id = t->item(row, ColId);
    QTableWidgetItem *data = t->item(row, ColData);
    setEditable(t->item(row, ColCheck), type == LinSendText::MasterWrite);
    if (type == LinSendText::SyncBreak) {
        id->setText(QString());
        setEditable(id, false);
        data->setText(QString());
        setEditable(data, false);
    } else {
        if (id->text().isEmpty())
            id->setText(QStringLiteral("00"));
        setEditable(id, true);
        data->setText(type == LinSendText::MasterWrite ? kDefaultData : QString());
        setEditable(data, type == LinSendText::MasterWrite);
    }
    fillingTable = was;
}

void FormSendLINMsg::setListEditable(bool editable)
{
    QTableWidget *t = ui->tableWidget;
    t->setEditTriggers(editable ? QAbstractItemView::DoubleClicked : QAbstractItemView::NoEditTriggers);
    const bool was = fillingTable;
    fillingTable = true;
    for (int r = 0; r < t->rowCount(); ++r) {
        QTableWidgetItem *select = t->item(r, ColSelect);
        if (select)
            select->setFlags(editable ? select->flags() | Qt::ItemIsUserCheckable
                                      : select->flags() & ~Qt::ItemIsUserCheckable);
    }
    fillingTable = was;
}

void FormSendLINMsg::on_checkBoxListDisable_clicked(bool checked)
{
    setListEditable(!checked);
}

void FormSendLINMsg::setColumnWidths(int width)
{
    const int w = std::max(width, 800);
    const int p[9] = {30, 40, 40, 40, 100, 40, 30, 50, 70};
    // Shares of the width, never narrower than the column's title.
    const QHeaderView *header = ui->tableWidget->horizontalHeader();
    for (int k = 0; k < 9; ++k)
        ui->tableWidget->setColumnWidth(k, std::max((w * p[k] / 4) / 115, header->sectionSizeHint(k) + 4));
}

void FormSendLINMsg::resizeEvent(QResizeEvent *event)
{
    LinSendPage::resizeEvent(event);
    setColumnWidths(ui->tableWidget->width());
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
    const QTableWidget *t = ui->tableWidget;
    for (int r = 0; r < t->rowCount(); ++r) {
        const QTableWidgetItem *select = t->item(r, ColSelect);
        if (select && select->checkState() == Qt::Checked)
            list << getSendMsgInfoFromRow(r);
    }
    return list;
}

QList<LIN_MSG_INFO> FormSendLINMsg::selectedEntries() const
{
    QList<LIN_MSG_INFO> entries;
    for (const LIN_SEND_MSG_INFO &r : getSelectedSendMsgInfoList())
        entries << LinListFile::entryOf(r);
    return entries;
}

void FormSendLINMsg::setRowButton(int row, const QString &text)
{
    if (QTableWidgetItem *i = row >= 0 && row < ui->tableWidget->rowCount() ? ui->tableWidget->item(row, ColSend)
                                                                           : nullptr) {
        const bool was = fillingTable;
        fillingTable = true;
        i->setText(text);
        fillingTable = was;
    }
}

void FormSendLINMsg::saveTemp()
{
    saveListFile(listFileName, true);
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
    const bool was = fillingTable;
    fillingTable = true;
    for (int r = 0; r < ui->tableWidget->rowCount(); ++r)
        ui->tableWidget->item(r, ColSelect)->setCheckState(Qt::Checked);
    fillingTable = was;
    saveTemp();
}

void FormSendLINMsg::ActUnSelectAll_triggered()
{
    const bool was = fillingTable;
    fillingTable = true;
    for (int r = 0; r < ui->tableWidget->rowCount(); ++r) {
        QTableWidgetItem *i = ui->tableWidget->item(r, ColSelect);
        i->setCheckState(i->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
    fillingTable = was;
    saveTemp();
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
    saveTemp();
}

void FormSendLINMsg::on_addMsgToSendList(int DevHandle, char LINIndex, LIN_EX_MSG msg)
{
    if (DevHandle != CurrentDevState.DevHandle || int(uint8_t(LINIndex)) != CurrentLINIndex)
        return;
    // A recorded frame carries its time, not a delay: it takes the panel's.
    msg.Timestamp = uint32_t(ui->spinBoxMsgPeriod->value());
    msg.TimestampHigh = 0;
    addListRow(LinListFile::rowsOfRecords({msg}).value(0));
    saveTemp();
}

void FormSendLINMsg::ActMoveUp_triggered()
{
    QList<QStringList> rows = allRows();
    // Every block of selected rows moves up past the unselected row above it.
    for (int i = 0; i + 1 < rows.size(); ++i) {
        if (rows[i][LinListFile::Select] != rows[i + 1][LinListFile::Select]
            && rows[i][LinListFile::Select] == QLatin1String("0"))
            rows.swapItemsAt(i, i + 1);
    }
    setRows(rows);
    saveTemp();
}

void FormSendLINMsg::ActMoveDown_triggered()
{
    QList<QStringList> rows = allRows();
    for (int i = rows.size() - 1; i >= 1; --i) {
        if (rows[i - 1][LinListFile::Select] != rows[i][LinListFile::Select]
            && rows[i][LinListFile::Select] == QLatin1String("0"))
            rows.swapItemsAt(i - 1, i);
    }
    setRows(rows);
    saveTemp();
}

void FormSendLINMsg::ActDelete_triggered()
{
    if (Prompter::question(this, tr("提示"), tr("确定要删除选中行消息？"), QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    QList<QStringList> rows = allRows();
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [](const QStringList &r) { return r[LinListFile::Select] == QLatin1String("1"); }),
               rows.end());
    setRows(rows);
    saveTemp();
}

void FormSendLINMsg::ActClearAll_triggered()
{
    if (Prompter::question(this, tr("提示"), tr("确定要清空列表中的所有数据？"), QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    setRows({});
    saveTemp();
}

// --------------------------------------------------------------- row sends

void FormSendLINMsg::listButtonSend(int row)
{
    qDebug() << "row = " << row;
    QTableWidgetItem *button = row >= 0 && row < ui->tableWidget->rowCount() ? ui->tableWidget->item(row, ColSend)
                                                                           : nullptr;
    if (!button)
        return;
    if (m_rowRunning != row) {
        if (!hasChannel()) {
            Prompter::warning(this, tr("警告"), tr("请先启动设备或将对应通道配置为主机模式！"));
            return;
        }
        if (refused(this, HexField::refusal(rowFields(row).value(LinListFile::Data), row)))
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
        if (m_rowRunning >= 0)
            setRowButton(m_rowRunning, tr("发送")); // that row's send was stopped above
        m_rowRunning = row;
        setRowButton(row, tr("停止"));
        updateEntryLock();
        t->start();
    } else {
        if (rowSendThread)
            rowSendThread->stopSend();
        endRowSend();
    }
}

void FormSendLINMsg::listSendEnded(int row)
{
    if (m_rowRunning != row)
        setRowButton(row, tr("发送"));
    updateEntryLock();
    restartListSend();
}

// -------------------------------------------------------------- list sends

void FormSendLINMsg::on_pushButtonListSend_clicked()
{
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
        t->startSend();
        setListRunning(true);
    } else {
        if (listSendThread)
            listSendThread->stopSend();
        ui->progressBar->setMaximum(1);
        ui->progressBar->setValue(0);
        setListRunning(false);
    }
    saveTemp();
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
    saveTemp();
}

// -------------------------------------------------------------- list files

bool FormSendLINMsg::saveListFile(QString fileName, bool quiet)
{
    QString error;
    if (LinListFile::write(fileName, allRows(), true, &error))
        return true;
    qWarning() << "saveListFile" << fileName << error;
    if (!quiet)
        Prompter::warning(this, tr("警告"), tr("文件写入失败！\n文件名为：") + fileName);
    return false;
}

bool FormSendLINMsg::openListFile(QString fileName, bool quiet)
{
    const LinListFile::List list = LinListFile::read(fileName);
    if (list.status != ListFile::Status::Ok) {
        // The file and why: missing, unreadable, too large, its first line.
        const QString text = ListFile::refusal(fileName, list.status, list.reason);
        qWarning().noquote() << "LIN list file not read:" << text;
        if (!quiet || (list.status == ListFile::Status::WrongMagic && QFileInfo::exists(fileName)))
            Prompter::warning(this, tr("警告"), text);
        return false;
    }
    setRows(list.rows);
    if (list.cut)
        Prompter::warning(this, tr("警告"), tr("列表最多%1行，多出的行没有载入。").arg(LinListFile::kMaxRows));
    if (!list.errors.isEmpty()) {
        const QString text = FileLineErrors::report(fileName, list.errors);
        qWarning().noquote() << "LIN list file lines refused:" << text;
        Prompter::warning(this, tr("警告"), text);
    }
    return true;
}

void FormSendLINMsg::importLINDataFile(QString fileName)
{
    LinListFile::Raw raw = LinListFile::readRaw(fileName);
    if (!raw.ok) {
        Prompter::warning(this, tr("警告"), tr("文件格式错误！\n文件名为：") + fileName);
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
        Prompter::warning(this, tr("警告"), tr("打开文件出错！\n文件名为：") + fileName);
        return;
    }
    setRows(mlx.rows);
    if (mlx.cut)
        Prompter::warning(this, tr("警告"), tr("列表最多%1行，多出的行没有载入。").arg(LinListFile::kMaxRows));
}

void FormSendLINMsg::exportLINDataFile(QString fileName)
{
    if (refused(this, LinListFile::rowDataRefusal(allRows())))
        return;
    QString error;
    if (!LinListFile::writeRaw(fileName, CurrentDevState.ModelName,
                               LinListFile::exportRecords(getSelectedSendMsgInfoList()), &error)) {
        qWarning() << "exportLINDataFile" << fileName << error;
        Prompter::warning(this, tr("警告"), tr("文件写入失败！\n文件名为：") + fileName);
    }
}

void FormSendLINMsg::ActImport_triggered()
{
    FileDialogEx dialog(this, tr("打开列表文件"), QString(), fileFilterOpen());
    const QString name = dialog.getOpenFileName();
    if (name.isEmpty())
        return;
    const QString suffix = QFileInfo(name).suffix().toLower();
    qDebug() << suffix;
    if (suffix == QLatin1String("linlist"))
        openListFile(name);
    else if (suffix == QLatin1String("ldat"))
        importLINDataFile(name);
    else if (suffix == QLatin1String("lin"))
        importMlxListFile(name);
    else
        Prompter::warning(this, tr("警告"), tr("文件格式错误！\n文件名为：") + name);
    // An imported list is locked against accidental edits.
    ui->checkBoxListDisable->setChecked(true);
    setListEditable(false);
    saveTemp();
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
