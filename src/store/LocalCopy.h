// The device's own copy of the cards and the outbox: a SQLite database in the per-user data
// folder. It keeps the last card list, every card opened or changed here, the signed-in user's
// permission record, and the changes that wait for the service (new cards, updates, deletes,
// attachment files and blankings), in the order they were made. Every change is one
// transaction in a WAL database written with full sync, and an attachment's bytes are copied
// into the outbox folder before its item is written, so a program killed at any moment loses
// nothing it has confirmed to the user.
//
// Safe to use from several threads: calls are serialised inside.
#pragma once

#include "Records.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <mutex>
#include <optional>

// Ids given on this device to new cards not stored yet: above every Id the counters give, so the
// screens treat them as cards and the list can label them "nowa n".
inline constexpr int kPierwszyTymczasowyId = 2'000'000'000;
inline bool JestTymczasowy(int id) { return id > kPierwszyTymczasowyId; }
// "nowa 3" for the third card made on this device; the Id padded to four digits otherwise.
QString EtykietaKarty(int id);

// Where a card or an outbox item stands.
enum class TStanWysylki {
    Wyslana = 0,   // the service has it as the device does
    Czeka = 1,     // waits to be sent
    Blad = 2,      // the service refused it (with the reason); "Wyślij teraz" tries again
    Konflikt = 3,  // someone else changed the card first; the user chooses a version
};
QString OpisStanu(TStanWysylki stan);

enum class TRodzajWysylki { NowaKarta = 1, ZmianaKarty = 2, UsuniecieKarty = 3, Plik = 4, Zaslepienie = 5 };
QString OpisRodzaju(TRodzajWysylki rodzaj);

// One item of the outbox.
struct TPozycjaWysylki {
    qint64 Nr = 0;  // its place in the order
    TRodzajWysylki Rodzaj = TRodzajWysylki::ZmianaKarty;
    int Karta = 0;     // the card it belongs to (a provisional Id until the card is stored)
    TToDo Dane;        // a new card or an update: the card as it is to be stored
    QString ETag;      // an update or delete: the version the change was made from
    QString Blob;      // a file or blanking: the blob's name
    QString Plik;      // a file: its copy in the outbox folder
    TStanWysylki Stan = TStanWysylki::Czeka;
    QString Powod;     // why it failed or stopped
    int Proby = 0;     // attempts that found no service
    int Przydzielony = 0;  // a new card: the Id taken for it before its insert was sent
    QDateTime Dodano;
};

// A card as this device keeps it.
struct TKartaLokalna {
    TToDo Karta;            // with the changes not sent yet
    TRecordVersion Wersja;  // the service's version it was read at or its changes were made from
    TStanWysylki Stan = TStanWysylki::Wyslana;
    QString Powod;
    bool Usuwana = false;  // its delete waits
    // After a conflict: the service's card and version, kept until the user chooses.
    std::optional<TToDo> Ich;
    TRecordVersion WersjaIch;
};

struct TStanKarty {
    TStanWysylki Stan = TStanWysylki::Wyslana;
    QString Powod;
};

class TKopiaLokalna {
public:
    // Opens (creating when missing) the database at `sciezka`; its outbox files go into the
    // folder "wychodzace" beside it. Throws TAppError when the file cannot be used.
    explicit TKopiaLokalna(const QString& sciezka);
    ~TKopiaLokalna();
    TKopiaLokalna(const TKopiaLokalna&) = delete;
    TKopiaLokalna& operator=(const TKopiaLokalna&) = delete;

    const QString& Sciezka() const { return FSciezka; }
    QString FolderPlikow() const;

    // ---- the copy
    // The list as the service gave it (and each card's version): cards with nothing waiting
    // take the service's content, cards with changes waiting keep the device's, cards gone from
    // the service go unless something of theirs waits. Returns the cards to show, as Lista().
    TToDoList ZapiszListe(const TToDoList& lista, const QHash<int, TRecordVersion>& wersje);
    // The cards to show: the service's last list with the device's changes, new cards made here
    // (provisional Ids), without cards whose delete waits; in Id order.
    TToDoList Lista() const;
    std::optional<TKartaLokalna> Karta(int id) const;
    // A card read from or stored by the service; a card with something waiting keeps its own.
    void ZapiszKarte(const TToDo& karta, const TRecordVersion& wersja);
    // The state of every card that is not simply sent, by Id.
    QHash<int, TStanKarty> Stany() const;
    // A provisional Id's real one once its card was stored; the Id itself otherwise.
    int Rozwiaz(int id) const;

