/*
 * Builds the captions and identities of the selector's device-and-channel entries and answers
 * lookups over lists of them. The two entry builders take the caption from the matching text
 * function and fill the identity from the same handle, bus and channel, so both describe one
 * thing. Lookups compare identities and leave captions alone.
 */
#include "viewentry.h"

namespace ViewEntry {

namespace {

QString handleText(int handle)
{
    // The unsigned cast keeps a handle with its top bit set at eight digits: -1 gives FFFFFFFF,
    // 0x1A2B gives 00001A2B.
    return QString::number(quint32(handle), 16).toUpper().rightJustified(8, QLatin1Char('0'));
}

// The bus as an identity names it: "LUMIBUS-" (whose texts read
// "[LUMIBUS-<n>]") is the bus LUMIBUS, "MeLiBu" is MELIBU.
QString busWord(const char *bus)
{
    QString word = QString::fromLatin1(bus).toUpper();
    while (word.endsWith(QLatin1Char('-')))
        word.chop(1);
    return word;
}

} // namespace

QString channelText(const QString &model, int handle, const char *bus, int channel)
{
    // The caption counts from 1 while the identity stays 0-based: channel 0 on bus CAN reads
    // [CAN1].
    return model + QStringLiteral("-[%1][%2%3]").arg(handleText(handle), QLatin1String(bus)).arg(channel + 1);
}

QString allChannelsText(const QString &model, int handle, const char *bus)
{
    return model + QStringLiteral("-[%1][%2-ALL]").arg(handleText(handle), QLatin1String(bus));
}

ChannelEntry channelEntry(const QString &model, int handle, const char *bus, int channel, const QString &suffix,
                          Suffix kind)
{
    ChannelEntry e;
    e.text = channelText(model, handle, bus, channel) + suffix;
    e.identity.handle = quint32(handle);
    e.identity.bus = busWord(bus);
    e.identity.channel = channel;
    if (kind == Suffix::OwnEntry)
        e.identity.text = suffix;
    return e;
}

ChannelEntry allChannelsEntry(const QString &model, int handle, const char *bus)
{
    ChannelEntry e;
    e.text = allChannelsText(model, handle, bus);
    e.identity.handle = quint32(handle);
    e.identity.bus = busWord(bus);
    e.identity.channel = ChannelIdentity::kAllChannels;
    return e;
}

QStringList textsOf(const ChannelEntries &entries)
{
    QStringList texts;
    texts.reserve(entries.size());
    for (const ChannelEntry &e : entries)
        texts << e.text;
    return texts;
}

bool offers(const ChannelEntries &entries, int handle, int channel)
{
    for (const ChannelEntry &e : entries) {
        // The handle is compared as quint32 because identities store it that way.
        if (e.identity.isChannel() && e.identity.handle == quint32(handle) && e.identity.channel == channel)
            return true;
    }
    return false;
}

} // namespace ViewEntry
