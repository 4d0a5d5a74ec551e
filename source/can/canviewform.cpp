#include "canviewform.h"
#include "ui_canviewform.h"

#include "appsettings.h"
#include "canviewentry.h"
#include "colortextdelegate.h"
#include "dialogcandisplaysetting.h"
#include "dialogcanmsgsoftfilter.h"
#include "helpers.h"
#include "prompter.h"
#include "recordfile.h"
#include "recordfileset.h"
#include "scrollbarmapper.h"
#include "threadprocesscanshowdata.h"
#include "threadsoftfiltermsg.h"
#include "usermodel.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QDebug>
#include <QDialog>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QProgressBar>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSettings>
#include <QSignalBlocker>
#include <QTimer>
#include <QTimerEvent>
#include <QWheelEvent>

namespace {

const char *const kGrayLight = ":/image/trafficlight_gray_16px.png";
const char *const kBlueLight = ":/image/trafficlight_blue_16px.png";
const char *const kGreenLight = ":/image/trafficlight_green_16px.png";

CANViewForm::DialogHook &dialogHook()
{
    static CANViewForm::DialogHook hook;
    return hook;
}

bool passesFilter(const CAN_FILTER_SETTING &s, const CAN_MSG &m)
{
    return ThreadSoftFilterMsg::filterCANMsg(s, m);
}

bool passesFilter(const CAN_FILTER_SETTING &s, const CANFD_MSG &m)
{
    return ThreadSoftFilterMsg::filterCANFDMsg(s, m);
}

const DEV_STATE *findDevice(const QList<DEV_STATE> &list, int handle)
{
    for (const DEV_STATE &dev : list) {
        if (dev.DevHandle == handle)
            return &dev;
    }
    return nullptr;
}

} // namespace

void CANViewForm::setDialogHook(DialogHook hook)
{
    dialogHook() = std::move(hook);
}

int CANViewForm::runDialog(QDialog *dialog)
{
    if (dialogHook())
        return dialogHook()(dialog);
    return dialog->exec();
}

