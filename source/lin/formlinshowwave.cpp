/*
 * Shows LIN signals as curve, gauge, boolean and LCD windows inside an MDI area, chosen from a
 * tree of LDF frames or a tree of user-defined ones. The combo entry selects CurrentDevState and
 * LINIndex, which lead to the channel's LDF decoder, its tree and its saved windows. A context
 * menu copies the clicked items to CurrentFrame and CurrentSignal, and the act slots open windows
 * from those copies. Incoming messages are passed on by signal to the open windows. Registry keeps
 * a record of each window, from which the layout file is written.
 */
#include "formlinshowwave.h"

#include "appsettings.h"
#include "dialoglinaddusersig.h"
#include "filedialogex.h"
#include "formboolshow.h"
#include "formgaugeshow.h"
#include "formlcdshow.h"
#include "formwaveshowall.h"
#include "linusersignalfile.h"
#include "prompter.h"
#include "showwindowregistry.h"
#include "signalviewform.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>

const char FormLINShowWave::kLayoutFile[] = "LINShowWaveWindow.ini";

namespace {

const QSize kCurveAllSize(980, 450);
const QSize kCurveOneSize(720, 380);

// Items are read-only because their text serves as the lookup name: menuFor() finds the frame and
// signal by it.
QStandardItem *treeItem(const char *icon, const QString &name)
{
    auto *item = new QStandardItem(QIcon(QLatin1String(icon)), name);
    item->setEditable(false);
    return item;
}

// In `frames`, the first frame of that name that has a signal of that name.
bool findIn(const QList<LDFDecoder::LIN_FRAME> &frames, const QString &frameName, const QString &sigName,
            LDFDecoder::LIN_FRAME &frame, LDFDecoder::LIN_SIGNAL &signal)
{
    // A frame of the right name without the signal does not end the search. Both outputs are
    // written only on a hit, so callers may pass CurrentFrame and CurrentSignal directly and keep
    // them on a miss.
    for (const LDFDecoder::LIN_FRAME &f : frames) {
        if (f.Name != frameName)
            continue;
        for (const LDFDecoder::LIN_SIGNAL &s : f.Signals) {
            if (s.Name == sigName) {
                frame = f;
                signal = s;
                return true;
            }
        }
    }
    return false;
}

// The form in which a window's signals are recorded and saved, such as "Frame|Signal".
// findSignalByKey() splits it again when a layout is restored, so both sides must agree on it.
QString signalKey(const QString &frame, const QString &signal)
{
    return QStringLiteral("%1|%2").arg(frame, signal);
}

template <class Window>
void dropWindow(QList<Window *> &list, int index)
{
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i)->formIndex == index) {
            list.removeAt(i);
            return;
        }
    }
}

} // namespace

QString FormLINShowWave::workingCopyPath()
{
    return configDir + QLatin1String(LINUserSignalFile::kWorkingCopyName);
}

// Saving and restoring both go through these names; changing one would leave existing layout files
// unread.
const ShowWindowKeys &FormLINShowWave::layoutKeys()
{
    static const ShowWindowKeys keys{QStringLiteral("LDFFile"), QStringLiteral("LINIndex"), false};
    return keys;
}

// ---------------------------------------------------------------- construction

FormLINShowWave::FormLINShowWave(QList<DEV_STATE> devStateList, int markNum, QWidget *parent)
    : QWidget(parent)
{
    // Comes first because the rest of the constructor uses the widgets it creates.
    buildForm();
    MarkNum = markNum;
    DevStateList = devStateList;
    LINIndex = -1;
    // The registry and both tree models must exist before updateDevChannelCombo() below: filling
    // the combo can run the selection slot at once, which saves the layout, loads the LDF tree and
    // restores windows.
    Registry = new ShowWindowRegistry(mdiArea, this);

    LDFTreeModel = new QStandardItemModel(this);
    LDFTreeModel->setHorizontalHeaderLabels({tr("LDF帧/信号")});
    treeViewMsgSigLDF->setModel(LDFTreeModel);
    UserTreeModel = new QStandardItemModel(this);
    UserTreeModel->setHorizontalHeaderLabels({tr("自定义帧/信号")});
    treeViewMsgSigUser->setModel(UserTreeModel);

    QString error;
    // A missing file is the normal first start and is not logged; a read failure is logged without
    // a message to the user.
    if (QFile::exists(workingCopyPath()) && !LINUserSignalFile::read(workingCopyPath(), &UserFrameList, &error))
        qWarning() << "LIN user signals not read:" << error;
    loadUserTree();

    updateDevChannelCombo(DevStateList);
    // Covers an application exit in which this form gets no close event.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &FormLINShowWave::saveShowWindowsToFile);
}

FormLINShowWave::~FormLINShowWave() = default;

