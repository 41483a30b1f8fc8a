#include "Outbox.h"

#include "ErrorGuard.h"
#include "KillPoint.h"
#include "Sqlite.h"
#include "TableClient.h"
#include "WorkQueue.h"

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

namespace {
// How many Ids a create tries when other devices have taken the ones it picked.
constexpr int kProbyUtworzenia = 20;
// Items sent in one trip to the worker, and how long one trip may go on.
constexpr int kPaczka = 16;
constexpr qint64 kPaczkaMs = 250;
// Taken Ids met before the sender reads the table's list to learn its highest Id.
constexpr int kKolizjeBezListy = 3;

bool tenSam(TToDo a, TToDo b)
{
    a.Id = 0;
    b.Id = 0;
    return a == b;
}

QString nazwaBezRozszerzenia(const QString& blob, QString& rozszerzenie)
{
    const int kropka = blob.lastIndexOf(QLatin1Char('.'));
    rozszerzenie = kropka >= 0 ? blob.mid(kropka) : QString();
    return kropka >= 0 ? blob.left(kropka) : blob;
}

const QString kBrakKarty = QStringLiteral("karty nie ma już w chmurze (usunął ją ktoś inny)");
const QString kOdmowa = QStringLiteral("usługa nie przyjęła zapisu");
const QString kBrakUslugi = QStringLiteral("brak połączenia z usługą tabel Azure");
}  // namespace

TNadawca::TNadawca(TKopiaLokalna& kopia, std::unique_ptr<IToDoData> zdalne, const TKlientZalacznikow& klient,
                   QObject* parent)
    : QObject(parent),
      FKopia(kopia),
      FZdalne(std::move(zdalne)),
      FKlient(klient),
      FKolejka(new TKolejkaPracy(this)),
      FZegar(new QTimer(this)),
      FKoniec(std::make_shared<std::atomic<bool>>(false))
{
    // A transfer under way when the program closes ends within about a second; its item stays.
    const auto koniec = FKoniec;
    const auto postep = FKlient.Postep;
    FKlient.Postep = [koniec, postep](qint64 ile, qint64 calosc) {
        return !koniec->load() && (!postep || postep(ile, calosc));
    };
    FZegar->setSingleShot(true);
    connect(FZegar, &QTimer::timeout, this, &TNadawca::Wyslij);
}

TNadawca::~TNadawca()
{
    *FKoniec = true;
    delete FKolejka;  // waits for the item under way
}

int TNadawca::Przerwa() const
{
    if (FNieudane == 0)
        return FOdstep;
    // 2, 4, 8... minutes after rounds that found no service, at most a quarter of an hour.
    const qint64 p = qint64(FOdstep) << std::min(FNieudane, 8);
    return static_cast<int>(std::min<qint64>(p, std::max(kNajdluzszaPrzerwaMs, FOdstep)));
}

void TNadawca::UstawOdstep(int ms) { FOdstep = ms; }

bool TNadawca::Pracuje() const { return FPracuje || !FKolejka->Bezczynna(); }

void TNadawca::Wyslij()
{
    if (FPracuje) {
        FJeszczeRaz = true;
        return;
    }
    FPracuje = true;
    FZegar->stop();
    FListaCzytana = false;
    nastepna();
}

void TNadawca::WyslijTeraz()
{
    FNieudane = 0;
    // The copy is written on the sender's thread, not the window's.
    FKolejka->Zlec(
        this, [this] { FKopia.Ponow(); },
        [this] {
            Q_EMIT Zmiana();
            Wyslij();
        },
        [](std::exception_ptr e) { ReportError(e); });
}

