#ifndef WINDOWLAYOUTFILE_H
#define WINDOWLAYOUTFILE_H

// isWindowState checks a window state (of a project) the
// way QMainWindow::restoreState reads it, before it is handed to it, and
// refuses what that reader would take beyond its arrays: the marker 0xFF and
// version 0, then sections of the dock areas (0xFD: a count of areas, each
// with its position 0..3, its size and its tree of items, then the central
// widget's size and the four corners), of floating dock tab groups (0xF9: a
// rectangle and a tree) and of the tool-bar areas (0xFE, 0xFC: lines with
// their area 0..3 and their tool bars). An item tree is a tab group (0xFA
// with its current index) or a sequence (0xFC), an orientation (1 or 2) and
// its items: dock widgets (0xFB: a name, flags and a geometry) or nested
// trees. Counts, indexes, coordinates, names and nesting are bounded.
// Plain functions; safe from any thread.

#include <QByteArray>
#include <QString>

namespace WindowLayoutFile {

// Whether `state` is a window state QMainWindow::restoreState(state, 0) may
// be given (see above); `reason` (when given) says why not.
bool isWindowState(const QByteArray &state, QString *reason = nullptr);

} // namespace WindowLayoutFile

#endif // WINDOWLAYOUTFILE_H
