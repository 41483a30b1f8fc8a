/*
 * Wraps a remote IToDoData so each card call tries the service first and falls back to
 * TKopiaLokalna. A remote call that throws TTableError or returns NoService sets FBezSieci, and
 * later calls then go straight to the copy. Cards read from the service are written into the copy
 * for later offline reads. Saves that cannot go out, or whose card already has something waiting,
 * become outbox items, after which zakolejkowano runs the PoZakolejkowaniu hook.
 */
#include "OfflineData.h"

#include "TableClient.h"

namespace {
// How many Ids a create tries when other devices have taken the ones it picked.
constexpr int kProbyUtworzenia = 20;

// Thrown as TTableError, so callers handle a card that is neither reachable nor copied like a
// failed service call; EtykietaKarty names a provisional card "nowa n".
[[noreturn]] void brakKopii(int id)
{
    throw TTableError(QStringLiteral("Brak połączenia z usługą tabel Azure, a karty %1 nie ma na tym urządzeniu: "
                                     "otwórz ją, gdy wróci połączenie.")
                          .arg(EtykietaKarty(id)));
}
}  // namespace

TDaneZKopia::TDaneZKopia(IToDoData& zdalne, TKopiaLokalna& kopia) : FZdalne(zdalne), FKopia(kopia) {}

void TDaneZKopia::zakolejkowano()
{
    if (PoZakolejkowaniu)
        PoZakolejkowaniu();
}

void TDaneZKopia::ToDoList(TToDoList* list)
{
    if (!list)
        return;
    if (!FBezSieci) {
        try {
            TToDoList zUslugi;
            // ZapiszListe merges the service's list with the device's waiting changes and returns
            // the cards to show, keeping each card's version from WersjeListy.
            FZdalne.ToDoList(&zUslugi);
            *list = FKopia.ZapiszListe(zUslugi, FZdalne.WersjeListy());
            return;
        } catch (const TTableError&) {
            FBezSieci = true;
        }
    }
    *list = FKopia.Lista();
}

bool TDaneZKopia::ToDoReadVersion(int id, TToDo& card, TRecordVersion& version)
{
    const int keepId = card.Id;
    // A provisional Id whose card was stored maps to its real Id, so the copy and the service are
    // asked under the Id the card now has.
    id = FKopia.Rozwiaz(id);
    std::optional<TKartaLokalna> lok = FKopia.Karta(id);
    // The device's own changes wait: they are the card as the user left it.
    const bool wlasna = JestTymczasowy(id) || (lok && lok->Stan != TStanWysylki::Wyslana) || FKopia.MaOczekujace(id);
    // Only a card with nothing of its own pending is read from the service; otherwise the
    // service's content would replace the user's unsent changes.
    if (!wlasna && !FBezSieci) {
        try {
            const bool jest = FZdalne.ToDoReadVersion(id, card, version);
            if (jest) {
                TToDo k = card;
                // The copy is keyed by the resolved Id, whatever Id the remote read left in card.
                k.Id = id;
                FKopia.ZapiszKarte(k, version);
            }
            return jest;
        } catch (const TTableError&) {
            FBezSieci = true;
        }
    }
    // No copy, or its delete waits: a card of the device's own reads as not found, while any other
    // card throws, since neither source can give it.
    if (!lok || lok->Usuwana) {
        if (wlasna)
            return false;
        brakKopii(id);
    }
    card = lok->Karta;
    // The caller's Id is kept, so a card asked for by its provisional Id keeps that Id after
    // Rozwiaz mapped it.
    card.Id = keepId;
    version = lok->Wersja;
    return true;
}

bool TDaneZKopia::ToDoRead(int id, TToDo& card)
{
    TRecordVersion v;
    return ToDoReadVersion(id, card, v);
}