CANViewForm::CANViewForm(QList<DEV_STATE> DevStateList, int MarkNum, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CANViewForm)
    , markNum(MarkNum)
{
    ui->setupUi(this);
    settings = openSettings();
    forceClearData = settings->value(QStringLiteral("Ferrolyzer/ForceClearData"), true).toBool();

    scrollBarMapper = new ScrollBarMapper(ui->verticalScrollBar, this);
    scrollBarMapper->setObjectName(QStringLiteral("verticalScrollBarMapper"));
    connect(scrollBarMapper, &ScrollBarMapper::valueChanged, this,
            &CANViewForm::on_verticalScrollBarMapper_valueChanged);

    devStateList = DevStateList;
    tempFiles = std::make_unique<RecordFileSet>(dataCacheDir(), markNum);
    softFilter = new SoftFilterControl(this);
    connect(softFilter, &SoftFilterControl::currentProcess, this, &CANViewForm::softFilterProcess);
    connect(softFilter, &SoftFilterControl::filterMsgEnd, this, &CANViewForm::on_filterMsgEnd);

    processThread = new ThreadProcessCANShowData();

    QTreeView *tree = ui->treeViewCAN;
    tree->setUniformRowHeights(true);
    tree->setAlternatingRowColors(true);
    tree->setAnimated(false);
    tree->setSortingEnabled(false);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    ui->tableWidgetCAN->hide();
    QFont mono(QStringLiteral("Monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    ui->tableWidgetCAN->setFont(mono);

    updateDevAndChannelList(devStateList);
    displaySetting = readCANDisplaySetting(*settings);
    initDone = true;
    if (ui->comboBoxDevAndChannel->count() > 0)
        loadShowData(ui->comboBoxDevAndChannel->itemText(0));
    refreshTimerId = startTimer(200, Qt::CoarseTimer);

    progressWait = new QProgressBar(this);
    progressWait->setRange(0, 0);
    progressWait->setTextVisible(false);
    progressWait->setMinimumSize(160, 160);
    progressWait->resize(160, 160);
    progressWait->setStyleSheet(QStringLiteral("color: rgb(225,102,255);"));
    progressWait->hide();

    buildMenus();
    updateTimerId = startTimer(200, Qt::CoarseTimer);
}

CANViewForm::~CANViewForm()
{
    shutdown();
    delete processThread; // stops its loop and waits for it
    delete ui;
}

void CANViewForm::buildMenus()
{
    viewMenu = new QMenu(tr("视图操作"), this);
    actPauseDisplay = viewMenu->addAction(tr("暂停显示"));
    actPauseDisplay->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    actPauseDisplay->setCheckable(true);
    connect(actPauseDisplay, &QAction::toggled, this, &CANViewForm::ActPauseDisplay_toggled);
    actScrollDisplay = viewMenu->addAction(tr("滚动显示"));
    actScrollDisplay->setShortcut(QKeySequence(QStringLiteral("Ctrl+R")));
    actScrollDisplay->setCheckable(true);
    actScrollDisplay->setChecked(true);
    connect(actScrollDisplay, &QAction::triggered, this, &CANViewForm::ActScrollDisplay_toggled);
    QAction *display = viewMenu->addAction(tr("显示设置"));
    connect(display, &QAction::triggered, this, &CANViewForm::ActDisplaySetting_triggered);
    actUpdateDisplay = viewMenu->addAction(tr("更新显示"));
    actUpdateDisplay->setShortcut(QKeySequence(QStringLiteral("Ctrl+U")));
    actUpdateDisplay->setCheckable(true);
    connect(actUpdateDisplay, &QAction::triggered, this, &CANViewForm::ActUpdateDisplay_toggled);

    dataMenu = new QMenu(tr("数据操作"), this);
    // Opening and saving traces arrive with their own feature; the entries
    // are listed so the menu has its final shape.
    QAction *open = dataMenu->addAction(tr("打开文件"));
    open->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    open->setEnabled(false);
    QAction *save = dataMenu->addAction(tr("保存文件"));
    save->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    save->setEnabled(false);
    QAction *clear = dataMenu->addAction(tr("清空数据"));
    clear->setShortcut(QKeySequence(QStringLiteral("Alt+C")));
    connect(clear, &QAction::triggered, this, &CANViewForm::ActClearData_triggered);
    actAutoSave = dataMenu->addAction(tr("自动保存"));
    actAutoSave->setShortcut(QKeySequence(QStringLiteral("Alt+S")));
    actAutoSave->setCheckable(true);
    actAutoSave->setEnabled(false); // automatic saving comes with its own feature
    actDataFilter = dataMenu->addAction(tr("数据过滤"));
    actDataFilter->setShortcut(QKeySequence(QStringLiteral("Ctrl+F")));
    actDataFilter->setCheckable(true);
    connect(actDataFilter, &QAction::triggered, this, &CANViewForm::ActDataFilter_toggled);
    // The shortcuts work while the view has focus.
    addActions(viewMenu->actions());
    addActions(dataMenu->actions());

    struct Button
    {
        QToolButton *button;
        const char *text;
        const char *icon;
    };
    const Button buttons[] = {
        {ui->toolButtonViewMenu, QT_TR_NOOP("视图操作"), ":/image/theme.png"},
        {ui->toolButtonDataMenu, QT_TR_NOOP("数据操作"), ":/image/download.png"},
        {ui->toolButtonPauseDisplay, QT_TR_NOOP("暂停显示"), ":/image/pause.png"},
        {ui->toolButtonClearData, QT_TR_NOOP("清空数据"), ":/image/trash.png"},
    };
    for (const Button &b : buttons) {
        b.button->setText(tr(b.text));
        b.button->setIcon(QIcon(QString::fromLatin1(b.icon)));
        b.button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    }
    ui->toolButtonViewMenu->setMenu(viewMenu);
    ui->toolButtonViewMenu->setPopupMode(QToolButton::MenuButtonPopup);
    ui->toolButtonDataMenu->setMenu(dataMenu);
    ui->toolButtonDataMenu->setPopupMode(QToolButton::MenuButtonPopup);
}

// ------------------------------------------------------------ entries, files

int CANViewForm::recordSizeOf(const DEV_STATE &dev) const
{
    return dev.CANFDSupport ? int(sizeof(CANFD_MSG)) : int(sizeof(CAN_MSG));
}

QString CANViewForm::createShowTempFileName(const QString &text, bool filtered) const
{
    if (text.isEmpty())
        return userModel ? userModel->fileName() : QString();
    return filtered ? RecordFilePair::filteredName(dataCacheDir(), text, markNum)
                    : RecordFilePair::allRecordsName(dataCacheDir(), text, markNum);
}

QStringList CANViewForm::tempFileNames() const
{
    return tempFiles ? tempFiles->fileNames() : QStringList();
}

QStringList CANViewForm::updateDevAndChannelList(const QList<DEV_STATE> &DevStateList)
{
    QComboBox *box = ui->comboBoxDevAndChannel;
    const QSignalBlocker blocker(box);
    const QString current = box->currentText();
    const QStringList entries = canViewEntries(DevStateList);
    for (const QString &entry : entries) {
        int handle = 0;
        quint8 channel = 0;
        const DEV_STATE *dev = parseCANEntryText(entry, &handle, &channel) ? findDevice(DevStateList, handle) : nullptr;
        if (!dev || !tempFiles || tempFiles->find(entry))
            continue;
        tempFiles->ensure(entry, recordSizeOf(*dev));
        msgNumMap.insert(createShowTempFileName(entry, false), MSG_NUM());
        msgNumMap.insert(createShowTempFileName(entry, true), MSG_NUM());
    }
    box->clear();
    box->addItems(entries);
    const int at = entries.indexOf(current);
    if (at >= 0)
        box->setCurrentIndex(at);
    return entries;
}

void CANViewForm::loadShowData(const QString &text)
{
    int handle = 0;
    quint8 channel = 0;
    if (initDone && text.size() > 8 && parseCANEntryText(text, &handle, &channel)) {
        showDevHandle = handle;
        showChannel = channel;
        showEntryText = text;
        const QString fileName = createShowTempFileName(text, filterOn);
        qDebug() << "\n\nshowDataTempFileName = " << fileName;

        // The old model goes only after the table holds the new one (or none).
        UserModel *old = userModel;
        QItemSelectionModel *oldSelection = ui->treeViewCAN->selectionModel();
        userModel = nullptr;
        RecordFilePair *pair = tempFiles ? tempFiles->find(text) : nullptr;
        if (pair) {
            qDebug() << "loadShowData " << fileName;
            if (const DEV_STATE *dev = findDevice(devStateList, showDevHandle))
                currentDevState = *dev;
            userModel = new UserModel(fileName, currentDevState, displaySetting);
        }
        ui->treeViewCAN->setModel(userModel);
        delete oldSelection;
        delete old;
        if (userModel) {
            scrollBarMapper->setMaximum(qint64(userModel->getMsgNum()));
            lastScrollMax = -1; // follow the newest records of the new file at the next tick
            setupTable();
            showCounters(fileName);
        }
    }
    QTimer::singleShot(10, this, &CANViewForm::getTreeViewSize);
}

void CANViewForm::setupTable()
{
    QStringList titles = userModel->getHeaderList();
    titles << tr("帧数量");
    QTableWidget *table = ui->tableWidgetCAN;
    table->clear();
    table->setRowCount(0);
    table->setColumnCount(titles.size());
    table->setHorizontalHeaderLabels(titles);
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    table->setShowGrid(false);
    table->setSortingEnabled(false);
    table->setFocusPolicy(Qt::NoFocus);
    processThread->clearShowMsgList();

    ColorTextDelegate *oldDelegate = colorDelegate;
    colorDelegate = new ColorTextDelegate(ColorTextDelegate::KindCAN, this);
    colorDelegate->setHeaderList(titles);
    table->setItemDelegate(colorDelegate);
    delete oldDelegate;

    ui->treeViewCAN->show();
    ui->treeViewCAN->setFocusPolicy(Qt::NoFocus);
    ui->treeViewCAN->header()->setHighlightSections(true);
    updateColumnWidth();
}

void CANViewForm::removeTempFiles()
{
    UserModel *old = userModel;
    userModel = nullptr;
    ui->treeViewCAN->setModel(nullptr);
    delete old;
    if (!tempFiles)
        return;
    const QStringList names = tempFiles->fileNames();
    tempFiles->removeAll();
    for (const QString &name : names)
        qDebug() << "delete " << name;
}

void CANViewForm::on_comboBoxDevAndChannel_currentIndexChanged(const QString &arg1)
{
    qDebug() << "\narg1 = " << arg1;
    loadShowData(arg1);
    setLight(ui->labelBusActive, QString::fromLatin1(arg1.size() > 7 ? kGreenLight : kGrayLight));
}

void CANViewForm::on_DevStateChanged(QList<DEV_STATE> DevStateList)
{
    devStateList = DevStateList;
    initDone = false;
    const QStringList entries = updateDevAndChannelList(devStateList);
    initDone = true;
    const QString current = ui->comboBoxDevAndChannel->currentText();
    if (!entries.isEmpty())
        loadShowData(current);
    setLight(ui->labelBusActive, QString::fromLatin1(current.size() >= 8 ? kGreenLight : kGrayLight));
}

// ------------------------------------------------------------ record path

template <typename Msg>
void CANViewForm::acceptBatch(int DevHandle, char CANIndex, const QList<Msg> &list)
{
    if (DevHandle != showDevHandle || (quint8(CANIndex) != showChannel && showChannel != 255))
        return;
    emit gotNewData(DevHandle, quint8(CANIndex), list);
    RecordFilePair *pair = tempFiles ? tempFiles->find(showEntryText) : nullptr;
    if (!pair || list.isEmpty())
        return;
    if (pair->all().recordSize() != int(sizeof(Msg))) {
        // Classic records for a CAN FD entry (or the reverse) would be read
        // back with the wrong layout; they are not written.
        qWarning() << "CANViewForm: batch of" << sizeof(Msg) << "byte records for a file of"
                   << pair->all().recordSize() << "byte records ignored";
        return;
    }
    idleTime = 0;
    const bool filterLive = filterOn && filterDone;
    const CAN_FILTER_SETTING setting = filterSetting;

    if (!pauseFlag && updateFlag && userModel) {
        if (filterLive) {
            QList<Msg> passing;
            for (const Msg &m : list) {
                if (passesFilter(setting, m))
                    passing.append(m);
            }
            processThread->appendMsgList(userModel, displaySetting, passing);
        } else {
            processThread->appendMsgList(userModel, displaySetting, list);
        }
    }

    const QString nameAll = createShowTempFileName(showEntryText, false);
    const QString nameFiltered = createShowTempFileName(showEntryText, true);
    msgNumMap[nameAll];
    msgNumMap[nameFiltered];
    MSG_NUM &countAll = msgNumMap[nameAll];
    MSG_NUM &countFiltered = msgNumMap[nameFiltered];
    const bool ok = pair->appendBatchList(
        list, filterLive, [&setting](const Msg &m) { return passesFilter(setting, m); },
        [&countAll](const Msg &m) { countCANRecord(m, countAll); },
        [&countFiltered](const Msg &m) { countCANRecord(m, countFiltered); });
    throttledFlush(pair->filtered().file());
    throttledFlush(pair->all().file());

    if (!pauseFlag && userModel)
        scrollBarMapper->setMaximum(qint64(userModel->getMsgNum()));

    if (!ok && !writeFailureReported) {
        // Once per view: the view keeps recording what it can.
        writeFailureReported = true;
        const QString error = pair->all().writeFailed() ? pair->all().lastError() : pair->filtered().lastError();
        qWarning() << "CANViewForm: writing the temporary record file failed:" << error;
        Prompter::warning(this, tr("警告"),
                          tr("临时数据文件写入失败，数据记录不完整（磁盘空间不足？）：\n%1").arg(error));
    }
}

void CANViewForm::on_gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList)
{
    acceptBatch(DevHandle, CANIndex, CANFDMsgList);
}

void CANViewForm::on_gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList)
{
    acceptBatch(DevHandle, CANIndex, CANMsgList);
}

