#include "channelboxrefill.h"

#include <QComboBox>
#include <QRegularExpression>
#include <QSignalBlocker>

ChannelIdentity ChannelIdentity::ofEntry(const QString &entry)
{
    ChannelIdentity id;
    if (entry.isEmpty())
        return id;
    // The model text comes from the adapter and may hold brackets itself:
    // the last "[handle][<BUS>n]" pair is the channel's.
    static const QRegularExpression pattern(
        QStringLiteral("\\[([0-9A-Fa-f]{1,8})\\]\\[([A-Za-z][A-Za-z0-9]*?)(-ALL|-?[0-9]+)\\]"));
    QRegularExpressionMatch last;
    QRegularExpressionMatchIterator it = pattern.globalMatch(entry);
    while (it.hasNext())
        last = it.next();
    bool ok = false;
    const quint32 handle = last.hasMatch() ? last.captured(1).toUInt(&ok, 16) : 0;
    // "<BUS>-<n>" (a bus word that ends in a dash) counts as "<BUS><n>".
    const int number = ok && last.captured(3) != QLatin1String("-ALL") ? qAbs(last.captured(3).toInt()) : 0;
    if (!ok || (last.captured(3) != QLatin1String("-ALL") && number < 1)) {
        id.text = entry;
        return id;
    }
    id.handle = handle;
    id.bus = last.captured(2).toUpper();
    id.channel = last.captured(3) == QLatin1String("-ALL") ? kAllChannels : number - 1;
    return id;
}

namespace ChannelBoxRefill {

ChannelIdentity identityAt(const QComboBox *box, int index)
{
    if (!box || index < 0 || index >= box->count())
        return ChannelIdentity();
    return box->itemData(index, kIdentityRole).value<ChannelIdentity>();
}

ChannelIdentity selected(const QComboBox *box)
{
    return box ? identityAt(box, box->currentIndex()) : ChannelIdentity();
}

bool channelChosen(const QComboBox *box)
{
    return selected(box).isChannel();
}

quint32 selectedHandle(const QComboBox *box)
{
    const ChannelIdentity id = selected(box);
    return id.isChannel() ? id.handle : 0;
}

int selectedChannel(const QComboBox *box, const QString &bus)
{
    const ChannelIdentity id = selected(box);
    return id.isChannel() && id.bus.compare(bus, Qt::CaseInsensitive) == 0 ? id.channel : -1;
}

bool chosenChannel(const QComboBox *box, int *handle, quint8 *channel)
{
    const ChannelIdentity id = selected(box);
    if (!id.isChannel() || id.channel < 0 || id.channel > ChannelIdentity::kAllChannels)
        return false;
    *handle = int(id.handle);
    *channel = quint8(id.channel);
    return true;
}

int indexOf(const QComboBox *box, const ChannelIdentity &identity)
{
    if (!box || identity.isNone())
        return -1;
    for (int i = 0; i < box->count(); ++i)
        if (identityAt(box, i) == identity)
            return i;
    return -1;
}

namespace {

int indexIn(const ChannelEntries &entries, const ChannelIdentity &identity)
{
    for (int i = 0; i < entries.size() && !identity.isNone(); ++i)
        if (entries.at(i).identity == identity)
            return i;
    return -1;
}

} // namespace

ChannelEntries entriesOf(const QStringList &texts)
{
    ChannelEntries out;
    out.reserve(texts.size());
    for (const QString &t : texts)
        out.append({t, ChannelIdentity::ofEntry(t)});
    return out;
}

bool keeps(const QComboBox *box, const QStringList &entries)
{
    return keeps(box, entriesOf(entries));
}

bool keeps(const QComboBox *box, const ChannelEntries &entries)
{
    const ChannelIdentity before = selected(box);
    return before.isNone() ? entries.isEmpty() : indexIn(entries, before) >= 0;
}

Outcome refill(QComboBox *box, const QStringList &entries)
{
    return refill(box, entriesOf(entries));
}

Outcome refill(QComboBox *box, const ChannelEntries &entries)
{
    const ChannelIdentity before = selected(box);
    const int again = indexIn(entries, before);
    if (again < 0 && before.isNone() && entries.isEmpty()) {
        // Nothing selected before or after.
        const QSignalBlocker block(box);
        box->clear();
        return Outcome::Kept;
    }
    if (entries.isEmpty()) {
        // The selected channel is gone and nothing is left: clearing the
        // box signals the empty selection.
        box->clear();
        return Outcome::Changed;
    }
    {
        const QSignalBlocker block(box);
        box->clear();
        for (const ChannelEntry &e : entries) {
            box->addItem(e.text);
            box->setItemData(box->count() - 1, QVariant::fromValue(e.identity), kIdentityRole);
        }
        box->setCurrentIndex(again);
    }
    if (again >= 0)
        return Outcome::Kept;
    // The box holds the new entries before anyone hears of the first one.
    box->setCurrentIndex(0);
    return Outcome::Changed;
}

} // namespace ChannelBoxRefill
