// The CAN signal view manager: device and channel list, window numbering,
// menus and the requests of the DBC view, user signals, and the layout file
// round trip.

#include "appsettings.h"
#include "canshowwavelayout.h"
#include "canusersignalfile.h"
#include "curvewidget.h"
#include "dbcdecoder.h"
#include "dialogcanaddusersig.h"
#include "formboolshow.h"
#include "formcanshowwave.h"
#include "formgaugeshow.h"
#include "formlcdshow.h"
#include "formwaveshowall.h"
#include "mainwindow.h"
#include "metatypes.h"
#include "scriptedfiledialog.h"
#include "scriptedprompter.h"
#include "showwindowregistry.h"
#include "signalviewform.h"
#include "signalviewscript.h"
#include "testenv.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#include <cstring>

namespace {

const qint32 kHandle = 0x53000101;

const QByteArray kDbc = "BO_ 256 Engine: 8 ECU\n"
                        " SG_ Speed : 0|16@1+ (0.25,0) [0|16383.75] \"rpm\" T\n"
                        " SG_ Gear : 16|4@1+ (1,0) [0|7] \"\" T\n"
                        "BO_ 768 Door: 2 ECU\n"
                        " SG_ Open : 0|1@1+ (1,0) [0|1] \"\" T\n";

QString dbcPath()
{
    const QString path = TestEnv::root() + QStringLiteral("/demo.dbc");
    if (!QFile::exists(path)) {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(kDbc);
    }
    return path;
}

QSharedPointer<DBCDecoder> database()
{
    return QSharedPointer<DBCDecoder>(new DBCDecoder(dbcPath(), QStringLiteral("UTF8")));
}

DEV_STATE device(bool firstStarted = true, const QSharedPointer<DBCDecoder> &db = database())
{
    DEV_STATE d;
    d.DevHandle = kHandle;
    d.ModelName = QStringLiteral("KQV0503");
    d.VirtualDevice = 1;
    d.CANChannelNum = 2;
    d.CANChStarted[0] = firstStarted ? 1 : 0;
    d.CANChStarted[1] = 1;
    d.CANBusType[0] = BUS_CAN;
    d.CANBusType[1] = BUS_CAN;
    d.pDBCDecoder[0] = db;
    d.pDBCDecoder[1] = db;
    return d;
}

CAN_MSG frame(uint32_t id, const QByteArray &data)
{
    CAN_MSG f = {};
    f.ID = id;
    f.DataLen = uint8_t(data.size());
    std::memcpy(f.Data, data.constData(), size_t(data.size()));
    return f;
}

// Runs the context menu of the item (made visible first).
void menuOn(FormCANShowWave &view, QTreeView *tree, const QModelIndex &index)
{
    tree->expandAll();
    tree->scrollTo(index);
    const QPoint pos = index.isValid() ? tree->visualRect(index).center() : QPoint(5, tree->viewport()->height() - 3);
    if (tree == view.databaseTree())
        view.on_treeViewMsgSigDBC_customContextMenuRequested(pos);
    else
        view.on_treeViewMsgSigUser_customContextMenuRequested(pos);
}

void answerUserDialog(std::function<void(DialogCANAddUserSig *)> answer)
{
    QTimer::singleShot(0, [answer] {
        if (auto *d = qobject_cast<DialogCANAddUserSig *>(QApplication::activeModalWidget()))
            answer(d);
    });
}

void clearFiles()
{
    QFile::remove(configDir + QLatin1String(CANShowWaveLayout::kFileName));
    QFile::remove(FormCANShowWave::workingCopyPath());
}

} // namespace

class TestCANShowWave : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { initConfigDir(); }
    void init() { clearFiles(); }

    void channelList();
    void numberingAndClosing();
    void menusAndRelay();
    void showRequests();
    void userSignals();
    void userSignalFiles();
    void layoutRoundTrip();
    void mainWindowRoute();
};

