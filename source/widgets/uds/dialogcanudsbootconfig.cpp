#include "dialogcanudsbootconfig.h"
#include "logfile.h"
#include "ui_dialogcanudsbootconfig.h"

#include "filedialogex.h"
#include "fitcontents.h"
#include "formcanudsdelay.h"
#include "formcanudsdownloadfile.h"
#include "formcanudsrequest.h"
#include "formcanudssecureaccess.h"
#include "formudssendfile.h"
#include "prompter.h"
#include "udsservicecatalogue.h"
#include "udsflowtable.h"
#include "udssteptext.h"
#include "writeback.h"

#include <QDebug>
#include <QFileInfo>
#include <QBrush>
#include <QColor>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyle>

namespace {

const char *const kFlowFilter = "(*.tflash);;(*.zflash);;All Files (*.*)";
// Flows are written in this program's format only: a ".zflash" name would
// be read back through the other tool's value maps and mean another flow.
const char *const kExportFilter = "(*.tflash);;All Files (*.*)";

// A sub-function box holds catalogue texts of any length (the request bytes
// and what they do) and takes what its typed text needs: it asks for room
// for this many characters and takes the width its row gives; its list
// shows every entry whole.
constexpr int kSubFunctionChars = 24;

void fitSubFunctionBox(QComboBox *box)
{
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(kSubFunctionChars);
    const QFontMetrics fm = box->fontMetrics();
    int widest = 0;
    for (int i = 0; i < box->count(); ++i)
        widest = qMax(widest, fm.horizontalAdvance(box->itemText(i)));
    box->view()->setMinimumWidth(widest + 2 * fm.averageCharWidth() + box->view()->frameWidth() * 2);
    // A text longer than the box shows from its start.
    if (QLineEdit *edit = box->lineEdit())
        edit->setCursorPosition(0);
}

// A page as the pane shows it: its sub-function box sized as above and its
// texts fitted (a page sets some of its widgets up, and so polishes them,
// before it is in the pane).
void fitPage(QWidget *page)
{
    for (QComboBox *box : page->findChildren<QComboBox *>(QStringLiteral("comboBoxSubService")))
        fitSubFunctionBox(box);
    FitContents::apply(page);
}

} // namespace

DialogCANUDSBootConfig::DialogCANUDSBootConfig(QWidget *parent, const QString &cataloguePath)
    : QDialog(parent), ui(new Ui::DialogCANUDSBootConfig)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);

    ServiceModel = new QStandardItemModel(this);
    ServiceModel->setHorizontalHeaderLabels({tr("服务列表")});
    ui->treeViewService->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->treeViewService->setModel(ServiceModel);
    // The services' names show whole: the tree is never narrower.
    FitContents::keepColumnShown(ui->treeViewService, 0);
    UdsServiceCatalogue::readToModel(ServiceModel,
                                     cataloguePath.isEmpty() ? UdsServiceCatalogue::defaultPath() : cataloguePath);
    // The catalogue reader puts a raw-message entry first; a flow has no such step.
    if (ServiceModel->rowCount() > 0)
        ServiceModel->removeRow(0);

    QTableWidget *t = ui->tableWidgetBootCmdList;
    t->setColumnCount(2);
    t->setHorizontalHeaderLabels({tr("描述"), tr("参数")});
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);

    const struct {
        QToolButton *button;
        QStyle::StandardPixmap icon;
    } icons[] = {{ui->toolButtonUp, QStyle::SP_ArrowUp},
                 {ui->toolButtonDown, QStyle::SP_ArrowDown},
                 {ui->toolButtonDelete, QStyle::SP_TrashIcon},
                 {ui->toolButtonClear, QStyle::SP_DialogResetButton},
                 {ui->toolButtonOpenFile, QStyle::SP_FileIcon},
                 {ui->toolButtonInsertPause, QStyle::SP_MediaPause},
                 {ui->toolButtonInsertDelay, QStyle::SP_BrowserReload},
                 {ui->toolButtonImport, QStyle::SP_DialogOpenButton},
                 {ui->toolButtonExport, QStyle::SP_DialogSaveButton}};
    for (const auto &i : icons)
        i.button->setIcon(style()->standardIcon(i.icon));

    // The parameter pane is as wide as its page: it never scrolls sideways.
    // It opens with room for the widest kind of page (a download step's)
    // and grows when a page needs more.
    ui->widgetServicePara->installEventFilter(this);
    reserveParameterWidth();
    resize(qMax(width(), minimumSizeHint().width()), height());

    const int w = width();
    ui->splitter->setSizes({int(w * 0.2), int(w * 0.43), int(w * 0.37)});
    resizeColumns();
}

