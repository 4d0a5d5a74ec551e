// The refill of a device-and-channel box: the selected channel stays
// selected without a signal; the box signals once, holding its new entries,
// when the channel is gone or there was none.

#include "channelboxrefill.h"
#include "testenv.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The entries differ from kLin1 in one respect each where it matters: kLin1Slave only in the mode
// after the brackets, kLin2 in the channel (and mode), kCan1 in the bus, kOtherLin1 in the device
// handle. The rows below rely on these differences, so changing a constant can change what a row
// proves.
const QString kLin1 = QStringLiteral("PODLCANF-[53010203][LIN1]-Master");
const QString kLin1Slave = QStringLiteral("PODLCANF-[53010203][LIN1]-Slave");
const QString kLin2 = QStringLiteral("PODLCANF-[53010203][LIN2]-Slave");
const QString kOtherLin1 = QStringLiteral("PODLCANB-[43010305][LIN1]-Master");
const QString kCan1 = QStringLiteral("PODLCANF-[53010203][CAN1]");

} // namespace

// Qt Test runs each slot once per row of the slot with the same name plus _data. Every test builds
// its own combo box, so no selection or signal count carries over from one row or test to the
// next.
class TestChannelBox : public QObject
{
    Q_OBJECT

private slots:
    // The handle is the hexadecimal number in the brackets before the channel, and the expected
    // channel counts from zero: DO12 gives bus DO and channel 11.
    void identityOfEntries_data()
    {
        // Column names and types must match the QFETCH lines of the test; Qt checks both at run
        // time, not when compiling.
        QTest::addColumn<QString>("entry");
        QTest::addColumn<quint32>("handle");
        QTest::addColumn<QString>("bus");
        QTest::addColumn<int>("channel");
        QTest::newRow("LIN with mode") << kLin1 << 0x53010203u << "LIN" << 0;
        QTest::newRow("CAN") << kCan1 << 0x53010203u << "CAN" << 0;
        QTest::newRow("all channels") << "PODLCANF-[53010203][LIN-ALL]" << 0x53010203u << "LIN"
                                      << int(ChannelIdentity::kAllChannels);
        // The model itself holds a bracketed number, so taking the first pair of brackets would
        // yield 1 as the handle instead of 0xABCD.
        QTest::newRow("brackets in the model") << "X[1]-[0000ABCD][SENT3]" << 0xABCDu << "SENT" << 2;
        QTest::newRow("two digits") << "M-[55020301][DO12]" << 0x55020301u << "DO" << 11;
        // The dash belongs neither to the bus nor to the number: LUMIBUS-2 is bus LUMIBUS, channel
        // 1, not a negative channel.
        QTest::newRow("dash before the number") << "M-[0000ABCD][LUMIBUS-2]" << 0xABCDu << "LUMIBUS" << 1;
        QTest::newRow("no channel") << "Demo" << 0u << "" << -1;
        // Channel numbers in entries start at 1, so CAN0 names no channel. The well-formed handle
        // is then dropped too, and the entry counts as plain text.
        QTest::newRow("channel 0") << "M-[55020301][CAN0]" << 0u << "" << -1;
    }

    void identityOfEntries()
    {
        QFETCH(QString, entry);
        QFETCH(quint32, handle);
        QFETCH(QString, bus);
        QFETCH(int, channel);
        const ChannelIdentity id = ChannelIdentity::ofEntry(entry);
        QCOMPARE(id.handle, handle);
        QCOMPARE(id.bus, bus);
        QCOMPARE(id.channel, channel);
        QCOMPARE(id.isChannel(), !bus.isEmpty());
        // An entry in no channel form stands for its text.
        QCOMPARE(id.text, bus.isEmpty() ? entry : QString());
        QVERIFY(ChannelIdentity::ofEntry(QString()).isNone());
    }