void FormLINShowWave::buildForm()
{
    setObjectName(QStringLiteral("FormLINShowWave"));
    resize(1267, 738);
    // The shared builder creates the widgets; the members are only pointers to them, so the slots
    // can use them directly.
    const SignalViewForm f = SignalViewForm::build(
        this, "treeViewMsgSigLDF", {tr("设备及通道："), tr("导入信号文件"), tr("保存信号到文件"), tr("新增信号")});
    splitter_2 = f.splitter_2;
    mdiArea = f.mdiArea;
    splitter = f.splitter;
    label = f.label;
    comboBoxDevAndChannel = f.comboBoxDevAndChannel;
    treeViewMsgSigLDF = f.databaseTree;
    treeViewMsgSigUser = f.userTree;
    pushButtonOpenUserSigFile = f.pushButtonOpenUserSigFile;
    pushButtonSaveUserSigFile = f.pushButtonSaveUserSigFile;
    pushButtonAddNewSig = f.pushButtonAddNewSig;

    connect(comboBoxDevAndChannel, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { on_comboBoxDevAndChannel_currentIndexChanged(comboBoxDevAndChannel->itemText(index)); });
    connect(treeViewMsgSigLDF, &QWidget::customContextMenuRequested, this,
            &FormLINShowWave::on_treeViewMsgSigLDF_customContextMenuRequested);
    connect(treeViewMsgSigUser, &QWidget::customContextMenuRequested, this,
            &FormLINShowWave::on_treeViewMsgSigUser_customContextMenuRequested);
    connect(pushButtonOpenUserSigFile, &QPushButton::clicked, this,
            &FormLINShowWave::on_pushButtonOpenUserSigFile_clicked);
    connect(pushButtonSaveUserSigFile, &QPushButton::clicked, this,
            &FormLINShowWave::on_pushButtonSaveUserSigFile_clicked);
    connect(pushButtonAddNewSig, &QPushButton::clicked, this, &FormLINShowWave::on_pushButtonAddNewSig_clicked);
}

// ---------------------------------------------------------------- device and channel

void FormLINShowWave::updateDevChannelCombo(const QList<DEV_STATE> &list)
{
    const QString remembered = comboBoxDevAndChannel->currentText();
    QStringList entries;
    for (const DEV_STATE &dev : list) {
        // Sent for each device, even one without a channel to list, so that open curve windows
        // learn of a stopped device too.
        emit DevStateChanged(dev);
        for (int i = 0; i < dev.LINChannelNum && i < LIN_PORT_CHANNELS; ++i) {
            if (!dev.LINChStarted[i] || dev.LINChBusType[i] != BUS_LIN)
                continue;
            // Channel numbers are shown from 1: handle 0x1A, channel 0 in master mode ends in
            // "-[0000001A][LIN1]-Master". selectDevChannel() parses this text and showLDFSignal()
            // compares its start, so all three must change together.
            entries << dev.ModelName + QString::asprintf("-[%08X][LIN%d]", uint32_t(dev.DevHandle), i + 1)
                           + (dev.LINConfig[i].MasterMode ? QStringLiteral("-Master") : QStringLiteral("-Slave"));
        }
    }
    if (!remembered.isEmpty() && entries.contains(remembered)) {
        // Without the flag, clear() and addItems() would each look like a user's choice and reload
        // the channel, passing through an empty selection.
        FillingList = true;
        comboBoxDevAndChannel->clear();
        comboBoxDevAndChannel->addItems(entries);
        comboBoxDevAndChannel->setCurrentText(remembered);
        FillingList = false;
        return;
    }
    // The old entry is gone, so the index changes are let through and the slot follows the combo's
    // new selection.
    comboBoxDevAndChannel->clear();
    comboBoxDevAndChannel->addItems(entries);
}

// Reads handle and channel back from a combo text: "X-[0000001A][LIN2]-Master" gives handle 0x1A
// and LINIndex 1. LINIndex is reset first, so a text that doesn't parse leaves -1, no channel.
// CurrentDevState is replaced only when a listed device has that handle.
void FormLINShowWave::selectDevChannel(const QString &text)
{
    LINIndex = -1;
    if (text.size() <= 8)
        return;
    const int open = text.indexOf(QLatin1Char('['));
    const int close = text.indexOf(QLatin1Char(']'));
    if (open >= 0 && close > open) {
        bool ok = false;
        const uint32_t handle = text.mid(open + 1, close - open - 1).toUInt(&ok, 16);
        if (ok) {
            for (const DEV_STATE &dev : qAsConst(DevStateList)) {
                if (uint32_t(dev.DevHandle) == handle) {
                    CurrentDevState = dev;
                    break;
                }
            }
        }
    }
    const int at = text.indexOf(QLatin1String("[LIN"));
    // Reads a single digit, so the text can name channels 1 to 9; loadChannelLDF() checks the
    // result against LIN_PORT_CHANNELS.
    if (at >= 0 && at + 4 < text.size() && text.at(at + 4).isDigit())
        LINIndex = text.at(at + 4).digitValue() - 1;
}

