#include "formlinuds.h"
#include "deviceservice.h"
#include "batchedlogview.h"
#include "fitcontents.h"
#include "logfile.h"
#include "textfit.h"
#include "threadretire.h"

#include "canudssetting.h"
#include "filewords.h"
#include "helpers.h"
#include "hexfield.h"
#include "linudslistactions.h"
#include "prompter.h"
#include "seedkey.h"
#include "seedkeyprompt.h"
#include "threadsendudslindata.h"
#include "udsmetatypes.h"
#include "udslisttable.h"
#include "udslistmodel.h"
#include "udslogpane.h"
#include "udsservicecatalogue.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextBrowser>
#include <QTextStream>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

enum Column { ColSelect = 0, ColName, ColPdu, ColSuppress, ColCheck, ColDelay, ColCount };
// The fields of a row in the table's model (a list file's row keeps the
// check tick and the expected bytes in one field).
enum Field { FSelect = 0, FName, FPdu, FSuppress, FCheck, FExpected, FDelay };
constexpr int kMaxPdu = 4095;

QByteArray pduBytes(const QString &text, int limit)
{
    QByteArray b = hexTextToBytes(text);
    if (limit >= 0 && b.size() > limit)
        b.truncate(limit);
    return b;
}

// Shows the refusal of a typed PDU that is no hex bytes (HexField::refusal:
// the part and its place; `row` 0-based, -1 for the editor's); false when
// the text reads.
bool refusedPdu(QWidget *parent, const QString &text, int row = -1)
{
    const QString refusal = HexField::refusal(text, row);
    if (refusal.isEmpty())
        return false;
    qCWarning(logSend).noquote() << "LIN UDS send refused:" << refusal;
    Prompter::warning(parent, FormLINUDS::tr("警告"), refusal);
    return true;
}

} // namespace

FormLINUDS::FormLINUDS(LIN_UDSSetting UDSSetting, QWidget *parent) : QWidget(parent), m_setting(std::move(UDSSetting))
{
    registerUdsMetaTypes();
    setObjectName(QStringLiteral("FormLINUDS"));
    buildForm();
    m_listFilePath = QDir::homePath() + QStringLiteral("/quellan/ferrolyzer/LINUDSListFile.lul");
    ReadUDSServiceToList(m_serviceModel);
    buildListMenu();
    openListFile(m_listFilePath);
    showCounters();
    // Labels keep their whole text in every language.
    TextFit::keepTextsWhole(this);
}

FormLINUDS::~FormLINUDS()
{
    // The window that holds the console may be going too: no word of its end.
    blockSignals(true);
    m_pendingStart = nullptr;
    stopThread();
    // Told to stop: each ends within its current request.
    deleteRetired(m_retired);
}

bool FormLINUDS::isSending() const
{
    if (m_thread && m_thread->isRunning())
        return true;
    for (ThreadSendUDSLINData *t : m_retired) {
        if (t->isRunning())
            return true;
    }
    return false;
}

void FormLINUDS::stopSending()
{
    m_pendingStart = nullptr;
    stopThread();
    on_dataSendEnd(0, 0, 0);
}

