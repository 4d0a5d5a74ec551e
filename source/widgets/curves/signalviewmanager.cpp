/*
 * Tracks the open display windows of a signal view and the databases shown on its channels, and
 * carries both to and from the layout file. A window enters through one of the add functions,
 * which connect its closing signal; the matching slot later takes it out of its list and removes
 * its registry record by the same kind and number. Menu actions end in slots that call the bus
 * manager's virtual functions. The layout is saved on closing and on application quit, and is read
 * back once for each combination of device, channel and file.
 */
#include "signalviewmanager.h"

#include "channelboxrefill.h"
#include "filedialogex.h"
#include "formboolshow.h"
#include "formgaugeshow.h"
#include "formlcdshow.h"
#include "formwaveshowall.h"
#include "helpers.h"
#include "logfile.h"
#include "prompter.h"
#include "showwindowregistry.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSettings>

namespace {

// Only the list entry goes; the window itself is not deleted here. Numbers are looked up within
// one list, so a gauge and a lamp may share a number, and a number not found changes nothing.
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

SignalViewManager::SignalViewManager(int markNum, const QList<DEV_STATE> &devStates, const Setup &setup,
                                     QWidget *parent)
    : QWidget(parent)
    , MarkNum(markNum)
    , DevStateList(devStates)
    , LayoutFile(setup.layoutFile)
    , LayoutKeys(setup.layoutKeys)
{
    setObjectName(QLatin1String(setup.objectName));
    resize(setup.size);
    // The form comes first because the registry needs its MDI area and the connection below needs
    // its combo box.
    Form = SignalViewForm::build(this, setup.databaseTreeName, setup.texts);
    Registry = new ShowWindowRegistry(Form.mdiArea, this);
    // The box is still empty here, so the pure virtual entryChanged() cannot be called before the
    // derived manager is constructed.
    connect(Form.comboBoxDevAndChannel, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &SignalViewManager::entryChanged);
    // Covers a quit in which this widget gets no close event. When both happen the layout is
    // simply saved twice.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &SignalViewManager::saveShowWindowsToFile);
}

SignalViewManager::~SignalViewManager() = default;

QList<QWidget *> SignalViewManager::getShowWindows() const
{
    QList<QWidget *> windows;
    for (FormWaveShowAll *w : WaveWindowList)
        windows << w;
    return windows;
}

bool SignalViewManager::setEntries(const QStringList &entries)
{
    return ChannelBoxRefill::refill(Form.comboBoxDevAndChannel, entries) == ChannelBoxRefill::Outcome::Kept;
}

int SignalViewManager::chosenChannel(const QString &bus) const
{
    const int channel = ChannelBoxRefill::selectedChannel(Form.comboBoxDevAndChannel, bus);
    // "All channels" becomes -1 like no channel at all, so callers need just one test for a
    // negative number, as showDatabase() does.
    return channel == ChannelIdentity::kAllChannels ? -1 : channel;
}

// The pointer refers to an element of DevStateList and must not be kept across a change of that
// list. A listed entry whose device is no longer in the list also gives null.
const DEV_STATE *SignalViewManager::chosenDevice() const
{
    if (!ChannelBoxRefill::channelChosen(Form.comboBoxDevAndChannel))
        return nullptr;
    const quint32 handle = ChannelBoxRefill::selectedHandle(Form.comboBoxDevAndChannel);
    for (const DEV_STATE &dev : DevStateList) {
        if (uint32_t(dev.DevHandle) == handle)
            return &dev;
    }
    return nullptr;
}

void SignalViewManager::addWaveWindow(FormWaveShowAll *window, const QSize &size)
{
    connect(this, &SignalViewManager::DevStateChanged, window, &FormWaveShowAll::on_DevStateChanged);
    connect(window, &FormWaveShowAll::WindowClosed, this, &SignalViewManager::on_WaveWindowClosed);
    Registry->addWindow(window, size);
    WaveWindowList.append(window);
}

// The class of the window decides its list and its closing slot; `type` affects nothing but the
// initial size, 310 x 110 for an LCD (3) and 310 x 333 for the others.
void SignalViewManager::addSingleWindow(int type, FormSignalShow *window)
{
    if (auto *w = qobject_cast<FormGaugeShow *>(window)) {
        connect(w, &FormSignalShow::windowClosed, this, &SignalViewManager::on_GaugeWindowClosed);
        GaugeWindowList.append(w);
    } else if (auto *w = qobject_cast<FormBoolShow *>(window)) {
        connect(w, &FormSignalShow::windowClosed, this, &SignalViewManager::on_BoolWindowClosed);
        BoolWindowList.append(w);
    } else if (auto *w = qobject_cast<FormLCDShow *>(window)) {
        connect(w, &FormSignalShow::windowClosed, this, &SignalViewManager::on_LCDWindowClosed);
        LCDWindowList.append(w);
    }
    Registry->addWindow(window, type == 3 ? QSize(310, 110) : QSize(310, 333));
}

FormWaveShowAll *SignalViewManager::waveWindow(int number) const
{
    for (FormWaveShowAll *w : WaveWindowList) {
        if (w->getFormIndex() == number)
            return w;
    }
    return nullptr;
}

// Kind 0 in the registry stands for curve windows. Without a record for that number nothing is
// noted.
void SignalViewManager::noteCurveKey(int number, const QString &key)
{
    if (SHOW_WINDOW_INFO *r = Registry->record(0, number)) {
        if (!r->Signals.contains(key))
            r->Signals << key;
    }
}

void SignalViewManager::activate(FormWaveShowAll *window)
{
    // The parent is a sub-window only once the window has been added to the MDI area; before that
    // the call does nothing.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget())) {
        Form.mdiArea->setActiveSubWindow(sub);
        sub->show();
        sub->raise();
    }
}