// ------------------------------------------------------------ display

void CANViewForm::on_verticalScrollBarMapper_valueChanged(qlonglong value)
{
    if (!userModel)
        return;
    const int visible = visibleRowCount(ui->treeViewCAN->viewport()->height(), RecordTableModel::kRowHeight);
    const qint64 total = pauseFlag ? scrollBarMapper->maximum() : qint64(userModel->getMsgNum());
    const RowWindow window = computeRowWindow(total, visible, value);
    userModel->setRowCount(qulonglong(window.rowCount));
    userModel->setRowOffset(qulonglong(window.offset));
    userModel->refreshVisibleRows();
}

void CANViewForm::refreshTreeView()
{
    if (!userModel)
        return;
    on_verticalScrollBarMapper_valueChanged(scrollBarMapper->value());
    updateColumnWidth();
}

void CANViewForm::getTreeViewSize()
{
    refreshTreeView();
}

void CANViewForm::on_splitter_splitterMoved(int, int)
{
    refreshTreeView();
}

int CANViewForm::columnOf(int column) const
{
    // The model's titles come from the formatter in the current language;
    // the column is found by its place in the ShowMask, not by its title.
    return userModel ? CANFormatter::columnIndex(userModel->displaySetting().ShowMask, column) : -1;
}

void CANViewForm::updateColumnWidth()
{
    if (!userModel)
        return;
    const int w = ui->treeViewCAN->width();
    const int count = userModel->getHeaderList().size();
    for (int i = 0; i < count; ++i) {
        ui->treeViewCAN->setColumnWidth(i, w * 60 / 1152);
        ui->tableWidgetCAN->setColumnWidth(i, w * 60 / 1152);
    }
    static const struct {
        int column;
        int tree;
        int table;
    } widths[] = {
        {CANFormatter::ColData, 310, 310},  {CANFormatter::ColTime, 135, 135},
        {CANFormatter::ColLineNum, 80, 80}, {CANFormatter::ColId, 120, 120},
        {CANFormatter::ColCANType, 80, 80}, {CANFormatter::ColDevice, 100, 80},
    };
    for (const auto &c : widths) {
        const int i = columnOf(c.column);
        if (i < 0 || i >= count)
            continue;
        ui->treeViewCAN->setColumnWidth(i, w * c.tree / 1152);
        ui->tableWidgetCAN->setColumnWidth(i, w * c.table / 1152);
    }
}

