#ifndef PWMCAPTUREFILE_H
#define PWMCAPTUREFILE_H

// PWM capture data files (".csv" and ".txt" hold the same bytes) and the
// values of a captured period.
//
// File: the UTF-8 byte-order mark, "QUELLAN PWM List Data V1.0", the column
// line "低电平时间(us),高电平时间(us),频率(Hz),占空比(%)" (translated), then
// one row per period: low time and high time in µs (decimal integers: steps
// x step time), frequency in Hz 1000000 / (step x (low + high)) and duty in
// percent high x 100 / (low + high), both as C's "%g" writes them (six
// significant digits); 0 and 0 when low + high is 0. Every line ends with a
// line feed; lines are written through the program's CSV writer (csvtext.h).
//
// CaptureWriter writes such a file through a temporary file in the target's
// folder that replaces the target when the save ends (an existing file
// stays whole until then); rows are buffered and go to the disk in blocks.
// GUI thread, or any one thread.

#include <QByteArray>
#include <QSaveFile>
#include <QString>

#include <cstdint>
#include <memory>

namespace PwmCapture {

extern const char *const kMagic; // "QUELLAN PWM List Data V1.0"

// The byte-order mark, the magic line and the column line.
QByteArray header();

// "%g" of v (six significant digits, "." as the point, exponents as C
// writes them: 1e+06).
QByteArray numberText(double v);

struct Period
{
    bool steady = false;     // a steady-level code
    bool high = false;       // its level
    double frequencyHz = 0;  // 0 for a steady level
    double dutyPercent = 0;  // high share; 100 / 0 for a steady level
    double spanMs = 0;       // five periods
};

// The period of a capture word's LowTime and HighTime at a step of stepUs:
// L 0 and H 0xFFFF is a high line, H 0 and L 0xFFFF a low one.
Period periodOf(uint16_t low, uint16_t high, int stepUs);

// Appends one file row.
void appendRow(QByteArray &out, uint16_t low, uint16_t high, int stepUs);

class CaptureWriter
{
public:
    // Opens `path` (the header is written at once). False with the reason
    // when the file cannot be made.
    bool open(const QString &path, QString *error);
    bool isOpen() const { return bool(m_file); }
    // Appends a row (written out when the buffer holds a block).
    bool addRow(uint16_t low, uint16_t high, int stepUs);
    // Writes what is buffered. False with the reason on a write error.
    bool flush(QString *error = nullptr);
    // Flushes and puts the file in place. False with the reason when that
    // failed (the target then keeps what it held before).
    bool commit(QString *error);
    // Drops the file: the target keeps what it held before.
    void cancel();
    qint64 rows() const { return m_rows; }

private:
    std::unique_ptr<QSaveFile> m_file;
    QByteArray m_buffer;
    qint64 m_rows = 0;
    bool m_failed = false;
    QString m_error;
    // The last row made, for the runs of equal periods a capture delivers.
    uint32_t m_lastKey = 0;
    int m_lastStep = -1;
    QByteArray m_lastRow;
};

} // namespace PwmCapture

#endif // PWMCAPTUREFILE_H
