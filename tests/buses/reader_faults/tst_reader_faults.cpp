// The readers of the text files a user gives, walked with the three ways a
// file is not text as it should be: a zero byte in the middle, a file that
// ends inside a multi-byte character, and a last line cut short. Each
// reader refuses what it cannot read, or names it with its line and the
// reason; none reads up to the fault and keeps quiet about the rest.
#include "appsettings.h"
#include "cantracereaders.h"
#include "canusersignalfile.h"
#include "curvecsv.h"
#include "dbcdecoder.h"
#include "elinslistfile.h"
#include "filewords.h"
#include "kwplistfile.h"
#include "ldfdecoder.h"
#include "linlistfile.h"
#include "lintracereaders.h"
#include "linusersignalfile.h"
#include "listfile.h"
#include "projectfile.h"
#include "scriptedprompter.h"
#include "showwindowregistry.h"
#include "siggen.h"
#include "testenv.h"
#include "traceemitter.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

// What a reader said about a file: the lines it named, with their reasons.
struct Said {
    bool refused = false; // the whole file was refused with a reason
    QList<FileLineError> lines;
};

using Reader = std::function<Said(const QByteArray &bytes)>;

template <class Rec>
Said traceSaid(const TraceReadReport &r)
{
    Said s;
    for (int i = 0; i < r.invalidLines.size(); ++i)
        s.lines.append({int(r.invalidLines.at(i)), r.invalidReasons.value(i)});
    return s;
}

template <class Rec>
Reader traceReader(TraceReadReport (*read)(const TraceSource &, RecordSink<Rec> &), const QString &name)
{
    return [read, name](const QByteArray &bytes) {
        QByteArray data = bytes;
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        QList<Rec> out;
        ListSink<Rec> sink(out);
        TraceProgress progress;
        return traceSaid<Rec>(read(TraceSource{buffer, name, true, progress}, sink));
    };
}

TraceReadReport linDisplayList(const TraceSource &src, RecordSink<LIN_EX_MSG> &out)
{
    return readLinDisplayList(src, out);
}

TraceReadReport linListFile(const TraceSource &src, RecordSink<LIN_EX_MSG> &out)
{
    return readLinListFile(src, out);
}

QString tempPath(const QString &name)
{
    static QTemporaryDir dir;
    return dir.filePath(name);
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The readers, each with a good file whose last two lines are frames,
// records or values (the faults go into them), and whether its writer
// ends every line (then a last line without its end was cut short).
struct Case {
    const char *name;
    QByteArray good; // ends with a line end
    bool linesEnd;
    Reader read;
    // The reader names faults in its own words (any reason with the line
    // will do); otherwise with the shared reasons of FileLineErrors.
    bool ownWords = false;
};

// The line of a "<file>:<line>: <text>" problem; 0 for none.
FileLineError problemLine(const QString &problem)
{
    const QStringList parts = problem.split(QLatin1Char(':'));
    for (int i = 1; i + 1 < parts.size(); ++i) {
        bool ok = false;
        const int line = parts.at(i).toInt(&ok);
        if (ok)
            return {line, parts.mid(i + 1).join(QLatin1Char(':')).trimmed()};
    }
    return {};
}

Said listSaid(const ListFile::Content &c)
{
    Said s;
    s.refused = c.status != ListFile::Status::Ok;
    s.lines = c.errors;
    return s;
}

// The lines a message box names ("第 N 行：reason", FileLineErrors::report).
QList<FileLineError> namedLines(const QStringList &texts)
{
    static const QRegularExpression named(QStringLiteral("^第 (\\d+) 行：(.*)$"), QRegularExpression::MultilineOption);
    QList<FileLineError> lines;
    for (const QString &text : texts) {
        QRegularExpressionMatchIterator it = named.globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            lines.append({m.captured(1).toInt(), m.captured(2)});
        }
    }
    return lines;
}

// A project's main window, as far as a load needs one.
class NoWindow : public ProjectHost
{
public:
    QWidget *projectDialogParent() override { return nullptr; }
    void saveCurveWindows() override {}
    void mirrorDevSettings() override {}
    QStringList viewDockNames() const override { return {}; }
    QByteArray projectGeometry() const override { return {}; }
    QByteArray projectLayoutState() const override { return {}; }
    void stopAllChannels() override {}
    void closeAllViews() override {}
    void syncMainSettings() override {}
    void restoreViews(const QStringList &) override {}
    void setPendingViews(const QStringList &, const QByteArray &) override {}
    bool restoreProjectLayout(const QByteArray &) override { return true; }
    void rescanDevices() override {}
};

