#include "formlinshowwave.h"

#include "appsettings.h"
#include "dialoglinaddusersig.h"
#include "filedialogex.h"
#include "formboolshow.h"
#include "formgaugeshow.h"
#include "formlcdshow.h"
#include "formwaveshowall.h"
#include "linusersignalfile.h"
#include "logfile.h"
#include "prompter.h"
#include "showwindowregistry.h"
#include "signalviewform.h"
#include "usersignallist.h"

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

} // namespace

QString FormLINShowWave::workingCopyPath()
{
    return configDir + QLatin1String(LINUserSignalFile::kWorkingCopyName);
}

const ShowWindowKeys &FormLINShowWave::layoutKeys()
{
    static const ShowWindowKeys keys{QStringLiteral("LDFFile"), QStringLiteral("LINIndex"), false};
    return keys;
}

// ---------------------------------------------------------------- construction

FormLINShowWave::FormLINShowWave(QList<DEV_STATE> devStateList, int markNum, QWidget *parent)
    : SignalViewManager(markNum, devStateList,
                        {"FormLINShowWave", QSize(1267, 738), "treeViewMsgSigLDF",
                         {tr("设备通道："), tr("导入信号文件"), tr("保存信号到文件"), tr("新增信号")},
                         QLatin1String(kLayoutFile), layoutKeys()},
                        parent)
{
    LINIndex = -1;
    LDFTreeModel = new QStandardItemModel(this);
    LDFTreeModel->setHorizontalHeaderLabels({tr("LDF帧/信号")});
    Form.databaseTree->setModel(LDFTreeModel);
    UserTreeModel = new QStandardItemModel(this);
    UserTreeModel->setHorizontalHeaderLabels({tr("自定义帧/信号")});
    Form.userTree->setModel(UserTreeModel);
    connect(Form.databaseTree, &QWidget::customContextMenuRequested, this,
            &FormLINShowWave::on_treeViewMsgSigLDF_customContextMenuRequested);
    connect(Form.userTree, &QWidget::customContextMenuRequested, this,
            &FormLINShowWave::on_treeViewMsgSigUser_customContextMenuRequested);
    connect(Form.pushButtonOpenUserSigFile, &QPushButton::clicked, this,
            &FormLINShowWave::on_pushButtonOpenUserSigFile_clicked);
    connect(Form.pushButtonSaveUserSigFile, &QPushButton::clicked, this,
            &FormLINShowWave::on_pushButtonSaveUserSigFile_clicked);
    connect(Form.pushButtonAddNewSig, &QPushButton::clicked, this, &FormLINShowWave::on_pushButtonAddNewSig_clicked);

    QString error;
    if (QFile::exists(workingCopyPath()) && !LINUserSignalFile::read(workingCopyPath(), &UserFrameList, &error))
        qCWarning(logData) << "LIN user signals not read:" << error;
    loadUserTree();

    updateDevChannelCombo(DevStateList);
}

FormLINShowWave::~FormLINShowWave() = default;

// ---------------------------------------------------------------- device and channel

bool FormLINShowWave::updateDevChannelCombo(const QList<DEV_STATE> &list)
{
    QStringList entries;
    for (const DEV_STATE &dev : list) {
        emit DevStateChanged(dev);
        for (int i = 0; i < dev.LINChannelNum && i < LIN_PORT_CHANNELS; ++i) {
            if (!dev.LINChStarted[i] || dev.LINChBusType[i] != BUS_LIN)
                continue;
            entries << dev.ModelName + QString::asprintf("-[%08X][LIN%d]", uint32_t(dev.DevHandle), i + 1)
                           + (dev.LINConfig[i].MasterMode ? QStringLiteral("-Master") : QStringLiteral("-Slave"));
        }
    }
    return setEntries(entries);
}

void FormLINShowWave::selectDevChannel()
{
    LINIndex = -1;
    const DEV_STATE *dev = chosenDevice();
    if (!dev)
        return;
    CurrentDevState = *dev;
    LINIndex = chosenChannel(QStringLiteral("LIN"));
}

