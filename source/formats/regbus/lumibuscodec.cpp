#include "lumibuscodec.h"

namespace LumibusCodec {

void count(const LUMIBUS_MSG &m, MSG_NUM &n)
{
    if (m.EventFlag != 0)
        ++n.ErrMsgNum;
    if (!isH2S(m))
        return;
    if (isRead(m))
        ++n.RevMsgNum;
    else
        ++n.SendMsgNum;
}

} // namespace LumibusCodec
