#include "formcanshowwave.h"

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
#include "prompter.h"
#include "showwindowregistry.h"
#include "signalviewform.h"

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

// A message and signal record of the names given; the first message of that
// name that holds a signal of that name.
bool findIn(const QList<DBC_MESSAGE> &list, const QString &msgName, const QString &sigName, DBC_MESSAGE &msg,
            DBC_SIGNAL &sig)
{
    for (const DBC_MESSAGE &m : list) {
        if (m.Name != msgName)
            continue;
        for (const DBC_SIGNAL &s : m.Signals) {
            if (s.Name == sigName) {
                msg = m;
                sig = s;
                return true;
            }
        }
    }
    return false;
}

} // namespace

QString FormCANShowWave::workingCopyPath()
{
    return configDir + QLatin1String(CANUserSignalFile::kWorkingCopyName);
}

// ---------------------------------------------------------------- construction

FormCANShowWave::FormCANShowWave(QList<DEV_STATE> devStateList, int markNum, QWidget *parent)
    : QWidget(parent)
{
    buildForm();
    MarkNum = markNum;
    DevStateList = devStateList;
    CANIndex = -1;
    CurrentMsg.Name.clear();
    Registry = new ShowWindowRegistry(mdiArea, this);

    DBCSigModel = new QStandardItemModel(this);
    DBCSigModel->setHorizontalHeaderLabels({tr("DBC消息/信号")});
    treeViewMsgSigDBC->setModel(DBCSigModel);
    UserSigModel = new QStandardItemModel(this);
    UserSigModel->setHorizontalHeaderLabels({tr("自定义消息/信号")});
    treeViewMsgSigUser->setModel(UserSigModel);

    QList<DBC_MESSAGE> stored;
    QString error;
    if (QFile::exists(workingCopyPath()) && !CANUserSignalFile::read(workingCopyPath(), &stored, &error))
        qWarning() << "CAN user signals not read:" << error;
    UserMsgList = stored;
    updateUserSignalTree();

    fillDevChannelList(DevStateList);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &FormCANShowWave::saveShowWindowsToFile);
}

FormCANShowWave::~FormCANShowWave() = default;

void FormCANShowWave::buildForm()
{
    setObjectName(QStringLiteral("FormCANShowWave"));
    resize(1462, 857);
    const SignalViewForm f =
        SignalViewForm::build(this, "treeViewMsgSigDBC", {tr("设备及通道："), tr("导入信号文件"), tr("保存信号到文件"), tr("新增信号")});
    splitter_2 = f.splitter_2;
    mdiArea = f.mdiArea;
    splitter = f.splitter;
    label = f.label;
    comboBoxDevAndChannel = f.comboBoxDevAndChannel;
    treeViewMsgSigDBC = f.databaseTree;
    treeViewMsgSigUser = f.userTree;
    pushButtonOpenUserSigFile = f.pushButtonOpenUserSigFile;
    pushButtonSaveUserSigFile = f.pushButtonSaveUserSigFile;
    pushButtonAddNewSig = f.pushButtonAddNewSig;

    // Explicit connections: the list's change handling is suppressed while
    // the list is refilled with its selection kept.
    connect(comboBoxDevAndChannel, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { on_comboBoxDevAndChannel_currentIndexChanged(comboBoxDevAndChannel->itemText(index)); });
    connect(comboBoxDevAndChannel, &QComboBox::currentTextChanged, this,
            &FormCANShowWave::on_comboBoxDevAndChannel_currentTextChanged);
    connect(treeViewMsgSigDBC, &QWidget::customContextMenuRequested, this,
            &FormCANShowWave::on_treeViewMsgSigDBC_customContextMenuRequested);
    connect(treeViewMsgSigUser, &QWidget::customContextMenuRequested, this,
            &FormCANShowWave::on_treeViewMsgSigUser_customContextMenuRequested);
    connect(pushButtonOpenUserSigFile, &QPushButton::clicked, this,
            &FormCANShowWave::on_pushButtonOpenUserSigFile_clicked);
    connect(pushButtonSaveUserSigFile, &QPushButton::clicked, this,
            &FormCANShowWave::on_pushButtonSaveUserSigFile_clicked);
    connect(pushButtonAddNewSig, &QPushButton::clicked, this, &FormCANShowWave::on_pushButtonAddNewSig_clicked);
}

