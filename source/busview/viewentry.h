#ifndef VIEWENTRY_H
#define VIEWENTRY_H

#include <QString>
#include <QtGlobal>

// The device-and-channel entries of a trace view's selector:
//   <model>-[HHHHHHHH][<BUS><n>]      one channel (n counted from 1)
//   <model>-[HHHHHHHH][<BUS>-ALL]     every channel of the device
// with the handle as eight upper-case hexadecimal digits; a bus may append
// a suffix (LIN: "-Master" or "-Slave").
namespace ViewEntry {

QString channelText(const QString &model, int handle, const char *bus, int channel);
QString allChannelsText(const QString &model, int handle, const char *bus);
// Reads handle and channel (255 for "<BUS>-ALL") back: the handle is the
// hexadecimal text in the brackets before "[<BUS>", the channel the digit
// after it minus 1. False for a text of 8 characters or fewer, or one that
// does not parse.
bool parse(const QString &text, const char *bus, int *handle, quint8 *channel);

} // namespace ViewEntry

#endif // VIEWENTRY_H
