#include "formsendsifmsg.h"
#include "fitcontents.h"
#include "logfile.h"
#include "ui_formsendsifmsg.h"

#include "channelboxrefill.h"
#include "dbccoding.h"
#include "dbcdecoder.h"
#include "filedialogex.h"
#include "hexfield.h"
#include "signalfield.h"
#include "podlink_sif.h"
#include "prompter.h"
#include "sendlisttable.h"
#include "siflistfile.h"
#include "sifrecord.h"
#include "sifsignals.h"
#include "sifviewentry.h"
#include "viewentry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>
#include <QTimer>

#include <algorithm>
#include <cstring>

namespace {
const int kRowHeight = 25;
} // namespace

FormSendSifMsg::FormSendSifMsg(QList<DEV_STATE> DevStateList, QWidget *parent)
    : SendPage(parent)
    , ui(new Ui::FormSendSifMsg)
    , DevStateList(std::move(DevStateList))
{
    ui->setupUi(this);
    using Kind = SendListModel::Kind;
    const auto column = [](const QString &title, Kind kind, int field, int max = 0) {
        return SendListModel::column(title, kind, field, max);
    };
    QVector<SendListModel::Column> columns{
        column(tr("选择"), Kind::Select, SifListFile::Select), column(tr("数据(Hex)"), Kind::Text, SifListFile::Data),
        column(tr("帧周期(ms)"), Kind::Text, SifListFile::Period), column(tr("发送次数"), Kind::Number, SifListFile::Count),
        column(tr("发送数据"), Kind::Button, -1), column(tr("备注"), Kind::Text, SifListFile::Remark)};
    columns[ColCount].max = 255;
    columns[ColSend].entries = QStringList{tr("发送数据")};
    SendListTable::Codec codec;
    codec.normalise = [](QStringList *f) {
        *f = SifListFile::normalizedRow(*f);
        if (f->isEmpty())
            return false;
        (*f)[SifListFile::Select] = f->at(SifListFile::Select).isEmpty() || f->at(SifListFile::Select) == QLatin1String("0")
                                        ? QStringLiteral("0")
                                        : QStringLiteral("1");
        return true;
    };
    codec.write = [](const QString &name, const QList<QStringList> &rows, QString *error) {
        return SifListFile::write(name, rows, true, error);
    };
    codec.read = [](const QString &name) { return SifListFile::readContent(name); };
    codec.extension = QStringLiteral(".siflist");
    codec.filter = tr("Sif List File (*.siflist);;Any file (*)");
    m_list = new SendListTable(this, ui->groupBox_3, columns, codec, SifListFile::kMaxListRecords,
                               QStringLiteral("tableWidgetRawData"));
    ui->verticalLayout_2->insertWidget(0, m_list->view());
    connect(m_list, &SendListTable::buttonClicked, this, &FormSendSifMsg::ListButtonUpdate);
    // A click on a row's data shows its signals.
    connect(m_list->view(), &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (index.column() == ColData)
            decodeBytes(m_list->model()->field(index.row(), SifListFile::Data));
    });
    ui->tableWidgetDataDecode->setColumnCount(5);
    ui->tableWidgetDataDecode->setHorizontalHeaderLabels(
        {tr("信号名称"), tr("原始值(Hex)"), tr("物理值"), tr("单位"), tr("注释")});
    ui->tableWidgetDataDecode->verticalHeader()->setDefaultSectionSize(kRowHeight);
    ui->groupBoxDecode->hide();

    m_singleTimer = new QTimer(this);
    connect(m_singleTimer, &QTimer::timeout, this, &FormSendSifMsg::singleSendTick);
    buildListMenu();
    setPageNumber(0);
    updateDevChannelList(this->DevStateList);
    QTimer::singleShot(10, this, &FormSendSifMsg::showTheTitle);
}

FormSendSifMsg::~FormSendSifMsg()
{
    delete ui;
}

QString FormSendSifMsg::tempListPathFor(int pageNumber)
{
    const QString dir = QDir::homePath() + QStringLiteral("/quellan/ferrolyzer/");
    return dir
           + (pageNumber <= 0 ? QStringLiteral("SifListTempFile.siflist")
                              : QStringLiteral("SifListTempFile_%1.siflist").arg(pageNumber));
}

