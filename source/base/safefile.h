#ifndef SAFEFILE_H
#define SAFEFILE_H

#include <QFile>
#include <QString>

// Files a user keeps are replaced in one step: the new content goes into a
// temporary file beside the target, which is renamed over the target only
// once it is complete. A failed or abandoned write leaves the old file as it
// was and no half file under the user's name. (For content that is at hand
// in one piece, QSaveFile does the same; these serve writers that stream,
// or that write through a library that wants a path.)
namespace SafeFile {

// Creates an empty temporary file beside `target` (same folder, so the
// rename cannot cross file systems) and returns its name; empty with
// `error` set when the folder takes no file.
QString createTemporaryFor(const QString &target, QString *error = nullptr);

// Renames `temporary` over `target` (replacing it in one step). On failure
// the temporary file is removed, `target` is left as it was and `error`
// says why.
bool replace(const QString &temporary, const QString &target, QString *error = nullptr);

} // namespace SafeFile

// A file that a recording streams into under a name the user chose: open()
// creates a temporary file beside the target and writes go there as they
// come (so a crash leaves the recording in "<name>.XXXXXX.part"); close(),
// also from the destructor, renames it over the target. committed() and
// commitError() tell whether it took the target's place; a file whose
// writes failed does not replace the target (its data stays under the
// temporary name, keptAs()). fileName() is the temporary name while open;
// targetName() the user's.
class ReplacingFile : public QFile
{
public:
    explicit ReplacingFile(const QString &target, QObject *parent = nullptr);
    ~ReplacingFile() override;

    bool open(OpenMode mode) override;
    void close() override;
    // Closes without replacing the target.
    void discard();

    QString targetName() const { return m_target; }
    bool committed() const { return m_committed; }
    QString commitError() const { return m_commitError; }
    // A file that could not replace the target but holds data is kept
    // under its temporary name, given here.
    QString keptAs() const { return m_keptAs; }
    // After close(): empty when committed, else the reason and where the
    // data is kept, for a message.
    QString failureText() const;

private:
    QString m_target;
    bool m_committed = false;
    bool m_failed = false;
    QString m_commitError;
    QString m_keptAs;
};

#endif // SAFEFILE_H
