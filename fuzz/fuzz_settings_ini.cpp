// Settings files users copy between machines (the main settings file and
// the layout files, INI) on arbitrary contents: the check that a layout file
// is readable before it is used (isReadableIniFile), and the readers of the
// CAN and LIN UDS settings, the trace views' display settings of every bus
// and the curve windows' settings. Whatever a reader takes from the file,
// written back and read again, is the same record. (Run with
// ASAN_OPTIONS=detect_leaks=0: the offscreen platform keeps its screen until
// exit.)
#include "appsettings.h"
#include "busdisplaysetting.h"
#include "candisplaysetting.h"
#include "canudssetting.h"
#include "lindisplaysetting.h"
#include "linudssetting.h"
#include "linudssettingstore.h"
#include "sentdisplaysetting.h"
#include "sifdisplaysetting.h"
#include "waveshowsetting.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSettings>
#include "fuzzscratch.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

bool sameLin(const LIN_UDSSetting &a, const LIN_UDSSetting &b)
{
    // CheckType is read from an older key and never written.
    return a.ReqAddr == b.ReqAddr && a.RespAddr == b.RespAddr && a.NAD == b.NAD && a.FrameTime == b.FrameTime
        && a.PhyAddr == b.PhyAddr && a.FuncAddr == b.FuncAddr && a.TimeOutMs == b.TimeOutMs
        && a.TesterPresentTimeMs == b.TesterPresentTimeMs && a.TesterPresentPara == b.TesterPresentPara
        && a.TesterPresentEnabled == b.TesterPresentEnabled && a.TesterPresentNoResp == b.TesterPresentNoResp
        && a.TesterPresentAddrType == b.TesterPresentAddrType && a.SeedKeyDll == b.SeedKeyDll
        && a.SeedEx == b.SeedEx;
}

template <class S>
bool sameDisplay(const S &a, const S &b)
{
    return a.ShowMask == b.ShowMask && a.GetMsgColorIndex == b.GetMsgColorIndex
        && a.SendMsgColorIndex == b.SendMsgColorIndex && a.GetMsgBackColorIndex == b.GetMsgBackColorIndex
        && a.SendMsgBackColorIndex == b.SendMsgBackColorIndex && a.ErrorMsgColorIndex == b.ErrorMsgColorIndex
        && a.ErrorMsgBackColorIndex == b.ErrorMsgBackColorIndex && a.TimeFormat == b.TimeFormat
        && a.DataShowFormat == b.DataShowFormat;
}

struct Setup
{
    std::unique_ptr<QGuiApplication> app;
    Setup()
    {
        // As in the program: values the settings store keeps as
        // "@Variant(...)" may be images, which need the application object.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz_settings_ini";
        static char *argv[] = {name, nullptr};
        app = std::make_unique<QGuiApplication>(argc, argv);
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Never destroyed: the application object must outlive every static of
    // Qt's that its destruction would touch. Held by a pointer the compiler
    // keeps, so that the leak check sees it reachable.
    static Setup *volatile setup = new Setup;
    (void)setup;
    // A new folder every time: the settings store caches files by name.
    static quint64 serial = 0;
    const QString folder = fuzzScratchFolder().path() + QStringLiteral("/r%1/").arg(++serial);
    QDir().mkpath(folder);
    configDir = folder;
    const QString path = folder + QLatin1String(kMainSettingsFile);
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    (void)isReadableIniFile(path);

    {
        QSettings in(path, QSettings::IniFormat);
        QSettings out(folder + QStringLiteral("again.ini"), QSettings::IniFormat);

        CAN_UDSSetting can;
        uint8_t type = 0;
        CANUDSSettings::load(in, &can, &type);
        CANUDSSettings::save(out, can, type);
        CAN_UDSSetting canAgain;
        uint8_t typeAgain = 0;
        CANUDSSettings::load(out, &canAgain, &typeAgain);
        if (canAgain != can || typeAgain != type)
            __builtin_trap();

        LIN_UDSSetting lin;
        LINUDSSettings::load(in, &lin);
        LINUDSSettings::saveDiagnostic(out, lin);
        LINUDSSettings::saveProgramming(out, lin);
        LIN_UDSSetting linAgain;
        LINUDSSettings::load(out, &linAgain);
        if (!sameLin(lin, linAgain))
            __builtin_trap();

        const CAN_DISPLAY_SETTING cd = readCANDisplaySetting(in);
        writeCANDisplaySetting(out, cd);
        if (!sameDisplay(cd, readCANDisplaySetting(out)))
            __builtin_trap();
        const LIN_DISPLAY_SETTING ld = readLINDisplaySetting(in);
        writeLINDisplaySetting(out, ld);
        const LIN_DISPLAY_SETTING ldAgain = readLINDisplaySetting(out);
        if (!sameDisplay(ld, ldAgain) || ld.ShowErrFrame != ldAgain.ShowErrFrame)
            __builtin_trap();
        const SIF_DISPLAY_SETTING sd = readSifDisplaySetting(in);
        writeSifDisplaySetting(out, sd);
        const SIF_DISPLAY_SETTING sdAgain = readSifDisplaySetting(out);
        if (!sameDisplay(sd, sdAgain) || sd.ShowErrFrame != sdAgain.ShowErrFrame)
            __builtin_trap();
        const SENT_DISPLAY_SETTING td = readSENTDisplaySetting(in);
        writeSENTDisplaySetting(out, td);
        if (readSENTDisplaySetting(out) != td)
            __builtin_trap();
        for (const char *group : {"KWPSetting", "MeLiBuSetting", "ELINSSetting", "LUMIBUSSetting", "UCANSetting"}) {
            const QString g = QString::fromLatin1(group);
            const BUS_DISPLAY_SETTING bd = BusDisplaySetting::read(in, g);
            BusDisplaySetting::write(out, g, bd);
            if (BusDisplaySetting::read(out, g) != bd)
                __builtin_trap();
        }
    }

    // The curve windows' settings of the main file, written into the main
    // file of another folder and read from there.
    const QString clean = folder + QStringLiteral("clean/");
    QDir().mkpath(clean);
    for (const char *bus : {"CAN", "LIN"}) {
        const QString word = QString::fromLatin1(bus);
        configDir = folder;
        QStringList problems;
        const WaveShowSetting w = loadWaveSetting(word, int32_t(0x53010203), 0, &problems);
        configDir = clean;
        saveWaveSetting(word, int32_t(0x53010203), 0, w);
        QStringList again;
        if (loadWaveSetting(word, int32_t(0x53010203), 0, &again) != w || !again.isEmpty())
            __builtin_trap();
    }

    QDir(folder).removeRecursively();
    return 0;
}
