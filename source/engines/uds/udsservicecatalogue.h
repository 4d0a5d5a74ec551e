#ifndef UDSSERVICECATALOGUE_H
#define UDSSERVICECATALOGUE_H

// The UDS service catalogue: a JSON file beside the program
// ("config/uds_service_editor.json") listing the diagnostic services the
// consoles offer as a tree.
//
//   { "services": [ { "enable": true, "id": "0x22", "name": "ReadDataByIdentifier",
//                     "subitems": [ { "number": "0xF1", "data": "90", "desc": "VIN" } ] } ] }
//
// A sub-service may also carry the answer a console expects and whether it
// checks it: { "number": "0x01", "desc": "Request seed", "response": "67 02",
// "check": true }. A seed request that checks the answer of its send-key
// step (67 02 for 27 01) is what makes the CAN console compute the key and
// send it by itself, so the catalogue's seed entries carry that check.
//
// Only services whose "enable" is the JSON value true are listed. Texts are
// read as JSON strings (anything else reads as empty); "services" and
// "subitems" count only when they are non-empty arrays whose first element
// is an object; other elements read as empty objects. The parser never
// fails on any input: it tells whether the file was unreadable, not JSON,
// or of another shape.

#include <QList>
#include <QString>

class QByteArray;
class QModelIndex;
class QStandardItemModel;

namespace UdsServiceCatalogue {

struct SubService
{
    QString number;
    QString data;
    QString desc;
    QString response;   // expected answer ("67 02"); empty: the service's positive SID
    bool check = false; // the console checks the answer ("check": true)
};

// Item data of a sub-service row that carries them.
constexpr int ResponseRole = 0x0100 + 1; // Qt::UserRole + 1: the expected answer
constexpr int CheckRole = 0x0100 + 2;    // Qt::UserRole + 2: true when it is checked

struct Service
{
    QString id;
    QString name;
    QList<SubService> subItems;
};

enum class Status {
    Ok,          // a catalogue (possibly with no enabled service)
    Unreadable,  // the file cannot be read
    NotJson,     // a parse error or an empty document
    WrongShape,  // well-formed JSON without a usable "services" list
};

struct Result
{
    Status status = Status::Ok;
    QString error;          // what the parser said, for messages
    QList<Service> services; // the enabled services, in file order
};

// Parses catalogue text (UTF-8, read up to the first zero byte).
Result parse(const QByteArray &bytes);
Result readFile(const QString &path);

// "config/uds_service_editor.json" in the program's folder.
QString defaultPath();

// Tree texts: "[22] ReadDataByIdentifier" ("0X" removed, upper case) and
// "F1 90 - VIN" (the number, a blank and the data when there is data,
// " - ", the description).
QString serviceText(const Service &service);
QString subServiceText(const SubService &sub);

// Appends the raw-message row and one row per enabled service (sub-services
// as its children) to `model`, without clearing it or setting a header.
// Returns what reading the file gave; problems are logged.
Result readToModel(QStandardItemModel *model, const QString &path = defaultPath());

// What a click on a row of such a model puts into a console's request
// editor: the row "原始报文" (or no row) clears it; a service gives its ID as
// the request, a sub-service the ID and the sub-service's text before
// " - "; the expected positive response is the ID + 0x40; the name is the
// text after the ID, or after " - ". A sub-service that carries its answer
// gives that answer, and `check` when it is to be checked.
struct TreeChoice
{
    bool raw = true;
    QString request;
    QString response;
    QString name;
    bool check = false;
};
TreeChoice choiceOf(const QModelIndex &index);

} // namespace UdsServiceCatalogue

#endif // UDSSERVICECATALOGUE_H
