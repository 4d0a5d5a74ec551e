// Every setting a channel dialog shows comes back over a restart as it was
// left, in either language, and the settings file means the same whichever
// language wrote it.
//
// The walk takes every protocol form of the ChannelForms registry, on every
// kind of channel dialog that offers it on the default scenario's adapters
// (the CAN form alone on a CAN FD and on a classic adapter, inside the
// protocol choice of a multi-protocol adapter; the LIN-port forms in the
// LIN-port dialog). For each one it opens the channel dialog through the
// device dock's start button as a user does, chooses the protocol, and sets
// every field of the form it finds, in two walks: the next values (each box
// to the first entry after the first that it does not show, the other one of
// two; an editable box of numbers typed one higher, a value of no entry;
// each spin box a step away, a double one by 7 of its last digit) and the far
// values (each box's last entry it does not show, each spin box's maximum);
// each check box the other way, each file line a file of its kind. A choice
// that disables a field not set yet
// waits until that field is set; a field that a later choice changed (a
// sensor type choosing its data format, an LDF choosing its bit rate) is set
// again, as a user would, so the form is left as the walk chose it. OK saves
// and starts the channel (stopped again). A new main window on the same
// settings file, in the other language, opens the dialog of each channel
// again: the protocol is chosen and every field reads as it was left.
//
// The same walk runs through the device row's start, whose dialogs set
// every channel of a port at once: after the restart the dialog of each
// channel of the port reads as that dialog was left.
//
// A form the scenario offers nowhere fails the walk, and so does a field
// kind or a file line the walk has no value for: a new field is taken into
// the walk or named here.

#include "appsettings.h"
#include "channelforms.h"
#include "dialogdevicemanage.h"
#include "dockwalk.h"
#include "englishui.h"
#include "hubwindows.h"
#include "mainwindow.h"
#include "metatypes.h"
#include "pendingtimers.h"
#include "podlink_sim.h"
#include "scriptedprompter.h"
#include "testenv.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

using DockWalk::Port;

enum Lang { Chinese = 0, English = 1 };

bool setLanguage(Lang l)
{
    if (l == English)
        return EnglishUi::install();
    EnglishUi::uninstall();
    return true;
}

QString portName(Port port)
{
    return port == Port::CAN ? QStringLiteral("CAN") : QStringLiteral("LIN");
}

// The settings groups of the channel settings (devicesettings.h).
const char *const kChannelGroups[] = {"CANSetting", "ELINSSetting", "NCANSetting", "UCANSetting", "LINSetting",
                                      "PWMSetting", "SENTSetting",  "SIFSetting",  "KWPSetting"};

// What a file line of a form takes: a file of its kind, by the line's
// object name (and the form's, where the name says nothing).
QString fileFor(const QString &formName, const QString &lineName)
{
    if (lineName.contains(QLatin1String("DBC")))
        return QStringLiteral(FERRO_EXAMPLES "/demo.dbc");
    if (lineName.contains(QLatin1String("LDF")))
        return QStringLiteral(FERRO_EXAMPLES "/demo.ldf");
    if (lineName.contains(QLatin1String("E2E")))
        return QStringLiteral(FERRO_TEST_E2E_PLUGIN);
    if (formName == QLatin1String("DialogSifSetting") && lineName == QLatin1String("lineEdit"))
        return QStringLiteral(FERRO_EXAMPLES "/sif_demo.dbc"); // the decode file
    return QString();
}

// ------------------------------------------------------------ form fields

bool isField(const QWidget *w)
{
    if (qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
        || qobject_cast<const QCheckBox *>(w))
        return true;
    if (qobject_cast<const QLineEdit *>(w)) {
        // The editors inside a box or spin box are part of it.
        const QWidget *p = w->parentWidget();
        return !qobject_cast<const QComboBox *>(p) && !qobject_cast<const QAbstractSpinBox *>(p);
    }
    return false;
}

// The fields a user sees in the form, in the form's order.
QList<QWidget *> fieldsOf(QWidget *form)
{
    QList<QWidget *> fields;
    for (QWidget *w : form->findChildren<QWidget *>())
        if (isField(w) && w->isVisibleTo(form))
            fields << w;
    return fields;
}

QString keyOf(QWidget *w)
{
    return w->objectName();
}