void FormLINShowWave::loadChannelLDF()
{
    CurrentLDFDecoder.reset();
    if (LINIndex >= 0 && LINIndex < LIN_PORT_CHANNELS)
        CurrentLDFDecoder = CurrentDevState.pLDFDecoder[LINIndex];
    if (!CurrentLDFDecoder)
        return;
    loadLDFTree();
    for (const ShowWindowEntry &e : showDatabase(getLDFFileName(), uint(CurrentDevState.DevHandle), LINIndex))
        restoreWindow(e);
}

QString FormLINShowWave::getLDFFileName() const
{
    return CurrentLDFDecoder ? QDir::fromNativeSeparators(CurrentLDFDecoder->LdfFilePath) : QString();
}

void FormLINShowWave::on_comboBoxDevAndChannel_currentIndexChanged(int)
{
    saveShowWindowsToFile();
    selectDevChannel();
    loadChannelLDF();
}

void FormLINShowWave::on_DevStateChanged(QList<DEV_STATE> list)
{
    DevStateList = list;
    if (!updateDevChannelCombo(list))
        return; // another channel: the box's handler has shown it
    // The same channel: its record as it is now; the tree and the windows
    // are built again only for another LDF.
    selectDevChannel();
    const QSharedPointer<LDFDecoder> now =
        LINIndex >= 0 && LINIndex < LIN_PORT_CHANNELS ? CurrentDevState.pLDFDecoder[LINIndex] : QSharedPointer<LDFDecoder>();
    if (!LDFDecoder::sameLdf(now.data(), CurrentLDFDecoder.data())) {
        saveShowWindowsToFile();
        loadChannelLDF();
    }
}

void FormLINShowWave::on_gotNewData(int DevHandle, char linIndex, QList<LIN_EX_MSG> MsgList)
{
    emit gotNewData(DevHandle, linIndex, MsgList);
}

// ---------------------------------------------------------------- trees and menus

void FormLINShowWave::loadLDFTree()
{
    fillTree(LDFTreeModel,
             CurrentLDFDecoder ? CurrentLDFDecoder->UnconditionalFrames : QList<LDFDecoder::LIN_FRAME>());
}

void FormLINShowWave::loadUserTree()
{
    fillTree(UserTreeModel, UserFrameList);
    UserSignalList::pick(UserFrameList, CurrentFrame.Name, CurrentSignal.Name, CurrentFrame, CurrentSignal);
    Form.userTree->expandAll();
    writeWorkingCopy();
}

void FormLINShowWave::writeWorkingCopy()
{
    QString error;
    if (!LINUserSignalFile::write(workingCopyPath(), UserFrameList, &error))
        qCWarning(logData) << "LIN user signals not saved:" << error;
}

void FormLINShowWave::menuFor(QTreeView *tree, QStandardItemModel *model, const QPoint &pos, bool userTree)
{
    const QModelIndex index = tree->indexAt(pos);
    if (!index.isValid())
        return;
    QStandardItem *item = model->itemFromIndex(index.sibling(index.row(), 0));
    if (!item)
        return;
    const QList<LDFDecoder::LIN_FRAME> empty;
    const QList<LDFDecoder::LIN_FRAME> &frames =
        userTree ? UserFrameList : (CurrentLDFDecoder ? CurrentLDFDecoder->UnconditionalFrames : empty);
    QMenu menu(this);
    if (item->parent()) {
        const QString frameName = item->parent()->text();
        const QString sigName = item->text();
        qCDebug(logWindow) << "User signal" << sigName << "of frame" << frameName << "chosen";
        UserSignalList::pick(frames, frameName, sigName, CurrentFrame, CurrentSignal);
        addSignalEntries(menu, userTree, true);
    } else {
        qCDebug(logWindow) << "User frame" << item->text() << "chosen, row" << index.row();
        UserSignalList::pick(frames, item->text(), QString(), CurrentFrame, CurrentSignal);
        connect(menu.addAction(tr("曲线显示所有信号")), &QAction::triggered, this, &FormLINShowWave::actWaveShowAll);
    }
    SignalViewMenu::run(menu);
}

void FormLINShowWave::on_treeViewMsgSigLDF_customContextMenuRequested(const QPoint &pos)
{
    menuFor(Form.databaseTree, LDFTreeModel, pos, false);
}

void FormLINShowWave::on_treeViewMsgSigUser_customContextMenuRequested(const QPoint &pos)
{
    menuFor(Form.userTree, UserTreeModel, pos, true);
}

// ---------------------------------------------------------------- windows

