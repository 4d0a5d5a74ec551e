#ifndef UDSFLOWFILE_H
#define UDSFLOWFILE_H

// UDS programming flow files: the XML ".tflash" files of this program, and
// the ".zflash" files of another vendor's flash tool, which are read through
// a few alias keys and value maps.
//
//   <?xml version = "1.0" encoding = "utf-8"?>
//   <flow>
//    <item type="general"> <desc>..</desc> <functionaddr>false</functionaddr> ... </item>
//    <item type="download"> <desc>..</desc> <file>app.hex</file> ... </item>
//   </flow>
//
// One "item" per step, in flow order; its "type" is general, security,
// download, delay, pause or send_msg; its child elements hold the step's
// values in a fixed order per type. A general item whose service names
// another kind (a bare 0x34 or 0x27 request) stays a general step with its
// own request and expected reply (UDS_BOOT_PARA::AsRequest), read as written
// and written as read. A general step's request is its "sid" followed by its
// "data", whatever the order of the keys; a second "sub_sid" of a security
// or download item replaces the first, and an empty one is no sub-function. Writing gives UTF-8 without a byte-order
// mark, one blank of indentation per level.
//
// Reading is forgiving the way the format always was: unknown keys, text and
// comments are skipped, values that do not parse take fallbacks (0, false,
// 0x00 bytes), a library or image path that does not exist is looked for
// beside the flow file, and sub-function texts are shown from the service
// catalogue. What would make a step run wrongly is not passed over quietly:
// an "item" of an unknown type, and a general step without its service
// identifier, come back as steps whose Problem names the fault, so that the
// editor shows them and the executor stops there.
//
// Writing gives back what was read: each step read keeps its element as the
// file has it and the text around it (UdsStepOrigin), so a flow opened and
// saved without an edit is the same file byte for byte, and after an edit
// only the edited steps differ. A step whose record writes as it did when it
// was read is written as the file had it (steps that cannot run always are);
// an edited step is written from its record, with the paths and sub-function
// texts its file wrote for the values that were not changed.
//
// Threads: the functions are reentrant; a lookup object is read-only after
// construction.

#include "udsbootpara.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class QStandardItemModel;

namespace UdsFlowFile {

// Sub-function texts of the service catalogue as the flow editor shows it:
// services "[27] SecurityAccess" with children "01 - requestSeed".
class SubServiceLookup
{
public:
    SubServiceLookup() = default;
    // (service text, its sub-function texts) in catalogue order.
    explicit SubServiceLookup(const QList<QPair<QString, QStringList>> &services);
    // The top-level items of a tree model and the texts of their children.
    static SubServiceLookup fromModel(const QStandardItemModel &model);
    // The service catalogue file (UdsServiceCatalogue), or an empty lookup
    // when it cannot be read.
    static SubServiceLookup fromCatalogueFile(const QString &path);

    // Every service whose text holds `sid` at characters 1-2 contributes its
    // sub-function texts, or "00" when it has none; no service: empty.
    QStringList subServiceStrList(uint8_t sid) const;
    // The first of those texts whose number (the first token before " - ")
    // equals `sub`, else `sub` as two upper-case hexadecimal digits.
    QString subServiceStr(uint8_t sid, uint8_t sub) const;
    // The same for a whole request: a text whose number and bytes (a
    // catalogue text may carry the bytes after the number) begin the
    // request's bytes after the service identifier wins over one that only
    // has the number.
    QString subServiceStr(const QByteArray &request) const;

private:
    QList<QPair<QString, QStringList>> m_services;
};

enum class Status {
    Ok,
    Unreadable, // the file cannot be opened
    NotXml,     // the file is not well-formed XML
};

struct ReadResult
{
    Status status = Status::Ok;
    QString error;              // the XML parser's message with line and column
    QList<UDS_BOOT_PARA> steps; // in file order
    int problemSteps = 0;       // steps with a Problem
};

// The document of a flow (UTF-8).
QByteArray serialize(const QList<UDS_BOOT_PARA> &steps);
// Writes the flow through a temporary file that replaces the old one when
// complete; false (with `error`) when it cannot be written.
bool save(const QList<UDS_BOOT_PARA> &steps, const QString &path, QString *error = nullptr);

// Flow files are a few kilobytes; a larger file than this is refused.
constexpr qint64 kMaxFlowFileBytes = 16 * 1024 * 1024;

// Reads a flow file. `path` also decides the ".zflash" value maps (its name
// ends with ".zflash", case-sensitive) and the folder of the beside-the-flow
// look-up of library and image paths.
ReadResult read(const QString &path, const SubServiceLookup &lookup);
// The same on file contents.
ReadResult parse(const QByteArray &xml, const QString &path, const SubServiceLookup &lookup);

// Whether the file at `path` is a flow this program writes: well-formed XML
// whose root is "flow", under a name that is no ".zflash" (that format is
// only read). What may be written over without asking (WriteBack).
bool isOwnFlowFile(const QString &path);

// The translated text of a failed read, for messages.
QString errorText(const ReadResult &result, const QString &path);

// The item type word of a step kind ("general", "security", ...).
QString typeWord(uint8_t serviceId);

// The default record of a step read from a file, with the defaults of its
// kind; unknown words give the default record.
UDS_BOOT_PARA defaultStep(const QString &typeWord);

} // namespace UdsFlowFile

#endif // UDSFLOWFILE_H
