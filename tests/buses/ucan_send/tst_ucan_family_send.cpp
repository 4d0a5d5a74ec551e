// The UART buses of the CAN-port channels send through one page
// (UcanFamilySendPage); each bus's codec keeps what is its own. The
// channels are started as a user starts them, the send windows opened from
// the main window, and the adapter's call log shows what each page handed
// it.
#include "dockwalk.h"
#include "formsendeucanmsg.h"
#include "formsendncanmsg.h"
#include "formsenducanmsg.h"
#include "hubregistry.h"
#include "hubwindows.h"
#include "mainwindow.h"
#include "podlink_sim.h"
#include "scriptedprompter.h"
#include "testenv.h"
#include "ucanfamilysendpage.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include <functional>

namespace {

constexpr quint32 kMulti = 0x55020301; // the default scenario's multi-protocol adapter

struct Bus
{
    const char *name;
    int protocol;
    Hub::Tool tool;                       // its send window
    const char *call;                     // the adapter call of its sends
    QStringList row;                      // a list row counted 3 per pass
    int countAt;                          // offset of the record's sends per pass
    int countBytes;
    int aloneCount;                       // the count of that row sent alone
};

QList<Bus> buses()
{
    return {
        {"NCAN", BUS_NCAN, Hub::Tool::SendNCANDataNormal, "NCAN_SendMsg",
         {"1", "写数据", "1", "2", "0", "2", "01 02", "1000", "3", ""}, 4, 1, 1},
        {"EUCAN", BUS_EUCAN, Hub::Tool::SendEUCANDataNormal,
         "EUCAN_SendMsg", {"1", "1", "0", "0", "2", "01 02", "1000", "3", ""}, 6, 2, 1},
        // A UART-CAN row goes with its own count.
        {"UART-CAN", BUS_UARTCAN, Hub::Tool::SendUCANDataNormal,
         "UCAN_SendMsg", {"1", "01 02", "1000", "3", ""}, 4, 1, 3},
    };
}

} // namespace

class TestUcanFamilySend : public QObject
{
    Q_OBJECT

    std::unique_ptr<HubWindows::Session> m_session;
    // Every message of the test, also those of the program's end after a
    // failed check (a question of work left running: stop it).
    ScriptedPrompter m_prompter{QMessageBox::Yes};

    // The page of the bus's send window on a program started afresh, CAN1
    // of the multi-protocol adapter started as the bus's master.
    UcanFamilySendPage *pageOf(const Bus &bus)
    {
        if (m_session)
            m_session->end();
        if (!podsim::loadScenarioFile("default"))
            return nullptr;
        m_session.reset(new HubWindows::Session);
        if (!m_session->ready())
            return nullptr;
        DockWalk::Start s;
        s.handle = kMulti;
        s.port = DockWalk::Port::CAN;
        s.channel = 0;
        s.protocol = bus.protocol;
        s.fill = [](QDialog *d) {
            auto *mode = d->findChild<QComboBox *>(QStringLiteral("comboBoxMasterMode"));
            QVERIFY(mode);
            mode->setCurrentIndex(1); // "主机"
        };
        QString problem;
        if (!m_session->startChannel(s, &problem)) {
            qWarning().noquote() << bus.name << problem;
            return nullptr;
        }
        MainWindow &w = m_session->main();
        w.openTool(bus.tool);
        QWidget *window = w.heldWindow(bus.tool);
        if (!window)
            return nullptr;
        window->show();
        auto *page = window->findChild<UcanFamilySendPage *>();
        return page && page->hasChannel() ? page : nullptr;
    }

private slots:
    void cleanup()
    {
        if (m_session)
            m_session->end();
        m_session.reset();
    }

    // A row's own send hands the adapter that one record for one pass, with
    // the count the bus gives a row sent alone.
    void rowSentAlone()
    {
        for (const Bus &bus : buses()) {
            UcanFamilySendPage *page = pageOf(bus);
            QVERIFY2(page, bus.name);
            QVERIFY(page->setListRows({bus.row}));
            const int before = podsim::callCount(bus.call);
            page->listButtonSend(0);
            QCOMPARE(podsim::callCount(bus.call), before + 1);
            const podsim::CallRecord call = podsim::callLog(bus.call).back();
            QCOMPARE(QString::fromStdString(call.args), QStringLiteral("1, 1, 1"));
            QVERIFY2(int(call.bytes.size()) > bus.countAt + bus.countBytes, bus.name);
            int count = 0;
            for (int i = bus.countBytes - 1; i >= 0; --i)
                count = count * 256 + call.bytes[size_t(bus.countAt + i)];
            QVERIFY2(count == bus.aloneCount, qPrintable(QStringLiteral("%1: count %2").arg(bus.name).arg(count)));
            QVERIFY(!page->workRuns());
        }
    }

    // A read's data field is locked; NCAN's read request takes no data from
    // it, EUCAN's request carries the field's bytes, so only EUCAN refuses
    // a read whose locked field holds no hex bytes.
    void readWithLockedData()
    {
        struct Case
        {
            Bus bus;
            std::function<void(UcanFamilySendPage *)> chooseRead;
            bool sent;
        };
        const QList<Bus> all = buses();
        const QList<Case> cases = {
            {all.at(0), [](UcanFamilySendPage *p) { static_cast<FormSendNCANMsg *>(p)->wrBox()->setCurrentIndex(1); },
             true},
            {all.at(1),
             [](UcanFamilySendPage *p) {
                 // The page opens on "HD4读数据": locked as it opens.
                 QCOMPARE(static_cast<FormSendEUCANMsg *>(p)->cmdBox()->currentIndex(), 0);
             },
             false},
        };
        for (const Case &c : cases) {
            UcanFamilySendPage *page = pageOf(c.bus);
            QVERIFY2(page, c.bus.name);
            m_prompter.clear();
            c.chooseRead(page);
            page->dataEdit()->setText(QStringLiteral("01 ZZ"));
            QVERIFY(!page->dataEdit()->isEnabled());
            page->sendTimesBox()->setValue(1);
            const int before = podsim::callCount(c.bus.call);
            page->sendButton()->click();
            QCOMPARE(podsim::callCount(c.bus.call), before + (c.sent ? 1 : 0));
            QCOMPARE(m_prompter.texts().isEmpty(), c.sent);
            if (!c.sent)
                QVERIFY2(m_prompter.texts().first().contains(QStringLiteral("ZZ")),
                         qPrintable(m_prompter.texts().first()));
            page->stopSend();
        }
    }
};

FERRO_TEST_MAIN(TestUcanFamilySend)
#include "tst_ucan_family_send.moc"
