#include "projectfile.h"
#include "logfile.h"
#include "safefile.h"

#include "appsettings.h"
#include "filedialogex.h"
#include "prompter.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSaveFile>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>

#include <zlib.h>

#include <cstdio>
#include <limits>
#include <memory>

namespace {

// The version text written into "Project/AppVersion" and compared on load.
const char *const kAppVersion = "v3.3";

const char *const kProjectExtension = ".frzprj";
const char *const kRestoreFolder = "ProjectFiles";

// The settings files whose file keys are followed: the main settings file for
// the channel, UDS and plug-in files, the curve-window files for the
// databases their windows decode with.
const QStringList &fileKeyedSettings()
{
    static const QStringList files = {QString::fromLatin1(kMainSettingsFile),
                                      QStringLiteral("CANShowWaveWindow.ini"),
                                      QStringLiteral("LINShowWaveWindow.ini")};
    return files;
}

// Suffixes of keys that name a native library loaded and run by the program.
const QSet<QString> &plugInSuffixes()
{
    static const QSet<QString> suffixes = {QStringLiteral("CANE2EFileName"), QStringLiteral("LINE2EFileName"),
                                           QStringLiteral("SeedKeyDll"), QStringLiteral("DllFileSetting")};
    return suffixes;
}

// The first file-key suffix `key` ends with, or an empty text.
QString fileKeySuffixOf(const QString &key)
{
    for (const QString &suffix : ProjectFile::fileKeySuffixes()) {
        if (key.endsWith(suffix, Qt::CaseSensitive))
            return suffix;
    }
    return QString();
}

// Replaces the file at `path` with `bytes` in one step: readers see the old
// file or the new one, never a part of it. The new file always gets a
// modification time other than the old one's, so that settings objects that
// cached the old file notice the change even when both have the same size.
bool writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    const QFileInfo before(path);
    const QDateTime oldTime = before.exists() ? before.lastModified() : QDateTime();

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(logData).noquote() << "Project: cannot write" << path << ":" << file.errorString();
        return false;
    }
    QString problem = QStringLiteral("incomplete write");
    if (file.write(bytes) != bytes.size() || !SafeFile::commit(file, &problem)) {
        qCWarning(logData).noquote() << "Project: cannot write" << path << ":" << problem;
        return false;
    }

    if (oldTime.isValid() && QFileInfo(path).lastModified() == oldTime) {
        QFile touched(path);
        if (touched.open(QIODevice::ReadWrite))
            touched.setFileTime(oldTime.addMSecs(1), QFileDevice::FileModificationTime);
    }
    return true;
}

bool readWholeFile(const QString &path, QByteArray *bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}

// Standard Base64 with padding, as the save writes it; anything else is
// rejected instead of being decoded leniently into different bytes.
bool isStrictBase64(const QByteArray &text)
{
    if (text.size() % 4 != 0)
        return false;
    int padding = 0;
    for (int i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '=') {
            ++padding;
            continue;
        }
        if (padding > 0)
            return false; // Data after the padding.
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
        if (!ok)
            return false;
    }
    return padding <= 2;
}

// A 4-byte big-endian size followed by the header of a zlib stream
// (deflate method, window size in range, header check bits right).
bool looksCompressed(const QByteArray &b)
{
    if (b.size() < 6)
        return false;
    const uint cmf = static_cast<uchar>(b.at(4));
    const uint flg = static_cast<uchar>(b.at(5));
    return (cmf & 0x0f) == 8 && (cmf >> 4) <= 7 && ((cmf << 8) | flg) % 31 == 0;
}

