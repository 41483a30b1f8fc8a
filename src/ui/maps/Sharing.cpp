/*
 * Turns each share request the shell announces into a call on ShareSheet().Udostepnij with the
 * text and picture handed over, run under RunGuarded.
 */
#include "Sharing.h"

#include "ErrorGuard.h"
#include "ShareSheet.h"
#include "Shell.h"

TUdostepnianie::TUdostepnianie(TShell& shell, QObject* parent) : QObject(parent)
{
    connect(&shell, &TShell::Udostepnij, this, [this](const QString& tekst, const QImage& obraz, const QString& nazwa) {
        RunGuarded([&] { ShowShareSheetAction1Execute(tekst, obraz, nazwa); });
    });
}

void TUdostepnianie::ShowShareSheetAction1Execute(const QString& tekst, const QImage& obraz, const QString&)
{
    ShareSheet().Udostepnij(tekst, obraz);
}
