// Every reader of the program's text files keeps the same rules, walked over
// every list format and every text trace reader:
//
// - a list row whose hex field is no hex (in any of the format's hex
//   columns) is refused at import with its line, its column and the place
//   in the field; the rows around it are read;
// - a list row with a value outside its field's range (identifier by frame
//   format, length by bus and CAN type, bytes per row, delays, periods and
//   counts not negative, every other numbered field) is refused at import
//   with its line, its column, the field as typed and the range allowed;
//   a value at the range's edge is read;
// - LF, CR LF and a lone CR are line ends, mixed in one file or alone;
// - a trace whose last line was cut names that line and says "cut short";
// - a trace written with times that are not exact in binary (x.020,
//   x.039, ...) reads them back to the unit its records keep.
//
// The list formats are found in the sources (every "QUELLAN ... List File
// V..." magic line): a format without a row below fails the walk.

#include "canlistfile.h"
#include "chiptestfile.h"
#include "curvecsv.h"
#include "canrecords.h"
#include "cantracereaders.h"
#include "cantracewriters.h"
#include "canformatter.h"
#include "elinsdisplaylist.h"
#include "elinsformatter.h"
#include "elinslistfile.h"
#include "elinssendframe.h"
#include "cansendplanner.h"
#include "elinstracefiles.h"
#include "eucanlistfile.h"
#include "filewords.h"
#include "hexfield.h"
#include "kwplistfile.h"
#include "linformatter.h"
#include "linframes.h"
#include "linlistfile.h"
#include "linrecord.h"
#include "linusersignalfile.h"
#include "lintracereaders.h"
#include "lintracewriters.h"
#include "linudslistfile.h"
#include "listfile.h"
#include "listwords.h"
#include "lumibuslistfile.h"
#include "lumibussendframe.h"
#include "melibulistfile.h"
#include "ncanlistfile.h"
#include "pwmlistfile.h"
#include "sentlistfile.h"
#include "siflistfile.h"
#include "testenv.h"
#include "textlines.h"
#include "traceemitter.h"
#include "tracelinereader.h"
#include "traceparse.h"
#include "ucanlistfile.h"
#include "udslistfile.h"

#include <QBuffer>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

namespace {

// ------------------------------------------------------------ list formats

// What a list reader made of a file: the rows it took and the lines it
// refused.
struct ListReading
{
    int rows = 0;
    QList<FileLineError> errors;
    // Set when the reader's status is anything but Ok. It is kept apart from `errors` because a
    // few refused rows must leave the status Ok: the row tests expect one error and still demand
    // that this is false.
    bool refusedWhole = false;
};

// Serves the readers that hand back a plain ListFile::Content. Formats with a result type of their
// own fill the ListReading in their lambda instead, so the tests see one shape whatever the reader
// returns.
ListReading fromContent(const ListFile::Content &c)
{
    return {c.records.size(), c.errors, c.status != ListFile::Status::Ok};
}

// A list format: its magic line, a row the page takes, its hex columns and
// its reader.
struct ListFormat
{
    // Also the key that ties a format to its RangeCase rows: `RangeCase::format` must be spelled
    // exactly like this name, or listRowsOutOfRange finds no format and fails.
    QString name;
    // Written as the first line of each list image, and compared with the magic texts that
    // everyListFormatIsWalked collects from the sources.
    QString magic;
    // listImage writes the placeholders T0, T1, ... for these fields, so the tests hold only as
    // long as a reader does not insist on the real title texts.
    int titles = 0; // fields of the title line
    // Must be a row the reader accepts as it stands. The tests change one field of it at a time,
    // so a row that is refused by itself would spoil the cases of the whole format.
    QStringList row;
    // `index` points into `row`. A `maxDigits` above zero marks a single hex number, otherwise the
    // field holds data bytes; goodRow and the bad hex tests choose their texts by that. An empty
    // list means the format gets no bad hex rows.
    QList<ListFile::HexColumn> hex;
    std::function<ListReading(const QString &path)> read;
};

QStringList ones(int n)
{
    QStringList r;
    for (int i = 0; i < n; ++i)
        r << QStringLiteral("1");
    return r;
}

// A row of `n` fields: "1" everywhere, the stored first word in each word
// field, "11 22" in each data field and "1A" in each number field.
QStringList goodRow(int n, const QList<ListFile::WordField> &words, const QList<ListFile::HexColumn> &hex)
{
    // Later steps overwrite earlier ones: the filler first, then the words, then the hex texts.
    // Each index given must be below `n`, since the fields are assigned and not appended.
    QStringList r = ones(n);
    for (const ListFile::WordField &w : words)
        r[w.index] = w.words.stored(0);
    // "1A" holds a letter on purpose, so a reader that took the field for decimal could not read
    // it. Its value, 26, also lies inside the narrow LIN id range of 0 to 3F.
    for (const ListFile::HexColumn &h : hex)
        r[h.index] = h.maxDigits > 0 ? QStringLiteral("1A") : QStringLiteral("11 22");
    return r;
}

QList<ListFormat> listFormats()
{
    QList<ListFormat> f;
    {
        // The row stays empty here and is set on the next line, because goodRow needs the hex
        // columns that `l` already holds.
        ListFormat l{"CAN", CanListFile::magic(), 12, {}, CanListFile::hexColumns(), nullptr};
        l.row = goodRow(12, CanListFile::wordFields(), l.hex);
        l.read = [](const QString &p) {
            const CanListFile::List c = CanListFile::read(p);
            return ListReading{c.rows.size(), c.errors, c.status != ListFile::Status::Ok};
        };
        f << l;
    }
    {
        ListFormat l{"LIN", LinListFile::magic(), 10, {}, LinListFile::hexColumns(), nullptr};
        l.row = goodRow(10, LinListFile::wordFields(), l.hex);
        l.read = [](const QString &p) {
            const LinListFile::List c = LinListFile::read(p);
            return ListReading{c.rows.size(), c.errors, c.status != ListFile::Status::Ok};
        };
        f << l;
    }
    {
        ListFormat l{"KWP", QString::fromLatin1(KwpListFile::kMagic), 9, {}, KwpListFile::hexColumns(), nullptr};
        // Field 1 takes a stored word and not a number, so a word field is put together here from
        // its index and word list. With the filler "1" left in it the row would not carry one of
        // the format's words.
        l.row = goodRow(9, {{1, KwpListFile::typeWords(), QString()}}, l.hex);
        l.read = [](const QString &p) { return fromContent(KwpListFile::read(p)); };
        f << l;
    }
    {
        ListFormat l{"NCAN", QString::fromLatin1(NcanListFile::kMagic), 10, {}, NcanListFile::hexColumns(), nullptr};
        l.row = goodRow(10, {{1, NcanListFile::readWriteWords(), QString()}}, l.hex);
        l.read = [](const QString &p) { return fromContent(NcanListFile::read(p)); };
        f << l;
    }
    // Adds a format that has no word fields and whose reader returns a ListFile::Content. `f` is
    // captured by reference, so the helper works only inside this function. The reader pointer is
    // copied into the stored lambda, because that lambda is called long after the parameter `read`
    // is gone.
    const auto plain = [&f](const char *name, const char *magic, int n, const QList<ListFile::HexColumn> &hex,
                            ListFile::Content (*read)(const QString &)) {
        ListFormat l{QString::fromLatin1(name), QString::fromLatin1(magic), n, goodRow(n, {}, hex), hex, nullptr};
        l.read = [read](const QString &p) { return fromContent(read(p)); };
        f << l;
    };
    plain("EUCAN", EucanListFile::kMagic, 9, EucanListFile::hexColumns(), EucanListFile::read);
    plain("UCAN", UcanListFile::kMagic, 5, UcanListFile::hexColumns(), UcanListFile::read);
    plain("MeLiBu", MelibuListFile::kMagic, 12, MelibuListFile::hexColumns(), MelibuListFile::read);
    plain("ELINS", ElinsListFile::kMagic, 9, ElinsListFile::hexColumns(), ElinsListFile::read);
    plain("LUMIBUS", LumibusListFile::kMagic, 12, LumibusListFile::hexColumns(), LumibusListFile::read);
    {
        ListFormat l{"SIF", SifListFile::magic(), 6, {}, SifListFile::hexColumns(), nullptr};
        l.row = goodRow(6, {}, l.hex);
        l.read = [](const QString &p) { return fromContent(SifListFile::readContent(p)); };
        f << l;
    }
    {
        // The hex column is named here by index alone. With its column name left empty,
        // listRowsWithBadHex skips the check that the message names the column, while the place
        // and the problem are still checked.
        ListFormat l{"CAN UDS", QString::fromLatin1(UdsListFile::Magic), 7, {}, {{2, QString()}}, nullptr};
        l.row = goodRow(7, {{3, UdsListFile::addrTypeWords(), QString()}}, l.hex);
        // Comes after goodRow, which fills every field and would put the filler "1" back over this
        // text.
        l.row[5] = QStringLiteral("1 50 03");
        l.read = [](const QString &p) {
            const UdsListFile::ReadResult r = UdsListFile::load(p);
            return ListReading{r.rows.size(), r.errors, r.status != UdsListFile::ReadStatus::Ok};
        };
        f << l;
    }
    {
        ListFormat l{"LIN UDS V2.0", QString::fromLatin1(LinUdsListFile::MagicV2), 5, {}, {{2, QString()}}, nullptr};
        l.row = goodRow(5, {}, l.hex);
        l.read = [](const QString &p) {
            const LinUdsListFile::Content c = LinUdsListFile::load(p);
            return ListReading{c.rows.size(), c.errors, c.status != LinUdsListFile::Status::Ok};
        };
        f << l;
    }
    // Formats without hex fields: their line ends are walked all the same.
    {
        // Both LIN UDS versions go through the same `load`, which is given nothing but the path.
        // The magic line in the file is therefore what tells the reader which layout the rows
        // have.
        ListFormat l{"LIN UDS V1.0", QString::fromLatin1(LinUdsListFile::MagicV1), 11, ones(11), {}, nullptr};
        l.read = [](const QString &p) {
            const LinUdsListFile::Content c = LinUdsListFile::load(p);
            return ListReading{c.rows.size(), c.errors, c.status != LinUdsListFile::Status::Ok};
        };
        f << l;
    }
    for (const SentListFile::Kind kind : {SentListFile::Kind::Fast, SentListFile::Kind::Slow}) {
        ListFormat l{kind == SentListFile::Kind::Fast ? "SENT fast" : "SENT serial", SentListFile::magic(kind), 7,
                     ones(7), {}, nullptr};
        // The filler "1" is no valid type here: the range cases below allow 2 to 4. Type 2 also
        // fixes the id range at 0 to 15 and the data range at 0 to 255 for the good row.
        if (kind == SentListFile::Kind::Slow)
            l.row[SentListFile::SType] = QStringLiteral("2");
        // `kind` is captured by value, as the loop variable is gone by the time a test calls the
        // reader.
        l.read = [kind](const QString &p) {
            const SentListFile::List c = SentListFile::read(kind, p);
            return ListReading{c.rows.size(), c.errors, c.status != ListFile::Status::Ok};
        };
        f << l;
    }
    {
        // Written out field by field, since the values have ranges of their own: the frequency
        // 1000 lies within 1 to 100000 and the duty 50 within 0 to 100.
        ListFormat l{"PWM", QString::fromLatin1(PwmListFile::kMagic), 4, {"1", "1000", "50", "100"}, {}, nullptr};
        l.read = [](const QString &p) {
            const PwmListFile::Loaded c = PwmListFile::read(p);
            return ListReading{c.rows.size(), c.errors, c.status != ListFile::Status::Ok};
        };
        f << l;
    }
    return f;
}

// The file image of a list: magic, titles, the rows, each line ended by
// the next of `ends` in turn.
QByteArray listImage(const ListFormat &l, const QList<QStringList> &rows, const QList<QByteArray> &ends)
{
    QList<QByteArray> lines{l.magic.toUtf8()};
    QStringList titles;
    for (int i = 0; i < l.titles; ++i)
        titles << QStringLiteral("T%1").arg(i);
    lines << ListFile::joinRecord(titles).toUtf8();
    for (const QStringList &r : rows)
        lines << ListFile::joinRecord(r).toUtf8();
    QByteArray out;
    // The ends are taken in a circle, so `ends` must not be empty. The last line gets an end too.
    // With ten rows there are twelve lines: the eight ends of kMixed are used once, then its first
    // four again.
    for (int i = 0; i < lines.size(); ++i)
        out += lines.at(i) + ends.at(i % ends.size());
    return out;
}

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    // Returns a null string when the file can't be opened or is written short. The file is opened
    // without the Text flag, so Windows does not turn a lone LF into CR LF, which would undo the
    // line ends under test. The local QFile closes on return, so the bytes are on disk before a
    // reader opens the path. `dir` must outlive every use of the path, since it deletes its
    // directory when destroyed.
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return QString();
    return path;
}