// Inflates a stream in qCompress form. It must end where the data ends and
// give exactly the size in its header; output beyond that size stops the
// decoding at once, so a forged stream cannot make us allocate more than it
// claims.
bool inflateStream(const QByteArray &b, QByteArray *out, QString *error)
{
    const quint32 expected = (quint32(uchar(b.at(0))) << 24) | (quint32(uchar(b.at(1))) << 16)
                             | (quint32(uchar(b.at(2))) << 8) | quint32(uchar(b.at(3)));
    if (expected > quint32(std::numeric_limits<int>::max() - 64)) {
        *error = QStringLiteral("compressed data claims %1 bytes").arg(expected);
        return false;
    }

    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) {
        *error = QStringLiteral("zlib cannot start");
        return false;
    }
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(b.constData() + 4));
    zs.avail_in = static_cast<uInt>(b.size() - 4);

    QByteArray result;
    result.reserve(static_cast<int>(qMin<quint32>(expected, 16u << 20)));
    char chunk[64 * 1024];
    int ret = Z_OK;
    bool ok = true;
    while (ret != Z_STREAM_END) {
        zs.next_out = reinterpret_cast<Bytef *>(chunk);
        zs.avail_out = sizeof chunk;
        ret = inflate(&zs, Z_NO_FLUSH);
        if (ret != Z_OK && ret != Z_STREAM_END) {
            // Z_BUF_ERROR here means the input ended before the stream did.
            *error = QStringLiteral("compressed data is broken (zlib %1)").arg(ret);
            ok = false;
            break;
        }
        const int have = int(sizeof chunk - zs.avail_out);
        if (quint64(result.size()) + quint64(have) > expected) {
            *error = QStringLiteral("compressed data is longer than its header says");
            ok = false;
            break;
        }
        result.append(chunk, have);
    }
    const uInt trailing = zs.avail_in;
    inflateEnd(&zs);
    if (!ok)
        return false;
    if (trailing != 0) {
        *error = QStringLiteral("%1 bytes follow the compressed data").arg(trailing);
        return false;
    }
    if (quint32(result.size()) != expected) {
        *error = QStringLiteral("compressed data gives %1 bytes instead of %2").arg(result.size()).arg(expected);
        return false;
    }
    *out = result;
    return true;
}

// The shape of an array of the project file: its "size" and entries "1" to
// "size", nothing missing and nothing beyond. A file cut short loses the
// "size" keys of the arrays it cut into, since the settings store writes
// them after the entries, and the array "Views" is written last of all.
bool readArraySize(QSettings &s, const QString &array, int *count, QString *error)
{
    s.beginGroup(array);
    const bool hasSize = s.contains(QStringLiteral("size"));
    bool numeric = false;
    const int size = s.value(QStringLiteral("size")).toInt(&numeric);
    const QStringList entries = s.childGroups();
    s.endGroup();

    if (!hasSize) {
        *error = QStringLiteral("array %1 has no size").arg(array);
        return false;
    }
    if (!numeric || size < 0) {
        *error = QStringLiteral("array %1 has the size \"%2\"").arg(array, s.value(array + "/size").toString());
        return false;
    }
    if (entries.size() != size) {
        *error = QStringLiteral("array %1 has %2 entries but the size %3").arg(array).arg(entries.size()).arg(size);
        return false;
    }
    for (int i = 1; i <= size; ++i) {
        if (!entries.contains(QString::number(i))) {
            *error = QStringLiteral("array %1 lacks entry %2").arg(array).arg(i);
            return false;
        }
    }
    *count = size;
    return true;
}

// Reads the array entry key `key` that must be present.
bool readEntryText(QSettings &s, const QString &array, int index, const QString &key, QString *text,
                   QString *error)
{
    if (!s.contains(key)) {
        *error = QStringLiteral("entry %1 of array %2 has no %3").arg(index + 1).arg(array, key);
        return false;
    }
    *text = s.value(key).toString();
    return true;
}

} // namespace

ProjectFile::ProjectFile(ProjectHost *host)
    : m_host(host)
{
}

const QStringList &ProjectFile::fileKeySuffixes()
{
    static const QStringList suffixes = {
        QStringLiteral("DBCFileName"),    QStringLiteral("LDFFileName"), QStringLiteral("DecodeFile"),
        QStringLiteral("CANE2EFileName"), QStringLiteral("LINE2EFileName"), QStringLiteral("SeedKeyDll"),
        QStringLiteral("DllFileSetting"), QStringLiteral("DBCFile"),     QStringLiteral("LDFFile")};
    return suffixes;
}

