// The outbox on an emulator of its own. Each round queues new cards, each with a 1 MiB photo
// whose blob slot 1 names, in a fresh local copy (not timed), and times:
//  - the drain: TNadawca sends the outbox until its round ends with nothing left, the results
//    coming back to this thread's event loop as they come back to the window's;
//  - the peer, sending the same cards and photos directly through the stores on this thread:
//    TDMToDo::ToDoCreate, then WyslijPlikZalacznika, card after card, as a program that never
//    queues would;
//  - the same drain with the device's copy in memory (/dev/shm), which tells the cost of its
//    syncs and file removals from the rest.
// Printed: the ratio of medians drain/direct (target <= 1.2) and the worst lateness of a 5 ms
// timer on this thread while the outbox drains (target < 50 ms). Who goes first rotates.
// The table holds `listed` cards before the first round (a season's, as in the other benchmarks).
// Both sides know the next free Id from the list the window showed last (the device's copy holds
// it, the peer's module read it); neither read is timed, the peer's is printed.
//   bench_outbox [rounds=5] [cards=50] [listed=5000]
#include "AttachmentTransfer.h"
#include "AzureClient.h"
#include "BenchSupport.h"
#include "DMToDo.h"
#include "FakePlatform.h"
#include "GuardedApplication.h"
#include "LocalCopy.h"
#include "Outbox.h"
#include "Settings.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <memory>

