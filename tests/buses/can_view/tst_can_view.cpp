// The CAN trace view end to end: batches from the hub reach its temporary
// record files and counters, the display controls (pause, clear, filter,
// latest-frame-per-ID table, row window) act on what the table shows, and
// closing removes the files.

#include "appsettings.h"
#include "canformatter.h"
#include "canviewentry.h"
#include "canviewform.h"
#include "colortextdelegate.h"
#include "dialogcanmsgsoftfilter.h"
#include "helpers.h"
#include "recordfile.h"
#include "scriptedprompter.h"
#include "scrollbarmapper.h"
#include "testenv.h"
#include "usermodel.h"
#include "viewchannel.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QRegularExpression>
#include <QToolTip>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSettings>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTranslator>
#include <QTreeView>
#include <QtTest>

#include <cstring>
#include <unistd.h>

namespace {

const qint32 kHandle = 0x5A000001;

DEV_STATE device(bool fd, int channels = 1, qint32 handle = kHandle)
{
    DEV_STATE d;
    d.DevHandle = handle;
    d.ModelName = QStringLiteral("KQV0503");
    d.CANFDSupport = fd ? 1 : 0;
    d.CANChannelNum = 2;
    for (int ch = 0; ch < channels; ++ch) {
        d.CANChStarted[ch] = 1;
        d.CANBusType[ch] = 1;
    }
    return d;
}

template <class Msg>
Msg frame(quint32 id, quint8 flags = 0);

template <>
CAN_MSG frame<CAN_MSG>(quint32 id, quint8 flags)
{
    CAN_MSG m;
    std::memset(&m, 0, sizeof m);
    m.ID = id;
    m.Flags = flags;
    m.DataLen = 8;
    return m;
}

template <>
CANFD_MSG frame<CANFD_MSG>(quint32 id, quint8 flags)
{
    CANFD_MSG m;
    std::memset(&m, 0, sizeof m);
    m.ID = id;
    m.Flags = flags;
    m.DLC = 8;
    return m;
}

// n frames: every fifth an error frame, every fourth (of the rest) sent.
template <class Msg>
QList<Msg> batch(int n, quint32 id = 0x100)
{
    QList<Msg> list;
    for (int i = 0; i < n; ++i) {
        if (i % 5 == 4)
            list << frame<Msg>(0xFFFFFFFFu);
        else
            list << frame<Msg>(id, i % 4 == 3 ? 0x80 : 0);
    }
    return list;
}

QString entry(int channel = 0, qint32 handle = kHandle)
{
    return canChannelEntryText(QStringLiteral("KQV0503"), handle, channel);
}

// The channel of entry(channel, handle).
ChannelIdentity channelOf(int channel = 0, qint32 handle = kHandle)
{
    return viewChannel(quint32(handle), "CAN", channel);
}

qint64 sizeOf(const QString &name)
{
    return QFileInfo(name).size();
}

QString labelText(CANViewForm &view, const char *name)
{
    return view.findChild<QLabel *>(QLatin1String(name))->text();
}

// Feeds a batch in either record form; then the sources fall quiet: the
// view hands on what waits for its turn, as its tick does once they have
// been quiet for a while.
void feed(CANViewForm &view, const QList<CAN_MSG> &list, char ch = 0)
{
    view.on_gotNewData(kHandle, ch, list);
    view.controller()->releaseRecords();
}
void feed(CANViewForm &view, const QList<CANFD_MSG> &list, char ch = 0)
{
    view.on_gotNewData(kHandle, ch, list);
    view.controller()->releaseRecords();
}

} // namespace

