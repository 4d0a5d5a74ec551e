// Every comma-separated file the program writes reads back cell for cell: a
// table of the writers (the bus views' display lists, the send lists, the
// UDS request lists) by hostile cells (a comma, quotes, line breaks, an
// empty cell), each written through the real writer and read back with the
// program's reader of that file; and every reader of typed hex fields by
// parts that are no byte. A display list gets the cell in a column
// of its own right after the running number: its reader must read the same
// records as with a harmless cell there (no column moved, no row refused),
// and the rows' reader gives the cell back as it was. Display lists of
// older versions, which never quoted, read as before.

#include "canudssetting.h"
#include "cantracereaders.h"
#include "cantracewriters.h"
#include "canformatter.h"
#include "canrecords.h"
#include "csvtext.h"
#include "dbcsendlist.h"
#include "dialogsentmsgsoftfilter.h"
#include "elinsdisplaylist.h"
#include "elinsformatter.h"
#include "elinssendframe.h"
#include "elinstracefiles.h"
#include "hexfield.h"
#include "kwprecord.h"
#include "linformatter.h"
#include "linframes.h"
#include "lintracereaders.h"
#include "lintracewriters.h"
#include "linudslistfile.h"
#include "listfile.h"
#include "lumibusdisplaylist.h"
#include "lumibusformatter.h"
#include "lumibussendframe.h"
#include "lumibustracefiles.h"
#include "melibucodec.h"
#include "melibuformatter.h"
#include "melibutracefiles.h"
#include "testenv.h"
#include "traceemitter.h"
#include "tracerows.h"
#include "udslistfile.h"

#include <QBuffer>
#include <QMap>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <functional>
#include <memory>

namespace {

// A bus formatter with one more column, "Note", right after the running
// number; every row holds `note` there.
template <class Base>
class WithNote : public Base
{
public:
    template <class... Args>
    explicit WithNote(QString note, Args &&...args)
        : Base(std::forward<Args>(args)...)
        , m_note(std::move(note))
    {
    }
    QStringList traceHeader() const override
    {
        QStringList h = Base::traceHeader();
        h.insert(1, QStringLiteral("Note"));
        return h;
    }
    QStringList traceCells(const char *record, quint64 first, quint64 prev) const override
    {
        QStringList c = Base::traceCells(record, first, prev);
        c.prepend(m_note);
        return c;
    }

private:
    QString m_note;
};

template <class Rec>
QByteArray bytesOf(const QList<Rec> &records)
{
    QByteArray out;
    for (const Rec &r : records)
        out.append(reinterpret_cast<const char *>(&r), int(sizeof r));
    return out;
}

bool writeAll(TraceWriter *w, const QString &path, const QByteArray &records, int count)
{
    return w && w->open(path) && w->append(records.constData(), count) && w->close();
}

// The records a reader took (as hex) and the lines it refused.
struct Reading
{
    QByteArray records;
    QList<qint64> refused;
    bool operator==(const Reading &o) const { return records == o.records && refused == o.refused; }
};

template <class Rec, class Read>
Reading readWith(const QString &path, Read read)
{
    QFile file(path);
    Reading r;
    if (!file.open(QIODevice::ReadOnly))
        return r;
    QList<Rec> got;
    ListSink<Rec> sink(got);
    TraceProgress progress;
    const TraceReadReport report = read(file, path, sink, progress);
    r.records = bytesOf(got).toHex();
    r.refused = report.invalidLines;
    return r;
}

// The cell in column 1 of the first row after `skip` title lines, as the
// display lists' rows are read.
QString noteCell(const QString &path, int skip)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<cannot open>");
    TraceRowReader rows(file, TraceQuotes::Written);
    QString title;
    for (int i = 0; i < skip; ++i)
        rows.titleLine(&title);
    QStringList f;
    bool usable = false;
    if (!rows.next(f, usable) || !usable || f.size() < 2)
        return QStringLiteral("<no row>");
    return f.at(1);
}