// Expects CurrentDevState and LINIndex to be set already. Without a decoder for the channel it
// stops before touching the shown channels or restoring windows.
void FormLINShowWave::loadChannelLDF()
{
    CurrentLDFDecoder.reset();
    if (LINIndex >= 0 && LINIndex < LIN_PORT_CHANNELS)
        CurrentLDFDecoder = CurrentDevState.pLDFDecoder[LINIndex];
    if (!CurrentLDFDecoder)
        return;
    loadLDFTree();
    // File, device and channel together identify a layout. Each combination is noted once, and the
    // whole list is passed on at saving, so channels shown earlier are included along with the
    // current one.
    const ShowWindowLayout::Channel shown{getLDFFileName(), uint(CurrentDevState.DevHandle), LINIndex};
    bool known = false;
    for (const ShowWindowLayout::Channel &c : qAsConst(ShownChannels))
        known = known || (c.File == shown.File && c.DevHandle == shown.DevHandle && c.Channel == shown.Channel);
    if (!known)
        ShownChannels << shown;
    restoreWindows();
}

QString FormLINShowWave::getLDFFileName() const
{
    // Forward slashes give one spelling of the path on Windows, which matters because the result
    // is compared and used as part of a key.
    return CurrentLDFDecoder ? QDir::fromNativeSeparators(CurrentLDFDecoder->LdfFilePath) : QString();
}

void FormLINShowWave::on_comboBoxDevAndChannel_currentIndexChanged(QString text)
{
    if (FillingList)
        return;
    // Saved before the switch, because loadChannelLDF() may read the same layout file to restore
    // windows of the new channel.
    saveShowWindowsToFile();
    selectDevChannel(text);
    loadChannelLDF();
}

void FormLINShowWave::on_DevStateChanged(QList<DEV_STATE> list)
{
    saveShowWindowsToFile();
    // The new list must be in place before the combo is filled, since the selection slot looks the
    // device up in DevStateList.
    DevStateList = list;
    updateDevChannelCombo(list);
    // Needed even when the combo text is unchanged: that refill is silent, and CurrentDevState
    // would stay a copy of the old state. If the slot did run, the repeat opens nothing twice, as
    // RestoredKeys stops a second restore.
    selectDevChannel(comboBoxDevAndChannel->currentText());
    loadChannelLDF();
}

// Relays to the windows, which connect to this form's signal when opened. No filtering by device
// or channel happens here.
void FormLINShowWave::on_gotNewData(int DevHandle, char linIndex, QList<LIN_EX_MSG> MsgList)
{
    emit gotNewData(DevHandle, linIndex, MsgList);
}

// ---------------------------------------------------------------- trees and menus

void FormLINShowWave::loadLDFTree()
{
    // Removing the rows, unlike clear() on the model, keeps the header label.
    LDFTreeModel->removeRows(0, LDFTreeModel->rowCount());
    if (!CurrentLDFDecoder)
        return;
    for (const LDFDecoder::LIN_FRAME &f : qAsConst(CurrentLDFDecoder->UnconditionalFrames)) {
        QStandardItem *top = treeItem(":/image/Frame.png", f.Name);
        for (const LDFDecoder::LIN_SIGNAL &s : f.Signals)
            top->appendRow(treeItem(":/image/Signals.png", s.Name));
        LDFTreeModel->appendRow(top);
    }
}

// Rebuilds the tree and also writes the working copy, so a change to UserFrameList should end with
// this call: tree and file then follow the list together.
void FormLINShowWave::loadUserTree()
{
    UserTreeModel->removeRows(0, UserTreeModel->rowCount());
    for (const LDFDecoder::LIN_FRAME &f : qAsConst(UserFrameList)) {
        // CurrentFrame is a copy, so after an edit it is renewed by name; otherwise the act slots
        // would go on with the old definition.
        if (f.Name == CurrentFrame.Name)
            CurrentFrame = f;
        QStandardItem *top = treeItem(":/image/Frame.png", f.Name);
        for (const LDFDecoder::LIN_SIGNAL &s : f.Signals) {
            if (s.Name == CurrentSignal.Name)
                CurrentSignal = s;
            top->appendRow(treeItem(":/image/Signals.png", s.Name));
        }
        UserTreeModel->appendRow(top);
    }
    treeViewMsgSigUser->expandAll();
    writeWorkingCopy();
}

// A failure is only logged, as this runs after each change and not at the user's request.
void FormLINShowWave::writeWorkingCopy()
{
    QString error;
    if (!LINUserSignalFile::write(workingCopyPath(), UserFrameList, &error))
        qWarning() << "LIN user signals not saved:" << error;
}

