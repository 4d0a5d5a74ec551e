#ifndef LISTACTIONS_H
#define LISTACTIONS_H

// The list actions of the send pages on rows held in memory (the fields of
// a list-file record, field 0 the select box: "1" checked, empty or "0"
// not): the checked rows move up or down by one place (a run of them as a
// block; one already at the edge stays), or go.
//
// Plain functions, any thread.

#include <QList>
#include <QStringList>

namespace ListActions {

bool isChecked(const QStringList &row);
QList<QStringList> moveCheckedUp(QList<QStringList> rows);
QList<QStringList> moveCheckedDown(QList<QStringList> rows);
QList<QStringList> removeChecked(const QList<QStringList> &rows);

} // namespace ListActions

#endif // LISTACTIONS_H
