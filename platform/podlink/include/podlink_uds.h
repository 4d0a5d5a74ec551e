/*
 * podlink_uds.h: diagnostic (UDS) transport calls of the adapter library,
 * included by podlink.h.
 *
 * The adapter does the ISO 15765-2 (ISO-TP) transport itself: segmentation
 * into single, first and consecutive frames, flow control with block size
 * and STmin, padding and the N_Bs / N_Cr timers. The program hands it whole
 * request PDUs and gets whole response PDUs back.
 *
 * Conventions
 *  - The channel must be initialised (CAN_InitChannel or CANFD_InitChannel)
 *    and not listen-only. ISO-TP frames go on the bus like any other frame:
 *    channels that receive see them, the sending channel gets its echoes.
 *  - Requests go out on ReqID. Flow-control frames are awaited and response
 *    frames collected on ResID; the adapter sends its own flow control on
 *    ReqID. Frames on ResID that arrive between a CAN_UDS_Request and the
 *    next CAN_UDS_Response are kept for that call; a new request forgets them.
 *  - Flag (the frame format): bit 0 29-bit identifiers; bits 1-2: 0 classic
 *    CAN, 1 CAN FD, 2 or 3 CAN FD with bit-rate switch; bit 7 adaptive frame
 *    length (frames only as long as their content needs: classic frames are
 *    not padded, CAN FD frames are padded to the next valid length and may
 *    be up to 64 bytes). Without bit 7 every frame has MaxDLC bytes (8 for
 *    classic CAN), padded with the fill byte of CAN_UDS_Config.
 *  - AddrFormats 1 (extended addressing): every frame begins with AddrExt;
 *    received frames are taken without looking at their first byte.
 *  - Functionally addressed requests should fit one single frame: ECUs give
 *    no flow control to a functional first frame (PODLINK_UDS_TIMEOUT_BS).
 *  - Results are 0 / a byte count, or one of the PODLINK_UDS_* codes below.
 *  - One exchange at a time per channel: calls from other threads wait.
 */
#ifndef PODLINK_UDS_H
#define PODLINK_UDS_H

#include <stddef.h>
#include <stdint.h>

#pragma pack(push, 1)

/* Address record of the CAN UDS calls, 12 bytes. */
typedef struct _CAN_UDS_ADDR {
    uint32_t ReqID;       /* identifier of the requests (and of the adapter's flow control) */
    uint32_t ResID;       /* identifier of the responses (and of the peer's flow control) */
    uint8_t  Flag;        /* frame format, see above */
    uint8_t  AddrFormats; /* 0 normal addressing, 1 extended addressing */
    uint8_t  AddrExt;     /* target address byte of extended addressing */
    uint8_t  MaxDLC;      /* frame length in bytes: 8, 12, 16, 20, 24, 32, 48 or 64 */
} CAN_UDS_ADDR;

/* ISO-TP settings of a channel, 20 bytes. A timer of 0 means 1000 ms. */
typedef struct _CAN_UDS_CONFIG {
    uint8_t  STmin;      /* ms between the consecutive frames the adapter sends; 0 = as the peer's flow control asks */
    uint8_t  BlockSize;  /* consecutive frames per block the adapter sends; 0 = as the peer's flow control asks.
                            Also the block size the adapter's own flow control asks for. */
    uint8_t  FillByte;   /* pads the unused bytes of the frames the adapter sends */
    uint8_t  Reserved;
    uint32_t N_Bs;       /* ms: longest wait for a flow control after a first frame or a block */
    uint32_t N_Cr;       /* ms: longest gap between two consecutive frames of a response */
    uint32_t N_As;       /* ms: transmit confirmation */
    uint32_t N_Ar;       /* ms: receive confirmation */
} CAN_UDS_CONFIG;

