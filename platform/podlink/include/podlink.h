/*
 * podlink.h: C interface of the adapter library.
 *
 * Conventions
 *  - A device is named by its signed 32-bit handle. Handles whose bits under
 *    the mask 0xFF000001 are 0x55000000 or 0x56000000 are network adapters,
 *    all others USB adapters.
 *  - Device functions (DEV_*, NET_*) report success by a nonzero low byte of
 *    their result and failure by 0, unless their comment says otherwise.
 *  - Bus functions (CAN_*, CANFD_*, LIN_EX_*, ...) take the handle and the
 *    0-based channel first and return 0 or a record count on success and a
 *    negative PODLINK_ERR_* code on failure.
 *  - Every call that reads into a caller's buffer writes at most the
 *    capacity it is given, or the fixed maximum documented beside it.
 *  - CAN time stamps count microseconds from the channel's start time (40
 *    bits: TimeStamp + TimeStampHigh); LIN time stamps count milliseconds.
 *    *_ReadStartTime returns that start time in ms since 1970-01-01 UTC.
 *  - All functions may be called from any thread at any time; unknown
 *    handles, unplugged devices and bad arguments give a failure result.
 *  - Each channel keeps its received frames in a bounded queue (32768 records
 *    unless the scenario says otherwise); when it is full the oldest frames
 *    are dropped and counted. A CAN channel queues frames only between
 *    *_StartReceive and *_StopReceive after its init; a LIN channel from
 *    LIN_EX_Init on. Received frames carry the receiving channel's index
 *    (CAN: Flags bits 5-6, LIN: ChannelKind bits 0-3); the sending channel
 *    receives its own frames back with the sent bit (Flags bit 7).
 *  - A CAN FD frame reaching a channel initialised by CAN_InitChannel is
 *    dropped and counted, or, when the channel asked for error frames
 *    (ModeFlags bit 6), replaced by an error frame (ID 0xFFFFFFFF, code 2 in
 *    bits 4-6 of data byte 0). CAN_GetMsgWithSize gives at most 8 data bytes
 *    of a CAN FD frame.
 *  - No call ever touches a real network: network adapters and gateways are
 *    simulated.
 */
#ifndef PODLINK_H
#define PODLINK_H

#include "podlink_types.h"
#include "podlink_cantools.h"
#include "podlink_boot.h"

#if defined(_WIN32)
#  define PODLINK_API __declspec(dllexport)
#else
#  define PODLINK_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Results of the bus functions. */
#define PODLINK_OK               0
#define PODLINK_ERR_HANDLE      (-1) /* unknown handle, device unplugged or not open */
#define PODLINK_ERR_PARAM       (-2) /* channel out of range, null pointer or bad argument */
#define PODLINK_ERR_IO          (-3) /* transfer with the adapter failed (read error) */
#define PODLINK_ERR_REFUSED     (-4) /* the adapter refused the settings; repeating the call cannot help */
#define PODLINK_ERR_STATE       (-5) /* channel not initialised or in the wrong mode */
#define PODLINK_ERR_UNSUPPORTED (-6) /* the device has no such function */

/* Fixed limits of calls that take no capacity. */
#define PODLINK_MAX_SCAN_HANDLES   60   /* DEV_ScanUsb / NET_ScanDevice write at most this many handles, whatever the capacity */
#define PODLINK_FUNC_TEXT_MAX      64   /* DEV_GetDeviceInfo function text: at most 63 chars + NUL */
#define PODLINK_LIN_GETDATA_MAX    256  /* LIN_EX_SlaveGetData writes at most this many records */
#define PODLINK_LIN_IDMODE_MAX     64   /* LIN_EX_SlaveReadIDMode writes at most this many records */
#define PODLINK_LIN_SCH_MAX        256  /* records per LIN_EX_MasterStartSch */
#define PODLINK_PARAM_BLOCK_MAX    1024 /* DEV_ReadParam copies at most this many bytes */
#define PODLINK_CAN_SCH_TABLES     8    /* tables per CAN_SetSch / CANFD_SetSch */
#define PODLINK_USER_DATA_MAX_IO   65536 /* bytes per DEV_WriteUserData / DEV_ReadUserData call */

/* User flash: the default area and the per-channel areas (erased bytes read 0xFF).
 * Default area: addresses 0 .. 0x1FFFF, erased by DEV_EraseDefaultUserData.
 * Channel areas: 0x080A0000 .. 0x080FFFFF, 64 KiB per channel (CAN channel c at
 * 0x080A0000 + 0x10000 * c, LIN channel c at 0x080C0000 + 0x10000 * c). They
 * erase in units of 128 KiB (0x080A0000, 0x080C0000, 0x080E0000), so erasing one
 * channel's area also erases its partner's. Writing programs bits from 1 to 0
 * only, as flash does: write to erased areas. */
