#include "linldfviewform.h"

#include "channelboxrefill.h"
#include "decodeddatasave.h"
#include "fitcontents.h"
#include "ldfdecodedwriter.h"
#include "linldffiltermodel.h"
#include "linviewentry.h"
#include "logfile.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDebug>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTimer>
#include <QTimerEvent>
#include <QTreeView>

namespace {

const QColor kSignalColor(83, 38, 31);
const QColor kChangedColor(0, 0, 255);

// The row key of update mode: the PID byte as received and the channel.
int rowKey(const LIN_EX_MSG &m)
{
    return (int(m.PID) << 4) | (m.ChannelKind & 0x0F);
}

QList<QStandardItem *> itemsOf(const QStringList &cells, const QColor *color)
{
    QList<QStandardItem *> items;
    items.reserve(cells.size());
    for (const QString &text : cells) {
        auto *item = new QStandardItem(text);
        if (color)
            item->setForeground(*color);
        items << item;
    }
    return items;
}

} // namespace

LINLDFViewForm::LINLDFViewForm(QList<DEV_STATE> list, int markNum, QWidget *parent)
    : QWidget(parent)
    , MarkNum(markNum)
{
    for (int &i : FrameIndexById)
        i = -1;
    setupUi();
    HeaderList = getHeaderList();
    DevStateList = std::move(list);

    DataModel = new QStandardItemModel(0, 9, this);
    DataModel->setHorizontalHeaderLabels(HeaderList);
    FilterModel = new LINLDFFilterModel(this);
    FilterModel->setSourceModel(DataModel);
    FilterModel->setFilterKeyColumn(3);
    FilterModel->setFilterCaseSensitivity(Qt::CaseInsensitive);
    treeView->setModel(FilterModel);
    treeView->setFocusPolicy(Qt::NoFocus);
    treeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    treeView->setSelectionBehavior(QAbstractItemView::SelectRows);
    treeView->setUniformRowHeights(true);
    treeView->setContextMenuPolicy(Qt::CustomContextMenu);
    // Each column as wide as the texts it holds (measured again as frames
    // and signals come in), never narrower than its title; the last one
    // takes the rest.
    treeView->header()->setStretchLastSection(true);
    for (int c = 0; c + 1 < DataModel->columnCount(); ++c)
        FitContents::fitColumnToItems(treeView, c);
    FitContents::fitHeaderTitles(treeView->header());

    // Filling the combo selects its first entry and loads that LDF.
    updateDevChannelCombo(DevStateList);
    DisplayTimerId = startTimer(100, Qt::CoarseTimer);
}

LINLDFViewForm::~LINLDFViewForm()
{
    if (DisplayTimerId)
        killTimer(DisplayTimerId);
    stopSaving(false);
}

