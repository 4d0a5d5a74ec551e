/*
 * Fetches a small update document over the network, decides whether it announces a newer release
 * and asks the user what to do about it. CheckUpdate takes the address from the settings, checks
 * it and sends the request; the manager's finished signal later brings the reply to replyFinished,
 * which bounds and decodes the body and passes the text to ParseUpdateJSON. That compares
 * versions, honours the stored opt-out and opens the download page on consent. The settings object
 * is synced before its reads, so that changes written to the file through other objects are seen.
 */
#include "update.h"

#include "appsettings.h"
#include "dialogabout.h"
#include "logfile.h"
#include "prompter.h"
#include "updatedocument.h"

#include <QDebug>
#include <QDesktopServices>
#include <QHostAddress>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>

namespace {

const char kUpdateUrlKey[] = "Ferrolyzer/UpdateUrl";
// A missing key counts as true. False silences the prompt only; the request is still sent and its
// outcome logged.
const char kSoftwareUpgradeKey[] = "Ferrolyzer/SoftwareUpgrade";

} // namespace

Update::Update(QWidget *parent)
    : QWidget(parent)
    , manager(new QNetworkAccessManager(this))
    , settings(openSettings())
{
    connect(manager, &QNetworkAccessManager::finished, this, &Update::replyFinished);
}

// Defined here, where QSettings is a complete type: the header only declares it, and unique_ptr
// needs the full type to delete it.
Update::~Update() = default;

QUrl Update::updateUrl() const
{
    settings->sync();
    const QString text = settings->value(QLatin1String(kUpdateUrlKey)).toString().trimmed();
    if (text.isEmpty())
        return QUrl();
    return QUrl(text, QUrl::TolerantMode);
}

bool Update::isAllowedDocumentUrl(const QUrl &url)
{
    // An address typed without a scheme, such as "server/update.json", parses as a bare path
    // without a host and is refused here.
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    // Plain http only for a local mirror on this machine.
    if (url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // No name lookup takes place: a host that is not a literal IP address gives a null address and
    // is refused.
    const QHostAddress address(url.host());
    return !address.isNull() && address.isLoopback();
}

bool Update::isAllowedDownloadUrl(const QUrl &url)
{
    return UpdateDocument::isAllowedDownloadUrl(url);
}

bool Update::isValidVersionText(const QString &version)
{
    return UpdateDocument::isValidVersionText(version);
}

bool Update::isNewerRelease(const QString &appVersion, const QString &buildDate, const QString &latestVersion,
                            const QString &updateTime)
{
    return UpdateDocument::isNewerRelease(appVersion, buildDate, latestVersion, updateTime);
}

void Update::CheckUpdate()
{
    const QUrl url = updateUrl();
    if (url.isEmpty()) {
        qCDebug(logWindow) << "update check off: no update address set (Ferrolyzer/UpdateUrl)";
        return;
    }
    if (!isAllowedDocumentUrl(url)) {
        qCWarning(logWindow).noquote() << "update check skipped, address not allowed:" << url.toString();
        return;
    }
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Ferrolyzer"));
    QNetworkReply *reply = manager->get(request);
    // The document is small; an answer that grows beyond it is cut off.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        // The mark tells replyFinished why the reply ended. It is set before abort(), which can
        // emit finished and so run that slot before it returns; it also keeps later progress
        // signals from aborting again.
        if (received > kMaxDocumentBytes && !reply->property("tooLarge").toBool()) {
            reply->setProperty("tooLarge", true);
            reply->abort();
        }
    });
}

