/*
 * Connects three groups of state: the selected channel (CurrentDevState, CANIndex,
 * CurrentDecoder), the user's own signals (UserMsgList) and the signal last picked (CurrentMsg,
 * CurrentSig). Choosing a channel saves the open windows, copies the device record, takes its
 * decoder, fills the database tree and reopens the windows recorded for that database. The context
 * menus store the picked message and signal, and the menu actions then open windows from that
 * pair. Incoming frames are re-emitted through gotNewData, to which each display window is
 * connected when it is opened.
 */
#include "formcanshowwave.h"

#include "channelboxrefill.h"

#include "appsettings.h"
#include "canshowwavelayout.h"
#include "canusersignalfile.h"
#include "dbcdecoder.h"
#include "dialogcanaddusersig.h"
#include "filedialogex.h"
#include "formboolshow.h"
#include "formgaugeshow.h"
#include "formlcdshow.h"
#include "formwaveshowall.h"
#include "logfile.h"
#include "prompter.h"
#include "showwindowregistry.h"
#include "signalviewform.h"
#include "usersignallist.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDebug>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSpacerItem>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

} // namespace

QString FormCANShowWave::workingCopyPath()
{
    // The parts are joined without a separator, so configDir has to end with one.
    return configDir + QLatin1String(CANUserSignalFile::kWorkingCopyName);
}

// ---------------------------------------------------------------- construction

FormCANShowWave::FormCANShowWave(QList<DEV_STATE> devStateList, int markNum, QWidget *parent)
    : SignalViewManager(markNum, devStateList,
                        {"FormCANShowWave", QSize(1462, 857), "treeViewMsgSigDBC",
                         {tr("设备通道："), tr("导入信号文件"), tr("保存信号到文件"), tr("新增信号")},
                         QLatin1String(CANShowWaveLayout::kFileName), CANShowWaveLayout::keys()},
                        parent)
{
    CANIndex = -1;
    CurrentMsg.Name.clear();
    // Both models and the user signals have to be ready before fillDevChannelList() at the end.
    // Filling the box can run its handler, which fills DBCSigModel and restores windows whose
    // signals may come from UserMsgList.
    DBCSigModel = new QStandardItemModel(this);
    DBCSigModel->setHorizontalHeaderLabels({tr("DBC消息/信号")});
    Form.databaseTree->setModel(DBCSigModel);
    UserSigModel = new QStandardItemModel(this);
    UserSigModel->setHorizontalHeaderLabels({tr("自定义消息/信号")});
    Form.userTree->setModel(UserSigModel);
    connect(Form.databaseTree, &QWidget::customContextMenuRequested, this,
            &FormCANShowWave::on_treeViewMsgSigDBC_customContextMenuRequested);
    connect(Form.userTree, &QWidget::customContextMenuRequested, this,
            &FormCANShowWave::on_treeViewMsgSigUser_customContextMenuRequested);
    connect(Form.pushButtonOpenUserSigFile, &QPushButton::clicked, this,
            &FormCANShowWave::on_pushButtonOpenUserSigFile_clicked);
    connect(Form.pushButtonSaveUserSigFile, &QPushButton::clicked, this,
            &FormCANShowWave::on_pushButtonSaveUserSigFile_clicked);
    connect(Form.pushButtonAddNewSig, &QPushButton::clicked, this, &FormCANShowWave::on_pushButtonAddNewSig_clicked);

    QList<DBC_MESSAGE> stored;
    QString error;
    // A missing file is normal and gives an empty list without a warning.
    if (QFile::exists(workingCopyPath()) && !CANUserSignalFile::read(workingCopyPath(), &stored, &error))
        qCWarning(logData) << "CAN user signals not read:" << error;
    UserMsgList = stored;
    updateUserSignalTree();

    fillDevChannelList(DevStateList);
}

FormCANShowWave::~FormCANShowWave() = default;

// ---------------------------------------------------------------- device and channel

QString FormCANShowWave::entryText(const DEV_STATE &dev, int channel) const
{
    // The channel is counted from 0 inside and from 1 in the text: handle 0x1234 with channel 0
    // gives the model name followed by "-[00001234][CAN1]".
    return dev.ModelName + QString::asprintf("-[%08X][CAN%d]", uint32_t(dev.DevHandle), channel + 1);
}

