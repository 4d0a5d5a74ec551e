#ifndef SENTSLOWTABLE_H
#define SENTSLOWTABLE_H

#include "latestperkeyworker.h"
#include "sentmsg.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// The slow-channel table of a SENT view: one row per serial message kind
// and identifier (key: identifier byte, then frame type, so rows stand in
// identifier order), with the identifier and its meaning, the latest data
// and its meaning (SAE J2716 tables, senttables.h) and the number of such
// messages. Only serial messages (frame types 2, 3, 4) without a CRC error
// make rows; at most kMaxRows distinct rows are kept (further kinds are not
// shown and are counted). Rows are numbered by their position.
//
// The view's shared latest-frame worker with the SENT rules; created and
// started by its view, which stops it before its files go.
class SentSlowChannelTable : public LatestPerKeyWorker
{
    Q_OBJECT
public:
    static constexpr int kMaxRows = 128;

    // Starts itself.
    SentSlowChannelTable();
    ~SentSlowChannelTable() override;

    // Queues the serial messages of a batch (other records are skipped).
    void addMsgs(const QList<SENT_MSG> &msgs);
    // The column titles: "序号", "ID", "数据", "帧数量".
    static QStringList titles();
    // The identifier and data texts of a serial message.
    static QString idText(const SENT_MSG &msg);
    static QString dataText(const SENT_MSG &msg);
    // True for a record that makes or updates a row.
    static bool takes(const SENT_MSG &msg);

    // The view switched to other data: rows and queued frames go.
    void clearRows() override { clearAll(); }
    // The worker runs from construction on; the table switch only shows it.
    void startRows() override {}
    void stopRows() override {}

private:
    std::shared_ptr<const LatestKeyRules> m_rules;
};

#endif // SENTSLOWTABLE_H