// ---------------------------------------------------------------- device and channel

QString FormCANShowWave::entryText(const DEV_STATE &dev, int channel) const
{
    return dev.ModelName + QString::asprintf("-[%08X][CAN%d]", uint32_t(dev.DevHandle), channel + 1);
}

void FormCANShowWave::fillDevChannelList(const QList<DEV_STATE> &list)
{
    const QString remembered = comboBoxDevAndChannel->currentText();
    QStringList entries;
    for (const DEV_STATE &dev : list) {
        emit DevStateChanged(dev);
        for (int ch = 0; ch < dev.CANChannelNum && ch < CAN_PORT_CHANNELS; ++ch) {
            if (dev.CANChStarted[ch] && dev.CANBusType[ch] == BUS_CAN)
                entries << entryText(dev, ch);
        }
    }
    if (!remembered.isEmpty() && entries.contains(remembered)) {
        FillingList = true;
        comboBoxDevAndChannel->clear();
        comboBoxDevAndChannel->addItems(entries);
        comboBoxDevAndChannel->setCurrentText(remembered);
        FillingList = false;
        return;
    }
    comboBoxDevAndChannel->clear();
    comboBoxDevAndChannel->addItems(entries);
}

void FormCANShowWave::selectDevChannel(const QString &text)
{
    CANIndex = -1;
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
    const int at = text.indexOf(QLatin1String("[CAN"));
    if (at < 0)
        return;
    int end = at + 4;
    while (end < text.size() && text.at(end).isDigit())
        ++end;
    bool ok = false;
    const int number = text.mid(at + 4, end - at - 4).toInt(&ok);
    if (ok)
        CANIndex = number - 1;
}

void FormCANShowWave::loadChannelDatabase()
{
    CurrentDecoder.reset();
    if (CANIndex >= 0 && CANIndex < CAN_PORT_CHANNELS)
        CurrentDecoder = CurrentDevState.pDBCDecoder[CANIndex];
    if (!CurrentDecoder)
        return;
    fillDBCTree();
    const ShowWindowLayout::Channel shown{getDBCFileName(), uint(CurrentDevState.DevHandle), CANIndex};
    bool known = false;
    for (const ShowWindowLayout::Channel &c : qAsConst(ShownChannels))
        known = known || (c.File == shown.File && c.DevHandle == shown.DevHandle && c.Channel == shown.Channel);
    if (!known)
        ShownChannels << shown;
    restoreShowWindows();
}

QString FormCANShowWave::getDBCFileName() const
{
    return CurrentDecoder ? QDir::fromNativeSeparators(CurrentDecoder->FileName) : QString();
}

int FormCANShowWave::currentProtocol() const
{
    return CurrentDecoder ? CurrentDecoder->Protocol : 0;
}

void FormCANShowWave::on_comboBoxDevAndChannel_currentIndexChanged(QString text)
{
    if (FillingList)
        return;
    saveShowWindowsToFile();
    selectDevChannel(text);
    loadChannelDatabase();
}

void FormCANShowWave::on_comboBoxDevAndChannel_currentTextChanged(QString text)
{
    if (FillingList)
        return;
    selectDevChannel(text);
}

void FormCANShowWave::on_DevStateChanged(QList<DEV_STATE> list)
{
    saveShowWindowsToFile();
    DevStateList = list;
    fillDevChannelList(list);
    selectDevChannel(comboBoxDevAndChannel->currentText());
    loadChannelDatabase();
}

void FormCANShowWave::on_gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList)
{
    emit gotNewData(DevHandle, CANIndex, CANFDMsgList);
}

void FormCANShowWave::on_gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList)
{
    emit gotNewData(DevHandle, CANIndex, CANMsgList);
}

// ---------------------------------------------------------------- trees

namespace {

QStandardItem *frameItem(const QString &name)
{
    auto *item = new QStandardItem(QIcon(QStringLiteral(":/image/Frame.png")), name);
    item->setEditable(false);
    return item;
}

QStandardItem *signalItem(const QString &name)
{
    auto *item = new QStandardItem(QIcon(QStringLiteral(":/image/Signals.png")), name);
    item->setEditable(false);
    return item;
}

} // namespace

