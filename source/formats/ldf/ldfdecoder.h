#ifndef LDFDECODER_H
#define LDFDECODER_H

#include "podlink_types.h"
#include "sigparams.h"

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <stdint.h>

class QComboBox;
class QGroupBox;
class QLabel;
class QSpinBox;
class QWidget;

// One parsed LIN description file (LDF): its normalised text, the text of
// each section, and the frames (with their signals and encodings), nodes,
// node attributes and schedule tables read from it.
//
// Reading. The constructor takes a file path or the LDF text itself. The
// text is normalised (comments and white space outside double quotes
// removed), cut into the named top-level brace blocks, and each block is
// read with simple splitting rules by one routine per section; sections the
// program does not use (sporadic and event-triggered frames, signal groups,
// dynamic frames, composite nodes) are skipped. Files of LIN 1.3, 2.0, 2.1,
// 2.2A, SAE J2602 and ISO 17987 load. A file that cannot be read, is larger
// than kMaxFileBytes or lacks "LIN_description_file" gives a decoder with
// `valid` false and every list empty.
//
// Faults. Parsing never throws, never reads past an item and always ends.
// A malformed item (a missing ":", "{" or ",", a reference to an unknown
// signal or encoding, an unclosed section) is skipped or read as far as it
// goes, and every such finding is kept in `Problems` as "<file>:<line>:
// <text>", the line counted in the original file from 1 (the file name is
// "<text>" for text input). `errorText()` summarises them for a message box.
//
// Records. The nested records are plain value types; they own nothing. The
// widget pointers in them are set and used only by the dialog that edits
// the record (see the field comments).
//
// Packing. The five static operations (rawToPhysical, physicalToRaw,
// encodeFrameData, encodeChgFrameData, decodeFrameData) work on the record
// they are given and keep no state. A frame's eight data bytes form one
// 64-bit word, data byte 0 in bits 0..7; a signal occupies `Size` bits from
// bit `Offset` (taken modulo 64) upward, bits above bit 63 are lost, widths
// of 64 and more use all 64 bits.
//
// Threads. A decoder is built completely by the thread that constructs it
// and not changed afterwards; the public routines only read its members, so
// any thread may use a decoder it received through a queued signal without a
// lock. The decoder is shared between copies of the device record through a
// shared pointer and freed with the last of them.
class LDFDecoder
{
public:
    // Files above this size are refused (`valid` false, a problem naming the
    // size): real LDFs stay far below it, and the limit keeps a wrong file
    // from taking the memory of the program.
    static constexpr qint64 kMaxFileBytes = 32 * 1024 * 1024;

    struct LIN_LOGICAL_VALUE
    {
        uint64_t Value = 0; // the logical raw value, read as a signed 32-bit number, sign-extended
        QString Text;       // the description without its double quotes
    };

    // Physical value = raw value x Scale + Offset, for raw values Min..Max.
    struct LIN_PHYSICAL_VALUE
    {
        double Offset = 0;
        double Scale = 0;
        uint32_t Min = 0;
        uint32_t Max = 0;
        QString Unit;
    };

    // One entry of "Signal_encoding_types"; used while encodings are applied.
    struct LIN_ENCODING
    {
        QString Name;
        QList<LIN_LOGICAL_VALUE> LogicalValues;
        QList<LIN_PHYSICAL_VALUE> PhysicalValues;
    };

    struct LIN_SIGNAL
    {
        QString Name;
        uint32_t Size = 0;         // width in bits, 1..64 (more acts as 64)
        uint32_t IsDiagnostic = 0; // 1 for signals of "Diagnostic_signals"
        uint32_t IsArray = 0;      // 1 when the initial value is a byte array in braces
        uint64_t Value = 0;        // current raw value; after parsing the initial value
        double MinValue = 0;       // smallest physical value
        double MaxValue = 0;       // largest physical value
        QString Publisher;
        QStringList Subscribers;
        int32_t Offset = 0;        // start bit in the frame's data word
        QString EncodingName;
        QList<LIN_LOGICAL_VALUE> LogicalValues;
        QList<LIN_PHYSICAL_VALUE> PhysicalValues;
        // Set by the dialog that edits the signal; valid only inside it.
        QWidget *Editors[8] = {};
        QLabel *UnitLabel = nullptr;
    };

