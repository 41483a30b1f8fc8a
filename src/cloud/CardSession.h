// The card being worked on: the record as read together with the version the service gave it,
// the changes not yet stored, the six attachment slots and the coordinates. Every screen that
// reads or changes the open card (editor, attachments, maps and sharing, report, dictionary pick)
// does so through this object; its store operations run on the work queue and report back by
// signals, so the window never waits on the service.
#pragma once

#include "Records.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>

class TKolejkaPracy;

// The bridge fields of a card that a dictionary entry fills in.
struct TMostKarty {
    QString Jni;
    QString Droga;
    QString Km;
    QString DrogaLok;
    QString KmLok;
    QString Miejsc;
    QString Rodzaj;
};

// How a save behaves: the editor's save, the silent save after an attachment change, or a save
// the user chose to make over someone else's change.
enum class TTrybZapisu { Zwykly, Cichy, Nadpisz };

class TSesjaKarty final : public QObject {
    Q_OBJECT
public:
    TSesjaKarty(IToDoData& dane, TKolejkaPracy& kolejka, QObject* parent = nullptr);

    // The card in the editor: its Id, -1 for a new card not stored yet, 0 before any.
    int Id() const { return FId; }
    bool JestNowa() const { return FId < 0; }
    // The card the session is going to: one asked for and still being read, else Id(). Work
    // that finishes later for another card must not land in the one the user is leaving.
    int Docelowa() const { return FOtwierana ? FOtwierana : FId; }
    // The card as the screens show it, with the changes not stored yet (its Id is Id()).
    const TToDo& Karta() const { return FKarta; }
    // The card as last read or stored, and the service's version of it.
    const TToDo& Zapisana() const { return FZapisana; }
    const TRecordVersion& Wersja() const { return FWersja; }
    // True when the screens hold changes the store has not got.
    bool Zmieniona() const;
    // An operation of this session is on its way to the service.
    bool Zajeta() const { return FOperacje > 0; }

    // Slot n (1..6): the attachment's name; empty outside 1..6.
    QString Slot(int n) const;
    QStringList Sloty() const;
    static QString SlotKarty(const TToDo& card, int n);
    static void UstawSlotKarty(TToDo& card, int n, const QString& name);

    // Local changes, stored by the next save. Edytuj takes the editor's fields and says nothing;
    // the others come from other screens and announce KartaZmieniona so the editor shows them.
    void Edytuj(const TToDo& pola);
    void UstawSlot(int n, const QString& nazwa);
    void UstawWspolrzedne(const QString& szerokosc, const QString& dlugosc);
    void UstawMost(const TMostKarty& most);
    // Back to the stored card, dropping the changes.
    void Porzuc();

    // An empty new card (Id -1); announces Otwarta at once.
    void Nowa();
    // Reads the card: Otwarta when it is there, Brak when someone deleted it, Blad on a failure.
    void Otworz(int id);
    // Creates the new card or updates the open one with the version it was read at. Zapisano,
    // Konflikt (someone changed it meanwhile), Brak, Odmowa or Blad follow.
    void Zapisz(TTrybZapisu tryb = TTrybZapisu::Zwykly);
    // Deletes card `id` (the open one with its version, another one with the version read just
    // before): Usunieta (also when it was gone already), NieUsunieto or Blad.
    void Usun(int id);
    // Writes a slot of a card that is no longer the open one (an attachment sent for it finished
    // later): read, set, update with that version; `zmien` may change more of the card (the
    // coordinates of slot 1). `gotowe` gets the outcome and the card as stored, unless `kontekst`
    // is gone; the list is refreshed.
    using TZmianaKarty = std::function<void(TToDo&)>;
    void ZapiszSlotKarty(int id, int n, const QString& nazwa, const TZmianaKarty& zmien, QObject* kontekst,
                         std::function<void(TSaveResult, const TToDo&)> gotowe);

    // The outbox stored a card made on this device under its real Id.
    void KartaOtrzymalaId(int tymczasowy, int id);

Q_SIGNALS:
    void Otwarta();
    void KartaZmieniona();
    void Zapisano(int id, bool nowa, TTrybZapisu tryb);
    // The service could not be reached: the save is kept on this device and waits in the outbox
    // (a new card has a provisional Id until it is sent).
    void Zakolejkowano(int id, bool nowa, TTrybZapisu tryb);
    // The stored card was changed by someone else since it was read: their version and when.
    void Konflikt(const TToDo& ich, const QDateTime& kiedy, TTrybZapisu tryb);
    // The card is no longer in the table: found so when opening it, or when saving it (`zapis`).
    void Brak(int id, bool zapis);
    void Odmowa(bool nowa, TTrybZapisu tryb);
    void Usunieta(int id);
    // The delete did not happen: someone changed the card since it was read (`kiedy`, their
    // change), or the service refused it (`kiedy` null).
    void NieUsunieto(int id, const QDateTime& kiedy);
    void Blad(const QString& tekst);
    // The card table changed: lists showing it should be read again.
    void ListaNieaktualna();
    void Zajetosc(bool zajeta);

private:
    struct TWynik;
    void poczatek();
    void koniec();
    void bladOperacji(std::exception_ptr e);

    IToDoData& FDane;
    TKolejkaPracy& FKolejka;
    int FId = 0;
    TToDo FKarta;
    TToDo FZapisana;
    TRecordVersion FWersja;
    int FOperacje = 0;
    int FOtwierana = 0;  // asked for by Otworz, not read yet
    // A save is on its way: the next one waits for its answer, so it goes out with the version
    // that save stored (and a new card is created once, not twice).
    bool FZapisWToku = false;
    std::optional<TTrybZapisu> FNastepnyZapis;
    int FNastepnyZapisKarty = 0;  // the card it was asked for
    // Changes with every Nowa/Otworz/Usun: an answer for an earlier card no longer changes the
    // session's card (the list is refreshed all the same).
    quint64 FPokolenie = 0;
};
