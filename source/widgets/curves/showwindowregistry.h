#ifndef SHOWWINDOWREGISTRY_H
#define SHOWWINDOWREGISTRY_H

#include "showwindowlayout.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QStringList>

#include <memory>

class QMdiArea;
class QSettings;
class QMdiSubWindow;
class QWidget;

// One open display window of a signal view manager.
struct SHOW_WINDOW_INFO
{
    int Type = 0;        // 0 curve, 1 gauge, 2 lamp, 3 LCD
    int FormIndex = 0;   // the window's number within its counter
    uint DevHandle = 0;  // device when the window was opened
    int Channel = 0;     // 0-based CAN or LIN channel when the window was opened
    int Protocol = 0;    // CAN: 0 identifiers, 1 J1939
    QString File;        // database file, "/" separators; empty without one
    QStringList Signals; // "<message or frame>|<signal>"
    QPointer<QWidget> Window; // the MDI sub-window
    QRect Geometry;      // last valid geometry of the sub-window
};

// What the CAN and LIN signal view managers share about their display
// windows: the window numbers (curve windows, gauge windows, and lamp and
// LCD windows on one shared counter; numbers only grow), the sub-windows in
// the MDI area, one record per open window with its last geometry (kept up
// to date by watching the sub-window's moves and resizes), and the records
// as layout entries for saving.
class ShowWindowRegistry : public QObject
{
    Q_OBJECT

public:
    ShowWindowRegistry(QMdiArea *area, QWidget *owner);

    // The next number of a window type (taken: the counter moves on).
    int takeNumber(int type);

    // Adds `window` to the MDI area as a sub-window with the owner's window
    // flags less the maximize button, resizes the sub-window and shows it
    // where it covers none of the open windows: the first free place at the
    // top left of the area, else below or beside them (the area scrolls).
    QMdiSubWindow *addWindow(QWidget *window, const QSize &size);

    // Records an open window (replacing a record of the same type and
    // number) and starts watching its sub-window.
    void registerWindow(int type, int number, const QStringList &keys, QWidget *subWindow, uint devHandle,
                        int channel, int protocol, const QString &file);
    void removeRecord(int type, int number);
    SHOW_WINDOW_INFO *record(int type, int number);
    const QList<SHOW_WINDOW_INFO> &records() const { return m_records; }

    // The records as layout entries, each with its sub-window's current
    // geometry when that is valid.
    QList<ShowWindowEntry> openEntries() const;

    // The layout file `fileName` of the configuration folder, or null when
    // it cannot be read as a settings file (a damaged file): the owner then
    // neither restores from it nor overwrites it, and the user is told once.
    std::unique_ptr<QSettings> openLayout(const QString &fileName);

    // The geometry to remember: null when the window is gone or minimised,
    // the normal geometry when maximised, else the geometry.
    static QRect windowGeometry(QWidget *window);
    // Sets a valid geometry at once and again once the event loop has laid
    // the window out (if it still exists then).
    static void applyWindowGeometry(QWidget *subWindow, const QRect &geometry);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeClear(QMdiSubWindow *sub) const;
    QMdiArea *m_area;
    QWidget *m_owner;
    int m_waveCount = 0;
    int m_gaugeCount = 0;
    int m_boolLcdCount = 0;
    QList<SHOW_WINDOW_INFO> m_records;
    bool m_layoutWarned = false;
};

#endif // SHOWWINDOWREGISTRY_H