bool FormCANShowWave::fillDevChannelList(const QList<DEV_STATE> &list)
{
    QStringList entries;
    for (const DEV_STATE &dev : list) {
        // Every device is announced, including one without a started CAN channel, and before the
        // box changes.
        emit DevStateChanged(dev);
        // CAN_PORT_CHANNELS bounds the index into the per-channel arrays, whatever channel count
        // the device reports.
        for (int ch = 0; ch < dev.CANChannelNum && ch < CAN_PORT_CHANNELS; ++ch) {
            if (dev.CANChStarted[ch] && dev.CANBusType[ch] == BUS_CAN)
                entries << entryText(dev, ch);
        }
    }
    return setEntries(entries);
}

void FormCANShowWave::selectDevChannel()
{
    // Reset first, so that without a chosen device there is no valid channel. CurrentDevState then
    // still holds the previous device's record, which makes CANIndex the value to test.
    CANIndex = -1;
    const DEV_STATE *dev = chosenDevice();
    if (!dev)
        return;
    CurrentDevState = *dev;
    CANIndex = chosenChannel(QStringLiteral("CAN"));
}

void FormCANShowWave::loadChannelDatabase()
{
    // The old decoder is let go before the range check, so an invalid channel ends with no
    // database instead of the previous one.
    CurrentDecoder.reset();
    if (CANIndex >= 0 && CANIndex < CAN_PORT_CHANNELS)
        CurrentDecoder = CurrentDevState.pDBCDecoder[CANIndex];
    if (!CurrentDecoder)
        return;
    fillDBCTree();
    // CurrentDecoder has to be set by now: restoring a window looks its signals up there, and the
    // new record takes its file name and protocol from it.
    for (const ShowWindowEntry &e : showDatabase(getDBCFileName(), uint(CurrentDevState.DevHandle), CANIndex))
        restoreShowWindow(e);
}

QString FormCANShowWave::getDBCFileName() const
{
    // Forward slashes give a database the same name however its path was written, so it can be
    // compared as text. Without a database the name is empty.
    return CurrentDecoder ? QDir::fromNativeSeparators(CurrentDecoder->FileName) : QString();
}

int FormCANShowWave::currentProtocol() const
{
    return CurrentDecoder ? CurrentDecoder->Protocol : 0;
}

void FormCANShowWave::on_comboBoxDevAndChannel_currentIndexChanged(int)
{
    // Saving comes first, while the open windows and the selection still belong to the old
    // channel. The two calls after it replace the channel and then the database.
    saveShowWindowsToFile();
    selectDevChannel();
    loadChannelDatabase();
}

void FormCANShowWave::on_DevStateChanged(QList<DEV_STATE> list)
{
    DevStateList = list;
    if (!fillDevChannelList(list))
        return; // another channel: the box's handler has shown it
    // The same channel: its record as it is now; the tree and the windows
    // are built again only for another database.
    selectDevChannel();
    // An invalid channel counts as having no database, so losing the database is noticed as a
    // change as well.
    const QSharedPointer<DBCDecoder> now =
        CANIndex >= 0 && CANIndex < CAN_PORT_CHANNELS ? CurrentDevState.pDBCDecoder[CANIndex] : QSharedPointer<DBCDecoder>();
    // The comparison needs CurrentDecoder as it was loaded, so it must not be replaced before this
    // line. When both are the same database, CurrentDecoder remains the object loaded earlier.
    if (!DBCDecoder::sameDatabase(now.data(), CurrentDecoder.data())) {
        saveShowWindowsToFile();
        loadChannelDatabase();
    }
}

void FormCANShowWave::on_gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList)
{
    // Frames are passed on from all devices and channels, not just the selected one, because
    // windows opened for another channel may still be showing. The parameter CANIndex hides the
    // member of that name here.
    emit gotNewData(DevHandle, CANIndex, CANFDMsgList);
}

void FormCANShowWave::on_gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList)
{
    emit gotNewData(DevHandle, CANIndex, CANMsgList);
}

