#ifndef DOCKWALK_H
#define DOCKWALK_H

// Starting channels as a user does (header only; include it where the
// device dock is on the path): the device dock's start button of a channel
// row, then the real channel dialog of that port, answered like a person
// would: the protocol's radio button, the protocol form filled in by the
// test, OK. The device record, the channel counts and the protocols offered
// are the dock's own (the scan's model table), never built by the test.

#include "devstate.h"
#include "dialogdevicemanage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace DockWalk {

enum class Port { CAN, LIN };

// One channel start: the channel (0-based) of a port of a device, the
// protocol to choose in the dialog (a BUS_* code; CAN on an adapter whose
// CAN ports run only CAN needs no choice) and what to fill into the form.
struct Start
{
    quint32 handle = 0;
    Port port = Port::LIN;
    int channel = 0;
    int protocol = BUS_LIN;
    // Called with the dialog after the protocol was chosen, before OK.
    std::function<void(QDialog *dialog)> fill;
};

// The device row of a handle ("<model>-[XXXXXXXX]"), or null.
inline QTreeWidgetItem *deviceRow(DialogDeviceManage *dock, quint32 handle)
{
    auto *tree = dock->findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
    const QString tail = QStringLiteral("-[%1]").arg(handle, 8, 16, QLatin1Char('0')).toUpper();
    for (int i = 0; tree && i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->text(0).endsWith(tail))
            return tree->topLevelItem(i);
    return nullptr;
}

// The row of a channel under its device row: CAN-port rows start with
// "CAN", LIN-port rows with "LIN", and end with "[n]", n counted from 1.
inline QTreeWidgetItem *channelRow(DialogDeviceManage *dock, quint32 handle, Port port, int channel)
{
    QTreeWidgetItem *device = deviceRow(dock, handle);
    const QString head = port == Port::CAN ? QStringLiteral("CAN") : QStringLiteral("LIN");
    const QString tail = QStringLiteral("[%1]").arg(channel + 1);
    for (int i = 0; device && i < device->childCount(); ++i) {
        const QString text = device->child(i)->text(0);
        if (text.startsWith(head) && text.endsWith(tail))
            return device->child(i);
    }
    return nullptr;
}

// The rows the dock offers for a port of a device ("LIN/SENT/PWM/SIF/KWP[1]", ...).
inline QStringList channelRows(DialogDeviceManage *dock, quint32 handle, Port port)
{
    QStringList rows;
    QTreeWidgetItem *device = deviceRow(dock, handle);
    const QString head = port == Port::CAN ? QStringLiteral("CAN") : QStringLiteral("LIN");
    for (int i = 0; device && i < device->childCount(); ++i)
        if (device->child(i)->text(0).startsWith(head))
            rows << device->child(i)->text(0);
    return rows;
}

// Waits until the dock's scan lists the device.
inline bool waitForDevice(DialogDeviceManage *dock, quint32 handle, int timeoutMs = 15000)
{
    return QTest::qWaitFor([&] { return deviceRow(dock, handle) != nullptr; }, timeoutMs);
}

// The object name of the radio button of a protocol in the channel dialogs.
inline QString radioButtonName(int protocol)
{
    switch (protocol) {
    case BUS_CAN: return QStringLiteral("radioButtonCAN");
    case BUS_ELINS: return QStringLiteral("radioButtonELINS");
    case BUS_MELIBU: return QStringLiteral("radioButtonMeLiBu");
    case BUS_LUMIBUS: return QStringLiteral("radioButtonLUMIBUS");
    case BUS_UARTCAN: return QStringLiteral("radioButtonUCAN");
    case BUS_EUCAN: return QStringLiteral("radioButtonEUCAN");
    case BUS_NCAN: return QStringLiteral("radioButtonNCAN");
    case BUS_LIN: return QStringLiteral("radioButtonLIN");
    case BUS_PWM: return QStringLiteral("radioButtonPWM");
    case BUS_SENT: return QStringLiteral("radioButtonSENT");
    case BUS_SIF: return QStringLiteral("radioButtonSIF");
    case BUS_KWP: return QStringLiteral("radioButtonKWP");
    default: return QString();
    }
}

