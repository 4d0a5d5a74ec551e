// The README's walkthroughs of the further buses, followed as a new user
// follows them on the default scenario: the program's own device dock scans
// the simulated adapters, channels start through their rows and the real
// channel dialog (the protocol chosen there, the form filled in), the views
// and send windows the walkthrough names open from the main window, and the
// peer on the bus answers. The interface is the English one, as the README
// shows it.
//
// With FERRO_SCREENSHOT_DIR set and a real X server (QT_QPA_PLATFORM=xcb
// under Xvfb) each walkthrough also saves the pictures the README shows.

#include "appsettings.h"
#include "helpers.h"
#include "dockwalk.h"
#include "docpictures.h"
#include "canformatter.h"
#include "canviewform.h"
#include "dialogpwm.h"
#include "dialogpwmlistout.h"
#include "dialogpwmsniffer.h"
#include "dialogsentsetting.h"
#include "elinsusermodel.h"
#include "formelinsview.h"
#include "formlumibusview.h"
#include "formmelibuview.h"
#include "formsendmelibumsg.h"
#include "formsendmelibumsgtable.h"
#include "formsentview.h"
#include "lumibususermodel.h"
#include "melibuusermodel.h"
#include "sentsensordetector.h"
#include "sentslowtable.h"
#include "sentusermodel.h"
#include "eucanusermodel.h"
#include "formeucanview.h"
#include "formkwpview.h"
#include "formncanview.h"
#include "formsendeucanmsg.h"
#include "formsendkwpmsg.h"
#include "formsendkwpmsgtable.h"
#include "formsendncanmsg.h"
#include "formsendsifmsg.h"
#include "formsendsifmsgtable.h"
#include "formsenducanmsg.h"
#include "formsenducanmsgtable.h"
#include "formsifview.h"
#include "formucanview.h"
#include "hubregistry.h"
#include "hubwindows.h"
#include "kwpusermodel.h"
#include "linformatter.h"
#include "linusermodel.h"
#include "linviewform.h"
#include "mainwindow.h"
#include "metatypes.h"
#include "ncanusermodel.h"
#include "podlink_sim.h"
#include "scriptedprompter.h"
#include "sifdecodepanel.h"
#include "sifusermodel.h"
#include "testenv.h"
#include "ucanusermodel.h"
#include "usermodel.h"
#include "walkthroughstart.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QFileInfo>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTreeView>
#include <QtTest>

#include <memory>

namespace {

using DockWalk::Port;

constexpr quint32 kMulti = 0x55020301; // the default scenario's multi-protocol adapter
constexpr quint32 kDemo = 0x53010203;  // its CAN FD + LIN adapter with the demo nodes

QString screenshotDir()
{
    return qEnvironmentVariable("FERRO_SCREENSHOT_DIR");
}

// Sets a combo box of the dialog to the item with the text.
void choose(QDialog *dialog, const char *name, const QString &text)
{
    auto *box = dialog->findChild<QComboBox *>(QLatin1String(name));
    QVERIFY2(box, name);
    const int i = box->findText(text);
    QVERIFY2(i >= 0, qPrintable(QStringLiteral("%1 has no item %2").arg(QLatin1String(name), text)));
    box->setCurrentIndex(i);
}

// Every row of a view's model.
template <class Model>
QList<QStringList> rowsOf(Model *model)
{
    QList<QStringList> rows;
    for (qint64 i = 0; model && i < qint64(model->getMsgNum()); ++i)
        rows << model->getRowData(i);
    return rows;
}

template <class View>
View *onlyView(MainWindow *w, Hub::ViewKind kind)
{
    const QList<QWidget *> views = w->views(kind);
    return views.size() == 1 ? qobject_cast<View *>(views.first()) : nullptr;
}

} // namespace

