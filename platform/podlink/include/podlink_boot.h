/*
 * podlink_boot.h: firmware calls of the adapter library (included by
 * podlink.h): the adapter's own bootloader, firmware files, the hardware
 * information, the output pins and the UART links to the SENT modules.
 *
 * Firmware files
 *  A firmware file is the image, then the 16-byte MD5 digest of the image,
 *  then a 32-byte FIRMWARE_HEADER:
 *      [ image (ImageLength bytes) | MD5(image) | FIRMWARE_HEADER ]
 *  The header begins with "PLF", holds the model code in byte 3 and ends
 *  with the CRC-32 (zlib) of its first 28 bytes, all words little-endian.
 *  A file without header ("headerless form") is the image followed by its
 *  digest. BOOT_CheckFirmwareFile accepts either form when the sizes and the
 *  digest agree; BOOT_ReadFirmwareHeader reads the header of the first form.
 *  Adapter images begin with a 64-byte APP_DESCRIPTOR that names the model,
 *  version, firmware name and build date the adapter reports once it runs
 *  the image; SENT module images are encrypted (Flags bit 0) with AES-256 in
 *  CBC mode, zero initial vector, over every whole 16-byte block of the
 *  image; a last part shorter than a block stays plain. PlainCrc32 is the
 *  CRC-32 of the image after decryption, so that a wrong key is found before
 *  anything is written.
 *
 * Adapter bootloader
 *  - The adapter runs either its application or its bootloader (DEV_INFO
 *    Functions bit 0 set). BOOT_JumpTo(0x08000000) restarts it into the
 *    bootloader; BOOT_JumpTo(application start) starts the application
 *    written last. Both accept the command, then the adapter leaves the bus
 *    (scans no longer list it, every call on it fails) and comes back a
 *    moment later, closed, in its new state: DEV_ReconnectUsb (or opening
 *    it) brings it back under the same handle.
 *  - The application area starts at 0x08040000 on adapters whose handle's
 *    top byte is 0x54 and at 0x08020000 on all others, and ends at
 *    0x08200000. Only the bootloader erases and writes it.
 *  - BOOT_WriteFirmware programs erased bytes only (flash programs bits from
 *    1 to 0); flag 1 writes image data, flag 0 the 16-byte digest.
 *    BOOT_CheckMD5 compares the MD5 of the written image with the digest
 *    written last. The application starts only from a checked image whose
 *    APP_DESCRIPTOR names the adapter's model; otherwise the adapter comes
 *    back in its bootloader.
 *
 * SENT module links (adapters whose handle has bit 23 set)
 *  - Two modules (handle top byte 0x53) or four, module k on UART channel k.
 *    UART_Init at 5,000,000 bit/s on channel k selects the module link k;
 *    any other rate puts the LIN-port channel in UART mode (podlink.h).
 *  - Output pin 0x400 (IO_ConfigOutputs, IO_WritePins) is the modules' boot
 *    pin: low holds them in their bootloader at their next start command.
 *  - Frames: 0x55, command, 16-bit payload length, payload, CRC-16/XMODEM
 *    of everything before it, big-endian. Commands: 0x00 nothing (answers
 *    0x00), 0xAA start (boot pin low: bootloader, answer 1; high: the
 *    application when a valid one is written, answer 0, else stay, answer
 *    1), 0x10 erase (32-bit image length; answer 0, or 2 outside the
 *    bootloader, 6 too long), 0x11 write (32-bit offset and up to 1024
 *    bytes; answer 0, 7 for a frame whose CRC is wrong, 4 outside the
 *    bootloader, 5 for bytes not erased, 6 past the erased length). A
 *    frame that is not complete or not well formed gets no answer. Answers
 *    arrive after the frame's time on the line and the module's work.
 */
#ifndef PODLINK_BOOT_H
#define PODLINK_BOOT_H

#include "podlink_types.h"

#ifndef PODLINK_API
#  if defined(_WIN32)
#    define PODLINK_API __declspec(dllexport)
#  else
#    define PODLINK_API __attribute__((visibility("default")))
#  endif
#endif

#pragma pack(push, 1)

/* Trailer of a firmware file, 32 bytes. */
typedef struct _FIRMWARE_HEADER {
    uint8_t  Magic[3];     /* "PLF" */
    uint8_t  Model;        /* the adapter family the image is built for (top byte of its handles); 0x80 SENT module */
    uint32_t Version;      /* major.minor.patch as 8.8.16 bits */
    uint32_t ImageLength;  /* bytes of the image before the digest */
    uint32_t PlainCrc32;   /* CRC-32 of the decrypted image (encrypted images), 0 otherwise */
    uint8_t  Flags;        /* bit0 image encrypted */
    uint8_t  Reserved[11];
    uint32_t HeaderCrc32;  /* CRC-32 of bytes 0..27 */
} FIRMWARE_HEADER;

/* First 64 bytes of an adapter (or SENT module) image. */
typedef struct _APP_DESCRIPTOR {
    char     Magic[4];     /* "PLAD" */
    uint8_t  Model;        /* as FIRMWARE_HEADER.Model */
    uint8_t  Reserved[3];
    uint32_t Version;      /* major.minor.patch as 8.8.16 bits */
    char     FirmwareName[32];
    char     BuildDate[20]; /* "yyyy/MM/dd hh:mm:ss" */
} APP_DESCRIPTOR;

