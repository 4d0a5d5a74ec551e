#ifndef UDSANSWER_H
#define UDSANSWER_H

// Reading UDS answers, as the programming executors test them.

#include "helpers.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <stdint.h>

namespace UdsAnswer {

// Byte i of an answer, 0 beyond its end.
inline uint8_t byteAt(const QByteArray &bytes, int i)
{
    return i < bytes.size() ? uint8_t(bytes.at(i)) : 0;
}

// An answer of n bytes is "response pending" for service sid: 7F sid 78.
inline bool isPending(int n, const QByteArray &answer, uint8_t sid)
{
    return n >= 3 && byteAt(answer, 0) == 0x7F && byteAt(answer, 1) == sid && byteAt(answer, 2) == 0x78;
}

// An answer of n bytes (at least one) that begins with the expected bytes.
inline bool startsWith(int n, const QByteArray &answer, const QByteArray &expected)
{
    return n >= 1 && answer.startsWith(expected);
}

// Whether the answer to `request` passes a console row's check against the
// expected bytes: it equals them exactly, except in a security access. A
// seed is random and a key answer carries nothing more, so when the request
// is 27 xx and the expected bytes are a positive answer (67 ..) of the same
// level pair (request seed 2n-1 / send key 2n), the answer passes when it is
// the positive answer to this request: 67 and its sub-function (suppress bit
// aside), whatever follows. An expected negative answer is compared exactly.
inline bool passesCheck(const QByteArray &request, const QByteArray &answer, const QByteArray &expected)
{
    const auto pairOf = [](uint8_t sub) { return ((sub & 0x7F) + 1) / 2; };
    if (request.size() >= 2 && byteAt(request, 0) == 0x27 && expected.size() >= 2 && byteAt(expected, 0) == 0x67
        && pairOf(byteAt(expected, 1)) == pairOf(byteAt(request, 1)))
        return answer.size() >= 2 && byteAt(answer, 0) == 0x67
               && (byteAt(answer, 1) & 0x7F) == (byteAt(request, 1) & 0x7F);
    return answer == expected;
}

// Bytes as upper-case pairs separated by single blanks, for texts and logs.
inline QString hexText(const QByteArray &bytes)
{
    return bytesToHexText(reinterpret_cast<const quint8 *>(bytes.constData()), bytes.size(), 2);
}

// What one answer means for a step waiting for it (the verdict of a Judge):
// it failed, it passed, it passed another way (a step that then needs no
// second exchange), or the step waits on. A wait that gives up while an
// answer is still pending ends with TimedOut.
enum Verdict { Fail = 0, Pass = 1, Alternative = 2, Wait = -1 };
constexpr int TimedOut = -2;

// Judges an answer: the adapter's result n (the answer's length when
// positive) and the answer's bytes.
using Judge = std::function<int(int n, const QByteArray &answer)>;

} // namespace UdsAnswer

#endif // UDSANSWER_H
