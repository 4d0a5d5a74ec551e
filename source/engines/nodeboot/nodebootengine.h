#ifndef NODEBOOTENGINE_H
#define NODEBOOTENGINE_H

// The node scan and the firmware download of the CAN and the LIN node boot
// loaders, over a NodeBootClient. What differs between the two buses (time-
// outs, the largest chunk, how the nodes are checked after the start) comes
// in the options; what the user sees goes out through hooks, which the
// dialogs bind to their node table, progress dialog and message boxes.
//
// Download, in lock-step over the checked nodes:
//  1. per node: firmware information, boot entry when the application runs
//     (then the information again, which must now say boot loader), erase
//     with the total image size;
//  2. per chunk of each block: the chunk's address to every node (which
//     answers with its buffer size; the smallest is the chunk length), the
//     data once to the
//     broadcast address or to each node, the CRC check at every node;
//  3. the start command, a pause, and the nodes' information read back.
// The first failure ends the download (the failing row, or every row for a
// broadcast, says why); a cancel (the progress hook's false) ends it after
// the current chunk, the client's stop (NodeBootClient::setStop) at its
// next poll, before anything more is sent. Nodes already erased are not
// started then.
//
// Both run in the calling thread and block it (the dialogs call them in a
// worker); the hooks are called in that thread.

#include "imagefile.h"
#include "nodebootclient.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QVector>

#include <functional>

class NodeBootEngine
{
    Q_DECLARE_TR_FUNCTIONS(NodeBootEngine)

public:
    enum Column { ColumnCheck = 0, ColumnAddress = 1, ColumnMode = 2, ColumnVersion = 3, ColumnState = 4 };

    // Start address (in units of the target memory) and bytes.
    using Block = ImageFile::Block;
    struct Node
    {
        int row = 0;
        uint8_t nad = 0;
    };

    // ---------------------------------------------------------------- scan

    struct ScanOptions
    {
        int start = 1;
        int end = 255;
        int timeout = 100;
        bool skipBroadcast = true; // CAN: 0x7F is never asked
    };
    struct ScanHooks
    {
        std::function<void(uint8_t nad, uint8_t mode, uint32_t version)> found;
        std::function<bool(int value)> progress; // false: cancelled
    };
    enum class ScanEnd { Done, Cancelled, BusFailure };
    struct ScanResult
    {
        ScanEnd end = ScanEnd::Done;
        bool found = false;
    };
    static ScanResult scan(NodeBootClient &client, const ScanOptions &options, const ScanHooks &hooks);

    // ------------------------------------------------------------ download

    struct DownloadOptions
    {
        bool broadcast = false;
        int infoTimeout = 500;
        int bootPauseMs = 300;
        int eraseTimeout = 10000;
        int addressTimeout = 500;
        int checkTimeout = 1000;
        int maxChunk = 0;          // 0: the buffer size the nodes report
        bool absoluteAddress = true; // false: chunk addresses count from the image's first byte
        bool showBootInfo = true;  // mode and version columns after the boot entry
        QString codeSeparator;     // between a failure text and the code text (erase: always CR LF)
        int startPauseMs = 100;
        int verifyAttempts = 10;
        int verifyTimeout = 100;
        int verifyIntervalMs = 100;
    };
    struct DownloadHooks
    {
        std::function<void(int row, int column, const QString &text)> setCell;
        std::function<void(qint64 maximum)> startProgress;
        std::function<bool(qint64 value)> progress; // false: cancelled
        std::function<void(const QString &text)> warning;
    };
    enum class Outcome { Done, Failed, Cancelled };
    // nodes: the checked rows in row order; rowCount: all rows (broadcast
    // failures mark every row).
    static Outcome download(NodeBootClient &client, const QVector<Node> &nodes, int rowCount,
                            const QVector<Block> &blocks, const DownloadOptions &options, const DownloadHooks &hooks);
};

#endif // NODEBOOTENGINE_H
