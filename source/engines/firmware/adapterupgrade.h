#ifndef ADAPTERUPGRADE_H
#define ADAPTERUPGRADE_H

// The adapter firmware upgrade: checks the firmware file against the
// adapter, brings the adapter into its bootloader, erases and writes the
// application area in blocks of 5120 bytes, writes the image's MD5 digest
// and has the adapter check it, starts the new application and reconnects.
//
// Two variants run the same sequence:
//  - Dialog: the firmware update dialog's upgrade of one adapter (or of one
//    adapter of a batch). It scans and opens the adapter first, asks before
//    flashing a file made for another model (unless it runs in a batch),
//    reads the device information up to 11 times, reconnects through scans,
//    and closes the adapter after a successful upgrade.
//  - Background: the device dock's upgrade in ThreadBootloader, on an
//    adapter that is open already. It asks nothing, reads the device
//    information up to 51 times, reconnects with DEV_ReconnectUsb alone,
//    reports the progress of the writing in percent, and checks at the end
//    that the adapter left its bootloader.
//
// Every step is reported through Hooks::report: a text, a progress (0..100,
// -1 for a step whose length is unknown) and a state that is true only in
// the final success report. Failures are reported once and end the run with
// false; the adapter is left as the last step left it (for example in its
// bootloader after a failed write), so that the upgrade can be started
// again.
//
// Waits go through WaitClock, on the loop every wait for an adapter takes
// (ReconnectPoll). An adapter that keeps coming back without
// running its bootloader is asked to jump at most MaxBootJumps times.
//
// Threads: a run uses only its own buffers, the adapter library and the
// hooks, so it may run in a worker thread (Background); the hooks are then
// called in that thread.

#include "podlink.h"
#include "reconnectpoll.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <functional>

class AdapterUpgrade
{
    Q_DECLARE_TR_FUNCTIONS(AdapterUpgrade)

public:
    enum class Variant { Dialog, Background };

    struct Hooks
    {
        std::function<void(const QString &text, int progress, bool state)> report;
        // Dialog, not in a batch: the file's model differs; true continues.
        std::function<bool()> confirmModelMismatch;
        // Dialog: the device information read after a reconnect.
        std::function<void(const DEV_INFO &info, const QString &functions)> showInfo;
    };

    static constexpr uint32_t BootloaderAddress = 0x08000000u;
    static constexpr int BlockSize = 5120;
    static constexpr int MaxBootJumps = 5;
    static constexpr int ReconnectWindowMs = 5000;

    AdapterUpgrade(Variant variant, Hooks hooks);

    // Upgrades the adapter with the file; batch (Dialog) asks no question.
    bool run(int handle, const QString &fileName, bool batch);

    // The start of the application area: 0x08040000 when the handle's top
    // byte is 0x54, else 0x08020000.
    static uint32_t appStart(int handle);
    // True when an image built for `model` (FIRMWARE_HEADER.Model) runs on
    // the adapter: top bytes 0x41, 0x42, 0x43 and 0x45 take model 0x41,
    // every other top byte its own value.
    static bool modelMatches(uint8_t model, int handle);

    // Device access of the dialog (USB or network by the handle).
    static int scanDevices(int *handles, int capacity, bool network);
    static bool openDevice(int handle);
    static bool reconnectDevice(int handle);
    static void closeDevice(int handle);
    static bool handleListed(int handle, bool network);

private:
    struct Image;
    void report(const QString &text, int progress = 0, bool state = false);
    bool loadFile(const QString &fileName, int handle, bool batch, Image *image);
    bool readInfo(int handle, DEV_INFO *info, QString *functions);
    bool readInfoWithRetries(int handle, DEV_INFO *info, QString *functions);
    bool enterBootloader(int handle, DEV_INFO *info);
    bool reconnectAfterJump(int handle);
    // The waits for the adapter go through the program's one reconnect loop
    // (ReconnectPoll, as DeviceService::pollReconnect does) on WaitClock.
    static ReconnectPoll::Pass waitPass(int intervalMs);
    static bool awaitAfterJump(const std::function<bool()> &attempt);
    bool writeImage(int handle, const Image &image);

    Variant m_variant;
    Hooks m_hooks;
};

#endif // ADAPTERUPGRADE_H
