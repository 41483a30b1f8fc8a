/*
 * Builds the three dictionary pages and keeps pointers to their controls. The list page has back,
 * add and refresh buttons on the left of its top bar and Start on the right; its bottom bar has a
 * second back button, then Ok, Filtr and End, and its body holds the list view. The entry page
 * carries back, delete and save buttons, a bottom bar with the two GPS buttons in the middle and
 * share on the right, and a body that is only a stretch. The filter page has only back buttons and
 * a filter-reset button. No signals are connected and no model is set here.
 */
#include "DictionaryPages.h"

#include "FormToDo.h"
#include "Page.h"

#include <QVBoxLayout>

#include <QListView>
#include <QToolButton>

// Passing the form as QObject parent ties this object's lifetime to the form; FForm only keeps a
// reference to it.
TDictionaryPages::TDictionaryPages(TFormToDo& form) : QObject(&form), FForm(form)
{
    TbiZRM = new TPage(QStringLiteral("TbiZRM"), QStringLiteral("Słownik ZRM"), true);
    SpdbtnZRMWstecz = PrzyciskIkona(TIkona::Wstecz, QStringLiteral("SpdbtnZRMWstecz"), QStringLiteral("Wstecz"));
    SpdbtnAddZRM = PrzyciskIkona(TIkona::Dodaj, QStringLiteral("SpdbtnAddZRM"), QStringLiteral("Nowa pozycja"));
    SpeedButton39 = PrzyciskIkona(TIkona::Odswiez, QStringLiteral("SpeedButton39"), QStringLiteral("Odśwież"));
    spdbtnStartZRM = PrzyciskOpisany(QStringLiteral("Start"), QStringLiteral("spdbtnStartZRM"));
    TbiZRM->GornyPasek->dodajLewy(SpdbtnZRMWstecz);
    TbiZRM->GornyPasek->dodajLewy(SpdbtnAddZRM);
    TbiZRM->GornyPasek->dodajLewy(SpeedButton39);
    TbiZRM->GornyPasek->dodajPrawy(spdbtnStartZRM);
    // Each page has a second back button in its bottom bar, with the same icon and label as the
    // one in its top bar.
    SpdbtnZRMWstecz2 = PrzyciskIkona(TIkona::Wstecz, QStringLiteral("SpdbtnZRMWstecz2"), QStringLiteral("Wstecz"));
    SpdbtnOK = PrzyciskOpisany(QStringLiteral("Ok"), QStringLiteral("SpdbtnOK"));
    SpdbtnFiltrZRM = PrzyciskOpisany(QStringLiteral("Filtr"), QStringLiteral("SpdbtnFiltrZRM"));
    spdbtnEndZRM = PrzyciskOpisany(QStringLiteral("End"), QStringLiteral("spdbtnEndZRM"));
    TbiZRM->DolnyPasek->dodajLewy(SpdbtnZRMWstecz2);
    TbiZRM->DolnyPasek->dodajPrawy(SpdbtnOK);
    TbiZRM->DolnyPasek->dodajPrawy(SpdbtnFiltrZRM);
    TbiZRM->DolnyPasek->dodajPrawy(spdbtnEndZRM);
    // The view is created inside the page body and also added to the body's layout, so it fills
    // the page between the two bars.
    LstvwZRMs = new QListView(TbiZRM->Cialo);
    LstvwZRMs->setObjectName(QStringLiteral("LstvwZRMs"));
    TbiZRM->CialoUklad->addWidget(LstvwZRMs);

    TbiZRMEdit = new TPage(QStringLiteral("TbiZRMEdit"), QStringLiteral("Edycja Słownika"), true);
    SpdbtnZRMEditWstecz = PrzyciskIkona(TIkona::Wstecz, QStringLiteral("SpdbtnZRMEditWstecz"), QStringLiteral("Wstecz"));
    SpdbtnDeleteZRM = PrzyciskIkona(TIkona::Usun, QStringLiteral("SpdbtnDeleteZRM"), QStringLiteral("Usuń"));
    SpdbtnSaveZRM = PrzyciskIkona(TIkona::Zapisz, QStringLiteral("SpdbtnSaveZRM"), QStringLiteral("Zapisz"));
    TbiZRMEdit->GornyPasek->dodajLewy(SpdbtnZRMEditWstecz);
    TbiZRMEdit->GornyPasek->dodajPrawy(SpdbtnDeleteZRM);
    TbiZRMEdit->GornyPasek->dodajPrawy(SpdbtnSaveZRM);
    SpdbtnZRMEditWstecz2 = PrzyciskIkona(TIkona::Wstecz, QStringLiteral("SpdbtnZRMEditWstecz2"), QStringLiteral("Wstecz"));
    SpeedButton45 = PrzyciskOpisany(QStringLiteral("Pobierz GPS"), QStringLiteral("SpeedButton45"));
    SpeedButton49 = PrzyciskOpisany(QStringLiteral("Go to GPS"), QStringLiteral("SpeedButton49"));
    SpeedButton35 = PrzyciskIkona(TIkona::Udostepnij, QStringLiteral("SpeedButton35"), QStringLiteral("Udostępnij"));
    TbiZRMEdit->DolnyPasek->dodajLewy(SpdbtnZRMEditWstecz2);
    TbiZRMEdit->DolnyPasek->dodajSrodek(SpeedButton45);
    TbiZRMEdit->DolnyPasek->dodajSrodek(SpeedButton49);
    TbiZRMEdit->DolnyPasek->dodajPrawy(SpeedButton35);
    // A stretch of factor 1 takes up the body's free height.
    TbiZRMEdit->CialoUklad->addStretch(1);

    TbiZRMFiltr = new TPage(QStringLiteral("TbiZRMFiltr"), QStringLiteral("Ustawienie Filtra Słownika"), true);
    SpdbtnZRMFiltrWstecz = PrzyciskIkona(TIkona::Wstecz, QStringLiteral("SpdbtnZRMFiltrWstecz"), QStringLiteral("Wstecz"));
    TbiZRMFiltr->GornyPasek->dodajLewy(SpdbtnZRMFiltrWstecz);
    SpdbtnZRMFiltrWstecz2 = PrzyciskIkona(TIkona::Wstecz, QStringLiteral("SpdbtnZRMFiltrWstecz2"), QStringLiteral("Wstecz"));
    SpeedButton48 = PrzyciskOpisany(QStringLiteral("Zerowanie filtra"), QStringLiteral("SpeedButton48"));
    TbiZRMFiltr->DolnyPasek->dodajLewy(SpdbtnZRMFiltrWstecz2);
    TbiZRMFiltr->DolnyPasek->dodajPrawy(SpeedButton48);
    TbiZRMFiltr->CialoUklad->addStretch(1);
}
