#ifndef DEVICELIMITS_H
#define DEVICELIMITS_H

// What the chosen device cannot send as the user wrote it. Before a send
// (a list, a row, the adapter's schedule, an offline image, a list file), the
// bus's planner checks what it is about to hand the adapter against what the
// device can take (CAN FD, bytes per frame, the widths of the adapter's count
// fields) and names every place the device cannot send unchanged, with what
// the device lacks. A send with any such place is refused whole before the
// first adapter call: nothing is cut, masked or clamped into what the device
// takes, and nothing is sent changed. The page shows the report
// (SendPage::refuseBeyondDevice) and logs it.
//
// Plain values; safe from any thread.

#include <QList>
#include <QString>

namespace DeviceLimits {

struct Lack
{
    QString place; // "Row 3", "List send count"
    QString what;  // what the device lacks, with the value asked
};

class Report
{
public:
    // Row `row` (0-based; named 1-based, as the table shows it).
    void addRow(int row, const QString &what);
    // A frame of a file (0-based; named 1-based).
    void addFrame(int frame, const QString &what);
    // A cell of row `row` (0-based), named with its column's title.
    void addCell(int row, const QString &column, const QString &what);
    // Another place, named by its caption.
    void add(const QString &place, const QString &what);
    // Every place of `other`, after this report's.
    void append(const Report &other) { m_lacks += other.m_lacks; }

    bool isEmpty() const { return m_lacks.isEmpty(); }
    int size() const { return m_lacks.size(); }
    const QList<Lack> &lacks() const { return m_lacks; }
    // The message: a heading, then one line per place (the first
    // kShownLines, then how many more there are).
    QString text() const;

    static constexpr int kShownLines = 20;

private:
    QList<Lack> m_lacks;
};

// What a device lacks, in the words every bus uses.
QString noCanFd();                               // a CAN FD frame on a classic device
QString bytesPerFrame(int most, qint64 asked);   // more data bytes than a frame of the device holds
QString countField(qint64 most, qint64 asked);   // a send count past the adapter's count field
QString repeatField(qint64 most, qint64 asked);  // a list repetition past the adapter's field
QString scheduleFrames(int most, qint64 asked);  // more frames than the adapter's schedule table holds

// What a device lacks for one CAN frame of `length` data bytes, a CAN FD
// frame when `fdFrame`: on a classic device (canfdDevice false) a CAN FD
// frame, or more than 8 data bytes; empty when the device sends the frame
// as it is. Every CAN path (send lists, DBC pages, list files, playback,
// relay and bridge rules, UDS) asks this one question.
QString canFrame(bool canfdDevice, bool fdFrame, qint64 length);

} // namespace DeviceLimits

#endif // DEVICELIMITS_H