// The submenu for adding to a curve appears only while a curve window is open; editing and
// deleting are offered for user signals alone.
void FormLINShowWave::addSignalEntries(QMenu &menu, bool userTree)
{
    if (!WaveWindowList.isEmpty()) {
        QMenu *sub = menu.addMenu(tr("添加曲线到"));
        // The action carries its window only as text, number first and then the translated suffix.
        // actAddWaveShow() removes that same suffix to get the number back.
        for (FormWaveShowAll *w : qAsConst(WaveWindowList))
            connect(sub->addAction(QString::number(w->getFormIndex()) + tr("信号曲线")), &QAction::triggered, this,
                    &FormLINShowWave::actAddWaveShow);
    }
    connect(menu.addAction(tr("曲线显示")), &QAction::triggered, this, &FormLINShowWave::actWaveShow);
    connect(menu.addAction(tr("表盘显示")), &QAction::triggered, this, &FormLINShowWave::actPanelShow);
    connect(menu.addAction(tr("布尔量显示")), &QAction::triggered, this, &FormLINShowWave::actBoolShow);
    connect(menu.addAction(tr("数值显示")), &QAction::triggered, this, &FormLINShowWave::actLCDShow);
    if (userTree) {
        connect(menu.addAction(tr("编辑信号")), &QAction::triggered, this, &FormLINShowWave::editSignal);
        connect(menu.addAction(tr("删除信号")), &QAction::triggered, this, &FormLINShowWave::deleteSignal);
    }
}

// Serves both trees; userTree chooses the frame list to search and the extra entries. The clicked
// frame and signal are stored before the menu runs, because the triggered slots take no arguments
// and read CurrentFrame and CurrentSignal.
void FormLINShowWave::menuFor(QTreeView *tree, QStandardItemModel *model, const QPoint &pos, bool userTree)
{
    const QModelIndex index = tree->indexAt(pos);
    if (!index.isValid())
        return;
    QStandardItem *item = model->itemFromIndex(index.sibling(index.row(), 0));
    if (!item)
        return;
    // Stands in when no LDF is loaded, so the searches below simply find nothing.
    const QList<LDFDecoder::LIN_FRAME> empty;
    const QList<LDFDecoder::LIN_FRAME> &frames =
        userTree ? UserFrameList : (CurrentLDFDecoder ? CurrentLDFDecoder->UnconditionalFrames : empty);
    QMenu menu(this);
    // The tree has two levels: an item with a parent is a signal, one without is a frame.
    if (item->parent()) {
        const QString frameName = item->parent()->text();
        const QString sigName = item->text();
        qDebug() << "signal = " << sigName;
        qDebug() << "frameName = " << frameName;
        for (const LDFDecoder::LIN_FRAME &f : frames) {
            if (f.Name != frameName)
                continue;
            CurrentFrame = f;
            for (const LDFDecoder::LIN_SIGNAL &s : f.Signals) {
                if (s.Name == sigName) {
                    CurrentSignal = s;
                    break;
                }
            }
            // Only the first frame of that name is considered, even if it lacks the signal.
            break;
        }
        addSignalEntries(menu, userTree);
    } else {
        qDebug() << "curIndex = " << index.row();
        qDebug() << "message = " << item->text();
        for (const LDFDecoder::LIN_FRAME &f : frames) {
            if (f.Name == item->text()) {
                CurrentFrame = f;
                break;
            }
        }
        connect(menu.addAction(tr("曲线显示所有信号")), &QAction::triggered, this, &FormLINShowWave::actWaveShowAll);
    }
    SignalViewMenu::run(menu);
}

void FormLINShowWave::on_treeViewMsgSigLDF_customContextMenuRequested(const QPoint &pos)
{
    menuFor(treeViewMsgSigLDF, LDFTreeModel, pos, false);
}

void FormLINShowWave::on_treeViewMsgSigUser_customContextMenuRequested(const QPoint &pos)
{
    menuFor(treeViewMsgSigUser, UserTreeModel, pos, true);
}

// ---------------------------------------------------------------- windows

FormWaveShowAll *FormLINShowWave::openWaveWindow(const LDFDecoder::LIN_FRAME &frame, const LDFDecoder::LIN_SIGNAL *sig,
                                                 const QSize &size)
{
    // A null sig opens the window with the whole frame, otherwise with that one signal. The caller
    // must still call addShowWindow(); without a record the window would be missing from the saved
    // layout.
    const int number = Registry->takeNumber(0);
    auto *window = sig ? new FormWaveShowAll(CurrentDevState, char(LINIndex), frame, *sig, number, mdiArea)
                       : new FormWaveShowAll(CurrentDevState, char(LINIndex), QList<LDFDecoder::LIN_FRAME>{frame},
                                             number, mdiArea);
    connect(this, &FormLINShowWave::gotNewData, window,
            qOverload<int, char, QList<LIN_EX_MSG>>(&FormWaveShowAll::on_gotNewData));
    connect(this, &FormLINShowWave::DevStateChanged, window, &FormWaveShowAll::on_DevStateChanged);
    connect(window, &FormWaveShowAll::WindowClosed, this, &FormLINShowWave::on_WaveWindowClosed);
    // Done before returning, because callers pass the window's parentWidget() on as its
    // sub-window.
    Registry->addWindow(window, size);
    WaveWindowList.append(window);
    return window;
}

