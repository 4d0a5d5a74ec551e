// What a classic CAN adapter cannot send as the user wrote it is named
// before anything reaches the adapter, on every send path that decides by
// the chosen device: the default scenario's classic CAN + LIN adapter, its
// CAN1, CAN2 (both with examples/demo.dbc) and LIN1 started from the device
// dock, each window opened from the main window and its device or channel
// chosen in its own picker. One table of what a user does: each case must
// be refused with a report naming the place (row, cell, field) and what the
// device lacks, and the simulator's call log must show no send, schedule,
// relay, image write or UDS request from it.

#include "bridgeimages.h"
#include "dialogcan2lin.h"
#include "dialogcanrelay.h"
#include "dialogcanuds.h"
#include "dialogcanudsbootloader.h"
#include "dockwalk.h"
#include "formcansenddbc.h"
#include "formcansenddbcchanged.h"
#include "formcanuds.h"
#include "formsendmsgtable.h"
#include "hubregistry.h"
#include "hubwindows.h"
#include "listview.h"
#include "mainwindow.h"
#include "metatypes.h"
#include "podlink_sim.h"
#include "scriptedfiledialog.h"
#include "scriptedprompter.h"
#include "testenv.h"
#include "udslistmodel.h"
#include "walkthroughstart.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

constexpr quint32 kClassic = 0x43010305; // the default scenario's classic CAN + LIN adapter
const QString kTag = QStringLiteral("43010305");

// What would reach the adapter from a send, a schedule, a relay, a
// stand-alone image or a UDS request.
const char *const kSendCalls[] = {"CAN_SendMsg",       "CANFD_SendMsg",     "CAN_SetSch",      "CANFD_SetSch",
                                  "CAN_StartSch",      "CANFD_StartSch",    "CAN_SetRelay",    "CANFD_SetRelay",
                                  "DEV_WriteUserData", "DEV_EraseUserData", "CAN_UDS_Request", "LIN_EX_MasterWrite"};

int entryWith(QComboBox *box, const QString &part)
{
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).contains(part))
            return i;
    return -1;
}

bool chooseEntry(QComboBox *box, const QString &part)
{
    const int i = entryWith(box, part);
    if (i < 0)
        return false;
    box->setCurrentIndex(i);
    return true;
}

// The row of the database message of that name in a DBC page's list, or -1.
int messageRow(DbcSendFrame *page, const QString &name)
{
    for (int r = 0; r < page->messageProxy()->rowCount(); ++r)
        if (page->messageProxy()->index(r, 0).data().toString() == name)
            return r;
    return -1;
}

// The message added as a double click adds it.
bool addMessage(DbcSendFrame *page, const QString &name)
{
    if (!QTest::qWaitFor([&] { return messageRow(page, name) >= 0; }, 5000))
        return false;
    const QModelIndex index = page->messageProxy()->index(messageRow(page, name), 0);
    page->messageView()->setCurrentIndex(index);
    emit page->messageView()->doubleClicked(index);
    return true;
}

template <class Window>
Window *onlyWindow(MainWindow *w)
{
    const QList<Window *> windows = w->findChildren<Window *>();
    return windows.size() == 1 ? windows.first() : nullptr;
}

} // namespace

class TestDeviceLimits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Walkthrough::prepareStart(); }
    void everySendPathNamesWhatTheDeviceLacks();
};

