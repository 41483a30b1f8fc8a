/*
 * Keeps a device-side SQLite copy of cards and an outbox of changes still to reach the service, so
 * edits survive being offline, a killed program and a lost power. Every public method takes FMutex
 * and does its work through TImpl, mostly inside one transaction. Queuing methods (DodajNowa,
 * DodajZmiane, DodajUsuniecie, DodajPlik, DodajZaslepienie) write the card row and an item
 * together. The sender then takes items through Nastepna and reports back through Przydziel,
 * Wyslano, BrakUslugi, Odmowa or Konflikt. After every change of a card's items, przelicz
 * recomputes the state stored on its row, and ZapiszListe merges fresh service lists without
 * overwriting cards that still have items waiting.
 */
#include "LocalCopy.h"

#include "FileUtil.h"
#include "IDGen.h"
#include "KillPoint.h"
#include "PlatformError.h"
#include "RecordFields.h"
#include "Sqlite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSet>
#include <QStandardPaths>
#include <QTimeZone>
#include <algorithm>

namespace {

// Tables: karty holds each card's content, version, derived state, deletion mark and, after a
// conflict, the service's copy; wychodzace is the queue, ordered by its autoincrement nr;
// przydzialy maps provisional Ids to stored ones; wlasne links versions through the device's own
// sends; do_usuniecia lists sent files kept until a synced commit; przed_zmianami holds a card as
// it was before its first queued change; liczniki holds the provisional Id counter. IF NOT EXISTS
// lets the schema run on every open.
constexpr const char* kSchemat = R"(
CREATE TABLE IF NOT EXISTS karty(
    id INTEGER PRIMARY KEY, dane TEXT NOT NULL, etag TEXT NOT NULL DEFAULT '', zmiana TEXT NOT NULL DEFAULT '',
    stan INTEGER NOT NULL DEFAULT 0, powod TEXT NOT NULL DEFAULT '', usuwana INTEGER NOT NULL DEFAULT 0,
    ich TEXT, ich_etag TEXT NOT NULL DEFAULT '', ich_zmiana TEXT NOT NULL DEFAULT '');
CREATE TABLE IF NOT EXISTS upra(id INTEGER PRIMARY KEY, dane TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS wychodzace(
    nr INTEGER PRIMARY KEY AUTOINCREMENT, rodzaj INTEGER NOT NULL, karta INTEGER NOT NULL,
    dane TEXT NOT NULL DEFAULT '', etag TEXT NOT NULL DEFAULT '', blob TEXT NOT NULL DEFAULT '',
    plik TEXT NOT NULL DEFAULT '', stan INTEGER NOT NULL DEFAULT 1, powod TEXT NOT NULL DEFAULT '',
    proby INTEGER NOT NULL DEFAULT 0, przydzielony INTEGER NOT NULL DEFAULT 0, dodano TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS wychodzace_karta ON wychodzace(karta);
CREATE TABLE IF NOT EXISTS przydzialy(tymczasowy INTEGER PRIMARY KEY, id INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS wlasne(karta INTEGER NOT NULL, stary TEXT NOT NULL, nowy TEXT NOT NULL,
    PRIMARY KEY(karta, stary));
CREATE TABLE IF NOT EXISTS do_usuniecia(plik TEXT PRIMARY KEY);
CREATE TABLE IF NOT EXISTS przed_zmianami(id INTEGER PRIMARY KEY, dane TEXT NOT NULL, etag TEXT NOT NULL,
    zmiana TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS liczniki(nazwa TEXT PRIMARY KEY, wartosc INTEGER NOT NULL);
)";

std::string utf8(const QString& s) { return s.toStdString(); }
QString tekst(const TSqliteStmt& q, int col)
{
    const std::string_view v = q.columnText(col);
    return QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size()));
}
// An invalid time is stored as an empty string, and czasZ turns that back into an invalid
// QDateTime, so an unknown time survives the round trip.
QString czas(const QDateTime& t) { return t.isValid() ? t.toUTC().toString(Qt::ISODateWithMs) : QString(); }
QDateTime czasZ(const QString& s)
{
    // The text is written in UTC by czas; the zone is set again so the value compares as UTC.
    QDateTime t = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (t.isValid())
        t.setTimeZone(QTimeZone::utc());
    return t;
}

// The statement's columns of an outbox row, in this order.
constexpr const char* kKolumnyPozycji =
    "nr, rodzaj, karta, dane, etag, blob, plik, stan, powod, proby, przydzielony, dodano";

// Reads one row selected with kKolumnyPozycji, so the column indexes here must follow that list.
TPozycjaWysylki pozycjaZ(const TSqliteStmt& q)
{
    TPozycjaWysylki p;
    p.Nr = q.columnInt(0);
    p.Rodzaj = static_cast<TRodzajWysylki>(q.columnInt(1));
    p.Karta = q.columnInt(2);
    const QString dane = tekst(q, 3);
    // Deletion and file items store no content; they get a default card that still carries the
    // item's card Id.
    if (!dane.isEmpty())
        p.Dane = KartaZJson(dane);
    p.Dane.Id = p.Karta;
    p.ETag = tekst(q, 4);
    p.Blob = tekst(q, 5);
    p.Plik = tekst(q, 6);
    p.Stan = static_cast<TStanWysylki>(q.columnInt(7));
    p.Powod = tekst(q, 8);
    p.Proby = q.columnInt(9);
    p.Przydzielony = q.columnInt(10);
    p.Dodano = czasZ(tekst(q, 11));
    return p;
}

}  // namespace

// A provisional Id is shown by its offset: the first one DodajNowa gives on an empty copy is
// kPierwszyTymczasowyId + 1, shown as "nowa 1".
QString EtykietaKarty(int id)
{
    if (JestTymczasowy(id))
        return QStringLiteral("nowa %1").arg(id - kPierwszyTymczasowyId);
    return Pad4(QString::number(id));
}

QString OpisStanu(TStanWysylki stan)
{
    switch (stan) {
    case TStanWysylki::Wyslana: return QStringLiteral("wysłana");
    case TStanWysylki::Czeka: return QStringLiteral("czeka na wysłanie");
    case TStanWysylki::Blad: return QStringLiteral("nie wysłana – błąd");
    case TStanWysylki::Konflikt: return QStringLiteral("konflikt");
    }
    return {};
}

QString OpisRodzaju(TRodzajWysylki rodzaj)
{
    switch (rodzaj) {
    case TRodzajWysylki::NowaKarta: return QStringLiteral("nowa karta");
    case TRodzajWysylki::ZmianaKarty: return QStringLiteral("zmiana karty");
    case TRodzajWysylki::UsuniecieKarty: return QStringLiteral("usunięcie karty");
    case TRodzajWysylki::Plik: return QStringLiteral("załącznik");
    case TRodzajWysylki::Zaslepienie: return QStringLiteral("usunięcie załącznika");
    }
    return {};
}

// A blank name falls back to "karty": "  " gives <data folder>/…/karty/kopia.sqlite.
QString SciezkaKopiiLokalnej(const QString& tabela)
{
    // Table names are letters and digits only: safe as a folder name.
    const QString t = tabela.trimmed().isEmpty() ? QStringLiteral("karty") : tabela.trimmed();
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Azure-ZRM/") + t +
           QStringLiteral("/kopia.sqlite");
}

// Walks every field listed in kToDoFields through its member pointer and returns one entry per
// field that differs, in that list's order; equal cards give an empty list.
QList<TRoznica> RoznicePol(const TToDo& moja, const TToDo& ich)
{
    QList<TRoznica> r;
    for (const auto& f : RecordFields::kToDoFields)
        if (moja.*f.member != ich.*f.member)
            r.append({QString(f.name), moja.*f.member, ich.*f.member});
    return r;
}

QString KartaJson(const TToDo& karta)
{
    return QString::fromUtf8(QJsonDocument(RecordFields::ToJson(karta)).toJson(QJsonDocument::Compact));
}

// Text that is not valid JSON gives an empty object to FromJson.
TToDo KartaZJson(const QString& json)
{
    TToDo k;
    RecordFields::FromJson(k, QJsonDocument::fromJson(json.toUtf8()).object(), RecordFields::kToDoFields);
    return k;
}

// Owns the connection and the folder of queued attachment copies; its helpers assume the caller
// already holds FMutex.
struct TKopiaLokalna::TImpl {
    TSqliteDb Db;
    QString Folder;