    // Refills that keep the selected channel: no signal, whatever moved or
    // was renamed around it.
    void selectionStays_data()
    {
        // In these rows an index of -1 means that nothing is selected.
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("expected");
        QTest::newRow("same entries") << QStringList{kLin1, kLin2} << 1 << QStringList{kLin1, kLin2} << 1;
        // The selected index moves from 0 to 1 here, yet no signal may follow, because the channel
        // behind it is the same.
        QTest::newRow("entry added before it") << QStringList{kLin2} << 0 << QStringList{kLin1, kLin2} << 1;
        QTest::newRow("other entry gone") << QStringList{kLin1, kLin2} << 1 << QStringList{kLin2} << 0;
        // kLin1 and kLin1Slave share handle, bus and channel, so the selection follows to index 1
        // even though its visible text changes.
        QTest::newRow("mode text changed") << QStringList{kLin1, kLin2} << 0 << QStringList{kLin2, kLin1Slave} << 1;
        QTest::newRow("nothing before or after") << QStringList{} << -1 << QStringList{} << -1;
    }

    void selectionStays()
    {
        QFETCH(QStringList, before);
        QFETCH(int, selected);
        QFETCH(QStringList, after);
        QFETCH(int, expected);
        QComboBox box;
        ChannelBoxRefill::refill(&box, before);
        box.setCurrentIndex(selected);
        // The spies start only after the first fill and the selection, whose own signals would
        // otherwise be counted.
        QSignalSpy index(&box, qOverload<int>(&QComboBox::currentIndexChanged));
        QSignalSpy text(&box, &QComboBox::currentTextChanged);
        // This has to be asked before the refill, since it compares the present selection with the
        // entries to come.
        QVERIFY(ChannelBoxRefill::keeps(&box, after));
        QCOMPARE(ChannelBoxRefill::refill(&box, after), ChannelBoxRefill::Outcome::Kept);
        QCOMPARE(index.count(), 0);
        QCOMPARE(text.count(), 0);
        // An unchanged selection is not enough: a refill that left the old entries in place would
        // also send no signal.
        QCOMPARE(box.count(), after.size());
        for (int i = 0; i < after.size(); ++i)
            QCOMPARE(box.itemText(i), after.at(i));
        QCOMPARE(box.currentIndex(), expected);
    }

