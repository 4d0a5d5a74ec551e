/*
 * binlog.h: reading and writing BLF (binary logging format) trace files.
 *
 * A BLF file is a 144-byte file header ("LOGG") followed by objects. Each
 * object starts with a 16-byte base header ("LOBJ", header size, header
 * version, object size, object type) and, for header version 1, 16 more
 * bytes (object flags, client index, object version, 64-bit time stamp);
 * version 2 headers are 40 bytes long. Frame objects are stored inside
 * LOG_CONTAINER objects whose payload is either stored as is or compressed
 * with zlib (deflate in a zlib wrapper); a container states the size of its
 * payload uncompressed. An object may begin in one container and end in the
 * next.
 *
 * Reading: BLCreateFile(path, BL_GENERIC_READ) (or BLCreateFileFromMemory,
 * BLCreateFileFromStream), then BLPeekObject to see the
 * next object's base header, and BLReadObjectSecure or BLSkipObject to take
 * it. Objects are handed out with a version 1 header whatever the file holds
 * (a version 2 header is converted, its original time stamp dropped), so the
 * object body always starts at byte 32 of the caller's buffer. The time
 * stamp unit is given by the object flags (BL_OBJ_FLAG_TIME_TEN_MICS or
 * BL_OBJ_FLAG_TIME_ONE_NANS). Unknown object types are skipped by their
 * size. A truncated file ends quietly after its last whole object; a file
 * whose structure is broken (bad signature, absurd sizes, undecodable
 * container) ends at the break. A container is inflated whole into the size
 * it states (libdeflate); one whose stated size is wrong, or that a cut file
 * ends inside, is inflated as a stream instead (zlib), keeping what it
 * holds. BLGetLastError tells which of these ended
 * the reading. No size taken from a file is trusted beyond the limits below:
 * nothing larger than BL_MAX_OBJECT_SIZE or BL_MAX_CONTAINER_SIZE is ever
 * allocated.
 *
 * Writing: BLCreateFile(path, BL_GENERIC_WRITE), BLSetApplication,
 * BLSetMeasurementStartTime, BLSetWriteOptions (compression level 0 stores
 * containers uncompressed, 1..9 compresses them at that zlib level, whole
 * containers at a time with libdeflate),
 * then BLWriteObject for every object and BLCloseHandle, which writes the
 * last container and completes the file header. Containers hold 128 KiB of
 * objects before they are compressed; BLFlushFileBuffers writes the current
 * partial container at once and flushes the file (a recorder calls it so
 * that a crash loses little).
 *
 * A handle belongs to one thread at a time; different handles may be used
 * from different threads at once. Calls on BL_INVALID_HANDLE or a closed
 * handle fail. The library uses only the C++ standard library, libdeflate and
 * zlib.
 */
#ifndef BINLOG_H
#define BINLOG_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#  define BINLOG_API
#else
#  define BINLOG_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef void *BLHANDLE;
#define BL_INVALID_HANDLE ((BLHANDLE)(intptr_t)-1)

/* Access of BLCreateFile. */
#define BL_GENERIC_READ  0x80000000u
#define BL_GENERIC_WRITE 0x40000000u

#define BL_OBJ_SIGNATURE 0x4A424F4Cu /* "LOBJ" in file order */
#define BL_FILE_SIGNATURE 0x47474F4Cu /* "LOGG" in file order */

/* Object types. */
#define BL_OBJ_TYPE_UNKNOWN          0
#define BL_OBJ_TYPE_CAN_MESSAGE      1
#define BL_OBJ_TYPE_CAN_ERROR        2
#define BL_OBJ_TYPE_CAN_OVERLOAD     3
#define BL_OBJ_TYPE_CAN_STATISTIC    4
#define BL_OBJ_TYPE_APP_TRIGGER      5
#define BL_OBJ_TYPE_ENV_INTEGER      6
#define BL_OBJ_TYPE_ENV_DOUBLE       7
#define BL_OBJ_TYPE_ENV_STRING       8
#define BL_OBJ_TYPE_ENV_DATA         9
#define BL_OBJ_TYPE_LOG_CONTAINER    10
#define BL_OBJ_TYPE_LIN_MESSAGE      11
#define BL_OBJ_TYPE_CAN_DRIVER_ERROR 31
#define BL_OBJ_TYPE_LIN_WAKEUP       21
#define BL_OBJ_TYPE_LIN_MESSAGE2     57
#define BL_OBJ_TYPE_LIN_SND_ERROR2   58
#define BL_OBJ_TYPE_LIN_RCV_ERROR2   61
#define BL_OBJ_TYPE_LIN_WAKEUP2      62
#define BL_OBJ_TYPE_APP_TEXT         65
#define BL_OBJ_TYPE_REALTIMECLOCK    71
#define BL_OBJ_TYPE_CAN_ERROR_EXT    73
#define BL_OBJ_TYPE_CAN_MESSAGE2     86
#define BL_OBJ_TYPE_GLOBAL_MARKER    96
#define BL_OBJ_TYPE_CAN_FD_MESSAGE   100
#define BL_OBJ_TYPE_CAN_FD_MESSAGE_64 101
#define BL_OBJ_TYPE_CAN_FD_ERROR_64  104