    // A statement run once with text and number parameters given in order (?1, ?2...).
    struct TArg {
        bool Liczba;
        int N;
        QString T;
        TArg(int n) : Liczba(true), N(n) {}
        TArg(qint64 n) : Liczba(true), N(static_cast<int>(n)) {}
        TArg(const QString& t) : Liczba(false), N(0), T(t) {}
        TArg(const char* t) : Liczba(false), N(0), T(QString::fromUtf8(t)) {}
    };
    // Parameters are bound by position from 1, in the order given; a TArg built from a number
    // binds an integer, any text binds UTF-8.
    void bind(TSqliteStmt& q, std::initializer_list<TArg> args)
    {
        int i = 1;
        for (const TArg& a : args) {
            if (a.Liczba)
                q.bindInt(i++, a.N);
            else
                q.bindText(i++, utf8(a.T));
        }
    }
    void run(const char* sql, std::initializer_list<TArg> args = {})
    {
        TSqliteStmt q(Db, sql);
        bind(q, args);
        q.exec();
    }
    // Returns the first column of the first row, or brak when there is no row or that column is
    // NULL (MAX over an empty table gives one NULL row).
    int liczba(const char* sql, std::initializer_list<TArg> args = {}, int brak = 0)
    {
        TSqliteStmt q(Db, sql);
        bind(q, args);
        return q.step() && !q.isNull(0) ? q.columnInt(0) : brak;
    }

    // A provisional Id already replaced by Wyslano maps to its stored Id; an unknown or
    // non-provisional Id comes back unchanged.
    int rozwiaz(int id)
    {
        if (!JestTymczasowy(id))
            return id;
        return liczba("SELECT id FROM przydzialy WHERE tymczasowy = ?1", {id}, id);
    }

    // The card's state from its items: a stop (conflict, then refusal) outranks waiting.
    void przelicz(int id)
    {
        TSqliteStmt q(Db,
                      "SELECT stan, powod FROM wychodzace WHERE karta = ?1 "
                      "ORDER BY CASE stan WHEN 3 THEN 0 WHEN 2 THEN 1 ELSE 2 END, nr LIMIT 1");
        // With no items the card goes back to state 0, which Stany leaves out; the earliest item
        // of the highest rank gives the reason.
        bind(q, {id});
        const bool jest = q.step();
        const int stan = jest ? q.columnInt(0) : 0;
        const QString powod = jest ? tekst(q, 1) : QString();
        // The read is reset before the update runs on the same connection.
        q.reset();
        run("UPDATE karty SET stan = ?2, powod = ?3 WHERE id = ?1", {id, stan, powod});
    }