#define PODLINK_USER_DATA_DEFAULT_SIZE 0x20000u
#define PODLINK_USER_DATA_AREA_BASE    0x080A0000u
#define PODLINK_USER_DATA_AREA_END     0x08100000u
#define PODLINK_USER_DATA_ERASE_UNIT   0x20000u

/* ---------------------------------------------------------------- devices */

/* handles: room for `capacity` handles (never more than 60 are written). Result: number of present USB adapters written. */
PODLINK_API int DEV_ScanUsb(int *handles, int capacity);
/* gateway: address text of a simulated gateway; handles: room for `capacity` handles (never more than 60 written);
 * timeoutMs: longest wait (an address nobody answers at waits it out, at most 5 s).
 * Result: number of network adapters behind that gateway. */
PODLINK_API int NET_ScanDevice(const char *gateway, int *handles, int timeoutMs, int capacity);
/* Opens (or re-opens) a present adapter. Result: nonzero = open. */
PODLINK_API int DEV_OpenUsb(int handle);
/* Connects (or re-connects) a present network adapter. Result: nonzero = connected. */
PODLINK_API int NET_ConnectDevice(int handle);
/* Result: 1 when the network adapter is connected, 0 otherwise. */
PODLINK_API int NET_GetConnectState(int handle);
/* Closes the adapter; its channels stop. Result: nonzero = closed. */
PODLINK_API int DEV_CloseUsb(int handle);
/* Disconnects the network adapter; its channels stop. Result: nonzero = disconnected. */
PODLINK_API int NET_DisconnectDevice(int handle);
/* Re-opens an adapter that was lost (USB and network alike). Result: nonzero = the adapter answers again. */
PODLINK_API int DEV_ReconnectUsb(int handle);
/* info: 88-byte record to fill; functionText: NULL or room for 64 bytes (at most 63 chars + NUL written). Result: nonzero = filled. */
PODLINK_API int DEV_GetDeviceInfo(int handle, DEV_INFO *info, char *functionText);
/* Restarts the adapter's time base. Result: nonzero = done. */
PODLINK_API int DEV_ResetTimestamp(int handle);
/* Corrects the adapter's clock drift against the host (called periodically). Result: nonzero = done. */
PODLINK_API int DEV_CorrectTimestamp(int handle);
/* mode: working mode code (recorded). Result: nonzero = accepted. */
PODLINK_API int DEV_SetDeviceMode(int handle, uint8_t mode);
/* config: receives the adapter's IP settings. Result: nonzero = read (network adapters only). */
PODLINK_API int DEV_ReadIpConfig(int handle, DEV_IP_CONFIG *config);
/* config: new IP settings (StaticIP 0 or 1). Result: nonzero = stored. */
PODLINK_API int DEV_WriteIpConfig(int handle, const DEV_IP_CONFIG *config);

/* Erases the default user area. Result: nonzero = erased. */
PODLINK_API int DEV_EraseDefaultUserData(int handle);
/* address: any address inside a channel area; its 128 KiB erase unit is erased. Result: nonzero = erased. */
PODLINK_API int DEV_EraseUserData(int handle, uint32_t address);
/* address: offset in the default area or address in the channel areas; data, length: bytes to program (≤ 65536). Result: nonzero = written. */
PODLINK_API int DEV_WriteUserData(int handle, uint32_t address, const uint8_t *data, uint32_t length);
/* address as above; buffer, length: room to fill (≤ 65536). Result: nonzero = filled. */
PODLINK_API int DEV_ReadUserData(int handle, uint32_t address, uint8_t *buffer, uint32_t length);

/* Opens the parameter store. Result: 0 = usable now; nonzero = unavailable. */
PODLINK_API int DEV_OpenParamStore(int handle);
/* key: block key; buffer: room for PODLINK_PARAM_BLOCK_MAX bytes or the largest block of the key. Result: bytes copied (0 = no block), negative = failure. */
PODLINK_API int DEV_ReadParam(int handle, uint32_t key, uint8_t *buffer);
/* key: block key; data, length: block to store (0 ≤ length ≤ PODLINK_PARAM_BLOCK_MAX). Result: 0 = stored, negative = failure. */
PODLINK_API int DEV_WriteParam(int handle, uint32_t key, const uint8_t *data, uint32_t length);
/* key: block key to remove. Result: 0 = erased (also when absent), negative = failure. */
PODLINK_API int DEV_EraseParam(int handle, uint32_t key);