// "11 11 ..." of n bytes.
QString bytesOf(int n)
{
    // bytesOf(3) gives "11 11 11", and 0 gives an empty string. The overload further down that
    // takes a list of records does something else: it returns raw memory.
    QStringList b;
    for (int i = 0; i < n; ++i)
        b << QStringLiteral("11");
    return b.join(QLatin1Char(' '));
}

// A row of a list format with one field outside its range: the format's
// good row with the `setup` fields set, the field at `index` set to `bad`
// (refused, naming `column`, `bad` and `allowed`) or to `edge` (the edge of
// the range, read).
struct RangeCase
{
    QString format;
    // Used only in the name of the test row, so it has to tell apart the cases of one format.
    QString what;
    // Fields changed in the good row before the bad value goes in, as pairs of index and text.
    // They switch the row to a variant with another range, and they apply to the good, bad and
    // edge rows alike.
    QList<QPair<int, QString>> setup;
    int index;
    QString bad;
    // A null string means the case has no edge row. An empty string that is not null would still
    // be written and would have to be read.
    QString edge;
    QString column;
    // Looked for literally inside the message, so the text must match the reader's wording to the
    // character, separators included.
    QString allowed;
};

QList<RangeCase> rangeCases()
{
    QList<RangeCase> c;
    // The largest values of an unsigned and a signed 32-bit integer. Which of the two a field uses
    // is part of what is tested: a delay of 4294967295 is read in a CAN list, while a KWP period
    // ends at 2147483647.
    const QString u32 = QStringLiteral("0～4294967295");
    const QString i32 = QStringLiteral("0～2147483647");
    {
        using namespace CanSendPlan;
        const QStringList t = CanListFile::titles();
        // goodRow leaves the first stored word in each word field. Taking the second one turns the
        // row into an extended frame or a CAN FD frame, and the allowed range moves with it: ids
        // end at 7FF (11 bits) or at 1FFFFFFF (29 bits).
        const QPair<int, QString> extended{FFrameType, ListWords::canFrameType().stored(1)};
        const QPair<int, QString> fd{FCanType, ListWords::canType().stored(1)};
        // A CAN FD length of 9 lies below 64 and is still refused, because CAN FD knows only the
        // listed sizes above 8. The data stays "11 22" in the length cases, so the edge row with
        // length 64 is read only if the reader does not insist that length and byte count agree.
        // "5ms" must get the same range message as a number that is too small.
        c << RangeCase{"CAN", "standard id", {}, FId, "00000800", "7FF", t.at(FId), "0～7FF"}
          << RangeCase{"CAN", "extended id", {extended}, FId, "20000000", "1FFFFFFF", t.at(FId), "0～1FFFFFFF"}
          << RangeCase{"CAN", "classic length", {}, FLength, "9", "8", t.at(FLength), "0～8"}
          << RangeCase{"CAN", "CAN FD length", {fd}, FLength, "9", "64", t.at(FLength), "0～8、12、16、20、24、32、48、64"}
          << RangeCase{"CAN", "classic bytes", {}, FData, bytesOf(9), bytesOf(8), t.at(FData), "0～8"}
          << RangeCase{"CAN", "CAN FD bytes", {fd}, FData, bytesOf(65), bytesOf(64), t.at(FData), "0～64"}
          << RangeCase{"CAN", "delay", {}, FDelay, "-5", "4294967295", t.at(FDelay), u32}
          << RangeCase{"CAN", "delay no number", {}, FDelay, "5ms", "0", t.at(FDelay), u32}
          << RangeCase{"CAN", "count", {}, FSendCount, "-1", "0", t.at(FSendCount), i32};
    }
    {
        using namespace LinListFile;
        // The id is hex: 40 is 64, one past the 6-bit limit of 3F. The delay and the count have
        // different upper edges, one unsigned and one signed.
        const QStringList t = LinListFile::titles();
        const QPair<int, QString> write{Type, ListWords::linType().stored(1)};
        c << RangeCase{"LIN", "id", {write}, Id, "40", "3F", t.at(Id), "0～3F"}
          << RangeCase{"LIN", "bytes", {write}, Data, bytesOf(9), bytesOf(8), t.at(Data), "0～8"}
          << RangeCase{"LIN", "delay", {write}, Delay, "-3", "4294967295", t.at(Delay), u32}
          << RangeCase{"LIN", "count", {write}, Count, "-1", "2147483647", t.at(Count), i32};
    }
    {
        const QStringList t = KwpListFile::titles();
        // The byte limit depends on field 2. With 0x82 there, three bytes are refused and two are
        // read, and the message must say 0 to 2. With the good row's own field the same column
        // takes up to 254 bytes.
        c << RangeCase{"KWP", "bytes by format", {{2, "0x82"}}, 6, "11 22 33", "11 22", t.at(6), "0～2"}
          << RangeCase{"KWP", "bytes", {}, 6, bytesOf(255), bytesOf(254), t.at(6), "0～254"}
          << RangeCase{"KWP", "period", {}, 7, "-1", "2147483647", t.at(7), i32};
    }
    {
        const QStringList t = NcanListFile::titles();
        // The count starts at 1 here, so 0 is the refused value, while the command and DLT fields
        // take 0. An address of 64 is refused and 63 is read.
        c << RangeCase{"NCAN", "address", {}, 2, "64", "63", t.at(2), "0～63"}
          << RangeCase{"NCAN", "command", {}, 3, "-1", "0", t.at(3), "0～63"}
          << RangeCase{"NCAN", "DLT", {}, 4, "2", "1", t.at(4), "0～1"}
          << RangeCase{"NCAN", "DLEN", {}, 5, "16", "15", t.at(5), "0～15"}
          << RangeCase{"NCAN", "bytes", {}, 6, bytesOf(97), bytesOf(96), t.at(6), "0～96"}
          << RangeCase{"NCAN", "period", {}, 7, "-1", "4294967295", t.at(7), u32}
          << RangeCase{"NCAN", "count", {}, 8, "0", "255", t.at(8), "1～255"};
    }
    {
        const QStringList t = EucanListFile::titles();
        // Length and data are checked each by itself: the length ends at 16 while the data field
        // takes up to 20 bytes.
        c << RangeCase{"EUCAN", "command", {}, 1, "4", "3", t.at(1), "0～3"}
          << RangeCase{"EUCAN", "storage address", {}, 2, "256", "255", t.at(2), "0～255"}
          << RangeCase{"EUCAN", "device address", {}, 3, "32", "31", t.at(3), "0～31"}
          << RangeCase{"EUCAN", "length", {}, 4, "0", "16", t.at(4), "1～16"}
          << RangeCase{"EUCAN", "bytes", {}, 5, bytesOf(21), bytesOf(20), t.at(5), "0～20"}
          << RangeCase{"EUCAN", "period", {}, 6, "-1", "2147483647", t.at(6), i32}
          << RangeCase{"EUCAN", "count", {}, 7, "65536", "65535", t.at(7), "1～65535"};
    }
    {
        const QStringList t = UcanListFile::titles();
        c << RangeCase{"UCAN", "bytes", {}, 1, bytesOf(65), bytesOf(64), t.at(1), "0～64"}
          << RangeCase{"UCAN", "period", {}, 2, "-1", "4294967295", t.at(2), u32}
          << RangeCase{"UCAN", "count", {}, 3, "256", "255", t.at(3), "1～255"};
    }
    {
        using namespace MelibuListFile;
        const QStringList t = MelibuListFile::titles();
        // The sending count takes 0 in this format, unlike the EUCAN count, which starts at 1. The
        // length and the data share the limit of 128.
        c << RangeCase{"MeLiBu", "mode", {}, FMode, "2", "0", t.at(FMode), "0～1"}
          << RangeCase{"MeLiBu", "address", {}, FAddress, "256", "255", t.at(FAddress), "0～255"}
          << RangeCase{"MeLiBu", "R/T", {}, FRt, "2", "1", t.at(FRt), "0～1"}
          << RangeCase{"MeLiBu", "F", {}, FFunSel, "-1", "1", t.at(FFunSel), "0～1"}
          << RangeCase{"MeLiBu", "instruction I", {}, FInstrSel, "8", "7", t.at(FInstrSel), "0～7"}
          << RangeCase{"MeLiBu", "length", {}, FLength, "129", "128", t.at(FLength), "0～128"}
          << RangeCase{"MeLiBu", "bytes", {}, FData, bytesOf(129), bytesOf(128), t.at(FData), "0～128"}
          << RangeCase{"MeLiBu", "period", {}, FFrameTime, "-1", "2147483647", t.at(FFrameTime), i32}
          << RangeCase{"MeLiBu", "count", {}, FSendTimes, "65536", "65535", t.at(FSendTimes), "0～65535"};
    }
    {
        using namespace ElinsSendFrame;
        const QStringList t = ElinsListFile::titles();
        // A length of 5 lies between the smallest and the largest value but falls into the gap
        // between 4 and 8, so a plain minimum and maximum check would let it through. The count
        // has two cases because one case tries one bad value only: 65536 above the range and -2
        // below it, with -1 read as the lower edge.
        c << RangeCase{"ELINS", "command", {}, FCommand, "3", "2", t.at(FCommand), "0～2"}
          << RangeCase{"ELINS", "device", {}, FDevId, "32", "31", t.at(FDevId), "0～31"}
          << RangeCase{"ELINS", "register", {}, FRegAddr, "2048", "2047", t.at(FRegAddr), "0～2047"}
          << RangeCase{"ELINS", "length", {}, FLength, "5", "64", t.at(FLength), "1～4、8、12、16、25、32、36、37、45、49、54、64"}
          << RangeCase{"ELINS", "bytes", {}, FData, bytesOf(65), bytesOf(64), t.at(FData), "0～64"}
          << RangeCase{"ELINS", "period", {}, FFrameTime, "-1", "2147483647", t.at(FFrameTime), i32}
          << RangeCase{"ELINS", "count", {}, FSendTimes, "65536", "65535", t.at(FSendTimes), "-1～65535"}
          << RangeCase{"ELINS", "count until stopped", {}, FSendTimes, "-2", "-1", t.at(FSendTimes), "-1～65535"};
    }
    {
        using namespace LumibusSendFrame;
        const QStringList t = LumibusListFile::titles();
        // The device is typed with a 0x prefix although the range is reported in decimal: 0x100 is
        // 256 and refused, 0xFF is 255 and read. A length of 17 is refused because it falls
        // between 16 and 32, the single value allowed above 16.
        c << RangeCase{"LUMIBUS", "frame type", {}, FType, "2", "1", t.at(FType), "0～1"}
          << RangeCase{"LUMIBUS", "W/R", {}, FWr, "2", "0", t.at(FWr), "0～1"}
          << RangeCase{"LUMIBUS", "BCON", {}, FBcon, "-1", "1", t.at(FBcon), "0～1"}
          << RangeCase{"LUMIBUS", "command", {}, FCmd, "3", "2", t.at(FCmd), "0～2"}
          << RangeCase{"LUMIBUS", "device", {}, FDevId, "0x100", "0xFF", t.at(FDevId), "0～255"}
          << RangeCase{"LUMIBUS", "register", {}, FRegAddr, "256", "255", t.at(FRegAddr), "0～255"}
          << RangeCase{"LUMIBUS", "length", {}, FLength, "17", "32", t.at(FLength), "1～16、32"}
          << RangeCase{"LUMIBUS", "bytes", {}, FData, bytesOf(33), bytesOf(32), t.at(FData), "0～32"}
          << RangeCase{"LUMIBUS", "period", {}, FFrameTime, "-1", "2147483647", t.at(FFrameTime), i32}
          << RangeCase{"LUMIBUS", "count", {}, FSendTimes, "65536", "65535", t.at(FSendTimes), "-1～65535"}
          << RangeCase{"LUMIBUS", "count until stopped", {}, FSendTimes, "-2", "-1", t.at(FSendTimes), "-1～65535"};
    }
    {
        using namespace SifListFile;
        // The 25 byte case passes a null edge, so no fourth row is written for it; the edge of 20
        // bytes is already tried by the case before. The column names of the period and the count
        // are spelled out, so a change of those titles has to be repeated here.
        c << RangeCase{"SIF", "21 bytes", {}, Data, bytesOf(21), bytesOf(20), SifListFile::titles().at(1), "0～20"}
          << RangeCase{"SIF", "25 bytes", {}, Data, bytesOf(25), QString(), SifListFile::titles().at(1), "0～20"}
          << RangeCase{"SIF", "period", {}, Period, "-5", "4294967295", "帧周期(ms)", u32}
          << RangeCase{"SIF", "count", {}, Count, "256", "255", "发送次数", "0～255"};
    }
    {
        const QStringList t = UdsListFile::headerFields();
        // 4095 is the largest length that the 12-bit length field of the ISO-TP transport can
        // carry, so 4096 bytes is the first request that does not fit.
        c << RangeCase{"CAN UDS", "request bytes", {}, 2, bytesOf(4096), bytesOf(4095), t.at(2), "0～4095"}
          << RangeCase{"CAN UDS", "delay", {}, 6, "-1", "4294967295", t.at(6), u32};
    }
    {
        const QStringList t = LinUdsListFile::headerV2();
        // The delay goes into field 5, one past the five title fields, while the message is
        // expected to name title 4. listRowsOutOfRange pads the row up to that index, and the
        // setup then fills field 4. Padding and index must stay in step if this case is changed.
        c << RangeCase{"LIN UDS V2.0", "request bytes", {}, 2, bytesOf(4096), bytesOf(4095), t.at(2), "0～4095"}
          << RangeCase{"LIN UDS V2.0", "delay", {{4, "0 "}}, 5, "-1", "2147483647", t.at(4), i32};
    }
    {
        const QStringList t = LinUdsListFile::headerV1();
        // The parameters end at 4094 bytes because the service id has a field of its own: with
        // that byte the request reaches 4095, the limit of the V2.0 request field.
        c << RangeCase{"LIN UDS V1.0", "request id", {}, 1, "0x40", "0x3F", t.at(1), "0～63"}
          << RangeCase{"LIN UDS V1.0", "response id", {}, 2, "64", "63", t.at(2), "0～63"}
          << RangeCase{"LIN UDS V1.0", "NAD", {}, 3, "256", "255", t.at(3), "0～255"}
          << RangeCase{"LIN UDS V1.0", "service id", {}, 4, "0x100", "0xFF", t.at(4), "0～255"}
          << RangeCase{"LIN UDS V1.0", "parameters", {}, 5, bytesOf(4095), bytesOf(4094), t.at(5), "0～4094"}
          << RangeCase{"LIN UDS V1.0", "checksum model", {}, 6, "2", "0", t.at(6), "0～1"}
          << RangeCase{"LIN UDS V1.0", "get response", {}, 7, "2", "0", t.at(7), "0～1"}
          << RangeCase{"LIN UDS V1.0", "period", {}, 8, "-1", "4294967295", t.at(8), u32}
          << RangeCase{"LIN UDS V1.0", "time-out", {}, 9, "-1", "0", t.at(9), u32}
          << RangeCase{"LIN UDS V1.0", "delay", {}, 10, "-1", "0", t.at(10), u32};
    }
    {
        using namespace SentListFile;
        const QStringList t = SentListFile::titles(Kind::Fast);
        // Each nibble is judged by its value and not by how it is typed: 0x0A and 01 are read,
        // while 1F is refused since it is above F. The message must quote the whole field "1 1F
        // 2", not just the nibble at fault. The number of nibbles is a separate limit, 8 at most.
        c << RangeCase{"SENT fast", "total time", {}, FTotal, "121", "120", t.at(FTotal), "0～120"}
          << RangeCase{"SENT fast", "low time", {}, FLow, "-0.5", "12.5", t.at(FLow), "0～120"}
          << RangeCase{"SENT fast", "status", {}, FStatus, "10000", "1111", t.at(FStatus), "0～1111"}
          << RangeCase{"SENT fast", "nibble", {}, FData, "1 1F 2", "0 F 0x0A 01", t.at(FData), "0～F"}
          << RangeCase{"SENT fast", "nibbles", {}, FData, "1 2 3 4 5 6 7 8 9", "1 2 3 4 5 6 7 8", t.at(FData), "0～8"}
          << RangeCase{"SENT fast", "sends", {}, FSends, "256", "255", t.at(FSends), "0～255"};
        const QStringList s = SentListFile::titles(Kind::Slow);
        // The ranges of the id and the data follow the type in the same row. An id of 16 is
        // refused with type 2 but would pass with type 3, which goes up to 255; data of 256 is
        // refused with type 2 but would pass with type 4, which goes up to 65535. The good row has
        // type 2, so only the other types need a setup.
        c << RangeCase{"SENT serial", "type", {}, SType, "5", "4", s.at(SType), "2～4"}
          << RangeCase{"SENT serial", "id of type 2", {}, SId, "16", "15", s.at(SId), "0～15"}
          << RangeCase{"SENT serial", "id of type 3", {{SType, "3"}}, SId, "256", "255", s.at(SId), "0～255"}
          << RangeCase{"SENT serial", "data of type 2", {}, SData, "256", "255", s.at(SData), "0～255"}
          << RangeCase{"SENT serial", "data of type 4", {{SType, "4"}}, SData, "65536", "65535", s.at(SData), "0～65535"}
          << RangeCase{"SENT serial", "sends", {}, SSends, "-1", "255", s.at(SSends), "0～255"};
    }
    {
        const QStringList t = PwmListFile::titles();
        // Frequency and duty each have two cases, so that both ends are tried: the frequency 0 is
        // refused next to 100000, then 100001 next to 1. The duty takes fractions: 99.99 is read
        // and 100.5 refused.
        c << RangeCase{"PWM", "frequency", {}, 1, "0", "100000", t.at(1), "1～100000"}
          << RangeCase{"PWM", "frequency above", {}, 1, "100001", "1", t.at(1), "1～100000"}
          << RangeCase{"PWM", "duty", {}, 2, "100.5", "99.99", t.at(2), "0～100"}
          << RangeCase{"PWM", "duty negative", {}, 2, "-1", "0", t.at(2), "0～100"};
    }
    return c;
}

