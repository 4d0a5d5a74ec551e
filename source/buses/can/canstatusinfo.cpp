/*
 * Decodes the classic and the CAN FD status records into one common View, and error values into
 * texts. A CAN FD text is found by searching a mask table in order, a classic one by using the
 * code as index. The tables hold marked source texts that are translated at each call, so the
 * result follows the current language.
 */
#include "canstatusinfo.h"

#include <QCoreApplication>

namespace CanStatusInfo {

View fromClassic(const CAN_STATUS &s)
{
    View v;
    v.warning = s.ErrorStatus & 1;
    v.passive = s.ErrorStatus & 2;
    v.busOff = s.ErrorStatus & 4;
    // An ErrorStatus of 0x12340000 gives a TEC of 0x34 (52) and a REC of 0x12 (18).
    v.tec = int((s.ErrorStatus >> 16) & 0xFF);
    v.rec = int((s.ErrorStatus >> 24) & 0xFF);
    return v;
}

View fromCanFd(const CANFD_STATUS &s)
{
    View v;
    v.busOff = s.Flags & 0x20;
    v.warning = s.Flags & 0x01;
    // Either of the two bits is enough.
    v.passive = s.Flags & (0x08 | 0x10);
    v.tec = s.TEC;
    v.rec = s.REC;
    return v;
}

QString canFdErrorText(uint16_t flags)
{
    static const struct
    {
        uint16_t mask;
        const char *text;
    } kTexts[] = {
        {0x0101, QT_TRANSLATE_NOOP("DialogCANStatus", "发送显性电平，但监视的总线值为隐性")},
        {0x0202, QT_TRANSLATE_NOOP("DialogCANStatus", "发送隐性电平，但监视的总线值为显性")},
        {0x0004, QT_TRANSLATE_NOOP("DialogCANStatus", "发送报文未应答")},
        {0x0808, QT_TRANSLATE_NOOP("DialogCANStatus", "接收报文的固定格式部分格式错误")},
        {0x2020, QT_TRANSLATE_NOOP("DialogCANStatus", "CRC错误")},
        {0x1010, QT_TRANSLATE_NOOP("DialogCANStatus", "位填充错误")},
        {0x0080, QT_TRANSLATE_NOOP("DialogCANStatus", "器件进入离线状态（且自动恢复）")},
        {0x4000, QT_TRANSLATE_NOOP("DialogCANStatus", "接收的CAN FD报文的ESI标志置1")},
        {0x8000, QT_TRANSLATE_NOOP("DialogCANStatus", "DLC不匹配")},
    };
    // Table order is priority, and one bit of a two-bit mask suffices: 0x0104 matches 0x0101
    // through bit 8, so the entry for 0x0004 is not reached.
    for (const auto &t : kTexts)
        if (flags & t.mask)
            return QCoreApplication::translate("DialogCANStatus", t.text);
    return QCoreApplication::translate("DialogCANStatus", "无错误");
}

QString classicErrorText(int code)
{
    // The position is the error code, so entries must keep their order and the bound below must
    // follow the table's size.
    static const char *const kTexts[] = {
        QT_TRANSLATE_NOOP("DialogCANStatus", "无错误"),   QT_TRANSLATE_NOOP("DialogCANStatus", "填充错误"),
        QT_TRANSLATE_NOOP("DialogCANStatus", "格式错误"), QT_TRANSLATE_NOOP("DialogCANStatus", "应答错误"),
        QT_TRANSLATE_NOOP("DialogCANStatus", "位隐性错误"), QT_TRANSLATE_NOOP("DialogCANStatus", "位显性错误"),
        QT_TRANSLATE_NOOP("DialogCANStatus", "CRC错误"),
    };
    if (code < 0 || code > 6)
        return QString();
    return QCoreApplication::translate("DialogCANStatus", kTexts[code]);
}

} // namespace CanStatusInfo
