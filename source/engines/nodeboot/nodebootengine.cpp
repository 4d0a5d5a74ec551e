#include "nodebootengine.h"

#include "logfile.h"
#include "nodebootprotocol.h"
#include "waitclock.h"

#include <QDebug>
#include <QElapsedTimer>

using NodeBoot::Texts;

NodeBootEngine::ScanResult NodeBootEngine::scan(NodeBootClient &client, const ScanOptions &options,
                                                const ScanHooks &hooks)
{
    ScanResult result;
    int value = 0;
    for (int a = options.start; a <= options.end; ++a) {
        if (options.skipBroadcast && a == NodeBoot::Broadcast) {
            if (options.end <= NodeBoot::Broadcast)
                break;
            value += 2;
            a = NodeBoot::Broadcast + 1;
        } else {
            value += 1;
        }
        if (client.stopped()) {
            result.end = ScanEnd::Cancelled;
            return result;
        }
        uint8_t mode = 0;
        uint32_t version = 0;
        const int r = client.getFWInfo(uint8_t(a), &mode, &version, options.timeout);
        if (r == 0) {
            result.found = true;
            if (hooks.found)
                hooks.found(uint8_t(a), mode, version);
        } else if (r == NodeBoot::NotSent) {
            result.end = client.stopped() ? ScanEnd::Cancelled : ScanEnd::BusFailure;
            return result;
        }
        qCDebug(logEngine) << "Node scan step answered:" << r;
        if (hooks.progress && !hooks.progress(value)) {
            result.end = ScanEnd::Cancelled;
            return result;
        }
    }
    return result;
}