    // A save made from version `etag` of card `id` while the outbox sent the device's own
    // changes of it: the version those sends left (so the device does not conflict with itself).
    QString NowszaWlasna(int id, const QString& etag) const;

    void ZapiszUpra(const TUpra& rekord);
    std::optional<TUpra> Upra(int id) const;

    // ---- queueing (each one transaction; the Id of a new card is returned)
    // `sprobowany`: the Id an insert of the card was sent under without an answer (it may be
    // stored there); the sender looks there first.
    int DodajNowa(const TToDo& karta, int sprobowany = 0);
    void DodajZmiane(const TToDo& karta, const QString& etag);
    // A card made here and not sent yet simply goes, with everything of it.
    void DodajUsuniecie(int id, const QString& etag);
    // Copies the file first (so the user may move or delete the original), then queues it.
    void DodajPlik(int karta, const QString& blob, const QString& zrodlo);
    void DodajPlikDane(int karta, const QString& blob, const QByteArray& dane);
    void DodajZaslepienie(int karta, const QString& blob);
    // Something of card `id` waits, failed or stopped.
    bool MaOczekujace(int id) const;
    // A file or blanking for the blob waits: its state; nullopt when nothing waits for it.
    std::optional<TStanKarty> StanPliku(const QString& blob) const;

    // ---- the outbox
    QList<TPozycjaWysylki> Pozycje() const;
    int LiczbaPozycji() const;
    // The first item that waits and whose card has no earlier item failed or stopped.
    std::optional<TPozycjaWysylki> Nastepna() const;
    // The Id taken for a new card, written before its insert is sent.
    void Przydziel(qint64 nr, int id);
    // The highest card Id this device knows (its last list, the cards it stored).
    int NajwiekszyId() const;
    // The service confirmed the item: it leaves the outbox; a new card takes its Id everywhere,
    // and the next changes of the card go out with the version this one stored.
    void Wyslano(qint64 nr, int id, const TRecordVersion& wersja, const TToDo* zapisana = nullptr);
    // Makes the "sent" marks durable and removes the files of the items sent (end of a round).
    void Utrwal();
    // No service: the item stays and counts the attempt.
    void BrakUslugi(qint64 nr, const QString& powod);
    // The service refused it: it stops with the reason.
    void Odmowa(qint64 nr, const QString& powod);
    // Someone else changed the card: the item stops, and the card keeps both versions.
    void Konflikt(qint64 nr, const TToDo& ich, const TRecordVersion& wersjaIch);
    // The user's choice after a conflict: their card is stored over the other change, or the
    // service's version is taken and the device's changes of the card go.
    void ZachowajMoja(int id);
    void ZachowajIch(int id);
    // Failed items wait again ("Wyślij teraz").
    void Ponow();
    // Drops an item (and its file); a new card's create takes everything of that card along.
    void Odrzuc(qint64 nr);
    // Files in the outbox folder that no item names (a copy killed before its item was written).
    int UsunSieroty();

private:
    void zakolejkujPlik(int karta, const QString& blob, const QString& cel);

    struct TImpl;
    QString FSciezka;
    mutable std::mutex FMutex;
    std::unique_ptr<TImpl> FImpl;
};

// The copy of card table `tabela` in the user's data folder: one per table, so a user who
// switches tables never mixes their cards.
QString SciezkaKopiiLokalnej(const QString& tabela);

// The fields in which two versions of a card differ: the property's name, then the values.
struct TRoznica {
    QString Pole;
    QString Moja;
    QString Ich;
};
QList<TRoznica> RoznicePol(const TToDo& moja, const TToDo& ich);

// Serialisation of a card for the copy (the table's property names), for tools and tests.
QString KartaJson(const TToDo& karta);
TToDo KartaZJson(const QString& json);