void FormLINUDS::buildForm()
{
    auto *top = new QHBoxLayout(this);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    top->addWidget(splitter);

    m_tree = new QTreeView(splitter);
    m_tree->setObjectName(QStringLiteral("treeViewService"));
    m_serviceModel = new QStandardItemModel(this);
    m_serviceModel->setHorizontalHeaderLabels({tr("服务列表")});
    m_tree->setModel(m_serviceModel);
    // The services' names show whole: the tree's pane is never narrower.
    FitContents::keepColumnShown(m_tree, 0);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_tree->setMouseTracking(true);
    connect(m_tree, &QTreeView::clicked, this, &FormLINUDS::on_treeViewService_clicked);
    connect(m_tree, &QTreeView::doubleClicked, this, &FormLINUDS::on_treeViewService_doubleClicked);
    connect(m_tree, &QTreeView::customContextMenuRequested, this,
            &FormLINUDS::on_treeViewService_customContextMenuRequested);

    auto *right = new QWidget(splitter);
    auto *v = new QVBoxLayout(right);
    // The PDU boxes in two rows, each taking what its row leaves: in one
    // row beside the choices and buttons they kept a few characters.
    auto *editor = new QGridLayout;
    m_requestPdu = new QLineEdit(right);
    m_requestPdu->setObjectName(QStringLiteral("lineEditRequestPDU"));
    m_inhibit = new QComboBox(right);
    m_inhibit->setObjectName(QStringLiteral("comboBoxInhibitionResponse"));
    m_inhibit->addItems({tr("否"), tr("是")});
    m_responsePdu = new QLineEdit(right);
    m_responsePdu->setObjectName(QStringLiteral("lineEditResponsePDU"));
    m_check = new QComboBox(right);
    m_check->setObjectName(QStringLiteral("comboBoxCheckResponse"));
    m_check->addItems({tr("否"), tr("是")});
    // Room for a request of a few dozen bytes typed in hex.
    const int pduWidth = m_requestPdu->fontMetrics().horizontalAdvance(QStringLiteral("00 ")) * 24;
    m_requestPdu->setMinimumWidth(pduWidth);
    m_responsePdu->setMinimumWidth(pduWidth);
    editor->addWidget(new QLabel(tr("  请求PDU："), right), 0, 0);
    editor->addWidget(m_requestPdu, 0, 1);
    editor->addWidget(new QLabel(tr("抑制响应："), right), 0, 2);
    editor->addWidget(m_inhibit, 0, 3);
    editor->addWidget(new QLabel(tr("  响应PDU："), right), 1, 0);
    editor->addWidget(m_responsePdu, 1, 1);
    editor->addWidget(new QLabel(tr("校验响应："), right), 1, 2);
    editor->addWidget(m_check, 1, 3);
    m_addToList = new QPushButton(tr("添加到列表"), right);
    m_addToList->setObjectName(QStringLiteral("pushButtonAddToList"));
    m_send = new QPushButton(tr("立即发送"), right);
    m_send->setObjectName(QStringLiteral("pushButtonSend"));
    editor->addWidget(m_addToList, 0, 4);
    editor->addWidget(m_send, 1, 4);
    editor->setColumnStretch(1, 1);
    v->addLayout(editor);

    m_table = new QTableView(right);
    m_table->setObjectName(QStringLiteral("tableWidgetUDSList"));
    using Kind = SendListModel::Kind;
    m_rows = UdsListTable::setUpView(
        m_table, {SendListModel::column(tr("选择"), Kind::Select, FSelect),
                  SendListModel::column(tr("名称"), Kind::Text, FName),
                  SendListModel::column(tr("请求PDU"), Kind::Text, FPdu),
                  SendListModel::column(tr("抑制响应"), Kind::Text),
                  SendListModel::column(tr("校验响应"), Kind::Text, FExpected),
                  SendListModel::column(tr("延时(ms)"), Kind::Text, FDelay)});
    m_rows->setCheckField(ColSuppress, FSuppress);
    m_rows->setCheckField(ColCheck, FCheck);
    // Names and PDUs show whole at any width: the view scrolls sideways.
    for (int c : {ColName, ColPdu, ColCheck})
        FitContents::fitColumnToItems(m_table, c);
    FitContents::fitHeaderTitles(m_table->horizontalHeader());
    v->addWidget(m_table, 3);

    auto *listRow = new QHBoxLayout;
    m_listEdit = new QToolButton(right);
    m_listEdit->setObjectName(QStringLiteral("toolButtonListEdit"));
    m_sendTimes = new QSpinBox(right);
    m_sendTimes->setObjectName(QStringLiteral("spinBoxSendTimes"));
    m_sendTimes->setRange(-1, 100000000);
    m_sendTimes->setValue(1);
    m_listSend = new QPushButton(tr("列表发送"), right);
    m_listSend->setObjectName(QStringLiteral("pushButtonListSend"));
    listRow->addWidget(m_listEdit);
    listRow->addStretch();
    listRow->addWidget(new QLabel(tr("发送次数："), right));
    listRow->addWidget(m_sendTimes);
    listRow->addWidget(m_listSend);
    v->addLayout(listRow);

    m_log = new BatchedLogView(right);
    m_log->setObjectName(QStringLiteral("textBrowser"));
    v->addWidget(m_log, 2);

    auto *logRow = new QHBoxLayout;
    m_showStr = new QCheckBox(tr("将数据显示为字符串"), right);
    m_showStr->setObjectName(QStringLiteral("checkBoxShowStr"));
    m_exportLog = new QPushButton(tr("导出"), right);
    m_exportLog->setObjectName(QStringLiteral("pushButtonExportLog"));
    m_saveLog = new QPushButton(tr("实时保存"), right);
    m_saveLog->setObjectName(QStringLiteral("pushButtonSaveLog"));
    m_clearLog = new QPushButton(tr(" 清空"), right);
    m_clearLog->setObjectName(QStringLiteral("pushButtonClearLog"));
    m_testLabel = new QLabel(QStringLiteral("0"), right);
    m_testLabel->setObjectName(QStringLiteral("labelTestNum"));
    m_passLabel = new QLabel(QStringLiteral("0"), right);
    m_passLabel->setObjectName(QStringLiteral("labelPassNum"));
    m_notPassLabel = new QLabel(QStringLiteral("0"), right);
    m_notPassLabel->setObjectName(QStringLiteral("labelNotPassNum"));
    m_noCheckLabel = new QLabel(QStringLiteral("0"), right);
    m_noCheckLabel->setObjectName(QStringLiteral("labelNoCheckRespNum"));
    m_reset = new QPushButton(tr(" 重置"), right);
    m_reset->setObjectName(QStringLiteral("pushButtonReset"));
    logRow->addWidget(m_showStr);
    logRow->addStretch();
    logRow->addWidget(new QLabel(tr("测试次数："), right));
    logRow->addWidget(m_testLabel);
    logRow->addWidget(new QLabel(tr(" 通过："), right));
    logRow->addWidget(m_passLabel);
    logRow->addWidget(new QLabel(tr("  未通过："), right));
    logRow->addWidget(m_notPassLabel);
    logRow->addWidget(new QLabel(tr("未检查响应："), right));
    logRow->addWidget(m_noCheckLabel);
    logRow->addWidget(m_reset);
    logRow->addWidget(m_exportLog);
    logRow->addWidget(m_saveLog);
    logRow->addWidget(m_clearLog);
    v->addLayout(logRow);
    splitter->setSizes({310, 1319});
    m_logPane.reset(new UdsLogPane(this, m_log, m_saveLog));

    connect(m_send, &QPushButton::clicked, this, &FormLINUDS::on_pushButtonSend_clicked);
    connect(m_addToList, &QPushButton::clicked, this, &FormLINUDS::on_pushButtonAddToList_clicked);
    connect(m_listEdit, &QToolButton::clicked, this, &FormLINUDS::on_toolButtonListEdit_clicked);
    connect(m_listSend, &QPushButton::clicked, this, &FormLINUDS::on_pushButtonListSend_clicked);
    connect(m_clearLog, &QPushButton::clicked, this, &FormLINUDS::on_pushButtonClearLog_clicked);
    connect(m_saveLog, &QPushButton::clicked, this, &FormLINUDS::on_pushButtonSaveLog_clicked);
    connect(m_reset, &QPushButton::clicked, this, &FormLINUDS::on_pushButtonReset_clicked);
    connect(m_exportLog, &QPushButton::clicked, this, &FormLINUDS::on_pushButtonExportLog_clicked);
}

