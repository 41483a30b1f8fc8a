/*
 * Builds the card's map page and the dictionary entry's map page, wires their back buttons and
 * map-kind choosers, and feeds the live position into the shell's state. Opening a stored card
 * starts a permission request, and once it is granted each position report updates FShell.Stan and
 * emits PozycjaNaZywo. Showing a map first switches the page, then replaces that page's browser
 * with a new one and navigates it to an address built from the maps host, the map kind and the
 * coordinates. Later chooser changes re-navigate that same browser, and the dictionary map reads
 * its coordinates from FSzerokoscZRM and FDlugoscZRM.
 */
#include "MapPages.h"

#include "Browser.h"
#include "CardSession.h"
#include "Dialogs.h"
#include "ErrorGuard.h"
#include "Geo.h"
#include "Handlers.h"
#include "MapAddress.h"
#include "Page.h"
#include "Sharing.h"
#include "Shell.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
const QString kBrakWspolrzednych = QStringLiteral("Brak współrzędnych dla tej lokalizacji ... zrób coś z tym !!!");

QComboBox* wyborMapy(const QString& name, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems({QStringLiteral("   Mapa"), QStringLiteral("Street View"), QStringLiteral("   Satelita")});
    // Starts with no item chosen, so a later setCurrentIndex(0) counts as a change and runs the
    // change slot.
    c->setCurrentIndex(-1);
    return c;
}
}  // namespace

TMapPages::TMapPages(TShell& shell, QObject* parent) : QObject(parent), FShell(shell)
{
    TbiGPS = new TPage(QStringLiteral("TbiGPS"), QString(), false);
    SpeedButton22 = PrzyciskIkona(TIkona::Wstecz, QStringLiteral("SpeedButton22"), QStringLiteral("Wstecz"));
    TbiGPS->GornyPasek->dodajLewy(SpeedButton22);
    LblGPSPusty = new QLabel(TbiGPS->GornyPasek);
    LblGPSPusty->setObjectName(QStringLiteral("LblGPSPusty"));
    TbiGPS->GornyPasek->dodajLewy(LblGPSPusty);
    cmbMapType = wyborMapy(QStringLiteral("cmbMapType"), TbiGPS->GornyPasek);
    TbiGPS->GornyPasek->dodajPrawy(cmbMapType);

    TbiGPSZRM = new TPage(QStringLiteral("TbiGPSZRM"), QString(), false);
    SpeedButton50 = PrzyciskIkona(TIkona::Wstecz, QStringLiteral("SpeedButton50"), QStringLiteral("Wstecz"));
    TbiGPSZRM->GornyPasek->dodajLewy(SpeedButton50);
    cmbMapType2 = wyborMapy(QStringLiteral("cmbMapType2"), TbiGPSZRM->GornyPasek);
    TbiGPSZRM->GornyPasek->dodajPrawy(cmbMapType2);

    NaAkcje(FShell.Akcja(TAkcja::ActGPS), this, [this] { ActGPSExecute(); });
    connect(&FShell, &TShell::PokazMapeWpisu, this, [this](const QString& szer, const QString& dl) {
        RunGuarded([&] { ActGPSZRMExecute(szer, dl); });
    });
    connect(cmbMapType, &QComboBox::currentIndexChanged, this, [this] { RunGuarded([this] { cmbMapTypeChange(); }); });
    connect(cmbMapType2, &QComboBox::currentIndexChanged, this, [this] { RunGuarded([this] { cmbMapType2Change(); }); });

    TNawigacja& nav = FShell.Nawigacja();
    nav.Dodaj(TStrona::TbiGPS, TbiGPS);
    nav.Dodaj(TStrona::TbiGPSZRM, TbiGPSZRM);
    WiazPrzycisk(SpeedButton22, nav.Cta(TStrona::TbiEdit));
    WiazPrzycisk(SpeedButton50, nav.Cta(TStrona::TbiZRMEdit));
    // Each opening of a stored card asks for the location permission.
    TSesjaKarty& sesja = FShell.Sesja();
    // Only a card with a positive id asks, so a card not yet stored never triggers the permission
    // request.
    connect(&sesja, &TSesjaKarty::Otwarta, this, [this, &sesja] {
        if (sesja.Id() > 0)
            RunGuarded([this] { SprawdzUprawnieniaGPS(); });
    });

    Udostepnianie = new TUdostepnianie(FShell, this);
}

// Location.

void TMapPages::SprawdzUprawnieniaGPS()
{
    ILocation* zrodlo = Lokalizacja();
    if (!zrodlo)
        return;  // no position source on this machine: nothing to ask or show
    QPointer<TMapPages> self(this);
    // The answer may come after this object is gone; the QPointer then turns the callback, and
    // each later position report, into a no-op.
    zrodlo->PoprosOUprawnienia([self, zrodlo](const QList<TStatusUprawnienia>& statusy) {
        if (!self)
            return;
        RunGuarded([&] {
            // Exactly one status equal to Przyznane starts the reports; an empty list, several
            // statuses or a refusal all show the message instead.
            if (statusy.size() == 1 && statusy[0] == TStatusUprawnienia::Przyznane) {
                zrodlo->Aktywuj([self](const TPozycja& stara, const TPozycja& nowa) {
                    if (self)
                        RunGuarded([&] { self->LocationSensor1LocationChanged(stara, nowa); });
                });
            } else {
                Dialogs().ShowMessage(QStringLiteral("Cannot use GPS because the required permission has not been granted"));
            }
        });
    });
}

