#ifndef LINUDSLISTACTIONS_H
#define LINUDSLISTACTIONS_H

// The list menu's actions of the LIN UDS request tables (the console
// FormLINUDS and the send window's page FormSendUDSLINMsg): ticking all rows
// or inverting the ticks, moving, deleting and clearing the ticked rows
// (UdsListTable's edits: on the rows in memory, then stored), importing a
// list file ("LIN UDS List File (*.lul)") and exporting the table to one
// (".lul" added under the wildcard entry, so the file opens again as a
// list). The forms' Act*_triggered slots hand over to it.
//
// GUI thread only.

#include "udslisttable.h"

#include <QCoreApplication>
#include <QString>

#include <functional>

class QWidget;
class UdsListModel;

class LinUdsListActions
{
    Q_DECLARE_TR_FUNCTIONS(LinUdsListActions)

public:
    struct Form
    {
        QWidget *widget = nullptr;     // parent of the questions and dialogs
        UdsListModel *model = nullptr; // the table's rows
        UdsListTable::RowAccess rows;  // the rows as list-file rows, refilled, stored
        // Reads a list file into the table (with the form's own messages)
        // and writes the table into one (false when it could not).
        std::function<void(const QString &path)> open;
        std::function<bool(const QString &path)> save;
        // Imports refuse names without the ".lul" extension.
        bool listExtensionOnly = false;
    };

    explicit LinUdsListActions(Form form) : m_form(std::move(form)) {}

    void selectAll() const;
    void invertTicks() const;
    void moveUp() const;
    void moveDown() const;
    void deleteTicked() const;
    void clearAll() const;
    void importList() const;
    void exportList() const;

private:
    Form m_form;
};

#endif // LINUDSLISTACTIONS_H
