// The FTP client's reader of control-connection answers on arbitrary bytes,
// split into lines as the socket gives them (at most FtpReply::kMaxBytes a
// line): answer after answer, each complete or refused within its bounds,
// a complete one always with the code of its first line.
#include "ftpreply.h"

#include <QByteArray>

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    FtpReply reply;
    QByteArray firstLine;
    int from = 0;
    while (from < bytes.size()) {
        int end = bytes.indexOf('\n', from);
        end = end < 0 ? bytes.size() : end + 1;
        end = std::min(end, from + FtpReply::kMaxBytes);
        const QByteArray line = bytes.mid(from, end - from);
        from = end;
        if (reply.lines() == 0)
            firstLine = line.trimmed();
        switch (reply.addLine(line)) {
        case FtpReply::State::More:
            if (reply.lines() > FtpReply::kMaxLines)
                __builtin_trap();
            break;
        case FtpReply::State::Done:
            if (reply.code() < 0 || reply.code() > 999 || reply.lines() > FtpReply::kMaxLines
                || firstLine.left(3).toInt() != reply.code())
                __builtin_trap();
            reply.reset();
            break;
        case FtpReply::State::Failed:
            if (reply.error().isEmpty())
                __builtin_trap();
            reply.reset();
            break;
        }
    }
    return 0;
}