void TestCANShowWave::channelList()
{
    FormCANShowWave view({device(false)}, 3, nullptr);
    QCOMPARE(view.getMarkNum(), 3);
    QCOMPARE(view.deviceChannelBox()->count(), 1);
    QCOMPARE(view.deviceChannelBox()->itemText(0), QStringLiteral("KQV0503-[53000101][CAN2]"));
    QCOMPARE(view.currentChannel(), 1);
    QCOMPARE(view.databaseTree()->model()->rowCount(), 2);
    QCOMPARE(view.databaseTree()->objectName(), QStringLiteral("treeViewMsgSigDBC"));
    QCOMPARE(view.objectName(), QStringLiteral("FormCANShowWave"));
    QVERIFY(!view.databaseTree()->isExpanded(view.databaseTree()->model()->index(0, 0)));

    // A list change that keeps the entry keeps the selection, and the tree
    // as it is (the database read again from the same file included).
    QSignalSpy devices(&view, &FormCANShowWave::DevStateChanged);
    QAbstractItemModel *tree = view.databaseTree()->model();
    view.databaseTree()->expand(tree->index(0, 0));
    QSignalSpy removed(tree, &QAbstractItemModel::rowsRemoved);
    view.on_DevStateChanged({device(true)});
    QCOMPARE(devices.size(), 1);
    QCOMPARE(view.deviceChannelBox()->count(), 2);
    QCOMPARE(view.deviceChannelBox()->currentText(), QStringLiteral("KQV0503-[53000101][CAN2]"));
    QCOMPARE(view.currentChannel(), 1);
    QCOMPARE(removed.count(), 0);
    QVERIFY(view.databaseTree()->isExpanded(tree->index(0, 0)));

    // A channel of another protocol is not listed; an empty list selects nothing.
    DEV_STATE lin = device();
    lin.CANBusType[0] = BUS_ELINS;
    lin.CANChStarted[1] = 0;
    view.on_DevStateChanged({lin});
    QCOMPARE(view.deviceChannelBox()->count(), 0);
    QCOMPARE(view.currentChannel(), -1);
}

void TestCANShowWave::numberingAndClosing()
{
    FormCANShowWave view({device()}, 0, nullptr);
    MenuScript menu;
    QTreeView *tree = view.databaseTree();
    const QModelIndex open = itemIndex(tree, "Door", "Open");
    for (const char *kind : {"布尔量显示", "数值显示", "布尔量显示", "表盘显示", "曲线显示", "曲线显示", "曲线显示"}) {
        menu.choice = QString::fromUtf8(kind);
        menuOn(view, tree, open);
    }
    QCOMPARE(view.boolWindows().at(0)->formIndex, 0);
    QCOMPARE(view.lcdWindows().at(0)->formIndex, 1);
    QCOMPARE(view.boolWindows().at(1)->formIndex, 2);
    QCOMPARE(view.gaugeWindows().at(0)->formIndex, 0);
    QCOMPARE(view.waveWindows().size(), 3);
    QCOMPARE(view.registry()->records().size(), 7);
    // Sub-window sizes.
    QCOMPARE(view.waveWindows().at(0)->parentWidget()->size(), QSize(980, 450));
    QCOMPARE(view.lcdWindows().at(0)->parentWidget()->size(), QSize(310, 110));
    QCOMPARE(view.gaugeWindows().at(0)->parentWidget()->size(), QSize(310, 333));
    QVERIFY(!(view.waveWindows().at(0)->parentWidget()->windowFlags() & Qt::WindowMaximizeButtonHint));

    // Closing curve window 1 drops it from the list, the records and the menu.
    view.waveWindows().at(1)->parentWidget()->close();
    QCOMPARE(view.waveWindows().size(), 2);
    QCOMPARE(view.registry()->records().size(), 6);
    menu.choice.clear();
    menuOn(view, tree, open);
    QCOMPARE(menu.seen.mid(0, 3), QStringList({"添加曲线到/信号曲线1", "添加曲线到/信号曲线3", "曲线显示"}));
    menu.choice = QStringLiteral("曲线显示");
    menuOn(view, tree, open);
    QCOMPARE(view.waveWindows().last()->getFormIndex(), 3);
    QCOMPARE(view.getShowWindows().size(), 3);

    view.lcdWindows().at(0)->parentWidget()->close();
    QCOMPARE(view.lcdWindows().size(), 0);
    QVERIFY(!view.registry()->records().isEmpty());
}

