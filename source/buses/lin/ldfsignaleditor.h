#ifndef LDFSIGNALEDITOR_H
#define LDFSIGNALEDITOR_H

#include "ldfdecoder.h"

class QLayout;
class QVBoxLayout;
class QWidget;

// Editor rows of LDF signals inside a frame's group box, and the request
// record of a frame as the adapter takes it. Used by the LDF frame dialog;
// GUI thread only.
namespace LDFSignalEditor {

// Adds the signal's row (a byte-array signal: one row per byte) to `layout`
// and returns the signal with Editors and UnitLabel set. The editor is a
// combo box of the logical values (editable when the signal also has
// physical ranges), a double spin box for physical ranges, or a spin box of
// the raw range; enabled only when `editable`.
LDFDecoder::LIN_SIGNAL createSignalUi(QWidget *parent, QVBoxLayout *layout, LDFDecoder::LIN_SIGNAL signal,
                                      bool editable);
// Shows the signal's bits of the frame word `word` in its editors; a raw
// value no logical value and no range holds leaves them as they are.
void showSignalValue(const LDFDecoder::LIN_SIGNAL &signal, uint64_t word);
// The raw value the editors show. A physical value is converted with the
// range whose physical span holds it (values outside every range are
// clamped to the span), so a value read back gives the raw value shown.
uint64_t getSignalRawValue(const LDFDecoder::LIN_SIGNAL &signal);

// The request record of a frame: the signals' raw values packed over the
// fill word (0, or all ones), the message type and data by the publisher
// and the channel's role, classic checksum below LIN 2.0 and for frames
// with diagnostic signals, enhanced otherwise; PID = the bare identifier.
LIN_EX_MSG requestRecord(const LDFDecoder::LIN_FRAME &frame, bool master, uint8_t breakLen, int protocolVersion,
                         const QString &masterName, bool fillOnes, uint32_t delayMs);

} // namespace LDFSignalEditor

// Empties a layout: deletes every widget and nested layout it holds. A
// null layout is left alone.
void clearLayout(QLayout *layout);

#endif // LDFSIGNALEDITOR_H
