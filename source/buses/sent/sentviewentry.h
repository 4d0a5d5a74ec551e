#ifndef SENTVIEWENTRY_H
#define SENTVIEWENTRY_H

#include <QList>
#include <QString>
#include <QStringList>

struct DEV_STATE;

// The selector texts of a SENT view: per device, one text per started
// LIN-port channel 0..3 that runs SENT, "<model>-[HHHHHHHH][SENT<n>]" or
// "[SPC<n>]" after the channel's mode, then "-Master" or "-Slave"; a device
// with two or more such channels adds "<model>-[HHHHHHHH][SENT-ALL]".
QString sentChannelEntryText(const QString &model, int handle, int channel, quint8 masterMode);
QString sentAllChannelsEntryText(const QString &model, int handle);
QStringList sentViewEntries(const QList<DEV_STATE> &devices);
// Handle and channel (255: every channel) of a selector text.
bool parseSENTEntryText(const QString &text, int *handle, quint8 *channel);

#endif // SENTVIEWENTRY_H
