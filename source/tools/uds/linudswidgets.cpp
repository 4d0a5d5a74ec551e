#include "linudswidgets.h"

#include "metatypes.h"
#include "udsmetatypes.h"

#include <QDialog>
#include <QSpinBox>

namespace LinUdsWidgets {

QSpinBox *spinBox(QWidget *parent, const char *name, int min, int max, int value, int base)
{
    auto *s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(min, max);
    s->setDisplayIntegerBase(base);
    s->setValue(value);
    return s;
}

void setUpDialog(QDialog *dialog, const char *objectName, const QString &title, int width, int height)
{
    registerCoreMetaTypes();
    registerUdsMetaTypes();
    dialog->setObjectName(QLatin1String(objectName));
    dialog->setWindowTitle(title);
    dialog->setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                           | Qt::WindowCloseButtonHint);
    dialog->resize(width, height);
}

} // namespace LinUdsWidgets