QString valueOf(QWidget *w)
{
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->isEditable() ? c->currentText() : QString::number(c->currentIndex());
    if (auto *d = qobject_cast<QDoubleSpinBox *>(w))
        return QString::number(d->value(), 'f', d->decimals());
    if (auto *s = qobject_cast<QSpinBox *>(w))
        return QString::number(s->value());
    if (auto *b = qobject_cast<QCheckBox *>(w))
        return b->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    return QString();
}

// What the user reads in the field (for the messages).
QString shownOf(QWidget *w)
{
    if (auto *c = qobject_cast<QComboBox *>(w))
        return QStringLiteral("\"%1\" (#%2)").arg(c->currentText()).arg(c->currentIndex());
    return QStringLiteral("\"%1\"").arg(valueOf(w));
}

void setValueOf(QWidget *w, const QString &value)
{
    if (auto *c = qobject_cast<QComboBox *>(w)) {
        if (c->isEditable() && value.startsWith(QLatin1Char('#')))
            c->setCurrentIndex(value.mid(1).toInt()); // an entry picked from the list
        else if (c->isEditable())
            c->setCurrentText(value); // typed
        else
            c->setCurrentIndex(value.toInt());
    } else if (auto *d = qobject_cast<QDoubleSpinBox *>(w)) {
        d->setValue(value.toDouble());
    } else if (auto *s = qobject_cast<QSpinBox *>(w)) {
        s->setValue(value.toInt());
    } else if (auto *b = qobject_cast<QCheckBox *>(w)) {
        b->setChecked(value == QLatin1String("1"));
    } else if (auto *e = qobject_cast<QLineEdit *>(w)) {
        e->setText(value);
    }
}

// Which value the walk chooses: the next one (a box's first entry after the
// first that it does not show, a spin box one step on) or the far one (a
// box's last entry it does not show, a spin box's maximum), so that both
// ends of every field's range make the trip.
enum class Choice { Next, Far };

// A value for the field that the form does not show now and that is not
// its first entry; empty with *why when the walk knows none.
QString choiceFor(QWidget *form, QWidget *w, Choice choice, QString *why)
{
    const bool far = choice == Choice::Far;
    if (auto *c = qobject_cast<QComboBox *>(w)) {
        bool numeric = false;
        const qlonglong n = c->currentText().toLongLong(&numeric);
        if (c->isEditable() && numeric && !far)
            return QString::number(n + 1); // typed: a value of no entry
        for (int k = 1; k < c->count(); ++k) {
            const int i = far ? c->count() - k : k;
            if (i != c->currentIndex())
                return c->isEditable() ? QStringLiteral("#%1").arg(i) : QString::number(i);
        }
        if (c->count() > 1)
            return c->isEditable() ? QStringLiteral("#0") : QStringLiteral("0");
        *why = QStringLiteral("the box has no other entry");
        return QString();
    }
    if (auto *d = qobject_cast<QDoubleSpinBox *>(w)) {
        const double step = 7.0 * std::pow(10.0, -d->decimals());
        double v = d->value() + step <= d->maximum() ? d->value() + step : d->value() - step;
        if (far && d->value() < d->maximum())
            v = d->maximum();
        return QString::number(v, 'f', d->decimals());
    }
    if (auto *s = qobject_cast<QSpinBox *>(w)) {
        if (s->minimum() == s->maximum()) {
            *why = QStringLiteral("the spin box has one value");
            return QString();
        }
        if (far)
            return QString::number(s->value() < s->maximum() ? s->maximum() : s->minimum());
        return QString::number(s->value() < s->maximum() ? s->value() + 1 : s->value() - 1);
    }
    if (auto *b = qobject_cast<QCheckBox *>(w))
        return b->isChecked() ? QStringLiteral("0") : QStringLiteral("1");
    if (qobject_cast<QLineEdit *>(w)) {
        const QString file = fileFor(form->objectName(), w->objectName());
        if (file.isEmpty())
            *why = QStringLiteral("no value is known for the line (name it in fileFor())");
        return file;
    }
    *why = QStringLiteral("a field of a kind the walk does not know");
    return QString();
}

QSet<QString> enabledFields(QWidget *form)
{
    QSet<QString> keys;
    for (QWidget *w : fieldsOf(form))
        if (w->isEnabled())
            keys.insert(keyOf(w));
    return keys;
}