void FormCANShowWave::fillDBCTree()
{
    DBCSigModel->removeRows(0, DBCSigModel->rowCount());
    if (!CurrentDecoder)
        return;
    for (const DBC_MESSAGE &m : qAsConst(CurrentDecoder->Messages)) {
        QStandardItem *top = frameItem(m.Name);
        for (const DBC_SIGNAL &s : m.Signals)
            top->appendRow(signalItem(s.Name));
        DBCSigModel->appendRow(top);
    }
}

void FormCANShowWave::updateUserSignalTree()
{
    UserSigModel->removeRows(0, UserSigModel->rowCount());
    for (const DBC_MESSAGE &m : qAsConst(UserMsgList)) {
        if (m.Name == CurrentMsg.Name)
            CurrentMsg = m;
        QStandardItem *top = frameItem(m.Name);
        for (const DBC_SIGNAL &s : m.Signals) {
            if (s.Name == CurrentSig.Name)
                CurrentSig = s;
            top->appendRow(signalItem(s.Name));
        }
        UserSigModel->appendRow(top);
    }
    treeViewMsgSigUser->expandAll();
    writeWorkingCopy();
}

void FormCANShowWave::writeWorkingCopy()
{
    QString error;
    if (!CANUserSignalFile::write(workingCopyPath(), UserMsgList, &error))
        qWarning() << "CAN user signals not saved:" << error;
}

void FormCANShowWave::addSignalEntries(QMenu &menu)
{
    if (!WaveWindowList.isEmpty()) {
        QMenu *sub = menu.addMenu(tr("添加曲线到"));
        for (FormWaveShowAll *w : qAsConst(WaveWindowList))
            connect(sub->addAction(tr("信号曲线") + QString::number(w->getFormIndex())), &QAction::triggered, this,
                    &FormCANShowWave::actAddWaveShow);
    }
    connect(menu.addAction(tr("曲线显示")), &QAction::triggered, this, &FormCANShowWave::actWaveShow);
    connect(menu.addAction(tr("表盘显示")), &QAction::triggered, this, &FormCANShowWave::actPanelShow);
    connect(menu.addAction(tr("布尔量显示")), &QAction::triggered, this, &FormCANShowWave::actBoolShow);
    connect(menu.addAction(tr("数值显示")), &QAction::triggered, this, &FormCANShowWave::actLCDShow);
}

void FormCANShowWave::on_treeViewMsgSigDBC_customContextMenuRequested(const QPoint &pos)
{
    const QModelIndex index = treeViewMsgSigDBC->indexAt(pos);
    QStandardItem *item = index.isValid() ? DBCSigModel->itemFromIndex(index.sibling(index.row(), 0)) : nullptr;
    QMenu menu(this);
    if (item && item->parent()) {
        const QString msgName = item->parent()->text();
        const QString sigName = item->text();
        qDebug() << "message = " << msgName << "signal = " << sigName;
        if (CurrentDecoder) {
            for (const DBC_MESSAGE &m : qAsConst(CurrentDecoder->Messages)) {
                if (m.Name != msgName)
                    continue;
                CurrentMsg = m;
                for (const DBC_SIGNAL &s : m.Signals) {
                    if (s.Name == sigName) {
                        CurrentSig = s;
                        break;
                    }
                }
            }
        }
        addSignalEntries(menu);
    } else {
        if (item) {
            qDebug() << "message = " << item->text();
            if (CurrentDecoder) {
                for (const DBC_MESSAGE &m : qAsConst(CurrentDecoder->Messages)) {
                    if (m.Name == item->text())
                        CurrentMsg = m;
                }
            }
        } else {
            CurrentMsg.Name.clear();
        }
        connect(menu.addAction(tr("曲线显示所有信号")), &QAction::triggered, this, &FormCANShowWave::actWaveShowAll);
    }
    SignalViewMenu::run(menu);
}