TSaveResult TDaneZKopia::ToDoUpdateIf(const TToDo& card, const QString& etag, TRecordVersion* stored)
{
    TToDo k = card;
    k.Id = FKopia.Rozwiaz(card.Id);
    // A direct save needs a stored Id, a service not known to be away, and nothing queued for the
    // card; otherwise the change queues behind the rest. NowszaWlasna swaps in the version the
    // outbox's own sends left, so a save begun from an older etag does not conflict with the
    // device itself.
    if (!JestTymczasowy(k.Id) && !FBezSieci && !FKopia.MaOczekujace(k.Id)) {
        TRecordVersion v;
        const TSaveResult r = FZdalne.ToDoUpdateIf(k, FKopia.NowszaWlasna(k.Id, etag), &v);
        // Conflict and other refusals go back to the caller unchanged; only NoService falls
        // through to queuing.
        if (r != TSaveResult::NoService) {
            if (r == TSaveResult::Saved) {
                FKopia.ZapiszKarte(k, v);
                if (stored)
                    *stored = v;
            }
            return r;
        }
        FBezSieci = true;
    }
    FKopia.DodajZmiane(k, FKopia.NowszaWlasna(k.Id, etag));
    // The next change goes out with the same version: the sender passes on what each one stores.
    if (stored)
        *stored = {etag, {}};
    zakolejkowano();
    return TSaveResult::Queued;
}

bool TDaneZKopia::ToDoUpdate(const TToDo& card)
{
    const TSaveResult r = ToDoUpdateIf(card, QString());
    return r == TSaveResult::Saved || r == TSaveResult::Queued;
}

TSaveResult TDaneZKopia::ToDoDeleteIf(int id, const QString& etag)
{
    id = FKopia.Rozwiaz(id);
    if (!JestTymczasowy(id) && !FBezSieci && !FKopia.MaOczekujace(id)) {
        const TSaveResult r = FZdalne.ToDoDeleteIf(id, FKopia.NowszaWlasna(id, etag));
        if (r != TSaveResult::NoService)
            return r;
        FBezSieci = true;
    }
    FKopia.DodajUsuniecie(id, FKopia.NowszaWlasna(id, etag));
    zakolejkowano();
    return TSaveResult::Queued;
}

bool TDaneZKopia::ToDoDelete(int id)
{
    const TSaveResult r = ToDoDeleteIf(id, QString());
    return r == TSaveResult::Saved || r == TSaveResult::Queued;
}

int TDaneZKopia::ToDoCreate(const TToDo& card)
{
    TToDo nowa = FZdalne.ToDoNowa(card);
    int sprobowany = 0;  // an insert went out under this Id and no answer came: it may be stored
    if (!FBezSieci) {
        // Conflict means another device took the Id, so the next one is drawn. NoService ends the
        // loop and remembers the Id, since the insert may have been stored there. Any other result
        // fails with -1.
        for (int proba = 0; proba < kProbyUtworzenia; ++proba) {
            nowa.Id = FZdalne.ToDoNextId();
            TRecordVersion v;
            const TSaveResult r = FZdalne.ToDoInsert(nowa, &v);
            if (r == TSaveResult::Saved) {
                FKopia.ZapiszKarte(nowa, v);
                return nowa.Id;
            }
            if (r == TSaveResult::NoService) {
                FBezSieci = true;
                sprobowany = nowa.Id;
                break;
            }
            if (r != TSaveResult::Conflict)
                return -1;
        }
        if (!FBezSieci)
            return -1;
    }
    const int id = FKopia.DodajNowa(nowa, sprobowany);
    zakolejkowano();
    return id;
}

bool TDaneZKopia::UpraReadVersion(int id, TUpra& record, TRecordVersion& version)
{
    if (!FBezSieci) {
        try {
            const bool jest = FZdalne.UpraReadVersion(id, record, version);
            if (jest) {
                TUpra u = record;
                u.Id = id;
                FKopia.ZapiszUpra(u);
            }
            return jest;
        } catch (const TTableError&) {
            FBezSieci = true;
        }
    }
    const std::optional<TUpra> u = FKopia.Upra(id);
    if (!u)
        throw TTableError(QStringLiteral("Brak połączenia z usługą tabel Azure, a na tym urządzeniu nie ma jeszcze "
                                         "uprawnień użytkownika o ID %1.")
                              .arg(id));
    const int keepId = record.Id;
    record = *u;
    record.Id = keepId;
    // ZapiszUpra keeps no version, so an answer from the copy carries an empty one.
    version = {};
    return true;
}

bool TDaneZKopia::UpraRead(int id, TUpra& record)
{
    TRecordVersion v;
    return UpraReadVersion(id, record, v);
}