/* Object flags: unit of the object's time stamp. */
#define BL_OBJ_FLAG_TIME_TEN_MICS 0x00000001u
#define BL_OBJ_FLAG_TIME_ONE_NANS 0x00000002u

/* Container compression methods. */
#define BL_COMPRESSION_NONE 0
#define BL_COMPRESSION_ZLIB 2

/* Limits on what a file may ask the reader to hold. */
#define BL_MAX_OBJECT_SIZE    (4u * 1024u * 1024u)
#define BL_MAX_CONTAINER_SIZE (16u * 1024u * 1024u)
#define BL_MAX_FILE_HEADER    (64u * 1024u)
#define BL_CONTAINER_PAYLOAD  (128u * 1024u)

/* Results of BLGetLastError. */
#define BL_OK              0 /* nothing went wrong (the end of a file is not an error) */
#define BL_ERR_OPEN        1 /* the file cannot be opened or created */
#define BL_ERR_NOT_BLF     2 /* the file does not start with a BLF file header */
#define BL_ERR_TRUNCATED   3 /* the file ends inside an object or container */
#define BL_ERR_CORRUPT     4 /* bad signature, impossible size or undecodable container */
#define BL_ERR_IO          5 /* reading or writing the file failed */
#define BL_ERR_ARGUMENT    6 /* a call was given a wrong handle, mode, buffer or object */
#define BL_ERR_UNSUPPORTED 7 /* a container uses a compression method this library lacks */

#pragma pack(push, 1)

/* Date and time as the file header stores it; DayOfWeek 0 = Sunday. */
typedef struct BLSystemTime {
    uint16_t Year;
    uint16_t Month;
    uint16_t DayOfWeek;
    uint16_t Day;
    uint16_t Hour;
    uint16_t Minute;
    uint16_t Second;
    uint16_t Milliseconds;
} BLSystemTime;

/* What the file header says. StatisticsSize must be set by the caller to
 * the size it passes (136); fewer bytes are filled when it is smaller. */
typedef struct BLFileStatistics {
    uint32_t StatisticsSize;
    uint8_t ApplicationId;
    uint8_t ApplicationMajor;
    uint8_t ApplicationMinor;
    uint8_t ApplicationBuild;
    uint64_t FileSize;
    uint64_t UncompressedFileSize;
    uint32_t ObjectCount;
    uint32_t ObjectsRead;
    BLSystemTime MeasurementStartTime;
    BLSystemTime LastObjectTime;
    uint32_t Reserved[18];
} BLFileStatistics;

typedef struct BLObjectHeaderBase {
    uint32_t Signature;
    uint16_t HeaderSize;
    uint16_t HeaderVersion;
    uint32_t ObjectSize;
    uint32_t ObjectType;
} BLObjectHeaderBase;

typedef struct BLObjectHeader {
    BLObjectHeaderBase Base;
    uint32_t ObjectFlags;
    uint16_t ClientIndex;
    uint16_t ObjectVersion;
    uint64_t ObjectTimeStamp;
} BLObjectHeader;

/* Version 2 header as it lies in files (readers receive version 1). */
typedef struct BLObjectHeader2 {
    BLObjectHeaderBase Base;
    uint32_t ObjectFlags;
    uint8_t TimeStampStatus;
    uint8_t Reserved;
    uint16_t ObjectVersion;
    uint64_t ObjectTimeStamp;
    uint64_t OriginalTimeStamp;
} BLObjectHeader2;

/* CAN message (type 1); flags bit 0 transmit, bit 7 remote; ID bit 31 extended. */
typedef struct BLCanMessage {
    BLObjectHeader Header;
    uint16_t Channel;
    uint8_t Flags;
    uint8_t Dlc;
    uint32_t Id;
    uint8_t Data[8];
} BLCanMessage;

/* CAN message 2 (type 86): a CAN message with its frame length and bit count. */
typedef struct BLCanMessage2 {
    BLObjectHeader Header;
    uint16_t Channel;
    uint8_t Flags;
    uint8_t Dlc;
    uint32_t Id;
    uint8_t Data[8];
    uint32_t FrameLength;
    uint8_t BitCount;
    uint8_t Reserved1;
    uint16_t Reserved2;
} BLCanMessage2;

