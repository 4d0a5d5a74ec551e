// Files that store interface words mean the same under both languages.
//
// Every list and trace format that keeps a translated word is written with
// the program's own writer (or the view's own cells) under the Chinese or
// the English catalogue and read under the Chinese or the English one; what
// the reader makes of the file (the frames a send would put on the bus, the
// records a conversion keeps) must be the same in all four cases. A row
// whose word is of neither catalogue is refused with its line. The
// catalogues are loaded from the build's bin folder, as start-up loads them.

#include "testenv.h"

#include "cansendplanner.h"
#include "canlistfile.h"
#include "cantracereaders.h"
#include "cantracewords.h"
#include "elinsdisplaylist.h"
#include "elinsformatter.h"
#include "elinsplaybackfile.h"
#include "elinstracefiles.h"
#include "filewords.h"
#include "keylistframes.h"
#include "kwplistfile.h"
#include "kwprecord.h"
#include "linformatter.h"
#include "linframes.h"
#include "linlistfile.h"
#include "lintracereaders.h"
#include "lintracewriters.h"
#include "listwords.h"
#include "lumibusdisplaylist.h"
#include "lumibusformatter.h"
#include "lumibustracefiles.h"
#include "ncanlistfile.h"
#include "ncansendrecords.h"
#include "traceemitter.h"
#include "udslistfile.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <cstring>
#include <functional>
#include <memory>

namespace {

// The values travel through the test tables as plain int columns and come back through
// static_cast<Lang>, so a table cell must hold 0 for Chinese or 1 for English.
enum Lang { Chinese, English };

const char *langName(Lang l)
{
    return l == English ? "English" : "Chinese";
}

// The catalogue of a language installed as start-up installs it.
class Language
{
public:
    // Installing has an effect on the whole application for as long as the object lives, because
    // Qt asks the translator installed last first. The translator is installed whether or not the
    // load succeeded, so a test that depends on translated words has to look at loaded().
    explicit Language(Lang lang)
    {
        const char *file = lang == English ? "/lang_English.qm" : "/lang_Chinses.qm";
        m_loaded = m_translator.load(QString::fromUtf8(FERRO_QM_DIR) + QLatin1String(file));
        QCoreApplication::installTranslator(&m_translator);
    }
    // The translator is taken out before the member itself is destroyed. Tests use this by scope:
    // a Language in an inner block is gone when the block ends, so the next one starts without its
    // words.
    ~Language() { QCoreApplication::removeTranslator(&m_translator); }
    bool loaded() const { return m_loaded; }

private:
    QTranslator m_translator;
    bool m_loaded = false;
};

// Gives back the path when every byte was written and an empty string when the open or the write
// fell short, so callers check isEmpty(). The file is opened without the Text flag, which keeps
// the mix of "\r\n" and "\n" in the samples as it stands. An existing file of the same name is
// replaced.
QString writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return QString();
    return path;
}

// Used on whole message structs, so the text covers each byte of the struct, padding and unused
// data included. Two records give the same text only if they are equal byte for byte, and a record
// built by hand must be zeroed before it is filled.
QString hex(const void *p, int n)
{
    return QString::fromLatin1(QByteArray(static_cast<const char *>(p), n).toHex());
}

// One format: how the program writes a file of it under the running
// language, what a reader under the running language makes of a file (a
// text that names the records' meaning, and the lines refused), and a file
// with one row whose word is of neither language.
struct Format
{
    // Runs under whichever Language the test has installed and returns the file's path, or an
    // empty string if the writer failed. The file name is fixed per format, so two files to be
    // compared need two folders.
    std::function<QString(const QString &dir)> write;
    // Joins the records with '|', and damagedLineRefusedAlone() splits the text there again, so no
    // record's text may hold that character. The caller hands in an empty list: some readers
    // assign the refused lines to it and others append.
    std::function<QString(const QString &path, QList<int> *refused)> read;
    std::function<QString(const QString &dir, int *badLine)> withUnknownWord;
    // What the written records are, in the form read() gives (where the
    // format keeps every field): read() must give it back.
    std::function<QString()> written;
    // The reader decodes the lines as UTF-8 only (list files): a line of
    // bytes that are no UTF-8 is refused too.
    bool utf8Only = false;
    // A list a key image takes whole or not at all: a refused row leaves
    // nothing read.
    bool takenWhole = false;
};

// Drops the reason of each error and keeps the line numbers in the reader's order. A line reported
// twice stays twice, so the tests also notice a row that is refused more than once.
QList<int> linesOf(const QList<FileLineError> &errors)
{
    QList<int> l;
    for (const FileLineError &e : errors)
        l << e.line;
    return l;
}

// ------------------------------------------------------------------ NCAN

Format ncanFormat()
{
    Format f;
    // One row for each of the two meanings, so both words pass through the file. The read row has
    // an empty data cell, which the reader has to accept as well.
    f.write = [](const QString &dir) {
        const FileWords rw = NcanListFile::readWriteWords();
        // The rows as the page hands them: the selector's text of the running language.
        const QList<QStringList> rows = {
            {"1", rw.shown(0), "10", "32", "0", "15", "01 02 03", "10000", "1", "w"},
            {"1", rw.shown(1), "11", "33", "1", "3", "", "20000", "2", "r"}};
        const QString path = dir + "/l.ncanlist";
        return NcanListFile::write(path, rows) ? path : QString();
    };
    f.read = [](const QString &path, QList<int> *refused) {
        const ListFile::Content c = NcanListFile::read(path);
        *refused = linesOf(c.errors);
        // The row's text goes through the same builder that makes send records, so the comparison
        // is about the message and not about the spelling of the cells. ReadFlag and Addr stand in
        // front of the raw bytes so that a failed comparison can be read at once.
        QStringList out;
        for (const QStringList &row : c.records) {
            NCAN_MSG m;
            if (!NcanSendRecords::rowRecord(row, 0, &m))
                return QStringLiteral("row refused by the builder");
            out << QStringLiteral("%1 %2 %3").arg(m.ReadFlag).arg(m.Addr).arg(hex(&m, sizeof m));
        }
        return out.join(QLatin1Char('|'));
    };
    f.withUnknownWord = [](const QString &dir, int *badLine) {
        *badLine = 4;
        return writeBytes(dir + "/u.ncanlist", "QUELLAN NCAN List File V1.0\r\n"
                                               "t\r\n"
                                               "1,写数据,10,32,0,15,01,10000,1,\r\n"
                                               "1,Lesen,10,32,0,15,01,10000,1,\r\n"
                                               "1,Read,10,32,0,15,,10000,1,\r\n");
    };
    f.utf8Only = true;
    return f;
}

// ------------------------------------------------------------------- KWP

