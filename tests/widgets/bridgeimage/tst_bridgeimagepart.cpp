// The adapter-image buttons every bridge window shares (BridgeImagePart) on
// the simulated adapter: what reaches the adapter (call log) for a write
// and a read, what a save writes and an open hands on, and the refusals of
// each, in a window that is nothing but the part.

#include "bridgeimagepart.h"
#include "bridgeimages.h"
#include "userflashprompt.h"
#include "metatypes.h"
#include "podlink.h"
#include "podlink_sim.h"
#include "scriptedfiledialog.h"
#include "scriptedprompter.h"
#include "simdevice.h"
#include "testenv.h"

#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

namespace {

const uint32_t kDev = 0x53000201;

// A window with the part: its image is `image` (empty: it cannot build one,
// and says so when asked to warn), it has its device while `ready`.
struct ImageWindow
{
    QWidget widget;
    QByteArray image;
    bool ready = true;
    int warnings = 0;        // builds asked to warn that had no image
    QList<QByteArray> shown; // what the part handed on
    DEV_STATE dev;
    BridgeImagePart *part = nullptr;

    explicit ImageWindow(const DEV_STATE &adapter, std::function<QByteArray()> saveImage = {})
        : dev(adapter)
    {
        part = new BridgeImagePart(
            &widget,
            {QStringLiteral("CAN2LIN List File (*.clf)"), OfflineStore::can2Lin(), BridgeImage::kCan2LinReadBytes,
             QStringLiteral("the test image")},
            [this](bool warn) {
                if (image.isEmpty() && warn)
                    ++warnings;
                return image;
            },
            [this](const QByteArray &bytes) { shown << bytes; }, [this] { return dev; });
        part->setReadCheck([this] { return ready; }, QStringLiteral("no device"));
        if (saveImage)
            part->setSaveImage(std::move(saveImage));
    }
};

// A CAN adapter whose firmware takes every image.
podsim::DeviceSetup adapter()
{
    podsim::DeviceSetup s;
    s.handle = kDev;
    s.product = "PODLCANB";
    s.firmware = 0x01080001;
    return s;
}

QByteArray pattern(int size)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char(i * 7 + 3);
    return b;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The adapter calls of the image's user flash since the last clear.
int flashCalls()
{
    int n = 0;
    for (const char *f : {"DEV_EraseDefaultUserData", "DEV_EraseUserData", "DEV_WriteUserData", "DEV_ReadUserData"})
        n += podsim::callCount(f);
    return n;
}

} // namespace

class TestBridgeImagePart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerCoreMetaTypes(); }
    void init()
    {
        podsim::reset();
        podsim::useVirtualClock(true);
        m_dev = SimDevice::open(adapter());
        QVERIFY(m_dev.DevOpened);
        podsim::clearCallLog();
    }
    void cleanup() { podsim::reset(); }

    void writeThenReadBack();
    void refusalsCallNoAdapter();
    void saveWritesOnlyAnImage();
    void openHandsOnAGoodFileOnly();
    void shortImagesAreSaid();

private:
    DEV_STATE m_dev;
};

void TestBridgeImagePart::writeThenReadBack()
{
    ScriptedPrompter prompter(QMessageBox::Ok);
    ImageWindow w(m_dev);
    w.image = pattern(200);
    w.part->write();
    QTRY_VERIFY(!UserFlashPrompt::writing(&w.widget));
    // Erased, written and read back for the compare, then one success box.
    QCOMPARE(podsim::callCount("DEV_EraseDefaultUserData"), 1);
    QVERIFY(podsim::callCount("DEV_WriteUserData") >= 1);
    QVERIFY(podsim::callCount("DEV_ReadUserData") >= 1);
    QCOMPARE(prompter.texts(), QStringList{UserFlashPrompt::messageOf(UserFlash::Result::Ok, {})});
    for (const podsim::CallRecord &c : podsim::callLog("DEV_WriteUserData"))
        QCOMPARE(c.handle, (long long)kDev);

    // The read takes the image's whole area from that adapter, in the
    // worker, and hands it on; busy meanwhile.
    podsim::clearCallLog();
    prompter.clear();
    QSignalSpy busy(w.part, &BridgeImagePart::busyChanged);
    w.part->read();
    QVERIFY(w.part->busy());
    QVERIFY(w.shown.isEmpty());
    QTRY_VERIFY(!w.part->busy());
    QCOMPARE(busy.size(), 2);
    QCOMPARE(podsim::callCount("DEV_ReadUserData"), 1);
    QCOMPARE(podsim::callLog("DEV_ReadUserData").front().handle, (long long)kDev);
    QCOMPARE(w.shown.size(), 1);
    QCOMPARE(w.shown.first().size(), BridgeImage::kCan2LinReadBytes);
    QCOMPARE(w.shown.first().left(200), w.image);
    QVERIFY(prompter.texts().isEmpty());

    // A failed read is said; nothing is handed on.
    podsim::failCall("DEV_ReadUserData", 0);
    w.part->read();
    QTRY_VERIFY(!w.part->busy());
    QCOMPARE(w.shown.size(), 1);
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("读出数据出错！")});

    // A stopped read hands nothing on and says nothing (its window went).
    prompter.clear();
    w.part->read();
    w.part->stop();
    QTRY_VERIFY(!w.part->busy());
    QCOMPARE(w.shown.size(), 1);
    QVERIFY(prompter.texts().isEmpty());
}