// A display-list writer: writes the test's records with `note` in the note
// column into `path`; reads them back with the bus's reader.
struct DisplayList
{
    std::function<bool(const QString &path, const QString &note)> write;
    std::function<Reading(const QString &path)> read; // none for a list without a reader
    int titleLines = 1;                                 // lines before the first row
};

DEV_STATE device()
{
    DEV_STATE d;
    d.DevHandle = 0x55020301;
    d.ModelName = QStringLiteral("KQV0505");
    d.CANFDSupport = 1;
    return d;
}

DisplayList canList(TraceFormat format)
{
    DisplayList l;
    l.titleLines = 2;
    l.write = [format](const QString &path, const QString &note) {
        CAN_DISPLAY_SETTING s;
        s.ShowMask = 1023;
        s.TimeFormat = 0;
        CANFD_MSG a{}, b{};
        a.ID = 0x123;
        a.DLC = 2;
        a.Data[0] = 0x11;
        a.Data[1] = 0x22;
        a.Flags = 0x04;
        b = a;
        b.ID = 0x98FF50E5; // extended
        setRecordTime(b, 1500);
        auto w = createCanTraceWriter(format, std::make_shared<WithNote<CANFormatter>>(note, device(), s),
                                      QStringLiteral("KQV0505"));
        return writeAll(w.get(), path, bytesOf(QList<CANFD_MSG>{a, b}), 2);
    };
    l.read = [](const QString &path) {
        return readWith<CANFD_MSG>(path, [](QIODevice &in, const QString &name, RecordSink<CANFD_MSG> &out,
                                            TraceProgress &progress) {
            return readCanDisplayList(TraceSource{in, name, true, progress}, out);
        });
    };
    return l;
}

DisplayList linList()
{
    DisplayList l;
    l.titleLines = 2;
    l.write = [](const QString &path, const QString &note) {
        LIN_DISPLAY_SETTING s;
        s.TimeFormat = 0;
        const QList<LIN_EX_MSG> frames{LinFrames::frame(0x10, 1, 1, LinFrames::bytes({0x11, 0x22})),
                                       LinFrames::frame(0x21, 2, 2, LinFrames::bytes({0x33}), 0, 0, 2000)};
        auto w = createLinTraceWriter(TraceFormat::Csv, std::make_shared<WithNote<LINFormatter>>(note, device(), s),
                                      QStringLiteral("KQV0505"));
        return writeAll(w.get(), path, bytesOf(frames), frames.size());
    };
    l.read = [](const QString &path) {
        return readWith<LIN_EX_MSG>(path, [](QIODevice &in, const QString &name, RecordSink<LIN_EX_MSG> &out,
                                             TraceProgress &progress) {
            return readLinDisplayList(TraceSource{in, name, true, progress}, out);
        });
    };
    return l;
}

DisplayList elinsList()
{
    DisplayList l;
    l.write = [](const QString &path, const QString &note) {
        BUS_DISPLAY_SETTING s;
        s.TimeFormat = 0;
        ELINS_MSG a{};
        a.CmdCode = 2;
        a.DevID = 0x0A;
        a.RegAddr = 0x10;
        a.DataLen = 2;
        a.Data[0] = 0x11;
        a.Data[1] = 0x22;
        a.Ack = 0x5A;
        a.CheckSum = 0xA001;
        ELINS_MSG b = a;
        b.CmdCode = 3;
        b.TimeStamp = 1500;
        auto w = ElinsTraceFiles::createWriter(TraceFormat::Csv,
                                               std::make_shared<WithNote<ElinsFormatter>>(note, s, device()),
                                               QStringLiteral("KQV0505"));
        return writeAll(w.get(), path, bytesOf(QList<ELINS_MSG>{a, b}), 2);
    };
    l.read = [](const QString &path) {
        return readWith<ELINS_MSG>(path, [](QIODevice &in, const QString &, RecordSink<ELINS_MSG> &out,
                                            TraceProgress &progress) { return ElinsDisplayList::read(in, out, progress); });
    };
    return l;
}

