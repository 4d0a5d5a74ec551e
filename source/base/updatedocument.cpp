/*
 * Turns the JSON text of an update server into a Release and back, and judges what it names.
 * parse() bounds the bytes, decodes them and copies the fields, with isValidVersionText() deciding
 * between Ok and BadVersion; compose() writes the same keys. The functions share only constants,
 * so they can be called in any order.
 */
#include "updatedocument.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace UpdateDocument {

namespace {

const char kReleaseKey[] = "Ferrolyzer_WIN7";

} // namespace

Status parse(const QByteArray &document, Release *release)
{
    *release = Release();
    QByteArray body = document.left(int(kMaxDocumentBytes));
    // Cut before the JSON parse, which reports bytes behind the closing brace as an error: "{}"
    // followed by zero bytes is read as "{}".
    const int zero = body.indexOf('\0');
    if (zero >= 0)
        body.truncate(zero);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return Status::NotJson;
    if (!doc.isObject())
        return Status::NotObject;
    // A missing key or a value that is no object gives an empty object here, so the fields stay
    // empty and the result is BadVersion, not NotObject.
    const QJsonObject r = doc.object().value(QLatin1String(kReleaseKey)).toObject();
    release->latestVersion = r.value(QLatin1String("LatestVersion")).toString();
    release->url = r.value(QLatin1String("Url")).toString();
    release->updateTime = r.value(QLatin1String("UpdateTime")).toString();
    release->releaseNote = r.value(QLatin1String("ReleaseNote")).toString();
    // The ellipsis comes on top of the limit: a note of 2500 characters ends up with 2001.
    if (release->releaseNote.size() > kMaxReleaseNoteChars)
        release->releaseNote = release->releaseNote.left(kMaxReleaseNoteChars) + QChar(0x2026);
    return isValidVersionText(release->latestVersion) ? Status::Ok : Status::BadVersion;
}

QByteArray compose(const Release &release)
{
    QJsonObject r;
    r.insert(QStringLiteral("LatestVersion"), release.latestVersion);
    r.insert(QStringLiteral("UpdateTime"), release.updateTime);
    r.insert(QStringLiteral("Url"), release.url);
    r.insert(QStringLiteral("ReleaseNote"), release.releaseNote);
    QJsonObject doc;
    doc.insert(QLatin1String(kReleaseKey), r);
    return QJsonDocument(doc).toJson(QJsonDocument::Compact);
}

bool isValidVersionText(const QString &version)
{
    static const QRegularExpression pattern(QStringLiteral("^[vV][0-9]{1,4}(\\.[0-9]{1,4}){0,3}$"));
    return pattern.match(version).hasMatch();
}

bool isNewerRelease(const QString &appVersion, const QString &buildDate, const QString &latestVersion,
                    const QString &updateTime)
{
    if (appVersion < latestVersion)
        return true;
    return buildDate < updateTime;
}

bool isAllowedDownloadUrl(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https") || scheme == QLatin1String("http");
}

} // namespace UpdateDocument