void TestCANShowWave::menusAndRelay()
{
    FormCANShowWave view({device()}, 0, nullptr);
    MenuScript menu;
    QTreeView *tree = view.databaseTree();

    // Empty space: the single entry opens nothing.
    menu.choice = QStringLiteral("曲线显示所有信号");
    menuOn(view, tree, QModelIndex());
    QCOMPARE(menu.seen, QStringList{"曲线显示所有信号"});
    QVERIFY(view.waveWindows().isEmpty());

    // A message: one window with every signal.
    menuOn(view, tree, itemIndex(tree, "Engine"));
    QCOMPARE(view.waveWindows().size(), 1);
    FormWaveShowAll *w = view.waveWindows().first();
    QCOMPARE(w->curveCount(), 2);
    QCOMPARE(view.registry()->records().first().Signals, QStringList({"Engine|Speed", "Engine|Gear"}));

    // Adding a signal to it through the submenu.
    menu.choice = QStringLiteral("添加曲线到/信号曲线1");
    menuOn(view, tree, itemIndex(tree, "Door", "Open"));
    QCOMPARE(w->curveCount(), 3);
    QCOMPARE(view.registry()->records().first().Signals.size(), 3);
    menuOn(view, tree, itemIndex(tree, "Door", "Open")); // shown already: nothing changes
    QCOMPARE(w->curveCount(), 3);
    QCOMPARE(view.registry()->records().first().Signals.size(), 3);

    // Frames reach the windows of their device and channel.
    view.on_gotNewData(kHandle, 0, QList<CAN_MSG>{frame(0x100, QByteArray::fromHex("a00f03"))});
    QCOMPARE(w->plot()->curve(0).ys.size(), 1);
    QCOMPARE(w->plot()->curve(0).ys[0], 1000.0);
    QCOMPARE(w->plot()->curve(1).ys[0], 3.0);
}

void TestCANShowWave::showRequests()
{
    DEV_STATE other = device();
    other.DevHandle = 0x53000202;
    other.CANChStarted[0] = 0;
    other.CANChStarted[1] = 0;
    FormCANShowWave view({device()}, 0, nullptr);
    DBC_MESSAGE door;
    DBC_SIGNAL open;
    QVERIFY(database()->getMessageByName("Door", door));
    QVERIFY(database()->getSignalByName("Door", "Open", open));

    view.showDBCSignal(other, 4, door, open, 1, -1); // no such channel index
    QVERIFY(view.gaugeWindows().isEmpty());
    // A channel that is not listed but has a database still opens.
    view.showDBCSignal(other, 0, door, open, 1, -1);
    QCOMPARE(view.gaugeWindows().size(), 1);
    QCOMPARE(view.currentDevice().DevHandle, other.DevHandle);
    QCOMPARE(view.deviceChannelBox()->count(), 2);
    view.showDBCSignal(device(), 1, door, open, 2, -1);
    view.showDBCSignal(device(), 1, door, open, 3, -1);
    view.showDBCSignal(device(), 1, door, open, 0, -1);
    QCOMPARE(view.deviceChannelBox()->currentIndex(), 1);
    QCOMPARE(view.boolWindows().size(), 1);
    QCOMPARE(view.lcdWindows().size(), 1);
    QCOMPARE(view.waveWindows().size(), 1);
    DBC_SIGNAL speed;
    QVERIFY(database()->getSignalByName("Engine", "Speed", speed));
    DBC_MESSAGE engine;
    database()->getMessageByName("Engine", engine);
    view.showDBCSignal(device(), 1, engine, speed, 0, 0); // add to window 0
    QCOMPARE(view.waveWindows().first()->curveCount(), 2);
    view.showDBCSignal(device(), 1, engine, speed, 0, 5); // closed or unknown: nothing
    QCOMPARE(view.waveWindows().size(), 1);

    // A channel without a database shows nothing.
    DEV_STATE bare = device();
    bare.pDBCDecoder[0].reset();
    bare.pDBCDecoder[1].reset();
    bare.DevHandle = 0x53000303;
    view.showDBCSignal(bare, 0, door, open, 2, -1);
    QCOMPARE(view.boolWindows().size(), 1);
}

