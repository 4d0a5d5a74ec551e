/*
 * Turns send list files into the frame records of a key image and back. Reading goes from a
 * ListFile content through statusOf and the list's own reader to takeRows, which converts the
 * selected rows with canFrame or linFrame; settle then decides the status and empties the frame
 * list unless that is Ok. Status, refused rows, count and reason travel together in one Read, from
 * which refusal makes the text for the user. Writing runs the other way: canRow or linRow makes a
 * row of each record and the list's writer stores the rows. No state is kept between calls.
 */
#include "keylistframes.h"

#include "canlistfile.h"
#include "cansendplanner.h"
#include "hexfield.h"
#include "linlistfile.h"
#include "linsendtexts.h"

#include <QDebug>
#include <QDir>

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// Selected rows whose data is no hex bytes are refused with their lines.
template <class Frame, class Make>
void takeRows(const QList<QStringList> &rows, const QList<int> &lines, int dataField, int limit, Make make,
              QList<Frame> *frames, KeyListFrames::Read *read)
{
    // Counting goes on past the limit while the frame list stops growing there: with a limit of 2
    // and five good selected rows, frames holds 2 and selected is 5. settle needs the full count
    // to see the excess, and refusal prints it.
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList &row = rows.at(i);
        if (!KeyListFrames::rowSelected(row))
            continue;
        ++read->selected;
        // Tested before the limit, so that bad rows behind the last frame that fits are reported
        // too.
        const QString problem = HexField::problemOf(row.value(dataField));
        if (!problem.isEmpty()) {
            read->errors.append({lines.value(i), problem});
            continue;
        }
        if (frames->size() < limit)
            frames->append(make(row));
    }
}

// Size is looked at first, so an oversized file is reported as such whatever its read status says.
// A status not named here counts as readable.
KeyListFrames::Status statusOf(const ListFile::Content &content)
{
    if (content.tooLarge)
        return KeyListFrames::Status::TooLarge;
    if (content.status == ListFile::Status::CannotOpen)
        return KeyListFrames::Status::CannotOpen;
    if (content.status == ListFile::Status::WrongMagic)
        return KeyListFrames::Status::WrongFormat;
    return KeyListFrames::Status::Ok;
}

// The outcome of a list that was read: refused rows, none or too many
// selected frames give no frames at all.
template <class Frame>
void settle(KeyListFrames::Read *read, QList<Frame> *frames, int limit)
{
    // The order decides which reason wins: a list whose one selected row has bad data has selected
    // 1 and one error, and is reported as RefusedRows. Exactly limit selected frames are still
    // accepted.
    if (read->status == KeyListFrames::Status::Ok) {
        if (!read->errors.isEmpty())
            read->status = KeyListFrames::Status::RefusedRows;
        else if (read->selected == 0)
            read->status = KeyListFrames::Status::NoFrames;
        else if (read->selected > limit)
            read->status = KeyListFrames::Status::TooMany;
    }
    if (read->status != KeyListFrames::Status::Ok)
        frames->clear();
}

} // namespace

bool KeyListFrames::rowSelected(const QStringList &row)
{
    // An empty row gives an empty string here and so counts as not selected. The comparison is
    // exact: "00" is selected.
    const QString sel = row.value(0);
    return !sel.isEmpty() && sel != QLatin1String("0");
}

OFFLINE_CAN_DATA KeyListFrames::canFrame(const QStringList &row)
{
    using namespace CanSendPlan;
    const CANFD_MSG f = fdFrameOfRow(row);
    OFFLINE_CAN_DATA r = {};
    r.ID = f.ID & 0xDFFFFFFFu; // identifier, remote (bit 30) and extended (bit 31)
    // Keeps bits 0 and 2 only: flags 0x07 become 0x05.
    r.Flags = f.Flags & 0x05;
    r.DataLen = std::min<uint8_t>(f.DLC, 64);
    std::memcpy(r.Data, f.Data, r.DataLen); // bytes past the length are not the frame's
    bool ok = false;
    const qint64 delay = row.value(FDelay).trimmed().toLongLong(&ok);
    // Text that is no number and a negative delay both give 0; a delay above UINT32_MAX is held at
    // that maximum instead of wrapping.
    r.DelayMs = ok ? uint32_t(std::clamp<qint64>(delay, 0, UINT32_MAX)) : 0;
    const qint64 count = row.value(FSendCount).trimmed().toLongLong(&ok);
    r.SendTimes = ok && count > 0 ? uint32_t(std::min<qint64>(count, UINT32_MAX)) : 1;
    return r;
}

