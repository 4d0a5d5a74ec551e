#ifndef CANTRACEWORDS_H
#define CANTRACEWORDS_H

#include <QString>
#include <QStringList>

// The words of the CAN display list: its column titles and the cell texts
// that carry a frame's flags. Writers use the translation for the user's
// language; readers accept that translation, the original Chinese text, its
// translation in both shipped catalogues and the fixed English forms other
// tools' files may carry, so that a list written under one language reads
// back under another.
struct CanTraceWords {
    enum Word {
        LineNum,     // "序号"
        Id,          // "帧ID(Hex)"
        Length,      // "长度"
        Data,        // "数据"
        Time,        // "时间标识"
        Direction,   // "方向"
        FrameType,   // "帧类型"
        FrameFormat, // "帧格式"
        CanType,     // "CAN类型"
        Channel,     // "通道号"
        Device,      // "设备号"
        Transmit,    // "发送"
        Receive,     // "接收"
        Extended,    // "扩展帧"
        Standard,    // "标准帧"
        Remote,      // "远程帧"
        DataFrame,   // "数据帧"
        FdFast,      // "CANFD加速"
        ErrorFrame,  // "错误帧"
        DataPrefix,  // "数据(" (the data title's start, a reader-side word)
        WordCount
    };

    // The text writers put into files and cells, translated now.
    static QString text(Word w);
    // Every form a reader accepts for the word, the translation first.
    QStringList forms[WordCount];

    // Takes the translations of the moment (call once per read).
    CanTraceWords();
    bool is(Word w, const QString &s) const { return forms[w].contains(s); }
    // Index of the first title equal to one of the word's forms, else -1.
    int find(const QStringList &titles, Word w) const;
};

// The causes an error frame's cell names (the view's description of the
// error, in the "QObject" context), shared by the formatter that writes
// them and the readers that rebuild error frames from them: the classic
// error code (bits 4-6 of data byte 0 of a CAN_MSG error frame) and the bits
// of the CAN FD error word (data bytes 6 and 7 of a CANFD_MSG error frame,
// little-endian), whose first set cause in table order is the one named.
namespace CanErrorWords {

// The text of a classic error code 0..6 (empty for 7), and of a CAN FD
// error word ("无" for a word that names no cause).
QString classicText(int code);
QString fdText(quint16 word);

// The error bytes of a description in any form a file may hold (the source
// text, either catalogue's, the running translation; a comma written as
// '.' by a writer that keeps commas out of its cells): the CAN FD error word
// whose text it is and the classic code (-1: no classic code names it).
// False when the text is no description of an error.
bool fromText(const QString &text, quint16 *fdWord, int *classicCode);

} // namespace CanErrorWords

#endif // CANTRACEWORDS_H