// ---------------------------------------------------------------- trees

void FormCANShowWave::fillDBCTree()
{
    fillTree(DBCSigModel, CurrentDecoder ? CurrentDecoder->Messages : QList<DBC_MESSAGE>());
}

void FormCANShowWave::updateUserSignalTree()
{
    // To be called after each change of UserMsgList, since it brings everything that depends on
    // the list up to date: the tree, the current pair and the file.
    fillTree(UserSigModel, UserMsgList);
    // CurrentMsg and CurrentSig are copies. Picking them again by name lets later actions work
    // with the list's present contents instead of the values copied earlier.
    UserSignalList::pick(UserMsgList, CurrentMsg.Name, CurrentSig.Name, CurrentMsg, CurrentSig);
    Form.userTree->expandAll();
    writeWorkingCopy();
}

void FormCANShowWave::writeWorkingCopy()
{
    QString error;
    // A failed write is only logged; the list in memory stays valid and the next change tries
    // again.
    if (!CANUserSignalFile::write(workingCopyPath(), UserMsgList, &error))
        qCWarning(logData) << "CAN user signals not saved:" << error;
}

void FormCANShowWave::on_treeViewMsgSigDBC_customContextMenuRequested(const QPoint &pos)
{
    const QModelIndex index = Form.databaseTree->indexAt(pos);
    // The names are in column 0, so a click in another column is led back to that cell of the same
    // row.
    QStandardItem *item = index.isValid() ? DBCSigModel->itemFromIndex(index.sibling(index.row(), 0)) : nullptr;
    QMenu menu(this);
    // The trees have two levels: an item with a parent is a signal and its parent the message, an
    // item without one is a message.
    if (item && item->parent()) {
        const QString msgName = item->parent()->text();
        const QString sigName = item->text();
        qCDebug(logWindow) << "Signal picked:" << msgName << sigName;
        // The menu actions take no arguments and work on CurrentMsg and CurrentSig, so the pick
        // has to be stored before the menu runs.
        if (CurrentDecoder)
            UserSignalList::pick(CurrentDecoder->Messages, msgName, sigName, CurrentMsg, CurrentSig);
        addSignalEntries(menu, false, false);
    } else {
        if (item) {
            qCDebug(logWindow) << "Message picked:" << item->text();
            if (CurrentDecoder)
                UserSignalList::pick(CurrentDecoder->Messages, item->text(), QString(), CurrentMsg, CurrentSig);
        } else {
            // A click on empty space still offers the entry below, but with the name cleared
            // actWaveShowAll() returns without opening a window. Otherwise it would act on the
            // message picked before.
            CurrentMsg.Name.clear();
        }
        connect(menu.addAction(tr("曲线显示所有信号")), &QAction::triggered, this, &FormCANShowWave::actWaveShowAll);
    }
    SignalViewMenu::run(menu);
}

void FormCANShowWave::on_treeViewMsgSigUser_customContextMenuRequested(const QPoint &pos)
{
    const QModelIndex index = Form.userTree->indexAt(pos);
    // Unlike the database tree, this one shows no menu on empty space.
    if (!index.isValid())
        return;
    QStandardItem *item = UserSigModel->itemFromIndex(index.sibling(index.row(), 0));
    if (!item)
        return;
    QMenu menu(this);
    if (item->parent()) {
        const QString msgName = item->parent()->text();
        const QString sigName = item->text();
        qCDebug(logWindow) << "Signal picked:" << msgName << sigName;
        // The lookup goes to UserMsgList, not to the decoder, so a database message of the same
        // name is not picked by mistake.
        UserSignalList::pick(UserMsgList, msgName, sigName, CurrentMsg, CurrentSig);
        addSignalEntries(menu, true, false);
    } else {
        qCDebug(logWindow) << "Message picked:" << item->text();
        UserSignalList::pick(UserMsgList, item->text(), QString(), CurrentMsg, CurrentSig);
        connect(menu.addAction(tr("曲线显示所有信号")), &QAction::triggered, this, &FormCANShowWave::actWaveShowAll);
    }
    SignalViewMenu::run(menu);
}

// ---------------------------------------------------------------- windows

