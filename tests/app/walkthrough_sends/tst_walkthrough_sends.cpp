// The README's walkthroughs of the sending windows and the bridges,
// followed as a new user follows them in English: the program's own device
// dock scans the simulated adapters, channels start through their rows and
// the real channel dialogs, the windows the walkthrough names open from the
// main window's menus, and what they send arrives where the README says
// (the peer answers, the other channel receives, the outputs run).
//
// With FERRO_SCREENSHOT_DIR set and a real X server (tools/screenshots.sh)
// the walks save the README's pictures of the states they reach.

#include "userflashprompt.h"
#include "listview.h"
#include "appsettings.h"
#include "canformatter.h"
#include "canviewform.h"
#include "dialogcan2lin.h"
#include "dialogcan2pwm.h"
#include "dialogcanlinkey.h"
#include "dialoglinframe.h"
#include "dialoglinlistfilesend.h"
#include "dialogsetidmode.h"
#include "dockwalk.h"
#include "docpictures.h"
#include "elinsformatter.h"
#include "elinsusermodel.h"
#include "formcansenddbc.h"
#include "formelinsview.h"
#include "formsendelinsmsg.h"
#include "formsendelinsmsgtable.h"
#include "formlinsendldf.h"
#include "formlinsendldfchanged.h"
#include "formsendlinmsg.h"
#include "formsendlinmsgtable.h"
#include "formsendmsg.h"
#include "formsendmsgtable.h"
#include "formsendsentmsg.h"
#include "formsendsentmsgtable.h"
#include "formsentview.h"
#include "helpers.h"
#include "hubregistry.h"
#include "hubwindows.h"
#include "keylistframes.h"
#include "linformatter.h"
#include "linframes.h"
#include "linlistfile.h"
#include "linusermodel.h"
#include "linviewform.h"
#include "mainwindow.h"
#include "offlinestore.h"
#include "metatypes.h"
#include "podlink_sim.h"
#include "podlink_sim_autorun.h"
#include "podlink_sim_pwm.h"
#include "scriptedfiledialog.h"
#include "scriptedprompter.h"
#include "sentusermodel.h"
#include "testenv.h"
#include "usermodel.h"
#include "userpaths.h"
#include "walkthroughstart.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

using DockWalk::Port;

constexpr quint32 kDemo = 0x53010203;  // the CAN FD + LIN adapter with the demo nodes
constexpr quint32 kMulti = 0x55020301; // the multi-protocol adapter
constexpr quint32 kRelay = 0x53010509; // the relay bench, a LIN responder on LIN1

// Sets a combo box of a dialog to the item with the (English) text.
void choose(QWidget *parent, const char *name, const QString &text)
{
    auto *box = parent->findChild<QComboBox *>(QLatin1String(name));
    QVERIFY2(box, name);
    const int i = box->findText(text);
    QStringList items;
    for (int k = 0; k < box->count(); ++k)
        items << box->itemText(k);
    QVERIFY2(i >= 0, qPrintable(QStringLiteral("%1 has no item \"%2\" (items: %3)")
                                    .arg(QLatin1String(name), text, items.join(QStringLiteral(", ")))));
    box->setCurrentIndex(i);
}

// The index of the first item of a box that contains `part`, -1 for none.
int itemWith(const QComboBox *box, const QString &part)
{
    for (int i = 0; box && i < box->count(); ++i)
        if (box->itemText(i).contains(part))
            return i;
    return -1;
}

QString itemsOf(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; box && i < box->count(); ++i)
        items << box->itemText(i);
    return items.join(QStringLiteral(", "));
}

// Every row of a view's model.
template <class Model>
QList<QStringList> rowsOf(Model *model)
{
    QList<QStringList> rows;
    for (qint64 i = 0; model && i < model->getMsgNum(); ++i)
        rows << model->getRowData(i);
    return rows;
}

template <class View>
View *firstView(MainWindow *w, Hub::ViewKind kind)
{
    const QList<QWidget *> views = w->views(kind);
    return views.isEmpty() ? nullptr : qobject_cast<View *>(views.first());
}

// The only window of a class the main window holds.
template <class Window>
Window *onlyWindow(MainWindow *w)
{
    const QList<Window *> windows = w->findChildren<Window *>();
    return windows.size() == 1 ? windows.first() : nullptr;
}

QString hexBytes(const uint8_t *data, int n)
{
    QStringList bytes;
    for (int i = 0; i < n; ++i)
        bytes << QStringLiteral("%1").arg(data[i], 2, 16, QLatin1Char('0')).toUpper();
    return bytes.join(QLatin1Char(' '));
}

// A decoded message row of a database view's tree: the message by name, a
// signal under it and the text of the signal's row.
QString decodedSignalRow(const QAbstractItemModel *model, const QString &message, const QString &signal)
{
    for (int r = 0; model && r < model->rowCount(); ++r) {
        bool named = false;
        for (int c = 0; c < model->columnCount() && !named; ++c)
            named = model->index(r, c).data().toString() == message;
        if (!named)
            continue;
        const QModelIndex parent = model->index(r, 0);
        for (int k = 0; k < model->rowCount(parent); ++k) {
            QStringList cells;
            bool found = false;
            for (int c = 0; c < model->columnCount(parent); ++c) {
                const QString text = model->index(k, c, parent).data().toString();
                cells << text;
                found = found || text == signal;
            }
            if (found)
                return cells.join(QLatin1Char('|'));
        }
    }
    return QString();
}

} // namespace

class TestWalkthroughSends : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<HubWindows::Session> session;
    MainWindow *w = nullptr;
    std::unique_ptr<ScriptedPrompter> prompter;
    std::unique_ptr<ScriptedFileDialog> files;

    // The program as it starts (on the scenario PODLINK_SCENARIO names),
    // the adapter listed in the device dock.
    bool startProgram(quint32 handle)
    {
        session = std::make_unique<HubWindows::Session>();
        w = &session->main();
        w->resize(1560, 950);
        return DockWalk::waitForDevice(w->deviceManager(), handle);
    }

    void start(quint32 handle, Port port, int channel, int protocol, std::function<void(QDialog *)> fill = nullptr)
    {
        DockWalk::Start s;
        s.handle = handle;
        s.port = port;
        s.channel = channel;
        s.protocol = protocol;
        s.fill = std::move(fill);
        QString problem;
        QVERIFY2(session->startChannel(s, &problem), qPrintable(problem));
        QVERIFY2(prompter->prompts().isEmpty(), qPrintable(prompter->texts().join(QLatin1Char('\n'))));
    }

    void startLin(quint32 handle, int channel, bool master, const QString &ldf = QString())
    {
        start(handle, Port::LIN, channel, BUS_LIN, [master, ldf](QDialog *d) {
            choose(d, "comboBoxMasterMode", master ? QStringLiteral("Master") : QStringLiteral("Slave"));
            if (!ldf.isEmpty())
                d->findChild<QLineEdit *>(QStringLiteral("lineEditLDFFileName"))->setText(ldf);
        });
    }

    void noPrompts()
    {
        QVERIFY2(prompter->prompts().isEmpty(), qPrintable(prompter->texts().join(QLatin1Char('\n'))));
    }

