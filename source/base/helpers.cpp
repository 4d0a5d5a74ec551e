#include "helpers.h"
#include "logfile.h"

#include "appsettings.h"
#include "hexfield.h"

#include <QByteArray>
#include <QStringList>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QVector>
#include <QtDebug>

#include <algorithm>
#include <cstring>
#include <vector>

QString bytesToPrintable(const quint8 *data, int length)
{
    if (!data || length <= 0)
        return QString();
    QString text(length, Qt::Uninitialized);
    QChar *out = text.data();
    for (int i = 0; i < length; ++i) {
        const quint8 b = data[i];
        out[i] = QLatin1Char(b >= 0x20 && b <= 0x7E ? char(b) : ' ');
    }
    return text;
}

QString bytesToHexText(const quint8 *data, int length, int digits)
{
    if (!data || length <= 0)
        return QString();
    static const char hex[] = "0123456789ABCDEF";
    const bool both = digits == 2;
    const int per = both ? 3 : 2;
    QString text(length * per - 1, Qt::Uninitialized);
    QChar *out = text.data();
    for (int i = 0; i < length; ++i) {
        const quint8 b = data[i];
        if (i > 0)
            *out++ = QLatin1Char(' ');
        if (both)
            *out++ = QLatin1Char(hex[b >> 4]);
        *out++ = QLatin1Char(hex[b & 0x0F]);
    }
    return text;
}

QVector<quint8> hexTextToBytes(const QString &text, int maxBytes)
{
    return HexField::parse(text, maxBytes).bytes;
}

QString modelTag(quint32 handle)
{
    return QLatin1Char('M') + QString::number(handle >> 20, 16).toUpper().rightJustified(3, QLatin1Char('0'));
}

// ---------------------------------------------------------------------------
// throttledFlush

namespace {

struct FlushState {
    QMutex mutex;
    QHash<const void *, qint64> lastFlush; // by device address, never pruned
    std::function<qint64()> clock;
};

FlushState &flushState()
{
    static FlushState state;
    return state;
}

} // namespace

void throttledFlush(QFileDevice *device)
{
    if (!device)
        return;
    FlushState &st = flushState();
    QMutexLocker lock(&st.mutex);
    const qint64 now = st.clock ? st.clock() : QDateTime::currentMSecsSinceEpoch();
    auto it = st.lastFlush.find(device);
    if (it != st.lastFlush.end() && it.value() > 0 && now - it.value() < 1000)
        return;
    device->flush();
    st.lastFlush.insert(device, now);
}

void setThrottledFlushClock(std::function<qint64()> clock)
{
    FlushState &st = flushState();
    QMutexLocker lock(&st.mutex);
    st.clock = std::move(clock);
}

void resetThrottledFlush()
{
    FlushState &st = flushState();
    QMutexLocker lock(&st.mutex);
    st.lastFlush.clear();
}

// ---------------------------------------------------------------------------
// isStdcallExport
//
// Every offset is computed in 64-bit arithmetic and checked against the data
// before it is read, so a crafted header offset or table size can neither
// wrap a bounds check nor make the parser read outside the file.

namespace {

class PeImage
{
public:
    explicit PeImage(const QByteArray &data)
        : m_data(reinterpret_cast<const quint8 *>(data.constData()))
        , m_size(static_cast<quint64>(data.size()))
    {
    }

    quint64 size() const { return m_size; }

    bool has(quint64 offset, quint64 count) const
    {
        return offset <= m_size && count <= m_size - offset;
    }

    bool u16(quint64 offset, quint32 &value) const
    {
        if (!has(offset, 2))
            return false;
        value = quint32(m_data[offset]) | (quint32(m_data[offset + 1]) << 8);
        return true;
    }

    bool u32(quint64 offset, quint32 &value) const
    {
        if (!has(offset, 4))
            return false;
        value = quint32(m_data[offset]) | (quint32(m_data[offset + 1]) << 8)
            | (quint32(m_data[offset + 2]) << 16) | (quint32(m_data[offset + 3]) << 24);
        return true;
    }

    const quint8 *at(quint64 offset) const { return m_data + offset; }

private:
    const quint8 *m_data;
    quint64 m_size;
};

struct Section {
    quint64 virtualAddress;
    quint64 extent; // the larger of virtual size and raw size
    quint64 rawOffset;
};

// RVA to file offset through the first section that holds it.
bool rvaToOffset(const QVector<Section> &sections, quint32 rva, quint64 &offset)
{
    for (const Section &s : sections) {
        if (s.virtualAddress <= rva && rva < s.virtualAddress + s.extent) {
            offset = rva - s.virtualAddress + s.rawOffset;
            return true;
        }
    }
    return false;
}

} // namespace