void FormCANShowWave::on_treeViewMsgSigUser_customContextMenuRequested(const QPoint &pos)
{
    const QModelIndex index = treeViewMsgSigUser->indexAt(pos);
    if (!index.isValid())
        return;
    QStandardItem *item = UserSigModel->itemFromIndex(index.sibling(index.row(), 0));
    if (!item)
        return;
    QMenu menu(this);
    if (item->parent()) {
        const QString msgName = item->parent()->text();
        const QString sigName = item->text();
        qDebug() << "message = " << msgName << "signal = " << sigName;
        for (const DBC_MESSAGE &m : qAsConst(UserMsgList)) {
            if (m.Name != msgName)
                continue;
            CurrentMsg = m;
            for (const DBC_SIGNAL &s : m.Signals) {
                if (s.Name == sigName) {
                    CurrentSig = s;
                    break;
                }
            }
            break;
        }
        addSignalEntries(menu);
        connect(menu.addAction(tr("编辑信号")), &QAction::triggered, this, &FormCANShowWave::editSignal);
        connect(menu.addAction(tr("删除信号")), &QAction::triggered, this, &FormCANShowWave::deleteSignal);
    } else {
        qDebug() << "message = " << item->text();
        for (const DBC_MESSAGE &m : qAsConst(UserMsgList)) {
            if (m.Name == item->text()) {
                CurrentMsg = m;
                break;
            }
        }
        connect(menu.addAction(tr("曲线显示所有信号")), &QAction::triggered, this, &FormCANShowWave::actWaveShowAll);
    }
    SignalViewMenu::run(menu);
}

// ---------------------------------------------------------------- windows

FormWaveShowAll *FormCANShowWave::openWaveWindow(const DBC_MESSAGE &msg, const DBC_SIGNAL *sig, int protocol)
{
    const int number = Registry->takeNumber(0);
    auto *window = sig ? new FormWaveShowAll(CurrentDevState, char(CANIndex), msg, *sig, protocol, number, mdiArea)
                       : new FormWaveShowAll(CurrentDevState, char(CANIndex), QList<DBC_MESSAGE>{msg}, protocol,
                                             number, mdiArea);
    connect(this, qOverload<int, char, QList<CANFD_MSG>>(&FormCANShowWave::gotNewData), window,
            qOverload<int, char, QList<CANFD_MSG>>(&FormWaveShowAll::on_gotNewData));
    connect(this, qOverload<int, char, QList<CAN_MSG>>(&FormCANShowWave::gotNewData), window,
            qOverload<int, char, QList<CAN_MSG>>(&FormWaveShowAll::on_gotNewData));
    connect(this, &FormCANShowWave::DevStateChanged, window, &FormWaveShowAll::on_DevStateChanged);
    connect(window, &FormWaveShowAll::WindowClosed, this, &FormCANShowWave::on_WaveWindowClosed);
    Registry->addWindow(window, QSize(980, 450));
    WaveWindowList.append(window);
    return window;
}

QWidget *FormCANShowWave::openSingleWindow(int type, const DBC_MESSAGE &msg, const DBC_SIGNAL &sig, int protocol)
{
    const int number = Registry->takeNumber(type);
    FormSignalShow *window = nullptr;
    QSize size(310, 333);
    const char ch = char(CANIndex);
    if (type == 1) {
        auto *w = new FormGaugeShow(CurrentDevState, ch, msg, sig, protocol, number, mdiArea);
        connect(w, &FormSignalShow::windowClosed, this, &FormCANShowWave::on_GaugeWindowClosed);
        GaugeWindowList.append(w);
        window = w;
    } else if (type == 2) {
        auto *w = new FormBoolShow(CurrentDevState, ch, msg, sig, protocol, number, mdiArea);
        connect(w, &FormSignalShow::windowClosed, this, &FormCANShowWave::on_BoolWindowClosed);
        BoolWindowList.append(w);
        window = w;
    } else {
        auto *w = new FormLCDShow(CurrentDevState, ch, msg, sig, protocol, number, mdiArea);
        connect(w, &FormSignalShow::windowClosed, this, &FormCANShowWave::on_LCDWindowClosed);
        LCDWindowList.append(w);
        window = w;
        size = QSize(310, 110);
    }
    connect(this, qOverload<int, char, QList<CANFD_MSG>>(&FormCANShowWave::gotNewData), window,
            qOverload<int, char, QList<CANFD_MSG>>(&FormSignalShow::on_gotNewData));
    connect(this, qOverload<int, char, QList<CAN_MSG>>(&FormCANShowWave::gotNewData), window,
            qOverload<int, char, QList<CAN_MSG>>(&FormSignalShow::on_gotNewData));
    Registry->addWindow(window, size);
    return window;
}