DialogCANUDSBootConfig::~DialogCANUDSBootConfig()
{
    delete ui;
}

// ---------------------------------------------------------------- lookups

QStringList DialogCANUDSBootConfig::getSubServiceStrList(uint8_t serviceId) const
{
    const QStringList list = UdsFlowFile::SubServiceLookup::fromModel(*ServiceModel).subServiceStrList(serviceId);
    qCDebug(logWindow) << "Sub-services offered:" << list;
    return list;
}

QString DialogCANUDSBootConfig::getSubServiceStr(uint8_t serviceId, uint8_t subService) const
{
    return UdsFlowFile::SubServiceLookup::fromModel(*ServiceModel).subServiceStr(serviceId, subService);
}

// ------------------------------------------------------------------ files

bool DialogCANUDSBootConfig::saveUDSBootParaToFile(const QList<UDS_BOOT_PARA> &list, const QString &fileName,
                                                   QString *error)
{
    return UdsFlowFile::save(list, fileName, error);
}

UdsFlowFile::ReadResult DialogCANUDSBootConfig::readFlowFile(const QString &fileName)
{
    return UdsFlowFile::read(fileName, UdsFlowFile::SubServiceLookup::fromModel(*ServiceModel));
}

QString DialogCANUDSBootConfig::writeBack(QWidget *owner, const QList<UDS_BOOT_PARA> &steps, const QString &path)
{
    const WriteBack::Kind flow{tr("流程文件"), tr("保存文件"), QStringLiteral("(*.tflash)"), &UdsFlowFile::isOwnFlowFile};
    const QString target = WriteBack::target(owner, path, flow);
    if (target.isEmpty())
        return QString();
    QString error;
    if (!saveUDSBootParaToFile(steps, target, &error)) {
        qCWarning(logData).noquote() << "Flow not written back to" << target << error;
        Prompter::warning(owner, tr("警告"), tr("流程文件保存失败：%1").arg(target) + QStringLiteral("\n") + error);
        return QString();
    }
    return target;
}

void DialogCANUDSBootConfig::on_toolButtonExport_clicked()
{
    FileDialogEx dialog(this, tr("保存文件"), QString(), QLatin1String(kExportFilter));
    int format = 0;
    const QString name = dialog.getSaveFileNameAs(&format);
    if (name.isEmpty())
        return;
    QString error;
    if (!saveUDSBootParaToFile(UDSBootParaList, name, &error))
        Prompter::warning(this, tr("警告"), tr("流程文件保存失败：%1").arg(name) + QStringLiteral("\n") + error);
}

void DialogCANUDSBootConfig::on_toolButtonImport_clicked()
{
    FileDialogEx dialog(this, tr("打开文件"), QString(), QLatin1String(kFlowFilter));
    const QString name = dialog.getOpenFileName();
    if (name.isEmpty())
        return;
    // Read first: a file that cannot be read leaves the flow being edited alone.
    const UdsFlowFile::ReadResult r = readFlowFile(name);
    if (r.status != UdsFlowFile::Status::Ok) {
        Prompter::warning(this, tr("警告"), UdsFlowFile::errorText(r, name));
        return;
    }
    on_toolButtonClear_clicked();
    for (const UDS_BOOT_PARA &step : r.steps)
        addUDSParaToList(step);
    if (r.problemSteps > 0)
        Prompter::warning(this, tr("警告"),
                          tr("流程文件中有%1个步骤无法执行，已标记在列表中。").arg(r.problemSteps));
}