Format kwpFormat()
{
    Format f;
    f.write = [](const QString &dir) {
        const FileWords types = KwpListFile::typeWords();
        QList<QStringList> rows;
        // The loop takes meanings 0 to 3, so every row differs from the others in its type word
        // alone. If two words were mixed up on reading, the MsgType at the start of that row's
        // text would show it.
        for (int t = 0; t < 4; ++t)
            rows << QStringList{"1", types.shown(t), "0x82", "0x10", "0xf1", "0x21", "01 02", "100", "x"};
        const QString path = dir + "/l.kwplist";
        return KwpListFile::write(path, rows) ? path : QString();
    };
    f.read = [](const QString &path, QList<int> *refused) {
        const ListFile::Content c = KwpListFile::read(path);
        *refused = linesOf(c.errors);
        QStringList out;
        for (const QStringList &r : c.records) {
            // Cell 1 is turned back into a type index, cells 2 to 5 are parsed as numbers, and
            // cells 6 and 7 go on as text. Cell 0 and the remark in cell 8 do not enter the
            // record, so a change there would not be seen by this comparison.
            const KWP_MSG m = KwpRecord::fromRow(KwpRecord::typeIndexOf(r.at(1)), KwpRecord::cellNumber(r.at(2)),
                                                 KwpRecord::cellNumber(r.at(3)), KwpRecord::cellNumber(r.at(4)),
                                                 KwpRecord::cellNumber(r.at(5)), r.at(6), r.at(7));
            out << QStringLiteral("%1 %2").arg(m.MsgType).arg(hex(&m, sizeof m));
        }
        return out.join(QLatin1Char('|'));
    };
    f.withUnknownWord = [](const QString &dir, int *badLine) {
        *badLine = 3;
        return writeBytes(dir + "/u.kwplist", "QUELLAN KWP List File V1.0\r\n"
                                              "t\r\n"
                                              "1,Anfrage,0x81,0x10,0xf1,0x21,01,100,\r\n"
                                              "1,快速初始化,0x81,0x10,0xf1,0x81,,100,\r\n");
    };
    f.utf8Only = true;
    return f;
}

// ------------------------------------------------- CAN send list (.canlist)

Format canListFormat()
{
    Format f;
    f.write = [](const QString &dir) {
        const FileWords type = ListWords::canFrameType(), kind = ListWords::canType(),
                        format = ListWords::canFrameFormat(), e2e = ListWords::canE2E();
        // The rows spread the meanings: both frame types, all of kinds 0, 1 and 2, both frame
        // formats and both E2E states occur at least once. The second row has format 1, length 0
        // and no data, and the third has 12 data bytes, more than a classic CAN frame can carry.
        const QList<QStringList> rows = {
            {"1", "0x123", "8", "01 02 03 04 05 06 07 08", type.shown(0), kind.shown(0), format.shown(0), "10", "1",
             "a", e2e.shown(0), "0"},
            {"1", "0x18FF0102", "0", "", type.shown(1), kind.shown(0), format.shown(1), "10", "1", "b",
             e2e.shown(0), "0"},
            {"1", "0x456", "12", "01 02 03 04 05 06 07 08 09 0A 0B 0C", type.shown(1), kind.shown(2),
             format.shown(0), "10", "1", "c", e2e.shown(1), "5"},
            {"1", "0x457", "2", "01 02", type.shown(0), kind.shown(1), format.shown(0), "10", "1", "d",
             e2e.shown(0), "0"}};
        CanListFile::ListSettings s;
        // A mode is set so that the list's settings line carries a value of its own. It comes back
        // in the first part of the read text, next to hasSettings.
        s.mode = 1;
        const QString path = dir + "/l.canlist";
        return CanListFile::write(path, s, rows, true) ? path : QString();
    };
    f.read = [](const QString &path, QList<int> *refused) {
        const CanListFile::List list = CanListFile::read(path);
        *refused = linesOf(list.errors);
        QStringList out;
        // The settings come first, then one "e2e" part per row, then the frames. The E2E cell is a
        // word in the rows, so it is turned into its meaning number here; comparing the cell
        // itself would depend on how the reader spells it.
        out << QStringLiteral("settings %1 %2").arg(list.hasSettings).arg(list.settings.mode);
        for (const QStringList &r : list.rows)
            out << QStringLiteral("e2e %1").arg(ListWords::canE2E().meaning(r.at(CanSendPlan::FE2E)));
        for (const CANFD_MSG &m : CanSendPlan::fdFramesFromRows(list.rows))
            out << QStringLiteral("%1 %2").arg(m.ID, 8, 16).arg(hex(&m, sizeof m));
        return out.join(QLatin1Char('|'));
    };
    f.withUnknownWord = [](const QString &dir, int *badLine) {
        *badLine = 5;
        return writeBytes(dir + "/u.canlist",
                          "\xEF\xBB\xBFQUELLAN CAN List File V1.0\r\n"
                          "t\r\n"
                          "设置,0,0,1,0\r\n"
                          "1,0x1,1,01,扩展帧,CAN,数据帧,10,1,,禁止,0\r\n"
                          "1,0x2,1,01,Erweitert,CAN,数据帧,10,1,,禁止,0\r\n"
                          "1,0x3,1,01,Extended,CANFD Fast,Data Frame,10,1,,Disabled,0\r\n");
    };
    f.utf8Only = true;
    return f;
}

// ------------------------------------------------- LIN send list (.linlist)

Format linListFormat()
{
    Format f;
    f.write = [](const QString &dir) {
        const FileWords type = ListWords::linType(), check = ListWords::linCheck(), e2e = ListWords::linE2E();
        // Types 0, 1 and 2 each appear once, and both checksum words and both E2E words are used.
        // The first row leaves ID and data empty and the third leaves only the data empty, so
        // empty cells must not lead to a refusal.
        const QList<QStringList> rows = {
            {"1", type.shown(0), check.shown(0), "", "", "10", "1", "", e2e.shown(0), "0"},
            {"1", type.shown(1), check.shown(1), "3C", "11 22", "10", "1", "", e2e.shown(1), "7"},
            {"1", type.shown(2), check.shown(0), "3D", "", "10", "1", "", e2e.shown(0), "0"}};
        const QString path = dir + "/l.linlist";
        return LinListFile::write(path, rows, true) ? path : QString();
    };
    f.read = [](const QString &path, QList<int> *refused) {
        const LinListFile::List list = LinListFile::read(path);
        *refused = linesOf(list.errors);
        QStringList out;
        // The configuration is all zero and the same for each row, so whatever differs between two
        // requests comes from the row's own words and numbers.
        LIN_CONFIG cfg = {};
        for (const QStringList &r : list.rows) {
            const LIN_SEND_MSG_INFO i = LinListFile::requestOf(r, cfg, true);
            out << QStringLiteral("%1 %2 %3").arg(i.Msg.MsgType).arg(i.E2EEnable).arg(hex(&i.Msg, sizeof i.Msg));
        }
        return out.join(QLatin1Char('|'));
    };
    f.withUnknownWord = [](const QString &dir, int *badLine) {
        *badLine = 4;
        return writeBytes(dir + "/u.linlist", "QUELLAN LIN List File V1.0\r\n"
                                              "t\r\n"
                                              "1,Master Read,Classic,3C,,10,1,,Disabled,0\r\n"
                                              "1,主机写,Verbessert,3C,11,10,1,,禁止,0\r\n");
    };
    f.utf8Only = true;
    return f;
}

// ------------------------------------------------------ key-image lists

Format keyCanFormat()
{
    Format f;
    // The flag bits sit above the ID: 0x80000000 is the extended frame and 0x40000000 the remote
    // frame. englishWordsOfOlderFiles() reads both words in one row and gets 0xC0000123 for ID
    // 0x123. The value 5 in Flags is what the word "CANFD BRS" is read as there.
    f.write = [](const QString &dir) {
        QList<OFFLINE_CAN_DATA> records;
        const uint32_t ids[3] = {0x80000000u | 0x18FF0102u, 0x40000000u | 0x123u, 0x456u};
        const uint8_t flags[3] = {0, 0, 5};
        for (int i = 0; i < 3; ++i) {
            // Zeroing matters because the read text is the hex of the whole struct. Only two data
            // bytes are declared here and the rest has to be a known value.
            OFFLINE_CAN_DATA r = {};
            r.ID = ids[i];
            r.Flags = flags[i];
            r.DataLen = 2;
            r.Data[0] = uint8_t(i);
            r.DelayMs = 10;
            r.SendTimes = 1;
            records << r;
        }
        const QString path = dir + "/k.canlist";
        return KeyListFrames::writeCan(path, records) ? path : QString();
    };
    f.read = [](const QString &path, QList<int> *refused) {
        const KeyListFrames::Read read = KeyListFrames::readCan(path, KeyImage::kMaxSingleFrames);
        *refused = linesOf(read.errors);
        QStringList out;
        for (const OFFLINE_CAN_DATA &r : read.can)
            out << hex(&r, sizeof r);
        return out.join(QLatin1Char('|'));
    };
    f.withUnknownWord = [](const QString &dir, int *badLine) {
        *badLine = 3;
        return writeBytes(dir + "/u.canlist", "QUELLAN CAN List File V1.0\r\n"
                                              "t\r\n"
                                              "1,0x1,1,01,扩展帧,CAN-FD,数据帧,10,1\r\n"
                                              "1,0x2,1,01,Extended frame,CANFD BRS,Data frame,10,1\r\n");
    };
    f.takenWhole = true;
    return f;
}

