#ifndef DETECTIONWALK_H
#define DETECTIONWALK_H

// A bit-rate detection as a user reaches it, and what reached the adapter
// around its close (header only; include it where the device dock is on the
// path). A dock row's start button opens the channel dialog, whose detect
// button opens the detection; the test acts on the open detection; every
// channel dialog left over is cancelled.

#include "podlink_sim.h"

#include <QApplication>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

namespace DetectionWalk {

// Clicks `start` and answers the modal dialogs that open: the first channel
// dialog that offers the enabled button `opener` (once the protocol choice
// `radio`, where it has one, is made) opens the detection with it; `act`
// runs once with that channel dialog and the detection, as soon as the
// detection is the active modal window (it may close or delete either).
// Every other dialog, and any of these still open after `act`, is
// cancelled. Returns whether the detection opened, once the click has
// returned (the dock's dialogs have ended).
inline bool run(QPushButton *start, const QString &opener, const QString &radio,
                const std::function<void(QPointer<QDialog> channelDialog, QPointer<QDialog> detection)> &act)
{
    QPointer<QDialog> channelDialog;
    bool acted = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!modal)
            return;
        if (!acted && channelDialog) {
            if (modal == channelDialog)
                return; // the detection is on its way
            acted = true;
            poll.stop();
            act(channelDialog, QPointer<QDialog>(modal));
            poll.start();
            return;
        }
        if (!acted) {
            if (auto *choice = modal->findChild<QRadioButton *>(radio); choice && !choice->isChecked())
                choice->click();
            auto *button = modal->findChild<QPushButton *>(opener);
            if (button && button->isEnabled()) {
                channelDialog = modal;
                QTimer::singleShot(0, button, &QPushButton::click);
                return;
            }
        }
        modal->reject();
    });
    poll.start();
    start->click();
    poll.stop();
    return acted;
}

// One call of the log with its place in it.
struct LoggedCall
{
    std::size_t index = 0;
    podsim::CallRecord call;
    // "function(args)"
    QString text() const
    {
        return QStringLiteral("%1(%2)").arg(QString::fromStdString(call.function), QString::fromStdString(call.args));
    }
};

// The calls on one channel of a device whose function names start with one
// of `prefixes` ("LIN_", "UART_", "CAN_", ...), from place `from` of the
// log on.
inline QList<LoggedCall> channelCalls(quint32 handle, int channel, const QStringList &prefixes, std::size_t from = 0)
{
    QList<LoggedCall> out;
    const std::vector<podsim::CallRecord> log = podsim::callLog();
    for (std::size_t i = from; i < log.size(); ++i) {
        const podsim::CallRecord &c = log[i];
        if (quint32(c.handle) != handle || c.channel != channel)
            continue;
        const QString name = QString::fromStdString(c.function);
        for (const QString &p : prefixes) {
            if (name.startsWith(p)) {
                out.append({i, c});
                break;
            }
        }
    }
    return out;
}

// What is wrong with the calls on a channel since a close began, or "":
// they end with `setBack` (the texts of the calls that set the channel
// back, in order), and none but those came after the close returned (at
// place `closedAt` of the log and later).
inline QString setBackProblem(const QList<LoggedCall> &sinceClose, std::size_t closedAt, const QStringList &setBack)
{
    QStringList texts;
    int after = 0;
    for (const LoggedCall &c : sinceClose) {
        texts << c.text() + (c.index >= closedAt ? QStringLiteral(" [after]") : QString());
        if (c.index >= closedAt)
            ++after;
    }
    QStringList tail;
    for (int i = qMax(0, sinceClose.size() - setBack.size()); i < sinceClose.size(); ++i)
        tail << sinceClose.at(i).text();
    if (tail != setBack)
        return QStringLiteral("the channel was not set back as %1: %2")
            .arg(setBack.join(QStringLiteral(", ")), texts.join(QStringLiteral(", ")));
    if (after > setBack.size())
        return QStringLiteral("a call of the detection came after its close: ") + texts.join(QStringLiteral(", "));
    return QString();
}

} // namespace DetectionWalk

#endif // DETECTIONWALK_H