void DialogCANUDSBootConfig::on_toolButtonOpenFile_clicked()
{
    FileDialogEx dialog(this, tr("打开列表文件"), QStringLiteral("./"), FormUDSSendFile::messageFileFilter());
    const QString name = dialog.getOpenFileName();
    if (name.isEmpty() || !QFileInfo(name).isFile())
        return;
    UDS_BOOT_PARA step;
    step.ServiceID = UdsStep::SendMsg;
    step.UDSData.Name = UdsStepText::defaultName(UdsStep::SendMsg);
    step.SubService = name;
    addUDSParaToList(step);
}

// ----------------------------------------------------------- parameter area

void DialogCANUDSBootConfig::clearParameterArea()
{
    QLayout *area = ui->verticalLayoutServicePara;
    while (QLayoutItem *item = area->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->setParent(nullptr);
            delete w;
        }
        delete item;
    }
}

void DialogCANUDSBootConfig::setParameterForm(QWidget *form)
{
    clearParameterArea();
    fitPage(form);
    ui->verticalLayoutServicePara->addWidget(form);
    fitParameterPane();
}

void DialogCANUDSBootConfig::fitParameterPane()
{
    QScrollArea *area = ui->scrollAreaServicePara;
    QWidget *page = ui->widgetServicePara;
    // Room for the vertical scroll bar of a long page.
    const int bar = area->verticalScrollBar()->sizeHint().width();
    const int pageNeeds = qMax(page->minimumSizeHint().width(), page->minimumWidth());
    const int needs = qMin(pageNeeds + bar + 2 * area->frameWidth(), widestPane());
    if (needs > area->minimumWidth())
        area->setMinimumWidth(needs);
}

int DialogCANUDSBootConfig::widestPane() const
{
    // What the screen gives the window, less what the other panes need: on
    // a screen too small for the widest page, the page scrolls.
    const int others = minimumSizeHint().width() - ui->scrollAreaServicePara->minimumWidth();
    return FitContents::screenRoom(this).width() - others;
}

void DialogCANUDSBootConfig::reserveParameterWidth()
{
    // The download page of the catalogue's download service (the widest
    // kind of page), measured as the pane would show it.
    QString service = QStringLiteral("[34] RequestDownload");
    QStringList subServices;
    for (int r = 0; r < ServiceModel->rowCount(); ++r) {
        const QStandardItem *item = ServiceModel->item(r);
        if (UdsStepText::serviceId(item->text()) != UdsStep::Download)
            continue;
        service = item->text();
        for (int c = 0; c < item->rowCount(); ++c)
            subServices << item->child(c)->text();
    }
    if (subServices.isEmpty())
        subServices << QStringLiteral("00");
    FormCANUDSDownloadFile page(service, subServices, 0);
    // With every row it can show: an erase request and a check of its own.
    for (const char *name : {"comboBoxErase", "comboBoxExitTranPara"}) {
        if (auto *box = page.findChild<QComboBox *>(QLatin1String(name)))
            box->setCurrentIndex(1);
    }
    fitPage(&page);
    const QMargins m = ui->verticalLayoutServicePara->contentsMargins();
    const int bar = ui->scrollAreaServicePara->verticalScrollBar()->sizeHint().width();
    const int needs = page.minimumSizeHint().width() + m.left() + m.right() + bar
                      + 2 * ui->scrollAreaServicePara->frameWidth();
    ui->scrollAreaServicePara->setMinimumWidth(qMin(needs, widestPane()));
}

bool DialogCANUDSBootConfig::eventFilter(QObject *watched, QEvent *event)
{
    // A page whose rows change (an image's blocks listed, an erase mode
    // with its parameters) may need a wider pane.
    if (watched == ui->widgetServicePara && event->type() == QEvent::LayoutRequest)
        fitParameterPane();
    return QDialog::eventFilter(watched, event);
}

