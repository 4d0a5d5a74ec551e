#ifndef NAMEDCHILD_H
#define NAMEDCHILD_H

#include <QWidget>

namespace TestEnv {

// The child of `w` with the object name `name`; the program stops with a
// message naming it when there is none (a renamed widget is a test fault).
template <class T>
T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QLatin1String(name));
    if (!c)
        qFatal("no child %s", name);
    return c;
}

} // namespace TestEnv

#endif // NAMEDCHILD_H