FormSignalShow *FormLINShowWave::openSingleWindow(int type, const LDFDecoder::LIN_FRAME &frame,
                                                  const LDFDecoder::LIN_SIGNAL &sig)
{
    // Numbers are taken per type, so a gauge and an LCD window may share one; records are
    // therefore found by type and number together.
    const int number = Registry->takeNumber(type);
    const char ch = char(LINIndex);
    FormSignalShow *window = nullptr;
    QSize size(310, 333);
    if (type == 1) {
        auto *w = new FormGaugeShow(CurrentDevState, ch, frame, sig, number, mdiArea);
        connect(w, &FormSignalShow::windowClosed, this, &FormLINShowWave::on_GaugeWindowClosed);
        GaugeWindowList.append(w);
        window = w;
    } else if (type == 2) {
        auto *w = new FormBoolShow(CurrentDevState, ch, frame, sig, number, mdiArea);
        connect(w, &FormSignalShow::windowClosed, this, &FormLINShowWave::on_BoolWindowClosed);
        BoolWindowList.append(w);
        window = w;
    } else {
        auto *w = new FormLCDShow(CurrentDevState, ch, frame, sig, number, mdiArea);
        connect(w, &FormSignalShow::windowClosed, this, &FormLINShowWave::on_LCDWindowClosed);
        LCDWindowList.append(w);
        window = w;
        size = QSize(310, 110);
    }
    connect(this, &FormLINShowWave::gotNewData, window,
            qOverload<int, char, QList<LIN_EX_MSG>>(&FormSignalShow::on_gotNewData));
    Registry->addWindow(window, size);
    return window;
}

// Stamps the record with the currently selected device, channel and file, so it must run before
// the selection changes.
void FormLINShowWave::addShowWindow(int type, int number, const QStringList &keys, QWidget *subWindow)
{
    Registry->registerWindow(type, number, keys, subWindow, uint(CurrentDevState.DevHandle), LINIndex, 0,
                             getLDFFileName());
}

void FormLINShowWave::actWaveShowAll()
{
    qDebug() << "actWaveShowAll";
    // No frame has been picked yet, so there is nothing to draw.
    if (CurrentFrame.Name.isEmpty())
        return;
    FormWaveShowAll *w = openWaveWindow(CurrentFrame, nullptr, kCurveAllSize);
    QStringList keys;
    // Each signal gets its own key, since restoring rebuilds a window signal by signal and not
    // from a frame name.
    for (const LDFDecoder::LIN_SIGNAL &s : qAsConst(CurrentFrame.Signals))
        keys << signalKey(CurrentFrame.Name, s.Name);
    addShowWindow(0, w->getFormIndex(), keys, w->parentWidget());
}

void FormLINShowWave::actWaveShow()
{
    FormWaveShowAll *w = openWaveWindow(CurrentFrame, &CurrentSignal, kCurveOneSize);
    addShowWindow(0, w->getFormIndex(), {signalKey(CurrentFrame.Name, CurrentSignal.Name)}, w->parentWidget());
}

// The type must be 1 (gauge), 2 (boolean) or 3 (LCD); the same value goes to the window and its
// record, so that the close slots find the record again.
void FormLINShowWave::openCurrentSingle(int type)
{
    FormSignalShow *w = openSingleWindow(type, CurrentFrame, CurrentSignal);
    addShowWindow(type, w->formIndex, {signalKey(CurrentFrame.Name, CurrentSignal.Name)}, w->parentWidget());
}

void FormLINShowWave::actPanelShow()
{
    openCurrentSingle(1);
}

void FormLINShowWave::actBoolShow()
{
    openCurrentSingle(2);
}

void FormLINShowWave::actLCDShow()
{
    openCurrentSingle(3);
}

// Adds the current signal to the curve window of that number and returns false if none is open.
bool FormLINShowWave::addToWaveWindow(int number)
{
    for (FormWaveShowAll *w : qAsConst(WaveWindowList)) {
        if (w->getFormIndex() != number)
            continue;
        w->addLDFSignal(CurrentFrame, CurrentSignal);
        // The record must learn of the new signal too, or it would be missing after a restore. A
        // signal already recorded is not listed twice.
        if (SHOW_WINDOW_INFO *r = Registry->record(0, number)) {
            const QString key = signalKey(CurrentFrame.Name, CurrentSignal.Name);
            if (!r->Signals.contains(key))
                r->Signals << key;
        }
        return true;
    }
    return false;
}

void FormLINShowWave::actAddWaveShow()
{
    auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    // Window 3 has the number 3 followed by the suffix; what is left after removing the suffix
    // must be a plain number, or nothing is added.
    QString text = action->text();
    text.remove(tr("信号曲线"));
    bool ok = false;
    const int number = text.toInt(&ok);
    if (ok)
        addToWaveWindow(number);
}

// Unlike the menu action, this also brings the window to the front, as the request comes from
// outside this form through showLDFSignal().
void FormLINShowWave::addSignalToWaveWindow(int FormIndex)
{
    if (!addToWaveWindow(FormIndex))
        return;
    for (FormWaveShowAll *w : qAsConst(WaveWindowList)) {
        if (w->getFormIndex() != FormIndex)
            continue;
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget())) {
            mdiArea->setActiveSubWindow(sub);
            sub->show();
            sub->raise();
        }
        break;
    }
}