using Fields = QMap<QString, QString>; // field -> value
using Shown = QMap<QString, QString>;  // field -> what it shows

// Sets every field of the form (see the head of the file). False, with the
// reason, when a field cannot be walked.
bool walkForm(QWidget *form, Choice choice, QString *problem, QStringList *set, QStringList *unset)
{
    QMap<QString, QString> chosen;
    QSet<QString> deferred;
    bool takeDeferred = false;
    for (int pass = 0; pass < 8; ++pass) {
        bool progress = false;
        for (QWidget *w : fieldsOf(form)) {
            const QString key = keyOf(w);
            if (key.isEmpty()) {
                *problem = QStringLiteral("a field of %1 has no name").arg(QLatin1String(w->metaObject()->className()));
                return false;
            }
            if (chosen.contains(key) || !w->isEnabled() || (deferred.contains(key) && !takeDeferred))
                continue;
            QString why;
            const QString value = choiceFor(form, w, choice, &why);
            if (value.isEmpty() && !why.isEmpty()) {
                *problem = QStringLiteral("%1: %2").arg(key, why);
                return false;
            }
            const QSet<QString> before = enabledFields(form);
            const QString previous = valueOf(w);
            setValueOf(w, value);
            QSet<QString> lost = before - enabledFields(form);
            for (auto it = chosen.cbegin(); it != chosen.cend(); ++it)
                lost.remove(it.key());
            lost.remove(key);
            if (!lost.isEmpty() && !takeDeferred) {
                // The choice would hide fields not set yet: they come first.
                setValueOf(w, previous);
                deferred.insert(key);
                continue;
            }
            chosen.insert(key, valueOf(w));
            progress = true;
        }
        if (!progress) {
            if (takeDeferred)
                break;
            takeDeferred = true;
        }
    }
    // The user's last word: what a later choice changed is set again, until
    // the form holds still (timers of the form, such as a typed file's, run).
    for (int round = 0; round < 4; ++round) {
        awaitTimersRan(form);
        bool changed = false;
        for (QWidget *w : fieldsOf(form)) {
            const auto it = chosen.constFind(keyOf(w));
            if (it != chosen.cend() && w->isEnabled() && valueOf(w) != it.value()) {
                setValueOf(w, it.value());
                changed = true;
            }
        }
        if (!changed)
            break;
    }
    if (chosen.isEmpty()) {
        *problem = QStringLiteral("the form has no field the walk could set");
        return false;
    }
    *set = chosen.keys();
    for (QWidget *w : fieldsOf(form))
        if (!chosen.contains(keyOf(w)))
            *unset << keyOf(w); // disabled in every state the walk reached
    return true;
}

void snapshot(QWidget *form, Fields *values, Shown *shown)
{
    for (QWidget *w : fieldsOf(form)) {
        values->insert(keyOf(w), valueOf(w));
        shown->insert(keyOf(w), shownOf(w));
    }
}

// ----------------------------------------------------------- the dialogs

// The protocol form inside a channel dialog: the form the dialog hosts, or
// the dialog itself where it is the CAN form of a port without a choice.
QWidget *formOf(QDialog *dialog)
{
    for (QDialog *child : dialog->findChildren<QDialog *>())
        if (child->isVisibleTo(dialog))
            return child;
    return dialog;
}

// The protocol the dialog shows chosen: its checked radio button's bus
// code; BUS_CAN for the CAN dialog without a choice.
int chosenProtocol(QDialog *dialog)
{
    bool hasChoice = false;
    for (int code = BUS_CAN; code <= BUS_KWP; ++code) {
        auto *radio = dialog->findChild<QRadioButton *>(DockWalk::radioButtonName(code));
        if (!radio)
            continue;
        hasChoice = true;
        if (radio->isChecked())
            return code;
    }
    return hasChoice ? 0 : int(BUS_CAN);
}

// The protocols the dialog offers.
QList<int> offeredProtocols(QDialog *dialog)
{
    QList<int> codes;
    bool hasChoice = false;
    for (int code = BUS_CAN; code <= BUS_KWP; ++code) {
        auto *radio = dialog->findChild<QRadioButton *>(DockWalk::radioButtonName(code));
        if (!radio)
            continue;
        hasChoice = true;
        if (radio->isEnabled())
            codes << code;
    }
    if (!hasChoice)
        codes << BUS_CAN;
    return codes;
}

