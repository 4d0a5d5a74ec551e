// Choices read by index or item data, in both languages. Each row of the
// table sets one kind of choice in the Chinese or the English interface, as
// a user sets it (the window opened from the main window where it has a
// menu entry, channels started through the device dock), and judges what
// it did from outside: the adapter's calls, the settings or timing
// applied, the values a dialog hands back. A choice read from a caption
// decides wrongly in the language whose words it was not compared with.

#include "dialogaddnode.h"
#include "dialogcanlinkey.h"
#include "listview.h"
#include "dialogcanrelay.h"
#include "dialogcanrelaytype.h"
#include "dialogcanserialconfig.h"
#include "dialogcanudssettings.h"
#include "dialogcanudsbootconfig.h"
#include "dialoglinplaybacksetting.h"
#include "dialogudssetting.h"
#include "dockwalk.h"
#include "englishui.h"
#include "hubwindows.h"
#include "mainwindow.h"
#include "namedchild.h"
#include "podlink.h"
#include "podlink_sim.h"
#include "scriptedprompter.h"
#include "standalonerecords.h"
#include "testenv.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#include <functional>

namespace {

constexpr quint32 kDemo = 0x53010203;   // CAN FD + LIN
constexpr quint32 kRelay = 0x53010509;  // relay bench
constexpr quint32 kSerial = 0x44010407; // stand-alone serial CAN adapter

// Answers the next modal dialog of type T (within 10 s) with `answer`,
// which ends it; returns at once, the answer runs inside exec().
template <typename T>
void answerNextModal(const std::function<void(T *)> &answer)
{
    auto *poll = new QTimer(qApp);
    auto *waited = new QElapsedTimer;
    waited->start();
    QObject::connect(poll, &QTimer::timeout, [poll, waited, answer] {
        T *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            if (waited->elapsed() > 10000) {
                qWarning() << "no modal dialog to answer";
                poll->stop();
                poll->deleteLater();
                delete waited;
            }
            return;
        }
        poll->stop();
        poll->deleteLater();
        delete waited;
        answer(dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    poll->start(5);
}

void clickOk(QDialog *d)
{
    auto *buttons = d->findChild<QDialogButtonBox *>();
    QVERIFY(buttons && buttons->button(QDialogButtonBox::Ok));
    buttons->button(QDialogButtonBox::Ok)->click();
}

bool startChannel(HubWindows::Session &session, quint32 handle, DockWalk::Port port, int channel, int protocol,
                  std::function<void(QDialog *)> fill = {})
{
    DockWalk::Start s;
    s.handle = handle;
    s.port = port;
    s.channel = channel;
    s.protocol = protocol;
    s.fill = std::move(fill);
    QString problem;
    if (!session.startChannel(s, &problem)) {
        qWarning().noquote() << problem;
        return false;
    }
    return true;
}

QString lastArgs(const char *function, quint32 handle)
{
    const std::vector<podsim::CallRecord> calls = podsim::callLog(function);
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
        if (quint32(it->handle) == handle)
            return QString::fromStdString(it->args);
    return QString();
}

// ------------------------------------------------------------ the choices

// The relay window's chooser: each transfer and relay entry starts the
// relay with its code (the adapter's relay call), the online transfer the
// program's own relay (no adapter call).
void relayType()
{
    ScriptedPrompter prompter;
    HubWindows::Session session;
    QVERIFY(session.ready());
    QVERIFY(startChannel(session, kRelay, DockWalk::Port::CAN, 0, BUS_CAN));
    QVERIFY(startChannel(session, kRelay, DockWalk::Port::CAN, 1, BUS_CAN));
    struct Case
    {
        int tran, relay;
        int code; // -1: the program relays, the adapter is not asked
    };
    const Case cases[] = {{0, 0, 0x01}, {0, 1, 0x10}, {0, 2, 0x11}, {1, 0, -1}};
    QString problem;
    QVERIFY2(HubWindows::open(session.main(), HubWindows::entry(QStringLiteral("CANRelayAct_triggered")),
                              [&](const HubWindows::Window &w) {
                                  auto *relay = qobject_cast<DialogCanRelay *>(w.widget);
                                  QVERIFY(relay);
                                  auto *box = TestEnv::child<QComboBox>(relay, "comboBoxCANDevAndChannel");
                                  QTRY_VERIFY(box && box->currentText().contains(QLatin1String("53010509")));
                                  auto *convert = TestEnv::child<QPushButton>(relay, "pushButtonConvertOnline");
                                  QVERIFY(convert);
                                  for (const Case &c : cases) {
                                      const QString what = QStringLiteral("entries %1/%2").arg(c.tran).arg(c.relay);
                                      podsim::clearCallLog();
                                      answerNextModal<DialogCANRelayType>([c](DialogCANRelayType *d) {
                                          d->relayBox()->setCurrentIndex(c.relay);
                                          d->tranBox()->setCurrentIndex(c.tran);
                                          clickOk(d);
                                      });
                                      convert->click();
                                      QVERIFY2(relay->running(), qPrintable(what));
                                      const int calls = podsim::callCount("CANFD_SetRelay")
                                                        + podsim::callCount("CAN_SetRelay");
                                      if (c.code < 0) {
                                          QVERIFY2(calls == 0, qPrintable(what));
                                      } else {
                                          QString args = lastArgs("CANFD_SetRelay", kRelay);
                                          if (args.isEmpty())
                                              args = lastArgs("CAN_SetRelay", kRelay);
                                          QVERIFY2(args == QString::number(c.code), qPrintable(what + ": " + args));
                                      }
                                      convert->click(); // stop
                                      QTRY_VERIFY(!relay->running());
                                  }
                                  relay->close();
                              },
                              &problem),
             qPrintable(problem));
    QVERIFY2(prompter.prompts().isEmpty(), qPrintable(prompter.texts().join(QLatin1Char('\n'))));
}

// The LIN channel form: the slave entry locks the break length, the master
// entry frees it, and the channel starts in the mode chosen.
void linMasterMode()
{
    for (int mode : {0, 1}) {
        HubWindows::Session session;
        QVERIFY(session.ready());
        podsim::clearCallLog();
        QVERIFY(startChannel(session, kDemo, DockWalk::Port::LIN, 0, BUS_LIN, [mode](QDialog *d) {
            auto *master = TestEnv::child<QComboBox>(d, "comboBoxMasterMode");
            auto *brk = TestEnv::child<QComboBox>(d, "comboBoxBreakLen");
            QVERIFY(master && brk);
            master->setCurrentIndex(1 - mode);
            QCOMPARE(brk->isEnabled(), 1 - mode == 1);
            master->setCurrentIndex(mode);
            QCOMPARE(brk->isEnabled(), mode == 1);
        }));
        QVERIFY(!QTest::currentTestFailed());
        const QString args = lastArgs("LIN_EX_Init", kDemo);
        QVERIFY2(args.endsWith(QStringLiteral(", %1").arg(mode)), qPrintable(args));
    }
}

// The CAN UDS settings: "自适应" sets the adaptive flag, a length entry its
// byte count, and the settings open again on the entry they hold.
void udsLength()
{
    struct Case
    {
        int entry; // in the length box
        uint8_t dlc;
        bool adaptive;
    };
    for (const Case c : {Case{8, 8, true}, Case{7, 64, false}, Case{1, 12, false}}) {
        CAN_UDSSetting setting;
        setting.ReqMsgType = 0x02; // CAN FD
        DialogUDSSetting d(setting);
        auto *type = TestEnv::child<QComboBox>(&d, "comboBoxCANType");
        auto *length = TestEnv::child<QComboBox>(&d, "comboBoxDataLen");
        QVERIFY(type && length);
        QCOMPARE(length->count(), 9);
        QVERIFY(length->isEnabled());
        length->setCurrentIndex(c.entry);
        clickOk(&d);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(int(d.UDSAddrSetting.ReqMaxDLC), int(c.dlc));
        QCOMPARE(bool(d.UDSAddrSetting.ReqMsgType & 0x80), c.adaptive);
        DialogUDSSetting again(d.UDSAddrSetting);
        QCOMPARE(TestEnv::child<QComboBox>(&again, "comboBoxDataLen")->currentIndex(), c.entry);
        // Classic CAN: eight bytes, fixed.
        type->setCurrentIndex(0);
        QCOMPARE(length->currentIndex(), 0);
        QVERIFY(!length->isEnabled());
    }
    // The flash executor's settings: the same by the frame kind's entry.
    CAN_UDSSetting setting;
    setting.ReqMsgType = 0x82; // CAN FD, adaptive
    DialogCANUDSSettings flash(setting);
    auto *type = TestEnv::child<QComboBox>(&flash, "comboBoxCANType");
    auto *length = TestEnv::child<QComboBox>(&flash, "comboBoxDataLen");
    QVERIFY(type && length);
    QVERIFY(length->isEnabled());
    QCOMPARE(length->currentIndex(), length->count() - 1);
    type->setCurrentIndex(0);
    QCOMPARE(length->currentIndex(), 0);
    QVERIFY(!length->isEnabled());
    type->setCurrentIndex(2);
    QVERIFY(length->isEnabled());
}

// The stand-alone CAN configuration: "自定义" frees the timing, a rate
// entry sets its own, and the channel box decides which channel's block is
// written.
void serialCanConfig()
{
    ScriptedPrompter prompter;
    HubWindows::Session session;
    QVERIFY(session.ready());
    QString problem;
    QVERIFY2(HubWindows::open(session.main(), HubWindows::entry(QStringLiteral("SerialCANConfigAct_triggered")),
                              [&](const HubWindows::Window &w) {
                                  QWidget *d = w.widget;
                                  auto *device = TestEnv::child<QComboBox>(d, "comboBoxDevHandle");
                                  auto *rate = TestEnv::child<QComboBox>(d, "comboBoxBaudNBT");
                                  auto *channel = TestEnv::child<QComboBox>(d, "comboBoxCANChannel");
                                  auto *brp = TestEnv::child<QSpinBox>(d, "spinBoxBaudNBTBRP");
                                  QVERIFY(device && rate && channel && brp);
                                  const int dev = device->findText(QStringLiteral("44010407"));
                                  QVERIFY(dev >= 0);
                                  device->setCurrentIndex(dev);
                                  QVERIFY(channel->count() >= 2);
                                  rate->setCurrentIndex(rate->count() - 1); // "自定义"
                                  QVERIFY(brp->isEnabled());
                                  brp->setValue(brp->value() + 1);
                                  QCOMPARE(rate->currentIndex(), rate->count() - 1);
                                  rate->setCurrentIndex(0);
                                  QVERIFY(!brp->isEnabled());
                                  const int firstBrp = brp->value();
                                  // The second channel's block, with the first entry's timing.
                                  channel->setCurrentIndex(1);
                                  TestEnv::child<QPushButton>(d, "pushButtonWrite")->click();
                                  QByteArray block(1280, '\0');
                                  DEV_OpenParamStore(int(kSerial));
                                  const int n = DEV_ReadParam(int(kSerial), Standalone::KeyCanChannel2,
                                                              reinterpret_cast<uint8_t *>(block.data()));
                                  QVERIFY(n > 0);
                                  Standalone::CanChannelRecord stored;
                                  QVERIFY(Standalone::decodeCanChannel(block.left(n), &stored));
                                  QCOMPARE(int(stored.brp), firstBrp);
                              },
                              &problem),
             qPrintable(problem));
}

// The key trigger: a row's type box decides the channels it offers and the
// list files it takes.
void keyTriggerType()
{
    ScriptedPrompter prompter;
    HubWindows::Session session;
    QVERIFY(session.ready());
    QString problem;
    QVERIFY2(HubWindows::open(session.main(), HubWindows::entry(QStringLiteral("CANLINKeyConfigAct_triggered")),
                              [&](const HubWindows::Window &w) {
                                  auto *table = TestEnv::child<QTableView>(w.widget, "tableWidget");
                                  QVERIFY(table && ListView::rows(table) > 0);
                                  auto *rows = qobject_cast<SendListModel *>(table->model());
                                  QVERIFY(rows);
                                  using K = DialogCANLINKey;
                                  QVERIFY(ListView::choose(table, 0, K::SType, 1)); // LIN
                                  const QStringList lin = rows->entries(0, K::SChannel);
                                  QVERIFY(!lin.isEmpty());
                                  for (const QString &channel : lin)
                                      QVERIFY2(channel.contains(QLatin1String("LIN")), qPrintable(channel));
                                  QVERIFY(ListView::choose(table, 0, K::SType, 0)); // CAN
                                  QCOMPARE(rows->entries(0, K::SChannel).value(0), QStringLiteral("CAN1"));
                                  QCOMPARE(rows->entries(0, K::SChannel).size(), 3);
                                  QCOMPARE(ListView::text(table, 0, K::SChannel), QStringLiteral("CAN1"));
                              },
                              &problem),
             qPrintable(problem));
}

// The LIN playback row settings: an ID checked in both groups is settled
// by its ID, whatever the boxes read, and the lists come back by ID.
void playbackPairs()
{
    LIN_PLAYBACK_INFO info;
    info.AllIDList = {0x3C, 0x10, 0xFF};
    info.SendIDList = {0x10};
    DialogLINPlaybackSetting d(info);
    QList<QCheckBox *> write, read;
    for (QCheckBox *box : d.findChildren<QCheckBox *>())
        (box->parentWidget()->objectName() == QLatin1String("groupBoxWrite") ? write : read) << box;
    QCOMPARE(write.size(), 3);
    QCOMPARE(read.size(), 2); // no "Break" to read
    const auto boxOf = [](const QList<QCheckBox *> &boxes, const QString &text) -> QCheckBox * {
        for (QCheckBox *b : boxes)
            if (b->text() == text)
                return b;
        return nullptr;
    };
    QCheckBox *read10 = boxOf(read, QStringLiteral("0x10"));
    QCheckBox *write10 = boxOf(write, QStringLiteral("0x10"));
    QCheckBox *read3C = boxOf(read, QStringLiteral("0x3C"));
    QVERIFY(read10 && write10 && read3C);
    QVERIFY(write10->isChecked());
    read10->click(); // the read group wins this ID
    QVERIFY(!write10->isChecked());
    read3C->click();
    boxOf(write, QStringLiteral("Break"))->click();
    clickOk(&d);
    QCOMPARE(d.PlayBackInfo.ReadIDList, (QList<uint8_t>{0x10, 0x3C}));
    QCOMPARE(d.PlayBackInfo.SendIDList, (QList<uint8_t>{0xFF}));
}

// The node dialog of the bootloader: the entry decides the node's type code.
void nodeType()
{
    for (const auto &c : {qMakePair(0, 0x55), qMakePair(1, 0xAA)}) {
        DialogAddNode d;
        TestEnv::child<QComboBox>(&d, "comboBoxNodeType")->setCurrentIndex(c.first);
        TestEnv::child<QPushButton>(&d, "pushButtonOK")->click();
        QCOMPARE(d.nodeType, c.second);
    }
}

// The flow editor: a clicked sub-service is the one its page shows.
void flowSubService()
{
    DialogCANUDSBootConfig editor;
    auto *tree = TestEnv::child<QTreeView>(&editor, "treeViewService");
    QVERIFY(tree && tree->model());
    const QAbstractItemModel *m = tree->model();
    int checked = 0;
    for (int r = 0; r < m->rowCount(); ++r) {
        const QModelIndex service = m->index(r, 0);
        for (int s = 0; s < m->rowCount(service); ++s) {
            const QModelIndex sub = m->index(s, 0, service);
            tree->setCurrentIndex(sub);
            emit tree->clicked(sub);
            auto *box = TestEnv::child<QComboBox>(&editor, "comboBoxSubService");
            if (!box || !box->isEnabled())
                continue;
            QVERIFY2(box->currentIndex() == s, qPrintable(sub.data().toString()));
            ++checked;
        }
    }
    QVERIFY(checked > 3);
}

const QList<QPair<const char *, void (*)()>> &choices()
{
    static const QList<QPair<const char *, void (*)()>> list{
        {"relay type", relayType},       {"LIN master mode", linMasterMode}, {"UDS length", udsLength},
        {"serial CAN rate and channel", serialCanConfig}, {"key trigger type", keyTriggerType},
        {"playback pairs", playbackPairs}, {"node type", nodeType},           {"flow sub-service", flowSubService},
    };
    return list;
}

} // namespace

class TestChoices : public QObject
{
    Q_OBJECT

private slots:
    void everyChoiceInBothLanguages_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<bool>("english");
        for (int i = 0; i < choices().size(); ++i)
            for (bool english : {false, true})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(choices().at(i).first),
                                                                       english ? QStringLiteral("English")
                                                                               : QStringLiteral("Chinese"))))
                    << i << english;
    }

    void everyChoiceInBothLanguages()
    {
        QFETCH(int, choice);
        QFETCH(bool, english);
        if (english)
            QVERIFY(EnglishUi::install());
        else
            EnglishUi::uninstall();
        choices().at(choice).second();
    }

    void cleanupTestCase() { EnglishUi::uninstall(); }
};

FERRO_TEST_MAIN(TestChoices)
#include "tst_choices.moc"
