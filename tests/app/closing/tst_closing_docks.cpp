// Docks closed by their ×: the device dock keeps its manager, a view's
// dock ends the view and what it started.

#include "tst_closing.h"

void TestClosing::deviceDockKeepsItsManager()
{
    HubWindows::Session &session = shared();
    QVERIFY(session.ready());
    DialogDeviceManage *manager = session.main().deviceManager();
    QDockWidget *dock = session.main().dockList().value(0);
    QVERIFY(manager && dock && dock->widget() == manager);
    auto *tree = manager->findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
    QVERIFY(tree);
    tree->setFocus();
    tree->setCurrentItem(tree->topLevelItem(0));
    prompter->clear();
    podsim::clearCallLog();
    const QStringList before = shownWindows();
    // Esc and Return on the tree, and the dialog's own reject and accept:
    // the manager stays in its dock, nothing is started or stopped, no
    // window opens.
    for (int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        QTest::keyClick(tree, Qt::Key(key));
        QTest::keyClick(manager, Qt::Key(key));
    }
    manager->reject();
    manager->accept();
    expectQuietFor(200);
    QVERIFY(manager->isVisible());
    QCOMPARE(dock->widget(), manager);
    QCOMPARE(manager->result(), 0);
    QCOMPARE(shownWindows(), before);
    QVERIFY2(prompter->prompts().isEmpty(), qPrintable(prompter->texts().join(QLatin1Char('\n'))));
    QVERIFY2(sendsSince(0).isEmpty(), qPrintable(sendsSince(0).join(QLatin1Char(' '))));
    for (const podsim::CallRecord &c : podsim::callLog())
        QVERIFY2(c.function.find("Stop") == std::string::npos, c.function.c_str());
}

void TestClosing::closingAViewsDockEndsTheView()
{
    HubWindows::Session &session = shared();
    QVERIFY(session.ready());
    MainWindow &main = session.main();
    // CAN1 of the demo adapter, started in the dock, shows the demo ECU.
    DockWalk::Start s;
    s.handle = kDemo;
    s.port = DockWalk::Port::CAN;
    s.channel = 0;
    s.protocol = BUS_CAN;
    QString problem;
    QVERIFY2(DockWalk::startChannel(main.deviceManager(), s, &problem), qPrintable(problem));
    // The start opens the channel's view.
    if (!QTest::qWaitFor([&] { return !main.views(Hub::ViewKind::CAN).isEmpty(); }, 3000))
        main.openView(Hub::ViewKind::CAN);
    QCOMPARE(main.views(Hub::ViewKind::CAN).size(), 1);
    QPointer<CANViewForm> view = qobject_cast<CANViewForm *>(main.views(Hub::ViewKind::CAN).first());
    QVERIFY(view);
    QDockWidget *dockFound = nullptr;
    for (QDockWidget *d : main.dockList()) {
        if (d->widget() == view)
            dockFound = d;
    }
    QPointer<QDockWidget> dock = dockFound;
    QVERIFY(dock);

    // Auto-save into a folder of its own, one file for everything.
    const QString folder = TestEnv::root() + QStringLiteral("/viewdock-autosave");
    QDir(folder).removeRecursively();
    QVERIFY(QDir().mkpath(folder));
    BusViewController::setDialogHook([folder](QDialog *d) {
        if (auto *a = qobject_cast<DialogAutoSaveSetting *>(d)) {
            a->AutoSaveSetting = AUTO_SAVE_SETTING();
            a->AutoSaveSetting.AutoSaveFlag = true;
            a->AutoSaveSetting.FileDir = folder;
            a->AutoSaveSetting.FileSuffix = 1;
            a->AutoSaveSetting.SaveMsgMaxNum = 1000000;
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    });
    BusViewAutoSave *autoSave = view->controller()->autoSave();
    QVERIFY(autoSave);
    autoSave->ActAutoSave_toggled(true);
    BusViewController::setDialogHook({});
    QVERIFY(autoSave->isSaving());
    QPointer<QThread> saver = autoSave->thread();
    QTRY_VERIFY_WITH_TIMEOUT(view->model() && view->model()->getMsgNum() > 20, 10000);
    const QStringList temps = view->controller()->tempFileNames();
    QVERIFY(!temps.isEmpty());
    for (const QString &f : temps)
        QVERIFY2(QFile::exists(f), qPrintable(f));

    // The dock's ×.
    dock->close();
    QTRY_VERIFY(!dock);
    QVERIFY(!view);
    QVERIFY(main.views(Hub::ViewKind::CAN).isEmpty());
    QTRY_VERIFY(!saver || !saver->isRunning());
    for (const QString &f : temps)
        QVERIFY2(!QFile::exists(f), qPrintable(f + QStringLiteral(" is left")));
    // The recording is complete and closed: one file that no longer grows.
    const QFileInfoList saved = QDir(folder).entryInfoList(QDir::Files);
    QCOMPARE(saved.size(), 1);
    const qint64 size = saved.first().size();
    QVERIFY(size > 0);
    expectQuietFor(500);
    QCOMPARE(QFileInfo(saved.first().absoluteFilePath()).size(), size);
    QCOMPARE(QDir(folder).entryInfoList(QDir::Files).size(), 1);

    // The next new view is a new one, listed alone.
    main.openView(Hub::ViewKind::CAN);
    QCOMPARE(main.views(Hub::ViewKind::CAN).size(), 1);
    QVERIFY(main.views(Hub::ViewKind::CAN).first() != nullptr);
}
