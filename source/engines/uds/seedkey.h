#ifndef SEEDKEY_H
#define SEEDKEY_H

// Seed-to-key libraries: shared objects that compute the key of a UDS
// security-access seed with the ECU maker's algorithm. A library exports one
// of (C linkage)
//
//   int GenerateKeyEx(const unsigned char *ipSeedArray, unsigned int iSeedArraySize,
//                     const unsigned int iSecurityLevel, const char *ipVariant,
//                     unsigned char *iopKeyArray, unsigned int iMaxKeyArraySize,
//                     unsigned int *oActualKeyArraySize);
//   int ZEVKey(...same seven...);
//   int GenerateKeyExOpt(...the seven with `const char *ipOptions` after ipVariant...);
//
// tried in that order; an export that is missing, or returns -1000, counts
// as absent. The key is iopKeyArray with oActualKeyArraySize bytes (at most
// iMaxKeyArraySize); the return value is reported, not interpreted.
//
// A library is native code that runs inside the program, so it is loaded
// only once the user has seen its path: the console asks before the first
// run that may need it, and a library picked in the settings dialog counts
// as seen. Approvals hold for the program run; they are kept by canonical
// path, so a symbolic link does not borrow another file's approval. Loaded
// libraries stay loaded until the program ends.
//
// Threads: every function may be called from any thread; the calls into a
// library happen in the caller's thread.

#include <QByteArray>
#include <QString>

#include <stdint.h>

namespace SeedKey {

constexpr int ExportMissing = -1000;
constexpr unsigned MaxKeySize = 62;

// Calls GenerateKeyEx or ZEVKey (exportName) of the library at `path`.
// The export's result, or ExportMissing when the library cannot be loaded or
// lacks the export. Checks no approval: callers do.
int callSeedKeyExport(const QString &path, const char *exportName, const uint8_t *seed, unsigned seedSize,
                      unsigned level, const char *variant, uint8_t *key, unsigned maxKeySize, unsigned *actualKeySize);
// Same for GenerateKeyExOpt with its options text.
int callGenerateKeyExOpt(const QString &path, const uint8_t *seed, unsigned seedSize, unsigned level,
                         const char *variant, const char *options, uint8_t *key, unsigned maxKeySize,
                         unsigned *actualKeySize);

enum class Outcome {
    Key,         // a key of at least one byte
    NoFile,      // no file at the path
    NotApproved, // the user has not seen this library's path yet
    NoExport,    // none of the three exports (or each returned -1000)
    NoKey,       // the export reported a key of 0 bytes
};

struct Result
{
    Outcome outcome = Outcome::NoFile;
    int libraryResult = ExportMissing; // what the used export returned
    QByteArray key;                    // at most MaxKeySize bytes
    QString exportName;                // the export that answered
};

// The key of `seed` (at most 62 bytes are used) for the security level (the
// seed request's sub-function): the three exports in order, the options
// text being seedEx in Latin-1.
Result computeKey(const QString &path, const QByteArray &seed, uint8_t level, const QString &seedEx);

// Whether the library at `path` exports `name`. An ELF library is looked
// at in its symbol table without being loaded; a file of another format is
// loaded to look only when it is approved (else false). hasKeyExport: any
// of the three key functions.
bool hasExport(const QString &path, const char *name);
bool hasKeyExport(const QString &path);

// Approval of a library path for this program run.
QString canonicalPath(const QString &path);
void approve(const QString &path);
bool isApproved(const QString &path);
void forgetApprovals(); // tests

} // namespace SeedKey

#endif // SEEDKEY_H
