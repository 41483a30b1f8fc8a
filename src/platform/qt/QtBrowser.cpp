#include "QtBrowser.h"

#include "PlatformError.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

TQtBrowserFactory::TQtBrowserFactory(const QString& folder) : FFolder(folder) {}

QWidget* TQtBrowserFactory::NowaPrzegladarka()
{
    if (!FUtworz) {
        // Beside the program in a build tree; in an installation under <prefix>/lib/azure-zrm.
        QStringList folders;
        if (!FFolder.isEmpty())
            folders << FFolder;
        else
            folders << QCoreApplication::applicationDirPath()
                    << QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/azure-zrm");
        QLibrary* lib = nullptr;
        for (const QString& folder : folders) {
            // Never unloaded (a QLibrary going leaves its library loaded): browsers made from it live
            // until the window goes. The object itself goes with the application.
            delete lib;
            lib = new QLibrary(QDir(folder).filePath(QStringLiteral("azrm_mapview")), QCoreApplication::instance());
            FUtworz = reinterpret_cast<TUtworz>(lib->resolve("azrm_nowa_przegladarka"));
            if (FUtworz)
                break;
        }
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