// ---------------------------------------------------------- trace readers

template <class Rec>
class ListSink : public RecordSink<Rec>
{
public:
    // Keeps a reference, so the list must outlive the sink. readTrace declares the list first for
    // this reason.
    explicit ListSink(QList<Rec> &list) : m_list(list) {}
    // Takes every batch and reports success each time, so when frames are fewer than expected the
    // reader left them out and not the sink.
    bool write(const Rec *records, int count) override
    {
        for (int i = 0; i < count; ++i)
            m_list.append(records[i]);
        return true;
    }

private:
    QList<Rec> &m_list;
};

// readTrace calls recordTime without a namespace and lets the record type choose the overload. The
// overloads in this unnamed namespace must stand above that template, as names declared after it
// would not be found here when it is instantiated.
quint64 recordTime(const LIN_EX_MSG &m)
{
    return LinRecord::timeOf(m);
}

quint64 recordTime(const ELINS_MSG &m)
{
    return m.TimeStamp;
}

// What a trace reader made of a file image: its report and the frames' kept
// times in the unit of their records.
struct TraceReading
{
    TraceReadReport report;
    // The unit depends on the record: CAN frames count in microseconds and LIN frames in
    // milliseconds. Compare times only between readings of the same record type.
    QList<quint64> times;
};

