#ifndef SIGGEN_H
#define SIGGEN_H

// Signal generators of the signal-change senders, free of widgets: the
// step that gives a signal its next value, the preview curve, the
// descriptions and the user sequences with their files. The parameters of
// the seven change patterns are the value record of sigparams.h.
//
// A sender keeps one Params snapshot and one State per changing signal. The
// parameter forms (SigChangeForm and its seven classes) hand out a fresh
// snapshot on every edit (SigChangeForm::parameters()); a sending thread
// works only on its own copies and never reads a form, so an edit reaches
// the thread when the owner hands it the next snapshot.
//
// Every function here is pure (apart from the State and the random
// generator it is given) and safe from any thread.

#include "filewords.h"
#include "sigparams.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QString>
#include <QVector>

namespace SigGen {

// Where a changing signal stands: the step counter N, the running value
// (EqualDiff steps from it; UserData keeps it while the list is empty) and
// when EqualDiff last stepped.
struct State
{
    qint64 step = 0;
    double value = 0.0;
    qint64 lastStepMs = 0;
    bool stepped = false; // EqualDiff: a step has been taken
};

// v limited to [lo, hi].
double limited(double v, double lo, double hi);

// Whole steps of the random pattern: max - min rounded to the nearest
// integer, halves away from zero. 0 (a range below one half) draws no step:
// the value is then the minimum.
qint64 randomWidth(double minValue, double maxValue);

// The next value a sender gives the signal (State.value holds the signal's
// current value before the first call). nowMs is the sender's clock in
// milliseconds: EqualDiff steps only when changeTimeMs have passed since its
// last step (its first call steps at once). Every value is limited to the
// range except Random, whose whole steps lie inside it.
double next(const Params &params, State &state, qint64 nowMs, QRandomGenerator &random);

// The preview curve: `count` values, one per step, starting from
// startValue (EqualDiff) with the step counter at 0; EqualDiff ignores its
// change time. UserData gives its list (count is ignored).
QVector<double> preview(const Params &params, double startValue, int count, QRandomGenerator &random);

// Numbers of the descriptions: "%g" with six significant digits.
QString formatNumber(double v);

// The pattern as a formula, with letters (withValues false) or with the
// parameters filled in. Texts marked for translation are looked up in the
// context of the pattern's form class.
QString description(const Params &params, bool withValues);

// A user sequence: the text split at every ",", empty parts skipped, each
// part read as a number in the C locale (surrounding white space allowed, 0
// when it is not one) and limited to [minValue, maxValue].
QVector<double> parseSequence(const QString &text, double minValue, double maxValue);

// The bytes an export writes for the editor text: a ".csv" name (any case)
// gets one entry per line ("," becomes a line feed); other names the text as
// it is. Latin-1, no byte-order mark, nothing added at the end.
QByteArray sequenceFileBytes(const QString &editorText, const QString &fileName);

// The editor text an import makes of a file's bytes (read as they are):
// UTF-8, its lines split by the one rule of line ends (LF, CR LF, lone CR);
// for a ".csv" name each line end becomes ",", for other names a line feed.
// A line with a zero byte or bytes that are no UTF-8, or a file that ends
// inside a character, is left out and named in `errors` (line and reason);
// the export ends no line, so a last line without its end is whole.
QString sequenceFromFileBytes(const QByteArray &bytes, const QString &fileName,
                              QList<FileLineError> *errors = nullptr);

} // namespace SigGen

#endif // SIGGEN_H