void TNadawca::nastepna()
{
    const auto koniec = FKoniec;
    FKolejka->Zlec<QList<TRaport>>(
        this,
        [this, koniec] {
            // A few items per trip to the worker: each trip back to the window costs a little.
            QList<TRaport> raporty;
            QElapsedTimer czas;
            czas.start();
            while (raporty.size() < kPaczka && czas.elapsed() < kPaczkaMs && !koniec->load()) {
                const std::optional<TPozycjaWysylki> p = FKopia.Nastepna();
                raporty.append(p ? wyslijPozycje(*p) : TRaport{});
                const TWynik w = raporty.last().Wynik;
                if (w == TWynik::Pusto || w == TWynik::BrakUslugi) {
                    FKopia.Utrwal();  // the round ends: its "sent" marks become durable
                    break;
                }
            }
            return raporty;
        },
        [this](QList<TRaport> raporty) {
            TWynik ostatni = TWynik::Wyslano;
            for (const TRaport& r : raporty) {
                oglos(r);
                ostatni = r.Wynik;
            }
            // One notice per trip: the marks are read again once.
            if (!raporty.isEmpty() && raporty.first().Wynik != TWynik::Pusto)
                Q_EMIT Zmiana();
            // Sent, refused or stopped: the next items go at once; without a service the round ends.
            if (ostatni != TWynik::Pusto && ostatni != TWynik::BrakUslugi && !FKoniec->load()) {
                nastepna();
                return;
            }
            FPracuje = false;
            const bool pusto = ostatni == TWynik::Pusto;
            if (pusto && std::exchange(FJeszczeRaz, false)) {
                Wyslij();
                return;
            }
            FJeszczeRaz = false;
            FZegar->start(Przerwa());
            Q_EMIT KoniecRundy(pusto);
        },
        [this](std::exception_ptr e) {
            // The copy itself failed (a full disk, a damaged file): the round ends, nothing is lost.
            FPracuje = false;
            FZegar->start(Przerwa());
            Q_EMIT KoniecRundy(false);
            ReportError(e);
        });
}

void TNadawca::oglos(const TRaport& r)
{
    switch (r.Wynik) {
    case TWynik::Pusto:
        return;
    case TWynik::Wyslano:
        FNieudane = 0;
        Q_EMIT Lacznosc(true);
        if (r.Rodzaj == TRodzajWysylki::NowaKarta)
            Q_EMIT KartaUtworzona(r.Tymczasowy, r.Id, r.Karta);
        if (r.Rodzaj == TRodzajWysylki::NowaKarta || r.Rodzaj == TRodzajWysylki::ZmianaKarty)
            Q_EMIT KartaWyslana(r.Id, r.Wersja);
        break;
    case TWynik::BrakUslugi:
        ++FNieudane;
        Q_EMIT Lacznosc(false);
        break;
    case TWynik::Odmowa:
        Q_EMIT Lacznosc(true);
        break;
    case TWynik::Konflikt:
        Q_EMIT Lacznosc(true);
        Q_EMIT Konflikt(r.Id);
        break;
    }
}

TNadawca::TRaport TNadawca::raport(const TPozycjaWysylki& p, TWynik wynik)
{
    TRaport r;
    r.Wynik = wynik;
    r.Rodzaj = p.Rodzaj;
    r.Id = p.Karta;
    if (p.Rodzaj == TRodzajWysylki::NowaKarta)
        r.Tymczasowy = p.Karta;
    return r;
}

TNadawca::TRaport TNadawca::wyslano(const TPozycjaWysylki& p, int id, const TRecordVersion& wersja, const TToDo* karta)
{
    FKopia.Wyslano(p.Nr, id, wersja, karta);
    TRaport r = raport(p, TWynik::Wyslano);
    r.Id = id;
    if (karta)
        r.Karta = *karta;
    r.Wersja = wersja;
    return r;
}

TNadawca::TRaport TNadawca::brakUslugi(const TPozycjaWysylki& p, const QString& powod)
{
    FKopia.BrakUslugi(p.Nr, powod);
    return raport(p, TWynik::BrakUslugi);
}

TNadawca::TRaport TNadawca::odmowa(const TPozycjaWysylki& p, const QString& powod)
{
    FKopia.Odmowa(p.Nr, powod);
    return raport(p, TWynik::Odmowa);
}

TNadawca::TRaport TNadawca::wyslijPozycje(const TPozycjaWysylki& p)
{
    try {
        switch (p.Rodzaj) {
        case TRodzajWysylki::NowaKarta:
            return wyslijNowa(p);
        case TRodzajWysylki::ZmianaKarty:
        case TRodzajWysylki::UsuniecieKarty:
            return wyslijZmiane(p);
        case TRodzajWysylki::Plik:
        case TRodzajWysylki::Zaslepienie: {
            QString rozszerzenie;
            const QString nazwa = nazwaBezRozszerzenia(p.Blob, rozszerzenie);
            const TWynikWysylki w = p.Rodzaj == TRodzajWysylki::Plik
                                        ? WyslijPlikZalacznika(FKlient, p.Plik, nazwa, rozszerzenie)
                                        : ZaslepZalacznik(FKlient, ObrazKosza(), p.Blob);
            KillPoint("wysylka-po-pliku");
            if (w.Ok)
                return wyslano(p, p.Karta, {});
            if (w.BrakUslugi())
                return brakUslugi(p, w.Komunikat);
            return odmowa(p, QStringLiteral("%1 (%2)").arg(kOdmowa, w.Komunikat));
        }
        }
    } catch (const TSqliteError&) {
        throw;  // the copy, not the service: reported, and the item stays
    } catch (const TTableError& e) {
        // A table read that found no service.
        return brakUslugi(p, QString::fromUtf8(e.what()));
    } catch (const std::exception& e) {
        // A file of the outbox that cannot be read, or another refusal on this side.
        return odmowa(p, QString::fromUtf8(e.what()));
    }
    return raport(p, TWynik::Pusto);
}