template <class Rec, class Read>
TraceReading readTrace(const QByteArray &bytes, const QString &name, Read read)
{
    // QBuffer needs an array it may write to, so the constant input is copied first. The order of
    // the declarations matters as well: `data` outlives `buffer`, and `got` outlives the sink that
    // refers to it.
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QList<Rec> got;
    ListSink<Rec> sink(got);
    TraceProgress progress;
    TraceReading r;
    r.report = read(TraceSource{buffer, name, true, progress}, sink);
    for (const Rec &m : got)
        r.times << recordTime(m);
    return r;
}

// A text trace reader and a file image of it whose last line is a frame
// line; every line holds a frame but those before `firstFrameLine`.
struct TraceText
{
    // Handed to the reader as the source's name; no file of this name exists on disk, since the
    // image is read from memory. Two entries may share a name.
    QString name;     // the file name the reader sees
    QByteArray image; // lines ended by CR LF
    std::function<TraceReading(const QByteArray &, const QString &)> read;
};

// The exact pointer type fixes the record type, so a call states only the reader. `canFd`, `can`
// and `lin` differ in nothing but the record their readers produce; a reader passed to the wrong
// one does not compile.
TraceReading canFd(const QByteArray &b, const QString &n, TraceReadReport (*read)(const TraceSource &, RecordSink<CANFD_MSG> &))
{
    return readTrace<CANFD_MSG>(b, n, read);
}

TraceReading can(const QByteArray &b, const QString &n, TraceReadReport (*read)(const TraceSource &, RecordSink<CAN_MSG> &))
{
    return readTrace<CAN_MSG>(b, n, read);
}

TraceReading lin(const QByteArray &b, const QString &n, TraceReadReport (*read)(const TraceSource &, RecordSink<LIN_EX_MSG> &))
{
    return readTrace<LIN_EX_MSG>(b, n, read);
}

// Gives the reader the two-parameter signature that `lin` takes as a function pointer. linListFile
// below does the same.
TraceReadReport linDisplayList(const TraceSource &s, RecordSink<LIN_EX_MSG> &o)
{
    return readLinDisplayList(s, o);
}

TraceReadReport linListFile(const TraceSource &s, RecordSink<LIN_EX_MSG> &o)
{
    return readLinListFile(s, o);
}

// This reader takes the device, the sink and the progress one by one, so the TraceSource is
// unpacked here. The name in the source is not passed on.
TraceReadReport elinsDisplayList(const TraceSource &s, RecordSink<ELINS_MSG> &o)
{
    return ElinsDisplayList::read(s.in, o, s.progress);
}

// The CAN and LIN formatters are built on this device and the ELINS one too, and the writers get
// the same model name as a separate text.
DEV_STATE device()
{
    DEV_STATE d;
    d.DevHandle = 0x55020301;
    d.ModelName = QStringLiteral("KQV0505");
    d.CANFDSupport = 1;
    return d;
}

