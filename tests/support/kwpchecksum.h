#ifndef KWPCHECKSUM_H
#define KWPCHECKSUM_H

#include "podlink_types.h"

#include <QtGlobal>

// The checksum a K-line adapter reports with a message: the byte sum mod 256
// of the message as it goes on the line (header, service identifier, data).
// Tests and benchmarks make and check records with it.
namespace KwpChecksum {

inline quint8 of(const KWP_MSG &m)
{
    unsigned sum = m.Fmt;
    if (m.Fmt & 0x80)
        sum += unsigned(m.TgtAddr) + m.SrcAddr;
    int l = m.Fmt & 0x3F;
    if (l == 0) {
        l = m.Len;
        sum += m.Len;
    }
    if (l > 0) {
        sum += m.SId;
        for (int i = 0; i < l - 1 && i < int(sizeof m.Data); ++i)
            sum += m.Data[i];
    }
    return quint8(sum);
}

} // namespace KwpChecksum

#endif // KWPCHECKSUM_H