namespace {

constexpr qint64 kPhotoBytes = 1 << 20;
// Every blob of this benchmark starts so; the rest of the name says the side, the round and the card.
const QString kBlobPrefix = QStringLiteral("1A20250601");

// The blob name without its extension: side 1 is the outbox, 2 the direct peer, 3 the outbox
// with its copy in memory.
QString blobName(int side, int round, int n)
{
    return kBlobPrefix + QStringLiteral("%1%2%3").arg(side).arg(round, 2, 10, QLatin1Char('0')).arg(n, 3, 10, QLatin1Char('0'));
}

// A new card as an inspector fills one in the field, its photo in slot 1.
TToDo newCard(int n, const QString& photoBlob)
{
    TToDo k;
    k.Temat = QStringLiteral("Przegląd mostu nad rzeką Wisłok, karta terenowa %1").arg(n);
    k.Kiedy = QStringLiteral("5.03.2025");
    k.Czas = QStringLiteral("07:08:09");
    k.Jni = QStringLiteral("JNI0100%1").arg(n);
    k.Rodzaj = QStringLiteral("most");
    k.Droga = QStringLiteral("DK%1").arg(n % 40);
    k.Km = QStringLiteral("123,450");
    k.DrogaLok = QStringLiteral("DP877");
    k.KmLok = QStringLiteral("0,300");
    k.Miejsc = QStringLiteral("Łańcut");
    k.Szerok = QStringLiteral("50,0684");
    k.Dlug = QStringLiteral("22,2294");
    k.Inicjal = QStringLiteral("JK");
    k.Memo1 = QStringLiteral("Spękania podłużne płyty pomostu, zawilgocenie przyczółka, ubytki betonu na krawędziach "
                             "gzymsów.\r\nZalecenie: naprawa w ciągu 12 miesięcy. Nr %1").arg(n);
    k.Foto1 = photoBlob;
    return k;
}

struct TDrain {
    double ms = 0;
    TLateness late;
};

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    TGuardedApplication app(qtArgc, qtArgv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int cards = argc > 2 ? std::clamp(std::atoi(argv[2]), 1, 999) : 50;
    const int listed = argc > 3 ? std::max(0, std::atoi(argv[3])) : 5000;
    SetBenchName("bench_outbox");

    TBenchEmulator emulator(QStringLiteral(AZRM_BENCH_STATE));
    const TStorageConnection conn = emulator.connection();
    QTemporaryDir dir;
    TFakePlatform platform;
    platform.folders.FPictures = dir.filePath(QStringLiteral("pictures"));
    platform.folders.FDownloads = dir.filePath(QStringLiteral("downloads"));
    platform.clock.set(QDateTime::currentDateTime());

    const QString table = QStringLiteral("KartyOutbox");
    if (listed > 0)
        BenchSeedCards(conn, table, listed);
    else
        TTableClient(conn).CreateTable(table);
    platform.store.FValues.insert(ExeValueName() + QStringLiteral("_Tab"), table);
    {
        TAzureClient c(conn, apHTTP, 30);
        TAzureResponseInfo info;
        if (!c.CreateContainer(KontenerZalacznikow(), bpaBlob, info) && !c.ExistsContainer(KontenerZalacznikow()))
            BenchFail(QStringLiteral("create container: %1").arg(info.StatusMsg));
    }
    TKlientZalacznikow klient;
    klient.Polaczenie = conn;

    // The photos as the camera left them: 1 MiB each, none alike.
    QDir().mkpath(dir.filePath(QStringLiteral("zdjecia")));
    QStringList photos;
    for (int n = 0; n < cards; ++n) {
        const QString path = dir.filePath(QStringLiteral("zdjecia/foto%1.jpg").arg(n));
        QByteArray bytes(kPhotoBytes, Qt::Uninitialized);
        QRandomGenerator(1000 + n).fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            BenchFail(QStringLiteral("cannot write %1").arg(path));
        photos << path;
    }

    // The device's copy where syncing costs nothing: tells the syncs from the rest of the drain.
    QTemporaryDir inMemory(QStringLiteral("/dev/shm/bench_outbox-XXXXXX"));
    auto drain = [&](int r, int side) {
        // A fresh copy for each round, as a device that worked offline for a day has.
        const QString folder = (side == 3 ? inMemory.path() + QLatin1Char('/') : dir.path() + QLatin1Char('/')) +
                               QStringLiteral("kopia%1").arg(r);
        TKopiaLokalna kopia(folder + QStringLiteral("/kopia.db"));
        {
            // The copy holds the last list the window showed before the link went, as the
            // peer's module knows it (neither side's list read is timed).
            TDMToDo dm(conn, &platform.store);
            TToDoList shown;
            dm.ToDoList(&shown);
            kopia.ZapiszListe(shown, dm.WersjeListy());
        }
        for (int n = 0; n < cards; ++n) {
            const QString name = blobName(side, r, n);
            const int id = kopia.DodajNowa(newCard(n, name + QStringLiteral(".jpg")));
            kopia.DodajPlik(id, name + QStringLiteral(".jpg"), photos[n]);
        }
        if (kopia.LiczbaPozycji() != 2 * cards)
            BenchFail(QStringLiteral("the outbox holds %1 items, not %2").arg(kopia.LiczbaPozycji()).arg(2 * cards));
        TNadawca sender(kopia, std::make_unique<TDMToDo>(conn, &platform.store), klient);
        bool ended = false, empty = false;
        QObject::connect(&sender, &TNadawca::KoniecRundy, [&](bool pusto) {
            ended = true;
            empty = pusto;
        });
        TDrain out;
        TLatenessProbe probe(out.late);
        QElapsedTimer t;
        probe.start();
        t.start();
        sender.Wyslij();
        BenchWaitFor([&] { return ended; }, 300000, QStringLiteral("round %1 of the outbox").arg(r));
        out.ms = t.nsecsElapsed() / 1e6;
        probe.stop();
        if (!empty || kopia.LiczbaPozycji() != 0) {
            QStringList why;
            for (const TPozycjaWysylki& p : kopia.Pozycje())
                why << p.Powod;
            BenchFail(QStringLiteral("the outbox did not drain: %1 items left (%2)")
                          .arg(kopia.LiczbaPozycji())
                          .arg(why.join(QStringLiteral("; "))));
        }
        if (!QDir(kopia.FolderPlikow()).entryList(QDir::Files).isEmpty())
            BenchFail(QStringLiteral("the outbox folder kept files after the drain"));
        return out;
    };

    std::vector<double> listMs;
    auto direct = [&](int r) {
        TDMToDo dm(conn, &platform.store);
        // The window's module knows the next Id from the list it shows.
        QElapsedTimer t;
        t.start();
        TToDoList shown;
        dm.ToDoList(&shown);
        listMs.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        for (int n = 0; n < cards; ++n) {
            const QString name = blobName(2, r, n);
            if (dm.ToDoCreate(newCard(n, name + QStringLiteral(".jpg"))) <= 0)
                BenchFail(QStringLiteral("ToDoCreate failed for card %1").arg(n));
            const TWynikWysylki w = WyslijPlikZalacznika(klient, photos[n], name, QStringLiteral(".jpg"));
            if (!w.Ok)
                BenchFail(QStringLiteral("WyslijPlikZalacznika: %1").arg(w.Komunikat));
        }
        return t.nsecsElapsed() / 1e6;
    };

    // The same timer with nothing to do, for a second: what the machine alone costs.
    TLateness idle;
    {
        TLatenessProbe probe(idle);
        probe.start();
        BenchIdle(1000);
    }

    std::vector<double> drained, sent, drainedInMemory;
    TLateness worst;
    const int sides = inMemory.isValid() ? 3 : 2;
    for (int r = 0; r < rounds; ++r) {
        // Rotating who goes first, so none always meets the emulator still busy.
        for (int k = 0; k < sides; ++k) {
            switch ((r + k) % sides) {
            case 0: {
                const TDrain d = drain(r, 1);
                drained.push_back(d.ms);
                worst.worst = std::max(worst.worst, d.late.worst);
                worst.busy = std::max(worst.busy, d.late.busy);
                break;
            }
            case 1:
                sent.push_back(direct(r));
                break;
            default:
                drainedInMemory.push_back(drain(r, 3).ms);
            }
        }
    }

    // Everything arrived once: every card with its photo's name, every photo whole.
    {
        TDMToDo dm(conn, &platform.store);
        TToDoList all;
        dm.ToDoList(&all);
        int named = 0;
        for (const TToDo& k : all)
            named += k.Foto1.startsWith(kBlobPrefix) ? 1 : 0;
        const int expected = sides * rounds * cards;
        if (named != expected || static_cast<int>(all.size()) != listed + expected)
            BenchFail(QStringLiteral("the table holds %1 cards, %2 of them new; expected %3 and %4")
                          .arg(all.size())
                          .arg(named)
                          .arg(listed + expected)
                          .arg(expected));
        TAzureClient c(conn, apHTTP, 30);
        TAzureResponseInfo info;
        int whole = 0;
        for (const TAzureBlobObject& b : c.ListBlobs(KontenerZalacznikow(), kBlobPrefix, false, info))
            whole += !b.IsDir && b.Size == kPhotoBytes ? 1 : 0;
        if (whole != expected)
            BenchFail(QStringLiteral("%1 whole photos in the container, expected %2").arg(whole).arg(expected));
    }

    const double ratio = Median(drained) / Median(sent);
    std::printf("%d new cards, each with a 1 MiB photo in slot 1, %d rounds; the table held %d cards before:\n"
                "  drain of the outbox (TNadawca until its round ends empty) median %.0f ms\n"
                "  direct through the stores (TDMToDo::ToDoCreate + WyslijPlikZalacznika) median %.0f ms\n"
                "  ratio %.2f (target <= 1.2)%s\n"
                "  the direct side's durability is the service's; the outbox side also keeps its own bookkeeping\n"
                "  in a WAL log (the Id taken before each insert and each sent mark survive a killed program; the\n"
                "  round's end syncs them) and deletes its copy of each photo. Reading the table's list (not\n"
                "  timed on either side) took median %.0f ms.\n",
                cards, rounds, listed, Median(drained), Median(sent), ratio, ratio <= 1.2 ? "" : "  MISSED",
                Median(listMs));
    if (!drainedInMemory.empty())
        std::printf("  where the drain's time goes: the same drain with the device's copy in memory (/dev/shm, its syncs\n"
                    "  and file removals free) median %.0f ms, ratio %.2f against direct\n",
                    Median(drainedInMemory), Median(drainedInMemory) / Median(sent));
    QFile load(QStringLiteral("/proc/loadavg"));
    const QByteArray loadavg = load.open(QIODevice::ReadOnly) ? load.readAll().split(' ').value(0) : QByteArray("?");
    std::printf("worst lateness of a 5 ms timer on the main thread while the outbox drains %.1f ms (target < 50 ms)%s,\n"
                "  busy %.1f ms (the most CPU time the thread itself used between two ticks);\n"
                "  the same timer idle %.1f ms, busy %.1f ms (load average %s on %d cores)\n",
                worst.worst, worst.worst < 50 ? "" : "  MISSED", worst.busy, idle.worst, idle.busy, loadavg.constData(),
                QThread::idealThreadCount());
    std::fflush(stdout);
    return 0;
}