void DialogCANUDSBootConfig::on_treeViewService_clicked(const QModelIndex &index)
{
    const QStandardItem *item = ServiceModel->itemFromIndex(index);
    if (!item)
        return;
    QString service;
    QStringList subServices;
    int selected = 0;
    if (const QStandardItem *parent = item->parent()) {
        service = parent->text();
        for (int r = 0; r < parent->rowCount(); ++r)
            subServices << parent->child(r)->text();
        selected = item->row(); // the clicked entry itself, whatever its words
    } else {
        service = item->text();
        for (int r = 0; r < item->rowCount(); ++r)
            subServices << item->child(r)->text();
    }
    if (subServices.isEmpty())
        subServices << QStringLiteral("00");
    CurrentServiceID = UdsStepText::serviceId(service);
    QWidget *form;
    switch (CurrentServiceID) {
    case UdsStep::Security: form = new FormCANUDSSecureAccess(service, subServices, selected); break;
    case UdsStep::Download: form = new FormCANUDSDownloadFile(service, subServices, selected); break;
    case UdsStep::LinkControl: form = new FormCANUDSLinkControl(service, subServices, selected); break;
    default: form = new FormCANUDSNormal(service, subServices, selected); break;
    }
    setParameterForm(form);
    ui->pushButtonAddToList->setText(tr("添加到列表"));
    m_updateMode = false;
}

void DialogCANUDSBootConfig::showCurrentService(const UDS_BOOT_PARA &stored)
{
    // The page shows a stored description in the running language.
    UDS_BOOT_PARA para = stored;
    para.UDSData.Name = UdsStepText::shownName(stored.UDSData.Name);
    clearParameterArea();
    CurrentServiceID = para.ServiceID;
    QWidget *form;
    // A request step keeps its page whatever its service identifier names.
    switch (UdsStep::kindOf(para)) {
    case UdsStep::Security: {
        auto *page = new FormCANUDSSecureAccess(para);
        page->setSecurityLevel(para.SecurityLevel);
        form = page;
        break;
    }
    case UdsStep::Download: form = new FormCANUDSDownloadFile(para); break;
    case UdsStep::LinkControl: form = new FormCANUDSLinkControl(para); break;
    case UdsStep::Delay:
    case UdsStep::Pause: form = new FormCANUDSDelay(para); break;
    case UdsStep::SendMsg: form = new FormUDSSendFile(para); break;
    default: form = new FormCANUDSNormal(para); break;
    }
    setParameterForm(form);
    ui->pushButtonAddToList->setText(tr("更新到列表"));
    m_updateMode = true;
}

// ------------------------------------------------------------------ table

void DialogCANUDSBootConfig::setRowTexts(int row, const QString &describe, const QString &parameter)
{
    // A flow has any number of steps: its cells are items, no widgets.
    QTableWidget *t = ui->tableWidgetBootCmdList;
    for (int c = 0; c < 2; ++c) {
        QTableWidgetItem *item = t->item(row, c);
        if (!item) {
            item = new QTableWidgetItem;
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            t->setItem(row, c, item);
        }
        item->setText(c == 0 ? describe : parameter);
        item->setToolTip(item->text());
    }
}

void DialogCANUDSBootConfig::markProblem(int row, bool problem)
{
    // A step whose stored parameters could not be read shows them in red.
    if (QTableWidgetItem *item = ui->tableWidgetBootCmdList->item(row, 1))
        item->setData(Qt::ForegroundRole, problem ? QVariant(QBrush(QColor(200, 0, 0))) : QVariant());
}

QString DialogCANUDSBootConfig::rowText(int row, int column) const
{
    const QTableWidgetItem *item = ui->tableWidgetBootCmdList->item(row, column);
    return item ? item->text() : QString();
}

