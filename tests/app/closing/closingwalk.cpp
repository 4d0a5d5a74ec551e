// What the adapters report running and sending, the windows' threads and
// boxes, as the closing walk reads them.

#include "closingwalk.h"

namespace ClosingWalk {

// Gathers what the closing tests compare before and after a window closes: work on the adapters,
// sends, threads, shown windows and the boxes a run locks. Adapter facts come from two sources,
// the simulator's records and, for the serial adapter, the globals g_serialState and
// g_serialExchanges. A caller takes a snapshot or a clock reading first and later hands it to
// workSince, sendsSince or threadsSince, which return what is new since then. adapterRuns depends
// on g_startUs being set when a start is made, and on the key layout that adapterWork builds.
bool isSend(const podsim::CallRecord &c)
{
    // Matches anywhere in the name and is case sensitive, so "Put" does not hit "Output"; that is
    // why StartOutput has an alternative of its own.
    static const QRegularExpression send(QStringLiteral(
        "Send|Write|Transfer|Put|Request|Response|SetDuty|SetFrequency|SetPhase|Configure|StartOutput|"
        "StartSch|StartList|StartFastList|Update|SetSlaveRespData|SetPins|SetRelay"));
    const QString name = QString::fromStdString(c.function);
    // "Stop" anywhere in the name wins over a match: a name like "StopSend" is not a send.
    return !name.contains(QLatin1String("Stop")) && send.match(name).hasMatch();
}

QList<long long> g_serialExchanges;

int g_serialReplies = 0;

QStringList sendsSince(long long fromUs)
{
    QStringList sends;
    // These come first in the result, ahead of the logged calls, so the list is not in time order.
    for (long long at : g_serialExchanges) {
        if (at >= fromUs)
            sends << QStringLiteral("serial exchange");
    }
    for (const podsim::CallRecord &c : podsim::callLog()) {
        // By the moment the call was made: a request that was on the bus
        // before is not a new send because it returns later.
        if (c.startUs >= fromUs && isSend(c)) {
            // With the bytes it sent and when, to tell which work it was.
            const QByteArray bytes(reinterpret_cast<const char *>(c.bytes.data()), int(qMin<size_t>(c.bytes.size(), 8)));
            // At most the first 8 bytes are shown, in hex. The offset is cut to whole
            // milliseconds: a call 1999 us after fromUs reads "+1 ms".
            sends << QStringLiteral("%1(%2, %3) [%4] at +%5 ms")
                         .arg(QString::fromStdString(c.function))
                         .arg(c.handle, 0, 16)
                         .arg(c.channel)
                         .arg(QString::fromLatin1(bytes.toHex(' ')))
                         .arg((c.startUs - fromUs) / 1000);
        }
    }
    return sends;
}

QString g_serialState;

QList<AdapterWork> adapterWork()
{
    QList<AdapterWork> list;
    for (const podsim::RunningWorkEntry &w : podsim::runningWork()) {
        AdapterWork a;
        // Reads like "55020301 CAN1 kind", the handle padded to 8 hex digits. adapterRuns matches
        // the start and the end of this text, so both must change together. The start time is not
        // part of it: the same work started again has the same key.
        a.key = QStringLiteral("%1 %2%3 %4")
                    .arg(w.handle, 8, 16, QLatin1Char('0'))
                    .arg(QString::fromStdString(w.port))
                    .arg(w.channel)
                    .arg(QString::fromStdString(w.kind));
        a.text = QString::fromStdString(podsim::describeWork(w));
        a.sinceUs = w.sinceUs;
        a.handle = w.handle;
        a.startedBy = w.startedBy;
        list << a;
    }
    QFile serial(g_serialState);
    // No state file set, or one that cannot be opened, counts as no serial work.
    if (!g_serialState.isEmpty() && serial.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : serial.readAll().split('\n')) {
            if (line.trimmed().isEmpty())
                continue;
            AdapterWork a;
            // sinceUs stays 0 and handle stays -1 here; adapterRuns tells these entries apart by
            // the "serial adapter " prefix.
            a.key = a.text = QStringLiteral("serial adapter ") + QString::fromUtf8(line.trimmed());
            list << a;
        }
    }
    return list;
}

