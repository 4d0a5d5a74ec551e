#ifndef HEXFIELD_H
#define HEXFIELD_H

// The one reader of typed hexadecimal byte fields ("01 2F A0"): every window
// and list row that takes data bytes as text reads them here, so that a
// field means the same wherever it is typed.
//
// Parts are separated by white space (blanks, tabs; runs count as one);
// each part is one byte: one or two hexadecimal digits in either letter
// case, optionally after "0x" or "0X". Anything else ("GG", "511", "1,2")
// is refused: the field is then not read at all, and the result names the
// first part that is no byte with its 1-based position among the parts, so
// that a window can refuse the field before anything is sent or stored.
// Plain functions; safe from any thread.

#include <QCoreApplication>
#include <QString>
#include <QVector>

#include <climits>

class HexField
{
    Q_DECLARE_TR_FUNCTIONS(HexField)

public:
    struct Result
    {
        QVector<quint8> bytes; // the first maxBytes bytes; empty when refused
        int parts = 0;         // parts in the field (all of them, also past maxBytes)
        int badPart = 0;       // 1-based position of the first part that is no byte; 0: none
        QString badText;       // that part as typed
        bool ok() const { return badPart == 0; }
        bool more(int maxBytes) const { return parts > maxBytes; }
    };

    // Every part is checked, also those past maxBytes, which are not kept.
    static Result parse(const QString &text, int maxBytes = INT_MAX);
    // True when the part is one byte as above.
    static bool isByte(const QString &part, quint8 *value = nullptr);
    // The refusal of a field parse() refused, e.g. "第2个字节“511”不是十六进制数（00～FF）"
    // ("Byte 2, "511", is not a hexadecimal number (00 to FF)"); empty
    // for a field it read.
    static QString problem(const Result &result);
    // problem() of the field `text`; empty when it reads.
    static QString problemOf(const QString &text);
    // A field that holds one hexadecimal number ("7DF", "0x18FF50E5"):
    // blanks around it, an optional "0x" or "0X", then 1 to maxDigits digits
    // in either letter case. Anything else is refused: the result names
    // the first character that is no digit with its 1-based position in the
    // field as typed, or says that the number is empty or too long.
    struct Number
    {
        quint64 value = 0;
        enum Flaw { None, Empty, BadDigit, TooLong, OutOfRange } flaw = None;
        int badPosition = 0; // BadDigit: 1-based position of the character
        QString badText;     // that character
        int maxDigits = 0;
        quint64 maxValue = 0; // OutOfRange: the largest value the field takes
        bool ok() const { return flaw == None; }
    };
    static Number parseNumber(const QString &text, int maxDigits);
    // A hexadecimal number as above of at most `maxValue` (0 to maxValue):
    // as many digits as maxValue has (leading zeros beyond them are too
    // long), and a larger value is refused as OutOfRange with the range.
    static Number parseNumberUpTo(const QString &text, quint64 maxValue);
    // The refusal of a number parseNumber() refused, e.g. "第7个字符“G”不是
    // 十六进制数字" ("Character 7, "G", is not a hexadecimal digit"); empty
    // for a number it read.
    static QString problem(const Number &number);
    // The refusal of a field of more bytes than it takes: "共%1个字节，最多%2个"
    // ("%1 bytes, at most %2").
    static QString tooManyBytes(int parts, int maxBytes);
    // The place of a refused table cell before its problem: "第%1行“%2”：%3"
    // ("Row %1, "%2": %3"); `row` 0-based, `column` the column's title.
    static QString cellRefusal(int row, const QString &column, const QString &problem);

    // What a window shows when it refuses the field `text`: "数据格式错误："
    // and the problem, for a list row (0-based `row`) "第n行数据格式错误："
    // and the problem. Empty when the field reads.
    static QString refusal(const QString &text, int row = -1);
};

// The one reader of typed decimal numbers with a range (periods, counts,
// physical signal values): blanks around the number, an optional sign, then
// digits (a real number also a point and an exponent). Anything else, and a
// value outside [min, max], is refused; the refusal names the allowed range.
class NumberField
{
    Q_DECLARE_TR_FUNCTIONS(NumberField)

public:
    enum Flaw { None, Empty, NotNumber, OutOfRange };
    struct Integer
    {
        qint64 value = 0;
        Flaw flaw = None;
        qint64 min = 0, max = 0;
        bool ok() const { return flaw == None; }
    };
    static Integer parseInteger(const QString &text, qint64 min, qint64 max);
    struct Real
    {
        double value = 0;
        Flaw flaw = None;
        double min = 0, max = 0;
        bool ok() const { return flaw == None; }
    };
    // A finite real number; with min < max it must lie in [min, max], else
    // any finite value reads.
    static Real parseReal(const QString &text, double min, double max);
    // "是空的，应为%1～%2之间的数" ("is empty, must be a number from %1 to %2"),
    // "“%3”不是数字，应为%1～%2" (""%3" is no number, must be %1 to %2"),
    // "%3超出范围（%1～%2）" ("%3 is out of range (%1 to %2)"); empty when
    // the number reads.
    static QString problem(const Integer &number, const QString &text);
    static QString problem(const Real &number, const QString &text);
    // The refusal of a value outside [min, max]: the last of the above.
    static QString outOfRange(const QString &value, const QString &min, const QString &max);
};

#endif // HEXFIELD_H
