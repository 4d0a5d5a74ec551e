#ifndef SIGPARAMS_H
#define SIGPARAMS_H

// The parameters of a signal-change pattern as one value record. Send
// lists and the databases' signal-change entries carry it; the generators
// that step a signal by it are in siggen.h.

#include <QVector>

namespace SigGen {

// The change patterns; the numbers are the senders' change-type codes.
enum ChangeType {
    NoChange = 0,
    EqualDiff = 1,  // arithmetic, cycling between the limits
    EqualRatio = 2, // geometric, restarting at the limits
    Sine = 3,
    Triangle = 4,
    Square = 5,
    Random = 6,
    UserData = 7,   // user sequence
};

struct Params
{
    int type = NoChange;
    double minValue = 0.0;
    double maxValue = 0.0;
    // EqualDiff
    double diffValue = 1.0;
    int changeTimeMs = 10;
    // EqualRatio
    double initValue = 1.0;
    double ratioValue = 1.05;
    // Sine (amplitude also Triangle)
    double amplitude = 0.0;
    double angularSpeed = 0.01;
    double initPhase = 0.0;
    double offset = 0.0;
    // Triangle and Square
    double parallelOffset = 0.0;
    int cycle = 10;           // steps per period, at least 1
    double duty = 50.0;       // Square: percent of the period at valueA
    double valueA = 0.0;      // Square: level a, the maximum
    double valueB = 0.0;      // Square: level b, the minimum
    // UserData: each entry already limited to [minValue, maxValue]
    QVector<double> valueList;
};

} // namespace SigGen

#endif // SIGPARAMS_H