void LINLDFViewForm::setupUi()
{
    setObjectName(QStringLiteral("LINLDFViewForm"));
    setWindowTitle(QStringLiteral("Form"));
    resize(1294, 688);
    auto *grid = new QGridLayout(this);

    auto *top = new QHBoxLayout;
    label = new QLabel(tr("设备通道："), this);
    label->setObjectName(QStringLiteral("label"));
    comboBoxDevAndChannel = new QComboBox(this);
    comboBoxDevAndChannel->setObjectName(QStringLiteral("comboBoxDevAndChannel"));
    comboBoxDevAndChannel->setMinimumWidth(200);
    top->addWidget(label);
    top->addWidget(comboBoxDevAndChannel);
    const auto button = [this](const char *name, const QString &text, bool checkable, bool checked) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setCheckable(checkable);
        b->setChecked(checked);
        return b;
    };
    pushButtonClearData = button("pushButtonClearData", tr("清空数据"), false, false);
    pushButtonPause = button("pushButtonPause", tr("暂停显示"), true, false);
    pushButtonRoll = button("pushButtonRoll", tr("滚动显示"), true, true);
    pushButtonUpdateDisplay = button("pushButtonUpdateDisplay", tr("更新显示"), true, true);
    pushButtonExpanAll = button("pushButtonExpanAll", tr("展开所有"), true, false);
    for (QPushButton *b : {pushButtonClearData, pushButtonPause, pushButtonRoll, pushButtonUpdateDisplay, pushButtonExpanAll})
        top->addWidget(b);
    top->addStretch();
    label_2 = new QLabel(tr("数据过滤："), this);
    label_2->setObjectName(QStringLiteral("label_2"));
    lineEditMsgFilter = new QLineEdit(this);
    lineEditMsgFilter->setObjectName(QStringLiteral("lineEditMsgFilter"));
    comboBoxMsgFilter = new QComboBox(this);
    comboBoxMsgFilter->setObjectName(QStringLiteral("comboBoxMsgFilter"));
    comboBoxMsgFilter->setMinimumWidth(80);
    comboBoxMsgFilter->addItems({tr("帧名称"), QStringLiteral("ID[PID]")});
    top->addWidget(label_2);
    top->addWidget(lineEditMsgFilter);
    top->addWidget(comboBoxMsgFilter);
    grid->addLayout(top, 0, 0);

    treeView = new QTreeView(this);
    treeView->setObjectName(QStringLiteral("treeView"));
    treeView->setStyleSheet(QStringLiteral("selection-background-color: rgb(185,205,246);"));
    grid->addWidget(treeView, 1, 0);

    auto *bottom = new QHBoxLayout;
    labelBusActive = new QLabel(this);
    labelBusActive->setObjectName(QStringLiteral("labelBusActive"));
    labelMsgActive = new QLabel(this);
    labelMsgActive->setObjectName(QStringLiteral("labelMsgActive"));
    setLamp(labelBusActive, "gray");
    setLamp(labelMsgActive, "gray");
    bottom->addWidget(labelBusActive);
    bottom->addWidget(labelMsgActive);
    bottom->addStretch();
    label_3 = new QLabel(tr("间隔时间："), this);
    label_3->setObjectName(QStringLiteral("label_3"));
    spinBoxSaveTime = new QSpinBox(this);
    spinBoxSaveTime->setObjectName(QStringLiteral("spinBoxSaveTime"));
    spinBoxSaveTime->setRange(0, 10000000);
    label_4 = new QLabel(tr("毫秒"), this);
    label_4->setObjectName(QStringLiteral("label_4"));
    label_5 = new QLabel(tr("文件名称："), this);
    label_5->setObjectName(QStringLiteral("label_5"));
    lineEditSaveFileName = new QLineEdit(this);
    lineEditSaveFileName->setObjectName(QStringLiteral("lineEditSaveFileName"));
    pushButtonSaveDataToFile = button("pushButtonSaveDataToFile", tr("保存数据"), false, false);
    for (QWidget *w : std::initializer_list<QWidget *>{label_3, spinBoxSaveTime, label_4, label_5, lineEditSaveFileName,
                                                       pushButtonSaveDataToFile})
        bottom->addWidget(w);
    grid->addLayout(bottom, 2, 0);

    Saving = new DecodedDataSave(this, pushButtonSaveDataToFile, lineEditSaveFileName, spinBoxSaveTime,
                                 {"LDF view", DecodedDataSave::Pacing::LastOrWhole, false, true});
    Saving->lockWhileSaving({comboBoxDevAndChannel});

    QMetaObject::connectSlotsByName(this);
}

QStringList LINLDFViewForm::getHeaderList() const
{
    return ldfHeaderList();
}

void LINLDFViewForm::setLamp(QLabel *lamp, const char *color)
{
    lamp->setPixmap(QPixmap(QStringLiteral(":/image/trafficlight_%1_16px.png").arg(QLatin1String(color))));
    lamp->setProperty("lamp", QLatin1String(color));
}

void LINLDFViewForm::updateDevChannelCombo(const QList<DEV_STATE> &list)
{
    // Only a channel that is gone (or a first one) reaches the box's handler.
    ChannelBoxRefill::refill(comboBoxDevAndChannel, linChannelEntries(list));
}

void LINLDFViewForm::getCurrentDev(const QString &text)
{
    int handle = 0;
    quint8 channel = 0;
    if (!ChannelBoxRefill::chosenChannel(comboBoxDevAndChannel, &handle, &channel)) {
        CurrentDevState = DEV_STATE();
        CurrentChannel = -1;
        return;
    }
    for (const DEV_STATE &d : qAsConst(DevStateList)) {
        if (d.DevHandle == handle) {
            CurrentDevState = d;
            break;
        }
    }
    CurrentChannel = channel < LIN_PORT_CHANNELS ? channel : -1;
    qCDebug(logWindow).noquote() << "LDF view shows" << text;
}