DisplayList lumibusList()
{
    DisplayList l;
    l.write = [](const QString &path, const QString &note) {
        BUS_DISPLAY_SETTING s;
        s.TimeFormat = 0;
        LUMIBUS_MSG a{};
        a.FrameCtrl = 0x81;
        a.DevID = 0x20;
        a.RegAddr = 0x10;
        a.DataLen = 2;
        a.Data[0] = 0x11;
        a.Data[1] = 0x22;
        a.CheckSum = 0xB000;
        a.Ack = 0x3C;
        LUMIBUS_MSG b = a;
        b.DevID = 0x21;
        b.TimeStamp = 2500;
        auto w = LumibusTraceFiles::createWriter(TraceFormat::Csv,
                                                 std::make_shared<WithNote<LumibusFormatter>>(note, s, device()),
                                                 QStringLiteral("KQV0505"));
        return writeAll(w.get(), path, bytesOf(QList<LUMIBUS_MSG>{a, b}), 2);
    };
    l.read = [](const QString &path) {
        return readWith<LUMIBUS_MSG>(path, [](QIODevice &in, const QString &, RecordSink<LUMIBUS_MSG> &out,
                                              TraceProgress &progress) {
            return LumibusDisplayList::read(in, out, progress);
        });
    };
    return l;
}

DisplayList melibuList()
{
    // The view opens only its raw files: its display list is read back by
    // the rows' reader alone.
    DisplayList l;
    l.write = [](const QString &path, const QString &note) {
        BUS_DISPLAY_SETTING s;
        MELIBU2_MSG a{};
        a.ID = 0x0123;
        a.DataLen = 2;
        a.Data[0] = 0x11;
        a.Data[1] = 0x22;
        auto w = MelibuTraceFiles::createWriter(TraceFormat::Csv,
                                                std::make_shared<WithNote<MelibuFormatter>>(note, s, device()),
                                                QStringLiteral("KQV0505"));
        return writeAll(w.get(), path, bytesOf(QList<MELIBU2_MSG>{a, a}), 2);
    };
    return l;
}

// A list-file writer: `cell` in a text field of one record, written and read
// back with the program's reader; the field as read, or why there is none.
using ListWriter = std::function<QString(const QString &dir, const QString &cell)>;

ListWriter sendList()
{
    return [](const QString &dir, const QString &cell) {
        const QString path = dir + QStringLiteral("/l.canlist");
        const QString magic = QStringLiteral("QUELLAN Test List File V1.0");
        QString error;
        if (!ListFile::write(path, magic, {"A", "B", "C"}, {{"1", cell, "x"}, {"0", "y", cell}}, true, &error))
            return QStringLiteral("<not written: %1>").arg(error);
        const ListFile::Content c = ListFile::read(path, magic);
        if (c.records.size() != 2 || !c.errors.isEmpty() || c.records.at(1) != QStringList{"0", "y", cell})
            return QStringLiteral("<%1 records, %2 refused>").arg(c.records.size()).arg(c.errors.size());
        return c.records.at(0).value(1);
    };
}

ListWriter canUdsList()
{
    return [](const QString &dir, const QString &cell) {
        const QString path = dir + QStringLiteral("/l.qcul");
        UdsListFile::Row a, b;
        a.name = cell;
        a.pdu = QStringLiteral("10 03");
        b.name = QStringLiteral("after");
        b.pdu = QStringLiteral("11 01");
        if (!UdsListFile::save(path, {a, b}))
            return QStringLiteral("<not written>");
        const UdsListFile::ReadResult r = UdsListFile::load(path);
        if (r.rows.size() != 2 || !r.errors.isEmpty() || !(r.rows.at(1) == b))
            return QStringLiteral("<%1 rows, %2 refused>").arg(r.rows.size()).arg(r.errors.size());
        return r.rows.at(0).name;
    };
}

