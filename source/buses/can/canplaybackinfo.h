#ifndef CANPLAYBACKINFO_H
#define CANPLAYBACKINFO_H

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <cstdint>

// How one row of the CAN playback dialog is played: its cache of CANFD_MSG
// records, which ID words of it are played, from where, in which steps and
// how fast. The dialog makes one per row; the settings dialog edits a copy;
// the row's ThreadCANPlayBack plays by it. A plain value type.
//
// An ID word is the first 32-bit word of a CANFD_MSG record: bits 0-28 the
// identifier, bit 30 a remote frame, bit 31 an extended frame.
struct CAN_PLAYBACK_INFO
{
    QList<uint32_t> AllIDList;  // every distinct ID word of the cache, in order of first appearance
    QList<uint32_t> SendIDList; // the ID words played
    QString DataFileName;       // the cache file
    int DataFrameSize = 0;      // records in the cache
    int StartIndex = 0;         // record index a new thread starts at
    int SendStep = -1;          // frames per step; below 1: continuous playback
    int threadMark = 0;         // the row's index
    double SendSpeed = 1.0;     // every pause is divided by it; 0 plays as fast as the bus allows
    // The CAN FD frames of the cache (FD or bit-rate switch flag, or more
    // than 8 bytes), which a classic device cannot play as they are: their
    // record index and ID word, the first kFdFramesKept of them.
    QList<QPair<int, uint32_t>> FdFrames;
    static constexpr int kFdFramesKept = 1000;
    // How many such frames each ID word has in the whole cache.
    QHash<uint32_t, int> FdFramesOfId;
};

// The ID text of an ID word: "0x" + identifier in upper-case hex, "x" for an
// extended frame, " r" for a remote frame (0x123, 0x18FF50E5x, 0x7FF r).
QString canPlaybackIdText(uint32_t idWord);
// The ID word of such a text (surrounding blanks ignored; "0x" optional;
// "X" is accepted as "x", "R" as "r"). False for a text that is not one.
bool canPlaybackIdWord(const QString &text, uint32_t *idWord);

#endif // CANPLAYBACKINFO_H