void TestDeviceLimits::everySendPathNamesWhatTheDeviceLacks()
{
    QVERIFY(podsim::loadScenarioFile("default"));
    ScriptedPrompter prompter(QMessageBox::Yes);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    HubWindows::Session session;
    MainWindow *w = &session.main();
    QVERIFY(DockWalk::waitForDevice(w->deviceManager(), kClassic));
    const QString dbc = QStringLiteral(FERRO_EXAMPLES "/demo.dbc");
    for (int ch = 0; ch < 2; ++ch) {
        DockWalk::Start s;
        s.handle = kClassic;
        s.port = DockWalk::Port::CAN;
        s.channel = ch;
        s.protocol = BUS_CAN;
        s.fill = [dbc](QDialog *d) { d->findChild<QLineEdit *>(QStringLiteral("lineEditDBCFileName"))->setText(dbc); };
        QString problem;
        QVERIFY2(session.startChannel(s, &problem), qPrintable(problem));
    }
    {
        DockWalk::Start s;
        s.handle = kClassic;
        s.port = DockWalk::Port::LIN;
        s.channel = 0;
        s.protocol = BUS_LIN;
        QString problem;
        QVERIFY2(session.startChannel(s, &problem), qPrintable(problem));
    }
    const QString can1 = QStringLiteral("[%1][CAN1]").arg(kTag);

    // The DBC send page on CAN1: ChassisFD is a CAN FD message of 32 bytes.
    w->openTool(Hub::Tool::CANDBCSend);
    auto *dbcWindow = qobject_cast<FormSendMsgTable *>(w->heldWindow(Hub::Tool::CANDBCSend));
    QVERIFY(dbcWindow);
    QPointer<FormCANSendDBC> dbcPage = qobject_cast<FormCANSendDBC *>(dbcWindow->pages().first());
    QVERIFY(dbcPage);
    QTRY_VERIFY(chooseEntry(dbcPage->devChannelBox(), can1));
    QVERIFY(addMessage(dbcPage, QStringLiteral("ChassisFD")));
    QVERIFY(addMessage(dbcPage, QStringLiteral("EngineData")));
    QCOMPARE(dbcPage->sendList().size(), 2);
    auto *dbcSend = dbcPage->findChild<QPushButton *>(QStringLiteral("pushButtonListSend"));
    auto *dbcMode = dbcPage->findChild<QComboBox *>(QStringLiteral("comboBoxListSendMode"));
    auto *dbcTimes = dbcPage->findChild<QSpinBox *>(QStringLiteral("spinBoxListSendTimes"));
    auto *dbcTable = dbcPage->findChild<QTableView *>(QStringLiteral("tableWidgetMessageSend"));
    QVERIFY(dbcSend && dbcMode && dbcTimes && dbcTable);

    // The signal-change page on CAN1.
    w->openTool(Hub::Tool::CANDBCChangedSend);
    auto *changedWindow = qobject_cast<FormSendMsgTable *>(w->heldWindow(Hub::Tool::CANDBCChangedSend));
    QVERIFY(changedWindow);
    QPointer<FormCANSendDBCChanged> changedPage = qobject_cast<FormCANSendDBCChanged *>(changedWindow->pages().first());
    QVERIFY(changedPage);
    QTRY_VERIFY(chooseEntry(changedPage->devChannelBox(), can1));
    QVERIFY(addMessage(changedPage, QStringLiteral("EngineData")));
    QVERIFY(addMessage(changedPage, QStringLiteral("ChassisFD")));

    // The CAN relay on CAN1 & CAN2: a rule typed with 12 data bytes, and a
    // relay file holding a CAN FD rule.
    w->openTool(Hub::Tool::CANRelay);
    QPointer<DialogCanRelay> relay = onlyWindow<DialogCanRelay>(w);
    QVERIFY(relay);
    QTRY_VERIFY(chooseEntry(relay->findChild<QComboBox *>(QStringLiteral("comboBoxCANDevAndChannel")), kTag));
    DialogCanRelay::setChooser([](unsigned char, unsigned char *type, unsigned char *tran) {
        *type = 0x88; // the rules, run by the program
        *tran = 1;
        return true;
    });
    const auto relayChooserReset = qScopeGuard([] { DialogCanRelay::setChooser({}); });
    const QString fdRules = dir.filePath(QStringLiteral("fd.crf"));
    {
        CAN_RELAY_DATA rule = {};
        rule.CAN1.ID = 0x100;
        rule.CAN1.Flags = 4; // CAN FD
        rule.CAN1.DataLen = 12;
        rule.CAN2.ID = 0x200;
        rule.ConvertType = 0;
        rule.DataType = 0;
        QFile f(fdRules);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(BridgeImage::buildRelay(CAN_RELAY_HEAD{}, {rule}));
    }

    // CAN to LIN on CAN1 and LIN1: a rule typed with 12 CAN data bytes.
    w->openTool(Hub::Tool::CAN2LIN);
    QPointer<DialogCAN2LIN> can2lin = onlyWindow<DialogCAN2LIN>(w);
    QVERIFY(can2lin);
    QTRY_VERIFY(chooseEntry(can2lin->findChild<QComboBox *>(QStringLiteral("comboBoxCANDevAndChannel")), can1));
    QTRY_VERIFY(chooseEntry(can2lin->findChild<QComboBox *>(QStringLiteral("comboBoxLINDevAndChannel")),
                            QStringLiteral("[%1][LIN1]").arg(kTag)));

    // CAN UDS on CAN1, CAN FD requests set under "More settings".
    w->openTool(Hub::Tool::CANBusUDS);
    QPointer<DialogCANUDS> uds = onlyWindow<DialogCANUDS>(w);
    QVERIFY(uds);
    QTRY_VERIFY(chooseEntry(uds->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel")), can1));
    QTRY_COMPARE(uds->servedHandle(), int(kClassic));
    {
        bool done = false;
        QTimer::singleShot(0, [&] {
            QWidget *settings = QApplication::activeModalWidget();
            QVERIFY(settings);
            settings->findChild<QComboBox *>(QStringLiteral("comboBoxCANType"))->setCurrentIndex(1); // CANFD
            settings->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok)->click();
            done = true;
        });
        uds->findChild<QPushButton *>(QStringLiteral("pushButtonSettingMore"))->click();
        QVERIFY(done);
    }
    FormCANUDS *console = uds->console();
    console->findChild<QLineEdit *>(QStringLiteral("lineEditRequestPDU"))->setText(QStringLiteral("10 03"));

    // CAN UDS flashing on CAN1 over CAN FD.
    w->openTool(Hub::Tool::CANUDSBootloader);
    QPointer<DialogCANUDSBootloader> flash = qobject_cast<DialogCANUDSBootloader *>(w->heldWindow(Hub::Tool::CANUDSBootloader));
    QVERIFY(flash);
    QTRY_VERIFY(chooseEntry(flash->findChild<QComboBox *>(QStringLiteral("comboBoxDevChannel")), can1));
    flash->findChild<QComboBox *>(QStringLiteral("comboBoxCANType"))->setCurrentIndex(1); // CANFD

    const QString twelve = QStringLiteral("00 01 02 03 04 05 06 07 08 09 0A 0B");
    const QString noFd = QStringLiteral("设备不支持CAN FD");
    const QString twelveBytes = QStringLiteral("设备每帧最多发送8个数据字节，此处为12个");
    const struct
    {
        const char *path;
        std::function<void()> act; // what the user does
        QStringList named;         // the place and what the device lacks
        QStringList notNamed;      // places the device can send
    } cases[] = {
        {"DBC page, list sent by the program",
         [&] {
             dbcMode->setCurrentIndex(0);
             dbcSend->click();
         },
         {QStringLiteral("第1行：") + noFd},
         {QStringLiteral("第2行")}},
        {"DBC page, written into the adapter", [&] { dbcPage->on_pushButtonWriteToDev_clicked(); },
         {QStringLiteral("第1行：") + noFd}, {}},
        {"DBC page, the adapter's schedule past its 255 frames",
         [&] {
             QVERIFY(ListView::tick(dbcTable, 0, 0, false));
             dbcMode->setCurrentIndex(2);
             dbcTimes->setValue(300);
             dbcSend->click();
         },
         {QStringLiteral("发送次数：设备的调度表最多容纳255帧，此处为300帧")},
         {QStringLiteral("第1行"), QStringLiteral("第2行")}},
        {"signal-change page, list sent",
         [&] { changedPage->findChild<QPushButton *>(QStringLiteral("pushButtonListSend"))->click(); },
         {QStringLiteral("第2行：") + noFd},
         {QStringLiteral("第1行")}},
        {"relay, a rule typed with 12 bytes, run by the program",
         [&] {
             relay->on_pushButtonClear_clicked();
             relay->on_pushButtonAddNew_clicked();
             QVERIFY(ListView::edit(relay->table(), 0, 1, 0x100));
             QVERIFY(ListView::edit(relay->table(), 0, 13, twelve));
             relay->on_pushButtonConvertOnline_clicked();
         },
         {QStringLiteral("第1行“CAN2_数据”：") + twelveBytes},
         {}},
        {"relay, the same rule written into the adapter", [&] { relay->on_pushButtonWrite_clicked(); },
         {QStringLiteral("第1行“CAN2_数据”：") + twelveBytes}, {}},
        {"relay, a file's CAN FD rule, run by the program",
         [&] {
             ScriptedFileDialog files;
             files.acceptNext({fdRules});
             relay->on_pushButtonOpenFile_clicked();
             QCOMPARE(ListView::rows(relay->table()), 1);
             // Shown as stored: its CAN FD type and its 12 bytes.
             QCOMPARE(relay->rules()->row(0).value(2), QStringLiteral("1"));
             QCOMPARE(relay->rules()->row(0).value(5).split(QLatin1Char(' '), Qt::SkipEmptyParts).size(), 12);
             relay->on_pushButtonConvertOnline_clicked();
         },
         {QStringLiteral("第1行“CAN1_总线类型”：") + noFd},
         {}},
        {"CAN to LIN, a rule typed with 12 CAN bytes, converted online",
         [&] {
             can2lin->on_pushButtonClear_clicked();
             can2lin->on_pushButtonAddNew_clicked();
             QVERIFY(ListView::edit(can2lin->table(), 0, 5, twelve));
             can2lin->on_pushButtonConvertOnline_clicked();
         },
         {QStringLiteral("第1行“CAN数据”：") + twelveBytes},
         {}},
        {"CAN to LIN, the same rule written into the adapter", [&] { can2lin->on_pushButtonWrite_clicked(); },
         {QStringLiteral("第1行“CAN数据”：") + twelveBytes}, {}},
        {"CAN UDS, a request sent",
         [&] { console->findChild<QPushButton *>(QStringLiteral("pushButtonSend"))->click(); },
         {QStringLiteral("发送CAN类型：") + noFd},
         {}},
        {"CAN UDS flashing, started",
         [&] { flash->findChild<QPushButton *>(QStringLiteral("pushButtonStart"))->click(); },
         {QStringLiteral("发送CAN类型：") + noFd},
         {}},
    };
    for (const auto &c : cases) {
        prompter.clear();
        podsim::clearCallLog();
        c.act();
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(!prompter.texts().isEmpty(), c.path);
        const QString report = prompter.texts().last();
        for (const QString &part : c.named)
            QVERIFY2(report.contains(part), qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(c.path), report)));
        for (const QString &part : c.notNamed)
            QVERIFY2(!report.contains(part), qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(c.path), report)));
        for (const char *call : kSendCalls)
            QVERIFY2(podsim::callLog(call).empty(), qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(c.path),
                                                                                             QLatin1String(call))));
        QVERIFY2(!dbcPage->isSending() && !changedPage->isSending() && !relay->running() && !can2lin->converting()
                     && !console->isSending(),
                 c.path);
    }
}

FERRO_TEST_MAIN(TestDeviceLimits)
#include "tst_device_limits.moc"
