/*
 * Opens a file with the system's handler and, when that fails, asks the user whether to show the
 * folder holding it instead. The question is answered later through a callback. That callback
 * captures the path and folder by value because this function has returned by the time it runs.
 */
#include "OpenFile.h"

#include "Dialogs.h"
#include "ErrorGuard.h"
#include "OpenWith.h"

#include <QDir>
#include <QFileInfo>

void OtworzPlik(const QString& path)
{
    if (OpenWith().open(path))
        return;
    const QFileInfo plik(path);
    // Native separators make the message show the folder as the system writes paths.
    const QString folder = QDir::toNativeSeparators(plik.absolutePath());
    Dialogs().MessageDialog(QStringLiteral("Nie ma programu, który otworzy plik %1.\r\nCzy pokazać folder %2, w "
                                           "którym jest ten plik?")
                                .arg(plik.fileName(), folder),
                            TMsgDlgType::Confirmation, {TMsgDlgBtn::Yes, TMsgDlgBtn::No}, TMsgDlgBtn::Yes,
                            [path, folder](TModalResult r) {
                                // Any answer but Yes, including closing the dialog, does nothing
                                // more.
                                if (r != TModalResult::Yes)
                                    return;
                                RunGuarded([&] {
                                    if (!OpenWith().showInFolder(path))
                                        Dialogs().ShowMessage(
                                            QStringLiteral("Nie udało się pokazać folderu %1.").arg(folder));
                                });
                            });
}