void SignalViewManager::addSignalEntries(QMenu &menu, bool userSignal, bool numberFirst)
{
    // With no curve window open the submenu is left out rather than shown empty.
    if (!WaveWindowList.isEmpty()) {
        QMenu *sub = menu.addMenu(tr("添加曲线到"));
        for (FormWaveShowAll *w : qAsConst(WaveWindowList)) {
            // Windows are named from 1, as their titles say.
            const int number = w->getFormIndex() + 1;
            QAction *action = sub->addAction(numberFirst ? tr("%1信号曲线").arg(number) : tr("信号曲线%1").arg(number));
            // The data keeps the number counted from 0: the window with index 2 reads 3 in the
            // menu, but actAddWaveShow() gets 2 back.
            action->setData(w->getFormIndex());
            connect(action, &QAction::triggered, this, &SignalViewManager::actAddWaveShow);
        }
    }
    // Every entry is connected to its slot, so the code that runs the menu need not look at which
    // action was chosen. The virtual slots reach the bus manager's overrides.
    connect(menu.addAction(tr("曲线显示")), &QAction::triggered, this, &SignalViewManager::actWaveShow);
    connect(menu.addAction(tr("表盘显示")), &QAction::triggered, this, &SignalViewManager::actPanelShow);
    connect(menu.addAction(tr("布尔量显示")), &QAction::triggered, this, &SignalViewManager::actBoolShow);
    connect(menu.addAction(tr("数值显示")), &QAction::triggered, this, &SignalViewManager::actLCDShow);
    if (userSignal) {
        connect(menu.addAction(tr("编辑信号")), &QAction::triggered, this, &SignalViewManager::editSignal);
        connect(menu.addAction(tr("删除信号")), &QAction::triggered, this, &SignalViewManager::deleteSignal);
    }
}

void SignalViewManager::actAddWaveShow()
{
    // sender() is set only while a signal is being delivered, so a direct call of this slot
    // returns without effect.
    auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    bool ok = false;
    const int number = action->data().toInt(&ok);
    // toInt() gives 0 on failure, which is also the number of a valid window, so `ok` has to be
    // checked before the number is used.
    if (!ok || !addToWaveWindow(number))
        qCDebug(logWindow) << "No curve window could take the signal" << action->text();
}

void SignalViewManager::on_WaveWindowClosed(int index)
{
    qCDebug(logWindow) << "Curve window" << index << "closed";
    // Curve windows give their number through getFormIndex() and not the formIndex member
    // dropWindow() reads, hence a loop of their own.
    for (int i = 0; i < WaveWindowList.size(); ++i) {
        if (WaveWindowList.at(i)->getFormIndex() == index) {
            WaveWindowList.removeAt(i);
            break;
        }
    }
    Registry->removeRecord(0, index);
}

// The registry kinds 1, 2 and 3 for gauge, lamp and LCD are the same numbers the menu slots pass
// to openCurrentSingle(). List and record must be removed together, or one would still name a
// closed window.
void SignalViewManager::on_GaugeWindowClosed(int index)
{
    dropWindow(GaugeWindowList, index);
    Registry->removeRecord(1, index);
}

