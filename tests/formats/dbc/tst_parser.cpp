// The DBC parser on inline texts and on the example database.

#include "dbccoding.h"
#include "dbcdecoder.h"
#include "englishui.h"
#include "testenv.h"
#include "tst_dbc.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTextCodec>
#include <QtTest>

#include <cstring>

namespace {

// Feeds text straight into the decoder without a file. The codec is only the configured choice;
// bytes that are not valid UTF-8 are detected whatever it says, as codecs() checks. Problems count
// the lines of this text from 1.
DBCDecoder parse(const QByteArray &text, const QString &codec = QStringLiteral("UTF8"))
{
    return DBCDecoder::fromData(text, codec);
}

// Returns the first message with exactly this name, or null. The pointer leads into db.Messages,
// so db must be a named object that outlives it and is not changed; with a temporary decoder it
// would dangle.
const DBC_MESSAGE *message(const DBCDecoder &db, const QString &name)
{
    for (const DBC_MESSAGE &m : db.Messages) {
        if (m.Name == name)
            return &m;
    }
    return nullptr;
}

// Searches only the first message of that name, unlike getSignalByName, which goes on to later
// messages with the same name. If either part is missing the result is null; the lifetime rule of
// message() applies.
const DBC_SIGNAL *signal(const DBCDecoder &db, const QString &msg, const QString &sig)
{
    if (const DBC_MESSAGE *m = message(db, msg)) {
        for (const DBC_SIGNAL &s : m->Signals) {
            if (s.Name == sig)
                return &s;
        }
    }
    return nullptr;
}

bool hasProblemAt(const DBCDecoder &db, int line, const QString &part)
{
    for (const DBCDecoder::Problem &p : db.Problems) {
        if (p.line == line && p.text.contains(part))
            return true;
    }
    return false;
}

// An existing file of that name is replaced. f is destroyed on return, which flushes and closes
// it, so the caller can read the content at once.
QString writeTemp(const QString &name, const QByteArray &bytes)
{
    const QString path = TestEnv::root() + QLatin1Char('/') + name;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

// A BA_ line gives the position in the VFrameFormat list, counted from 0: 0 StandardCAN, 1
// ExtendedCAN, 3 J1939PG, 14 StandardCAN_FD, 15 ExtendedCAN_FD. Adding or removing a "reserved"
// entry would shift the values the attribute tests use.
const QByteArray kAttrDefs = "BA_DEF_ BO_ \"GenMsgCycleTime\" INT 0 65535;\n"
                             "BA_DEF_ BO_ \"VFrameFormat\" ENUM \"StandardCAN\",\"ExtendedCAN\",\"reserved\","
                             "\"J1939PG\",\"reserved\",\"reserved\",\"reserved\",\"reserved\",\"reserved\","
                             "\"reserved\",\"reserved\",\"reserved\",\"reserved\",\"reserved\","
                             "\"StandardCAN_FD\",\"ExtendedCAN_FD\";\n"
                             "BA_DEF_ BO_ \"CANFD_BRS\" ENUM \"0\",\"1\";\n";

// Lines of every kind of problem the parser names.
const QByteArray kProblems = "VERSION \"\"\n"                                    // 1
                             "This is not a dbc\n"                                // 2
                             "BO_ x Bad: 8 X\n"                                   // 3
                             " SG_ Lost : 0|8@1+ (1,0) [0|255] \"\" Y\n"          // 4
                             "BO_ 1 M: z X\n"                                     // 5
                             "BO_ 2 N: 8 X\n"                                     // 6
                             " SG_ A : 0|8@1+ (x,0) [0|255] \"\" Y\n"             // 7
                             " SG_ B : 8|8@1+ (1,0) [a|b] \"\" Y\n"               // 8
                             " SG_ C : 16|8@2+ (1,0) [0|255] \"\" Y\n"            // 9
                             "CM_ BO_ two \"x\";\n"                               // 10
                             "VAL_ 2 B zero \"z\" 1 \"one\" ;\n"                  // 11
                             "VAL_ 2 B \"z\" ;\n"                                 // 12
                             "SIG_VALTYPE_ 2 A 1;\n"                              // 13
                             "BA_DEF_ BO_ \"Y\" WORD 0 1;\n"                      // 14
                             "BA_DEF_ BO_ \"GenMsgCycleTime\" INT 0 65535;\n"     // 15
                             "BA_ \"GenMsgCycleTime\" BO_ 2 1O0;\n"               // 16
                             "BO_ 3 Short :\n"                                    // 17
                             "BO_ 2 Again: 8 X\n"                                 // 18
                             "BO_ 4 Long: 65 X\n";                                // 19

} // namespace

void TestDBC::initTestCase()
{
    QVERIFY(EnglishUi::install());
}

// Reads the example database and compares a sample of its messages, signals and attributes. It
// must parse without a problem; the first five reasons are printed if it does not. Changes to
// demo.dbc may need the counts here changed too.
void TestDBC::demoDatabase()
{
    const DBCDecoder db(QStringLiteral(FERRO_EXAMPLES_DIR "/demo.dbc"), QStringLiteral("UTF8"));
    QVERIFY(db.FileRead);
    QVERIFY2(db.Problems.isEmpty(), qPrintable(db.problemLines(5).join('\n')));
    QCOMPARE(db.Messages.size(), 6);
    QCOMPARE(db.Protocol, 0);

    const DBC_MESSAGE *engine = message(db, "EngineData");
    QVERIFY(engine);
    QCOMPARE(engine->ID, 0x100u);
    QCOMPARE(int(engine->Length), 8);
    QCOMPARE(engine->Sender, QStringLiteral("EngineECU"));
    QCOMPARE(engine->CycleTime, 10u);
    QCOMPARE(engine->Comment, QStringLiteral("Engine state, every 10 ms"));
    QCOMPARE(int(engine->CANFDFlag), 0);

    const DBC_SIGNAL *rpm = signal(db, "EngineData", "EngineSpeed");
    QVERIFY(rpm);
    QCOMPARE(rpm->Factor, 0.25);
    QCOMPARE(rpm->Max, 16383.75);
    QCOMPARE(rpm->Unit, QStringLiteral("rpm"));
    QCOMPARE(rpm->Receivers, QStringList({"Tester", "ChassisECU"}));
    QCOMPARE(rpm->Comment, QStringLiteral("Crankshaft speed"));
    QCOMPARE(signal(db, "EngineData", "EngineTemp")->RawValue, quint64(60)); // attribute value

    const DBC_MESSAGE *climate = message(db, "ClimateStatus");
    QCOMPARE(climate->ID, 0x98FF1021u);
    QCOMPARE(climate->CycleTime, 500u);
    const DBC_MESSAGE *fd = message(db, "ChassisFD");
    QCOMPARE(int(fd->Length), 32);
    QCOMPARE(int(fd->CANFDFlag), 1);
    QCOMPARE(int(fd->BRSFlag), 1);
    QCOMPARE(signal(db, "ChassisFD", "SteeringAngle")->IsSigned, 1);
    const DBC_MESSAGE *doors = message(db, "DoorStatus");
    QCOMPARE(int(doors->CANFDFlag), 0);
    QCOMPARE(int(doors->BRSFlag), 0);

    // MuxType is 2 for the switch, 1 for a signal that depends on the switch and 0 for a plain
    // one; MuxValue 2 is the switch value that selects Odometer.
    QCOMPARE(signal(db, "BodyInfo", "InfoMux")->MuxType, 2);
    QCOMPARE(signal(db, "BodyInfo", "Odometer")->MuxType, 1);
    QCOMPARE(int(signal(db, "BodyInfo", "Odometer")->MuxValue), 2);
    QCOMPARE(signal(db, "VehicleData", "Gear")->ValueDescs.first(), QStringLiteral("7 - R"));
    QCOMPARE(signal(db, "DoorStatus", "LockState")->ValueDescs.size(), 4);

    QCOMPARE(db.AttributeDefs.size(), 8);
    QCOMPARE(db.AttributeDefs.at(0).ObjectType, QStringLiteral(" "));
    QCOMPARE(db.AttributeDefs.at(0).Value, QStringLiteral("CAN FD")); // a quoted default with a blank
}

void TestDBC::messageLines()
{
    // Identifiers follow C notation: 0x100 is 256, and 0100 with its leading zero is octal 64.
    // Above 0x7FF an identifier cannot be an 11-bit one, so 4095 gets the extended flag by itself,
    // while 2147483748 is 0x80000064 and brings it along.
    const DBCDecoder db = parse("BO_ 100 Dec: 8 X\n"
                                "BO_ 0x100 Hex: 8 X\n"
                                "BO_ 0100 Oct: 8 X\n"
                                "BO_ 4095 Big: 8 X\n"
                                "BO_ 2147483748 Ext: 8 X\n"
                                "BO_ 5 Apart : 8 X\n"
                                "BO_ 6 Fd: 12 X\n"
                                "BO_ 7 NoSender: 8\n");
    QCOMPARE(message(db, "Dec")->ID, 100u);
    QCOMPARE(message(db, "Hex")->ID, 256u);
    QCOMPARE(message(db, "Oct")->ID, 64u);
    QCOMPARE(message(db, "Big")->ID, 4095u | 0x80000000u);
    QCOMPARE(message(db, "Ext")->ID, 0x80000064u);
    const DBC_MESSAGE *apart = message(db, "Apart");
    QVERIFY(apart);
    QCOMPARE(int(apart->Length), 8);
    QCOMPARE(apart->Sender, QStringLiteral("X"));
    // Twelve data bytes exceed the eight of classic CAN, so the length alone marks the message as
    // CAN FD, with no attribute needed.
    QCOMPARE(int(message(db, "Fd")->CANFDFlag), 1);
    QCOMPARE(message(db, "NoSender")->Sender, QString());
    QCOMPARE(message(db, "Dec")->CycleTime, 10u);
    QCOMPARE(int(message(db, "Dec")->IsChecked), 1);
}

void TestDBC::signalLines()
{
    const DBCDecoder db = parse("BO_ 1 M: 8 X\n"
                                " SG_ Moto : 7|16@0+ (1,0) [0|65535] \"\" Y\n"
                                " SG_ Signed : 16|8@1- (1,0) [-128|127] \"\" Y\n"
                                " SG_ Range : 24|8@1+ (0.5,10) [0|0] \"\" Y\n"
                                " SG_ Glued: 32|8@1+ (2,1) [1|511] \"V\" Y,Z\n"
                                " SG_ NoLayout : x (1,0) [0|1] \"\" Y\n");
    const DBC_SIGNAL *moto = signal(db, "M", "Moto");
    QCOMPARE(moto->ByteOrder, 0);
    // The file gives a Motorola signal by its most significant bit, and the parser stores the
    // least significant one. 7|16 runs from 7 to 0 and from 15 to 8, so StartBit is 8.
    QCOMPARE(int(moto->StartBit), 8);
    QCOMPARE(int(moto->Length), 16);
    QCOMPARE(signal(db, "M", "Signed")->IsSigned, 1);
    const DBC_SIGNAL *range = signal(db, "M", "Range");
    // [0|0] stands for no given range, so it is worked out from the raw limits: 0 * 0.5 + 10 = 10
    // and 255 * 0.5 + 10 = 137.5.
    QCOMPARE(range->Min, 10.0);
    QCOMPARE(range->Max, 137.5);
    // A colon written against the name is read as if apart.
    const DBC_SIGNAL *glued = signal(db, "M", "Glued");
    QVERIFY(glued);
    QCOMPARE(int(glued->StartBit), 32);
    QCOMPARE(glued->Factor, 2.0);
    QCOMPARE(glued->Unit, QStringLiteral("V"));
    QCOMPARE(glued->Receivers, QStringList({"Y", "Z"}));
    // An unreadable layout keeps the new-record values and is reported.
    const DBC_SIGNAL *none = signal(db, "M", "NoLayout");
    QVERIFY(none);
    QCOMPARE(int(none->Length), 0);
    QVERIFY(hasProblemAt(db, 6, "bit layout"));
}

void TestDBC::multiplexIndicators_data()
{
    QTest::addColumn<QString>("indicator");
    QTest::addColumn<int>("muxType");
    QTest::addColumn<int>("muxValue");
    QTest::newRow("plain") << "" << 0 << 0;
    QTest::newRow("switch") << "M" << 2 << 0;
    QTest::newRow("multiplexed") << "m3" << 1 << 3;
    // m3M is selected by value 3 and is a switch itself. MuxType can say only one of the two and
    // stays 1; the other goes to MuxIsSwitch.
    QTest::newRow("multiplexed switch") << "m3M" << 1 << 3; // and MuxIsSwitch
    QTest::newRow("hex value") << "m0x10" << 1 << 16;
}

void TestDBC::multiplexIndicators()
{
    QFETCH(QString, indicator);
    QFETCH(int, muxType);
    QFETCH(int, muxValue);
    const QByteArray text = "BO_ 1 M: 8 X\n SG_ S " + indicator.toLatin1() + " : 0|8@1+ (1,0) [0|255] \"\" Y\n";
    const DBCDecoder db = parse(text);
    const DBC_SIGNAL *s = signal(db, "M", "S");
    QVERIFY(s);
    QCOMPARE(s->MuxType, muxType);
    QCOMPARE(int(s->MuxValue), muxValue);
}

void TestDBC::unitsAndSemicolons()
{
    // A semicolon ends a statement only outside quotes, and quoted text is not split or squeezed
    // at its blanks. Cutting the line at blanks or semicolons first would tear units, comments and
    // value texts apart.
    const DBCDecoder db = parse("BO_ 1 M: 8 X\n"
                                " SG_ A : 0|8@1+ (1,0) [0|255] \"km h\" Y\n"
                                " SG_ B : 8|8@1+ (1,0) [0|255] \"a    b   c\" Y\n"
                                " SG_ C : 16|8@1+ (1,0) [0|255] \"x;y\" Y\n"
                                "CM_ SG_ 1 A \"one; two\";\n"
                                "VAL_ 1 B 0 \"off;line\" 1 \"on\" ;\n");
    QCOMPARE(signal(db, "M", "A")->Unit, QStringLiteral("km h"));
    QCOMPARE(signal(db, "M", "B")->Unit, QStringLiteral("a    b   c")); // quoted text as written
    QCOMPARE(signal(db, "M", "C")->Unit, QStringLiteral("x;y"));
    QCOMPARE(signal(db, "M", "A")->Comment, QStringLiteral("one; two"));
    QCOMPARE(signal(db, "M", "B")->ValueDescs, QStringList({"0 - off;line", "1 - on"}));
}

void TestDBC::commentsAndValueDescriptions()
{
    const DBCDecoder db = parse("VAL_ 1 A 1 \"early\" ;\n" // before its message: ignored
                                "BO_ 1 M: 8 X\n"
                                " SG_ A : 0|8@1+ (1,0) [0|255] \"\" Y\n"
                                " SG_ B : 8|8@1+ (1,0) [0|255] \"\" Y\n"
                                "CM_ BO_ 1 \"The \\\"main\\\" message\";\n"
                                "CM_ BU_ X \"a node\";\n"
                                "VAL_ 1 A 1.0 \"one\" 1e0 \"also one\" 2 \"two words\" ;\n"
                                "VAL_ 1 B 0 \"first\" ;\n"
                                "VAL_ 1 B 0 \"second\" ;\n"
                                "VAL_ 1 Missing 0 \"x\" ;\n"
                                "VAL_ EnvVar 0 \"env\" ;\n");
    QCOMPARE(message(db, "M")->Comment, QStringLiteral("The \"main\" message"));
    // The numbers are rewritten in short form, so 1.0 and 1e0 both become 1, the text that
    // findValueDescIndex compares with. Equal values are both kept, in file order.
    QCOMPARE(signal(db, "M", "A")->ValueDescs, QStringList({"1 - one", "1 - also one", "2 - two words"}));
    // A second VAL_ for the same signal replaces the first list instead of adding to it.
    QCOMPARE(signal(db, "M", "B")->ValueDescs, QStringList({"0 - second"}));
    // Descriptions for a signal that does not exist, for a message not yet read or for an
    // environment variable, and comments on nodes, are passed over without a problem.
    QVERIFY(db.Problems.isEmpty());
}

void TestDBC::multiLineStatements()
{
    // Statements and lines differ here in four ways: quoted text over several lines, a value list
    // over several lines, a missing semicolon, and two statements on one line. The BO_ line inside
    // the comment is text, as is the semicolon before it; otherwise Phantom would become a
    // message.
    const DBCDecoder db = parse("BO_ 1 M: 8 X\n"
                                " SG_ A : 0|8@1+ (1,0) [0|255] \"\" Y\n"
                                "CM_ BO_ 1 \"First line;\n"
                                "BO_ 999 Phantom: 8 X\n"
                                "last line\";\n"
                                "VAL_ 1 A 0 \"zero\"\n"
                                "   1 \"one\"\n"
                                "   2 \"two\" ;\n"
                                "BA_DEF_ BO_ \"GenMsgCycleTime\" INT 0 65535\n" // no ";": ends at the next keyword
                                "BA_ \"GenMsgCycleTime\" BO_ 1 50; BA_ \"GenMsgCycleTime\" BO_ 1 60;\n"
                                "BO_ 2 N: 8 X\n"
                                " SG_ B : 0|8@1+ (1,0) [0|255] \"\" Y\n");
    QCOMPARE(db.Messages.size(), 2);
    QVERIFY(!message(db, "Phantom"));
    QCOMPARE(message(db, "M")->Comment, QStringLiteral("First line;\nBO_ 999 Phantom: 8 X\nlast line"));
    QCOMPARE(signal(db, "M", "A")->ValueDescs, QStringList({"0 - zero", "1 - one", "2 - two"}));
    QCOMPARE(message(db, "M")->CycleTime, 60u); // two statements on one line, the later wins
    QVERIFY(signal(db, "N", "B"));
    QVERIFY2(db.Problems.isEmpty(), qPrintable(db.problemLines(5).join('\n')));
}

void TestDBC::strayQuoteDecodesTheRest()
{
    // The third line has three quotes, so the last one opens a text that nothing on that line
    // closes. Read as running on, it would swallow statements below; the parser reports it and
    // picks up again, so that these still take effect.
    const DBCDecoder db = parse("BO_ 1 M: 8 X\n"
                                " SG_ A : 0|8@1+ (1,0) [0|255] \"\" Y\n"
                                "CM_ BO_ 1 \"an \"odd\" comment;\n"
                                "CM_ SG_ 1 A \"signal comment\";\n"
                                "BO_ 2 N: 8 X\n"
                                " SG_ B : 0|8@1+ (1,0) [0|255] \"\" Y\n"
                                "VAL_ 2 B 1 \"on\" ;\n");
    QVERIFY(hasProblemAt(db, 3, "never closed"));
    QCOMPARE(signal(db, "M", "A")->Comment, QStringLiteral("signal comment"));
    QCOMPARE(signal(db, "N", "B")->ValueDescs, QStringList({"1 - on"}));
}

void TestDBC::attributesAndFrameFormat()
{
    // Frame format values are positions in the VFrameFormat list of kAttrDefs. Between them the
    // messages cover a value of their own, a default, a position past the list and an attribute
    // that was never defined.
    const DBCDecoder db = parse("BO_ 1 Std: 8 X\n"
                                "BO_ 2 Ext: 8 X\n"
                                "BO_ 3 Fd: 32 X\n"
                                "BO_ 4 FdNoBrs: 16 X\n"
                                "BO_ 5 PastEnum: 8 X\n"
                                "BO_ 6 J: 8 X\n"
                                + kAttrDefs
                                + "BA_DEF_ SG_ \"Start\" INT 0 100;\n"
                                  "BA_DEF_ \"Spaced\" ENUM \"a b\", \"c\" , \"d\";\n"
                                  "BA_DEF_DEF_ \"GenMsgCycleTime\" 100;\n"
                                  "BA_DEF_DEF_ \"VFrameFormat\" \"StandardCAN\";\n"
                                  "BA_DEF_DEF_ \"CANFD_BRS\" \"1\";\n"
                                  "BA_DEF_DEF_ \"Unknown\" 5;\n"
                                  "BA_ \"GenMsgCycleTime\" BO_ 1 20.9;\n"
                                  "BA_ \"VFrameFormat\" BO_ 2 1;\n"
                                  "BA_ \"VFrameFormat\" BO_ 3 14;\n"
                                  "BA_ \"VFrameFormat\" BO_ 4 14;\n"
                                  "BA_ \"CANFD_BRS\" BO_ 4 0;\n"
                                  "BA_ \"VFrameFormat\" BO_ 5 40;\n"
                                  "BA_ \"VFrameFormat\" BO_ 6 3;\n"
                                  "BA_ \"Unknown\" BO_ 1 3;\n");
    QCOMPARE(message(db, "Std")->CycleTime, 20u); // truncated; the default 100 is not used
    // This message has no cycle time of its own. It keeps the 10 of a new record although
    // BA_DEF_DEF_ gives 100; the frame format and the bit-rate switch, by contrast, do take their
    // defaults.
    QCOMPARE(message(db, "Ext")->CycleTime, 10u);
    // Value 1 is ExtendedCAN, which sets bit 31 even on an identifier that would fit 11 bits.
    QCOMPARE(message(db, "Ext")->ID, 0x80000002u);
    // Value 14 is StandardCAN_FD. This message names no CANFD_BRS and so takes the default "1",
    // while FdNoBrs has its own 0.
    QCOMPARE(int(message(db, "Fd")->CANFDFlag), 1);
    QCOMPARE(int(message(db, "Fd")->BRSFlag), 1); // the default bit-rate switch
    QCOMPARE(int(message(db, "FdNoBrs")->BRSFlag), 0);
    // 40 points past the sixteen entries of the list, so it must not be used as an index.
    QCOMPARE(message(db, "PastEnum")->ID, 5u); // no own format: the default applies
    QCOMPARE(message(db, "J")->ID, 0x80000006u);
    QCOMPARE(message(db, "Std")->Attributes.size(), 1); // only defined attributes
    // The attribute keeps its text as written; only CycleTime is cut to a whole number.
    QCOMPARE(message(db, "Std")->Attributes.first().Value, QStringLiteral("20.9"));
    QStringList spaced;
    for (const DBC_ATTRIBUTE &a : db.AttributeDefs) {
        if (a.Name == QLatin1String("Spaced"))
            spaced = a.EnumValues;
    }
    QCOMPARE(spaced, QStringList({"a b", "c", "d"}));

    // Without any attribute definitions.
    const DBCDecoder plain = parse("BO_ 1 A: 8 X\nBO_ 2 B: 64 X\n");
    QCOMPARE(plain.Messages.at(0).CycleTime, 10u);
    QCOMPARE(int(plain.Messages.at(0).CANFDFlag), 0);
    QCOMPARE(int(plain.Messages.at(1).CANFDFlag), 1);
    QCOMPARE(int(plain.Messages.at(1).BRSFlag), 0);
}

void TestDBC::defaultFrameFormatKeepsExtendedIds()
{
    // The default format must not turn extended messages into standard ones. Identifiers that need
    // more than 11 bits or carry the flag in the BO_ line stay extended: 2566852641 is 0x98FF1021
    // and 2147483748 is 0x80000064.
    const DBCDecoder db = parse("BO_ 100 Small: 8 X\n"
                                "BO_ 4095 Wide: 8 X\n"
                                "BO_ 2566852641 Flagged: 8 X\n"
                                "BO_ 2147483748 FlaggedSmall: 8 X\n"
                                "BO_ 2147483749 OwnStandard: 8 X\n"
                                + kAttrDefs
                                + "BA_DEF_DEF_ \"VFrameFormat\" \"StandardCAN\";\n"
                                  "BA_ \"VFrameFormat\" BO_ 2147483749 0;\n");
    QCOMPARE(message(db, "Small")->ID, 100u);
    QCOMPARE(message(db, "Wide")->ID, 4095u | 0x80000000u);
    QCOMPARE(message(db, "Flagged")->ID, 0x98FF1021u);
    // The flag written in the message statement wins over the default; an
    // own "StandardCAN" clears it where the identifier fits 11 bits.
    QCOMPARE(message(db, "FlaggedSmall")->ID, 0x80000064u);
    // 2147483749 is 0x80000065. Its own value 0 is StandardCAN and the number without the flag,
    // 101, fits 11 bits, so the flag goes.
    QCOMPARE(message(db, "OwnStandard")->ID, 101u);
}

void TestDBC::standardAndExtendedOfOneNumber()
{
    // 2147483904 is 0x80000100, the extended twin of 256. Statements name a message by the number
    // with its flag, so each comment and value list must reach its own message; comparing the low
    // 29 bits alone would mix up the two.
    const DBCDecoder db = parse("BO_ 256 Std: 8 X\n"
                                " SG_ S : 0|8@1+ (1,0) [0|255] \"\" Y\n"
                                "BO_ 2147483904 Ext: 8 X\n"
                                " SG_ S : 0|8@1+ (1,0) [0|255] \"\" Y\n"
                                "CM_ BO_ 2147483904 \"extended\";\n"
                                "CM_ BO_ 256 \"standard\";\n"
                                "VAL_ 2147483904 S 1 \"ext on\" ;\n");
    QCOMPARE(message(db, "Std")->Comment, QStringLiteral("standard"));
    QCOMPARE(message(db, "Ext")->Comment, QStringLiteral("extended"));
    QCOMPARE(signal(db, "Ext", "S")->ValueDescs, QStringList({"1 - ext on"}));
    QVERIFY(signal(db, "Std", "S")->ValueDescs.isEmpty());
    // An extended message named without its flag bit is still found.
    const DBCDecoder loose = parse("BO_ 2147483904 Ext: 8 X\nCM_ BO_ 256 \"found\";\n");
    // The search without the flag is only a fallback: in the text above, 256 belongs to Std
    // although Ext shares the number. findMessageById does not have this fallback.
    QCOMPARE(loose.Messages.first().Comment, QStringLiteral("found"));
}

void TestDBC::duplicateMessages()
{
    const DBCDecoder db = parse("BO_ 100 First: 8 X\n"
                                " SG_ A : 0|8@1+ (1,0) [0|255] \"\" Y\n"
                                "BO_ 100 Second: 8 X\n"
                                " SG_ B : 0|8@1+ (1,0) [0|255] \"\" Y\n"
                                "CM_ BO_ 100 \"to the first\";\n");
    // Both definitions stay, and signals go to the message they follow. What names the identifier
    // afterwards, the comment here or findMessageById, reaches the first.
    QCOMPARE(db.Messages.size(), 2);
    QCOMPARE(db.Messages.at(0).Comment, QStringLiteral("to the first"));
    QCOMPARE(db.Messages.at(1).Signals.size(), 1);
    QCOMPARE(db.Messages.at(1).Signals.first().Name, QStringLiteral("B"));
    QVERIFY(hasProblemAt(db, 3, "defined again (first at line 1)"));
    QCOMPARE(db.findMessageById(100), 0);
}

void TestDBC::codecs()
{
    QTextCodec *gbk = QTextCodec::codecForName("GBK");
    QVERIFY(gbk);
    const QString chinese = QString::fromUtf8("发动机转速");
    const QByteArray text = "BO_ 1 M: 8 X\n SG_ A : 0|8@1+ (1,0) [0|255] \"\" Y\nCM_ SG_ 1 A \"" + gbk->fromUnicode(chinese)
                            + "\";\n";
    const DBCDecoder asGbk = parse(text, QStringLiteral("GBK"));
    QCOMPARE(signal(asGbk, "M", "A")->Comment, chinese);
    QVERIFY(asGbk.Problems.isEmpty());
    // Whatever the setting, a file that is not UTF-8 is detected.
    for (const QString &name : {QStringLiteral("UTF8"), QStringLiteral("utf8"), QStringLiteral("gbk")}) {
        // These GBK bytes are not valid UTF-8, so the configured codec gives way to detection,
        // whichever way its name is spelled here. TextEncoding tells what was really used.
        const DBCDecoder detected = parse(text, name);
        QCOMPARE(signal(detected, "M", "A")->Comment, chinese);
        QCOMPARE(detected.TextEncoding, QStringLiteral("GBK"));
    }
    // Zero bytes are dropped, and said so with their line.
    const DBCDecoder zero =
        parse(QByteArray("BO_ 1 M: 8 X\nCM_ BO_ 1 \"ab\xc3\xa9") + QByteArray(1, '\0') + QByteArray("cd\";\n"));
    // The literal is split after the second escape because a hex escape takes every hex digit that
    // follows and would read c and d as part of it.
    QCOMPARE(zero.Messages.first().Comment, QString::fromUtf8("ab\xc3\xa9" "cd"));
    QVERIFY(hasProblemAt(zero, 2, "zero bytes"));
}

void TestDBC::badInputReported()
{
    // Missing, empty name, a folder, too large.
    const DBCDecoder missing(TestEnv::root() + "/none.dbc", QStringLiteral("UTF8"));
    QVERIFY(!missing.FileRead);
    QVERIFY(hasProblemAt(missing, 0, "cannot be opened"));
    const DBCDecoder unnamed(QString(), QStringLiteral("GBK"));
    // An empty file name gives an empty decoder and no problem, unlike a name that cannot be
    // opened.
    QVERIFY(unnamed.Problems.isEmpty());
    QVERIFY(unnamed.Messages.isEmpty());
    const DBCDecoder folder(TestEnv::root(), QStringLiteral("UTF8"));
    QVERIFY(hasProblemAt(folder, 0, "not a regular file"));
    {
        const QString path = TestEnv::root() + "/huge.dbc";
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Growing the file to one byte past the limit needs no data written. It is closed before
        // the decoder opens it and removed after the checks, so that the large file does not stay
        // in the test folder.
        QVERIFY(f.resize(DBCDecoder::kMaxFileBytes + 1)); // sparse
        f.close();
        const DBCDecoder huge(path, QStringLiteral("UTF8"));
        QVERIFY(!huge.FileRead);
        QVERIFY(hasProblemAt(huge, 0, "MB"));
        QFile::remove(path);
    }

    // Not a DBC file.
    QByteArray garbage(4096, '\0');
    // 131 is odd, so i * 131 + 7 runs through all 256 byte values before it repeats. The 4096
    // bytes thus hold quotes, line breaks and zeros sixteen times each.
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 131 + 7) & 0xFF);
    const DBCDecoder binary(writeTemp("binary.dbc", garbage), QStringLiteral("UTF8"));
    // FileRead tells only that the bytes were read; isDbcFile judges what they hold.
    QVERIFY(binary.FileRead);
    QVERIFY(!binary.isDbcFile());
    QVERIFY(hasProblemAt(binary, 0, "not a DBC file"));

    // Truncated in the middle of a signal; a signal beyond its frame; an
    // unreadable message whose signals must not land in the one before.
    const DBCDecoder db = parse("BO_ 1 Good: 8 X\n"
                                " SG_ A : 0|8@1+ (1,0) [0|255] \"\" Y\n"
                                " SG_ Out : 60|8@1+ (1,0) [0|255] \"\" Y\n"
                                "BO_ 2 : 8 X\n"
                                " SG_ Lost : 0|8@1+ (1,0) [0|255] \"\" Y\n"
                                "BO_ 3 Short:\n"
                                " SG_ Lost2 : 0|8@1+ (1,0) [0|255] \"\" Y\n"
                                "BO_ 4 Tail: 8 X\n"
                                " SG_ B : 0|8@1+ (1,0) [0|255] \"\" Y\n"
                                " SG_ C : 8|8@1+ (1,0) [0|2");
    // A BO_ line that does not read also closes the message before it, so Lost and Lost2 go with
    // their own messages and Good keeps just its two signals.
    QCOMPARE(db.Messages.size(), 2);
    QCOMPARE(db.Messages.at(0).Signals.size(), 2);
    // Bits 60 to 67 pass the 64 bits of an 8-byte frame. The signal is reported but stays in the
    // message, while the cut one at the end is dropped.
    QVERIFY(hasProblemAt(db, 3, "lies outside the 8 data bytes of message Good"));
    QVERIFY(hasProblemAt(db, 4, "without a name"));
    QVERIFY(hasProblemAt(db, 6, "incomplete message"));
    QVERIFY(hasProblemAt(db, 7, "unreadable message"));
    QCOMPARE(db.Messages.at(1).Name, QStringLiteral("Tail"));
    QCOMPARE(db.Messages.at(1).Signals.size(), 1); // the cut signal is left out
    QVERIFY(hasProblemAt(db, 10, "incomplete signal"));
    QVERIFY(db.problemLines(2).first().startsWith("line 3: "));

    // Many problems are counted, only the first ones kept.
    QByteArray many;
    // Each of these signals stands before any message and is one problem, 300 in all, and the file
    // as a whole adds one. The list stops at kMaxProblems while ProblemCount goes on counting.
    for (int i = 0; i < 300; ++i)
        many += "SG_ S : 0|8@1+ (1,0) [0|1] \"\" Y\n";
    const DBCDecoder flood = parse(many);
    QCOMPARE(flood.Problems.size(), DBCDecoder::kMaxProblems);
    QCOMPARE(flood.ProblemCount, 301); // and "no message"
}

