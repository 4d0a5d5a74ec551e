#ifndef RAWRECORDFILE_H
#define RAWRECORDFILE_H

#include <QByteArray>
#include <QString>

class QIODevice;

// Raw record files: a 256-byte header holding one line of text ("<tag><kind>"
// and CR LF, zero-filled), then the records exactly as the adapter library
// delivers them, back to back, no count and no trailer. The tag names the
// adapter model or product, which tells readers the record size. The same
// layout serves every bus; each bus names its kind ("_CAN_DATA", ...) and
// its tags.
namespace RawRecordFile {

const int HeaderSize = 256;

// The header for a tag and a kind suffix; text that would not leave room
// for CR LF and a terminating zero is cut.
QByteArray header(const QString &tag, const char *kindSuffix);
// The first line of the source as readers compare it: Latin-1 up to the
// first zero byte (at most the header's 256 bytes), CR, LF and commas
// removed. Leaves the source positioned anywhere.
QString headerLine(QIODevice &in);
// The same of a file image held in memory.
QString headerLine(const QByteArray &bytes);
// Writes the header and `size` bytes of records. The file is replaced only
// when everything was written; false (with the reason in `error`) otherwise.
bool write(const QString &path, const QByteArray &header, const char *records, qint64 size, QString *error = nullptr);

} // namespace RawRecordFile

// The CAN kind: record size selected by a CAN raw header line (76 for
// CANFD_MSG, 20 for CAN_MSG, 0 when the line names no CAN raw file).
int canRawRecordSize(const QString &headerLine);
// The tag a CAN writer puts into its header: the model string when readers
// will take it for the right record size, otherwise the product name of
// that record kind ("PODLCANFD&LIN" or "PODLCAN&LIN"), so the file always
// reads back.
QString canRawTag(const QString &model, bool canFD);

#endif // RAWRECORDFILE_H
