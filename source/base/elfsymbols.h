#ifndef ELFSYMBOLS_H
#define ELFSYMBOLS_H

#include <QByteArray>
#include <QString>

// Reads the dynamic symbol table of an ELF shared object from its bytes,
// without loading it: a library that is only looked at runs no code. Every
// offset and size is checked against the image; a malformed file is simply
// "not ELF" or "no such symbol".
namespace ElfSymbols {

enum class Answer { NotElf, Defined, Missing };

// Whether the image (a whole ELF file, 32 or 64 bit, either byte order)
// defines the dynamic symbol `name` (a function or object with a section).
Answer defines(const QByteArray &image, const QByteArray &name);

// The same for a file, read up to MaxFileBytes; NotElf when it cannot be
// read or is larger.
Answer fileDefines(const QString &path, const QByteArray &name);

constexpr qint64 MaxFileBytes = 64 * 1024 * 1024;

} // namespace ElfSymbols

#endif // ELFSYMBOLS_H
