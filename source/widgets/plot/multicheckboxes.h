#ifndef MULTICHECKBOXES_H
#define MULTICHECKBOXES_H

#include <QHash>
#include <QList>
#include <QStringList>
#include <QWidget>

class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

// The checkable signal list beside a curve plot: one row per message (or
// frame), under it one checkable row per plotted signal with the signal's
// latest value and unit (columns "消息/信号名称", "最新值", "单位").
//
// Names are "<message>/<signal>", split at the last "/" (signal names hold
// none; a user-defined message name may). Every signal row carries a curve index: the number of signal
// rows added before it, which is also its curve's index in the owner's
// plot, because the owner adds the curve and the row in one step.
// Unchecking or checking a signal row emits stateChanged(index, state).
//
// Curves are found by their whole key: signalIndexMap maps "<message>/
// <signal>" to the curve index, so two messages that both have a signal of
// one name keep two curves. signalIndex() gives -1 for a key it does not
// hold; owners skip such points rather than drawing them on another curve.
class MultiCheckBoxes : public QWidget
{
    Q_OBJECT

public:
    explicit MultiCheckBoxes(QWidget *parent = nullptr);

    // Adds a signal row under its message row (a new message row at the end
    // when none carries the message name; a new one is expanded).
    void addSignal(const QString &name, const QString &unit);
    // True when a signal row's "<message>/<signal>" equals `name`, or its
    // bare signal text does.
    bool containsSignal(const QString &name) const;
    // "<message>/<signal>" of the row at `index`; empty outside the list.
    QString signalName(int index) const;
    bool isSignalChecked(int index) const;
    int signalCount() const { return signalRows.size(); }
    QStringList messageNames() const;
    // Signal texts, in row order, under every message row named `message`.
    QStringList signalNames(const QString &message) const;
    // Curve index of a "<message>/<signal>" key, or -1.
    int signalIndex(const QString &key) const { return signalIndexMap.value(key, -1); }
    void setColumnVisible(int column, bool visible);
    void clearAll();
    // Text of column `column` of the signal row at `index` (tests, the
    // owner's saving).
    QString signalText(int index, int column) const;

    QTreeWidget *treeWidget() const { return m_tree; }

    // "<message>/<signal>" → curve index.
    QHash<QString, int> signalIndexMap;

signals:
    void stateChanged(int idx, bool state);

public slots:
    // Column 1 (latest value) of signal row `idx`; an index outside the
    // list is ignored.
    void showNewValue(int idx, QString text);
    void on_treeWidget_itemChanged(QTreeWidgetItem *item, int column);

    // The texts a latest value can show: numbers of six significant
    // digits in their longest forms, and the note of a value beyond the
    // frame's data.
    static QStringList valueForms();

private:
    QVBoxLayout *m_layout;
    QTreeWidget *m_tree;
    QList<QTreeWidgetItem *> signalRows;
    // The units of the signals added, each once (the unit column fits them).
    QStringList m_units;
    // The tree's least width: every column it shows, weighed once the
    // columns have changed.
    void keepColumnsRoom();
    bool m_roomPending = false;
};

#endif // MULTICHECKBOXES_H
