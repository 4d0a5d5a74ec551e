#ifndef UPDATE_H
#define UPDATE_H

#include "updatedocument.h"

#include <QString>
#include <QUrl>
#include <QWidget>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QSettings;

// Asks an update server once whether a newer release exists and, when one
// does, offers to open its download page. Never shown itself: it only
// parents the prompt. Silent otherwise; the log records the outcome.
//
// No server is asked unless the user names one: "Ferrolyzer/UpdateUrl" of
// the main settings file is empty by default, and without it no check is made.
class Update : public QWidget
{
    Q_OBJECT

public:
    explicit Update(QWidget *parent = nullptr);
    ~Update() override;

    // Sends the request and returns at once; the answer arrives through the
    // event loop.
    void CheckUpdate();

    // Evaluates the update document (read by UpdateDocument): -1 when the
    // text is not JSON, else 0.
    int ParseUpdateJSON(const QString &text);

    // The address of the update document: "Ferrolyzer/UpdateUrl" of the main
    // settings file; empty (no check) when the key is missing or empty.
    QUrl updateUrl() const;

    // The largest update document read; a longer answer is dropped.
    static constexpr qint64 kMaxDocumentBytes = UpdateDocument::kMaxDocumentBytes;
    // Release notes longer than this are cut (with "…") before they are shown.
    static constexpr int kMaxReleaseNoteChars = UpdateDocument::kMaxReleaseNoteChars;

    // The document may be fetched from `url`: https, or http on the
    // loopback interface only.
    static bool isAllowedDocumentUrl(const QUrl &url);
    // A download page may be opened: an http or https address with a host.
    static bool isAllowedDownloadUrl(const QUrl &url);
    // A version text written like the program's own ("v3.3").
    static bool isValidVersionText(const QString &version);
    // The release is newer than the running program when the program's
    // version text sorts before the release's, or else its build date
    // before the release date (both plain text comparisons).
    static bool isNewerRelease(const QString &appVersion, const QString &buildDate, const QString &latestVersion,
                               const QString &updateTime);

private slots:
    void replyFinished(QNetworkReply *reply);

private:
    enum class Choice { Download, NotNow, NeverAgain };
    Choice askUser(const QString &message);

    QNetworkAccessManager *manager;
    std::unique_ptr<QSettings> settings;
};

#endif // UPDATE_H