/* CAN FD message (type 100); CanFdFlags bit 0 EDL, bit 1 BRS, bit 2 ESI. */
typedef struct BLCanFdMessage {
    BLObjectHeader Header;
    uint16_t Channel;
    uint8_t Flags;
    uint8_t Dlc;
    uint32_t Id;
    uint32_t FrameLength;
    uint8_t ArbBitCount;
    uint8_t CanFdFlags;
    uint8_t ValidDataBytes;
    uint8_t Reserved1;
    uint32_t Reserved2;
    uint8_t Data[64];
    uint32_t Reserved3;
} BLCanFdMessage;

/* CAN FD message 64 (type 101); Flags bit 4 remote, bit 12 EDL, bit 13 BRS,
 * bit 14 ESI; Dir non-zero for a transmitted frame. The file may hold fewer
 * than 64 data bytes: the rest of the buffer is zero after a read. */
typedef struct BLCanFdMessage64 {
    BLObjectHeader Header;
    uint8_t Channel;
    uint8_t Dlc;
    uint8_t ValidDataBytes;
    uint8_t TxCount;
    uint32_t Id;
    uint32_t FrameLength;
    uint32_t Flags;
    uint32_t BtrCfgArb;
    uint32_t BtrCfgData;
    uint32_t TimeOffsetBrsNs;
    uint32_t TimeOffsetCrcDelNs;
    uint16_t BitCount;
    uint8_t Dir;
    uint8_t ExtDataOffset;
    uint32_t Crc;
    uint8_t Data[64];
    uint8_t ExtData[8];
} BLCanFdMessage64;

/* Extended CAN error frame (type 73). */
typedef struct BLCanErrorFrameExt {
    BLObjectHeader Header;
    uint16_t Channel;
    uint16_t Length;
    uint32_t Flags;
    uint8_t Ecc;
    uint8_t Position;
    uint8_t Dlc;
    uint8_t Reserved1;
    uint32_t FrameLengthNs;
    uint32_t Id;
    uint16_t FlagsExt;
    uint16_t Reserved2;
    uint8_t Data[8];
} BLCanErrorFrameExt;

/* LIN message (type 11): Dir 0 receive, 1 transmit. */
typedef struct BLLinMessage {
    BLObjectHeader Header;
    uint16_t Channel;
    uint8_t Id;
    uint8_t Dlc;
    uint8_t Data[8];
    uint8_t FsmId;
    uint8_t FsmState;
    uint8_t HeaderTime;
    uint8_t FullTime;
    uint16_t Crc;
    uint8_t Dir;
    uint8_t Reserved[5];
} BLLinMessage;

/* LIN message 2 (type 57; 58 and 61 share its frame fields): Id is the
 * protected identifier, ChecksumModel 0 classic, 1 enhanced; Dir 0 receive,
 * 1 transmit. The bus-timing fields between them are kept as bytes. */
typedef struct BLLinMessage2 {
    BLObjectHeader Header;
    uint8_t Reserved1[12];
    uint16_t Channel;
    uint8_t Reserved2[23];
    uint8_t Id;
    uint8_t Dlc;
    uint8_t ChecksumModel;
    uint8_t Reserved3[72];
    uint8_t Data[8];
    uint16_t Crc;
    uint8_t Dir;
    uint8_t Reserved4[29];
} BLLinMessage2;

#pragma pack(pop)

/* path: file name in the local 8-bit encoding; access: BL_GENERIC_READ or
 * BL_GENERIC_WRITE (an existing file is replaced). Result: a handle, or
 * BL_INVALID_HANDLE (then BLGetLastError(BL_INVALID_HANDLE) says why). */
BINLOG_API BLHANDLE BLCreateFile(const char *path, uint32_t access);
/* Reading from memory: data must stay valid until BLCloseHandle. */
BINLOG_API BLHANDLE BLCreateFileFromMemory(const void *data, size_t size);
/* Reading from a stream: read(context, buffer, size) gives up to size bytes
 * (fewer only at the end), 0 at the end and (size_t)-1 on a read error;
 * context must stay valid until BLCloseHandle. */
typedef size_t (*BLReadFunction)(void *context, void *buffer, size_t size);
BINLOG_API BLHANDLE BLCreateFileFromStream(BLReadFunction read, void *context);
/* Closes the handle; a writer writes its last container and completes the
 * file header first. Result: nonzero when everything reached the file. */
BINLOG_API int BLCloseHandle(BLHANDLE handle);

/* stats->StatisticsSize: bytes the caller offers (at most sizeof(BLFileStatistics) are filled). */
BINLOG_API int BLGetFileStatisticsEx(BLHANDLE handle, BLFileStatistics *stats);
/* Fills the 16-byte base header of the next object. Result: 0 at the end of
 * the objects (or at a break, see BLGetLastError). */