// Returns curve windows only; gauges, boolean and LCD windows are not included.
QList<QWidget *> FormLINShowWave::getShowWindows() const
{
    QList<QWidget *> windows;
    for (FormWaveShowAll *w : WaveWindowList)
        windows << w;
    return windows;
}

void FormLINShowWave::on_WaveWindowClosed(int index)
{
    qDebug() << "WaveWindowClosed index=" << index;
    // A loop of its own, because curve windows give their number through getFormIndex() while
    // dropWindow() reads a formIndex member.
    for (int i = 0; i < WaveWindowList.size(); ++i) {
        if (WaveWindowList.at(i)->getFormIndex() == index) {
            WaveWindowList.removeAt(i);
            break;
        }
    }
    // Removes the record as well, so a closed window does not come back with the next saved
    // layout.
    Registry->removeRecord(0, index);
}

void FormLINShowWave::on_GaugeWindowClosed(int index)
{
    dropWindow(GaugeWindowList, index);
    Registry->removeRecord(1, index);
}

void FormLINShowWave::on_BoolWindowClosed(int index)
{
    dropWindow(BoolWindowList, index);
    Registry->removeRecord(2, index);
}

void FormLINShowWave::on_LCDWindowClosed(int index)
{
    dropWindow(LCDWindowList, index);
    Registry->removeRecord(3, index);
}

void FormLINShowWave::showLDFSignal(DEV_STATE DevState, int linIndex, QString FrameName, QString SigName,
                                   int ShowType, int WaveFormIndex)
{
    // linIndex counts from 0, so 7 stands for LIN8 in the combo text.
    if (linIndex < 0 || linIndex > 7)
        return;
    // Must match the texts of updateDevChannelCombo() up to the channel: eight upper-case hex
    // digits, channel from 1. The master or slave ending is left out, so either mode is found.
    const QString prefix = DevState.ModelName + QStringLiteral("-[%1][LIN%2]")
                                                    .arg(QString::number(uint32_t(DevState.DevHandle), 16)
                                                             .rightJustified(8, QLatin1Char('0'))
                                                             .toUpper())
                                                    .arg(linIndex + 1);
    int found = -1;
    for (int i = 0; i < comboBoxDevAndChannel->count(); ++i) {
        if (comboBoxDevAndChannel->itemText(i).startsWith(prefix)) {
            found = i;
            break;
        }
    }
    // The channel is not in the combo, for instance because it is not started. The caller's state
    // is used directly and the combo keeps its entry.
    if (found < 0) {
        CurrentDevState = DevState;
        LINIndex = linIndex;
        loadChannelLDF();
    } else if (found != comboBoxDevAndChannel->currentIndex()) {
        // The slot runs within this call, so the decoder of the new channel is already set when
        // the search below uses it.
        comboBoxDevAndChannel->setCurrentIndex(found);
    }
    // Fills CurrentFrame and CurrentSignal, which the slots below read; an unknown name opens no
    // window.
    if (!CurrentLDFDecoder || !findIn(CurrentLDFDecoder->UnconditionalFrames, FrameName, SigName, CurrentFrame,
                                      CurrentSignal))
        return;
    // Types 1 to 3 open a single window. Type 0 with a window number of 0 or more adds to that
    // curve window; with -1, or for another type, a new curve window opens.
    if (ShowType == 2)
        actBoolShow();
    else if (ShowType == 3)
        actLCDShow();
    else if (ShowType == 1)
        actPanelShow();
    else if (ShowType == 0 && WaveFormIndex >= 0)
        addSignalToWaveWindow(WaveFormIndex);
    else
        actWaveShow();
}

// ---------------------------------------------------------------- layout

void FormLINShowWave::saveShowWindowsToFile()
{
    // With no channel shown yet there is nothing to store, and the existing layout is left alone.
    if (ShownChannels.isEmpty())
        return;
    const auto settings = Registry->openLayout(QLatin1String(kLayoutFile));
    if (!settings)
        return;
    ShowWindowLayout::save(*settings, layoutKeys(), ShownChannels, Registry->openEntries());
}

// Opens the saved windows of the current channel once in this form's life for each device, channel
// and file.
void FormLINShowWave::restoreWindows()
{
    if (LINIndex < 0 || CurrentDevState.DevHandle == 0)
        return;
    const QString key = QStringLiteral("%1_%2_%3").arg(uint(CurrentDevState.DevHandle)).arg(LINIndex).arg(getLDFFileName());
    if (RestoredKeys.contains(key))
        return;
    // Noted before the windows open, so coming back to the channel does not open them a second
    // time.
    RestoredKeys.insert(key);
    const auto settings = Registry->openLayout(QLatin1String(kLayoutFile));
    if (!settings)
        return;
    const QList<ShowWindowEntry> entries = ShowWindowLayout::entriesFor(
        *settings, layoutKeys(), ShowWindowLayout::Channel{getLDFFileName(), uint(CurrentDevState.DevHandle), LINIndex});
    for (const ShowWindowEntry &e : entries)
        restoreWindow(e);
}