void LINLDFViewForm::loadLDFFrames()
{
    LDFFrames.clear();
    for (int &i : FrameIndexById)
        i = -1;
    LoadedDecoder.reset();
    if (CurrentChannel < 0 || CurrentChannel >= LIN_PORT_CHANNELS)
        return;
    const QSharedPointer<LDFDecoder> decoder = CurrentDevState.pLDFDecoder[CurrentChannel];
    LoadedDecoder = decoder;
    if (!decoder)
        return;
    // The decoder's frames with their coded signals, unconditional frames
    // first, then the diagnostic frames.
    LDFFrames = decoder->AllFrames;
    for (int i = LDFFrames.size() - 1; i >= 0; --i)
        FrameIndexById[LDFFrames.at(i).ID & 0x3F] = i;
}

LDFDecoder::LIN_FRAME LINLDFViewForm::frameOf(uint8_t pid) const
{
    const int i = FrameIndexById[pid & 0x3F];
    return i < 0 ? LDFDecoder::LIN_FRAME() : LDFFrames.at(i);
}

void LINLDFViewForm::on_comboBoxDevAndChannel_currentIndexChanged(int index)
{
    // A file being saved holds one channel's frames decoded with its LDF:
    // the box is locked meanwhile, and a change that comes anyway (the
    // channel gone) ends the file first.
    if (Saving->saving())
        stopSaving();
    getCurrentDev(comboBoxDevAndChannel->itemText(index));
    if (CurrentChannel < 0) {
        setLamp(labelBusActive, "gray");
        return;
    }
    setLamp(labelBusActive, "green");
    showChannelLdf();
}

void LINLDFViewForm::showChannelLdf()
{
    loadLDFFrames();
    // Rows of the previous channel stay; those the new LDF knows are drawn
    // with its signals at the next tick.
    for (LDF_VIEW_FRAME &entry : FrameList) {
        if (FrameIndexById[entry.Msg.PID & 0x3F] >= 0) {
            entry.Frame = frameOf(entry.Msg.PID);
            entry.Updated = true;
        }
    }
}

void LINLDFViewForm::on_DevStateChanged(QList<DEV_STATE> list)
{
    DevStateList = std::move(list);
    updateDevChannelCombo(DevStateList);
    // The selected channel's record as it is now; its frames are read again
    // only when its LDF is another one now.
    getCurrentDev(comboBoxDevAndChannel->currentText());
    setLamp(labelBusActive, CurrentChannel >= 0 ? "green" : "gray");
    const QSharedPointer<LDFDecoder> decoder =
        CurrentChannel >= 0 ? CurrentDevState.pLDFDecoder[CurrentChannel] : QSharedPointer<LDFDecoder>();
    if (CurrentChannel >= 0 && !LDFDecoder::sameLdf(decoder.data(), LoadedDecoder.data()) && !Saving->saving())
        showChannelLdf();
}

void LINLDFViewForm::on_gotNewData(int DevHandle, char LINIndex, QList<LIN_EX_MSG> LINMsgList)
{
    const bool ours = DevHandle == CurrentDevState.DevHandle && int(LINIndex) == CurrentChannel;
    if (ours) {
        const int first = Saving->firstDue(LINMsgList.size());
        if (first < LINMsgList.size())
            writeMsgToFile(DevHandle, LINIndex, LINMsgList.mid(first));
    }
    if (!ours || PauseFlag)
        return;

    bool appended = false;
    for (const LIN_EX_MSG &m : qAsConst(LINMsgList)) {
        if (m.MsgType == 5)
            continue;
        if (UpdateDisplayFlag) {
            int index = -1;
            const int key = rowKey(m);
            for (int i = 0; i < FrameList.size(); ++i) {
                if (rowKey(FrameList.at(i).Msg) == key) {
                    index = i;
                    break;
                }
            }
            if (index >= 0) {
                FrameList[index].Msg = m;
                FrameList[index].Updated = true;
                renderEntry(index);
                continue;
            }
            LDF_VIEW_FRAME entry;
            entry.Msg = m;
            entry.Frame = frameOf(m.PID);
            FrameList.append(entry);
            appendFrameRow(convertFrameToStrList(DataModel->rowCount(), CurrentChannel, entry, CurrentDevState),
                           decodeSubRows(entry));
            appended = true;
        } else {
            LDF_VIEW_FRAME entry;
            entry.Msg = m;
            entry.Frame = frameOf(m.PID);
            appendFrameRow(convertFrameToStrList(DataModel->rowCount(), CurrentChannel, entry, CurrentDevState),
                           decodeSubRows(entry));
            appended = true;
        }
    }
    if (appended) {
        if (!UpdateDisplayFlag && pushButtonExpanAll->isChecked())
            treeView->expandAll();
        if (RollFlag)
            treeView->scrollToBottom();
    }
    MsgActiveTime = 0;
}

