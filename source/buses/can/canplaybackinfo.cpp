/*
 * Writes an ID word as text and reads such text back, both through the same three bit masks.
 * Reading is stricter than writing: it checks the identifier range and leaves *idWord untouched on
 * failure.
 */
#include "canplaybackinfo.h"

namespace {

const uint32_t kIdBits = 0x1FFFFFFFu;
const uint32_t kRemote = 1u << 30;
const uint32_t kExtended = 1u << 31;

} // namespace

QString canPlaybackIdText(uint32_t idWord)
{
    QString text = QStringLiteral("0x") + QString::number(idWord & kIdBits, 16).toUpper();
    if (idWord & kExtended)
        text += QLatin1Char('x');
    if (idWord & kRemote)
        text += QStringLiteral(" r");
    return text;
}

bool canPlaybackIdWord(const QString &text, uint32_t *idWord)
{
    QString t = text.trimmed();
    uint32_t flags = 0;
    // Suffixes come off from the end inwards, so "0x18FF50E5x r" loses " r" first and "x" second.
    if (t.endsWith(QLatin1Char('r'), Qt::CaseInsensitive)) {
        flags |= kRemote;
        t.chop(1);
        t = t.trimmed();
    }
    if (t.endsWith(QLatin1Char('x'), Qt::CaseInsensitive)) {
        flags |= kExtended;
        t.chop(1);
    }
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        t.remove(0, 2);
    if (t.isEmpty() || t.size() > 8)
        return false;
    bool ok = false;
    const uint id = t.toUInt(&ok, 16);
    // Without "x" the limit is 11 bits: "0x800" fails, while "0x800x" gives 0x80000800.
    if (!ok || id > kIdBits || (!(flags & kExtended) && id > 0x7FF))
        return false;
    *idWord = id | flags;
    return true;
}
