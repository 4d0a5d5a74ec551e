// The update check's reader of the update document on arbitrary bytes: a
// release is accepted only with a version text like the program's own and a
// release note within its bound, and an accepted release written back as a
// document reads back the same.
#include "updatedocument.h"

#include <QtGlobal>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    UpdateDocument::Release release;
    const UpdateDocument::Status status = UpdateDocument::parse(bytes, &release);
    if (status != UpdateDocument::Status::Ok)
        return 0;
    if (!UpdateDocument::isValidVersionText(release.latestVersion)
        || release.releaseNote.size() > UpdateDocument::kMaxReleaseNoteChars + 1)
        __builtin_trap();
    UpdateDocument::isNewerRelease(QStringLiteral("v3.3"), QStringLiteral("2025-03-07"), release.latestVersion,
                                   release.updateTime);
    UpdateDocument::isAllowedDownloadUrl(QUrl(release.url, QUrl::TolerantMode));
    UpdateDocument::Release again;
    const QByteArray written = UpdateDocument::compose(release);
    if (written.size() <= UpdateDocument::kMaxDocumentBytes) {
        if (UpdateDocument::parse(written, &again) != UpdateDocument::Status::Ok
            || again.latestVersion != release.latestVersion || again.updateTime != release.updateTime
            || again.url != release.url || again.releaseNote != release.releaseNote)
            __builtin_trap();
    }
    return 0;
}
