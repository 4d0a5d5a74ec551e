#include "formcanuds.h"
#include "devicelimitsprompt.h"
#include "deviceservice.h"
#include "logfile.h"
#include "textfit.h"
#include "ui_formcanuds.h"

#include "appsettings.h"
#include "fitcontents.h"
#include "filedialogex.h"
#include "podlink.h"
#include "prompter.h"
#include "seedkey.h"
#include "seedkeyprompt.h"
#include "threadsendcanudsdata.h"
#include "udslisttable.h"
#include "udslistmodel.h"
#include "udslogpane.h"
#include "udsservicecatalogue.h"

#include <QCursor>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeySequence>
#include <QTableView>
#include <QMenu>
#include <QTime>

#include <algorithm>

namespace {

enum Column { ColSelect, ColName, ColPdu, ColAddr, ColSuppress, ColCheck, ColDelay, ColumnCount };
// The fields of a row in the table's model.
enum Field { FSelect, FName, FPdu, FAddr, FSuppress, FCheck, FExpected, FDelay, FieldCount };

QString tick(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

QStringList fieldsOf(const UdsListFile::Row &r)
{
    return {tick(r.selected), r.name,       r.pdu,      tick(r.addrType != 0), tick(r.suppress),
            tick(r.check),    r.expected,   r.delay};
}

UdsListFile::Row rowOf(const QStringList &f)
{
    UdsListFile::Row r;
    const auto on = [&f](int i) { return f.value(i) == QLatin1String("1"); };
    r.selected = on(FSelect);
    r.name = f.value(FName);
    r.pdu = f.value(FPdu);
    r.addrType = on(FAddr) ? 1 : 0;
    r.suppress = on(FSuppress);
    r.check = on(FCheck);
    r.expected = f.value(FExpected);
    r.delay = f.value(FDelay);
    return r;
}
const char *const kListFilter = "CAN UDS List File (*.qcul);;Any file (*)";

// A PDU as typed: hexadecimal bytes separated by white space, each one or
// two digits (HexField), and at least one. `problem` gets the part that is
// no byte with its place.
bool isHexBytes(const QString &text, QString *problem)
{
    hexTextToBytes(text, problem);
    return problem->isEmpty() && !text.trimmed().isEmpty();
}

// The refusal `message` followed by the part and its place, when there is one.
QString withProblem(const QString &message, const QString &problem)
{
    return problem.isEmpty() ? message : message + QLatin1Char('\n') + problem;
}

// The request can make the executor load the key library: a seed request
// (27, odd sub-function) whose expected answer is the matching send-key one.
bool mayRunKeyStep(const UDS_DATA &d)
{
    if (d.ReqData.size() < 2 || uint8_t(d.ReqData.at(0)) != 0x27 || d.SuppressResp)
        return false;
    const uint8_t sub = uint8_t(d.ReqData.at(1));
    return (sub & 1) && d.CheckResp && d.CheckData.size() >= 2
           && (uint8_t(d.CheckData.at(1)) & 0x7F) == (sub & 0x7F) + 1;
}

} // namespace

FormCANUDS::FormCANUDS(const CAN_UDSSetting &UDSAddrSetting, uint8_t ReqAddrType, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::FormCANUDS)
    , m_setting(UDSAddrSetting)
    , m_reqAddrType(ReqAddrType)
{
    ui->setupUi(this);
    m_logPane.reset(new UdsLogPane(this, ui->textBrowser, ui->pushButtonSaveLog));

    m_executor = new ThreadSendCANUDSData(this);
    m_executor->setReconnect(DeviceService::reconnectAndAsk);
    connect(m_executor, &ThreadSendCANUDSData::CANUDSResult, this, &FormCANUDS::on_CANUDSResult);
    connect(m_executor, &ThreadSendCANUDSData::SendEnded, this, &FormCANUDS::on_SendEnded);
    connect(m_executor, &ThreadSendCANUDSData::CANUDSNotice, this, &FormCANUDS::on_CANUDSNotice);

    const QString folder = QDir::homePath() + QStringLiteral("/quellan/ferrolyzer");
    if (!QFileInfo::exists(folder))
        makePath(folder);
    m_tempListFile = folder + QStringLiteral("/CANUDSListTempFile.qcul");

    ui->splitterMain->setSizes({310, 1319});
    m_serviceModel = new QStandardItemModel(this);
    m_serviceModel->setHorizontalHeaderLabels({tr("服务列表")});
    ui->treeViewService->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->treeViewService->setContextMenuPolicy(Qt::CustomContextMenu);
    ui->treeViewService->setMouseTracking(true);
    ui->treeViewService->setModel(m_serviceModel);
    // The services' names show whole: the tree's pane is never narrower.
    FitContents::keepColumnShown(ui->treeViewService, 0);
    using Kind = SendListModel::Kind;
    QVector<SendListModel::Column> columns{
        SendListModel::column(tr("选择"), Kind::Select, FSelect), SendListModel::column(tr("名称"), Kind::Text, FName),
        SendListModel::column(tr("请求PDU"), Kind::Text, FPdu), SendListModel::column(tr("请求地址"), Kind::Index, FAddr),
        SendListModel::column(tr("抑制响应"), Kind::Text), SendListModel::column(tr("校验响应"), Kind::Text, FExpected),
        SendListModel::column(tr("延时(ms)"), Kind::Text, FDelay)};
    columns[ColAddr].entries = QStringList{physicalText(), tr("功能地址")};
    m_rows = UdsListTable::setUpView(ui->tableWidgetUDSList, columns);
    m_rows->setCheckField(ColSuppress, FSuppress);
    m_rows->setCheckField(ColCheck, FCheck);
    // Names and PDUs show whole at any width: the view scrolls sideways.
    for (int c : {ColName, ColPdu, ColCheck})
        FitContents::fitColumnToItems(ui->tableWidgetUDSList, c);
    FitContents::fitHeaderTitles(ui->tableWidgetUDSList->horizontalHeader());

    refreshCounterLabels();

    const UdsServiceCatalogue::Result catalogue =
        UdsServiceCatalogue::readToModel(m_serviceModel, UdsServiceCatalogue::defaultPath());
    if (catalogue.status != UdsServiceCatalogue::Status::Ok)
        on_CANUDSNotice(tr("服务列表文件“%1”无法使用（%2），只能发送原始报文。")
                            .arg(QDir::toNativeSeparators(UdsServiceCatalogue::defaultPath()), catalogue.error));

    m_listMenu = UdsListTable::buildListMenu(this, ui->tableWidgetUDSList, ui->toolButtonListEdit);


    const UdsListFile::ReadResult saved = UdsListFile::load(m_tempListFile);
    if (saved.status == UdsListFile::ReadStatus::Ok)
        setTableRows(saved.rows);
    if (!saved.errors.isEmpty())
        on_CANUDSNotice(FileLineErrors::report(m_tempListFile, saved.errors));
    else if (saved.status == UdsListFile::ReadStatus::NotAListFile)
        on_CANUDSNotice(tr("临时列表文件“%1”格式错误，请求列表为空。").arg(QDir::toNativeSeparators(m_tempListFile)));
    // Labels keep their whole text in every language.
    TextFit::keepTextsWhole(this);
}

FormCANUDS::~FormCANUDS()
{
    m_executor->abortSend();
    m_executor->wait();
    m_logPane.reset();
    delete ui;
}

void FormCANUDS::ReadUDSServiceToList(QStandardItemModel *model)
{
    UdsServiceCatalogue::readToModel(model, UdsServiceCatalogue::defaultPath());
}

// ------------------------------------------------------------ host and adapter

void FormCANUDS::setDevChannel(const DEV_STATE &DevState, int CANIndex)
{
    m_devState = DevState;
    m_channel = CANIndex;
    applyUDSConfig();
}

void FormCANUDS::applyUDSConfig()
{
    if (m_devState.DevHandle == 0 || m_channel < 0 || m_channel > 3)
        return;
    const CAN_UDS_CONFIG config = CANUDSSettings::isoTpConfig(m_setting);
    const int ret = CAN_UDS_Config(m_devState.DevHandle, uint8_t(m_channel), &config);
    if (ret != 0)
        qCWarning(logAdapter) << "CAN_UDS_Config failed:" << ret;
}

void FormCANUDS::on_CANUDSAddrUpdated(CAN_UDSSetting UDSAddrSetting)
{
    m_setting = UDSAddrSetting;
    applyUDSConfig();
}

void FormCANUDS::on_CANUDSAddrTypeChanged(int AddrType)
{
    m_reqAddrType = uint8_t(AddrType);
}

// ------------------------------------------------------------ service tree

void FormCANUDS::takeService(const QModelIndex &index)
{
    const UdsServiceCatalogue::TreeChoice c = UdsServiceCatalogue::choiceOf(index);
    ui->lineEditRequestPDU->setText(c.request);
    ui->lineEditResponsePDU->setText(c.response);
    m_serviceName = c.name;
    // An entry that carries a checked answer (the seed requests: the answer
    // of their send-key step, which arms the key step) turns the check on;
    // other entries leave the box as the user set it.
    if (c.check)
        ui->comboBoxCheckResponse->setCurrentIndex(1);
}

void FormCANUDS::on_treeViewService_doubleClicked(const QModelIndex &index)
{
    takeService(index);
}

void FormCANUDS::on_treeViewService_clicked(const QModelIndex &index)
{
    takeService(index);
}

void FormCANUDS::on_treeViewService_customContextMenuRequested(const QPoint &pos)
{
    Q_UNUSED(pos)
    const QModelIndex index = ui->treeViewService->currentIndex();
    takeService(index);
    const bool raw = !index.isValid() || (!index.parent().isValid() && index.row() == 0);
    if (raw)
        return;
    QMenu menu(this);
    connect(menu.addAction(tr("发送")), &QAction::triggered, this, &FormCANUDS::on_pushButtonSend_clicked);
    connect(menu.addAction(tr("添加到列表")), &QAction::triggered, this, &FormCANUDS::actAddServiceToSendList);
    menu.exec(QCursor::pos());
}

// ------------------------------------------------------------ request table

QString FormCANUDS::physicalText() const
{
    return tr("物理地址");
}

void FormCANUDS::appendRow(const UdsListFile::Row &r)
{
    m_rows->appendRow(fieldsOf(r));
}

UdsListFile::Row FormCANUDS::rowAt(int row) const
{
    return rowOf(m_rows->row(row));
}

QList<UdsListFile::Row> FormCANUDS::tableRows() const
{
    QList<UdsListFile::Row> rows;
    rows.reserve(m_rows->rowCount());
    for (const QStringList &f : m_rows->rows())
        rows.append(rowOf(f));
    return rows;
}

void FormCANUDS::setTableRows(const QList<UdsListFile::Row> &rows)
{
    QList<QStringList> fields;
    fields.reserve(rows.size());
    for (const UdsListFile::Row &r : rows)
        fields.append(fieldsOf(r));
    m_rows->setRows(std::move(fields));
}

void FormCANUDS::actAddServiceToSendList()
{
    UdsListFile::Row r;
    r.selected = true;
    r.name = m_serviceName;
    r.pdu = ui->lineEditRequestPDU->text();
    r.addrType = 0;
    r.suppress = ui->comboBoxInhibitionResponse->currentIndex() != 0;
    r.check = ui->comboBoxCheckResponse->currentIndex() != 0;
    r.expected = ui->lineEditResponsePDU->text();
    r.delay = QStringLiteral("10");
    // Typed bytes that are none are refused before the row is stored.
    QString problem;
    hexTextToBytes(r.pdu, &problem);
    if (!problem.isEmpty()) {
        Prompter::warning(this, tr("警告"),
                          withProblem(tr("请求PDU“%1”不是以空格分隔的十六进制字节。").arg(r.pdu), problem));
        return;
    }
    if (r.check)
        hexTextToBytes(r.expected, &problem);
    if (!problem.isEmpty()) {
        Prompter::warning(this, tr("警告"),
                          withProblem(tr("响应PDU“%1”不是以空格分隔的十六进制字节。").arg(r.expected), problem));
        return;
    }
    appendRow(r);
}

void FormCANUDS::on_pushButtonAddToList_clicked()
{
    actAddServiceToSendList();
}

// ------------------------------------------------------------ list operations

bool FormCANUDS::writeTempListFile()
{
    QString why;
    if (UdsListFile::save(m_tempListFile, tableRows(), &why))
        return true;
    qCWarning(logData).noquote() << "cannot write" << m_tempListFile << ":" << why;
    Prompter::warning(this, tr("警告"),
                      tr("无法写入列表文件“%1”：%2").arg(QDir::toNativeSeparators(m_tempListFile), why));
    return false;
}

void FormCANUDS::saveTableToListFile(const QString &fileName)
{
    QString why;
    if (!UdsListFile::save(fileName, tableRows(), &why)) {
        qCWarning(logData).noquote() << "cannot write" << fileName << ":" << why;
        Prompter::warning(this, tr("警告"), tr("无法写入列表文件“%1”：%2").arg(QDir::toNativeSeparators(fileName), why));
    }
}

void FormCANUDS::loadListFileToTable(const QString &fileName)
{
    const UdsListFile::ReadResult r = UdsListFile::load(fileName);
    switch (r.status) {
    case UdsListFile::ReadStatus::CannotOpen:
        qCWarning(logData).noquote() << "UDS list file not read:" << fileName << r.reason;
        Prompter::warning(this, tr("警告"), FileLineErrors::unreadable(fileName, r.reason));
        return;
    case UdsListFile::ReadStatus::NotAListFile:
        qCWarning(logData).noquote() << "not a UDS list file:" << fileName << r.reason;
        Prompter::warning(this, tr("警告"), FileLineErrors::wrongFormat(fileName, r.reason));
        return;
    case UdsListFile::ReadStatus::Ok:
        break;
    }
    setTableRows(r.rows);
    if (!r.errors.isEmpty()) {
        const QString text = FileLineErrors::report(fileName, r.errors);
        qCWarning(logData).noquote() << "UDS list file lines refused:" << text;
        Prompter::warning(this, tr("警告"), text);
    }
}

void FormCANUDS::ActExport_triggered()
{
    FileDialogEx dialog(this, tr("保存列表文件"), QString(), QLatin1String(kListFilter));
    const QString file = dialog.getSaveFileName();
    if (!file.isEmpty())
        saveTableToListFile(file);
}

void FormCANUDS::ActImport_triggered()
{
    FileDialogEx dialog(this, tr("打开列表文件"), QString(), QLatin1String(kListFilter));
    const QString file = dialog.getOpenFileName();
    if (!file.isEmpty())
        loadListFileToTable(file);
}

void FormCANUDS::ActSelectAll_triggered()
{
    m_rows->checkAll();
}

void FormCANUDS::ActUnSelectAll_triggered()
{
    m_rows->invertChecks();
}

UdsListTable::RowAccess FormCANUDS::rowAccess()
{
    return {[this] { return m_rows->rows(); }, [this](const QList<QStringList> &rows) { m_rows->setRows(rows); },
            [this] { writeTempListFile(); }};
}

void FormCANUDS::ActMoveUp_triggered()
{
    UdsListTable::moveTickedUp(rowAccess());
}

void FormCANUDS::ActMoveDown_triggered()
{
    UdsListTable::moveTickedDown(rowAccess());
}

void FormCANUDS::ActDelete_triggered()
{
    UdsListTable::deleteTicked(this, rowAccess());
}

void FormCANUDS::ActClearAll_triggered()
{
    UdsListTable::clearAll(this, rowAccess());
}

void FormCANUDS::on_toolButtonListEdit_clicked()
{
    ui->toolButtonListEdit->showMenu();
}

void FormCANUDS::closeEvent(QCloseEvent *event)
{
    writeTempListFile();
    QWidget::closeEvent(event);
}

// ------------------------------------------------------------ sending

bool FormCANUDS::isSending() const
{
    return m_sending;
}

void FormCANUDS::stopSending()
{
    if (!m_sending)
        return;
    m_executor->abortSend();
    m_listSending = false;
    ui->pushButtonListSend->setText(tr("列表发送"));
    ui->pushButtonListSend->setEnabled(false); // until the run has ended
}

void FormCANUDS::setSending(bool sending, bool list)
{
    const bool changed = sending != m_sending;
    m_sending = sending;
    m_listSending = sending && list;
    ui->pushButtonSend->setEnabled(!sending);
    ui->pushButtonListSend->setEnabled(!sending || list);
    ui->pushButtonListSend->setText(m_listSending ? tr("停止发送") : tr("列表发送"));
    if (changed)
        emit sendingChanged(sending);
}

bool FormCANUDS::keyLibraryConfirmed(const QList<UDS_DATA> &list)
{
    if (std::none_of(list.begin(), list.end(), mayRunKeyStep))
        return true;
    return SeedKeyPrompt::confirmLibrary(this, m_setting.DllFileSetting);
}

void FormCANUDS::on_pushButtonSend_clicked()
{
    if (isSending())
        return; // the button is disabled while a send runs
    const QString reqText = ui->lineEditRequestPDU->text();
    QString problem;
    if (!isHexBytes(reqText, &problem)) {
        Prompter::warning(this, tr("警告"),
                          withProblem(tr("请求PDU“%1”不是以空格分隔的十六进制字节。").arg(reqText), problem));
        return;
    }
    UDS_DATA d;
    d.ReqData = hexTextToBytes(reqText);
    d.AddrType = m_reqAddrType;
    d.DelayMs = 0;
    d.SuppressResp = ui->comboBoxInhibitionResponse->currentIndex() != 0;
    d.CheckResp = ui->comboBoxCheckResponse->currentIndex() != 0;
    if (d.CheckResp) {
        const QString respText = ui->lineEditResponsePDU->text();
        if (!respText.trimmed().isEmpty() && !isHexBytes(respText, &problem)) {
            Prompter::warning(this, tr("警告"),
                              withProblem(tr("响应PDU“%1”不是以空格分隔的十六进制字节。").arg(respText), problem));
            return;
        }
        d.CheckData = hexTextToBytes(respText);
    }
    d.Name = m_serviceName;
    if (!keyLibraryConfirmed({d}))
        return;
    // Requests the device cannot send as set (CAN FD frames on a classic
    // adapter) are named before the first request.
    if (DeviceLimitsPrompt::refused(this, CANUDSSettings::deviceLimits(m_setting, m_devState.CANFDSupport != 0)))
        return;
    m_executor->wait(); // a run that reported its end may still be finishing
    if (!m_executor->setParameters(m_devState, m_channel, {d}, 1, m_setting))
        return;
    m_executor->startSend();
    setSending(true, false);
    refreshCounterLabels();
}

void FormCANUDS::on_pushButtonListSend_clicked()
{
    if (m_listSending) {
        m_executor->stopSend();
        m_listSending = false;
        ui->pushButtonListSend->setText(tr("列表发送"));
        ui->pushButtonListSend->setEnabled(false); // until the run has ended
        return;
    }
    if (isSending())
        return;
    QList<UDS_DATA> list;
    for (int i = 0; i < m_rows->rowCount(); ++i) {
        const UdsListFile::Row r = rowAt(i);
        if (!r.selected)
            continue;
        QString problem;
        if (!isHexBytes(r.pdu, &problem)
            || (r.check && !r.expected.trimmed().isEmpty() && !isHexBytes(r.expected, &problem))) {
            Prompter::warning(this, tr("警告"),
                              withProblem(tr("第%1行的请求或响应PDU不是以空格分隔的十六进制字节：\n%2\n%3")
                                              .arg(i + 1)
                                              .arg(r.pdu, r.expected),
                                          problem));
            return;
        }
        UDS_DATA d;
        d.Name = r.name;
        d.ReqData = hexTextToBytes(r.pdu);
        d.AddrType = r.addrType;
        d.SuppressResp = r.suppress;
        d.CheckResp = r.check;
        if (d.CheckResp)
            d.CheckData = hexTextToBytes(r.expected);
        bool ok = false;
        const uint delay = r.delay.trimmed().toUInt(&ok, 10);
        d.DelayMs = ok ? int32_t(qMin<uint>(delay, uint(INT32_MAX))) : 0;
        list.append(d);
    }
    if (!keyLibraryConfirmed(list))
        return;
    // Requests the device cannot send as set (CAN FD frames on a classic
    // adapter) are named before the first request.
    if (DeviceLimitsPrompt::refused(this, CANUDSSettings::deviceLimits(m_setting, m_devState.CANFDSupport != 0)))
        return;
    m_executor->wait(); // a run that reported its end may still be finishing
    if (!m_executor->setParameters(m_devState, m_channel, list, ui->spinBoxSendTimes->value(), m_setting))
        return;
    m_executor->startSend();
    setSending(true, true);
}

void FormCANUDS::on_SendEnded()
{
    setSending(false, false);
}

// ------------------------------------------------------------ result log

void FormCANUDS::refreshCounterLabels()
{
    const UdsResultLog::Counters &c = m_log.counters();
    ui->labelTestNum->setText(QString::number(c.tests));
    ui->labelPassNum->setText(QString::number(c.passed));
    ui->labelNotPassNum->setText(QString::number(c.notPassed));
    ui->labelNoCheckRespNum->setText(QString::number(c.unchecked));
}

void FormCANUDS::on_CANUDSResult(int reqStatus, int resStatus, UDS_DATA UDSResult)
{
    const QList<UdsResultLog::Line> lines =
        m_log.add(reqStatus, resStatus, UDSResult, ui->checkBoxShowStr->isChecked(), QTime::currentTime());
    for (const UdsResultLog::Line &line : lines)
        m_logPane->appendLine(line);
    refreshCounterLabels();
}

void FormCANUDS::on_CANUDSNotice(QString text)
{
    m_logPane->appendLine(UdsResultLog::notice(text, QTime::currentTime()));
}

void FormCANUDS::on_pushButtonClearLog_clicked()
{
    m_logPane->clear();
}

void FormCANUDS::on_pushButtonReset_clicked()
{
    m_log.resetCounters();
    refreshCounterLabels();
}

void FormCANUDS::on_pushButtonSaveLog_clicked()
{
    m_logPane->toggleRealTimeSave();
}

void FormCANUDS::on_pushButtonExportLog_clicked()
{
    m_logPane->exportLog();
}