/* pinMask: digital pins to enable (bit 0 = pin 0). Result: 0 = done, negative = failure. */
PODLINK_API int DIO_Init(int handle, uint32_t pinMask);
/* pinMask: output pins to set high. Result: 0 = done, negative = failure. */
PODLINK_API int DIO_SetPins(int handle, uint32_t pinMask);
/* pinMask: output pins to set low. Result: 0 = done, negative = failure. */
PODLINK_API int DIO_ResetPins(int handle, uint32_t pinMask);
/* pinMask: input pins to read. Result: input levels of the enabled pins under the mask (bit 0 = pin 0), negative = failure. */
PODLINK_API int DIO_ReadPins(int handle, uint32_t pinMask);

/* Takes the channel for a run of calls of this thread (waits up to 1 s while another thread holds it; nests). Result: nonzero = taken. */
PODLINK_API int DEV_LockChannel(int handle, uint8_t channel);
/* Releases one DEV_LockChannel of this thread. Result: nonzero = released. */
PODLINK_API int DEV_UnlockChannel(int handle, uint8_t channel);
/* Waits ms milliseconds (on the simulated clock when it is virtual). */
PODLINK_API void DEV_DelayMs(uint32_t ms);

/* ------------------------------------------------------------ CAN and CAN FD */

/* config: zero-filled record to fill with the adapter's timing for bitrate (bit/s). Result: 0 = filled, negative = no timing possible. */
PODLINK_API int CAN_CalcBaudRate(int handle, CAN_INIT_CONFIG *config, uint32_t bitrate);
/* config: record to fill for nominal and data bit rates (bit/s). Result: 0 = filled, negative = no timing possible. */
PODLINK_API int CANFD_CalcBaudRate(int handle, CANFD_INIT_CONFIG *config, uint32_t nominalBitrate, uint32_t dataBitrate);
/* config: classic channel settings (BRP != 0). Records the channel's start time. Result: 0, PODLINK_ERR_REFUSED for an impossible timing, other negative codes. */
PODLINK_API int CAN_InitChannel(int handle, uint8_t channel, const CAN_INIT_CONFIG *config);
/* config: CAN FD channel settings (BRPs != 0). Records the channel's start time. Result: 0, PODLINK_ERR_REFUSED for an impossible timing, other negative codes. */
PODLINK_API int CANFD_InitChannel(int handle, uint8_t channel, const CANFD_INIT_CONFIG *config);
/* Start time of the channel (ms since the epoch), 0 when never initialised or on failure. */
PODLINK_API int64_t CAN_ReadStartTime(int handle, uint8_t channel);
/* Start time of the channel (ms since the epoch), 0 when never initialised or on failure. */
PODLINK_API int64_t CANFD_ReadStartTime(int handle, uint8_t channel);
/* Starts queuing received frames on an initialised channel. Result: 0 or negative. */
PODLINK_API int CAN_StartReceive(int handle, uint8_t channel);
/* Starts queuing received frames on an initialised channel. Result: 0 or negative. */
PODLINK_API int CANFD_StartReceive(int handle, uint8_t channel);
/* Stops queuing received frames (queued frames stay readable). Result: 0 or negative. */
PODLINK_API int CAN_StopReceive(int handle, uint8_t channel);
/* Stops queuing received frames (queued frames stay readable). Result: 0 or negative. */
PODLINK_API int CANFD_StopReceive(int handle, uint8_t channel);
/* Stops the channel: reception, schedules and timed sends end, the queue is emptied. Result: 0 or negative. */
PODLINK_API int CAN_StopChannel(int handle, uint8_t channel);
/* Stops the channel: reception, schedules and timed sends end, the queue is emptied. Result: 0 or negative. */
PODLINK_API int CANFD_StopChannel(int handle, uint8_t channel);
/* msgs, capacity: room for records. Result: records written (≤ capacity, oldest first), negative = read failure. */
PODLINK_API int CAN_GetMsgWithSize(int handle, uint8_t channel, CAN_MSG *msgs, int capacity);
/* msgs, capacity: room for records. Result: records written (≤ capacity, oldest first), negative = read failure. */
PODLINK_API int CANFD_GetMsg(int handle, uint8_t channel, CANFD_MSG *msgs, int capacity);
/* msgs, count: frames to send back to back. Result: frames accepted (0..count), negative = failure. */
PODLINK_API int CAN_SendMsg(int handle, uint8_t channel, const CAN_MSG *msgs, uint32_t count);
/* As CAN_SendMsg (newer firmware's send call). */
PODLINK_API int CAN_SendMsgEx(int handle, uint8_t channel, const CAN_MSG *msgs, uint32_t count);
/* msgs, count: frames to send back to back. Result: frames accepted (0..count), negative = failure. */
PODLINK_API int CANFD_SendMsg(int handle, uint8_t channel, const CANFD_MSG *msgs, uint32_t count);
/* msgs, count: frames whose 40-bit time value is the pause in µs from each frame's start to the next one's
 * (at least the frame's own bus time); the adapter spaces them itself from a FIFO of finite size. Result: frames
 * accepted from the start of the array (fewer than count when the FIFO is full, 0 when it has no room),
 * negative = failure. */