// A row of the device dock: a channel of a port, or the device itself
// (its start button opens the dialog of every CAN-port channel, then that
// of every LIN-port channel).
struct Slot
{
    quint32 handle = 0;
    Port port = Port::LIN;
    int channel = 0;
    bool device = false;

    QString name() const
    {
        if (device)
            return QStringLiteral("every channel of %1").arg(handle, 8, 16, QLatin1Char('0'));
        return QStringLiteral("%1%2 of %3").arg(portName(port)).arg(channel + 1).arg(handle, 8, 16, QLatin1Char('0'));
    }
    bool operator==(const Slot &o) const
    {
        return handle == o.handle && device == o.device && (device || (port == o.port && channel == o.channel));
    }
};

QPushButton *rowButton(DialogDeviceManage *dock, const Slot &s, int column)
{
    auto *tree = dock->findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
    QTreeWidgetItem *row = s.device ? DockWalk::deviceRow(dock, s.handle)
                                    : DockWalk::channelRow(dock, s.handle, s.port, s.channel);
    return tree && row ? qobject_cast<QPushButton *>(tree->itemWidget(row, column)) : nullptr;
}

// Opens the channel dialogs of the row through its start button and runs a
// visit in each, in order; a visit returns whether to press OK (else
// Cancel). After an OK the channels the dock started are stopped again.
using DialogVisit = std::function<bool(QDialog *dialog, QString *problem)>;

bool throughDialogs(DialogDeviceManage *dock, const Slot &s, const QList<DialogVisit> &visits, QString *problem,
                    int required = -1)
{
    // The dialogs that must open: a dock that could not start what the
    // first one chose asks no further.
    if (required < 0)
        required = visits.size();
    QPushButton *start = rowButton(dock, s, 1);
    if (!start || !start->isEnabled()) {
        *problem = QStringLiteral("the start button of %1 is not there or not enabled").arg(s.name());
        return false;
    }
    int answered = 0;
    bool anyOk = false;
    QString visitProblem;
    QPointer<QDialog> current;
    bool busy = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || busy || (current && current->isVisible()) || answered >= visits.size())
            return;
        busy = true;
        current = dialog;
        QString why;
        const bool ok = visits.at(answered++)(dialog, &why);
        if (current) {
            auto *box = current->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
            QAbstractButton *okButton = box ? box->button(QDialogButtonBox::Ok)
                                            : current->findChild<QPushButton *>(QStringLiteral("pushButtonOK"));
            if (ok && why.isEmpty() && !okButton)
                why = QStringLiteral("the dialog has no OK button");
            if (!ok || !why.isEmpty()) {
                current->reject();
            } else {
                okButton->click();
                anyOk = true;
                if (current && current->isVisible()) {
                    why = QStringLiteral("OK left the dialog open (the form refused its fields)");
                    current->reject();
                }
            }
        }
        if (!why.isEmpty() && visitProblem.isEmpty())
            visitProblem = why;
        busy = false;
    });
    poll.start();
    start->click();
    // The start has ended once its device is no longer busy: the port's
    // initialisation runs in a worker, and a further dialog follows it.
    const bool ended = QTest::qWaitFor([&] { return answered >= required && !dock->isDeviceBusy(int(s.handle)); }, 10000);
    poll.stop();
    if (answered < required) {
        *problem = QStringLiteral("%1 channel dialogs opened for %2, %3 expected").arg(answered).arg(s.name()).arg(visits.size());
        return false;
    }
    if (!visitProblem.isEmpty()) {
        *problem = QStringLiteral("%1: %2").arg(s.name(), visitProblem);
        return false;
    }
    if (!ended) {
        *problem = QStringLiteral("%1 was still busy 10 s after its start").arg(s.name());
        return false;
    }
    if (anyOk) {
        // Whether the adapter took the start or not, the dock saved first.
        if (!QTest::qWaitFor([&] { return !dock->isDeviceBusy(int(s.handle)); }, 5000)) {
            *problem = QStringLiteral("%1 stayed busy after its start").arg(s.name());
            return false;
        }
        if (QPushButton *stop = rowButton(dock, s, 2)) {
            if (stop->isEnabled()) {
                stop->click();
                if (!QTest::qWaitFor([&] { return !rowButton(dock, s, 2) || !rowButton(dock, s, 2)->isEnabled(); }, 5000)) {
                    *problem = QStringLiteral("%1 did not stop").arg(s.name());
                    return false;
                }
            }
        }
    }
    return true;
}