    // Refills that lose the selected channel (or give a first one): one
    // signal, sent when the box already holds the new entries.
    void selectionChanges_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("expected");
        QTest::newRow("selected channel stopped") << QStringList{kLin1, kLin2} << 1 << QStringList{kLin1} << 0;
        // Both LIN1 entries read alike after the handle, but the handles differ. The selection
        // therefore goes to index 0, not to the lookalike at index 1.
        QTest::newRow("same text, other device") << QStringList{kLin1} << 0 << QStringList{kLin2, kOtherLin1} << 0;
        QTest::newRow("same channel, other bus") << QStringList{kCan1} << 0 << QStringList{kLin1} << 0;
        // With no entries left the index becomes -1, and this too must be signalled once.
        QTest::newRow("every channel stopped") << QStringList{kLin1, kLin2} << 0 << QStringList{} << -1;
        QTest::newRow("first channel started") << QStringList{} << -1 << QStringList{kLin2, kLin1} << 0;
    }

    void selectionChanges()
    {
        QFETCH(QStringList, before);
        QFETCH(int, selected);
        QFETCH(QStringList, after);
        QFETCH(int, expected);
        QComboBox box;
        ChannelBoxRefill::refill(&box, before);
        box.setCurrentIndex(selected);
        // Recording the item count inside the slot shows the state a listener would see. A signal
        // sent while the box is being cleared or half filled would record a count other than
        // after.size().
        QList<QPair<int, int>> seen; // index and item count at each signal
        connect(&box, qOverload<int>(&QComboBox::currentIndexChanged), this,
                [&](int i) { seen << qMakePair(i, box.count()); });
        QSignalSpy text(&box, &QComboBox::currentTextChanged);
        QVERIFY(!ChannelBoxRefill::keeps(&box, after));
        QCOMPARE(ChannelBoxRefill::refill(&box, after), ChannelBoxRefill::Outcome::Changed);
        // The signal is due even where the index number stays 0, as in the row with another bus,
        // so comparing index numbers could not decide it.
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen.first().first, expected);
        QCOMPARE(seen.first().second, after.size());
        QCOMPARE(text.count(), 1);
        // value() returns an empty string for index -1, where at() would be out of range.
        QCOMPARE(text.first().first().toString(), after.value(expected));
        QCOMPARE(box.currentIndex(), expected);
    }

    void lookUpByIdentity()
    {
        QComboBox box;
        ChannelBoxRefill::refill(&box, QStringList{kCan1, kLin1, kLin2});
        // The box holds the Master entry, and looking up the Slave one still finds it, because the
        // mode is not part of the identity.
        QCOMPARE(ChannelBoxRefill::indexOf(&box, ChannelIdentity::ofEntry(kLin1Slave)), 1);
        QCOMPARE(ChannelBoxRefill::indexOf(&box, ChannelIdentity::ofEntry(kOtherLin1)), -1);
        // An identity that names nothing matches no entry.
        QCOMPARE(ChannelBoxRefill::indexOf(&box, ChannelIdentity()), -1);
        box.setCurrentIndex(2);
        QCOMPARE(ChannelBoxRefill::selected(&box), ChannelIdentity::ofEntry(kLin2));
        box.setCurrentIndex(-1);
        QVERIFY(ChannelBoxRefill::selected(&box).isNone());
    }

    // The chosen channel is the item's data: a caption that changes or
    // looks like another says nothing about it.
    void readersUseTheItemData()
    {
        QComboBox box;
        ChannelBoxRefill::refill(&box, QStringList{kCan1, kLin2, QStringLiteral("Demo")});
        box.setCurrentIndex(1);
        QVERIFY(ChannelBoxRefill::channelChosen(&box));
        QCOMPARE(ChannelBoxRefill::selectedHandle(&box), 0x53010203u);
        QCOMPARE(ChannelBoxRefill::selectedChannel(&box, QStringLiteral("LIN")), 1);
        // Asking for a bus other than the selected one gives -1, so a LIN channel number is not
        // mistaken for a CAN one.
        QCOMPARE(ChannelBoxRefill::selectedChannel(&box, QStringLiteral("CAN")), -1);
        // The new caption would parse as a LIN1 entry of another device, yet the selection must
        // still read as kLin2.
        box.setItemText(1, kOtherLin1);
        QCOMPARE(ChannelBoxRefill::selected(&box), ChannelIdentity::ofEntry(kLin2));
        box.setItemText(1, QStringLiteral("x"));
        QVERIFY(ChannelBoxRefill::channelChosen(&box));
        // An entry that stands for itself is chosen, but names no channel.
        box.setCurrentIndex(2);
        QVERIFY(!ChannelBoxRefill::channelChosen(&box));
        QCOMPARE(ChannelBoxRefill::selected(&box).text, QStringLiteral("Demo"));
        QCOMPARE(ChannelBoxRefill::selectedHandle(&box), 0u);
        // Items a window added itself carry no channel.
        QComboBox plain;
        // addItem() with text alone stores no user data, and the caption is not parsed in its
        // place, although it has a valid channel form.
        plain.addItem(kCan1);
        QVERIFY(!ChannelBoxRefill::channelChosen(&plain));
    }

    // A window may give an entry's identity itself (a form the text does not
    // name): the refill keeps and compares by that identity.
    void givenIdentities()
    {
        ChannelIdentity pair;
        pair.handle = 0x11u;
        pair.bus = QStringLiteral("CAN");
        pair.channel = ChannelIdentity::kAllChannels;
        // The two identities differ only in the handle, so the checks below depend on it being
        // compared.
        ChannelIdentity other = pair;
        other.handle = 0x22u;
        QComboBox box;
        ChannelBoxRefill::refill(&box, ChannelEntries{{QStringLiteral("A-[00000011][CAN1&CAN2]"), pair},
                                                      {QStringLiteral("B-[00000022][CAN1&CAN2]"), other}});
        box.setCurrentIndex(1);
        QSignalSpy index(&box, qOverload<int>(&QComboBox::currentIndexChanged));
        // Both the caption and the position change, from index 1 to 0; only the given identity
        // ties the new entry to the selected one.
        const ChannelEntries renamed{{QStringLiteral("B2-[00000022][CAN1&CAN2]"), other}};
        QVERIFY(ChannelBoxRefill::keeps(&box, renamed));
        QCOMPARE(ChannelBoxRefill::refill(&box, renamed), ChannelBoxRefill::Outcome::Kept);
        QCOMPARE(index.count(), 0);
        QCOMPARE(ChannelBoxRefill::selectedHandle(&box), 0x22u);
        QCOMPARE(ChannelBoxRefill::indexOf(&box, other), 0);
    }
};

FERRO_TEST_MAIN(TestChannelBox)
#include "tst_channelbox.moc"
