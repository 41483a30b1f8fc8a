// Times the data module's ToDoList reading a whole card table against the official JavaScript
// table client (npm @azure/data-tables) listing the same table, on a fresh emulator of its own.
// Prints the median ratio ours/theirs and our peak memory for two table sizes.
//
//   bench_tables [cards=5000] [rounds=9]
#include "DMToDo.h"
#include "FakePlatform.h"
#include "IDGen.h"
#include "Settings.h"
#include "TableClient.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {

const QString kSource = QStringLiteral(AZRM_SOURCE_DIR);
const QString kState = QStringLiteral(AZRM_BENCH_STATE);
const QString kKey = QStringLiteral(
    "Eby8vdM02xNOcqFlqUwJPLlmEtlCDXJ1OUzFT50uSRZ6IFsuFq2UVErCz4I6tq/K1SZFPTOtr/KBHBeksoGMGw==");

[[noreturn]] void fail(const QString& why)
{
    std::fprintf(stderr, "bench_tables: %s\n", qPrintable(why));
    std::exit(1);
}

// The emulator of this run: started on free loopback ports, stopped on every way out.
class TEmulator {
public:
    TEmulator()
    {
        const QString script = kSource + QStringLiteral("/tests/support/azurite.sh");
        if (QProcess::execute(QStringLiteral("bash"), {script, QStringLiteral("start"), kState}) != 0)
            fail(QStringLiteral("the emulator did not start"));
        QFile f(kState);
        if (!f.open(QIODevice::ReadOnly))
            fail(QStringLiteral("no emulator state file"));
        for (const QByteArray& line : f.readAll().split('\n'))
            if (line.startsWith("table="))
                FPort = line.mid(6).toInt();
    }
    ~TEmulator()
    {
        QProcess::execute(QStringLiteral("bash"),
                          {kSource + QStringLiteral("/tests/support/azurite.sh"), QStringLiteral("stop"), kState});
    }
    TStorageConnection connection() const
    {
        TStorageConnection c;
        c.AccountName = QStringLiteral("devstoreaccount1");
        c.AccountKey = kKey;
        c.Protocol = QStringLiteral("http");
        c.TableEndpoint = QStringLiteral("http://127.0.0.1:%1/devstoreaccount1").arg(FPort);
        return c;
    }

private:
    int FPort = 0;
};

// A card as the program writes one, with a realistic amount of text.
TTableRow cardRow(int id)
{
    const QString key = Pad4(QString::number(id));
    TTableRow row;
    row.SetColumn(QStringLiteral("RowKey"), key);
    row.SetColumn(QStringLiteral("PartitionKey"), key);
    const QString n = QString::number(id);
    const std::pair<const char*, QString> props[] = {
        {"Temat", QStringLiteral("Przegląd mostu nad rzeką Wisłok, karta ") + n},
        {"Kiedy", QStringLiteral("5.03.2025")},
        {"Czas", QStringLiteral("07:08:09")},
        {"Jni", QStringLiteral("JNI0100") + n},
        {"Rodzaj", QStringLiteral("most")},
        {"Droga", QStringLiteral("DK19")},
        {"Km", QStringLiteral("123,450")},
        {"DrogaLok", QStringLiteral("DP877")},
        {"KmLok", QStringLiteral("0,300")},
        {"Miejsc", QStringLiteral("Łańcut")},
        {"Szerok", QStringLiteral("50.0684")},
        {"Dlug", QStringLiteral("22.2294")},
        {"Inicjal", QStringLiteral("JK")},
        {"Memo1", QStringLiteral("Spękania podłużne płyty pomostu, zawilgocenie przyczółka, ubytki betonu na "
                                 "krawędziach gzymsów.\r\nZalecenie: naprawa w ciągu 12 miesięcy. Nr ") + n},
        {"Foto1", QStringLiteral("1A20250305070809004") + n + QStringLiteral(".jpg")},
        {"Foto2", QStringLiteral("1R20250305070809004") + n + QStringLiteral(".pdf")},
        {"Foto3", QString()},
        {"Foto4", QString()},
        {"Foto5", QString()},
        {"Foto6", QString()},
    };
    for (const auto& [name, value] : props)
        row.SetColumn(QString::fromLatin1(name), value);
    return row;
}

void seed(const TStorageConnection& conn, const QString& table, int count)
{
    TTableClient admin(conn);
    if (!admin.CreateTable(table).ok())
        fail(QStringLiteral("cannot create table %1").arg(table));
    std::atomic<int> next{1};
    std::atomic<bool> failed{false};
    auto worker = [&] {
        TTableClient client(conn);
        for (int id = next++; id <= count && !failed; id = next++)
            if (!client.InsertEntity(table, cardRow(id)).ok())
                failed = true;
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < 3; ++i)
        threads.emplace_back(worker);
    for (auto& t : threads)
        t.join();
    if (failed)
        fail(QStringLiteral("seeding %1 failed").arg(table));
}

long peakRssKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The peer: one node process kept alive between rounds, so neither side pays a start-up.
class TPeer {
public:
    TPeer(const TStorageConnection& conn, const QString& table)
    {
        FProc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FProc.start(QStringLiteral("node"), {kSource + QStringLiteral("/bench/tables/list_cards.js"),
                                             kSource + QStringLiteral("/tools"), conn.tableBase(),
                                             conn.AccountName, table});
        if (!FProc.waitForStarted(10000))
            fail(QStringLiteral("node did not start"));
        FProc.write(conn.AccountKey.toLatin1() + '\n');
        if (readLine() != "ready")
            fail(QStringLiteral("the JavaScript peer did not get ready"));
    }
    ~TPeer()
    {
        FProc.write("quit\n");
        if (!FProc.waitForFinished(5000))
            FProc.kill();
    }
    // Milliseconds of one whole-table listing, and how many entities it saw.
    std::pair<double, int> list()
    {
        FProc.write("list\n");
        const QList<QByteArray> parts = readLine().split(' ');
        if (parts.size() != 2 || parts[0] == "error")
            fail(QStringLiteral("the JavaScript peer failed"));
        return {parts[0].toDouble(), parts[1].toInt()};
    }

private:
    QByteArray readLine()
    {
        while (!FProc.canReadLine())
            if (!FProc.waitForReadyRead(120000))
                fail(QStringLiteral("no answer from the JavaScript peer"));
        return FProc.readLine().trimmed();
    }
    QProcess FProc;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int cards = argc > 1 ? std::max(10, std::atoi(argv[1])) : 5000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;

    TEmulator emulator;
    const TStorageConnection conn = emulator.connection();
    const QString half = QStringLiteral("BenchHalf");
    const QString whole = QStringLiteral("BenchCards");
    QElapsedTimer seedTimer;
    seedTimer.start();
    seed(conn, half, cards / 2);
    seed(conn, whole, cards);
    std::printf("seeded %d + %d cards in %.1f s\n", cards / 2, cards, seedTimer.elapsed() / 1000.0);

    TFakePlatform platform;
    SetExeValueName(QStringLiteral("bench"));
    auto listWith = [&](const QString& table, TToDoList& list) {
        TMemoryUserStore store;
        store.FValues.insert(QStringLiteral("bench_Tab"), table);
        TDMToDo dm(conn, &store);
        QElapsedTimer t;
        t.start();
        dm.ToDoList(&list);
        return t.nsecsElapsed() / 1e6;
    };

    // Memory: peak resident size before and after holding each table's list (smaller first, as
    // the peak only grows).
    const long baseKb = peakRssKb();
    long halfKb = 0, wholeKb = 0;
    {
        TToDoList list;
        listWith(half, list);
        if (list.size() != cards / 2)
            fail(QStringLiteral("listed %1 of %2 cards").arg(list.size()).arg(cards / 2));
        halfKb = peakRssKb();
    }
    {
        TToDoList list;
        listWith(whole, list);
        if (list.size() != cards)
            fail(QStringLiteral("listed %1 of %2 cards").arg(list.size()).arg(cards));
        wholeKb = peakRssKb();
    }

    TPeer peer(conn, whole);
    peer.list();  // warm-up of the peer; ours was warmed by the memory runs
    std::vector<double> ours, theirs, ratios;
    for (int r = 0; r < rounds; ++r) {
        // Alternate who goes first, so neither side always meets a freshly idle emulator.
        double o = 0, t = 0;
        for (int side = 0; side < 2; ++side) {
            if ((side == 0) == (r % 2 == 0)) {
                TToDoList list;
                o = listWith(whole, list);
                if (list.size() != cards)
                    fail(QStringLiteral("listed %1 of %2 cards").arg(list.size()).arg(cards));
            } else {
                const auto [ms, n] = peer.list();
                if (n != cards)
                    fail(QStringLiteral("the peer listed %1 of %2 entities").arg(n).arg(cards));
                t = ms;
            }
        }
        ours.push_back(o);
        theirs.push_back(t);
        ratios.push_back(o / t);
        std::printf("round %d: ToDoList %.1f ms, @azure/data-tables listEntities %.1f ms, ratio %.3f\n", r + 1, o, t,
                    o / t);
    }
    std::printf("median: ToDoList %.1f ms, @azure/data-tables %.1f ms for %d cards\n", median(ours), median(theirs),
                cards);
    std::printf("median ratio ours/theirs: %.3f (target <= 0.8)\n", median(ratios));
    std::printf("peak memory: %ld KiB before listing, %ld KiB after %d cards (+%ld), %ld KiB after %d cards (+%ld)\n",
                baseKb, halfKb, cards / 2, halfKb - baseKb, wholeKb, cards, wholeKb - baseKb);
    std::printf("memory per card between the two sizes: %.2f KiB\n",
                static_cast<double>(wholeKb - halfKb) / (cards - cards / 2));
    return 0;
}