bool throughDialog(DialogDeviceManage *dock, const Slot &s, const DialogVisit &visit, QString *problem)
{
    return throughDialogs(dock, s, {visit}, problem);
}

// ------------------------------------------------------------ the walk

// One form on one kind of dialog: the protocol, and the channels of the
// scenario where that dialog offers it.
struct Item
{
    Port port = Port::LIN;
    int protocol = 0;
    QString dialogKind; // the dialog's class and the adapter's CAN kind
    QList<Slot> channels; // every channel offering it
    QString name() const { return QStringLiteral("%1 protocol %2 in %3").arg(portName(port)).arg(protocol).arg(dialogKind); }
};

struct Left
{
    Fields values;
    Shown shown;
};

// Chooses the item's protocol in the dialog, walks its form and takes what
// the dialog shows then.
bool walkDialog(QDialog *d, const Item &item, Choice choice, Left *left, QString *why)
{
    if (auto *radio = d->findChild<QRadioButton *>(DockWalk::radioButtonName(item.protocol))) {
        if (!radio->isChecked())
            radio->click();
        // The new form shows (its show is posted).
        if (!QTest::qWaitFor([&] { return formOf(d) != d; }, 2000)) {
            *why = QStringLiteral("%1: no form showed for the chosen protocol").arg(item.name());
            return false;
        }
    }
    QWidget *form = formOf(d);
    QStringList set, unset;
    if (!walkForm(form, choice, why, &set, &unset))
        return false;
    qInfo().noquote() << item.name() << "set:" << set.join(QLatin1Char(' '))
                      << "| left as shown (disabled):" << unset.join(QLatin1Char(' '));
    snapshot(form, &left->values, &left->shown);
    left->values.insert(QStringLiteral("protocol"), QString::number(chosenProtocol(d)));
    return true;
}

// What the dialog shows once the user reads it (the form's timers ran).
void readDialog(QDialog *d, Left *now)
{
    awaitTimersRan(d);
    snapshot(formOf(d), &now->values, &now->shown);
    now->values.insert(QStringLiteral("protocol"), QString::number(chosenProtocol(d)));
}

// The fields that do not read as they were left.
QStringList lostFields(const Left &was, const Left &now, const QString &where)
{
    QStringList lost;
    for (auto it = was.values.cbegin(); it != was.values.cend(); ++it) {
        if (now.values.value(it.key()) == it.value())
            continue;
        lost << QStringLiteral("%1: %2 was left %3, reopened %4")
                    .arg(where, it.key(), was.shown.value(it.key(), it.value()),
                         now.shown.value(it.key(), now.values.value(it.key())));
    }
    return lost;
}

void reportLost(const QStringList &failures)
{
    // Printed past the test log's cap on messages.
    for (const QString &failure : failures)
        std::fprintf(stderr, "LOST: %s\n", qPrintable(failure));
}

} // namespace

class TestChannelSettings : public QObject
{
    Q_OBJECT

private:
    QList<Item> m_items;
    // Rounds of (item, slot), each slot once a round.
    QList<QList<QPair<int, Slot>>> m_rounds;
    // The device rows' starts: per device the item walked in the dialog of
    // every CAN-port channel or in that of every LIN-port channel (-1:
    // cancelled), and the channels of each port.
    struct DeviceWalk
    {
        quint32 handle = 0;
        int item[2] = {-1, -1};
        int channels[2] = {0, 0};
    };
    QList<QList<DeviceWalk>> m_deviceRounds;
    // The channel groups of the settings file after each round,     // by the choice and the writing language.
    QMap<int, QStringList> m_stored[2][2];
    std::unique_ptr<ScriptedPrompter> m_prompter;

    // A settings file as on the first start: no channel settings, and no
    // copies of them kept for a model (which a device without keys of its
    // own would take at the next scan).
    static void clearSettings()
    {
        const std::unique_ptr<QSettings> s = openSettings();
        s->clear();
        s->sync();
    }