// Four records that differ in FrameInfo and in the ID, which runs from 0x3C to 0x3F; the third
// FrameInfo is 0x02 | 0x08 = 0x0A. There is no written() here: the test compares the result of one
// reading with that of another, not with these records.
Format keyLinFormat()
{
    Format f;
    f.write = [](const QString &dir) {
        QList<OFFLINE_LIN_DATA> records;
        const uint8_t info[4] = {0x05, 0x29, 0x02 | 0x08, 0x00};
        for (int i = 0; i < 4; ++i) {
            OFFLINE_LIN_DATA r = {};
            r.FrameInfo = info[i];
            r.FrameID = uint8_t(0x3C + i);
            r.Sync = 0x55;
            r.Data[0] = 0x11;
            r.Data[1] = 0x22;
            r.FramePeriodMs = 100;
            r.SendTimes = 5;
            records << r;
        }
        const QString path = dir + "/k.linlist";
        return KeyListFrames::writeLin(path, records) ? path : QString();
    };
    f.read = [](const QString &path, QList<int> *refused) {
        const KeyListFrames::Read read = KeyListFrames::readLin(path, KeyImage::kMaxSingleFrames);
        *refused = linesOf(read.errors);
        QStringList out;
        // FrameInfo is printed on its own in front of the bytes, since it is the field the
        // translated words end up in and the first one to look at when two texts differ.
        for (const OFFLINE_LIN_DATA &r : read.lin)
            out << QStringLiteral("%1 %2").arg(r.FrameInfo, 2, 16).arg(hex(&r, sizeof r));
        return out.join(QLatin1Char('|'));
    };
    // The first row is complete and in English, the second joins an unknown type with a Chinese
    // checksum word. The good row comes first, so a reader that handed over rows as it met them
    // would leave it in the result and break the takenWhole check.
    f.withUnknownWord = [](const QString &dir, int *badLine) {
        *badLine = 4;
        return writeBytes(dir + "/u.linlist", "QUELLAN LIN List File V1.0\r\n"
                                              "t\r\n"
                                              "1,Master write,Enhanced checksum,0x3c,11,100,5\r\n"
                                              "1,Slave write,增强校验,0x3c,11,100,5\r\n");
    };
    f.takenWhole = true;
    return f;
}

// ------------------------------------------------------ UDS request list

Format udsListFormat()
{
    Format f;
    // The first row leaves addrType at the default of Row and the second sets it to 1, so the two
    // address words both reach the file if the default is the other one. Only pdu and addrType are
    // compared on reading; the names are not.
    f.write = [](const QString &dir) {
        UdsListFile::Row a, b;
        a.name = QStringLiteral("reset");
        a.pdu = QStringLiteral("11 01");
        b.name = QStringLiteral("tester present");
        b.pdu = QStringLiteral("3E 00");
        b.addrType = 1;
        const QString path = dir + "/l.qcul";
        return UdsListFile::save(path, {a, b}) ? path : QString();
    };
    f.read = [](const QString &path, QList<int> *refused) {
        const UdsListFile::ReadResult r = UdsListFile::load(path);
        *refused = linesOf(r.errors);
        QStringList out;
        for (const UdsListFile::Row &row : r.rows)
            out << QStringLiteral("%1 %2").arg(row.pdu).arg(row.addrType);
        return out.join(QLatin1Char('|'));
    };
    // The lines of this sample end in "\n" alone, unlike those of the other list samples. The
    // spaces after the fifth cell belong to the sample as well, and the row before the refused one
    // has to be read with them.
    f.withUnknownWord = [](const QString &dir, int *badLine) {
        *badLine = 4;
        return writeBytes(dir + "/u.qcul", "QUELLAN CAN UDS List File V1.0\n"
                                           "t\n"
                                           "1,a,10 01,Functional address,0,0 ,10\n"
                                           "1,b,11 01,Broadcast,0,0 ,10\n");
    };
    f.utf8Only = true;
    return f;
}

// ------------------------------------------- ELINS export → playback cache

ELINS_MSG elinsRecord(int code, int dev, int addr, QByteArray data, quint32 timeUs)
{
    // The struct is cleared first, so fields without a parameter are 0. The integers are cut to
    // the width of their field, and data is copied without a length check: the caller must keep it
    // within the size of m.Data and below 256 bytes.
    ELINS_MSG m;
    std::memset(&m, 0, sizeof m);
    m.CmdCode = quint8(code);
    m.DevID = quint8(dev);
    m.RegAddr = quint16(addr);
    m.DataLen = quint8(data.size());
    std::memcpy(m.Data, data.constData(), size_t(data.size()));
    m.TimeStamp = timeUs;
    return m;
}

// Converts a text file into the binary playback cache, in memory, and prints its records. When
// convertText() returns false the text is "no records", but counts still goes back to the caller,
// and the noise test reads the refused lines from it after just that result.
QString elinsCache(const QString &path, ElinsPlaybackFile::Counts *counts)
{
    QFile source(path);
    QByteArray cache;
    QBuffer out(&cache);
    if (!source.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot open");
    if (!ElinsPlaybackFile::convertText(source, out, counts))
        return QStringLiteral("no records");
    QStringList records;
    // The condition asks for a full record before it is copied, so a shorter rest at the end is
    // not read. The copy takes sizeof m bytes, which means that kRecordSize and the size of
    // ELINS_MSG have to agree.
    for (int i = 0; i + ElinsPlaybackFile::kRecordSize <= cache.size(); i += ElinsPlaybackFile::kRecordSize) {
        ELINS_MSG m;
        std::memcpy(&m, cache.constData() + i, sizeof m);
        // All numbers are decimal and only the data is hex: command, device, address, data, time.
        // A record with command 3, device 0x0A, address 0x010, data 01 02 and time 100 reads "3 10
        // 16 0102 100".
        records << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(m.CmdCode)
                       .arg(m.DevID)
                       .arg(m.RegAddr)
                       .arg(QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(m.Data), m.DataLen).toHex()))
                       .arg(m.TimeStamp);
    }
    return records.join(QLatin1Char('|'));
}