void SignalViewManager::on_BoolWindowClosed(int index)
{
    dropWindow(BoolWindowList, index);
    Registry->removeRecord(2, index);
}

void SignalViewManager::on_LCDWindowClosed(int index)
{
    dropWindow(LCDWindowList, index);
    Registry->removeRecord(3, index);
}

void SignalViewManager::saveShowWindowsToFile()
{
    // If no database was ever shown there is nothing to store, and the layout file is left
    // untouched.
    if (ShownChannels.isEmpty())
        return;
    const auto settings = Registry->openLayout(LayoutFile);
    if (settings)
        ShowWindowLayout::save(*settings, LayoutKeys, ShownChannels, Registry->openEntries());
}

// The combination is remembered for saving before any check, so one without a channel or device is
// recorded too, though nothing is restored for it.
QList<ShowWindowEntry> SignalViewManager::showDatabase(const QString &file, uint handle, int channel)
{
    const ShowWindowLayout::Channel shown{file, handle, channel};
    bool known = false;
    for (const ShowWindowLayout::Channel &c : qAsConst(ShownChannels))
        known = known || (c.File == shown.File && c.DevHandle == shown.DevHandle && c.Channel == shown.Channel);
    if (!known)
        ShownChannels << shown;
    if (channel < 0 || handle == 0)
        return {};
    // Handle 5, channel 0 and file a.dbc give "5_0_a.dbc". The file name is filled in last, so a
    // percent sign followed by a digit in it is not taken for a placeholder.
    const QString key = QStringLiteral("%1_%2_%3").arg(handle).arg(channel).arg(file);
    if (RestoredKeys.contains(key))
        return {};
    // Marked before the file is opened, so an attempt that fails to open it also counts as the
    // single restore of this combination.
    RestoredKeys.insert(key);
    const auto settings = Registry->openLayout(LayoutFile);
    if (!settings)
        return {};
    return ShowWindowLayout::entriesFor(*settings, LayoutKeys, shown);
}

// The window must already be in the MDI area, since the geometry is applied to its parent, the
// sub-window.
void SignalViewManager::placeRestored(QWidget *window, const ShowWindowEntry &entry)
{
    ShowWindowRegistry::applyWindowGeometry(window->parentWidget(), entry.Geometry);
    if (auto *lcd = qobject_cast<FormLCDShow *>(window))
        lcd->sizeAdjusted = true;
}

// The new item has no owner until the caller appends it to a parent item or a model, which then
// deletes it.
QStandardItem *SignalViewManager::treeItem(bool group, const QString &name)
{
    const QString icon = group ? QStringLiteral(":/image/Frame.png") : QStringLiteral(":/image/Signals.png");
    auto *item = new QStandardItem(QIcon(icon), name);
    item->setEditable(false);
    return item;
}

// An empty name ends the import or export without any message.
QString SignalViewManager::pickUserSignalFile(bool save)
{
    FileDialogEx dialog(this, save ? tr("保存文件") : tr("打开文件"), QString(),
                        QStringLiteral("Text File (*.txt);;Any file (*)"));
    return save ? dialog.getSaveFileName() : dialog.getOpenFileName();
}

// The error text alone separates a failed read from a file read without result, so a read function
// that returns false has to fill it in.
void SignalViewManager::importRefused(const QString &name, const QString &error)
{
    if (error.isEmpty()) {
        qCWarning(logData) << "User-signal file holds no signal:" << name;
        Prompter::warning(this, tr("警告"), tr("信号文件中没有信号，当前信号保持不变"));
        return;
    }
    qCWarning(logData) << "User-signal import failed:" << name << error;
    Prompter::warning(this, tr("警告"), tr("无法导入信号文件，当前信号保持不变：") + QLatin1Char('\n') + error);
}

void SignalViewManager::exportFailed(const QString &name, const QString &error)
{
    qCWarning(logData) << "User-signal export failed:" << name << error;
    Prompter::warning(this, tr("警告"), tr("无法写入文件") + QStringLiteral(":") + name);
}

void SignalViewManager::closeEvent(QCloseEvent *event)
{
    // Saved before the base class handles the event, while the lists and records still describe
    // the open windows.
    saveShowWindowsToFile();
    QWidget::closeEvent(event);
}