QList<AdapterWork> workSince(const QList<AdapterWork> &before, long long sinceUs)
{
    QSet<QString> old;
    for (const AdapterWork &b : before)
        old << b.key;
    QList<AdapterWork> fresh;
    for (const AdapterWork &a : adapterWork()) {
        // A known key still counts as fresh when its start is recent: with sinceUs 4000, work of
        // the same key begun at 5000 is listed, one begun at 3000 is not. Serial entries have no
        // start time, so for them a new key decides.
        if (!old.contains(a.key) || (a.sinceUs != 0 && a.sinceUs >= sinceUs))
            fresh << a;
    }
    return fresh;
}

QString describe(const QList<AdapterWork> &work)
{
    QStringList texts;
    for (const AdapterWork &a : work)
        texts << a.text;
    return texts.join(QStringLiteral("; "));
}

long long g_startUs = 0;

bool adapterRuns(quint32 handle, const char *kind)
{
    const QString wanted = QLatin1String(kind);
    for (const AdapterWork &a : adapterWork()) {
        // Serial entries are settled here, before the handle and time checks, which they have no
        // values for.
        if (a.key.startsWith(QStringLiteral("serial adapter "))) {
            if (handle == 0 && a.key.contains(wanted))
                return true;
            continue;
        }
        // The space before the kind makes it match from the start of a word: "PWM" does not match
        // a key ending in "XPWM". The time check leaves out work that an earlier row started.
        if (handle != 0 && a.key.startsWith(QStringLiteral("%1 ").arg(handle, 8, 16, QLatin1Char('0')))
            && a.key.endsWith(QLatin1Char(' ') + wanted) && a.sinceUs >= g_startUs)
            return true;
    }
    return false;
}

bool sending()
{
    // 300000 us is 300 ms. Work that pauses longer than that between sends reads as not sending,
    // while requests 100 ms apart keep this true.
    return !sendsSince(podsim::nowUs() - 300000LL).isEmpty();
}

const QList<NoStart> &noStarts()
{
    // Static, so the pointers that noStartOf hands out stay valid after it returns.
    static const QList<NoStart> list = {
        {"CANBootloaderAct_triggered", "the default scenario has no node that answers the boot loader (the bootloader scenario has); flash_nodeboot closes one mid-download"},
        {"LINBootloaderAct_triggered", "the default scenario has no node that answers the boot loader (the bootloader scenario has); flash_nodeboot closes one mid-download"},
        {"DecodeLINDataFileAct_triggered", "a decode needs a folder of LIN files of seconds' work; lin_ldf closes one mid-run by its close button and by Esc"},
        {"BootloaderAct_triggered", "its jobs (an upgrade, a read, an erase) cannot be cut short and keep the window open; the bootloader test refuses its close mid-upgrade"},
    };
    return list;
}

const NoStart *noStartOf(const QString &entry)
{
    for (const NoStart &n : noStarts()) {
        if (entry == QLatin1String(n.entry))
            return &n;
    }
    return nullptr;
}

bool hasWorkToEnd(QWidget *window)
{
    // Tells what kind of window it is, not whether work runs now; reportsRunningWork asks that. A
    // null window gives false.
    return qobject_cast<WorkDialog *>(window) || dynamic_cast<RunningWork *>(window);
}

bool reportsRunningWork(QWidget *window)
{
    auto *work = dynamic_cast<RunningWork *>(window);
    return work && work->hasRunningWork();
}

ScriptedFileDialog *g_files = nullptr;

const Work *workOf(const QString &entry)
{
    for (const Work &w : works()) {
        if (entry == QLatin1String(w.entry))
            return &w;
    }
    return nullptr;
}

bool workRunning(const Work &work, QWidget *window)
{
    // A row without a `running` function falls back on the window's own report.
    return work.running ? work.running(window) : reportsRunningWork(window);
}

QList<QWidget *> choiceBoxes(QWidget *window)
{
    // Where the work runs, and how a started run plays: the send mode of a
    // list, a bench's cycle mode and level, the addressing of a UDS send.
    static const QRegularExpression choice(QStringLiteral(
        "^(comboBox(.*(Dev|Channel|SerialPort).*|Sch|SendMode|ListSendMode|BakState|LigthLevel|RequestAddressType)"
        "|spinBox(Physical|Function|Response)Address|spinBoxRe[qs]ID|horizontalSliderAutoBrightSta)$"));
    QList<QWidget *> boxes;
    for (QWidget *box : window->findChildren<QWidget *>()) {
        const bool input = qobject_cast<QComboBox *>(box) || qobject_cast<QAbstractSpinBox *>(box)
                           || qobject_cast<QAbstractSlider *>(box);
        // isVisibleTo leaves out boxes hidden inside the window, such as those on a tab page not
        // in front, yet does not need the window itself to be shown.
        if (input && box->window() == window && box->isVisibleTo(window) && choice.match(box->objectName()).hasMatch())
            boxes << box;
    }
    return boxes;
}