Format elinsFormat()
{
    Format f;
    f.write = [](const QString &dir) {
        // The view's export: its titles and cells in the running language.
        BUS_DISPLAY_SETTING setting;
        setting.TimeFormat = 0;
        const ElinsFormatter formatter(setting, DEV_STATE());
        // The data arguments are string literals turned into QByteArray, which ends at the first
        // zero byte. A sample value of 0x00 would cut the data short here and would need an
        // explicit length.
        const QList<ELINS_MSG> records = {elinsRecord(2, 0x0A, 0x010, "\x01\x02", 0),
                                          elinsRecord(3, 0x0B, 0x020, "\x03\x04", 1500),
                                          elinsRecord(4, 0x0C, 0x030, "\x05", 4000)};
        QString text = QChar(0xFEFF) + formatter.headerList().join(QLatin1Char(',')) + QLatin1String("\r\n");
        // cells() is given the time of the first record and that of the one before, so a formatter
        // can show either distance. The first row has no predecessor and passes 0. The title line
        // ends in "\r\n" and the rows in "\n".
        for (int i = 0; i < records.size(); ++i)
            text += QString::number(i + 1) + QLatin1Char(',')
                + formatter.cells(records.at(i), records.first().TimeStamp, i ? records.at(i - 1).TimeStamp : 0)
                      .join(QLatin1Char(','))
                + QLatin1Char('\n');
        return writeBytes(dir + "/e.csv", text.toUtf8());
    };
    f.read = [](const QString &path, QList<int> *refused) {
        ElinsPlaybackFile::Counts counts;
        const QString records = elinsCache(path, &counts);
        // The numbers are appended as int to match the list the tests compare with. They are there
        // even if the conversion found no record at all.
        for (qint64 l : counts.refusedLineNumbers)
            refused->append(int(l));
        return records;
    };
    f.withUnknownWord = [](const QString &dir, int *badLine) {
        // A header of no known word: every line is read as a row of
        // numbers, and the title line is none.
        *badLine = 1;
        return writeBytes(dir + "/u.csv", "Nummer,Befehl,Geraet,Adresse,Laenge,Daten\r\n"
                                          "0,2,10,16,1,5\r\n");
    };
    return f;
}

// ------------------------------------------------------ CAN display list

QString canDisplayFrames(const QString &path, QList<int> *refused)
{
    // A plain function with the signature of Format::read, so it is assigned to the format
    // directly. The sink writes into frames by reference, and the frames are therefore complete
    // once the reader returns.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot open");
    QList<CANFD_MSG> frames;
    ListSink<CANFD_MSG> sink(frames);
    TraceProgress progress;
    const TraceReadReport report = readCanDisplayList(TraceSource{file, path, false, progress}, sink);
    for (qint64 l : report.invalidLines)
        refused->append(int(l));
    QStringList out;
    // The text holds ID, Flags and DLC, where the translated type, format and direction words can
    // have an effect. Data bytes and times are left out of the comparison.
    for (const CANFD_MSG &m : frames)
        out << QStringLiteral("%1 %2 %3").arg(m.ID, 8, 16).arg(m.Flags).arg(m.DLC);
    return out.join(QLatin1Char('|'));
}

Format canDisplayFormat()
{
    Format f;
    f.write = [](const QString &dir) {
        using W = CanTraceWords;
        auto t = [](W::Word w) { return W::text(w); };
        QStringList lines;
        lines << QStringLiteral("PODLCANFD&LIN Display List File");
        lines << QStringList{t(W::LineNum), t(W::Id), t(W::Length), t(W::Data) + QStringLiteral("(Hex)"),
                             t(W::Time), t(W::Direction), t(W::FrameType), t(W::FrameFormat), t(W::CanType)}
                     .join(QLatin1Char(','));
        lines << QStringList{"1", "18FF0102", "2", "01 02", "0.000000", t(W::Transmit), t(W::Extended),
                             t(W::DataFrame), "CAN"}
                     .join(QLatin1Char(','));
        // A remote frame with length 0 and an empty data cell, received and standard, against the
        // sent extended data frame in the row before. The third row adds the fast CANFD word,
        // which leaves no word pair of type, format or direction used on one side only.
        lines << QStringList{"2", "123", "0", "", "0.001000", t(W::Receive), t(W::Standard), t(W::Remote), "CAN"}
                     .join(QLatin1Char(','));
        lines << QStringList{"3", "456", "3", "01 02 03", "0.002000", t(W::Receive), t(W::Standard),
                             t(W::DataFrame), t(W::FdFast)}
                     .join(QLatin1Char(','));
        // The final "\r\n" is needed besides the ones join() puts between the lines.
        // damagedLineRefusedAlone() checks that the file ends in a line end and then cuts it off.
        return writeBytes(dir + "/d.csv", (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    };
    f.read = canDisplayFrames;
    f.withUnknownWord = [](const QString &dir, int *badLine) {
        *badLine = 4;
        return writeBytes(dir + "/u.csv", "PODLCANFD&LIN Display List File\r\n"
                                          "序号,帧ID(Hex),长度,数据(Hex),帧类型\r\n"
                                          "1,123,1,01,Extended\r\n"
                                          "2,124,1,01,Gross\r\n");
    };
    return f;
}

// ------------------------------------------------------ LIN display list

QString linFrameText(const LIN_EX_MSG &m)
{
    // englishWordsOfOlderFiles() picks the checksum model out of this text by position: it is part
    // 5 when counted from 0, provided the frame has data. A field added before it moves that
    // index. Values below 0x10 are padded with a space, which is why the split there skips empty
    // parts.
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
        .arg(m.MsgType)
        .arg(m.PID, 2, 16)
        .arg(m.DataLen)
        .arg(QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(m.Data), m.DataLen).toHex()))
        .arg(m.Check, 2, 16)
        .arg(m.CheckType)
        .arg(m.ChannelKind, 2, 16);
}

// Works as canDisplayFrames() does, but for LIN. It is also called directly, outside a Format, for
// the three spellings of the user checksum model.
QString linDisplayFrames(const QString &path, QList<int> *refused)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot open");
    QList<LIN_EX_MSG> frames;
    ListSink<LIN_EX_MSG> sink(frames);
    TraceProgress progress;
    const TraceReadReport report = readLinDisplayList(TraceSource{file, path, false, progress}, sink);
    for (qint64 l : report.invalidLines)
        refused->append(int(l));
    QStringList out;
    for (const LIN_EX_MSG &m : frames)
        out << linFrameText(m);
    return out.join(QLatin1Char('|'));
}

// Master and slave frames with data, checksums and checksum models, a break.
QList<LIN_EX_MSG> linDisplayRecords()
{
    using LinFrames::bytes;
    using LinFrames::frame;
    // PID and Check are set by hand after frame() has filled the record. They are the values a
    // break has after it went through the export and the reader, and written() requires both to
    // come back exactly so.
    LIN_EX_MSG brk = frame(0, 5, 5, QByteArray(), 0, 0, 3);
    brk.PID = 0xFF;
    brk.Check = 0;
    return {frame(0x3C, 1, 1, bytes({0x01, 0x02}), 1, 0, 0), frame(0x10, 4, 4, bytes({0x11, 0x22, 0x33}), 1, 1, 1),
            frame(0x11, 2, 2, bytes({0x44}), 0, 0, 2), brk, frame(0x12, 3, 3, bytes({0x55, 0x66}), 1, 0, 4)};
}