void FormSendSifMsg::setPageNumber(int number)
{
    // The list of the page's number is read once, not again when the number
    // stays.
    const QString path = tempListPathFor(number);
    if (path == m_tempList)
        return;
    m_tempList = path;
    QDir().mkpath(QFileInfo(m_tempList).absolutePath());
    m_list->setTempFile(m_tempList);
    m_list->loadTemp();
}

// ------------------------------------------------------------ entries

bool FormSendSifMsg::hasChannel() const
{
    return ChannelBoxRefill::channelChosen(ui->comboBoxDevAndChannel);
}

void FormSendSifMsg::setDevChannelIndex(int index)
{
    if (index != ui->comboBoxDevAndChannel->currentIndex() && index < ui->comboBoxDevAndChannel->count())
        ui->comboBoxDevAndChannel->setCurrentIndex(index);
}

void FormSendSifMsg::on_DevStateChanged(QList<DEV_STATE> list)
{
    DevStateList = list;
    updateDevChannelList(DevStateList);
    QTimer::singleShot(10, this, &FormSendSifMsg::showTheTitle);
}

void FormSendSifMsg::updateDevChannelList(const QList<DEV_STATE> &list)
{
    const ChannelEntries entries = SifViewEntry::masterEntries(list);
    // A send whose channel is no longer offered (stopped or reconfigured
    // elsewhere) ends, and the page shows it.
    const auto offered = [&entries](int handle, quint8 channel) { return ViewEntry::offers(entries, handle, channel); };
    if ((isSingleSending() && !offered(m_singleHandle, m_singleChannel))
        || (m_listRunning && !offered(m_listHandle, m_listChannel))) {
        qCWarning(logSend) << "SIF send ended: its channel is no longer offered";
        stopSend();
    }
    // Another channel (or none) reaches the box's handler; the same one
    // only takes its device's new record, and the decoded signals follow
    // only another database.
    const DEV_STATE before = CurrentDevState;
    QComboBox *box = ui->comboBoxDevAndChannel;
    if (ChannelBoxRefill::refill(box, entries) == ChannelBoxRefill::Outcome::Kept && box->currentIndex() >= 0) {
        for (const DEV_STATE &dev : list) {
            if (dev.DevHandle == before.DevHandle) {
                CurrentDevState = dev;
                break;
            }
        }
        if (!DBCDecoder::sameDatabase(before.pSIFDecoder[CurrentChannel & 7].data(), channelDecoder().data()))
            selectEntry(box->currentText());
    }
    updateEntryLock();
}

void FormSendSifMsg::on_comboBoxDevAndChannel_currentIndexChanged(int index)
{
    selectEntry(ui->comboBoxDevAndChannel->itemText(index));
}

void FormSendSifMsg::selectEntry(const QString &text)
{
    if (!ChannelBoxRefill::channelChosen(ui->comboBoxDevAndChannel)) {
        ui->groupBoxDecode->hide();
        m_signals.clear();
        return;
    }
    QString title = text;
    emit devChChanged(title.replace(QLatin1Char('&'), QStringLiteral("&&")));
    int handle = 0;
    quint8 channel = 0;
    if (!ChannelBoxRefill::chosenChannel(ui->comboBoxDevAndChannel, &handle, &channel) || channel == ALL_CHANNELS)
        return;
    for (const DEV_STATE &dev : qAsConst(DevStateList)) {
        if (dev.DevHandle == handle) {
            CurrentDevState = dev;
            break;
        }
    }
    CurrentChannel = channel;
    resizeColumns(m_list->view()->width());
    if (channelDecoder()) {
        fillDecodeTable();
        ui->groupBoxDecode->show();
        qCDebug(logSend) << "SIF signals decoded with" << channelDecoder()->FileName;
    } else {
        m_signals.clear();
        ui->groupBoxDecode->hide();
    }
    qCDebug(logSend) << "SIF send window on a" << CurrentDevState.ModelName;
}

void FormSendSifMsg::showTheTitle()
{
    resizeColumns(m_list->view()->width());
    QString text = ui->comboBoxDevAndChannel->currentText();
    if (ChannelBoxRefill::channelChosen(ui->comboBoxDevAndChannel))
        emit devChChanged(text.replace(QLatin1Char('&'), QStringLiteral("&&")));
}