    struct LIN_FRAME
    {
        QString Name;
        uint8_t ID = 0;            // frame identifier 0..63 (not the protected identifier)
        QString Publisher;         // empty for diagnostic frames
        uint8_t Length = 0;        // data bytes on the bus
        LIN_EX_MSG Msg = {};       // the frame as the adapter sends it
        QList<LIN_SIGNAL> Signals; // in the order of the frame's definition
        uint8_t Checked = 0;       // send-list entry ticked (settings key "Ckecked")
        uint8_t E2E = 0;
        uint32_t DID = 0;
        int32_t E2ECounter = 0;
        // Set by the dialog or page that edits the frame; valid only inside it.
        QComboBox *E2EBox = nullptr;
        QSpinBox *DIDBox = nullptr;
        QGroupBox *GroupBox = nullptr;
        int32_t SendCount = 0;
    };

    struct LIN_NODE
    {
        QString MasterName;
        float TimeBase = 0; // ms
        float Jitter = 0;   // ms
        QStringList Slaves;
    };

    // One slot of a schedule table.
    struct LIN_SCH_CMD
    {
        QString Name;       // frame name, or the command word of a command slot
        QStringList Params; // the command's comma-separated parameters; empty for a frame slot
        float Delay = 0;    // slot time in ms; 0 when the slot gives none
    };

    struct LIN_SCH
    {
        QString Name;
        QList<LIN_SCH_CMD> Entries;
    };

    struct NODE_ATTR
    {
        QString Name;
        uint16_t LINProtocol = 0; // "LIN_protocol" x 100 (200 for J2602 and ISO 17987)
        uint8_t ConfiguredNAD = 0;
        uint8_t InitialNAD = 0;
        uint32_t SupplierID = 0;
        uint32_t FunctionID = 0;
        uint32_t Variant = 0;
        QString ResponseError;
        QStringList FaultStateSignals;
        float P2Min = 0;
        float STMin = 0;
        float NAsTimeout = 0;
        float NCrTimeout = 0;
        QStringList ConfigurableFrames;
    };

    // A signal of a signal-change send entry.
    struct LIN_CHG_SIGNAL : LIN_SIGNAL
    {
        LIN_CHG_SIGNAL() = default;
        LIN_CHG_SIGNAL(const LIN_SIGNAL &signal) : LIN_SIGNAL(signal) {}
        int32_t ChangeType = 0;      // 0 none, 1 arithmetic, 2 geometric, 3 sine, 4 triangle, 5 square, 6 random, 7 sequence
        uint64_t ChangeIndex = 0;    // step counter
        double realValue = 0;        // current physical value of the change
        // Parameter form of the change kind, for the page that edits the
        // list only (not owned; null once the form is gone).
        QPointer<QObject> ChangeForm;
        // The form's parameters as the page last copied them: what a send
        // thread reads (never the form itself). Their `type` is ChangeType.
        SigGen::Params ChangeParams;
        // When the arithmetic change last stepped (send clock, ms), and
        // whether it has stepped yet.
        qint64 ChangeLastStepMs = 0;
        bool ChangeStepped = false;
    };

    // One entry of the signal-change send list.
    struct LIN_CHG_FRAME : LIN_FRAME
    {
        LIN_CHG_FRAME() = default;
        LIN_CHG_FRAME(const LIN_FRAME &frame);
        QList<LIN_CHG_SIGNAL> ChgSignals;
    };

    // Collects the findings of a parse; see Problems.
    struct Diagnostics
    {
        QString fileLabel;
        const QVector<int> *lines = nullptr; // line of every character of LdfFileStr
        QStringList problems;
        void add(int position, const QString &text);
    };