void LINLDFViewForm::renderEntry(int index)
{
    const LDF_VIEW_FRAME &entry = FrameList.at(index);
    updateFrameRow(index, convertFrameToStrList(index, CurrentChannel, entry, CurrentDevState), decodeSubRows(entry));
}

void LINLDFViewForm::appendFrameRow(const QStringList &frameCells, const QList<QStringList> &signalRows)
{
    const QList<QStandardItem *> row = itemsOf(frameCells, nullptr);
    for (const QStringList &cells : signalRows)
        row.first()->appendRow(itemsOf(cells, &kSignalColor));
    DataModel->appendRow(row);
}

void LINLDFViewForm::updateFrameRow(int row, const QStringList &frameCells, const QList<QStringList> &signalRows)
{
    if (row >= DataModel->rowCount())
        return;
    for (int column : {1, 2, 5, 6, 8}) {
        QStandardItem *item = DataModel->item(row, column);
        if (item && item->text() != frameCells.value(column))
            item->setText(frameCells.value(column));
    }
    QStandardItem *head = DataModel->item(row, 0);
    if (head->rowCount() == signalRows.size()) {
        for (int r = 0; r < signalRows.size(); ++r) {
            for (int c = 0; c < signalRows.at(r).size() && c < 9; ++c) {
                QStandardItem *cell = head->child(r, c);
                if (!cell)
                    continue;
                const QString &text = signalRows.at(r).at(c);
                const QColor color = cell->text() != text ? kChangedColor : kSignalColor;
                if (cell->foreground().color() != color)
                    cell->setForeground(color);
                if (cell->text() != text)
                    cell->setText(text);
            }
        }
        return;
    }
    head->removeRows(0, head->rowCount());
    for (const QStringList &cells : signalRows)
        head->appendRow(itemsOf(cells, &kSignalColor));
}

void LINLDFViewForm::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == DisplayTimerId) {
        if (UpdateDisplayFlag) {
            if (pushButtonExpanAll->isChecked())
                treeView->expandAll();
            for (int i = 0; i < FrameList.size(); ++i) {
                if (!FrameList.at(i).Updated)
                    continue;
                renderEntry(i);
                FrameList[i].Updated = false;
            }
        }
        MsgActiveTime += 100;
        setLamp(labelMsgActive, MsgActiveTime >= 2000 ? "gray" : "blue");
    }
}

void LINLDFViewForm::on_lineEditMsgFilter_textChanged(const QString &text)
{
    FilterModel->setFilterFixedString(text);
}

void LINLDFViewForm::on_comboBoxMsgFilter_currentIndexChanged(int index)
{
    FilterModel->setFilterKeyColumn(index == 0 ? 3 : 7);
    FilterModel->setFilterFixedString(lineEditMsgFilter->text());
}

void LINLDFViewForm::on_pushButtonClearData_clicked()
{
    DataModel->removeRows(0, DataModel->rowCount());
    FrameList.clear();
}

void LINLDFViewForm::on_pushButtonPause_clicked(bool checked)
{
    PauseFlag = checked;
}

void LINLDFViewForm::on_pushButtonExpanAll_clicked(bool checked)
{
    if (checked)
        treeView->expandAll();
    else
        treeView->collapseAll();
}

void LINLDFViewForm::on_pushButtonRoll_clicked(bool checked)
{
    RollFlag = checked;
}

void LINLDFViewForm::on_pushButtonUpdateDisplay_clicked(bool checked)
{
    DataModel->removeRows(0, DataModel->rowCount());
    FrameList.clear();
    UpdateDisplayFlag = checked;
}

void LINLDFViewForm::closeEvent(QCloseEvent *event)
{
    stopSaving();
    emit windowClosed(MarkNum);
    QWidget::closeEvent(event);
}

