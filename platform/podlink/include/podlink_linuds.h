/*
 * podlink_linuds.h: diagnostic (UDS) transport calls on LIN, included by
 * podlink.h.
 *
 * The adapter, as LIN master, carries whole UDS PDUs over the LIN transport
 * layer (ISO 17987-2): master request frames on the request identifier
 * (0x3C) and slave response frames on the response identifier (0x3D), each
 * with the node address (NAD), a PCI byte (single frame 0x0L, first frame
 * 0x1H LL, consecutive frame 0x2N) and up to 6 data bytes, padded with 0xFF.
 * Diagnostic frames carry the classic checksum.
 *
 * Conventions
 *  - The channel must be initialised as master (LIN_EX_Init with mode 1).
 *    The frames go on the bus like any other: channels and views on the bus
 *    see them.
 *  - LIN_UDS_Request sends the request frames, stmin milliseconds apart, and
 *    returns when the last one is on the bus. LIN_UDS_Response polls with
 *    response headers, stmin milliseconds apart (at least 1 ms), until a
 *    whole response PDU from the slave has arrived or the time-out has
 *    passed. Response-pending answers (7F sid 78) are answers like others:
 *    the caller asks again.
 *  - One exchange at a time per channel: calls from other threads wait.
 *  - Results are 0 / a byte count, or one of the PODLINK_LINUDS_* codes.
 */
#ifndef PODLINK_LINUDS_H
#define PODLINK_LINUDS_H

#include <stddef.h>
#include <stdint.h>

#pragma pack(push, 1)

/* Address record of the LIN UDS calls, 8 bytes. */
typedef struct _LIN_UDS_ADDR {
    uint8_t ReqAddr;     /* frame identifier of the request frames (0x3C) */
    uint8_t RespAddr;    /* frame identifier of the response frames (0x3D) */
    uint8_t NAD;         /* node address of the request (0x7F broadcast) */
    uint8_t CheckType;   /* recorded; diagnostic frames always carry the classic checksum */
    uint8_t STmin;       /* ms between two frames the master sends */
    uint8_t Reserved[3]; /* 0 */
} LIN_UDS_ADDR;

#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(LIN_UDS_ADDR) == 8, "LIN_UDS_ADDR is 8 bytes");
static_assert(offsetof(LIN_UDS_ADDR, STmin) == 4, "LIN_UDS_ADDR.STmin");
#else
_Static_assert(sizeof(LIN_UDS_ADDR) == 8, "LIN_UDS_ADDR is 8 bytes");
#endif

/* Results of the LIN UDS calls. */
#define PODLINK_LINUDS_OK             0
#define PODLINK_LINUDS_TRAN_USB     (-98)  /* unknown handle, device unplugged or not open */
#define PODLINK_LINUDS_TRAN_LIN     (-99)  /* channel not initialised as master, or the bus is gone */
#define PODLINK_LINUDS_TIMEOUT_A    (-100)
#define PODLINK_LINUDS_TIMEOUT      (-101) /* no (complete) answer within the time-out */
#define PODLINK_LINUDS_TIMEOUT_CR   (-102) /* a response stopped between consecutive frames */
#define PODLINK_LINUDS_WRONG_SN     (-103) /* a consecutive frame with the wrong sequence number */
#define PODLINK_LINUDS_INVALID_FS   (-104) /* a consecutive frame where a single or first frame belongs */
#define PODLINK_LINUDS_UNEXP_PDU    (-105) /* a request that cannot be sent: empty, longer than 4095 bytes, bad arguments */
#define PODLINK_LINUDS_WFT_OVRN     (-106)
#define PODLINK_LINUDS_BUFFER_OVFLW (-107) /* the response is longer than the room given */
#define PODLINK_LINUDS_UDS_ERROR    (-108)

#define PODLINK_LINUDS_PDU_MAX      4095 /* bytes per request or response PDU */
#define PODLINK_LINUDS_RESPONSE_MAX 4096 /* room LIN_UDS_Response needs */
#define PODLINK_LINUDS_TRACE_MAX    4096 /* frames LIN_UDS_GetMsg keeps of the last exchange */

#ifdef __cplusplus
extern "C" {
#endif

/* Sends one request PDU (1..4095 bytes). Result: 0 or a code. */
PODLINK_API int LIN_UDS_Request(int handle, uint8_t channel, const LIN_UDS_ADDR *addr, const uint8_t *data, int length);
/* Waits at most timeoutMs for one response PDU from the slave addressed by addr->NAD (any NAD for the
 * broadcast 0x7F) and copies it into buffer, which must hold PODLINK_LINUDS_RESPONSE_MAX bytes.
 * Result: the byte count, or a code (PODLINK_LINUDS_TIMEOUT when nothing came). */
PODLINK_API int LIN_UDS_Response(int handle, uint8_t channel, const LIN_UDS_ADDR *addr, uint8_t *buffer, int timeoutMs);
/* msgs, capacity: room for records. The frames with data of the channel's last exchange (from its last
 * LIN_UDS_Request on, at most PODLINK_LINUDS_TRACE_MAX, the newest kept); reading empties the list.
 * Result: records written, negative = failure. */
PODLINK_API int LIN_UDS_GetMsg(int handle, uint8_t channel, LIN_EX_MSG *msgs, int capacity);

#ifdef __cplusplus
}
#endif

#endif /* PODLINK_LINUDS_H */