private slots:
    void initTestCase()
    {
        // In English, as the README's walkthroughs and pictures show it.
        QVERIFY(Walkthrough::prepareEnglishStart());
    }

    void init()
    {
        qunsetenv("PODLINK_SCENARIO");
        QVERIFY(podsim::loadScenarioFile("default"));
        QVERIFY(podsim::scenarioWarnings().empty());
        prompter = std::make_unique<ScriptedPrompter>(QMessageBox::Ok);
        files = std::make_unique<ScriptedFileDialog>();
    }

    void cleanup()
    {
        session.reset();
        w = nullptr;
        files.reset();
        prompter.reset();
        qunsetenv("PODLINK_SCENARIO");
    }

    // CAN&LIN bridge on the relay bench: "Advanced › CAN&LIN bridge"
    // opened, then CAN1 (demo ECU) and LIN1 as master (the LIN responder)
    // started from the dock, which the window lists as they start; a rule reads LIN 0x21 into CAN 0x321, another writes
    // the demo ECU's 0x100 as LIN 0x10, run online. The responder's answer
    // goes out on CAN1 with the adapter's time, and the responder hears the
    // LIN writes with the CAN frame's data.
    void canToLin()
    {
        QVERIFY(startProgram(kRelay));
        w->openTool(Hub::Tool::CAN2LIN);
        auto *bridge = onlyWindow<DialogCAN2LIN>(w);
        QVERIFY(bridge);
        bridge->show();
        start(kRelay, Port::CAN, 0, BUS_CAN);
        startLin(kRelay, 0, true);
        QCOMPARE(bridge->windowTitle(), QStringLiteral("CAN&LIN Bridge"));
        auto *canBox = bridge->findChild<QComboBox *>(QStringLiteral("comboBoxCANDevAndChannel"));
        auto *linBox = bridge->findChild<QComboBox *>(QStringLiteral("comboBoxLINDevAndChannel"));
        QTRY_VERIFY2(itemWith(canBox, QStringLiteral("[53010509][CAN1]")) >= 0, qPrintable(itemsOf(canBox)));
        QTRY_VERIFY2(itemWith(linBox, QStringLiteral("[53010509][LIN1]")) >= 0, qPrintable(itemsOf(linBox)));
        canBox->setCurrentIndex(itemWith(canBox, QStringLiteral("[53010509][CAN1]")));
        linBox->setCurrentIndex(itemWith(linBox, QStringLiteral("[53010509][LIN1]")));

        bridge->on_pushButtonClear_clicked();
        bridge->on_pushButtonAddNew_clicked();
        bridge->on_pushButtonAddNew_clicked();
        QTableView *t = bridge->table();
        QCOMPARE(ListView::rows(t), 2);
        enum { CanId = 4, Dir = 6, Period = 8, LinId = 9 };
        // "CAN_W <- LIN_R": LIN 0x21 read every 50 ms, sent as CAN 0x321.
        QCOMPARE(ListView::text(t, 0, Dir), QStringLiteral("CAN_W <- LIN_R"));
        QVERIFY(ListView::edit(t, 0, CanId, 0x321));
        QVERIFY(ListView::edit(t, 0, LinId, 0x21));
        QVERIFY(ListView::edit(t, 0, Period, QStringLiteral("50")));
        // "CAN_R -> LIN_W": the demo ECU's 0x100 written as LIN 0x10.
        QVERIFY(ListView::edit(t, 1, Dir, QStringLiteral("CAN_R -> LIN_W")));
        QVERIFY(ListView::edit(t, 1, CanId, 0x100));
        QVERIFY(ListView::edit(t, 1, LinId, 0x10));

        const std::string responder = "linResponder@0x53010509/LIN1";
        podsim::clearLinResponderHeard(responder);
        QSignalSpy canShown(bridge, QOverload<int, char, QList<CANFD_MSG>>::of(&DialogCAN2LIN::gotNewData));
        auto *convert = bridge->findChild<QPushButton *>(QStringLiteral("pushButtonConvertOnline"));
        QVERIFY(convert);
        QCOMPARE(convert->text(), QStringLiteral("Online conversion"));
        convert->click();
        noPrompts();
        QVERIFY(bridge->converting());
        QCOMPARE(convert->text(), QStringLiteral("Stop conversion"));

        // The LIN answer sent as CAN 0x321 on CAN1, stamped by the adapter.
        QList<CANFD_MSG> sent;
        const auto answerSent = [&] {
            sent.clear();
            for (const QList<QVariant> &args : qAsConst(canShown))
                if (args.at(0).toInt() == int(kRelay) && args.at(1).value<char>() == char(0))
                    for (const CANFD_MSG &m : args.at(2).value<QList<CANFD_MSG>>())
                        if ((m.ID & 0x1FFFFFFF) == 0x321)
                            sent << m;
            return sent.size() >= 2;
        };
        QTRY_VERIFY_WITH_TIMEOUT(answerSent(), 10000);
        for (const CANFD_MSG &m : qAsConst(sent)) {
            QCOMPARE(hexBytes(m.Data, 8), QStringLiteral("21 01 02 03 04 05 06 07"));
            QVERIFY((quint64(m.TimeStampHigh) << 32 | m.TimeStamp) > 0);
        }
        // The demo ECU's 0x100 written to LIN 0x10, heard by the responder.
        const auto written = [&] {
            for (const podsim::LinHeardFrame &f : podsim::linResponderHeard(responder))
                if (f.id == 0x10 && !f.data.empty())
                    return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(written(), 10000);
        QVERIFY(DocPictures::save(bridge, "can2lin.png"));

        convert->click();
        QVERIFY(!bridge->converting());
        bridge->close();
        noPrompts();
    }

    // CAN-to-PWM: CAN1 of the CAN FD adapter started, "Advanced › CAN to
    // PWM" listening there for 0x123 with LIN1 as output; the control frame
    // sent from the CAN send window runs LIN1 at 22 kHz and 50 %.
    void canToPwm()
    {
        QVERIFY(startProgram(kDemo));
        start(kDemo, Port::CAN, 0, BUS_CAN);
        w->openTool(Hub::Tool::CAN2PWM);
        auto *bridge = onlyWindow<DialogCAN2PWM>(w);
        QVERIFY(bridge);
        bridge->show();
        auto *canBox = bridge->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannelCAN"));
        auto *pwmBox = bridge->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannelPWM"));
        QTRY_VERIFY2(itemWith(canBox, QStringLiteral("[53010203][CAN1]")) >= 0, qPrintable(itemsOf(canBox)));
        QTRY_VERIFY2(itemWith(pwmBox, QStringLiteral("[53010203][LIN1]")) >= 0, qPrintable(itemsOf(pwmBox)));
        canBox->setCurrentIndex(itemWith(canBox, QStringLiteral("[53010203][CAN1]")));
        pwmBox->setCurrentIndex(itemWith(pwmBox, QStringLiteral("[53010203][LIN1]")));
        QVERIFY(bridge->ready());
        bridge->findChild<QSpinBox *>(QStringLiteral("spinBoxCANID"))->setValue(0x123);

        w->openTool(Hub::Tool::SendCANDataNormal);
        auto *window = qobject_cast<FormSendMsgTable *>(w->heldWindow(Hub::Tool::SendCANDataNormal));
        QVERIFY(window);
        window->show();
        auto *page = qobject_cast<FormSendMsg *>(window->pages().first());
        QVERIFY(page);
        auto *channels = page->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
        QVERIFY2(itemWith(channels, QStringLiteral("[53010203][CAN1]")) >= 0, qPrintable(itemsOf(channels)));
        channels->setCurrentIndex(itemWith(channels, QStringLiteral("[53010203][CAN1]")));
        page->findChild<QSpinBox *>(QStringLiteral("spinBoxMsgID"))->setValue(0x123);
        page->findChild<QLineEdit *>(QStringLiteral("lineEditData"))->setText(QStringLiteral("64 10 64 10 32 00 00 00"));
        page->findChild<QSpinBox *>(QStringLiteral("spinBoxSendTimes"))->setValue(1);
        page->findChild<QSpinBox *>(QStringLiteral("spinBoxSendMsgNum"))->setValue(1);
        page->findChild<QPushButton *>(QStringLiteral("pushButtonSend"))->click();

        const auto lin1 = [] {
            for (int bit = 0; bit < 8; ++bit) {
                const podsim::PwmOutputState out = podsim::pwmOutput(kDemo, bit);
                if (out.exists && out.linChannel == 0)
                    return out;
            }
            return podsim::PwmOutputState{};
        };
        QTRY_VERIFY_WITH_TIMEOUT(lin1().running, 5000);
        QVERIFY2(qAbs(lin1().frequencyHz - 22000.0) < 1.0, qPrintable(QString::number(lin1().frequencyHz)));
        QVERIFY2(qAbs(lin1().dutyPercent - 50.0) < 0.1, qPrintable(QString::number(lin1().dutyPercent)));
        QCOMPARE(bridge->findChild<QLabel *>(QStringLiteral("labelFrequency"))->text(), QStringLiteral("22.000 KHz"));
        QCOMPARE(bridge->findChild<QLabel *>(QStringLiteral("labelPulse"))->text(), QStringLiteral("50.000 %"));
        QVERIFY2(bridge->statusText().isEmpty(), qPrintable(bridge->statusText()));
        QVERIFY(DocPictures::save(bridge, "can2pwm.png"));
        window->close();
        bridge->close();
        noPrompts();
    }

    // Key functions: CAN1 of the CAN FD adapter started (the image takes
    // its settings), "Tools › key functions" opened; the first key bound to
    // a CAN list on CAN1 on its rising edge, written into the adapter and
    // read back: the row comes back ticked with its channel and trigger and
    // a new list file of the same frames.
    void keyTrigger()
    {
        QVERIFY(startProgram(kDemo));
        start(kDemo, Port::CAN, 0, BUS_CAN);
        QTemporaryDir dir;
        QList<OFFLINE_CAN_DATA> frames;
        for (int i = 0; i < 3; ++i) {
            OFFLINE_CAN_DATA f = {};
            f.ID = 0x180 + uint32_t(i);
            f.DelayMs = 10;
            f.SendTimes = 1;
            f.DataLen = 8;
            for (int b = 0; b < 8; ++b)
                f.Data[b] = uint8_t(0x10 * i + b);
            frames << f;
        }
        const QString list = dir.filePath(QStringLiteral("keys.canlist"));
        QVERIFY(KeyListFrames::writeCan(list, frames));

        bool visited = false;
        QString problem;
        const bool opened = HubWindows::open(
            *w, HubWindows::entry(QStringLiteral("CANLINKeyConfigAct_triggered")),
            [&](const HubWindows::Window &win) {
                auto *keys = qobject_cast<DialogCANLINKey *>(win.widget);
                QVERIFY(keys);
                keys->resize(qMax(keys->width(), 1400), keys->height());
                auto *devices = keys->findChild<QComboBox *>(QStringLiteral("comboBoxDevHandle"));
                QVERIFY2(itemWith(devices, QStringLiteral("53010203")) >= 0, qPrintable(itemsOf(devices)));
                devices->setCurrentIndex(itemWith(devices, QStringLiteral("53010203")));
                QCOMPARE(keys->currentDevice().DevHandle, int(kDemo));
                // One row per key pin of the adapter class; the first binds
                // its first key.
                QTableView *t = keys->singleTable();
                QVERIFY(ListView::rows(t) >= 1);
                using K = DialogCANLINKey;
                QVERIFY(ListView::tick(t, 0, K::SSel, true));
                QVERIFY(ListView::choose(t, 0, K::SType, 0));    // CAN
                QVERIFY(ListView::choose(t, 0, K::SChannel, 0)); // CAN1
                QCOMPARE(ListView::text(t, 0, K::STrigger), QStringLiteral("Falling Edge"));
                QVERIFY(ListView::edit(t, 0, K::STrigger, QStringLiteral("Rising Edge")));
                QCOMPARE(ListView::text(t, 0, K::STrigger), QStringLiteral("Rising Edge"));
                files->acceptNext({list});
                ListView::clickButton(t, 0, K::SButton);
                QCOMPARE(ListView::text(t, 0, K::SFile), list);

                prompter->clear();
                keys->findChild<QPushButton *>(QStringLiteral("pushButtonWrite"))->click();
                QTRY_COMPARE_WITH_TIMEOUT(prompter->prompts().size(), 1, 20000);
                QCOMPARE(prompter->prompts().first().text, UserFlashPrompt::messageOf(UserFlash::Result::Ok, {}));
                QTRY_VERIFY(!keys->hasRunningWork());

                // Read back into the table: a new list file with the frames.
                prompter->clear();
                QVERIFY(ListView::tick(t, 0, K::SSel, false));
                QVERIFY(ListView::edit(t, 0, K::STrigger, QStringLiteral("Falling Edge")));
                QVERIFY(ListView::edit(t, 0, K::SFile, QString()));
                keys->findChild<QPushButton *>(QStringLiteral("pushButtonRead"))->click();
                QTRY_VERIFY_WITH_TIMEOUT(!ListView::text(t, 0, K::SFile).isEmpty(), 20000);
                noPrompts();
                QVERIFY(ListView::ticked(t, 0, K::SSel));
                QCOMPARE(ListView::text(t, 0, K::SType), QStringLiteral("CAN"));
                QCOMPARE(ListView::text(t, 0, K::SChannel), QStringLiteral("CAN1"));
                QCOMPARE(ListView::text(t, 0, K::STrigger), QStringLiteral("Rising Edge"));
                const QString back = ListView::text(t, 0, K::SFile);
                QVERIFY2(back != list && back.startsWith(DialogCANLINKey::listFolder()), qPrintable(back));
                const QList<OFFLINE_CAN_DATA> read = KeyListFrames::readCan(back, KeyImage::kMaxSingleFrames).can;
                QCOMPARE(read.size(), frames.size());
                for (int i = 0; i < read.size(); ++i) {
                    QCOMPARE(read.at(i).ID & 0x1FFFFFFFu, frames.at(i).ID);
                    QCOMPARE(hexBytes(read.at(i).Data, 8), hexBytes(frames.at(i).Data, 8));
                }
                if (DocPictures::wanted()) {
                    showUserPaths(keys, {{dir.path(), QStringLiteral("~/lists")}, {QDir::tempPath(), QStringLiteral("/tmp")}});
                }
                QVERIFY(DocPictures::save(keys, "keytrigger.png"));
                visited = true;
                win.widget->close();
            },
            &problem);
        QVERIFY2(opened, qPrintable(problem));
        QVERIFY(visited);
    }

    // DBC send on the scenario "dbcsend": demo.dbc set on CAN1 and CAN2 of
    // the CAN FD adapter, both started; "Send Data › Send CAN Data › DBC
    // Send" collects EngineData by a double click, EngineSpeed set to 3000
    // rpm, sent endlessly on CAN1; a DBC view on CAN2 decodes 3000 rpm.
    void dbcSend()
    {
        qputenv("PODLINK_SCENARIO", "dbcsend");
        QVERIFY(startProgram(kDemo));
        const QString dbc = QStringLiteral(FERRO_EXAMPLES "/demo.dbc");
        for (int ch = 0; ch < 2; ++ch)
            start(kDemo, Port::CAN, ch, BUS_CAN, [dbc](QDialog *d) {
                d->findChild<QLineEdit *>(QStringLiteral("lineEditDBCFileName"))->setText(dbc);
            });
        w->openView(Hub::ViewKind::CANDBC);
        QWidget *view = w->views(Hub::ViewKind::CANDBC).value(0);
        QVERIFY(view);
        auto *viewChannels = view->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
        QTRY_VERIFY2(itemWith(viewChannels, QStringLiteral("[53010203][CAN2]")) >= 0, qPrintable(itemsOf(viewChannels)));
        viewChannels->setCurrentIndex(itemWith(viewChannels, QStringLiteral("[53010203][CAN2]")));

        w->openTool(Hub::Tool::CANDBCSend);
        auto *window = qobject_cast<FormSendMsgTable *>(w->heldWindow(Hub::Tool::CANDBCSend));
        QVERIFY(window);
        window->show();
        auto *page = qobject_cast<FormCANSendDBC *>(window->pages().first());
        QVERIFY(page);
        QVERIFY2(itemWith(page->devChannelBox(), QStringLiteral("[53010203][CAN1]")) >= 0,
                 qPrintable(itemsOf(page->devChannelBox())));
        page->devChannelBox()->setCurrentIndex(itemWith(page->devChannelBox(), QStringLiteral("[53010203][CAN1]")));
        int engine = -1;
        QTRY_VERIFY([&] {
            for (int r = 0; r < page->messageProxy()->rowCount(); ++r)
                if (page->messageProxy()->index(r, 0).data().toString() == QStringLiteral("EngineData"))
                    engine = r;
            return engine >= 0;
        }());
        const QModelIndex index = page->messageProxy()->index(engine, 0);
        page->messageView()->setCurrentIndex(index);
        emit page->messageView()->doubleClicked(index);
        QCOMPARE(page->sendList().size(), 1);
        auto *sendTable = page->findChild<QTableView *>(QStringLiteral("tableWidgetMessageSend"));
        auto *signalTable = page->findChild<QTableWidget *>(QStringLiteral("tableWidgetMessageSignals"));
        page->on_tableWidgetMessageSend_pressed(sendTable->model()->index(0, 1));
        int speed = -1;
        for (int r = 0; r < signalTable->rowCount(); ++r)
            if (signalTable->item(r, 0) && signalTable->item(r, 0)->text() == QStringLiteral("EngineSpeed"))
                speed = r;
        QVERIFY(speed >= 0);
        signalTable->item(speed, 2)->setText(QStringLiteral("3000")); // the physical value
        QCOMPARE(sendTable->model()->index(0, 5).data().toString(), QStringLiteral("10")); // the interval of the database
        page->findChild<QSpinBox *>(QStringLiteral("spinBoxListSendTimes"))->setValue(-1);
        auto *listSend = page->findChild<QPushButton *>(QStringLiteral("pushButtonListSend"));
        listSend->click();
        noPrompts();
        QVERIFY(page->isSending());

        auto *tree = view->findChild<QTreeView *>(QStringLiteral("treeView"));
        QVERIFY(tree && tree->model());
        QString row;
        QTRY_VERIFY2_WITH_TIMEOUT((row = decodedSignalRow(tree->model(), QStringLiteral("EngineData"),
                                                          QStringLiteral("EngineSpeed")))
                                      .contains(QStringLiteral("3000")),
                                  qPrintable(row), 10000);
        QVERIFY(DocPictures::save(window, "dbcsend.png"));
        {
            view->parentWidget()->raise();
            view->findChild<QPushButton *>(QStringLiteral("pushButtonExpanAll"))->click();
        }
        QVERIFY(DocPictures::save(view, "dbcsenddecoded.png", 1000));
        listSend->click();
        QTRY_VERIFY(!page->isSending());
        window->close();
        noPrompts();
    }

    // LDF send: LIN1 of the CAN FD adapter started as master with demo.ldf
    // (its slaves answer on the LIN1-LIN2 wire), "Send Data › Send LIN Data
    // › LDF Send" runs NormalTable cyclically with the wiper set to
    // "3 - High": BCM_Command carries mode 3, the wiper and the light sensor
    // answer, and their answers show in the editors.
    void ldfSend()
    {
        QVERIFY(startProgram(kDemo));
        startLin(kDemo, 0, true, QStringLiteral(FERRO_EXAMPLES "/demo.ldf"));
        QTRY_VERIFY(firstView<LINViewForm>(w, Hub::ViewKind::LIN));
        auto *view = firstView<LINViewForm>(w, Hub::ViewKind::LIN);
        w->openTool(Hub::Tool::LDFSend);
        const QPointer<DialogLINFrame> dialog = onlyWindow<DialogLINFrame>(w);
        QVERIFY(dialog);
        dialog->show();
        QCOMPARE(dialog->currentDevice().DevHandle, int(kDemo));
        const QPointer<QTabWidget> tabs = dialog->findChild<QTabWidget *>(QStringLiteral("tabWidget"));
        QVERIFY(tabs && tabs->count() > 0);
        QCOMPARE(tabs->tabText(0), QStringLiteral("NormalTable"));
        // The editors are the window's own: held by QPointer, read while the
        // window has them.
        const QList<LDFDecoder::LIN_FRAME> normal = dialog->scheduleFrames().at(0);
        QCOMPARE(normal.at(0).GroupBox->title(), QStringLiteral("BCM_Command[0x10(16)]"));
        const QPointer<QComboBox> wiper = qobject_cast<QComboBox *>(normal.at(0).Signals.at(0).Editors[0]);
        QVERIFY(wiper);
        const int high = itemWith(wiper, QStringLiteral("High"));
        QVERIFY2(high >= 0, qPrintable(itemsOf(wiper)));
        wiper->setCurrentIndex(high);
        const QPointer<QComboBox> light = qobject_cast<QComboBox *>(normal.at(2).Signals.at(0).Editors[0]);
        QVERIFY(light);
        const QString lightBefore = light->currentText();
        const QPointer<QPushButton> cycle = dialog->findChild<QPushButton *>(QStringLiteral("pushButtonCycleExe"));
        QVERIFY(cycle);
        QCOMPARE(cycle->text(), QStringLiteral("Run cyclically"));
        cycle->click();
        noPrompts();
        QCOMPARE(cycle->text(), QStringLiteral("Stop"));

        // On LIN1: the master's BCM_Command with wiper mode 3 and the
        // slaves' answers to 0x20 and 0x21.
        const auto onBus = [&] {
            bool command = false, wiperAnswer = false, lightAnswer = false;
            for (const QStringList &r : rowsOf(view->model())) {
                const QString id = r.value(1 + LINFormatter::ColId);
                const QString data = r.value(1 + LINFormatter::ColData);
                if (id.startsWith(QStringLiteral("10 [")))
                    command = command || (data.size() >= 2 && (data.left(2).toInt(nullptr, 16) & 3) == 3);
                else if (id.startsWith(QStringLiteral("20 [")))
                    wiperAnswer = wiperAnswer || !data.isEmpty();
                else if (id.startsWith(QStringLiteral("21 [")))
                    lightAnswer = lightAnswer || !data.isEmpty();
            }
            return command && wiperAnswer && lightAnswer;
        };
        QTRY_VERIFY_WITH_TIMEOUT(onBus(), 10000);
        // The light sensor's value shows in its editor (the same editor: the
        // window was not rebuilt meanwhile).
        QTRY_VERIFY_WITH_TIMEOUT(!light || light->currentText() != lightBefore, 10000);
        QVERIFY2(light && wiper, "the window's editors were rebuilt during the run");
        QCOMPARE(wiper->currentIndex(), high);
        QVERIFY(DocPictures::save(dialog, "ldfsend.png"));
        cycle->click();
        QCOMPARE(cycle->text(), QStringLiteral("Run cyclically"));
        QTRY_VERIFY(!dialog->isRunning());
        dialog->close();
        noPrompts();
    }

    // LDF list send: LIN1 as master with demo.ldf; "Send Data › Send LIN
    // Data › LDF List Send" adds the schedule table NormalTable from the
    // frame tree and sends it cyclically: BCM_Command goes out with its
    // LightThreshold edited, and the slaves answer the master reads.
    void ldfListSend()
    {
        QVERIFY(startProgram(kDemo));
        startLin(kDemo, 0, true, QStringLiteral(FERRO_EXAMPLES "/demo.ldf"));
        QTRY_VERIFY(firstView<LINViewForm>(w, Hub::ViewKind::LIN));
        auto *view = firstView<LINViewForm>(w, Hub::ViewKind::LIN);
        w->openTool(Hub::Tool::LDFListSend);
        auto *window = qobject_cast<FormSendLINMsgTable *>(w->heldWindow(Hub::Tool::LDFListSend));
        QVERIFY(window);
        window->show();
        auto *page = dynamic_cast<FormLINSendLDF *>(window->pages().first());
        QVERIFY(page);
        QCOMPARE(page->currentDevice().DevHandle, int(kDemo));
        auto *proxy = qobject_cast<QSortFilterProxyModel *>(page->frameTree()->model());
        QVERIFY(proxy);
        const QAbstractItemModel *tree = proxy->sourceModel();
        QModelIndex normal;
        for (int top = 0; top < tree->rowCount() && !normal.isValid(); ++top)
            for (int k = 0; k < tree->rowCount(tree->index(top, 0)); ++k)
                if (tree->index(k, 0, tree->index(top, 0)).data().toString() == QStringLiteral("NormalTable"))
                    normal = tree->index(k, 0, tree->index(top, 0));
        QVERIFY(normal.isValid());
        page->addTreeItem(normal);
        QCOMPARE(page->sendTable()->model()->rowCount(), 3);
        page->selectSendRow(0);
        QCOMPARE(page->signalTable()->item(3, 0)->text(), QStringLiteral("LightThreshold"));
        page->signalTable()->item(3, 1)->setText(QStringLiteral("A5"));
        page->cycleBox()->click();
        const QString idle = page->listSendButton()->text();
        page->listSendButton()->click();
        noPrompts();
        QVERIFY(page->listSendButton()->text() != idle);

        const auto onBus = [&] {
            bool command = false, wiperAnswer = false, lightAnswer = false;
            for (const QStringList &r : rowsOf(view->model())) {
                const QString id = r.value(1 + LINFormatter::ColId);
                const QString data = r.value(1 + LINFormatter::ColData);
                if (id.startsWith(QStringLiteral("10 [")))
                    command = command || data.section(QLatin1Char(' '), 1, 1) == QStringLiteral("A5");
                else if (id.startsWith(QStringLiteral("20 [")))
                    wiperAnswer = wiperAnswer || !data.isEmpty();
                else if (id.startsWith(QStringLiteral("21 [")))
                    lightAnswer = lightAnswer || !data.isEmpty();
            }
            return command && wiperAnswer && lightAnswer;
        };
        QTRY_VERIFY_WITH_TIMEOUT(onBus(), 10000);
        QVERIFY(DocPictures::save(window, "ldflistsend.png"));
        page->listSendButton()->click();
        QTRY_COMPARE(page->listSendButton()->text(), idle);
        window->close();
        noPrompts();
    }

    // LDF signal change: LIN1 as master with demo.ldf; "Send Data › Send
    // LIN Data › LDF List Send (signal change)" takes BCM_Command from the
    // frame tree, its LightThreshold follows a rectangle pattern, and the
    // list goes out cyclically: the view shows the threshold at both of the
    // pattern's levels (raw FA and 00).
    void ldfChangeSend()
    {
        QVERIFY(startProgram(kDemo));
        startLin(kDemo, 0, true, QStringLiteral(FERRO_EXAMPLES "/demo.ldf"));
        QTRY_VERIFY(firstView<LINViewForm>(w, Hub::ViewKind::LIN));
        auto *view = firstView<LINViewForm>(w, Hub::ViewKind::LIN);
        w->openTool(Hub::Tool::LDFListSendChanged);
        auto *window = qobject_cast<FormSendLINMsgTable *>(w->heldWindow(Hub::Tool::LDFListSendChanged));
        QVERIFY(window);
        window->show();
        auto *page = dynamic_cast<FormLINSendLDFChanged *>(window->pages().first());
        QVERIFY(page);
        auto *proxy = qobject_cast<QSortFilterProxyModel *>(page->frameTree()->model());
        QVERIFY(proxy);
        const QAbstractItemModel *tree = proxy->sourceModel();
        QModelIndex command;
        for (int top = 0; top < tree->rowCount() && !command.isValid(); ++top)
            for (int k = 0; k < tree->rowCount(tree->index(top, 0)); ++k)
                if (tree->index(k, 0, tree->index(top, 0)).data().toString().startsWith(QStringLiteral("BCM_Command")))
                    command = tree->index(k, 0, tree->index(top, 0));
        QVERIFY(command.isValid());
        page->addTreeItem(command);
        QCOMPARE(page->sendList().size(), 1);
        QTreeWidgetItem *top = page->tree()->topLevelItem(0);
        QTreeWidgetItem *threshold = nullptr;
        for (int j = 0; top && j < top->childCount(); ++j)
            if (top->child(j)->text(FormLINSendLDFChanged::ColSignal) == QStringLiteral("LightThreshold"))
                threshold = top->child(j);
        QVERIFY(threshold);
        page->tree()->setCurrentItem(threshold);
        page->on_treeWidgetMsgSendList_itemClicked(threshold, FormLINSendLDFChanged::ColSignal);
        const int square = page->changeTypeBox()->findText(QStringLiteral("Rectangular wave"));
        QVERIFY2(square >= 0, qPrintable(itemsOf(page->changeTypeBox())));
        page->changeTypeBox()->setCurrentIndex(square);
        QVERIFY(page->shownForm());
        page->cycleBox()->click();
        const QString idle = page->listSendButton()->text();
        page->listSendButton()->click();
        noPrompts();
        QVERIFY(page->listSendButton()->text() != idle);

        const auto bothLevels = [&] {
            bool high = false, low = false;
            for (const QStringList &r : rowsOf(view->model())) {
                if (!r.value(1 + LINFormatter::ColId).startsWith(QStringLiteral("10 [")))
                    continue;
                const QString level = r.value(1 + LINFormatter::ColData).section(QLatin1Char(' '), 1, 1);
                high = high || level == QStringLiteral("FA");
                low = low || level == QStringLiteral("00");
            }
            return high && low;
        };
        QTRY_VERIFY_WITH_TIMEOUT(bothLevels(), 15000);
        window->resize(1500, 760);
        QVERIFY(DocPictures::save(window, "ldfchangesend.png"));
        page->listSendButton()->click();
        QTRY_COMPARE(page->listSendButton()->text(), idle);
        window->close();
        noPrompts();
    }

    // LIN send: LIN1 as master and LIN2 as slave of the CAN FD adapter;
    // "Set Slave Responses" makes LIN2 answer ID 0x01 with eight bytes, and
    // the LIN send window sends a list of a master write and a read of 0x01
    // cyclically from LIN1: the view shows the write and the answer.
    void linSend()
    {
        QVERIFY(startProgram(kDemo));
        startLin(kDemo, 0, true);
        startLin(kDemo, 1, false);
        QTRY_VERIFY(firstView<LINViewForm>(w, Hub::ViewKind::LIN));
        auto *view = firstView<LINViewForm>(w, Hub::ViewKind::LIN);
        auto *viewChannels = view->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
        QTRY_VERIFY2(itemWith(viewChannels, QStringLiteral("[53010203][LIN-ALL]")) >= 0, qPrintable(itemsOf(viewChannels)));
        viewChannels->setCurrentIndex(itemWith(viewChannels, QStringLiteral("[53010203][LIN-ALL]")));

        // The slave's answer to 0x01.
        bool set = false;
        QString problem;
        QVERIFY2(HubWindows::open(
                     *w, HubWindows::entry(QStringLiteral("SetIDMode_triggered")),
                     [&](const HubWindows::Window &win) {
                         auto *slave = qobject_cast<DialogSetIDMode *>(win.widget);
                         QVERIFY(slave);
                         auto *box = slave->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
                         QVERIFY2(itemWith(box, QStringLiteral("[53010203][LIN2]")) >= 0, qPrintable(itemsOf(box)));
                         box->setCurrentIndex(itemWith(box, QStringLiteral("[53010203][LIN2]")));
                         QCOMPARE(slave->currentChannel(), 1);
                         LinSlaveIdMode::Row r = slave->rows().at(0x01);
                         r.checked = true;
                         r.slaveWrite = true;
                         r.length = 8;
                         r.checkType = 1;
                         r.data = QStringLiteral("11 22 33 44 55 66 77 88");
                         slave->setRow(0x01, r);
                         // 0x04 answers the first header only.
                         LinSlaveIdMode::Row once = slave->rows().at(0x04);
                         once.checked = true;
                         once.slaveWrite = true;
                         once.length = 2;
                         once.checkType = 1;
                         once.data = QStringLiteral("A1 B2");
                         once.once = true;
                         slave->setRow(0x04, once);
                         prompter->clear();
                         slave->findChild<QPushButton *>(QStringLiteral("pushButtonSetAllIDMode"))->click();
                         QCOMPARE(prompter->texts(), QStringList{QStringLiteral("The slave ID modes are set!")});
                         slave->resize(qMax(slave->width(), 1100), slave->height());
                         QVERIFY(DocPictures::save(slave, "linslave.png"));
                         prompter->clear();
                         set = true;
                         win.widget->close();
                     },
                     &problem),
                 qPrintable(problem));
        QVERIFY(set);

        w->openTool(Hub::Tool::SendLINDataNormal);
        auto *window = qobject_cast<FormSendLINMsgTable *>(w->heldWindow(Hub::Tool::SendLINDataNormal));
        QVERIFY(window);
        window->show();
        auto *page = dynamic_cast<FormSendLINMsg *>(window->pages().first());
        QVERIFY(page);
        auto *channels = page->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
        QVERIFY2(itemWith(channels, QStringLiteral("[53010203][LIN1]")) >= 0, qPrintable(itemsOf(channels)));
        channels->setCurrentIndex(itemWith(channels, QStringLiteral("[53010203][LIN1]")));
        QCOMPARE(page->currentChannel(), 0);
        page->setRows({{"1", "Master Write", "Enhanced", "3C", "01 02 03 04 05 06 07 08", "20", "1", "", "Disabled", "0"},
                       {"1", "Master Read", "Enhanced", "01", "", "20", "1", "", "Disabled", "0"}});
        QCOMPARE(page->allRows().size(), 2);
        page->findChild<QCheckBox *>(QStringLiteral("checkBoxCycleSendList"))->click();
        auto *listSend = page->findChild<QPushButton *>(QStringLiteral("pushButtonListSend"));
        listSend->click();
        noPrompts();

        const auto answered = [&] {
            bool write = false, answer = false;
            for (const QStringList &r : rowsOf(view->model())) {
                const QString id = r.value(1 + LINFormatter::ColId);
                const QString data = r.value(1 + LINFormatter::ColData);
                write = write || (id.startsWith(QStringLiteral("3C [")) && data.startsWith(QStringLiteral("01 02 03")));
                answer = answer || (id.startsWith(QStringLiteral("01 [")) && data.startsWith(QStringLiteral("11 22 33 44")));
            }
            return write && answer;
        };
        QTRY_VERIFY_WITH_TIMEOUT(answered(), 10000);
        view->parentWidget()->raise();
        DocPictures::floatView(view, QSize(window->width(), 560));
        QVERIFY(DocPictures::save({window, view}, "linsend.png"));
        listSend->click();
        window->close();
        noPrompts();
    }

    // LIN list-file send: LIN1 of the CAN FD adapter started as master,
    // "Send Data › Send LIN Data › Send List File" opened; a list file of
    // door lamps, a delay, a raw LIN trace and a wiper list added through
    // the window's buttons run three passes ("Loop count") on LIN1, the
    // first row twenty passes under count control.
    void linListFileSend()
    {
        QTemporaryDir dir;
        const auto row = [](const QString &id, const QString &data, const QString &delay, const QString &count) {
            return QStringList{QStringLiteral("1"), QStringLiteral("主机写"), QStringLiteral("增强校验"), id, data, delay,
                               count, QString(), QStringLiteral("禁止"), QStringLiteral("0")};
        };
        QList<QStringList> lamps;
        for (int i = 0; i < 8; ++i)
            lamps << row(QString::number(0x10 + i, 16), QStringLiteral("01 02 03 04"), QStringLiteral("20"),
                         i % 2 ? QStringLiteral("1") : QStringLiteral("2"));
        const QString lampFile = dir.filePath(QStringLiteral("door_lamps.linlist"));
        const QString wiperFile = dir.filePath(QStringLiteral("wiper.linlist"));
        const QString traceFile = dir.filePath(QStringLiteral("seat_trace.ldat"));
        QVERIFY(LinListFile::write(lampFile, lamps, true));
        QVERIFY(LinListFile::write(wiperFile, {row(QStringLiteral("22"), QStringLiteral("80 00"), QStringLiteral("50"),
                                                   QStringLiteral("1"))},
                                   true));
        QVector<LIN_EX_MSG> records;
        for (int i = 0; i < 40; ++i)
            records << LinFrames::frame(quint8(0x30 + i % 4), 1, 1, LinFrames::bytes({i, 0x55}), 1, 0, quint64(i) * 10);
        QVERIFY(LinListFile::writeRaw(traceFile, QStringLiteral("KQV0503"), records));

        QVERIFY(startProgram(kDemo));
        startLin(kDemo, 0, true);
        w->openTool(Hub::Tool::LINListFileSend);
        auto *window = onlyWindow<DialogLINListFileSend>(w);
        QVERIFY(window);
        window->show();
        auto *channels = window->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
        QTRY_VERIFY2(itemWith(channels, QStringLiteral("[53010203][LIN1]")) >= 0, qPrintable(itemsOf(channels)));
        channels->setCurrentIndex(itemWith(channels, QStringLiteral("[53010203][LIN1]")));
        QTableView *table = window->table();
        const auto addFile = [&](const QString &file) {
            const int before = ListView::rows(table);
            files->acceptNext({file});
            window->findChild<QPushButton *>(QStringLiteral("pushButtonAddFile"))->click();
            QTRY_COMPARE(ListView::rows(table), before + 1);
        };
        addFile(lampFile);
        window->findChild<QPushButton *>(QStringLiteral("pushButtonAddDelay"))->click();
        QCOMPARE(ListView::rows(table), 2);
        addFile(traceFile);
        addFile(wiperFile);
        noPrompts();
        // The first row by passes: twenty of them.
        QVERIFY(ListView::choose(table, 0, ListFileSendWindow::ColControl, 1));
        QVERIFY(ListView::edit(table, 0, ListFileSendWindow::ColTimes, QStringLiteral("20")));
        window->findChild<QSpinBox *>(QStringLiteral("spinBoxSendTimes"))->setValue(3);
        window->findChild<QPushButton *>(QStringLiteral("pushButtonListSend"))->click();
        noPrompts();
        // The rows go out one after another: the trace's row comes to run.
        QTRY_VERIFY_WITH_TIMEOUT(ListView::text(table, 2, ListFileSendWindow::ColButton) == QStringLiteral("Stop"), 20000);
        QCOMPARE(window->model()->index(0, ListFileSendWindow::ColProgress).data(Qt::EditRole).toInt(),
                 window->model()->maximum(0, ListFileSendWindow::ColProgress));
        showUserPaths(window, {{dir.path(), QStringLiteral("~/lists")}});
        QVERIFY(DocPictures::save(window, "linlistfilesend.png", 800));
        window->stopAllSend();
        window->close();
        noPrompts();
    }

    // SENT send: LIN1 of the multi-protocol adapter as SENT master, LIN2 as
    // SENT slave (the sensor falls silent); "Send Data › Send SENT Data ›
    // Normal Send" sends "1 2 3 4 5 6" three times from LIN1: the SENT view
    // shows the frames sent on SENT1 and received on SENT2.
    void sentSend()
    {
        QVERIFY(startProgram(kMulti));
        start(kMulti, Port::LIN, 0, BUS_SENT, [](QDialog *d) { choose(d, "comboBoxMasterMode", QStringLiteral("SENT Master")); });
        start(kMulti, Port::LIN, 1, BUS_SENT, [](QDialog *d) { choose(d, "comboBoxMasterMode", QStringLiteral("SENT Slave")); });
        QTRY_VERIFY(firstView<FormSentView>(w, Hub::ViewKind::SENT));
        auto *view = firstView<FormSentView>(w, Hub::ViewKind::SENT);
        auto *viewChannels = view->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
        QTRY_VERIFY2(itemWith(viewChannels, QStringLiteral("[55020301][SENT-ALL]")) >= 0, qPrintable(itemsOf(viewChannels)));
        viewChannels->setCurrentIndex(itemWith(viewChannels, QStringLiteral("[55020301][SENT-ALL]")));

        w->openTool(Hub::Tool::SendSentDataNormal);
        auto *window = qobject_cast<FormSendSentMsgTable *>(w->heldWindow(Hub::Tool::SendSentDataNormal));
        QVERIFY(window);
        window->show();
        FormSendSentMsg *page = window->pages().first();
        auto *channels = page->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
        QVERIFY2(itemWith(channels, QStringLiteral("[55020301]")) >= 0, qPrintable(itemsOf(channels)));
        QCOMPARE(page->currentChannel(), 0);
        QCOMPARE(page->findChild<QLineEdit *>(QStringLiteral("lineEditFastChData"))->text(), QStringLiteral("1 2 3 4 5 6"));
        page->findChild<QSpinBox *>(QStringLiteral("spinBoxListFastChSendTimes"))->setValue(3);
        page->findChild<QPushButton *>(QStringLiteral("pushButtonFastChSend"))->click();
        noPrompts();

        // Row texts: number, status, type, ID, data, ..., direction,
        // channel.
        const auto sentAndReceived = [&] {
            int sent = 0, received = 0;
            for (const QStringList &r : rowsOf(view->model())) {
                if (r.value(4) != QStringLiteral("1 2 3 4 5 6") || r.value(2) != QStringLiteral("Fast Channel Frame"))
                    continue;
                if (r.contains(QStringLiteral("SENT1")) && r.contains(QStringLiteral("Transmit")))
                    ++sent;
                if (r.contains(QStringLiteral("SENT2")) && r.contains(QStringLiteral("Receive")))
                    ++received;
            }
            return sent >= 3 && received >= 3;
        };
        const auto shown = [&] {
            QStringList rows;
            for (const QStringList &r : rowsOf(view->model()))
                rows << r.join(QLatin1Char('|'));
            return rows.join(QLatin1Char('\n'));
        };
        QTRY_VERIFY2_WITH_TIMEOUT(sentAndReceived(), qPrintable(shown()), 10000);
        // The sensor on the wire stays silent while LIN1 drives it: SENT2
        // receives only what LIN1 sent.
        for (const QStringList &r : rowsOf(view->model()))
            if (r.contains(QStringLiteral("SENT2")))
                QVERIFY2(r.value(4) == QStringLiteral("1 2 3 4 5 6"), qPrintable(r.join(QLatin1Char('|'))));
        DocPictures::floatView(view, QSize(1560, 420));
        QVERIFY(DocPictures::save({window, view}, "sentsend.png"));
        window->close();
        noPrompts();
    }

    // ELINS send: CAN1 of the multi-protocol adapter as ELINS master, CAN2
    // as slave, an ELINS view; "Send Data › Send ELINS Data › Normal Send"
    // sends an S_WRITE to device 1 and then an S_READ of the same register:
    // the slave answers the read with the data written.
    void elinsSend()
    {
        QVERIFY(startProgram(kMulti));
        start(kMulti, Port::CAN, 0, BUS_ELINS, [](QDialog *d) { choose(d, "comboBoxMasterMode", QStringLiteral("Master")); });
        start(kMulti, Port::CAN, 1, BUS_ELINS, [](QDialog *d) { choose(d, "comboBoxMasterMode", QStringLiteral("Slave")); });
        QTRY_VERIFY(firstView<FormELINSView>(w, Hub::ViewKind::ELINS));
        auto *view = firstView<FormELINSView>(w, Hub::ViewKind::ELINS);

        w->openTool(Hub::Tool::SendELINSDataNormal);
        auto *window = qobject_cast<FormSendELINSMsgTable *>(w->heldWindow(Hub::Tool::SendELINSDataNormal));
        QVERIFY(window);
        window->show();
        FormSendELINSMsg *page = window->pages().first();
        QVERIFY2(page->devChannelBox()->currentText().contains(QStringLiteral("[55020301][ELINS1]")),
                 qPrintable(itemsOf(page->devChannelBox())));
        const auto send = [&](const char *command, const QString &data) {
            const int at = page->commandBox()->findText(QLatin1String(command));
            QVERIFY2(at >= 0, command);
            page->commandBox()->setCurrentIndex(at);
            page->devIdBox()->setValue(1);
            page->regAddrBox()->setValue(0x30);
            page->dlcBox()->setCurrentText(QStringLiteral("2"));
            if (!data.isEmpty())
                page->dataEdit()->setText(data);
            page->sendTimesBox()->setValue(1);
            const QString idle = page->sendButton()->text();
            page->sendButton()->click();
            QCOMPARE(page->sendButton()->text(), QStringLiteral("Stop"));
            QTRY_COMPARE_WITH_TIMEOUT(page->sendButton()->text(), idle, 5000);
        };
        send("S_WRITE", QStringLiteral("5A A5"));
        send("S_READ", QString());
        noPrompts();

        const auto readAnswered = [&] {
            for (const QStringList &r : rowsOf(view->model()))
                if (r.value(1 + ElinsFormatter::ColCommand) == QStringLiteral("S_READ")
                    && r.value(1 + ElinsFormatter::ColDevId).endsWith(QStringLiteral("1"))
                    && r.value(1 + ElinsFormatter::ColAddress).endsWith(QStringLiteral("30"))
                    && r.value(1 + ElinsFormatter::ColData).startsWith(QStringLiteral("5A A5"))
                    && r.value(1 + ElinsFormatter::ColEvent).isEmpty())
                    return true;
            return false;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(readAnswered(), qPrintable(rowsOf(view->model()).value(0).join('|')), 10000);
        DocPictures::floatView(view, QSize(1560, 360));
        QVERIFY(DocPictures::save({window, view}, "elinssend.png"));
        window->close();
        noPrompts();
    }
};

FERRO_TEST_MAIN(TestWalkthroughSends)
#include "tst_walkthrough_sends.moc"