PODLINK_API int CAN_SendMsgWithTime(int handle, uint8_t channel, const CAN_MSG *msgs, uint32_t count);
/* As CAN_SendMsgWithTime for CAN FD records. */
PODLINK_API int CANFD_SendMsgWithTime(int handle, uint8_t channel, const CANFD_MSG *msgs, uint32_t count);

/* Loads schedule tables: msgs holds the tables' frames back to back, msgCount[i] frames of table i
 * (each frame: TimeStamp = period in ms, send count in TimeStampHigh), repeatCount[i] passes
 * (0xFFFF endless), tableCount tables (1..8). Result: 0 = loaded. */
PODLINK_API int CAN_SetSch(int handle, uint8_t channel, const CAN_MSG *msgs, const uint8_t *msgCount, const uint16_t *repeatCount, uint8_t tableCount);
/* As CAN_SetSch; CAN FD send count: Reserved = high byte, TimeStampHigh = low byte. */
PODLINK_API int CANFD_SetSch(int handle, uint8_t channel, const CANFD_MSG *msgs, const uint8_t *msgCount, const uint16_t *repeatCount, uint8_t tableCount);
/* Starts tableCount tables from firstTable; sequential 1 = frames one after another, 0 = every frame on its own period. Result: 0 = started. */
PODLINK_API int CAN_StartSch(int handle, uint8_t channel, uint8_t firstTable, uint8_t tableCount, uint8_t sequential);
/* As CAN_StartSch. */
PODLINK_API int CANFD_StartSch(int handle, uint8_t channel, uint8_t firstTable, uint8_t tableCount, uint8_t sequential);
/* Stops the channel's schedule. Result: 0 or negative. */
PODLINK_API int CAN_StopSch(int handle, uint8_t channel);
/* Stops the channel's schedule. Result: 0 or negative. */
PODLINK_API int CANFD_StopSch(int handle, uint8_t channel);
/* Replaces identifier, flags, length and data of count frames of table from firstMsg on, also while it runs. Result: 0 or negative. */
PODLINK_API int CAN_UpdateSchMsg(int handle, uint8_t channel, uint8_t table, uint8_t firstMsg, const CAN_MSG *msgs, uint8_t count);
/* As CAN_UpdateSchMsg for CAN FD records. */
PODLINK_API int CANFD_UpdateSchMsg(int handle, uint8_t channel, uint8_t table, uint8_t firstMsg, const CANFD_MSG *msgs, uint8_t count);

/* ------------------------------------------------------------------- LIN */

/* bitrate: bit/s (1000..20000 typical); masterMode: 1 master, 0 slave. Records the start time (initialising a channel
 * that runs LIN already keeps it). Result: 0 or negative. */
PODLINK_API int LIN_EX_Init(int handle, uint8_t channel, uint32_t bitrate, uint8_t masterMode);
/* As LIN_EX_Init for a channel whose bit rate changes in the middle of a session: the channel keeps its
 * receive queue and start time. checkMode, responseTimeoutMs and interByteUs are recorded. Result: 0 or negative. */
PODLINK_API int LIN_EX_InitEx(int handle, uint8_t channel, uint32_t bitrate, uint8_t masterMode, uint8_t checkMode,
                              uint16_t responseTimeoutMs, uint16_t interByteUs);
/* Start time of the channel (ms since the epoch), 0 when never initialised or on failure. */
PODLINK_API int64_t LIN_EX_ReadStartTime(int handle, uint8_t channel);
/* startTimeMs: new origin of the channel's time stamps (ms since the epoch). Result: 0 or negative. */
PODLINK_API int LIN_EX_SetStartTime(int handle, uint8_t channel, int64_t startTimeMs);
/* Sets the origin to now; channel 255 = every LIN channel. Result: 0 or negative. */
PODLINK_API int LIN_EX_ClearStartTime(int handle, uint8_t channel);
/* output: VBAT output index (the LIN channel whose bus it supplies); value: 0 external (the bus's supply off),
 * 1 12 V, 2 5 V. Chips on the bus follow the supply (podlink_sim_chips.h). Result: 0 or negative. */
