// A small program made of the real offline classes (the local copy, the data interface that
// falls back to it, the outbox sender), which the offline tests run as a child process and kill
// at the moments they name (AZRM_TEST_KILL_AT).
//
//   outbox_driver COMMAND --db PATH --table NAME --table-port N --blob-port N [--tag T]
//                 [--files DIR] [--scenario full|small]
//
//   list   reads the card list through the data interface (with the service up: the copy takes it)
//   queue  the scenario, as an inspector without a signal does it: new cards "T A" (and "T B",
//          "T C" in the full one), each with the picked file DIR/A.jpg... uploaded as blob
//          "TA.jpg"... into slot 1; the card "T zmieniana" edited (Memo1); the attachment of
//          slot 2 of "T zaslepiana" blanked. Each step looks at the copy first and is skipped
//          when it is there already, as the inspector would after a restart.
//   send   one round of the sender, printing "utworzona nowa n -> Id" and "konflikt Id" as they
//          happen; exits 0 when nothing sendable is left (a conflict waits for the user), 3 when
//          the service could not be reached, 4 when the round did not end in time
//   state  the outbox and the list as JSON on stdout
//
// Exit code 2: wrong arguments; 1: a step failed (the reason on stderr).
#include "AttachmentTransfer.h"
#include "DMToDo.h"
#include "FakePlatform.h"
#include "Globals.h"
#include "LocalCopy.h"
#include "OfflineData.h"
#include "Outbox.h"
#include "Settings.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <cstdio>
#include <exception>
#include <optional>