void FormLINUDS::buildListMenu()
{
    LinUdsListActions::Form list;
    list.widget = this;
    list.model = m_rows;
    list.rows = {[this] { return tableRows(); }, [this](const LinUdsListFile::Rows &rows) { setRows(rows); },
                 [this] { storeList(); }};
    list.open = [this](const QString &path) { openListFile(path); };
    list.save = [this](const QString &path) { return saveListFile(path); };
    m_listActions.reset(new LinUdsListActions(std::move(list)));
    m_listMenu = UdsListTable::buildListMenu(this, m_table, m_listEdit);
}

void FormLINUDS::ReadUDSServiceToList(QStandardItemModel *model)
{
    qCDebug(logWindow).noquote() << "Reading the UDS services from" << UdsServiceCatalogue::defaultPath();
    UdsServiceCatalogue::readToModel(model, UdsServiceCatalogue::defaultPath());
}

void FormLINUDS::setDevChannel(DEV_STATE DevState, int LINIndex)
{
    m_devState = DevState;
    m_linIndex = LINIndex;
    m_haveDevice = true;
}

void FormLINUDS::on_LINUDSAddrUpdated(LIN_UDSSetting UDSSetting)
{
    m_setting = UDSSetting;
}

void FormLINUDS::on_gotNewData(int DevHandle, char Index, QList<LIN_EX_MSG> MsgList)
{
    emit gotNewData(DevHandle, Index, MsgList);
}

// ------------------------------------------------------------ service tree

void FormLINUDS::takeService(const QModelIndex &index)
{
    const UdsServiceCatalogue::TreeChoice c = UdsServiceCatalogue::choiceOf(index);
    m_requestPdu->setText(c.request);
    m_responsePdu->setText(c.response);
    m_serviceName = c.name;
}