// A file with no DBC statement at all (a picture or any other file renamed
// ".dbc") is no DBC file, whatever it holds; a DBC file without messages is
// one, and says it holds none.
void TestDBC::noDbcFile_data()
{
    QByteArray png;
    {
        QImage image(32, 32, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("isDbc");
    QTest::addColumn<QString>("problem");
    QTest::newRow("picture") << png << false << "not a DBC file";
    QTest::newRow("text") << QByteArray("hello\nworld;\n") << false << "not a DBC file";
    // An empty file is no DBC file but raises no problem, so isDbcFile cannot be judged by the
    // problem count.
    QTest::newRow("empty") << QByteArray() << false << "";
    QTest::newRow("text with a message line") << QByteArray("This is not a dbc\nBO_ x y z\n") << false
                                              << "not a DBC file";
    QTest::newRow("signals without a message") << QByteArray("SG_ S : 0|8@1+ (1,0) [0|1] \"\" Y\n") << false
                                               << "not a DBC file";
    // The header statements are enough to make it a DBC file, although it then reports that it has
    // no message.
    QTest::newRow("no messages") << QByteArray("VERSION \"\"\nNS_ :\n  CM_\nBS_:\nBU_: A B\n") << true
                                 << "no message";
    QTest::newRow("one message") << QByteArray("BO_ 1 M: 8 X\n SG_ A : 0|8@1+ (1,0) [0|255] \"\" Y\n") << true
                                 << "";
    QTest::newRow("a message with a problem") << QByteArray("BO_ 1 M: 8 X\n SG_ A : 60|8@1+ (1,0) [0|255] \"\" Y\n")
                                              << true << "outside";
}

void TestDBC::noDbcFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, isDbc);
    QFETCH(QString, problem);
    // The same bytes go through a file and straight from memory, and both ways must come to the
    // same verdict.
    const DBCDecoder fromFile(writeTemp(QStringLiteral("some.dbc"), bytes), QStringLiteral("UTF8"));
    QCOMPARE(fromFile.isDbcFile(), isDbc);
    QCOMPARE(parse(bytes).isDbcFile(), isDbc);
    if (problem.isEmpty())
        QVERIFY2(fromFile.ProblemCount == 0, qPrintable(fromFile.problemLines(3).join(QLatin1Char('|'))));
    else
        QVERIFY2(fromFile.problemLines(3).join(QLatin1Char('|')).contains(problem),
                 qPrintable(fromFile.problemLines(3).join(QLatin1Char('|'))));
}

