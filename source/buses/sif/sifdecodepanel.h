#ifndef SIFDECODEPANEL_H
#define SIFDECODEPANEL_H

#include "dbcrecords.h"
#include "sifmsg.h"

#include <QList>
#include <QObject>
#include <QSharedPointer>

class DBCDecoder;
class QTableWidget;

// The decode panel of a SIF view: the signals of the channel's decode file
// ("信号名称", "原始值(Hex)", "物理值", "单位", "注释"), one row per signal
// of every message of the file in ascending order of start bit, with the
// values of the newest frame.
//
// A frame handed over per batch (setFrame) costs a copy; the table is
// written at most once per refresh (flush), and only cells whose text
// changed, so a busy channel does not repaint it at frame rate. Rows stay
// hidden until the first frame was shown. The frame's data bytes are
// decoded (DataLen of them; the check byte after them is no data).
//
// GUI thread only.
class SifDecodePanel : public QObject
{
    Q_OBJECT

public:
    enum Column { ColName, ColRaw, ColPhysical, ColUnit, ColComment, ColumnCount };

    SifDecodePanel(QTableWidget *table, QObject *parent = nullptr);

    // The database shown (null: none, an empty table); rebuilds the rows.
    void setDecoder(const QSharedPointer<DBCDecoder> &decoder);
    QSharedPointer<DBCDecoder> decoder() const { return m_decoder; }
    // The newest frame to show.
    void setFrame(const SIF_MSG &msg);
    // Shows the newest frame; true when a cell changed.
    bool flush();
    // Column widths for a panel `width` pixels wide.
    void setColumnWidths(int width);
    int signalCount() const { return m_signals.size(); }
    QTableWidget *table() const { return m_table; }

private:
    QTableWidget *m_table;
    QSharedPointer<DBCDecoder> m_decoder;
    QList<DBC_SIGNAL> m_signals;
    SIF_MSG m_pending{};
    bool m_dirty = false;
};

#endif // SIFDECODEPANEL_H
