#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "appsettings.h"
#include "metatypes.h"
#include "prompter.h"

#include <QDebug>
#include <QSettings>

static void initResources()
{
    Q_INIT_RESOURCE(image);
}

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::MainWindow>())
{
    initResources();
    ui->setupUi(this);
    settings = openSettings();

    // The record types travel by value through queued connections; they are
    // registered before anything that could deliver one exists.
    registerCoreMetaTypes();

    // Every view is a dock: the window keeps no central widget.
    delete takeCentralWidget();
    setDockNestingEnabled(true);
    setContextMenuPolicy(Qt::NoContextMenu);

    if (settings->value(QStringLiteral("Ferrolyzer/AutoFullScreen"), true).toBool())
        showMaximized();
}

MainWindow::~MainWindow() = default;

void MainWindow::loadProjectFromFile(const QString &fileName, bool confirm)
{
    qDebug() << "loadProjectFromFile" << fileName << "confirm" << confirm;

    int configFiles = 0;
    {
        const std::unique_ptr<QSettings> project = openSettingsAt(fileName);
        configFiles = project->beginReadArray(QStringLiteral("ConfigFiles"));
        project->endArray();
    }
    if (configFiles < 1) {
        Prompter::warning(this, tr("打开工程"), tr("工程文件格式不正确或者没有可恢复的配置：\n%1").arg(fileName));
        return;
    }
    if (confirm
        && Prompter::question(this, tr("打开工程"), tr("打开工程会停止当前所有通道并恢复工程中的设置，是否继续？"),
                              QMessageBox::Yes | QMessageBox::No)
            != QMessageBox::Yes)
        return;

    // Restoring the settings files, views and layout comes with the project
    // support of the main window.
    qDebug() << "loadProjectFromFile: project restore not available in this build";
}