    static QStringList storedChannelGroups()
    {
        const std::unique_ptr<QSettings> s = openSettings();
        s->sync();
        QStringList lines;
        for (const char *group : kChannelGroups) {
            s->beginGroup(QLatin1String(group));
            for (const QString &key : s->allKeys())
                lines << QStringLiteral("%1/%2=%3").arg(QLatin1String(group), key, s->value(key).toString());
            s->endGroup();
        }
        lines.sort();
        return lines;
    }

private slots:
    void initTestCase()
    {
        registerCoreMetaTypes();
        m_prompter = std::make_unique<ScriptedPrompter>(QMessageBox::Ok);
        QVERIFY(setLanguage(Chinese));
        clearSettings();

        // Which dialog offers which protocol where: channel 1 of each port
        // of every adapter of the scenario, the dialog opened and cancelled.
        HubWindows::Session session;
        QVERIFY(session.ready());
        DialogDeviceManage *dock = session.main().deviceManager();
        QMap<QString, int> itemOf;
        for (const DEV_STATE &dev : session.main().devStateList()) {
            const quint32 handle = quint32(dev.DevHandle);
            QVERIFY(DockWalk::waitForDevice(dock, handle));
            for (Port port : {Port::CAN, Port::LIN}) {
                const int channels = port == Port::CAN ? dev.CANChannelNum : dev.LINChannelNum;
                if (channels <= 0 || !DockWalk::channelRow(dock, handle, port, 0))
                    continue;
                QList<int> offered;
                QString kind;
                QString problem;
                const bool opened = throughDialog(dock, Slot{handle, port, 0},
                                                  [&](QDialog *d, QString *) {
                                                      offered = offeredProtocols(d);
                                                      kind = QLatin1String(d->metaObject()->className());
                                                      if (port == Port::CAN)
                                                          kind += dev.CANFDSupport ? QStringLiteral(", CAN FD")
                                                                                   : QStringLiteral(", classic CAN");
                                                      return false;
                                                  },
                                                  &problem);
                QVERIFY2(opened, qPrintable(problem));
                for (int code : offered) {
                    const QString key = QStringLiteral("%1/%2/%3").arg(portName(port)).arg(code).arg(kind);
                    if (!itemOf.contains(key)) {
                        itemOf.insert(key, m_items.size());
                        Item item;
                        item.port = port;
                        item.protocol = code;
                        item.dialogKind = kind;
                        m_items << item;
                    }
                    Item &item = m_items[itemOf.value(key)];
                    for (int c = 0; c < channels; ++c)
                        item.channels << Slot{handle, port, c};
                }
            }
        }
        session.end();

        // Every form of the registry is walked somewhere.
        for (ChannelForms::Port port : {ChannelForms::Port::CAN, ChannelForms::Port::LIN}) {
            const Port p = port == ChannelForms::Port::CAN ? Port::CAN : Port::LIN;
            for (int code : ChannelForms::busCodes(port)) {
                bool reached = false;
                for (const Item &item : qAsConst(m_items))
                    reached = reached || (item.port == p && item.protocol == code);
                QVERIFY2(reached, qPrintable(QStringLiteral("the %1 form of protocol %2 is offered by no channel dialog "
                                                            "of the scenario")
                                                 .arg(portName(p))
                                                 .arg(code)));
            }
        }

        // Rounds: each item on a channel of its own, as few rounds as the
        // channels allow.
        QList<int> pending;
        for (int i = 0; i < m_items.size(); ++i)
            pending << i;
        while (!pending.isEmpty()) {
            QList<QPair<int, Slot>> round;
            QList<Slot> used;
            QList<int> later;
            for (int i : qAsConst(pending)) {
                bool placed = false;
                for (const Slot &s : qAsConst(m_items[i].channels)) {
                    if (!used.contains(s)) {
                        used << s;
                        round << qMakePair(i, s);
                        placed = true;
                        break;
                    }
                }
                if (!placed)
                    later << i;
            }
            m_rounds << round;
            pending = later;
        }
        // Device rounds: each item once on a device that offers it, each
        // device at most once a round.
        QMap<quint32, QPair<int, int>> counts; // handle -> CAN-port, LIN-port channels
        for (const Item &item : qAsConst(m_items))
            for (const Slot &s : item.channels) {
                QPair<int, int> &n = counts[s.handle];
                int &count = s.port == Port::CAN ? n.first : n.second;
                count = qMax(count, s.channel + 1);
            }
        QList<int> waiting;
        for (int i = 0; i < m_items.size(); ++i)
            waiting << i;
        while (!waiting.isEmpty()) {
            QList<DeviceWalk> round;
            QList<int> later;
            for (int i : qAsConst(waiting)) {
                const int port = m_items[i].port == Port::CAN ? 0 : 1;
                bool placed = false;
                for (const Slot &s : qAsConst(m_items[i].channels)) {
                    int at = -1;
                    for (int k = 0; k < round.size(); ++k)
                        if (round[k].handle == s.handle)
                            at = k;
                    if (at >= 0)
                        continue; // one port a round: a failed CAN-port start asks for no LIN-port one
                    if (at < 0) {
                        DeviceWalk walk;
                        walk.handle = s.handle;
                        walk.channels[0] = counts.value(s.handle).first;
                        walk.channels[1] = counts.value(s.handle).second;
                        round << walk;
                        at = round.size() - 1;
                    }
                    round[at].item[port] = i;
                    placed = true;
                    break;
                }
                if (!placed)
                    later << i;
            }
            m_deviceRounds << round;
            waiting = later;
        }
        for (const Item &item : qAsConst(m_items))
            qInfo().noquote() << "walked:" << item.name();
    }

