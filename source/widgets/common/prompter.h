#ifndef PROMPTER_H
#define PROMPTER_H

#include <QMap>
#include <QMessageBox>
#include <QString>

#include <functional>

// Every message box of the program goes through here. Normally a real
// QMessageBox is shown; with a test hook installed the prompt is handed to
// the hook, which answers without showing anything.
class Prompter
{
public:
    enum class Kind { Question, Information, Warning, Critical };

    struct Prompt
    {
        Kind kind;
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton;
        // Texts shown on the buttons in place of the standard ones; empty
        // for standard texts.
        QMap<QMessageBox::StandardButton, QString> buttonTexts;
    };

    using Hook = std::function<QMessageBox::StandardButton(const Prompt &)>;

    // Installs `hook` (an empty function removes it) and returns the one it
    // replaces.
    static Hook setHook(Hook hook);
    static bool hasHook();

    static QMessageBox::StandardButton
    question(QWidget *parent, const QString &title, const QString &text,
             QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
             QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    static QMessageBox::StandardButton
    information(QWidget *parent, const QString &title, const QString &text,
                QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    static QMessageBox::StandardButton
    warning(QWidget *parent, const QString &title, const QString &text,
            QMessageBox::StandardButtons buttons = QMessageBox::Ok,
            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    static QMessageBox::StandardButton
    critical(QWidget *parent, const QString &title, const QString &text,
             QMessageBox::StandardButtons buttons = QMessageBox::Ok,
             QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

    // A box whose buttons carry their own texts. The answer is the standard
    // button that stands behind the clicked text; the escape key answers
    // NoButton unless one of the buttons is Cancel or No.
    static QMessageBox::StandardButton
    withTexts(Kind kind, QWidget *parent, const QString &title, const QString &text,
              const QMap<QMessageBox::StandardButton, QString> &buttonTexts,
              QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

private:
    static QMessageBox::StandardButton ask(const Prompt &prompt, QWidget *parent);
};

#endif // PROMPTER_H