Format linDisplayFormat()
{
    Format f;
    f.write = [](const QString &dir) {
        // The view's export: its own writer, titles and cells in the running language.
        DEV_STATE dev;
        dev.ModelName = QStringLiteral("KQV0503");
        // The writer fetches its titles and cells through the formatter at run time, so it has to
        // be created and used while the Language of the test is installed. The factory's result is
        // tested for null before its first use.
        auto w = createLinTraceWriter(TraceFormat::Csv, std::make_shared<LINFormatter>(dev, LIN_DISPLAY_SETTING()),
                                      dev.ModelName);
        const QList<LIN_EX_MSG> frames = linDisplayRecords();
        QByteArray bytes;
        for (const LIN_EX_MSG &m : frames)
            bytes.append(reinterpret_cast<const char *>(&m), sizeof m);
        const QString path = dir + "/d.csv";
        // The order is open, append, close, and the chain stops at the first step that fails,
        // which gives an empty path. append() takes the number of records, not of bytes. close()
        // is part of the check, so a file that could not be finished does not count as written.
        return w && w->open(path) && w->append(bytes.constData(), frames.size()) && w->close() ? path : QString();
    };
    f.read = linDisplayFrames;
    f.written = [] {
        QStringList out;
        for (LIN_EX_MSG m : linDisplayRecords()) {
            // The reader marks the sync byte.
            m.Reserved = 0x55;
            out << linFrameText(m);
        }
        return out.join(QLatin1Char('|'));
    };
    f.withUnknownWord = [](const QString &dir, int *badLine) {
        *badLine = 3;
        return writeBytes(dir + "/u.csv", "\xEF\xBB\xBFPODLCAN&LIN Display List File V2.0\r\n"
                                          "序号,数据类型,ID[PID],时间标识\r\n"
                                          "1,Hauptlesen,3C[3C],0.000000\r\n"
                                          "2,Master Read,3C[3C],0.001000\r\n");
    };
    return f;
}

// --------------------------------------------- ELINS and LUMIBUS view exports

QString recordHex(const void *p, int n)
{
    return hex(p, n);
}

// ELINS records whose every field the export shows: writes with their
// acknowledge, a read, an unanswered write and read, a long write, channels.
QList<ELINS_MSG> elinsViewRecords()
{
    QList<ELINS_MSG> out;
    // Commands alternate 2, 3, 2, 3, 2, 3, the data bytes run from 0x11 to 0x66 in pairs, and
    // times grow by 1500 from 0 to 7500. Each record thus differs from the next in most fields,
    // and a swapped or shifted row cannot pass as another one.
    for (int i = 0; i < 6; ++i) {
        ELINS_MSG m = elinsRecord(i % 2 ? 3 : 2, 0x0A + i, 0x010 * (i + 1), QByteArray(2, char(0x11 * (i + 1))),
                                  quint32(1500 * i));
        m.BreakLen = 13;
        m.Reserved0 = 0x55;
        m.CheckSum = quint16(0xA000 + i);
        m.Channel = quint8(i % 4);
        // Only the writes carry an acknowledge, which at this point are records 0, 2 and 4. Record
        // 2 loses it again below, together with its event flag; record 4 keeps it when it becomes
        // command 6.
        if (m.CmdCode == 2)
            m.Ack = 0x5A;
        out << m;
    }
    out[2].EventFlag = 0x01; // no acknowledge
    out[2].Ack = 0;
    out[3].EventFlag = 0x10; // no answer
    out[4].EventFlag = 0x04; // CRC
    out[4].CmdCode = 6;      // a long write
    // The length grows from 2 to 40 while only the first two bytes are set. The other 38 are 0
    // from the memset in elinsRecord(), so the export shows them as zeros and the comparison stays
    // exact.
    out[4].DataLen = 40;
    return out;
}

Format elinsViewFormat()
{
    Format f;
    f.write = [](const QString &dir) {
        BUS_DISPLAY_SETTING setting;
        setting.TimeFormat = 0;
        // The formatter is shared with the writer through a shared_ptr, so it lives as long as the
        // writer needs it. As in the LIN export, all steps must succeed for a path to be returned.
        auto w = ElinsTraceFiles::createWriter(TraceFormat::Csv, std::make_shared<ElinsFormatter>(setting, DEV_STATE()),
                                               QStringLiteral("KQV0505"));
        const QList<ELINS_MSG> records = elinsViewRecords();
        QByteArray bytes;
        for (const ELINS_MSG &m : records)
            bytes.append(reinterpret_cast<const char *>(&m), sizeof m);
        const QString path = dir + "/v.csv";
        return w && w->open(path) && w->append(bytes.constData(), records.size()) && w->close() ? path : QString();
    };
    f.read = [](const QString &path, QList<int> *refused) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("cannot open");
        // The titles are checked before any record is read. Without them the text is "no export
        // titles", and its leading "no " is what unknownWordRefusedWithItsLine() looks for to tell
        // such a message from records.
        if (!ElinsDisplayList::isExport(file))
            return QStringLiteral("no export titles");
        QList<ELINS_MSG> records;
        ListSink<ELINS_MSG> sink(records);
        TraceProgress progress;
        const TraceReadReport report = ElinsDisplayList::read(file, sink, progress);
        for (qint64 l : report.invalidLines)
            refused->append(int(l));
        QStringList out;
        for (const ELINS_MSG &m : records)
            out << recordHex(&m, sizeof m);
        return out.join(QLatin1Char('|'));
    };
    // The bytes of the whole struct are compared, so the reader has to restore every field from
    // the text, including BreakLen, Reserved0, CheckSum and Channel. A new field in the records
    // above has to have a place in the export, or this comparison fails.
    f.written = [] {
        QStringList out;
        for (const ELINS_MSG &m : elinsViewRecords())
            out << recordHex(&m, sizeof m);
        return out.join(QLatin1Char('|'));
    };
    f.withUnknownWord = [](const QString &dir, int *badLine) {
        *badLine = 3;
        return writeBytes(dir + "/u.csv", "\xEF\xBB\xBF序号,命令,设备ID(Hex),地址(Hex),长度,数据(Hex),方向,事件\r\n"
                                          "1,S_WRITE,0A,010,1,01,Send,\n"
                                          "2,S_READ,0B,020,1,02,Empfang,\n"
                                          "3,S_READ,0B,020,1,02,接收,读数据从机无响应\n");
    };
    return f;
}

QList<LUMIBUS_MSG> lumibusViewRecords()
{
    QList<LUMIBUS_MSG> out;
    const quint8 ctrl[5] = {0x81, 0xC1, 0xA1, 0x01, 0x81};
    // What a record carries follows from its FrameCtrl. 0x81 has address, data and acknowledge;
    // 0xC1 has address and acknowledge but no data bytes; 0xA1 has address and data without
    // acknowledge; 0x01 has data only. Fields that do not apply stay 0, because the reader's
    // records are compared byte for byte.
    for (int i = 0; i < 5; ++i) {
        LUMIBUS_MSG m;
        std::memset(&m, 0, sizeof m);
        m.FrameCtrl = ctrl[i];
        m.DevID = quint8(0x20 + i);
        m.RegAddr = (m.FrameCtrl & 0x80) ? quint8(0x10 + i) : 0;
        m.DataLen = 2;
        // The test is for both upper bits together: 0x81 & 0xC0 is 0x80, so its data is filled in,
        // while 0xC1 & 0xC0 is 0xC0 and the bytes stay 0. DataLen is 2 in either case.
        if ((m.FrameCtrl & 0xC0) != 0xC0) {
            m.Data[0] = quint8(0x11 * (i + 1));
            m.Data[1] = quint8(i);
        }
        m.CheckSum = quint16(0xB000 + i);
        // 0x81 and 0xC1 both give 0x80 under the mask 0xA0 and get 0x3C. 0xA1 gives 0xA0 and 0x01
        // gives 0, so those two records have no acknowledge.
        m.Ack = (m.FrameCtrl & 0xA0) == 0x80 ? 0x3C : 0;
        m.Channel = quint8((i % 3) << 4);
        m.TimeStamp = quint32(2500 * i);
        out << m;
    }
    out[4].EventFlag = 0x20; // ID check
    return out;
}