FormWaveShowAll *FormLINShowWave::openWaveWindow(const LDFDecoder::LIN_FRAME &frame, const LDFDecoder::LIN_SIGNAL *sig,
                                                 const QSize &size)
{
    const int number = Registry->takeNumber(0);
    auto *window = sig ? new FormWaveShowAll(CurrentDevState, char(LINIndex), frame, *sig, number, Form.mdiArea)
                       : new FormWaveShowAll(CurrentDevState, char(LINIndex), QList<LDFDecoder::LIN_FRAME>{frame},
                                             number, Form.mdiArea);
    connect(this, &FormLINShowWave::gotNewData, window,
            qOverload<int, char, QList<LIN_EX_MSG>>(&FormWaveShowAll::on_gotNewData));
    addWaveWindow(window, size);
    return window;
}

FormSignalShow *FormLINShowWave::openSingleWindow(int type, const LDFDecoder::LIN_FRAME &frame,
                                                  const LDFDecoder::LIN_SIGNAL &sig)
{
    const int number = Registry->takeNumber(type);
    const char ch = char(LINIndex);
    FormSignalShow *window = nullptr;
    if (type == 1)
        window = new FormGaugeShow(CurrentDevState, ch, frame, sig, number, Form.mdiArea);
    else if (type == 2)
        window = new FormBoolShow(CurrentDevState, ch, frame, sig, number, Form.mdiArea);
    else
        window = new FormLCDShow(CurrentDevState, ch, frame, sig, number, Form.mdiArea);
    connect(this, &FormLINShowWave::gotNewData, window,
            qOverload<int, char, QList<LIN_EX_MSG>>(&FormSignalShow::on_gotNewData));
    addSingleWindow(type, window);
    return window;
}

void FormLINShowWave::addShowWindow(int type, int number, const QStringList &keys, QWidget *window)
{
    Registry->registerWindow(type, number, keys, window->parentWidget(), uint(CurrentDevState.DevHandle), LINIndex, 0,
                             getLDFFileName());
}

void FormLINShowWave::actWaveShowAll()
{
    if (CurrentFrame.Name.isEmpty())
        return;
    FormWaveShowAll *w = openWaveWindow(CurrentFrame, nullptr, kCurveAllSize);
    QStringList keys;
    for (const LDFDecoder::LIN_SIGNAL &s : qAsConst(CurrentFrame.Signals))
        keys << ShowWindowLayout::signalKey(CurrentFrame.Name, s.Name);
    addShowWindow(0, w->getFormIndex(), keys, w);
}

void FormLINShowWave::actWaveShow()
{
    FormWaveShowAll *w = openWaveWindow(CurrentFrame, &CurrentSignal, kCurveOneSize);
    addShowWindow(0, w->getFormIndex(), {ShowWindowLayout::signalKey(CurrentFrame.Name, CurrentSignal.Name)}, w);
}

void FormLINShowWave::openCurrentSingle(int type)
{
    FormSignalShow *w = openSingleWindow(type, CurrentFrame, CurrentSignal);
    addShowWindow(type, w->formIndex, {ShowWindowLayout::signalKey(CurrentFrame.Name, CurrentSignal.Name)}, w);
}

bool FormLINShowWave::addToWaveWindow(int number)
{
    FormWaveShowAll *w = waveWindow(number);
    if (!w)
        return false;
    w->addLDFSignal(CurrentFrame, CurrentSignal);
    noteCurveKey(number, ShowWindowLayout::signalKey(CurrentFrame.Name, CurrentSignal.Name));
    return true;
}