void TMapPages::LocationSensor1LocationChanged(const TPozycja&, const TPozycja& nowa)
{
    FShell.Stan.GpsDlugosc = nowa.Dlugosc;
    FShell.Stan.GpsSzerokosc = nowa.Szerokosc;
    FShell.Stan.GpsZgloszona = true;
    // Latitude and longitude are joined by a carriage return, and the letters N and E are appended
    // whatever the sign of the values.
    Q_EMIT FShell.PozycjaNaZywo(FormatujDMS(nowa.Szerokosc) + QStringLiteral("N") + QChar(0x000D) +
                                FormatujDMS(nowa.Dlugosc) + QStringLiteral("E"));
}

// Maps.

QWidget* TMapPages::nowaPrzegladarka(TPage* page, QWidget*& current)
{
    // One live map per page: the earlier browser goes once the new one exists.
    QWidget* view = BrowserFactory().NowaPrzegladarka();
    // On the first showing `current` is null and the delete does nothing; otherwise the old
    // browser is freed before the new one is laid out in the page body.
    delete current;
    current = nullptr;
    view->setObjectName(page->objectName() + QStringLiteral("_Przegladarka"));
    page->CialoUklad->addWidget(view, 1);
    current = view;
    return view;
}

void TMapPages::nawiguj(QWidget* view, int index, const QString& szer, const QString& dl)
{
    // The chooser's cleared state (-1) and any index past Satelita are ignored; 0, 1 and 2 map in
    // chooser order to TRodzajMapy.
    if (!view || index < 0 || index > 2)
        return;
    const QString adres = AdresMapy(FShell.Konfiguracja().MapsHost, static_cast<TRodzajMapy>(index), szer, dl);
    view->setProperty("url", QUrl(adres, QUrl::StrictMode));
}

void TMapPages::ActGPSExecute()
{
    const TToDo& karta = FShell.Sesja().Karta();
    // Blank or whitespace-only coordinates stop here, before the page is switched or a browser is
    // made.
    if (karta.Szerok.trimmed().isEmpty() || karta.Dlug.trimmed().isEmpty()) {
        Dialogs().ShowMessage(kBrakWspolrzednych);
        return;
    }
    // Clearing the chooser first makes the setCurrentIndex(0) below a real change, so
    // cmbMapTypeChange runs even when "Mapa" was already chosen.
    cmbMapType->setCurrentIndex(-1);
    // A failure in the page switch, browser creation or navigation is shown as a message instead
    // of leaving the handler.
    try {
        FShell.Nawigacja().Przejdz(TStrona::TbiGPS);
        QWidget* view = nowaPrzegladarka(TbiGPS, PrzegladarkaGPS);
        nawiguj(view, 0, karta.Szerok, karta.Dlug);
        cmbMapType->setCurrentIndex(0);
    } catch (...) {
        Dialogs().ShowMessage(ErrorText(std::current_exception()));
    }
}

void TMapPages::cmbMapTypeChange()
{
    const TToDo& karta = FShell.Sesja().Karta();
    nawiguj(PrzegladarkaGPS, cmbMapType->currentIndex(), karta.Szerok, karta.Dlug);
}

void TMapPages::ActGPSZRMExecute(const QString& szer, const QString& dl)
{
    if (szer.trimmed().isEmpty() || dl.trimmed().isEmpty()) {
        Dialogs().ShowMessage(kBrakWspolrzednych);
        return;
    }
    // Unlike the card map the chooser keeps its item: choosing "Mapa" again below then
    // navigates only when another item was showing.
    try {
        // Stored before navigating so that cmbMapType2Change reuses these coordinates for this
        // entry.
        FSzerokoscZRM = szer;
        FDlugoscZRM = dl;
        FShell.Nawigacja().Przejdz(TStrona::TbiGPSZRM);
        QWidget* view = nowaPrzegladarka(TbiGPSZRM, PrzegladarkaGPSZRM);
        nawiguj(view, 0, szer, dl);
        cmbMapType2->setCurrentIndex(0);
    } catch (...) {
        Dialogs().ShowMessage(ErrorText(std::current_exception()));
    }
}

void TMapPages::cmbMapType2Change()
{
    // Before the first dictionary map there is no browser, so a chooser change does nothing.
    if (!PrzegladarkaGPSZRM)
        return;
    nawiguj(PrzegladarkaGPSZRM, cmbMapType2->currentIndex(), FSzerokoscZRM, FDlugoscZRM);
}
