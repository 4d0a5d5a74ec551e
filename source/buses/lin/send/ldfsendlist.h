#ifndef LDFSENDLIST_H
#define LDFSENDLIST_H

// The LDF send list without widgets: how LDF frames become send-list entries
// (message type by the channel's role and the publisher, checksum model,
// delay from the schedule tables), how a list is kept in the settings, what
// the list-send engine and the adapter's slave table get of it, and the
// signal value conversions of the signal table. The LDF send page
// (FormLINSendLDF) is a thin form over these.
//
// Stored list, one group per LDF named by the file's complete base name
// ("a.v1.ldf" and "a.v2.ldf" keep separate lists):
//   <base>/LDFSendList            frame names joined by ","
//   <base>/<name>/<k>/Data        eight data bytes, "01 02 ... 08"
//   <base>/<name>/<k>/SendCount   int
//   <base>/<name>/<k>/Time        delay after the frame in ms
//   <base>/<name>/<k>/Ckecked     bool (the key is spelled so)
//   <base>/<name>/<k>/E2E, /DID   E2E protection and its data identifier
// k is the entry's position. save() rewrites the whole group from the list,
// so the stored entries never drift from the rows (a removed row leaves no
// keys behind, a restart gives back exactly the rows that were shown).
//
// Plain functions; safe from any thread.

#include "ldfdecoder.h"
#include "linmsginfo.h"
#include "linsendmsg.h"

#include <QList>
#include <QString>
#include <QVector>

class QSettings;

namespace LdfSendList {

constexpr int kSlaveIds = 64;

// The frame tree's categories, in tree order.
enum class Category { Unconditional, Event, Sporadic, Diagnostic, Schedule, Node };

// The settings group of the LDF file: its complete base name.
QString listKey(const QString &ldfPath);

// Message type of a frame on a channel: 1 master write, 2 master read,
// 3 slave write, 4 slave read. A frame published by the master node, or
// named "MasterReq", counts as the master's: its Publisher becomes the
// master node's name.
uint8_t msgType(LDFDecoder::LIN_FRAME &frame, const QString &masterName, bool master);
// 1 (enhanced) from LIN 2.0 on (protocolVersion above 199), except for
// "MasterReq", "SlaveResp" and frames taken from the diagnostic branch;
// else 0 (classic).
uint8_t checkType(const QString &frameName, int protocolVersion, bool diagnosticBranch = false);
// Whether this side sends the frame's data (types 1 and 3).
inline bool sendsData(uint8_t type)
{
    return type == 1 || type == 3;
}

// What the list needs of the LDF and the channel.
struct Context
{
    const LDFDecoder *ldf = nullptr;
    bool master = true;
    uint8_t breakLen = 13;
};

// An LDF frame as a new entry: ticked, send count 1, E2E off, the delay
// given, the message type, checksum model, PID (the plain ID), data length
// and the data packed from the signals' initial values.
LDFDecoder::LIN_FRAME entryOf(const Context &ctx, const LDFDecoder::LIN_FRAME &frame, uint32_t delayMs,
                              bool diagnosticBranch);
// The delay of a frame added on its own: the last schedule slot that names
// it (tables and slots in order), truncated; 10 ms when none does.
uint32_t scheduleDelay(const LDFDecoder &ldf, const QString &frameName);
// The entries for a tree item: a single frame (by name), every frame slot
// of a schedule table, or every configurable frame of a node. Names that
// name no frame of the LDF add nothing.
QList<LDFDecoder::LIN_FRAME> framesOfItem(const Context &ctx, Category category, bool tableOrNode,
                                          const QString &name);

// Appends the frame unless the channel is a slave and the list already
// answers its ID (a slave answers each ID once); false when refused.
bool append(QList<LDFDecoder::LIN_FRAME> &list, const LDFDecoder::LIN_FRAME &frame, bool master);

// The stored list.
void save(QSettings &settings, const QString &key, const QList<LDFDecoder::LIN_FRAME> &list);
// Reads the stored list back against the LDF: each stored name takes the
// LDF's frame of that name with the stored values. Names the LDF no longer
// has are skipped and listed in `missing`; on a slave channel a second
// entry of one ID is skipped as well (listed in `refused`).
QList<LDFDecoder::LIN_FRAME> load(QSettings &settings, const QString &key, const Context &ctx,
                                  QStringList *missing = nullptr, QStringList *refused = nullptr);

// The ticked entries as the list-send engine takes them.
QList<LIN_MSG_INFO> sendEntries(const QList<LDFDecoder::LIN_FRAME> &list, uint8_t breakLen);
// The adapter's slave table of the ticked entries: one record per ID, at
// most 64, in list order. An ID ticked twice (a list built while the
// channel was master) keeps its first entry; the later ones are listed in
// `duplicates` (entry positions).
QVector<LIN_EX_MSG> slaveTable(const QList<LDFDecoder::LIN_FRAME> &list, QList<int> *duplicates = nullptr);
// The table that silences the slave: 64 records, MsgType 4, PID 0..63.
QVector<LIN_EX_MSG> slaveResetTable();

// The rows of a LIN list file (".linlist", LinListFile), one per entry in
// list order, ticked or not; words as source words, the DID as its cell
// shows it (four hexadecimal digits).
QList<QStringList> listFileRows(const QList<LDFDecoder::LIN_FRAME> &list);
// The ticked entries as the adapter's offline list takes them: each entry's
// frame as the page sends it (a master read with its length and the bytes
// its checksum covers), its delay and its send count; no E2E (the adapter
// sends offline without a library).
QList<LIN_SEND_MSG_INFO> offlineRequests(const QList<LDFDecoder::LIN_FRAME> &list, uint8_t breakLen);

// ------------------------------------------------------ signal values

// The raw value as the signal table shows it: upper-case hexadecimal,
// zero-padded to ceil(Size / 4) digits.
QString rawText(const LDFDecoder::LIN_SIGNAL &signal);
// The last logical value equal to the raw value; -1 when none.
int logicalIndex(const LDFDecoder::LIN_SIGNAL &signal);
// The last physical range holding the raw value; -1 when none.
int rangeIndex(const LDFDecoder::LIN_SIGNAL &signal);
// A typed raw value: a hexadecimal number (HexField::parseNumberUpTo) of
// at most what the signal's width holds (only 0 for a signal of width 0).
// False for an empty or unreadable text or a value past the width, which is
// refused, never cut: `problem` then says why with the range allowed.
bool parseRaw(const LDFDecoder::LIN_SIGNAL &signal, const QString &text, uint64_t *raw,
              QString *problem = nullptr);
// A typed physical value: the raw value of the last range that holds it
// (rounded to the nearest integer, halves up). A value outside the span of
// all ranges is clamped into it (`shown` gets the clamped value); a value in
// a gap between ranges, or a range with scale 0, takes the nearest range
// end. False when the signal has no physical ranges.
bool physicalToRaw(const LDFDecoder::LIN_SIGNAL &signal, double physical, uint64_t *raw, int *range,
                   double *shown);

} // namespace LdfSendList

#endif // LDFSENDLIST_H
