#ifndef SENDPAGEWALK_H
#define SENDPAGEWALK_H

// Every send page kind of the hub registry, as the tests that walk them
// reach it: the menu slot that opens its window, where it runs, how its page
// starts an endless run (and the button that stops it), the adapter calls
// that put its work on the adapter and stop it, and what the simulator calls
// that work. Channels of the default scenario's multi-protocol adapter
// (0x55020301), started through the device dock with chooseMaster; the pages
// in the program's first language.
//
// Header only: a test that includes it links the bus libraries of the pages
// and defines FERRO_EXAMPLES.

#include "dockwalk.h"
#include "formsendkwpmsg.h"
#include "formsendlinmsg.h"
#include "formsendncanmsg.h"
#include "formsendsentmsg.h"
#include "formsendsifmsg.h"
#include "hubregistry.h"
#include "listsendpage.h"
#include "namedchild.h"
#include "testenv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QList>
#include <QMetaObject>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QtTest>

#include <functional>

namespace SendPageWalk {

using DockWalk::Port;
using TestEnv::child;

inline void clickIfUnchecked(QCheckBox *box)
{
    if (!box->isChecked())
        box->click();
}

// One send page kind: where it runs, how its page starts an endless run
// (and the button that stops it), the calls that put its work on the
// adapter and stop it, and what the simulator calls that work.
struct PageKind
{
    const char *opener; // the main window's menu slot
    Hub::Tool tool;
    Port port;
    int protocol;
    int first;  // the channel the run is started on
    int second; // the channel the box is switched to
    std::function<void(QWidget *page)> start;
    std::function<QPushButton *(QWidget *page)> runButton;
    QStringList sendCalls;
    QStringList stopCalls;
    const char *work; // runningWork kind ("" when the page's threads do the work)
};

// Channel dialogs: the first master entry of the mode box.
inline void chooseMaster(QDialog *d)
{
    for (const char *name : {"comboBoxMasterMode", "comboBoxMode"}) {
        if (auto *mode = d->findChild<QComboBox *>(QLatin1String(name))) {
            const int at = mode->findText(QStringLiteral("主机"), Qt::MatchContains);
            if (at >= 0)
                mode->setCurrentIndex(at);
        }
    }
}

// The pages of the list send base: a row from the editor, endless.
inline void startListPage(QWidget *page)
{
    auto *p = qobject_cast<ListSendPage *>(page);
    QVERIFY(p);
    if (p->listRowCount() == 0)
        QVERIFY(QMetaObject::invokeMethod(p, "on_pushButtonAddToList_clicked"));
    clickIfUnchecked(p->cycleBox());
    p->listSendButton()->click();
}

inline QPushButton *listPageButton(QWidget *page)
{
    return qobject_cast<ListSendPage *>(page)->listSendButton();
}

inline QPushButton *namedButton(QWidget *page)
{
    return child<QPushButton>(page, "pushButtonListSend");
}

inline QList<PageKind> pageKinds()
{
    using QSL = QStringList;
    QList<PageKind> kinds;
    kinds << PageKind{"SendCANDataNormal_triggered", Hub::Tool::SendCANDataNormal, Port::CAN, BUS_CAN, 0, 1,
                      [](QWidget *page) {
                          // The adapter's own schedule, endless.
                          child<QPushButton>(page, "pushButtonAddToList")->click();
                          child<QComboBox>(page, "comboBoxListSendMode")->setCurrentIndex(2);
                          clickIfUnchecked(child<QCheckBox>(page, "checkBoxLoopSend"));
                          namedButton(page)->click();
                      },
                      namedButton, QSL{"CAN_StartSch", "CANFD_StartSch"}, QSL{"CAN_StopSch", "CANFD_StopSch"},
                      "CAN schedule"};
    kinds << PageKind{"SendLINDataNormal_triggered", Hub::Tool::SendLINDataNormal, Port::LIN, BUS_LIN, 0, 1,
                      [](QWidget *page) {
                          auto *p = qobject_cast<FormSendLINMsg *>(page);
                          QVERIFY(p);
                          if (p->allRows().isEmpty())
                              child<QPushButton>(page, "pushButtonAddToList")->click();
                          clickIfUnchecked(child<QCheckBox>(page, "checkBoxCycleSendList"));
                          namedButton(page)->click();
                      },
                      namedButton, QSL{"LIN_EX_MasterStartSch"}, QSL{}, "LIN schedule"};
    kinds << PageKind{"SendSentDataNormal_triggered", Hub::Tool::SendSentDataNormal, Port::LIN, BUS_SENT, 0, 1,
                      [](QWidget *page) {
                          auto *p = qobject_cast<FormSendSentMsg *>(page);
                          QVERIFY(p);
                          p->setFastRows({{"1", "56", "12", "0000", "1 2 3 4 5 6", "1", ""}});
                          p->checkBoxFastChCycleSendList->setChecked(true);
                          p->pushButtonFastChListSend->click();
                      },
                      [](QWidget *page) { return qobject_cast<FormSendSentMsg *>(page)->pushButtonFastChListSend; },
                      QSL{"SENT_StartFastList", "SENT_StartFastListEx"}, QSL{"SENT_StopFastList", "SENT_StopFastListEx"},
                      "SENT fast list"};
    kinds << PageKind{"SendELINSDataNormal_triggered", Hub::Tool::SendELINSDataNormal, Port::CAN, BUS_ELINS, 0, 1,
                      startListPage, listPageButton, QSL{"ELINS_MasterStartSch"}, QSL{"ELINS_MasterStopSch"},
                      "ELINS schedule"};
    kinds << PageKind{"SendLUMIBUSDataNormal_triggered", Hub::Tool::SendLUMIBUSDataNormal, Port::CAN, BUS_LUMIBUS, 0, 1,
                      startListPage, listPageButton, QSL{"LUMIBUS_SendMsg"}, QSL{"LUMIBUS_StopSend"}, "LUMIBUS list"};
    kinds << PageKind{"SendNCANDataNormal_triggered", Hub::Tool::SendNCANDataNormal, Port::CAN, BUS_NCAN, 0, 1,
                      [](QWidget *page) {
                          auto *p = qobject_cast<FormSendNCANMsg *>(page);
                          QVERIFY(p);
                          p->setListRows({{"1", "写数据", "18", "5", "0", "4", "01 02 03 04", "20000", "1", ""}});
                          clickIfUnchecked(p->cycleBox());
                          p->listSendButton()->click();
                      },
                      listPageButton, QSL{"NCAN_SendMsg"}, QSL{"NCAN_StopSend"}, "NCAN list"};
    kinds << PageKind{"SendEUCANDataNormal_triggered", Hub::Tool::SendEUCANDataNormal, Port::CAN, BUS_EUCAN, 0, 1,
                      startListPage, listPageButton, QSL{"EUCAN_SendMsg"}, QSL{"EUCAN_StopSend"}, "EUCAN list"};
    kinds << PageKind{"SendUCANDataNormal_triggered", Hub::Tool::SendUCANDataNormal, Port::CAN, BUS_UARTCAN, 0, 1,
                      startListPage, listPageButton, QSL{"UCAN_SendMsg"}, QSL{"UCAN_StopSend"}, "UART-CAN list"};
    kinds << PageKind{"SendMeLiBuDataNormal_triggered", Hub::Tool::SendMeLiBuDataNormal, Port::CAN, BUS_MELIBU, 0, 1,
                      startListPage, listPageButton, QSL{"MELIBU_SendMsg", "MELIBU_SendMsgEx"},
                      QSL{"MELIBU_StopSend"}, "MeLiBu list"};
    kinds << PageKind{"SendKWPDataNormal_triggered", Hub::Tool::SendKWPDataNormal, Port::LIN, BUS_KWP, 2, 3,
                      [](QWidget *page) {
                          auto *p = qobject_cast<FormSendKWPMsg *>(page);
                          QVERIFY(p);
                          QVERIFY(p->openListFile(QStringLiteral(FERRO_EXAMPLES "/kwp-demo.kwplist")));
                          p->sendTimesBox()->setValue(-1);
                          p->listSendButton()->click();
                      },
                      [](QWidget *page) { return qobject_cast<FormSendKWPMsg *>(page)->listSendButton(); },
                      QSL{"KWP_SendRequest", "KWP_FastInit", "KWP_FiveBaudInit"}, QSL{}, ""};
    kinds << PageKind{"SendSifDataNormal_triggered", Hub::Tool::SendSifDataNormal, Port::LIN, BUS_SIF, 0, 2,
                      [](QWidget *page) {
                          auto *p = qobject_cast<FormSendSifMsg *>(page);
                          QVERIFY(p);
                          p->setRows({{"1", "E8 03 90 81", "300", "1", "", ""}});
                          child<QCheckBox>(page, "checkBoxCycleSendList")->setChecked(true);
                          namedButton(page)->click();
                      },
                      namedButton, QSL{"SIF_StartList"}, QSL{"SIF_StopList"}, "SIF list"};
    return kinds;
}

// "CAN" or "LIN", as the simulator names the ports.
inline const char *portName(Port port)
{
    return port == Port::CAN ? "CAN" : "LIN";
}

} // namespace SendPageWalk

#endif // SENDPAGEWALK_H
