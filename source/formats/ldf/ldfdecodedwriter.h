#ifndef LDFDECODEDWRITER_H
#define LDFDECODEDWRITER_H

#include "ldfdecoder.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QVector>

#include <memory>

// Writes received LIN records as decoded comma-separated lines: one frame
// line (the nine cells of the frame row) and one line per signal row or
// diagnostic row, the cells of each row as in ldfrowtext.h, UTF-8, every
// line ended by CR LF, cells quoted where they hold a comma, a quote or a
// line break.
//
// Two numbering styles: the live view's saving numbers the sub-rows of frame
// k as "k[i]" and writes a frame line also for identifiers the LDF does not
// hold (without sub-rows); the batch decoder numbers them "[k]i" and leaves
// such records out. Records of message type 5 (sync breaks) are skipped by
// both.
//
// Speed: the texts of a frame's fixed cells and of every signal value are
// built once and reused (per raw value, for signals of up to 16 bits and
// for the first 4096 values of wider ones), so a record costs a few appends.
//
// Not thread-safe; one writer per file. The frames are copied.
class LDFDecodedWriter
{
public:
    enum Style {
        ViewStyle,  // "k[i]", frame line for unknown identifiers, absolute time
        BatchStyle, // "[k]i", unknown identifiers skipped, record time
    };

    LDFDecodedWriter(const QList<LDFDecoder::LIN_FRAME> &frames, Style style);
    ~LDFDecodedWriter();
    LDFDecodedWriter(const LDFDecodedWriter &) = delete;
    LDFDecodedWriter &operator=(const LDFDecodedWriter &) = delete;

    // Byte-order mark and the title line (ldfHeaderList()).
    static QByteArray header();

    // Start time (ms since the epoch) of the channel, for the time cells of
    // ViewStyle; BatchStyle writes the record's own time stamp in seconds
    // with three decimals.
    void setStartTime(int64_t startTimeMs) { StartTimeMs = startTimeMs; }

    // Appends the lines of one record to `out`; false when the record was
    // skipped. The frame number k counts the frame lines written.
    bool append(const LIN_EX_MSG &msg, QByteArray &out);
    // Frame lines written so far.
    int64_t count() const { return Count; }
    // Numbering starts again from 1.

private:
    struct CompiledFrame;
    CompiledFrame *compiled(uint8_t id);

    QList<LDFDecoder::LIN_FRAME> Frames;
    Style Mode;
    int64_t StartTimeMs = 0;
    int64_t Count = 0;
    int FrameIndex[64];
    std::unique_ptr<CompiledFrame> Compiled[64];
};

#endif // LDFDECODEDWRITER_H
