#ifndef LISTPAGEACTIONS_H
#define LISTPAGEACTIONS_H

// The list actions of a send page whose list is a table with a check box in
// one column ("全选", "反选", "删除", "清空", "导入", "导出") and the messages
// of its list files: what every such page does alike. The page keeps its own
// rows, list-file codec and texts that name its bus.
//
// All in the GUI thread.

#include "listfile.h"

#include <QCoreApplication>
#include <QString>

class QTableWidget;
class QWidget;

class ListPageActions
{
    Q_DECLARE_TR_FUNCTIONS(ListPageActions)

public:
    // Ticks every row's check box, or flips each.
    static void checkAll(QTableWidget *table, int column);
    static void invertChecks(QTableWidget *table, int column);
    // Asks before the ticked rows are deleted / the list is cleared.
    static bool confirmDelete(QWidget *parent);
    static bool confirmClear(QWidget *parent);
    // A list file that could not be written: logged and shown.
    static void writeFailed(QWidget *parent, const char *kind, const QString &fileName, const QString &error);
    // True when `content` was read; otherwise logs and shows why not.
    static bool readOk(QWidget *parent, const char *kind, const ListFile::Content &content, const QString &fileName);
    // The file to import: empty when the user cancelled or chose a file of
    // another extension (`extension` with its dot, e.g. ".ucanlist"; then
    // `wrongExtensionText` is shown).
    static QString importName(QWidget *parent, const QString &filter, const QString &extension,
                              const QString &wrongExtensionText);
    // The file to export to, the extension appended when missing; empty when
    // the user cancelled.
    static QString exportName(QWidget *parent, const QString &filter, const QString &extension);
};

#endif // LISTPAGEACTIONS_H