void FormSendSifMsg::on_RetryInitDev(int DevHandle)
{
    qCDebug(logAdapter) << "SIF send page: the device is back, its channel is set up again";
    DEV_STATE dev;
    if (deviceOfHandle(DevStateList, DevHandle, &dev))
        emit RetryInitDev(dev);
}

QSharedPointer<DBCDecoder> FormSendSifMsg::channelDecoder() const
{
    return CurrentDevState.pSIFDecoder[CurrentChannel & 7];
}

void FormSendSifMsg::resizeEvent(QResizeEvent *event)
{
    SendPage::resizeEvent(event);
    resizeColumns(m_list->view()->width());
}

void FormSendSifMsg::resizeColumns(int)
{
    QTableView *raw = m_list->view();
    m_list->fitColumnMinimums();
    // The columns fit what they show, once set up; the view's width is
    // left to the stretched last column.
    if (raw->property("columnsFitted").toBool())
        return;
    raw->setProperty("columnsFitted", true);
    FitContents::fitColumnToItems(raw, ColData);
    QTableWidget *dec = ui->tableWidgetDataDecode;
    for (int c = DecName; c < DecComment; ++c)
        FitContents::fitColumnToItems(dec, c);
}

// ------------------------------------------------------------ single send

bool FormSendSifMsg::isSingleSending() const
{
    return m_singleLeft > 0;
}

void FormSendSifMsg::on_pushButtonSend_clicked()
{
    if (isSingleSending()) {
        finishSingleSend();
        return;
    }
    if (!hasChannel()) {
        Prompter::warning(this, tr("警告"), tr("请先启动SIF总线或将对应通道配置为主机模式！"));
        return;
    }
    QVector<quint8> bytes;
    QString bad;
    if (!SifRecord::parseHexBytes(ui->lineEditRawData->text(), SifRecord::kMaxData, &bytes, &bad)) {
        Prompter::warning(this, tr("警告"), tr("数据格式错误：“%1”不是十六进制数，未发送。").arg(bad));
        return;
    }
    if (bytes.isEmpty())
        bytes << 0; // an empty line sends one zero byte
    m_singleMsg = SifRecord::sendRecord(bytes, 0, 1);
    qCDebug(logSend).noquote() << QStringLiteral("Sending one SIF frame, channel mode %1")
                              .arg(CurrentDevState.SIFConfig[CurrentChannel & 7].MasterMode, 2, 16, QLatin1Char('0'));
    m_singleLeft = ui->spinBoxListSendTimes->value();
    if (m_singleLeft <= 0) {
        m_singleLeft = 0;
        return;
    }
    m_singleHandle = CurrentDevState.DevHandle;
    m_singleChannel = quint8(CurrentChannel);
    ui->pushButtonSend->setText(tr("停止"));
    updateEntryLock();
    m_singleTimer->setInterval(qMax(1, ui->spinBoxTime->value()));
    singleSendTick();
    if (isSingleSending())
        m_singleTimer->start();
}

void FormSendSifMsg::singleSendTick()
{
    if (!isSingleSending())
        return;
    const int r = SIF_SendMsg(m_singleHandle, m_singleChannel, &m_singleMsg, 1);
    if (r < 0) {
        finishSingleSend();
        qCWarning(logAdapter) << "Sending the SIF message failed:" << r;
        Prompter::warning(this, tr("警告"), tr("发送失败（返回值%1），请检查设备是否连接、通道是否为主机模式。").arg(r));
        return;
    }
    if (--m_singleLeft <= 0)
        finishSingleSend();
}

void FormSendSifMsg::finishSingleSend()
{
    m_singleLeft = 0;
    m_singleTimer->stop();
    ui->pushButtonSend->setText(tr("发送"));
    updateEntryLock();
}

QComboBox *FormSendSifMsg::entryBox() const
{
    return ui->comboBoxDevAndChannel;
}

// ------------------------------------------------------------ signals

