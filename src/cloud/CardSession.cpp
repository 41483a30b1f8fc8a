#include "CardSession.h"

#include "ErrorGuard.h"
#include "LocalCopy.h"
#include "WorkQueue.h"

#include <QPointer>

#include <array>
#include <utility>

namespace {
bool bezId(TToDo a, TToDo b)
{
    a.Id = 0;
    b.Id = 0;
    return a == b;
}

std::array<QString*, 6> sloty(TToDo& c) { return {&c.Foto1, &c.Foto2, &c.Foto3, &c.Foto4, &c.Foto5, &c.Foto6}; }

// A slot write for a card that is not open may meet a concurrent change of the same card; it
// reads again and writes its one field over the newer version a few times before giving up.
constexpr int kProbyZapisuSlotu = 3;
}  // namespace

// What a save or delete brought back from the worker thread.
struct TSesjaKarty::TWynik {
    TSaveResult Wynik = TSaveResult::Refused;
    int Id = 0;
    TToDo Karta;            // as stored
    TRecordVersion Wersja;  // the stored version (after a conflict: theirs)
    TToDo Ich;              // their card after a conflict
};

TSesjaKarty::TSesjaKarty(IToDoData& dane, TKolejkaPracy& kolejka, QObject* parent)
    : QObject(parent), FDane(dane), FKolejka(kolejka)
{
}

bool TSesjaKarty::Zmieniona() const
{
    if (FId == 0)
        return false;
    if (FId < 0)
        return !bezId(FKarta, TToDo());
    return !bezId(FKarta, FZapisana);
}

QString TSesjaKarty::SlotKarty(const TToDo& card, int n)
{
    const std::array<const QString*, 6> s{&card.Foto1, &card.Foto2, &card.Foto3, &card.Foto4, &card.Foto5, &card.Foto6};
    return n >= 1 && n <= 6 ? *s[n - 1] : QString();
}

void TSesjaKarty::UstawSlotKarty(TToDo& card, int n, const QString& name)
{
    if (n >= 1 && n <= 6)
        *sloty(card)[n - 1] = name;
}

QString TSesjaKarty::Slot(int n) const { return SlotKarty(FKarta, n); }

QStringList TSesjaKarty::Sloty() const
{
    QStringList s;
    for (int n = 1; n <= 6; ++n)
        s << Slot(n);
    return s;
}

void TSesjaKarty::Edytuj(const TToDo& pola)
{
    FKarta = pola;
    FKarta.Id = FId;
}

void TSesjaKarty::UstawSlot(int n, const QString& nazwa)
{
    UstawSlotKarty(FKarta, n, nazwa);
    Q_EMIT KartaZmieniona();
}

void TSesjaKarty::UstawWspolrzedne(const QString& szerokosc, const QString& dlugosc)
{
    FKarta.Szerok = szerokosc;
    FKarta.Dlug = dlugosc;
    Q_EMIT KartaZmieniona();
}

void TSesjaKarty::UstawMost(const TMostKarty& m)
{
    FKarta.Jni = m.Jni;
    FKarta.Droga = m.Droga;
    FKarta.Km = m.Km;
    FKarta.DrogaLok = m.DrogaLok;
    FKarta.KmLok = m.KmLok;
    FKarta.Miejsc = m.Miejsc;
    FKarta.Rodzaj = m.Rodzaj;
    Q_EMIT KartaZmieniona();
}

void TSesjaKarty::Porzuc()
{
    FKarta = FId < 0 ? TToDo() : FZapisana;
    FKarta.Id = FId;
    Q_EMIT KartaZmieniona();
}

void TSesjaKarty::poczatek()
{
    if (FOperacje++ == 0)
        Q_EMIT Zajetosc(true);
}

void TSesjaKarty::koniec()
{
    if (--FOperacje == 0)
        Q_EMIT Zajetosc(false);
}

void TSesjaKarty::bladOperacji(std::exception_ptr e)
{
    koniec();
    Q_EMIT Blad(ErrorText(e));
}

void TSesjaKarty::Nowa()
{
    ++FPokolenie;
    FOtwierana = 0;
    FId = -1;
    FKarta = TToDo();
    FKarta.Id = -1;
    FZapisana = FKarta;
    FWersja = {};
    Q_EMIT Otwarta();
}