// The bytes a writer wrote of `records`.
QByteArray written(TraceWriter *w, const QByteArray &records, int count)
{
    // The writer wants a path, so the records take a detour through a temporary file. The `||`
    // chain stops at the first step that fails and then yields an empty array; callers test for
    // that. The writer must be closed before the file is read back, or its last lines could still
    // be unwritten. `count` has to match the number of records in `records`, as nothing here
    // compares them.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("w"));
    if (!w || !w->open(path) || !w->append(records.constData(), count) || !w->close())
        return QByteArray();
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

template <class Rec>
QByteArray bytesOf(const QList<Rec> &records)
{
    // Copies the memory of each record, one after the other, which is the form TraceWriter::append
    // takes. This works only for plain structs without pointers or Qt members of their own.
    QByteArray out;
    for (const Rec &r : records)
        out.append(reinterpret_cast<const char *>(&r), int(sizeof r));
    return out;
}

// Times not exact in binary: seconds with .020, .039, .001 and .999.
const QList<quint64> kMs{4020, 5039, 6001, 7999, 12300, 100020};

QList<CANFD_MSG> canFrames(const QList<quint64> &ms)
{
    QList<CANFD_MSG> out;
    for (quint64 t : ms) {
        // The braces zero every field, so flags that are not set below are written as 0 and not as
        // leftover stack memory.
        CANFD_MSG m{};
        m.ID = 0x123;
        m.DLC = 2;
        m.Data[0] = 0x11;
        m.Data[1] = 0x22;
        // CAN records keep microseconds: 4020 ms becomes 4020000. traceTimes multiplies by the
        // same 1000 when it works out what to expect.
        setRecordTime(m, t * 1000);
        out << m;
    }
    return out;
}

QList<LIN_EX_MSG> linFrames(const QList<quint64> &ms)
{
    // LIN records keep milliseconds, so the times go in unchanged, unlike those of canFrames.
    QList<LIN_EX_MSG> out;
    for (quint64 t : ms)
        out << LinFrames::frame(0x10, 1, 1, LinFrames::bytes({0x11, 0x22}), 1, 0, t);
    return out;
}

// The frames pass from canFrames through bytesOf into a writer of the wanted format, and the image
// that comes out goes to a reader. An empty result means that the writer was not created or
// failed. linWritten takes the same path for LIN.
QByteArray canWritten(TraceFormat format, const QList<CANFD_MSG> &frames)
{
    CAN_DISPLAY_SETTING s;
    s.ShowMask = 1023;
    auto w = createCanTraceWriter(format, std::make_shared<CANFormatter>(device(), s), QStringLiteral("KQV0505"));
    return written(w.get(), bytesOf(frames), frames.size());
}

QByteArray linWritten(TraceFormat format, const QList<LIN_EX_MSG> &frames)
{
    LIN_DISPLAY_SETTING s;
    auto w = createLinTraceWriter(format, std::make_shared<LINFormatter>(device(), s), QStringLiteral("KQV0505"));
    return written(w.get(), bytesOf(frames), frames.size());
}

// An ASC image without its closing lines ("End TriggerBlock"): its last
// line is a frame line.
QByteArray withoutFooter(const QByteArray &image)
{
    // Drops lines from the end until one starts with a digit, as an ASC frame line does with its
    // time. "End TriggerBlock" goes, an indented "1.25 1 ..." stays because the line is trimmed
    // first. An empty line also ends the loop, and that test must come before isDecBytes, which
    // looks at the first character. The joined lines get a closing CR LF, so the frame line counts
    // as complete.
    QList<QByteArray> lines = TextLines::split(image);
    while (!lines.isEmpty() && !lines.last().trimmed().isEmpty() && !isDecBytes(lines.last().trimmed().constData(), 1))
        lines.removeLast();
    return lines.join("\r\n") + "\r\n";
}

QList<TraceText> traceTexts()
{
    QList<TraceText> t;
    // These times are exact in binary when written as seconds (1, 1.25 and 1.5), so rounding plays
    // no part in the cut and line end tests. Inexact times have their own test, traceTimes.
    const QList<quint64> ms{1000, 1250, 1500};
    // Images from the program's own writers and images typed by hand stand side by side, the
    // latter with three frames each. An entry must read without an invalid line and give at least
    // two frames, or traceCutShort fails on it before any cut is made.
    t << TraceText{"can.csv", canWritten(TraceFormat::Csv, canFrames(ms)),
                   [](const QByteArray &b, const QString &n) { return canFd(b, n, readCanDisplayList); }};
    t << TraceText{"can.txt", canWritten(TraceFormat::Txt, canFrames(ms)),
                   [](const QByteArray &b, const QString &n) { return canFd(b, n, readCanDisplayList); }};
    t << TraceText{"can.asc", withoutFooter(canWritten(TraceFormat::Asc, canFrames(ms))),
                   [](const QByteArray &b, const QString &n) { return canFd(b, n, readCanAsc); }};
    t << TraceText{"old.txt",
                   "PODLCAN&LIN Display List File\r\n序号,通道,x,类型,格式,ID,x,数据,x,时间\r\n"
                   "1,CAN1,x,标准帧,数据帧,123,x,01 02,x,12:30:45.500\r\n"
                   "2,CAN1,x,标准帧,数据帧,124,x,01 02,x,12:30:45.600\r\n"
                   "3,CAN1,x,标准帧,数据帧,125,x,01 02,x,12:30:45.700\r\n",
                   [](const QByteArray &b, const QString &n) { return can(b, n, readCanDisplayListOld); }};
    t << TraceText{"d.csv",
                   "序号,方向,时间标识,帧格式,帧类型,帧ID,数据长度,数据\r\n"
                   "1,接收,1.5,数据帧,标准帧,0x10,1,AA\r\n2,接收,1.75,数据帧,标准帧,0x10,1,AA\r\n"
                   "3,接收,2.0,数据帧,标准帧,0x10,2,AA BB\r\n",
                   [](const QByteArray &b, const QString &n) { return canFd(b, n, readCanDisplayList); }};
    t << TraceText{"vs.csv",
                   "Vehicle Spy 3 Bus Traffic File,,,,\r\nLine,Time,x,x,x,x,x,x,x,ID,Remote,Ext,B1\r\n"
                   "1,0.5,a,b,c,d,e,f,g,123,F,F,01,02,03,04,05,06,07\r\n"
                   "2,0.75,a,b,c,d,e,f,g,124,F,F,01,02,03,04,05,06,07\r\n"
                   "3,1.0,a,b,c,d,e,f,g,125,F,F,01,02,03,04,05,06,07\r\n",
                   [](const QByteArray &b, const QString &n) { return can(b, n, readVehicleSpy); }};
    t << TraceText{"a.trc",
                   ";$FILEVERSION=1.3\r\n; comment\r\n"
                   "     1)      1841.0 1  Rx        0300 -  8    00 01 02 03 04 05 06 07\r\n"
                   "     2)      1842.5 1  Tx    18FF50E5 -  2    AA BB\r\n"
                   "     3)      1843.0 1  Rx        0100 -  2    AA BB\r\n",
                   [](const QByteArray &b, const QString &n) { return canFd(b, n, readPeakTrc); }};
    t << TraceText{"e.txt",
                   "Eucleia CAN Data\r\n"
                   "1 x 10:00:00.100 x 0x1FF x 数据帧 标准帧 2 01 02\r\n"
                   "2 x 10:00:00.350 x 0x1FF x 数据帧 标准帧 2 01 02\r\n"
                   "3 x 10:00:01.000 x 0x1FF x 数据帧 标准帧 2 01 02\r\n",
                   [](const QByteArray &b, const QString &n) { return can(b, n, readEucleia); }};
    t << TraceText{"t.CAN",
                   "7.501.000,0,0,123,01  02\r\n8.500.000,0,0,124,01 02\r\n9.500.000,0,0,125,01 02\r\n",
                   [](const QByteArray &b, const QString &n) { return can(b, n, readZev); }};
    t << TraceText{"lin.csv", linWritten(TraceFormat::Csv, linFrames(ms)),
                   [](const QByteArray &b, const QString &n) { return lin(b, n, linDisplayList); }};
    t << TraceText{"lin.txt", linWritten(TraceFormat::Txt, linFrames(ms)),
                   [](const QByteArray &b, const QString &n) { return lin(b, n, linDisplayList); }};
    t << TraceText{"lin.asc", withoutFooter(linWritten(TraceFormat::Asc, linFrames(ms))),
                   [](const QByteArray &b, const QString &n) { return lin(b, n, readLinAsc); }};
    t << TraceText{"oldlin.txt",
                   "PODLCAN&LIN Display List File\r\n行号,时间标识,通道,数据类型,校验模式,ID[PID],数据,备注,x\r\n"
                   "1,0-0-1-0,LIN1,主机写,增强,[0x50],01 02,,\r\n"
                   "2,0-0-1-10,LIN1,主机写,增强,[0x50],01 02,,\r\n"
                   "3,0-0-1-20,LIN1,主机写,增强,[0x50],01 02,,\r\n",
                   [](const QByteArray &b, const QString &n) { return lin(b, n, readLinDisplayListOld); }};
    t << TraceText{"a.linlist",
                   "QUELLAN LIN List File V1.0\r\n选择,数据类型,校验模式,帧ID(Hex),数据(Hex),延时(ms),发送次数,备注,"
                   "E2E,DID(Hex)\r\n1,主机写,增强校验,3C,01,10,1,,禁止,0\r\n1,主机写,增强校验,3C,01,10,1,,禁止,0\r\n"
                   "1,主机写,增强校验,3C,01 02,10,1,,禁止,0\r\n",
                   [](const QByteArray &b, const QString &n) { return lin(b, n, linListFile); }};
    t << TraceText{"a.ltrc",
                   "; comment\r\n12) 1500250 Pub 3C 2 01 02 FC CL\r\n13) 1510999 Sub 01 1 01 00 CL\r\n"
                   "14) 1600000 Sub 3C 2 01 02 C0 EH\r\n",
                   [](const QByteArray &b, const QString &n) { return lin(b, n, readLinLtrc); }};
    // The second entry named "lin.csv", with another layout and another reader. The test row names
    // therefore carry the index of the entry next to the name.
    t << TraceText{"lin.csv",
                   "序号,通道,方向,时间,ID,长度,数据,校验和,状态\r\n"
                   "1,1,Rx,2026-12-17 10:00:00:000,0x10[0x50],2,11 22,CC,V1\r\n"
                   "2,1,Rx,2026-12-17 10:00:00:020,0x10[0x50],2,11 22,CC,V1\r\n"
                   "3,1,Rx,2026-12-17 10:00:00:040,0x10[0x50],2,11 22,CC,V1\r\n",
                   [](const QByteArray &b, const QString &n) { return lin(b, n, readLinCsv); }};
    t << TraceText{"spy.csv",
                   "Vehicle Spy 3 Bus Traffic File,,\r\nLine,Time,...\r\n"
                   "1,1.0000,,,,,LIN frame,,,3C,,,01,02,,,,,,,\r\n"
                   "2,1.0100,,,,,LIN frame,,,3C,,,01,02,,,,,,,\r\n"
                   "3,1.0200,,,,,LIN frame,,,3C,,,01,02,,,,,,,\r\n",
                   [](const QByteArray &b, const QString &n) { return lin(b, n, readLinVehicleSpy); }};
    t << TraceText{"a.lin", "Req: M2S, $3C, $01, $02, CK20;\r\nReq: M2S, $3C, $01, $02, CK20;\r\nReq: M2S, $3C, $01, $02, CK20;\r\n",
                   [](const QByteArray &b, const QString &n) { return lin(b, n, readLinMlx); }};
    {
        BUS_DISPLAY_SETTING s;
        s.TimeFormat = 0;
        QList<ELINS_MSG> frames;
        // The time stamps are 0, 1000 and 2000, so the first frame starts at zero. Only the first
        // data byte is set; the braces leave the second at 0, and the length of 2 covers both.
        for (int i = 0; i < 3; ++i) {
            ELINS_MSG a{};
            a.CmdCode = 2;
            a.DevID = 0x0A;
            a.RegAddr = 0x10;
            a.DataLen = 2;
            a.Data[0] = 0x11;
            a.TimeStamp = quint32(1000 * i);
            frames << a;
        }
        auto w = ElinsTraceFiles::createWriter(TraceFormat::Csv, std::make_shared<ElinsFormatter>(s, device()),
                                               QStringLiteral("KQV0505"));
        t << TraceText{"elins.csv", written(w.get(), bytesOf(frames), frames.size()),
                       [](const QByteArray &b, const QString &n) { return readTrace<ELINS_MSG>(b, n, elinsDisplayList); }};
    }
    return t;
}

// The image with its last line cut: the line end and the last `cut`
// characters dropped. The number of that line.
QByteArray cutLast(const QByteArray &image, int cut, qint64 *line)
{
    // All line ends at the tail are removed before the cut, so the cut hits the text of the last
    // line. For "a", "bcdef" and a cut of 3, "bc" is left and the line is 2, counted from 1. The
    // cut is in bytes and must be shorter than the last line, otherwise it would reach into the
    // line before.
    QByteArray b = image;
    while (b.endsWith('\n') || b.endsWith('\r'))
        b.chop(1);
    b.chop(cut);
    *line = TextLines::split(b).size();
    return b;
}

// The image with its line ends replaced by the next of `ends` in turn.
QByteArray withEnds(const QByteArray &image, const QList<QByteArray> &ends)
{
    // `ended` tells whether the last line had an end. Only then does it get a new one; otherwise a
    // cut file would turn into a complete one.
    bool ended = false;
    const QList<QByteArray> lines = TextLines::split(image, &ended);
    QByteArray out;
    for (int i = 0; i < lines.size(); ++i)
        out += lines.at(i) + (i + 1 < lines.size() || ended ? ends.at(i % ends.size()) : QByteArray());
    return out;
}

// The first three entries are one of each kind, so even the three lines of "a.lin" meet all of
// them. The rest puts the kinds next to each other in other orders.
const QList<QByteArray> kMixed{"\r\n", "\r", "\n", "\r", "\r\n", "\n", "\n", "\r"};

} // namespace

