#ifndef SENTMODULEUPGRADE_H
#define SENTMODULEUPGRADE_H

// The upgrade of an adapter's SENT modules (adapters whose handle has bit
// 23 set: two modules when the top byte is 0x53, else four, module k on
// UART channel k). The boot pin (output 0x400) low holds the modules in
// their bootloader; the image goes to each module in frames of 1024 bytes
// over the UART at 5 Mbit/s, decrypted on the way (FirmwareCipher, one CBC
// chain over the whole image), and the pin high lets them start the new
// application.
//
// Frame: 0x55, command, 16-bit payload length, payload, CRC-16/XMODEM of
// the bytes before it; multi-byte fields big-endian. Commands: 0x00 (no
// operation), 0xAA (start: answer 1 in the bootloader, 0 in the
// application), 0x10 erase (32-bit image length, answer 0), 0x11 write
// (32-bit offset, at most 1024 bytes, answer 0).
//
// The image is checked before any pin or UART is touched: the file (the
// library's check and, with a header, Model 0x80), its size (at most 65536
// bytes with its trailer), the key (a setting) and, when the header carries
// the CRC-32 of the decrypted image, that the key decrypts it.
//
// Every step and failure is reported through the log hook; a failure ends
// the run with false and leaves pin and modules as they are, so that the
// upgrade can be started again. Waits go through WaitClock. Runs in any one
// thread.

#include "podlink.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <cstdint>
#include <functional>

class FirmwareCipher;

class SentModuleUpgrade
{
    Q_DECLARE_TR_FUNCTIONS(SentModuleUpgrade)

public:
    static constexpr int MaxFileSize = 65536;
    static constexpr int FrameData = 1024;
    static constexpr uint32_t BootPin = 0x400;

    explicit SentModuleUpgrade(std::function<void(const QString &)> log);

    // Upgrades every SENT module of the adapter with the file; key is the
    // 32-byte image key (empty: not set).
    bool run(int handle, const QString &fileName, const QByteArray &key);

    // Number of SENT modules of a handle (0 without bit 23).
    static int moduleCount(int handle);
    // A complete frame.
    static QByteArray frame(uint8_t command, const QByteArray &payload);
    // The write frame of the image piece at offset (at most FrameData
    // bytes), with its whole 16-byte blocks decrypted in place.
    static QByteArray writeFrame(const QByteArray &image, int offset, FirmwareCipher &cipher, uint8_t *chain);

    // The image part of a SENT module file and what its header says.
    struct Loaded
    {
        QByteArray image;
        bool hasHeader = false;
        uint8_t model = 0;
        uint32_t plainCrc32 = 0;  // 0: not given
        bool encrypted = true;
    };
    enum class LoadError { None, Empty, CheckFailed, Unreadable, TooLarge, WrongModel };
    // Reads and checks the file (the library's checks included).
    static LoadError load(const QString &fileName, Loaded *out);
    // The same on file contents whose header was read (hasHeader) or not.
    static LoadError fromBytes(const QByteArray &bytes, const FIRMWARE_HEADER *header, Loaded *out);
    // True when the key decrypts the image to the CRC its header names (or
    // the header names none).
    static bool keyFits(const Loaded &loaded, const QByteArray &key);

private:
    bool send(int handle, int channel, const QByteArray &frame);
    int readAnswer(int handle, int channel, uint8_t *first);
    void log(const QString &text);

    std::function<void(const QString &)> m_log;
};

#endif // SENTMODULEUPGRADE_H
