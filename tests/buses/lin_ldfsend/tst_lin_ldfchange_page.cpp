// The LDF signal-change send page against the simulated adapter: the
// preview of every change pattern, the lists kept in "LINSendList.ini" per
// device, channel and LDF file (removals, a restart, a changed LDF), a
// rectangle pattern reaching the bus, typed values outside a signal's range,
// an adapter unplugged during a send and a page deleted while it sends.
#include "appsettings.h"
#include "deviceservice.h"
#include "formlinsendldfchanged.h"
#include "linsimfixture.h"
#include "metatypes.h"
#include "scriptedprompter.h"
#include "sigchangeform.h"
#include "sigchangelist.h"
#include "testenv.h"
#include "threadsendlinchanged.h"
#include "virtualsendclock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using namespace LinSimFixture;

namespace {

constexpr int kThreshold = 3; // LightThreshold: 4th signal of BCM_Command, 0..100 %, raw 0..250

// The device with `path` as the LDF of LIN1 and LIN2.
DEV_STATE withLdf(DEV_STATE d, const QString &path)
{
    for (int ch = 0; ch < 2; ++ch) {
        d.pLDFDecoder[ch] = QSharedPointer<LDFDecoder>(new LDFDecoder(path));
        d.LDFFileName[ch] = path;
    }
    return d;
}

DEV_STATE ldfDevice()
{
    return withLdf(device(), QStringLiteral(FERRO_EXAMPLES "/demo.ldf"));
}

QModelIndex treeItem(FormLINSendLDFChanged &page, int top, int child)
{
    auto *proxy = static_cast<QSortFilterProxyModel *>(page.frameTree()->model());
    auto *model = static_cast<QStandardItemModel *>(proxy->sourceModel());
    return model->index(child, 0, model->index(top, 0));
}

// Clicks signal `sig` of entry `entry` and chooses change type `type` with
// the given parameters.
SigChangeForm *choose(FormLINSendLDFChanged &page, int entry, int sig, int type, const QStringList &params = {})
{
    QTreeWidgetItem *row = page.tree()->topLevelItem(entry)->child(sig);
    page.on_treeWidgetMsgSendList_itemClicked(row, 1);
    page.changeTypeBox()->setCurrentIndex(type);
    SigChangeForm *form = page.shownForm();
    if (form && !params.isEmpty())
        form->restoreParams(params);
    return form;
}

std::unique_ptr<QSettings> listFile()
{
    std::unique_ptr<QSettings> s = openSettings(QStringLiteral("LINSendList.ini"));
    s->setIniCodec("UTF-8");
    return s;
}

} // namespace

