#include "PermissionPages.h"

#include "FormToDo.h"
#include "Page.h"

#include <QVBoxLayout>

#include <QListView>
#include <QToolButton>

TPermissionPages::TPermissionPages(TFormToDo& form) : QObject(&form), FForm(form)
{
    TbiUpra = new TPage(QStringLiteral("TbiUpra"), QStringLiteral("Uprawnienia"), true);
    SpdbtnUpraWstecz = PrzyciskIkona(TIkona::Wstecz, QStringLiteral("SpdbtnUpraWstecz"), QStringLiteral("Wstecz"));
    SpdbtnAddUpra = PrzyciskIkona(TIkona::Dodaj, QStringLiteral("SpdbtnAddUpra"), QStringLiteral("Nowe uprawnienia"));
    SpdbtnAddUpra->setEnabled(false);
    SpeedButton40 = PrzyciskIkona(TIkona::Odswiez, QStringLiteral("SpeedButton40"), QStringLiteral("Odśwież"));
    TbiUpra->GornyPasek->dodajLewy(SpdbtnUpraWstecz);
    TbiUpra->GornyPasek->dodajPrawy(SpdbtnAddUpra);
    TbiUpra->GornyPasek->dodajPrawy(SpeedButton40);
    SpdbtnUpraWstecz2 = PrzyciskIkona(TIkona::Wstecz, QStringLiteral("SpdbtnUpraWstecz2"), QStringLiteral("Wstecz"));
    TbiUpra->DolnyPasek->dodajLewy(SpdbtnUpraWstecz2);
    LstvwUpras = new QListView(TbiUpra->Cialo);
    LstvwUpras->setObjectName(QStringLiteral("LstvwUpras"));
    TbiUpra->CialoUklad->addWidget(LstvwUpras);

    TbiUpraEdit = new TPage(QStringLiteral("TbiUpraEdit"), QStringLiteral("Edycja Uprawnień"), true);
    SpdbtnUpraEditWstecz = PrzyciskIkona(TIkona::Wstecz, QStringLiteral("SpdbtnUpraEditWstecz"), QStringLiteral("Wstecz"));
    SpdbtnDeleteUpra = PrzyciskIkona(TIkona::Usun, QStringLiteral("SpdbtnDeleteUpra"), QStringLiteral("Usuń"));
    SpdbtnDeleteUpra->setEnabled(false);
    SpdbtnSaveUpra = PrzyciskIkona(TIkona::Zapisz, QStringLiteral("SpdbtnSaveUpra"), QStringLiteral("Zapisz"));
    TbiUpraEdit->GornyPasek->dodajLewy(SpdbtnUpraEditWstecz);
    TbiUpraEdit->GornyPasek->dodajPrawy(SpdbtnDeleteUpra);
    TbiUpraEdit->GornyPasek->dodajPrawy(SpdbtnSaveUpra);
    SpdbtnUpraEditWstecz2 = PrzyciskIkona(TIkona::Wstecz, QStringLiteral("SpdbtnUpraEditWstecz2"), QStringLiteral("Wstecz"));
    TbiUpraEdit->DolnyPasek->dodajLewy(SpdbtnUpraEditWstecz2);
    TbiUpraEdit->CialoUklad->addStretch(1);
}