Format lumibusViewFormat()
{
    Format f;
    f.write = [](const QString &dir) {
        BUS_DISPLAY_SETTING setting;
        setting.TimeFormat = 0;
        auto w = LumibusTraceFiles::createWriter(TraceFormat::Csv,
                                                 std::make_shared<LumibusFormatter>(setting, DEV_STATE()),
                                                 QStringLiteral("KQV0505"));
        const QList<LUMIBUS_MSG> records = lumibusViewRecords();
        QByteArray bytes;
        for (const LUMIBUS_MSG &m : records)
            bytes.append(reinterpret_cast<const char *>(&m), sizeof m);
        const QString path = dir + "/v.csv";
        return w && w->open(path) && w->append(bytes.constData(), records.size()) && w->close() ? path : QString();
    };
    f.read = [](const QString &path, QList<int> *refused) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("cannot open");
        QList<LUMIBUS_MSG> records;
        ListSink<LUMIBUS_MSG> sink(records);
        TraceProgress progress;
        const TraceReadReport report = LumibusDisplayList::read(file, sink, progress);
        for (qint64 l : report.invalidLines)
            refused->append(int(l));
        QStringList out;
        for (const LUMIBUS_MSG &m : records)
            out << recordHex(&m, sizeof m);
        return out.join(QLatin1Char('|'));
    };
    f.written = [] {
        QStringList out;
        for (const LUMIBUS_MSG &m : lumibusViewRecords())
            out << recordHex(&m, sizeof m);
        return out.join(QLatin1Char('|'));
    };
    f.withUnknownWord = [](const QString &dir, int *badLine) {
        *badLine = 3;
        return writeBytes(dir + "/u.csv", "\xEF\xBB\xBF序号,FRM_TYPE,CMD(Hex),设备ID(Hex),事件\r\n"
                                          "1,H2S,01 ,02 ,CRC error\n"
                                          "2,H2S,01 ,02 ,CRC-Fehler\n"
                                          "3,S2H,01 ,02 ,\n");
    };
    return f;
}

// The last return has no test of its own: it serves "lin display list" and also any name that is
// not listed. A new format needs its line before it, otherwise its test rows would run the LIN
// display list under the new name.
Format formatNamed(const QByteArray &name)
{
    if (name == "ncan") return ncanFormat();
    if (name == "kwp") return kwpFormat();
    if (name == "canlist") return canListFormat();
    if (name == "linlist") return linListFormat();
    if (name == "key canlist") return keyCanFormat();
    if (name == "key linlist") return keyLinFormat();
    if (name == "uds list") return udsListFormat();
    if (name == "elins playback") return elinsFormat();
    if (name == "can display list") return canDisplayFormat();
    if (name == "elins view export") return elinsViewFormat();
    if (name == "lumibus view export") return lumibusViewFormat();
    return linDisplayFormat();
}

// These names serve as keys for formatNamed() and as part of the test row titles. Each one adds
// four rows to the test of both languages and two to the test of the unknown word, so the twelve
// give 48 and 24 rows.
const char *const kFormats[] = {"ncan",           "kwp",
                                "canlist",        "linlist",
                                "key canlist",    "key linlist",
                                "uds list",       "elins playback",
                                "can display list", "lin display list",
                                "elins view export", "lumibus view export"};

// The formats whose readers refuse a damaged line alone (the key-image
// lists keep their own reader for now).
const char *const kLineFormats[] = {"ncan",           "kwp",
                                    "canlist",        "linlist",
                                    "uds list",       "can display list",
                                    "lin display list", "elins view export",
                                    "lumibus view export"};

} // namespace

// Qt Test runs the private slots in the order of their declaration, initTestCase() before the
// others, and fills the table of a test from the slot of the same name with _data. The slots share
// no members: each installs its own Language and uses its own folder.
class TestFileWords : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void catalogues();
    void sameMeaningInBothLanguages_data();
    void sameMeaningInBothLanguages();
    void unknownWordRefusedWithItsLine_data();
    void unknownWordRefusedWithItsLine();
    void shippedKwpListUnderEnglish();
    void englishWordsOfOlderFiles();
    void olderEnglishNames_data();
    void olderEnglishNames();
    void elinsHeaderlessLinesMustBeNumbers();
    void damagedLineRefusedAlone_data();
    void damagedLineRefusedAlone();
};

// Since this runs before all tests, the folder is known before the first vocabulary is asked for
// its words. The Language objects load their catalogue separately and are not affected by it.
void TestFileWords::initTestCase()
{
    // The readers look for the catalogues beside the program, as start-up does.
    FileWords::setCatalogueFolder(QString::fromUtf8(FERRO_QM_DIR));
}

// Every vocabulary knows its words in both catalogues, and no form of one
// meaning is a form of another.
void TestFileWords::catalogues()
{
    QVERIFY(FileWords::cataloguesLoaded());
    const QList<QPair<const char *, FileWords>> vocabularies = {
        {"can frame type", ListWords::canFrameType()}, {"can type", ListWords::canType()},
        {"can frame format", ListWords::canFrameFormat()}, {"can e2e", ListWords::canE2E()},
        {"lin type", ListWords::linType()},           {"lin check", ListWords::linCheck()},
        {"lin e2e", ListWords::linE2E()},             {"ncan read/write", NcanListFile::readWriteWords()},
        {"kwp type", KwpListFile::typeWords()},       {"uds address", UdsListFile::addrTypeWords()}};
    for (const auto &v : vocabularies) {
        // A word that stood for two meanings could not be read back to one of them, so each
        // vocabulary must report none. The name from the list is printed on failure, as the check
        // itself is the same for all of them.
        QVERIFY2(v.second.ambiguous().isEmpty(), v.first);
        for (int m = 0; m < v.second.count(); ++m) {
            const QString stored = v.second.stored(m);
            if (stored == QLatin1String("CAN") || stored == QLatin1String("CANFD"))
                continue; // written as they stand in every language
            // Two forms are the least possible: the source word that goes into the file and its
            // English translation. Older English names add to them. A translation missing from the
            // catalogue shows here as a single form.
            QVERIFY2(v.second.forms(m).size() >= 2, qPrintable(QStringLiteral("%1: %2 has no English form")
                                                                    .arg(QLatin1String(v.first), stored)));
        }
    }
    // Under English the page shows the English word and the file keeps the source word.
    Language english(English);
    QVERIFY(english.loaded());
    QCOMPARE(NcanListFile::readWriteWords().shown(1), QStringLiteral("Read data"));
    QCOMPARE(NcanListFile::readWriteWords().stored(1), QStringLiteral("读数据"));
}

void TestFileWords::sameMeaningInBothLanguages_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<int>("writer");
    QTest::addColumn<int>("reader");
    // Four rows per format: each writer language with each reader language. The two cases with the
    // same language are kept, since they show whether a failure comes from the format itself or
    // from the change of language.
    for (const char *name : kFormats) {
        for (Lang w : {Chinese, English}) {
            for (Lang r : {Chinese, English})
                QTest::addRow("%s written %s read %s", name, langName(w), langName(r)) << QByteArray(name) << int(w)
                                                                                    << int(r);
        }
    }
}