// Every statement that does not read is a problem with its line; what
// reads is kept. The file above that holds no statement that reads is no
// DBC file, and says so first.
void TestDBC::unreadableStatementsNamed()
{
    // Each line that does not read must yield exactly one problem: 2 to 5 and 7 to 16 are
    // fourteen, the ProblemCount checked below. The numbers at the right edge are the ones the
    // checks use, so a line put in between shifts all that follow.
    const DBCDecoder db = parse("VERSION \"\"\n"                                    // 1
                                "This is not a dbc\n"                                // 2
                                "BO_ x Bad: 8 X\n"                                   // 3
                                " SG_ Lost : 0|8@1+ (1,0) [0|255] \"\" Y\n"          // 4
                                "BO_ 1 M: z X\n"                                     // 5
                                "BO_ 2 N: 8 X\n"                                     // 6
                                " SG_ A : 0|8@1+ (x,0) [0|255] \"\" Y\n"             // 7
                                " SG_ B : 8|8@1+ (1,0) [a|b] \"\" Y\n"               // 8
                                " SG_ C : 16|8@2+ (1,0) [0|255] \"\" Y\n"            // 9
                                " SG_ D : 24|z@1+ (1,0) [0|255] \"\" Y\n"            // 10
                                "CM_ BO_ two \"x\";\n"                               // 11
                                "VAL_ 2 B zero \"z\" 1 \"one\" ;\n"                  // 12
                                "SIG_VALTYPE_ 2 A 1;\n"                              // 13
                                "BA_DEF_ BO_ \"Y\" WORD 0 1;\n"                      // 14
                                "BA_ \"GenMsgCycleTime\" BO_ y 1;\n"                 // 15
                                "BO_ 3 Short :\n"                                    // 16
                                "BO_ 4 O: 8 X\n"                                     // 17
                                " SG_ E : 0|8@1+ (1,0) [0|255] \"\" Y\n");           // 18
    QVERIFY(db.isDbcFile());
    QVERIFY(hasProblemAt(db, 2, "no DBC statement"));
    QVERIFY(hasProblemAt(db, 3, "identifier x is not a number"));
    QVERIFY(hasProblemAt(db, 4, "signal before the first message"));
    QVERIFY(hasProblemAt(db, 5, "data length z is not a number"));
    QVERIFY(hasProblemAt(db, 7, "factor and offset"));
    QVERIFY(hasProblemAt(db, 8, "readable range"));
    QVERIFY(hasProblemAt(db, 9, "bit layout"));
    QVERIFY(hasProblemAt(db, 10, "bit layout"));
    QVERIFY(hasProblemAt(db, 11, "identifier two is not a number"));
    QVERIFY(hasProblemAt(db, 12, "\"zero\" is no value"));
    QVERIFY(hasProblemAt(db, 13, "value type"));
    QVERIFY(hasProblemAt(db, 14, "unknown value type WORD"));
    QVERIFY(hasProblemAt(db, 15, "attribute value"));
    QVERIFY(hasProblemAt(db, 16, "incomplete message"));
    QCOMPARE(db.ProblemCount, 14);
    // What reads stays: N with its signals (defaults where a part did not
    // read), O after them; no message from the lines that did not read.
    QCOMPARE(db.Messages.size(), 2);
    QCOMPARE(db.Messages.at(0).Name, QStringLiteral("N"));
    QCOMPARE(db.Messages.at(0).Signals.size(), 4);
    // The part (x,0) did not read, so the factor keeps the 1 of a new record.
    QCOMPARE(signal(db, "N", "A")->Factor, 1.0);
    // One unreadable value drops the whole VAL_ statement: the good pair 1 "one" is not taken
    // either.
    QVERIFY(signal(db, "N", "B")->ValueDescs.isEmpty());
    QCOMPARE(db.Messages.at(1).Name, QStringLiteral("O"));
    QVERIFY(signal(db, "O", "E"));

    // The file of the report: no line of it reads, so it is refused with
    // that said first and each line named after.
    const DBCDecoder none = parse("This is not a dbc\nBO_ x y z");
    QVERIFY(!none.isDbcFile());
    QVERIFY(none.Messages.isEmpty());
    // The verdict on the file comes first and has no line in front; the others follow in file
    // order. The texts are compared in full, so a change of wording in the parser shows here.
    QCOMPARE(none.problemLines(3), QStringList({"not a DBC file: it holds no DBC statement",
                                                "line 1: this line is no DBC statement and is skipped",
                                                "line 2: message identifier x is not a number; the message is "
                                                "skipped, with its signals"}));

    // A byte-order mark before the first statement is no part of it.
    const DBCDecoder bom = parse("\xEF\xBB\xBF" "BO_ 1 M: 8 X\n SG_ A : 0|8@1+ (1,0) [0|255] \"\" Y\n");
    // A mark left in the text would stick to BO_, and the message would be lost with its signals.
    QVERIFY2(bom.Problems.isEmpty(), qPrintable(bom.problemLines(3).join('|')));
    QVERIFY(signal(bom, "M", "A"));
}