bool ProjectFile::isFileKey(const QString &key)
{
    return !fileKeySuffixOf(key).isEmpty();
}

bool ProjectFile::isPlugInKey(const QString &key)
{
    return plugInSuffixes().contains(fileKeySuffixOf(key));
}

bool ProjectFile::isPlainFileName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && !name.contains(QChar(0)) && name != QLatin1String(".") && name != QLatin1String("..");
}

QString ProjectFile::encodeData(const QByteArray &bytes)
{
    return QString::fromLatin1(qCompress(bytes, 9).toBase64());
}

bool ProjectFile::isSettingsFileName(const QString &name)
{
    return isPlainFileName(name) && name.endsWith(QLatin1String(".ini"), Qt::CaseInsensitive)
           && name.size() > 4;
}

qint64 ProjectFile::decodedSize(const QString &text)
{
    const QByteArray latin = text.toLatin1();
    if (!isStrictBase64(latin))
        return -1;
    const qint64 padding = latin.endsWith("==") ? 2 : latin.endsWith('=') ? 1 : 0;
    const qint64 rawSize = qint64(latin.size()) / 4 * 3 - padding;
    if (rawSize < 6)
        return rawSize == 4 && QByteArray::fromBase64(latin) == QByteArray(4, '\0') ? 0 : rawSize;
    const QByteArray head = QByteArray::fromBase64(latin.left(8));
    if (!looksCompressed(head))
        return rawSize;
    return qint64((quint32(uchar(head.at(0))) << 24) | (quint32(uchar(head.at(1))) << 16)
                  | (quint32(uchar(head.at(2))) << 8) | quint32(uchar(head.at(3))));
}

bool ProjectFile::decodeData(const QString &text, QByteArray *bytes, QString *error, qint64 maxBytes)
{
    QString why;
    const qint64 size = decodedSize(text);
    if (size < 0) {
        why = QStringLiteral("data is not Base64");
    } else if (size > maxBytes) {
        why = QStringLiteral("data decodes to %1 bytes, more than the %2 allowed").arg(size).arg(maxBytes);
    }
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    const QByteArray raw = QByteArray::fromBase64(text.toLatin1());

    // qCompress of no bytes is a bare size of 0.
    if (raw.size() == 4 && raw == QByteArray(4, '\0')) {
        bytes->clear();
        return true;
    }
    if (!looksCompressed(raw)) {
        // Not compressed at all: the bytes are the file.
        *bytes = raw;
        return true;
    }
    if (!inflateStream(raw, bytes, &why)) {
        if (error)
            *error = why;
        return false;
    }
    return true;
}

