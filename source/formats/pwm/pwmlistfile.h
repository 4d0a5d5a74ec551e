#ifndef PWMLISTFILE_H
#define PWMLISTFILE_H

// PWM list files (".pwmlist") and the steps a list plays.
//
// File (the list-file family of listfile.h): UTF-8 with byte-order mark,
// CR LF, line 1 "QUELLAN PWM List File V1.0", line 2 the column titles, then
// one row per line: "1" or "0" (ticked), the frequency in Hz, the duty in
// percent in the shortest form with at most six significant digits (50,
// 12.5, 99.99), and the output time as typed. A field with a comma or a
// quote is written quoted; older files without quotes read as before. A row
// takes its first four fields (shorter rows are skipped): the first field
// ticks the row unless it is empty or "0"; the frequency is an unsigned
// decimal number limited to 1..100000 (unreadable: 1), the duty a decimal
// number limited to 0..100 and rounded to two decimals (unreadable: 0).
//
// Steps: every ticked row gives a PWM_LIST_STEP with the timer values of
// pwmtiming.h, phase 0, the list's polarity, mask and voltage, and the time
// cell as a number of milliseconds (at least 10).
//
// Plain functions; safe from any thread.

#include "listformat.h"
#include "podlink_pwm.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace PwmListFile {

extern const char *const kMagic;   // "QUELLAN PWM List File V1.0"
extern const char *const kSuffix;  // ".pwmlist"
constexpr int kMaxRows = 10000;    // rows a list holds; further rows of a file are not loaded
constexpr uint32_t kMinOutputTimeMs = 10;

struct Row
{
    bool checked = true;
    int frequency = 1000; // Hz
    double duty = 50;     // percent
    QString time = QStringLiteral("1000");

    bool operator==(const Row &o) const
    {
        return checked == o.checked && frequency == o.frequency && duty == o.duty && time == o.time;
    }
};

// The format: its columns over the list files' reader and writer.
const ListFile::Format &format();
// The column titles, translated ("选择", "输出频率(Hz)", "占空比值(%)", "输出时间").
QStringList titles();
// The ranges of a row: frequency 1..100000 Hz, duty 0..100 %. A line
// outside them is refused with its line and the range allowed
// (Loaded::errors), never limited into it.
QList<ListFile::FieldRange> fieldRanges(const QStringList &row);
// "12.5" for 12.5: six significant digits, no trailing zeros.
QString dutyText(double duty);
QStringList fieldsOf(const Row &row);
// The row of a file line's fields (at least four).
Row rowOf(const QStringList &fields);

struct Loaded
{
    ListFile::Status status = ListFile::Status::CannotOpen;
    QList<Row> rows;
    int shortLines = 0;   // lines with fewer than four fields, skipped (among `errors`)
    int rowsLeftOut = 0;  // rows beyond kMaxRows, not loaded
    // Lines refused with why: fewer than four fields, a zero byte, bytes
    // that are no UTF-8, the last row cut short (ListFile::parse).
    QList<FileLineError> errors;
    QString reason; // why a file that is not Ok was refused
};

Loaded parse(const QByteArray &bytes);
Loaded read(const QString &path);
QByteArray compose(const QList<Row> &rows);
// Writes through a temporary file; false with the reason when it failed.
bool write(const QString &path, const QList<Row> &rows, QString *error = nullptr);

// The output time of a time cell: an unsigned decimal number of
// milliseconds (blanks around it allowed), at least kMinOutputTimeMs. False
// for an empty cell, letters or a number beyond 32 bits.
bool outputTime(const QString &text, uint32_t *ms);

struct Steps
{
    QList<PWM_LIST_STEP> steps;
    QList<int> rows;      // the row of each step
    int badTimeRow = -1;  // the first ticked row whose time is not a number
    int badFrequencyRow = -1; // the first ticked row whose frequency the clock cannot make
};

Steps buildSteps(const QList<Row> &rows, uint32_t clockHz, uint8_t mask, uint8_t polarity, uint8_t vbatOut);

} // namespace PwmListFile

#endif // PWMLISTFILE_H