QString shownValue(QWidget *box)
{
    if (auto *combo = qobject_cast<QComboBox *>(box))
        return combo->currentText();
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(box))
        return spin->text();
    if (auto *slider = qobject_cast<QAbstractSlider *>(box))
        return QString::number(slider->value());
    return QString();
}

const QList<OtherWorkBox> &otherWorkBoxes()
{
    static const QList<OtherWorkBox> list = {
        {"ElmosFlashLoaderAct_triggered", "comboBoxDevAndChannel",
         "the read-out's channel; \"Program All\" runs on the ticked rows, each on the one channel of its form"},
        {"MLXFlashLoaderAct_triggered", "comboBoxDevAndChannel",
         "the read-out's channel; \"Program All\" runs on the ticked rows, each on the one channel of its form"},
    };
    return list;
}

QStringList unlockedChoices(const QString &entry, QWidget *window)
{
    QStringList names;
    for (QWidget *box : choiceBoxes(window)) {
        // Entry and box must both match, so a box of the same name in another window is still
        // checked.
        const bool other = std::any_of(otherWorkBoxes().cbegin(), otherWorkBoxes().cend(), [&](const OtherWorkBox &o) {
            return entry == QLatin1String(o.entry) && box->objectName() == QLatin1String(o.box);
        });
        bool rowForm = false;
        // Climbs the parents up to the window and stops at the first ChipChannelForm.
        for (QWidget *p = box->parentWidget(); p && p != window && !rowForm; p = p->parentWidget())
            rowForm = qobject_cast<ChipChannelForm *>(p) != nullptr;
        if (!other && !rowForm && box->isEnabled())
            names << QStringLiteral("%1 (%2)").arg(box->objectName(), shownValue(box));
    }
    return names;
}

// Callers pass boxes that were enabled before the start: one disabled all along would be named
// here as well.
QStringList lockedBesideTheSharedLock(QWidget *window, const QList<QPointer<QWidget>> &boxes)
{
    QStringList names;
    auto *work = dynamic_cast<RunningWork *>(window);
    const QList<QWidget *> shared = work ? work->lockedBoxes() : QList<QWidget *>();
    for (const QPointer<QWidget> &box : boxes) {
        // A QPointer turns null when its box is deleted, so boxes that went away during the run
        // are skipped.
        if (!box || box->isEnabled() || shared.contains(box.data()))
            continue;
        SendPage *page = nullptr;
        // Finds the nearest send page around the box; a box outside any page has just the window's
        // shared lock to account for it.
        for (QWidget *p = box->parentWidget(); p && p != window && !page; p = p->parentWidget())
            page = qobject_cast<SendPage *>(p);
        if (!page || !page->lockedBoxes().contains(box.data()))
            names << box->objectName();
    }
    return names;
}

QMap<int, QString> processThreads()
{
    QMap<int, QString> threads;
    // Linux keeps one directory per thread here, named by the thread id.
    const QStringList ids = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &id : ids) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(id));
        // A thread can end between the listing and this open; it is then left out.
        if (comm.open(QIODevice::ReadOnly))
            threads.insert(id.toInt(), QString::fromUtf8(comm.readAll()).trimmed());
    }
    return threads;
}

QStringList threadsSince(const QMap<int, QString> &before)
{
    QStringList names;
    const QMap<int, QString> now = processThreads();
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        // Compared by id, so a thread that merely changed its name is not new. The kernel cuts
        // names to 15 characters, and "Thread (pooled)" is exactly 15, so the prefix still fits.
        if (!before.contains(it.key()) && !it.value().startsWith(QLatin1String("Thread (pooled)")))
            names << QStringLiteral("%1 (%2)").arg(it.value()).arg(it.key());
    }
    return names;
}

QStringList shownWindows()
{
    QStringList names;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible())
            names << QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->windowTitle();
    }
    return names;
}

} // namespace ClosingWalk