bool ProjectFile::readProject(const QString &path, Contents *c, QString *error, bool *limit,
                              QList<FileLineError> *faults)
{
    *limit = false;
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) {
        *error = QStringLiteral("the file is missing or unreadable");
        return false;
    }
    if (info.size() > kMaxProjectFileBytes) {
        *limit = true;
        *error = tr("工程文件大于%1 MB。").arg(kMaxProjectFileBytes >> 20);
        return false;
    }
    // The settings store reads a file that vanishes or cannot be opened as
    // empty; make sure it can be opened at all.
    {
        QFile probe(path);
        if (!probe.open(QIODevice::ReadOnly)) {
            *error = probe.errorString();
            return false;
        }
    }
    // A line that is no text as the store writes it (a zero byte, bytes
    // that are no UTF-8, a file cut short) is named with its line: the
    // store would read past it as if nothing were wrong.
    *faults = iniTextFaults(path);
    if (!faults->isEmpty()) {
        *error = FileLineErrors::report(path, *faults);
        return false;
    }

    std::unique_ptr<QSettings> s = openSettingsAt(path);
    if (s->status() != QSettings::NoError) {
        *error = QStringLiteral("the file is not in INI form");
        return false;
    }

    c->appVersion = s->value(QStringLiteral("Project/AppVersion")).toString();
    const QString state = s->value(QStringLiteral("Layout/State")).toString();
    if (!state.isEmpty()) {
        const QByteArray latin = state.toLatin1();
        if (!isStrictBase64(latin)) {
            *error = QStringLiteral("Layout/State is not Base64");
            return false;
        }
        c->layoutState = QByteArray::fromBase64(latin);
    }

    // The stored files: names and data as text, each checked for the size it
    // decodes to; decoding itself waits until the files are staged.
    qint64 total = 0;
    const auto readData = [&](const QString &array, int i, const QString &name, QString *data, qint64 *size) {
        // No "Data": the file was empty (or unreadable) when it was saved.
        if (!s->contains(QStringLiteral("Data")))
            return true;
        *data = s->value(QStringLiteral("Data")).toString();
        *size = decodedSize(*data);
        if (*size < 0) {
            *error = QStringLiteral("%1 entry %2 (%3): data is not Base64").arg(array).arg(i + 1).arg(name);
            return false;
        }
        if (*size > kMaxEntryBytes) {
            *limit = true;
            *error = tr("工程中的文件“%1”解压后为%2 MB，每个文件最多%3 MB。")
                         .arg(name)
                         .arg((*size + (1 << 20) - 1) >> 20)
                         .arg(kMaxEntryBytes >> 20);
            return false;
        }
        total += *size;
        if (total > kMaxTotalBytes) {
            *limit = true;
            *error = tr("工程中的文件解压后共超过%1 MB。").arg(kMaxTotalBytes >> 20);
            return false;
        }
        return true;
    };
    const auto readCount = [&](const QString &array, int *count) {
        if (!readArraySize(*s, array, count, error))
            return false;
        if (*count > kMaxFileEntries) {
            *limit = true;
            *error = tr("工程中的文件多于%1个。").arg(kMaxFileEntries);
            return false;
        }
        return true;
    };

    int count = 0;
    if (!readCount(QStringLiteral("ConfigFiles"), &count))
        return false;
    if (count < 1) {
        *error = QStringLiteral("no settings files");
        return false;
    }
    s->beginReadArray(QStringLiteral("ConfigFiles"));
    for (int i = 0; i < count; ++i) {
        s->setArrayIndex(i);
        ConfigEntry e;
        if (!readEntryText(*s, QStringLiteral("ConfigFiles"), i, QStringLiteral("Name"), &e.name, error)
            || !readData(QStringLiteral("ConfigFiles"), i, e.name, &e.data, &e.size)) {
            s->endArray();
            return false;
        }
        c->configFiles.append(e);
    }
    s->endArray();

    if (!readCount(QStringLiteral("ExtraFiles"), &count))
        return false;
    s->beginReadArray(QStringLiteral("ExtraFiles"));
    for (int i = 0; i < count; ++i) {
        s->setArrayIndex(i);
        ExtraEntry e;
        if (!readEntryText(*s, QStringLiteral("ExtraFiles"), i, QStringLiteral("Name"), &e.name, error)) {
            s->endArray();
            return false;
        }
        e.path = s->value(QStringLiteral("Path")).toString();
        if (!readData(QStringLiteral("ExtraFiles"), i, e.name, &e.data, &e.size)) {
            s->endArray();
            return false;
        }
        c->extraFiles.append(e);
    }
    s->endArray();

    if (!readArraySize(*s, QStringLiteral("Views"), &count, error))
        return false;
    s->beginReadArray(QStringLiteral("Views"));
    for (int i = 0; i < count; ++i) {
        s->setArrayIndex(i);
        QString name;
        if (!readEntryText(*s, QStringLiteral("Views"), i, QStringLiteral("ObjectName"), &name, error)) {
            s->endArray();
            return false;
        }
        if (name.isEmpty())
            continue;
        ++c->viewCount;
        if (c->views.size() < kMaxViews)
            c->views.append(name);
    }
    s->endArray();
    return true;
}

