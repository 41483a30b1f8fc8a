// What the window's areas share, and the only thing they know of each other: the data
// interfaces, the work queue that keeps store calls off the window's thread, the open card, the
// window-wide state, the pages, the actions that one area offers and others fire, and the signals
// through which areas ask each other for things. No area includes another area's header.
#pragma once

#include "Config.h"
#include "Navigation.h"
#include "Records.h"
#include "ScreenState.h"

#include <QImage>
#include <QObject>
#include <array>
#include <functional>

class QAction;
class QThread;
class QTimer;
class TDaneZKopia;
class TKolejkaPracy;
class TKopiaLokalna;
class TNadawca;
class TSesjaKarty;

// The device's own copy of the cards and the outbox with its sender; null where the window
// works with the service alone.
struct TPracaBezSieci {
    TKopiaLokalna* Kopia = nullptr;
    TDaneZKopia* Dane = nullptr;
    TNadawca* Nadawca = nullptr;
};

// Actions one area handles and another area's button fires.
enum class TAkcja {
    ActAdd,            // new card (editor), from the card list
    ActInfo,           // about the program (editor), from the card list
    DaneTechniczne,    // the settings page from the card list
    GoToFotoZListy,    // the attachment page (attachments), from the card list
    GoToFotoZEdycji,   // the attachment page (attachments), from the editor
    Miniatury,         // thumbnails (attachments), from the editor
    ZaladujMiniatury,  // placeholder thumbnails (attachments), from the settings page
    ActGPS,            // the card's map (maps), from the editor
    SlownikZUstawien,  // the dictionary for upkeep, from the settings page
    SlownikDoKarty,    // the dictionary to pick a bridge, from the editor
    Uprawnienia,       // the permission pages, from the settings page
    Wysylka,           // the outbox page, from the card list
};
inline constexpr int kLiczbaAkcji = 12;

class TShell final : public QObject {
    Q_OBJECT
public:
    TShell(IToDoData& dane, const TAppConfig& konfiguracja, TPageControl* strony, QObject* parent,
           const TPracaBezSieci& bezSieci = {});
    ~TShell() override;

    IToDoData& Dane() { return FDane; }
    const TAppConfig& Konfiguracja() const { return FKonfiguracja; }
    TKolejkaPracy& Kolejka() { return *FKolejka; }
    TSesjaKarty& Sesja() { return *FSesja; }
    TNawigacja& Nawigacja() { return *FNawigacja; }
    QAction* Akcja(TAkcja akcja) const { return FAkcje[static_cast<int>(akcja)]; }
    // Nothing is on its way to the services: no queued work, no probe, no round of the outbox.
    bool Bezczynna() const;

    // The device's copy and the outbox (null without them).
    TKopiaLokalna* Kopia() const { return FBezSieci.Kopia; }
    TNadawca* Nadawca() const { return FBezSieci.Nadawca; }
    // The window works without the service: the list is the device's copy, saves wait in the outbox.
    bool BezSieci() const { return FPracaBezSieci; }
    void UstawBezSieci(bool bez);

    // The connectivity probe: a connect to the configured host with its time-out, on a thread of
    // its own (not behind store calls in the queue); `gotowe` runs on the window's thread unless
    // `kontekst` is gone by then.
    void SprawdzInternet(QObject* kontekst, std::function<void(bool)> gotowe);

    TStanEkranu Stan;
    // The cards the card list shows now (after its filter, in its order); set by the card list.
    std::function<TToDoList()> PokazaneKarty;

Q_SIGNALS:
    // The card list should be read again (and then select the card `id`, -1 the last row, 0 none).
    void OdswiezListeKart(int zaznacz = 0);
    // The device's position as a text for the card list's bottom bar.
    void PozycjaNaZywo(const QString& tekst);
    // The delete gesture of the card list on card `id` with its six attachment names; `przywroc`
    // puts the row back when nothing is deleted.
    void UsunKarteZListy(int id, const QStringList& zalaczniki, const std::function<void()>& przywroc);
    // A map of a dictionary entry's place (the maps area shows it).
    void PokazMapeWpisu(const QString& szerokosc, const QString& dlugosc);
    // Something to share: the text and the picture the current page holds (either may be empty).
    void Udostepnij(const QString& tekst, const QImage& obraz, const QString& nazwaObrazu);
    // The start-up identified the user: areas hide what the user's screen set leaves out.
    void WersjaEkranow(int typ);
    // Something was queued, sent, refused or stopped: marks and the outbox page read it again.
    void StanWysylki();
    // The window began (true) or stopped (false) working without the service.
    void TrybPracy(bool bezSieci);

private:
    IToDoData& FDane;
    TAppConfig FKonfiguracja;
    TKolejkaPracy* FKolejka;
    TSesjaKarty* FSesja;
    TNawigacja* FNawigacja;
    TPracaBezSieci FBezSieci;
    bool FPracaBezSieci = false;
    bool FZmianaWRundzie = false;
    QTimer* FProbaLacza = nullptr;
    std::array<QAction*, kLiczbaAkcji> FAkcje{};
    QList<QThread*> FProby;  // probes under way; the shell waits for them when it goes
};
