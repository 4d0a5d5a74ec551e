#include "signaldecode.h"

namespace SignalDecode {

int bytesNeeded(const DBC_SIGNAL &sig)
{
    if (sig.Length == 0)
        return 0;
    for (int n = 1; n <= DBCCoding::kDataBytes; ++n) {
        if (signalFitsFrame(sig, n))
            return n;
    }
    return DBCCoding::kDataBytes + 1;
}

DBCSignalDecoder::DBCSignalDecoder(const DBC_MESSAGE &message, const DBC_SIGNAL &sig, int protocol)
    : m_signal(sig)
    , m_messageId(message.ID)
    , m_protocol(protocol)
    , m_signalBytes(bytesNeeded(sig))
{
    for (const DBC_SIGNAL &s : message.Signals) {
        if (s.MuxType == 2) {
            m_switch = s;
            m_hasSwitch = true;
            m_switchBytes = bytesNeeded(s);
            break;
        }
    }
}

DBCSignalDecoder::Result DBCSignalDecoder::decodeData(const uint8_t *data, int bytes, uint64_t &raw,
                                                      double &physical) const
{
    switch (m_signal.MuxType) {
    case 0:
    case 2:
        break;
    case 1:
        if (!m_hasSwitch)
            return NotDecoded;
        if (m_switchBytes > bytes)
            return Outside;
        if (extractRawSignal(m_switch, data) != uint64_t(m_signal.MuxValue))
            return NotDecoded;
        break;
    default:
        return NotDecoded;
    }
    if (m_signalBytes > bytes)
        return Outside;
    raw = extractRawSignal(m_signal, data);
    physical = physicalValue(m_signal, raw);
    return Decoded;
}

} // namespace SignalDecode
