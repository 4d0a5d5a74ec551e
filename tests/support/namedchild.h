#ifndef NAMEDCHILD_H
#define NAMEDCHILD_H

#include <QObject>

namespace TestEnv {

// The child of `parent` with the object name `name`; the program stops with
// a message naming it when there is none (a renamed widget is a test fault,
// and a test that went on with a null pointer would only crash later).
template <class T>
T *child(const QObject *parent, const char *name)
{
    T *c = parent ? parent->findChild<T *>(QLatin1String(name)) : nullptr;
    if (!c)
        qFatal("no child %s of %s", name, parent ? qPrintable(parent->objectName()) : "(none)");
    return c;
}

template <class T>
T *child(const QObject &parent, const char *name)
{
    return child<T>(&parent, name);
}

} // namespace TestEnv

#endif // NAMEDCHILD_H
