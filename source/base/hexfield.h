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
        enum Flaw { None, Empty, BadDigit, TooLong } flaw = None;
        int badPosition = 0; // BadDigit: 1-based position of the character
        QString badText;     // that character
        int maxDigits = 0;
        bool ok() const { return flaw == None; }
    };
    static Number parseNumber(const QString &text, int maxDigits);
    // The refusal of a number parseNumber() refused, e.g. "第7个字符“G”不是
    // 十六进制数字" ("Character 7, "G", is not a hexadecimal digit"); empty
    // for a number it read.
    static QString problem(const Number &number);

    // What a window shows when it refuses the field `text`: "数据格式错误："
    // and the problem, for a list row (0-based `row`) "第n行数据格式错误："
    // and the problem. Empty when the field reads.
    static QString refusal(const QString &text, int row = -1);
};

#endif // HEXFIELD_H