#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(CAN_UDS_ADDR) == 12, "CAN_UDS_ADDR is 12 bytes");
static_assert(offsetof(CAN_UDS_ADDR, Flag) == 8, "CAN_UDS_ADDR.Flag");
static_assert(offsetof(CAN_UDS_ADDR, MaxDLC) == 11, "CAN_UDS_ADDR.MaxDLC");
static_assert(sizeof(CAN_UDS_CONFIG) == 20, "CAN_UDS_CONFIG is 20 bytes");
static_assert(offsetof(CAN_UDS_CONFIG, N_Bs) == 4, "CAN_UDS_CONFIG.N_Bs");
static_assert(offsetof(CAN_UDS_CONFIG, N_Ar) == 16, "CAN_UDS_CONFIG.N_Ar");
#else
_Static_assert(sizeof(CAN_UDS_ADDR) == 12, "CAN_UDS_ADDR is 12 bytes");
_Static_assert(sizeof(CAN_UDS_CONFIG) == 20, "CAN_UDS_CONFIG is 20 bytes");
#endif

/* Results of the UDS calls. */
#define PODLINK_UDS_OK               0
#define PODLINK_UDS_USB_ERROR      (-98)  /* unknown handle, device unplugged or not open */
#define PODLINK_UDS_CAN_TX_ERROR   (-99)  /* channel not initialised, listen-only or bus-off, a frame refused or not acknowledged, or CAN FD on a classic channel */
#define PODLINK_UDS_TIMEOUT_BS     (-100) /* no flow control within N_Bs */
#define PODLINK_UDS_NO_RESPONSE    (-101) /* nothing received within the time-out: ask again or give up */
#define PODLINK_UDS_TIMEOUT_CR     (-102) /* a response stopped between consecutive frames (N_Cr) */
#define PODLINK_UDS_WRONG_SN       (-103) /* a consecutive frame with the wrong sequence number */
#define PODLINK_UDS_WRONG_FS       (-104) /* the peer's flow control said overflow, waited too often or was malformed */
#define PODLINK_UDS_WRONG_PDU      (-105) /* a request that cannot be sent: empty, too long, multi-frame functional, bad arguments */
#define PODLINK_UDS_UNKNOWN_ERROR  (-106)
#define PODLINK_UDS_BUFFER_OVERFLOW (-107) /* the response is longer than the room given */
#define PODLINK_UDS_OTHER_ERROR    (-108)

#define PODLINK_UDS_REQUEST_MAX    4095 /* bytes per request PDU */
#define PODLINK_UDS_RESPONSE_MAX   4096 /* bytes CAN_UDS_Response writes at most */

#ifdef __cplusplus
extern "C" {
#endif

/* config: ISO-TP settings of the channel, kept until changed. Result: 0 or a PODLINK_UDS_* code. */
PODLINK_API int CAN_UDS_Config(int handle, uint8_t channel, const CAN_UDS_CONFIG *config);
/* Sends one request PDU (1..4095 bytes) and returns when its last frame is on the bus. Result: 0 or a code. */
PODLINK_API int CAN_UDS_Request(int handle, uint8_t channel, const CAN_UDS_ADDR *addr, const uint8_t *data, int length);
/* Waits at most timeoutMs for the first frame of one response PDU from ResID (the rest of a multi-frame
 * response may take longer, each frame within N_Cr) and copies it into buffer, which must hold
 * PODLINK_UDS_RESPONSE_MAX bytes. Result: the byte count, or a code (PODLINK_UDS_NO_RESPONSE when
 * nothing came). */
PODLINK_API int CAN_UDS_Response(int handle, uint8_t channel, const CAN_UDS_ADDR *addr, uint8_t *buffer, int timeoutMs);
/* As CAN_UDS_Response with room for capacity bytes (1..4096); a longer response is refused with an
 * overflow flow control and gives PODLINK_UDS_BUFFER_OVERFLOW. */
PODLINK_API int CAN_UDS_ResponseEx(int handle, uint8_t channel, const CAN_UDS_ADDR *addr, uint8_t *buffer,
                                   int capacity, int timeoutMs);

#ifdef __cplusplus
}
#endif

#endif /* PODLINK_UDS_H */
