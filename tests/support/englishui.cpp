#include "englishui.h"

#include <QCoreApplication>
#include <QTranslator>

namespace EnglishUi {

namespace {

QTranslator *&translator()
{
    static QTranslator *t = nullptr;
    return t;
}

bool installed = false;

} // namespace

bool install()
{
    if (installed)
        return true;
    if (!translator()) {
        auto *t = new QTranslator(QCoreApplication::instance());
        if (!t->load(QString::fromUtf8(FERRO_QM_DIR "/lang_English.qm"))) {
            delete t;
            return false;
        }
        translator() = t;
    }
    installed = QCoreApplication::installTranslator(translator());
    return installed;
}

void uninstall()
{
    if (installed && translator())
        QCoreApplication::removeTranslator(translator());
    installed = false;
}

} // namespace EnglishUi