    std::optional<TKartaLokalna> karta(int id)
    {
        TSqliteStmt q(Db,
                      "SELECT dane, etag, zmiana, stan, powod, usuwana, ich, ich_etag, ich_zmiana FROM karty "
                      "WHERE id = ?1");
        bind(q, {id});
        if (!q.step())
            return std::nullopt;
        TKartaLokalna k;
        k.Karta = KartaZJson(tekst(q, 0));
        k.Karta.Id = id;
        k.Wersja = {tekst(q, 1), czasZ(tekst(q, 2))};
        k.Stan = static_cast<TStanWysylki>(q.columnInt(3));
        k.Powod = tekst(q, 4);
        k.Usuwana = q.columnInt(5) != 0;
        if (!q.isNull(6)) {
            k.Ich = KartaZJson(tekst(q, 6));
            k.Ich->Id = id;
            k.WersjaIch = {tekst(q, 7), czasZ(tekst(q, 8))};
        }
        return k;
    }

    // The upsert rewrites content and version only, so state, deletion mark and the service's
    // conflict copy stay as they are.
    void zapiszKarte(const TToDo& k, const TRecordVersion& w)
    {
        run("INSERT INTO karty(id, dane, etag, zmiana) VALUES(?1, ?2, ?3, ?4) "
            "ON CONFLICT(id) DO UPDATE SET dane = excluded.dane, etag = excluded.etag, zmiana = excluded.zmiana",
            {k.Id, KartaJson(k), w.ETag, czas(w.Changed)});
    }

    // Counts items in any state, stopped ones included.
    bool maPozycje(int id) { return liczba("SELECT 1 FROM wychodzace WHERE karta = ?1 LIMIT 1", {id}) != 0; }

    qint64 dodaj(TRodzajWysylki rodzaj, int karta, const QString& dane, const QString& etag, const QString& blob,
                 const QString& plik)
    {
        run("INSERT INTO wychodzace(rodzaj, karta, dane, etag, blob, plik, dodano) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)",
            {static_cast<int>(rodzaj), karta, dane, etag, blob, plik, czas(QDateTime::currentDateTimeUtc())});
        // Read on the same connection while the lock is held, so no other insert can come between.
        return sqlite3LastId();
    }
    qint64 sqlite3LastId() { return liczba("SELECT last_insert_rowid()"); }

    std::optional<TPozycjaWysylki> pozycja(qint64 nr)
    {
        TSqliteStmt q(Db, (QByteArray("SELECT ") + kKolumnyPozycji + " FROM wychodzace WHERE nr = ?1").constData());
        bind(q, {nr});
        if (!q.step())
            return std::nullopt;
        return pozycjaZ(q);
    }