bool ProjectFile::stageEntries(const Contents &contents, const QString &folder, Staged *staged, QString *error)
{
    int serial = 0;
    // One entry at a time: decoded, written and let go before the next.
    const auto stage = [&](const QString &what, const QString &name, const QString &data, QList<StagedFile> *out) {
        QByteArray bytes;
        QString why;
        if (!decodeData(data, &bytes, &why)) {
            *error = QStringLiteral("%1 %2: %3").arg(what, name, why);
            return false;
        }
        const QString target = folder + QStringLiteral("/%1").arg(++serial);
        QFile file(target);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
            *error = QStringLiteral("%1 %2: cannot stage it in %3: %4").arg(what, name, folder, file.errorString());
            return false;
        }
        out->append(StagedFile{name, target});
        return true;
    };

    for (const ConfigEntry &e : contents.configFiles) {
        if (!isSettingsFileName(e.name)) {
            // Only settings belong in the configuration folder: a library or
            // any other file placed there could be loaded by a setting that
            // names it.
            qCWarning(logData).noquote() << "Project: settings file name" << e.name
                                         << "is not a plain \"*.ini\" name, skipped";
            continue;
        }
        if (e.data.isEmpty() || e.size == 0)
            continue; // Saved empty: the file here stays as it is.
        if (!stage(QStringLiteral("settings file"), e.name, e.data, &staged->configFiles))
            return false;
    }
    for (const ExtraEntry &e : contents.extraFiles) {
        if (!isPlainFileName(e.name)) {
            qCWarning(logData).noquote() << "Project: extra file name" << e.name << "is not a plain file name, skipped";
            continue;
        }
        if (!e.path.isEmpty() && QFileInfo::exists(e.path))
            continue; // The file already present is used.
        if (!stage(QStringLiteral("extra file"), e.name, e.data, &staged->extraFiles))
            return false;
    }
    return true;
}

bool ProjectFile::saveProjectWithDialog()
{
    const QString defaultPath = !m_projectFilePath.isEmpty()
                                    ? m_projectFilePath
                                    : QDir::homePath() + QStringLiteral("/quellan/ferrolyzer/")
                                          + QStringLiteral("Project_%1.frzprj")
                                                .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")));
    FileDialogEx dialog(m_host->projectDialogParent(), tr("保存工程"), defaultPath, tr("Ferrolyzer工程文件 (*.frzprj)"));
    const QString ext = QString::fromLatin1(kProjectExtension);
    // The dialog appends the filter's extension unless the name ends in it in
    // the same letters; a name that already ends in it in other letters
    // (".FRZPRJ") is kept as the user typed it.
    const QString name = dialog.getSaveFileName([ext](QString n) {
        if (n.endsWith(ext, Qt::CaseSensitive) && n.chopped(ext.size()).endsWith(ext, Qt::CaseInsensitive))
            n.chop(ext.size());
        if (!n.endsWith(ext, Qt::CaseInsensitive))
            n += ext;
        return n;
    });
    if (name.isEmpty())
        return false;
    return saveProjectToFile(name);
}

bool ProjectFile::openProjectWithDialog()
{
    FileDialogEx dialog(m_host->projectDialogParent(), tr("打开工程"),
                        QDir::homePath() + QStringLiteral("/quellan/ferrolyzer/"),
                        tr("Ferrolyzer工程文件 (*.frzprj)"));
    const QString path = dialog.getOpenFileName();
    if (path.isEmpty())
        return false;
    return loadProjectFromFile(path, true);
}

QStringList ProjectFile::collectProjectFiles() const
{
    QStringList result;
    for (const QString &fileName : fileKeyedSettings()) {
        if (!QFileInfo::exists(configDir + fileName))
            continue;
        std::unique_ptr<QSettings> s = openSettings(fileName);
        s->sync();
        const QStringList keys = s->allKeys();
        for (const QString &key : keys) {
            if (!isFileKey(key))
                continue;
            const QString value = s->value(key).toString();
            if (!value.isEmpty() && !result.contains(value) && QFileInfo(value).isFile())
                result.append(value);
        }
    }
    return result;
}