// The data functions pass indexes and not the formats, cases or texts themselves, which hold
// functions and are no types QFETCH knows. Each test builds the list again and picks its entry by
// index, so listFormats, rangeCases and traceTexts must return the same order on every call.
class TestFileReaders : public QObject
{
    Q_OBJECT

private slots:
    // Every list format of the sources is walked below.
    void everyListFormatIsWalked()
    {
        QSet<QString> walked;
        for (const ListFormat &l : listFormats())
            walked << l.magic;
        // Matches a whole quoted literal and captures it without the quotes. A magic line put
        // together at run time or split over two literals would not be found, so it has to stand
        // in the sources in one piece.
        const QRegularExpression magic(QStringLiteral("\"(QUELLAN [^\"]*List File V[0-9.]+)\""));
        QSet<QString> found;
        QDirIterator it(QStringLiteral(FERRO_SOURCE_DIR "/source"), {"*.cpp", "*.h"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            auto m = magic.globalMatch(QString::fromUtf8(f.readAll()));
            while (m.hasNext())
                found << m.next().captured(1);
        }
        // Guards against a search that finds nothing: with a wrong source directory the loop below
        // would have no entries and the test would pass without checking a thing.
        QVERIFY(found.size() >= 15);
        for (const QString &m : found)
            QVERIFY2(walked.contains(m), qPrintable(QStringLiteral("list format not walked: ") + m));
    }

    void listRowsWithBadHex_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("bad");
        QTest::addColumn<QString>("place");
        const QList<ListFormat> formats = listFormats();
        for (int f = 0; f < formats.size(); ++f) {
            for (int c = 0; c < formats.at(f).hex.size(); ++c) {
                const ListFile::HexColumn &h = formats.at(f).hex.at(c);
                // The name joins format, field index and kind of fault. `place` is the text the
                // message must contain.
                const auto row = [&](const char *what, const QString &bad, const QString &place) {
                    QTest::newRow(qPrintable(QStringLiteral("%1 / column %2 / %3").arg(formats.at(f).name).arg(h.index).arg(QLatin1String(what))))
                        << f << c << bad << place;
                };
                if (h.maxDigits > 0) {
                    // The place is a character position counted from 1 that includes the prefix:
                    // in "0xGG" the first G is the third character. In "000000GG" it is the
                    // seventh; that text has eight digits, so shorter fields would refuse it for
                    // its length and are left out.
                    row("letters", QStringLiteral("0xGG"), QStringLiteral("3"));
                    if (h.maxDigits >= 8)
                        row("last digits", QStringLiteral("000000GG"), QStringLiteral("7"));
                    // One digit more than allowed: with `maxDigits` 8 the field is nine ones, and
                    // the message must contain the 8.
                    row("too long", QString(h.maxDigits + 1, QLatin1Char('1')), QString::number(h.maxDigits));
                    // An optional field may be empty, so this case applies to the others only. Its
                    // place is an empty string, which any message contains; the problem text alone
                    // decides the test.
                    if (!h.optional)
                        row("empty", QString(), QString());
                } else {
                    // In data fields the place counts the bytes and not the characters: 1FF is the
                    // second entry. When several entries are wrong, the first is the one to
                    // report, hence place 1 for "GG 1FF zz".
                    row("part of three digits", QStringLiteral("01 1FF 22"), QStringLiteral("2"));
                    row("letters first", QStringLiteral("zz 11 22"), QStringLiteral("1"));
                    row("letters between", QStringLiteral("GG 1FF zz"), QStringLiteral("1"));
                }
            }
        }
    }

