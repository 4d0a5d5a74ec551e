#ifndef LINPLAYBACKINFO_H
#define LINPLAYBACKINFO_H

#include <QList>
#include <QString>

#include <cstdint>

// How one row of the LIN playback window is played: its cache of LIN_EX_MSG
// records (or, for a delay row, a wait), which ID bytes of it the master
// plays as writes (header and recorded data) and as reads (header only, a
// slave answers), from where, in which steps and how fast. The window makes
// one per row; the settings dialog edits a copy; the row's ThreadLINPlayBack
// plays by it. A plain value type.
//
// An ID byte is the PID byte as recorded (byte 8 of a record): the frame
// identifier in the low six bits, parity in the top two; 0xFF stands for
// the sync breaks. A byte in both lists is played as a read.
struct LIN_PLAYBACK_INFO
{
    QList<uint8_t> AllIDList;  // every distinct ID byte of the cache, in order of first appearance
    QList<uint8_t> SendIDList; // played as master writes
    QList<uint8_t> ReadIDList; // played as master reads
    QString DataFileName;      // the cache; linPlaybackDelayText() for a delay row
    int DataFrameSize = 0;     // records in the cache; for a delay row the delay in ms
    int StartIndex = 0;        // record index a new thread starts at
    int SendSteps = -1;        // records per step; below 1: continuous playback
    int ThreadMark = 0;        // the row's index
    double SendSpeed = 1.0;    // the recorded gaps are divided by it
};

// The text that marks a delay row ("延时", translated).
QString linPlaybackDelayText();
inline bool isLinPlaybackDelayRow(const LIN_PLAYBACK_INFO &info)
{
    return info.DataFileName == linPlaybackDelayText();
}
// The text of an ID byte: "Break" for 0xFF, else "0x" and the byte in
// upper-case hex without leading zeros (0x5, 0x3C).
QString linPlaybackIdText(uint8_t id);

#endif // LINPLAYBACKINFO_H