bool ProjectFile::saveProjectToFile(const QString &path)
{
    QWidget *parent = m_host->projectDialogParent();

    m_host->saveCurveWindows();
    m_host->mirrorDevSettings();

    // Everything is read before the project file is touched.
    const QStringList iniNames =
        QDir(configDir).entryList(QStringList{QStringLiteral("*.ini")}, QDir::Files, QDir::Name);
    QList<QPair<QString, QByteArray>> configFiles;
    for (const QString &name : iniNames) {
        QByteArray bytes;
        if (!readWholeFile(configDir + name, &bytes)) {
            qCWarning(logData).noquote() << "Project: settings file" << configDir + name
                                         << "unreadable, saved without data";
            bytes.clear();
        }
        configFiles.append(qMakePair(name, bytes));
    }

    struct Extra
    {
        QString path;
        QByteArray bytes;
    };
    QList<Extra> extras;
    const QStringList extraPaths = collectProjectFiles();
    for (const QString &extraPath : extraPaths) {
        Extra e{extraPath, QByteArray()};
        if (!readWholeFile(extraPath, &e.bytes)) {
            // Storing nothing for it would restore a wrong (empty) file.
            qCWarning(logData).noquote() << "Project: file" << extraPath << "unreadable, left out of the project";
            continue;
        }
        extras.append(e);
    }

    const QStringList views = m_host->viewDockNames();

    QSettings::Status status;
    {
        std::unique_ptr<QSettings> s = openSettingsAt(path);
        s->clear();

        s->setValue(QStringLiteral("Project/Name"), QFileInfo(path).completeBaseName());
        s->setValue(QStringLiteral("Project/Version"), 1);
        s->setValue(QStringLiteral("Project/AppVersion"), QString::fromLatin1(kAppVersion));
        s->setValue(QStringLiteral("Project/SaveTime"),
                    QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));

        s->beginWriteArray(QStringLiteral("ConfigFiles"), configFiles.size());
        for (int i = 0; i < configFiles.size(); ++i) {
            s->setArrayIndex(i);
            s->setValue(QStringLiteral("Name"), configFiles.at(i).first);
            if (!configFiles.at(i).second.isEmpty())
                s->setValue(QStringLiteral("Data"), encodeData(configFiles.at(i).second));
        }
        s->endArray();

        s->beginWriteArray(QStringLiteral("Views"), views.size());
        for (int i = 0; i < views.size(); ++i) {
            s->setArrayIndex(i);
            s->setValue(QStringLiteral("ObjectName"), views.at(i));
        }
        s->endArray();

        s->beginWriteArray(QStringLiteral("ExtraFiles"), extras.size());
        for (int i = 0; i < extras.size(); ++i) {
            s->setArrayIndex(i);
            s->setValue(QStringLiteral("Path"), extras.at(i).path);
            s->setValue(QStringLiteral("Name"), QFileInfo(extras.at(i).path).fileName());
            // An empty file has no "Data"; the load restores it as an empty file.
            if (!extras.at(i).bytes.isEmpty())
                s->setValue(QStringLiteral("Data"), encodeData(extras.at(i).bytes));
        }
        s->endArray();

        s->setValue(QStringLiteral("Layout/Geometry"), QString::fromLatin1(m_host->projectGeometry().toBase64()));
        s->setValue(QStringLiteral("Layout/State"), QString::fromLatin1(m_host->projectLayoutState().toBase64()));

        s->sync();
        status = s->status();
    }

    if (status != QSettings::NoError) {
        qCWarning(logData).noquote() << "Project: saving" << path << "failed, settings status" << status;
        Prompter::warning(parent, tr("保存工程"), tr("工程文件保存失败：\n%1").arg(path));
        return false;
    }
    m_projectFilePath = path;
    qCInfo(logData).noquote() << "Project saved to" << path;
    Prompter::information(parent, tr("保存工程"), tr("工程已保存到：\n%1").arg(path));
    return true;
}