ListWriter linUdsList()
{
    return [](const QString &dir, const QString &cell) {
        const QString path = dir + QStringLiteral("/l.lul");
        const QStringList after{"0", "after", "22 F1 90", "0", "0 ", "10"};
        if (!LinUdsListFile::save(path, 2, {{"1", cell, "10 03", "0", "1 50 03", "10"}, after}))
            return QStringLiteral("<not written>");
        const LinUdsListFile::Content c = LinUdsListFile::load(path);
        if (c.rows.size() != 2 || !c.errors.isEmpty() || c.rows.at(1) != after)
            return QStringLiteral("<%1 rows, %2 refused>").arg(c.rows.size()).arg(c.errors.size());
        return c.rows.at(0).value(1);
    };
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}


// A reader of a typed hex field: the bytes it takes from `text` (hex), and
// the refusal it gives ("" when none).
struct HexInput
{
    std::function<QByteArray(const QString &text, QString *refusal)> read;
};

QByteArray hexOf(const QVector<quint8> &bytes)
{
    return QByteArray(reinterpret_cast<const char *>(bytes.constData()), bytes.size()).toHex();
}

QMap<QString, HexInput> hexInputs()
{
    QMap<QString, HexInput> in;
    in[QStringLiteral("ELINS list row")].read = [](const QString &text, QString *refusal) {
        QStringList row{"1", "0", "1", "32", "4", text, "1000", "1", ""};
        *refusal = ElinsSendFrame::dataRefusal(row, 3);
        return ElinsSendFrame::fromRow(row, 13).data.toHex();
    };
    in[QStringLiteral("LUMIBUS list row")].read = [](const QString &text, QString *refusal) {
        QStringList row{"1", "1", "0", "0", "0", "0x20", "0x10", "4", text, "1000", "1", ""};
        *refusal = LumibusSendFrame::dataRefusal(row, 3);
        return LumibusSendFrame::fromRow(row, 13).data.toHex();
    };
    in[QStringLiteral("UDS PDU")].read = [](const QString &text, QString *refusal) {
        return hexTextToBytes(text, refusal).toHex();
    };
    in[QStringLiteral("MeLiBu data")].read = [](const QString &text, QString *refusal) {
        *refusal = HexField::refusal(text);
        return MelibuCodec::parseHexBytes(text, MelibuCodec::kMaxData).toHex();
    };
    in[QStringLiteral("KWP data")].read = [](const QString &text, QString *refusal) {
        *refusal = HexField::refusal(text);
        const KWP_MSG m = KwpRecord::fromRow(2, 0x80, 0x10, 0xF1, 0x22, text, QStringLiteral("10"));
        return QByteArray(reinterpret_cast<const char *>(m.Data), m.Len - 1).toHex();
    };
    in[QStringLiteral("DBC send data")].read = [](const QString &text, QString *refusal) {
        DBC_MESSAGE m;
        m.Length = 4;
        *refusal = DbcSend::takeDataText(m, text) ? QString() : HexField::refusal(text);
        QByteArray out;
        for (int i = 0; i < 4; ++i)
            out.append(char(m.Data[i]));
        return out.toHex();
    };
    in[QStringLiteral("SENT status list")].read = [](const QString &text, QString *refusal) {
        *refusal = HexField::refusal(text);
        return hexOf(DialogSENTMsgSoftFilter::parseStatusList(text));
    };
    return in;
}

} // namespace

