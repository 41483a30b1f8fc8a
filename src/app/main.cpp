// The program: the data module on the compiled-in configuration, then the main window. It takes
// no arguments and reads no environment of its own.
#include "DMToDo.h"
#include "Dialogs.h"
#include "ErrorGuard.h"
#include "FormToDo.h"
#include "GuardedApplication.h"
#include "Camera.h"
#include "FilePicker.h"
#include "OpenWith.h"
#include "QtCamera.h"
#include "QtFilePicker.h"
#include "QtDialogs.h"
#include "QtOpenWith.h"
#include "SystemPlatform.h"

#include <memory>

int main(int argc, char** argv)
{
    // Qt gets only the program name, so no command-line option changes what the program does.
    int qtArgc = argc > 0 ? 1 : 0;
    char* qtArgv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
    TGuardedApplication app(qtArgc, qtArgv);
    TSystemPlatform platform;
    TQtDialogs dialogs;
    TDialogsInstaller dialogsInstalled(&dialogs);
    TQtOpenWith opener;
    TOpenWithInstaller openerInstalled(&opener);
    TQtCamera camera;
    TCameraInstaller cameraInstalled(&camera);
    TQtFilePicker picker;
    TFilePickerInstaller pickerInstalled(&picker);

    std::unique_ptr<TDMToDo> dataModule;
    if (!RunGuarded([&] { dataModule = std::make_unique<TDMToDo>(CompiledConfig().Storage); }))
        return 1;
    SetToDoData(dataModule.get());

    int rc = 0;
    {
        TFormToDo form(ToDoData(), CompiledConfig());
        form.PokazIUruchom();
        rc = app.exec();
    }
    SetToDoData(nullptr);
    return rc;
}
