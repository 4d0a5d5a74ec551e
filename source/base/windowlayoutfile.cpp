/*
 * Walks a serialized main-window state from front to back and accepts it only if every field is
 * present and within bounds. isWindowState() checks the header, then hands each section to the
 * StateReader method for its marker; dock areas and floating tab groups both descend into tree().
 * All methods advance one shared stream, so they must read fields in exactly the stored order. The
 * first failure stops the walk and supplies the reason.
 */
#include "windowlayoutfile.h"

#include <QDataStream>

#include <algorithm>

namespace WindowLayoutFile {

namespace {

// Bounds of what a window state may name (far beyond any real window).
constexpr qint32 kMaxItems = 1000;
constexpr int kMaxDepth = 32;
constexpr quint32 kMaxNameBytes = 2048;
// Checked on both sides of zero, so positions may run from -1048576 to 1048576.
constexpr qint32 kMaxCoordinate = 1 << 20;

constexpr quint8 kDockMarker = 0xFD;
constexpr quint8 kFloatingTabMarker = 0xF9;
constexpr quint8 kToolBarMarker = 0xFE;
constexpr quint8 kToolBarMarkerEx = 0xFC;
constexpr quint8 kTabMarker = 0xFA;
// Same value as kToolBarMarkerEx; the place tells them apart: 0xFC between sections starts tool
// bars, inside a tree it starts a sequence.
constexpr quint8 kSequenceMarker = 0xFC;
constexpr quint8 kWidgetMarker = 0xFB;

// A cursor over the state. Each reading method returns false once something is wrong, and callers
// chain them with && so that nothing more is read after a failure.
class StateReader
{
public:
    explicit StateReader(const QByteArray &state) : m_stream(state) {}

    QString error() const { return m_error; }
    bool atEnd() const { return m_stream.atEnd(); }

    // Keeps the first reason, the one nearest the cause, and returns false so that a check can
    // fail and return in one statement.
    bool fail(const QString &why)
    {
        if (m_error.isEmpty())
            m_error = why;
        return false;
    }
    bool byte(quint8 *v)
    {
        m_stream >> *v;
        return ok();
    }
    bool number(qint32 *v)
    {
        m_stream >> *v;
        return ok();
    }
    // For values that are stored but not judged: they only have to be there, so that the next
    // field is read from the right place.
    bool skipNumbers(int n)
    {
        qint32 v = 0;
        for (int i = 0; i < n; ++i) {
            if (!number(&v))
                return false;
        }
        return true;
    }
    // Both limits are allowed values. Without `out` the number is only checked, which is enough
    // for positions and area indexes.
    bool bounded(qint32 lo, qint32 hi, const char *what, qint32 *out = nullptr)
    {
        qint32 v = 0;
        if (!number(&v))
            return false;
        if (v < lo || v > hi)
            return fail(QStringLiteral("%1 %2 out of %3..%4").arg(QLatin1String(what)).arg(v).arg(lo).arg(hi));
        if (out)
            *out = v;
        return true;
    }
    bool coordinates(int n, const char *what)
    {
        for (int i = 0; i < n; ++i) {
            if (!bounded(-kMaxCoordinate, kMaxCoordinate, what))
                return false;
        }
        return true;
    }
    // A QString as QDataStream writes it: a byte count (0xFFFFFFFF for a
    // null string), then UTF-16 units.
    bool name()
    {
        quint32 bytes = 0;
        m_stream >> bytes;
        if (!ok())
            return false;
        // The null mark must be tested before the size limit, which it would exceed; no characters
        // follow it.
        if (bytes == 0xFFFFFFFFu)
            return true;
        // UTF-16 units take two bytes, so an odd count cannot be a name. The limit also keeps the
        // conversion to int below in range; 2048 bytes are 1024 units.
        if (bytes > kMaxNameBytes || bytes % 2)
            return fail(QStringLiteral("a name of %1 bytes").arg(bytes));
        if (m_stream.skipRawData(int(bytes)) != int(bytes))
            return fail(QStringLiteral("a name cut short"));
        return true;
    }