QStringList ProjectFile::plugInFilesToRestore(const Staged &staged)
{
    if (staged.configFiles.isEmpty() && staged.extraFiles.isEmpty())
        return QStringList();

    // The plug-in keys as they will read after the load: the project's copy
    // of a settings file where it carries one (the last of a name is the one
    // written), else the file on this machine.
    QSet<QString> plugInNames;
    for (const QString &fileName : fileKeyedSettings()) {
        QString source = configDir + fileName;
        for (const StagedFile &f : staged.configFiles) {
            if (f.name == fileName)
                source = f.staged;
        }
        if (!QFileInfo(source).isFile())
            continue;
        std::unique_ptr<QSettings> s = openSettingsAt(source);
        const QStringList keys = s->allKeys();
        for (const QString &key : keys) {
            if (!isPlugInKey(key))
                continue;
            const QString value = s->value(key).toString();
            if (!value.isEmpty())
                plugInNames.insert(QFileInfo(value).fileName());
        }
    }

    // Every file the project would place, settings files included: a plug-in
    // key may name any of them, wherever the project puts it.
    QStringList result;
    for (const QList<StagedFile> *list : {&staged.configFiles, &staged.extraFiles}) {
        for (const StagedFile &f : *list) {
            if (plugInNames.contains(f.name) && !result.contains(f.name))
                result.append(f.name);
        }
    }
    return result;
}