// A file of a new name (the settings store keeps what it read of a file by
// its name).
QString freshPath(const QString &stem, const QString &suffix)
{
    static int serial = 0;
    return stem + QString::number(++serial) + suffix;
}

// A project as the program saves it, of a configuration with one settings
// file.
QByteArray saveProject()
{
    initConfigDir();
    {
        QSettings main(configDir + QLatin1String(kMainSettingsFile), QSettings::IniFormat);
        main.setValue(QStringLiteral("Walk/Value"), 1);
    }
    NoWindow host;
    ProjectFile project(&host);
    ScriptedPrompter prompter;
    const QString path = tempPath(QStringLiteral("saved.frzprj"));
    if (!project.saveProjectToFile(path))
        return QByteArray();
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray savedProject()
{
    static const QByteArray saved = saveProject();
    return saved;
}

QList<Case> cases()
{
    const QByteArray linList = "QUELLAN LIN List File V1.0\r\n"
                               "选择,数据类型,校验类型,帧ID(Hex),数据(Hex),时间间隔(ms),发送次数,备注,E2E,DID\r\n"
                               "1,主机写,增强校验,10,01 02,20,1,备注é,禁止,0\r\n"
                               "1,主机写,增强校验,11,03,20,1,备注é,禁止,0\r\n";
    return {
        {"signal sequence", "1\n2.5\n3\n", false,
         [](const QByteArray &b) {
             Said s;
             (void)SigGen::sequenceFromFileBytes(b, QStringLiteral("seq.txt"), &s.lines);
             return s;
         }},
        {"list file", "MAGIC\r\nA,B\r\n1,é\r\n2,x\r\n", true,
         [](const QByteArray &b) {
             Said s;
             const ListFile::Content c = ListFile::parse(b, QStringLiteral("MAGIC"));
             s.refused = c.status != ListFile::Status::Ok;
             s.lines = c.errors;
             return s;
         }},
        {"KWP list file",
         "QUELLAN KWP List File V1.0\r\n选择,数据类型,格式,目标地址,源地址,服务标识,数据(Hex),帧周期(ms),备注\r\n"
         "1,快速初始化,0x80,0x33,0xF1,0x10,01 02,20,备注é\r\n1,请求数据,0x80,0x33,0xF1,0x22,03,20,备注é\r\n",
         true, [](const QByteArray &b) { return listSaid(KwpListFile::parse(b)); }},
        {"ELINS list file",
         "QUELLAN ELINS List File V1.0\r\n选择,命令,设备ID,寄存器地址,数据长度,数据(Hex),帧周期,发送次数,注释\r\n"
         "1,0,1,16,2,01 02,20,1,注释é\r\n1,0,1,17,1,03,20,1,注释é\r\n",
         true, [](const QByteArray &b) { return listSaid(ElinsListFile::parse(b)); }},
        {"project file", savedProject(), true,
         [](const QByteArray &b) {
             const QString path = freshPath(tempPath(QStringLiteral("project")), QStringLiteral(".frzprj"));
             Said s;
             if (!writeBytes(path, b)) {
                 s.refused = true;
                 return s;
             }
             NoWindow host;
             ProjectFile project(&host);
             ScriptedPrompter prompter(QMessageBox::Yes);
             project.loadProjectFromFile(path, false);
             // Refused or loaded, a fault is named with its line.
             s.lines = namedLines(prompter.texts());
             return s;
         }},
        {"window layout file",
         "[Windows]\n1\\CANIndex=0\n1\\DBCFile=a.dbc\n1\\DevHandle=1\n1\\Type=0\nsize=1\n", true,
         [](const QByteArray &b) {
             initConfigDir();
             const QString path = freshPath(configDir + QStringLiteral("ShowWaveWindow"), QStringLiteral(".ini"));
             Said s;
             if (!writeBytes(path, b)) {
                 s.refused = true;
                 return s;
             }
             QWidget owner;
             QMdiArea area(&owner);
             ShowWindowRegistry registry(&area, &owner);
             ScriptedPrompter prompter;
             (void)registry.openLayout(QFileInfo(path).fileName());
             s.lines = namedLines(prompter.texts());
             return s;
         }},
        {"LIN list file as a trace", linList, true, traceReader<LIN_EX_MSG>(linListFile, QStringLiteral("l.linlist"))},
        {"LIN ASC", "date Mon Nov 13 09:30:15 am 2023\r\n 1.000000 L1 10 Tx 1 01 checksum = fe\r\n"
                    " 2.000000 L1 11 Rx 1 02 checksum = fd é\r\n",
         true, traceReader<LIN_EX_MSG>(readLinAsc, QStringLiteral("t.asc"))},
        {"LIN LTRC", "; é\r\n1) 1000 Pub 10 1 01 FE CL\r\n2) 2000 Pub 11 1 02 FD CL\r\n", true,
         traceReader<LIN_EX_MSG>(readLinLtrc, QStringLiteral("t.ltrc"))},
        {"LIN display list", "\xEF\xBB\xBFPODLCAN&LIN Display List File V2.0\r\n序号,ID[PID],数据(Hex),时间标识\r\n"
                             "1,10 [50],01,1.000\r\n2,11 [11],02,2.000\r\n",
         true, traceReader<LIN_EX_MSG>(linDisplayList, QStringLiteral("t.csv"))},
        {"CAN ASC", "date Mon Nov 13 09:30:15 am 2023\r\n 1.000000 1 100 Rx d 1 01\r\n 2.000000 1 101 Rx d 1 02\r\n", true,
         traceReader<CANFD_MSG>(readCanAsc, QStringLiteral("t.asc"))},
        {"LIN Melexis list", "Req: M2S, $10, $01, CK20;\r\nReq: M2S, $11, $02, CK20;\r\nReq: M2S, $12, $03, CK20;\r\n",
         false,
         [](const QByteArray &b) {
             const QString path = tempPath(QStringLiteral("m.lin"));
             Said s;
             if (!writeBytes(path, b)) {
                 s.refused = true;
                 return s;
             }
             s.lines = LinListFile::readMlx(path).errors;
             return s;
         }},
        {"curve data", "F,frame\nS,2023-11-14 09:30:15\nT,a,b\n0.1,1,2\n0.2,3,4\n", true,
         [](const QByteArray &b) {
             QByteArray data = b;
             QBuffer buffer(&data);
             buffer.open(QIODevice::ReadOnly);
             CurveCsvTexts texts;
             texts.frameTitle = QStringLiteral("F");
             texts.startTitle = QStringLiteral("S");
             texts.timeTitle = QStringLiteral("T");
             Said s;
             const CurveCsvData d = readCurveCsv(buffer, texts, QStringLiteral("c"));
             s.refused = d.error != CurveCsvData::Ok;
             s.lines = d.refused;
             return s;
         }},
        {"LIN user signals", "LIN User Signal File V1.0\r\nFrame,F,16\r\nSignal,S,8,0,1,0,V\r\n", true,
         [](const QByteArray &b) {
             QByteArray data = b;
             QBuffer buffer(&data);
             buffer.open(QIODevice::ReadOnly);
             QList<LDFDecoder::LIN_FRAME> frames;
             QString error;
             Said s;
             s.refused = !LINUserSignalFile::read(buffer, &frames, &error);
             // Refused with the lines and why, or read whole.
             if (s.refused && error.isEmpty())
                 s.refused = false;
             return s;
         }},
        {"CAN user signals", "CAN User Signal File V1.0\r\nMessage,M,100\r\nSignal,S,0,8,1,0,V\r\n", true,
         [](const QByteArray &b) {
             QByteArray data = b;
             QBuffer buffer(&data);
             buffer.open(QIODevice::ReadOnly);
             QList<DBC_MESSAGE> messages;
             QString error;
             Said s;
             s.refused = !CANUserSignalFile::read(buffer, &messages, &error) && !error.isEmpty();
             return s;
         }},
        {"DBC", "VERSION \"\"\nBU_: A\nBO_ 256 M: 8 A\n SG_ S : 0|8@1+ (1,0) [0|255] \"\" A\n", false,
         [](const QByteArray &b) {
             Said s;
             for (const DBCDecoder::Problem &p : DBCDecoder::fromData(b).Problems)
                 s.lines.append({p.line, p.text});
             return s;
         },
         true},
        {"LDF", "LIN_description_file;\nLIN_protocol_version = \"2.1\";\nLIN_language_version = \"2.1\";\n"
                "LIN_speed = 19.2 kbps;\n",
         false,
         [](const QByteArray &b) {
             const QString path = tempPath(QStringLiteral("t.ldf"));
             Said s;
             if (!writeBytes(path, b)) {
                 s.refused = true;
                 return s;
             }
             const LDFDecoder ldf(path);
             for (const QString &p : ldf.Problems)
                 s.lines.append(problemLine(p));
             return s;
         },
         true},
    };
}

// The line a fault is on and the reason it must be named with; 0: the
// reader takes the file as it is.
struct Fault {
    const char *name;
    std::function<QByteArray(const Case &)> make;
    std::function<int(const Case &)> line;
    QString reason;
};

int lineCount(const QByteArray &b)
{
    return b.count('\n');
}

QList<Fault> faults()
{
    return {
        {"zero byte in the middle",
         [](const Case &c) {
             // Into the line before the last (a frame, record or value).
             QByteArray b = c.good;
             int at = -1;
             for (int i = 0; i < lineCount(b) - 1; ++i)
                 at = b.indexOf('\n', at + 1);
             b.insert(at > 0 && b.at(at - 1) == '\r' ? at - 1 : at, QByteArray("7\0" "8", 3));
             return b;
         },
         [](const Case &c) { return lineCount(c.good) - 1; }, FileLineErrors::zeroByte()},
        {"cut inside a character",
         [](const Case &c) {
             QByteArray b = c.good;
             b.chop(b.endsWith("\r\n") ? 2 : 1);
             return b + "\xE5\x80"; // the first two bytes of a three-byte character
         },
         [](const Case &c) { return lineCount(c.good); }, FileLineErrors::cutShort()},
        {"last line cut short",
         [](const Case &c) {
             QByteArray b = c.good;
             b.chop(b.endsWith("\r\n") ? 2 : 1);
             return b;
         },
         [](const Case &c) { return c.linesEnd ? lineCount(c.good) : 0; }, FileLineErrors::cutShort()},
    };
}

} // namespace