// A reference text is made first under Chinese, in its own folder, and the file of the row's
// writer language is then read under the reader language and compared with it. The reference must
// not be empty, as two empty texts would compare equal and prove nothing.
void TestFileWords::sameMeaningInBothLanguages()
{
    QFETCH(QByteArray, format);
    QFETCH(int, writer);
    QFETCH(int, reader);
    const Format f = formatNamed(format);
    QTemporaryDir dir;

    // What the format means: written and read under Chinese, the language
    // its words were defined in.
    QString expected;
    {
        Language zh(Chinese);
        QTemporaryDir ref;
        const QString path = f.write(ref.path());
        QVERIFY(!path.isEmpty());
        QList<int> refused;
        expected = f.read(path, &refused);
        QVERIFY(refused.isEmpty());
        QVERIFY(!expected.isEmpty());
        // A format that keeps every field gives back what was written.
        if (f.written)
            QCOMPARE(expected, f.written());
    }

    QString path;
    {
        // The block ends before the reader's Language is made. Otherwise the writer's catalogue
        // would still be installed below it and could supply words that the reader's own does not
        // have.
        Language l(static_cast<Lang>(writer));
        QVERIFY(l.loaded());
        path = f.write(dir.path());
        QVERIFY(!path.isEmpty());
    }
    Language l(static_cast<Lang>(reader));
    QList<int> refused;
    const QString got = f.read(path, &refused);
    QCOMPARE(refused, QList<int>());
    QCOMPARE(got, expected);
}

void TestFileWords::unknownWordRefusedWithItsLine_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<int>("reader");
    for (const char *name : kFormats) {
        for (Lang r : {Chinese, English})
            QTest::addRow("%s read %s", name, langName(r)) << QByteArray(name) << int(r);
    }
}

void TestFileWords::unknownWordRefusedWithItsLine()
{
    QFETCH(QByteArray, format);
    QFETCH(int, reader);
    const Format f = formatNamed(format);
    QTemporaryDir dir;
    Language l(static_cast<Lang>(reader));
    int badLine = 0;
    const QString path = f.withUnknownWord(dir.path(), &badLine);
    QVERIFY(!path.isEmpty());
    QList<int> refused;
    const QString got = f.read(path, &refused);
    // The list must hold exactly this one line. It fails if the row is accepted, if a good
    // neighbour is refused too, or if the line is counted from another start.
    QCOMPARE(refused, QList<int>{badLine});
    if (f.takenWhole) {
        QVERIFY2(got.isEmpty(), qPrintable(got));
        return;
    }
    // The other rows, in either language's words, are read.
    QVERIFY2(!got.isEmpty() && !got.startsWith(QLatin1String("no ")), qPrintable(got));
}

// The shipped example keeps its init and response rows under English.
void TestFileWords::shippedKwpListUnderEnglish()
{
    Language english(English);
    const ListFile::Content c = KwpListFile::read(QStringLiteral(FERRO_SOURCE_DIR "/examples/kwp-demo.kwplist"));
    QCOMPARE(c.status, ListFile::Status::Ok);
    QVERIFY(c.errors.isEmpty());
    QList<int> types;
    // Under English the records hold the English word, as the last check shows with "5-baud init",
    // so the type is found through typeIndexOf() and not by comparing with the Chinese word. Types
    // 0, 1 and 3 must all occur; a word that fell back to a default would leave one of them out.
    for (const QStringList &r : c.records)
        types << KwpRecord::typeIndexOf(r.at(1));
    QVERIFY(types.contains(0));
    QVERIFY(types.contains(1));
    QVERIFY(types.contains(3));
    QCOMPARE(c.records.first().at(1), QStringLiteral("5-baud init"));
}

// Files that older versions wrote under English hold the English words; a
// Chinese interface reads their meaning, not a default.
void TestFileWords::englishWordsOfOlderFiles()
{
    Language chinese(Chinese);
    QTemporaryDir dir;
    const QString keys = writeBytes(dir.filePath("old.canlist"), "QUELLAN CAN List File V1.0\r\nt\r\n"
                                                                 "1,0x123,0,,Extended frame,CANFD BRS,Remote frame,10,1\r\n");
    const QList<OFFLINE_CAN_DATA> can = KeyListFrames::readCan(keys, KeyImage::kMaxSingleFrames).can;
    // QCOMPARE leaves the function when it fails, so first() below is not called on an empty list.
    // The same guard stands before each use of first() in this test.
    QCOMPARE(can.size(), 1);
    // 0x80000000 from "Extended frame", 0x40000000 from "Remote frame" and the ID 0x123 add up to
    // 0xC0000123. Had one word been replaced by a default, its bit would be missing.
    QCOMPARE(can.first().ID, 0xC0000123u);
    QCOMPARE(int(can.first().Flags), 5);

    const ListFile::Content ncan = NcanListFile::parse("QUELLAN NCAN List File V1.0\r\nt\r\n"
                                                       "1,Read,11,33,0,3,,20000,1,\r\n");
    QCOMPARE(ncan.records.size(), 1);
    NCAN_MSG m;
    QVERIFY(NcanSendRecords::rowRecord(ncan.records.first(), 0, &m));
    QCOMPARE(int(m.ReadFlag), 1);

    const CanListFile::List list = CanListFile::fromContent(
        ListFile::parse("QUELLAN CAN List File V1.0\r\nt\r\nSettings,2,1,5,0\r\n"
                        "1,0x123,8,,Extended,CANFD Fast,Data Frame,10,1,,Enabled,5\r\n",
                        CanListFile::magic()));
    // The line begins with the English "Settings" and must still be taken as the settings and not
    // as a frame row; its second cell, 2, becomes the mode. The frame row then holds the Chinese
    // source words, so code that works on the rows sees one spelling whatever the file used.
    QVERIFY(list.hasSettings);
    QCOMPARE(list.settings.mode, 2);
    QCOMPARE(list.rows.size(), 1);
    QCOMPARE(list.rows.first().at(CanSendPlan::FFrameType), QStringLiteral("扩展帧"));
    QCOMPARE(list.rows.first().at(CanSendPlan::FCanType), QStringLiteral("CANFD加速"));
    QCOMPARE(list.rows.first().at(CanSendPlan::FE2E), QStringLiteral("使能"));

    const ListFile::Content kwp = KwpListFile::parse("QUELLAN KWP List File V1.0\r\nt\r\n"
                                                     "1,Response,0x81,0x10,0xf1,0x21,01,100,\r\n");
    QCOMPARE(kwp.records.size(), 1);
    QCOMPARE(KwpRecord::typeIndexOf(kwp.records.first().at(1)), 3);

    // The LIN view's user checksum model, "User" before it was "Custom".
    for (const char *mode : {"User", "Custom", "自定义"}) {
        const QByteArray bytes = QByteArray("\xEF\xBB\xBFPODLCAN&LIN Display List File V2.0\r\n"
                                            "序号,数据类型,ID[PID],数据(Hex),校验模式,时间标识\r\n"
                                            "1,Master Write,3C[3C],01 02,")
            + mode + ",0.000000\r\n";
        QList<int> refused;
        const QString frames = linDisplayFrames(writeBytes(dir.filePath("user.csv"), bytes), &refused);
        QVERIFY2(refused.isEmpty(), mode);
        // For the row with data 01 02 the parts are type, PID, length, data, checksum and then the
        // checksum model, which is index 5. All three spellings must give model 2.
        QCOMPARE(frames.split(QLatin1Char(' '), Qt::SkipEmptyParts).value(5), QStringLiteral("2"));
    }
}

