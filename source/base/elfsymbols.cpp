#include "elfsymbols.h"

#include <QFile>

#include <cstring>

namespace ElfSymbols {

namespace {

class Reader
{
public:
    Reader(const QByteArray &image, bool is64, bool little) : m_d(image), m_64(is64), m_le(little) {}

    bool ok() const { return m_ok; }
    quint64 u(qint64 at, int bytes)
    {
        if (at < 0 || bytes <= 0 || at > m_d.size() - bytes) {
            m_ok = false;
            return 0;
        }
        const auto *p = reinterpret_cast<const uchar *>(m_d.constData() + at);
        quint64 v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= quint64(p[m_le ? i : bytes - 1 - i]) << (8 * i);
        return v;
    }
    quint64 word(qint64 at) { return u(at, m_64 ? 8 : 4); }
    bool is64() const { return m_64; }
    qint64 size() const { return m_d.size(); }
    // A NUL-terminated name inside [tableStart, tableEnd).
    bool nameAt(quint64 tableStart, quint64 tableEnd, quint64 offset, const QByteArray &want)
    {
        if (tableEnd > quint64(m_d.size()) || tableStart > tableEnd || offset >= tableEnd - tableStart)
            return false;
        const quint64 at = tableStart + offset;
        const quint64 room = tableEnd - at;
        if (quint64(want.size()) >= room)
            return false;
        return std::memcmp(m_d.constData() + at, want.constData(), size_t(want.size())) == 0
            && m_d.at(int(at + quint64(want.size()))) == '\0';
    }

private:
    const QByteArray &m_d;
    bool m_64;
    bool m_le;
    bool m_ok = true;
};

} // namespace

Answer defines(const QByteArray &image, const QByteArray &name)
{
    if (image.size() < 52 || std::memcmp(image.constData(), "\x7f" "ELF", 4) != 0)
        return Answer::NotElf;
    const char cls = image.at(4);
    const char data = image.at(5);
    if ((cls != 1 && cls != 2) || (data != 1 && data != 2))
        return Answer::NotElf;
    if (name.isEmpty())
        return Answer::Missing;
    Reader r(image, cls == 2, data == 1);
    const bool w = r.is64();
    const quint64 shoff = r.word(w ? 0x28 : 0x20);
    const quint64 shentsize = r.u(w ? 0x3A : 0x2E, 2);
    const quint64 shnum = r.u(w ? 0x3C : 0x30, 2);
    if (!r.ok() || shoff == 0 || shnum == 0 || shentsize < (w ? 64u : 40u) || shoff > quint64(r.size()))
        return Answer::Missing;
    const auto section = [&](quint64 i) { return qint64(shoff + i * shentsize); };
    for (quint64 i = 0; i < shnum && r.ok(); ++i) {
        const qint64 sh = section(i);
        const quint64 type = r.u(sh + 4, 4);
        if (type != 11) // SHT_DYNSYM
            continue;
        const quint64 offset = r.word(sh + (w ? 0x18 : 0x10));
        const quint64 size = r.word(sh + (w ? 0x20 : 0x14));
        const quint64 link = r.u(sh + (w ? 0x28 : 0x18), 4);
        const quint64 entsize = r.word(sh + (w ? 0x38 : 0x24));
        if (!r.ok() || link >= shnum || entsize < (w ? 24u : 16u) || offset > quint64(r.size())
            || size > quint64(r.size()) - offset)
            return Answer::Missing;
        const qint64 strSh = section(link);
        const quint64 strOffset = r.word(strSh + (w ? 0x18 : 0x10));
        const quint64 strSize = r.word(strSh + (w ? 0x20 : 0x14));
        if (!r.ok() || strOffset > quint64(r.size()) || strSize > quint64(r.size()) - strOffset)
            return Answer::Missing;
        for (quint64 s = offset; s + entsize <= offset + size && r.ok(); s += entsize) {
            const quint64 nameOffset = r.u(qint64(s), 4);
            const quint64 info = r.u(qint64(s) + (w ? 4 : 12), 1);
            const quint64 shndx = r.u(qint64(s) + (w ? 6 : 14), 2);
            const quint64 kind = info & 0xF; // STT_OBJECT 1, STT_FUNC 2
            if (shndx == 0 || (kind != 1 && kind != 2))
                continue; // undefined or not a function or object
            if (r.nameAt(strOffset, strOffset + strSize, nameOffset, name))
                return Answer::Defined;
        }
        return Answer::Missing;
    }
    return Answer::Missing;
}

Answer fileDefines(const QString &path, const QByteArray &name)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxFileBytes)
        return Answer::NotElf;
    return defines(file.read(MaxFileBytes), name);
}

} // namespace ElfSymbols
