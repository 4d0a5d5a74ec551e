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
#include "elinsformatter.h"
#include "elinsplaybackfile.h"
#include "filewords.h"
#include "keylistframes.h"
#include "kwplistfile.h"
#include "kwprecord.h"
#include "linlistfile.h"
#include "lintracereaders.h"
#include "listwords.h"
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

enum Lang { Chinese, English };

const char *langName(Lang l)
{
    return l == English ? "English" : "Chinese";
}

// The catalogue of a language installed as start-up installs it.
class Language
{
public:
    explicit Language(Lang lang)
    {
        const char *file = lang == English ? "/lang_English.qm" : "/lang_Chinses.qm";
        m_loaded = m_translator.load(QString::fromUtf8(FERRO_QM_DIR) + QLatin1String(file));
        QCoreApplication::installTranslator(&m_translator);
    }
    ~Language() { QCoreApplication::removeTranslator(&m_translator); }
    bool loaded() const { return m_loaded; }

private:
    QTranslator m_translator;
    bool m_loaded = false;
};

QString writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return QString();
    return path;
}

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
    std::function<QString(const QString &dir)> write;
    std::function<QString(const QString &path, QList<int> *refused)> read;
    std::function<QString(const QString &dir, int *badLine)> withUnknownWord;
    // A list a key image takes whole or not at all: a refused row leaves
    // nothing read.
    bool takenWhole = false;
};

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
    return f;
}

// ------------------------------------------------------------------- KWP