void CANViewForm::showCounters(const QString &fileName)
{
    const MSG_NUM n = msgNumMap.value(fileName);
    ui->labelMsgRevCount->setText(QStringLiteral("%1").arg(n.RevMsgNum));
    ui->labelMsgSendCount->setText(QStringLiteral("%1").arg(n.SendMsgNum));
    ui->labelMsgError->setText(QStringLiteral("%1").arg(n.ErrMsgNum));
}

void CANViewForm::setLight(QWidget *label, const QString &image)
{
    // The image name is kept as a property, so the light's state can be read.
    if (label->property("lightImage").toString() == image)
        return;
    label->setProperty("lightImage", image);
    static_cast<QLabel *>(label)->setPixmap(QPixmap(image));
}

void CANViewForm::refreshTick()
{
    if (userModel) {
        if (scrollFlag) {
            const qint64 max = scrollBarMapper->maximum();
            if (max != lastScrollMax) {
                scrollBarMapper->setValue(max);
                lastScrollMax = max;
                on_verticalScrollBarMapper_valueChanged(scrollBarMapper->value());
            }
        } else {
            on_verticalScrollBarMapper_valueChanged(scrollBarMapper->value());
        }
    }
    idleTime += 100;
    if (idleTime > 1999) {
        idleTime = 2000; // stays gray; no overflow however long the view idles
        setLight(ui->labelMsgActive, QString::fromLatin1(kGrayLight));
    } else {
        setLight(ui->labelMsgActive, QString::fromLatin1(kBlueLight));
        showCounters(createShowTempFileName(showEntryText, filterOn));
    }
}

