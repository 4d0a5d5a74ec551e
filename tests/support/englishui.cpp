#include "englishui.h"

#include <QCoreApplication>
#include <QTranslator>

namespace EnglishUi {

bool install()
{
    static QTranslator *translator = nullptr;
    if (translator)
        return true;
    auto *t = new QTranslator(QCoreApplication::instance());
    if (!t->load(QString::fromUtf8(FERRO_QM_DIR "/lang_English.qm")) || !QCoreApplication::installTranslator(t)) {
        delete t;
        return false;
    }
    translator = t;
    return true;
}

} // namespace EnglishUi
