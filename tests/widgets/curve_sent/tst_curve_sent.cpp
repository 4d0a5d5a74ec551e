// The curve window's SENT channels: the curves of each data format, the
// multiplexed ones made as their numbers arrive, frames that add no point,
// recording, and retargeting by the SENT view.
#include "testenv.h"

#include "appsettings.h"
#include "formwaveshowall.h"
#include "curvewidget.h"
#include "multicheckboxes.h"
#include "podlink_sim.h"
#include "scriptedfiledialog.h"
#include "scriptedprompter.h"
#include "sentdecode.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

namespace {

// Every frame has to be delivered under this handle to count: the same frame sent with kHandle + 1
// leaves the curves unchanged.
const qint32 kHandle = 0x55020301;

// Gives all eight channels the same format, so a test may open the window on any index from 0 to
// 7. The start times are filled in as well, because recording must not ask the device for one.
DEV_STATE device(int format)
{
    DEV_STATE d;
    d.DevHandle = kHandle;
    d.ModelName = QStringLiteral("KQV0505");
    d.SENTChannelNum = 8;
    for (int ch = 0; ch < 8; ++ch) {
        d.SentConfig[ch].DataFormat = quint8(format);
        d.LINStartTime[ch] = 1700000000000;
    }
    return d;
}

// Packs the channel into the high four bits of MsgType and the nibble count into the high four
// bits of Nibbles: channel 1 with six nibbles gives 0x11 and 0x60. Each nibble takes a whole Data
// byte. The count has four bits, so a list must stay below 16 entries.
SENT_MSG fast(const QList<int> &nibbles, int channel = 1, quint64 timeUs = 1000000, bool crc = false)
{
    SENT_MSG m;
    // Has to come before the assignments; Data entries past the list would otherwise be
    // indeterminate.
    std::memset(&m, 0, sizeof m);
    m.MsgType = quint8(0x01 | (channel << 4));
    m.Nibbles = quint8(nibbles.size() << 4);
    for (int i = 0; i < nibbles.size(); ++i)
        m.Data[i] = quint8(nibbles.at(i));
    m.CRC = crc ? 0x80 : 0;
    SentRecord::setTimeUs(m, timeUs);
    return m;
}

// Names come in curve order, so position i in the result belongs to plot()->curve(i).
QStringList curveNames(FormWaveShowAll &w)
{
    QStringList names;
    for (int i = 0; i < w.curveCount(); ++i)
        names << w.checkList()->signalName(i);
    return names;
}

} // namespace