namespace {

struct TArgs {
    QString Polecenie, Db, Tabela, Znacznik, Pliki, Scenariusz = QStringLiteral("full");
    int PortTabel = 0, PortBlobow = 0;
};

[[noreturn]] void blad(const QString& powod)
{
    std::fprintf(stderr, "outbox_driver: %s\n", qPrintable(powod));
    std::fflush(stderr);
    std::exit(1);
}

void wypisz(const QString& tekst)
{
    std::fputs(tekst.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

std::optional<TArgs> czytajArgumenty(const QStringList& a)
{
    TArgs t;
    if (a.size() < 2)
        return std::nullopt;
    t.Polecenie = a[1];
    for (int i = 2; i + 1 < a.size(); i += 2) {
        const QString& k = a[i];
        const QString& v = a[i + 1];
        if (k == QLatin1String("--db"))
            t.Db = v;
        else if (k == QLatin1String("--table"))
            t.Tabela = v;
        else if (k == QLatin1String("--table-port"))
            t.PortTabel = v.toInt();
        else if (k == QLatin1String("--blob-port"))
            t.PortBlobow = v.toInt();
        else if (k == QLatin1String("--tag"))
            t.Znacznik = v;
        else if (k == QLatin1String("--files"))
            t.Pliki = v;
        else if (k == QLatin1String("--scenario"))
            t.Scenariusz = v;
        else
            return std::nullopt;
    }
    if (t.Db.isEmpty() || t.Tabela.isEmpty() || t.PortTabel <= 0 || t.PortBlobow <= 0)
        return std::nullopt;
    return t;
}

TKlientZalacznikow klient(const TStorageConnection& conn)
{
    TKlientZalacznikow k;
    k.Polaczenie = conn;
    return k;
}

// The program's side of the scenario: what the window would call, and nothing else.
class TScenariusz {
public:
    TScenariusz(const TArgs& a, const TStorageConnection& conn, IPerUserStore& store)
        : FArgs(a), FKopia(a.Db), FZdalne(conn, &store), FDane(FZdalne, FKopia), FKlient(klient(conn))
    {
        FKopia.UsunSieroty();  // what a start finds of a copy killed before its item was written
    }

    void Lista() { FDane.ToDoList(&FLista); }

    void Kolejka()
    {
        Lista();
        const QStringList nowe = FArgs.Scenariusz == QLatin1String("small")
                                     ? QStringList{QStringLiteral("A")}
                                     : QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
        for (const QString& x : nowe)
            nowaZeZdjeciem(x);
        zmiana();
        zaslepienie();
    }

private:
    QString tytul(const QString& x) const { return FArgs.Znacznik + QLatin1Char(' ') + x; }

    std::optional<TToDo> znajdz(const QString& temat)
    {
        Lista();
        for (const TToDo& k : FLista)
            if (k.Temat == temat)
                return k;
        return std::nullopt;
    }

    // The card as the editor opens it, changed by `zmien`, saved from the version it was read at.
    template <class F>
    void zapisz(int id, F zmien)
    {
        TToDo k;
        k.Id = id;
        TRecordVersion v;
        if (!FDane.ToDoReadVersion(id, k, v))
            blad(QStringLiteral("karta %1 nie daje się otworzyć").arg(EtykietaKarty(id)));
        k.Id = id;
        zmien(k);
        const TSaveResult r = FDane.ToDoUpdateIf(k, v.ETag);
        if (r != TSaveResult::Saved && r != TSaveResult::Queued)
            blad(QStringLiteral("zapis karty %1: wynik %2").arg(EtykietaKarty(id)).arg(static_cast<int>(r)));
    }

    void nowaZeZdjeciem(const QString& x)
    {
        std::optional<TToDo> k = znajdz(tytul(x));
        if (!k) {
            TToDo n;
            n.Temat = tytul(x);
            n.Memo1 = QStringLiteral("spisana bez zasięgu: %1").arg(x);
            const int id = FDane.ToDoCreate(n);
            if (id <= 0)
                blad(QStringLiteral("nowa karta %1 nie została zapisana").arg(x));
            k = znajdz(tytul(x));
            if (!k)
                blad(QStringLiteral("nowej karty %1 nie ma na liście").arg(x));
        }
        const QString blob = FArgs.Znacznik + x + QStringLiteral(".jpg");
        if (k->Foto1 != blob) {
            if (!FKopia.StanPliku(blob))
                wyslijPlik(k->Id, blob, FArgs.Pliki + QLatin1Char('/') + x + QStringLiteral(".jpg"));
            zapisz(k->Id, [&](TToDo& c) { c.Foto1 = blob; });
        }
    }

    // The upload as the attachment screen does it: at once when the service answers, else queued.
    void wyslijPlik(int karta, const QString& blob, const QString& plik)
    {
        if (!FDane.BezSieci() && !JestTymczasowy(karta)) {
            const QString nazwa = blob.left(blob.lastIndexOf(QLatin1Char('.')));
            const TWynikWysylki w = WyslijPlikZalacznika(FKlient, plik, nazwa, blob.mid(nazwa.size()));
            if (w.Ok)
                return;
            if (!w.BrakUslugi())
                blad(QStringLiteral("wysyłka pliku %1: %2").arg(blob, w.Komunikat));
        }
        FKopia.DodajPlik(karta, blob, plik);
    }

    void zmiana()
    {
        const std::optional<TToDo> k = znajdz(tytul(QStringLiteral("zmieniana")));
        if (!k)
            blad(QStringLiteral("karty do zmiany nie ma w kopii"));
        const QString memo = QStringLiteral("poprawione w terenie – %1").arg(FArgs.Znacznik);
        if (k->Memo1 != memo)
            zapisz(k->Id, [&](TToDo& c) { c.Memo1 = memo; });
    }

    void zaslepienie()
    {
        const std::optional<TToDo> k = znajdz(tytul(QStringLiteral("zaslepiana")));
        if (!k)
            blad(QStringLiteral("karty do zaślepienia nie ma w kopii"));
        if (k->Foto2.isEmpty())
            return;
        if (!FKopia.StanPliku(k->Foto2)) {
            bool wyslane = false;
            if (!FDane.BezSieci()) {
                const TWynikWysylki w = ZaslepZalacznik(FKlient, ObrazKosza(), k->Foto2);
                if (!w.Ok && !w.BrakUslugi())
                    blad(QStringLiteral("zaślepienie %1: %2").arg(k->Foto2, w.Komunikat));
                wyslane = w.Ok;
            }
            if (!wyslane)
                FKopia.DodajZaslepienie(k->Id, k->Foto2);
        }
        zapisz(k->Id, [](TToDo& c) { c.Foto2.clear(); });
    }

    const TArgs& FArgs;
    TKopiaLokalna FKopia;
    TDMToDo FZdalne;
    TDaneZKopia FDane;
    TKlientZalacznikow FKlient;
    TToDoList FLista;
};

int stan(const TArgs& a)
{
    TKopiaLokalna kopia(a.Db);
    QJsonArray pozycje;
    for (const TPozycjaWysylki& p : kopia.Pozycje())
        pozycje.append(QJsonObject{{QStringLiteral("nr"), p.Nr},
                                   {QStringLiteral("rodzaj"), static_cast<int>(p.Rodzaj)},
                                   {QStringLiteral("karta"), p.Karta},
                                   {QStringLiteral("stan"), static_cast<int>(p.Stan)},
                                   {QStringLiteral("blob"), p.Blob},
                                   {QStringLiteral("powod"), p.Powod}});
    const QHash<int, TStanKarty> stany = kopia.Stany();
    QJsonArray lista;
    for (const TToDo& k : kopia.Lista())
        lista.append(QJsonObject{{QStringLiteral("id"), k.Id},
                                 {QStringLiteral("etykieta"), EtykietaKarty(k.Id)},
                                 {QStringLiteral("temat"), k.Temat},
                                 {QStringLiteral("foto1"), k.Foto1},
                                 {QStringLiteral("stan"), static_cast<int>(stany.value(k.Id).Stan)}});
    const int pliki = QDir(kopia.FolderPlikow()).entryList(QDir::Files | QDir::Hidden).size();
    wypisz(QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("pozycje"), pozycje},
                                                       {QStringLiteral("lista"), lista},
                                                       {QStringLiteral("pliki"), pliki}})
                                 .toJson(QJsonDocument::Compact)));
    return 0;
}