FormWaveShowAll *FormCANShowWave::openWaveWindow(const DBC_MESSAGE &msg, const DBC_SIGNAL *sig, int protocol)
{
    // The number is taken before the window exists because the constructor needs it. The caller
    // reads it back with getFormIndex() to register the window under the same number.
    const int number = Registry->takeNumber(0);
    // With a signal the window starts with that one curve; with a null sig it is given the whole
    // message.
    auto *window = sig ? new FormWaveShowAll(CurrentDevState, char(CANIndex), msg, *sig, protocol, number, Form.mdiArea)
                       : new FormWaveShowAll(CurrentDevState, char(CANIndex), QList<DBC_MESSAGE>{msg}, protocol,
                                             number, Form.mdiArea);
    // Signal and slot both exist for CAN FD and classic frames, so qOverload has to name the
    // version, and both need a connection. Qt drops the connections when the window is destroyed.
    connect(this, qOverload<int, char, QList<CANFD_MSG>>(&FormCANShowWave::gotNewData), window,
            qOverload<int, char, QList<CANFD_MSG>>(&FormWaveShowAll::on_gotNewData));
    connect(this, qOverload<int, char, QList<CAN_MSG>>(&FormCANShowWave::gotNewData), window,
            qOverload<int, char, QList<CAN_MSG>>(&FormWaveShowAll::on_gotNewData));
    addWaveWindow(window, QSize(980, 450));
    return window;
}

FormSignalShow *FormCANShowWave::openSingleWindow(int type, const DBC_MESSAGE &msg, const DBC_SIGNAL &sig,
                                                  int protocol)
{
    const int number = Registry->takeNumber(type);
    const char ch = char(CANIndex);
    FormSignalShow *window = nullptr;
    // Any type other than 1 or 2 becomes an LCD window, 0 included, so curve windows must go
    // through openWaveWindow() instead.
    if (type == 1)
        window = new FormGaugeShow(CurrentDevState, ch, msg, sig, protocol, number, Form.mdiArea);
    else if (type == 2)
        window = new FormBoolShow(CurrentDevState, ch, msg, sig, protocol, number, Form.mdiArea);
    else
        window = new FormLCDShow(CurrentDevState, ch, msg, sig, protocol, number, Form.mdiArea);
    connect(this, qOverload<int, char, QList<CANFD_MSG>>(&FormCANShowWave::gotNewData), window,
            qOverload<int, char, QList<CANFD_MSG>>(&FormSignalShow::on_gotNewData));
    connect(this, qOverload<int, char, QList<CAN_MSG>>(&FormCANShowWave::gotNewData), window,
            qOverload<int, char, QList<CAN_MSG>>(&FormSignalShow::on_gotNewData));
    addSingleWindow(type, window);
    return window;
}

void FormCANShowWave::registerCurrent(int type, int number, const QStringList &keys, QWidget *window)
{
    // The record refers to the window's parent widget, so the window has to be placed in the MDI
    // area before this runs. The callers ensure it by registering only after the open functions
    // have returned.
    Registry->registerWindow(type, number, keys, window->parentWidget(), uint(CurrentDevState.DevHandle), CANIndex,
                             currentProtocol(), getDBCFileName());
}

void FormCANShowWave::actWaveShow()
{
    FormWaveShowAll *w = openWaveWindow(CurrentMsg, &CurrentSig, currentProtocol());
    registerCurrent(0, w->getFormIndex(), {ShowWindowLayout::signalKey(CurrentMsg.Name, CurrentSig.Name)}, w);
}

void FormCANShowWave::actWaveShowAll()
{
    // The name is empty when nothing has been picked or the last click hit empty space.
    if (CurrentMsg.Name.isEmpty())
        return;
    FormWaveShowAll *w = openWaveWindow(CurrentMsg, nullptr, currentProtocol());
    QStringList keys;
    // One key for each signal goes into the record, so that a restore can find every curve again.
    // qAsConst keeps the loop from detaching the shared list.
    for (const DBC_SIGNAL &s : qAsConst(CurrentMsg.Signals))
        keys << ShowWindowLayout::signalKey(CurrentMsg.Name, s.Name);
    registerCurrent(0, w->getFormIndex(), keys, w);
}