Format kwpFormat()
{
    Format f;
    f.write = [](const QString &dir) {
        const FileWords types = KwpListFile::typeWords();
        QList<QStringList> rows;
        for (int t = 0; t < 4; ++t)
            rows << QStringList{"1", types.shown(t), "0x81", "0x10", "0xf1", "0x21", "01 02", "100", "x"};
        const QString path = dir + "/l.kwplist";
        return KwpListFile::write(path, rows) ? path : QString();
    };
    f.read = [](const QString &path, QList<int> *refused) {
        const ListFile::Content c = KwpListFile::read(path);
        *refused = linesOf(c.errors);
        QStringList out;
        for (const QStringList &r : c.records) {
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
    return f;
}

// ------------------------------------------------- CAN send list (.canlist)

Format canListFormat()
{
    Format f;
    f.write = [](const QString &dir) {
        const FileWords type = ListWords::canFrameType(), kind = ListWords::canType(),
                        format = ListWords::canFrameFormat(), e2e = ListWords::canE2E();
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
        s.mode = 1;
        const QString path = dir + "/l.canlist";
        return CanListFile::write(path, s, rows, true) ? path : QString();
    };
    f.read = [](const QString &path, QList<int> *refused) {
        const CanListFile::List list = CanListFile::read(path);
        *refused = linesOf(list.errors);
        QStringList out;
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
    return f;
}

// ------------------------------------------------- LIN send list (.linlist)

Format linListFormat()
{
    Format f;
    f.write = [](const QString &dir) {
        const FileWords type = ListWords::linType(), check = ListWords::linCheck(), e2e = ListWords::linE2E();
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
    return f;
}

// ------------------------------------------------------ key-image lists

Format keyCanFormat()
{
    Format f;
    f.write = [](const QString &dir) {
        QList<OFFLINE_CAN_DATA> records;
        const uint32_t ids[3] = {0x80000000u | 0x18FF0102u, 0x40000000u | 0x123u, 0x456u};
        const uint8_t flags[3] = {0, 0, 5};
        for (int i = 0; i < 3; ++i) {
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
        for (const OFFLINE_LIN_DATA &r : read.lin)
            out << QStringLiteral("%1 %2").arg(r.FrameInfo, 2, 16).arg(hex(&r, sizeof r));
        return out.join(QLatin1Char('|'));
    };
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
    f.withUnknownWord = [](const QString &dir, int *badLine) {
        *badLine = 4;
        return writeBytes(dir + "/u.qcul", "QUELLAN CAN UDS List File V1.0\n"
                                           "t\n"
                                           "1,a,10 01,Functional address,0,0 ,10\n"
                                           "1,b,11 01,Broadcast,0,0 ,10\n");
    };
    return f;
}

// ------------------------------------------- ELINS export → playback cache

ELINS_MSG elinsRecord(int code, int dev, int addr, QByteArray data, quint32 timeUs)
{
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
    for (int i = 0; i + ElinsPlaybackFile::kRecordSize <= cache.size(); i += ElinsPlaybackFile::kRecordSize) {
        ELINS_MSG m;
        std::memcpy(&m, cache.constData() + i, sizeof m);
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
        const QList<ELINS_MSG> records = {elinsRecord(2, 0x0A, 0x010, "\x01\x02", 0),
                                          elinsRecord(3, 0x0B, 0x020, "\x03\x04", 1500),
                                          elinsRecord(4, 0x0C, 0x030, "\x05", 4000)};
        QString text = QChar(0xFEFF) + formatter.headerList().join(QLatin1Char(',')) + QLatin1String("\r\n");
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
        lines << QStringList{"2", "123", "0", "", "0.001000", t(W::Receive), t(W::Standard), t(W::Remote), "CAN"}
                     .join(QLatin1Char(','));
        lines << QStringList{"3", "456", "3", "01 02 03", "0.002000", t(W::Receive), t(W::Standard),
                             t(W::DataFrame), t(W::FdFast)}
                     .join(QLatin1Char(','));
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
        out << QStringLiteral("%1 %2 %3").arg(m.MsgType).arg(m.PID).arg(m.DataLen);
    return out.join(QLatin1Char('|'));
}

Format linDisplayFormat()
{
    Format f;
    f.write = [](const QString &dir) {
        auto t = [](const char *w) { return QCoreApplication::translate("LINFileData", w); };
        QStringList lines;
        lines << QChar(0xFEFF) + QStringLiteral("PODLCAN&LIN Display List File V2.0");
        lines << QStringList{t("序号"), t("数据类型"), QStringLiteral("ID[PID]"), t("时间标识")}.join(QLatin1Char(','));
        lines << QStringList{"1", t("主机读"), "3C[3C]", "0.000000"}.join(QLatin1Char(','));
        lines << QStringList{"2", t("从机写"), "10[50]", "0.001000"}.join(QLatin1Char(','));
        lines << QStringList{"3", t("同步间隔"), "00[00]", "0.002000"}.join(QLatin1Char(','));
        return writeBytes(dir + "/d.csv", (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    };
    f.read = linDisplayFrames;
    f.withUnknownWord = [](const QString &dir, int *badLine) {
        *badLine = 3;
        return writeBytes(dir + "/u.csv", "\xEF\xBB\xBFPODLCAN&LIN Display List File V2.0\r\n"
                                          "序号,数据类型,ID[PID],时间标识\r\n"
                                          "1,Hauptlesen,3C[3C],0.000000\r\n"
                                          "2,Master Read,3C[3C],0.001000\r\n");
    };
    return f;
}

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
    return linDisplayFormat();
}

const char *const kFormats[] = {"ncan",        "kwp",      "canlist",        "linlist",          "key canlist",
                                "key linlist", "uds list", "elins playback", "can display list", "lin display list"};

} // namespace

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
    void elinsHeaderlessLinesMustBeNumbers();
};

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
        QVERIFY2(v.second.ambiguous().isEmpty(), v.first);
        for (int m = 0; m < v.second.count(); ++m) {
            const QString stored = v.second.stored(m);
            if (stored == QLatin1String("CAN") || stored == QLatin1String("CANFD"))
                continue; // written as they stand in every language
            QVERIFY2(v.second.forms(m).size() >= 2, qPrintable(QStringLiteral("%1: %2 has no English form")
                                                                    .arg(QLatin1String(v.first), stored)));
        }
    }
    // Under English the page shows the English word and the file keeps the source word.
    Language english(English);
    QVERIFY(english.loaded());
    QCOMPARE(NcanListFile::readWriteWords().shown(1), QStringLiteral("Read"));
    QCOMPARE(NcanListFile::readWriteWords().stored(1), QStringLiteral("读数据"));
}

void TestFileWords::sameMeaningInBothLanguages_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<int>("writer");
    QTest::addColumn<int>("reader");
    for (const char *name : kFormats) {
        for (Lang w : {Chinese, English}) {
            for (Lang r : {Chinese, English})
                QTest::addRow("%s written %s read %s", name, langName(w), langName(r)) << QByteArray(name) << int(w)
                                                                                    << int(r);
        }
    }
}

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
    }

    QString path;
    {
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
    QCOMPARE(can.size(), 1);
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
    quint32 x = 12345;
    for (int i = 0; i < 200000; ++i) {
        x = x * 1103515245u + 12345u;
        const char c = char(x >> 24);
        noise.append(c == '\0' ? ',' : (i % 7 == 0 ? ',' : (i % 61 == 0 ? '\n' : c)));
    }
    const QString random = writeBytes(dir.filePath("noise.txt"), noise);
    ElinsPlaybackFile::Counts noiseCounts;
    QCOMPARE(elinsCache(random, &noiseCounts), QStringLiteral("no records"));
    QVERIFY(noiseCounts.refusedLines > 1000);
}

FERRO_TEST_MAIN(TestFileWords)
#include "tst_file_words.moc"
