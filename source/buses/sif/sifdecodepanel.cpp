/*
 * Turns the newest frame into table text in two stages. Setting a decoder builds a row of empty
 * cells per signal; from then on setFrame just keeps a copy and marks it pending, and flush
 * decodes that copy later. The signal list and the table share one order, so index r means the
 * same signal in both.
 */
#include "sifdecodepanel.h"

#include "fitcontents.h"
#include "dbcdecoder.h"
#include "sifrecord.h"
#include "sifsignals.h"

#include <QHeaderView>
#include <QTableWidget>

SifDecodePanel::SifDecodePanel(QTableWidget *table, QObject *parent)
    : QObject(parent)
    , m_table(table)
{
    m_table->setColumnCount(ColumnCount);
    m_table->setHorizontalHeaderLabels(
        {tr("信号名称"), tr("原始值(Hex)"), tr("物理值"), tr("单位"), tr("注释")});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setShowGrid(false);
    m_table->setSortingEnabled(false);
}

void SifDecodePanel::setDecoder(const QSharedPointer<DBCDecoder> &decoder)
{
    m_decoder = decoder;
    m_signals = decoder ? SifSignals::ordered(*decoder) : QList<DBC_SIGNAL>();
    // A frame kept from the previous decoder must not be decoded with the new signals, so the rows
    // stay hidden until the next setFrame and flush.
    m_dirty = false;
    m_table->setRowCount(0);
    m_table->setRowCount(m_signals.size());
    for (int r = 0; r < m_signals.size(); ++r) {
        m_table->setRowHeight(r, 18);
        for (int c = 0; c < ColumnCount; ++c)
            m_table->setItem(r, c, new QTableWidgetItem());
        m_table->setRowHidden(r, true);
    }
}

void SifDecodePanel::setFrame(const SIF_MSG &msg)
{
    m_pending = msg;
    // Without signals no frame becomes pending, and flush returns at once.
    m_dirty = !m_signals.isEmpty();
}

bool SifDecodePanel::flush()
{
    if (!m_dirty)
        return false;
    m_dirty = false;
    // Leaves each raw value in m_signals, where the loop below reads it for both the hex and the
    // physical text.
    SifSignals::decode(m_signals, m_pending.Data, SifRecord::dataLength(m_pending));
    bool changed = false;
    // Comparing first spares unchanged cells an update and keeps the returned flag honest.
    const auto set = [&changed](QTableWidgetItem *item, const QString &text) {
        if (item && item->text() != text) {
            item->setText(text);
            changed = true;
        }
    };
    for (int r = 0; r < m_signals.size() && r < m_table->rowCount(); ++r) {
        const DBC_SIGNAL &s = m_signals.at(r);
        set(m_table->item(r, ColName), s.Name);
        set(m_table->item(r, ColRaw), SifSignals::rawText(s.RawValue));
        set(m_table->item(r, ColPhysical), SifSignals::physicalText(s, s.RawValue));
        set(m_table->item(r, ColUnit), s.Unit);
        set(m_table->item(r, ColComment), s.Comment);
        if (m_table->isRowHidden(r)) {
            m_table->setRowHidden(r, false);
            changed = true;
        }
    }
    return changed;
}

void SifDecodePanel::setColumnWidths(int)
{
    // The columns fit what they show, once set up; the view's width is
    // left to the stretched last column.
    if (m_table->property("columnsFitted").toBool())
        return;
    // The mark sits on the table rather than the panel, so setting another decoder does not fit
    // the columns again.
    m_table->setProperty("columnsFitted", true);
    for (int c = ColName; c < ColComment; ++c)
        FitContents::fitColumnToItems(m_table, c);
}