// Comment texts as other DBC tools read them (the canmatrix oracle test
// checks the same on tests/fixtures/dbc/othertools.dbc): a backslash before
// a quote makes it a quote; a doubled quote stays as written.
void TestDBC::attributeValuesThatAreNoNumbers()
{
    // A value of a number attribute that is no number is named with its
    // message or signal, its attribute and what it holds; it is not used.
    const DBCDecoder db = parse("BO_ 256 M: 8 X\n"
                                " SG_ S : 0|8@1+ (1,0) [0|255] \"\" Y\n"
                                "BA_DEF_ BO_ \"GenMsgCycleTime\" INT 0 65535;\n"
                                "BA_DEF_ SG_ \"GenSigStartValue\" FLOAT 0 100;\n"
                                "BA_DEF_ BO_ \"Text\" STRING;\n"
                                "BA_ \"GenMsgCycleTime\" BO_ 256 1O0;\n"
                                "BA_ \"GenSigStartValue\" SG_ 256 S 2,5;\n"
                                "BA_ \"Text\" BO_ 256 \"1O0\";\n");
    // The value holds the letter O instead of a zero. Reading as far as it looks like a number
    // would give 1 and hide the mistake, so the whole text has to be a number.
    QVERIFY(hasProblemAt(db, 6, "attribute GenMsgCycleTime of message M: value \"1O0\" is not a number"));
    // A decimal comma is not accepted either; 2,5 must not become 2.
    QVERIFY(hasProblemAt(db, 7, "attribute GenSigStartValue of signal S: value \"2,5\" is not a number"));
    QCOMPARE(db.ProblemCount, 2);
    // The same 1O0 is kept for Text, since a STRING attribute need not be a number.
    QCOMPARE(message(db, "M")->Attributes.size(), 1); // the text attribute
    QVERIFY(signal(db, "M", "S")->Attributes.isEmpty());
    // A number in any form the attributes take reads as before.
    const DBCDecoder good = parse("BO_ 256 M: 8 X\n"
                                  "BA_DEF_ BO_ \"GenMsgCycleTime\" INT 0 65535;\n"
                                  "BA_ \"GenMsgCycleTime\" BO_ 256 100;\n");
    QCOMPARE(good.ProblemCount, 0);
    QCOMPARE(message(good, "M")->CycleTime, 100u);
}

