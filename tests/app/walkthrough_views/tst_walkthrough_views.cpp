// The README's walkthroughs of the trace views, followed as a new user
// follows them in English on the default scenario: the device dock scans the
// simulated adapters, channels start through their rows and the real channel
// dialogs, views and windows open from the main window's menus, and what the
// README says the user sees shows in them (the demo traffic, an opened BLF
// trace, auto-saved files, played-back rows, a periodic frame, the bus load).
//
// With FERRO_SCREENSHOT_DIR set and a real X server (tools/screenshots.sh)
// the walks save the README's pictures of the states they reach.

#include "appsettings.h"
#include "busviewcontroller.h"
#include "busviewtracefiles.h"
#include "canformatter.h"
#include "canviewform.h"
#include "dialogcanloadrate.h"
#include "dialogcanplayback.h"
#include "dialoglinplayback.h"
#include "dockwalk.h"
#include "docpictures.h"
#include "userpaths.h"
#include "formsendmsg.h"
#include "formsendmsgtable.h"
#include "helpers.h"
#include "hubregistry.h"
#include "hubwindows.h"
#include "linformatter.h"
#include "linusermodel.h"
#include "linviewform.h"
#include "mainwindow.h"
#include "metatypes.h"
#include "podlink_sim.h"
#include "scriptedfiledialog.h"
#include "scriptedprompter.h"
#include "testenv.h"
#include "usermodel.h"
#include "walkthroughstart.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QtTest>

#include <memory>

namespace {

using DockWalk::Port;

constexpr quint32 kDemo = 0x53010203; // the CAN FD + LIN adapter with the demo nodes
const QString kCan1 = QStringLiteral("[53010203][CAN1]");
const QString kCan2 = QStringLiteral("[53010203][CAN2]");
const QString kLin1 = QStringLiteral("[53010203][LIN1]");
const QString kLin2 = QStringLiteral("[53010203][LIN2]");

void choose(QWidget *parent, const char *name, const QString &text)
{
    auto *box = parent->findChild<QComboBox *>(QLatin1String(name));
    QVERIFY2(box, name);
    const int i = box->findText(text);
    QVERIFY2(i >= 0, qPrintable(QStringLiteral("%1 has no item \"%2\"").arg(QLatin1String(name), text)));
    box->setCurrentIndex(i);
}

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

// Sets a channel box to the entry of the channel, once the box offers it.
bool pick(QComboBox *box, const QString &channel)
{
    if (!box)
        return false;
    const int i = itemWith(box, channel);
    if (i < 0)
        return false;
    box->setCurrentIndex(i);
    return true;
}

// The rows of a view's model that contain `text` in any cell.
template <class Model>
int rowsWith(Model *model, const QString &text)
{
    int n = 0;
    for (qint64 i = 0; model && i < qint64(model->getMsgNum()); ++i)
        if (model->getRowData(i).join(QLatin1Char('|')).contains(text))
            ++n;
    return n;
}

template <class Model>
QString someRows(Model *model)
{
    QStringList rows;
    for (qint64 i = 0; model && i < qint64(model->getMsgNum()) && i < 5; ++i)
        rows << model->getRowData(i).join(QLatin1Char('|'));
    return rows.join(QLatin1Char('\n'));
}

// The first rows that contain `text`, for messages.
template <class Model>
QString rowsText(Model *model, const QString &text)
{
    QStringList rows;
    for (qint64 i = 0; model && i < qint64(model->getMsgNum()) && rows.size() < 3; ++i) {
        const QString row = model->getRowData(i).join(QLatin1Char('|'));
        if (row.contains(text))
            rows << row;
    }
    return rows.join(QLatin1Char('\n'));
}

// Where `n` rows of two views differ (all but the line number), empty when
// they are the same.
QString rowsDiffer(UserModel *a, qint64 aFrom, UserModel *b, qint64 bFrom, qint64 n)
{
    for (qint64 i = 0; i < n; ++i) {
        const QStringList x = a->getRowData(aFrom + i).mid(1);
        const QStringList y = b->getRowData(bFrom + i).mid(1);
        if (x != y)
            return QStringLiteral("row %1: %2 / %3").arg(i).arg(x.join(QLatin1Char('|')), y.join(QLatin1Char('|')));
    }
    return QString();
}

// The frame count a trace's summary names ("42 frames read").
qint64 framesRead(const QString &summary)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("(\\d+) frames read")).match(summary);
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

