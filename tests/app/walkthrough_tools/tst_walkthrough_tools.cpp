// The README's walkthroughs of the tools that work on the default
// scenario's adapters, followed as a new user follows them: the program's
// own device dock scans the simulated adapters, the tool opens from the main
// window, its rows are the dock's devices and channels (the scan's model
// table), and the simulated peers answer with their true bus timing.

#include "appsettings.h"
#include "chipchannelform.h"
#include "chiprunkeeper.h"
#include "dialogmlxflashloader.h"
#include "dockwalk.h"
#include "hubregistry.h"
#include "mainwindow.h"
#include "metatypes.h"
#include "podlink_sim.h"
#include "podlink_sim_chips.h"
#include "scriptedprompter.h"
#include "simchipbench.h"
#include "testenv.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include <memory>

namespace {

constexpr quint32 kBench = 0x56020303; // the default scenario's chip bench

} // namespace

class TestWalkthroughTools : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MainWindow> w;
    std::unique_ptr<ScriptedPrompter> prompter;

    bool startProgram(quint32 handle)
    {
        w = std::make_unique<MainWindow>();
        if (!qEnvironmentVariable("FERRO_SCREENSHOT_DIR").isEmpty()) {
            w->resize(1500, 950);
            w->show();
        }
        return DockWalk::waitForDevice(w->deviceManager(), handle);
    }

private slots:
    void initTestCase()
    {
        registerCoreMetaTypes();
        initConfigDir();
        resetDataCacheDir();
        auto s = openSettings();
        for (const char *key : {"Ferrolyzer/AutoFullScreen", "Ferrolyzer/AutoSoftwareUpdate",
                                "Ferrolyzer/AutoFirmwareUpdate"})
            s->setValue(QLatin1String(key), false);
        s->sync();
        Hub::registerBuiltInClasses();
    }

    void init()
    {
        QVERIFY(podsim::loadScenarioFile("default"));
        prompter = std::make_unique<ScriptedPrompter>(QMessageBox::Ok);
    }

    void cleanup()
    {
        if (w)
            w->close();
        w.reset();
        prompter.reset();
        SimChipBench::useRealTime();
    }

    // Melexis station: every LIN channel of every adapter is a row, none
    // ticked; LIN5 of the chip bench ticked and programmed over plain LIN
    // with the example images. The run ends SUCCESS, and not before the
    // frames it put on the bus have ended: the bus time is the run's.
    void melexisStation()
    {
        QVERIFY(startProgram(kBench));
        // The seconds of bus time pass on the simulator's virtual clock,
        // moved by the loader's own waits.
        SimChipBench::useVirtualTime();
        w->MLXFlashLoaderAct_triggered();
        auto *station = qobject_cast<DialogMLXFlashLoader *>(w->heldWindow(Hub::Tool::MLXFlashLoader));
        QVERIFY(station);
        ChipChannelForm *lin5 = nullptr;
        for (ChipChannelForm *f : station->forms()) {
            auto *box = f->findChild<QCheckBox *>(QStringLiteral("checkBox"));
            QVERIFY(box && !box->isChecked());
            if (quint32(f->devHandle()) == kBench && f->linIndex() == 4)
                lin5 = f;
        }
        QVERIFY(station->forms().size() > 8);
        QVERIFY(lin5);
        lin5->findChild<QCheckBox *>(QStringLiteral("checkBox"))->click();
        station->loaderFileEdit()->setText(QStringLiteral(FERRO_EXAMPLES "/mlx_loader.hex"));
        station->appFileEdit()->setText(QStringLiteral(FERRO_EXAMPLES "/mlx_app.hex"));
        station->nvramFileEdit()->setText(QStringLiteral(FERRO_EXAMPLES "/mlx_nvram.hex"));
        podsim::clearLinBusLog(kBench, 4);
        int64_t endedAtUs = 0;
        bool succeeded = false;
        connect(station->keeper(), &ChipRunKeeper::processEnd, station, [&](int h, char ch, bool ok) {
            if (quint32(h) == kBench && ch == 4) {
                endedAtUs = podsim::nowUs();
                succeeded = ok;
            }
        });
        const int64_t startedAtUs = podsim::nowUs();
        station->on_pushButtonStartAll_clicked();
        QTRY_VERIFY_WITH_TIMEOUT(endedAtUs != 0, 120000);
        QVERIFY(!station->keeper()->anyRunning());
        const QString status = lin5->findChild<QLabel *>(QStringLiteral("labelStatus"))->text();
        QVERIFY2(succeeded && status.startsWith(QStringLiteral("Program NVRAM Success!")), qPrintable(status));
        // Only the ticked row ran.
        for (const podsim::CallRecord &c : podsim::callLog("LIN_EX_MasterTransfer"))
            if (quint32(c.handle) == kBench)
                QCOMPARE(c.channel, 4);
        const std::vector<podsim::LinWireFrame> log = podsim::linBusLog(kBench, 4);
        QVERIFY(log.size() > 100);
        QVERIFY(log.front().startUs >= startedAtUs);
        QVERIFY2(endedAtUs >= log.back().endUs,
                 qPrintable(QStringLiteral("the run ended %1 ms before its last frame")
                                .arg((log.back().endUs - endedAtUs) / 1000.0)));
        station->close();
    }
};

FERRO_TEST_MAIN(TestWalkthroughTools)
#include "tst_walkthrough_tools.moc"