void FormCANShowWave::actWaveShow()
{
    FormWaveShowAll *w = openWaveWindow(CurrentMsg, &CurrentSig, currentProtocol());
    Registry->registerWindow(0, w->getFormIndex(), {QStringLiteral("%1|%2").arg(CurrentMsg.Name, CurrentSig.Name)},
                             w->parentWidget(), uint(CurrentDevState.DevHandle), CANIndex, currentProtocol(),
                             getDBCFileName());
}

void FormCANShowWave::actWaveShowAll()
{
    if (CurrentMsg.Name.isEmpty())
        return;
    FormWaveShowAll *w = openWaveWindow(CurrentMsg, nullptr, currentProtocol());
    QStringList keys;
    for (const DBC_SIGNAL &s : qAsConst(CurrentMsg.Signals))
        keys << QStringLiteral("%1|%2").arg(CurrentMsg.Name, s.Name);
    Registry->registerWindow(0, w->getFormIndex(), keys, w->parentWidget(), uint(CurrentDevState.DevHandle), CANIndex,
                             currentProtocol(), getDBCFileName());
}

void FormCANShowWave::openCurrentSingle(int type)
{
    auto *w = static_cast<FormSignalShow *>(openSingleWindow(type, CurrentMsg, CurrentSig, currentProtocol()));
    Registry->registerWindow(type, w->formIndex, {QStringLiteral("%1|%2").arg(CurrentMsg.Name, CurrentSig.Name)},
                             w->parentWidget(), uint(CurrentDevState.DevHandle), CANIndex, currentProtocol(),
                             getDBCFileName());
}

void FormCANShowWave::actPanelShow()
{
    openCurrentSingle(1);
}

void FormCANShowWave::actBoolShow()
{
    openCurrentSingle(2);
}

void FormCANShowWave::actLCDShow()
{
    openCurrentSingle(3);
}

bool FormCANShowWave::addToWaveWindow(int number)
{
    for (FormWaveShowAll *w : qAsConst(WaveWindowList)) {
        if (w->getFormIndex() != number)
            continue;
        w->addDBCSignal(CurrentMsg, CurrentSig);
        if (SHOW_WINDOW_INFO *r = Registry->record(0, number)) {
            const QString key = QStringLiteral("%1|%2").arg(CurrentMsg.Name, CurrentSig.Name);
            if (!r->Signals.contains(key))
                r->Signals << key;
        }
        return true;
    }
    return false;
}

void FormCANShowWave::actAddWaveShow()
{
    auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    QString text = action->text();
    text.remove(tr("信号曲线"));
    bool ok = false;
    const int number = text.toInt(&ok);
    if (!ok || !addToWaveWindow(number))
        qDebug() << "actAddWaveShow " << action->text();
}

void FormCANShowWave::addSignalToWaveWindow(int WaveFormIndex)
{
    if (!addToWaveWindow(WaveFormIndex))
        return;
    for (FormWaveShowAll *w : qAsConst(WaveWindowList)) {
        if (w->getFormIndex() != WaveFormIndex)
            continue;
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget())) {
            mdiArea->setActiveSubWindow(sub);
            sub->show();
            sub->raise();
        }
        break;
    }
}

QList<QWidget *> FormCANShowWave::getShowWindows() const
{
    QList<QWidget *> windows;
    for (FormWaveShowAll *w : WaveWindowList)
        windows << w;
    return windows;
}

void FormCANShowWave::on_WaveWindowClosed(int index)
{
    for (int i = 0; i < WaveWindowList.size(); ++i) {
        if (WaveWindowList.at(i)->getFormIndex() == index) {
            WaveWindowList.removeAt(i);
            break;
        }
    }
    Registry->removeRecord(0, index);
}