    // A row whose hex field is no hex is refused at reading with its line,
    // column and place; the rows around it are read.
    void listRowsWithBadHex()
    {
        QFETCH(int, format);
        QFETCH(int, column);
        QFETCH(QString, bad);
        QFETCH(QString, place);
        const ListFormat l = listFormats().at(format);
        const ListFile::HexColumn h = l.hex.at(column);
        QStringList badRow = l.row;
        badRow[h.index] = bad;
        QTemporaryDir dir;
        const QString path = writeFile(dir, QStringLiteral("l.list"), listImage(l, {l.row, badRow, l.row}, {"\r\n"}));
        const ListReading r = l.read(path);
        QVERIFY(!r.refusedWhole);
        QCOMPARE(r.rows, 2);
        QCOMPARE(r.errors.size(), 1);
        QCOMPARE(r.errors.at(0).line, 4);
        const QString message = r.errors.at(0).message;
        // The expected text comes from HexField itself, so a change of its wording does not break
        // the test. The check that it is not empty matters: an empty text is contained in every
        // message, and a field that HexField takes for valid would pass unnoticed.
        const QString problem = h.maxDigits > 0 ? HexField::problem(HexField::parseNumber(bad, h.maxDigits))
                                                : HexField::problemOf(bad);
        QVERIFY2(!problem.isEmpty() && message.contains(problem), qPrintable(message));
        if (!h.column.isEmpty())
            QVERIFY2(message.contains(h.column), qPrintable(message));
        QVERIFY2(message.contains(place), qPrintable(message));
        QVERIFY2(FileLineErrors::report(path, r.errors).contains(QDir::toNativeSeparators(path)), qPrintable(message));
    }

    // Every list format has rows out of range below.
    void everyListFormatHasRangeRows()
    {
        // One case is enough to pass here. Whether each field of a format has its own case must be
        // seen to by whoever adds a field.
        QSet<QString> walked;
        for (const RangeCase &r : rangeCases())
            walked << r.format;
        for (const ListFormat &l : listFormats())
            QVERIFY2(walked.contains(l.name), qPrintable(QStringLiteral("no out-of-range row: ") + l.name));
    }

    void listRowsOutOfRange_data()
    {
        QTest::addColumn<int>("index");
        const QList<RangeCase> cases = rangeCases();
        for (int i = 0; i < cases.size(); ++i)
            QTest::newRow(qPrintable(cases.at(i).format + QStringLiteral(" / ") + cases.at(i).what)) << i;
    }

    // A row with a value outside its field's range is refused at reading
    // with its line, the column, the field as typed and the range allowed;
    // the rows around it are read, and so is a row at the range's edge.
    void listRowsOutOfRange()
    {
        QFETCH(int, index);
        const RangeCase c = rangeCases().at(index);
        // Stays empty when no format has the name of the case. The check of the magic line after
        // the loop turns a misspelt name into a clear failure.
        ListFormat l;
        for (const ListFormat &f : listFormats()) {
            if (f.name == c.format)
                l = f;
        }
        QVERIFY2(!l.magic.isEmpty(), qPrintable(c.format));
        QStringList good = l.row;
        // Lets a case aim at a field past the end of the good row, as the LIN UDS V2.0 delay does
        // with field 5 of a five-field row. It must run before the setup and the bad value are
        // assigned by index.
        while (good.size() <= c.index)
            good << QStringLiteral("1");
        for (const auto &s : c.setup)
            good[s.first] = s.second;
        QStringList bad = good;
        bad[c.index] = c.bad;
        QList<QStringList> rows{good, bad, good};
        if (!c.edge.isNull()) {
            QStringList edge = good;
            edge[c.index] = c.edge;
            rows << edge;
        }
        QTemporaryDir dir;
        const QString path = writeFile(dir, QStringLiteral("l.list"), listImage(l, rows, {"\r\n"}));
        const ListReading r = l.read(path);
        QVERIFY(!r.refusedWhole);
        QCOMPARE(r.errors.size(), 1);
        QCOMPARE(r.errors.at(0).line, 4);
        // Every row but the bad one: 2 of 3 without an edge row, 3 of 4 with one.
        QCOMPARE(r.rows, rows.size() - 1);
        const QString message = r.errors.at(0).message;
        // The field is looked for in full, even the 4096 bytes of the UDS cases, so a reader that
        // shortens long fields in its message fails here.
        for (const QString &part : {c.column, c.bad, c.allowed})
            QVERIFY2(message.contains(part), qPrintable(message + QStringLiteral(" / ") + part));
        QVERIFY2(FileLineErrors::report(path, r.errors).contains(QDir::toNativeSeparators(path)), qPrintable(message));
    }

    // A LIN list opened as a trace refuses such a row as its list reader
    // does: with its line and the range, the frames around it read.
    void linListTraceOutOfRange()
    {
        const QByteArray image = "QUELLAN LIN List File V1.0\r\nt\r\n"
                                 "1,主机写,增强校验,3C,01,10,1,,禁止,0\r\n"
                                 "1,主机写,增强校验,40,01,10,1,,禁止,0\r\n"
                                 "1,主机写,增强校验,3C,01 02 03 04 05 06 07 08 09,10,1,,禁止,0\r\n"
                                 "1,主机写,增强校验,3F,01,10,1,,禁止,0\r\n";
        const TraceReading r = lin(image, QStringLiteral("a.linlist"), linListFile);
        QCOMPARE(r.times.size(), 2);
        QCOMPARE(r.report.invalidLines, (QList<qint64>{4, 5}));
        QVERIFY2(r.report.invalidReasons.value(0).contains(QStringLiteral("0～3F")), qPrintable(r.report.invalidReasons.value(0)));
        QVERIFY2(r.report.invalidReasons.value(1).contains(QStringLiteral("0～8")), qPrintable(r.report.invalidReasons.value(1)));
    }