class TestFileCells : public QObject
{
    Q_OBJECT

private slots:
    void displayListCells_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("cell");
        const QList<QPair<QString, QString>> cells{{"comma", "a,b"},          {"quote inside", "say \"hi\""},
                                                   {"quoted", "\"q\""},        {"line break", "a\nb"},
                                                   {"CR LF", "a\r\nb"},        {"empty", ""},
                                                   {"lone CR", "a\rb\r"},
                                                   {"all at once", "\"x\",\n\"\"y\r\n,"}};
        for (const char *writer : {"CAN CSV", "CAN TXT", "LIN CSV", "ELINS CSV", "LUMIBUS CSV", "MeLiBu CSV"}) {
            for (const auto &c : cells)
                QTest::newRow(qPrintable(QStringLiteral("%1 / %2").arg(QLatin1String(writer), c.first)))
                    << QString::fromLatin1(writer) << c.second;
        }
    }

    // The cell in a column of its own after the running number: every
    // record reads as with a harmless cell, and the cell reads back as it was.
    void displayListCells()
    {
        QFETCH(QString, writer);
        QFETCH(QString, cell);
        const DisplayList l = writer == "CAN CSV"   ? canList(TraceFormat::Csv)
                              : writer == "CAN TXT" ? canList(TraceFormat::Txt)
                              : writer == "LIN CSV" ? linList()
                              : writer == "ELINS CSV" ? elinsList()
                              : writer == "LUMIBUS CSV" ? lumibusList()
                                                        : melibuList();
        QTemporaryDir dir;
        const QString plain = dir.filePath(QStringLiteral("plain.csv"));
        const QString hostile = dir.filePath(QStringLiteral("hostile.csv"));
        QVERIFY(l.write(plain, QStringLiteral("x")));
        QVERIFY(l.write(hostile, cell));
        if (l.read) {
            const Reading expected = l.read(plain);
            QVERIFY(!expected.records.isEmpty());
            QVERIFY(expected.refused.isEmpty());
            const Reading got = l.read(hostile);
            QCOMPARE(got.refused, expected.refused);
            QCOMPARE(got.records, expected.records);
        }
        QCOMPARE(noteCell(hostile, l.titleLines), cell);
    }

    void listFileCells_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("cell");
        const QList<QPair<QString, QString>> cells{{"comma", "a,b"},          {"quote inside", "say \"hi\""},
                                                   {"quoted", "\"q\""},        {"line break", "a\nb"},
                                                   {"CR LF", "a\r\nb"},        {"empty", ""},
                                                   {"lone CR", "a\rb\r"},
                                                   {"all at once", "\"x\",\n\"\"y\r\n,"}};
        for (const char *writer : {"send list", "CAN UDS list", "LIN UDS list"}) {
            for (const auto &c : cells)
                QTest::newRow(qPrintable(QStringLiteral("%1 / %2").arg(QLatin1String(writer), c.first)))
                    << QString::fromLatin1(writer) << c.second;
        }
    }

    void listFileCells()
    {
        QFETCH(QString, writer);
        QFETCH(QString, cell);
        const ListWriter w = writer == "send list" ? sendList() : writer == "CAN UDS list" ? canUdsList() : linUdsList();
        QTemporaryDir dir;
        QCOMPARE(w(dir.path(), cell), cell);
    }

    // The list writers write what they always wrote: fields quoted only
    // where they must be, in RFC 4180's form.
    void listFilesKeepTheirBytes()
    {
        QCOMPARE(ListFile::joinRecord({"1", "a,b", "say \"hi\"", "", "x\ny"}),
                 QStringLiteral("1,\"a,b\",\"say \"\"hi\"\"\",,\"x\ny\""));
        QCOMPARE(UdsListFile::joinFields({"1", "a,b", "plain"}), QStringLiteral("1,\"a,b\",plain"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("l.lul"));
        QVERIFY(LinUdsListFile::save(path, 2, {{"1", "read, VIN", "22 F1 90", "0", "1 62 F1 90", "10"}}));
        QVERIFY(fileBytes(path).endsWith("\n1,\"read, VIN\",22 F1 90,0,1 62 F1 90,10\n"));
    }

    void hexInputsRefuseBadParts_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("place"); // 1-based part that is no byte; 0: the text reads
        QTest::addColumn<QString>("part");
        QTest::addColumn<QByteArray>("bytes");
        struct Case
        {
            const char *name, *text;
            int place;
            const char *part, *bytes;
        };
        const Case cases[] = {
            {"bytes", " 01  a2\tFF ", 0, "", "01a2ff"},
            {"letters", "01 GG 03", 2, "GG", ""},
            {"three digits", "00 11 22 33 44 511 22", 6, "511", ""},
            {"comma", "1,2 03", 1, "1,2", ""},
            {"prefix alone", "01 0x", 2, "0x", ""},
            {"digit and letter", "AA BB 1G", 3, "1G", ""},
        };
        for (const QString &input : hexInputs().keys()) {
            for (const Case &c : cases) {
                QByteArray bytes = c.bytes;
                if (input == QLatin1String("DBC send data"))
                    bytes = c.place ? QByteArray("00000000") : QByteArray("01a2ff00"); // four bytes kept
                QTest::newRow(qPrintable(QStringLiteral("%1 / %2").arg(input, QLatin1String(c.name))))
                    << input << QString::fromLatin1(c.text) << c.place << QString::fromLatin1(c.part) << bytes;
            }
        }
    }

    // A part that is no byte gives no bytes and a refusal that names it and
    // its place, in every reader of typed hex fields.
    void hexInputsRefuseBadParts()
    {
        QFETCH(QString, input);
        QFETCH(QString, text);
        QFETCH(int, place);
        QFETCH(QString, part);
        QFETCH(QByteArray, bytes);
        QString refusal;
        QCOMPARE(hexInputs().value(input).read(text, &refusal), bytes);
        if (place == 0) {
            QCOMPARE(refusal, QString());
            return;
        }
        QVERIFY2(refusal.contains(HexField::problemOf(text)), qPrintable(refusal));
        const HexField::Result r = HexField::parse(text);
        QCOMPARE(r.badPart, place);
        QCOMPARE(r.badText, part);
        QVERIFY2(refusal.contains(part) && refusal.contains(QString::number(place)), qPrintable(refusal));
    }

    // A hexadecimal cell of a register-bus export that does not read, or
    // lies past what its field holds, refuses its row with the line, the
    // column and the range; the row is not taken masked or as 0, and the
    // other rows read as they were written.
    void registerExportCellsRefused_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("problem");
        QTest::newRow("ELINS ID past 1F") << "ELINS CSV" << "设备ID(Hex)" << "20" << "20超出范围（0～1F）";
        QTest::newRow("ELINS address") << "ELINS CSV" << "地址(Hex)" << "800" << "800超出范围（0～7FF）";
        QTest::newRow("ELINS checksum") << "ELINS CSV" << "校验(Hex)" << "1G01" << "第2个字符“G”不是十六进制数字";
        QTest::newRow("LUMIBUS command") << "LUMIBUS CSV" << "CMD(Hex)" << "21" << "21超出范围（0～1F）";
        QTest::newRow("LUMIBUS ID") << "LUMIBUS CSV" << "设备ID(Hex)" << "121" << "121超出范围（0～FF）";
        QTest::newRow("LUMIBUS ack") << "LUMIBUS CSV" << "应答(Hex)" << "x3C" << "第1个字符“x”不是十六进制数字";
        // Data bytes, as the shared reader of display-list data takes them.
        QTest::newRow("ELINS data") << "ELINS CSV" << "数据(Hex)" << "11 2G" << "第2个字节“2G”不是十六进制数（00～FF）";
        QTest::newRow("LUMIBUS data") << "LUMIBUS CSV" << "数据(Hex)" << "11 122" << "第2个字节“122”不是十六进制数（00～FF）";
    }
    void registerExportCellsRefused()
    {
        QFETCH(QString, writer);
        QFETCH(QString, column);
        QFETCH(QString, cell);
        QFETCH(QString, problem);
        const DisplayList l = writer == "ELINS CSV" ? elinsList() : lumibusList();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("trace.csv"));
        QVERIFY(l.write(path, QStringLiteral("x")));
        const Reading whole = l.read(path);
        QVERIFY(whole.refused.isEmpty());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QList<QByteArray> lines = file.readAll().split('\n');
        file.close();
        // Line 1 is the file's first title line; the column titles follow.
        int titleLine = -1;
        for (int i = 0; i < lines.size() && titleLine < 0; ++i)
            if (QString::fromUtf8(lines.at(i)).contains(column))
                titleLine = i;
        QVERIFY(titleLine >= 0);
        const int at = csvWrittenCells(QString::fromUtf8(lines.at(titleLine)).trimmed()).indexOf(column);
        QVERIFY(at >= 0);
        const int rowLine = titleLine + 2; // the second record
        QStringList cells = csvWrittenCells(QString::fromUtf8(lines.at(rowLine)).trimmed());
        cells[at] = cell;
        lines[rowLine] = cells.join(QLatin1Char(',')).toUtf8() + "\r";
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(lines.join('\n'));
        out.close();

        QFile in(path);
        QVERIFY(in.open(QIODevice::ReadOnly));
        TraceProgress progress;
        QList<QByteArray> taken;
        TraceReadReport report;
        if (writer == "ELINS CSV") {
            QList<ELINS_MSG> got;
            ListSink<ELINS_MSG> sink(got);
            report = ElinsDisplayList::read(in, sink, progress);
            taken << bytesOf(got).toHex();
        } else {
            QList<LUMIBUS_MSG> got;
            ListSink<LUMIBUS_MSG> sink(got);
            report = LumibusDisplayList::read(in, sink, progress);
            taken << bytesOf(got).toHex();
        }
        QCOMPARE(report.invalidLines, QList<qint64>{qint64(rowLine + 1)});
        QCOMPARE(report.invalidReasons.value(0), QStringLiteral("“%1”列的“%2”：%3").arg(column, cell, problem));
        // Only the first record is taken, as it was written.
        QCOMPARE(taken.first(), whole.records.left(whole.records.size() / 2));
    }

    // Display lists of older versions never quoted: a cell that begins with
    // a quote (text taken from bus data) reads as it stands, and the lines
    // after it stay rows of their own.
    void olderDisplayListsReadAsBefore()
    {
        const QByteArray older = "\xEF\xBB\xBF"
                                 "PODLCAN&LIN Display List File V2.0\r\n"
                                 "序号,Note,数据类型,ID[PID],数据(Hex),时间标识\r\n"
                                 "1,\"open,主机写,10[50],11 22,0.000000\r\n"
                                 "2,\"q\",主机写,10[50],33,0.001000\r\n"
                                 "3,x\"y,主机写,10[50],44,0.002000\r\n"
                                 "4,\"\",主机写,10[50],55,0.003000\r\n";
        QBuffer in;
        in.setData(older);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QList<LIN_EX_MSG> frames;
        ListSink<LIN_EX_MSG> sink(frames);
        TraceProgress progress;
        const TraceReadReport report = readLinDisplayList(TraceSource{in, QStringLiteral("older.csv"), false, progress}, sink);
        QCOMPARE(report.invalidLines, QList<qint64>());
        QCOMPARE(frames.size(), 4);
        QCOMPARE(int(frames.at(0).DataLen), 2);
        QCOMPARE(int(frames.at(3).Data[0]), 0x55);

        in.seek(0);
        TraceRowReader rows(in, TraceQuotes::Written);
        QString skip;
        rows.titleLine(&skip);
        rows.titleLine(&skip);
        QStringList notes;
        QStringList f;
        bool usable = false;
        while (rows.next(f, usable))
            notes << f.value(1);
        QCOMPARE(notes, (QStringList{"\"open", "\"q\"", "x\"y", "\"\""}));
        QCOMPARE(rows.lineNumber(), qint64(6));
    }
};

FERRO_TEST_MAIN(TestFileCells)
#include "tst_file_cells.moc"