bool isStdcallExportInImage(const QByteArray &image, const QByteArray &wanted, const char **why, quint64 *work)
{
    quint64 steps = 0;
    const auto done = [&](bool result, const char *reason) {
        if (why)
            *why = reason;
        if (work)
            *work = steps;
        return result;
    };
    const PeImage pe(image);

    if (pe.size() < 64 || pe.at(0)[0] != 0x4D || pe.at(0)[1] != 0x5A)
        return done(false, "is not an executable image");
    quint32 e32 = 0;
    pe.u32(60, e32);
    const quint64 e = e32;
    if (!pe.has(e, 264))
        return done(false, "has a PE header outside the file");
    const quint8 *sig = pe.at(e);
    if (sig[0] != 0x50 || sig[1] != 0x45 || sig[2] != 0 || sig[3] != 0)
        return done(false, "has no PE signature");
    quint32 machine = 0;
    pe.u16(e + 4, machine);
    if (machine != 0x014C)
        return done(false, nullptr); // not a 32-bit DLL: no stdcall decoration to find

    quint32 exportRva = 0;
    pe.u32(e + 120, exportRva);
    if (exportRva == 0)
        return done(false, nullptr);

    quint32 optionalSize = 0, sectionCount = 0;
    pe.u16(e + 20, optionalSize);
    pe.u16(e + 6, sectionCount);
    if (sectionCount == 0)
        return done(false, "has no sections");
    // The limit of the Windows loader; it also bounds the look-up of each name.
    if (sectionCount > 96)
        return done(false, "has more than 96 sections");
    const quint64 table = e + 24 + optionalSize;
    if (!pe.has(table, quint64(sectionCount) * 40))
        return done(false, "has a section table outside the file");
    QVector<Section> sections;
    sections.reserve(int(sectionCount));
    for (quint32 i = 0; i < sectionCount; ++i) {
        const quint64 entry = table + quint64(i) * 40;
        quint32 vsize = 0, vaddr = 0, rawSize = 0, rawOffset = 0;
        pe.u32(entry + 8, vsize);
        pe.u32(entry + 12, vaddr);
        pe.u32(entry + 16, rawSize);
        pe.u32(entry + 20, rawOffset);
        sections.append({vaddr, qMax(vsize, rawSize), rawOffset});
    }

    quint64 exportDir = 0;
    if (!rvaToOffset(sections, exportRva, exportDir) || !pe.has(exportDir, 40))
        return done(false, "has an export directory outside the file");
    quint32 nameCount = 0, namesRva = 0;
    pe.u32(exportDir + 24, nameCount);
    pe.u32(exportDir + 32, namesRva);
    quint64 names = 0;
    if (!rvaToOffset(sections, namesRva, names))
        return done(false, "has an export name table outside every section");
    if (wanted.contains('\0'))
        return done(false, nullptr);

    // The names that begin with the wanted text. Each costs a section look-up
    // and a comparison of the wanted length, whatever the name's length.
    const quint64 w = quint64(wanted.size());
    std::vector<quint64> candidates;
    for (quint64 i = 0; i < nameCount; ++i) {
        quint32 nameRva = 0;
        // The entries follow each other: once one lies outside the data, all
        // later ones do too.
        if (!pe.u32(names + i * 4, nameRva))
            break;
        quint64 nameOffset = 0;
        steps += quint64(sections.size()) + w + 1;
        if (!rvaToOffset(sections, nameRva, nameOffset) || !pe.has(nameOffset, w))
            continue;
        if (memcmp(pe.at(nameOffset), wanted.constData(), size_t(w)) == 0)
            candidates.push_back(nameOffset);
    }
    if (candidates.empty())
        return done(false, nullptr);

    // A name counts when it holds an at sign before its terminating zero and
    // the zero lies within the data. From each start the first byte that is
    // a zero or an at sign decides; starts in ascending order share their
    // scans, so the data is read at most once however many names overlap.
    const char *data = reinterpret_cast<const char *>(pe.at(0));
    quint64 lastZero = pe.size();
    for (quint64 i = pe.size(); i > 0; --i) {
        ++steps;
        if (data[i - 1] == '\0') {
            lastZero = i - 1;
            break;
        }
    }
    if (lastZero == pe.size())
        return done(false, nullptr); // no name can end
    std::sort(candidates.begin(), candidates.end());
    quint64 scanned = 0; // bytes before this position were scanned already
    quint64 stop = 0;    // the zero or at sign that ended the last scan
    bool haveStop = false;
    for (quint64 start : candidates) {
        ++steps;
        if (start > lastZero)
            break; // unterminated: the name would run past the data
        if (!haveStop || start > stop) {
            quint64 p = qMax(start, scanned);
            while (data[p] != '\0' && data[p] != '@') {
                ++p;
                ++steps;
            }
            stop = p;
            scanned = p + 1;
            haveStop = true;
        }
        if (data[stop] == '@')
            return done(true, nullptr);
    }
    return done(false, nullptr);
}

bool isStdcallExport(const QString &dllPath, const QString &exportName)
{
    QFile file(dllPath);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(logData) << "isStdcallExport: cannot open" << dllPath << file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    const char *why = nullptr;
    const bool found = isStdcallExportInImage(bytes, exportName.toLatin1(), &why);
    if (why)
        qCWarning(logData) << "Reading the exports of" << dllPath << "failed:" << why;
    return found;
}

// ---------------------------------------------------------------------------
// dataCacheDir

namespace {

QMutex s_cacheDirMutex;
QString s_cacheDir;

} // namespace

QString dataCacheDir()
{
    QMutexLocker lock(&s_cacheDirMutex);
    if (!s_cacheDir.isEmpty())
        return s_cacheDir;
    QString dir;
    {
        auto settings = openSettings();
        settings->sync();
        dir = settings->value(QStringLiteral("Ferrolyzer/DataCacheDir"), QString()).toString().trimmed();
    }
    // The application data location (named after the executable, as the
    // program sets no organisation or application name).
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/DataCache");
    if (!QFileInfo::exists(dir)) {
        makePath(dir);
        if (!QFileInfo::exists(dir))
            qCWarning(logData) << "dataCacheDir: cannot create the data-cache folder" << dir;
    }
    s_cacheDir = dir + QLatin1Char('/');
    return s_cacheDir;
}

void resetDataCacheDir()
{
    QMutexLocker lock(&s_cacheDirMutex);
    s_cacheDir.clear();
}
