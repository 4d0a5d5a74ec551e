#include "elinscodec.h"

namespace ElinsCodec {

bool isSend(const ELINS_MSG &m)
{
    const int c = command(m);
    return c == 2 || c == 4 || c == 5 || c == 6;
}

QString commandName(int code)
{
    switch (code & 7) {
    case 2:
    case 6: return QStringLiteral("S_WRITE");
    case 3:
    case 7: return QStringLiteral("S_READ");
    case 4:
    case 5: return QStringLiteral("B_WRITE");
    default: return QStringLiteral("Reserved");
    }
}

int tableLength(quint8 cmdCode)
{
    static const int kShort[8] = {1, 2, 3, 4, 12, 16, 25, 32};
    static const int kLong[4] = {36, 45, 54, 64};
    return (cmdCode & 7) >= 5 ? kLong[(cmdCode >> 3) & 3] : kShort[(cmdCode >> 3) & 7];
}

int shownLength(const ELINS_MSG &m)
{
    return m.DataLen ? int(m.DataLen) : tableLength(m.CmdCode);
}

void count(const ELINS_MSG &m, MSG_NUM &n)
{
    if (isError(m))
        ++n.ErrMsgNum;
    if (isSend(m))
        ++n.SendMsgNum;
    else
        ++n.RevMsgNum;
}

} // namespace ElinsCodec