void TSesjaKarty::Otworz(int id)
{
    const quint64 pokolenie = ++FPokolenie;
    FOtwierana = id;
    struct TOdczyt {
        bool Jest = false;
        TToDo Karta;
        TRecordVersion Wersja;
    };
    poczatek();
    IToDoData& dane = FDane;
    FKolejka.Zlec<TOdczyt>(
        this,
        [&dane, id] {
            TOdczyt o;
            o.Karta.Id = id;
            o.Jest = dane.ToDoReadVersion(id, o.Karta, o.Wersja);
            o.Karta.Id = id;
            return o;
        },
        [this, pokolenie, id](TOdczyt o) {
            koniec();
            if (pokolenie != FPokolenie)
                return;  // another card was asked for meanwhile
            FOtwierana = 0;
            if (!o.Jest) {
                Q_EMIT Brak(id, false);
                Q_EMIT ListaNieaktualna();
                return;
            }
            FId = id;
            FKarta = o.Karta;
            FZapisana = o.Karta;
            FWersja = o.Wersja;
            Q_EMIT Otwarta();
        },
        [this, pokolenie](std::exception_ptr e) {
            if (pokolenie == FPokolenie)
                FOtwierana = 0;
            bladOperacji(e);
        });
}

void TSesjaKarty::Zapisz(TTrybZapisu tryb)
{
    if (FId == 0)
        return;
    if (FZapisWToku) {
        // The user's own save outranks a silent one waiting beside it.
        if (!FNastepnyZapis || *FNastepnyZapis == TTrybZapisu::Cichy || FNastepnyZapisKarty != FId)
            FNastepnyZapis = tryb;
        FNastepnyZapisKarty = FId;
        return;
    }
    FZapisWToku = true;
    const int id = FId;
    TToDo wysylana = FKarta;
    wysylana.Id = id;
    const QString etag = tryb == TTrybZapisu::Nadpisz ? QString() : FWersja.ETag;
    const quint64 pokolenie = FPokolenie;
    poczatek();
    IToDoData& dane = FDane;
    FKolejka.Zlec<TWynik>(
        this,
        [&dane, wysylana, id, etag] {
            TWynik w;
            if (id < 0) {
                w.Id = dane.ToDoCreate(wysylana);
                if (w.Id == -1)
                    return w;
                // A provisional Id: the card waits on this device for the service.
                w.Wynik = JestTymczasowy(w.Id) ? TSaveResult::Queued : TSaveResult::Saved;
                // What the store filled in (placeholder title, date, initials) and its version.
                w.Karta = wysylana;
                dane.ToDoReadVersion(w.Id, w.Karta, w.Wersja);
                w.Karta.Id = w.Id;
                return w;
            }
            w.Id = id;
            w.Wynik = dane.ToDoUpdateIf(wysylana, etag, &w.Wersja);
            if (w.Wynik == TSaveResult::Saved || w.Wynik == TSaveResult::Queued) {
                w.Karta = wysylana;
            } else if (w.Wynik == TSaveResult::Conflict) {
                if (!dane.ToDoReadVersion(id, w.Ich, w.Wersja))
                    w.Wynik = TSaveResult::Missing;
                w.Ich.Id = id;
            } else if (w.Wynik == TSaveResult::Refused || w.Wynik == TSaveResult::NoService) {
                // A store without versions refuses a missing card: saving again must not
                // re-create a card someone removed.
                TToDo jest;
                if (!dane.ToDoRead(id, jest))
                    w.Wynik = TSaveResult::Missing;
            }
            return w;
        },
        [this, pokolenie, tryb, id, wysylana](TWynik w) {
            koniec();
            const bool nowa = id < 0;
            const bool tejKarty = pokolenie == FPokolenie && FId == id;
            FZapisWToku = false;
            // A save that waited for this one goes out now: after this one was stored when it is
            // for the same card (else its changes stay in the card and the user decides), at
            // once when it is for the card opened since.
            const std::optional<TTrybZapisu> nastepny = std::exchange(FNastepnyZapis, std::nullopt);
            const bool nastepnyTejKarty = FNastepnyZapisKarty == id;
            switch (w.Wynik) {
            case TSaveResult::Saved:
            case TSaveResult::Queued:
                if (tejKarty) {
                    const bool bezZmianWDrodze = bezId(FKarta, wysylana);
                    FId = w.Id;
                    FZapisana = w.Karta;
                    FWersja = w.Wersja;
                    // Changes typed while the save travelled stay changes; otherwise the screens
                    // show what the store made of the card.
                    if (bezZmianWDrodze)
                        FKarta = w.Karta;
                    FKarta.Id = w.Id;
                    if (nowa && bezZmianWDrodze)
                        Q_EMIT KartaZmieniona();
                }
                Q_EMIT ListaNieaktualna();
                if (w.Wynik == TSaveResult::Queued)
                    Q_EMIT Zakolejkowano(w.Id, nowa, tryb);
                else
                    Q_EMIT Zapisano(w.Id, nowa, tryb);
                break;
            case TSaveResult::Conflict:
                Q_EMIT Konflikt(w.Ich, w.Wersja.Changed, tryb);
                break;
            case TSaveResult::Missing:
                Q_EMIT Brak(id, true);
                Q_EMIT ListaNieaktualna();
                break;
            case TSaveResult::Refused:
            case TSaveResult::NoService:
                Q_EMIT Odmowa(nowa, tryb);
                break;
            }
            const bool zapisana = w.Wynik == TSaveResult::Saved || w.Wynik == TSaveResult::Queued;
            if (nastepny && (nastepnyTejKarty ? tejKarty && zapisana : FNastepnyZapisKarty == FId))
                Zapisz(*nastepny);
        },
        [this](std::exception_ptr e) {
            FZapisWToku = false;
            FNastepnyZapis.reset();
            bladOperacji(e);
        });
}