void FormSendSifMsg::fillDecodeTable()
{
    const QSharedPointer<DBCDecoder> db = channelDecoder();
    m_signals = db ? SifSignals::ordered(*db) : QList<DBC_SIGNAL>();
    m_fillingDecode = true;
    QTableWidget *t = ui->tableWidgetDataDecode;
    t->setRowCount(0);
    t->setRowCount(m_signals.size());
    for (int r = 0; r < m_signals.size(); ++r) {
        const DBC_SIGNAL &s = m_signals.at(r);
        auto *name = new QTableWidgetItem(s.Name);
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        t->setItem(r, DecName, name);
        t->setItem(r, DecRaw, new QTableWidgetItem());
        t->setItem(r, DecPhysical, new QTableWidgetItem());
        t->setItem(r, DecUnit, new QTableWidgetItem(s.Unit));
        t->setItem(r, DecComment, new QTableWidgetItem(s.Comment));
    }
    m_fillingDecode = false;
    showDecodedValues();
}

void FormSendSifMsg::showDecodedValues()
{
    SifSignals::decode(m_signals, m_data, SifSignals::kDataBytes);
    m_fillingDecode = true;
    QTableWidget *t = ui->tableWidgetDataDecode;
    for (int r = 0; r < m_signals.size() && r < t->rowCount(); ++r) {
        const DBC_SIGNAL &s = m_signals.at(r);
        t->item(r, DecRaw)->setText(SifSignals::rawText(s.RawValue));
        t->item(r, DecPhysical)->setText(SifSignals::physicalText(s, s.RawValue));
    }
    m_fillingDecode = false;
}

void FormSendSifMsg::decodeBytes(const QString &text)
{
    // Byte i of the field becomes data byte i; bytes after the field keep
    // their values. A field that does not read (a part that is no byte, more
    // than a message holds) changes no byte: sending refuses it.
    const HexField::Result field = HexField::parse(text, SifSignals::kDataBytes);
    if (!field.ok() || field.more(SifSignals::kDataBytes))
        return;
    for (int i = 0; i < field.bytes.size(); ++i)
        m_data[i] = field.bytes.at(i);
    m_typedBytes = field.bytes.size();
    showDecodedValues();
}

void FormSendSifMsg::on_lineEditRawData_textChanged(const QString &arg1)
{
    decodeBytes(arg1);
}

int FormSendSifMsg::frameDataBytes() const
{
    const int maxDlc = CurrentDevState.SIFConfig[CurrentChannel & 7].MaxDLC;
    return std::clamp(qMax(maxDlc, m_typedBytes), 1, SifRecord::kMaxData);
}

void FormSendSifMsg::writeBackDataLine()
{
    ui->lineEditRawData->setText(SifRecord::hexText(m_data, frameDataBytes()));
}

void FormSendSifMsg::on_tableWidgetDataDecode_itemChanged(QTableWidgetItem *item)
{
    if (m_fillingDecode || !item)
        return;
    const int r = item->row();
    if (r < 0 || r >= m_signals.size())
        return;
    DBC_SIGNAL &s = m_signals[r];
    QTableWidget *t = ui->tableWidgetDataDecode;
    uint64_t raw = s.RawValue;
    QString problem;
    if (item->column() == DecRaw) {
        SignalField::readRaw(s, item->text(), &raw, &problem);
    } else if (item->column() == DecPhysical) {
        // A signal with a range keeps to it.
        double v = 0;
        if (SignalField::readPhysical(s, item->text(), &v, &problem))
            raw = physicalToRaw(s, v);
    } else {
        return;
    }
    if (!problem.isEmpty()) {
        // Refused: the cells show the signal's value again, no byte changes.
        const QTableWidgetItem *title = t->horizontalHeaderItem(item->column());
        const QString place = HexField::cellRefusal(r, title ? title->text() : QString(), problem);
        qCWarning(logSend).noquote() << "SIF signal" << s.Name << "value refused:" << place;
        showDecodedValues();
        Prompter::warning(this, tr("警告"), tr("信号%1的值未采用：%2").arg(s.Name, place));
        return;
    }
    // The other cell follows; the edited one keeps its text.
    m_fillingDecode = true;
    if (item->column() == DecRaw)
        t->item(r, DecPhysical)->setText(SifSignals::physicalText(s, raw));
    else
        t->item(r, DecRaw)->setText(SifSignals::rawText(raw));
    m_fillingDecode = false;
    s.RawValue = raw;
    qCDebug(logSend).noquote() << "SIF signal" << s.Name << "set to" << physicalValue(s, raw) << "raw" << raw;
    insertRawSignal(s, raw, m_data);
    writeBackDataLine();
}