OFFLINE_LIN_DATA KeyListFrames::linFrame(const QStringList &row)
{
    const LIN_SEND_MSG_INFO q = LinListFile::requestOf(row, LIN_CONFIG{}, false);
    const LIN_EX_MSG &m = q.Msg;
    OFFLINE_LIN_DATA r = {};
    const int n = std::min<int>(m.DataLen, 8);
    // Packs the type (bits 0 to 2), the checksum (bit 3) and the length (bits 4 to 7): type 1 with
    // a nonzero CheckType and 8 bytes gives 0x01 | 0x08 | 0x80 = 0x89. linRow takes the byte apart
    // in the same way.
    r.FrameInfo = uint8_t((m.MsgType & 0x07) | (m.CheckType ? 0x08 : 0) | (n << 4));
    r.Sync = 0x55;
    r.FrameID = m.PID;
    std::memcpy(r.Data, m.Data, size_t(n));
    r.FramePeriodMs = m.Timestamp;
    r.SendTimes = uint32_t(std::clamp<qint64>(q.SendMsgNum, 1, UINT32_MAX));
    return r;
}

QStringList KeyListFrames::canRow(const OFFLINE_CAN_DATA &frame)
{
    using namespace CanSendPlan;
    CANFD_MSG f{};
    f.ID = frame.ID & 0xDFFFFFFFu;
    f.Flags = frame.Flags & 0x05;
    f.DLC = std::min<uint8_t>(frame.DataLen, 64);
    std::memcpy(f.Data, frame.Data, sizeof f.Data);
    QStringList row = rowFromFrame(f, true);
    // Delay and send count are not part of the CANFD_MSG, so they are set here, in the two fields
    // from which canFrame reads them.
    row[FDelay] = QString::number(frame.DelayMs);
    row[FSendCount] = QString::number(frame.SendTimes);
    return row;
}

QStringList KeyListFrames::linRow(const OFFLINE_LIN_DATA &frame)
{
    const int code = frame.FrameInfo & 0x07;
    const int type = code == 5 ? LinSendText::SyncBreak : code == 2 ? LinSendText::MasterRead : LinSendText::MasterWrite;
    // The upper four bits can hold up to 15, but at most 8 data bytes are taken: 0xF1 gives 8, not
    // 15.
    const int n = std::min(frame.FrameInfo >> 4, 8);
    QStringList data;
    for (int i = 0; i < n; ++i)
        data << QStringLiteral("%1").arg(frame.Data[i], 2, 16, QLatin1Char('0')).toUpper();
    // The leading "1" marks the row as selected, so that a list read back from an adapter passes
    // rowSelected when it is given to a key again.
    return {QStringLiteral("1"),
            QString::fromUtf8(LinSendText::kTypes[type]),
            QString::fromUtf8(LinSendText::kChecks[(frame.FrameInfo & 0x08) ? 1 : 0]),
            QStringLiteral("%1").arg(frame.FrameID, 2, 16, QLatin1Char('0')).toUpper(),
            data.join(QLatin1Char(' ')),
            QString::number(frame.FramePeriodMs),
            QString::number(frame.SendTimes),
            QString(),
            QString::fromUtf8(LinSendText::kE2E[0]),
            QStringLiteral("0")};
}

