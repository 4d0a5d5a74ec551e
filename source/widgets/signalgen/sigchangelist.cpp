/*
 * Supplies what a list of messages with changing signals needs: pattern names, forms, cell
 * editing, user prompts and storage. The list is a two-level tree in which top rows are entries
 * and their children are signals. createForm() makes a hidden form that belongs to an owner
 * widget; showInArea() places it in a layout, and clearArea() returns it to the owner, so
 * switching forms destroys none. CellEditor keeps one cell open between open() and close() and
 * reports where the text belongs. writeSignals() and readSignals() use the same keys and must
 * change together.
 */
#include "sigchangelist.h"

#include "prompter.h"
#include "sigchangeform.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLayout>
#include <QSettings>
#include <QTreeWidget>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace SigChangeList {

namespace {

// Position 0 means no change; the other names follow the order of the cases in
// SigChangeForm::create, so a new pattern needs its name at the matching place. The macro only
// marks the text, and translation happens in changeTypeNames().
const char *const kChangeTypeNames[] = {
    QT_TRANSLATE_NOOP("SigChangeList", "无变化"),   QT_TRANSLATE_NOOP("SigChangeList", "等差循环变化"),
    QT_TRANSLATE_NOOP("SigChangeList", "等比循环变化"), QT_TRANSLATE_NOOP("SigChangeList", "正弦波变化"),
    QT_TRANSLATE_NOOP("SigChangeList", "三角波变化"), QT_TRANSLATE_NOOP("SigChangeList", "矩形波变化"),
    QT_TRANSLATE_NOOP("SigChangeList", "随机数变化"), QT_TRANSLATE_NOOP("SigChangeList", "自定义序列"),
};

constexpr int kMaxEntries = 100000;
constexpr int kMaxSignals = 4096;

} // namespace

QStringList changeTypeNames()
{
    QStringList names;
    for (const char *name : kChangeTypeNames)
        names << QCoreApplication::translate("SigChangeList", name);
    return names;
}

QString describe(int changeType, const QObject *form, bool withValues)
{
    // Random has a fixed text and needs no form. Other types give an empty string if the form is
    // null or of another class.
    if (changeType == SigGen::Random)
        return QCoreApplication::translate("FormSigChangeRandom", "范围内的随机数");
    const auto *f = qobject_cast<const SigChangeForm *>(form);
    return f && changeType > 0 ? f->getDescription(withValues) : QString();
}

SigChangeForm *createForm(int changeType, double lo, double hi, QWidget *owner)
{
    // create() requires min <= max, so swapped limits are put in order: lo = 100 and hi = -50 give
    // the range -50 to 100.
    SigChangeForm *form = SigChangeForm::create(changeType, std::min(lo, hi), std::max(lo, hi), nullptr);
    if (!form)
        return nullptr;
    // An explicitly hidden child stays hidden when its owner is shown; the form appears only once
    // showInArea() calls show().
    form->hide();
    form->setParent(owner);
    return form;
}

void clearArea(QLayout *area, QWidget *owner)
{
    // Taking item 0 until none is left empties the layout. Deleting an item does not delete its
    // widget, so the form lives on under the owner with its values.
    while (QLayoutItem *item = area->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->setParent(owner);
        }
        delete item;
    }
}

void showInArea(QLayout *area, QWidget *owner, int changeType, QObject *form)
{
    // Clears first, so type 0 or a missing form leaves the area empty instead of showing the
    // previous form.
    clearArea(area, owner);
    auto *f = qobject_cast<SigChangeForm *>(form);
    if (!f || changeType < SigGen::EqualDiff || changeType > SigGen::UserData)
        return;
    area->addWidget(f);
    f->show();
}

SigChangeForm *shownForm(const QLayout *area)
{
    // Looking at the first item is enough, because showInArea() leaves at most one.
    QLayoutItem *item = area->itemAt(0);
    return item ? qobject_cast<SigChangeForm *>(item->widget()) : nullptr;
}

void CellEditor::open(QTreeWidgetItem *item, int column)
{
    // The previous cell is closed first, so one editor is open at a time. Call close() before
    // removing the row, because m_item still points to it.
    if (m_item)
        m_tree->closePersistentEditor(m_item, m_column);
    m_tree->openPersistentEditor(item, column);
    m_item = item;
    m_column = column;
}

bool CellEditor::openEditable(QTreeWidgetItem *item, int column, int intervalColumn, int realColumn, int rawColumn,
                              const std::function<bool(int)> &valuesEditable)
{
    if (!item)
        return false;
    bool editable = false;
    // On an entry row just the interval can be edited. On a signal row the real and raw values
    // can, if the callback allows it for the index of the parent entry.
    if (!item->parent())
        editable = column == intervalColumn;
    else if (column == realColumn || column == rawColumn)
        editable = valuesEditable(m_tree->indexOfTopLevelItem(item->parent()));
    if (editable)
        open(item, column);
    return editable;
}

// Returns the cell's position and trimmed text, or a default Cell if nothing is open. The third
// signal of the second entry gives entry 1 and signal 2; for an entry row, signal keeps its
// default.
CellEditor::Cell CellEditor::close()
{
    Cell cell;
    if (!m_item)
        return cell;
    m_tree->closePersistentEditor(m_item, m_column);
    cell.item = m_item;
    cell.column = m_column;
    cell.text = m_item->text(m_column).trimmed();
    if (QTreeWidgetItem *parent = m_item->parent()) {
        cell.entry = m_tree->indexOfTopLevelItem(parent);
        cell.signal = parent->indexOfChild(m_item);
    } else {
        cell.entry = m_tree->indexOfTopLevelItem(m_item);
    }
    // Cleared last, since the lines above read it; a second close() then returns a default Cell.
    m_item = nullptr;
    return cell;
}

