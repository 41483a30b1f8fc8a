#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool WczytajTlumaczeniaQt()
{
    auto* app = QCoreApplication::instance();
    if (!app)
        return false;
    // "qt_pl" bundles the module catalogues (qtbase_pl and the others) where they are installed.
    auto* translator = new QTranslator(app);
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QStringLiteral("qt_pl"), dir) && !translator->load(QStringLiteral("qtbase_pl"), dir)) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
