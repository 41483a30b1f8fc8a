/*
 * Builds the two map pages, each with a back button and a map-type chooser, and the actions that
 * open a browser on the coordinates of the card being edited or of the dictionary entry. Polacz
 * binds buttons that live on the editor and dictionary pages, so it runs after those pages exist.
 * The chooser index decides the kind of map, and nawiguj turns index and coordinates into an
 * address set on the browser. Location tracking first asks for permission and then writes each new
 * position into the form's state and the card list.
 */
#include "MapPages.h"

#include "Browser.h"
#include "CardEditor.h"
#include "CardList.h"
#include "Dialogs.h"
#include "ShareText.h"
#include "DictionaryPages.h"
#include "ErrorGuard.h"
#include "FormToDo.h"
#include "Geo.h"
#include "Handlers.h"
#include "MapAddress.h"
#include "Page.h"
#include "Sharing.h"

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

// Starting with no item chosen (index -1) makes the later setCurrentIndex(0) a real change, so
// currentIndexChanged fires and the chooser shows "Mapa".
QComboBox* wyborMapy(const QString& name, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems({QStringLiteral("   Mapa"), QStringLiteral("Street View"), QStringLiteral("   Satelita")});
    c->setCurrentIndex(-1);
    return c;
}
}  // namespace

TMapPages::TMapPages(TFormToDo& form) : QObject(&form), FForm(form)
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

    ActGPS = new QAction(this);
    ActGPS->setObjectName(QStringLiteral("ActGPS"));
    ActGPSZRM = new QAction(this);
    ActGPSZRM->setObjectName(QStringLiteral("ActGPSZRM"));
    NaAkcje(ActGPS, this, [this] { ActGPSExecute(); });
    NaAkcje(ActGPSZRM, this, [this] { ActGPSZRMExecute(); });
    // currentIndexChanged also fires when the code sets the index itself; a change to -1 reaches
    // nawiguj and is dropped there by its range check.
    connect(cmbMapType, &QComboBox::currentIndexChanged, this, [this] { RunGuarded([this] { cmbMapTypeChange(); }); });
    connect(cmbMapType2, &QComboBox::currentIndexChanged, this, [this] { RunGuarded([this] { cmbMapType2Change(); }); });

    Udostepnianie = new TUdostepnianie(form, this);
}

// Must run after the form has made its editor and dictionary pages, because it binds buttons that
// belong to them.
void TMapPages::Polacz()
{
    WiazPrzycisk(FForm.Edytor->SpeedButton8, ActGPS);
    WiazPrzycisk(FForm.Slownik->SpeedButton49, ActGPSZRM);
    NaKlik(FForm.Slownik->SpeedButton45, this, [this] { SpeedButton45Click(); });
    Udostepnianie->Polacz();
}

// Location.