TNadawca::TRaport TNadawca::wyslijNowa(const TPozycjaWysylki& p)
{
    TToDo k = p.Dane;
    int id = p.Przydzielony;
    TRecordVersion v;
    if (id > 0) {
        // Its insert went before: the card under that Id is ours when it holds exactly our
        // fields (then it is not made a second time). Else the next free Id is read now: the
        // one tried may be someone else's, or stale (a create that found no service tried the
        // Id after the last list the window read, which may be a deleted card's).
        TToDo jest;
        jest.Id = id;
        const bool zajety = FZdalne->ToDoReadVersion(id, jest, v);
        if (zajety && tenSam(jest, k)) {
            k.Id = id;
            return wyslano(p, id, v, &k);
        }
        id = 0;
    }
    int kolizje = 0;
    for (int proba = 0; proba < kProbyUtworzenia; ++proba) {
        if (id <= 0) {
            const int znany = std::max(FOstatniId, FKopia.NajwiekszyId());
            if (!FListaCzytana && kolizje < kKolizjeBezListy && znany > 0) {
                // The next Id after the highest the device knows; others' new cards meanwhile
                // show as taken Ids.
                id = znany + 1;
            } else {
                if (!FListaCzytana) {
                    // The device knows no card, or many new ones came elsewhere: the highest Id in
                    // the table now.
                    TToDoList lista;
                    FZdalne->ToDoList(&lista);
                    FListaCzytana = true;
                }
                id = std::max(FZdalne->ToDoNextId(), FOstatniId + 1);
            }
            FOstatniId = id;
            FKopia.Przydziel(p.Nr, id);
            KillPoint("wysylka-przydzielono");
        }
        k.Id = id;
        const TSaveResult w = FZdalne->ToDoInsert(k, &v);
        KillPoint("wysylka-po-wstawieniu");
        switch (w) {
        case TSaveResult::Saved:
            return wyslano(p, id, v, &k);
        case TSaveResult::Conflict:
            id = 0;  // taken meanwhile: the next one
            ++kolizje;
            continue;
        case TSaveResult::NoService:
            return brakUslugi(p, kBrakUslugi);
        default:
            return odmowa(p, kOdmowa);
        }
    }
    return odmowa(p, QStringLiteral("nie znaleziono wolnego numeru karty"));
}

TNadawca::TRaport TNadawca::wyslijZmiane(const TPozycjaWysylki& p)
{
    const bool usun = p.Rodzaj == TRodzajWysylki::UsuniecieKarty;
    TToDo k = p.Dane;
    k.Id = p.Karta;
    const TToDo* zapisana = usun ? nullptr : &k;
    TRecordVersion v;
    const TSaveResult w = usun ? FZdalne->ToDoDeleteIf(p.Karta, p.ETag) : FZdalne->ToDoUpdateIf(k, p.ETag, &v);
    KillPoint("wysylka-po-zmianie");
    switch (w) {
    case TSaveResult::Saved:
        return wyslano(p, p.Karta, v, zapisana);
    case TSaveResult::Missing:
        // A card gone is deleted; a change of it has nowhere to go.
        return usun ? wyslano(p, p.Karta, {}) : odmowa(p, kBrakKarty);
    case TSaveResult::Conflict: {
        TToDo ich;
        ich.Id = p.Karta;
        TRecordVersion wersjaIch;
        if (!FZdalne->ToDoReadVersion(p.Karta, ich, wersjaIch))
            return usun ? wyslano(p, p.Karta, {}) : odmowa(p, kBrakKarty);
        // The newer version holding exactly this change is this change, stored before the
        // program was stopped: it is not a conflict.
        if (!usun && tenSam(ich, k))
            return wyslano(p, p.Karta, wersjaIch, &k);
        FKopia.Konflikt(p.Nr, ich, wersjaIch);
        return raport(p, TWynik::Konflikt);
    }
    case TSaveResult::NoService:
        return brakUslugi(p, kBrakUslugi);
    default:
        return odmowa(p, kOdmowa);
    }
}
