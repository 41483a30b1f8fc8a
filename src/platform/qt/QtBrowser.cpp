#include "QtBrowser.h"

#include "PlatformError.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

TQtBrowserFactory::TQtBrowserFactory(const QString& folder) : FFolder(folder) {}

QWidget* TQtBrowserFactory::NowaPrzegladarka()
{
    if (!FUtworz) {
        const QString folder = FFolder.isEmpty() ? QCoreApplication::applicationDirPath() : FFolder;
        // Never unloaded: browsers made from it live until the window goes.
        auto* lib = new QLibrary(QDir(folder).filePath(QStringLiteral("azrm_mapview")));
        FUtworz = reinterpret_cast<TUtworz>(lib->resolve("azrm_nowa_przegladarka"));
        if (!FUtworz) {
            const QString why = lib->errorString();
            delete lib;
            throw TPlatformError(QStringLiteral("Nie można uruchomić przeglądarki map (%1).").arg(why));
        }
    }
    QWidget* view = FUtworz();
    if (!view)
        throw TPlatformError(QStringLiteral("Nie można uruchomić przeglądarki map."));
    return view;
}
