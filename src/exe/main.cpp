// The program: the data module on the compiled-in configuration, then the main window. Its only
// arguments are the version, the help and a simulated position; it reads no environment of its own.
#include "Browser.h"
#include "Camera.h"
#include "CommandLine.h"
#include "DMToDo.h"
#include "Dialogs.h"
#include "ErrorGuard.h"
#include "FilePicker.h"
#include "FormToDo.h"
#include "GuardedApplication.h"
#include "LocalCopy.h"
#include "OfflineData.h"
#include "Outbox.h"
#include "Location.h"
#include "OpenWith.h"
#include "QtBrowser.h"
#include "QtCamera.h"
#include "QtDialogs.h"
#include "QtFilePicker.h"
#include "QtLocation.h"
#include "QtOpenWith.h"
#include "QtShareSheet.h"
#include "QtTranslations.h"
#include "ShareSheet.h"
#include "SystemPlatform.h"

#include <QIcon>

#include <memory>

int main(int argc, char** argv)
{
    // Read before any window object exists: --version and --help answer without a display.
    const TLiniaPolecen linia = CzytajLiniePolecen(ArgumentyProgramu(argc, argv));
    if (!linia.Uruchom) {
        WypiszOdpowiedz(linia);
        return linia.KodWyjscia;
    }
    UstawPlikNmea(linia.PlikNmea);
    TAppConfig konfiguracja = CompiledConfig();
    if (!linia.AdresMap.isEmpty())
        konfiguracja.MapsHost = linia.AdresMap;

    // Qt gets only the program name, so no command-line option changes what the program does.
    int qtArgc = argc > 0 ? 1 : 0;
    char* qtArgv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
    // The map browser's engine, loaded on the first map, shares the window's GL contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    TGuardedApplication app(qtArgc, qtArgv);
    WczytajTlumaczeniaQt();
    // The window's icon, and the installed desktop entry the desktop matches the window to.
    QIcon ikona;
    for (const int s : {32, 64, 256})
        ikona.addFile(QStringLiteral(":/ikony/azure-zrm-%1.png").arg(s), QSize(s, s));
    app.setWindowIcon(ikona);
    QGuiApplication::setDesktopFileName(QStringLiteral("azure-zrm"));
    TSystemPlatform platform;
    TQtDialogs dialogs;
    TDialogsInstaller dialogsInstalled(&dialogs);
    TQtOpenWith opener;
    TOpenWithInstaller openerInstalled(&opener);
    TQtLocation location;
    TLocationInstaller locationInstalled(&location);
    TQtShareSheet shareSheet;
    TShareSheetInstaller shareSheetInstalled(&shareSheet);
    TQtBrowserFactory browsers;
    TBrowserFactoryInstaller browsersInstalled(&browsers);
    TQtCamera camera;
    TCameraInstaller cameraInstalled(&camera);
    TQtFilePicker picker;
    TFilePickerInstaller pickerInstalled(&picker);

    std::unique_ptr<TDMToDo> dataModule;
    if (!RunGuarded([&] { dataModule = std::make_unique<TDMToDo>(konfiguracja.Storage); }))
        return 1;
    SetToDoData(dataModule.get());

    // The device's own copy of the cards and the outbox, one per card table: field work goes on
    // without a signal. Without it (a folder that cannot be written) the window works as before.
    std::unique_ptr<TKopiaLokalna> kopia;
    std::unique_ptr<TDaneZKopia> daneZKopia;
    std::unique_ptr<TNadawca> nadawca;
    RunGuarded([&] {
        kopia = std::make_unique<TKopiaLokalna>(SciezkaKopiiLokalnej(dataModule->TableName()));
        kopia->UsunSieroty();
        daneZKopia = std::make_unique<TDaneZKopia>(*dataModule, *kopia);
        TKlientZalacznikow klient;
        klient.Polaczenie = konfiguracja.Storage;
        nadawca = std::make_unique<TNadawca>(*kopia, std::make_unique<TDMToDo>(konfiguracja.Storage), klient);
    });
    TPracaBezSieci bezSieci;
    if (nadawca) {
        bezSieci = {kopia.get(), daneZKopia.get(), nadawca.get()};
        SetToDoData(daneZKopia.get());
    }

    int rc = 0;
    {
        TFormToDo form(ToDoData(), konfiguracja, nullptr, bezSieci);
        form.PokazIUruchom();
        rc = app.exec();
    }
    SetToDoData(nullptr);
    nadawca.reset();  // its round ends within about a second; what it did not send stays queued
    return rc;
}