bool FormLINShowWave::findSignalByKey(const QString &key, LDFDecoder::LIN_FRAME &frame,
                                      LDFDecoder::LIN_SIGNAL &signal) const
{
    QString frameName;
    QString sigName;
    if (!ShowWindowLayout::splitSignalKey(key, &frameName, &sigName))
        return false;
    // The LDF comes before the user's frames, so a user signal with the same frame and signal name
    // is not reached.
    if (CurrentLDFDecoder && findIn(CurrentLDFDecoder->UnconditionalFrames, frameName, sigName, frame, signal))
        return true;
    return findIn(UserFrameList, frameName, sigName, frame, signal);
}

void FormLINShowWave::restoreWindow(const ShowWindowEntry &entry)
{
    // Signals that neither the LDF nor the user list knows any more are left out; if none remains,
    // no window is opened.
    QList<QPair<LDFDecoder::LIN_FRAME, LDFDecoder::LIN_SIGNAL>> pairs;
    for (const QString &key : entry.Signals) {
        LDFDecoder::LIN_FRAME f;
        LDFDecoder::LIN_SIGNAL s;
        if (findSignalByKey(key, f, s))
            pairs.append({f, s});
    }
    if (pairs.isEmpty() || entry.Type < 0 || entry.Type > 3)
        return;
    if (entry.Type == 0) {
        // The first signal creates the window, and the others are added to it one by one.
        FormWaveShowAll *w = openWaveWindow(pairs.first().first, &pairs.first().second, kCurveAllSize);
        ShowWindowRegistry::applyWindowGeometry(w->parentWidget(), entry.Geometry);
        for (int i = 1; i < pairs.size(); ++i)
            w->addLDFSignal(pairs.at(i).first, pairs.at(i).second);
        // Records the saved keys, not just those found. With three keys and one unknown, two
        // curves are drawn but the third key stays in the layout.
        addShowWindow(0, w->getFormIndex(), entry.Signals, w->parentWidget());
        return;
    }
    FormSignalShow *w = openSingleWindow(entry.Type, pairs.first().first, pairs.first().second);
    // Applied after opening, so the saved geometry takes the place of the default size.
    ShowWindowRegistry::applyWindowGeometry(w->parentWidget(), entry.Geometry);
    if (auto *lcd = qobject_cast<FormLCDShow *>(w))
        lcd->sizeAdjusted = true;
    addShowWindow(entry.Type, w->formIndex, {entry.Signals.first()}, w->parentWidget());
}

void FormLINShowWave::closeEvent(QCloseEvent *event)
{
    // Saved first, while the windows and their records still exist.
    saveShowWindowsToFile();
    QWidget::closeEvent(event);
}

// ---------------------------------------------------------------- user signals