    void everyFieldComesBack_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<int>("write");
        QTest::newRow("next values, written in Chinese, read in English") << int(Choice::Next) << int(Chinese);
        QTest::newRow("next values, written in English, read in Chinese") << int(Choice::Next) << int(English);
        QTest::newRow("far values, written in Chinese, read in English") << int(Choice::Far) << int(Chinese);
        QTest::newRow("far values, written in English, read in Chinese") << int(Choice::Far) << int(English);
    }

    void everyFieldComesBack()
    {
        QFETCH(int, choice);
        QFETCH(int, write);
        const Lang writeLang = Lang(write);
        const Lang readLang = writeLang == Chinese ? English : Chinese;
        clearSettings();
        QStringList failures;
        for (int r = 0; r < m_rounds.size(); ++r) {
            QMap<int, Left> left; // by position in the round
            {
                QVERIFY(setLanguage(writeLang));
                HubWindows::Session session;
                QVERIFY(session.ready());
                DialogDeviceManage *dock = session.main().deviceManager();
                for (int k = 0; k < m_rounds[r].size(); ++k) {
                    const Item &item = m_items[m_rounds[r][k].first];
                    const Slot &slot = m_rounds[r][k].second;
                    QVERIFY(DockWalk::waitForDevice(dock, slot.handle));
                    QString problem;
                    Left l;
                    if (throughDialog(
                            dock, slot,
                            [&](QDialog *d, QString *why) { return walkDialog(d, item, Choice(choice), &l, why); },
                            &problem))
                        left.insert(k, l);
                    else
                        failures << QStringLiteral("%1 on %2: %3").arg(item.name(), slot.name(), problem);
                }
            }
            m_stored[choice][writeLang].insert(r, storedChannelGroups());

            QVERIFY(setLanguage(readLang));
            HubWindows::Session session; // the program started again
            QVERIFY(session.ready());
            DialogDeviceManage *dock = session.main().deviceManager();
            for (int k = 0; k < m_rounds[r].size(); ++k) {
                if (!left.contains(k))
                    continue;
                const Item &item = m_items[m_rounds[r][k].first];
                const Slot &slot = m_rounds[r][k].second;
                QVERIFY(DockWalk::waitForDevice(dock, slot.handle));
                Left now;
                QString problem;
                if (!throughDialog(
                        dock, slot, [&](QDialog *d, QString *) { return readDialog(d, &now), false; }, &problem)) {
                    failures << QStringLiteral("%1 on %2, reopened: %3").arg(item.name(), slot.name(), problem);
                    continue;
                }
                failures << lostFields(left.value(k), now, QStringLiteral("%1 on %2").arg(item.name(), slot.name()));
            }
        }
        reportLost(failures);
        QVERIFY2(failures.isEmpty(), qPrintable(QStringLiteral("%1 fields or forms did not come back (listed above)")
                                                    .arg(failures.size())));
    }

    // The device row's start: the dialog of every CAN-port channel, then of
    // every LIN-port channel, each form walked; after the restart the dialog
    // of each channel of the port shows what was left for all of them.
    void everyChannelComesBack_data()
    {
        QTest::addColumn<int>("choice");
        QTest::newRow("next values, written in Chinese, read in English") << int(Choice::Next);
        QTest::newRow("far values, written in Chinese, read in English") << int(Choice::Far);
    }

    void everyChannelComesBack()
    {
        QFETCH(int, choice);
        clearSettings();
        QStringList failures;
        for (const QList<DeviceWalk> &round : qAsConst(m_deviceRounds)) {
            QMap<int, Left> left; // by position in the round and port: 2k CAN, 2k + 1 LIN
            {
                QVERIFY(setLanguage(Chinese));
                HubWindows::Session session;
                QVERIFY(session.ready());
                DialogDeviceManage *dock = session.main().deviceManager();
                for (int k = 0; k < round.size(); ++k) {
                    const DeviceWalk &walk = round[k];
                    QVERIFY(DockWalk::waitForDevice(dock, walk.handle));
                    QList<DialogVisit> visits;
                    for (int port = 0; port < 2; ++port) {
                        const int i = walk.item[port];
                        visits << [&, i, k, port](QDialog *d, QString *why) {
                            if (i < 0)
                                return false; // this port is not walked here
                            Left l;
                            if (!walkDialog(d, m_items[i], Choice(choice), &l, why))
                                return false;
                            left.insert(2 * k + port, l);
                            return true;
                        };
                    }
                    Slot row;
                    row.handle = walk.handle;
                    row.device = true;
                    QString problem;
                    // Walked in the CAN-port dialog, the LIN-port one may not follow.
                    if (!throughDialogs(dock, row, visits, &problem, walk.item[0] >= 0 ? 1 : 2))
                        failures << problem;
                }
            }

            QVERIFY(setLanguage(English));
            HubWindows::Session session; // the program started again
            QVERIFY(session.ready());
            DialogDeviceManage *dock = session.main().deviceManager();
            for (int k = 0; k < round.size(); ++k) {
                const DeviceWalk &walk = round[k];
                QVERIFY(DockWalk::waitForDevice(dock, walk.handle));
                for (int port = 0; port < 2; ++port) {
                    if (!left.contains(2 * k + port))
                        continue;
                    const Item &item = m_items[walk.item[port]];
                    for (int c = 0; c < walk.channels[port]; ++c) {
                        const Slot slot{walk.handle, port == 0 ? Port::CAN : Port::LIN, c, false};
                        Left now;
                        QString problem;
                        if (!throughDialog(
                                dock, slot, [&](QDialog *d, QString *) { return readDialog(d, &now), false; },
                                &problem)) {
                            failures << QStringLiteral("%1 on %2, reopened: %3").arg(item.name(), slot.name(), problem);
                            continue;
                        }
                        failures << lostFields(left.value(2 * k + port), now,
                                               QStringLiteral("%1 for every channel, %2").arg(item.name(), slot.name()));
                    }
                }
            }
        }
        reportLost(failures);
        QVERIFY2(failures.isEmpty(), qPrintable(QStringLiteral("%1 fields or forms did not come back (listed above)")
                                                    .arg(failures.size())));
    }

    // The same choices written in either language give the same file.
    void storedFileMeansTheSame()
    {
        for (int choice : {int(Choice::Next), int(Choice::Far)}) {
            QCOMPARE(m_stored[choice][Chinese].size(), m_rounds.size());
            QCOMPARE(m_stored[choice][English].size(), m_rounds.size());
            for (int r = 0; r < m_rounds.size(); ++r) {
                const QStringList zh = m_stored[choice][Chinese].value(r);
                const QStringList en = m_stored[choice][English].value(r);
                QStringList differ;
                for (const QString &line : zh)
                    if (!en.contains(line))
                        differ << QStringLiteral("Chinese only: ") + line;
                for (const QString &line : en)
                    if (!zh.contains(line))
                        differ << QStringLiteral("English only: ") + line;
                for (const QString &line : qAsConst(differ))
                    std::fprintf(stderr, "DIFFERS: %s\n", qPrintable(line));
                QVERIFY2(differ.isEmpty(),
                         qPrintable(QStringLiteral("round %1: %2 settings differ between the languages (listed above)")
                                        .arg(r)
                                        .arg(differ.size())));
            }
        }
    }

    void cleanupTestCase()
    {
        EnglishUi::uninstall();
        m_prompter.reset();
    }
};

FERRO_TEST_MAIN(TestChannelSettings)
#include "tst_channel_settings.moc"
