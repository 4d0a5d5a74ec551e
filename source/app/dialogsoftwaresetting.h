#ifndef DIALOGSOFTWARESETTING_H
#define DIALOGSOFTWARESETTING_H

#include <QDialog>
#include <QFont>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <memory>

class QSettings;

namespace Ui {
class DialogSoftwareSetting;
}

// The application-wide options under "Ferrolyzer/" of the main settings
// file: interface font, high-DPI scaling, full-screen start, the start-up
// checks for new firmware and software, clearing view data without asking,
// the log file and the data-cache folder. OK writes them all; the caller
// applies the working font to the running program.
class DialogSoftwareSetting : public QDialog
{
    Q_OBJECT

public:
    // `font` is the application's current font.
    explicit DialogSoftwareSetting(QFont font, QWidget *parent = nullptr);
    ~DialogSoftwareSetting() override;

    // The font chosen in the dialog; read by the caller after an accept.
    QFont workingFont() const { return m_font; }

    // The keys and values OK writes, in the order it writes them.
    QList<QPair<QString, QVariant>> settingValues() const;

private slots:
    void on_buttonBox_accepted();
    void on_buttonBox_rejected();
    void on_pushButtonSetFont_clicked();
    void on_pushButtonDataCacheDir_clicked();
    void on_comboBoxUIFontName_currentIndexChanged(int index);
    void on_comboBoxUIFontSize_currentIndexChanged(int index);

protected:
    // Runs the standard font chooser preset to `font`; true and the chosen
    // font in `font` when the user confirms.
    virtual bool chooseFont(QFont &font);

private:
    void logFont() const;
    // Selects the family and the size of `font` in their lists.
    void showFont(const QFont &font);

    std::unique_ptr<Ui::DialogSoftwareSetting> ui;
    std::unique_ptr<QSettings> settings;
    QFont m_font;
    bool ready = false; // false while the constructor fills the form
};

#endif // DIALOGSOFTWARESETTING_H