// Each test builds its own windows and calls on_gotNewData() directly, so points can be checked as
// soon as the call returns.
class TestCurveSent : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { initConfigDir(); }
    // Runs before each test function, so simulator state and logged calls don't carry over.
    void init() { podsim::reset(); }

    void curvesOfTheFormats()
    {
        // Channel indexes count from 0 while the names count from 1: index 1 is shown as SENT2.
        FormWaveShowAll h1(device(1), 1, SENT_FORMAT_H1, nullptr);
        QCOMPARE(curveNames(h1), (QStringList{"SENT2/FAST CH1", "SENT2/FAST CH2"}));
        h1.on_gotNewData(kHandle, 1, {fast({1, 2, 3, 4, 5, 6}, 1, 2500000)});
        // The first three nibbles are read high digit first: 0x123 = 291. The second value runs
        // backwards from the last nibble: 0x654 = 1620.
        QCOMPARE(h1.plot()->curve(0).ys[0], 291.0);
        QCOMPARE(h1.plot()->curve(1).ys[0], 1620.0); // from nibbles 6, 5, 4
        // Frame times are in microseconds and the x axis is in seconds.
        QCOMPARE(h1.plot()->curve(0).xs[0], 2.5);
        // Another device or channel, other frame types, CRC errors: no point.
        h1.on_gotNewData(kHandle, 2, {fast({1, 2, 3, 4, 5, 6}, 2)});
        h1.on_gotNewData(kHandle + 1, 1, {fast({1, 2, 3, 4, 5, 6})});
        SENT_MSG serial = fast({3, 0, 6});
        // Keeps channel 1 in the high four bits, so only the type in the low four bits sets this
        // frame apart.
        serial.MsgType = 0x13;
        h1.on_gotNewData(kHandle, 1, {serial, fast({1, 2, 3, 4, 5, 6}, 1, 3000000, true)});
        QCOMPARE(h1.plot()->curve(0).xs.size(), 1);

        FormWaveShowAll h2(device(2), 0, SENT_FORMAT_H2, nullptr);
        QCOMPARE(curveNames(h2), QStringList{"SENT1/FAST CH1"});
        FormWaveShowAll h5(device(5), 0, SENT_FORMAT_H5, nullptr);
        QCOMPARE(h5.curveCount(), 1);
        // H0 (with its one curve) and the F4 formats plot nothing.
        for (int f : {0, 23, 31}) {
            FormWaveShowAll none(device(f), 1, SENT_DATA_FORMATS(f), nullptr);
            none.on_gotNewData(kHandle, 1, {fast({1, 2, 3, 4, 5, 6, 7, 8})});
            QCOMPARE(none.curveCount(), f == 0 ? 1 : 0);
            for (int c = 0; c < none.curveCount(); ++c)
                QCOMPARE(none.plot()->curve(c).xs.size(), 0);
        }
    }

    void multiplexedCurvesAppearWithTheirNumbers()
    {
        // F1: number 3 first makes FC[0]..FC[3] and plots into FC[3].
        FormWaveShowAll f1(device(8), 1, SENT_FORMAT_F1_1, nullptr);
        QCOMPARE(f1.curveCount(), 0);
        // The first nibble is the curve number and the next three are the value, 0x123.
        f1.on_gotNewData(kHandle, 1, {fast({3, 1, 2, 3, 0, 0})});
        QCOMPARE(curveNames(f1), (QStringList{"SENT2/FC[0][CH1]", "SENT2/FC[1][CH1]", "SENT2/FC[2][CH1]",
                                              "SENT2/FC[3][CH1]"}));
        QCOMPARE(f1.plot()->curve(3).ys.size(), 1);
        QCOMPARE(f1.plot()->curve(3).ys[0], double(0x123));
        QCOMPARE(f1.plot()->curve(0).ys.size(), 0);
        // Number 1 already has its curve, so the count stays at four.
        f1.on_gotNewData(kHandle, 1, {fast({1, 0, 0, 7, 0, 0})});
        QCOMPARE(f1.curveCount(), 4);
        QCOMPARE(f1.plot()->curve(1).ys[0], 7.0);

        // F3: number 1 first makes the pairs of 0 and 1 and plots into 2 and 3.
        FormWaveShowAll f3(device(18), 1, SENT_FORMAT_F3_1, nullptr);
        // Each number owns two curves, so number n plots into 2n and 2n + 1. CH2 is read low
        // nibble first: 4, 5 gives 0x54.
        f3.on_gotNewData(kHandle, 1, {fast({1, 1, 2, 3, 4, 5, 0, 0})});
        QCOMPARE(curveNames(f3), (QStringList{"SENT2/FC[0][CH1]", "SENT2/FC[0][CH2]", "SENT2/FC[1][CH1]",
                                              "SENT2/FC[1][CH2]"}));
        QCOMPARE(f3.plot()->curve(2).ys[0], double(0x123));
        QCOMPARE(f3.plot()->curve(3).ys[0], double(0x54));
        QCOMPARE(f3.plot()->curve(0).ys.size(), 0);
    }

    void recordingAndRetargeting()
    {
        QTemporaryDir tmp;
        FormWaveShowAll w(device(1), 0, SENT_FORMAT_H1, nullptr);
        ScriptedFileDialog dialogs;
        ScriptedPrompter prompter;
        // The answer has to be queued before the click that asks for the folder.
        dialogs.acceptNext({tmp.path()});
        w.findChild<QPushButton *>(QStringLiteral("pushButtonSaveToFile"))->click();
        QVERIFY(w.isRecording());
        // Cleared after recording has started, so the count below covers only the frames.
        podsim::clearCallLog();
        // The second frame gives 0x001 = 1 and, read from its end, 0x200 = 512. It comes 1000 us
        // after the first, hence 0.001000 in its row.
        w.on_gotNewData(kHandle, 0, {fast({1, 2, 3, 4, 5, 6}, 0, 1000000), fast({0, 0, 1, 0, 0, 2}, 0, 1001000),
                                     fast({1, 1, 1, 1, 1, 1}, 0, 1002000, true)});
        // The start time comes from the device record, not per frame.
        QCOMPARE(podsim::callCount("SENT_ReadStartTime"), 0);
        w.findChild<QPushButton *>(QStringLiteral("pushButtonSaveToFile"))->click();
        const QStringList files = QDir(tmp.path()).entryList(QDir::Files);
        QCOMPARE(files, QStringList{QStringLiteral("SENT1.csv")});
        QFile f(tmp.filePath(files.first()));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Dropping three bytes shortens only the first line, which isn't compared.
        const QList<QByteArray> lines = f.readAll().mid(3).split('\n');
        QCOMPARE(lines.at(2), QByteArray("\xe7\x9b\xb8\xe5\xaf\xb9\xe6\x97\xb6\xe9\x97\xb4(s),FAST CH1,FAST CH2"));
        QCOMPARE(lines.at(3), QByteArray("0.000000,291,1620"));
        QCOMPARE(lines.at(4), QByteArray("0.001000,1,512"));
        // Two leading lines, the column titles, two rows and the empty piece after the last line
        // break.
        QCOMPARE(lines.size(), 6); // the CRC error wrote no row

        // The view points the window at another channel and format: new curves.
        w.setSentDevice(device(20), 2, SENT_FORMAT_F3_3);
        QCOMPARE(w.curveCount(), 0);
        QCOMPARE(w.sentIndex(), quint8(2));
        w.on_gotNewData(kHandle, 2, {fast({0, 1, 2, 3, 4, 5, 6, 7}, 2)});
        QCOMPARE(curveNames(w), (QStringList{"SENT3/FC[0][CH1]", "SENT3/FC[0][CH2]"}));
        // Changing only the index keeps the curves: curve 0 then holds one point from each
        // channel.
        w.setSentIndex(3);
        w.on_gotNewData(kHandle, 3, {fast({0, 1, 2, 3, 4, 5, 6, 7}, 3)});
        QCOMPARE(w.plot()->curve(0).ys.size(), 2);
        QVERIFY(prompter.prompts().isEmpty());
    }
};

FERRO_TEST_MAIN(TestCurveSent)
#include "tst_curve_sent.moc"