class TestLinLdfChangePage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerCoreMetaTypes(); }
    void init()
    {
        sim = std::make_unique<SimDevice::Session>();
        QFile::remove(listFile()->fileName());
    }
    void cleanup() { sim.reset(); }

    void channelsAndEntries()
    {
        ScriptedPrompter prompter;
        FormLINSendLDFChanged page({ldfDevice()});
        // Only the master channel is offered.
        QCOMPARE(page.channelBox()->count(), 1);
        QVERIFY(page.channelBox()->currentText().endsWith(QLatin1String("[LIN1]-Master")));
        page.addTreeItem(treeItem(page, 4, 0)); // NormalTable: three frames, 20 ms each
        page.addTreeItem(treeItem(page, 3, 0)); // MasterReq from the diagnostic branch
        QCOMPARE(page.sendList().size(), 4);
        QCOMPARE(page.tree()->topLevelItem(0)->text(FormLINSendLDFChanged::ColInterval), QStringLiteral("20"));
        QCOMPARE(page.tree()->topLevelItem(0)->text(FormLINSendLDFChanged::ColCheck), QStringLiteral("增强校验"));
        QCOMPARE(page.tree()->topLevelItem(3)->text(FormLINSendLDFChanged::ColCheck), QStringLiteral("标准校验"));
        QCOMPARE(page.tree()->topLevelItem(3)->text(FormLINSendLDFChanged::ColInterval), QStringLiteral("10"));
        // A frame a slave publishes shows placeholders and opens no change panel.
        QCOMPARE(page.tree()->topLevelItem(1)->text(FormLINSendLDFChanged::ColRaw), QStringLiteral("XX XX"));
        QCOMPARE(page.tree()->topLevelItem(1)->child(0)->text(FormLINSendLDFChanged::ColReal), QStringLiteral("X"));
        page.on_treeWidgetMsgSendList_itemClicked(page.tree()->topLevelItem(1)->child(0), 1);
        QVERIFY(!page.changeTypeBox()->isEnabled());
        QCOMPARE(page.currentMessageIndex(), -1);
        page.on_pushButtonListDelete_clicked();
        QCOMPARE(prompter.texts().last(), QStringLiteral("请先选择需要删除的消息行！"));

        // Typed values the signal cannot hold are refused with the signal,
        // the column and the range; the entry keeps its value.
        QTreeWidgetItem *row = page.tree()->topLevelItem(0)->child(kThreshold);
        const uint64_t before = page.sendList().at(0).ChgSignals.at(kThreshold).Value;
        const QString shown = row->text(FormLINSendLDFChanged::ColReal);
        const struct
        {
            int column;
            const char *typed;
            const char *problem;
        } refused[] = {
            {FormLINSendLDFChanged::ColReal, "150", "150超出范围（0～100）"},
            {FormLINSendLDFChanged::ColReal, "1o", "“1o”不是数字，应为0～100"},
            {FormLINSendLDFChanged::ColRaw, "1FF", "1FF超出范围（0～FF）"},
            {FormLINSendLDFChanged::ColRaw, "1G", "第2个字符“G”不是十六进制数字"},
        };
        for (const auto &c : refused) {
            prompter.clear();
            page.on_treeWidgetMsgSendList_itemDoubleClicked(row, c.column);
            row->setText(c.column, QString::fromUtf8(c.typed));
            page.on_treeWidgetMsgSendList_itemSelectionChanged();
            QCOMPARE(prompter.texts().size(), 1);
            QVERIFY2(prompter.texts().last().startsWith(QStringLiteral("未采用：LightThreshold“"))
                         && prompter.texts().last().endsWith(QString::fromUtf8(c.problem)),
                     qPrintable(prompter.texts().last()));
            QCOMPARE(page.sendList().at(0).ChgSignals.at(kThreshold).Value, before);
            QCOMPARE(row->text(FormLINSendLDFChanged::ColReal), shown);
        }
        page.on_treeWidgetMsgSendList_itemDoubleClicked(row, FormLINSendLDFChanged::ColRaw);
        row->setText(FormLINSendLDFChanged::ColRaw, QStringLiteral("1A"));
        page.on_treeWidgetMsgSendList_itemSelectionChanged();
        QCOMPARE(row->text(FormLINSendLDFChanged::ColReal), QStringLiteral("10.4"));
        QCOMPARE(int(page.sendList().at(0).Msg.Data[1]), 0x1A);
        QTreeWidgetItem *frameRow = page.tree()->topLevelItem(0);
        prompter.clear();
        page.on_treeWidgetMsgSendList_itemDoubleClicked(frameRow, FormLINSendLDFChanged::ColInterval);
        frameRow->setText(FormLINSendLDFChanged::ColInterval, QStringLiteral("abc"));
        page.on_treeWidgetMsgSendList_itemSelectionChanged();
        QCOMPARE(page.sendList().at(0).Msg.Timestamp, uint32_t(20));
        QCOMPARE(frameRow->text(FormLINSendLDFChanged::ColInterval), QStringLiteral("20"));
        QVERIFY(prompter.texts().value(0).endsWith(QStringLiteral("“abc”不是数字，应为0～4294967295")));
    }

    void previewTables_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<QVector<double>>("expected");
        QTest::addColumn<int>("count");
        QTest::newRow("arithmetic") << 1 << QStringList{"doubleSpinBoxMax=10", "doubleSpinBoxDiff=3"}
                                    << QVector<double>{3, 6, 9, 0, 3, 6, 9, 0} << 1000;
        QTest::newRow("geometric") << 2 << QStringList{"doubleSpinBoxInitValue=1", "doubleSpinBoxRatio=2"}
                                   << QVector<double>{1, 2, 4, 8, 16, 32, 64, 100, 1, 2} << 1000;
        QTest::newRow("triangle") << 4 << QStringList{"spinBoxCycle=4", "doubleSpinBoxAmplitude=10"}
                                  << QVector<double>{0, 5, 10, 5, 0, 5, 10, 5} << 1000;
        QTest::newRow("square") << 5 << QStringList{"spinBoxCycle=10", "doubleSpinBoxDuty=50"}
                                << QVector<double>{100, 100, 100, 100, 100, 0, 0, 0, 0, 0, 100} << 1000;
        QTest::newRow("random on an empty range") << 6 << QStringList{"doubleSpinBoxMax=0"}
                                                  << QVector<double>{0, 0, 0} << 1000;
        QTest::newRow("sequence") << 7 << QStringList{"textEditValueList=1,2,3"} << QVector<double>{1, 2, 3} << 3;
    }
    void previewTables()
    {
        QFETCH(int, type);
        QFETCH(QStringList, params);
        QFETCH(QVector<double>, expected);
        QFETCH(int, count);
        ScriptedPrompter prompter;
        FormLINSendLDFChanged page({ldfDevice()});
        page.addTreeItem(treeItem(page, 0, 0)); // BCM_Command
        QVERIFY(choose(page, 0, kThreshold, type, params));
        const QVector<double> values = page.previewValues();
        QCOMPARE(values.size(), count);
        QCOMPARE(values.mid(0, expected.size()), expected);
        QTreeWidgetItem *row = page.tree()->topLevelItem(0)->child(kThreshold);
        QCOMPARE(row->text(FormLINSendLDFChanged::ColType), page.changeTypeBox()->itemText(type));
        if (type == 5)
            QCOMPARE(row->text(FormLINSendLDFChanged::ColFormula), QStringLiteral("N%10<0.5*10?100:0"));
        if (type == 1) {
            QCOMPARE(page.formulaEdit()->text(), QStringLiteral("在上下限值之间循环变化"));
            QCOMPARE(row->text(FormLINSendLDFChanged::ColFormula), QStringLiteral("d=3,t=10"));
        }
        // "无变化" keeps the value and clears formula and preview.
        const uint64_t raw = page.sendList().at(0).ChgSignals.at(kThreshold).Value;
        page.changeTypeBox()->setCurrentIndex(0);
        QVERIFY(page.previewValues().isEmpty());
        QVERIFY(row->text(FormLINSendLDFChanged::ColFormula).isEmpty());
        QCOMPARE(page.sendList().at(0).ChgSignals.at(kThreshold).Value, raw);
        QVERIFY(!page.sendList().at(0).ChgSignals.at(kThreshold).ChangeForm);
    }

    // Lists per device, channel and LDF file: kept across a restart, removed
    // entries leave no keys, clearing removes the group, a second LDF file of
    // the same first name keeps its own list, an LDF that lost a frame or
    // changed a frame's signals is reported.
    void listFileRoundTrip()
    {
        ScriptedPrompter prompter;
        prompter.setDefaultAnswer(QMessageBox::Yes);
        QTemporaryDir dir;
        const QString v1 = dir.filePath(QStringLiteral("Body Ctrl.v1.ldf"));
        const QString v2 = dir.filePath(QStringLiteral("Body Ctrl.v2.ldf"));
        QVERIFY(QFile::copy(QStringLiteral(FERRO_EXAMPLES "/demo.ldf"), v1));
        QVERIFY(QFile::copy(QStringLiteral(FERRO_EXAMPLES "/demo.ldf"), v2));
        const QString group = QStringLiteral("SendList_%1_0_Body_Ctrl.v1").arg(kHandle);
        const DEV_STATE dev = device();
        QCOMPARE(SigChangeList::sendListKey(291, 0, QStringLiteral("C:\\ldf\\Body Ctrl 12.ldf")),
                 QStringLiteral("SendList_291_0_Body_Ctrl_12"));
        {
            FormLINSendLDFChanged page({withLdf(dev, v1)});
            QCOMPARE(page.sendListGroupName(), group);
            page.addTreeItem(treeItem(page, 0, 0)); // BCM_Command
            page.addTreeItem(treeItem(page, 0, 1)); // Wiper_Status
            page.addTreeItem(treeItem(page, 0, 0)); // BCM_Command again
            choose(page, 2, kThreshold, 5, {"spinBoxCycle=4", "doubleSpinBoxDuty=25"});
            choose(page, 2, 2, 7, {"textEditValueList=2,\n3"});
            // Remove the second entry.
            page.on_treeWidgetMsgSendList_itemClicked(page.tree()->topLevelItem(1), 0);
            page.on_pushButtonListDelete_clicked();
            QCOMPARE(page.sendList().size(), 2);
            QCOMPARE(prompter.texts(), QStringList{QStringLiteral("确定要删除选中行消息？")});
            prompter.clear();
        }
        {
            const std::unique_ptr<QSettings> s = listFile();
            s->beginGroup(group);
            QCOMPARE(s->value(QStringLiteral("size")).toInt(), 2);
            QVERIFY(!s->contains(QStringLiteral("3/FrameName")));
            const QStringList params = s->value(QStringLiteral("2/Signals/4/Params")).toStringList();
            QVERIFY(params.contains(QStringLiteral("spinBoxCycle=4")));
            QVERIFY(params.contains(QStringLiteral("doubleSpinBoxDuty=25")));
        }
        {
            // A restart: the list as it was left, patterns and parameters included.
            FormLINSendLDFChanged page({withLdf(dev, v1)});
            QCOMPARE(page.sendList().size(), 2);
            QCOMPARE(page.sendList().at(1).Name, QStringLiteral("BCM_Command"));
            QCOMPARE(page.sendList().at(1).ChgSignals.at(kThreshold).ChangeType, 5);
            SigChangeForm *form = choose(page, 1, kThreshold, 5);
            QVERIFY(form);
            QCOMPARE(form->findChild<QSpinBox *>(QStringLiteral("spinBoxCycle"))->value(), 4);
            QCOMPARE(page.tree()->topLevelItem(1)->child(2)->text(FormLINSendLDFChanged::ColFormula),
                     QStringLiteral("2,3"));
            QVERIFY(prompter.prompts().isEmpty());
        }
        {
            // The other version of the file has its own (empty) list.
            FormLINSendLDFChanged page({withLdf(dev, v2)});
            QVERIFY(page.sendList().isEmpty());
            page.addTreeItem(treeItem(page, 0, 2));
        }
        {
            // The LDF behind the stored list changed: one frame gone, one
            // frame's signals changed.
            QFile f(v1);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QByteArray text = f.readAll();
            text.replace("BCM_Command", "BCM_Cmd2");
            text.replace("Wiper_Status: 0x20, WiperCtrl, 2 {", "Wiper_Status: 0x20, WiperCtrl, 2 {\n    WasherOn, 12 ;");
            f.resize(0);
            f.write(text);
        }
        {
            const std::unique_ptr<QSettings> s = listFile();
            s->setValue(group + QStringLiteral("/size"), 3);
            s->setValue(group + QStringLiteral("/3/FrameName"), QStringLiteral("Wiper_Status"));
            s->setValue(group + QStringLiteral("/3/Signals/size"), 1);
            s->setValue(group + QStringLiteral("/3/Signals/1/Name"), QStringLiteral("WiperPosition"));
        }
        {
            FormLINSendLDFChanged page({withLdf(dev, v1)});
            QCOMPARE(page.sendList().size(), 1);
            QCOMPARE(page.sendList().at(0).Name, QStringLiteral("Wiper_Status"));
            QTRY_COMPARE(prompter.prompts().size(), 1);
            QVERIFY(prompter.texts().at(0).contains(QStringLiteral("BCM_Command")));
            QVERIFY(prompter.texts().at(0).contains(QStringLiteral("Wiper_Status")));
            // Clearing leaves no group behind.
            page.on_pushButtonListClear_clicked();
        }
        QVERIFY(!listFile()->childGroups().contains(group));
        QVERIFY(listFile()->childGroups().contains(QStringLiteral("SendList_%1_0_Body_Ctrl.v2").arg(kHandle)));
    }

    // A rectangle pattern on LightThreshold: the slave side of the bus sees
    // five frames at 100 % (raw 250) and five at 0, over and over; a page
    // deleted while it sends stops its thread and waits for it.
    void squarePatternOnTheBus()
    {
        ScriptedPrompter prompter;
        const DEV_STATE d = ldfDevice();
        auto page = std::make_unique<FormLINSendLDFChanged>(QList<DEV_STATE>{d});
        page->addTreeItem(treeItem(*page, 0, 0));
        choose(*page, 0, kThreshold, 5);
        QSignalSpy sent(page.get(), &LinSendPage::gotNewData);
        page->cycleBox()->click();
        page->listSendButton()->click();
        QCOMPARE(page->listSendButton()->text(), QStringLiteral("停止发送"));
        QVERIFY(page->sendThread());
        QVERIFY(sim->clock->runUntil([&] { return sent.size() >= 20; }, 10'000'000));
        QList<int> levels;
        for (const QList<QVariant> &args : sent)
            for (const LIN_EX_MSG &m : args.at(2).value<QList<LIN_EX_MSG>>())
                if ((m.PID & 0x3F) == 0x10)
                    levels << m.Data[1];
        QCOMPARE(levels.mid(0, 20), (QList<int>{250, 250, 250, 250, 250, 0, 0, 0, 0, 0,
                                                250, 250, 250, 250, 250, 0, 0, 0, 0, 0}));
        // The slave end of the simulated bus received the same bytes.
        int onSlave = 0;
        for (const LIN_EX_MSG &m : drain(d, 1))
            onSlave += (m.PID & 0x3F) == 0x10 && (m.Data[1] == 250 || m.Data[1] == 0) ? 1 : 0;
        QVERIFY(onSlave >= 20);
        // Deleting the page's pattern form mid-send changes nothing for the
        // thread (it holds snapshots), and the page itself goes while sending.
        delete page->shownForm();
        QVERIFY(sim->clock->advance(50'000));
        page.reset();
        QVERIFY(prompter.prompts().isEmpty());
    }

    void unpluggedAdapter()
    {
        ScriptedPrompter prompter;
        FormLINSendLDFChanged page({ldfDevice()});
        page.addTreeItem(treeItem(page, 0, 0));
        page.cycleBox()->click();
        page.listSendButton()->click();
        QVERIFY(sim->clock->advance(30'000));
        QVERIFY(podsim::unplug(kHandle));
        QVERIFY(sim->clock->runUntil([&] { return page.listSendButton()->text() == QStringLiteral("列表发送"); },
                                20'000'000));
        QTRY_COMPARE(prompter.prompts().size(), 1);
        QCOMPARE(prompter.texts().at(0), QStringLiteral("设备连接已断开，发送已停止！"));
    }

private:
    std::unique_ptr<SimDevice::Session> sim; // podsim, send and device clocks
};

FERRO_TEST_MAIN(TestLinLdfChangePage)
#include "tst_lin_ldfchange_page.moc"
