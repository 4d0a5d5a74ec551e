#include "linudsmsg.h"

QString udsResultText(int code)
{
    switch (code) {
    case 0: return QStringLiteral("UDS_OK");
    case -98: return QStringLiteral("UDS_TRAN_USB");
    case -99: return QStringLiteral("UDS_TRAN_LIN");
    case -100:
    case -101:
    case -102: return QStringLiteral("UDS_TIMEOUT");
    case -103: return QStringLiteral("UDS_WRONG_SN");
    case -104: return QStringLiteral("UDS_INVALID_FS");
    case -105: return QStringLiteral("UDS_UNEXP_PDU");
    case -106: return QStringLiteral("UDS_WFT_OVRN");
    case -107: return QStringLiteral("UDS_BUFFER_OVFLW");
    case -108: return QStringLiteral("UDS_UDS_ERROR");
    default: return QStringLiteral("UDS_UNKNOWN_ERROR");
    }
}

QString udsStatusText(int status)
{
    return udsResultText(status > 0 ? 0 : status);
}