PODLINK_API int LIN_EX_SetVbatOut(int handle, uint8_t output, uint8_t value);
/* Sends a break (13 bits) on the master channel. Result: 0 or negative. */
PODLINK_API int LIN_EX_SendBreak(int handle, uint8_t channel);
/* msgs, count (0..256): schedule items (PID = bare ID, MsgType 1 write / 2 read / 5 break, Timestamp = slot in ms
 * from the frame's start to the next item's start (at least the frame's own bus time), TimestampHigh = break bits,
 * ChannelKind = times the item runs back to back, 0 = once); replaces a running schedule; count 0 stops.
 * Result: 0 or negative. */
PODLINK_API int LIN_EX_MasterStartSch(int handle, uint8_t channel, const LIN_EX_MSG *msgs, uint32_t count);
/* runTimes: passes of the next schedules (-1 = until stopped). Result: 0 or negative. */
PODLINK_API int LIN_EX_MasterSetSchRunTimes(int handle, uint8_t channel, int runTimes);
/* Stops the master schedule. Result: 0 or negative. */
PODLINK_API int LIN_EX_MasterStopSch(int handle, uint8_t channel);
/* msg: room for one record, which receives the item the schedule runs now. Result: 1 while a schedule runs,
 * 0 when none runs (stopped, or its passes are done), negative = failure. */
PODLINK_API int LIN_EX_MasterReadSch(int handle, uint8_t channel, LIN_EX_MSG *msg);
/* Result: 1 while a master schedule runs, 0 when none runs, negative = failure. */
PODLINK_API int LIN_EX_MasterGetSchState(int handle, uint8_t channel);
/* request: count entries as for the schedule (MsgType 5: a break); response: room for count records, each the frame
 * as seen on the bus (a break: MsgType 5 without data). Result: records written, negative = failure. */
PODLINK_API int LIN_EX_MasterTransfer(int handle, uint8_t channel, const LIN_EX_MSG *request, LIN_EX_MSG *response, uint32_t count);
/* id: 0..63 header to send; data: room for 8 bytes. Result: data bytes a slave answered (0 = none), negative = failure. */
PODLINK_API int LIN_EX_MasterRead(int handle, uint8_t channel, uint8_t id, uint8_t *data);
/* msgs, count (1..64): per-ID slave behaviour (PID = bare ID; MsgType 3 respond, 4 listen, 0x83 respond once). Result: 0 or negative. */
PODLINK_API int LIN_EX_SlaveSetIDMode(int handle, uint8_t channel, const LIN_EX_MSG *msgs, uint32_t count);
/* msgs: room for 64 records of the current table. Result: records written, 0 when none, negative = failure. */
PODLINK_API int LIN_EX_SlaveReadIDMode(int handle, uint8_t channel, LIN_EX_MSG *msgs);
/* A response sequence: successive headers of id are answered with successive respLength-byte parts of data (length bytes),
 * checkType 0 classic / 1 enhanced; times -1 cyclic, n = n passes. Result: 0 or negative. */
PODLINK_API int LIN_EX_SetSlaveRespData(int handle, uint8_t channel, uint8_t id, uint8_t respLength, const uint8_t *data, uint8_t length, uint8_t checkType, int times);
/* msgs: room for PODLINK_LIN_GETDATA_MAX (256) records. Result: records written (frames seen since the last read), negative = failure. */
PODLINK_API int LIN_EX_SlaveGetData(int handle, uint8_t channel, LIN_EX_MSG *msgs);
/* msgs, capacity: room for records. Result: records written (≤ capacity), negative = failure. */
PODLINK_API int LIN_EX_SlaveGetDataEx(int handle, uint8_t channel, LIN_EX_MSG *msgs, int capacity);
/* Same as LIN_EX_SlaveGetDataEx. */
PODLINK_API int LIN_EX_SlaveGetDataWithSize(int handle, uint8_t channel, LIN_EX_MSG *msgs, int capacity);

/* ------------------------------------------------------------ UART on a LIN port
 * A LIN-port channel in UART mode receives the raw bytes of its bus line at its own rate: a LIN frame
 * at that rate reads as break 0x00, sync 0x55, PID, data and checksum. LIN_EX_Init leaves UART mode. */

#define PODLINK_UART_RX_MAX 4096 /* bytes a UART channel keeps; older ones are dropped */

/* config: rate and framing. Leaves LIN mode and empties the receive buffer. Result: 0 or negative. */
PODLINK_API int UART_Init(int handle, uint8_t channel, const UART_CONFIG *config);
/* buffer, capacity: room for bytes. Result: bytes written, oldest first (≤ capacity), negative = failure. */
PODLINK_API int UART_Read(int handle, uint8_t channel, uint8_t *buffer, int capacity);

