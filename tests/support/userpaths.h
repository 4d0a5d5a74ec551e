#pragma once

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPair>
#include <QSignalBlocker>
#include <QTableView>
#include <QTableWidget>
#include <QWidget>

// The documentation's pictures show paths as a user has them: the home
// folder as "~" (the test's files lie in its fresh home) and the further
// replacements `more`, in the shown texts only.
inline void showUserPaths(QWidget *root, QList<QPair<QString, QString>> more = {})
{
    more.prepend({QDir::homePath(), QStringLiteral("~")});
    const auto user = [&more](QString text) {
        for (const auto &r : qAsConst(more))
            text.replace(r.first, r.second);
        return text;
    };
    for (QLineEdit *e : root->findChildren<QLineEdit *>()) {
        const QSignalBlocker quiet(e);
        const QString shown = user(e->text());
        if (shown != e->text()) {
            // Shown from its start, as a field the program filled.
            e->setText(shown);
            e->setCursorPosition(0);
        }
    }
    for (QLabel *l : root->findChildren<QLabel *>()) {
        if (l->textFormat() != Qt::RichText && !l->text().isEmpty())
            l->setText(user(l->text()));
    }
    for (QComboBox *c : root->findChildren<QComboBox *>()) {
        const QSignalBlocker quiet(c);
        for (int i = 0; i < c->count(); ++i)
            c->setItemText(i, user(c->itemText(i)));
    }
    for (QTableWidget *t : root->findChildren<QTableWidget *>()) {
        const QSignalBlocker quiet(t->model());
        for (int r = 0; r < t->rowCount(); ++r) {
            for (int c = 0; c < t->columnCount(); ++c) {
                if (QTableWidgetItem *i = t->item(r, c))
                    i->setText(user(i->text()));
            }
        }
        t->viewport()->update();
    }
    // Tables over a model of their own: an editable cell that shows a path
    // takes the user's form of it.
    for (QTableView *t : root->findChildren<QTableView *>()) {
        QAbstractItemModel *m = t->model();
        if (!m || qobject_cast<QTableWidget *>(t))
            continue;
        for (int r = 0; r < m->rowCount(); ++r) {
            for (int c = 0; c < m->columnCount(); ++c) {
                const QModelIndex at = m->index(r, c);
                const QString text = m->data(at, Qt::DisplayRole).toString();
                if ((m->flags(at) & Qt::ItemIsEditable) && user(text) != text)
                    m->setData(at, user(text), Qt::EditRole);
            }
        }
    }
}
