#ifndef LINSENDTEXTS_H
#define LINSENDTEXTS_H

// The words of the LIN send list that stand in its combo boxes and in list
// files: the frame types, the checksum models and the E2E states, in the
// combo boxes' index order. They translate in the context "FormSendLINMsg",
// the context of the send page's form.
//
// List files keep the source words, so that a file means the same whatever
// language wrote or reads it; readers accept the words of both catalogues.

#include "listwords.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

namespace LinSendText {

// Frame types by combo index: 0 sync break, 1 master write, 2 master read.
constexpr const char *kTypes[3] = {QT_TRANSLATE_NOOP("FormSendLINMsg", "同步间隔"),
                                   QT_TRANSLATE_NOOP("FormSendLINMsg", "主机写"),
                                   QT_TRANSLATE_NOOP("FormSendLINMsg", "主机读")};
constexpr const char *kChecks[2] = {QT_TRANSLATE_NOOP("FormSendLINMsg", "标准校验"),
                                    QT_TRANSLATE_NOOP("FormSendLINMsg", "增强校验")};
constexpr const char *kE2E[2] = {QT_TRANSLATE_NOOP("FormSendLINMsg", "禁止"),
                                 QT_TRANSLATE_NOOP("FormSendLINMsg", "使能")};

enum TypeIndex { SyncBreak = 0, MasterWrite = 1, MasterRead = 2 };

inline QString tr(const char *source)
{
    return QCoreApplication::translate("FormSendLINMsg", source);
}

inline QStringList translated(const char *const *words, int n)
{
    QStringList l;
    for (int i = 0; i < n; ++i)
        l << tr(words[i]);
    return l;
}

inline QStringList types() { return translated(kTypes, 3); }
inline QStringList checks() { return translated(kChecks, 2); }
inline QStringList e2eStates() { return translated(kE2E, 2); }

// The stored forms (source words) of the word lists, each made once: rows
// and files hold these, so they are looked up on every row of a long list.
inline QStringList storedForms(const char *const *words, int n)
{
    QStringList l;
    for (int i = 0; i < n; ++i)
        l << QString::fromUtf8(words[i]);
    return l;
}

inline const QStringList &storedTypes()
{
    static const QStringList words = storedForms(kTypes, 3);
    return words;
}
inline const QStringList &storedChecks()
{
    static const QStringList words = storedForms(kChecks, 2);
    return words;
}
inline const QStringList &storedE2E()
{
    static const QStringList words = storedForms(kE2E, 2);
    return words;
}

// The index of a frame type, checksum model or E2E word in either
// catalogue's words (listwords.h), -1 for none. A stored word is found
// without building the vocabulary (which reads the catalogues): the
// vocabulary's forms name one meaning each, the stored one among them.
inline int typeIndex(const QString &text)
{
    const int i = storedTypes().indexOf(text);
    return i >= 0 ? i : ListWords::linType().meaning(text);
}
inline int checkIndex(const QString &text)
{
    const int i = storedChecks().indexOf(text);
    return i >= 0 ? i : ListWords::linCheck().meaning(text);
}
inline int e2eIndex(const QString &text)
{
    const int i = storedE2E().indexOf(text);
    return i >= 0 ? i : ListWords::linE2E().meaning(text);
}

// MsgType of a frame-type index and back.
inline uint8_t msgTypeOf(int typeIndex) { return typeIndex == SyncBreak ? 5 : typeIndex == MasterRead ? 2 : 1; }
inline int typeIndexOf(int msgType) { return msgType == 5 ? SyncBreak : msgType == 2 ? MasterRead : MasterWrite; }

} // namespace LinSendText

#endif // LINSENDTEXTS_H