/* ------------------------------------------------ other LIN-port and CAN-port protocols
 * These store their settings per channel and record the channel's start time; they carry no traffic. */

/* config: SENT settings of a LIN-port channel. Result: 0 or negative. */
PODLINK_API int SENT_InitChannel(int handle, uint8_t channel, const SENT_CONFIG *config);
/* selector: interface voltage. Result: 0 or negative. */
PODLINK_API int SENT_SetIoVoltage(int handle, uint8_t channel, uint8_t selector);
/* tickUs: tick time in µs (> 0). Result: 0 or negative. */
PODLINK_API int SENT_SetTickTime(int handle, uint8_t channel, double tickUs);
/* enable: 1 on, 0 off for the whole SENT module. Result: 0 or negative. */
PODLINK_API int SENT_EnableModule(int handle, uint8_t enable);
/* Start time of the SENT channel (ms since the epoch), 0 on failure. */
PODLINK_API int64_t SENT_ReadStartTime(int handle, uint8_t channel);
/* Stops the SENT channel. Result: 0 or negative. */
PODLINK_API int SENT_StopChannel(int handle, uint8_t channel);

/* ---------------------------------------------------------------- SENT traffic
 * A SENT channel receives from its SENT_InitChannel on what the SENT peers on
 * its wire send (podlink_sim_sent.h): fast-channel frames and, once complete,
 * the serial messages carried in their status nibbles, each as one SENT_MSG
 * with the channel in MsgType bits 4-6 and a time stamp in µs from the
 * channel's start time. The queue holds at most 32768 records; older ones are
 * dropped first. */

#define PODLINK_SENT_LIST_MAX 64 /* entries of a fast list */

/* msgs, capacity: room for records. Result: records written (≤ capacity), oldest first;
 * PODLINK_ERR_STATE when the channel does not run SENT, other negatives on failure. */
PODLINK_API int SENT_GetMsg(int handle, uint8_t channel, SENT_MSG *msgs, int capacity);
/* Reading for the sensor detection: the same records as SENT_GetMsg (the caller looks for serial
 * message 0x03). msgs, capacity as there. */
PODLINK_API int SENT_DetectSensorType(int handle, uint8_t channel, SENT_MSG *msgs, int capacity);
/* SPC: runs a trigger list on a channel in SPC mode (MasterMode bit 7): `count` (1..64) entries in
 * turn, each a trigger pulse after the entry's period (TimeStamp, in ms; in 0.1 ms on adapters whose
 * handle has bit 23 set), TrigTotalTime and TrigLowTime giving the pulse in ticks (0: 90 and 12);
 * `cycles` passes of the list (-1 endless). Each trigger makes the sensor on the wire answer with one
 * frame, received with MsgType bit 3 and the pulse's times. Replaces a running list. Result: 0 or
 * negative. */
PODLINK_API int SENT_StartFastListEx(int handle, uint8_t channel, const SENT_MSG *msgs, int count, int cycles);
/* Stops the channel's SPC trigger list. Result: 0 or negative. */
PODLINK_API int SENT_StopFastListEx(int handle, uint8_t channel);
/* Sending on a SENT channel started as master (MasterMode bit 0) or in SPC mode (bit 7); a plain
 * SENT slave gets PODLINK_ERR_STATE. Send records: MsgType bit 7 = a frame the adapter sends (clear
 * in SPC mode: a trigger pulse that reads the sensor), bit 3 = TrigTotalTime/TrigLowTime valid,
 * bits 0-2 the frame type; Nibbles bits 4-7 the number of data nibbles (0: the channel's), bits 0-3
 * the status; TimeStamp the list period (ms, 0.1 ms on bit-23 handles), TimeStampHigh the sends of an
 * entry (0 counts as 1). The adapter adds the CRC. A frame takes its real time on the wire; it is
 * read back on the sending channel with MsgType bit 7 and arrives at every SENT channel wired to it.
 * msgs, count: 1..64 frames, queued after what is on the wire. Result: 0 or negative. */
PODLINK_API int SENT_SendMsg(int handle, uint8_t channel, const SENT_MSG *msgs, int count);
/* The fast list of a plain SENT master: `count` (1..64) entries in turn, each `TimeStampHigh` times
 * `TimeStamp` apart, for `cycles` passes (-1 endless). Replaces a running list. Result: 0 or negative. */