// Triggers the main window's menu entry the README names by its path of
// Chinese texts, found by their English translations; empty when it ran,
// else what is missing.
QString fromMenu(MainWindow *w, std::initializer_list<const char *> items)
{
    QStringList path;
    for (const char *item : items)
        path << QString::fromUtf8(item);
    const auto english = [](const QString &text) {
        return QCoreApplication::translate("MainWindow", text.toUtf8().constData()).remove(QLatin1Char('&'));
    };
    QMenu *menu = nullptr;
    for (QMenu *m : w->findChildren<QMenu *>())
        if (m->title().remove(QLatin1Char('&')) == english(path.first()))
            menu = m;
    if (!menu)
        return QStringLiteral("no menu \"%1\"").arg(english(path.first()));
    for (int i = 1; i < path.size(); ++i) {
        QAction *found = nullptr;
        QStringList texts;
        for (QAction *a : menu->actions()) {
            texts << a->text();
            if (a->text().remove(QLatin1Char('&')) == english(path.at(i)))
                found = a;
        }
        if (!found)
            return QStringLiteral("\"%1\" has no \"%2\" (%3)").arg(menu->title(), english(path.at(i)), texts.join(QStringLiteral(", ")));
        if (found->menu()) {
            menu = found->menu();
            continue;
        }
        if (i != path.size() - 1 || !found->isEnabled())
            return QStringLiteral("\"%1\" cannot be triggered").arg(found->text());
        found->trigger();
        return QString();
    }
    return QStringLiteral("\"%1\" is a menu").arg(menu->title());
}

template <class Window>
Window *onlyWindow(MainWindow *w)
{
    const QList<Window *> windows = w->findChildren<Window *>();
    return windows.size() == 1 ? windows.first() : nullptr;
}

template <class View>
QList<View *> viewsOf(MainWindow *w, Hub::ViewKind kind)
{
    QList<View *> out;
    for (QWidget *v : w->views(kind))
        if (auto *view = qobject_cast<View *>(v))
            out << view;
    return out;
}

template <class View>
bool traceIdle(View *view)
{
    auto *files = view->template findChild<BusViewTraceFiles *>();
    return files && !files->isBusy();
}

// A small CAN trace in ASC: `n` frames of `id`, 10 ms apart, with a data
// pattern no demo node sends.
QString writeCanAsc(const QString &path, int n, int id)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    f.write("date Thu Dec 17 07:00:00.000 am 2026\nbase hex  timestamps absolute\n");
    for (int i = 0; i < n; ++i)
        f.write(QStringLiteral("%1 1 %2 Rx d 8 A5 5A C3 3C %3 00 00 00\n")
                    .arg(i * 0.01, 0, 'f', 6)
                    .arg(id, 0, 16)
                    .arg(i, 2, 16, QLatin1Char('0'))
                    .toUpper()
                    .toLatin1());
    return path;
}

// A small LIN trace in ASC: `n` frames of `id` with two data bytes.
QString writeLinAsc(const QString &path, int n, int id)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    f.write("date Thu Dec 17 07:00:00.000 am 2026\nbase hex  timestamps absolute\n");
    for (int i = 0; i < n; ++i)
        f.write(QStringLiteral("%1 L1 %2 Rx 2 B7 %3\n")
                    .arg(i * 0.02, 0, 'f', 6)
                    .arg(id, 0, 16)
                    .arg(i, 2, 16, QLatin1Char('0'))
                    .toLatin1());
    return path;
}

} // namespace

// Opens what the README names by its menu path (the Chinese texts, shown in
// their English translations).
#define OPEN_MENU(...)                                                                                               \
    do {                                                                                                             \
        const QString missing_ = fromMenu(w, {__VA_ARGS__});                                              \
        QVERIFY2(missing_.isEmpty(), qPrintable(missing_));                                                          \
    } while (false)

