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

#endif // CANTRACEWORDS_H