void TMapPages::SprawdzUprawnieniaGPS()
{
    ILocation* zrodlo = Lokalizacja();
    if (!zrodlo)
        return;  // no position source on this machine: nothing to ask or show
    // If this object is destroyed before the permission or position callbacks run, self turns null
    // and each callback returns without touching it.
    QPointer<TMapPages> self(this);
    zrodlo->PoprosOUprawnienia([self, zrodlo](const QList<TStatusUprawnienia>& statusy) {
        if (!self)
            return;
        RunGuarded([&] {
            // Only a reply with exactly one status, and that status granted, turns the source on;
            // an empty list or several statuses lead to the message.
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
    // GpsZgloszona records that at least one position has arrived, besides the latitude and
    // longitude kept in the form's state.
    FForm.Stan.GpsDlugosc = nowa.Dlugosc;
    FForm.Stan.GpsSzerokosc = nowa.Szerokosc;
    FForm.Stan.GpsZgloszona = true;
    // The latitude and longitude texts are joined by a carriage return, latitude first.
    FForm.Lista->UstawPozycjeNaZywo(FormatujDMS(nowa.Szerokosc) + QStringLiteral("N") + QChar(0x000D) +
                                    FormatujDMS(nowa.Dlugosc) + QStringLiteral("E"));
}

// Maps.

QWidget* TMapPages::nowaPrzegladarka(TPage* page, QWidget*& current)
{
    // One live map per page: the earlier browser goes once the new one exists.
    QWidget* view = BrowserFactory().NowaPrzegladarka();
    // current is the page's own member taken by reference, so clearing it here and setting it
    // below keeps that member pointing at the one live browser.
    delete current;
    current = nullptr;
    view->setObjectName(page->objectName() + QStringLiteral("_Przegladarka"));
    page->CialoUklad->addWidget(view, 1);
    current = view;
    return view;
}

void TMapPages::nawiguj(QWidget* view, int index, const QString& szer, const QString& dl)
{
    // Does nothing for index -1 (no item chosen), for an index past the three chooser items, or
    // for a page whose browser was never made.
    if (!view || index < 0 || index > 2)
        return;
    // The index is cast straight to TRodzajMapy, so the chooser's item order has to match that
    // enum's values 0 to 2.
    const QString adres = AdresMapy(FForm.Konfiguracja().MapsHost, static_cast<TRodzajMapy>(index), szer, dl);
    // The browser is reached only through its "url" property; StrictMode leaves a malformed
    // address as an invalid QUrl rather than a corrected one.
    view->setProperty("url", QUrl(adres, QUrl::StrictMode));
}

void TMapPages::ActGPSExecute()
{
    // Only blank fields are refused here; the text is not checked to be a number before it goes
    // into the address.
    if (FForm.Edytor->EdtSzerok->text().trimmed().isEmpty() || FForm.Edytor->EdtDlug->text().trimmed().isEmpty()) {
        Dialogs().ShowMessage(kBrakWspolrzednych);
        return;
    }
    cmbMapType->setCurrentIndex(-1);
    try {
        // Any exception from switching page, making the browser or building the address ends as a
        // message box instead of leaving this handler.
        FForm.CtaGPS->trigger();
        QWidget* view = nowaPrzegladarka(TbiGPS, PrzegladarkaGPS);
        nawiguj(view, 0, FForm.Edytor->EdtSzerok->text(), FForm.Edytor->EdtDlug->text());
        cmbMapType->setCurrentIndex(0);
    } catch (...) {
        Dialogs().ShowMessage(ErrorText(std::current_exception()));
    }
}

void TMapPages::cmbMapTypeChange()
{
    // The coordinates are read from the editor fields again on each choice, so the map follows
    // them as they are now.
    nawiguj(PrzegladarkaGPS, cmbMapType->currentIndex(), FForm.Edytor->EdtSzerok->text(), FForm.Edytor->EdtDlug->text());
}

void TMapPages::ActGPSZRMExecute()
{
    const Udostepnianie::TZRMDoUdostepnienia wpis = FForm.Slownik->TekstyEdycji();
    const QString szer = wpis.SzerGeogr;
    const QString dl = wpis.DlugGeogr;
    if (szer.trimmed().isEmpty() || dl.trimmed().isEmpty()) {
        Dialogs().ShowMessage(kBrakWspolrzednych);
        return;
    }
    // Unlike the card map the chooser keeps its item: choosing "Mapa" again below then
    // navigates only when another item was showing.
    try {
        FForm.CtaGPSZRM->trigger();
        QWidget* view = nowaPrzegladarka(TbiGPSZRM, PrzegladarkaGPSZRM);
        nawiguj(view, 0, szer, dl);
        cmbMapType2->setCurrentIndex(0);
    } catch (...) {
        Dialogs().ShowMessage(ErrorText(std::current_exception()));
    }
}

void TMapPages::cmbMapType2Change()
{
    // Before the first ActGPSZRMExecute there is no browser, so a choice neither reads the entry
    // nor navigates.
    if (!PrzegladarkaGPSZRM)
        return;
    const Udostepnianie::TZRMDoUdostepnienia wpis = FForm.Slownik->TekstyEdycji();
    nawiguj(PrzegladarkaGPSZRM, cmbMapType2->currentIndex(), wpis.SzerGeogr, wpis.DlugGeogr);
}

void TMapPages::SpeedButton45Click()
{
    const QString szer = FForm.Edytor->EdtSzerok->text();
    const QString dl = FForm.Edytor->EdtDlug->text();
    // A coordinate that is just "0" in either field counts as no position, and the dictionary
    // entry keeps the coordinates it had.
    if (szer.trimmed() == QLatin1String("0") || dl.trimmed() == QLatin1String("0"))
        return;
    FForm.Slownik->UstawWspolrzedneEdycji(szer, dl);
}