    // An item tree of a dock area or a floating tab group.
    bool tree(int depth)
    {
        // Tested before anything is read, so that nested input cannot recurse without end: depths
        // 0 to 32 pass, 33 is refused.
        if (depth > kMaxDepth)
            return fail(QStringLiteral("dock areas nested deeper than %1").arg(kMaxDepth));
        quint8 marker = 0, orientation = 0;
        if (!byte(&marker))
            return false;
        if (marker != kTabMarker && marker != kSequenceMarker)
            return fail(QStringLiteral("no dock area where one belongs (marker %1)").arg(marker));
        // Only a tab group stores a current index; a sequence keeps -1, which passes the check
        // below.
        qint32 current = -1;
        if (marker == kTabMarker && !number(&current))
            return false;
        if (!byte(&orientation))
            return false;
        if (orientation != Qt::Horizontal && orientation != Qt::Vertical)
            return fail(QStringLiteral("orientation %1").arg(orientation));
        qint32 count = 0;
        if (!bounded(0, kMaxItems, "item count", &count))
            return false;
        // With 3 items, -1 to 2 pass. An empty group still may say 0, hence the maximum with 1.
        if (current < -1 || current >= std::max(count, 1))
            return fail(QStringLiteral("current tab %1 of %2").arg(current).arg(count));
        for (qint32 i = 0; i < count; ++i) {
            quint8 item = 0;
            if (!byte(&item))
                return false;
            if (item == kWidgetMarker) {
                // A dock widget: its name, its flags, then four numbers
                // (floating: its geometry; docked: position, size and two
                // sizes the reader passes over).
                quint8 flags = 0;
                if (!name() || !byte(&flags))
                    return false;
                // Both forms take four numbers, so the stream stays in step either way; they
                // differ in how many are held to the coordinate range.
                const bool floating = flags & 2;
                if (!coordinates(floating ? 4 : 2, "dock widget geometry") || (!floating && !skipNumbers(2)))
                    return false;
            } else if (item == kSequenceMarker) {
                // A nested area: position, size, two sizes, its tree.
                if (!coordinates(2, "area geometry") || !skipNumbers(2) || !tree(depth + 1))
                    return false;
            } else {
                return fail(QStringLiteral("item marker %1").arg(item));
            }
        }
        return true;
    }

    bool dockAreas()
    {
        qint32 areas = 0;
        if (!bounded(0, 4, "dock area count", &areas))
            return false;
        for (qint32 i = 0; i < areas; ++i) {
            // Each area starts a tree of its own at depth 0, so the nesting limit applies per
            // area.
            if (!bounded(0, 3, "dock area") || !coordinates(2, "dock area size") || !tree(0))
                return false;
        }
        // The central widget's size, the four corners' areas.
        return coordinates(2, "central widget size") && skipNumbers(4);
    }

    bool floatingTabs() { return coordinates(4, "tab group geometry") && tree(0); }

    // Both tool-bar sections share this layout; `withGeometry` adds two numbers per bar, and a
    // wrong choice would shift every field after the first bar.
    bool toolBars(bool withGeometry)
    {
        qint32 lines = 0;
        if (!bounded(0, kMaxItems, "tool-bar line count", &lines))
            return false;
        for (qint32 l = 0; l < lines; ++l) {
            qint32 bars = 0;
            if (!bounded(0, 3, "tool-bar area") || !bounded(0, kMaxItems, "tool-bar count", &bars))
                return false;
            for (qint32 b = 0; b < bars; ++b) {
                quint8 shown = 0;
                if (!name() || !byte(&shown) || !coordinates(2, "tool-bar position"))
                    return false;
                if (withGeometry && !skipNumbers(2))
                    return false;
            }
        }
        return true;
    }

private:
    // Called after each read, because QDataStream does not throw at the end of the data but sets a
    // status that sticks.
    bool ok()
    {
        if (m_stream.status() != QDataStream::Ok)
            return fail(QStringLiteral("the state ends early"));
        return true;
    }

    QDataStream m_stream;
    QString m_error;
};

} // namespace

bool isWindowState(const QByteArray &state, QString *reason)
{
    StateReader in(state);
    qint32 marker = 0, version = -1;
    bool ok = in.number(&marker) && in.number(&version);
    // QDataStream reads big-endian by default, so an accepted state begins with the bytes 00 00 00
    // FF 00 00 00 00.
    if (ok && (marker != 0xFF || version != 0))
        ok = in.fail(QStringLiteral("no window state of version 0"));
    // The end of the data is legal only between sections, so a state of just the eight header
    // bytes passes, while an empty one has failed above.
    while (ok && !in.atEnd()) {
        quint8 section = 0;
        ok = in.byte(&section);
        if (!ok)
            break;
        switch (section) {
        case kDockMarker: ok = in.dockAreas(); break;
        case kFloatingTabMarker: ok = in.floatingTabs(); break;
        case kToolBarMarker: ok = in.toolBars(false); break;
        case kToolBarMarkerEx: ok = in.toolBars(true); break;
        default: ok = in.fail(QStringLiteral("section marker %1").arg(section)); break;
        }
    }
    // On success `reason` is left as the caller had it.
    if (!ok && reason)
        *reason = in.error();
    return ok;
}

} // namespace WindowLayoutFile
