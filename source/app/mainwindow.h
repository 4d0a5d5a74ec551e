#ifndef MAINWINDOW_H
#define MAINWINDOW_H

#include <QMainWindow>

#include <memory>

class QSettings;

namespace Ui {
class MainWindow;
}

// The application's only top-level window and the hub of the program.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Loads a project file; with `confirm` the user is asked first. Start-up
    // calls it without confirmation for a project named on the command line.
    void loadProjectFromFile(const QString &fileName, bool confirm);

private:
    std::unique_ptr<Ui::MainWindow> ui;
    // The main settings file, kept for the life of the window.
    std::unique_ptr<QSettings> settings;
};

#endif // MAINWINDOW_H