void FormLINUDS::on_treeViewService_clicked(const QModelIndex &index)
{
    takeService(index);
}

void FormLINUDS::on_treeViewService_doubleClicked(const QModelIndex &index)
{
    takeService(index);
}

void FormLINUDS::on_treeViewService_customContextMenuRequested(const QPoint &)
{
    const QModelIndex index = m_tree->currentIndex();
    takeService(index);
    if (!index.isValid() || (!index.parent().isValid() && index.row() == 0))
        return;
    QMenu menu(this);
    connect(menu.addAction(tr("发送")), &QAction::triggered, this, &FormLINUDS::on_pushButtonSend_clicked);
    connect(menu.addAction(tr("添加到列表")), &QAction::triggered, this, &FormLINUDS::actAddServiceToSendList);
    menu.exec(QCursor::pos());
}

// ------------------------------------------------------------ request table

QStringList FormLINUDS::modelFields(const QStringList &f)
{
    QStringList check = f.value(4).split(QLatin1Char(' '));
    const bool checked = check.takeFirst() == QLatin1String("1");
    const auto tick = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    return {tick(f.at(0) == QLatin1String("1")), f.at(1), f.at(2), tick(f.at(3) == QLatin1String("1")), tick(checked),
            check.join(QLatin1Char(' ')), f.at(5)};
}

void FormLINUDS::addRowFromV2Fields(const QStringList &f)
{
    if (f.size() < 6)
        return;
    m_rows->appendRow(modelFields(f));
}

LinUdsListFile::Rows FormLINUDS::tableRows() const
{
    LinUdsListFile::Rows rows;
    rows.reserve(m_rows->rowCount());
    for (const QStringList &f : m_rows->rows())
        rows << QStringList{f.value(FSelect), f.value(FName), f.value(FPdu), f.value(FSuppress),
                            QStringLiteral("%1 %2").arg(f.value(FCheck), f.value(FExpected)), f.value(FDelay)};
    return rows;
}

void FormLINUDS::setRows(const LinUdsListFile::Rows &rows)
{
    QList<QStringList> fields;
    fields.reserve(rows.size());
    for (const QStringList &r : rows)
        if (r.size() >= 6)
            fields.append(modelFields(r));
    m_rows->setRows(std::move(fields));
}

bool FormLINUDS::saveListFile(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString error;
    if (LinUdsListFile::save(path, 2, tableRows(), &error))
        return true;
    qCWarning(logData).noquote() << "LIN UDS list not written:" << path << error;
    return false;
}

void FormLINUDS::openListFile(const QString &path)
{
    const LinUdsListFile::Content c = LinUdsListFile::load(path);
    if (c.status == LinUdsListFile::Status::CannotOpen)
        return;
    if (c.status == LinUdsListFile::Status::TooLarge) {
        qCWarning(logData).noquote() << "LIN UDS list too large:" << path;
        Prompter::warning(this, tr("警告"),
                          tr("文件过大（超过 %1 MB），不是列表文件：%2")
                              .arg(LinUdsListFile::MaxFileBytes >> 20)
                              .arg(QDir::toNativeSeparators(path)));
        return;
    }
    if (c.status != LinUdsListFile::Status::Ok) {
        const QString text = FileLineErrors::wrongFormat(path, c.reason);
        qCWarning(logData).noquote() << "LIN UDS list refused:" << text;
        Prompter::warning(this, tr("警告"), text);
        return;
    }
    LinUdsListFile::Rows rows;
    rows.reserve(c.rows.size());
    for (const QStringList &row : c.rows) {
        const QStringList v2 = c.version == 1 ? LinUdsListFile::v1RowToV2(row) : row;
        if (v2.size() >= 6)
            rows << v2;
    }
    setRows(rows);
    // The rows that could not be read, with their lines; the others are in.
    if (!c.errors.isEmpty()) {
        const QString text = FileLineErrors::report(path, c.errors);
        qCWarning(logData).noquote() << "LIN UDS list lines refused:" << text;
        Prompter::warning(this, tr("警告"), text);
    }
}

void FormLINUDS::storeList()
{
    if (!saveListFile(m_listFilePath))
        Prompter::warning(this, tr("警告"), tr("列表文件保存失败：%1").arg(QDir::toNativeSeparators(m_listFilePath)));
}