void DialogCANUDSBootConfig::addUDSParaToList(const UDS_BOOT_PARA &para)
{
    QTableWidget *t = ui->tableWidgetBootCmdList;
    const int current = t->currentRow();
    const int row = current >= 1 ? current + 1 : t->rowCount();
    t->insertRow(row);
    const QString parameter = para.Problem.isEmpty() ? UdsStepText::parameterText(para, false) : para.Problem;
    setRowTexts(row, UdsStepText::shownName(para.UDSData.Name), parameter);
    markProblem(row, !para.Problem.isEmpty());
    UDSBootParaList.insert(row, para);
}

void DialogCANUDSBootConfig::on_tableWidgetBootCmdList_clicked(const QModelIndex &index)
{
    if (index.row() < UDSBootParaList.size())
        showCurrentService(UDSBootParaList.at(index.row()));
}

void DialogCANUDSBootConfig::on_pushButtonAddToList_clicked()
{
    QLayoutItem *item = ui->verticalLayoutServicePara->itemAt(0);
    if (!item) {
        qCDebug(logWindow).noquote() << "No step form is shown";
        return;
    }
    QWidget *form = item->widget();
    if (!form) {
        qCDebug(logWindow).noquote() << "The step form is missing";
        return;
    }
    // Byte fields that are no hex bytes are refused, with the part and its
    // place, before the step is kept.
    QString refusal;
    if (auto *f = qobject_cast<FormCANUDSDownloadFile *>(form))
        refusal = f->hexRefusal();
    else if (auto *f = qobject_cast<FormCANUDSSecureAccess *>(form))
        refusal = f->hexRefusal();
    else if (auto *f = qobject_cast<FormCANUDSRequest *>(form))
        refusal = f->hexRefusal();
    if (!refusal.isEmpty()) {
        qCWarning(logWindow).noquote() << "UDS step refused:" << refusal;
        Prompter::warning(this, tr("警告"), refusal);
        return;
    }
    UDS_BOOT_PARA step;
    step.ServiceID = CurrentServiceID;
    QString describe;
    if (auto *f = qobject_cast<FormCANUDSDelay *>(form)) {
        step.UDSData.Name = f->getDescribe();
        step.UDSData.DelayMs = f->getDelayTime();
    } else if (auto *f = qobject_cast<FormUDSSendFile *>(form)) {
        step.UDSData.Name = f->getDescribe();
        step.SubService = f->getDataFileName();
    } else if (auto *f = qobject_cast<FormCANUDSDownloadFile *>(form)) {
        step.UDSData = f->getUDSData();
        step.SubServiceList = f->getSubServiceStrList();
        step.SubService = f->getSubServiceText();
        step.TxFilePara = f->getUDSTxFilePara();
    } else if (auto *f = qobject_cast<FormCANUDSSecureAccess *>(form)) {
        step.UDSData = f->getUDSData();
        step.SubServiceList = f->getSubServiceStrList();
        step.SubService = f->getSubServiceText();
        step.GenerateKeyFile = f->getUnlockDllFile();
        step.ExSeed = f->getExSeed();
        step.SecurityLevel = f->getSecurityLevel();
    } else if (auto *f = qobject_cast<FormCANUDSRequest *>(form)) {
        if (auto *link = qobject_cast<FormCANUDSLinkControl *>(form))
            step.LinkControlBaud = link->getNewBaud();
        step.UDSData = f->getUDSData();
        step.SubServiceList = f->getSubServiceStrList();
        step.SubService = f->getSubServiceText();
        // The general page makes a request step, also of a service that
        // names a kind of its own (a bare 0x34 request).
        step.AsRequest = qobject_cast<FormCANUDSNormal *>(form) && UdsStep::namesKind(step.ServiceID);
    }

    // A description is stored as files keep it, whatever the language.
    step.UDSData.Name = UdsStepText::storedName(step.UDSData.Name);

    if (!m_updateMode) {
        addUDSParaToList(step);
        return;
    }
    const int row = ui->tableWidgetBootCmdList->currentRow();
    if (row < 0 || row >= UDSBootParaList.size())
        return;
    // An updated step read from a file keeps the forms its file wrote for
    // the values that were not changed (paths as written, sub-functions).
    const UdsStepOrigin &origin = UDSBootParaList.at(row).Origin;
    if (UdsStep::kindOf(UDSBootParaList.at(row)) == UdsStep::kindOf(step)
        && UDSBootParaList.at(row).ServiceID == step.ServiceID && UDSBootParaList.at(row).Unparsed.isEmpty())
        step.Origin = origin;
    setRowTexts(row, UdsStepText::shownName(step.UDSData.Name), UdsStepText::parameterText(step, true));
    markProblem(row, false);
    UDSBootParaList[row] = step;
    qCDebug(logWindow).noquote() << "UDS step changed: sub-function" << step.SubService << "security level" << step.SecurityLevel;
}