// Clicks the start button of the channel's row and answers the dialog that
// opens. False, with the reason in *problem, when the row is missing, no
// dialog opened, the protocol cannot be chosen or the start did not show
// the channel running in the dock.
inline bool startChannel(DialogDeviceManage *dock, const Start &s, QString *problem = nullptr)
{
    const auto failed = [problem](const QString &why) {
        if (problem)
            *problem = why;
        return false;
    };
    const QString where = QStringLiteral("%1%2 of %3")
                              .arg(s.port == Port::CAN ? QStringLiteral("CAN") : QStringLiteral("LIN"))
                              .arg(s.channel + 1)
                              .arg(s.handle, 8, 16, QLatin1Char('0'));
    auto *tree = dock->findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
    QTreeWidgetItem *row = channelRow(dock, s.handle, s.port, s.channel);
    if (!row)
        return failed(QStringLiteral("the dock offers no row for %1 (rows: %2)")
                          .arg(where, channelRows(dock, s.handle, s.port).join(QStringLiteral(", "))));
    auto *start = qobject_cast<QPushButton *>(tree->itemWidget(row, 1));
    if (!start || !start->isEnabled())
        return failed(QStringLiteral("the start button of %1 is not enabled").arg(where));

    // The dialog runs its own event loop inside the click: answer it from a
    // timer, as soon as it shows.
    QString answerProblem;
    bool answered = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || answered)
            return;
        answered = true;
        poll.stop();
        const QString radioName = radioButtonName(s.protocol);
        if (auto *radio = dialog->findChild<QRadioButton *>(radioName)) {
            if (!radio->isEnabled()) {
                answerProblem = QStringLiteral("the dialog \"%1\" does not offer %2").arg(dialog->windowTitle(), radioName);
                dialog->reject();
                return;
            }
            if (!radio->isChecked())
                radio->click();
        } else if (s.protocol != BUS_CAN) {
            answerProblem = QStringLiteral("the dialog \"%1\" has no protocol choice %2").arg(dialog->windowTitle(), radioName);
            dialog->reject();
            return;
        }
        if (s.fill)
            s.fill(dialog);
        // The protocol-choice dialogs have a button box, the CAN settings
        // dialog of a plain CAN port its own OK button.
        auto *box = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        QAbstractButton *ok = box ? box->button(QDialogButtonBox::Ok)
                                  : dialog->findChild<QPushButton *>(QStringLiteral("pushButtonOK"));
        if (!ok) {
            answerProblem = QStringLiteral("the dialog \"%1\" has no OK button").arg(dialog->windowTitle());
            dialog->reject();
            return;
        }
        ok->click();
    });
    poll.start();
    start->click();
    const bool opened = QTest::qWaitFor([&] { return answered; }, 10000);
    poll.stop();
    if (!opened)
        return failed(QStringLiteral("no channel dialog opened for %1").arg(where));
    if (!answerProblem.isEmpty())
        return failed(answerProblem);
    // Started: the row's stop button is enabled (a start refused by the
    // adapter leaves it disabled and has said why).
    const auto started = [&] {
        QTreeWidgetItem *after = channelRow(dock, s.handle, s.port, s.channel);
        auto *stop = after ? qobject_cast<QPushButton *>(tree->itemWidget(after, 2)) : nullptr;
        return stop && stop->isEnabled();
    };
    if (QTest::qWaitFor(started, 10000))
        return true;
    return failed(QStringLiteral("%1 did not start").arg(where));
}

// The dock's initialisation of a record as a start runs it (in a worker),
// awaited. True when it succeeded; *devState then is the record as the dock
// handed it back (also after a failure).
inline bool initDev(DialogDeviceManage *dock, DEV_STATE *devState, uint8_t busType, uint8_t channel, bool silent,
                    int timeoutMs = 15000)
{
    struct Outcome
    {
        bool ended = false;
        bool ok = false;
        DEV_STATE rec;
    };
    auto outcome = std::make_shared<Outcome>();
    dock->startInit(*devState, busType, channel, silent, [outcome](bool ok, const DEV_STATE &rec) {
        outcome->ended = true;
        outcome->ok = ok;
        outcome->rec = rec;
    });
    if (!QTest::qWaitFor([&outcome] { return outcome->ended; }, timeoutMs))
        return false;
    *devState = outcome->rec;
    return outcome->ok;
}

} // namespace DockWalk

#endif // DOCKWALK_H