void Update::replyFinished(QNetworkReply *reply)
{
    if (!reply)
        return;
    if (reply->property("tooLarge").toBool()) {
        qCWarning(logWindow) << "update check: the update document is larger than" << kMaxDocumentBytes
                             << "bytes, ignored";
        reply->deleteLater();
        return;
    }
    // An error is only logged. Whatever body came with it passes the same checks below, and a
    // failure without a body ends as an empty document.
    if (reply->error() != QNetworkReply::NoError)
        qCDebug(logWindow).noquote() << "update check:" << reply->errorString();
    // One byte more than the limit is requested, so that a document of exactly the limit passes
    // and a longer one shows itself.
    QByteArray body = reply->read(kMaxDocumentBytes + 1);
    if (body.size() > kMaxDocumentBytes) {
        qCWarning(logWindow) << "update check: the update document is larger than" << kMaxDocumentBytes
                             << "bytes, ignored";
        reply->deleteLater();
        return;
    }
    // The text ends at the first zero byte: "{}", a zero and further bytes are parsed as "{}".
    const int zero = body.indexOf('\0');
    if (zero >= 0)
        body.truncate(zero);
    const QString text = QString::fromUtf8(body);
    if (text.trimmed().isEmpty())
        qCDebug(logWindow) << "update check: empty update document ignored";
    else
        ParseUpdateJSON(text);
    // This slot runs inside a signal about the reply, so the deletion is left to the event loop.
    reply->deleteLater();
}

int Update::ParseUpdateJSON(const QString &text)
{
    UpdateDocument::Release release;
    switch (UpdateDocument::parse(text.toUtf8(), &release)) {
    case UpdateDocument::Status::NotJson:
        qCDebug(logWindow) << "root格式错误";
        return -1;
    case UpdateDocument::Status::NotObject:
        qCDebug(logWindow) << "update check: update document is not an object, ignored";
        return 0;
    // A bad version is not refused here: the version text is tested below in either case, where it
    // is also logged.
    case UpdateDocument::Status::BadVersion:
    case UpdateDocument::Status::Ok:
        break;
    }
    const QString &latestVersion = release.latestVersion;
    const QString &url = release.url;
    const QString &updateTime = release.updateTime;
    const QString &releaseNote = release.releaseNote;

    qCDebug(logWindow).noquote() << "Update check: latest version" << latestVersion << "of" << updateTime;

    if (!isValidVersionText(latestVersion)) {
        qCDebug(logWindow).noquote() << "update check: bad version text ignored:" << latestVersion;
        return 0;
    }
    if (!isNewerRelease(getAppVersion(), getBuildDate(), latestVersion, updateTime)) {
        qCDebug(logWindow) << "当前已经是最新版本!";
        return 0;
    }

    // One arg() call fills all three places in a single pass, so a "%1" inside the release note
    // stays plain text.
    const QString message =
        tr("检测到新版本!\n软件版本：%1\n更新时间：%2\n更新说明：%3").arg(latestVersion, updateTime, releaseNote);

    // The opt-out is read only now, so a change made while the request was under way still counts.
    settings->sync();
    if (!settings->value(QLatin1String(kSoftwareUpgradeKey), true).toBool())
        return 0;

    switch (askUser(message)) {
    case Choice::Download: {
        // The address comes from the fetched document, so it is checked before the desktop gets
        // it; a "file:" address, for example, is logged instead of opened.
        const QUrl download(url, QUrl::TolerantMode);
        if (isAllowedDownloadUrl(download))
            QDesktopServices::openUrl(download);
        else
            qCWarning(logWindow).noquote() << "update check: download address not opened:" << url;
        break;
    }
    case Choice::NeverAgain:
        settings->setValue(QLatin1String(kSoftwareUpgradeKey), false);
        settings->sync();
        break;
    case Choice::NotNow:
        break;
    }
    return 0;
}

Update::Choice Update::askUser(const QString &message)
{
    const QString title = tr("检查更新");
    // The three answers stand behind Yes ("去下载"), No ("不更新") and
    // Ignore ("不再提示").
    const auto answer = Prompter::withTexts(Prompter::Kind::Warning, this, title, message,
                                            {{QMessageBox::Yes, tr("去下载")},
                                             {QMessageBox::No, tr("不更新")},
                                             {QMessageBox::Ignore, tr("不再提示")}},
                                            QMessageBox::Yes);
    if (answer == QMessageBox::Yes)
        return Choice::Download;
    if (answer == QMessageBox::Ignore)
        return Choice::NeverAgain;
    // Every other answer counts as "not now": nothing is stored, and the next check may ask again.
    return Choice::NotNow;
}