namespace {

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

void FormCANShowWave::on_GaugeWindowClosed(int index)
{
    dropWindow(GaugeWindowList, index);
    Registry->removeRecord(1, index);
}

void FormCANShowWave::on_BoolWindowClosed(int index)
{
    dropWindow(BoolWindowList, index);
    Registry->removeRecord(2, index);
}

void FormCANShowWave::on_LCDWindowClosed(int index)
{
    dropWindow(LCDWindowList, index);
    Registry->removeRecord(3, index);
}

void FormCANShowWave::showDBCSignal(DEV_STATE DevState, int canIndex, DBC_MESSAGE DBCMsg, DBC_SIGNAL DBCSig,
                                   int ShowType, int WaveFormIndex)
{
    if (canIndex < 0 || canIndex > 3)
        return;
    const QString entry = entryText(DevState, canIndex);
    const int at = comboBoxDevAndChannel->findText(entry);
    if (at < 0) {
        CurrentDevState = DevState;
        CANIndex = canIndex;
        loadChannelDatabase();
    } else if (comboBoxDevAndChannel->currentIndex() != at) {
        comboBoxDevAndChannel->setCurrentIndex(at);
    }
    if (!CurrentDecoder)
        return;
    CurrentMsg = DBCMsg;
    CurrentSig = DBCSig;
    if (ShowType == 0 && WaveFormIndex >= 0)
        addSignalToWaveWindow(WaveFormIndex);
    else if (ShowType == 2)
        actBoolShow();
    else if (ShowType == 3)
        actLCDShow();
    else if (ShowType == 1)
        actPanelShow();
    else
        actWaveShow();
}

// ---------------------------------------------------------------- layout

void FormCANShowWave::saveShowWindowsToFile()
{
    if (ShownChannels.isEmpty())
        return;
    const auto settings = Registry->openLayout(QLatin1String(CANShowWaveLayout::kFileName));
    if (!settings)
        return;
    ShowWindowLayout::save(*settings, CANShowWaveLayout::keys(), ShownChannels, Registry->openEntries());
}

void FormCANShowWave::restoreShowWindows()
{
    if (CANIndex < 0 || CurrentDevState.DevHandle == 0)
        return;
    const QString key = QStringLiteral("%1_%2_%3").arg(uint(CurrentDevState.DevHandle)).arg(CANIndex).arg(getDBCFileName());
    if (RestoredKeys.contains(key))
        return;
    RestoredKeys.insert(key);
    const auto settings = Registry->openLayout(QLatin1String(CANShowWaveLayout::kFileName));
    if (!settings)
        return;
    const QList<ShowWindowEntry> entries = ShowWindowLayout::entriesFor(
        *settings, CANShowWaveLayout::keys(),
        ShowWindowLayout::Channel{getDBCFileName(), uint(CurrentDevState.DevHandle), CANIndex});
    for (const ShowWindowEntry &e : entries)
        restoreShowWindow(e);
}

bool FormCANShowWave::findSignalByKey(const QString &key, DBC_MESSAGE &msg, DBC_SIGNAL &sig) const
{
    QString msgName;
    QString sigName;
    if (!ShowWindowLayout::splitSignalKey(key, &msgName, &sigName))
        return false;
    if (CurrentDecoder && findIn(CurrentDecoder->Messages, msgName, sigName, msg, sig))
        return true;
    return findIn(UserMsgList, msgName, sigName, msg, sig);
}

void FormCANShowWave::restoreShowWindow(const ShowWindowEntry &entry)
{
    QList<QPair<DBC_MESSAGE, DBC_SIGNAL>> pairs;
    for (const QString &key : entry.Signals) {
        DBC_MESSAGE m;
        DBC_SIGNAL s;
        if (findSignalByKey(key, m, s))
            pairs.append({m, s});
    }
    if (pairs.isEmpty() || entry.Type < 0 || entry.Type > 3)
        return;
    const DBC_MESSAGE &msg = pairs.first().first;
    const DBC_SIGNAL &sig = pairs.first().second;
    if (entry.Type == 0) {
        FormWaveShowAll *w = openWaveWindow(msg, &sig, entry.Protocol);
        ShowWindowRegistry::applyWindowGeometry(w->parentWidget(), entry.Geometry);
        for (int i = 1; i < pairs.size(); ++i)
            w->addDBCSignal(pairs.at(i).first, pairs.at(i).second);
        Registry->registerWindow(0, w->getFormIndex(), entry.Signals, w->parentWidget(),
                                 uint(CurrentDevState.DevHandle), CANIndex, currentProtocol(), getDBCFileName());
        return;
    }
    QWidget *w = openSingleWindow(entry.Type, msg, sig, entry.Protocol);
    ShowWindowRegistry::applyWindowGeometry(w->parentWidget(), entry.Geometry);
    if (auto *lcd = qobject_cast<FormLCDShow *>(w))
        lcd->sizeAdjusted = true;
    Registry->registerWindow(entry.Type, static_cast<FormSignalShow *>(w)->formIndex, {entry.Signals.first()},
                             w->parentWidget(), uint(CurrentDevState.DevHandle), CANIndex, currentProtocol(),
                             getDBCFileName());
}

void FormCANShowWave::closeEvent(QCloseEvent *event)
{
    saveShowWindowsToFile();
    QWidget::closeEvent(event);
}

// ---------------------------------------------------------------- user signals

void FormCANShowWave::on_pushButtonAddNewSig_clicked()
{
    DBC_MESSAGE msg;
    DBC_SIGNAL sig;
    const QModelIndex current = treeViewMsgSigUser->currentIndex();
    QStandardItem *item = current.isValid() ? UserSigModel->itemFromIndex(current.sibling(current.row(), 0)) : nullptr;
    if (item && item->parent()) {
        findIn(UserMsgList, item->parent()->text(), item->text(), msg, sig);
    } else if (item) {
        for (const DBC_MESSAGE &m : qAsConst(UserMsgList)) {
            if (m.Name == item->text()) {
                msg = m;
                break;
            }
        }
        sig = DBC_SIGNAL();
        sig.ByteOrder = 1;
        sig.Factor = 1;
    } else {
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
    qDebug() << "MsgName = " << msg.Name;
    DialogCANAddUserSig dialog(msg, sig, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    bool found = false;
    for (DBC_MESSAGE &m : UserMsgList) {
        if (m.Name != dialog.DBCMsg.Name)
            continue;
        found = true;
        bool replaced = false;
        for (DBC_SIGNAL &s : m.Signals) {
            if (s.Name == dialog.DBCSig.Name) {
                s = dialog.DBCSig;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            m.Signals.append(dialog.DBCSig);
        break;
    }
    if (!found)
        UserMsgList.append(dialog.DBCMsg);
    updateUserSignalTree();
}

void FormCANShowWave::editSignal()
{
    DialogCANAddUserSig dialog(CurrentMsg, CurrentSig, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    for (DBC_MESSAGE &m : UserMsgList) {
        if (m.Name == dialog.DBCMsg.Name) {
            m = dialog.DBCMsg;
            break;
        }
    }
    updateUserSignalTree();
}

void FormCANShowWave::deleteSignal()
{
    for (int i = 0; i < UserMsgList.size(); ++i) {
        DBC_MESSAGE &m = UserMsgList[i];
        if (m.Name != CurrentMsg.Name)
            continue;
        for (int j = 0; j < m.Signals.size(); ++j) {
            if (m.Signals.at(j).Name == CurrentSig.Name) {
                m.Signals.removeAt(j);
                break;
            }
        }
        if (m.Signals.isEmpty()) {
            UserMsgList.removeAt(i);
            break;
        }
    }
    updateUserSignalTree();
}

void FormCANShowWave::on_pushButtonOpenUserSigFile_clicked()
{
    FileDialogEx dialog(this, tr("打开文件"), QString(), QStringLiteral("Text File (*.txt);;Any file (*)"));
    const QString name = dialog.getOpenFileName();
    if (name.isEmpty())
        return;
    QList<DBC_MESSAGE> list;
    QString error;
    if (!CANUserSignalFile::read(name, &list, &error)) {
        qWarning() << "CAN user-signal import failed:" << name << error;
        Prompter::warning(this, tr("警告"), tr("无法导入信号文件，当前信号保持不变：") + QLatin1Char('\n') + error);
        return;
    }
    if (list.isEmpty()) {
        qWarning() << "CAN user-signal file holds no message:" << name;
        Prompter::warning(this, tr("警告"), tr("信号文件中没有信号，当前信号保持不变"));
        return;
    }
    UserMsgList = list;
    updateUserSignalTree();
}

void FormCANShowWave::on_pushButtonSaveUserSigFile_clicked()
{
    FileDialogEx dialog(this, tr("保存文件"), QString(), QStringLiteral("Text File (*.txt);;Any file (*)"));
    const QString name = dialog.getSaveFileName();
    if (name.isEmpty())
        return;
    QString error;
    if (!CANUserSignalFile::write(name, UserMsgList, &error)) {
        qWarning() << "CAN user-signal export failed:" << name << error;
        Prompter::warning(this, tr("警告"), tr("无法写入文件") + QStringLiteral(":") + name);
    }
}