class TestWalkthroughViews : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<HubWindows::Session> session;
    MainWindow *w = nullptr;
    std::unique_ptr<ScriptedPrompter> prompter;
    std::unique_ptr<ScriptedFileDialog> files;
    std::unique_ptr<QTemporaryDir> dir;

    bool startProgram()
    {
        session = std::make_unique<HubWindows::Session>();
        w = &session->main();
        w->resize(1560, 950);
        return DockWalk::waitForDevice(w->deviceManager(), kDemo);
    }

    void start(Port port, int channel, int protocol, std::function<void(QDialog *)> fill = nullptr)
    {
        DockWalk::Start s;
        s.handle = kDemo;
        s.port = port;
        s.channel = channel;
        s.protocol = protocol;
        s.fill = std::move(fill);
        QString problem;
        QVERIFY2(session->startChannel(s, &problem), qPrintable(problem));
        noPrompts();
    }

    void startLin(int channel, bool master)
    {
        start(Port::LIN, channel, BUS_LIN, [master](QDialog *d) {
            choose(d, "comboBoxMasterMode", master ? QStringLiteral("Master") : QStringLiteral("Slave"));
        });
    }

    void noPrompts()
    {
        QVERIFY2(prompter->prompts().isEmpty(), qPrintable(prompter->texts().join(QLatin1Char('\n'))));
    }

    // The CAN view that shows the channel; a new view from "New View ›
    // New CAN View" is set to it when none does.
    bool canViewShowing(const QString &channel)
    {
        for (CANViewForm *v : viewsOf<CANViewForm>(w, Hub::ViewKind::CAN))
            if (v->controller()->currentEntry().contains(channel))
                return true;
        return false;
    }

    CANViewForm *canViewOn(const QString &channel)
    {
        for (CANViewForm *v : viewsOf<CANViewForm>(w, Hub::ViewKind::CAN))
            if (v->controller()->currentEntry().contains(channel))
                return v;
        const QString missing = fromMenu(w, {"新增视图", "新增CAN视图", "新增CAN视图"});
        const QList<CANViewForm *> views = viewsOf<CANViewForm>(w, Hub::ViewKind::CAN);
        if (!missing.isEmpty() || views.isEmpty())
            return nullptr;
        CANViewForm *v = views.last();
        auto *box = v->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
        if (!QTest::qWaitFor([&] { return pick(box, channel); }, 10000))
            return nullptr;
        return v->controller()->currentEntry().contains(channel) ? v : nullptr;
    }

    LINViewForm *linViewOn(const QString &channel)
    {
        for (LINViewForm *v : viewsOf<LINViewForm>(w, Hub::ViewKind::LIN))
            if (v->controller()->currentEntry().contains(channel))
                return v;
        const QString missing = fromMenu(w, {"新增视图", "新增LIN视图", "新增LIN视图"});
        const QList<LINViewForm *> views = viewsOf<LINViewForm>(w, Hub::ViewKind::LIN);
        if (!missing.isEmpty() || views.isEmpty())
            return nullptr;
        LINViewForm *v = views.last();
        auto *box = v->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
        if (!QTest::qWaitFor([&] { return pick(box, channel); }, 10000))
            return nullptr;
        return v->controller()->currentEntry().contains(channel) ? v : nullptr;
    }

    // A row's settings as a user opens them (the gear in the row's third
    // cell), drawn as `picture`, and left without a change.
    void openRowSettings(PlaybackDialog *playback, int row, const char *picture)
    {
        auto *table = playback->findChild<QTableWidget *>();
        QVERIFY(table);
        // The settings icon is painted in the row's third cell.
        QTableWidgetItem *gear = table->item(row, 2);
        QVERIFY(gear);
        const QPoint at = table->visualItemRect(gear).center();
        QString title;
        BusViewController::setDialogHook([&](QDialog *d) {
            title = d->windowTitle();
            d->show();
            DocPictures::save(d, QLatin1String(picture));
            return int(QDialog::Rejected);
        });
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        BusViewController::setDialogHook({});
        QVERIFY2(!title.isEmpty(), "the row's settings did not open");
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
        prompter = std::make_unique<ScriptedPrompter>(QMessageBox::Yes);
        files = std::make_unique<ScriptedFileDialog>();
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
    }

    void cleanup()
    {
        CANViewForm::setDialogHook(nullptr);
        session.reset();
        w = nullptr;
        files.reset();
        prompter.reset();
        dir.reset();
        // The states judged inside a dialog's event loop.
        const QStringList cut = DocPictures::takeFailed();
        QVERIFY2(cut.isEmpty(), qPrintable(QStringLiteral("cut: ") + cut.join(QLatin1String(", "))));
    }

    // CAN1 of the CAN FD adapter started from the dock opens a CAN view with
    // the demo traffic (EngineData, 0x100, among it). What it recorded,
    // written as BLF by the view's own writer, opened through the data menu
    // into a second view: the message names the frames read and the view
    // holds every one of them with the IDs and data of the first.
    void canViewAndBlfTrace()
    {
        QVERIFY(startProgram());
        start(Port::CAN, 0, BUS_CAN);
        QTRY_VERIFY(!viewsOf<CANViewForm>(w, Hub::ViewKind::CAN).isEmpty());
        CANViewForm *view = viewsOf<CANViewForm>(w, Hub::ViewKind::CAN).first();
        QVERIFY2(view->controller()->currentEntry().contains(kCan1), qPrintable(view->controller()->currentEntry()));
        QTRY_VERIFY_WITH_TIMEOUT(view->model()->getMsgNum() >= 20, 20000);
        QTRY_VERIFY2_WITH_TIMEOUT(rowsWith(view->model(), QStringLiteral("|0x100|8|")) > 0,
                                  qPrintable(someRows(view->model())), 20000);
        QVERIFY(DocPictures::save(w, "mainwindow.png"));
        DocPictures::floatView(view, QSize(1500, 820)); // taken out whole: every column
        QVERIFY(DocPictures::save(view, "canview.png"));

        // The frames held at this moment, saved through the data menu as BLF.
        const QString blf = dir->filePath(QStringLiteral("demo.blf"));
        QString blfFilter;
        for (const QString &f : view->traceSaveFilter().split(QStringLiteral(";;")))
            if (f.contains(QStringLiteral("(*.blf)")))
                blfFilter = f;
        QVERIFY2(!blfFilter.isEmpty(), qPrintable(view->traceSaveFilter()));
        files->acceptNext({blf}, blfFilter);
        view->ActSaveData_triggered();
        QTRY_VERIFY_WITH_TIMEOUT(traceIdle(view) && QFileInfo(blf).size() > 0, 20000);
        noPrompts();
        // The status bar confirms the save with the number of frames.
        QTRY_VERIFY2_WITH_TIMEOUT(w->statusBar()->currentMessage().endsWith(QStringLiteral(" frames to ") + blf),
                                  qPrintable(w->statusBar()->currentMessage()), 10000);
        const QRegularExpressionMatch saved
            = QRegularExpression(QStringLiteral("^Saved (\\d+) frames")).match(w->statusBar()->currentMessage());
        QVERIFY2(saved.hasMatch(), qPrintable(w->statusBar()->currentMessage()));
        prompter->clear();

        OPEN_MENU("新增视图", "新增CAN视图", "新增CAN视图");
        const QList<CANViewForm *> views = viewsOf<CANViewForm>(w, Hub::ViewKind::CAN);
        QCOMPARE(views.size(), 2);
        CANViewForm *reader = views.last();
        files->acceptNext({blf});
        reader->ActOpenData_triggered();
        QTRY_VERIFY_WITH_TIMEOUT(traceIdle(reader) && !prompter->prompts().isEmpty(), 20000);
        const QString summary = prompter->texts().last();
        const qint64 read = framesRead(summary);
        QVERIFY2(read >= 20, qPrintable(summary));
        QCOMPARE(read, saved.captured(1).toLongLong());
        QVERIFY2(summary.contains(QStringLiteral("(format: BLF)")), qPrintable(summary));
        QVERIFY2(summary.contains(QStringLiteral("file channel 1 → CAN1")), qPrintable(summary));
        QVERIFY2(qint64(reader->model()->getMsgNum()) >= read, qPrintable(summary));
        // Every frame comes back as the first view recorded it: ID,
        // length, data, time, direction and type.
        const QString differ = rowsDiffer(reader->model(), 0, view->model(), 0, read);
        QVERIFY2(differ.isEmpty(), qPrintable(differ));
        reader->parentWidget()->raise();
        DocPictures::floatView(reader, QSize(1500, 790));
        // The summary the view gave when the file was read, above it.
        // (The file named as it was chosen, without the test's folder.)
        QString toldText = summary;
        toldText.replace(QFileInfo(blf).absolutePath() + QLatin1Char('/'), QString());
        QMessageBox told(QMessageBox::Information, prompter->prompts().last().title, toldText);
        told.setWindowModality(Qt::NonModal);
        told.show();
        QVERIFY(DocPictures::save({&told, reader}, "canview_blf.png"));
        told.close();
    }

    // "Auto save" of a running CAN view: the dialog names the view and its
    // channel; with a folder and BLF chosen the view records into a file;
    // unchecking writes every queued frame and closes the file, which then
    // opens whole in another view.
    void canAutoSave()
    {
        QVERIFY(startProgram());
        start(Port::CAN, 0, BUS_CAN);
        QTRY_VERIFY(!viewsOf<CANViewForm>(w, Hub::ViewKind::CAN).isEmpty());
        CANViewForm *view = viewsOf<CANViewForm>(w, Hub::ViewKind::CAN).first();
        const QString folder = dir->filePath(QStringLiteral("auto"));
        QString target;
        CANViewForm::setDialogHook([&](QDialog *d) {
            if (d->objectName() != QLatin1String("DialogAutoSaveCANSetting"))
                return int(QDialog::Rejected);
            target = d->findChild<QLabel *>(QStringLiteral("labelTarget"))->text();
            d->findChild<QComboBox *>(QStringLiteral("comboBoxFileType"))->setCurrentText(QStringLiteral(".blf"));
            d->findChild<QLineEdit *>(QStringLiteral("lineEditFileDir"))->setText(folder);
            d->findChild<QSpinBox *>(QStringLiteral("spinBoxFileFrameMaxNum"))->setValue(1000000);
            d->show();
            showUserPaths(d, {{dir->path(), QStringLiteral("~/traces")}});
            DocPictures::save(d, "canplayback-autosave.png");
            d->findChild<QLineEdit *>(QStringLiteral("lineEditFileDir"))->setText(folder); // the shown text only
            QMetaObject::invokeMethod(d, "on_buttonBox_accepted");
            return d->result();
        });
        QAction *act = view->controller()->autoSaveAction();
        act->trigger();
        CANViewForm::setDialogHook(nullptr);
        QVERIFY(act->isChecked());
        QVERIFY2(target.contains(kCan1), qPrintable(target));
        const qint64 before = view->model()->getMsgNum();
        QTRY_VERIFY_WITH_TIMEOUT(qint64(view->model()->getMsgNum()) >= before + 50, 20000);
        // The stop first hands on the frames that wait for their turn in
        // time: into the view's file and the recording.
        act->trigger();
        const qint64 stopped = view->model()->getMsgNum();
        QVERIFY(!act->isChecked());
        noPrompts();
        const QStringList written = QDir(folder).entryList({QStringLiteral("*.blf")}, QDir::Files);
        QCOMPARE(written.size(), 1);

        OPEN_MENU("新增视图", "新增CAN视图", "新增CAN视图");
        CANViewForm *reader = viewsOf<CANViewForm>(w, Hub::ViewKind::CAN).last();
        QVERIFY(reader != view);
        files->acceptNext({QDir(folder).filePath(written.first())});
        reader->ActOpenData_triggered();
        QTRY_VERIFY_WITH_TIMEOUT(traceIdle(reader) && !prompter->prompts().isEmpty(), 20000);
        // The file holds every frame the view accepted while it recorded.
        const QString summary = prompter->texts().last();
        QCOMPARE(framesRead(summary), stopped - before);
        QVERIFY2(qint64(reader->model()->getMsgNum()) >= stopped - before, qPrintable(summary));
        const QString differ = rowsDiffer(reader->model(), 0, view->model(), before, stopped - before);
        QVERIFY2(differ.isEmpty(), qPrintable(differ));
    }

    // "Send Data › Send CAN Data › Playback": a trace file becomes a row;
    // played onto CAN1 it shows in the view of CAN1 and arrives on the wired
    // partner CAN2; with "Send to Bus" off it goes only into the views.
    void canPlayback()
    {
        QVERIFY(startProgram());
        start(Port::CAN, 0, BUS_CAN);
        start(Port::CAN, 1, BUS_CAN);
        CANViewForm *own = canViewOn(kCan1);
        QVERIFY(own);
        CANViewForm *partner = canViewOn(kCan2);
        QVERIFY(partner && partner != own);

        OPEN_MENU("发送数据", "发送CAN数据", "数据回放");
        auto *playback = onlyWindow<DialogCANPlayback>(w);
        QVERIFY(playback);
        playback->show();
        auto *channels = playback->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
        QTRY_VERIFY2(pick(channels, kCan1), qPrintable(itemsOf(channels)));
        QVERIFY(playback->findChild<QCheckBox *>(QStringLiteral("checkBoxSendToBus"))->isChecked());
        QCOMPARE(playback->findChild<QPushButton *>(QStringLiteral("pushButtonListSend"))->text(), QStringLiteral("Send list"));
        QSignalSpy added(playback, &PlaybackDialog::filesAdded);
        files->acceptNext({writeCanAsc(dir->filePath(QStringLiteral("play.asc")), 20, 0x6A1)});
        playback->findChild<QPushButton *>(QStringLiteral("pushButtonAddFile"))->click();
        QTRY_COMPARE_WITH_TIMEOUT(added.size(), 1, 20000);
        QCOMPARE(playback->rowCount(), 1);
        noPrompts();
        QCOMPARE(playback->rowFrames(0), 20);
        // Wide enough for every column, the trace in a user's folder.
        playback->resize(qMax(playback->width(), 1300), playback->height());
        showUserPaths(playback, {{dir->path(), QStringLiteral("~/traces")}});
        QVERIFY(DocPictures::save(playback, "canplayback.png"));
        openRowSettings(playback, 0, "canplayback-settings.png");
        if (QTest::currentTestFailed())
            return;
        const QString played = QStringLiteral("|0x6A1|8|A5 5A C3 3C");
        playback->pressRowButton(0);
        QCOMPARE(playback->rowButtonText(0), QStringLiteral("Pause"));
        QTRY_COMPARE_WITH_TIMEOUT(playback->rowButtonText(0), QStringLiteral("Send"), 20000);
        QTRY_VERIFY2_WITH_TIMEOUT(rowsWith(partner->model(), played) == 20, qPrintable(rowsText(partner->model(), played)), 20000);
        QVERIFY2(rowsText(partner->model(), played).contains(QStringLiteral("|Receive|")),
                 qPrintable(rowsText(partner->model(), played)));
        QTRY_VERIFY2_WITH_TIMEOUT(rowsWith(own->model(), played) == 20, qPrintable(rowsText(own->model(), played)), 20000);

        // With "Send to Bus" off the row plays only into the views: the
        // view of CAN1 shows it again, nothing more reaches CAN2.
        playback->findChild<QCheckBox *>(QStringLiteral("checkBoxSendToBus"))->click();
        QVERIFY(!playback->findChild<QCheckBox *>(QStringLiteral("checkBoxSendToBus"))->isChecked());
        playback->pressRowButton(0);
        QTRY_COMPARE_WITH_TIMEOUT(playback->rowButtonText(0), QStringLiteral("Send"), 20000);
        QTRY_VERIFY2_WITH_TIMEOUT(rowsWith(own->model(), played) == 40, qPrintable(rowsText(own->model(), played)), 20000);
        QCOMPARE(rowsWith(partner->model(), played), 20);
        playback->close();
        noPrompts();
    }

    // A LIN channel started from the dock opens a LIN view: LIN1 as slave
    // watches the demo schedule of the adapter's LIN master, with the slaves'
    // answers.
    void linView()
    {
        QVERIFY(startProgram());
        startLin(0, false);
        QTRY_VERIFY(!viewsOf<LINViewForm>(w, Hub::ViewKind::LIN).isEmpty());
        LINViewForm *view = viewsOf<LINViewForm>(w, Hub::ViewKind::LIN).first();
        QVERIFY2(view->controller()->currentEntry().contains(kLin1), qPrintable(view->controller()->currentEntry()));
        // BCM_Command (0x10) from the master, Wiper_Status (0x20) and
        // Light_Sensor (0x21) answered by the slaves.
        for (const char *id : {"|10 [", "|20 [", "|21 ["})
            QTRY_VERIFY2_WITH_TIMEOUT(rowsWith(view->model(), QLatin1String(id)) > 0,
                                      qPrintable(QLatin1String(id) + QLatin1Char('\n') + someRows(view->model())), 20000);
        DocPictures::floatView(view, QSize(1500, 820));
        QVERIFY(DocPictures::save(view, "linview.png"));
    }

    // "Send Data › Send LIN Data › Playback" on LIN1 started as master: the
    // file's row plays through the master schedule; the frames arrive on
    // LIN2 (the other end of the wire) in order with their recorded gaps;
    // with "Send to Bus" off they go only into the views.
    void linPlayback()
    {
        QVERIFY(startProgram());
        startLin(0, true);
        startLin(1, false);
        LINViewForm *own = linViewOn(kLin1);
        QVERIFY(own);
        LINViewForm *partner = linViewOn(kLin2);
        QVERIFY(partner && partner != own);

        OPEN_MENU("发送数据", "发送LIN数据", "数据回放");
        auto *playback = onlyWindow<DialogLINPlayback>(w);
        QVERIFY(playback);
        playback->show();
        auto *channels = playback->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
        QTRY_VERIFY2(pick(channels, kLin1), qPrintable(itemsOf(channels)));
        QSignalSpy added(playback, &PlaybackDialog::filesAdded);
        files->acceptNext({writeLinAsc(dir->filePath(QStringLiteral("play.asc")), 10, 0x2A)});
        playback->findChild<QPushButton *>(QStringLiteral("pushButtonAddFile"))->click();
        QTRY_COMPARE_WITH_TIMEOUT(added.size(), 1, 20000);
        QCOMPARE(playback->rowCount(), 1);
        noPrompts();
        // Wide enough for every column, the trace in a user's folder.
        playback->resize(qMax(playback->width(), 1300), playback->height());
        showUserPaths(playback, {{dir->path(), QStringLiteral("~/traces")}});
        QVERIFY(DocPictures::save(playback, "linplayback.png"));
        openRowSettings(playback, 0, "linplayback-settings.png");
        if (QTest::currentTestFailed())
            return;
        playback->pressRowButton(0);
        const QString played = QStringLiteral("|2A [6A]|B7 ");
        QTRY_VERIFY2_WITH_TIMEOUT(rowsWith(partner->model(), played) == 10, qPrintable(rowsText(partner->model(), played) + QStringLiteral("\nLIN2 view: ") + someRows(partner->model()) + QStringLiteral("\nLIN1 view: ") + someRows(own->model())), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(playback->rowButtonText(0), QStringLiteral("Send"), 20000);
        // The file's frames in their order, with their recorded 20 ms gaps.
        QList<double> times;
        for (qint64 i = 0; i < qint64(partner->model()->getMsgNum()); ++i) {
            const QStringList row = partner->model()->getRowData(i);
            const QString text = row.join(QLatin1Char('|'));
            if (!text.contains(played))
                continue;
            QVERIFY2(text.contains(QStringLiteral("B7 %1|").arg(times.size(), 2, 10, QLatin1Char('0'))), qPrintable(text));
            times << row.value(1 + LINFormatter::ColTime).toDouble(); // after the line number
        }
        QCOMPARE(times.size(), 10);
        const double gap = (times.last() - times.first()) / 9;
        QVERIFY2(gap >= 0.018 && gap < 0.5, qPrintable(QString::number(gap)));
        QTRY_VERIFY2_WITH_TIMEOUT(rowsWith(own->model(), played) == 10, qPrintable(rowsText(own->model(), played)), 20000);

        // With "Send to Bus" off the row plays only into the views: the
        // view of LIN1 shows it again, nothing more reaches LIN2.
        playback->findChild<QCheckBox *>(QStringLiteral("checkBoxSendToBus"))->click();
        QVERIFY(!playback->findChild<QCheckBox *>(QStringLiteral("checkBoxSendToBus"))->isChecked());
        playback->pressRowButton(0);
        QTRY_COMPARE_WITH_TIMEOUT(playback->rowButtonText(0), QStringLiteral("Send"), 20000);
        QTRY_VERIFY2_WITH_TIMEOUT(rowsWith(own->model(), played) == 20, qPrintable(rowsText(own->model(), played)), 20000);
        QCOMPARE(rowsWith(partner->model(), played), 10);
        playback->close();
        noPrompts();
    }

    // "Send Data › Send CAN Data › Normal Send" beside the CAN view of CAN1:
    // a frame sent periodically appears in the sending channel's view as
    // sent, and in the view of the wired partner CAN2 as received.
    void canSendBesideView()
    {
        QVERIFY(startProgram());
        start(Port::CAN, 0, BUS_CAN);
        start(Port::CAN, 1, BUS_CAN);
        // The open view takes the channel started last once the hub has the
        // start: only then are the views chosen, or the one picked for CAN1
        // may turn to CAN2 under the test.
        QTRY_VERIFY_WITH_TIMEOUT(canViewShowing(kCan2), 10000);
        CANViewForm *view = canViewOn(kCan1);
        QVERIFY(view);
        CANViewForm *partner = canViewOn(kCan2);
        QVERIFY(partner && partner != view);

        OPEN_MENU("发送数据", "发送CAN数据", "普通发送");
        auto *window = qobject_cast<FormSendMsgTable *>(w->heldWindow(Hub::Tool::SendCANDataNormal));
        QVERIFY(window);
        window->show();
        auto *page = qobject_cast<FormSendMsg *>(window->pages().first());
        QVERIFY(page);
        auto *channels = page->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
        QVERIFY2(pick(channels, kCan1), qPrintable(itemsOf(channels)));
        page->findChild<QSpinBox *>(QStringLiteral("spinBoxMsgID"))->setValue(0x6B2);
        page->findChild<QLineEdit *>(QStringLiteral("lineEditData"))->setText(QStringLiteral("5A A5 3C C3 01 02 03 04"));
        page->findChild<QSpinBox *>(QStringLiteral("spinBoxMsgPeriod"))->setValue(20);
        page->findChild<QSpinBox *>(QStringLiteral("spinBoxSendTimes"))->setValue(10);
        page->findChild<QSpinBox *>(QStringLiteral("spinBoxSendMsgNum"))->setValue(1);
        page->findChild<QPushButton *>(QStringLiteral("pushButtonSend"))->click();
        const QString frame = QStringLiteral("|0x6B2|8|5A A5 3C C3 01 02 03 04|");
        QTRY_VERIFY2_WITH_TIMEOUT(rowsWith(view->model(), frame) == 10, qPrintable(someRows(view->model())), 20000);
        QTRY_VERIFY2_WITH_TIMEOUT(rowsWith(partner->model(), frame) == 10, qPrintable(someRows(partner->model())), 20000);
        // Sent on CAN1 every 20 ms by the adapter's time, received on CAN2.
        QList<double> times;
        for (qint64 i = 0; i < qint64(view->model()->getMsgNum()); ++i) {
            const QStringList row = view->model()->getRowData(i);
            if (!row.join(QLatin1Char('|')).contains(frame))
                continue;
            QVERIFY2(row.contains(QStringLiteral("Transmit")), qPrintable(row.join(QLatin1Char('|'))));
            times << row.value(view->columnOf(CANFormatter::ColTime)).toDouble();
        }
        QCOMPARE(times.size(), 10);
        const double period = (times.last() - times.first()) / 9;
        QVERIFY2(period >= 0.015 && period < 0.5, qPrintable(QString::number(period)));
        // The sent rows lie among the received ones in one time order: the
        // send window reports what it sent after the receive thread has read
        // newer frames.
        double last = -1;
        for (qint64 i = 0; i < qint64(view->model()->getMsgNum()); ++i) {
            const QStringList row = view->model()->getRowData(i);
            const double t = row.value(view->columnOf(CANFormatter::ColTime)).toDouble();
            QVERIFY2(t >= last, qPrintable(QStringLiteral("row %1 at %2 after %3: %4").arg(i).arg(t).arg(last)
                                               .arg(row.join(QLatin1Char('|')))));
            last = t;
        }
        QVERIFY2(rowsText(partner->model(), frame).contains(QStringLiteral("|Receive|")),
                 qPrintable(rowsText(partner->model(), frame)));
        // The send window above the view taken out of the main window, one
        // as wide as the other: the window at the size the picture shows it
        // first, then the view as wide.
        DocPictures::sizeForPicture({window});
        view->parentWidget()->raise();
        DocPictures::floatView(view, QSize(window->width(), 560));
        // The sent frames lie among the demo traffic received since: as a
        // user does, "Scroll Display" off (Ctrl+R) and the view scrolled to
        // the first sent row, so the sent rows show amid what came between.
        qint64 firstSent = -1;
        for (qint64 i = 0; firstSent < 0 && i < qint64(view->model()->getMsgNum()); ++i)
            if (view->model()->getRowData(i).join(QLatin1Char('|')).contains(frame))
                firstSent = i;
        QVERIFY(firstSent >= 0);
        QVERIFY(view->controller()->scrollAction()->isChecked());
        view->controller()->scrollAction()->trigger();
        QVERIFY(!view->controller()->scrollAction()->isChecked());
        view->controller()->mapper()->setValue(qMax<qint64>(0, firstSent - 2));
        QTRY_VERIFY(qint64(view->model()->rowOffset()) == qMax<qint64>(0, firstSent - 2));
        QVERIFY(DocPictures::save({window, view}, "cansend.png"));
        QCOMPARE(view->width(), window->width());
        window->close();
        noPrompts();
    }

    // "Advanced › Bus load" on CAN1 of the demo traffic: the chart shows a
    // load above zero, and "Save in real time" streams the values into a
    // CSV file, complete once saving stops.
    void busLoad()
    {
        QVERIFY(startProgram());
        start(Port::CAN, 0, BUS_CAN);
        OPEN_MENU("高级功能", "总线利用率");
        auto *load = onlyWindow<DialogCANLoadRate>(w);
        QVERIFY(load);
        load->show();
        auto *channels = load->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
        QTRY_VERIFY2(pick(channels, kCan1), qPrintable(itemsOf(channels)));
        const auto loaded = [load] {
            for (double v : load->meter().loadHistory())
                if (v > 0)
                    return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(loaded(), 20000);
        // Tall enough for both plots, as a user enlarges it.
        load->resize(qMax(load->width(), 1000), qMax(load->height(), 600));
        QVERIFY(DocPictures::save(load, "busload.png", 2500));

        const QString csv = dir->filePath(QStringLiteral("load.csv"));
        files->acceptNext({csv});
        auto *save = load->findChild<QPushButton *>(QStringLiteral("pushButtonSaveToFile"));
        save->click();
        QVERIFY(load->saving());
        QCOMPARE(save->text(), QStringLiteral("Stop saving"));
        // Three refreshes of the chart, each a row of the file: the
        // history moves on with every refresh.
        int refreshes = 0;
        QVector<double> seen = load->meter().loadHistory();
        QTRY_VERIFY_WITH_TIMEOUT([&] {
            if (load->meter().loadHistory() != seen) {
                seen = load->meter().loadHistory();
                ++refreshes;
            }
            return refreshes >= 3;
        }(), 20000);
        save->click();
        QVERIFY(!load->saving());
        noPrompts();
        QFile f(csv);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = f.readAll().split('\n');
        QVERIFY2(lines.size() >= 3, qPrintable(QString::number(lines.size())));
        QCOMPARE(lines.first().trimmed(), QByteArray("Bus load,Frame rate"));
        bool someLoad = false;
        for (int i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            if (line.isEmpty())
                continue;
            const QList<QByteArray> cells = line.split(',');
            QCOMPARE(cells.size(), 2);
            someLoad = someLoad || cells.first().toDouble() > 0;
        }
        QVERIFY(someLoad);
        load->close();
        noPrompts();
    }
};

FERRO_TEST_MAIN(TestWalkthroughViews)
#include "tst_walkthrough_views.moc"