NodeBootEngine::Outcome NodeBootEngine::download(NodeBootClient &client, const QVector<Node> &nodes, int rowCount,
                                                 const QVector<Block> &blocks, const DownloadOptions &o,
                                                 const DownloadHooks &hooks)
{
    QElapsedTimer clock;
    clock.start();
    const auto cell = [&](int row, int column, const QString &text) {
        if (hooks.setCell)
            hooks.setCell(row, column, text);
    };
    const auto withCode = [&](const QString &text, int r) { return text + o.codeSeparator + Texts::errorText(r); };
    const auto everyRow = [&](const QString &text) {
        for (int row = 0; row < rowCount; ++row)
            cell(row, ColumnState, text);
    };

    qint64 total = 0;
    for (const Block &b : blocks)
        total += b.data.size();

    // Nodes erased so far: when the download ends early, every one of them
    // except the row that shows the failure is reported as erased but not
    // programmed (its application is gone).
    QVector<int> erased;
    int failedRow = -1;
    const auto ended = [&](Outcome outcome) {
        if (outcome != Outcome::Done) {
            for (int row : qAsConst(erased)) {
                if (row != failedRow)
                    cell(row, ColumnState, tr("固件已擦除，未写入新固件！"));
            }
        }
        return outcome;
    };
    // A failure the client's stop made is the cancel, not the row's fault.
    const auto failed = [&](int row, const QString &text) {
        if (client.stopped())
            return ended(Outcome::Cancelled);
        failedRow = row;
        cell(row, ColumnState, text);
        return ended(Outcome::Failed);
    };

    // Boot entry and erase, node by node.
    for (const Node &n : nodes) {
        if (client.stopped())
            return ended(Outcome::Cancelled);
        uint8_t mode = 0;
        uint32_t version = 0;
        if (client.getFWInfo(n.nad, &mode, &version, o.infoTimeout) != 0)
            return failed(n.row, tr("获取固件信息失败！"));
        if (mode != NodeBoot::ModeBoot) {
            if (client.enterBootMode(n.nad) != 0)
                return failed(n.row, tr("进入BOOT模式失败！"));
            WaitClock::sleepMs(o.bootPauseMs);
            if (client.getFWInfo(n.nad, &mode, &version, o.infoTimeout) != 0)
                return failed(n.row, tr("获取固件信息失败！"));
            if (mode != NodeBoot::ModeBoot)
                return failed(n.row, tr("进入BOOT模式失败！"));
        }
        qCDebug(logEngine) << "ENTER BOOT MODE";
        if (o.showBootInfo) {
            cell(n.row, ColumnMode, NodeBoot::modeText(mode));
            cell(n.row, ColumnVersion, NodeBoot::versionText(version));
        }
        cell(n.row, ColumnState, tr("开始擦除固件，该操作可能比较耗时..."));
        const int r = client.eraseFlash(n.nad, uint32_t(total), o.eraseTimeout);
        // A failed erase may have erased part of the node all the same.
        erased << n.row;
        if (r != 0)
            return failed(n.row, tr("执行固件擦除指令失败！") + QStringLiteral("\r\n") + Texts::errorText(r));
        cell(n.row, ColumnState, tr("固件擦除成功！"));
    }

    // The data, chunk by chunk, every node in lock-step.
    if (hooks.startProgress)
        hooks.startProgress(total);
    uint16_t bufferSize = 0;
    uint16_t crc = 0;
    qint64 done = 0;
    for (const Block &block : blocks) {
        const auto *data = reinterpret_cast<const uint8_t *>(block.data.constData());
        int offset = 0;
        while (offset < block.data.size()) {
            const uint32_t target = (o.absoluteAddress ? block.start : 0) + uint32_t(offset);
            // Every node takes the same chunk: it must fit the smallest buffer.
            bool first = true;
            for (const Node &n : nodes) {
                if (client.stopped())
                    return ended(Outcome::Cancelled);
                cell(n.row, ColumnState, tr("开始写入数据..."));
                uint16_t size = 0;
                const int r = client.setAddrOffset(n.nad, target, &size, o.addressTimeout);
                if (r != 0)
                    return failed(n.row, withCode(tr("设置地址偏移失败！"), r));
                bufferSize = first ? size : std::min(bufferSize, size);
                first = false;
            }
            if (bufferSize == 0) {
                if (client.stopped())
                    return ended(Outcome::Cancelled);
                if (hooks.warning)
                    hooks.warning(tr("获取数据缓冲区大小为0！"));
                return ended(Outcome::Failed);
            }
            qCDebug(logEngine) << "Address offset set to" << QStringLiteral("0x%1").arg(target, 8, 16, QLatin1Char('0'))
                               << ", buffer of" << bufferSize << "bytes";
            int chunk = bufferSize;
            if (o.maxChunk > 0)
                chunk = std::min(chunk, o.maxChunk);
            chunk = std::min(chunk, block.data.size() - offset);
            if (o.broadcast) {
                const int r = client.sendAppData(NodeBoot::Broadcast, data + offset, uint16_t(chunk), &crc);
                if (r != 0 && client.stopped())
                    return ended(Outcome::Cancelled);
                if (r != 0) {
                    erased.clear(); // every row says why
                    everyRow(withCode(tr("发送数据失败！"), r));
                    return ended(Outcome::Failed);
                }
            } else {
                for (const Node &n : nodes) {
                    const int r = client.sendAppData(n.nad, data + offset, uint16_t(chunk), &crc);
                    if (r != 0)
                        return failed(n.row, withCode(tr("发送数据失败！"), r));
                    qCDebug(logEngine) << "Application data block sent, CRC16" << QString::asprintf("%04X", crc);
                }
            }
            for (const Node &n : nodes) {
                const int r = client.checkAppData(n.nad, crc, o.checkTimeout);
                if (r != 0)
                    return failed(n.row, withCode(tr("APP数据写入失败！"), r));
            }
            offset += chunk;
            done += chunk;
            if (hooks.progress && !hooks.progress(done))
                return ended(Outcome::Cancelled);
        }
    }
    if ((hooks.progress && !hooks.progress(total)) || client.stopped())
        return ended(Outcome::Cancelled);

    // Start the applications and see them answer.
    if (o.broadcast) {
        const int r = client.executeApp(NodeBoot::Broadcast);
        if (r != 0) {
            erased.clear(); // every row says why
            everyRow(withCode(tr("发送执行固件指令失败！"), r));
            return ended(Outcome::Failed);
        }
    } else {
        for (const Node &n : nodes) {
            const int r = client.executeApp(n.nad);
            if (r != 0)
                return failed(n.row, withCode(tr("发送执行固件指令失败！"), r));
        }
    }
    WaitClock::sleepMs(o.startPauseMs);
    bool allRunning = true;
    for (const Node &n : nodes) {
        qCDebug(logEngine) << "GET CHIP INFO " << n.nad;
        int r = NodeBoot::NoAnswer;
        uint8_t mode = 0;
        uint32_t version = 0;
        for (int attempt = 0; attempt < o.verifyAttempts; ++attempt) {
            const qint64 started = WaitClock::nowMs();
            r = client.getFWInfo(n.nad, &mode, &version, o.verifyTimeout);
            if (r == 0 && mode == NodeBoot::ModeApp)
                break;
            if (o.verifyAttempts > 1)
                WaitClock::sleepMs(int(o.verifyIntervalMs - (WaitClock::nowMs() - started)));
        }
        // Success only for a node that is back in its application.
        if (r != 0) {
            cell(n.row, ColumnState, tr("固件已写入，但节点无应答！"));
            allRunning = false;
            continue;
        }
        cell(n.row, ColumnMode, NodeBoot::modeText(mode));
        cell(n.row, ColumnVersion, NodeBoot::versionText(version));
        if (mode != NodeBoot::ModeApp) {
            cell(n.row, ColumnState, tr("固件已写入，但节点仍处于BOOT模式！"));
            allRunning = false;
            continue;
        }
        cell(n.row, ColumnState, tr("固件更新成功！"));
    }
    qCDebug(logEngine) << QStringLiteral("%1s").arg(clock.elapsed() / 1000.0);
    return allRunning ? Outcome::Done : Outcome::Failed;
}
