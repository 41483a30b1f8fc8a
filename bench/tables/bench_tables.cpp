// Times the data module's ToDoList reading a whole card table against the official JavaScript
// table client (npm @azure/data-tables) listing the same table, on a fresh emulator of its own.
// Prints the median ratio ours/theirs and our peak memory for two table sizes.
//
//   bench_tables [cards=5000] [rounds=9]
#include "BenchSupport.h"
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

long peakRssKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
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
            BenchFail(QStringLiteral("node did not start"));
        FProc.write(conn.AccountKey.toLatin1() + '\n');
        if (readLine() != "ready")
            BenchFail(QStringLiteral("the JavaScript peer did not get ready"));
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
            BenchFail(QStringLiteral("the JavaScript peer failed"));
        return {parts[0].toDouble(), parts[1].toInt()};
    }

private:
    QByteArray readLine()
    {
        while (!FProc.canReadLine())
            if (!FProc.waitForReadyRead(120000))
                BenchFail(QStringLiteral("no answer from the JavaScript peer"));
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

    SetBenchName("bench_tables");
    TBenchEmulator emulator(kState);
    const TStorageConnection conn = emulator.connection();
    const QString half = QStringLiteral("BenchHalf");
    const QString whole = QStringLiteral("BenchCards");
    QElapsedTimer seedTimer;
    seedTimer.start();
    BenchSeedCards(conn, half, cards / 2);
    BenchSeedCards(conn, whole, cards);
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
            BenchFail(QStringLiteral("listed %1 of %2 cards").arg(list.size()).arg(cards / 2));
        halfKb = peakRssKb();
    }
    {
        TToDoList list;
        listWith(whole, list);
        if (list.size() != cards)
            BenchFail(QStringLiteral("listed %1 of %2 cards").arg(list.size()).arg(cards));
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
                    BenchFail(QStringLiteral("listed %1 of %2 cards").arg(list.size()).arg(cards));
            } else {
                const auto [ms, n] = peer.list();
                if (n != cards)
                    BenchFail(QStringLiteral("the peer listed %1 of %2 entities").arg(n).arg(cards));
                t = ms;
            }
        }
        ours.push_back(o);
        theirs.push_back(t);
        ratios.push_back(o / t);
        std::printf("round %d: ToDoList %.1f ms, @azure/data-tables listEntities %.1f ms, ratio %.3f\n", r + 1, o, t,
                    o / t);
    }
    std::printf("median: ToDoList %.1f ms, @azure/data-tables %.1f ms for %d cards\n", Median(ours), Median(theirs),
                cards);
    std::printf("median ratio ours/theirs: %.3f (target <= 0.8)\n", Median(ratios));
    std::printf("peak memory: %ld KiB before listing, %ld KiB after %d cards (+%ld), %ld KiB after %d cards (+%ld)\n",
                baseKb, halfKb, cards / 2, halfKb - baseKb, wholeKb, cards, wholeKb - baseKb);
    std::printf("memory per card between the two sizes: %.2f KiB\n",
                static_cast<double>(wholeKb - halfKb) / (cards - cards / 2));
    return 0;
}