void FormCANShowWave::openCurrentSingle(int type)
{
    FormSignalShow *w = openSingleWindow(type, CurrentMsg, CurrentSig, currentProtocol());
    registerCurrent(type, w->formIndex, {ShowWindowLayout::signalKey(CurrentMsg.Name, CurrentSig.Name)}, w);
}

bool FormCANShowWave::addToWaveWindow(int number)
{
    // If no curve window with that number is open, nothing is changed and the caller learns it
    // from the result.
    FormWaveShowAll *w = waveWindow(number);
    if (!w)
        return false;
    w->addDBCSignal(CurrentMsg, CurrentSig);
    // Curve and key belong together: without the key the window's record would not mention the
    // added curve, and a restore would leave it out.
    noteCurveKey(number, ShowWindowLayout::signalKey(CurrentMsg.Name, CurrentSig.Name));
    return true;
}

void FormCANShowWave::showDBCSignal(DEV_STATE DevState, int canIndex, DBC_MESSAGE DBCMsg, DBC_SIGNAL DBCSig,
                                   int ShowType, int WaveFormIndex)
{
    if (canIndex < 0 || canIndex > 3)
        return;
    ChannelIdentity channel;
    channel.handle = quint32(DevState.DevHandle);
    channel.bus = QStringLiteral("CAN");
    channel.channel = canIndex;
    const int at = ChannelBoxRefill::indexOf(Form.comboBoxDevAndChannel, channel);
    // A channel that is not in the box cannot be selected there, so the members are set directly
    // and the box keeps its entry.
    if (at < 0) {
        CurrentDevState = DevState;
        CANIndex = canIndex;
        loadChannelDatabase();
    } else if (Form.comboBoxDevAndChannel->currentIndex() != at) {
        // Changing the index runs the box's handler, which saves the old windows and loads the new
        // database. If the entry is already current there is nothing to load.
        Form.comboBoxDevAndChannel->setCurrentIndex(at);
    }
    if (!CurrentDecoder)
        return;
    // Stored only after the channel is settled, because the show actions below combine this pair
    // with CurrentDevState, CANIndex and the decoder's protocol.
    CurrentMsg = DBCMsg;
    CurrentSig = DBCSig;
    // A number below 0 asks for a new curve window: ShowType 0 with WaveFormIndex -1 skips this
    // branch and ends in actWaveShow(), as does an unknown ShowType. With a number of 0 or more
    // the signal joins that window, and nothing happens if it is not open.
    if (ShowType == 0 && WaveFormIndex >= 0) {
        if (addToWaveWindow(WaveFormIndex))
            activate(waveWindow(WaveFormIndex));
    } else if (ShowType == 2) {
        actBoolShow();
    } else if (ShowType == 3) {
        actLCDShow();
    } else if (ShowType == 1) {
        actPanelShow();
    } else {
        actWaveShow();
    }
}

// ---------------------------------------------------------------- layout

bool FormCANShowWave::findSignalByKey(const QString &key, DBC_MESSAGE &msg, DBC_SIGNAL &sig) const
{
    QString msgName;
    QString sigName;
    if (!ShowWindowLayout::splitSignalKey(key, &msgName, &sigName))
        return false;
    // The database is searched first, so it wins when a user signal has the same message and
    // signal names.
    if (CurrentDecoder && UserSignalList::find(CurrentDecoder->Messages, msgName, sigName, msg, sig))
        return true;
    return UserSignalList::find(UserMsgList, msgName, sigName, msg, sig);
}