void CANViewForm::updateTick()
{
    if (!updateFlag || pauseFlag)
        return;
    const bool changed = processThread->fadeShowMsgColor();
    const int rows = processThread->getShowMsgNum();
    QTableWidget *table = ui->tableWidgetCAN;
    if (table->rowCount() < rows) {
        const int columns = table->columnCount();
        for (int r = table->rowCount(); r < rows; ++r) {
            table->insertRow(r);
            table->setRowHeight(r, RecordTableModel::kRowHeight);
            for (int c = 0; c < columns; ++c)
                table->setItem(r, c, new QTableWidgetItem());
        }
    } else if (!changed) {
        return;
    }
    if (colorDelegate)
        colorDelegate->setShowMsgList(processThread->getShowRows());
    table->viewport()->update();
}

void CANViewForm::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == refreshTimerId)
        refreshTick();
    else if (event->timerId() == updateTimerId)
        updateTick();
    else
        QWidget::timerEvent(event);
}

void CANViewForm::wheelEvent(QWheelEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (!ui->treeViewCAN->geometry().contains(ui->treeViewCAN->parentWidget()->mapFrom(this, pos))) {
        event->ignore();
        return;
    }
    const qint64 v = scrollBarMapper->value();
    if (event->angleDelta().y() > 0) {
        if (v > 0)
            scrollBarMapper->setValue(v - 1);
    } else if (v < scrollBarMapper->maximum()) {
        scrollBarMapper->setValue(v + 1);
    }
    event->accept();
}

void CANViewForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    refreshTreeView();
    if (progressWait && progressWait->isVisible())
        centreProgressWait();
}

void CANViewForm::centreProgressWait()
{
    progressWait->move((width() - progressWait->width()) / 2, (height() - progressWait->height()) / 2);
}

void CANViewForm::setViewFont(QFont font)
{
    for (QObject *child : children()) {
        if (child->isWidgetType())
            static_cast<QWidget *>(child)->setFont(font);
    }
}

// ------------------------------------------------------------ actions

void CANViewForm::ActPauseDisplay_toggled(bool checked)
{
    qDebug() << "checked = " << (checked ? "true" : "false");
    pauseFlag = checked;
    if (userModel)
        scrollBarMapper->setMaximum(qint64(userModel->getMsgNum()));
    showCounters(createShowTempFileName(showEntryText, filterOn));
    const QString text = checked ? tr("继续显示") : tr("暂停显示");
    ui->toolButtonPauseDisplay->setText(text);
    ui->toolButtonPauseDisplay->setIcon(
        QIcon(QString::fromLatin1(checked ? ":/image/start.png" : ":/image/pause.png")));
    ui->toolButtonPauseDisplay->setChecked(checked);
    actPauseDisplay->setText(text);
}

void CANViewForm::on_toolButtonPauseDisplay_clicked(bool checked)
{
    actPauseDisplay->setChecked(checked);
}

void CANViewForm::ActScrollDisplay_toggled(bool checked)
{
    scrollFlag = checked;
}

void CANViewForm::ActUpdateDisplay_toggled(bool checked)
{
    updateFlag = checked;
    if (checked) {
        ui->tableWidgetCAN->show();
        processThread->startProcess();
    } else {
        ui->tableWidgetCAN->hide();
        processThread->stopProcess();
    }
    on_verticalScrollBarMapper_valueChanged(scrollBarMapper->value());
}

void CANViewForm::ActClearData_triggered()
{
    if (!forceClearData
        && Prompter::question(this, tr("提示"), tr("确定要清空当前显示的所有数据？"),
                              QMessageBox::Yes | QMessageBox::No)
               != QMessageBox::Yes)
        return;
    clearShowData();
}

void CANViewForm::on_toolButtonClearData_clicked()
{
    ActClearData_triggered();
}