void TestDBC::problemsInBothLanguages()
{
    // Every reason the parser gives is in the interface language: in
    // Chinese no English sentence is left, in English the same lines are
    // named in English.
    EnglishUi::uninstall();
    const DBCDecoder chinese = parse(kProblems);
    const DBCDecoder none = parse("no statement at all\n");
    // These lines are built while English is still off, because the prefix in front of each reason
    // is in the interface language too.
    const QStringList chineseLines = chinese.problemLines(3);
    // English is back on before the checks start. A failed check leaves the function at once, and
    // the tests after this one rely on English texts.
    QVERIFY(EnglishUi::install());
    const DBCDecoder english = parse(kProblems);
    // All lines of kProblems except 1, 6 and 15 hold a problem, which makes sixteen.
    QVERIFY(chinese.ProblemCount >= 16);
    QCOMPARE(chinese.ProblemCount, english.ProblemCount);
    const QRegularExpression han(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
    // Words of the file (names, values) and DBC keywords may stand in a
    // Chinese reason; English words of the reason itself may not.
    const QRegularExpression englishWord(QStringLiteral("\\b(?:is|the|of|a|not|no|and|skipped|message|signal|"
                                                        "value|line|statement|number|file)\\b"));
    QList<DBCDecoder::Problem> problems = chinese.Problems;
    problems << none.Problems;
    for (const DBCDecoder::Problem &p : problems) {
        QVERIFY2(p.text.contains(han) && !p.text.contains(englishWord), qPrintable(p.text));
    }
    // Both runs read the same text, so their lists hold the same lines in the same order and can
    // be compared by index.
    for (int i = 0; i < english.Problems.size(); ++i) {
        QCOMPARE(english.Problems.at(i).line, chinese.Problems.at(i).line);
        QVERIFY2(!english.Problems.at(i).text.contains(han), qPrintable(english.Problems.at(i).text));
    }
    QVERIFY2(chineseLines.first().startsWith(QString::fromUtf8("第2行：")), qPrintable(chineseLines.first()));
    QVERIFY(english.problemLines(3).first().startsWith(QLatin1String("line 2: ")));
    QVERIFY(hasProblemAt(english, 16, "attribute GenMsgCycleTime of message N: value \"1O0\" is not a number"));
}

void TestDBC::commentEscapes_data()
{
    // written holds the quotes around the text as well; read is what must be left without them.
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QString>("read");
    // The backslashes before the quotes around fast go and the quotes stay, but the doubled quotes
    // around slow are kept as two.
    QTest::newRow("escaped and doubled") << QByteArray("\"say \\\"fast\\\", or \"\"slow\"\"\"")
                                         << "say \"fast\", or \"\"slow\"\"";
    QTest::newRow("doubled only") << QByteArray("\"a \"\"b\"\" c\"") << "a \"\"b\"\" c";
    // The text ends in an escaped quote followed by the closing one. Taking the escaped quote as
    // the end would lose it and leave the last one open.
    QTest::newRow("escaped at the end") << QByteArray("\"end \\\"\"") << "end \"";
    QTest::newRow("backslash alone") << QByteArray("\"C:\\dir\"") << "C:\\dir";
    QTest::newRow("empty") << QByteArray("\"\"") << "";
}

void TestDBC::commentEscapes()
{
    QFETCH(QByteArray, written);
    QFETCH(QString, read);
    const DBCDecoder db = parse("BO_ 1 M: 8 X\n SG_ A : 0|8@1+ (1,0) [0|255] \"\" Y\n"
                                "CM_ " + written + ";\nCM_ BO_ 1 " + written + ";\nCM_ SG_ 1 A " + written + ";\n");
    QVERIFY2(db.Problems.isEmpty(), qPrintable(db.problemLines(3).join('|')));
    QCOMPARE(db.Comment, read);
    QCOMPARE(message(db, "M")->Comment, read);
    QCOMPARE(signal(db, "M", "A")->Comment, read);
}

void TestDBC::lookupsByKeyAndPgn()
{
    DBCDecoder db(QStringLiteral(FERRO_EXAMPLES_DIR "/demo.dbc"), QStringLiteral("UTF8"));
    const int climate = db.findMessageById(0x98FF1021u);
    QVERIFY(climate >= 0);
    QCOMPARE(db.Messages.at(climate).Name, QStringLiteral("ClimateStatus"));
    QCOMPARE(db.findMessageById(0x18FF1021u), -1); // the extended flag is part of the key
    QCOMPARE(db.matchFrame(0x98FF10AAu, 0x98FF10AAu), -1);
    // Protocol 1 turns on matching by J1939 group number. The frame 0x98FF10AA differs from
    // ClimateStatus only in its last byte, the source address, 0xAA against 0x21, so both have
    // group 0xFF10; before this line the same frame matched nothing.
    db.Protocol = 1;
    QCOMPARE(db.matchFrame(0x98FF10AAu, 0x18FF10AAu), climate); // another source address
    QCOMPARE(db.matchFrame(0x100, 0x100), db.findMessageByPGN(0x100));
}

void TestDBC::nameLookups()
{
    DBCDecoder db = parse("BO_ 1 M: 8 X\n SG_ A : 0|8@1+ (1,0) [0|255] \"\" Y\n"
                          "BO_ 2 M: 8 X\n SG_ B : 0|8@1+ (1,0) [0|255] \"\" Y\n");
    DBC_MESSAGE m;
    QVERIFY(db.getMessageByName("M", m));
    QCOMPARE(m.ID, 1u);
    // m is a copy, so this changes nothing in db; the value only shows whether the failed lookup
    // below writes to it.
    m.ID = 0x77;
    QVERIFY(!db.getMessageByName("m", m)); // case counts; out stays
    QCOMPARE(m.ID, 0x77u);
    DBC_SIGNAL s;
    QVERIFY(db.getSignalByName("M", "B", s)); // the second message of that name
    QCOMPARE(int(s.StartBit), 0);
    QCOMPARE(db.Messages.at(1).Signals.first().Name, s.Name);
    QVERIFY(!db.getSignalByName("M", "C", s));
}

void TestDBC::extendedMultiplexing()
{
    // Mode (M) selects a sub-switch (m1M) whose values select the signals
    // under it; SG_MUL_VAL_ names each signal's switch and its value ranges.
    const DBCDecoder db = parse("BO_ 100 Diag: 8 X\n"
                                " SG_ Mode M : 0|4@1+ (1,0) [0|15] \"\" Y\n"
                                " SG_ Service m1M : 8|8@1+ (1,0) [0|255] \"\" Y\n"
                                " SG_ Temp m16 : 16|8@1+ (1,-40) [0|0] \"degC\" Y\n"
                                " SG_ Volt m32 : 16|16@1+ (0.01,0) [0|0] \"V\" Y\n"
                                " SG_ Raw m2 : 8|32@1+ (1,0) [0|0] \"\" Y\n"
                                " SG_ Plain : 4|4@1+ (1,0) [0|0] \"\" Y\n"
                                "SG_MUL_VAL_ 100 Service Mode 1-1;\n"
                                "SG_MUL_VAL_ 100 Temp Service 16-16, 18-20;\n"
                                "SG_MUL_VAL_ 100 Volt Service 32-32;\n"
                                "SG_MUL_VAL_ 100 Raw Mode 2-3;\n");
    QVERIFY2(db.Problems.isEmpty(), qPrintable(db.problemLines(5).join('\n')));
    const DBC_MESSAGE *m = message(db, "Diag");
    QVERIFY(m);
    QCOMPARE(int(signal(db, "Diag", "Service")->MuxIsSwitch), 1);
    // Decodes one frame and lists the signals present in it, in message order. Short input is
    // padded by the zeroed 64-byte buffer. Entry i of v belongs to signal i of the message; v has
    // room for eight, so it must grow if the six signals here become more than that.
    const auto present = [m](const QByteArray &hex) {
        uint8_t data[64] = {};
        const QByteArray b = QByteArray::fromHex(hex);
        std::memcpy(data, b.constData(), size_t(b.size()));
        DBCSignalValue v[8];
        decodeSignals(*m, data, v, 8);
        QStringList names;
        for (int i = 0; i < m->Signals.size(); ++i) {
            if (v[i].present)
                names << m->Signals.at(i).Name;
        }
        return names.join(',');
    };
    // Byte 0 is 0x01: its low nibble is Mode 1, which brings Service, and its high nibble is
    // Plain. Byte 1 is 0x10, so Service is 16 and lies in the 16-16 of Temp.
    QCOMPARE(present("011050"), QStringLiteral("Mode,Service,Temp,Plain"));       // Mode 1, Service 16
    // The range list decides, not the m16 in the signal line: 0x13 is 19, which only 18-20 admits.
    QCOMPARE(present("011350"), QStringLiteral("Mode,Service,Temp,Plain"));       // 19 lies in 18-20
    QCOMPARE(present("012050"), QStringLiteral("Mode,Service,Volt,Plain"));       // Service 32
    QCOMPARE(present("011150"), QStringLiteral("Mode,Service,Plain"));            // Service 17: nothing
    // Raw is written m2, but its range is 2-3, so Mode 3 selects it. Byte 1 still holds 16, yet
    // Temp stays away because its switch Service is absent: a signal needs its whole chain of
    // switches.
    QCOMPARE(present("031050"), QStringLiteral("Mode,Raw,Plain"));                // Mode 3: the sub-switch is absent
    QCOMPARE(present("051050"), QStringLiteral("Mode,Plain"));
}

void TestDBC::commentGrammar()
{
    // Every form of CM_: network, node, message, signal, environment
    // variable; short texts, texts over lines with their line breaks and
    // blanks, escaped quotes. Only a comment without its text is unreadable.
    const DBCDecoder db = parse("BO_ 1 M: 8 X\n"
                                " SG_ A : 0|8@1+ (1,0) [0|255] \"\" Y\n"
                                "CM_ \"x\";\n"
                                "CM_ BU_ X \"a node\";\n"
                                "CM_ EV_ Var \"a variable\";\n"
                                "CM_ BO_ 1 \"two\n"
                                "   lines,  \\\"quoted\\\"\";\n"
                                "CM_ SG_ 1 A \"\";\n"
                                "CM_ SG_ 1 A;\n");
    QCOMPARE(db.Comment, QStringLiteral("x"));
    QCOMPARE(message(db, "M")->Comment, QStringLiteral("two\n   lines,  \"quoted\""));
    // The empty text before it is a valid comment; the one problem comes from the last statement,
    // which has no text at all.
    QCOMPARE(db.ProblemCount, 1);
    QVERIFY(hasProblemAt(db, 9, "unreadable comment"));
}

void TestDBC::pseudoMessageAndKeys()
{
    // The pseudo-message that holds signals of no frame warns of nothing and
    // matches no frame: extended ID 0 is not it. Frames match on the 29-bit
    // ID and the extended flag.
    const DBCDecoder db = parse("BO_ 3221225472 VECTOR__INDEPENDENT_SIG_MSG: 0 Vector__XXX\n"
                                " SG_ Loose : 0|8@1+ (1,0) [0|0] \"\" Vector__XXX\n"
                                "BO_ 2147483648 ExtZero: 8 X\n"
                                " SG_ A : 0|8@1+ (1,0) [0|0] \"\" Y\n"
                                "BO_ 5 StdFive: 8 X\n"
                                " SG_ B : 0|8@1+ (1,0) [0|0] \"\" Y\n");
    // The pseudo-message has length 0, so its signal lies outside the data; the problem that other
    // messages get for this is not raised here.
    QVERIFY2(db.Problems.isEmpty(), qPrintable(db.problemLines(5).join('\n')));
    QCOMPARE(db.Messages.size(), 3);
    // 3221225472 is 0xC0000000. Reduced to the extended flag and 29 bits it would equal
    // 0x80000000, the key of extended identifier 0, and as the first message it would win. Index 1
    // shows that it is passed over.
    QCOMPARE(db.findMessageById(0x80000000u), 1);
    QCOMPARE(db.findMessageById(0x80000005u), -1); // extended 5 is not standard 5
    QCOMPARE(db.findMessageById(5), 2);
    const DBCDecoder only = parse("BO_ 3221225472 VECTOR__INDEPENDENT_SIG_MSG: 0 Vector__XXX\n"
                                  " SG_ Loose : 0|8@1+ (1,0) [0|0] \"\" Vector__XXX\n");
    QCOMPARE(only.findMessageById(0x80000000u), -1);
    QCOMPARE(only.findMessageById(0), -1);
}

void TestDBC::longNamesAndReceivers()
{
    // The names in BO_, SG_ and BU_ are shortened. The BA_ statements at the end give the full
    // ones, and they still refer to the signal and the node by the short form, so a short name
    // must stay known until these references are resolved.
    const DBCDecoder db = parse("BU_: EngineCtrl Dash\n"
                                "BO_ 1 EngineStatusMessageWithAVeryLon: 8 EngineCtrl\n"
                                " SG_ EngineSpeedSignalWithAVeryLongNa : 0|16@1+ (1,0) [0|0] \"rpm\" Dash, Gateway,Logger\n"
                                " SG_ Sw M : 16|8@1+ (1,0) [0|0] \"\" Dash Gateway\n"
                                "BA_DEF_ SG_ \"SystemSignalLongSymbol\" STRING ;\n"
                                "BA_DEF_ BO_ \"SystemMessageLongSymbol\" STRING ;\n"
                                "BA_DEF_ BU_ \"SystemNodeLongSymbol\" STRING ;\n"
                                "BA_DEF_DEF_ \"SystemSignalLongSymbol\" \"\";\n"
                                "BA_ \"SystemMessageLongSymbol\" BO_ 1 \"EngineStatusMessageWithAVeryLongName_Full\";\n"
                                "BA_ \"SystemSignalLongSymbol\" SG_ 1 EngineSpeedSignalWithAVeryLongNa "
                                "\"EngineSpeedSignalWithAVeryLongName_Full\";\n"
                                "BA_ \"SystemNodeLongSymbol\" BU_ EngineCtrl \"EngineControllerWithALongName\";\n");
    QVERIFY2(db.Problems.isEmpty(), qPrintable(db.problemLines(5).join('\n')));
    const DBC_MESSAGE *m = message(db, "EngineStatusMessageWithAVeryLongName_Full");
    QVERIFY(m);
    QCOMPARE(m->Sender, QStringLiteral("EngineControllerWithALongName"));
    const DBC_SIGNAL *s = signal(db, "EngineStatusMessageWithAVeryLongName_Full", "EngineSpeedSignalWithAVeryLongName_Full");
    QVERIFY(s);
    // Receivers may be separated by commas, blanks or both, and a comma followed by a blank must
    // not leave an empty entry.
    QCOMPARE(s->Receivers, QStringList({"Dash", "Gateway", "Logger"}));
    QCOMPARE(m->Signals.at(1).Receivers, QStringList({"Dash", "Gateway"}));
}

void TestDBC::defaultRanges_data()
{
    QTest::addColumn<QByteArray>("layout");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::newRow("unsigned") << QByteArray("0|8@1+ (1,0)") << 0.0 << 255.0;
    QTest::newRow("signed") << QByteArray("0|8@1- (1,0)") << -128.0 << 127.0;
    // The range is the raw limits times factor plus offset: signed 16 bits run from -32768 * 0.5 +
    // 10 = -16374 to 32767 * 0.5 + 10 = 16393.5.
    QTest::newRow("signed, scaled") << QByteArray("0|16@1- (0.5,10)") << -16374.0 << 16393.5;
    // A negative factor turns the limits round: raw 15 gives -30 and raw 0 gives 0, so the ends
    // are swapped to keep min below max.
    QTest::newRow("negative factor") << QByteArray("0|4@1+ (-2,0)") << -30.0 << 0.0;
    QTest::newRow("given range kept") << QByteArray("0|8@1- (1,0) [-5|5]") << -5.0 << 5.0;
}

void TestDBC::defaultRanges()
{
    QFETCH(QByteArray, layout);
    QFETCH(double, min);
    QFETCH(double, max);
    // Rows without a range get [0|0], which asks the parser to work one out; a row that brings its
    // own range is left as it is.
    const QByteArray range = layout.contains('[') ? QByteArray() : QByteArray(" [0|0]");
    const DBCDecoder db = parse("BO_ 1 M: 8 X\n SG_ S : " + layout + range + " \"\" Y\n");
    QCOMPARE(signal(db, "M", "S")->Min, min);
    QCOMPARE(signal(db, "M", "S")->Max, max);
}

void TestDBC::encodingDetection_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("text");
    QTest::newRow("UTF-8") << QByteArray("Drehzahl f\xc3\xbcr Motor") << "UTF-8" << QString::fromUtf8("Drehzahl für Motor");
    // 0xfc followed by a letter is not valid UTF-8, and 0x96 is a dash in Windows-1252 but a
    // control character in Latin-1, so the row tells these apart. The literal is split before C,
    // which the hex escape would otherwise take in.
    QTest::newRow("Windows-1252") << QByteArray("Drehzahl f\xfcr T\xfcr \x96 \xb0" "C") << "Windows-1252"
                                  << QString::fromUtf8("Drehzahl für Tür – °C");
    QTest::newRow("GBK") << QTextCodec::codecForName("GBK")->fromUnicode(QString::fromUtf8("发动机转速 车速"))
                         << "GBK" << QString::fromUtf8("发动机转速 车速");
    // Plain ASCII is valid UTF-8 too and is reported as that.
    QTest::newRow("ASCII") << QByteArray("plain") << "UTF-8" << "plain";
}

void TestDBC::encodingDetection()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, encoding);
    QFETCH(QString, text);
    const DBCDecoder db = parse("BO_ 1 M: 8 X\nCM_ BO_ 1 \"" + bytes + "\";\n");
    QCOMPARE(db.TextEncoding, encoding);
    QCOMPARE(message(db, "M")->Comment, text);
}