// ---------------------------------------------------------------- menu

void LINLDFViewForm::on_treeView_customContextMenuRequested(const QPoint &pos)
{
    if (LDFFrames.isEmpty())
        return;
    const QModelIndex index = FilterModel->mapToSource(treeView->indexAt(pos));
    if (!index.isValid())
        return;
    const QModelIndex first = index.sibling(index.row(), 0);
    if (!first.parent().isValid())
        return; // a frame row
    const QString sigName = first.sibling(first.row(), 4).data().toString();
    const QModelIndex parentRow = first.parent();
    const QString frameName = parentRow.sibling(parentRow.row(), 3).data().toString();
    if (sigName.isEmpty() || frameName.isEmpty())
        return;
    bool known = false;
    for (const auto &f : qAsConst(LDFFrames)) {
        if (f.Name != frameName)
            continue;
        for (const auto &s : f.Signals)
            known = known || s.Name == sigName;
        if (known)
            break;
    }
    if (!known)
        return;

    QMenu menu(this);
    // The open curve windows of the main window, when the view is docked
    // in it.
    QList<QWidget *> curveWindows;
    QWidget *top = window();
    if (top && top->metaObject()->indexOfMethod("getLINWaveWindows()") >= 0)
        QMetaObject::invokeMethod(top, "getLINWaveWindows", Qt::DirectConnection,
                                  Q_RETURN_ARG(QList<QWidget *>, curveWindows));
    QList<int> numbers;
    for (QWidget *w : qAsConst(curveWindows)) {
        int number = -1;
        if (w && QMetaObject::invokeMethod(w, "getFormIndex", Qt::DirectConnection, Q_RETURN_ARG(int, number)))
            numbers << number;
    }
    if (!numbers.isEmpty()) {
        QMenu *sub = menu.addMenu(tr("添加曲线到"));
        for (int n : qAsConst(numbers))
            sub->addAction(tr("信号曲线%1").arg(n + 1))->setData(QVariantList{0, n}); // titles count from 1
    }
    menu.addAction(tr("曲线显示"))->setData(QVariantList{0, -1});
    menu.addAction(tr("表盘显示"))->setData(QVariantList{1, -1});
    menu.addAction(tr("布尔量显示"))->setData(QVariantList{2, -1});
    menu.addAction(tr("数值显示"))->setData(QVariantList{3, -1});
    QAction *chosen = menu.exec(QCursor::pos());
    if (!chosen)
        return;
    const QVariantList values = chosen->data().toList();
    if (values.size() < 2)
        return;
    const int showType = values.at(0).toInt();
    const int waveIndex = values.at(1).toInt();
    const DEV_STATE dev = CurrentDevState;
    const int channel = CurrentChannel;
    QTimer::singleShot(0, this, [this, dev, channel, frameName, sigName, showType, waveIndex] {
        emit showSignalInWaveView(dev, channel, frameName, sigName, showType, waveIndex);
    });
}

// -------------------------------------------------------------- saving

void LINLDFViewForm::on_pushButtonSaveDataToFile_clicked()
{
    if (Saving->saving()) {
        stopSaving();
        return;
    }
    SaveFrameCount = 0;
    SaveWriter.reset(new LDFDecodedWriter(LDFFrames, LDFDecodedWriter::ViewStyle));
    if (!Saving->start(LDFDecodedWriter::header()))
        SaveWriter.reset();
}

void LINLDFViewForm::stopSaving(bool report)
{
    Saving->stop(report);
    SaveWriter.reset();
}

void LINLDFViewForm::on_spinBoxSaveTime_valueChanged(int value)
{
    Saving->intervalChanged(value);
}

void LINLDFViewForm::writeMsgToFile(int DevHandle, int LINIndex, const QList<LIN_EX_MSG> &list)
{
    if (DevHandle != CurrentDevState.DevHandle || LINIndex != CurrentChannel || !Saving->saving() || !SaveWriter)
        return;
    if (CurrentChannel >= 0 && CurrentChannel < LIN_PORT_CHANNELS)
        SaveWriter->setStartTime(CurrentDevState.LINStartTime[CurrentChannel]);
    QByteArray block;
    for (const LIN_EX_MSG &m : list)
        SaveWriter->append(m, block);
    SaveFrameCount = int(SaveWriter->count());
    Saving->write(block);
}
