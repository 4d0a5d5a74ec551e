#ifndef CHIPBURNLOG_H
#define CHIPBURNLOG_H

// The burn log of the chip programming stations: one line per ended run,
// appended to a CSV or plain-text file the user chose.
//
// The form follows the file name's suffix (case-insensitive): ".csv" gives
//   日期时间,设备号,通道号,烧写次数,烧写状态          (header, once)
//   2024-03-01 08:15:42,0000001A,LIN2,17,SUCCESS
// ".txt" gives
//   [日期时间][设备号][通道号][烧写次数]-烧写状态
//   [2024-03-01 08:15:42][0000001A][LIN2][17]-SUCCESS
// Lines end with CR LF, UTF-8 without byte-order mark; the header is written
// when the file is empty; a run line is upper case (the handle's hexadecimal
// digits too). Any other suffix is refused before the file is touched.
//
// The file is opened for appending (created when missing, never truncated)
// and closed for every line, so each line is on disk when append returns;
// a write that fails is reported with the system's reason.

#include <QCoreApplication>
#include <QDateTime>
#include <QString>

class ChipBurnLog
{
    Q_DECLARE_TR_FUNCTIONS(ChipBurnLog)

public:
    enum class Form { None, Csv, Txt };

    // By the suffix after the last dot, any case.
    static Form formOf(const QString &path);
    static QString headerLine(Form form);
    static QString runLine(Form form, const QDateTime &when, int handle, int channel, int count, bool ok);

    struct Result
    {
        bool ok = true;
        QString error; // translated, with the path
    };
    // An empty path logs nothing and succeeds (the log is optional).
    static Result append(const QString &path, int handle, int channel, int count, bool ok,
                         const QDateTime &when = QDateTime::currentDateTime());
    // The text for a path whose suffix is neither .csv nor .txt.
    static QString suffixProblem(const QString &path);
};

#endif // CHIPBURNLOG_H