void TestBridgeImagePart::refusalsCallNoAdapter()
{
    ScriptedPrompter prompter(QMessageBox::Ok);
    ImageWindow w(m_dev);
    // No image: the window's warning only, no store begins.
    w.part->write();
    QCOMPARE(w.warnings, 1);
    QVERIFY(!UserFlashPrompt::writing(&w.widget));
    QVERIFY(prompter.texts().isEmpty());
    // No device for the read: the window's refusal.
    w.ready = false;
    w.part->read();
    QVERIFY(w.shown.isEmpty());
    QCOMPARE(flashCalls(), 0);
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("no device")});
    prompter.clear();

    // A firmware below the gate, declined: nothing erased.
    w.image = pattern(100);
    w.dev.DeviceInfo.FirmwareVersion = 0x01060000;
    prompter.setDefaultAnswer(QMessageBox::No);
    w.part->write();
    QVERIFY(!UserFlashPrompt::writing(&w.widget));
    QCOMPARE(prompter.texts().size(), 1);
    QCOMPARE(flashCalls(), 0);
}

void TestBridgeImagePart::saveWritesOnlyAnImage()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rules.clf"));
    ScriptedPrompter prompter(QMessageBox::Yes); // replacing an existing file
    ScriptedFileDialog files;
    ImageWindow w(m_dev);
    // Cancelled: nothing asked of the window.
    files.cancelNext();
    w.part->save();
    QCOMPARE(w.warnings, 0);
    QVERIFY(!QFile::exists(path));
    // No image: an existing file keeps its bytes.
    writeFile(path, "earlier");
    files.acceptNext({path});
    w.part->save();
    QCOMPARE(w.warnings, 1);
    QCOMPARE(fileBytes(path), QByteArray("earlier"));
    // An image: the file holds it, byte for byte; the filter is the window's.
    w.image = pattern(312);
    files.acceptNext({path});
    w.part->save();
    QCOMPARE(fileBytes(path), w.image);
    QCOMPARE(files.requests().last().filter, QStringLiteral("CAN2LIN List File (*.clf)"));
    // A window with an image of its own for saving writes that one.
    ImageWindow kept(m_dev, [] { return QByteArray("kept image"); });
    files.acceptNext({path});
    kept.part->save();
    QCOMPARE(fileBytes(path), QByteArray("kept image"));
    QCOMPARE(kept.warnings, 0);
    // A folder that cannot take the file: said, nothing left behind.
    const QString blocked = dir.filePath(QStringLiteral("missing/rules.clf"));
    files.acceptNext({blocked});
    w.part->save();
    QVERIFY(!QFile::exists(blocked));
    QCOMPARE(prompter.texts().last(), QStringLiteral("打开文件出错！"));
    QCOMPARE(flashCalls(), 0);
}

void TestBridgeImagePart::openHandsOnAGoodFileOnly()
{
    QTemporaryDir dir;
    ScriptedPrompter prompter(QMessageBox::Ok);
    ScriptedFileDialog files;
    ImageWindow w(m_dev);
    struct Case
    {
        const char *name;
        QByteArray bytes; // null: no file at all
        const char *warning;
    };
    const QList<Case> cases = {
        {"good.clf", pattern(200), nullptr},
        {"largest.clf", pattern(int(BridgeImage::kMaxFileBytes)), nullptr},
        {"empty.clf", QByteArray(""), "文件过大或为空！"},
        {"large.clf", pattern(int(BridgeImage::kMaxFileBytes) + 1), "文件过大或为空！"},
        {"missing.clf", QByteArray(), "打开文件出错！"},
    };
    for (const Case &c : cases) {
        const QString path = dir.filePath(QLatin1String(c.name));
        if (!c.bytes.isNull())
            writeFile(path, c.bytes);
        prompter.clear();
        w.shown.clear();
        files.acceptNext({path});
        w.part->open();
        if (c.warning) {
            QVERIFY2(w.shown.isEmpty(), c.name);
            QCOMPARE(prompter.texts(), QStringList{QString::fromUtf8(c.warning)});
        } else {
            QCOMPARE(w.shown, QList<QByteArray>{c.bytes});
            QVERIFY2(prompter.texts().isEmpty(), c.name);
        }
    }
    QCOMPARE(flashCalls(), 0);
}

void TestBridgeImagePart::shortImagesAreSaid()
{
    ScriptedPrompter prompter(QMessageBox::Ok);
    ImageWindow w(m_dev);
    w.part->warnNoRule(90);
    w.part->warnCut(3);
    QCOMPARE(prompter.texts(), (QStringList{QStringLiteral("文件不完整，没有一条完整的规则！列表保持不变。"),
                                            QStringLiteral("文件不完整，只读取了前 3 条完整的规则！")}));
}

FERRO_TEST_MAIN(TestBridgeImagePart)
#include "tst_bridgeimagepart.moc"