void FormLINUDS::on_pushButtonAddToList_clicked()
{
    if (refusedPdu(this, m_requestPdu->text())
        || (m_check->currentIndex() == 1 && refusedPdu(this, m_responsePdu->text())))
        return;
    addRowFromV2Fields({QStringLiteral("1"), m_serviceName, m_requestPdu->text(),
                        m_inhibit->currentIndex() == 1 ? QStringLiteral("1") : QStringLiteral("0"),
                        QStringLiteral("%1 %2").arg(m_check->currentIndex() == 1 ? 1 : 0).arg(m_responsePdu->text()),
                        QStringLiteral("10")});
}

void FormLINUDS::actAddServiceToSendList()
{
    on_pushButtonAddToList_clicked();
}

void FormLINUDS::on_toolButtonListEdit_clicked()
{
    m_listEdit->showMenu();
}

void FormLINUDS::ActSelectAll_triggered()
{
    m_listActions->selectAll();
}

void FormLINUDS::ActUnSelectAll_triggered()
{
    m_listActions->invertTicks();
}

void FormLINUDS::ActMoveUp_triggered()
{
    m_listActions->moveUp();
}

void FormLINUDS::ActMoveDown_triggered()
{
    m_listActions->moveDown();
}

void FormLINUDS::ActDelete_triggered()
{
    m_listActions->deleteTicked();
}

void FormLINUDS::ActClearAll_triggered()
{
    m_listActions->clearAll();
}

void FormLINUDS::ActImport_triggered()
{
    m_listActions->importList();
}

void FormLINUDS::ActExport_triggered()
{
    m_listActions->exportList();
}

// ------------------------------------------------------------------ sends

LIN_UDS_MSG FormLINUDS::baseMessage() const
{
    LIN_UDS_MSG m;
    m.LINAddr = linUdsAddress(m_setting, m_setting.NAD);
    m.TimeOutMs = int32_t(std::min<uint32_t>(m_setting.TimeOutMs, INT32_MAX));
    m.Selected = true;
    return m;
}

bool FormLINUDS::confirmKeyLibrary()
{
    return SeedKeyPrompt::confirmLibrary(this, m_setting.SeedKeyDll);
}

void FormLINUDS::stopThread()
{
    if (!m_thread)
        return;
    ThreadSendUDSLINData *t = m_thread.release();
    disconnect(t, nullptr, this, nullptr);
    retireThread(t, m_retired, this);
    if (!m_retired.contains(t)) {
        emit sendingChanged();
        return;
    }
    // Heard after the retirement's own handling of the end.
    connect(t, &QThread::finished, this, &FormLINUDS::sendingChanged, Qt::QueuedConnection);
    if (t->isFinished())
        QMetaObject::invokeMethod(this, &FormLINUDS::sendingChanged, Qt::QueuedConnection);
    // A send that waits for this one starts when it has ended.
    const auto startPending = [this] {
        if (m_retired.isEmpty() && m_pendingStart) {
            const std::function<void()> start = std::move(m_pendingStart);
            m_pendingStart = nullptr;
            start();
        }
    };
    connect(t, &QThread::finished, this, startPending, Qt::QueuedConnection);
    // Ended before the connection: asked once more after the retirement's
    // own handling of its end.
    if (t->isFinished())
        QMetaObject::invokeMethod(this, startPending, Qt::QueuedConnection);
}

void FormLINUDS::startThread(const QList<LIN_UDS_MSG> &list, int passes)
{
    stopThread();
    if (!m_retired.isEmpty()) {
        // The channel is still busy with the stopped send: this one follows.
        m_pendingStart = [this, list, passes] { startThread(list, passes); };
        return;
    }
    const bool needsKey = std::any_of(list.begin(), list.end(),
                                      [](const LIN_UDS_MSG &m) {
                                          return m.Data.size() >= 2 && uint8_t(m.Data.at(0)) == 0x27
                                                 && (uint8_t(m.Data.at(1)) & 1) && m.GetResponse;
                                      });
    if (needsKey && !confirmKeyLibrary()) {
        on_dataSendEnd(0, 0, 0);
        return;
    }
    m_thread.reset(new ThreadSendUDSLINData(m_devState.DevHandle, char(m_linIndex), list, passes));
    m_thread->setReconnect(DeviceService::reconnectAndAsk);
    connect(m_thread.get(), &ThreadSendUDSLINData::dataSended, this, &FormLINUDS::on_gotNewData);
    connect(m_thread.get(), &ThreadSendUDSLINData::dataSendEnd, this, &FormLINUDS::on_dataSendEnd);
    connect(m_thread.get(), &ThreadSendUDSLINData::udsResult, this, &FormLINUDS::on_udsResult);
    m_thread->setUDSSetting(m_setting);
    connect(m_thread.get(), &QThread::finished, this, &FormLINUDS::sendingChanged, Qt::QueuedConnection);
    m_thread->start();
    emit sendingChanged();
}

