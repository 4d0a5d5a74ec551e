#ifndef PWMMODEL_H
#define PWMMODEL_H

// The PWM outputs of the adapter models, and the device/channel entries of
// the PWM windows. One table serves the output dialog, the list output, its
// send thread and the stand-alone images.
//
// Outputs are named by position: LIN1 to LIN4 are 0 to 3, DO0 and DO1 are 4
// and 5, 255 stands for every output of the device. Each has a bit of the
// adapter's 8-bit channel mask, which depends on the model (the first rule
// that matches the model name):
//
//   model                          clock     LIN1..LIN4          DO0,DO1     all
//   equal "KQV0503"                220 MHz   0x02 0x04           -           0x06
//   contains "KQV04", not "KQV0406" 84 MHz   0x40 0x80           -           0xC0
//   contains "KQV0406"             84 MHz    0x01 0x02 0x04 0x08 -           0x0F
//   contains "KQV0504"             240 MHz   0x01 0x02 0x04 0x08 0x10 0x20   0x3F
//   contains "KQV0505"             320 MHz   as KQV0504          0x10 0x20   0x3F
//   anything else                  200 MHz   none                -           0
//
// Supply voltage (LIN_EX_SetVbatOut) goes to port 0 for a mask with a bit of
// 0x13 and to port 2 for one with a bit of 0x2C on the models containing
// "KQV0504", "KQV0406" or "KQV0505"; every other model has port 0 only. The
// output dialog, the list thread and the images all use this rule.
//
// Entries: the model name followed by "-[%1][LIN%2]", "-[%1][DO%2]" or
// "-[%1][ALL]", the suffix upper-cased, %1 the handle as eight hexadecimal
// digits, %2 the channel number from 1 (DO from 0).
//
// Plain functions; safe from any thread.

#include "devstate.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace PwmModel {

constexpr int kAllOutputs = 255;
constexpr int kLinOutputs = 4; // LIN1..LIN4 have outputs
constexpr int kDigitalOutputs = 2;

uint32_t clockHz(const QString &model);
// The mask bit of an output position (0 when the model has none there);
// kAllOutputs gives the all-outputs mask.
uint8_t outputMask(const QString &model, int position);
// The position of a single mask bit (0..7) on the model, -1 when none.
int positionOfBit(const QString &model, int bit);
// Outputs an all-outputs entry draws: 1 for "KQV0401", 4 for "KQV0406", 6 for
// "KQV0504" and "KQV0505", else 2.
int drawnOutputs(const QString &model);
// Models equal to "KQV0504" or "KQV0505" list their digital outputs.
bool listsDigitalOutputs(const QString &model);
// The supply ports for a mask, in calling order.
QList<int> supplyPorts(const QString &model, uint8_t mask);

enum class Use { Output, Capture };

struct Entry
{
    bool valid = false;
    int32_t handle = 0;
    enum Kind { Lin, Digital, All } kind = Lin;
    int number = 0; // LIN 1.., DO 0..
    // 0-based position (LIN 0..3, DO 4..5) or kAllOutputs.
    int position() const { return kind == All ? kAllOutputs : kind == Digital ? 4 + number : number - 1; }
    // 0-based LIN-port channel of a LIN entry, -1 otherwise.
    int linChannel() const { return kind == Lin ? number - 1 : -1; }
};

QString linEntry(const DEV_STATE &dev, int channel); // channel 0-based
QString digitalEntry(const DEV_STATE &dev, int number);
QString allEntry(const DEV_STATE &dev);
// The mask of an entry on the model.
uint8_t maskOf(const QString &model, const Entry &entry);

// Whether a LIN-port channel may be offered: free (not started), or started
// as PWM in the mode of the window (output 1, capture 0).
bool channelOffered(const DEV_STATE &dev, int channel, Use use);
// An entry of the windows and the output it stands for, made together.
struct Offered
{
    QString text;
    Entry entry;
};

// The entries of the windows, devices in list order. Output: each offered
// LIN-port channel, the DO entries of models that list them, and the
// all-outputs entry when every LIN-port channel of a device with more than
// one was offered. Capture: each offered LIN-port channel.
QList<Offered> offered(const QList<DEV_STATE> &devices, Use use);
// Their texts.
QStringList entries(const QList<DEV_STATE> &devices, Use use);

// The device of an entry in the list; false when none has its handle.
bool deviceOf(const QList<DEV_STATE> &devices, const Entry &entry, DEV_STATE *dev);

} // namespace PwmModel

#endif // PWMMODEL_H