class TestCANView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        initConfigDir();
        resetDataCacheDir();
    }
    void cleanup() { CANViewForm::setDialogHook({}); }

    void recordPathAndCounters_data()
    {
        QTest::addColumn<bool>("fd");
        QTest::newRow("CAN") << false;
        QTest::newRow("CAN FD") << true;
    }
    void recordPathAndCounters()
    {
        QFETCH(bool, fd);
        CANViewForm view({device(fd)}, 1, nullptr);
        const QString all = view.controller()->createShowTempFileName(channelOf(), false);
        const QString filtered = view.controller()->createShowTempFileName(channelOf(), true);
        QVERIFY(QFile::exists(all));
        QVERIFY(QFile::exists(filtered));
        QSignalSpy spy(&view, SIGNAL(gotNewData(int,uint8_t,QList<CAN_MSG>)));
        QSignalSpy spyFD(&view, SIGNAL(gotNewData(int,uint8_t,QList<CANFD_MSG>)));

        for (int i = 0; i < 3; ++i) {
            if (fd)
                feed(view, batch<CANFD_MSG>(20));
            else
                feed(view, batch<CAN_MSG>(20));
        }
        const qint64 size = fd ? 76 : 20;
        QCOMPARE(sizeOf(all), 60 * size);
        QCOMPARE(sizeOf(filtered), 0);
        QCOMPARE(spy.count() + spyFD.count(), 3);
        // Per 20 frames: 4 error frames, 4 sent (i = 3, 7, 11, 15), 12 received
        // (i = 19 is an error frame, i = 3 mod 4 there would be sent).
        const MSG_NUM n = view.controller()->msgNum(all);
        QCOMPARE(n.ErrMsgNum, 12);
        QCOMPARE(n.SendMsgNum, 12);
        QCOMPARE(n.RevMsgNum, 36);
        QCOMPARE(view.model()->getMsgNum(), 60ull);
        // The scroll range follows at the refresh tick, not with every batch.
        QCOMPARE(view.controller()->mapper()->maximum(), 0);
        view.controller()->refreshTick();
        QCOMPARE(view.controller()->mapper()->maximum(), 60);
        QCOMPARE(labelText(view, "labelMsgRevCount"), QStringLiteral("36"));
        QCOMPARE(labelText(view, "labelMsgSendCount"), QStringLiteral("12"));
        QCOMPARE(labelText(view, "labelMsgError"), QStringLiteral("12"));
        QLabel *light = view.findChild<QLabel *>(QStringLiteral("labelMsgActive"));
        QVERIFY(light->property("lightImage").toString().contains(QLatin1String("blue")));
        for (int i = 0; i < 20; ++i)
            view.controller()->refreshTick();
        QVERIFY(light->property("lightImage").toString().contains(QLatin1String("gray")));

        // Other channels, other devices and the wrong record form are not recorded.
        feed(view, batch<CAN_MSG>(5), 1);
        view.on_gotNewData(kHandle + 1, 0, batch<CANFD_MSG>(5));
        if (fd)
            feed(view, batch<CAN_MSG>(5));
        else
            feed(view, batch<CANFD_MSG>(5));
        QCOMPARE(sizeOf(all), 60 * size);
    }

    void twoViewsSeparateFilesRemovedOnClose()
    {
        const QString cache = dataCacheDir();
        auto *a = new CANViewForm({device(false)}, 7, nullptr);
        auto *b = new CANViewForm({device(false)}, 8, nullptr);
        const QString fileA = a->controller()->createShowTempFileName(channelOf(), false);
        const QString fileB = b->controller()->createShowTempFileName(channelOf(), false);
        QVERIFY(fileA != fileB);
        QVERIFY(fileA.endsWith(QLatin1String("_7.dat")));
        feed(*a, batch<CAN_MSG>(10));
        feed(*b, batch<CAN_MSG>(3));
        QCOMPARE(sizeOf(fileA), 200);
        QCOMPARE(sizeOf(fileB), 60);

        QSignalSpy closed(a, &CANViewForm::windowClosed);
        a->close();
        QCOMPARE(closed.count(), 1);
        QCOMPARE(closed.at(0).at(0).toInt(), 7);
        QVERIFY(!QFile::exists(fileA));
        QVERIFY(QFile::exists(fileB));
        feed(*a, batch<CAN_MSG>(10)); // after close: ignored, no crash
        delete a;
        delete b;
        QVERIFY(!QFile::exists(fileB));
        QCOMPARE(QDir(cache).entryList(QStringList() << QStringLiteral("*_7.dat") << QStringLiteral("*_8.dat"),
                                       QDir::Files),
                 QStringList());
    }

    void allChannelsEntryAndEntrySwitch()
    {
        CANViewForm view({device(false, 2)}, 2, nullptr);
        auto *box = view.findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
        QCOMPARE(box->count(), 3);
        // The box is as wide as its longest entry: none is cut.
        QCOMPARE(box->sizeAdjustPolicy(), QComboBox::AdjustToContents);
        QVERIFY(box->sizeHint().width() > box->fontMetrics().horizontalAdvance(box->itemText(0)));
        feed(view, batch<CAN_MSG>(4), 0);
        box->setCurrentIndex(2); // all channels
        feed(view, batch<CAN_MSG>(3), 0);
        feed(view, batch<CAN_MSG>(3), 1);
        QTRY_COMPARE(view.model()->getMsgNum(), 6ull); // in time order, once no channel can deliver an earlier one
        box->setCurrentIndex(0);
        QCOMPARE(view.model()->getMsgNum(), 4ull);
    }

    void stoppedChannelKeepsItsRecords()
    {
        // Two channels run, the view shows CAN1; CAN1 stops: the view stays
        // on it with its frames (light grey) and saves them, until the user
        // picks another entry, which takes the stopped one off the list.
        CANViewForm view({device(false, 2)}, 12, nullptr);
        auto *box = view.findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
        QCOMPARE(box->currentText(), entry(0));
        feed(view, batch<CAN_MSG>(10), 0);
        DEV_STATE onlySecond = device(false, 2);
        onlySecond.CANChStarted[0] = 0;
        view.on_DevStateChanged({onlySecond});
        QCOMPARE(box->currentText(), entry(0));
        QCOMPARE(view.controller()->currentEntry(), entry(0));
        QCOMPARE(view.model()->getMsgNum(), 10ull);
        QVERIFY(box->findText(entry(1)) >= 0);
        feed(view, batch<CAN_MSG>(5), 1); // the running channel is not shown
        QCOMPARE(view.model()->getMsgNum(), 10ull);
        view.on_DevStateChanged({onlySecond}); // another update changes nothing
        QCOMPARE(box->currentText(), entry(0));
        QCOMPARE(view.model()->getMsgNum(), 10ull);

        // Started again: the same entry, its frames kept.
        view.on_DevStateChanged({device(false, 2)});
        QCOMPARE(box->currentText(), entry(0));
        QCOMPARE(view.model()->getMsgNum(), 10ull);
        view.on_DevStateChanged({onlySecond});
        box->setCurrentIndex(box->findText(entry(1)));
        QCOMPARE(view.controller()->currentEntry(), entry(1));
        QCOMPARE(box->findText(entry(0)), -1);
    }

    void rowWindowFollowsAndPauseFreezes()
    {
        CANViewForm view({device(false)}, 3, nullptr);
        view.resize(1000, 700);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        auto *tree = view.findChild<QTreeView *>(QStringLiteral("treeViewCAN"));
        const int visible = visibleRowCount(tree->viewport()->height(), view.model()->rowHeight());
        QVERIFY(visible > 3);

        feed(view, batch<CAN_MSG>(1000));
        view.controller()->refreshTick();
        QCOMPARE(qint64(view.model()->visibleRows()), qint64(visible));
        QCOMPARE(qint64(view.model()->rowOffset()), 1000 - visible);

        // Following off: the window stays where the user put it.
        view.controller()->scrollAction()->trigger();
        view.controller()->mapper()->setValue(10);
        feed(view, batch<CAN_MSG>(10));
        view.controller()->refreshTick();
        QCOMPARE(qint64(view.model()->rowOffset()), 10);
        view.controller()->scrollAction()->trigger();

        // Paused: the recording goes on, the range and the window stand still.
        view.controller()->refreshTick();
        view.controller()->pauseAction()->setChecked(true);
        const qint64 offset = qint64(view.model()->rowOffset());
        feed(view, batch<CAN_MSG>(50));
        view.controller()->refreshTick();
        QCOMPARE(view.controller()->mapper()->maximum(), 1010);
        QCOMPARE(qint64(view.model()->rowOffset()), offset);
        QCOMPARE(sizeOf(view.controller()->createShowTempFileName(channelOf(), false)), 1060 * 20);
        QCOMPARE(view.controller()->msgNum(view.controller()->createShowTempFileName(channelOf(), false)).RevMsgNum
                     + view.controller()->msgNum(view.controller()->createShowTempFileName(channelOf(), false)).SendMsgNum
                     + view.controller()->msgNum(view.controller()->createShowTempFileName(channelOf(), false)).ErrMsgNum,
                 1060);
        view.controller()->pauseAction()->setChecked(false);
        QCOMPARE(view.controller()->mapper()->maximum(), 1060);
        view.controller()->refreshTick();
        QCOMPARE(qint64(view.model()->rowOffset()), 1060 - visible);
    }

    void clearEmptiesAndAsksWhenConfigured()
    {
        {
            CANViewForm view({device(true)}, 4, nullptr);
            feed(view, batch<CANFD_MSG>(10));
            view.controller()->ActClearData_triggered();
            QCOMPARE(sizeOf(view.controller()->createShowTempFileName(channelOf(), false)), 0);
            QCOMPARE(view.controller()->msgNum(view.controller()->createShowTempFileName(channelOf(), false)), MSG_NUM());
            QCOMPARE(labelText(view, "labelMsgRevCount"), QStringLiteral("0"));
            QCOMPARE(view.model()->getMsgNum(), 0ull);
            QCOMPARE(view.controller()->mapper()->maximum(), 0);
            feed(view, batch<CANFD_MSG>(2));
            QCOMPARE(view.model()->getMsgNum(), 2ull);
        }
        {
            auto settings = openSettings();
            settings->setValue(QStringLiteral("Ferrolyzer/ForceClearData"), false);
            settings->sync();
        }
        CANViewForm view({device(false)}, 5, nullptr);
        feed(view, batch<CAN_MSG>(10));
        ScriptedPrompter prompter(QMessageBox::No);
        view.controller()->ActClearData_triggered();
        QCOMPARE(prompter.prompts().size(), 1);
        QCOMPARE(sizeOf(view.controller()->createShowTempFileName(channelOf(), false)), 200);
        prompter.setDefaultAnswer(QMessageBox::Yes);
        view.controller()->ActClearData_triggered();
        QCOMPARE(sizeOf(view.controller()->createShowTempFileName(channelOf(), false)), 0);
        auto settings = openSettings();
        settings->remove(QStringLiteral("Ferrolyzer/ForceClearData"));
        settings->sync();
    }

    void filterSwitchesTheShownFile()
    {
        CANViewForm view({device(false)}, 6, nullptr);
        const QString all = view.controller()->createShowTempFileName(channelOf(), false);
        const QString filtered = view.controller()->createShowTempFileName(channelOf(), true);
        feed(view, batch<CAN_MSG>(10, 0x100));
        feed(view, batch<CAN_MSG>(10, 0x200));

        // Cancelled: the filter stays off.
        CANViewForm::setDialogHook([](QDialog *) { return int(QDialog::Rejected); });
        view.controller()->filterAction()->trigger();
        QVERIFY(!view.controller()->filterAction()->isChecked());
        QVERIFY(!view.controller()->isFilterOn());
        // The mark beside the counters says when the counts are filtered.
        QLabel *mark = view.findChild<QLabel *>(QStringLiteral("labelFilterOn"));
        QVERIFY(mark);
        QVERIFY(mark->isHidden());
        QCOMPARE(mark->parentWidget(), view.findChild<QLabel *>(QStringLiteral("labelMsgRevCount"))->parentWidget());

        CANViewForm::setDialogHook([](QDialog *d) {
            auto *dialog = qobject_cast<DialogCANMsgSoftFilter *>(d);
            dialog->filterSetting.IDType = 0;
            dialog->filterSetting.IDList = {0x200};
            return int(QDialog::Accepted);
        });
        view.controller()->filterAction()->trigger();
        QVERIFY(view.controller()->isFilterOn());
        QCOMPARE(view.model()->fileName(), filtered);
        QVERIFY(!mark->isHidden());
        QTRY_VERIFY(view.controller()->isFilterDone());
        QCOMPARE(view.model()->getMsgNum(), 8ull); // the 0x200 frames, no error frames
        QCOMPARE(view.controller()->msgNum(filtered).RevMsgNum + view.controller()->msgNum(filtered).SendMsgNum, 8);

        // Live frames after the pass: only passing ones go to the filtered file.
        feed(view, batch<CAN_MSG>(5, 0x100));
        feed(view, batch<CAN_MSG>(5, 0x200));
        QCOMPARE(sizeOf(filtered), 12 * 20);
        QCOMPARE(sizeOf(all), 30 * 20);

        // Clearing while filtering empties only the filtered file.
        view.controller()->clearShowData();
        QCOMPARE(sizeOf(filtered), 0);
        QCOMPARE(sizeOf(all), 30 * 20);

        view.controller()->filterAction()->trigger();
        QVERIFY(!view.controller()->isFilterOn());
        QCOMPARE(view.model()->fileName(), all);
        QVERIFY(mark->isHidden());
        QCOMPARE(view.model()->getMsgNum(), 30ull);
    }

    void closingDuringFilterPass()
    {
        auto *view = new CANViewForm({device(true)}, 9, nullptr);
        for (int i = 0; i < 20; ++i)
            feed(*view, batch<CANFD_MSG>(1000));
        CANViewForm::setDialogHook([](QDialog *) { return int(QDialog::Accepted); });
        view->controller()->filterAction()->trigger();
        const QString all = view->controller()->createShowTempFileName(channelOf(), false);
        view->close();
        delete view;
        QVERIFY(!QFile::exists(all));
    }

    void latestPerIdTableHasOneRowPerId()
    {
        CANViewForm view({device(false)}, 10, nullptr);
        auto *table = view.findChild<QTableWidget *>(QStringLiteral("tableWidgetCAN"));
        view.controller()->updateAction()->trigger();
        QVERIFY(!table->isHidden());
        QList<CAN_MSG> list;
        for (int i = 0; i < 6; ++i)
            list << frame<CAN_MSG>(0x100 + (i % 3) * 0x10);
        feed(view, list);
        feed(view, list);
        QTRY_COMPARE((view.controller()->updateTick(), table->rowCount()), 3);
        QCOMPARE(table->columnCount(), view.model()->getHeaderList().size() + 1);

        view.controller()->clearShowData();
        QCOMPARE(table->rowCount(), 0);
        view.controller()->updateAction()->trigger();
        QVERIFY(table->isHidden());
    }

    void writeFailureIsReportedOnce()
    {
        // The all-records file of the entry is a link to a device that
        // refuses every write (a full disk).
        if (!QFile::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full");
        const QString name = RecordFilePair::allRecordsName(dataCacheDir(), entry(), 11);
        QFile::remove(name);
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), name));
        ScriptedPrompter prompter(QMessageBox::Ok);
        CANViewForm view({device(false)}, 11, nullptr);
        feed(view, batch<CAN_MSG>(10));
        feed(view, batch<CAN_MSG>(10));
        QCOMPARE(prompter.prompts().size(), 1);
        QCOMPARE(prompter.prompts().at(0).kind, Prompter::Kind::Warning);
        view.controller()->refreshTick(); // still running
        QCOMPARE(view.controller()->msgNum(name).RevMsgNum + view.controller()->msgNum(name).SendMsgNum + view.controller()->msgNum(name).ErrMsgNum, 20);
        view.close();
        QVERIFY(!QFileInfo(name).isSymLink());
    }
    // The formatter's texts are looked up in the context the catalogue files
    // them under, the data column's title included; the delegate and the
    // view find the data column by position, so they work in either language.
    void titlesTranslatedAndColumnsFound_data()
    {
        QTest::addColumn<bool>("english");
        QTest::newRow("Chinese") << false;
        QTest::newRow("English") << true;
    }
    void titlesTranslatedAndColumnsFound()
    {
        QFETCH(bool, english);
        QTranslator translator;
        if (english) {
            QVERIFY(translator.load(QString::fromUtf8(FERRO_QM_DIR "/lang_English.qm")));
            QVERIFY(QCoreApplication::installTranslator(&translator));
        }
        auto restore = qScopeGuard([&] { QCoreApplication::removeTranslator(&translator); });

        CAN_DISPLAY_SETTING setting; // all columns, hex data
        const CANFormatter fmt(device(true), setting);
        const QStringList h = fmt.headerList();
        QCOMPARE(h.size(), 11);
        const auto at = [&](int column) { return h.at(CANFormatter::columnIndex(setting.ShowMask, column)); };
        QCOMPARE(at(CANFormatter::ColLineNum), english ? QStringLiteral("Line Num") : QStringLiteral("序号"));
        QCOMPARE(at(CANFormatter::ColTime), english ? QStringLiteral("Timestamp") : QStringLiteral("时间标识"));
        QCOMPARE(at(CANFormatter::ColId), english ? QStringLiteral("Frame ID(Hex)") : QStringLiteral("帧ID(Hex)"));
        QCOMPARE(at(CANFormatter::ColData), english ? QStringLiteral("Data(Hex)") : QStringLiteral("数据(Hex)"));

        // Cell texts and the error table are looked up the same way.
        CANFD_MSG err = frame<CANFD_MSG>(0xFFFFFFFFu);
        err.Data[7] = 0x80; // DLC mismatch
        QCOMPARE(CANFormatter::getCANFDErrorText(err),
                 english ? QStringLiteral("DLC mismatch") : QStringLiteral("DLC不匹配"));
        const QStringList cells = fmt.convertMsgToStrList(frame<CANFD_MSG>(0x123, 0x80), setting.ShowMask);
        QCOMPARE(cells.at(CANFormatter::ColDir), english ? QStringLiteral("Transmit") : QStringLiteral("发送"));

        CANViewForm view({device(false)}, 21, nullptr);
        view.resize(1152, 700);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        feed(view, batch<CAN_MSG>(3));
        QVERIFY(view.model());
        const QStringList titles = view.model()->getHeaderList();
        QCOMPARE(titles.at(view.columnOf(CANFormatter::ColTime)), at(CANFormatter::ColTime));
        QCOMPARE(view.model()->dataColumn(), view.columnOf(CANFormatter::ColData));
        QCOMPARE(titles.at(view.columnOf(CANFormatter::ColData)), at(CANFormatter::ColData));
        auto *table = view.findChild<QTableWidget *>(QStringLiteral("tableWidgetCAN"));
        auto *delegate = dynamic_cast<ColorTextDelegate *>(table->itemDelegate());
        QVERIFY(delegate);
        QCOMPARE(delegate->dataColumn(), view.columnOf(CANFormatter::ColData));
    }

    // Columns start wide enough for their title and a typical value, keep
    // what the user sets, follow the font and show a cut-off cell's text as
    // a tooltip.
    void columnWidthsFollowContentAndFont()
    {
        CANViewForm view({device(false)}, 22, nullptr);
        view.resize(1152, 700);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        feed(view, batch<CAN_MSG>(3));
        view.controller()->refreshTick();
        auto *tree = view.findChild<QTreeView *>(QStringLiteral("treeViewCAN"));
        const QStringList titles = view.model()->getHeaderList();
        const QStringList sample = view.model()->sampleRow();
        QCOMPARE(sample.size(), titles.size());
        const QFontMetrics header(tree->header()->font());
        const QFontMetrics cells(view.model()->cellFont());
        for (int i = 0; i + 1 < titles.size(); ++i) { // the last one stretches
            QVERIFY2(tree->columnWidth(i) >= header.horizontalAdvance(titles.at(i)), qPrintable(titles.at(i)));
            QVERIFY2(tree->columnWidth(i) >= cells.horizontalAdvance(sample.at(i)), qPrintable(sample.at(i)));
        }
        QCOMPARE(tree->header()->sectionResizeMode(0), QHeaderView::Interactive);

        // A narrow view still shows a classic frame's eight bytes; the
        // columns after the data scroll.
        const int dataColumn = view.columnOf(CANFormatter::ColData);
        view.resize(420, 700);
        QTRY_VERIFY2(tree->columnWidth(dataColumn) > cells.horizontalAdvance(QStringLiteral("00 00 00 00 00 00 00 00")),
                     qPrintable(QString::number(tree->columnWidth(dataColumn))));
        view.resize(1152, 700);

        // The user's width stays through resizes and new frames.
        const int time = view.columnOf(CANFormatter::ColTime);
        tree->setColumnWidth(time, 300);
        view.resize(900, 600);
        feed(view, batch<CAN_MSG>(3));
        view.controller()->refreshTick();
        QCOMPARE(tree->columnWidth(time), 300);

        // A larger font: taller rows and, in a view with room for them,
        // wider columns.
        const int idWidth = tree->columnWidth(view.columnOf(CANFormatter::ColId));
        QFont big = view.font();
        big.setPointSize(big.pointSize() * 2);
        view.setViewFont(big);
        QVERIFY(view.model()->rowHeight() > RecordTableModel::kRowHeight);
        view.resize(3000, 600);
        QTRY_VERIFY(tree->columnWidth(view.columnOf(CANFormatter::ColId)) > idWidth);

        // A cut-off cell: its full text as a tooltip; a cell that fits: none.
        const int data = view.columnOf(CANFormatter::ColData);
        tree->setColumnWidth(data, 20);
        const QModelIndex cell = view.model()->index(0, data);
        QVERIFY(cell.isValid());
        const QRect rect = tree->visualRect(cell);
        QHelpEvent help(QEvent::ToolTip, rect.center(), tree->viewport()->mapToGlobal(rect.center()));
        QCoreApplication::sendEvent(tree->viewport(), &help);
        QTRY_COMPARE(QToolTip::text(), cell.data().toString());
        QToolTip::hideText();
    }

    // Creating and closing a view leaves no warning in the log and one
    // "delete" line per temporary file.
    void quietLog()
    {
        static QStringList lines;
        lines.clear();
        const QtMessageHandler old = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) {
            lines << m;
        });
        {
            CANViewForm view({device(false, 2)}, 23, nullptr);
            feed(view, batch<CAN_MSG>(3));
            view.close();
        }
        qInstallMessageHandler(old);
        QCOMPARE(lines.filter(QStringLiteral("connectSlotsByName")), QStringList());
        QStringList deletes = lines.filter(QRegularExpression(QStringLiteral("^\\S*Deleting the record file ")));
        QCOMPARE(deletes.size(), 6); // three entries, two files each
        QCOMPARE(deletes.removeDuplicates(), 0);
    }
};

FERRO_TEST_MAIN(TestCANView)
#include "tst_can_view.moc"