void TSesjaKarty::Usun(int id)
{
    if (id <= 0)
        return;
    const QString etag = id == FId ? FWersja.ETag : QString();
    const bool otwarta = id == FId;
    poczatek();
    IToDoData& dane = FDane;
    FKolejka.Zlec<TWynik>(
        this,
        [&dane, id, etag, otwarta] {
            TWynik w;
            w.Id = id;
            QString wersja = etag;
            if (!otwarta) {
                // A card deleted from the list is deleted as it is stored right now.
                TToDo jest;
                TRecordVersion v;
                if (!dane.ToDoReadVersion(id, jest, v)) {
                    w.Wynik = TSaveResult::Missing;
                    return w;
                }
                wersja = v.ETag;
            }
            w.Wynik = dane.ToDoDeleteIf(id, wersja);
            if (w.Wynik == TSaveResult::Conflict) {
                dane.ToDoReadVersion(id, w.Ich, w.Wersja);
                w.Ich.Id = id;
            }
            return w;
        },
        [this, id](TWynik w) {
            koniec();
            if (w.Wynik == TSaveResult::Saved || w.Wynik == TSaveResult::Missing || w.Wynik == TSaveResult::Queued) {
                if (FId == id) {
                    ++FPokolenie;
                    FId = 0;
                    FKarta = TToDo();
                    FZapisana = TToDo();
                    FWersja = {};
                }
                Q_EMIT ListaNieaktualna();
                Q_EMIT Usunieta(id);
            } else {
                Q_EMIT ListaNieaktualna();
                Q_EMIT NieUsunieto(id, w.Wynik == TSaveResult::Conflict ? w.Wersja.Changed : QDateTime());
            }
        },
        [this](std::exception_ptr e) { bladOperacji(e); });
}

void TSesjaKarty::ZapiszSlotKarty(int id, int n, const QString& nazwa, const TZmianaKarty& zmien, QObject* kontekst,
                                  std::function<void(TSaveResult, const TToDo&)> gotowe)
{
    poczatek();
    IToDoData& dane = FDane;
    QPointer<QObject> ctx(kontekst);
    FKolejka.Zlec<TWynik>(
        this,
        [&dane, id, n, nazwa, zmien] {
            TWynik w;
            w.Id = id;
            for (int proba = 0; proba < kProbyZapisuSlotu; ++proba) {
                TToDo karta;
                TRecordVersion v;
                karta.Id = id;
                if (id <= 0 || !dane.ToDoReadVersion(id, karta, v)) {
                    w.Wynik = TSaveResult::Missing;
                    return w;
                }
                karta.Id = id;
                UstawSlotKarty(karta, n, nazwa);
                if (zmien)
                    zmien(karta);
                w.Wynik = dane.ToDoUpdateIf(karta, v.ETag, &w.Wersja);
                w.Karta = karta;
                if (w.Wynik != TSaveResult::Conflict)
                    return w;
            }
            return w;
        },
        [this, n, ctx, gotowe = std::move(gotowe)](TWynik w) {
            koniec();
            // The open card meanwhile may be this one again: it takes the stored slot too.
            if ((w.Wynik == TSaveResult::Saved || w.Wynik == TSaveResult::Queued) && FId == w.Id) {
                UstawSlotKarty(FZapisana, n, SlotKarty(w.Karta, n));
                FWersja = w.Wersja;
                UstawSlot(n, SlotKarty(w.Karta, n));
            }
            Q_EMIT ListaNieaktualna();
            if (ctx && gotowe)
                gotowe(w.Wynik, w.Karta);
        },
        [this](std::exception_ptr e) { bladOperacji(e); });
}

void TSesjaKarty::KartaOtrzymalaId(int tymczasowy, int id)
{
    // The card made on this device was stored: the screens go on with its real Id.
    if (FId != tymczasowy || id <= 0)
        return;
    FId = id;
    FKarta.Id = id;
    FZapisana.Id = id;
    if (FNastepnyZapisKarty == tymczasowy)
        FNastepnyZapisKarty = id;
    Q_EMIT KartaZmieniona();
}