class TestWalkthroughBuses : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<HubWindows::Session> session;
    MainWindow *w = nullptr;
    std::unique_ptr<ScriptedPrompter> prompter;

    // The program as it starts: the main window with its device dock, which
    // scans the default scenario; the multi-protocol adapter listed.
    bool startProgram()
    {
        session = std::make_unique<HubWindows::Session>();
        w = &session->main();
        // Wide enough for the dock with its channel names and every column
        // of a view beside it.
        if (!screenshotDir().isEmpty())
            w->resize(1560, 950);
        return DockWalk::waitForDevice(w->deviceManager(), kMulti);
    }

    void start(Port port, int channel, int protocol, std::function<void(QDialog *)> fill = nullptr,
               quint32 handle = kMulti)
    {
        QString problem;
        DockWalk::Start s;
        s.handle = handle;
        s.port = port;
        s.channel = channel;
        s.protocol = protocol;
        s.fill = std::move(fill);
        QVERIFY2(session->startChannel(s, &problem), qPrintable(problem));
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
        // The scenario as the program finds it at start.
        QVERIFY(podsim::loadScenarioFile("default"));
        QVERIFY(podsim::scenarioWarnings().empty());
        prompter = std::make_unique<ScriptedPrompter>(QMessageBox::Ok);
    }

    void cleanup()
    {
        session.reset();
        w = nullptr;
        prompter.reset();
        // The states judged inside a dialog's event loop.
        const QStringList cut = DocPictures::takeFailed();
        QVERIFY2(cut.isEmpty(), qPrintable(QStringLiteral("cut: ") + cut.join(QLatin1String(", "))));
    }

    // The dock offers the multi-protocol adapter's channels as its model
    // has them: two CAN ports with the protocol choice, four LIN ports.
    void multiProtocolAdapterRows()
    {
        QVERIFY(startProgram());
        QCOMPARE(DockWalk::channelRows(w->deviceManager(), kMulti, Port::CAN),
                 (QStringList{"CAN/ELINS/MeLiBu/LUMIBUS[1]", "CAN/ELINS/MeLiBu/LUMIBUS[2]"}));
        QCOMPARE(DockWalk::channelRows(w->deviceManager(), kMulti, Port::LIN),
                 (QStringList{"LIN/SENT/PWM/SIF/KWP[1]", "LIN/SENT/PWM/SIF/KWP[2]", "LIN/SENT/PWM/SIF/KWP[3]",
                              "LIN/SENT/PWM/SIF/KWP[4]"}));
    }

    // K-line: LIN4 as KWP2000 opens a KWP view; the send window's list
    // (the example file) runs a fast initialisation and requests, and the
    // ECU on the LIN3-LIN4 wire answers them positively.
    void kline()
    {
        QVERIFY(startProgram());
        start(Port::LIN, 3, BUS_KWP);
        QTRY_VERIFY(onlyView<FormKWPView>(w, Hub::ViewKind::KWP));
        auto *view = onlyView<FormKWPView>(w, Hub::ViewKind::KWP);

        w->openTool(Hub::Tool::SendKWPDataNormal);
        auto *window = qobject_cast<FormSendKWPMsgTable *>(w->heldWindow(Hub::Tool::SendKWPDataNormal));
        QVERIFY(window);
        window->show();
        FormSendKWPMsg *page = window->pages().first();
        QCOMPARE(page->devChannelBox()->currentText(), QStringLiteral("KQV0505-[55020301][KWP4]"));
        QVERIFY(page->openListFile(QStringLiteral(FERRO_EXAMPLES "/kwp-demo.kwplist")));
        page->sendTimesBox()->setValue(1);
        page->listSendButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!page->isSending(), 30000);

        // Columns: 序号, 数据类型, 格式, 目标地址, 源地址, 服务标识, ...
        QSet<QString> answers;
        for (const QStringList &row : rowsOf(view->model()))
            if (row.value(4) == QStringLiteral("10"))
                answers << row.value(5);
        for (const char *positive : {"C1", "50", "61"})
            QVERIFY2(answers.contains(QLatin1String(positive)),
                     qPrintable(QStringLiteral("no answer %1 among %2").arg(QLatin1String(positive), answers.values().join(' '))));

        // The send window above the view taken out of the main window, one
        // as wide as the other, as they stand on a screen.
        window->resize(1500, 520);
        DocPictures::floatView(view, QSize(1500, 500));
        DocPictures::letRunFor(500);
        QVERIFY(DocPictures::save({window, view}, "kwpview.png"));
        window->close();
    }

    // SIF: LIN2 as slave with the demo database hears the motor controller
    // and decodes its frame; LIN1 as master then sends, and the view shows
    // the frame sent on LIN1 and received on LIN2.
    void sif()
    {
        QVERIFY(startProgram());
        start(Port::LIN, 1, BUS_SIF, [](QDialog *d) {
            choose(d, "comboBoxMode", QStringLiteral("Slave"));
            d->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(QStringLiteral(FERRO_EXAMPLES "/sif_demo.dbc"));
        });
        QTRY_VERIFY(onlyView<FormSifView>(w, Hub::ViewKind::SIF));
        auto *view = onlyView<FormSifView>(w, Hub::ViewKind::SIF);
        view->decodeAction()->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(view->model() && view->model()->getMsgNum() >= 2, 5000);
        QCOMPARE(view->model()->getRowData(0).value(5), QStringLiteral("Receive"));
        QTableWidget *decoded = view->decodePanel()->table();
        QVERIFY(view->decodePanel()->signalCount() > 0);
        QTRY_VERIFY(!decoded->isRowHidden(0) && decoded->item(0, SifDecodePanel::ColPhysical)
                    && !decoded->item(0, SifDecodePanel::ColPhysical)->text().isEmpty());

        start(Port::LIN, 0, BUS_SIF, [](QDialog *d) {
            choose(d, "comboBoxMode", QStringLiteral("Master"));
            d->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(QStringLiteral(FERRO_EXAMPLES "/sif_demo.dbc"));
        });
        auto *entries = view->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
        QTRY_VERIFY(entries->findText(QStringLiteral("KQV0505-[55020301][SIF-ALL]")) >= 0);
        entries->setCurrentIndex(entries->findText(QStringLiteral("KQV0505-[55020301][SIF-ALL]")));
        w->openTool(Hub::Tool::SendSifDataNormal);
        auto *window = qobject_cast<FormSendSifMsgTable *>(w->heldWindow(Hub::Tool::SendSifDataNormal));
        QVERIFY(window);
        window->show();
        FormSendSifMsg *page = window->pages().first();
        auto *line = page->findChild<QLineEdit *>(QStringLiteral("lineEditRawData"));
        line->setText(QStringLiteral("E8 03 90 81 01 3C 03 E8 32 82 0F E0"));
        page->findChild<QSpinBox *>(QStringLiteral("spinBoxListSendTimes"))->setValue(3);
        page->findChild<QPushButton *>(QStringLiteral("pushButtonSend"))->click();
        const auto sentAndReceived = [&] {
            bool sent = false, received = false;
            for (const QStringList &r : rowsOf(view->model())) {
                if (!r.value(2).startsWith(QStringLiteral("E8 03 90 81")))
                    continue;
                sent = sent || (r.value(5) == QStringLiteral("Transmit") && r.value(6) == QStringLiteral("SIF1"));
                received = received || (r.value(5) == QStringLiteral("Receive") && r.value(6) == QStringLiteral("SIF2"));
            }
            return sent && received;
        };
        QTRY_VERIFY_WITH_TIMEOUT(sentAndReceived(), 10000);

        if (!screenshotDir().isEmpty()) {
            window->resize(1130, 679);
            page->setRows({{"1", line->text(), "300", "2", "", "fast"},
                           {"1", "E8 03 90 81 01 3C 03 E8 32 83 1F E0", "300", "1", "", "assist 3"},
                           {"1", "00 00 90 81 01 3C 03 E8 00 80 2F 00", "500", "1", "", "standstill, braking"}});
            page->findChild<QPushButton *>(QStringLiteral("pushButtonListSend"))->click();
            DocPictures::letRunFor(2500);
            QVERIFY(w->grab().save(screenshotDir() + "/sifview.png"));
            QVERIFY(window->grab().save(screenshotDir() + "/sifsend.png"));
            QVERIFY(DocPictures::textsAsDrawn({w}, "sifview.png"));
            QVERIFY(DocPictures::textsAsDrawn({window}, "sifsend.png"));
        }
        window->close();
    }

    // UART-CAN: CAN1 as master and CAN2 as slave; the peer's frame
    // (0x55, a counter, 01 02 03 and a sum) shows on both channels.
    void uartCan()
    {
        QVERIFY(startProgram());
        start(Port::CAN, 0, BUS_UARTCAN, [](QDialog *d) { choose(d, "comboBoxMasterMode", QStringLiteral("Master")); });
        start(Port::CAN, 1, BUS_UARTCAN, [](QDialog *d) { choose(d, "comboBoxMasterMode", QStringLiteral("Slave")); });
        QTRY_VERIFY(onlyView<FormUCANView>(w, Hub::ViewKind::UCAN));
        auto *view = onlyView<FormUCANView>(w, Hub::ViewKind::UCAN);
        auto *entries = view->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
        const int all = entries->findText(QStringLiteral("KQV0505-[55020301][UCAN-ALL]"));
        QVERIFY2(all >= 0, qPrintable(QStringLiteral("entries: %1").arg(entries->count())));
        entries->setCurrentIndex(all);
        const auto heardOnBothChannels = [&] {
            QSet<QString> channels;
            // Columns: 序号, 同步间隔, 长度, 数据, 时间标识, 方向, 通道, 事件.
            for (const QStringList &r : rowsOf(view->model()))
                if (r.value(3).startsWith(QStringLiteral("55 ")) && r.value(3).contains(QStringLiteral("01 02 03")))
                    channels << r.value(6);
            return channels.size() >= 2;
        };
        QTRY_VERIFY_WITH_TIMEOUT(heardOnBothChannels(), 10000);
        if (!screenshotDir().isEmpty()) {
            // The view beside the send window sending a frame and a list.
            w->openTool(Hub::Tool::SendUCANDataNormal);
            auto *window = qobject_cast<FormSendUCANMsgTable *>(w->heldWindow(Hub::Tool::SendUCANDataNormal));
            QVERIFY(window);
            window->resize(1130, 679);
            FormSendUCANMsg *page = window->pages().first();
            page->dataEdit()->setText(QStringLiteral("10 20 30 40 50 60 70 80"));
            page->frameTimeBox()->setValue(20000);
            page->sendTimesBox()->setValue(5);
            page->sendButton()->click();
            page->setListRows({{"1", "A0 01 02", "10000", "3", "wake"},
                               {"1", "A1 10 20 30", "20000", "2", "set level"},
                               {"0", "A2", "5000", "1", "read back"}});
            window->show();
            DocPictures::letRunFor(800);
            page->listSendTimesBox()->setValue(3);
            page->listSendButton()->click();
            DocPictures::letRunFor(1500);
            const QPixmap main = w->grab();
            const QPixmap send = window->grab();
            // One below the other: a README page shows 1600 pixels across.
            QPixmap both(qMax(main.width(), send.width()), main.height() + send.height());
            both.fill(Qt::white);
            QPainter p(&both);
            p.drawPixmap(0, 0, main);
            p.drawPixmap(0, main.height(), send);
            p.end();
            QVERIFY(both.save(screenshotDir() + "/ucanview.png"));
            QVERIFY(DocPictures::textsAsDrawn({w, window}, "ucanview.png"));
            window->close();
        }
    }

    // EUCAN: CAN1 as EUCAN master (bus protocol ELMOS), CAN2 as slave; a
    // write and a read from the send page are acknowledged "OKAY" and the
    // read's data check is good.
    void eucan()
    {
        QVERIFY(startProgram());
        start(Port::CAN, 0, BUS_EUCAN, [](QDialog *d) {
            choose(d, "comboBoxMasterMode", QStringLiteral("Master"));
            choose(d, "comboBoxBusProtocol", QStringLiteral("ELMOS"));
        });
        start(Port::CAN, 1, BUS_EUCAN, [](QDialog *d) {
            choose(d, "comboBoxMasterMode", QStringLiteral("Slave"));
            choose(d, "comboBoxBusProtocol", QStringLiteral("ELMOS"));
        });
        QTRY_VERIFY(onlyView<FormEUCANView>(w, Hub::ViewKind::EUCAN));
        auto *view = onlyView<FormEUCANView>(w, Hub::ViewKind::EUCAN);
        w->openTool(Hub::Tool::SendEUCANDataNormal);
        QWidget *window = w->heldWindow(Hub::Tool::SendEUCANDataNormal);
        QVERIFY(window);
        window->show();
        auto *page = window->findChild<FormSendEUCANMsg *>();
        QVERIFY(page);
        QVERIFY(page->devChannelBox()->currentText().startsWith(QStringLiteral("KQV0505-[55020301][EUCAN1]")));
        // An HD3 write of 4 bytes, then an HD4 read of them.
        page->cmdBox()->setCurrentIndex(3);
        page->memAddrBox()->setValue(0x40);
        page->devAddrBox()->setValue(3);
        page->lengthBox()->setCurrentIndex(3);
        page->dataEdit()->setText(QStringLiteral("11 22 33 44 55"));
        page->sendButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(page->sendButton()->text(), QStringLiteral("Send"), 5000);
        // As a user does, the list goes out once the write is seen answered.
        const auto writeShown = [&] {
            for (const QStringList &r : rowsOf(view->model()))
                if (r.value(4) == QStringLiteral("Write") && r.value(11).startsWith(QStringLiteral("OKAY")))
                    return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(writeShown(), 30000);
        page->setListRows({{"1", "0", "64", "3", "4", "", "10000", "1", "read back"}});
        page->listSendButton()->click();
        // Columns: 序号, 同步间隔, 存储地址, 设备地址, 写读控制, 数据长度,
        // 实时计数, 帧头校验, 帧头应答, 数据, 数据校验, 数据应答, 时间标识, 通道, 事件.
        // The write acknowledged OKAY in its header and its data; the read
        // acknowledged OKAY in its header and answered with the data and a
        // data check that holds (no "数据校验错误" event).
        const auto writtenAndReadBack = [&] {
            bool written = false, read = false;
            for (const QStringList &r : rowsOf(view->model())) {
                if (r.value(4) == QStringLiteral("Write"))
                    written = written || (r.value(8).startsWith(QStringLiteral("OKAY")) && r.value(11).startsWith(QStringLiteral("OKAY")));
                else
                    read = read || (r.value(8).startsWith(QStringLiteral("OKAY")) && r.value(9) == QStringLiteral("11 22 33 44 55")
                                    && !r.value(10).isEmpty() && r.value(14).isEmpty());
            }
            return written && read;
        };
        const auto shown = [&] {
            QStringList lines;
            for (const QStringList &r : rowsOf(view->model()))
                lines << r.join(QLatin1Char('|'));
            return lines.join(QLatin1Char('\n'));
        };
        QTRY_VERIFY2_WITH_TIMEOUT(writtenAndReadBack(), qPrintable(shown()), 30000);
        window->close();
    }

    // NCAN: CAN1 as NCAN master, CAN2 as slave; a write and a read of the
    // send page, the read answered with the written data.
    void ncan()
    {
        QVERIFY(startProgram());
        start(Port::CAN, 0, BUS_NCAN, [](QDialog *d) { choose(d, "comboBoxMasterMode", QStringLiteral("Master")); });
        start(Port::CAN, 1, BUS_NCAN, [](QDialog *d) { choose(d, "comboBoxMasterMode", QStringLiteral("Slave")); });
        QTRY_VERIFY(onlyView<FormNCANView>(w, Hub::ViewKind::NCAN));
        auto *view = onlyView<FormNCANView>(w, Hub::ViewKind::NCAN);
        w->openTool(Hub::Tool::SendNCANDataNormal);
        QWidget *window = w->heldWindow(Hub::Tool::SendNCANDataNormal);
        QVERIFY(window);
        window->show();
        auto *page = window->findChild<FormSendNCANMsg *>();
        QVERIFY(page);
        page->setListRows({{"1", "写数据", "18", "5", "0", "4", "01 02 03 04", "20000", "1", ""},
                           {"1", "读数据", "18", "5", "0", "4", "", "20000", "1", ""}});
        page->cycleBox()->click();
        page->listSendButton()->click();
        const auto readAnswered = [&] {
            for (const QStringList &r : rowsOf(view->model()))
                if (r.value(1) == QStringLiteral("Read") && r.value(5) == QStringLiteral("01 02 03 04") && r.last().isEmpty())
                    return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(readAnswered(), 10000);
        {
            // Taken while the list still runs, so the view fills again
            // after the change of its channel.
            view->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"))->setCurrentIndex(2);
            view->controller()->updateAction()->trigger();
            DocPictures::letRunFor(2600);
            // The view taken out of the main window, wide enough for every
            // column.
            DocPictures::floatView(view, QSize(1580, 700));
            QVERIFY(DocPictures::save(view, "ncanview.png"));
        }
        page->listSendButton()->click();
        window->close();
    }
    // SENT: LIN2 set to SENT, the sensor found by "自动识别" in the dialog
    // (type and data format taken over), started: the SENT view shows the
    // sensor's fast-channel frames and its serial messages in the
    // slow-channel table.
    void sent()
    {
        QVERIFY(startProgram());
        bool detected = false;
        start(Port::LIN, 1, BUS_SENT, [&](QDialog *d) {
            auto *form = d->findChild<DialogSentSetting *>();
            QVERIFY(form);
            QSignalSpy done(form->detector(), &SentSensorDetector::finished);
            d->findChild<QPushButton *>(QStringLiteral("pushButtonDetectSensorType"))->click();
            QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 8000);
            detected = done.first().at(0).toInt() == int(SentSensorDetector::Found);
            // Judged as a reader sees it, drawn when pictures are wanted
            // (a failure is found by cleanup()).
            DocPictures::letRunFor(300);
            DocPictures::save(form, "sentsetting.png");
        });
        QVERIFY(detected);
        QTRY_VERIFY(onlyView<FormSentView>(w, Hub::ViewKind::SENT));
        auto *view = onlyView<FormSentView>(w, Hub::ViewKind::SENT);
        QTRY_VERIFY_WITH_TIMEOUT(view->model() && view->model()->getMsgNum() > 20, 5000);
        QCOMPARE(view->model()->getRowData(0).value(2), QStringLiteral("Fast Channel Frame"));
        view->controller()->updateAction()->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(view->slowTable()->rowCount() >= 3, 8000);
        {
            view->waveAction()->trigger();
            DocPictures::letRunFor(6000); // a CRC error comes every five seconds
            QVERIFY(DocPictures::save(w, "sentview.png"));
        }
    }

    // MeLiBu: CAN1 as a V2.0 master, CAN2 as slave; the send window's list
    // with read-back runs, and the slave answers the reads.
    void melibu()
    {
        QVERIFY(startProgram());
        start(Port::CAN, 0, BUS_MELIBU, [](QDialog *d) {
            choose(d, "comboBoxMasterMode", QStringLiteral("Master"));
            choose(d, "comboBoxBusVer", QStringLiteral("V2.0"));
        });
        start(Port::CAN, 1, BUS_MELIBU, [](QDialog *d) {
            choose(d, "comboBoxMasterMode", QStringLiteral("Slave"));
            choose(d, "comboBoxBusVer", QStringLiteral("V2.0"));
        });
        QTRY_VERIFY(onlyView<FormMeLiBuView>(w, Hub::ViewKind::MeLiBu));
        auto *view = onlyView<FormMeLiBuView>(w, Hub::ViewKind::MeLiBu);
        w->openTool(Hub::Tool::SendMeLiBuDataNormal);
        auto *window = qobject_cast<FormSendMeLiBuMsgTable *>(w->heldWindow(Hub::Tool::SendMeLiBuDataNormal));
        QVERIFY(window);
        window->resize(1250, 679);
        window->show();
        FormSendMeLiBuMsg *page = window->pages().first();
        QVERIFY(page->openListFile(QStringLiteral(FERRO_EXAMPLES "/melibu-demo.melibulist")));
        page->listSendTimesBox()->setValue(3);
        page->listSendButton()->click();
        // A read answered by the slave: a received row on CAN1 (the
        // master's view of the answer).
        const auto slaveAnswered = [&] {
            for (const QStringList &r : rowsOf(view->model()))
                if (r.value(4) == QStringLiteral("Receive"))
                    return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(slaveAnswered(), 10000);
        if (!screenshotDir().isEmpty()) {
            DocPictures::letRunFor(1500);
            QVERIFY(w->grab().save(screenshotDir() + "/melibuview.png"));
            QVERIFY(DocPictures::textsAsDrawn({w}, "melibuview.png"));
            // Wide enough for every control of the window without scrolling.
            window->resize(1560, 700);
            DocPictures::letRunFor(300);
            QVERIFY(window->grab().save(screenshotDir() + "/melibusend.png"));
            QVERIFY(DocPictures::textsAsDrawn({window}, "melibusend.png"));
        }
        window->close();
    }

    // ELINS and LUMIBUS: CAN2 started as slave opens the view, which fills
    // with the scripted master's polls and the slave's answers.
    void elinsAndLumibus_data()
    {
        QTest::addColumn<int>("bus");
        QTest::newRow("ELINS") << int(BUS_ELINS);
        QTest::newRow("LUMIBUS") << int(BUS_LUMIBUS);
    }
    void elinsAndLumibus()
    {
        QFETCH(int, bus);
        QVERIFY(startProgram());
        start(Port::CAN, 1, bus, [](QDialog *d) { choose(d, "comboBoxMasterMode", QStringLiteral("Slave")); });
        if (bus == BUS_ELINS) {
            QTRY_VERIFY(onlyView<FormELINSView>(w, Hub::ViewKind::ELINS));
            auto *view = onlyView<FormELINSView>(w, Hub::ViewKind::ELINS);
            QTRY_VERIFY_WITH_TIMEOUT(view->model()->getMsgNum() >= 4, 5000);
            const QList<QStringList> rows = rowsOf(view->model());
            QCOMPARE(rows.at(0).value(1), QStringLiteral("S_WRITE"));
            QCOMPARE(rows.at(1).value(1), QStringLiteral("S_READ"));
            QCOMPARE(rows.at(1).value(5), rows.at(0).value(5)); // the slave answers what was written
        } else {
            QTRY_VERIFY(onlyView<FormLUMIBUSView>(w, Hub::ViewKind::LUMIBUS));
            auto *view = onlyView<FormLUMIBUSView>(w, Hub::ViewKind::LUMIBUS);
            QTRY_VERIFY_WITH_TIMEOUT(view->model()->getMsgNum() >= 6, 5000);
            const QList<QStringList> rows = rowsOf(view->model());
            QCOMPARE(rows.at(0).value(1), QStringLiteral("H2S"));
            QCOMPARE(rows.at(2).value(1), QStringLiteral("S2H"));
            QCOMPARE(rows.at(2).value(8), rows.at(0).value(8));
        }
        if (!screenshotDir().isEmpty()) {
            DocPictures::letRunFor(2500);
            QVERIFY(w->grab().save(screenshotDir() + (bus == BUS_ELINS ? "/elinsview.png" : "/lumibusview.png")));
            QVERIFY(DocPictures::textsAsDrawn({w}, bus == BUS_ELINS ? "elinsview.png" : "lumibusview.png"));
        }
    }
    // PWM: LIN3 outputs 1 kHz at 25 %, LIN4 captures; starting them opens a
    // "PWM输出" window for LIN3 and a "PWM监控" window for LIN4, which
    // measures what LIN3 puts on the shared line.
    void pwm()
    {
        QVERIFY(startProgram());
        start(Port::LIN, 2, BUS_PWM, [](QDialog *d) {
            choose(d, "comboBoxPWMMode", QStringLiteral("Output"));
            choose(d, "comboBoxPolarity", QStringLiteral("Idle low"));
            d->findChild<QSpinBox *>(QStringLiteral("spinBoxFrequency"))->setValue(1000);
            d->findChild<QDoubleSpinBox *>(QStringLiteral("doubleSpinBoxDutyCycle"))->setValue(25.0);
        });
        start(Port::LIN, 3, BUS_PWM, [](QDialog *d) { choose(d, "comboBoxPWMMode", QStringLiteral("Capture")); });
        QTRY_VERIFY(!w->findChildren<DialogPWM *>().isEmpty());
        DialogPWMSniffer *capture = nullptr;
        const auto captureOpen = [&] {
            for (DialogPWMSniffer *d : w->findChildren<DialogPWMSniffer *>())
            if (d->captureIndex() == 3)
                capture = d;
            return capture != nullptr;
        };
        QTRY_VERIFY(captureOpen());
        // Each window starts its work at its own button.
        DialogPWM *output = w->findChildren<DialogPWM *>().first();
        output->findChild<QPushButton *>(QStringLiteral("pushButtonStart"))->click();
        capture->findChild<QPushButton *>(QStringLiteral("pushButtonPWMCap"))->click();
        QVERIFY2(prompter->prompts().isEmpty(), qPrintable(prompter->texts().join(QLatin1Char('\n'))));
        auto *frequency = capture->findChild<QLabel *>(QStringLiteral("labelFrequency"));
        auto *duty = capture->findChild<QLabel *>(QStringLiteral("labelPulse"));
        const auto near = [](const QString &text, double value, const QString &unit) {
            const QStringList parts = text.split(QLatin1Char(' '));
            return parts.size() == 2 && parts.at(1) == unit && qAbs(parts.at(0).toDouble() - value) < value * 0.02;
        };
        const auto measured = [&] {
            return near(frequency->text(), 1.0, QStringLiteral("KHz")) && near(duty->text(), 25.0, QStringLiteral("%"));
        };
        QVERIFY2(QTest::qWaitFor(measured, 10000), qPrintable(frequency->text() + QLatin1Char(' ') + duty->text()));
        if (!screenshotDir().isEmpty()) {
            // A sine on the duty cycle, chosen while the output runs.
            output->findChild<QComboBox *>(QStringLiteral("comboBoxValueChangeType"))->setCurrentIndex(3);
            DocPictures::letRunFor(2500);
            QVERIFY(DocPictures::save({output, capture}, "pwm_output_capture.png"));
        }
        // "Advanced › PWM List Output" plays three steps on LIN3 once the
        // output there has stopped, marking the step it plays.
        output->findChild<QPushButton *>(QStringLiteral("pushButtonStart"))->click();
        QTRY_VERIFY(!output->isRunning());
        const QList<DialogPWMListOut *> before = w->findChildren<DialogPWMListOut *>();
        w->openTool(Hub::Tool::PWMListOut);
        QList<DialogPWMListOut *> lists = w->findChildren<DialogPWMListOut *>();
        for (DialogPWMListOut *old : before)
            lists.removeAll(old);
        QCOMPARE(lists.size(), 1);
        DialogPWMListOut *list = lists.first();
        list->show();
        auto *listChannels = list->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
        QTRY_VERIFY(listChannels->findText(QStringLiteral("[55020301][LIN3]"), Qt::MatchContains) >= 0);
        listChannels->setCurrentIndex(listChannels->findText(QStringLiteral("[55020301][LIN3]"), Qt::MatchContains));
        QList<PwmListFile::Row> steps;
        const QList<QPair<int, double>> levels{{1000, 25}, {2000, 50}, {500, 75}};
        for (const auto &level : levels) {
            PwmListFile::Row step;
            step.frequency = level.first;
            step.duty = level.second;
            step.time = QStringLiteral("1500");
            steps << step;
        }
        list->setRows(steps);
        list->findChild<QPushButton *>(QStringLiteral("pushButtonStart"))->click();
        QVERIFY2(prompter->prompts().isEmpty(), qPrintable(prompter->texts().join(QLatin1Char('\n'))));
        QTRY_VERIFY(list->isRunning());
        QTRY_VERIFY_WITH_TIMEOUT(list->markedRow() == 1, 10000);
        QVERIFY(DocPictures::save({list, capture}, "pwm_list.png", 300));
        // It plays endlessly until stopped.
        list->findChild<QPushButton *>(QStringLiteral("pushButtonStart"))->click();
        QTRY_VERIFY(!list->isRunning());
        list->close();
    }
    // The first walkthroughs: CAN1 of the CAN FD + LIN adapter opens a CAN
    // trace view with the demo ECU's traffic; its LIN1 as slave opens a LIN
    // trace view with the demo schedule and the slaves' answers.
    void canAndLinViews()
    {
        QVERIFY(startProgram());
        start(Port::CAN, 0, BUS_CAN, nullptr, kDemo);
        QTRY_VERIFY(onlyView<CANViewForm>(w, Hub::ViewKind::CAN));
        auto *can = onlyView<CANViewForm>(w, Hub::ViewKind::CAN);
        const auto demoFrames = [&] {
            for (const QStringList &r : rowsOf(can->model()))
                if (r.value(1 + CANFormatter::ColId).contains(QStringLiteral("100")))
                    return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(demoFrames(), 5000);
        start(Port::LIN, 0, BUS_LIN, [](QDialog *d) { choose(d, "comboBoxMasterMode", QStringLiteral("Slave")); }, kDemo);
        QTRY_VERIFY(onlyView<LINViewForm>(w, Hub::ViewKind::LIN));
        auto *lin = onlyView<LINViewForm>(w, Hub::ViewKind::LIN);
        const auto demoSchedule = [&] {
            QSet<QString> ids;
            for (const QStringList &r : rowsOf(lin->model()))
                ids << r.value(1 + LINFormatter::ColId);
            return ids.size() >= 3;
        };
        QTRY_VERIFY_WITH_TIMEOUT(demoSchedule(), 5000);
    }

    // Database decoding: CAN1 of the CAN FD + LIN adapter with
    // examples/demo.dbc set in its channel dialog, a DBC view ("新增DBC视图")
    // decoding the demo ECU's frames; LIN1 as slave with examples/demo.ldf,
    // an LDF view ("新增LDF视图") decoding the demo schedule. The view shows
    // the message by name with its signals under it.
    void decodingViews_data()
    {
        QTest::addColumn<bool>("lin");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("signal");
        QTest::newRow("DBC") << false << "demo.dbc" << "EngineData" << "EngineSpeed";
        QTest::newRow("LDF") << true << "demo.ldf" << "Wiper_Status" << "WiperPosition";
    }
    void decodingViews()
    {
        QFETCH(bool, lin);
        QFETCH(QString, file);
        QFETCH(QString, message);
        QFETCH(QString, signal);
        QVERIFY(startProgram());
        const QString path = QStringLiteral(FERRO_EXAMPLES "/") + file;
        if (lin) {
            start(Port::LIN, 0, BUS_LIN, [path](QDialog *d) {
                choose(d, "comboBoxMasterMode", QStringLiteral("Slave"));
                d->findChild<QLineEdit *>(QStringLiteral("lineEditLDFFileName"))->setText(path);
            }, kDemo);
            w->openView(Hub::ViewKind::LINLDF);
        } else {
            start(Port::CAN, 0, BUS_CAN, [path](QDialog *d) {
                auto *dbc = d->findChild<QLineEdit *>(QStringLiteral("lineEditDBCFileName"));
                // The file shown where a user keeps the examples.
                dbc->setText(QStringLiteral("~/ferrolyzer/examples/") + QFileInfo(path).fileName());
                DocPictures::save(d, "dbcchannel.png");
                dbc->setText(path);
            }, kDemo);
            w->openView(Hub::ViewKind::CANDBC);
        }
        const QList<QWidget *> views = w->views(lin ? Hub::ViewKind::LINLDF : Hub::ViewKind::CANDBC);
        QCOMPARE(views.size(), 1);
        auto *tree = views.first()->findChild<QTreeView *>(QStringLiteral("treeView"));
        QVERIFY(tree && tree->model());
        const QAbstractItemModel *model = tree->model();
        // The message's row (its name in one of the columns) with the
        // signal among the rows under it.
        const auto decoded = [&] {
            for (int r = 0; r < model->rowCount(); ++r) {
                bool named = false;
                for (int c = 0; c < model->columnCount() && !named; ++c)
                    named = model->index(r, c).data().toString() == message;
                if (!named)
                    continue;
                const QModelIndex parent = model->index(r, 0);
                for (int k = 0; k < model->rowCount(parent); ++k)
                    for (int c = 0; c < model->columnCount(parent); ++c)
                        if (model->index(k, c, parent).data().toString() == signal)
                            return true;
            }
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(decoded(), 10000);
        // Every message decoded, the signals under them shown.
        DocPictures::floatView(views.first(), QSize(1500, lin ? 480 : 800));
        DocPictures::letRunFor(1500);
        auto *expand = views.first()->findChild<QPushButton *>(QStringLiteral("pushButtonExpanAll"));
        if (expand)
            expand->click();
        QVERIFY(DocPictures::save(views.first(), lin ? "ldfview.png" : "dbcview.png", 800));
    }
};

FERRO_TEST_MAIN(TestWalkthroughBuses)
#include "tst_walkthrough_buses.moc"