void FormCANShowWave::restoreShowWindow(const ShowWindowEntry &entry)
{
    QList<QPair<DBC_MESSAGE, DBC_SIGNAL>> pairs;
    for (const QString &key : entry.Signals) {
        DBC_MESSAGE m;
        DBC_SIGNAL s;
        // Keys that neither list knows any more are passed over. With three keys and the second
        // one gone, two pairs remain and the window opens with two curves.
        if (findSignalByKey(key, m, s))
            pairs.append({m, s});
    }
    // The type comes from a stored record, so it is checked here; openSingleWindow() would turn an
    // unknown one into an LCD window.
    if (pairs.isEmpty() || entry.Type < 0 || entry.Type > 3)
        return;
    if (entry.Type == 0) {
        // The first signal opens the window and the loop below adds the others, hence its start at
        // 1.
        FormWaveShowAll *w = openWaveWindow(pairs.first().first, &pairs.first().second, entry.Protocol);
        placeRestored(w, entry);
        for (int i = 1; i < pairs.size(); ++i)
            w->addDBCSignal(pairs.at(i).first, pairs.at(i).second);
        // The complete key list is registered, including keys not found this time, so those
        // signals are not lost from the record.
        registerCurrent(0, w->getFormIndex(), entry.Signals, w);
        return;
    }
    FormSignalShow *w = openSingleWindow(entry.Type, pairs.first().first, pairs.first().second, entry.Protocol);
    placeRestored(w, entry);
    registerCurrent(entry.Type, w->formIndex, {entry.Signals.first()}, w);
}

// ---------------------------------------------------------------- user signals

void FormCANShowWave::on_pushButtonAddNewSig_clicked()
{
    DBC_MESSAGE msg;
    DBC_SIGNAL sig;
    const QModelIndex current = Form.userTree->currentIndex();
    QStandardItem *item = current.isValid() ? UserSigModel->itemFromIndex(current.sibling(current.row(), 0)) : nullptr;
    // The selection decides what the dialog starts with: a selected signal serves as the template,
    // a selected message gets a blank signal, and no selection gives a complete example.
    if (item && item->parent()) {
        UserSignalList::find(UserMsgList, item->parent()->text(), item->text(), msg, sig);
    } else if (item) {
        UserSignalList::pick(UserMsgList, item->text(), QString(), msg, sig);
        // Only the message is wanted from pick(), so whatever it put into sig is discarded. A
        // factor of 1 leaves raw values unscaled.
        sig = DBC_SIGNAL();
        sig.ByteOrder = 1;
        sig.Factor = 1;
    } else {
        // The example is consistent in itself: an unsigned signal of 8 bits holds 0 to 255, which
        // are its limits, and it fits into the 8-byte message.
        msg.Name = QStringLiteral("Message Name");
        msg.ID = 0x123;
        msg.Length = 8;
        msg.CANFDFlag = 0;
        msg.BRSFlag = 0;
        sig.Name = QStringLiteral("Signal Name");
        sig.ByteOrder = 0;
        sig.StartBit = 0;
        sig.Length = 8;
        sig.Factor = 1;
        sig.Offset = 0;
        sig.Min = 0;
        sig.Max = 255;
        sig.IsSigned = 0;
        sig.ValueType = 0;
        sig.Unit = QStringLiteral("Unit String");
    }
    qCDebug(logWindow) << "Adding a user signal to message" << msg.Name;
    DialogCANAddUserSig dialog(msg, sig, this);
    // Cancelling leaves both the list and the working copy as they were.
    if (dialog.exec() != QDialog::Accepted)
        return;
    UserSignalList::put(UserMsgList, dialog.DBCMsg, dialog.DBCSig);
    updateUserSignalTree();
}

void FormCANShowWave::editSignal()
{
    DialogCANAddUserSig dialog(CurrentMsg, CurrentSig, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The names from before the dialog locate the entry, since the user may have changed them
    // there; the dialog's records supply the new contents.
    UserSignalList::edit(UserMsgList, CurrentMsg.Name, CurrentSig.Name, dialog.DBCMsg, dialog.DBCSig);
    updateUserSignalTree();
}

void FormCANShowWave::deleteSignal()
{
    UserSignalList::remove(UserMsgList, CurrentMsg.Name, CurrentSig.Name);
    updateUserSignalTree();
}

void FormCANShowWave::on_pushButtonOpenUserSigFile_clicked()
{
    // The import reports whether it replaced the list; only then are the tree and the working copy
    // renewed.
    if (importUserSignals(UserMsgList, &CANUserSignalFile::read))
        updateUserSignalTree();
}

void FormCANShowWave::on_pushButtonSaveUserSigFile_clicked()
{
    exportUserSignals(UserMsgList, &CANUserSignalFile::write);
}