int wyslij(QCoreApplication& app, const TArgs& a, const TStorageConnection& conn, IPerUserStore& store)
{
    TKopiaLokalna kopia(a.Db);
    kopia.UsunSieroty();
    TNadawca nadawca(kopia, std::make_unique<TDMToDo>(conn, &store), klient(conn));
    QObject::connect(&nadawca, &TNadawca::Konflikt, &app, [](int id) { wypisz(QStringLiteral("konflikt %1").arg(id)); });
    QObject::connect(&nadawca, &TNadawca::KartaUtworzona, &app, [](int tymczasowy, int id, const TToDo&) {
        wypisz(QStringLiteral("utworzona %1 -> %2").arg(EtykietaKarty(tymczasowy)).arg(id));
    });
    QObject::connect(&nadawca, &TNadawca::KoniecRundy, &app, [&app](bool pusto) { app.exit(pusto ? 0 : 3); });
    QTimer::singleShot(0, &nadawca, &TNadawca::Wyslij);
    QTimer::singleShot(60'000, &app, [&app] { app.exit(4); });
    return app.exec();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::optional<TArgs> a = czytajArgumenty(app.arguments());
    if (!a) {
        std::fprintf(stderr,
                     "usage: outbox_driver list|queue|send|state --db PATH --table NAME --table-port N "
                     "--blob-port N [--tag T] [--files DIR] [--scenario full|small]\n");
        return 2;
    }
    TFakePlatform platform;
    SetExeValueName(QStringLiteral("AzureZRM2.exe"));
    platform.store.FValues.insert(QStringLiteral("AzureZRM2.exe_Tab"), a->Tabela);
    Inicjaly = QStringLiteral("JK");
    const TStorageConnection conn = TestSupport::AzuriteOn(a->PortBlobow, a->PortTabel);
    try {
        if (a->Polecenie == QLatin1String("state"))
            return stan(*a);
        if (a->Polecenie == QLatin1String("send"))
            return wyslij(app, *a, conn, platform.store);
        TScenariusz s(*a, conn, platform.store);
        if (a->Polecenie == QLatin1String("list"))
            s.Lista();
        else if (a->Polecenie == QLatin1String("queue"))
            s.Kolejka();
        else
            return 2;
    } catch (const std::exception& e) {
        blad(QString::fromUtf8(e.what()));
    }
    return 0;
}