void DialogCANUDSBootConfig::insertDelayOrPause(uint8_t serviceId)
{
    UDS_BOOT_PARA step;
    step.ServiceID = serviceId;
    step.UDSData.Name = UdsStepText::defaultName(serviceId);
    step.UDSData.DelayMs = ui->spinBoxDelay->value();
    addUDSParaToList(step);
}

void DialogCANUDSBootConfig::on_toolButtonInsertDelay_clicked()
{
    insertDelayOrPause(UdsStep::Delay);
}

void DialogCANUDSBootConfig::on_toolButtonInsertPause_clicked()
{
    insertDelayOrPause(UdsStep::Pause);
}

void DialogCANUDSBootConfig::on_toolButtonDelete_clicked()
{
    const int row = ui->tableWidgetBootCmdList->currentRow();
    if (row < 0 || row >= UDSBootParaList.size())
        return;
    ui->tableWidgetBootCmdList->removeRow(row);
    UDSBootParaList.removeAt(row);
}

void DialogCANUDSBootConfig::swapRows(int a, int b)
{
    UDSBootParaList.swapItemsAt(a, b);
    QTableWidget *t = ui->tableWidgetBootCmdList;
    for (int c = 0; c < 2; ++c) {
        QTableWidgetItem *ia = t->takeItem(a, c);
        QTableWidgetItem *ib = t->takeItem(b, c);
        t->setItem(a, c, ib);
        t->setItem(b, c, ia);
    }
    ui->tableWidgetBootCmdList->setCurrentCell(b, 0);
    showCurrentService(UDSBootParaList.at(b));
}

void DialogCANUDSBootConfig::on_toolButtonUp_clicked()
{
    const int row = ui->tableWidgetBootCmdList->currentRow();
    if (row <= 0 || row >= UDSBootParaList.size())
        return;
    swapRows(row, row - 1);
}

void DialogCANUDSBootConfig::on_toolButtonDown_clicked()
{
    const int row = ui->tableWidgetBootCmdList->currentRow();
    if (row < 0 || row + 1 >= UDSBootParaList.size())
        return;
    swapRows(row, row + 1);
}

void DialogCANUDSBootConfig::on_toolButtonClear_clicked()
{
    UDSBootParaList.clear();
    ui->tableWidgetBootCmdList->setRowCount(0);
}

void DialogCANUDSBootConfig::setUDSParaList(const QList<UDS_BOOT_PARA> &list)
{
    on_toolButtonClear_clicked();
    for (const UDS_BOOT_PARA &step : list)
        addUDSParaToList(step);
}

void DialogCANUDSBootConfig::on_pushButtonUpdateToFlow_clicked()
{
    emit listHaveUpdate();
    close();
}

// ------------------------------------------------------------------ sizes

void DialogCANUDSBootConfig::resizeColumns()
{
    UdsFlowTable::fitColumns(ui->tableWidgetBootCmdList);
}

void DialogCANUDSBootConfig::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    resizeColumns();
}

void DialogCANUDSBootConfig::on_splitter_splitterMoved(int, int)
{
    resizeColumns();
}