    // A failed removal is ignored; UsunSieroty picks up files left in the folder.
    void usunPlik(const QString& plik)
    {
        if (!plik.isEmpty())
            QFile::remove(plik);
    }
};

// Creates the database's folder and the attachment folder beside it before opening.
TKopiaLokalna::TKopiaLokalna(const QString& sciezka) : FSciezka(sciezka), FImpl(std::make_unique<TImpl>())
{
    QDir().mkpath(QFileInfo(sciezka).absolutePath());
    FImpl->Folder = QFileInfo(sciezka).absolutePath() + QStringLiteral("/wychodzace");
    QDir().mkpath(FImpl->Folder);
    FImpl->Db.open(sciezka);
    // WAL with a full sync: a confirmed change survives a killed program and a lost power.
    FImpl->Db.exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;");
    FImpl->Db.exec(kSchemat);
}

TKopiaLokalna::~TKopiaLokalna() = default;

QString TKopiaLokalna::FolderPlikow() const { return FImpl->Folder; }

// Returns the list to show: the service's cards, with the device's content for those with items
// waiting, then cards only this device has. Rows are written only when the version differs from
// the stored one.
TToDoList TKopiaLokalna::ZapiszListe(const TToDoList& lista, const QHash<int, TRecordVersion>& wersje)
{
    std::lock_guard lock(FMutex);
    struct TWiersz {
        QString Dane;
        QString ETag;
        bool Usuwana = false;
    };
    QHash<int, TWiersz> byly;
    {
        // The content only of cards with something waiting: the others are told apart by version.
        TSqliteStmt q(FImpl->Db,
                      "SELECT id, CASE WHEN EXISTS (SELECT 1 FROM wychodzace w WHERE w.karta = karty.id) "
                      "THEN dane ELSE '' END, etag, usuwana FROM karty");
        while (q.step())
            byly.insert(q.columnInt(0), {tekst(q, 1), tekst(q, 2), q.columnInt(3) != 0});
    }
    QSet<int> czekajace;
    {
        TSqliteStmt q(FImpl->Db, "SELECT DISTINCT karta FROM wychodzace");
        while (q.step())
            czekajace.insert(q.columnInt(0));
    }
    TToDoList wynik, tylkoTu;
    wynik.reserve(lista.size() + czekajace.size());
    QSet<int> wLiscie;
    TSqliteTransaction t(FImpl->Db);
    {
        // Only what changed is written: a list read again and again costs little.
        TSqliteStmt q(FImpl->Db, "INSERT OR REPLACE INTO karty(id, dane, etag, zmiana) VALUES(?1, ?2, ?3, ?4)");
        for (const TToDo& k : lista) {
            wLiscie.insert(k.Id);
            // Cards with something waiting keep the device's content; every other card is the service's.
            if (czekajace.contains(k.Id)) {
                const auto b = byly.constFind(k.Id);
                // A card marked for deletion here is left out of the result although the service
                // still lists it.
                if (b != byly.constEnd() && !b->Usuwana) {
                    TToDo moja = KartaZJson(b->Dane);
                    moja.Id = k.Id;
                    wynik.append(std::move(moja));
                }
                continue;
            }
            wynik.append(k);
            const TRecordVersion w = wersje.value(k.Id);
            // Every write of the service changes the version: the same version is the same card.
            const auto b = byly.constFind(k.Id);
            // An empty ETag never counts as a match, so a card without a version is always
            // written.
            if (b != byly.constEnd() && !w.ETag.isEmpty() && b->ETag == w.ETag)
                continue;
            const QString dane = KartaJson(k);
            q.bindInt(1, k.Id);
            q.bindText(2, utf8(dane));
            q.bindText(3, utf8(w.ETag));
            q.bindText(4, utf8(czas(w.Changed)));
            q.exec();
            q.reset();
        }
    }
    // Cards gone from the service go, unless something of theirs waits (a card made here).
    {
        TSqliteStmt q(FImpl->Db, "DELETE FROM karty WHERE id = ?1");
        for (auto b = byly.constBegin(); b != byly.constEnd(); ++b) {
            if (wLiscie.contains(b.key()))
                continue;
            if (czekajace.contains(b.key())) {
                if (!b->Usuwana) {
                    TToDo moja = KartaZJson(b->Dane);
                    moja.Id = b.key();
                    tylkoTu.append(std::move(moja));
                }
                continue;
            }
            // Only rows with nothing waiting and absent from the list reach this delete.
            q.bindInt(1, b.key());
            q.exec();
            q.reset();
        }
    }
    t.commit();
    // The service's order, then the cards only this device has, in Id order (new ones last).
    std::sort(tylkoTu.begin(), tylkoTu.end(), [](const TToDo& a, const TToDo& b) { return a.Id < b.Id; });
    wynik.append(tylkoTu);
    return wynik;
}

// Cards marked for deletion are left out; content is the device's as stored.
TToDoList TKopiaLokalna::Lista() const
{
    std::lock_guard lock(FMutex);
    TToDoList lista;
    TSqliteStmt q(FImpl->Db, "SELECT id, dane FROM karty WHERE usuwana = 0 ORDER BY id");
    while (q.step()) {
        TToDo k = KartaZJson(tekst(q, 1));
        k.Id = q.columnInt(0);
        lista.append(std::move(k));
    }
    return lista;
}

std::optional<TKartaLokalna> TKopiaLokalna::Karta(int id) const
{
    std::lock_guard lock(FMutex);
    // A provisional Id that was replaced still finds the card under its stored Id.
    return FImpl->karta(FImpl->rozwiaz(id));
}

void TKopiaLokalna::ZapiszKarte(const TToDo& karta, const TRecordVersion& wersja)
{
    std::lock_guard lock(FMutex);
    // While items wait, the stored content is the device's and must not be replaced by the
    // service's copy.
    if (FImpl->maPozycje(karta.Id))
        return;
    FImpl->zapiszKarte(karta, wersja);
}

QHash<int, TStanKarty> TKopiaLokalna::Stany() const
{
    std::lock_guard lock(FMutex);
    QHash<int, TStanKarty> s;
    TSqliteStmt q(FImpl->Db, "SELECT id, stan, powod FROM karty WHERE stan <> 0");
    while (q.step())
        s.insert(q.columnInt(0), {static_cast<TStanWysylki>(q.columnInt(1)), tekst(q, 2)});
    return s;
}

int TKopiaLokalna::Rozwiaz(int id) const
{
    std::lock_guard lock(FMutex);
    return FImpl->rozwiaz(id);
}

// Follows links from the given version: with links A→B and B→C, A gives C; with no link the
// version comes back as given. A link to itself ends the walk, and the count of 1000 bounds any
// longer cycle.
QString TKopiaLokalna::NowszaWlasna(int id, const QString& etag) const
{
    std::lock_guard lock(FMutex);
    id = FImpl->rozwiaz(id);
    QString e = etag;
    // Each of the device's own sends links the version it was made from to the one it stored.
    for (int krok = 0; krok < 1000; ++krok) {
        TSqliteStmt q(FImpl->Db, "SELECT nowy FROM wlasne WHERE karta = ?1 AND stary = ?2");
        q.bindInt(1, id);
        q.bindText(2, utf8(e));
        if (!q.step())
            break;
        const QString nowy = tekst(q, 0);
        if (nowy == e)
            break;
        e = nowy;
    }
    return e;
}

void TKopiaLokalna::ZapiszUpra(const TUpra& rekord)
{
    std::lock_guard lock(FMutex);
    FImpl->run("INSERT OR REPLACE INTO upra(id, dane) VALUES(?1, ?2)",
               {rekord.Id, QString::fromUtf8(QJsonDocument(RecordFields::ToJson(rekord)).toJson(QJsonDocument::Compact))});
}

std::optional<TUpra> TKopiaLokalna::Upra(int id) const
{
    std::lock_guard lock(FMutex);
    TSqliteStmt q(FImpl->Db, "SELECT dane FROM upra WHERE id = ?1");
    q.bindInt(1, id);
    if (!q.step())
        return std::nullopt;
    TUpra u;
    RecordFields::FromJson(u, QJsonDocument::fromJson(tekst(q, 0).toUtf8()).object(), RecordFields::kUpraFields);
    u.Id = id;
    return u;
}

// Returns the provisional Id given to the new card; sprobowany, when above zero, is recorded on
// the create item as its assigned Id.
int TKopiaLokalna::DodajNowa(const TToDo& karta, int sprobowany)
{
    std::lock_guard lock(FMutex);
    TSqliteTransaction t(FImpl->Db);
    // Provisional Ids are never given twice, also after their cards were stored.
    const int ostatni = std::max({FImpl->liczba("SELECT wartosc FROM liczniki WHERE nazwa = 'tymczasowy'"),
                                  FImpl->liczba("SELECT MAX(id) FROM karty") - kPierwszyTymczasowyId,
                                  FImpl->liczba("SELECT MAX(tymczasowy) FROM przydzialy") - kPierwszyTymczasowyId, 0});
    const int id = kPierwszyTymczasowyId + ostatni + 1;
    FImpl->run("INSERT OR REPLACE INTO liczniki(nazwa, wartosc) VALUES('tymczasowy', ?1)", {ostatni + 1});
    TToDo k = karta;
    k.Id = id;
    FImpl->zapiszKarte(k, {});
    const qint64 nr = FImpl->dodaj(TRodzajWysylki::NowaKarta, id, KartaJson(k), {}, {}, {});
    // A non-zero przydzielony on the create item is what DodajUsuniecie reads as a create that may
    // have reached the service.
    if (sprobowany > 0)
        FImpl->run("UPDATE wychodzace SET przydzielony = ?2 WHERE nr = ?1", {nr, sprobowany});
    FImpl->przelicz(id);
    KillPoint("kolejka-nowa");
    t.commit();
    return id;
}

// etag is the version the change was made from; it goes on the item and, for a card's first
// change, on its row.
void TKopiaLokalna::DodajZmiane(const TToDo& karta, const QString& etag)
{
    std::lock_guard lock(FMutex);
    TSqliteTransaction t(FImpl->Db);
    TToDo k = karta;
    k.Id = FImpl->rozwiaz(karta.Id);
    const std::optional<TKartaLokalna> jest = FImpl->karta(k.Id);
    // The service's card as it was before the device's first change: dropping the changes
    // brings it back.
    if (jest && !FImpl->maPozycje(k.Id))
        FImpl->run("INSERT OR REPLACE INTO przed_zmianami(id, dane, etag, zmiana) "
                   "SELECT id, dane, etag, zmiana FROM karty WHERE id = ?1",
                   {k.Id});
    // The card keeps the version its changes were made from (a conflict keeps theirs aside).
    FImpl->zapiszKarte(k, jest && FImpl->maPozycje(k.Id) ? jest->Wersja : TRecordVersion{etag, {}});
    FImpl->dodaj(TRodzajWysylki::ZmianaKarty, k.Id, KartaJson(k), etag, {}, {});
    FImpl->przelicz(k.Id);
    KillPoint("kolejka-zmiana");
    t.commit();
}

void TKopiaLokalna::DodajUsuniecie(int id, const QString& etag)
{
    std::lock_guard lock(FMutex);
    TSqliteTransaction t(FImpl->Db);
    id = FImpl->rozwiaz(id);
    // Checked before anything is dropped: once a create may have reached the service, the card
    // must be deleted there as well.
    const bool wyslanaMozeBy = FImpl->liczba(
        "SELECT 1 FROM wychodzace WHERE karta = ?1 AND rodzaj = 1 AND przydzielony <> 0", {id});
    if (JestTymczasowy(id) && !wyslanaMozeBy) {
        // Never sent: nothing of it needs to reach the service (files already sent stay blobs).
        QStringList pliki;
        {
            TSqliteStmt q(FImpl->Db, "SELECT plik FROM wychodzace WHERE karta = ?1");
            q.bindInt(1, id);
            while (q.step())
                pliki << tekst(q, 0);
        }
        FImpl->run("DELETE FROM wychodzace WHERE karta = ?1", {id});
        FImpl->run("DELETE FROM karty WHERE id = ?1", {id});
        t.commit();
        // Files go only after the commit, so a failed transaction keeps every file its items name.
        for (const QString& p : pliki)
            FImpl->usunPlik(p);
        return;
    }
    // A card known only by Id gets an empty row carrying the given version, so the mark and the
    // snapshot have a row to act on.
    if (!FImpl->karta(id))
        FImpl->zapiszKarte([id] { TToDo k; k.Id = id; return k; }(), {etag, {}});
    if (!FImpl->maPozycje(id))
        FImpl->run("INSERT OR REPLACE INTO przed_zmianami(id, dane, etag, zmiana) "
                   "SELECT id, dane, etag, zmiana FROM karty WHERE id = ?1",
                   {id});
    FImpl->run("UPDATE karty SET usuwana = 1 WHERE id = ?1", {id});
    FImpl->dodaj(TRodzajWysylki::UsuniecieKarty, id, {}, etag, {}, {});
    FImpl->przelicz(id);
    t.commit();
}

// The copy is written outside the lock; only queuing the item takes it.
void TKopiaLokalna::DodajPlik(int karta, const QString& blob, const QString& zrodlo)
{
    // The copy is named by the trimmed blob name inside the attachment folder, so a later file of
    // the same name replaces it.
    const QString cel = FImpl->Folder + QLatin1Char('/') + blob.trimmed();
    CopyFileAtomic(zrodlo, cel);
    zakolejkujPlik(karta, blob, cel);
}

void TKopiaLokalna::DodajPlikDane(int karta, const QString& blob, const QByteArray& dane)
{
    const QString cel = FImpl->Folder + QLatin1Char('/') + blob.trimmed();
    WriteFileAtomic(cel, dane);
    zakolejkujPlik(karta, blob, cel);
}

void TKopiaLokalna::zakolejkujPlik(int karta, const QString& blob, const QString& cel)
{
    // The copy is complete and on the disk before an item names it; without its item it goes.
    KillPoint("kolejka-plik-skopiowany");
    // If queuing fails, the copy is removed and the error passes on, so no file is left without an
    // item.
    try {
        std::lock_guard lock(FMutex);
        TSqliteTransaction t(FImpl->Db);
        karta = FImpl->rozwiaz(karta);
        FImpl->dodaj(TRodzajWysylki::Plik, karta, {}, {}, blob.trimmed(), cel);
        FImpl->przelicz(karta);
        t.commit();
    } catch (...) {
        QFile::remove(cel);
        throw;
    }
}

void TKopiaLokalna::DodajZaslepienie(int karta, const QString& blob)
{
    std::lock_guard lock(FMutex);
    TSqliteTransaction t(FImpl->Db);
    karta = FImpl->rozwiaz(karta);
    FImpl->dodaj(TRodzajWysylki::Zaslepienie, karta, {}, {}, blob.trimmed(), {});
    FImpl->przelicz(karta);
    KillPoint("kolejka-zaslepienie");
    t.commit();
}

bool TKopiaLokalna::MaOczekujace(int id) const
{
    std::lock_guard lock(FMutex);
    return FImpl->maPozycje(FImpl->rozwiaz(id));
}

// Looks at items of kinds 4 and 5 only; the newest item for the blob decides, and a blob with no
// item gives nothing.
std::optional<TStanKarty> TKopiaLokalna::StanPliku(const QString& blob) const
{
    std::lock_guard lock(FMutex);
    TSqliteStmt q(FImpl->Db,
                  "SELECT stan, powod FROM wychodzace WHERE blob = ?1 AND rodzaj IN (4, 5) ORDER BY nr DESC LIMIT 1");
    q.bindText(1, utf8(blob.trimmed()));
    if (!q.step())
        return std::nullopt;
    return TStanKarty{static_cast<TStanWysylki>(q.columnInt(0)), tekst(q, 1)};
}

QList<TPozycjaWysylki> TKopiaLokalna::Pozycje() const
{
    std::lock_guard lock(FMutex);
    QList<TPozycjaWysylki> lista;
    TSqliteStmt q(FImpl->Db, (QByteArray("SELECT ") + kKolumnyPozycji + " FROM wychodzace ORDER BY nr").constData());
    while (q.step())
        lista.append(pozycjaZ(q));
    return lista;
}

int TKopiaLokalna::LiczbaPozycji() const
{
    std::lock_guard lock(FMutex);
    return FImpl->liczba("SELECT COUNT(*) FROM wychodzace");
}

// Takes the oldest waiting item whose card has no earlier item stopped by refusal or conflict, so
// one card's items go out in order while other cards go on.
std::optional<TPozycjaWysylki> TKopiaLokalna::Nastepna() const
{
    std::lock_guard lock(FMutex);
    TSqliteStmt q(FImpl->Db, (QByteArray("SELECT ") + kKolumnyPozycji +
                              " FROM wychodzace w WHERE stan = 1 AND NOT EXISTS (SELECT 1 FROM wychodzace e WHERE "
                              "e.karta = w.karta AND e.nr < w.nr AND e.stan IN (2, 3)) ORDER BY nr LIMIT 1")
                                 .constData());
    if (!q.step())
        return std::nullopt;
    return pozycjaZ(q);
}

// Records the Id given to an item before its outcome is known; synchronous is set back to FULL
// whether or not the update fails.
void TKopiaLokalna::Przydziel(qint64 nr, int id)
{
    std::lock_guard lock(FMutex);
    // In the log before the insert goes, which a killed program keeps; only a power cut in
    // between could lose it (the end of the round syncs it anyway).
    FImpl->Db.exec("PRAGMA synchronous=NORMAL");
    try {
        FImpl->run("UPDATE wychodzace SET przydzielony = ?2 WHERE nr = ?1", {nr, id});
    } catch (...) {
        FImpl->Db.exec("PRAGMA synchronous=FULL");
        throw;
    }
    FImpl->Db.exec("PRAGMA synchronous=FULL");
}

int TKopiaLokalna::NajwiekszyId() const
{
    std::lock_guard lock(FMutex);
    return std::max(FImpl->liczba("SELECT MAX(id) FROM karty WHERE id <= 999999999"),
                    FImpl->liczba("SELECT MAX(id) FROM przydzialy"));
}

// Applies a confirmed send: moves a new card to its stored Id, moves later items to the new
// version, removes a deleted card, then drops the item. zapisana, when given, is the card as the
// service stored it.
void TKopiaLokalna::Wyslano(qint64 nr, int id, const TRecordVersion& wersja, const TToDo* zapisana)
{
    std::lock_guard lock(FMutex);
    // Without a sync of its own: a "sent" lost to a power cut only sends the item again, which
    // the sender recognises. Its file goes once a synced commit has made the mark durable (Utrwal).
    FImpl->Db.exec("PRAGMA synchronous=NORMAL");
    // The destructor sets FULL again on every exit, the early return included, and swallows any
    // error since it runs in a destructor.
    struct TPrzywroc {
        TSqliteDb& Db;
        ~TPrzywroc() { sqlite3Pragma(Db); }
        static void sqlite3Pragma(TSqliteDb& db) noexcept
        {
            try {
                db.exec("PRAGMA synchronous=FULL");
            } catch (...) {
            }
        }
    } przywroc{FImpl->Db};
    {
        TSqliteTransaction t(FImpl->Db);
        const std::optional<TPozycjaWysylki> p = FImpl->pozycja(nr);
        // An item already gone (reported twice) changes nothing.
        if (!p)
            return;
        if (!p->Plik.isEmpty())
            FImpl->run("INSERT OR IGNORE INTO do_usuniecia(plik) VALUES(?1)", {p->Plik});
        int karta = p->Karta;
        switch (p->Rodzaj) {
        case TRodzajWysylki::NowaKarta: {
            // The card takes its Id everywhere: its row, its later items, and the provisional Id's
            // record for screens that still hold it.
            const int tymczasowy = p->Karta;
            FImpl->run("INSERT OR REPLACE INTO przydzialy(tymczasowy, id) VALUES(?1, ?2)", {tymczasowy, id});
            // Any row already under the stored Id is removed first, so renaming the provisional
            // row cannot collide with it.
            FImpl->run("DELETE FROM karty WHERE id = ?1", {id});
            FImpl->run("UPDATE karty SET id = ?2 WHERE id = ?1", {tymczasowy, id});
            FImpl->run("UPDATE wychodzace SET karta = ?2 WHERE karta = ?1", {tymczasowy, id});
            // Changes made to it before it was stored go out with the version the create made.
            FImpl->run("UPDATE wychodzace SET etag = ?2 WHERE karta = ?1 AND rodzaj IN (2, 3) AND etag = ''",
                       {id, wersja.ETag});
            FImpl->run("UPDATE karty SET etag = ?2, zmiana = ?3 WHERE id = ?1", {id, wersja.ETag, czas(wersja.Changed)});
            // Links the empty version to the created one, as the create was made from no version.
            FImpl->run("INSERT OR REPLACE INTO wlasne(karta, stary, nowy) VALUES(?1, '', ?2)", {id, wersja.ETag});
            karta = id;
            break;
        }
        case TRodzajWysylki::ZmianaKarty:
            // Only later items made from the version just replaced move forward; items made from
            // another version keep it.
            FImpl->run("UPDATE wychodzace SET etag = ?3 WHERE karta = ?1 AND nr > ?2 AND rodzaj IN (2, 3) AND etag = ?4",
                       {karta, nr, wersja.ETag, p->ETag});
            FImpl->run("UPDATE karty SET etag = ?2, zmiana = ?3 WHERE id = ?1",
                       {karta, wersja.ETag, czas(wersja.Changed)});
            FImpl->run("INSERT OR REPLACE INTO wlasne(karta, stary, nowy) VALUES(?1, ?2, ?3)",
                       {karta, p->ETag, wersja.ETag});
            break;
        case TRodzajWysylki::UsuniecieKarty:
            FImpl->run("DELETE FROM karty WHERE id = ?1", {karta});
            break;
        case TRodzajWysylki::Plik:
        case TRodzajWysylki::Zaslepienie:
            break;
        }
        FImpl->run("DELETE FROM wychodzace WHERE nr = ?1", {nr});
        // The snapshot is dropped once nothing of the card waits, so the next change takes a fresh
        // one.
        if (!FImpl->maPozycje(karta))
            FImpl->run("DELETE FROM przed_zmianami WHERE id = ?1", {karta});
        // Nothing else of the card waits: the device's copy is what the service stored.
        if (zapisana && !FImpl->maPozycje(karta) && p->Rodzaj != TRodzajWysylki::UsuniecieKarty) {
            TToDo k = *zapisana;
            k.Id = karta;
            FImpl->zapiszKarte(k, wersja);
        }
        FImpl->przelicz(karta);
        KillPoint("wysylka-przed-zatwierdzeniem");
        t.commit();
    }
    // A kill here leaves a sent file behind: the end of the round or the next start removes it.
    KillPoint("wysylka-po-zatwierdzeniu");
}

void TKopiaLokalna::Utrwal()
{
    std::lock_guard lock(FMutex);
    QStringList pliki;
    {
        TSqliteStmt q(FImpl->Db, "SELECT plik FROM do_usuniecia");
        while (q.step())
            pliki << tekst(q, 0);
    }
    // One synced commit: the log is written in order, so its sync makes every "sent" before it
    // durable too. Only then do the files go (a kill in between leaves files the next start removes).
    {
        TSqliteTransaction t(FImpl->Db);
        FImpl->run("DELETE FROM do_usuniecia");
        t.commit();
    }
    for (const QString& p : pliki)
        FImpl->usunPlik(p);

}

// The item stays waiting with one more try counted and the reason kept; its state does not change,
// so przelicz is not needed.
void TKopiaLokalna::BrakUslugi(qint64 nr, const QString& powod)
{
    std::lock_guard lock(FMutex);
    FImpl->run("UPDATE wychodzace SET proby = proby + 1, powod = ?2 WHERE nr = ?1", {nr, powod});
}

// State 2 stops the item and, through Nastepna, every later item of its card until Ponow or
// Odrzuc.
void TKopiaLokalna::Odmowa(qint64 nr, const QString& powod)
{
    std::lock_guard lock(FMutex);
    TSqliteTransaction t(FImpl->Db);
    FImpl->run("UPDATE wychodzace SET stan = 2, powod = ?2 WHERE nr = ?1", {nr, powod});
    FImpl->przelicz(FImpl->liczba("SELECT karta FROM wychodzace WHERE nr = ?1", {nr}));
    t.commit();
}

// Stops the item with state 3 and keeps the service's card and version aside, beside the device's
// content, until ZachowajMoja or ZachowajIch decides.
void TKopiaLokalna::Konflikt(qint64 nr, const TToDo& ich, const TRecordVersion& wersjaIch)
{
    std::lock_guard lock(FMutex);
    TSqliteTransaction t(FImpl->Db);
    const int karta = FImpl->liczba("SELECT karta FROM wychodzace WHERE nr = ?1", {nr});
    FImpl->run("UPDATE wychodzace SET stan = 3, powod = ?2 WHERE nr = ?1",
               {nr, QStringLiteral("kartę zmienił w międzyczasie ktoś inny")});
    TToDo k = ich;
    k.Id = karta;
    FImpl->run("UPDATE karty SET ich = ?2, ich_etag = ?3, ich_zmiana = ?4 WHERE id = ?1",
               {karta, KartaJson(k), wersjaIch.ETag, czas(wersjaIch.Changed)});
    FImpl->przelicz(karta);
    t.commit();
}

// Keeps the device's content: the service's version becomes the card's version, so queued changes
// replace the service's card instead of meeting the same conflict.
void TKopiaLokalna::ZachowajMoja(int id)
{
    std::lock_guard lock(FMutex);
    TSqliteTransaction t(FImpl->Db);
    id = FImpl->rozwiaz(id);
    const std::optional<TKartaLokalna> k = FImpl->karta(id);
    if (!k || !k->Ich)
        return;
    // Every waiting change of the card now goes out over their version.
    FImpl->run("UPDATE wychodzace SET stan = 1, powod = '', etag = ?2 WHERE karta = ?1 AND rodzaj IN (2, 3)",
               {id, k->WersjaIch.ETag});
    FImpl->run("UPDATE karty SET ich = NULL, ich_etag = '', ich_zmiana = '', etag = ?2, zmiana = ?3 WHERE id = ?1",
               {id, k->WersjaIch.ETag, czas(k->WersjaIch.Changed)});
    FImpl->przelicz(id);
    t.commit();
}

// Takes the service's card as the content and version, and clears the deletion mark, so a
// conflicting deletion is dropped too.
void TKopiaLokalna::ZachowajIch(int id)
{
    std::lock_guard lock(FMutex);
    TSqliteTransaction t(FImpl->Db);
    id = FImpl->rozwiaz(id);
    const std::optional<TKartaLokalna> k = FImpl->karta(id);
    if (!k || !k->Ich)
        return;
    // The device's changes of the record go; its attachment files still go up (they are blobs
    // of their own, and the user may attach them again).
    FImpl->run("DELETE FROM wychodzace WHERE karta = ?1 AND rodzaj IN (2, 3)", {id});
    FImpl->run("DELETE FROM przed_zmianami WHERE id = ?1", {id});
    FImpl->run("UPDATE karty SET ich = NULL, ich_etag = '', ich_zmiana = '', usuwana = 0 WHERE id = ?1", {id});
    FImpl->zapiszKarte(*k->Ich, k->WersjaIch);
    FImpl->przelicz(id);
    t.commit();
}

// Only refused items go back to waiting; conflicts stay stopped. Tries restart for every waiting
// item, and states are recomputed for the cards that had refused items.
void TKopiaLokalna::Ponow()
{
    std::lock_guard lock(FMutex);
    TSqliteTransaction t(FImpl->Db);
    QList<int> karty;
    {
        TSqliteStmt q(FImpl->Db, "SELECT DISTINCT karta FROM wychodzace WHERE stan = 2");
        while (q.step())
            karty << q.columnInt(0);
    }
    FImpl->run("UPDATE wychodzace SET stan = 1, powod = '', proby = 0 WHERE stan = 2");
    FImpl->run("UPDATE wychodzace SET proby = 0 WHERE stan = 1");
    for (int k : karty)
        FImpl->przelicz(k);
    t.commit();
}

// Drops an item without sending it. Dropping a create drops every item of its card. File paths are
// collected in the transaction, and the files go after the commit, outside the lock.
void TKopiaLokalna::Odrzuc(qint64 nr)
{
    QStringList pliki;
    {
        std::lock_guard lock(FMutex);
        TSqliteTransaction t(FImpl->Db);
        const std::optional<TPozycjaWysylki> p = FImpl->pozycja(nr);
        if (!p)
            return;
        const bool calaKarta = p->Rodzaj == TRodzajWysylki::NowaKarta;
        {
            TSqliteStmt q(FImpl->Db, calaKarta ? "SELECT plik FROM wychodzace WHERE karta = ?1"
                                               : "SELECT plik FROM wychodzace WHERE nr = ?1");
            q.bindInt(1, calaKarta ? p->Karta : static_cast<int>(nr));
            while (q.step())
                pliki << tekst(q, 0);
        }
        if (calaKarta)
            FImpl->run("DELETE FROM wychodzace WHERE karta = ?1", {p->Karta});
        else
            FImpl->run("DELETE FROM wychodzace WHERE nr = ?1", {nr});
        // A card left without anything waiting is the service's again, as it was before the
        // changes just dropped (or read from the service next time when that is not known).
        if (!FImpl->maPozycje(p->Karta)) {
            // With no snapshot, the row goes and the next read of the service's list brings the
            // card back if it exists there.
            if (FImpl->liczba("SELECT 1 FROM przed_zmianami WHERE id = ?1", {p->Karta}))
                FImpl->run("UPDATE karty SET (dane, etag, zmiana) = (SELECT dane, etag, zmiana FROM przed_zmianami "
                           "WHERE przed_zmianami.id = karty.id), usuwana = 0, ich = NULL WHERE id = ?1",
                           {p->Karta});
            else
                FImpl->run("DELETE FROM karty WHERE id = ?1", {p->Karta});
            FImpl->run("DELETE FROM przed_zmianami WHERE id = ?1", {p->Karta});
        }
        FImpl->przelicz(p->Karta);
        t.commit();
    }
    for (const QString& p : pliki)
        FImpl->usunPlik(p);
}

// Removes files in the attachment folder, hidden ones included, that no item names, and returns
// how many went. Names are compared without their folder; files left by Wyslano and Utrwal are
// named by no item, so they go too.
int TKopiaLokalna::UsunSieroty()
{
    std::lock_guard lock(FMutex);
    QSet<QString> uzywane;
    {
        TSqliteStmt q(FImpl->Db, "SELECT plik FROM wychodzace WHERE plik <> ''");
        while (q.step())
            uzywane.insert(QFileInfo(tekst(q, 0)).fileName());
    }
    int ile = 0;
    const QDir d(FImpl->Folder);
    for (const QString& nazwa : d.entryList(QDir::Files | QDir::Hidden))
        if (!uzywane.contains(nazwa) && QFile::remove(d.filePath(nazwa)))
            ++ile;
    return ile;
}