void setupListTree(QTreeWidget *tree, const QStringList &titles)
{
    tree->setColumnCount(titles.size());
    tree->setHeaderLabels(titles);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setAlternatingRowColors(true);
}

int entryRow(const QTreeWidget *tree, const QTreeWidgetItem *item)
{
    if (!item)
        return -1;
    // A signal row counts as its entry. The cast is there because indexOfTopLevelItem() takes a
    // non-const pointer.
    return tree->indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(item->parent() ? item->parent() : item));
}

double typedNumber(const QString &text)
{
    bool ok = false;
    const double x = text.toDouble(&ok);
    return ok && std::isfinite(x) ? x : 0.0;
}

QString limitedNote(const QString &signalName, double lo, double hi, double limited)
{
    // One arg() call with four strings fills the places in a single pass, so a "%2" inside the
    // signal name is left alone.
    return QCoreApplication::translate("SigChangeList", "实际值超出信号%1的范围[%2, %3]，已限制为%4")
        .arg(signalName, SigGen::formatNumber(lo), SigGen::formatNumber(hi), SigGen::formatNumber(limited));
}

QString cutNote(const QString &signalName, const QString &rawText)
{
    return QCoreApplication::translate("SigChangeList", "原始值超出信号%1的位宽，已截断为%2").arg(signalName, rawText);
}

bool confirmDelete(QWidget *parent, int selectedEntry)
{
    // A negative index, as entryRow() returns for no item, brings a warning instead of the
    // question and counts as a refusal.
    if (selectedEntry < 0) {
        Prompter::warning(parent, QCoreApplication::translate("SigChangeList", "警告"),
                          QCoreApplication::translate("SigChangeList", "请先选择需要删除的消息行！"));
        return false;
    }
    return Prompter::question(parent, QCoreApplication::translate("SigChangeList", "提示"),
                              QCoreApplication::translate("SigChangeList", "确定要删除选中行消息？"),
                              QMessageBox::Yes | QMessageBox::No)
           == QMessageBox::Yes;
}

bool confirmClear(QWidget *parent)
{
    return Prompter::question(parent, QCoreApplication::translate("SigChangeList", "提示"),
                              QCoreApplication::translate("SigChangeList", "确定要清空列表中的所有数据？"),
                              QMessageBox::Yes | QMessageBox::No)
           == QMessageBox::Yes;
}

// Builds a settings key from handle, channel and file name without folder or last suffix. Handle
// 5, channel -1 and "lists/my list.v2.dbc" give "SendList_5_0_my_list.v2"; an empty path gives
// "SendList_5_0_".
QString sendListKey(uint32_t devHandle, int channel, const QString &filePath)
{
    const QString base = filePath.isEmpty()
                             ? QString()
                             : QFileInfo(QString(filePath).replace(QLatin1Char('\\'), QLatin1Char('/')))
                                   .completeBaseName();
    QString x = QStringLiteral("%1_%2_%3").arg(devHandle).arg(channel < 0 ? 0 : channel).arg(base);
    for (QChar &c : x) {
        // Letters and digits beyond ASCII are kept, so a Chinese file name stays readable. A slash
        // has to go, since QSettings would take it as a group separator.
        const bool ascii = c.unicode() < 0x80;
        const bool keep = ascii ? (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('.')
                                   || c == QLatin1Char('_'))
                                : c.isLetterOrNumber();
        if (!keep)
            c = QLatin1Char('_');
    }
    return QStringLiteral("SendList_") + x;
}

void writeSignals(QSettings &settings, const QList<StoredSignal> &signalList)
{
    // Passing the size stores it even for an empty list, so entries left over from a longer list
    // are not read back.
    settings.beginWriteArray(QStringLiteral("Signals"), signalList.size());
    for (int j = 0; j < signalList.size(); ++j) {
        const StoredSignal &s = signalList.at(j);
        settings.setArrayIndex(j);
        settings.setValue(QStringLiteral("Name"), s.name);
        settings.setValue(QStringLiteral("ChangeType"), s.changeType);
        settings.setValue(QStringLiteral("RawValue"), qulonglong(s.raw));
        settings.setValue(QStringLiteral("RealValue"), s.real);
        settings.setValue(QStringLiteral("Params"), s.params);
    }
    settings.endArray();
}

QList<StoredSignal> readSignals(QSettings &settings)
{
    QList<StoredSignal> out;
    // A missing array has size 0 and gives an empty list. A larger stored size is cut to 4096,
    // which bounds the loop whatever the settings contain.
    const int m = std::min(settings.beginReadArray(QStringLiteral("Signals")), kMaxSignals);
    for (int j = 0; j < m; ++j) {
        settings.setArrayIndex(j);
        StoredSignal s;
        s.name = settings.value(QStringLiteral("Name")).toString();
        s.changeType = settings.value(QStringLiteral("ChangeType"), 0).toInt();
        s.raw = settings.value(QStringLiteral("RawValue"), 0).toULongLong();
        s.real = settings.value(QStringLiteral("RealValue"), 0.0).toDouble();
        const QVariant params = settings.value(QStringLiteral("Params"));
        // An INI file returns a list of one string as a plain string, so that case is wrapped into
        // a list again; an empty string means no parameters.
        s.params = params.type() == QVariant::StringList ? params.toStringList()
                   : params.toString().isEmpty()         ? QStringList()
                                                         : QStringList{params.toString()};
        out.append(s);
    }
    settings.endArray();
    return out;
}

// Brings a size into 0 to 100000: -5 becomes 0, 42 stays and 250000 becomes 100000.
int cappedSize(int size)
{
    return std::min(std::max(size, 0), kMaxEntries);
}

} // namespace SigChangeList