// ------------------------------------------------------------ the list table

void FormSendSifMsg::addListRow(const QStringList &fields)
{
    m_list->addRow(fields);
}

bool FormSendSifMsg::isTicked(int row) const
{
    return m_list->checked(row);
}

QStringList FormSendSifMsg::rowFields(int row) const
{
    return m_list->rowFields(row);
}

QList<QStringList> FormSendSifMsg::allRows() const
{
    return m_list->rows();
}

void FormSendSifMsg::setRows(const QList<QStringList> &rows)
{
    m_list->setRows(rows);
}

void FormSendSifMsg::listChanged()
{
    m_list->scheduleTempSave();
}

void FormSendSifMsg::saveListToTempFile()
{
    m_list->saveTemp();
}

bool FormSendSifMsg::saveListFile(const QString &fileName, bool quiet)
{
    if (quiet) {
        QString error;
        if (SifListFile::write(fileName, allRows(), true, &error))
            return true;
        qCWarning(logData) << "SIF list file not written:" << fileName << error;
        return false;
    }
    return m_list->saveFile(fileName);
}

bool FormSendSifMsg::openListFile(const QString &fileName, bool)
{
    return m_list->openFile(fileName);
}

void FormSendSifMsg::on_pushButtonAddToList_clicked()
{
    addListRow({QStringLiteral("1"), ui->lineEditRawData->text(), QString::number(ui->spinBoxTime->value()),
                QString::number(ui->spinBoxListSendTimes->value()), QString(), QString()});
    listChanged();
}

void FormSendSifMsg::ListButtonUpdate(int row)
{
    if (!hasChannel() || row < 0 || row >= m_list->rowCount())
        return;
    SIF_MSG m;
    QString bad;
    const QString outside = SifListFile::rowProblem(rowFields(row));
    if (!outside.isEmpty()) {
        Prompter::warning(this, tr("警告"), ListFile::rowRefusal(row, outside));
        return;
    }
    if (!SifListFile::rowRecord(rowFields(row), &m, &bad)) {
        Prompter::warning(this, tr("警告"), tr("第%1行数据格式错误：“%2”不是十六进制数，未发送。").arg(row + 1).arg(bad));
        return;
    }
    const int r = SIF_SendMsg(CurrentDevState.DevHandle, uint8_t(CurrentChannel), &m, 1);
    if (r < 0) {
        qCWarning(logAdapter) << "Sending the SIF message failed:" << r;
        Prompter::warning(this, tr("警告"), tr("发送失败（返回值%1），请检查设备是否连接、通道是否为主机模式。").arg(r));
    }
}

// ------------------------------------------------------------ list send

