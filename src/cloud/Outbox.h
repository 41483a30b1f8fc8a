// The outbox sender: delivers what the device queued (new cards, updates, deletes, attachment
// files, blankings) in the order it was made, on a thread of its own, so the window never waits
// for it. It starts when told (the connectivity probe answered, something was queued, "Wyślij
// teraz"), then tries every minute, and after failures waits longer each time.
//
// Sending is idempotent: an item leaves the outbox only after the service confirmed it; a new
// card's Id is written down before its insert goes, so a program killed after the insert finds
// its card and does not make a second one; an update that finds a newer version holding exactly
// its own content was its own (sent before a kill); blobs keep their names and go whole again.
#pragma once

#include "AttachmentTransfer.h"
#include "LocalCopy.h"

#include <QObject>
#include <atomic>
#include <memory>

class QTimer;
class TKolejkaPracy;

class TNadawca final : public QObject {
    Q_OBJECT
public:
    // `zdalne` is a data module of the sender's own: it works beside the window's queue.
    TNadawca(TKopiaLokalna& kopia, std::unique_ptr<IToDoData> zdalne, const TKlientZalacznikow& klient,
             QObject* parent = nullptr);
    ~TNadawca() override;

    // A round starts now unless one is under way (then it goes on to the end of the outbox).
    void Wyslij();
    // Failed items wait again, and a round starts.
    void WyslijTeraz();
    // A round, or other work of the sender on the copy, is under way.
    bool Pracuje() const;
    // The pause before the next round, in ms: a minute, longer after rounds that found no service.
    int Przerwa() const;
    // For tests and benchmarks: the regular pause (a minute).
    void UstawOdstep(int ms);

    static constexpr int kOdstepMs = 60'000;
    static constexpr int kNajdluzszaPrzerwaMs = 15 * 60'000;

Q_SIGNALS:
    // The outbox changed (an item went, stopped or failed): marks and the outbox page read it again.
    void Zmiana();
    // A round ended: everything sendable went (`pusto`), or it stopped at a missing service.
    void KoniecRundy(bool pusto);
    // An item reached the service (true) or found none (false).
    void Lacznosc(bool jest);
    // A card made on this device was stored under `id` (the mail notice of a new card goes now).
    void KartaUtworzona(int tymczasowy, int id, const TToDo& karta);
    // The service now holds this version of the card (the open card takes it).
    void KartaWyslana(int id, const TRecordVersion& wersja);
    // Someone else changed the card first; the user chooses.
    void Konflikt(int id);

private:
    enum class TWynik { Pusto, Wyslano, BrakUslugi, Odmowa, Konflikt };
    struct TRaport {
        TWynik Wynik = TWynik::Pusto;
        TRodzajWysylki Rodzaj = TRodzajWysylki::ZmianaKarty;
        int Tymczasowy = 0;
        int Id = 0;
        TToDo Karta;
        TRecordVersion Wersja;
    };
    void nastepna();
    void oglos(const TRaport& r);
    TRaport wyslijPozycje(const TPozycjaWysylki& p);
    // The outcome of item `p`, written into the copy, as the report the window gets.
    TRaport raport(const TPozycjaWysylki& p, TWynik wynik);
    TRaport wyslano(const TPozycjaWysylki& p, int id, const TRecordVersion& wersja, const TToDo* karta = nullptr);
    TRaport brakUslugi(const TPozycjaWysylki& p, const QString& powod);
    TRaport odmowa(const TPozycjaWysylki& p, const QString& powod);
    TRaport wyslijNowa(const TPozycjaWysylki& p);
    TRaport wyslijZmiane(const TPozycjaWysylki& p);

    TKopiaLokalna& FKopia;
    std::unique_ptr<IToDoData> FZdalne;
    TKlientZalacznikow FKlient;
    TKolejkaPracy* FKolejka;
    QTimer* FZegar;
    bool FPracuje = false;
    bool FJeszczeRaz = false;  // asked for while a round ran
    int FNieudane = 0;         // rounds in a row that found no service
    int FOdstep = kOdstepMs;
    bool FListaCzytana = false;  // the sender's module knows the table's highest Id
    int FOstatniId = 0;          // the last Id taken for a new card
    std::shared_ptr<std::atomic<bool>> FKoniec;
};