void CANViewForm::clearShowData()
{
    RecordFilePair *pair = tempFiles && !showEntryText.isEmpty() ? tempFiles->find(showEntryText) : nullptr;
    if (pair) {
        const QString fileName = createShowTempFileName(showEntryText, filterOn);
        if (filterOn && softFilter->isRunning()) {
            // The pass would go on writing the file being emptied: the cleared
            // filtered file starts from now, with live frames.
            softFilter->stop();
            filterDone = true;
            progressWait->hide();
        }
        RecordFile &file = filterOn ? pair->filtered() : pair->all();
        {
            QMutexLocker lock(&pair->all().mutex());
            file.clear();
        }
        throttledFlush(file.file());
        msgNumMap[fileName] = MSG_NUM();
        showCounters(fileName);
        // The range shrinks with the file, also while paused.
        scrollBarMapper->setMaximum(0);
        scrollBarMapper->setValue(0);
        lastScrollMax = 0;
    }
    if (updateFlag) {
        processThread->clearShowMsgList();
        ui->tableWidgetCAN->setRowCount(0);
    }
    if (userModel) {
        userModel->resetTimeBase();
        on_verticalScrollBarMapper_valueChanged(0);
        emit userModel->layoutChanged();
    }
}

void CANViewForm::ActDisplaySetting_triggered()
{
    DialogCANDisplaySetting dialog(displaySetting, this);
    if (runDialog(&dialog) != QDialog::Accepted)
        return;
    displaySetting = dialog.displaySetting();
    writeCANDisplaySetting(*settings, displaySetting);
    loadShowData(ui->comboBoxDevAndChannel->currentText());
}

void CANViewForm::ActDataFilter_toggled(bool checked)
{
    const QString entry = ui->comboBoxDevAndChannel->currentText();
    if (checked) {
        DialogCANMsgSoftFilter dialog(filterSetting, this);
        if (runDialog(&dialog) != QDialog::Accepted) {
            const QSignalBlocker blocker(actDataFilter);
            actDataFilter->setChecked(false);
        } else {
            filterSetting = dialog.filterSetting;
            filterOn = true;
            softFilter->stop();
            RecordFilePair *pair = tempFiles && !entry.isEmpty() ? tempFiles->find(entry) : nullptr;
            if (pair && pair->all().isOpen() && pair->filtered().isOpen()) {
                auto *pass = new ThreadSoftFilterMsg(&pair->filtered(), &pair->all(), filterSetting,
                                                     currentDevState.CANFDSupport != 0, &pair->all().mutex());
                filterEntryText = entry;
                filterDone = false;
                progressWait->show();
                progressWait->raise();
                centreProgressWait();
                softFilter->start(pass);
            }
        }
    } else {
        filterOn = false;
        softFilter->stop();
        if (!filterDone) {
            filterDone = true;
            progressWait->hide();
        }
    }
    loadShowData(entry);
    qDebug() << "enableFilter = " << (filterOn ? "true" : "false");
}

void CANViewForm::softFilterProcess(int process)
{
    if (filterOn && showEntryText == filterEntryText)
        scrollBarMapper->setMaximum(process);
}

void CANViewForm::on_filterMsgEnd(int MsgNum, MSG_NUM tMsgNum)
{
    progressWait->hide();
    filterDone = true;
    // The pass may have rebuilt the file of an entry that is no longer shown.
    if (showEntryText == filterEntryText && !pauseFlag)
        scrollBarMapper->setMaximum(MsgNum);
    msgNumMap[createShowTempFileName(filterEntryText, true)] = tMsgNum;
    qDebug() << "filterMsgEnd";
}

// Opens a menu where it stands when the pointer is inside it, else at the pointer.
static void popupMenu(QMenu *menu)
{
    const QPoint at = QCursor::pos();
    menu->popup(menu->geometry().contains(at) ? menu->pos() : at);
}

void CANViewForm::on_toolButtonViewMenu_clicked()
{
    popupMenu(viewMenu);
}

void CANViewForm::on_toolButtonDataMenu_clicked()
{
    popupMenu(dataMenu);
}

// ------------------------------------------------------------ end

void CANViewForm::shutdown()
{
    if (closed)
        return;
    closed = true;
    // Workers first: the filter pass reads and writes the files removed below.
    softFilter->stop();
    processThread->stopProcess();
    processThread->wait();
    removeTempFiles();
    if (refreshTimerId)
        killTimer(refreshTimerId);
    if (updateTimerId)
        killTimer(updateTimerId);
    refreshTimerId = updateTimerId = 0;
}

void CANViewForm::closeEvent(QCloseEvent *event)
{
    const bool first = !closed;
    shutdown();
    if (first)
        emit windowClosed(markNum);
    event->accept();
}