void FormSendSifMsg::on_pushButtonListSend_clicked()
{
    if (!hasChannel()) {
        Prompter::warning(this, tr("警告"), tr("请先启动SIF总线或将对应通道配置为主机模式！"));
        return;
    }
    if (m_listRunning) {
        stopSend();
        return;
    }
    if (refuseWhereOtherPageSends(CurrentDevState.DevHandle, CurrentChannel))
        return;
    QVector<SIF_MSG> records;
    int ticked = 0;
    for (int r = 0; r < m_list->rowCount(); ++r) {
        if (!isTicked(r))
            continue;
        ++ticked;
        if (records.size() >= SifListFile::kMaxListRecords)
            continue;
        SIF_MSG m;
        QString bad;
        const QString outside = SifListFile::rowProblem(rowFields(r));
        if (!outside.isEmpty()) {
            Prompter::warning(this, tr("警告"), ListFile::rowRefusal(r, outside));
            return;
        }
        if (!SifListFile::rowRecord(rowFields(r), &m, &bad)) {
            Prompter::warning(this, tr("警告"), tr("第%1行数据格式错误：“%2”不是十六进制数，列表未发送。").arg(r + 1).arg(bad));
            return;
        }
        records << m;
    }
    if (ticked > SifListFile::kMaxListRecords)
        Prompter::warning(this, tr("警告"),
                          tr("勾选了%1行，设备一次最多发送%2行，只发送前%2行。").arg(ticked).arg(SifListFile::kMaxListRecords));
    const int times = ui->spinBoxListSendTimes->value();
    const int repeat = ui->checkBoxCycleSendList->isChecked() || times < 0 ? -1 : times;
    const int r = SIF_StartList(CurrentDevState.DevHandle, uint8_t(CurrentChannel), records.constData(),
                                records.size(), repeat);
    if (r < 0) {
        qCWarning(logAdapter) << "Starting the SIF list failed:" << r;
        Prompter::warning(this, tr("警告"), tr("列表发送失败（返回值%1），请检查设备是否连接、通道是否为主机模式。").arg(r));
        return;
    }
    m_listRunning = true;
    m_listStopOwed = true;
    m_listHandle = CurrentDevState.DevHandle;
    m_listChannel = quint8(CurrentChannel);
    m_listRecords = records;
    m_listPasses = repeat;
    const quint64 run = ++m_listRun;
    ui->pushButtonListSend->setText(tr("停止发送"));
    updateEntryLock();
    if (repeat != -1) {
        // The adapter plays the list by itself; the button returns after the
        // list's estimated play time.
        const quint32 ms = SifListFile::playTimeMs(records, CurrentDevState.SIFConfig[CurrentChannel & 7], repeat);
        QTimer::singleShot(int(qMin<quint32>(ms, 0x7FFFFFFF)), this, [this, run] { listPlayEnded(run); });
    }
}

void FormSendSifMsg::listPlayEnded(quint64 run)
{
    if (run != m_listRun || !m_listRunning)
        return;
    m_listRunning = false;
    ui->pushButtonListSend->setText(tr("列表发送"));
    updateEntryLock();
}

void FormSendSifMsg::resumeAfterReplug(int handle)
{
    if (!m_listRunning || m_listHandle != handle)
        return;
    const int r = SIF_StartList(handle, m_listChannel, m_listRecords.constData(), m_listRecords.size(), m_listPasses);
    if (r < 0) {
        m_listStopOwed = false;
        m_listRunning = false;
        endLostWork(tr("列表"), r);
        return;
    }
    qCDebug(logSend) << "SIF list on channel" << m_listChannel + 1 << "started again after the replug";
}

void FormSendSifMsg::stopSend()
{
    finishSingleSend();
    // A list is stopped where it was started; one whose play time ran out
    // too (the adapter may lag behind the estimate), unless another tab
    // plays a list there by now.
    if (m_listRunning || (m_listStopOwed && !otherPageSendsOn(m_listHandle, m_listChannel))) {
        m_listStopOwed = false;
        SIF_StopList(m_listHandle, m_listChannel);
    }
    m_listRunning = false;
    ++m_listRun;
    ui->pushButtonListSend->setText(tr("列表发送"));
    updateEntryLock();
}

void FormSendSifMsg::closePage()
{
    saveListToTempFile();
}

// ------------------------------------------------------------ list actions

void FormSendSifMsg::buildListMenu()
{
    m_listMenu = m_list->menu();
    m_list->attachMenuTo(ui->toolButtonListActions);
}

void FormSendSifMsg::ActSelectAll_triggered()
{
    m_list->selectAll();
}

void FormSendSifMsg::ActUnSelectAll_triggered()
{
    m_list->invertSelection();
}

void FormSendSifMsg::ActMoveUp_triggered()
{
    m_list->moveUp();
}

void FormSendSifMsg::ActMoveDown_triggered()
{
    m_list->moveDown();
}

void FormSendSifMsg::ActDelete_triggered()
{
    m_list->deleteChecked();
}

void FormSendSifMsg::ActClearAll_triggered()
{
    m_list->clear();
}

void FormSendSifMsg::ActImport_triggered()
{
    // An imported list is kept as the page's list at once.
    const quint64 before = m_list->generation();
    m_list->importFile();
    if (m_list->generation() != before)
        m_list->saveTemp();
}

void FormSendSifMsg::ActExport_triggered()
{
    m_list->exportFile();
}