// A word's English name changed between versions: the name older versions
// wrote keeps its meaning beside the current one.
void TestFileWords::olderEnglishNames_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("meaning");
    // The number is the index of the meaning within its vocabulary. Several names may share one,
    // as "CANFD Fast" and "CANFD BRS" both mean 2. The words are plain ASCII, which the
    // fromLatin1() below relies on.
    const struct { const char *field, *word; int meaning; } rows[] = {
        {"CAN frame type", "Standard frame", 0}, {"CAN frame type", "Extended frame", 1},
        {"CAN frame type", "Extended", 1},       {"CAN type", "CANFD Fast", 2},
        {"CAN type", "CANFD BRS", 2},            {"CAN frame format", "Data Frame", 0},
        {"CAN frame format", "Data frame", 0},   {"CAN frame format", "Remote Frame", 1},
        {"CAN frame format", "Remote frame", 1}, {"CAN frame format", "Remote", 1},
        {"LIN type", "Sync break", 0},           {"LIN type", "Master write", 1},
        {"LIN type", "Master read", 2},          {"LIN type", "Master Read", 2},
        {"LIN checksum", "Classic checksum", 0}, {"LIN checksum", "Enhanced checksum", 1},
        {"LIN checksum", "Enhanced", 1},         {"NCAN read/write", "Write", 0},
        {"NCAN read/write", "Read", 1},          {"NCAN read/write", "Read data", 1},
        {"UDS address", "Physical address", 0},  {"UDS address", "Functional address", 1},
        {"UDS address", "Functional", 1},
    };
    for (const auto &r : rows)
        QTest::addRow("%s %s", r.field, r.word) << QString::fromLatin1(r.field) << QString::fromLatin1(r.word) << r.meaning;
}

void TestFileWords::olderEnglishNames()
{
    QFETCH(QString, field);
    QFETCH(QString, word);
    QFETCH(int, meaning);
    Language chinese(Chinese);
    // The table keeps the functions and not their results, so a vocabulary is built when the test
    // asks for it, after the Chinese catalogue has been installed.
    const QHash<QString, std::function<FileWords()>> fields = {
        {"CAN frame type", ListWords::canFrameType}, {"CAN type", ListWords::canType},
        {"CAN frame format", ListWords::canFrameFormat}, {"LIN type", ListWords::linType},
        {"LIN checksum", ListWords::linCheck}, {"NCAN read/write", NcanListFile::readWriteWords},
        {"UDS address", UdsListFile::addrTypeWords},
    };
    // This check has to come first: for a missing key value() returns an empty std::function, and
    // calling that throws.
    QVERIFY(fields.contains(field));
    QCOMPARE(fields.value(field)().meaning(word), meaning);
}

// Without a header only lines whose first five cells are numbers are rows;
// the others are counted with their lines, and bytes that are no text give
// no frame at all.
void TestFileWords::elinsHeaderlessLinesMustBeNumbers()
{
    QTemporaryDir dir;
    const QString path = writeBytes(dir.filePath("h.txt"), "# recorded by hand\n"
                                                          "100,3,0x0A,0x010,2,1,2\n"
                                                          "x,y,z,w,v\n"
                                                          "200,2,10,020,1,7\n"
                                                          "a,,b,,c,d,e\n");
    ElinsPlaybackFile::Counts counts;
    QCOMPARE(elinsCache(path, &counts), QStringLiteral("3 10 16 0102 100|2 10 16 07 200"));
    QCOMPARE(counts.refusedLines, qint64(2));
    QCOMPARE(counts.refusedLineNumbers, (QList<qint64>{3, 5}));

    // Random bytes with plenty of commas and line ends.
    QByteArray noise;
    // A fixed start value and unsigned arithmetic that wraps at 32 bits give the same bytes in
    // every run, so a failure can be repeated. Only the top byte of each step is used.
    quint32 x = 12345;
    for (int i = 0; i < 200000; ++i) {
        x = x * 1103515245u + 12345u;
        const char c = char(x >> 24);
        // Zero bytes become commas, every seventh byte is a comma, and every 61st a line end
        // unless it is also a seventh. That makes about 2800 line ends in 200000 bytes, besides
        // the random ones, and explains why more than 1000 refused lines can be asked for.
        noise.append(c == '\0' ? ',' : (i % 7 == 0 ? ',' : (i % 61 == 0 ? '\n' : c)));
    }
    const QString random = writeBytes(dir.filePath("noise.txt"), noise);
    ElinsPlaybackFile::Counts noiseCounts;
    QCOMPARE(elinsCache(random, &noiseCounts), QStringLiteral("no records"));
    QVERIFY(noiseCounts.refusedLines > 1000);
}

void TestFileWords::damagedLineRefusedAlone_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QByteArray>("damage");
    for (const char *name : kLineFormats) {
        for (const char *damage : {"zero byte", "no UTF-8", "last line cut"}) {
            // Only readers that insist on UTF-8 are given the broken sequence. Five of the nine
            // formats do, so there are 9 x 2 + 5 = 23 rows.
            if (QByteArray(damage) == "no UTF-8" && !formatNamed(name).utf8Only)
                continue;
            QTest::addRow("%s %s", name, damage) << QByteArray(name) << QByteArray(damage);
        }
    }
}

// The whole file is decoded: a zero byte or bytes that are no UTF-8 in a
// row refuse that row with its line and no other, and a last row that has
// lost its line end (and so maybe the end of its last field) is refused
// with its line, never read as whole.
void TestFileWords::damagedLineRefusedAlone()
{
    // The file is written and read undamaged first, which gives the rows to compare with and
    // proves that none is refused beforehand. The damage is then done to the bytes on disk, so it
    // meets the reader in the same way as a broken file would.
    QFETCH(QByteArray, format);
    QFETCH(QByteArray, damage);
    const Format f = formatNamed(format);
    Language zh(Chinese);
    QTemporaryDir dir;
    const QString path = f.write(dir.path());
    QVERIFY(!path.isEmpty());
    QList<int> none;
    const QString whole = f.read(path, &none);
    QVERIFY(none.isEmpty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    // The offsets, the line count and the cut below all assume that the last byte is a line end.
    // Without one, the number of '\n' would be one less than the number of lines.
    QVERIFY(bytes.endsWith('\n'));
    // The lines, the last one (its line end) last; the second to last row
    // is damaged in the middle of its text, or the last loses its line end
    // and last character.
    const int last = bytes.lastIndexOf('\n', bytes.size() - 2) + 1;
    // The searches start before the line end that closes the row in question. In
    // "h\r\na\r\nbb\r\n" the last row starts at 6 and the one before at 3, and the count gives 3
    // lines.
    const int before = bytes.lastIndexOf('\n', last - 2) + 1;
    const int lines = bytes.count('\n');
    int badLine = 0;
    if (damage == "last line cut") {
        // Removes the line end and one more character: three bytes for "\r\n", two for "\n". The
        // number of lines was counted before the cut, so it still names the last row.
        bytes.chop(bytes.endsWith("\r\n") ? 3 : 2);
        badLine = lines;
    } else {
        const int at = before + (last - before) / 2;
        // 0xC3 opens a two-byte UTF-8 sequence, and 0x28 cannot continue it. The zero byte is made
        // with a count, because QByteArray("\0") would be empty. Neither insertion holds a line
        // end, so the line numbers do not move.
        bytes.insert(at, damage == "zero byte" ? QByteArray(1, '\0') : QByteArray("\xC3\x28"));
        badLine = lines - 1;
    }
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    QList<int> refused;
    const QString got = f.read(path, &refused);
    QCOMPARE(refused, QList<int>{badLine});
    // The other rows are read as before.
    const QStringList wholeRows = whole.split(QLatin1Char('|'));
    // Fewer parts than before shows that the damaged row is gone, and each remaining part must be
    // found unchanged among the old ones. This covers formats that print more than one part per
    // row, such as the CAN send list with its settings and E2E parts.
    const QStringList gotRows = got.split(QLatin1Char('|'));
    QVERIFY2(!got.isEmpty() && gotRows.size() < wholeRows.size(), qPrintable(got));
    for (const QString &r : gotRows)
        QVERIFY2(wholeRows.contains(r), qPrintable(r));
}

// The class with Q_OBJECT is defined in this source file, so the code moc generates for it has to
// be included after the definition; the tests could not be linked without it.
FERRO_TEST_MAIN(TestFileWords)
#include "tst_file_words.moc"