/* Hardware information, 64 bytes. */
typedef struct _HARDWARE_INFO {
    char     ChipModel[16];
    char     ProductModel[16];
    uint32_t HardwareVersion;
    uint8_t  CANChannels;
    uint8_t  LINChannels;
    uint8_t  Reserved1[7];
    uint8_t  EEPROMSizeKB;
    uint8_t  FlashSizeMB;
    uint8_t  Reserved2;
    char     ProductionDate[14];
    uint8_t  EthernetControl;
    uint8_t  VbatOutChannels;
} HARDWARE_INFO;

#pragma pack(pop)

PODLINK_STATIC_ASSERT(sizeof(FIRMWARE_HEADER) == 32, "FIRMWARE_HEADER is 32 bytes");
PODLINK_STATIC_ASSERT(offsetof(FIRMWARE_HEADER, Model) == 3, "FIRMWARE_HEADER.Model");
PODLINK_STATIC_ASSERT(offsetof(FIRMWARE_HEADER, Flags) == 16, "FIRMWARE_HEADER.Flags");
PODLINK_STATIC_ASSERT(offsetof(FIRMWARE_HEADER, HeaderCrc32) == 28, "FIRMWARE_HEADER.HeaderCrc32");
PODLINK_STATIC_ASSERT(sizeof(APP_DESCRIPTOR) == 64, "APP_DESCRIPTOR is 64 bytes");
PODLINK_STATIC_ASSERT(sizeof(HARDWARE_INFO) == 64, "HARDWARE_INFO is 64 bytes");
PODLINK_STATIC_ASSERT(offsetof(HARDWARE_INFO, HardwareVersion) == 32, "HARDWARE_INFO.HardwareVersion");
PODLINK_STATIC_ASSERT(offsetof(HARDWARE_INFO, CANChannels) == 36, "HARDWARE_INFO.CANChannels");
PODLINK_STATIC_ASSERT(offsetof(HARDWARE_INFO, EEPROMSizeKB) == 45, "HARDWARE_INFO.EEPROMSizeKB");
PODLINK_STATIC_ASSERT(offsetof(HARDWARE_INFO, FlashSizeMB) == 46, "HARDWARE_INFO.FlashSizeMB");
PODLINK_STATIC_ASSERT(offsetof(HARDWARE_INFO, ProductionDate) == 48, "HARDWARE_INFO.ProductionDate");
PODLINK_STATIC_ASSERT(offsetof(HARDWARE_INFO, EthernetControl) == 62, "HARDWARE_INFO.EthernetControl");

#define PODLINK_BOOT_ADDRESS       0x08000000u /* BOOT_JumpTo target of the bootloader */
#define PODLINK_APP_FLASH_END      0x08200000u /* end of the application area */
#define PODLINK_FIRMWARE_FILE_MAX  (16u << 20) /* larger files are refused by the file calls */
#define PODLINK_SENT_UART_BAUD     5000000u    /* UART_Init rate of the SENT module links */
#define PODLINK_SENT_BOOT_PIN      0x400u

#ifdef __cplusplus
extern "C" {
#endif

/* path: file name in the file system's encoding. Result: 1 when the file is a firmware file
 * (either form, digest right), 0 otherwise. Needs no device. */
PODLINK_API int BOOT_CheckFirmwareFile(const char *path);
/* path as above; header: filled when the file ends in a valid header. Result: 1 read, 0 none. */
PODLINK_API int BOOT_ReadFirmwareHeader(const char *path, FIRMWARE_HEADER *header);
/* address: PODLINK_BOOT_ADDRESS or the application start. Result: 1 accepted (the adapter then
 * leaves and comes back), 0 refused. */
PODLINK_API int BOOT_JumpTo(int handle, uint32_t address);
/* Erases [start, end) of the application area (bootloader only). Result: 1 erased, 0 failure. */
PODLINK_API int BOOT_EraseFirmware(int handle, uint32_t start, uint32_t end);
/* Programs length bytes at address (bootloader only, erased bytes); flag 1 image data, 0 the
 * 16-byte digest. Result: 1 written, 0 failure. */
PODLINK_API int BOOT_WriteFirmware(int handle, uint32_t address, const uint8_t *data, uint32_t length, uint8_t flag);
/* Result: 1 when the MD5 of length bytes from start equals the digest written last, 0 otherwise. */
PODLINK_API int BOOT_CheckMD5(int handle, uint32_t start, uint32_t length);
/* info: 64-byte record to fill. Result: 1 filled, 0 failure. */
PODLINK_API int DEV_GetHardwareInfo(int handle, HARDWARE_INFO *info);

/* pinMask: output pins to configure; mode: drive mode code (2 push-pull). Result: 0 or negative. */
PODLINK_API int IO_ConfigOutputs(int handle, uint32_t pinMask, uint8_t mode);
/* pinMask: configured output pins to drive; level: their new levels (bits under the mask). Result: 0 or negative. */
PODLINK_API int IO_WritePins(int handle, uint32_t pinMask, uint32_t level);

/* Empties the receive buffer of a UART channel (module link or LIN-port UART mode). Result: 0 or negative. */
PODLINK_API int UART_FlushRx(int handle, uint8_t channel);
/* data, length: bytes to send on a module link. Result: 0 sent, negative failure
 * (PODLINK_ERR_UNSUPPORTED on a LIN-port channel in UART mode, which only listens). */
PODLINK_API int UART_Write(int handle, uint8_t channel, const uint8_t *data, int length);

#ifdef __cplusplus
}
#endif

#endif /* PODLINK_BOOT_H */