    explicit LDFDecoder(const QString &pathOrText);
    LDFDecoder(const LDFDecoder &) = delete;
    LDFDecoder &operator=(const LDFDecoder &) = delete;

    // The block of the top-level section `name` in LdfFileStr, braces
    // included; empty when the file has none.
    QString getAttribute(const QString &name, Diagnostics *diag = nullptr) const;
    int getProtocolVersion() const;
    int getLanguageVersion() const;
    int getBaudrate() const;
    LIN_NODE getNodes(Diagnostics *diag = nullptr) const;
    QList<LIN_SIGNAL> getSignals(Diagnostics *diag = nullptr) const;
    QList<LIN_SIGNAL> getDiagnosticSignals(Diagnostics *diag = nullptr) const;
    QList<LIN_SIGNAL> setSignalsCoding(QList<LIN_SIGNAL> signalList, Diagnostics *diag = nullptr) const;
    QList<LIN_FRAME> getFrames(const QList<LIN_SIGNAL> &signalList, Diagnostics *diag = nullptr) const;
    QList<LIN_FRAME> getDiagnosticFrames(const QList<LIN_SIGNAL> &signalList, Diagnostics *diag = nullptr) const;
    QList<NODE_ATTR> getNodeAttribute(Diagnostics *diag = nullptr) const;
    QList<LIN_SCH> getScheduleTables(Diagnostics *diag = nullptr) const;

    static double rawToPhysical(const LIN_SIGNAL &signal);
    static bool physicalToRaw(LIN_SIGNAL &signal, double physical);
    static void encodeFrameData(LIN_FRAME &frame);
    static void encodeChgFrameData(LIN_CHG_FRAME &frame);
    static void decodeFrameData(LIN_FRAME &frame);

    // The first frame of AllFrames with that identifier (low six bits), or
    // null. Constant time.
    const LIN_FRAME *frameById(uint8_t id) const;

    // Whether two decoders describe the same LDF: the same object, or two
    // read from the same text (a channel's settings read again give it a new
    // decoder of the same file). Null equals only null.
    static bool sameLdf(const LDFDecoder *a, const LDFDecoder *b);

    // Problems as one text for a message box: the first `maxLines` lines and
    // the number of further ones; empty when there are none.
    QString errorText(int maxLines = 10) const;

    QString LdfFileStr;
    QString SignalEncodingTypesStr;
    QString SignalRepresentationStr;
    QString FramesStr;
    QString SingnalsStr;
    QString ScheduleTablesStr;
    QString NodeAttributesStr;
    QString NodeStr;
    QString DiagnosticSignalsStr;
    QString DiagnosticFramesStr;
    QList<NODE_ATTR> NodeAttributes;
    QList<LIN_SCH> ScheduleTables;
    LIN_NODE Nodes;
    QList<LIN_FRAME> AllFrames;
    int32_t ProtocolVersion = 0;
    QList<LIN_FRAME> UnconditionalFrames;
    QList<LIN_FRAME> DiagnosticFrames;
    QString LdfFilePath;
    bool valid = false;
    // Findings of the parse, "<file>:<line>: <text>", in file order per
    // section. Not an error by itself: a decoder with problems is valid and
    // holds everything that could be read.
    QStringList Problems;

private:
    static QString normalizeText(const QString &text, QVector<int> *lines);
    void parse(const QString &text, Diagnostics &diag);
    // Start of the section's block in LdfFileStr, -1 when absent.
    int sectionOffset(const QString &block) const;

    QVector<int> LineOfChar;
    QHash<QString, int> SectionOffsets;
    int FrameIndexById[64];
};

Q_DECLARE_METATYPE(LDFDecoder::LIN_FRAME)
Q_DECLARE_METATYPE(QList<LDFDecoder::LIN_FRAME>)

#endif // LDFDECODER_H