void FormLINShowWave::showLDFSignal(DEV_STATE DevState, int linIndex, QString FrameName, QString SigName,
                                   int ShowType, int WaveFormIndex)
{
    if (linIndex < 0 || linIndex > 7)
        return;
    // The entry of that channel, by the channel its item keeps.
    QComboBox *box = Form.comboBoxDevAndChannel;
    int found = -1;
    for (int i = 0; i < box->count() && found < 0; ++i) {
        const ChannelIdentity id = ChannelBoxRefill::identityAt(box, i);
        if (id.isChannel() && id.bus == QLatin1String("LIN") && id.handle == quint32(DevState.DevHandle)
            && id.channel == linIndex)
            found = i;
    }
    if (found < 0) {
        CurrentDevState = DevState;
        LINIndex = linIndex;
        loadChannelLDF();
    } else if (found != box->currentIndex()) {
        box->setCurrentIndex(found);
    }
    if (!CurrentLDFDecoder
        || !UserSignalList::find(CurrentLDFDecoder->UnconditionalFrames, FrameName, SigName, CurrentFrame,
                                 CurrentSignal))
        return;
    if (ShowType == 2) {
        actBoolShow();
    } else if (ShowType == 3) {
        actLCDShow();
    } else if (ShowType == 1) {
        actPanelShow();
    } else if (ShowType == 0 && WaveFormIndex >= 0) {
        if (addToWaveWindow(WaveFormIndex))
            activate(waveWindow(WaveFormIndex));
    } else {
        actWaveShow();
    }
}

// ---------------------------------------------------------------- layout

bool FormLINShowWave::findSignalByKey(const QString &key, LDFDecoder::LIN_FRAME &frame,
                                      LDFDecoder::LIN_SIGNAL &signal) const
{
    QString frameName;
    QString sigName;
    if (!ShowWindowLayout::splitSignalKey(key, &frameName, &sigName))
        return false;
    if (CurrentLDFDecoder
        && UserSignalList::find(CurrentLDFDecoder->UnconditionalFrames, frameName, sigName, frame, signal))
        return true;
    return UserSignalList::find(UserFrameList, frameName, sigName, frame, signal);
}

void FormLINShowWave::restoreWindow(const ShowWindowEntry &entry)
{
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
        FormWaveShowAll *w = openWaveWindow(pairs.first().first, &pairs.first().second, kCurveAllSize);
        placeRestored(w, entry);
        for (int i = 1; i < pairs.size(); ++i)
            w->addLDFSignal(pairs.at(i).first, pairs.at(i).second);
        addShowWindow(0, w->getFormIndex(), entry.Signals, w);
        return;
    }
    FormSignalShow *w = openSingleWindow(entry.Type, pairs.first().first, pairs.first().second);
    placeRestored(w, entry);
    addShowWindow(entry.Type, w->formIndex, {entry.Signals.first()}, w);
}

// ---------------------------------------------------------------- user signals

void FormLINShowWave::on_pushButtonAddNewSig_clicked()
{
    const QModelIndex current = Form.userTree->currentIndex();
    QStandardItem *item = current.isValid() ? UserTreeModel->itemFromIndex(current.sibling(current.row(), 0)) : nullptr;
    QString frameName;
    QString sigName;
    LDFDecoder::LIN_FRAME frame;
    LDFDecoder::LIN_SIGNAL sig;
    if (item) {
        frameName = item->parent() ? item->parent()->text() : item->text();
        sigName = item->parent() ? item->text() : QString();
    } else {
        frame.Name = QStringLiteral("Frame Name");
        frame.ID = 1;
        frame.Length = 8;
        sig.Name = QStringLiteral("Signal Name");
        sig.Size = 8;
        sig.Offset = 0;
        sig.MinValue = 0;
        sig.MaxValue = 255;
    }
    qCDebug(logWindow) << "Adding user signal" << sigName << "of frame" << frameName;
    UserSignalList::pick(UserFrameList, frameName, sigName, frame, sig);
    DialogLINAddUserSig dialog(frame, sig, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    UserSignalList::put(UserFrameList, dialog.UserFrame, dialog.UserSignal);
    loadUserTree();
}

void FormLINShowWave::editSignal()
{
    DialogLINAddUserSig dialog(CurrentFrame, CurrentSignal, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    UserSignalList::edit(UserFrameList, CurrentFrame.Name, CurrentSignal.Name, dialog.UserFrame, dialog.UserSignal);
    loadUserTree();
}

void FormLINShowWave::deleteSignal()
{
    UserSignalList::remove(UserFrameList, CurrentFrame.Name, CurrentSignal.Name);
    loadUserTree();
}

void FormLINShowWave::on_pushButtonOpenUserSigFile_clicked()
{
    if (importUserSignals(UserFrameList, &LINUserSignalFile::read))
        loadUserTree();
}

void FormLINShowWave::on_pushButtonSaveUserSigFile_clicked()
{
    exportUserSignals(UserFrameList, &LINUserSignalFile::write);
}
