#ifndef USERSIGNALLIST_H
#define USERSIGNALLIST_H

#include <QList>
#include <QString>

// Lookups in lists of signals grouped by message (CAN) or frame (LIN), a
// database's or the user's, and the edits of the user's lists. A group is
// anything with a `Name` and a list `Signals` of items with a `Name`; the
// user-signal dialogs hand back the edited group, whose signal list already
// holds the edited signal, and the edited signal.
namespace UserSignalList {

template <class Group>
int indexOf(const QList<Group> &list, const QString &name)
{
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).Name == name)
            return i;
    }
    return -1;
}

// The first group named `group` that holds a signal named `signal`, and
// that signal; false (and both left as they were) when there is none.
template <class Group, class Signal>
bool find(const QList<Group> &list, const QString &group, const QString &signal, Group &foundGroup,
          Signal &foundSignal)
{
    for (const Group &g : list) {
        if (g.Name != group)
            continue;
        for (const auto &s : g.Signals) {
            if (s.Name == signal) {
                foundGroup = g;
                foundSignal = s;
                return true;
            }
        }
    }
    return false;
}

// What a tree item's menu works on: the first group named `group`, when
// there is one, and its first signal named `signal`, when it has one; what
// is not found is left as it was.
template <class Group, class Signal>
void pick(const QList<Group> &list, const QString &group, const QString &signal, Group &pickedGroup,
          Signal &pickedSignal)
{
    const int at = indexOf(list, group);
    if (at < 0)
        return;
    pickedGroup = list.at(at);
    for (const auto &s : pickedGroup.Signals) {
        if (s.Name == signal) {
            pickedSignal = s;
            return;
        }
    }
}

// A new signal: into the group of the dialog's group name (replacing its
// signal of the same name, the group's other fields as they were), or the
// dialog's group appended when no group has that name.
template <class Group, class Signal>
void put(QList<Group> &list, const Group &group, const Signal &signal)
{
    const int at = indexOf(list, group.Name);
    if (at < 0) {
        list.append(group);
        return;
    }
    auto &signals_ = list[at].Signals;
    for (auto &s : signals_) {
        if (s.Name == signal.Name) {
            s = signal;
            return;
        }
    }
    signals_.append(signal);
}

// Removes the first signal `signal` of the first group `group`; a group left
// without signals goes too.
template <class Group>
void remove(QList<Group> &list, const QString &group, const QString &signal)
{
    const int at = indexOf(list, group);
    if (at < 0)
        return;
    auto &signals_ = list[at].Signals;
    for (int j = 0; j < signals_.size(); ++j) {
        if (signals_.at(j).Name == signal) {
            signals_.removeAt(j);
            break;
        }
    }
    if (signals_.isEmpty())
        list.removeAt(at);
}

// An accepted edit of signal `oldSignal` of group `oldGroup`. Under the same
// group name the dialog's group replaces the group (a renamed signal leaves
// no copy under its old name). Under a new group name the signal moves
// there, into an existing group of that name or a new one, and the old group
// keeps its other signals.
template <class Group, class Signal>
void edit(QList<Group> &list, const QString &oldGroup, const QString &oldSignal, const Group &group,
          const Signal &signal)
{
    if (group.Name == oldGroup) {
        const int at = indexOf(list, oldGroup);
        if (at < 0) {
            list.append(group);
            return;
        }
        list[at] = group;
        if (signal.Name != oldSignal)
            remove(list, oldGroup, oldSignal);
        return;
    }
    remove(list, oldGroup, oldSignal);
    put(list, group, signal);
}

} // namespace UserSignalList

#endif // USERSIGNALLIST_H