void FormLINUDS::on_pushButtonSend_clicked()
{
    if (!m_haveDevice) {
        Prompter::warning(this, tr("警告"), tr("请先启动设备或将对应通道配置为主机模式！"));
        return;
    }
    if (refusedPdu(this, m_requestPdu->text())
        || (m_check->currentIndex() == 1 && refusedPdu(this, m_responsePdu->text())))
        return;
    LIN_UDS_MSG m = baseMessage();
    m.DelayMs = 0;
    m.GetResponse = m_inhibit->currentIndex() == 0;
    m.Data = pduBytes(m_requestPdu->text(), kMaxPdu);
    m.CheckResponse = m_check->currentIndex() == 1;
    m.ExpectedResponse = pduBytes(m_responsePdu->text(), kMaxPdu);
    m_send->setEnabled(false);
    startThread({m}, 1);
    showCounters();
}

void FormLINUDS::on_pushButtonListSend_clicked()
{
    if (m_listSending) {
        if (m_thread)
            m_thread->stopSend();
        m_listSending = false;
        m_listSend->setText(tr("列表发送"));
        return;
    }
    if (!m_haveDevice) {
        Prompter::warning(this, tr("警告"), tr("请先启动设备或将对应通道配置为主机模式！"));
        return;
    }
    QList<LIN_UDS_MSG> list;
    const LinUdsListFile::Rows rows = tableRows();
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList &row = rows.at(r);
        if (row.at(0) != QLatin1String("1"))
            continue;
        QStringList expected = row.at(4).split(QLatin1Char(' '));
        const bool check = expected.takeFirst() == QLatin1String("1");
        if (refusedPdu(this, row.at(2), r) || (check && refusedPdu(this, expected.join(QLatin1Char(' ')), r)))
            return;
    }
    for (const QStringList &row : rows) {
        if (row.at(0) != QLatin1String("1"))
            continue;
        LIN_UDS_MSG m = baseMessage();
        m.Name = row.at(1);
        m.Data = pduBytes(row.at(2), -1);
        m.GetResponse = row.at(3) != QLatin1String("1");
        QStringList check = row.at(4).split(QLatin1Char(' '));
        m.CheckResponse = check.takeFirst() == QLatin1String("1");
        if (m.CheckResponse)
            m.ExpectedResponse = pduBytes(check.join(QLatin1Char(' ')), -1);
        bool ok = false;
        m.DelayMs = row.at(5).toInt(&ok, 10);
        if (!ok)
            m.DelayMs = 0;
        list << m;
    }
    m_listSending = true;
    m_listSend->setText(tr("停止发送"));
    startThread(list, m_sendTimes->value());
}

void FormLINUDS::on_dataSendEnd(int, int, int)
{
    m_listSending = false;
    m_send->setEnabled(true);
    m_listSend->setText(tr("列表发送"));
}

// -------------------------------------------------------------------- log

void FormLINUDS::on_udsResult(int DevHandle, char LINIndex, int status, LIN_UDS_MSG msg)
{
    if (!m_haveDevice || DevHandle != m_devState.DevHandle || int(LINIndex) != m_linIndex)
        return;
    m_logPane->appendLine(m_resultLog.add(status, msg, m_showStr->isChecked(), LinUdsResultLog::RequestData::Blue));
    showCounters();
}

void FormLINUDS::showCounters()
{
    const UdsResultLog::Counters &c = m_resultLog.counters();
    m_testLabel->setText(QString::number(c.tests));
    m_passLabel->setText(QString::number(c.passed));
    m_notPassLabel->setText(QString::number(c.notPassed));
    m_noCheckLabel->setText(QString::number(c.unchecked));
}

void FormLINUDS::on_pushButtonReset_clicked()
{
    m_resultLog.resetCounters();
    showCounters();
}

void FormLINUDS::on_pushButtonClearLog_clicked()
{
    m_logPane->clear();
}

void FormLINUDS::on_pushButtonExportLog_clicked()
{
    m_logPane->exportLog();
}

void FormLINUDS::on_pushButtonSaveLog_clicked()
{
    m_logPane->toggleRealTimeSave();
}

// ------------------------------------------------------------------ events

void FormLINUDS::closeEvent(QCloseEvent *event)
{
    saveListFile(m_listFilePath);
    QWidget::closeEvent(event);
}
