#ifndef UPDATEDOCUMENT_H
#define UPDATEDOCUMENT_H

// The update document an update server answers with (JSON, UTF-8):
//
//   {"Ferrolyzer_WIN7": {"LatestVersion": "v3.4", "UpdateTime": "2025-03-07",
//                        "Url": "https://...", "ReleaseNote": "..."}}
//
// Reading takes at most kMaxDocumentBytes (the caller drops longer answers
// before) and stops at a NUL byte. A value that is not a string reads as
// empty; a release note longer than kMaxReleaseNoteChars is cut and ends
// with "…". The version must be written like the program's own ("v3.3").
// Plain functions; safe from any thread.

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace UpdateDocument {

// The largest update document read.
constexpr qint64 kMaxDocumentBytes = 64 * 1024;
// Release notes longer than this are cut (with "…") before they are shown.
constexpr int kMaxReleaseNoteChars = 2000;

struct Release
{
    QString latestVersion;
    QString updateTime;
    QString url;
    QString releaseNote;
};

enum class Status {
    NotJson,    // the text is no JSON document
    NotObject,  // JSON, but not an object
    BadVersion, // no version text like the program's own
    Ok,
};

// Reads a document; `release` gets what it names (also for BadVersion).
Status parse(const QByteArray &document, Release *release);
// The document of a release, as a server would send it.
QByteArray compose(const Release &release);

// A version text written like the program's own ("v3.3").
bool isValidVersionText(const QString &version);
// The release is newer than the running program when the program's version
// text sorts before the release's, or else its build date before the
// release date (both plain text comparisons).
bool isNewerRelease(const QString &appVersion, const QString &buildDate, const QString &latestVersion,
                    const QString &updateTime);
// A download page may be opened: an http or https address with a host.
bool isAllowedDownloadUrl(const QUrl &url);

} // namespace UpdateDocument

#endif // UPDATEDOCUMENT_H