class TestReaderFaults : public QObject
{
    Q_OBJECT

private slots:
    void walk_data();
    void walk();
};

void TestReaderFaults::walk_data()
{
    QTest::addColumn<int>("reader");
    QTest::addColumn<int>("fault");
    const QList<Case> all = cases();
    const QList<Fault> kinds = faults();
    for (int r = 0; r < all.size(); ++r) {
        for (int f = 0; f < kinds.size(); ++f)
            QTest::addRow("%s: %s", all.at(r).name, kinds.at(f).name) << r << f;
    }
}

void TestReaderFaults::walk()
{
    QFETCH(int, reader);
    QFETCH(int, fault);
    const Case c = cases().at(reader);
    const Fault f = faults().at(fault);
    // The good file reads without a word.
    const Said good = c.read(c.good);
    // (A reader in its own words may find things to say of a small file:
    // only what it says more of the faulty one counts.)
    QVERIFY2(!good.refused && (c.ownWords || good.lines.isEmpty()),
             qPrintable(QStringLiteral("the good file was refused: %1")
                            .arg(good.lines.isEmpty() ? QString() : good.lines.first().message)));
    const Said said = c.read(f.make(c));
    const int line = f.line(c);
    if (line == 0) {
        QVERIFY2(!said.refused && said.lines.size() == good.lines.size(), "the file was not taken as it is");
        return;
    }
    if (said.refused)
        return; // refused as a whole, with its reason
    QStringList named;
    for (const FileLineError &e : said.lines)
        named << QStringLiteral("%1: %2").arg(e.line).arg(e.message);
    bool found = false;
    for (const FileLineError &e : said.lines) {
        bool before = false;
        for (const FileLineError &g : good.lines)
            before = before || (g.line == e.line && g.message == e.message);
        found = found || (!before && e.line == line && (c.ownWords ? !e.message.isEmpty() : e.message == f.reason));
    }
    QVERIFY2(found, qPrintable(QStringLiteral("line %1 not named with \"%2\"; named: %3")
                                   .arg(line)
                                   .arg(f.reason, named.join(QStringLiteral(" | ")))));
}

FERRO_TEST_MAIN(TestReaderFaults)
#include "tst_reader_faults.moc"