void TestCANShowWave::userSignals()
{
    ScriptedPrompter prompter(QMessageBox::Yes);
    FormCANShowWave view({device()}, 0, nullptr);
    // No current item: the dialog starts from the template.
    answerUserDialog([](DialogCANAddUserSig *d) {
        QCOMPARE(d->findChild<QLineEdit *>("lineEditMsgName")->text(), QStringLiteral("Message Name"));
        d->findChild<QLineEdit *>("lineEditMsgName")->setText("Mine");
        d->findChild<QLineEdit *>("lineEditSigName")->setText("A");
        d->findChild<QDialogButtonBox *>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
    view.findChild<QPushButton *>("pushButtonAddNewSig")->click();
    QCOMPARE(view.userMessages().size(), 1);
    QCOMPARE(view.userMessages().at(0).ID, 0x123u);
    QVERIFY(QFile::exists(FormCANShowWave::workingCopyPath()));

    // A signal of an existing message name: the message keeps its identifier.
    view.userTree()->setCurrentIndex(itemIndex(view.userTree(), "Mine"));
    answerUserDialog([](DialogCANAddUserSig *d) {
        d->findChild<QLineEdit *>("lineEditSigName")->setText("B");
        d->findChild<QSpinBox *>("spinBoxMsgID")->setValue(0x456);
        d->findChild<QDialogButtonBox *>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
    view.findChild<QPushButton *>("pushButtonAddNewSig")->click();
    QCOMPARE(view.userMessages().at(0).Signals.size(), 2);
    QCOMPARE(view.userMessages().at(0).ID, 0x123u);

    // Commas would break the file: refused.
    answerUserDialog([](DialogCANAddUserSig *d) {
        d->findChild<QLineEdit *>("lineEditSigName")->setText("C,D");
        d->findChild<QDialogButtonBox *>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
    view.findChild<QPushButton *>("pushButtonAddNewSig")->click();
    QCOMPARE(view.userMessages().at(0).Signals.size(), 2);
    QVERIFY(prompter.texts().last().contains(QStringLiteral("逗号")));

    // The user tree's menu edits and deletes.
    MenuScript menu;
    menu.choice = QStringLiteral("删除信号");
    menuOn(view, view.userTree(), itemIndex(view.userTree(), "Mine", "A"));
    QCOMPARE(view.userMessages().at(0).Signals.size(), 1);
    menuOn(view, view.userTree(), itemIndex(view.userTree(), "Mine", "B"));
    QVERIFY(view.userMessages().isEmpty()); // the last signal takes its message along
    QCOMPARE(view.userTree()->model()->rowCount(), 0);

    // A user signal opens windows like a database signal.
    answerUserDialog([](DialogCANAddUserSig *d) {
        d->findChild<QDialogButtonBox *>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
    view.findChild<QPushButton *>("pushButtonAddNewSig")->click();
    menu.choice = QStringLiteral("数值显示");
    menuOn(view, view.userTree(), itemIndex(view.userTree(), "Message Name", "Signal Name"));
    QCOMPARE(view.lcdWindows().size(), 1);
    QCOMPARE(view.lcdWindows().first()->dbcSignal().Name, QStringLiteral("Signal Name"));

    // An edit that renames the message moves the signal to that name.
    menu.choice = QStringLiteral("编辑信号");
    answerUserDialog([](DialogCANAddUserSig *d) {
        d->findChild<QLineEdit *>("lineEditMsgName")->setText("Renamed");
        d->findChild<QDialogButtonBox *>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
    menuOn(view, view.userTree(), itemIndex(view.userTree(), "Message Name", "Signal Name"));
    QCOMPARE(view.userMessages().size(), 1);
    QCOMPARE(view.userMessages().at(0).Name, QStringLiteral("Renamed"));
    QCOMPARE(view.userMessages().at(0).Signals.size(), 1);

    // A new manager reads the working copy.
    FormCANShowWave again({device()}, 1, nullptr);
    QCOMPARE(again.userMessages().size(), 1);
}

void TestCANShowWave::userSignalFiles()
{
    ScriptedPrompter prompter;
    ScriptedFileDialog dialogs;
    const QString good = TestEnv::root() + "/signals.txt";
    DBC_MESSAGE m;
    m.Name = "File";
    m.ID = 0x77;
    DBC_SIGNAL s;
    s.Name = "X";
    s.Length = 8;
    m.Signals << s;
    QVERIFY(CANUserSignalFile::write(good, {m}));
    QFile bad(TestEnv::root() + "/notes.txt");
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("hello\n");
    bad.close();
    QFile empty(TestEnv::root() + "/empty.txt");
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.write("CAN User Signal File V1.0\r\n");
    empty.close();

    FormCANShowWave view({device()}, 0, nullptr);
    dialogs.acceptNext({good});
    view.findChild<QPushButton *>("pushButtonOpenUserSigFile")->click();
    QCOMPARE(view.userMessages().size(), 1);
    // A file of another kind, or one without signals, keeps the list.
    dialogs.acceptNext({bad.fileName()});
    view.findChild<QPushButton *>("pushButtonOpenUserSigFile")->click();
    dialogs.acceptNext({empty.fileName()});
    view.findChild<QPushButton *>("pushButtonOpenUserSigFile")->click();
    QCOMPARE(view.userMessages().size(), 1);
    QCOMPARE(prompter.prompts().size(), 2);

    const QString out = TestEnv::root() + "/out";
    dialogs.acceptNext({out}, "Text File (*.txt)");
    view.findChild<QPushButton *>("pushButtonSaveUserSigFile")->click();
    QList<DBC_MESSAGE> back;
    QVERIFY(CANUserSignalFile::read(out + ".txt", &back));
    QCOMPARE(back.at(0).Name, QStringLiteral("File"));
    dialogs.acceptNext({TestEnv::root() + "/no/such/out.txt"});
    view.findChild<QPushButton *>("pushButtonSaveUserSigFile")->click();
    QCOMPARE(prompter.prompts().size(), 3);
}

void TestCANShowWave::layoutRoundTrip()
{
    QRect curveGeometry(20, 30, 500, 260);
    QRect lcdGeometry(600, 10, 240, 90);
    {
        FormCANShowWave view({device()}, 0, nullptr);
        view.resize(1400, 800);
        view.show();
        MenuScript menu;
        QTreeView *tree = view.databaseTree();
        menu.choice = QStringLiteral("曲线显示");
        menuOn(view, tree, itemIndex(tree, "Engine", "Speed"));
        menu.choice = QStringLiteral("添加曲线到/信号曲线1");
        menuOn(view, tree, itemIndex(tree, "Door", "Open"));
        menu.choice = QStringLiteral("数值显示");
        menuOn(view, tree, itemIndex(tree, "Engine", "Gear"));
        view.waveWindows().first()->parentWidget()->setGeometry(curveGeometry);
        view.lcdWindows().first()->parentWidget()->setGeometry(lcdGeometry);
        view.lcdWindows().first()->parentWidget()->showMinimized(); // saved with its last normal place
        view.close();
    }
    auto settings = openSettings(QLatin1String(CANShowWaveLayout::kFileName));
    QList<CANShowWindowEntry> entries = CANShowWaveLayout::readEntries(*settings);
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(0).Signals, QStringList({"Engine|Speed", "Door|Open"}));
    QCOMPARE(entries.at(0).Geometry, curveGeometry);
    QCOMPARE(entries.at(1).Type, 3);
    QCOMPARE(entries.at(1).Geometry, lcdGeometry);
    QCOMPARE(entries.at(0).DBCFile, QDir::fromNativeSeparators(dbcPath()));

    // A stored key that no longer resolves is skipped and written again.
    entries[0].Signals << QStringLiteral("Gone|Away");
    CANShowWaveLayout::save(*settings, {{entries.at(0).DBCFile, uint(kHandle), 0}}, entries);
    {
        FormCANShowWave view({device()}, 0, nullptr);
        view.resize(1400, 800);
        view.show();
        QCOMPARE(view.waveWindows().size(), 1);
        QCOMPARE(view.waveWindows().first()->curveCount(), 2);
        QCOMPARE(view.lcdWindows().size(), 1);
        QVERIFY(view.lcdWindows().first()->sizeAdjusted);
        QTRY_COMPARE(view.waveWindows().first()->parentWidget()->geometry(), curveGeometry);
        // Selecting the channel again does not restore a second time.
        view.on_DevStateChanged({device()});
        QCOMPARE(view.waveWindows().size(), 1);
        view.saveShowWindowsToFile();
        view.saveShowWindowsToFile();
    }
    settings->sync();
    entries = CANShowWaveLayout::readEntries(*settings);
    QCOMPARE(entries.size(), 2); // no pile-up
    QCOMPARE(entries.at(0).Signals.size(), 3);
}

void TestCANShowWave::mainWindowRoute()
{
    // The DBC view's request reaches a CAN curve view that the main window
    // creates on demand.
    registerCoreMetaTypes();
    {
        auto s = openSettings();
        s->setValue(QStringLiteral("Ferrolyzer/AutoFullScreen"), false);
        s->sync();
    }
    MainWindow w;
    QVERIFY(w.canShowCANSignals());
    QVERIFY(w.getCANWaveWindows().isEmpty());
    DBC_MESSAGE engine;
    DBC_SIGNAL speed;
    QVERIFY(database()->getMessageByName("Engine", engine));
    QVERIFY(database()->getSignalByName("Engine", "Speed", speed));
    w.onShowSignalInWaveView(device(), 0, engine, speed, 0, -1);
    QCOMPARE(w.views(Hub::ViewKind::CANWave).size(), 1);
    const QList<QWidget *> curves = w.getCANWaveWindows();
    QCOMPARE(curves.size(), 1);
    int number = -1;
    QVERIFY(QMetaObject::invokeMethod(curves.first(), "getFormIndex", Qt::DirectConnection, Q_RETURN_ARG(int, number)));
    QCOMPARE(number, 0);
    // A second request goes to the same view: a gauge, then into curve 0.
    w.onShowSignalInWaveView(device(), 0, engine, speed, 1, -1);
    DBC_SIGNAL gear;
    QVERIFY(database()->getSignalByName("Engine", "Gear", gear));
    w.onShowSignalInWaveView(device(), 0, engine, gear, 0, 0);
    QCOMPARE(w.views(Hub::ViewKind::CANWave).size(), 1);
    auto *view = qobject_cast<FormCANShowWave *>(w.views(Hub::ViewKind::CANWave).first());
    QVERIFY(view);
    QCOMPARE(view->gaugeWindows().size(), 1);
    QCOMPARE(view->waveWindows().first()->curveCount(), 2);
    // Frames the hub relays reach the windows.
    emit w.gotNewData(kHandle, char(0), QList<CAN_MSG>{frame(0x100, QByteArray::fromHex("a00f05"))});
    QCOMPARE(view->waveWindows().first()->plot()->curve(1).ys.size(), 1);
}

FERRO_TEST_MAIN(TestCANShowWave)
#include "tst_can_showwave.moc"