PODLINK_API int SENT_StartFastList(int handle, uint8_t channel, const SENT_MSG *msgs, int count, int cycles);
PODLINK_API int SENT_StopFastList(int handle, uint8_t channel);
/* Replaces entries first..first+count-1 of the running fast list in place (PODLINK_ERR_PARAM when they
 * reach beyond it, PODLINK_ERR_STATE when no list runs). Result: 0 or negative. */
PODLINK_API int SENT_UpdateFastList(int handle, uint8_t channel, uint8_t first, const SENT_MSG *msgs, int count);
PODLINK_API int SENT_UpdateFastListEx(int handle, uint8_t channel, uint8_t first, const SENT_MSG *msgs, int count);
/* Serial messages in the status nibbles (bits 3 and 2) of the channel's frames: a short message over 16
 * frames, an enhanced one over 18. Records: MsgType 2, 3 or 4, Data[0] the ID, Data[1] (type 2: the
 * data; else bits 8-15) and Data[2] (bits 0-7), TimeStampHigh the sends of each. `count` (0..64)
 * messages in turn for `repeat` passes (-1 endless); they ride on the fast frames the channel sends,
 * or on frames of zero data when it sends none. Replaces a running serial list. The receivers report
 * each message as a record once its last frame is in. Result: 0 or negative. */
PODLINK_API int SENT_SendSlowMsg(int handle, uint8_t channel, const SENT_MSG *msgs, int count, int repeat);
PODLINK_API int SENT_StopSlowList(int handle, uint8_t channel);
PODLINK_API int SENT_UpdateSlowList(int handle, uint8_t channel, uint8_t first, const SENT_MSG *msgs, int count);
/* config: SIF settings of a LIN-port channel. Result: 0 or negative. */
PODLINK_API int SIF_InitChannel(int handle, uint8_t channel, const SIF_CONFIG *config);
/* Start time of the SIF channel (ms since the epoch), 0 on failure. */
PODLINK_API int64_t SIF_ReadStartTime(int handle, uint8_t channel);
/* Stops the SIF channel. Result: 0 or negative. */
PODLINK_API int SIF_StopChannel(int handle, uint8_t channel);
/* bitrate: bit/s; vbatOut: supply output value. Result: 0 or negative. */
PODLINK_API int KWP_InitChannel(int handle, uint8_t channel, uint32_t bitrate, uint8_t vbatOut);
/* K-line exchanges of a channel started with KWP_InitChannel. Each blocks for
 * the bus time of the exchange and fills the records it is given: time stamp
 * (ms from the channel's start), channel in Flags bits 4-6, Flags bit 7 on
 * what the tester sent, the checksum, and Flags bit 1 when the ECU did not
 * answer within resTimeOutMs (bit 0: a response with a wrong checksum).
 * Result: 0, PODLINK_ERR_HANDLE (device gone), PODLINK_ERR_STATE (channel
 * not a K-line channel), PODLINK_ERR_PARAM, or 1 when the ECU did not answer.
 * Five-baud initialisation: the address byte msg->TgtAddr at 5 baud, then the
 * ECU's sync and key bytes (msg gets SId 0x55 and the two key bytes). */
PODLINK_API int KWP_FiveBaudInit(int handle, uint8_t channel, uint32_t bitrate, KWP_MSG *msg, uint32_t resTimeOutMs);
/* Fast initialisation: the 25 ms + 25 ms wake-up pattern (msg), the
 * StartCommunication request built from msg's addresses (result1) and the
 * ECU's answer (result2). */
PODLINK_API int KWP_FastInit(int handle, uint8_t channel, uint32_t bitrate, KWP_MSG *result1, KWP_MSG *msg,
                             KWP_MSG *result2, uint32_t resTimeOutMs);