void FormLINShowWave::on_pushButtonAddNewSig_clicked()
{
    const QModelIndex current = treeViewMsgSigUser->currentIndex();
    QStandardItem *item = current.isValid() ? UserTreeModel->itemFromIndex(current.sibling(current.row(), 0)) : nullptr;
    QString frameName;
    QString sigName;
    LDFDecoder::LIN_FRAME frame;
    LDFDecoder::LIN_SIGNAL sig;
    if (item) {
        // On a signal row the parent holds the frame name. On a frame row sigName stays empty, so
        // the dialog starts with that frame and normally with a blank signal.
        frameName = item->parent() ? item->parent()->text() : item->text();
        sigName = item->parent() ? item->text() : QString();
    } else {
        // Nothing is selected, so the dialog starts from an example: an 8-byte frame with one
        // 8-bit signal, whose range is 0 to 255.
        frame.Name = QStringLiteral("Frame Name");
        frame.ID = 1;
        frame.Length = 8;
        sig.Name = QStringLiteral("Signal Name");
        sig.Size = 8;
        sig.Offset = 0;
        sig.MinValue = 0;
        sig.MaxValue = 255;
    }
    qDebug() << "FrameName = " << frameName;
    for (const LDFDecoder::LIN_FRAME &f : qAsConst(UserFrameList)) {
        if (f.Name != frameName)
            continue;
        frame = f;
        for (const LDFDecoder::LIN_SIGNAL &s : f.Signals) {
            if (s.Name == sigName) {
                sig = s;
                break;
            }
        }
        break;
    }
    DialogLINAddUserSig dialog(frame, sig, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The names typed in the dialog decide what happens, not the selected row. In a frame that
    // exists, a signal of the same name is replaced and a new one appended, while the frame keeps
    // its other fields. An unknown frame name adds the dialog's frame.
    bool found = false;
    for (LDFDecoder::LIN_FRAME &f : UserFrameList) {
        if (f.Name != dialog.UserFrame.Name)
            continue;
        found = true;
        bool replaced = false;
        for (LDFDecoder::LIN_SIGNAL &s : f.Signals) {
            if (s.Name == dialog.UserSignal.Name) {
                s = dialog.UserSignal;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            f.Signals.append(dialog.UserSignal);
        break;
    }
    if (!found)
        UserFrameList.append(dialog.UserFrame);
    loadUserTree();
}

void FormLINShowWave::editSignal()
{
    // The dialog can rename both, so the old names are kept to find the entry being edited.
    const QString oldFrame = CurrentFrame.Name;
    const QString oldSignal = CurrentSignal.Name;
    DialogLINAddUserSig dialog(CurrentFrame, CurrentSignal, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // With the frame name unchanged, the dialog's frame replaces the stored one as a whole.
    if (dialog.UserFrame.Name == oldFrame) {
        for (LDFDecoder::LIN_FRAME &f : UserFrameList) {
            if (f.Name == oldFrame) {
                f = dialog.UserFrame;
                break;
            }
        }
    } else {
        // The signal moves to the frame of the new name (made when there is
        // none); the old frame keeps its other signals and goes when it has
        // none left.
        for (int i = 0; i < UserFrameList.size(); ++i) {
            LDFDecoder::LIN_FRAME &f = UserFrameList[i];
            if (f.Name != oldFrame)
                continue;
            for (int j = 0; j < f.Signals.size(); ++j) {
                if (f.Signals.at(j).Name == oldSignal) {
                    f.Signals.removeAt(j);
                    break;
                }
            }
            // Removing the frame ends the life of the reference f, so the loop must stop right
            // after without touching it.
            if (f.Signals.isEmpty())
                UserFrameList.removeAt(i);
            break;
        }
        // This second pass starts only after the removal, so it sees the final list. A signal of
        // the same name in the target frame is overwritten.
        bool placed = false;
        for (LDFDecoder::LIN_FRAME &f : UserFrameList) {
            if (f.Name != dialog.UserFrame.Name)
                continue;
            bool replaced = false;
            for (LDFDecoder::LIN_SIGNAL &s : f.Signals) {
                if (s.Name == dialog.UserSignal.Name) {
                    s = dialog.UserSignal;
                    replaced = true;
                    break;
                }
            }
            if (!replaced)
                f.Signals.append(dialog.UserSignal);
            placed = true;
            break;
        }
        if (!placed)
            UserFrameList.append(dialog.UserFrame);
    }
    loadUserTree();
}

void FormLINShowWave::deleteSignal()
{
    for (int i = 0; i < UserFrameList.size(); ++i) {
        LDFDecoder::LIN_FRAME &f = UserFrameList[i];
        if (f.Name != CurrentFrame.Name)
            continue;
        for (int j = 0; j < f.Signals.size(); ++j) {
            if (f.Signals.at(j).Name == CurrentSignal.Name) {
                f.Signals.removeAt(j);
                break;
            }
        }
        // An empty frame is not kept. The break matters: f no longer refers to a valid element and
        // later frames have moved down by one.
        if (f.Signals.isEmpty()) {
            UserFrameList.removeAt(i);
            break;
        }
    }
    loadUserTree();
}

void FormLINShowWave::on_pushButtonOpenUserSigFile_clicked()
{
    FileDialogEx dialog(this, tr("打开文件"), QString(), QStringLiteral("Text File (*.txt);;Any file (*)"));
    const QString name = dialog.getOpenFileName();
    if (name.isEmpty())
        return;
    // Read into a local list first, so a failed or empty import leaves the current signals as they
    // are.
    QList<LDFDecoder::LIN_FRAME> list;
    QString error;
    if (!LINUserSignalFile::read(name, &list, &error)) {
        qWarning() << "LIN user-signal import failed:" << name << error;
        Prompter::warning(this, tr("警告"), tr("无法导入信号文件，当前信号保持不变：") + QLatin1Char('\n') + error);
        return;
    }
    if (list.isEmpty()) {
        qWarning() << "LIN user-signal file holds no frame:" << name;
        Prompter::warning(this, tr("警告"), tr("信号文件中没有信号，当前信号保持不变"));
        return;
    }
    // The import replaces the user's frames and does not merge with them; loadUserTree() then
    // stores the result in the working copy.
    UserFrameList = list;
    loadUserTree();
}

// Writes a copy to a chosen file. The working copy is kept separately by loadUserTree(), so a
// failed export loses no signals, and the user is told of it.
void FormLINShowWave::on_pushButtonSaveUserSigFile_clicked()
{
    FileDialogEx dialog(this, tr("保存文件"), QString(), QStringLiteral("Text File (*.txt);;Any file (*)"));
    const QString name = dialog.getSaveFileName();
    if (name.isEmpty())
        return;
    QString error;
    if (!LINUserSignalFile::write(name, UserFrameList, &error)) {
        qWarning() << "LIN user-signal export failed:" << name << error;
        Prompter::warning(this, tr("警告"), tr("无法写入文件") + QStringLiteral(":") + name);
    }
}