BINLOG_API int BLPeekObject(BLHANDLE handle, BLObjectHeaderBase *base);
/* object: buffer of bufferSize bytes whose base header holds the peeked
 * object type. Copies the object (version 1 header) into it, at most
 * bufferSize bytes, zero-filling what the object does not cover, and moves
 * on. Result: 0 when no object was peeked or the types differ. */
BINLOG_API int BLReadObjectSecure(BLHANDLE handle, BLObjectHeaderBase *object, size_t bufferSize);
/* Releases what BLReadObjectSecure handed out (nothing: the caller owns the buffer). */
BINLOG_API int BLFreeObject(BLHANDLE handle, BLObjectHeaderBase *object);
/* Moves past the peeked object. */
BINLOG_API int BLSkipObject(BLHANDLE handle, BLObjectHeaderBase *base);
/* Takes the next object without copying it: fills base as BLPeekObject
 * does and points *object at the object's bytes as stored (its own header
 * size and version; base->ObjectSize bytes), valid until the next call on
 * the handle. Result: 0 at the end of the objects (or at a break). */
BINLOG_API int BLReadObjectInPlace(BLHANDLE handle, BLObjectHeaderBase *base, const uint8_t **object);

BINLOG_API int BLSetApplication(BLHANDLE handle, uint8_t appId, uint8_t appMajor, uint8_t appMinor, uint8_t appBuild);
BINLOG_API int BLSetMeasurementStartTime(BLHANDLE handle, const BLSystemTime *start);
/* compression: 0 (stored) .. 9 (zlib level); reserved: 0. */
BINLOG_API int BLSetWriteOptions(BLHANDLE handle, uint32_t compression, uint32_t reserved);
/* object: a whole object with a version 1 (32-byte) or version 2 (40-byte)
 * header whose ObjectSize covers header and body. */
BINLOG_API int BLWriteObject(BLHANDLE handle, const BLObjectHeaderBase *object);
/* flags: ignored (any value writes the current container and flushes). */
BINLOG_API int BLFlushFileBuffers(BLHANDLE handle, uint32_t flags);

/* The BL_ERR_* code of the last failure on this handle, or of the last
 * failed BLCreateFile in this thread when handle is BL_INVALID_HANDLE. */
BINLOG_API int BLGetLastError(BLHANDLE handle);
/* Number of bytes of the file consumed so far by a reader (for progress). */
BINLOG_API uint64_t BLGetReadPosition(BLHANDLE handle);

#ifdef __cplusplus
} /* extern "C" */

static_assert(sizeof(BLSystemTime) == 16, "BLSystemTime is 16 bytes");
static_assert(sizeof(BLFileStatistics) == 136, "BLFileStatistics is 136 bytes");
static_assert(sizeof(BLObjectHeaderBase) == 16, "base header is 16 bytes");
static_assert(sizeof(BLObjectHeader) == 32, "version 1 header is 32 bytes");
static_assert(sizeof(BLObjectHeader2) == 40, "version 2 header is 40 bytes");
static_assert(sizeof(BLCanMessage) == 48, "CAN message is 48 bytes");
static_assert(sizeof(BLCanMessage2) == 56, "CAN message 2 is 56 bytes");
static_assert(sizeof(BLCanFdMessage) == 120, "CAN FD message is 120 bytes");
static_assert(offsetof(BLCanFdMessage, Data) == 52, "CAN FD data at 52");
static_assert(sizeof(BLCanFdMessage64) == 144, "CAN FD message 64 is read with 144 bytes");
static_assert(offsetof(BLCanFdMessage64, Flags) == 44, "CAN FD 64 flags at 44");
static_assert(offsetof(BLCanFdMessage64, Dir) == 66, "CAN FD 64 direction at 66");
static_assert(offsetof(BLCanFdMessage64, Data) == 72, "CAN FD 64 data at 72");
static_assert(sizeof(BLCanErrorFrameExt) == 64, "CAN error frame ext is 64 bytes");
static_assert(sizeof(BLLinMessage) == 56, "LIN message is read with 56 bytes");
static_assert(offsetof(BLLinMessage, Dir) == 50, "LIN message direction at 50");
static_assert(sizeof(BLLinMessage2) == 184, "LIN message 2 is 184 bytes");
static_assert(offsetof(BLLinMessage2, Channel) == 44, "LIN message 2 channel at 44");
static_assert(offsetof(BLLinMessage2, Id) == 69, "LIN message 2 identifier at 69");
static_assert(offsetof(BLLinMessage2, Data) == 144, "LIN message 2 data at 144");
static_assert(offsetof(BLLinMessage2, Dir) == 154, "LIN message 2 direction at 154");
#endif

#endif /* BINLOG_H */