/* Sends the request msg (its checksum is computed). */
PODLINK_API int KWP_SendRequest(int handle, uint8_t channel, KWP_MSG *msg);
/* Reads the ECU's response to the last request into msg. */
PODLINK_API int KWP_ReadResponse(int handle, uint8_t channel, KWP_MSG *msg, uint32_t resTimeOutMs);
/* ELINS on a CAN-port channel: bitrate, masterMode, resEnable (termination), version. Result: 0 or negative. */
PODLINK_API int ELINS_InitChannel(int handle, uint8_t channel, uint32_t bitrate, uint8_t masterMode, uint8_t resEnable, uint8_t version);
/* timeoutUs: response time-out. Result: 0 or negative. */
PODLINK_API int ELINS_SetTimeout(int handle, uint8_t channel, uint32_t timeoutUs);
/* Start time of the ELINS channel (ms since the epoch), 0 on failure. */
PODLINK_API int64_t ELINS_ReadStartTime(int handle, uint8_t channel);
/* Stops the ELINS channel. Result: 0 or negative. */
PODLINK_API int ELINS_StopChannel(int handle, uint8_t channel);
/* MeLiBu version 1 on a CAN-port channel: bitrate, masterMode, resEnable. Result: 0 or negative. */
PODLINK_API int MELIBU_InitChannel(int handle, uint8_t channel, uint32_t bitrate, uint8_t masterMode, uint8_t resEnable);
/* MeLiBu version 2 on a CAN-port channel: bitrate, masterMode, resEnable. Result: 0 or negative. */
PODLINK_API int MELIBU_InitChannelEx(int handle, uint8_t channel, uint32_t bitrate, uint8_t masterMode, uint8_t resEnable);
/* timeoutUs: response time-out. Result: 0 or negative. */
PODLINK_API int MELIBU_SetTimeout(int handle, uint8_t channel, uint32_t timeoutUs);
/* Start time of the MeLiBu channel (ms since the epoch), 0 on failure. */
PODLINK_API int64_t MELIBU_ReadStartTime(int handle, uint8_t channel);
/* Stops the MeLiBu channel. Result: 0 or negative. */
PODLINK_API int MELIBU_StopChannel(int handle, uint8_t channel);
/* LUMIBUS on a CAN-port channel: bitrate, masterMode, resEnable. Result: 0 or negative. */
PODLINK_API int LUMIBUS_InitChannel(int handle, uint8_t channel, uint32_t bitrate, uint8_t masterMode, uint8_t resEnable);
/* timeoutUs: response time-out. Result: 0 or negative. */
PODLINK_API int LUMIBUS_SetTimeout(int handle, uint8_t channel, uint32_t timeoutUs);
/* Start time of the LUMIBUS channel (ms since the epoch), 0 on failure. */
PODLINK_API int64_t LUMIBUS_ReadStartTime(int handle, uint8_t channel);
/* Stops the LUMIBUS channel. Result: 0 or negative. */
PODLINK_API int LUMIBUS_StopChannel(int handle, uint8_t channel);
/* config: UART-CAN / EUCAN settings of a CAN-port channel. Result: 0 or negative. */
PODLINK_API int UCAN_InitChannel(int handle, uint8_t channel, const UCAN_CONFIG *config);
/* Start time of the UART-CAN channel (ms since the epoch), 0 on failure. */
PODLINK_API int64_t UCAN_ReadStartTime(int handle, uint8_t channel);
/* Stops the channel; channel 255 = every CAN-port channel. Result: 0 or negative. */
PODLINK_API int UCAN_StopChannel(int handle, uint8_t channel);
/* config: NCAN settings of a CAN-port channel. Result: 0 or negative. */
PODLINK_API int NCAN_InitChannel(int handle, uint8_t channel, const NCAN_CONFIG *config);
/* Start time of the NCAN channel (ms since the epoch), 0 on failure. */
PODLINK_API int64_t NCAN_ReadStartTime(int handle, uint8_t channel);
/* Stops the channel; channel 255 = every CAN-port channel. Result: 0 or negative. */
PODLINK_API int NCAN_StopChannel(int handle, uint8_t channel);
/* EUCAN requests (EUCAN_SendMsg, EUCAN_StopSend): podlink_eucan.h. NCAN sending and
 * NCAN_DecodeRawMsg(NCAN_MSG *, const UCAN_RAW_MSG *, 1, 1) with the NCAN wire format: podlink_ncan.h. */
/* Stops PWM output of a LIN-port channel. Result: 0 or negative. */
PODLINK_API int PWM_StopChannel(int handle, uint8_t channel);
/* Stops PWM capture of a LIN-port channel. Result: 0 or negative. */
PODLINK_API int PWM_StopCapture(int handle, uint8_t channel);

/* The adapter's own relay between CAN1 and CAN2: code 0x01 CAN1 to CAN2, 0x10 CAN2 to CAN1, 0x11 both ways,
 * 0x88 the relay image stored in the default user area, 0 off. Result: 0, PODLINK_ERR_PARAM for another code,
 * PODLINK_ERR_STATE for 0x88 without a stored relay image, other negative codes. */
PODLINK_API int CAN_SetRelay(int handle, uint8_t code);
/* As CAN_SetRelay on a CAN FD adapter. */
PODLINK_API int CANFD_SetRelay(int handle, uint8_t code);

#ifdef __cplusplus
}
#endif

/* Diagnostic transport (ISO-TP) calls. */
#include "podlink_uds.h"
/* Diagnostic transport on LIN. */
#include "podlink_linuds.h"
/* PWM output and capture. */
#include "podlink_pwm.h"

#endif /* PODLINK_H */