    void listLineEnds_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QList<QByteArray>>("ends");
        const QList<ListFormat> formats = listFormats();
        for (int f = 0; f < formats.size(); ++f) {
            // CR LF alone has no row here, as the hex and range tests already write their lists
            // with it.
            QTest::newRow(qPrintable(formats.at(f).name + " / mixed")) << f << kMixed;
            QTest::newRow(qPrintable(formats.at(f).name + " / CR only")) << f << QList<QByteArray>{"\r"};
            QTest::newRow(qPrintable(formats.at(f).name + " / LF only")) << f << QList<QByteArray>{"\n"};
        }
    }

    // LF, CR LF and a lone CR end a line, mixed or alone: every row is read,
    // none is refused.
    void listLineEnds()
    {
        QFETCH(int, format);
        QFETCH(QList<QByteArray>, ends);
        const ListFormat l = listFormats().at(format);
        QList<QStringList> rows;
        // Ten rows with magic and titles make twelve lines, enough for each of the eight ends of
        // kMixed to be used.
        for (int i = 0; i < 10; ++i)
            rows << l.row;
        QTemporaryDir dir;
        const QString path = writeFile(dir, QStringLiteral("l.list"), listImage(l, rows, ends));
        const ListReading r = l.read(path);
        QVERIFY(!r.refusedWhole);
        QCOMPARE(r.errors.size(), 0);
        QCOMPARE(r.rows, 10);
    }

    void traceCutShort_data()
    {
        QTest::addColumn<int>("reader");
        QTest::addColumn<int>("cut");
        const QList<TraceText> texts = traceTexts();
        for (int i = 0; i < texts.size(); ++i) {
            // An empty image means that a writer failed in traceTexts. Stopping here names the
            // entry instead of letting the later tests read nothing.
            QVERIFY2(!texts.at(i).image.isEmpty(), qPrintable(texts.at(i).name));
            // A cut of 0 removes only the line end. The text is whole then, yet the line must
            // still count as cut, since without an end nobody can tell whether "12" was the start
            // of "123".
            for (int cut : {0, 3})
                QTest::newRow(qPrintable(QStringLiteral("%1 (%2) / %3 cut").arg(texts.at(i).name).arg(i).arg(cut)))
                    << i << cut;
        }
    }

    // A trace cut in its last line names that line and says it is cut
    // short; the frames before it are read.
    void traceCutShort()
    {
        QFETCH(int, reader);
        QFETCH(int, cut);
        const TraceText t = traceTexts().at(reader);
        // The uncut image is read first to know how many frames there are. It must have no invalid
        // line of its own, or the check below could not put the fault down to the cut.
        const TraceReading whole = t.read(t.image, t.name);
        QVERIFY2(whole.report.invalidLines.isEmpty(), qPrintable(whole.report.detail));
        QVERIFY(whole.times.size() >= 2);
        qint64 line = 0;
        const TraceReading r = t.read(cutLast(t.image, cut, &line), t.name);
        // Exactly one frame fewer, for both cuts: the last frame is not kept even when only its
        // line end is gone.
        QCOMPARE(r.times.size(), whole.times.size() - 1);
        QVERIFY2(r.report.invalidLines.contains(line), qPrintable(QString::number(r.report.invalidLines.value(0))));
        // The reason is taken from the position its line has in the list of invalid lines, so both
        // lists must be filled together.
        QCOMPARE(r.report.invalidReasons.value(r.report.invalidLines.indexOf(line)), FileLineErrors::cutShort());
        QCOMPARE(r.report.status, TraceReadReport::Truncated);
    }

    void traceLineEnds_data()
    {
        QTest::addColumn<int>("reader");
        QTest::addColumn<QList<QByteArray>>("ends");
        const QList<TraceText> texts = traceTexts();
        for (int i = 0; i < texts.size(); ++i) {
            QTest::newRow(qPrintable(QStringLiteral("%1 (%2) / mixed").arg(texts.at(i).name).arg(i))) << i << kMixed;
            QTest::newRow(qPrintable(QStringLiteral("%1 (%2) / CR only").arg(texts.at(i).name).arg(i)))
                << i << QList<QByteArray>{"\r"};
        }
    }

    // A trace reads the same frames whatever its line ends, and is known
    // by its first line as the open command knows it.
    void traceLineEnds()
    {
        QFETCH(int, reader);
        QFETCH(QList<QByteArray>, ends);
        const TraceText t = traceTexts().at(reader);
        // The reading of the CR LF image is the yardstick. Line numbers are compared as well as
        // times, so a reader that took CR LF for two ends would show up through shifted numbers.
        const TraceReading whole = t.read(t.image, t.name);
        const QByteArray image = withEnds(t.image, ends);
        const TraceReading r = t.read(image, t.name);
        QTemporaryDir dir;
        // traceFirstLine takes a path, so both images go to disk. In the file with lone CRs it has
        // to stop at the first CR and not return the whole file as one line.
        QCOMPARE(traceFirstLine(writeFile(dir, QStringLiteral("crlf"), t.image)),
                 traceFirstLine(writeFile(dir, QStringLiteral("other"), image)));
        QCOMPARE(r.times, whole.times);
        QCOMPARE(r.report.invalidLines, whole.report.invalidLines);
        QCOMPARE(r.report.skipped, whole.report.skipped);
    }

    void traceTimes_data()
    {
        QTest::addColumn<QString>("bus");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("name");
        // QTest stores a const char * streamed into a row as a QString, which is what the QString
        // columns need. The format travels as an int and is cast back in the test.
        for (const char *bus : {"CAN", "LIN"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1 csv").arg(QLatin1String(bus))))
                << bus << int(TraceFormat::Csv) << "t.csv";
            QTest::newRow(qPrintable(QStringLiteral("%1 txt").arg(QLatin1String(bus))))
                << bus << int(TraceFormat::Txt) << "t.txt";
            QTest::newRow(qPrintable(QStringLiteral("%1 asc").arg(QLatin1String(bus))))
                << bus << int(TraceFormat::Asc) << "t.asc";
            QTest::newRow(qPrintable(QStringLiteral("%1 blf").arg(QLatin1String(bus))))
                << bus << int(TraceFormat::Blf) << "t.blf";
        }
    }

    // Times that are not exact in binary read back to the unit the records
    // keep, in every trace format the views write.
    void traceTimes()
    {
        QFETCH(QString, bus);
        QFETCH(int, format);
        QFETCH(QString, name);
        const TraceFormat f = TraceFormat(format);
        QList<quint64> want;
        TraceReading r;
        // The expected times are put in the unit of the record: microseconds for CAN, hence the
        // factor 1000, and milliseconds for LIN. CSV and TXT share one reader, so only ASC and BLF
        // are chosen by name.
        if (bus == QLatin1String("CAN")) {
            for (quint64 ms : kMs)
                want << ms * 1000;
            const QByteArray image = canWritten(f, canFrames(kMs));
            QVERIFY(!image.isEmpty());
            r = canFd(image, name,
                      f == TraceFormat::Asc   ? readCanAsc
                      : f == TraceFormat::Blf ? readCanBlf
                                              : readCanDisplayList);
        } else {
            want = kMs;
            const QByteArray image = linWritten(f, linFrames(kMs));
            QVERIFY(!image.isEmpty());
            r = lin(image, name,
                    f == TraceFormat::Asc   ? readLinAsc
                    : f == TraceFormat::Blf ? readLinBlf
                                            : linDisplayList);
        }
        QCOMPARE(r.report.status, TraceReadReport::Ok);
        // Files count their times from the first frame or from zero: the
        // gaps are what must come back.
        QCOMPARE(r.times.size(), want.size());
        // Compares the distance to the first frame. For CAN the second one is 5039 - 4020 = 1019
        // ms, or 1019000 microseconds. A reader that cuts off the fraction instead of rounding can
        // come out one unit short, and the comparison allows no tolerance.
        for (int i = 1; i < want.size(); ++i)
            QCOMPARE(r.times.at(i) - r.times.at(0), want.at(i) - want.at(0));
    }

    // The small line readers (signal lists, curve files, test files) split
    // lines by the same rule.
    void smallReadersLineEnds()
    {
        // LIN user signals: written with CR LF, read back with lone CRs.
        LDFDecoder::LIN_FRAME frame;
        frame.Name = QStringLiteral("Frame1");
        frame.ID = 0x10;
        frame.Signals << LINUserSignalFile::makeSignal(QStringLiteral("A"), 8, 0, 1, 0, QString())
                      << LINUserSignalFile::makeSignal(QStringLiteral("B"), 4, 8, 0.5, 0, QStringLiteral("V"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("s.txt"));
        QVERIFY(LINUserSignalFile::write(path, {frame}));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray cr = f.readAll();
        // Changes the bytes the writer made, before the buffer is opened on them. QBuffer works on
        // this very array, so it must stay alive and unchanged while `crBuffer` is read.
        cr.replace("\r\n", "\r");
        QBuffer crBuffer(&cr);
        crBuffer.open(QIODevice::ReadOnly);
        QList<LDFDecoder::LIN_FRAME> frames;
        QVERIFY(LINUserSignalFile::read(crBuffer, &frames));
        QCOMPARE(frames.size(), 1);
        QCOMPARE(frames.at(0).Signals.size(), 2);
        // The second signal is checked by name to show that the lines were split at the right
        // places and did not run into each other.
        QCOMPARE(frames.at(0).Signals.at(1).Name, QStringLiteral("B"));

        // Curve files.
        for (const QByteArray &end : {QByteArray("\r"), QByteArray("\n"), QByteArray("\r\n")}) {
            // Built afresh for each kind of end and not constant, since QBuffer takes a pointer to
            // an array it may change.
            QByteArray csv = "F,Frame1" + end + "S,2026-01-01 00:00:00" + end + "T,a,b" + end + "0.0,1,2" + end
                + "0.1,3,4" + end;
            QBuffer b(&csv);
            b.open(QIODevice::ReadOnly);
            CurveCsvTexts texts;
            // The short titles F, S and T take the place of the display texts. The reader knows
            // the frame, start time and heading lines by them, so they must match the first fields
            // of the lines above.
            texts.frameTitle = QStringLiteral("F");
            texts.startTitle = QStringLiteral("S");
            texts.timeTitle = QStringLiteral("T");
            const CurveCsvData d = readCurveCsv(b, texts, QStringLiteral("x"));
            QCOMPARE(d.signalNames, QStringList({"a", "b"}));
            // Points are counted over all signals: two data lines with two signals each give 4.
            // The time column is no signal and adds none.
            QCOMPARE(d.pointCount, 4);
        }

        // A chip loader's test file.
        const ChipTestFile::BaudLine baud = ChipTestFile::scanBaudRate(QByteArray("* test\rLINBAUDRATE=19200\r"));
        QVERIFY(baud.found);
        QCOMPARE(baud.line, 2);
        QCOMPARE(baud.rate, 19200);
    }

    // The rounding rule itself: decimal text exactly, doubles and smaller
    // units to the nearest unit.
    void roundingRule()
    {
        bool ok = false;
        // The second argument is the length of the text and the third the number of decimals kept:
        // "4.020" with 3 decimals gives 4020. A half rounds up, so 4.0195 gives 4020 and 4.0194
        // gives 4019.
        QCOMPARE(parseDecimalScaled("4.020", 5, 3, &ok), quint64(4020));
        QVERIFY(ok);
        QCOMPARE(parseDecimalScaled("4.0195", 6, 3), quint64(4020));
        QCOMPARE(parseDecimalScaled("4.0194", 6, 3), quint64(4019));
        // 0.0000015 s is 1.5 microseconds, which rounds to 2.
        QCOMPARE(parseSecondsUs("0.0000015", 9), quint64(2));
        // With a double the second argument multiplies: seconds times 1000 give milliseconds. The
        // product can lie a little below the whole number, so it has to be rounded and not cut
        // off.
        QCOMPARE(fileTimeUnits(4.020, 1000.0), qint64(4020));
        QCOMPARE(fileTimeUnits(0.039 * 1000.0 / 1000.0, 1000.0), qint64(39));
        // With integers the second argument divides instead: 4020500 / 1000 is 4020.5 and gives
        // 4021, while 4020499 stays at 4020.
        QCOMPARE(fileTimeUnits(quint64(4020500), 1000u), quint64(4021));
        QCOMPARE(fileTimeUnits(quint64(4020499), 1000u), quint64(4020));
        // Converting NaN to an integer is undefined in C++, so it has to be caught before the
        // conversion; the result fixed here is 0.
        QCOMPARE(fileTimeUnits(std::nan(""), 1000.0), qint64(0));
    }
};

// The moc include that follows is needed because the Q_OBJECT class is declared in this source
// file and not in a header.
FERRO_TEST_MAIN(TestFileReaders)
#include "tst_file_readers.moc"