bool ProjectFile::askRestorePlugIns(const QStringList &names) const
{
    const QMessageBox::StandardButton answer = Prompter::question(
        m_host->projectDialogParent(), tr("打开工程"),
        tr("工程中包含以下插件库文件，本机上没有这些文件：\n%1\n\n"
           "插件库是会被程序加载运行的代码，请只恢复来源可信的文件。是否恢复这些插件库？")
            .arg(names.join(QLatin1Char('\n'))),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return answer == QMessageBox::Yes;
}

namespace {

// Moves a staged file to `target`, replacing what is there in one step, and
// gives it a modification time other than the old file's (see
// writeFileAtomically). Falls back to a copy when the two are on different
// file systems.
bool installStagedFile(const QString &staged, const QString &target)
{
    const QFileInfo before(target);
    const QDateTime oldTime = before.exists() ? before.lastModified() : QDateTime();
    if (std::rename(QFile::encodeName(staged).constData(), QFile::encodeName(target).constData()) != 0) {
        QByteArray bytes;
        if (!readWholeFile(staged, &bytes))
            return false;
        return writeFileAtomically(target, bytes);
    }
    if (oldTime.isValid() && QFileInfo(target).lastModified() == oldTime) {
        QFile touched(target);
        if (touched.open(QIODevice::ReadWrite))
            touched.setFileTime(oldTime.addMSecs(1), QFileDevice::FileModificationTime);
    }
    return true;
}

} // namespace

bool ProjectFile::loadProjectFromFile(const QString &path, bool confirm)
{
    QWidget *parent = m_host->projectDialogParent();

    // The whole file is read, checked and its files decoded into a scratch
    // folder before anything is stopped, closed or written, so that a
    // damaged file changes nothing. The scratch folder lies in the
    // configuration folder, so that its files move into place in one step.
    Contents contents;
    QString why;
    bool limit = false;
    QList<FileLineError> faults;
    bool ok = readProject(path, &contents, &why, &limit, &faults);
    std::unique_ptr<QTemporaryDir> scratch;
    Staged staged;
    if (ok) {
        scratch = std::make_unique<QTemporaryDir>(configDir + QStringLiteral("ProjectLoad-XXXXXX"));
        if (!scratch->isValid()) {
            ok = false;
            why = QStringLiteral("no scratch folder in %1: %2").arg(configDir, scratch->errorString());
        }
    }
    if (ok)
        ok = stageEntries(contents, scratch->path(), &staged, &why);
    if (!ok) {
        qCWarning(logData).noquote() << "Project: cannot load" << path << ":" << why;
        if (limit)
            Prompter::warning(parent, tr("打开工程"), tr("工程文件超出可以恢复的范围，未加载：\n%1\n%2").arg(path, why));
        else
            Prompter::warning(parent, tr("打开工程"),
                              tr("工程文件格式不正确或者没有可恢复的配置：\n%1")
                                  .arg(faults.isEmpty() ? path : FileLineErrors::report(path, faults)));
        return false;
    }

    if (confirm
        && Prompter::question(parent, tr("打开工程"), tr("打开工程会停止当前所有通道并恢复工程中的设置，是否继续？"),
                              QMessageBox::Yes | QMessageBox::No)
               != QMessageBox::Yes)
        return false;

    // Native libraries are run by the program once the settings point at
    // them: the user decides whether a project may bring its own, also for
    // a project opened from the command line.
    const QStringList plugIns = plugInFilesToRestore(staged);
    if (!plugIns.isEmpty() && !askRestorePlugIns(plugIns)) {
        qCInfo(logData).noquote() << "Project: plug-in libraries not restored:" << plugIns.join(QStringLiteral(", "));
        for (QList<StagedFile> *list : {&staged.configFiles, &staged.extraFiles}) {
            for (int i = list->size() - 1; i >= 0; --i) {
                if (plugIns.contains(list->at(i).name))
                    list->removeAt(i);
            }
        }
    }

    if (contents.appVersion != QLatin1String(kAppVersion))
        qCDebug(logData).noquote() << "Project written by program version" << contents.appVersion;

    m_host->stopAllChannels();
    m_host->closeAllViews();

    for (const StagedFile &f : qAsConst(staged.configFiles)) {
        if (!installStagedFile(f.staged, configDir + f.name))
            qCWarning(logData).noquote() << "Project: cannot write" << configDir + f.name;
    }

    if (!staged.extraFiles.isEmpty()) {
        const QString folder = configDir + QLatin1String(kRestoreFolder);
        if (!QFileInfo::exists(folder))
            makePath(folder);
        QMap<QString, QString> restored; // file name -> new path
        for (const StagedFile &f : qAsConst(staged.extraFiles)) {
            const QString target = folder + QLatin1Char('/') + f.name;
            if (installStagedFile(f.staged, target))
                restored.insert(f.name, target);
            else
                qCWarning(logData).noquote() << "Project: cannot write" << target;
        }
        repointFileKeys(restored);
    }

    m_host->syncMainSettings();

    QStringList pending;
    QStringList now;
    for (const QString &name : qAsConst(contents.views)) {
        if (name.startsWith(QLatin1String("CANWaveView_dock")) || name.startsWith(QLatin1String("LINWaveView_dock")))
            pending.append(name);
        else
            now.append(name);
    }
    m_host->setPendingViews(pending, contents.layoutState);
    m_host->restoreViews(now);
    if (!contents.layoutState.isEmpty() && !m_host->restoreProjectLayout(contents.layoutState))
        qCWarning(logData) << "Project: the window did not accept the saved layout";

    m_host->rescanDevices();
    m_projectFilePath = path;
    qCInfo(logData).noquote() << "Project loaded from" << path;
    if (contents.viewCount > contents.views.size()) {
        qCWarning(logData).noquote() << "Project:" << contents.viewCount << "views named, only the first"
                                     << contents.views.size() << "restored";
        Prompter::warning(parent, tr("打开工程"),
                          tr("工程中有%1个视图，只恢复了前%2个。").arg(contents.viewCount).arg(contents.views.size()));
    }
    return true;
}

void ProjectFile::repointFileKeys(const QMap<QString, QString> &restored)
{
    if (restored.isEmpty())
        return;

    for (const QString &fileName : fileKeyedSettings()) {
        if (!QFileInfo::exists(configDir + fileName))
            continue;
        std::unique_ptr<QSettings> s = openSettings(fileName);
        const QStringList keys = s->allKeys();
        for (const QString &key : keys) {
            if (!isFileKey(key))
                continue;
            const QString value = s->value(key).toString();
            if (value.isEmpty() || QFileInfo::exists(value))
                continue;
            const auto it = restored.constFind(QFileInfo(value).fileName());
            if (it != restored.constEnd())
                s->setValue(key, it.value());
        }
        s->sync();
        if (s->status() != QSettings::NoError)
            qCWarning(logData).noquote() << "Project: cannot update file keys in" << configDir + fileName;
    }
}