namespace {

KeyListFrames::Read canFrames(const ListFile::Content &content, int limit)
{
    KeyListFrames::Read r;
    r.status = statusOf(content);
    r.reason = content.reason;
    if (r.status == KeyListFrames::Status::Ok) {
        const CanListFile::List list = CanListFile::fromContent(content);
        // Assigned before takeRows, which appends its own refusals to those of the reader.
        r.errors = list.errors;
        takeRows(list.rows, list.lines, CanSendPlan::FData, limit, &KeyListFrames::canFrame, &r.can, &r);
    }
    settle(&r, &r.can, limit);
    return r;
}

KeyListFrames::Read linFrames(const ListFile::Content &content, int limit)
{
    KeyListFrames::Read r;
    r.status = statusOf(content);
    r.reason = content.reason;
    if (r.status == KeyListFrames::Status::Ok) {
        const LinListFile::List list = LinListFile::fromContent(content);
        r.errors = list.errors;
        takeRows(list.rows, list.lines, LinListFile::Data, limit, &KeyListFrames::linFrame, &r.lin, &r);
        // The count of a cut list is too low to judge it by. Raising it to at least limit + 1
        // makes settle refuse the list as TooMany, unless refused rows decide first.
        if (list.cut)
            r.selected = std::max(r.selected, limit + 1); // more rows than any list holds
    }
    settle(&r, &r.lin, limit);
    return r;
}

} // namespace

KeyListFrames::Read KeyListFrames::readCan(const QString &path, int limit)
{
    return canFrames(ListFile::read(path, CanListFile::magic()), limit);
}

KeyListFrames::Read KeyListFrames::readLin(const QString &path, int limit)
{
    return linFrames(ListFile::read(path, LinListFile::magic()), limit);
}

KeyListFrames::Read KeyListFrames::parseCan(const QByteArray &bytes, int limit)
{
    return canFrames(ListFile::parse(bytes, CanListFile::magic()), limit);
}

KeyListFrames::Read KeyListFrames::parseLin(const QByteArray &bytes, int limit)
{
    return linFrames(ListFile::parse(bytes, LinListFile::magic()), limit);
}

namespace {

// A refusal and, on its own line, the reader's reason (the first line the
// file has, its size, why it cannot be opened) when there is one.
QString withReason(const QString &text, const QString &reason)
{
    return reason.isEmpty() ? text : text + QLatin1Char('\n') + reason;
}

} // namespace

QString KeyListFrames::refusal(const Read &read, const QString &path, int limit)
{
    const QString name = QDir::toNativeSeparators(path);
    switch (read.status) {
    case Status::Ok:
        return QString();
    case Status::CannotOpen:
        return withReason(tr("无法打开列表文件“%1”，按键数据没有写入。").arg(name), read.reason);
    case Status::TooLarge:
        return tr("列表文件“%1”太大：最大 %2 MB。").arg(name).arg(ListFile::kMaxFileBytes / (1024 * 1024));
    case Status::WrongFormat:
        return withReason(tr("列表文件“%1”格式错误：不是本程序的发送列表文件。").arg(name), read.reason);
    case Status::RefusedRows:
        return FileLineErrors::report(path, read.errors);
    case Status::NoFrames:
        return tr("列表文件“%1”中没有选中的帧，按键数据没有写入。").arg(name);
    case Status::TooMany:
        return tr("列表文件“%1”中选中了%2帧，一个按键最多可以写入%3帧，按键数据没有写入。")
            .arg(name)
            .arg(read.selected)
            .arg(limit);
    }
    // Reached only by a value outside the enum; the switch has no default.
    return QString();
}

bool KeyListFrames::writeCan(const QString &path, const QList<OFFLINE_CAN_DATA> &frames, QString *error)
{
    QList<QStringList> rows;
    rows.reserve(frames.size());
    for (const OFFLINE_CAN_DATA &f : frames)
        rows << canRow(f);
    return CanListFile::writeRecords(path, rows, false, error);
}

bool KeyListFrames::writeLin(const QString &path, const QList<OFFLINE_LIN_DATA> &frames, QString *error)
{
    QList<QStringList> rows;
    rows.reserve(frames.size());
    for (const OFFLINE_LIN_DATA &f : frames)
        rows << linRow(f);
    return LinListFile::write(path, rows, false, error);
}
